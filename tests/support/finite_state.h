#pragma once
// After every read: the design holds no infinity and no NaN.
#include <gtest/gtest.h>

#include "core/state_check.h"

namespace scl::testing {

inline void ExpectFinite(const ProjectState& s) {
  EXPECT_EQ(FirstNonFiniteVariable(s), "") << "a variable holds a number that is not finite";
}

}  // namespace scl::testing

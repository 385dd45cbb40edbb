#pragma once
// A check that the design holds only finite numbers: every reader and every
// calculation must keep infinities and NaN out of the project state, since a
// window or a page shows them as empty text and every later sum inherits them.
#include <string>

#include "core/state.h"

namespace scl {

// The name (with its index) of the first variable holding a number that is
// not finite, or the empty text when there is none.
std::string FirstNonFiniteVariable(const ProjectState& s);

}  // namespace scl

#pragma once
// A new design in the European region (metric units) with every start-up
// value, as most window tests begin.
#include "core/state.h"

namespace scl::test {

inline void StartMetricDesign(ProjectState& s) {
  s = ProjectState{};
  s.Region = kRegionEurope;
  s.UnitSystem = UnitsMetric;
  ApplyStartupValues(s);
}

}  // namespace scl::test

#pragma once
// A new design in the European region (metric units) with every start-up
// value, as most window tests begin.
#include "core/state.h"
#include "dosing/biocide_model.h"

namespace scl::test {

inline void StartMetricDesign(ProjectState& s) {
  s = ProjectState{};
  s.Region = kRegionEurope;
  s.UnitSystem = UnitsMetric;
  ApplyStartupValues(s);
}

// The biocide KQ20 at 50 mg/l, dosed for `minutes` every `interval` (unit 0
// hours, 1 days, 2 weeks).
inline void PutKq20(ProjectState& s, int minutes = 60, double interval = 14, int unit = 1) {
  s.BiocideProduct = kBiocideKQ20;
  s.BiocideDose = 50;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = minutes;
  s.BiocideInterval = interval;
  s.BiocideIntervalUnit = static_cast<int16_t>(unit);
}

}  // namespace scl::test

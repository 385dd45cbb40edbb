#pragma once
// The feed water that the analysis tests work by hand: Ca 100, Mg 20, Na 50,
// Cl 150, SO4 100, HCO3 200 mg/l at 25 degrees C, pH 7.5.
#include "core/state.h"

namespace scl::test {

inline void PutWorkedAnalysis(ProjectState& s) {
  s.RawAnalysis[Ca] = 100;
  s.RawAnalysis[Mg] = 20;
  s.RawAnalysis[Na] = 50;
  s.RawAnalysis[Cl] = 150;
  s.RawAnalysis[SO4] = 100;
  s.RawAnalysis[HCO3] = 200;
  s.TemperatureEntered = 25;
  s.TemperatureUnit = "C";
  s.FeedPh = 7.5;
}

}  // namespace scl::test

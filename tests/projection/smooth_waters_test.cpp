// The concentrate pH and the precipitation potential of a few waters at every
// recovery, worked out without the program by smooth_waters.py beside this
// file. The waters sit on both sides of where the carbonate of the
// concentrate passes its carbon dioxide, where a water turns from below to
// above calcite saturation, at feed pH 8 to 9, without carbon dioxide, with
// more hydroxide than bicarbonate, below saturation up to a high recovery,
// dosed with caustic far past the bicarbonate's reach, a strong acid, and a
// sea water whose ionic strength reaches 2. Besides the figures, neither
// quantity may step between neighbouring recoveries, and the first recovery
// beyond reach is where it was worked out.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "projection/projection.h"
#include "projection/smooth_waters_expected.h"

using namespace scl;

namespace {

ProjectState StateOf(const smooth::Water& w) {
  ProjectState s;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitsMetric;
  ApplyStartupValues(s);
  for (int k = 0; k <= 17; ++k) s.DosedAnalysis[k] = w.dosed[k];
  s.FeedPh = w.dosedPh;
  s.DosedPh = w.dosedPh;
  s.TemperatureC = w.temperatureC;
  s.TemperatureEntered = w.temperatureC;
  s.MembraneType = w.membrane;
  return s;
}

// Nine significant digits, and a precipitation potential to 1e-8 mg/l where
// it is near 0 (the equilibrium pH is found to 1e-12 here, to the last digit
// there).
::testing::AssertionResult Close(double actual, double expected, double floor) {
  if (std::fabs(actual - expected) <= 1e-9 * std::fabs(expected) + floor) return ::testing::AssertionSuccess();
  std::ostringstream os;
  os.precision(17);
  os << actual << " where " << expected << " was worked out";
  return ::testing::AssertionFailure() << os.str();
}

}  // namespace

TEST(SmoothConcentrate, PhAndPrecipitationPotentialAtEveryRecovery) {
  for (const smooth::Water& w : smooth::kWaters) {
    SCOPED_TRACE(w.name);
    ProjectState s = StateOf(w);
    ProjectionTables t;
    ProjectConcentrate(s, t);
    CalcScalingIndices(s, t);
    for (int i = 0; i <= 99; ++i) {
      EXPECT_TRUE(Close(s.PhByRecovery[i].num(), w.pH[i], 0)) << "pH at " << i;
      EXPECT_TRUE(Close(s.CcppByRecovery[i], w.ccpp[i], 1e-8)) << "CCPP at " << i;
    }

    int beyond = 0;
    while (beyond <= 99 && !ReachOf(t.BrineByRecovery[beyond]).beyond()) ++beyond;
    EXPECT_EQ(beyond, w.firstBeyondReach);

    // No step: with carbon dioxide held and the total alkalinity
    // concentrated the pH moves one way only (up, or down for an acid
    // water), by less than 0.1 a percent up to 96 %; the precipitation
    // potential never falls.
    const bool withCo2 = w.dosed[CO2] > 0;
    for (int i = 0; i < 99; ++i) {
      const double step = s.PhByRecovery[i + 1].num() - s.PhByRecovery[i].num();
      if (withCo2) {
        EXPECT_GE(w.acid ? -step : step, 0.0) << "pH moves back from " << i;
      }
      if (i < 96) {
        EXPECT_LT(std::fabs(step), 0.1) << "pH steps from " << i;
      }
      EXPECT_GE(s.CcppByRecovery[i + 1], s.CcppByRecovery[i]) << "CCPP falls from " << i;
    }
  }
}

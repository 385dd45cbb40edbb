#pragma once
// Example waters shared by the projection's tests and benchmark: a brackish well
// water, a surface water with phosphate and iron, and a sea water, each set
// up as the feed-water window leaves it (raw = balanced = dosed, CO2 and CO3
// at the feed pH, no pH correction).
#include <cmath>

#include "core/state.h"
#include "entry/feed_water.h"

namespace scl::testwaters {

struct Water {
  const char* name;
  double ions[16];  // mg/l by IonIndex 0..15
  double pH;
  double temperatureC;
  int membrane;
};

// Ca, Mg, Na, K, Fe, Mn, Ba, Sr, Al, Cl, SO4, HCO3, NO3, F, SiO2, PO4
inline const Water kBrackish{
    "brackish",
    {120, 40, 200, 8, 0.1, 0.02, 0.05, 1.5, 0.01, 350, 250, 300, 10, 0.8, 25, 0},
    7.6, 20, 2};
inline const Water kSurface{
    "surface",
    {60, 12, 30, 4, 0.6, 0.1, 0.03, 0.3, 0.05, 45, 60, 180, 8, 0.2, 12, 1.5},
    7.8, 15, 3};
inline const Water kSeawater{
    "seawater",
    {410, 1290, 10770, 390, 0.01, 0.001, 0.02, 8, 0, 19350, 2710, 142, 0.5, 1.3, 2, 0.05},
    8.1, 25, 0};

// A warm sea water for hydrochloric acid to pH 6.5 (AcidDosed): some products
// handle its concentrate far beyond 140000 mg/l of dissolved solids.
inline const Water kWarmSeawater{
    "warm seawater",
    {410.551, 2004.75, 11612.2, 329.117, 0.01, 0.001, 0.02, 8, 0, 15473.4, 2642.92, 160.701, 0.5, 1.3, 2, 0.05},
    7.5021, 31.465, 5};

// CO2 (62000 x mol/l) and CO3 (60000 x mol/l) of a bicarbonate at a pH, with
// the carbonic-acid constants at 25 degrees.
inline double Co2Slot(double hco3, double pH) {
  return 62000.0 * (hco3 / 61000.0) * std::pow(10.0, -pH) / std::pow(10.0, -6.35);
}
inline double Co3Slot(double hco3, double pH) {
  return 60000.0 * (hco3 / 61000.0) * std::pow(10.0, -10.33) / std::pow(10.0, -pH);
}

// A state at its start-up values (metric region) holding the water.
inline ProjectState MakeState(const Water& w) {
  ProjectState s;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitsMetric;
  ApplyStartupValues(s);
  for (int k = 0; k <= 15; ++k) s.RawAnalysis[k] = w.ions[k];
  s.RawAnalysis[CO2] = Co2Slot(w.ions[HCO3], w.pH);
  s.RawAnalysis[CO3] = Co3Slot(w.ions[HCO3], w.pH);
  s.FeedAnalysis = s.RawAnalysis;
  s.DosedAnalysis = s.RawAnalysis;
  s.FeedPh = w.pH;
  s.DosedPh = w.pH;
  s.TemperatureC = w.temperatureC;
  s.TemperatureEntered = w.temperatureC;
  s.MembraneType = w.membrane;
  double tds = 0;
  for (int k = 0; k <= 15; ++k) tds += w.ions[k];
  s.RawTDS = tds;
  s.DosedTDS = tds;
  // The feed's ionic strength, as the feed-water window leaves it.
  double sum = 0;
  const BuiltinTables& tb = Tables();
  for (int k = 0; k <= 15; ++k)
    if (tb.IonWeight[k] > 0) sum += tb.IonCharge[k] * tb.IonCharge[k] * w.ions[k] / (1000.0 * tb.IonWeight[k]);
  s.IonicStrength[0] = 0.5 * sum;
  return s;
}

// The state of a water dosed with hydrochloric acid to a pH, as the
// feed-water window leaves it.
inline ProjectState AcidDosed(const Water& w, double pH) {
  ProjectState s = MakeState(w);
  s.PhCorrection = 1;
  s.AcidType = 2;
  s.DosedPh = pH;
  RecalcAfterLoad(s);
  return s;
}

}  // namespace scl::testwaters

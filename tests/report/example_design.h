#pragma once
// An example design for the report tests: a brackish plant of 100 m3/hour at
// 75 % recovery on product 5, which needs 12 mg/l in the concentrate, dosed
// neat, with sulphuric acid. The projection's results are set as the
// projection window leaves them.
#include "core/enums.h"
#include "core/state.h"
#include "core/tables.h"

namespace scl::example {

inline ProjectState ExampleDesign(bool metric = true) {
  ProjectState s;
  s.Region = metric ? kRegionEurope : kRegionAmerica;
  s.UnitSystem = UnitSystemForRegion(s.Region);
  ApplyStartupValues(s);
  s.PlantName = "Riverside Brackish RO";
  s.FlowUnit = FlowM3PerHour;
  s.PermeateFlow = 100;
  s.TrainCount = 2;
  s.WaterSourceText = "Borehole";
  s.TemperatureEntered = 15;
  s.TemperatureUnit = "C";
  s.TemperatureC = 15;
  s.MembraneType = MembraneLowPressureBrackishPA;
  const double raw[16] = {120, 35, 180, 8, 0.05, 0.02, 0, 0, 0.01, 250, 300, 320, 10, 0, 20, 0};
  const double dosed[16] = {120, 35, 180, 8, 0.05, 0.02, 0, 0, 0.01, 250, 349, 259, 10, 0, 20, 0};
  for (int i = 0; i < 16; ++i) {
    s.RawAnalysis[i] = raw[i];
    s.FeedAnalysis[i] = raw[i];
    s.DosedAnalysis[i] = dosed[i];
    s.BrineAnalysis[i] = dosed[i] * 3.9;
  }
  double dosedTds = 0, brineTds = 0;
  for (int i = 0; i < 16; ++i) {
    dosedTds += dosed[i];
    brineTds += dosed[i] * 3.9;
  }
  s.DosedTDS = dosedTds;
  s.BrineTDS = brineTds;
  s.FeedPh = 7.6;
  s.DosedPh = 7.0;
  s.PhCorrection = 1;
  s.AcidType = 1;
  s.PhChemicalDose = 51;
  s.Recovery = 75;
  s.ProjectionDone = 1;
  s.AntiscalantProduct = 5;
  s.AntiscalantTankConc = 100;
  for (int r = 0; r <= 99; ++r) {
    s.PhByRecovery[r] = 7.0 + r * 0.01;
    s.IonicStrength[r] = 0.02 + r * 0.0006;
    for (int p = 1; p <= kProductCount; ++p) s.AntiscalantDose(r, p) = 999;
    s.AntiscalantDose(r, 5) = 12;
  }
  const int R = 75;
  const auto& a = s.AntiscalantData;
  // Within the product's limits for CCPP, CaSO4 and CaF2 ... outside for
  // calcium phosphate.
  s.ScalingValue(R, SiLsi) = 1.2;
  s.ScalingValue(R, SiCaSO4) = 0.42;
  s.ScalingValue(R, SiBaSO4) = 0;
  s.ScalingValue(R, SiSrSO4) = 0;
  s.ScalingValue(R, SiCaF2) = 0;
  s.ScalingValue(R, SiSiO2) = 78;
  s.ScalingValue(R, SiCcpp) = 85;
  s.ScalingValue(R, SiCaPO4) = a(5, SiCaPO4, TermHighest) + 1;
  s.ScalingValue(R, SiMgOH2) = 0.003;
  s.ScalingLimit(R, SiSiO2) = 118;
  s.DosingArrangement[ArrAntiscalant] = 1;
  s.PumpCount[PumpAntiscalant] = 2;
  s.ProjectFileName = "Unknown";
  return s;
}

}  // namespace scl::example

/*
 * Gives a new design its start-up values, owns the program's single state, and holds the small
 * conversions the windows share: recovery to table row, product code to index, flow units, and
 * pump counts held within the trains. ApplyStartupValues reads Region, UnitSystem and UserName, so
 * the profile must be set before it runs. It also starts the projection's working dose-curve table
 * from the built-in Tables().
 */
#include "core/state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/numtext.h"
#include "core/ranges.h"

namespace scl {

int16_t UnitSystemForRegion(const std::string& region) {
  // Any region other than Europe, an empty one included, gives US units.
  return region == kRegionEurope ? UnitsMetric : UnitsUS;
}

void ApplyStartupValues(ProjectState& s) {
  // The temperature unit follows Region, while the flow unit follows UnitSystem.
  const bool america = s.Region == kRegionAmerica;

  // Plant and project header
  s.PlantName = "Unknown";
  s.UserNote = Value();
  // Copies UserName as it stands, so an empty profile leaves PreparedBy empty.
  s.PreparedBy = s.UserName;
  s.PermeateFlow = 100;
  s.FlowUnit = s.UnitSystem == UnitsUS ? FlowUSGPD : FlowM3PerHour;
  // Slot 0 and slots 5 to 8 are left empty.
  s.FlowUnitNames.fill("");
  s.FlowUnitNames[1] = "m3/hour";
  s.FlowUnitNames[2] = "m3/day";
  s.FlowUnitNames[3] = "USGPM";
  s.FlowUnitNames[4] = "USGPD";
  s.TrainCount = 1;
  s.PerTrainFlow = false;
  s.WaterSourceText = "Unknown";
  s.MembraneType = 2;

  // The analysis is balanced with chloride or sodium.
  s.BalancingAnion = 0;
  s.BalancingCation = 0;

  // Analyses: 0 for slots 0..17, slot 18 stays empty.
  for (Analysis* a : {&s.RawAnalysis, &s.FeedAnalysis, &s.DosedAnalysis, &s.BrineAnalysis})
    for (int i = 0; i <= 17; ++i) (*a)[i] = 0;

  // Temperature
  s.TemperatureUnit = america ? "F" : "C";
  s.TemperatureEntered = america ? 70 : 15;

  // pH
  s.FeedPh = 7;
  s.DosedPh = 7;
  s.AdjustedFeedPh = 7;
  s.PhCorrection = 0;
  s.AcidType = 1;
  s.PhChemicalDose = 0;

  // Projection
  s.Recovery = 75;
  // Rows 1 to 100 get pH 8; row 0 keeps whatever it held.
  for (int r = 1; r <= 100; ++r) s.PhByRecovery[r] = 8;

  // Antiscalant choice
  s.AntiscalantProduct = 5;
  s.AntiscalantTankConc = 100;
  // A fresh copy of the built-in table, so term 8 limits rewritten by an earlier design's
  // projection do not carry over.
  s.AntiscalantData = Tables().AntiscalantData;

  // Project file
  s.ProjectFileName = "Unknown.scl";
  s.ProgramVersion = kProgramVersion;

  // Coagulant
  s.CoagulantProduct = 0;
  s.CoagulantMode = 2;
  s.FilterLossPct = 3;
  s.CoagulantTankConc = 100;

  // Dechlorination
  s.DechlorProduct = 0;
  s.DechlorRatio = 1.8;
  s.DechlorPoint = 1;
  s.FreeChlorine = 1;
  s.DechlorTankConc = 100;

  // Biocide
  s.BiocideProduct = 0;
  s.BiocideOwnChoice = 1;
  s.BiocideIntervalUnit = 2;
  s.BiocideTankConc = 100;

  // Dosing sets
  for (int i = 0; i <= 4; ++i) s.PumpCount[i] = 1;
  s.EnquiryConfirmedFor.clear();
  s.PhTankConc = 100;

  // Usage summary and enquiry
  s.SummaryPeriod = 3;
  s.EnquiryMode = 0;
  s.EnquiryPeriodCount = 1;
  s.EnquiryPeriodUnit = 2;
  s.DeliveryTerms = 0;
  s.DeliveryDestination = "Destination";

  // Cleaning
  s.StageCount = 2;
  s.StageArrangement = 0;
  s.VesselsPerStage[0] = 8;
  s.VesselsPerStage[1] = 4;
  s.VesselsPerStage[2] = 2;
  for (int i = 0; i <= 2; ++i) s.ElementsPerVessel[i] = 6;
  s.ElementType = 0;
  s.ElementVolume[0] = 22;
  s.ElementVolume[1] = 6;
  s.ElementVolume[2] = 90;
  s.CipTankAuto = true;
  s.PipeLength = 20;
  s.PipeLengthUnit = 1;
  s.PipeDiameterIndex = 4;
  s.PipeDiameterUnit = 1;
  s.PipeworkPercent = 15;
  s.PipeworkByPercent = true;
  s.PrimaryFoulant = 7;
  s.FoulingLevel = 1;
  s.CleansPerYear = 4;
  s.AutoSelectCleaners = 1;
  s.PrecleanBiocide = 0;
  s.CleaningDesigned = false;
}

ProjectState& State() {
  // Created on the first call and shared by every later caller.
  static ProjectState state;
  return state;
}

const char* const kProgramVersion = SCALORA_VERSION;

std::optional<int> DesignRecoveryRow(double recovery) {
  return TableCode(RoundHalfEven(recovery), 0, kLastRecoveryRow);
}

int RecoveryRow(double recovery) { return NearestRowWithin(recovery, 0, kLastRecoveryRow, 0); }

// A code of 3 gives product 3; a code outside the products gives 0.
int AntiscalantProductIndex(double code) { return TableCode(code, 1, kProductCount).value_or(0); }

// For example, 10 l/h gives 10 x 24 x 0.264 = 63.36 US gallons per day.
double UsGallonsPerDay(double litresPerHour) { return litresPerHour * 24.0 * kUsGallonsPerLitre; }

double FlowToM3PerHour(double flow, int unit) {
  switch (unit) {
    case FlowM3PerHour: return flow;
    case FlowM3PerDay: return flow / 24.0;
    // 100 USGPM gives 22.7 m3/h; for USGPD the extra 1440 is the minutes in a day, so 1440 USGPD
    // gives 0.227 m3/h.
    case FlowUSGPM: return flow * 0.227;
    case FlowUSGPD: return flow * 0.227 / 1440.0;
    default: return 0.0;
  }
}

int MostPumpsPerSet(int trains) {
  // No train at all still has one; the count is a small integer.
  return std::clamp(2 * std::max(trains, 1), 1, static_cast<int>(std::numeric_limits<int16_t>::max()));
}

void KeepPumpCountsWithinTrains(ProjectState& s) {
  const int most = MostPumpsPerSet(s.TrainCount);
  // Only entries 0 to 4 are clamped; entry 5 is left as it is.
  for (int k = 0; k <= 4; ++k)
    s.PumpCount[k] = static_cast<int16_t>(std::clamp(static_cast<int>(s.PumpCount[k]), 1, most));
}

}  // namespace scl

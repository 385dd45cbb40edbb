#pragma once
// Shared codes of the design.

namespace scl {

// Order of every analysis array, of IonWeight, IonCharge and MembraneRejection.
// Slot 16 holds CO2 as 62000 x mol/l, slot 17 CO3 as 60000 x mol/l.
enum IonIndex : int {
  Ca = 0, Mg = 1, Na = 2, K = 3, Fe = 4, Mn = 5, Ba = 6, Sr = 7, Al = 8,
  Cl = 9, SO4 = 10, HCO3 = 11, NO3 = 12, F = 13, SiO2 = 14, PO4 = 15, CO2 = 16, CO3 = 17
};

// Scaling indices: 1 Langelier (or Stiff and Davies once the concentrate holds
// 10000 mg/l), 2 CaSO4, 3 BaSO4, 4 SrSO4, 5 CaF2, 6 Fe, 7 Mn, 8 Al, 9 SiO2,
// 10 calcium carbonate precipitation potential, 11 calcium phosphate,
// 12 Mg(OH)2.
enum ScalantIndex : int {
  SiLsi = 1, SiCaSO4 = 2, SiBaSO4 = 3, SiSrSO4 = 4, SiCaF2 = 5, SiFe = 6, SiMn = 7,
  SiAl = 8, SiSiO2 = 9, SiCcpp = 10, SiCaPO4 = 11, SiMgOH2 = 12
};
// How many scaling indices there are: ScalantIndex 1..kScalingIndexCount.
constexpr int kScalingIndexCount = SiMgOH2;
// The indices that take part in a product's level: ScalantIndex
// 1..kLevelIndexCount. Mg(OH)2 has a dose-curve row but no antiscalant rule,
// so it never raises the level.
constexpr int kLevelIndexCount = SiCaPO4;

// Terms of a product's dose curve in AntiscalantData.
enum DoseCurveTerm : int {
  TermExpFactor = 1, TermExpRate = 2, TermPowFactor = 3, TermPowExponent = 4,
  TermSeaFactor = 5, TermSeaExponent = 6, TermMinLevel = 7, TermHighest = 8
};

constexpr int kProductCount = 9;  // AntiscalantCode 1..9

constexpr int kCleanerCount = 11;  // CleanerCode 1..11

// Flow units of PermeateFlow.
enum FlowUnitCode : int { FlowM3PerHour = 1, FlowM3PerDay = 2, FlowUSGPM = 3, FlowUSGPD = 4 };

// 1 US (gallons, USGPD, lb), 2 metric (litres, l/hour, kg).
enum UnitSystemCode : int { UnitsUS = 1, UnitsMetric = 2 };

// Columns of MembraneRejection, in the order of the plant window's list.
enum MembraneTypeCode : int {
  MembraneHighRejectionSeawater = 0, MembraneStandardSeawater = 1,
  MembraneHighRejectionBrackishPA = 2, MembraneStandardBrackishPA = 3,
  MembraneLowPressureBrackishPA = 4, MembraneHighRejectionCA = 5,
  MembraneStandardRejectionCA = 6, MembraneLowRejectionCA = 7, MembraneOther = 8
};

// Rows of PackSize: antiscalants 1..9, cleaners 20 + code, biocides 40 + code,
// coagulants 50 + code, dechlorination chemicals 58 + code.
constexpr int PackRowAntiscalant(int code) { return code; }
constexpr int PackRowCleaner(int code) { return 20 + code; }
constexpr int PackRowBiocide(int code) { return 40 + code; }
constexpr int PackRowCoagulant(int code) { return 50 + code; }
constexpr int PackRowDechlor(int code) { return 58 + code; }

// Indices of DosingArrangement (1-based, no coagulant) and PumpCount
// (0-based, coagulant at 2): the two arrays number the chemicals differently.
enum DosingArrangementIndex : int {
  ArrAntiscalant = 1, ArrBiocide = 2, ArrDechlor = 3, ArrPhCorrection = 4
};
enum PumpCountIndex : int {
  PumpAntiscalant = 0, PumpBiocide = 1, PumpCoagulant = 2, PumpDechlor = 3, PumpPhCorrection = 4
};

// Rows of EnquiryQty and EnquiryPack.
enum EnquiryRow : int {
  EnqAntiscalant = 0, EnqCoagulant = 1, EnqBiocide = 2, EnqPrimaryCleaner = 3,
  EnqSecondaryCleaner = 4, EnqPrecleanBiocide = 5, EnqDechlor = 6
};

}  // namespace scl

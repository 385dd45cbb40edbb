#include "core/tables.h"

#include "core/enums.h"

namespace scl {

namespace {

constexpr int kIonCount = 18;  // IonIndex 0..17 carry data; entry 18 names nothing
constexpr int kMembraneTypes = 9;

// Fraction rejected, rows by IonIndex, columns by MembraneTypeCode 0..8.
// "Other" (8) is taken as "Low Rejection CA" (7).
constexpr double kRejection[kIonCount][kMembraneTypes] = {
    /* Ca   */ {0.9981, 0.9963, 0.9991, 0.9959, 0.9968, 0.9966, 0.991, 0.9403, 0.9403},
    /* Mg   */ {0.9974, 0.9957, 0.9989, 0.9971, 0.9968, 0.9965, 0.9909, 0.9405, 0.9405},
    /* Na   */ {0.9963, 0.9908, 0.9942, 0.9937, 0.9814, 0.9836, 0.9554, 0.7785, 0.7785},
    /* K    */ {0.995, 0.9863, 0.9925, 0.9908, 0.976, 0.9795, 0.9447, 0.7453, 0.7453},
    /* Fe   */ {0.998, 0.9908, 0.9942, 0.9937, 0.9814, 0.9836, 0.9554, 0.7785, 0.7785},
    /* Mn   */ {0.998, 0.9908, 0.9942, 0.9937, 0.9814, 0.9836, 0.9554, 0.7785, 0.7785},
    /* Ba   */ {1, 0.9963, 0.9991, 0.9959, 0.9968, 0.9966, 0.991, 0.9403, 0.9403},
    /* Sr   */ {1, 0.9963, 0.9991, 0.9959, 0.9991, 0.9966, 0.991, 0.9403, 0.9403},
    /* Al   */ {1, 0.9963, 0.9991, 0.9959, 0.9991, 0.9966, 0.991, 0.9403, 0.9403},
    /* Cl   */ {0.9965, 0.9914, 0.9948, 0.9939, 0.9948, 0.9892, 0.956, 0.7811, 0.7811},
    /* SO4  */ {0.9984, 0.9963, 0.9991, 0.9965, 0.9965, 0.9965, 0.9939, 0.9587, 0.9587},
    /* HCO3 */ {0.9958, 0.9866, 0.9894, 0.9928, 0.9894, 0.9916, 0.9782, 0.8719, 0.8719},
    /* NO3  */ {0.98, 0.975, 0.975, 0.975, 0.975, 0.975, 0.8922, 0.6371, 0.6371},
    /* F    */ {0.99, 0.9914, 0.9948, 0.9939, 0.9948, 0.9892, 0.956, 0.7811, 0.7811},
    /* SiO2 */ {0.9935, 0.9687, 0.9946, 0.9856, 0.9856, 0.9856, 0.9216, 0.6889, 0.6889},
    /* PO4  */ {1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* CO2  */ {0, 0, 0, 0, 0, 0, 0, 0, 0},  // carbon dioxide passes every membrane
    /* CO3  */ {0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99},
};

// Molar mass (mg per mmol) and absolute valence. CO2 and CO3 hold scaled
// molar amounts in an analysis, so they carry nothing to convert with.
constexpr double kIonWeight[kIonCount] = {40.08, 24.32, 22.99, 39.1,  55.85, 54.9,
                                          137.36, 87.63, 27,   35.46, 96.07, 61.02,
                                          62.01, 19,    60.1,  95,    0,     0};
constexpr int kIonCharge[kIonCount] = {2, 2, 1, 1, 2, 2, 2, 2, 3, 1, 2, 1, 1, 1, 1, 3, 0, 0};

constexpr const char* kMembraneNames[kMembraneTypes] = {
    "High Rejection Seawater",  "Standard Seawater",     "High Rejection Brackish PA",
    "Standard Brackish PA",     "Low Pressure Brackish PA", "High Rejection  CA",
    "Standard Rejection CA",    "Low Rejection CA",      "Other"};

// The common dose-curve row of every product, by ScalantIndex 1..12 and
// DoseCurveTerm 1..8.
constexpr double kCommonCurve[kScalingIndexCount][8] = {
    /* 1 LSI / S&DI */ {0, 0.1, 0, 0, 0, 0, 0, 3},
    /* 2 CaSO4      */ {0.375, 0.96, 0, 0, 0, 0, 2, 3.5},
    /* 3 BaSO4      */ {0, 0.1, 0.3797, 0.8772, 0, 0, 1, 105},
    /* 4 SrSO4      */ {0.4893, 0.1031, 0, 0, 0, 0, 1.5, 35},
    /* 5 CaF2       */ {0, 0.1, 0, 0, 0, 0, 1, 1000},
    /* 6 Fe         */ {0, 0.1, 0, 0, 0, 0, 5, 1},
    /* 7 Mn         */ {0, 0.1, 0, 0, 0, 0, 5, 0.500001},
    /* 8 Al         */ {0, 0.1, 0, 0, 0, 0, 5, 0.200001},
    /* 9 SiO2       */ {0, 0.1, 0, 0, 0, 0, 0, 1},
    /* 10 CCPP      */ {2.4491, 0.0017, 0, 0, 0, 0, 0, 910},
    /* 11 CaPO4     */ {2.3988, 0.1912, 0, 0, 0, 0, 0, 13},
    /* 12 Mg(OH)2   */ {0, 0, 0, 0, 0, 0, 0, 1},
};

}  // namespace

void FillIonTables(BuiltinTables& t) {
  for (int ion = 0; ion < kIonCount; ++ion) {
    t.IonWeight[ion] = kIonWeight[ion];
    t.IonCharge[ion] = kIonCharge[ion];
    for (int type = 0; type < kMembraneTypes; ++type)
      t.MembraneRejection(type, ion) = kRejection[ion][type];
  }
  for (int type = 0; type < kMembraneTypes; ++type) t.MembraneNames[type] = kMembraneNames[type];
}

void FillAntiscalantData(BuiltinTables& t) {
  // The product tables first.
  struct Product {
    const char* name;
    double sg, minDose, minDoseSea, coagulantIncompatible, doseFactor;
  };
  static constexpr Product kProducts[kProductCount] = {
      {"Tarox 2100", 1.2, 2, 1.5, 1, 1},   {"Tarox 2200", 1.15, 2, 1.5, 1, 1},
      {"Tarox 2300", 1.25, 2, 1, 0, 1},    {"Tarox 2400", 1.15, 2, 1.5, 1, 1},
      {"Tarox 2500", 1.15, 2.2, 1, 0, 1},  {"Tarox 2510", 1.1, 2.5, 1.25, 0, 1},
      {"Tarox 2520", 1.05, 2.75, 2.25, 0, 1}, {"Tarox 2530", 1.03, 3, 2.5, 0, 1},
      {"Tarox 2700", 1.2, 2, 1, 0, 1},
  };
  for (int p = 1; p <= kProductCount; ++p) {
    const Product& d = kProducts[p - 1];
    t.AntiscalantName[p] = d.name;
    t.AntiscalantSG[p] = d.sg;
    t.AntiscalantMinDose[p] = d.minDose;
    t.AntiscalantMinDoseSea[p] = d.minDoseSea;
    t.CoagulantIncompatible[p] = d.coagulantIncompatible;
    t.AntiscalantDoseFactor[p] = d.doseFactor;
  }

  // Then the dose curves, step by step; a later step overwrites an earlier one.
  auto& a = t.AntiscalantData;

  // 1. The common curve for every product.
  for (int p = 1; p <= kProductCount; ++p)
    for (int j = SiLsi; j <= SiMgOH2; ++j)
      for (int k = TermExpFactor; k <= TermHighest; ++k) a(p, j, k) = kCommonCurve[j - 1][k - 1];

  // 2. Single products.
  a(1, SiCaSO4, TermHighest) = 2;
  a(1, SiSrSO4, TermExpFactor) = 3.2872;
  a(1, SiSrSO4, TermExpRate) = 0.0451;

  a(2, SiCcpp, TermExpFactor) = 4.6168;
  a(2, SiCcpp, TermExpRate) = 0.0025;
  a(2, SiCcpp, TermSeaFactor) = 0.0029;
  a(2, SiCcpp, TermSeaExponent) = 1.2341;
  a(2, SiMgOH2, TermHighest) = 10;

  a(3, SiCaSO4, TermMinLevel) = 1;
  a(3, SiSrSO4, TermHighest) = 25;
  a(3, SiCcpp, TermSeaFactor) = 0.0029;
  a(3, SiCcpp, TermSeaExponent) = 1.2341;

  a(4, SiSiO2, TermMinLevel) = 15;
  a(4, SiSiO2, TermHighest) = 240.001;
  a(4, SiCcpp, TermExpFactor) = 4.6168;
  a(4, SiCcpp, TermExpRate) = 0.0025;

  a(5, SiCcpp, TermSeaFactor) = 0.0029;
  a(5, SiCcpp, TermSeaExponent) = 1.2341;

  a(9, SiCaSO4, TermExpFactor) = 0.7782;
  a(9, SiCaSO4, TermExpRate) = 0.5871;
  a(9, SiCaSO4, TermMinLevel) = 1;
  a(9, SiCaSO4, TermHighest) = 7;
  a(9, SiBaSO4, TermHighest) = 230;
  a(9, SiCcpp, TermSeaFactor) = 0.0029;
  a(9, SiCcpp, TermSeaExponent) = 1.2341;

  // 3. The sulphate limits of products 5 to 8.
  for (int p = 5; p <= 8; ++p) {
    a(p, SiCaSO4, TermHighest) = 3;
    a(p, SiBaSO4, TermHighest) = 80;
    a(p, SiSrSO4, TermHighest) = 20;
  }

  // 4. Products 6, 7 and 8 are stronger grades of product 5: their curve
  // factors and minimum levels are multiples of product 5's for indices 1 to
  // 10. Their rates, exponents, high-salinity terms and limits, and their
  // calcium phosphate and Mg(OH)2 rows, stay as steps 1 and 3 left them.
  struct Grade {
    int product;
    double factor, minLevel;
  };
  static constexpr Grade kGrades[] = {{6, 2, 1.5}, {7, 3, 2}, {8, 4, 2.5}};
  for (const Grade& g : kGrades) {
    for (int j = SiLsi; j <= SiCcpp; ++j) {
      a(g.product, j, TermExpFactor) = a(5, j, TermExpFactor) * g.factor;
      a(g.product, j, TermPowFactor) = a(5, j, TermPowFactor) * g.factor;
      a(g.product, j, TermMinLevel) = a(5, j, TermMinLevel) * g.minLevel;
    }
  }
}

void InitPackSizes(BuiltinTables& t) {
  auto& s = t.PackSize;
  constexpr int lb = UnitsUS, kg = UnitsMetric;

  // 1. Pack type 1.
  for (int row = 1; row <= 20; ++row) { s(row, lb, 1) = 45; s(row, kg, 1) = 23; }
  for (int row = 21; row <= 60; ++row) { s(row, lb, 1) = 45; s(row, kg, 1) = 20; }
  // 2. Pack type 2.
  for (int row = 1; row <= 20; ++row) { s(row, lb, 2) = 500; s(row, kg, 2) = 230; }
  for (int row = 21; row <= 60; ++row) { s(row, lb, 2) = 500; s(row, kg, 2) = 200; }
  // 3. Pack type 3: not for row 1 nor rows 11 to 41.
  for (int row = 2; row <= 10; ++row) { s(row, lb, 3) = 2500; s(row, kg, 3) = 1100; }
  for (int row = 42; row <= 60; ++row) { s(row, lb, 3) = 2500; s(row, kg, 3) = 1000; }

  // 4. Single sizes in lb.
  s(1, lb, 2) = 525;
  s(43, lb, 2) = 475;
  s(51, lb, 2) = 475;
  s(42, lb, 3) = 2645;
  s(21, lb, 3) = 2365;
  s(28, lb, 2) = 100;
  s(28, lb, 3) = 350;
  for (int row : {26, 27}) { s(row, lb, 2) = 90; s(row, lb, 3) = 350; }
  for (int row : {29, 30}) s(row, lb, 2) = 0;
  s(60, lb, 2) = 0;
  s(60, lb, 3) = 0;

  // 5. Single sizes in kg.
  s(1, kg, 2) = 250;
  s(51, kg, 2) = 220;
  s(43, kg, 1) = 25;
  for (int row = 26; row <= 30; ++row) s(row, kg, 2) = 0;
  s(59, kg, 1) = 25;
  s(59, kg, 2) = 230;
  s(59, kg, 3) = 1100;
  s(60, kg, 1) = 25;
  s(60, kg, 2) = 0;
  s(60, kg, 3) = 0;
}

void FillProductConstants(BuiltinTables& t) {
  static constexpr const char* kCleaners[] = {
      "Klarion L521", "Klarion L743", "Klarion L744", "Klarion L967",
      "Klarion L181", "Klarion P451", "Klarion P673", "Klarion P452",
      "Klarion P291", "Klarion P873", "Klarion L522"};
  for (int code = 1; code <= kCleanerCount; ++code) t.CleanerNames[code] = kCleaners[code - 1];

  // Code 0 (no product chosen) still carries a gravity.
  static constexpr double kCoagulantSG[] = {1.0, 1.06, 1.47, 1.47, 1.52, 0};
  static constexpr double kBiocideSG[] = {1.15, 1.15, 1.228, 1.03, 0, 0};
  for (int code = 0; code <= 5; ++code) {
    t.CoagulantSG[code] = kCoagulantSG[code];
    t.BiocideSG[code] = kBiocideSG[code];
  }
}

const BuiltinTables& Tables() {
  static const BuiltinTables tables = [] {
    BuiltinTables t;
    FillIonTables(t);
    FillAntiscalantData(t);
    InitPackSizes(t);
    FillProductConstants(t);
    return t;
  }();
  return tables;
}

}  // namespace scl

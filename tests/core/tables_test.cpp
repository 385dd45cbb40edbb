/*
 * Checks the built-in constant tables from Tables(): ion molar masses and charges, membrane
 * rejection by type and ion, membrane and product names, antiscalant product constants, the
 * three-index AntiscalantData grid of curve terms, pack sizes, and cleaner, coagulant and biocide
 * gravities. Products (1..9), scalant indices (1..12) and terms (1..8) are counted from 1. Slot 0
 * and one past the end read zero or empty, while IonWeight throws past 18. Further tests rebuild
 * the grid with FillAntiscalantData and check that a project's copy of it is separate from the
 * built-in one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/enums.h"
#include "core/state.h"
#include "core/tables.h"

using namespace scl;

namespace {

// Rows: ScalantIndex 1..12; columns: AntiscalantCode 1..9.
using ProductGrid = double[12][9];

// Walks every scalant index j (1..12) and product p (1..9) for one term. The grid is read as
// [j-1][p-1] because its rows are scalant indices, while AntiscalantData takes the product first.
void ExpectTerm(const BuiltinTables& t, int term, const ProductGrid& want) {
  for (int j = 1; j <= 12; ++j)
    for (int p = 1; p <= 9; ++p)
      EXPECT_DOUBLE_EQ(t.AntiscalantData(p, j, term), want[j - 1][p - 1])
          << "product " << p << " index " << j << " term " << term;
}

}  // namespace

TEST(IonTables, MolarMassesValencesAndConversions) {
  const auto& t = Tables();
  EXPECT_EQ(t.IonWeight[Fe], 55.85);
  EXPECT_EQ(t.IonWeight[Ba], 137.36);
  EXPECT_EQ(t.IonCharge[Al], 3);
  EXPECT_EQ(t.IonCharge[PO4], 3);
  EXPECT_EQ(t.IonCharge[SiO2], 1);
  // Slots 16 and 17 hold scaled molar amounts: nothing to convert with.
  for (int ion : {CO2, CO3}) {
    EXPECT_EQ(t.IonWeight[ion], 0);
    EXPECT_EQ(t.IonCharge[ion], 0);
  }
  // 10 mg/l of calcium in meq/l and as CaCO3.
  EXPECT_NEAR(10 * t.IonCharge[Ca] / t.IonWeight[Ca], 0.499, 0.0005);
  // Multiplying meq/l by 50 gives the CaCO3 figure: 0.499 x 50 is about 24.95.
  EXPECT_NEAR(10 * 50.0 * t.IonCharge[Ca] / t.IonWeight[Ca], 24.95, 0.005);
  // Entry 18 names nothing.
  EXPECT_EQ(t.IonWeight[18], 0);
  EXPECT_EQ(t.IonCharge[18], 0);
  // Index 19 lies past the table, and the read is expected to throw std::out_of_range.
  EXPECT_THROW((void)t.IonWeight[19], std::out_of_range);
}

// For every listed type (0..8), CO2 passes fully (0), PO4 is fully held back (1), CO3 reads 0.99,
// and every value lies in [0, 1].
TEST(IonTables, MembraneRejection) {
  const auto& t = Tables();
  EXPECT_EQ(t.MembraneRejection(MembraneOther, Na), 0.7785);
  EXPECT_EQ(t.MembraneRejection(MembraneHighRejectionSeawater, Ba), 1);
  EXPECT_EQ(t.MembraneRejection(MembraneLowPressureBrackishPA, Sr), 0.9991);
  EXPECT_EQ(t.MembraneRejection(MembraneStandardRejectionCA, NO3), 0.8922);
  for (int type = 0; type <= 8; ++type) {
    EXPECT_EQ(t.MembraneRejection(type, CO2), 0) << type;
    EXPECT_EQ(t.MembraneRejection(type, PO4), 1) << type;
    EXPECT_EQ(t.MembraneRejection(type, CO3), 0.99) << type;
    for (int ion = 0; ion <= 17; ++ion) {
      EXPECT_GE(t.MembraneRejection(type, ion), 0);
      EXPECT_LE(t.MembraneRejection(type, ion), 1);
    }
  }
  // "Other" is taken as the low-rejection CA membrane.
  for (int ion = 0; ion <= 17; ++ion)
    EXPECT_EQ(t.MembraneRejection(MembraneOther, ion), t.MembraneRejection(MembraneLowRejectionCA, ion));
  // Types 9 and 10 name no membrane.
  for (int type : {9, 10})
    for (int ion = 0; ion <= 17; ++ion) EXPECT_EQ(t.MembraneRejection(type, ion), 0);
}

// The names are compared exactly, including the double blank in "High Rejection  CA", so changing
// that text breaks the match; index 9 is empty.
TEST(IonTables, MembraneNamesAsListed) {
  const char* want[] = {"High Rejection Seawater", "Standard Seawater",
                        "High Rejection Brackish PA", "Standard Brackish PA",
                        "Low Pressure Brackish PA", "High Rejection  CA",
                        "Standard Rejection CA", "Low Rejection CA", "Other"};
  for (int type = 0; type <= 8; ++type) EXPECT_EQ(Tables().MembraneNames[type], want[type]);
  EXPECT_EQ(Tables().MembraneNames[9], "");
}

// Each product 1..9 has a name, a specific gravity, a minimum dose, a separate seawater minimum
// dose and a 0/1 coagulant-incompatibility flag. Every dose factor is 1, and slots 0 and 10 are
// empty.
TEST(AntiscalantProducts, ProductTables) {
  struct Row { const char* name; double sg, minDose, minDoseSea, incompatible; };
  const Row want[] = {
      {"Tarox 2100", 1.2, 2, 1.5, 1},   {"Tarox 2200", 1.15, 2, 1.5, 1},
      {"Tarox 2300", 1.25, 2, 1, 0},    {"Tarox 2400", 1.15, 2, 1.5, 1},
      {"Tarox 2500", 1.15, 2.2, 1, 0},  {"Tarox 2510", 1.1, 2.5, 1.25, 0},
      {"Tarox 2520", 1.05, 2.75, 2.25, 0}, {"Tarox 2530", 1.03, 3, 2.5, 0},
      {"Tarox 2700", 1.2, 2, 1, 0},
  };
  const auto& t = Tables();
  for (int p = 1; p <= 9; ++p) {
    const Row& w = want[p - 1];
    EXPECT_EQ(t.AntiscalantName[p], w.name);
    EXPECT_EQ(t.AntiscalantSG[p], w.sg) << p;
    EXPECT_EQ(t.AntiscalantMinDose[p], w.minDose) << p;
    EXPECT_EQ(t.AntiscalantMinDoseSea[p], w.minDoseSea) << p;
    EXPECT_EQ(t.CoagulantIncompatible[p], w.incompatible) << p;
    EXPECT_EQ(t.AntiscalantDoseFactor[p], 1) << p;
  }
  for (int p : {0, 10}) {
    EXPECT_EQ(t.AntiscalantName[p], "");
    EXPECT_EQ(t.AntiscalantSG[p], 0);
  }
}

// The grid is read as a(product, scalant index, term); these are spot checks of single cells.
TEST(AntiscalantData, NamedCells) {
  const auto& a = Tables().AntiscalantData;
  EXPECT_DOUBLE_EQ(a(6, SiCaSO4, TermExpFactor), 0.75);
  EXPECT_DOUBLE_EQ(a(7, SiSrSO4, TermMinLevel), 3);
  EXPECT_DOUBLE_EQ(a(8, SiCcpp, TermExpFactor), 9.7964);
  EXPECT_DOUBLE_EQ(a(6, SiCaSO4, TermHighest), 3);
  EXPECT_DOUBLE_EQ(a(6, SiCcpp, TermSeaFactor), 0);
  EXPECT_DOUBLE_EQ(a(8, SiCaPO4, TermExpFactor), 2.3988);

  // All eight terms, in order 1..8, for two product and index pairs.
  const double product9CaSO4[] = {0.7782, 0.5871, 0, 0, 0, 0, 1, 7};
  const double product4SiO2[] = {0, 0.1, 0, 0, 0, 0, 15, 240.001};
  for (int k = 1; k <= 8; ++k) {
    EXPECT_DOUBLE_EQ(a(9, SiCaSO4, k), product9CaSO4[k - 1]) << k;
    EXPECT_DOUBLE_EQ(a(4, SiSiO2, k), product4SiO2[k - 1]) << k;
  }
  // Exactly 0.5 mg/l Mn, 0.2 mg/l Al and 240 mg/l silica (product 4) are
  // still below what the products handle.
  for (int p = 1; p <= 9; ++p) {
    // The highest-level cells for these two indices hold 0.500001 and 0.200001, so exactly 0.5 and
    // 0.2 still compare as below them.
    EXPECT_GT(a(p, SiMn, TermHighest), 0.5);
    EXPECT_GT(a(p, SiAl, TermHighest), 0.2);
  }
  EXPECT_GT(a(4, SiSiO2, TermHighest), 240.0);
}

// The four terms stored for each product and index, laid out with scalant rows and product
// columns; ExpectTerm turns each layout around when it reads it.
TEST(AntiscalantData, FinalCurveTermsOneTwoSevenEight) {
  const ProductGrid k1 = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0.375, 0.375, 0.375, 0.375, 0.375, 0.75, 1.125, 1.5, 0.7782},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {3.2872, 0.4893, 0.4893, 0.4893, 0.4893, 0.9786, 1.4679, 1.9572, 0.4893},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {2.4491, 4.6168, 2.4491, 4.6168, 2.4491, 4.8982, 7.3473, 9.7964, 2.4491},
      {2.3988, 2.3988, 2.3988, 2.3988, 2.3988, 2.3988, 2.3988, 2.3988, 2.3988},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  const ProductGrid k2 = {
      {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
      {0.96, 0.96, 0.96, 0.96, 0.96, 0.96, 0.96, 0.96, 0.5871},
      {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
      {0.0451, 0.1031, 0.1031, 0.1031, 0.1031, 0.1031, 0.1031, 0.1031, 0.1031},
      {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
      {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
      {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
      {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
      {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
      {0.0017, 0.0025, 0.0017, 0.0025, 0.0017, 0.0017, 0.0017, 0.0017, 0.0017},
      {0.1912, 0.1912, 0.1912, 0.1912, 0.1912, 0.1912, 0.1912, 0.1912, 0.1912},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  // On scalant index 9, only product 4 has a non-zero minimum level (15).
  const ProductGrid k7 = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {2, 2, 1, 2, 2, 3, 4, 5, 1},
      {1, 1, 1, 1, 1, 1.5, 2, 2.5, 1},
      {1.5, 1.5, 1.5, 1.5, 1.5, 2.25, 3, 3.75, 1.5},
      {1, 1, 1, 1, 1, 1.5, 2, 2.5, 1},
      {5, 5, 5, 5, 5, 7.5, 10, 12.5, 5},
      {5, 5, 5, 5, 5, 7.5, 10, 12.5, 5},
      {5, 5, 5, 5, 5, 7.5, 10, 12.5, 5},
      {0, 0, 0, 15, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  // On scalant index 9, product 4's highest level is 240.001 where the other products have 1;
  // index 12 is 10 for product 2 only.
  const ProductGrid k8 = {
      {3, 3, 3, 3, 3, 3, 3, 3, 3},
      {2, 3.5, 3.5, 3.5, 3, 3, 3, 3, 7},
      {105, 105, 105, 105, 80, 80, 80, 80, 230},
      {35, 35, 25, 35, 20, 20, 20, 20, 35},
      {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
      {1, 1, 1, 1, 1, 1, 1, 1, 1},
      {0.500001, 0.500001, 0.500001, 0.500001, 0.500001, 0.500001, 0.500001, 0.500001, 0.500001},
      {0.200001, 0.200001, 0.200001, 0.200001, 0.200001, 0.200001, 0.200001, 0.200001, 0.200001},
      {1, 1, 1, 240.001, 1, 1, 1, 1, 1},
      {910, 910, 910, 910, 910, 910, 910, 910, 910},
      {13, 13, 13, 13, 13, 13, 13, 13, 13},
      {1, 10, 1, 1, 1, 1, 1, 1, 1},
  };
  const auto& t = Tables();
  ExpectTerm(t, TermExpFactor, k1);
  ExpectTerm(t, TermExpRate, k2);
  ExpectTerm(t, TermMinLevel, k7);
  ExpectTerm(t, TermHighest, k8);
}

// Terms 3..6 are zero everywhere except two rows. On the barium sulphate row every product has its
// own factor and a shared exponent of 0.8772. On the CCPP row only products 2, 3, 5 and 9 carry
// 0.0029 and 1.2341.
TEST(AntiscalantData, FinalCurveTermsThreeToSix) {
  const auto& a = Tables().AntiscalantData;
  const double bariumFactor[] = {0.3797, 0.3797, 0.3797, 0.3797, 0.3797, 0.7594, 1.1391, 1.5188, 0.3797};
  for (int p = 1; p <= 9; ++p) {
    const bool seaLaw = p == 2 || p == 3 || p == 5 || p == 9;
    for (int j = 1; j <= 12; ++j) {
      const bool barium = j == SiBaSO4;
      const bool ccpp = j == SiCcpp;
      EXPECT_DOUBLE_EQ(a(p, j, TermPowFactor), barium ? bariumFactor[p - 1] : 0) << p << " " << j;
      EXPECT_DOUBLE_EQ(a(p, j, TermPowExponent), barium ? 0.8772 : 0) << p << " " << j;
      EXPECT_DOUBLE_EQ(a(p, j, TermSeaFactor), ccpp && seaLaw ? 0.0029 : 0) << p << " " << j;
      EXPECT_DOUBLE_EQ(a(p, j, TermSeaExponent), ccpp && seaLaw ? 1.2341 : 0) << p << " " << j;
    }
  }
}

// Product 0, product 10, scalant index 0 and term 0 all read zero, so loops from 0 or up to one
// past the end meet no stray values.
TEST(AntiscalantData, OnlyProductsOneToNineAreFilled) {
  const auto& a = Tables().AntiscalantData;
  for (int j = 0; j <= 12; ++j)
    for (int k = 0; k <= 8; ++k) {
      EXPECT_EQ(a(0, j, k), 0);
      EXPECT_EQ(a(10, j, k), 0);
    }
  for (int p = 1; p <= 9; ++p)
    for (int x = 0; x <= 12; ++x) {
      EXPECT_EQ(a(p, x, 0), 0);
      if (x <= 8) {
        EXPECT_EQ(a(p, 0, x), 0);
      }
    }
}

// A fresh BuiltinTables filled by FillAntiscalantData must equal the shared grid exactly. So the
// fill gives the same grid each time, and the shared grid still holds what the fill wrote.
TEST(AntiscalantData, ReplayedFillEqualsBuiltinTable) {
  BuiltinTables fresh;
  FillAntiscalantData(fresh);
  EXPECT_TRUE(fresh.AntiscalantData == Tables().AntiscalantData);
}

TEST(AntiscalantData, ProjectWorkingCopyLeavesBuiltinTableAlone) {
  // The projection rewrites term 8 of its working copy; the built-in table
  // must stay as filled so that every run starts from the same limits.
  auto state = std::make_unique<ProjectState>();
  ProjectState& s = *state;
  // ApplyStartupValues copies the built-in grid into the state; the two are checked equal before
  // the copy is edited.
  ApplyStartupValues(s);
  ASSERT_TRUE(s.AntiscalantData == Tables().AntiscalantData);
  s.AntiscalantData(4, SiSiO2, TermHighest) = 123;
  s.AntiscalantData(1, SiFe, TermHighest) = 0.05;
  EXPECT_DOUBLE_EQ(Tables().AntiscalantData(4, SiSiO2, TermHighest), 240.001);
  EXPECT_DOUBLE_EQ(Tables().AntiscalantData(1, SiFe, TermHighest), 1);
}

// PackSize(row, unit system, pack type): row 1 has no third pack in either unit, rows 2..9 give
// 2500 lb or 1100 kg, and row 21 has a third US pack but no metric one.
TEST(PackSizes, SingleCells) {
  const auto& s = Tables().PackSize;
  EXPECT_EQ(s(1, UnitsUS, 3), 0);
  EXPECT_EQ(s(1, UnitsMetric, 3), 0);
  for (int row = 2; row <= 9; ++row) {
    EXPECT_EQ(s(row, UnitsUS, 3), 2500);
    EXPECT_EQ(s(row, UnitsMetric, 3), 1100);
  }
  EXPECT_EQ(s(21, UnitsUS, 3), 2365);
  EXPECT_EQ(s(21, UnitsMetric, 3), 0);
}

// Expected lb and kg sizes for pack types 1..3 of the listed rows; rows 2..9 share one pattern,
// checked after the loop.
TEST(PackSizes, ProductRows) {
  struct Row { int row; int lb[3]; int kg[3]; };
  const Row want[] = {
      {1, {45, 525, 0}, {23, 250, 0}},       {21, {45, 500, 2365}, {20, 200, 0}},
      {22, {45, 500, 0}, {20, 200, 0}},      {25, {45, 500, 0}, {20, 200, 0}},
      {26, {45, 90, 350}, {20, 0, 0}},       {27, {45, 90, 350}, {20, 0, 0}},
      {28, {45, 100, 350}, {20, 0, 0}},      {29, {45, 0, 0}, {20, 0, 0}},
      {30, {45, 0, 0}, {20, 0, 0}},          {31, {45, 500, 0}, {20, 200, 0}},
      {41, {45, 500, 0}, {20, 200, 0}},      {42, {45, 500, 2645}, {20, 200, 1000}},
      {43, {45, 475, 2500}, {25, 200, 1000}}, {51, {45, 475, 2500}, {20, 220, 1000}},
      {52, {45, 500, 2500}, {20, 200, 1000}}, {54, {45, 500, 2500}, {20, 200, 1000}},
      {59, {45, 500, 2500}, {25, 230, 1100}}, {60, {45, 0, 0}, {25, 0, 0}},
  };
  const auto& s = Tables().PackSize;
  for (const Row& w : want)
    for (int type = 1; type <= 3; ++type) {
      EXPECT_EQ(s(w.row, UnitsUS, type), w.lb[type - 1]) << w.row << " lb " << type;
      EXPECT_EQ(s(w.row, UnitsMetric, type), w.kg[type - 1]) << w.row << " kg " << type;
    }
  const int antiscalantLb[] = {45, 500, 2500}, antiscalantKg[] = {23, 230, 1100};
  for (int row = 2; row <= 9; ++row)
    for (int type = 1; type <= 3; ++type) {
      EXPECT_EQ(s(row, UnitsUS, type), antiscalantLb[type - 1]) << row;
      EXPECT_EQ(s(row, UnitsMetric, type), antiscalantKg[type - 1]) << row;
    }
}

TEST(PackSizes, SizedPacksComeFirstAndTypesFourAndFiveAreEmpty) {
  // A window lists pack type n as the n-th pack, so no row may hold a 0
  // before a size; types 4 and 5 never hold one; unit 0 and type 0 are empty.
  const auto& s = Tables().PackSize;
  for (int row = 0; row <= 60; ++row) {
    for (int unit = 0; unit <= 2; ++unit) {
      // gap turns true at the first zero size, and any later non-zero size for the same row and
      // unit fails the test.
      bool gap = false;
      for (int type = 1; type <= 5; ++type) {
        if (s(row, unit, type) == 0)
          gap = true;
        else
          EXPECT_FALSE(gap) << "row " << row << " unit " << unit << " type " << type;
      }
      EXPECT_EQ(s(row, unit, 0), 0);
      EXPECT_EQ(s(row, unit, 4), 0);
      EXPECT_EQ(s(row, unit, 5), 0);
    }
    // Unit 0 is not a unit system, so every type reads 0 there.
    for (int type = 0; type <= 5; ++type) EXPECT_EQ(s(row, 0, type), 0);
  }
}

// Cleaner codes 1..kCleanerCount have names; 0, one past the count and 15 are empty. Coagulant and
// biocide gravities are read for codes 0..5, and a trailing 0 marks a code with no gravity.
TEST(ProductConstants, CleanerNamesAndGravities) {
  const auto& t = Tables();
  const char* cleaners[] = {"Klarion L521", "Klarion L743", "Klarion L744", "Klarion L967",
                            "Klarion L181", "Klarion P451", "Klarion P673", "Klarion P452",
                            "Klarion P291", "Klarion P873", "Klarion L522"};
  // Stops the test if the count constant and the expected list differ, before any index is read.
  ASSERT_EQ(std::size(cleaners), size_t{kCleanerCount});
  for (int code = 1; code <= kCleanerCount; ++code) EXPECT_EQ(t.CleanerNames[code], cleaners[code - 1]);
  for (int code : {0, kCleanerCount + 1, 15}) EXPECT_EQ(t.CleanerNames[code], "");

  const double coagulant[] = {1.0, 1.06, 1.47, 1.47, 1.52, 0};
  const double biocide[] = {1.15, 1.15, 1.228, 1.03, 0, 0};
  for (int code = 0; code <= 5; ++code) {
    EXPECT_EQ(t.CoagulantSG[code], coagulant[code]) << code;
    EXPECT_EQ(t.BiocideSG[code], biocide[code]) << code;
  }
}

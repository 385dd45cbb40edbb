#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/chemistry.h"

using namespace scl;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A worked value and the half-unit of its last shown digit.
struct Worked {
  const char* what;
  double got;
  double want;
  double tolerance;
};

}  // namespace

#define EXPECT_WORKED(cases)                                                   \
  for (const Worked& c : cases) EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what

TEST(Chemistry, WorkedValues) {
  const Worked cases[] = {
      {"LSI brackish", CalcLsi(7.5, 100, 200, Celsius{25}, 500), -0.0605, 0.00005},
      {"LSI hard", CalcLsi(8, 400, 800, Celsius{25}, 2000), 1.5832, 0.00005},
      {"S&DI", CalcStiffDavies(8, 400, 800, Celsius{25}, Ionic{0.2}), 1.3850, 0.00005},
      {"K1 I=0", CalcK1Cond(Ionic{0}, Celsius{25}), 5.410e-7, 0.0005e-7},
      {"K2 I=0", CalcK2Cond(Ionic{0}, Celsius{25}), 4.584e-11, 0.0005e-11},
      {"K1 I=0.01", CalcK1Cond(Ionic{0.01}, Celsius{25}), 5.998e-7, 0.0005e-7},
      {"K2 I=0.01", CalcK2Cond(Ionic{0.01}, Celsius{25}), 6.249e-11, 0.0005e-11},
      {"CaSO4 25C", CalcKspCaSO4(Ionic{0.1}, Celsius{25}), 3.115e-4, 0.0005e-4},
      {"CaSO4 I=0 10C", CalcKspCaSO4(Ionic{0}, Celsius{10}), 9e-5, 1e-18},
      {"pHc CaPO4", CalcPhcCaPO4(100, 1, Celsius{25}), 10.097, 0.0005},
      {"Ksp CaPO4", CalcKspCaPO4(100, 1, 7.5, Ionic{0}, Celsius{25}), 3.050e-59, 0.0005e-59},
      {"IP CaPO4", CalcIpCaPO4(100, 1, 7.5, Ionic{0.01}, Celsius{25}), 1.525e-49, 0.0005e-49},
      {"log10", LogBase10(1000), 3, 1e-12},
      {"CaF2 I=1", CalcKspCaF2(Ionic{1}, Celsius{25}), 3.252e-10, 1e-25},
      {"CaF2 I=0.1", CalcKspCaF2(Ionic{0.1}, Celsius{25}), 1.2623e-10, 0.00005e-10},
      {"pKw 25C", -LogBase10(CalcKw(Celsius{25})), 14.00412, 0.000005},
      {"Ksp MgOH2 I=0", CalcKspMgOH2(Ionic{0}, Celsius{25}), 2.45e-11, 1e-25},
      {"Ksp MgOH2 I=0.01", CalcKspMgOH2(Ionic{0.01}, Celsius{25}), 3.7025e-11, 0.00005e-11},
      {"IP MgOH2", CalcIpMgOH2(100, 10, Celsius{25}), 4.0327e-11, 0.00005e-11},
  };
  EXPECT_WORKED(cases);
}

TEST(Chemistry, ArgumentsThatDoNotEnter) {
  // The calcium sulphate product stops rising with temperature at 25 degrees.
  EXPECT_EQ(CalcKspCaSO4(Ionic{0.1}, Celsius{30}), CalcKspCaSO4(Ionic{0.1}, Celsius{25}));
  for (double T : {-5.0, 0.0, 25.0, 80.0}) {
    EXPECT_EQ(CalcKspSrSO4(Ionic{0}, Celsius{T}), 0);
    EXPECT_EQ(CalcKspBaSO4(Ionic{0}, Celsius{T}), 0);
    EXPECT_EQ(CalcKspSrSO4(Ionic{0.5}, Celsius{T}), CalcKspSrSO4(Ionic{0.5}, Celsius{25}));
    EXPECT_EQ(CalcKspBaSO4(Ionic{0.5}, Celsius{T}), CalcKspBaSO4(Ionic{0.5}, Celsius{25}));
    EXPECT_EQ(CalcKspCaF2(Ionic{0}, Celsius{T}), 0);
    EXPECT_EQ(CalcKspCaF2(Ionic{0.5}, Celsius{T}), CalcKspCaF2(Ionic{0.5}, Celsius{25}));
    EXPECT_EQ(CalcKspMgOH2(Ionic{0.5}, Celsius{T}), CalcKspMgOH2(Ionic{0.5}, Celsius{25}));
    EXPECT_EQ(CalcIpCaPO4(100, 1, 7.5, Ionic{0.01}, Celsius{T}), CalcIpCaPO4(100, 1, 7.5, Ionic{0.01}, Celsius{25}));
  }
  const double ksp = CalcKspCaPO4(100, 1, 7.5, Ionic{0}, Celsius{25});
  EXPECT_EQ(CalcKspCaPO4(5, 20, 9, Ionic{0}, Celsius{25}), ksp);
  EXPECT_EQ(CalcKspCaPO4(0, 0, 0, Ionic{0}, Celsius{25}), ksp);
}

TEST(Chemistry, LangelierGuards) {
  EXPECT_EQ(CalcLsi(7.5, 0.0099, 200, Celsius{25}, 500), 0);
  EXPECT_NE(CalcLsi(7.5, 0.01, 200, Celsius{25}, 500), 0);
  EXPECT_EQ(CalcLsi(7.5, 100, 0.0099, Celsius{25}, 500), 0);
  EXPECT_NE(CalcLsi(7.5, 100, 0.01, Celsius{25}, 500), 0);
  EXPECT_EQ(CalcLsi(7.5, 100, 200, Celsius{25}, 0), 0);  // empty dissolved solids
  EXPECT_EQ(CalcStiffDavies(8, 400, 800, Celsius{25}, Ionic{0.00009}), 0);
  EXPECT_NE(CalcStiffDavies(8, 400, 800, Celsius{25}, Ionic{0.0001}), 0);
  EXPECT_EQ(CalcStiffDavies(8, 0.0099, 800, Celsius{25}, Ionic{0.2}), 0);
  EXPECT_EQ(CalcStiffDavies(8, 400, 0.0099, Celsius{25}, Ionic{0.2}), 0);
}

TEST(Chemistry, StiffDaviesSegmentAtEachBoundary) {
  // With 2.49 Ca = 1, 0.819 HCO3 = 1 and 0 degrees, pHs = 9.7 + 10^x, so
  // pH - index - 9.7 reveals the segment's x.
  const double ca = 1 / 2.49, alk = 1 / 0.819;
  auto segmentX = [&](double I) {
    return std::log10(10 - CalcStiffDavies(10, ca, alk, Celsius{0}, Ionic{I}) - 9.7);
  };
  struct Case { double I, x; };
  const Case cases[] = {
      {1.4, 0.5866},                     // I >= 1.3
      {1.3, 0.5866 - 0.0095 * -0.1},     // the first row, not the second
      {1.2, 0.5855 + 0.007333 * 0.2},    // 1 < I < 1.3
      {1.0, 0.5539 + 0.0632 * 0.5},      // the third row
      {0.5, 0.5539},                     // 0.4 < I <= 1
      {0.4, 0.4843 + 0.199333 * 0.3},    // the fourth row
      {0.3, 0.4843 + 0.199333 * 0.2},    // the fourth row, not the fifth
      {0.1, 0.4843},                     // I < 0.3
  };
  for (const Case& c : cases) EXPECT_NEAR(segmentX(c.I), c.x, 1e-12) << c.I;
}

TEST(Chemistry, PumpCountText) {
  EXPECT_EQ(PumpCountText(0), "");
  EXPECT_EQ(PumpCountText(11), "");
  EXPECT_EQ(PumpCountText(-1), "");
  EXPECT_EQ(PumpCountText(1), "one pump");
  EXPECT_EQ(PumpCountText(3), "three pumps");
  EXPECT_EQ(PumpCountText(10), "ten pumps");
}

TEST(Chemistry, OutsideTheDomainGivesZeroNotNaN) {
  const Worked cases[] = {
      {"log10 0", LogBase10(0), 0, 0},
      {"log10 -1", LogBase10(-1), 0, 0},
      {"log10 NaN", LogBase10(kNaN), 0, 0},
      {"pHc Ca 0", CalcPhcCaPO4(0, 1, Celsius{25}), 0, 0},
      {"pHc Ca <0", CalcPhcCaPO4(-3, 1, Celsius{25}), 0, 0},
      {"pHc PO4 0", CalcPhcCaPO4(100, 0, Celsius{25}), 0, 0},
      {"pHc PO4 <0", CalcPhcCaPO4(100, -1, Celsius{25}), 0, 0},
      {"pHc T 0", CalcPhcCaPO4(100, 1, Celsius{0}), 0, 0},
      {"pHc T <0", CalcPhcCaPO4(100, 1, Celsius{-4}), 0, 0},
      {"K1 I<0", CalcK1Cond(Ionic{-0.01}, Celsius{25}), 0, 0},
      {"K2 I<0", CalcK2Cond(Ionic{-0.01}, Celsius{25}), 0, 0},
      {"CaSO4 I<0", CalcKspCaSO4(Ionic{-0.01}, Celsius{25}), 0, 0},
      {"SrSO4 I<0", CalcKspSrSO4(Ionic{-0.01}, Celsius{25}), 0, 0},
      {"BaSO4 I<0", CalcKspBaSO4(Ionic{-0.01}, Celsius{25}), 0, 0},
      {"CaF2 I<0", CalcKspCaF2(Ionic{-0.01}, Celsius{25}), 0, 0},
      {"Ksp MgOH2 I<0", CalcKspMgOH2(Ionic{-0.01}, Celsius{25}), 0, 0},
      {"Kw -273", CalcKw(Celsius{-273}), 0, 0},
      {"Kw NaN", CalcKw(Celsius{kNaN}), 0, 0},
      {"IP MgOH2 -273", CalcIpMgOH2(100, 10, Celsius{-273}), 0, 0},
      {"IP CaPO4 I<0", CalcIpCaPO4(100, 1, 7.5, Ionic{-0.01}, Celsius{25}), 0, 0},
      {"Ksp CaPO4 I<0", CalcKspCaPO4(100, 1, 7.5, Ionic{-0.01}, Celsius{25}), 0, 0},
      {"S&DI I<0", CalcStiffDavies(8, 400, 800, Celsius{25}, Ionic{-1}), 0, 0},
      {"K1 -273", CalcK1Cond(Ionic{0.01}, Celsius{-273}), 0, 0},
      {"K2 -273", CalcK2Cond(Ionic{0.01}, Celsius{-273}), 0, 0},
      {"K2 -300", CalcK2Cond(Ionic{0.01}, Celsius{-300}), 0, 0},
      {"Ksp CaPO4 -273", CalcKspCaPO4(100, 1, 7.5, Ionic{0.01}, Celsius{-273}), 0, 0},
      {"CCPP I<0", CalcCcpp(7.5, 100, 200, Ionic{-0.01}, Celsius{25}), 0, 0},
      {"CCPP -273", CalcCcpp(7.5, 100, 200, Ionic{0.01}, Celsius{-273}), 0, 0},
      {"CCPP NaN pH", CalcCcpp(kNaN, 100, 200, Ionic{0.01}, Celsius{25}), 0, 0},
      {"CCPP pH 400", CalcCcpp(400, 100, 200, Ionic{0.01}, Celsius{25}), 0, 0},
      {"CCPP pH -400", CalcCcpp(-400, 100, 200, Ionic{0.01}, Celsius{25}), 0, 0},
  };
  EXPECT_WORKED(cases);
  // Just inside the domain the functions compute.
  EXPECT_GT(CalcK1Cond(Ionic{0}, Celsius{-200}), 0);
  EXPECT_GT(CalcKw(Celsius{-200}), 0);
  EXPECT_GT(CalcKspCaPO4(1, 1, 7, Ionic{0}, Celsius{-200}), 0);
  EXPECT_GT(CalcPhcCaPO4(100, 1, Celsius{0.5}), 0);
}

TEST(Ccpp, WorkedExamples) {
  // Worked out by tests/projection/pinned_water.py (bisection to the last
  // digit of the equilibrium pH).
  struct Case {
    double pH, Ca, HCO3, I, T;
    double want;
  };
  const Case cases[] = {
      {7.5, 100, 200, 0.01, 25, 7.129945328275154},
      {8.0, 400, 800, 0.04, 25, 259.9058826180596},
      {8.5, 200, 300, 0.02, 25, 56.866458189548986},
      // 2 Ca - Alk is 0 (HCO3 = 3.1 Ca): nothing special to the equilibrium.
      {8.5, 100, 310, 0.01, 25, 42.38953578822066},
      // Mostly hydroxide: the equilibrium lies just above the pH below which
      // nothing is carbonate.
      {10.5, 50, 60, 0.05, 25, 25.507260840286776},
      {11.0, 400, 300, 0.1, 25, 166.80821192566995},
  };
  for (const Case& c : cases) {
    const CcppResult r = CalcCcppDetailed(c.pH, c.Ca, c.HCO3, Ionic{c.I}, Celsius{c.T});
    EXPECT_NEAR(r.value, c.want, 1e-9 * c.want) << c.pH << " " << c.Ca;
    EXPECT_LT(r.equilibriumPh, c.pH);
    EXPECT_FALSE(r.reachedLowestPh);
    EXPECT_EQ(CalcCcpp(c.pH, c.Ca, c.HCO3, Ionic{c.I}, Celsius{c.T}), r.value);
  }
}

TEST(Ccpp, NothingPrecipitatesAtOrBelowSaturation) {
  struct Case { double pH, Ca, HCO3, I, T; };
  const Case cases[] = {
      {6.5, 20, 30, 0.002, 25},  // below saturation
      {7.0, 10, 31, 0.01, 25},   // below saturation with 2 Ca - Alk = 0
      {7.5, 0, 0, 0.01, 25},     // nothing at all
      // Hydroxide beyond the alkalinity: nothing of it is carbonate at its pH.
      {12.0, 100, 30, 0.05, 25},
      {11.5, 100, 100, 0.05, 25},
      {10, 50, 0x1.e21252124cabep+2, 0.01, 25},  // exactly none of it
      {2.0, 100, 200, 0.01, 25},                  // at or below pH 2
      {0.5, 100, 200, 0.01, 25},
  };
  for (const Case& c : cases) {
    const CcppResult r = CalcCcppDetailed(c.pH, c.Ca, c.HCO3, Ionic{c.I}, Celsius{c.T});
    EXPECT_EQ(r.value, 0.0) << c.pH << " " << c.HCO3;
    EXPECT_EQ(r.equilibriumPh, c.pH) << c.pH << " " << c.HCO3;
  }
}

TEST(Ccpp, NoEquilibriumAbovePh2GivesTheAlkalinityLostDownToPh2) {
  // So much calcium that the water is still above saturation at pH 2.
  const CcppResult r = CalcCcppDetailed(3, 4e7, 6000, Ionic{0.01}, Celsius{25});
  EXPECT_TRUE(r.reachedLowestPh);
  EXPECT_EQ(r.equilibriumPh, 2.0);
  EXPECT_NEAR(r.value, 4849.70743409607, 1e-9 * 4849.7);
}

TEST(Ccpp, ContinuousAndRisingWithThePh) {
  // Across saturation and well above it, a thousandth of a pH moves the
  // potential by a small amount, never down.
  struct Case { double Ca, HCO3, I, maxStep; };
  for (const Case& c : {Case{100, 200, 0.01, 0.05}, Case{400, 800, 0.04, 0.15}}) {
    double before = CalcCcpp(7.0, c.Ca, c.HCO3, Ionic{c.I}, Celsius{25});
    for (int k = 1; k <= 1500; ++k) {
      const double pH = 7.0 + 0.001 * k;
      const double v = CalcCcpp(pH, c.Ca, c.HCO3, Ionic{c.I}, Celsius{25});
      ASSERT_GE(v, before) << pH;
      ASSERT_LE(v - before, c.maxStep) << pH;
      before = v;
    }
  }
}

TEST(Ccpp, AlwaysFiniteAndBounded) {
  // Every water a caller can bring yields a number, never below 0, after a
  // few dozen trial pHs.
  for (double pH : {2.5, 4.0, 6.0, 7.0, 8.3, 10.0, 12.0, 14.0})
    for (double Ca : {0.0, 0.01, 1.0, 40.0, 400.0, 4000.0})
      for (double HCO3 : {0.0, 0.01, 3.1 * Ca, 60.0, 600.0, 6000.0})
        for (double I : {0.0, 0.01, 0.7, 2.0})
          for (double T : {0.1, 25.0, 45.0}) {
            const CcppResult r = CalcCcppDetailed(pH, Ca, HCO3, Ionic{I}, Celsius{T});
            ASSERT_TRUE(std::isfinite(r.value)) << pH << " " << Ca << " " << HCO3 << " " << I << " " << T;
            ASSERT_GE(r.value, 0.0) << pH << " " << Ca << " " << HCO3 << " " << I << " " << T;
            ASSERT_LE(r.evaluations, 80) << pH << " " << Ca << " " << HCO3 << " " << I << " " << T;
          }
}

TEST(Chemistry, PrecipitationPotentialTakesTheTotalAlkalinity) {
  // HCO3 + 62000 (2 CO3/60000 + OH - H), worked out by hand with the
  // precipitation potential's own water constant.
  struct Case {
    double pH, hco3, co3, I, T, alkalinity;
  };
  const Case cases[] = {
      {7.5, 200, 0, 0.01, 25, 200.02185884714441},  // near neutral: the bicarbonate
      {9.5, 150, 30, 0.02, 20, 213.72890094442326},  // carbonate counts twice
      {11.0, 10, 0, 0.02, 20, 64.67326771193679},    // hydroxide
      {4.0, 0, 0, 0.01, 25, -6.1999924676255995},    // an acid water: below 0
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CcppAlkalinity(c.pH, c.hco3, c.co3, Ionic{c.I}, Celsius{c.T}), c.alkalinity,
                1e-9 * std::fabs(c.alkalinity))
        << c.pH;

  // A caustic water at pH 11: its bicarbonate alone reads as more hydroxide
  // than alkalinity (nothing precipitates); with its carbonate and hydroxide
  // it drops calcium. Hydroxide with no carbonate at all drops none.
  const Ionic I{0.02};
  const Celsius T{20};
  EXPECT_EQ(CalcCcpp(11.0, 120, 10, I, T), 0);
  EXPECT_NEAR(CalcCcpp(11.0, 120, CcppAlkalinity(11.0, 10, 20, I, T), I, T), 43.3681883126346, 1e-6);
  EXPECT_EQ(CalcCcpp(11.0, 120, CcppAlkalinity(11.0, 0, 0, I, T), I, T), 0);
}

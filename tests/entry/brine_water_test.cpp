/*
 * Checks the concentrate (brine) analysis model without any window. EvaluateBrine turns an
 * analysis, a pH and a temperature into figures, FormatBrine turns those figures into the window's
 * texts, and ShowBrineBalance decides the balance frame from whole-number totals. The window-model
 * functions (OpenBrine, RecalcBrine, BrineIonEntry, BrinePhEntry, BrineOk, BrineClear,
 * BrineAutobalance) read and write a ProjectState. Each of these tests starts from a fresh state
 * or from the fixed example analysis below.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <limits>

#include "core/state.h"
#include "entry/brine_water.h"
#include "core/ranges.h"

using namespace scl;

namespace {

// Region and unit system are set before ApplyStartupValues runs, so the startup values are applied
// with this region and metric units already in place.
ProjectState StartState() {
  ProjectState s;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitsMetric;
  ApplyStartupValues(s);
  return s;
}

// Ca 400, Mg 80, Na 300, Ba 0.1, Sr 5, Cl 600, SO4 400, HCO3 800, F 2 mg/l.
Analysis Example() {
  Analysis a;
  // All eighteen slots, 0 to 17, are zeroed so that only the ions listed above take part in the
  // figures.
  for (int i = 0; i <= 17; ++i) a[i] = 0;
  a[Ca] = 400;
  a[Mg] = 80;
  a[Na] = 300;
  a[Ba] = 0.1;
  a[Sr] = 5;
  a[Cl] = 600;
  a[SO4] = 400;
  a[HCO3] = 800;
  a[F] = 2;
  return a;
}

}  // namespace

TEST(BrineEvaluation, WorkedExampleShowsEveryFigure) {
  const BrineEvaluation e = EvaluateBrine(Example(), 8.0, 25.0);
  const BrineTexts t = FormatBrine(e);
  // The box field names the window control that shows each text, so a failure message says which
  // control would be wrong.
  struct Case { const char* box; std::string shown; const char* want; };
  const Case cases[] = {
      {"Text38 TDS", t.tds, "2587.10"},
      {"Text39 cations CaCO3", t.cationCaCO3, "1985.19"},
      {"Text40 cations meq", t.cationMeq, "39.70"},
      {"Text41 anions CaCO3", t.anionCaCO3, "1923.17"},
      {"Text42 anions meq", t.anionMeq, "38.46"},
      {"Text8 ionic strength", t.ionicStrength, "0.057"},
      {"Text5 alkalinity", t.alkalinity, "1.33E-02"},
      {"Text4 CO3", t.co3, "1.11E-04"},
      {"Text6 CO2", t.co2, "13.08 ppm"},
      {"Label33 CaSO4", t.satCaSO4, "18.63%"},
      {"Label34 BaSO4", t.satBaSO4, "519.00%"},
      {"Label35 SrSO4", t.satSrSO4, "15.32%"},
      {"Label36 CaF2", t.satCaF2, "110.60%"},
      {"Label45 CCPP", t.ccpp, "252.0"},  // its carbonate counted in the alkalinity
      {"Label37 LSI", t.lsi, "1.57"},
      {"Label38 S&DI", t.stiffDavies, "1.64"},
      {"Text1 Ca", t.mgl[Ca], "400.00"},
      {"Text2 Ca", t.caco3[Ca], "998.00"},
      {"Text3 Ca", t.meq[Ca], "19.960"},
  };
  // The ion rows are checked for calcium only: 400 mg/l reads as 998.00 mg/l as CaCO3 and 19.960
  // meq/l.
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.want) << c.box;
  // The totals are the whole-number forms of the CaCO3 figures, 1985.19 and 1923.17, which are
  // what ShowBrineBalance takes.
  EXPECT_EQ(e.totalCations, 1985);
  EXPECT_EQ(e.totalAnions, 1923);

  // Cations exceed anions by 62, so the chloride divisor applies: 62 / 1.41 = 43.97, shown as
  // "44.0". The ratio 1985 / 1923 = 1.032 lies outside the hidden band, so the frame is shown.
  const BrineBalance b = ShowBrineBalance(e.totalCations, e.totalAnions, "Chloride", "Sodium");
  EXPECT_FALSE(b.showCationList);  // cations in excess: the anion list is shown
  EXPECT_EQ(b.anionAmount, "44.0");
  EXPECT_EQ(b.frame, BrineBalance::Frame::Show);
}

TEST(BrineEvaluation, EmptyAnalysisShowsZeros) {
  // A default-constructed analysis, with no slot set, must still format every figure as a zero in
  // its own pattern.
  Analysis a;
  const BrineTexts t = FormatBrine(EvaluateBrine(a, 8.0, 25.0));
  for (const std::string& x : {t.tds, t.cationCaCO3, t.cationMeq, t.anionCaCO3, t.anionMeq, t.lsi, t.stiffDavies})
    EXPECT_EQ(x, "0.00");
  EXPECT_EQ(t.ionicStrength, "0.000");
  EXPECT_EQ(t.alkalinity, "0.00E+00");
  EXPECT_EQ(t.co3, "0.00E+00");
  EXPECT_EQ(t.co2, "0.00 ppm");
  for (const std::string& x : {t.satCaSO4, t.satBaSO4, t.satSrSO4, t.satCaF2}) EXPECT_EQ(x, "0.00%");
  EXPECT_EQ(t.ccpp, "0.0");
  // With both totals zero there is no ratio to judge, so the frame is left as it was (Keep).
  const BrineBalance b = ShowBrineBalance(0, 0, "Chloride", "Sodium");
  EXPECT_EQ(b.frame, BrineBalance::Frame::Keep);
}

TEST(BrineEvaluation, PhosphateAndSilicaCountWhereTheyBelong) {
  // Phosphate and silica are added to the same example, so any change comes from the added ion
  // alone.
  const BrineEvaluation base = EvaluateBrine(Example(), 8.0, 25.0);
  Analysis withPo4 = Example();
  withPo4[PO4] = 10;
  const BrineEvaluation p = EvaluateBrine(withPo4, 8.0, 25.0);
  // Phosphate counts among the anions and in the dissolved solids, so 10 mg/l raises the solids by
  // exactly 10.
  EXPECT_GT(p.anionCaCO3, base.anionCaCO3);
  EXPECT_DOUBLE_EQ(p.tds, base.tds + 10);
  // The ionic strength moves only through the molality factor of the solids.
  EXPECT_NEAR(p.ionicStrength, base.ionicStrength * (1e6 - base.tds) / (1e6 - p.tds), 1e-15);

  Analysis withSi = Example();
  withSi[SiO2] = 60.1;
  const BrineEvaluation si = EvaluateBrine(withSi, 8.0, 25.0);
  // Silica counts in neither ion total, but it does raise the ionic strength by more than 0.0004
  // beyond the molality factor.
  EXPECT_DOUBLE_EQ(si.anionCaCO3, base.anionCaCO3);
  EXPECT_DOUBLE_EQ(si.cationCaCO3, base.cationCaCO3);
  EXPECT_GT(si.ionicStrength, base.ionicStrength * (1e6 - base.tds) / (1e6 - si.tds) + 0.0004);

  // Calcium with no fluoride: no calcium fluoride saturation.
  Analysis noF = Example();
  // Even with 400 mg/l of calcium, the calcium fluoride saturation must be exactly zero once
  // fluoride is zero.
  noF[F] = 0;
  EXPECT_EQ(EvaluateBrine(noF, 8.0, 25.0).satCaF2, 0);
}

TEST(BrineEvaluation, PhChangesOnlyTheCarbonateFigures) {
  // Only the pH differs between the two runs, 8.0 and 7.2, so every text that stays equal does not
  // depend on pH.
  const BrineTexts a = FormatBrine(EvaluateBrine(Example(), 8.0, 25.0));
  const BrineTexts b = FormatBrine(EvaluateBrine(Example(), 7.2, 25.0));
  EXPECT_EQ(a.tds, b.tds);
  EXPECT_EQ(a.ionicStrength, b.ionicStrength);
  EXPECT_EQ(a.satCaSO4, b.satCaSO4);
  EXPECT_EQ(a.satCaF2, b.satCaF2);
  EXPECT_NE(a.co2, b.co2);
  EXPECT_NE(a.co3, b.co3);
  EXPECT_NE(a.lsi, b.lsi);
  EXPECT_NE(a.ccpp, b.ccpp);
}

// The frame is hidden when the ratio of the whole-number totals is strictly inside 0.98 to 1.02,
// shown at or beyond those bounds, and kept when a total is zero. The cation list is shown when
// anions exceed cations or the two are equal.
TEST(BrineBalance, WholeNumberTotalsDecideTheFrame) {
  struct Case { int32_t tc, ta; BrineBalance::Frame frame; bool cationList; };
  const Case cases[] = {
      {100, 101, BrineBalance::Frame::Hide, true},   // 100.4 and 100.6 as whole numbers
      {98, 100, BrineBalance::Frame::Show, true},    // exactly 0.98 shows the frame
      {102, 100, BrineBalance::Frame::Show, false},  // exactly 1.02 too
      {101, 100, BrineBalance::Frame::Hide, false},
      {0, 50, BrineBalance::Frame::Keep, true},
  };
  for (const auto& c : cases) {
    const BrineBalance b = ShowBrineBalance(c.tc, c.ta, "Chloride", "Sodium");
    EXPECT_EQ(b.frame, c.frame) << c.tc << "/" << c.ta;
    EXPECT_EQ(b.showCationList, c.cationList) << c.tc << "/" << c.ta;
  }
  // Each amount is the difference divided by the chosen ion's divisor, rounded to one decimal: 1 /
  // 2.13 = 0.47 gives "0.5", 10 / 2.49 = 4.02 gives "4.0", 10 / 1.04 = 9.62 gives "9.6".
  EXPECT_EQ(ShowBrineBalance(100, 101, "Chloride", "Sodium").cationAmount, "0.5");
  EXPECT_EQ(ShowBrineBalance(100, 110, "Sulphate", "Calcium").cationAmount, "4.0");
  EXPECT_EQ(ShowBrineBalance(110, 100, "Sulphate", "Calcium").anionAmount, "9.6");
  // Nitrate is not a choice that has a divisor, so no anion amount is produced at all.
  EXPECT_FALSE(ShowBrineBalance(110, 100, "Nitrate", "Potassium").anionAmount);
}

TEST(BrineWindowModel, RecalcWritesIonicStrengthAndAlkalinity) {
  ProjectState s = StartState();
  s.BrineAnalysis = Example();
  s.PhByRecovery[1] = 8.0;
  s.TemperatureC = 25;
  // RecalcBrine stores the figures in the state: the ionic strength goes to slot 1, and these
  // values match the texts "0.057" and "1.33E-02" of the worked example.
  RecalcBrine(s);
  EXPECT_NEAR(s.IonicStrength[1].num(), 0.05672, 1e-5);
  EXPECT_NEAR(s.BrineAlkalinity.num(), 0.013333, 1e-6);
}

TEST(BrineWindowModel, OpeningTakesThePhAtTheDesignRecovery) {
  ProjectState s = StartState();
  // Row r holds 6 + r / 100, so the pH copied into row 1 shows which row was read.
  for (int r = 0; r <= 100; ++r) s.PhByRecovery[r] = 6 + r / 100.0;
  s.ProjectSaved = 1;
  s.ProjectionDone = 1;
  struct Case { Value recovery; int index; };
  const Case cases[] = {
      {Value(75), 75},      {Value(74.5), 74},  {Value(75.5), 76}, {Value(-3), 0},
      // Row 99 is the last recovery the tables hold, as every window reads it.
      {Value(100), 99},     {Value(250.0), 99}, {Value("abc"), 0},  {Value(), 0},
      {Value(std::numeric_limits<double>::infinity()), 0},
  };
  for (const auto& c : cases) {
    s.Recovery = c.recovery;
    OpenBrine(s);
    EXPECT_DOUBLE_EQ(s.PhByRecovery[1].num(), 6 + c.index / 100.0) << c.recovery.text();
    // The state keeps its recovery; only the index is clamped.
    EXPECT_EQ(s.Recovery, c.recovery);
    // OpenBrine overwrites row 1, so the table is refilled before the next case.
    for (int r = 0; r <= 100; ++r) s.PhByRecovery[r] = 6 + r / 100.0;
  }
  // Opening the window clears both the saved flag and the projection-done flag.
  EXPECT_EQ(s.ProjectSaved, 0);
  EXPECT_EQ(s.ProjectionDone, 0);
}

TEST(BrineWindowModel, IonEntriesInEachUnit) {
  ProjectState s = StartState();
  struct Case { const char* text; BrineUnit unit; double stored; };
  // CaCO3 and meq entries are turned into mg/l before storing: 50 mg/l as CaCO3 and 1 meq/l of
  // calcium each store 20.04 mg/l.
  const Case cases[] = {
      {"12.5", BrineUnit::MgL, 12.5},       {"12,5", BrineUnit::MgL, 12.5},
      {" 7 ", BrineUnit::MgL, 7},
      {"50", BrineUnit::CaCO3, 20.04},      {"1", BrineUnit::Meq, 20.04},
      {"1E2", BrineUnit::MgL, 100},
      {"1,234", BrineUnit::MgL, 1234},   // a comma between groups of three groups them
      {"1,234.5", BrineUnit::MgL, 1234.5},
      {"1,5", BrineUnit::MgL, 1.5},      // a comma that cannot group is the decimal comma
  };
  for (const auto& c : cases) {
    // The slot is reset to 3 before each entry, so a refusal that leaves the old value in place
    // can be told apart from a stored entry.
    s.BrineAnalysis[Ca] = 3;
    EXPECT_FALSE(BrineIonEntry(s, Ca, c.unit, c.text));
    EXPECT_NEAR(s.BrineAnalysis[Ca].num(), c.stored, 1e-12) << c.text;
  }
  // Text that is no number stores nothing and is refused with the range
  // message, as elsewhere.
  for (const char* text : {"1/2", "", "abc", "12abc", "1,23,4", "12\n5"}) {
    s.BrineAnalysis[Ca] = 3;
    const auto m = BrineIonEntry(s, Ca, BrineUnit::MgL, text);
    ASSERT_TRUE(m) << text;
    EXPECT_EQ(m->text, RangeMessage(RangeId::IonConcentration));
    EXPECT_EQ(s.BrineAnalysis[Ca].num(), 3) << text;
  }
}

TEST(BrineWindowModel, NegativeOrHugeEntriesAreRefused) {
  ProjectState s = StartState();
  // With 250000 mg/l of sodium, a chloride entry whose sum with it reaches 500,000 is refused with
  // the solids message, while 249999 (a sum of 499,999) is taken. The existing chloride, 3, is
  // replaced rather than added.
  s.BrineAnalysis[Na] = 250000;
  s.BrineAnalysis[Cl] = 3;
  // 499000 with the sodium: near 750,000 mg/l, which the entry once took.
  for (const char* text : {"-5", "250000", "499000", "1E7", "12\n5"}) {
    const auto m = BrineIonEntry(s, Cl, BrineUnit::MgL, text);
    ASSERT_TRUE(m) << text;
    EXPECT_EQ(m->title, "Concentrate Water Analysis");
    // Negative, malformed and 1E7 entries get the generic range message instead of the solids one;
    // both kinds carry the same title.
    const bool outOfRange = text[0] == '-' || std::string(text) == "12\n5" || std::string(text) == "1E7";
    EXPECT_EQ(m->text, outOfRange ? RangeMessage(RangeId::IonConcentration) : kConcentrateSolidsMessage);
    EXPECT_EQ(s.BrineAnalysis[Cl].num(), 3) << text;
  }
  EXPECT_FALSE(BrineIonEntry(s, Cl, BrineUnit::MgL, "249999"));
  EXPECT_EQ(s.BrineAnalysis[Cl].num(), 249999);
}

// The largest concentrate the entry takes keeps every figure of its
// evaluation finite, whichever ion carries its solids (near 1,000,000 mg/l the
// activity coefficients overflow and the alkalinity became NaN).
TEST(BrineWindowModel, LargestConcentrateKeepsEveryFigureFinite) {
  // 499899 mg/l of the tested ion plus 100 of bicarbonate gives 499,999 mg/l, just under the
  // solids limit shown in the previous test. Slots 0 to 15 are cleared first.
  for (int ion : {Na, Cl, Mg, Ca, Al, SO4, HCO3}) {
    SCOPED_TRACE(ion);
    ProjectState s = StartState();
    for (int i = 0; i <= 15; ++i) s.BrineAnalysis[i] = 0;
    s.BrineAnalysis[HCO3] = 100;
    s.PhByRecovery[1] = 7;
    EXPECT_FALSE(BrineIonEntry(s, ion, BrineUnit::MgL, "499899"));
    const BrineEvaluation e = RecalcBrine(s);
    EXPECT_TRUE(std::isfinite(s.BrineAlkalinity.num()));
    EXPECT_TRUE(std::isfinite(s.IonicStrength[1].num()));
    for (double x : {e.alkalinity, e.co3, e.co2, e.satCaSO4, e.satBaSO4, e.satSrSO4, e.satCaF2, e.ccpp, e.lsi,
                     e.stiffDavies})
      EXPECT_TRUE(std::isfinite(x));
  }
}

TEST(BrineWindowModel, PhEntryBounds) {
  ProjectState s = StartState();
  struct Case { const char* text; bool accepted; double ph; };
  // Bounds are inclusive: 2 through 12 are taken, while 1.99 and 12.01 are refused. Empty and
  // non-numeric text get the same pH message.
  const Case cases[] = {
      {"4", true, 4},    {"12", true, 12},  {"7,5", true, 7.5}, {" 8.25 ", true, 8.25},
      {"2.5", true, 2.5}, {"1.99", false, 0}, {"12.01", false, 0}, {"", false, 0}, {"1/2", false, 0},
  };
  for (const auto& c : cases) {
    s.PhByRecovery[1] = 7.7;
    const auto m = BrinePhEntry(s, c.text);
    EXPECT_EQ(!m, c.accepted) << c.text;
    if (m) {
      EXPECT_EQ(m->text, "pH must be between 2 and 12");
      EXPECT_EQ(m->title, "pH out of range");
      EXPECT_DOUBLE_EQ(s.PhByRecovery[1].num(), 7.7);
    } else {
      EXPECT_DOUBLE_EQ(s.PhByRecovery[1].num(), c.ph) << c.text;
    }
  }
}

TEST(BrineWindowModel, OkWarnsOnTheBalanceRatio) {
  struct Case { double tc, ta; const char* title; };
  // The ratio of cations to anions must stay within 0.95 to 1.05. For example, 100 / 106 = 0.943
  // warns, while 100 / 105 = 0.952 does not. A zero total on either side gives the incomplete
  // warning instead.
  const Case cases[] = {
      {100, 106, "Imbalance"}, {100, 105, nullptr}, {95, 100, nullptr}, {105, 100, nullptr},
      {106, 100, "Imbalance"}, {0, 100, "Incomplete Analysis"}, {100, 0, "Incomplete Analysis"},
  };
  for (const auto& c : cases) {
    ProjectState s = StartState();
    s.BrineAnalysis = Example();
    const auto msgs = BrineOk(s, c.tc, c.ta);
    if (c.title) {
      ASSERT_EQ(msgs.size(), 1u) << c.tc << "/" << c.ta;
      EXPECT_EQ(msgs[0].title, c.title);
    } else {
      EXPECT_TRUE(msgs.empty()) << c.tc << "/" << c.ta;
    }
    // BrineOk marks the analysis fixed whether or not it warned.
    EXPECT_EQ(s.BrineFixed.num(), 1);
  }
  ProjectState s = StartState();
  // A fresh state is enough for this check, since the imbalance message depends only on the two
  // totals passed in.
  const auto msgs = BrineOk(s, 100, 106);
  EXPECT_EQ(msgs[0].text, "The analysis does not balance.  Please check the water analysis");
}

TEST(BrineWindowModel, OkOnAnEmptyAnalysisRaisesTheMinimums) {
  ProjectState s = StartState();
  for (int i = 0; i <= 17; ++i) s.BrineAnalysis[i] = Value();
  for (int r = 0; r <= 100; ++r) s.PhByRecovery[r] = 8;
  s.PhByRecovery[1] = 7.9;
  // With every slot empty, the incomplete warning comes first. Then calcium, bicarbonate and
  // sulphate are each raised to 0.1 mg/l, each with its own message.
  const auto msgs = BrineOk(s, 0, 0);
  ASSERT_EQ(msgs.size(), 4u);
  EXPECT_EQ(msgs[0].text, "Incomplete analysis");
  EXPECT_EQ(msgs[1].text, "There must be at least 0.1mg/l of Calcium");
  EXPECT_EQ(msgs[2].text, "There must be at least 0.1mg/l of Bicarbonate");
  EXPECT_EQ(msgs[3].text, "There must be at least 0.1mg/l of Sulphate");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(msgs[i].title, "Raw Water Error");
  EXPECT_EQ(s.BrineAnalysis[Ca].num(), 0.1);
  EXPECT_EQ(s.BrineAnalysis[HCO3].num(), 0.1);
  EXPECT_EQ(s.BrineAnalysis[SO4].num(), 0.1);  // sulphate's own slot
  EXPECT_EQ(s.BrineAnalysis[NO3].num(), 0);
  EXPECT_EQ(s.BrineFixed.num(), 1);
  // Rows 0 to 99 take the pH held in row 1, and row 100 is left as it was.
  for (int r = 0; r <= 99; ++r) EXPECT_DOUBLE_EQ(s.PhByRecovery[r].num(), 7.9) << r;
  EXPECT_DOUBLE_EQ(s.PhByRecovery[100].num(), 8);
}

TEST(BrineWindowModel, ClearAndAutobalance) {
  ProjectState s = StartState();
  s.BrineFixed = 1;
  BrineClear(s);
  EXPECT_EQ(s.BrineFixed.num(), 0);

  struct Case { double tc, ta; const char* c2; const char* c3; int ion; double added; };
  // Anion excess adds the difference to the chosen cation (sodium / 2.13, calcium / 2.49). Cation
  // excess adds it to the chosen anion (chloride / 1.41, sulphate / 1.04). Equal totals, or
  // potassium, add nothing, and every other slot stays as it was.
  const Case cases[] = {
      {9.50, 10.20, "Chloride", "Sodium", Na, 0.70 / 2.13},
      {9.50, 10.20, "Chloride", "Calcium", Ca, 0.70 / 2.49},
      {10.20, 9.50, "Chloride", "Sodium", Cl, 0.70 / 1.41},
      {10.20, 9.50, "Sulphate", "Sodium", SO4, 0.70 / 1.04},
      {10.00, 10.00, "Chloride", "Sodium", -1, 0},
      {9.50, 10.20, "Chloride", "Potassium", -1, 0},
  };
  for (const auto& c : cases) {
    ProjectState t = StartState();
    const Analysis before = t.BrineAnalysis;
    BrineAutobalance(t, c.tc, c.ta, c.c2, c.c3);
    for (int i = 0; i <= 17; ++i) {
      const double want = before[i].num() + (i == c.ion ? c.added : 0.0);
      EXPECT_NEAR(t.BrineAnalysis[i].num(), want, 1e-12) << c.c2 << c.c3 << i;
    }
  }
  ProjectState t = StartState();
  BrineAutobalance(t, 9.50, 10.20, "Chloride", "Sodium");
  // 0.70 / 2.13 = 0.3286, which is close to 0.33.
  EXPECT_NEAR(t.BrineAnalysis[Na].num(), 0.33, 0.005);
}

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "core/numtext.h"
#include "core/tables.h"
#include "entry/feed_water.h"
#include "example_waters.h"
#include "projection/projection_display.h"

using namespace scl;
using namespace scl::testwaters;

TEST(DoseTexts, EveryLevelBelowTheUntreatableMarkIsADose) {
  struct Case { double level, recovery; const char* brine; const char* feed; };
  const Case cases[] = {
      {40, 75, "40.0", "10.00"},
      {100, 98, "100.0", "2.00"},   // the minimum feed dose at 98 %
      {120, 75, "120.0", "30.00"},
      {499, 99, "499.0", "4.99"},
      {998.9, 50, "998.9", "499.45"},
      {999, 20, "N.A.", "N.A."},
      {1998, 20, "N.A.", "N.A."},
      {NAN, 20, "N.A.", "N.A."},
      {12.345, 1, "12.3", "12.22"},
  };
  for (const Case& c : cases) {
    const DoseTexts d = MakeDoseTexts(c.level, c.recovery);
    EXPECT_EQ(d.brineLevel, c.brine) << c.level;
    EXPECT_EQ(d.feedDose, c.feed) << c.level;
  }
}

TEST(FeedFlow, WholeAbove1000AndNothingAtRecoveryZero) {
  EXPECT_EQ(FeedFlowText(1000, 80).value(), "1250.00");
  EXPECT_EQ(FeedFlowText(1000.5, 80).value(), "1251");
  EXPECT_EQ(FeedFlowText(75, 75).value(), "100.00");
  EXPECT_FALSE(FeedFlowText(75, 0).has_value());
}

TEST(PumpRate, WorkedExampleAndDilution) {
  const double lh = PumpRateLitresPerHour(12.34, 100, 1, 100, 1.15);
  EXPECT_EQ(FormatNumber(lh, "0.000"), "1.073");
  EXPECT_EQ(FormatNumber(UsGallonsPerDay(lh), "0.00"), "6.80");
  EXPECT_EQ(FormatNumber(MillilitresPerMinute(lh), "0.00"), "17.88");
  EXPECT_DOUBLE_EQ(PumpRateLitresPerHour(12.34, 100, 1, 5, 1.15), 20 * lh);
  EXPECT_EQ(PumpRateLitresPerHour(12.34, 100, 1, 0, 1.15), 0);
  EXPECT_EQ(PumpRateLitresPerHour(0, 100, 1, 100, 1.15), 0);  // "N.A." reads as 0
}

TEST(ScalingBars, ColourAndWidth) {
  struct Case { double value, limit, pct; int r, g, b; };
  const Case cases[] = {
      {95, 100, 95, 255, 128, 0},    {100, 100, 100, 255, 128, 0}, {100.5, 100, 100.5, 192, 0, 0},
      {130, 100, 120, 192, 0, 0},    {-0.4, 1, 0, 128, 255, 128},  {90, 100, 90, 255, 128, 0},
      {89.9, 100, 89.9, 128, 255, 128}, {5, 0, 0, 128, 255, 128},
  };
  for (const Case& c : cases) {
    const ScalingBar bar = MakeScalingBar(c.value, c.limit);
    EXPECT_NEAR(bar.percent, c.pct, 1e-9) << c.value;
    EXPECT_NEAR(bar.widthTwips, c.pct * 48.15, 1e-9) << c.value;
    EXPECT_EQ(bar.red, c.r) << c.value;
    EXPECT_EQ(bar.green, c.g) << c.value;
    EXPECT_EQ(bar.blue, c.b) << c.value;
  }
}

TEST(Activation, ClampsTheDesignInputs) {
  struct Case { double recovery, conc, product; double wantRecovery, wantConc, wantProduct; };
  const Case cases[] = {
      {0, 100, 5, 1, 100, 5},      {74.5, 37, 0, 74, 35, 1},   {150, 250, 100, 99, 100, 9},
      {-5, 0, 3.6, 1, 5, 4},       {75.5, 12.5, 9, 76, 10, 9}, {99, 5, 1, 99, 5, 1},
  };
  for (const Case& c : cases) {
    ProjectState s;
    s.Region = kRegionEurope;
    ApplyStartupValues(s);
    s.Recovery = c.recovery;
    s.AntiscalantTankConc = c.conc;
    s.AntiscalantProduct = c.product;
    s.ProjectSaved = 1;
    PrepareActivation(s);
    EXPECT_EQ(s.Recovery.num(), c.wantRecovery) << c.recovery;
    EXPECT_EQ(s.AntiscalantTankConc.num(), c.wantConc) << c.conc;
    EXPECT_EQ(s.AntiscalantProduct.num(), c.wantProduct) << c.product;
    EXPECT_EQ(s.ProjectSaved, 0);
    EXPECT_EQ(s.ProjectionDone, 1);
  }
}

TEST(Activation, ProductFiveBecomesThreeOutsideEurope) {
  for (const char* region : {kRegionEurope, kRegionAmerica}) {
    ProjectState s;
    s.Region = region;
    ApplyStartupValues(s);
    s.AntiscalantProduct = 5;
    PrepareActivation(s);
    EXPECT_EQ(s.AntiscalantProduct.num(), s.Region == kRegionEurope ? 5 : 3) << region;
  }
}

TEST(HandOver, AdjustedFeedPhIsThePhTheFeedWasDosedTo) {
  // Worked back from the concentrate, caustic to 10.5 read 10.14 and acid to
  // 7.0 read 6.94: the report prints the dosed pH the design holds.
  struct Case {
    int correction, acid;
    double dosedPh, want;
  };
  const Case cases[] = {{2, 0, 10.5, 10.5}, {2, 0, 9.0, 9.0}, {1, 1, 7.0, 7.0}, {1, 2, 6.5, 6.5}, {0, 0, 9.0, 7.6}};
  for (const Case& c : cases) {
    ProjectState s = MakeState(kBrackish);
    s.PhCorrection = c.correction;
    s.AcidType = c.acid;
    s.DosedPh = c.dosedPh;
    RecalcAfterLoad(s);
    ProjectionTables t;
    RunProjection(s, t, std::nullopt);
    s.Recovery = 75;
    s.AdjustedFeedPh = 0;
    HandOver(s, t);
    EXPECT_EQ(s.AdjustedFeedPh.num(), c.want) << c.correction << " " << c.dosedPh;
    EXPECT_EQ(s.DosedPh.num(), c.correction ? c.dosedPh : 7.6);  // the target is never moved
    for (int k = 0; k <= 15; ++k) EXPECT_EQ(s.BrineAnalysis[k].num(), t.BrineByRecovery(75, k)) << k;
  }
}

TEST(AnalysisTables, LangelierUpTo10000AndStiffDaviesAbove) {
  ProjectState s = MakeState(kBrackish);
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  s.Recovery = 50;
  CopyDesignConcentrate(s, t);
  // Make the concentrate's ions 0..15 sum to exactly 10000, then a little more.
  double others = 0;
  for (int k = 0; k <= 15; ++k)
    if (k != Cl) others += s.BrineAnalysis[k].num();
  s.BrineAnalysis[Cl] = 10000 - others;
  AnalysisTables at = FillAnalysisTables(s, 50);
  EXPECT_EQ(s.BrineTDS.num(), 10000);
  EXPECT_FALSE(at.stiffDavies);
  s.BrineAnalysis[Cl] = 10000.5 - others;
  at = FillAnalysisTables(s, 50);
  EXPECT_TRUE(at.stiffDavies);
  EXPECT_NE(at.carbonateIndex[3], 0);
  double dosed = 0;
  for (int k = 0; k <= 15; ++k) dosed += s.DosedAnalysis[k].num();
  EXPECT_DOUBLE_EQ(s.DosedTDS.num(), dosed);
  EXPECT_EQ(at.ionicStrength[3], s.IonicStrength[50].num());
  EXPECT_EQ(at.co2Reject, s.DosedAnalysis[CO2].num());
}

TEST(AnalysisTables, SulphuricAcidRaisesTheDosedSulphateSaturations) {
  ProjectState s = MakeState(kBrackish);
  s.PhCorrection = 1;
  s.DosedPh = 7.0;
  s.DosedAnalysis[SO4] = s.DosedAnalysis[SO4].num() + 60;
  s.DosedAnalysis[HCO3] = s.DosedAnalysis[HCO3].num() - 75;
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  CopyDesignConcentrate(s, t);
  const AnalysisTables at = FillAnalysisTables(s, 75);
  EXPECT_GT(at.saturation[0][2], at.saturation[0][1]);  // CaSO4
  EXPECT_GT(at.saturation[1][2], at.saturation[1][1]);  // BaSO4
  EXPECT_EQ(at.saturation[0][0], s.ScalingValue(0, SiCaSO4).num());
  EXPECT_EQ(at.saturation[0][3], s.ScalingValue(75, SiCaSO4).num());
  EXPECT_EQ(at.saturation[5][2], s.CcppByRecovery[0]);
  // No phosphate in the raw water: 0 in the raw and dosed phosphate cells.
  EXPECT_EQ(at.saturation[4][0], 0);
  EXPECT_EQ(at.saturation[4][2], 0);
}

TEST(AnalysisTables, IonicStrengthZeroGivesSaturationsOfZero) {
  // A state loaded from a file before the feed-water window ran.
  ProjectState s = MakeState(kSurface);
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  CopyDesignConcentrate(s, t);
  s.IonicStrength[0] = Value();
  const AnalysisTables at = FillAnalysisTables(s, 75);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(at.saturation[r][c])) << r << " " << c;
  for (int r : {1, 2, 3}) {  // BaSO4, SrSO4, CaF: no solubility product at 0
    EXPECT_EQ(at.saturation[r][1], 0);
    EXPECT_EQ(at.saturation[r][2], 0);
  }
  for (double x : at.carbonateIndex) EXPECT_TRUE(std::isfinite(x));
}

// A design read from its file is worked out as an activation of the projection
// window and its hand-over leave it (without the window and without the data
// file): the same tables, concentrate, adjusted feed pH, product limits and
// dissolved solids, and nothing the user chose changes, the saved flag
// included.
TEST(OpenedDesign, ProjectedAsTheWindowLeavesIt) {
  struct Case {
    const char* what;
    ProjectState design;
  };
  auto at = [](ProjectState s, double recovery, int product, int tank) {
    s.Recovery = recovery;
    s.AntiscalantProduct = product;
    s.AntiscalantTankConc = tank;
    s.CoagulantProduct = 2;
    return s;
  };
  ProjectState fixed = at(MakeState(kSurface), 70, 7, 40);
  fixed.BrineFixed = 1;
  for (int k = 0; k <= 17; ++k) fixed.BrineAnalysis[k] = 3 * fixed.RawAnalysis[k].num();
  for (int r = 0; r <= 99; ++r) fixed.PhByRecovery[r] = 8.1;
  const Case cases[] = {
      {"brackish", at(MakeState(kBrackish), 80, 3, 55)},
      {"sea water", at(MakeState(kSeawater), 45, 5, 100)},
      {"acid dosed", at(AcidDosed(kBrackish, 6.8), 75, 9, 5)},
      {"a concentrate entered by hand", fixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectState read = c.design;
    read.ProjectSaved = 1;
    read.ProjectionDone = 0;
    RecalcAfterLoad(read);

    // What the window's activation and its hand-over leave.
    ProjectState shown = read;
    PrepareActivation(shown);
    ProjectionTables t;
    RunProjection(shown, t, std::nullopt);
    const int row = RecoveryRow(shown.Recovery.num());
    CopyDesignConcentrate(shown, t);
    PublishProductLimits(shown, static_cast<int>(shown.AntiscalantProduct.num()), row);
    (void)FillAnalysisTables(shown, row);
    HandOver(shown, t);
    shown.ProjectSaved = 1;

    ASSERT_TRUE(WorkOutOpenedProjection(read));
    EXPECT_EQ(read.ProjectionDone, 1);
    EXPECT_EQ(read.ProjectSaved, 1);
    EXPECT_EQ(read.Recovery, c.design.Recovery);
    EXPECT_EQ(read.AntiscalantProduct, c.design.AntiscalantProduct);
    EXPECT_EQ(read.AntiscalantTankConc, c.design.AntiscalantTankConc);
    EXPECT_TRUE(read == shown);
  }
}

// Where the design cannot be projected as it stands, or the window would
// change a choice of the user's to show it, nothing is worked out: the
// design stays as read and its projection not done.
TEST(OpenedDesign, NotProjectedWhereItCannotBeAsItStands) {
  struct Case {
    const char* what;
    std::function<void(ProjectState&)> set;
    std::optional<ProjectionBlock> block;
  };
  const Case cases[] = {
      {"no calcium", [](ProjectState& s) { s.RawAnalysis[Ca] = 0; }, ProjectionBlock::NoAnalysis},
      {"no bicarbonate", [](ProjectState& s) { s.RawAnalysis[HCO3] = 0; }, ProjectionBlock::NoAnalysis},
      {"a bicarbonate and pH Calculate refuses",
       [](ProjectState& s) {
         s.RawAnalysis[HCO3] = 50;
         s.FeedPh = 2.5;
       },
       ProjectionBlock::Refused},
      {"a recovery of 0", [](ProjectState& s) { s.Recovery = 0; }, std::nullopt},
      {"a recovery of 75.5", [](ProjectState& s) { s.Recovery = 75.5; }, std::nullopt},
      {"a tank strength of 53.2", [](ProjectState& s) { s.AntiscalantTankConc = 53.2; }, std::nullopt},
      {"no product", [](ProjectState& s) { s.AntiscalantProduct = 0; }, std::nullopt},
      {"product 5 outside Europe + Middle East",
       [](ProjectState& s) {
         s.Region = kRegionAmerica;
         s.AntiscalantProduct = 5;
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectState s = MakeState(kBrackish);
    c.set(s);
    s.ProjectSaved = 1;
    RecalcAfterLoad(s);
    EXPECT_EQ(WhatBlocksTheProjection(s), c.block);
    const ProjectState before = s;
    EXPECT_FALSE(WorkOutOpenedProjection(s));
    EXPECT_TRUE(s == before);
    EXPECT_EQ(s.ProjectionDone, 0);
  }
}

// The work after a read, or on the copy a save works out, projects a design
// that had been projected, but never an analysis every door into the
// projection refuses: its tables stay as they were.
TEST(WorkOutReadDesign, ProjectsNoAnalysisTheProjectionRefuses) {
  for (const double pH : {7.5, 2.5}) {
    SCOPED_TRACE(pH);
    ProjectState s = MakeState(kSurface);
    s.RawAnalysis[HCO3] = 50;
    s.FeedPh = pH;
    s.ProjectionDone = 1;
    WorkOutReadDesign(s);
    const bool refused = CheckProjectedAnalysis(s).has_value();
    EXPECT_EQ(refused, pH == 2.5);
    EXPECT_EQ(s.AntiscalantDose(75, 1).num() == 0, refused);
  }
}

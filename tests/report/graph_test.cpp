// The projection graph page's numbers and texts.
#include <gtest/gtest.h>

#include "core/enums.h"
#include "core/tables.h"
#include "report/graph_model.h"

using namespace scl;
using namespace scl::report;

namespace {

// 100 m3/hour at 75 % recovery on product 5 (specific gravity 1.15), which
// needs 12 mg/l in the concentrate: a feed dose of 3 mg/l, 0.4 kg/h, 9.6 kg
// a day.
ProjectState Design() {
  ProjectState s;
  s.FlowUnit = FlowM3PerHour;
  s.PermeateFlow = 100;
  s.Recovery = 75;
  s.AntiscalantProduct = 5;
  s.AntiscalantTankConc = 100;
  s.AntiscalantDose(75, 5) = 12;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitsMetric;
  s.AntiscalantData = Tables().AntiscalantData;
  return s;
}

}  // namespace

TEST(GraphModel, RowZeroLabelFollowsTheConcentrate) {
  EXPECT_EQ(SaturationIndexLabel(12000), "S&DI");
  EXPECT_EQ(SaturationIndexLabel(8000), "LSI");
  // From 10000 mg/l on the projection stores the Stiff and Davies index.
  EXPECT_EQ(SaturationIndexLabel(10000), "S&DI");
  EXPECT_EQ(SaturationIndexLabel(9999.99), "LSI");
}

TEST(GraphModel, RatioStaysOnTheAxis) {
  struct Case {
    double value, limit, ratio;
  } cases[] = {
      {1.0, 2.0, 0.5},
      {2.0, 2.0, 1.0},
      {2.4, 2.0, 1.2},    // exactly 120 %
      {10.0, 2.0, 1.2},   // beyond: ends on the frame's right edge
      {-0.5, 2.0, 0.0},   // a water that dissolves the scale: no bar
      {-50.0, 2.0, 0.0},  // never leftwards over the labels or off the page
      {1.0, 0.0, 0.0},    // no limit to divide by
      {1.0, -3.0, 0.0},
      {0.0, 2.0, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(SaturationRatio(c.value, c.limit), c.ratio) << c.value << " / " << c.limit;
}

TEST(GraphModel, GeometryOfTheChart) {
  EXPECT_DOUBLE_EQ(BarEnd(0), 0.2);
  EXPECT_DOUBLE_EQ(BarEnd(1.2), 0.9);
  EXPECT_DOUBLE_EQ(BarEnd(0.6), 0.55);
  EXPECT_DOUBLE_EQ(RowTop(0), 0.03);
  EXPECT_NEAR(RowTop(10), 0.38, 1e-12);
  EXPECT_DOUBLE_EQ(AxisPosition(0), 0.2);
  EXPECT_NEAR(AxisPosition(5), 0.2 + 0.7 * 5 / 6, 1e-12);  // the 100 % line
  EXPECT_NEAR(AxisPosition(6), 0.9, 1e-12);
  EXPECT_EQ(AxisLabels().front(), "0%");
  EXPECT_EQ(AxisLabels().back(), "120%");
}

TEST(GraphModel, BarsReadTheConcentrateAtTheDesignRecovery) {
  ProjectState s = Design();
  s.Recovery = 74.5;  // read at 74: a half goes to the even neighbour
  s.BrineTDS = 8000;
  auto& lim = s.AntiscalantData;
  // Each quantity's own limit, 10 x its index (calcium fluoride has no row),
  // values 1..11 at recovery 74 (and 99 at 75).
  for (int j = 0; j <= 12; ++j) lim(5, j, TermHighest) = 10.0 * j;
  for (int j = 0; j <= 12; ++j) s.ScalingValue(75, j) = 99;
  s.ScalingValue(74, SiLsi) = 1;
  s.ScalingValue(74, SiCaSO4) = 2;
  s.ScalingValue(74, SiBaSO4) = 3;
  s.ScalingValue(74, SiSrSO4) = 4;
  s.BrineAnalysis[Fe] = 5;
  s.BrineAnalysis[Mn] = 6;
  s.BrineAnalysis[Al] = 7;
  s.BrineAnalysis[SiO2] = 8;
  s.ScalingValue(74, SiCaPO4) = 9;
  s.ScalingValue(74, SiMgOH2) = 10;
  s.ScalingValue(74, SiCcpp) = 11;
  const auto bars = SaturationBars(s);
  const char* labels[] = {"LSI", "CaSO4", "BaSO4", "SrSO4", "Fe",   "Mn",
                          "Al",  "SiO2",  "CaPO4", "MgOH",  "CaCO3"};
  const int limitIndex[] = {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 10};
  for (int k = 0; k < kSaturationRows; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(bars[k].label, labels[k]);
    EXPECT_DOUBLE_EQ(bars[k].value, k + 1);
    EXPECT_DOUBLE_EQ(bars[k].limit, 10.0 * limitIndex[k]);
    EXPECT_DOUBLE_EQ(bars[k].ratio, (k + 1) / (10.0 * limitIndex[k]));
  }

  // A negative index and a negative precipitation potential draw no bar.
  s.ScalingValue(74, SiLsi) = -0.8;
  s.ScalingValue(74, SiCcpp) = -40;
  EXPECT_EQ(SaturationBars(s)[0].ratio, 0);
  EXPECT_EQ(SaturationBars(s)[10].ratio, 0);

  // A product code the tables do not hold: no limits, no bars, no throw.
  s.AntiscalantProduct = 12;
  for (const SaturationBar& b : SaturationBars(s)) EXPECT_EQ(b.ratio, 0) << b.label;
}

TEST(GraphModel, ProductChoiceLines) {
  struct Case {
    const char* what;
    std::function<void(ProjectState&)> change;
    std::vector<std::string> lines;
  } cases[] = {
      {"metric", [](ProjectState&) {},
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  100%\r",
        "Dosage:\t\t\t3.00ppm\t\t\tPump Rate:\t0.35 l/hour\r", "Usage:\t\t\t9.60 kg per day\r"}},
      {"any region but Europe: US texts",
       [](ProjectState& s) { s.Region = kRegionAmerica; },
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  100%\r",
        "Dosage:\t\t\t3.00ppm\t\t\tPump Rate:\t2.20USGPD\r", "Usage:\t\t\t21.12 lb per day\r"}},
      {"a region text never seen: US texts too", [](ProjectState& s) { s.Region = "Asia"; },
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  100%\r",
        "Dosage:\t\t\t3.00ppm\t\t\tPump Rate:\t2.20USGPD\r", "Usage:\t\t\t21.12 lb per day\r"}},
      {"half the strength: twice the pump rate, the same usage",
       [](ProjectState& s) { s.AntiscalantTankConc = 50; },
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  50%\r",
        "Dosage:\t\t\t3.00ppm\t\t\tPump Rate:\t0.70 l/hour\r", "Usage:\t\t\t9.60 kg per day\r"}},
      {"a level of exactly 99 is dosed", [](ProjectState& s) { s.AntiscalantDose(75, 5) = 99; },
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  100%\r",
        "Dosage:\t\t\t24.75ppm\t\t\tPump Rate:\t2.87 l/hour\r", "Usage:\t\t\t79.20 kg per day\r"}},
      {"a level of 100 to 499 is dosed as every window doses it",
       [](ProjectState& s) { s.AntiscalantDose(75, 5) = 400; },
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  100%\r",
        "Dosage:\t\t\t100.00ppm\t\t\tPump Rate:\t11.59 l/hour\r", "Usage:\t\t\t320.00 kg per day\r"}},
      {"999 in US units", [](ProjectState& s) {
         s.AntiscalantDose(75, 5) = 999;
         s.Region = kRegionAmerica;
       },
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  100%\r",
        "Dosage:\t\t\tXX ppm\t\t\tPump Rate:\t0.00USGPD\r", "Usage:\t\t\t0.00 lb per day\r"}},
      {"flow in m3/day, recovery 80", [](ProjectState& s) {
         s.FlowUnit = FlowM3PerDay;
         s.PermeateFlow = 2400;  // 100 m3/hour
         s.Recovery = 80;
         s.AntiscalantDose(80, 5) = 20;  // 4 mg/l of feed, 125 m3/hour of feed
       },
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  100%\r",
        "Dosage:\t\t\t4.00ppm\t\t\tPump Rate:\t0.43 l/hour\r", "Usage:\t\t\t12.00 kg per day\r"}},
      {"no recovery: nothing divided by zero", [](ProjectState& s) {
         s.Recovery = 0;
         s.AntiscalantDose(0, 5) = 12;
       },
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  100%\r",
        "Dosage:\t\t\tXX ppm\t\t\tPump Rate:\t0.00 l/hour\r", "Usage:\t\t\t0.00 kg per day\r"}},
      {"no tank strength: no pump rate", [](ProjectState& s) {
         s.AntiscalantTankConc = 0;
         s.Region = kRegionAmerica;
       },
       {"Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  0%\r",
        "Dosage:\t\t\t3.00ppm\t\t\tPump Rate:\t0.00USGPD\r", "Usage:\t\t\t21.12 lb per day\r"}},
  };
  for (const Case& c : cases) {
    ProjectState s = Design();
    c.change(s);
    EXPECT_EQ(GraphProductChoiceLines(s, Tables()), c.lines) << c.what;
  }
}

TEST(GraphModel, AcidDosing) {
  struct Case {
    double correction, acid, dose;
    std::optional<std::string> text;
  } cases[] = {
      {0, 1, 51, std::nullopt},
      // The dose as the windows show it, already of the 100 % chemical.
      {1, 1, 51, "Chemical choice:\t\tSulfuric acid\rDosage:\t\t\t51.00ppm 100% H2SO4"},
      {1, 2, 13.7, "Chemical choice:\t\tHydrochloric acid\rDosage:\t\t\t13.70ppm 100% HCl"},
      {2, 1, 50, "Chemical choice:\t\tSodium hydroxide\rDosage:\t\t\t50.00ppm 100% NaOH"},
      {2, 1, -50, "Chemical choice:\t\tSodium hydroxide\rDosage:\t\t\t50.00ppm 100% NaOH"},
      {1, 3, 20, "Chemical choice:\t\t\rDosage:\t\t\t"},  // an acid the page does not know
  };
  for (const Case& c : cases) {
    ProjectState s;
    s.PhCorrection = c.correction;
    s.AcidType = c.acid;
    s.PhChemicalDose = c.dose;
    EXPECT_EQ(AcidDosingText(s), c.text) << c.correction << "/" << c.acid;
  }
}

// Coagulant dose selection, the window's flows and pump rates, and the
// report section's figures.
#include <gtest/gtest.h>

#include "core/state.h"
#include "core/tables.h"
#include "dosing/coagulant_model.h"

using namespace scl;

namespace {

// Each test starts from a default state with ApplyStartupValues applied, so the worked flows rest
// on the startup design: 100 m3/hour at 75 % recovery with a 3 % filter loss.
ProjectState Fresh() {
  ProjectState s;
  ApplyStartupValues(s);
  return s;
}

// This holds the product index and the minimum, average and maximum doses. They are compared with
// CoagulantDose[1], [2] and [3]; element 0 of the dose array is never checked.
struct Figures {
  int product;
  double min, avg, max;
};

// EXPECT_DOUBLE_EQ lets table figures such as 0.1 match within a few ulps rather than bit for bit.
void ExpectFigures(const ProjectState& s, const Figures& f) {
  EXPECT_EQ(s.CoagulantProduct, f.product);
  EXPECT_DOUBLE_EQ(s.CoagulantDose[1], f.min);
  EXPECT_DOUBLE_EQ(s.CoagulantDose[2], f.avg);
  EXPECT_DOUBLE_EQ(s.CoagulantDose[3], f.max);
}

// Something no table gives, to see whether a run replaced it.
void SetHandFigures(ProjectState& s) {
  s.CoagulantProduct = 3;
  s.CoagulantDose[1] = 7;
  s.CoagulantDose[2] = 8;
  s.CoagulantDose[3] = 9;
}
// This must match SetHandFigures field for field. If one changes without the other, every case
// that expects untouched figures fails.
constexpr Figures kHand{3, 7, 8, 9};

}  // namespace

// Typical mode reads one row per source from 0 to 6. Row 0 holds product 0 and zero doses, so an
// "Unknown" source clears the hand figures here, which estimate mode does not do.
TEST(CoagulantDoseSelection, TypicalFiguresBySource) {
  const Figures expected[7] = {{0, 0, 0, 0},   {1, 0.1, 0.5, 2}, {4, 0.5, 2, 4}, {1, 0.1, 1, 3},
                               {2, 1, 2, 5},   {4, 0.5, 4, 6},   {4, 1, 6, 10}};
  for (int source = 0; source < 7; ++source) {
    ProjectState s = Fresh();
    SetHandFigures(s);
    s.CoagulantMode = CoagulantTypical;
    s.WaterSourceIndex = static_cast<int16_t>(source);
    // The classes play no part in mode 0; the warning is always hidden.
    EXPECT_EQ(ApplyCoagulantDoseTable(s, 2, 1), CoagulantWarning::Hidden) << source;
    // The trace is opened after the warning check, which names its source by streaming it instead.
    // The trace labels the four figure checks that follow.
    SCOPED_TRACE(source);
    ExpectFigures(s, expected[source]);
  }
}

// Sources below 0 or above 6 find no row: the hand figures stay and the warning is still Hidden.
TEST(CoagulantDoseSelection, TypicalSourceOutsideTheListChangesNothing) {
  for (int source : {-1, 7, 99}) {
    ProjectState s = Fresh();
    SetHandFigures(s);
    s.CoagulantMode = CoagulantTypical;
    s.WaterSourceIndex = static_cast<int16_t>(source);
    EXPECT_EQ(ApplyCoagulantDoseTable(s, 0, 0), CoagulantWarning::Hidden);
    ExpectFigures(s, kHand);
  }
}

// Estimate mode looks up a row by source, turbidity class (0 to 2) and colour class (0 or 1). The
// high classes, turbidity 2 or colour 1, choose product 4 and show the warning. Example: source 4
// with turbidity 2 gives product 4 at 2, 4 and 10 mg/l, Shown.
TEST(CoagulantDoseSelection, EstimateByTurbidityAndColour) {
  struct Case {
    int source, turbidity, colour;
    Figures figures;
    CoagulantWarning warning;
  };
  using W = CoagulantWarning;
  const Case cases[] = {
      // Well water and municipal supply: "<2 NTU" and "2-10 NTU" agree.
      {1, 0, 0, {1, 0.1, 1, 5}, W::Hidden},
      {1, 1, 0, {1, 0.1, 1, 5}, W::Hidden},
      {1, 2, 0, {4, 0.5, 2, 5}, W::Shown},
      {2, 0, 0, {1, 0.1, 0.5, 3}, W::Hidden},
      {2, 1, 0, {2, 1, 2, 5}, W::Hidden},
      {2, 2, 1, {4, 2, 4, 5}, W::Shown},
      {3, 0, 0, {1, 0.1, 1, 3}, W::Hidden},
      {3, 1, 0, {1, 0.1, 1, 3}, W::Hidden},
      {3, 1, 1, {4, 0.2, 2, 5}, W::Shown},
      // Surface water: the two low turbidities differ.
      {4, 0, 0, {1, 1, 2, 5}, W::Hidden},
      {4, 1, 0, {2, 0.5, 2, 5}, W::Hidden},
      {4, 2, 0, {4, 2, 4, 10}, W::Shown},
      // Treated effluent and waste water share their rows.
      {5, 0, 0, {2, 0.5, 2, 5}, W::Hidden},
      {6, 0, 0, {2, 0.5, 2, 5}, W::Hidden},
      {5, 1, 0, {2, 1, 4, 10}, W::Hidden},
      {6, 1, 0, {2, 1, 4, 10}, W::Hidden},
      {5, 2, 0, {4, 1, 5, 10}, W::Shown},
      {6, 0, 1, {4, 1, 5, 10}, W::Shown},
      // "<2 NTU" with ">10 Hazen" is test C.
      {4, 0, 1, {4, 2, 4, 10}, W::Shown},
      // One list without a choice: only the other list's high class holds.
      {4, kNoClass, 1, {4, 2, 4, 10}, W::Shown},
      {4, 2, kNoClass, {4, 2, 4, 10}, W::Shown},
  };
  // Every case starts from a fresh state holding the hand figures. A row that failed to apply
  // would then show up as 3, 7, 8, 9 rather than as the previous case's figures.
  for (const Case& c : cases) {
    ProjectState s = Fresh();
    SetHandFigures(s);
    s.CoagulantMode = CoagulantEstimate;
    s.WaterSourceIndex = static_cast<int16_t>(c.source);
    SCOPED_TRACE(testing::Message() << c.source << " T" << c.turbidity << " C" << c.colour);
    EXPECT_EQ(ApplyCoagulantDoseTable(s, c.turbidity, c.colour), c.warning);
    ExpectFigures(s, c.figures);
  }
}

TEST(CoagulantDoseSelection, EstimateWithoutARowOrWithoutATestKeepsTheFigures) {
  struct Case {
    int source, turbidity, colour;
    CoagulantWarning warning;
  };
  using W = CoagulantWarning;
  // The warning depends only on the classes. For sources with no row, a high class still gives
  // Shown and low classes give Hidden. With kNoClass in a list and no high class in the other, no
  // test holds and the result is Unchanged.
  const Case cases[] = {
      // "Unknown" and values outside 1..6 have no row; the warning still
      // follows the test.
      {0, 2, 0, W::Shown},
      {0, 0, 1, W::Shown},
      {0, 0, 0, W::Hidden},
      {0, 1, 0, W::Hidden},
      {7, 2, 0, W::Shown},
      {-1, 0, 0, W::Hidden},
      // No test holds: nothing changes, the warning included.
      {4, kNoClass, 0, W::Unchanged},
      {4, 1, kNoClass, W::Unchanged},
      {4, kNoClass, kNoClass, W::Unchanged},
  };
  for (const Case& c : cases) {
    ProjectState s = Fresh();
    SetHandFigures(s);
    s.CoagulantMode = CoagulantEstimate;
    s.WaterSourceIndex = static_cast<int16_t>(c.source);
    SCOPED_TRACE(testing::Message() << c.source << " T" << c.turbidity << " C" << c.colour);
    EXPECT_EQ(ApplyCoagulantDoseTable(s, c.turbidity, c.colour), c.warning);
    ExpectFigures(s, kHand);
  }
}

// Own choice keeps whatever the earlier estimate wrote: source 6 with turbidity 2 and colour 1
// gave 4, 1, 5, 10. It returns Hidden whatever classes are passed.
TEST(CoagulantDoseSelection, OwnChoiceKeepsFiguresAndHidesTheWarning) {
  ProjectState s = Fresh();
  s.WaterSourceIndex = 6;
  s.CoagulantMode = CoagulantEstimate;
  ApplyCoagulantDoseTable(s, 2, 1);
  s.CoagulantMode = CoagulantOwnChoice;
  EXPECT_EQ(ApplyCoagulantDoseTable(s, 0, 0), CoagulantWarning::Hidden);
  ExpectFigures(s, {4, 1, 5, 10});
  // Any other mode changes nothing at all.
  s.CoagulantMode = 3;
  EXPECT_EQ(ApplyCoagulantDoseTable(s, 0, 0), CoagulantWarning::Unchanged);
  ExpectFigures(s, {4, 1, 5, 10});
}

// The sentence names the typical average dose and its product. For example, source 2's row {4,
// 0.5, 2, 4} reads "2mg/l of Floccor 6600", so product 4 is Floccor 6600. Indices outside 0 to 6
// give a value that tests false.
TEST(CoagulantDoseSelection, TypicalSentences) {
  const char* expected[7] = {"No Coagulant ",
                             "Typical coagulant application is 0.5mg/l of Floccor 6300",
                             "Typical coagulant application is 2mg/l of Floccor 6600",
                             "Typical coagulant application is 1mg/l of Floccor 6300",
                             "Typical coagulant application is 2mg/l of Floccor 6400",
                             "Typical coagulant application is 4mg/l of Floccor 6600",
                             "Typical coagulant application is 6mg/l of Floccor 6600"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(TypicalCoagulantText(i), expected[i]);
  EXPECT_FALSE(TypicalCoagulantText(-1));
  EXPECT_FALSE(TypicalCoagulantText(7));
}

// ---------------------------------------------------------------- window figures

TEST(CoagulantWindowFigures, WorkedExampleFlowsAndRates) {
  // The feed flow is permeate over recovery: 100 / 0.75 = 133.33. The filters add the loss on top:
  // 133.33 × 1.03 = 137.33. A loss of 0 leaves the feed figure unchanged.
  ProjectState s = Fresh();  // 100 m3/hour at 75 %, filter loss 3 %
  const CoagulantFlowTexts f = CoagulantFlows(s, s.FilterLossPct);
  EXPECT_EQ(f.feed, "133.33");
  EXPECT_EQ(f.filters, "137.33m3/hour");
  EXPECT_EQ(CoagulantFlows(s, 0).filters, "133.33m3/hour");

  s.WaterSourceIndex = 4;
  s.CoagulantMode = CoagulantTypical;
  ApplyCoagulantDoseTable(s, 0, 0);  // Floccor 6400 at 1, 2, 5
  struct Case {
    int unitSystem, strength;
    std::array<const char*, 3> rates;
    const char* heading;
  };
  // Halving the tank strength doubles each rate, for example 0.187 at 100 % becomes 0.374 at 50 %.
  // The US rows convert the metric litres per hour to USGPD.
  const Case cases[] = {
      {UnitsMetric, 100, {"0.093", "0.187", "0.467"}, "      Pump Rate      Litres/hour"},
      {UnitsUS, 100, {"0.592", "1.184", "2.960"}, "      Pump Rate      USGPD"},  // x 24 x 0.264
      {UnitsMetric, 50, {"0.187", "0.374", "0.934"}, "      Pump Rate      Litres/hour"},
  };
  for (const Case& c : cases) {
    s.UnitSystem = static_cast<int16_t>(c.unitSystem);
    const CoagulantRateView v = CoagulantRates(s, Tables(), c.strength);
    EXPECT_TRUE(v.shown);
    EXPECT_EQ(v.heading, c.heading);
    ASSERT_TRUE(v.rates);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*v.rates)[i], c.rates[i]) << c.strength;
  }
}

TEST(CoagulantWindowFigures, RatesFollowSpecificGravityAndFlowUnit) {
  ProjectState s = Fresh();
  s.CoagulantDose[1] = 1;
  s.CoagulantDose[2] = 2;
  s.CoagulantDose[3] = 5;
  s.CoagulantProduct = 1;
  const auto a = CoagulantPumpRatesLph(s, Tables(), 100);
  s.CoagulantProduct = 4;
  const auto b = CoagulantPumpRatesLph(s, Tables(), 100);
  ASSERT_TRUE(a && b);
  // The rates scale inversely with specific gravity. Going from product 1 to product 4 multiplies
  // every rate by 1.06 / 1.52.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR((*b)[i], (*a)[i] * 1.06 / 1.52, 1e-12);

  // A plant flow in USGPD: the flows stay in USGPD, the rates use 0.227/1440.
  s.FlowUnit = 4;
  // The flow text keeps the plant's unit: 1440000 / 0.75 × 1.03 = 1977600 USGPD. The rate
  // calculation converts that flow with 0.227 / 1440 and divides by 1520, the gravity of 1.52
  // times 1000.
  s.PermeateFlow = 1440000;
  EXPECT_EQ(CoagulantFlows(s, 3).filters, "1977600.00USGPD");
  const double q = 1440000 * 100.0 / 75 * 1.03 * 0.227 / 1440;
  const auto c = CoagulantPumpRatesLph(s, Tables(), 100);
  ASSERT_TRUE(c);
  EXPECT_NEAR((*c)[2], 5 * q / 1520, 1e-12);
  // A negative dose gives a negative rate; a dose of 0 gives 0.
  s.CoagulantDose[1] = -1;
  s.CoagulantDose[2] = 0;
  const CoagulantRateView v = CoagulantRates(s, Tables(), 100);
  EXPECT_EQ((*v.rates)[0].front(), '-');
  EXPECT_EQ((*v.rates)[1], "0.000");
}

// Zero, negative or empty recovery gives no feed flow, an empty feed text and no rates. The shown
// rate texts are blanked rather than left stale. A strength of 0, a product without a gravity (5)
// or one beyond the table (9) also yields no rates.
TEST(CoagulantWindowFigures, NoProductHidesTheTableAndBadInputsDoNotDivide) {
  ProjectState s = Fresh();
  s.CoagulantProduct = 0;
  EXPECT_FALSE(CoagulantRates(s, Tables(), 100).shown);

  s.CoagulantProduct = 2;
  s.CoagulantDose[1] = 1;
  for (double recovery : {0.0, -5.0}) {
    s.Recovery = recovery;
    EXPECT_FALSE(CoagulantFeedFlow(s));
    EXPECT_EQ(CoagulantFlows(s, 3).feed, "");
    EXPECT_FALSE(CoagulantPumpRatesLph(s, Tables(), 100));
    const CoagulantRateView v = CoagulantRates(s, Tables(), 100);
    ASSERT_TRUE(v.rates);
    EXPECT_EQ((*v.rates)[0], "");  // cleared, not an old figure
  }
  s.Recovery = Value();  // empty
  EXPECT_FALSE(CoagulantFeedFlow(s));
  s.Recovery = 75;
  EXPECT_FALSE(CoagulantPumpRatesLph(s, Tables(), 0));
  s.CoagulantProduct = 5;  // no specific gravity
  EXPECT_FALSE(CoagulantPumpRatesLph(s, Tables(), 100));
  s.CoagulantProduct = 9;  // outside the table
  EXPECT_FALSE(CoagulantPumpRatesLph(s, Tables(), 100));
  s.FlowUnit = 42;
  // An unknown flow unit code names no unit.
  EXPECT_EQ(CoagulantFlowUnitName(s), "");
}

// ---------------------------------------------------------------- report section

namespace {

// The report design has 100 m3/hour, recovery 75, loss 3 and product 4 (Floccor 6600) in typical
// mode for source 2. It doses 0.5, 2 and 4 mg/l, dilutes to 50 %, and has two pumps in
// PumpCount[2] and two trains.
ProjectState ReportExample() {
  ProjectState s = Fresh();
  s.PermeateFlow = 100;
  s.FlowUnit = 1;
  s.Recovery = 75;
  s.FilterLossPct = 3;
  s.CoagulantProduct = 4;
  s.CoagulantMode = CoagulantTypical;
  s.WaterSourceIndex = 2;
  s.WaterSourceText = "Open Seawater";
  s.CoagulantDose[1] = 0.5;
  s.CoagulantDose[2] = 2;
  s.CoagulantDose[3] = 4;
  s.CoagulantTankConc = 50;
  s.PumpCount[2] = 2;
  s.TrainCount = 2;
  return s;
}

}  // namespace

TEST(CoagulantReportFigures, OpeningBlock) {
  ProjectState s = ReportExample();
  const std::string o = CoagulantReportFigures(s).opening;
  EXPECT_EQ(o,
            "Water Source : Open Seawater\r"
            "Coagulant Selected: Floccor 6600\r\r"
            "The coagulant selection and dose rate has been based on typical figures for this "
            "type of water.\r\r"
            "The average coagulant dose has been set at 2mg/l.\r"
            "The minimum coagulant dose has been set at 0.5mg/l.\r"
            "The maximum coagulant dose has been set at 4mg/l.\r\r\r"
            "The feed flow rate to the RO system is 133.33m3/hour\r"
            "A loss of 3% has been allowed across the media filters, therefore the average feed "
            "flow to the RO will be 137.33m3/hour\r\r"
            "The coagulant will be diluted to a strength of 50% w/v on site.\r\r");

  // The source is named as the plant information holds it, a typed one too,
  // whichever list entry was picked last.
  struct Case {
    const char* source;
    const char* line;
  };
  // rfind(line, 0) == 0 checks that the opening starts with the line. An empty source text gives
  // "Water Source :\r" with no space before the line end.
  for (const Case& c : {Case{"Waste Water", "Water Source : Waste Water\r"},
                        Case{"Borehole 7", "Water Source : Borehole 7\r"}, Case{"", "Water Source :\r"}}) {
    s.WaterSourceText = c.source;
    EXPECT_EQ(CoagulantReportFigures(s).opening.rfind(c.line, 0), 0u) << c.source;
  }
  s.CoagulantMode = CoagulantEstimate;
  EXPECT_NE(CoagulantReportFigures(s).opening.find(
                "The coagulant selection and dose rate has been based on typical figures for "
                "this water source, color and turbidity.\r\r"),
            std::string::npos);
  s.CoagulantMode = CoagulantOwnChoice;
  EXPECT_NE(CoagulantReportFigures(s).opening.find(
                "\r\rThe coagulant selection and dose rate has been manually entered.\r\r"),
            std::string::npos);
  s.CoagulantMode = 5;  // no sentence, the line ends stay
  EXPECT_NE(CoagulantReportFigures(s).opening.find("Floccor 6600\r\r\r\rThe average"),
            std::string::npos);
  // At full strength there is no dilution, so the dilution sentence is left out.
  s.CoagulantTankConc = 100;
  EXPECT_EQ(CoagulantReportFigures(s).opening.find("diluted"), std::string::npos);
}

TEST(CoagulantReportFigures, PumpRateTableMetricAndUS) {
  ProjectState s = ReportExample();
  s.Region = "Europe + Middle East";
  CoagulantReport r = CoagulantReportFigures(s);
  // Each row starts with a column layout prefix. The region text alone selects metric or US units.
  EXPECT_EQ(r.tableRows[0], "<500|>+2200|>+2200|>2200|<2200; |Dose|Pump Rate|Useage| ;");
  // Litres of solution, as the window shows them: Floccor 6600 weighs 1.52.
  EXPECT_EQ(r.tableRows[1], "<500|>+2200|>+2200|>2200|<2200; |0.5mg/l|0.09 l/hour|1.65 kg/day| ;");
  EXPECT_EQ(r.tableRows[2], "<500|>+2200|>+2200|>2200|<2200; |2mg/l|0.36 l/hour|6.59 kg/day| ;");
  EXPECT_EQ(r.tableRows[3], "<500|>+2200|>+2200|>2200|<2200; |4mg/l|0.72 l/hour|13.18 kg/day| ;");

  s.Region = "Continental America";
  r = CoagulantReportFigures(s);
  // The US rows convert the same figures: 1.648 kg/day × 2.2046 = 3.63 lb/day, and 0.0903 l/hour ×
  // 24 × 0.264 = 0.57 USGPD.
  EXPECT_EQ(r.tableRows[1], "<500|>+2200|>+2200|>2200|<2200; |0.5mg/l|0.57 USGPD|3.63lb/day| ;");
  EXPECT_EQ(r.tableRows[2], "<500|>+2200|>+2200|>2200|<2200; |2mg/l|2.29 USGPD|14.50lb/day| ;");
  EXPECT_EQ(r.tableRows[3], "<500|>+2200|>+2200|>2200|<2200; |4mg/l|4.58 USGPD|29.00lb/day| ;");
}

TEST(CoagulantReportFigures, DesignGroupsAndGuards) {
  ProjectState s = ReportExample();
  CoagulantReport r = CoagulantReportFigures(s);
  // The groups run from the maximum dose down to the minimum, the reverse of the table rows.
  EXPECT_EQ(r.groups[0].title, "Maximum Dose.");
  EXPECT_EQ(r.groups[1].title, "Average Dose.");
  EXPECT_EQ(r.groups[2].title, "Minimum Dose.");
  // Litres of the product as delivered: kilograms over its gravity of 1.52.
  const double flow = 100 / 0.75 * 1.03;
  // This group rate is the undiluted product: 4 × 137.33 / 1000 / 1.52 ≈ 0.361 litres per hour.
  // The 50 % strength is reported separately.
  EXPECT_NEAR(r.groups[0].rate, 4 * flow / 1000 / 1.52, 1e-12);
  EXPECT_NEAR(r.groups[1].rate, 2 * flow / 1000 / 1.52, 1e-12);
  EXPECT_NEAR(r.groups[2].rate, 0.5 * flow / 1000 / 1.52, 1e-12);
  EXPECT_EQ(r.strength, 50);
  EXPECT_EQ(r.pumps, 2);

  // A damaged file: pumps as the windows would keep them; no strength or no
  // recovery leaves nothing to design for and prints "n/a".
  s.CoagulantTankConc = 0;
  s.PumpCount[2] = 0;
  s.Recovery = 0;
  r = CoagulantReportFigures(s);
  // A strength of 0 and a recovery of 0 leave nothing to design for. Zero pumps are raised to 1.
  EXPECT_FALSE(r.designed);
  EXPECT_EQ(r.pumps, 1);
  EXPECT_NE(r.opening.find("RO system is n/a\r"), std::string::npos);
  EXPECT_NE(r.tableRows[1].find("|n/a|n/a|"), std::string::npos);
  s.CoagulantTankConc = 400;
  // A strength above 100 is held at 100.
  EXPECT_EQ(CoagulantReportFigures(s).strength, 100);
}

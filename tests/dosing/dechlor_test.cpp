/*
 * Checks the dechlorination figures and report texts computed straight from a ProjectState, with
 * no window involved. Plant builds one fixed design in metric or US units, and each test varies
 * the product, dosing point, tank strength, chlorine and ratio. The tests compare formatted flows,
 * pump rates and daily usages, including the zero and n/a results when the flow, recovery or
 * strength is missing.
 */
#include "dosing/dechlor_model.h"

#include <gtest/gtest.h>

#include "core/numtext.h"
#include "core/state.h"

namespace scl {
namespace {

// Region follows the unit system, and ApplyStartupValues fills the defaults before the flow
// figures are overwritten. With 100 m3/h at 75 % recovery the feed is 100 / 0.75 = 133.33 m3/h,
// and adding the 3 % filter loss gives 133.33 x 1.03 = 137.33.
ProjectState Plant(int unitSystem = UnitsMetric) {
  ProjectState s;
  s.Region = unitSystem == UnitsMetric ? kRegionEurope : kRegionAmerica;
  s.UnitSystem = static_cast<int16_t>(unitSystem);
  ApplyStartupValues(s);
  s.PermeateFlow = 100;
  s.FlowUnit = FlowM3PerHour;
  s.Recovery = 75;
  s.FilterLossPct = 3;
  return s;
}

TEST(DechlorWindowFigures, WorkedRates) {
  struct Case {
    int units, entry, point, strength;
    const char* flow;
    const char* rate;
  };
  // Trace of the second case: 133.33 m3/h x 1 mg/l x 1.8 / 1000 = 0.24, divided by the 40 %
  // strength gives 0.60 l/h, and x 24 x 0.264 gives 3.80 USGPD. Entry 1 at 100 % gives 0.80, a
  // further division by 0.3 that the no-entry cases skip.
  const Case cases[] = {
      {UnitsMetric, 2, 1, 40, "133.33m3/hour", "0.60 litres/hour"},
      {UnitsUS, 2, 1, 40, "133.33m3/hour", "3.80 USGPD"},
      {UnitsMetric, 1, 1, 100, "133.33m3/hour", "0.80 litres/hour"},
      {UnitsUS, 1, 1, 100, "133.33m3/hour", "5.07 USGPD"},
      {UnitsMetric, 1, 0, 100, "137.33m3/hour", "0.82 litres/hour"},
      // Typed text in the list (no entry): not divided by 0.3.
      {UnitsMetric, -1, 1, 100, "133.33m3/hour", "0.24 litres/hour"},
      {UnitsMetric, 0, 1, 100, "133.33m3/hour", "0.24 litres/hour"},
  };
  for (const Case& c : cases) {
    // Labels any failing case with its units, entry and point.
    SCOPED_TRACE(testing::Message() << c.units << " " << c.entry << " " << c.point);
    ProjectState s = Plant(c.units);
    EXPECT_EQ(DechlorFlowText(s, c.point), c.flow);
    // Chlorine 1 mg/l and ratio 1.8, the same inputs the section texts print.
    DechlorRateInputs in{c.entry, c.point, 1.0, 1.8, double(c.strength)};
    EXPECT_EQ(DechlorPumpRateText(s, in), c.rate);
  }
}

TEST(DechlorWindowFigures, FlowInThePlantsOwnUnitAndEdges) {
  ProjectState s = Plant(UnitsUS);
  s.FlowUnit = FlowUSGPD;
  s.PermeateFlow = 1440000;
  // 1440000 USGPD of permeate at 75 % recovery is 1920000 USGPD, shown in the plant's own unit.
  EXPECT_EQ(DechlorFlowText(s, 1), "1920000.00USGPD");
  // 1920000 USGPD is 302.67 m3/h.
  DechlorRateInputs in{2, 1, 1.0, 1.8, 100};
  // The solution rate is dereferenced, so it must hold a value here: 302.67 x 1.8 / 1000 = 0.5448.
  EXPECT_NEAR(*DechlorSolutionRate(s, in), 302.6667 * 1.8 / 1000, 1e-6);

  s = Plant();
  // A zero permeate flow gives zeros, not n/a.
  s.PermeateFlow = 0;
  EXPECT_EQ(DechlorFlowText(s, 1), "0.00m3/hour");
  EXPECT_EQ(DechlorPumpRateText(s, in), "0.00 litres/hour");
  s = Plant();
  in.chlorine = -1;  // the window refuses it; the text keeps the sign
  EXPECT_EQ(DechlorPumpRateText(s, in), "-0.24 litres/hour");
  // An empty Recovery turns both the flow and the rate into n/a.
  s.Recovery = Value();
  EXPECT_EQ(DechlorFlowText(s, 1), "n/a");
  EXPECT_EQ(DechlorPumpRateText(s, in), "n/a");
  s.Recovery = 75;
  s.FlowUnit = 9;  // outside the table: no unit name, no flow factor
  EXPECT_EQ(DechlorFlowText(s, 1), "133.33");
}

TEST(DechlorWindowFigures, RatioTextIsThePlainNumber) {
  const char* expected[] = {"1.8", "1.9", "2", "2.1", "2.2", "2.3", "2.4"};
  // Positions 18 to 24 are tenths of the ratio, printed with no trailing zero, so 20 prints "2".
  for (int pos = 18; pos <= 24; ++pos)
    EXPECT_EQ(DechlorRatioText(pos / 10.0),
              std::string(expected[pos - 18]) + "mg/l per 1mg/l free Cl2");
  // Only entry 2 caps the strength at 40; every other entry, even -1, allows 100.
  EXPECT_EQ(DechlorMaxStrength(2), 40);
  EXPECT_EQ(DechlorMaxStrength(1), 100);
  EXPECT_EQ(DechlorMaxStrength(-1), 100);
  EXPECT_EQ(DechlorListItem(2), "Sodium Metabisulphite Powder");
  EXPECT_EQ(DechlorListItem(3), "");
}

TEST(DechlorSection, WorkedFigures) {
  struct Case {
    int units, product, point, tank;
    const char* flow;
    const char* pumpRate;
    const char* usage;
  };
  // Trace of the first row: 0.24 / 0.2 = 1.20 l/h pumped and 0.24 x 24 = 5.76 kg/day. In the US
  // row the usage is 5.76 x 2.2 = 12.67 lb and the pump rate is 0.24 x 24 x 0.264 = 1.52.
  const Case cases[] = {
      {UnitsMetric, 2, 1, 20, "133.33", "1.20", "5.76"},
      {UnitsMetric, 2, 0, 100, "137.33", "0.25", "5.93"},
      {UnitsMetric, 1, 1, 100, "133.33", "0.80", "19.20"},
      {UnitsUS, 2, 1, 100, "133.33", "1.52", "12.67"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.product << " " << c.point << " " << c.tank);
    ProjectState s = Plant(c.units);
    s.DechlorProduct = static_cast<int16_t>(c.product);
    s.DechlorPoint = static_cast<int16_t>(c.point);
    s.DechlorTankConc = static_cast<int16_t>(c.tank);
    const DechlorSectionFigures f = DechlorSection(s);
    EXPECT_EQ(FormatNumber(*f.flow, "0.00"), c.flow);
    EXPECT_EQ(FormatNumber(f.dose, "0.00"), "1.80");
    EXPECT_EQ(FormatNumber(*f.pumpRate, "0.00"), c.pumpRate);
    EXPECT_EQ(FormatNumber(*f.usage, "0.00"), c.usage);
  }
  ProjectState s = Plant();
  s.DechlorProduct = 2;
  s.DechlorPoint = 0;
  // Before the filters: 137.33 x 1.8 / 1000 = 0.2472.
  EXPECT_NEAR(*DechlorSection(s).rate, 0.2472, 1e-9);
  // With no tank strength there is no pump rate.
  s.DechlorTankConc = 0;
  EXPECT_FALSE(DechlorSection(s).pumpRate);
  // With no recovery there is no flow, so the rate and usage are empty as well.
  s.Recovery = 0;
  const DechlorSectionFigures none = DechlorSection(s);
  EXPECT_FALSE(none.flow);
  EXPECT_FALSE(none.rate);
  EXPECT_FALSE(none.usage);
}

}  // namespace
}  // namespace scl

namespace scl {
namespace {

TEST(DechlorSectionText, AfterTheFiltersDilutedPowder) {
  ProjectState s = Plant();
  s.DechlorProduct = 2;
  s.DechlorTankConc = 20;
  const DechlorSectionText t = DechlorSectionTexts(s);
  // Paragraphs are separated by carriage returns. The dilution sentence appears because the tank
  // is at 20 %.
  EXPECT_EQ(t.opening,
            "The feed water contains 1mg/l of free chlorine.\r\r"
            "A ratio of 1.8mg of sodium bisulphite to 1mg/l of free chlorine has been selected.\r"
            "Therefore 1.80mg/l of sodium bisulphite will be required.\r\r"
            "The water will be dechlorinated after the media filters. With a permeate flowrate of "
            "100m3/hour and a system recovery of 75% the flowrate to be dechlorinated is "
            "133.33m3/hour\r\r"
            "The system will use a solution of sodium metabisulphite.\r\r"
            "The delivered product will be diluted to a strength of 20% w/v on site.\r\r\r");
  EXPECT_EQ(t.pumpRate, "1.20 l/hour\r");
  EXPECT_EQ(t.usage, "5.76 kg per day of Sodium metabisulphite powder.\r\r");
  ASSERT_TRUE(t.designRate);
  EXPECT_NEAR(*t.designRate, 0.24, 1e-12);
}

// Before the filters the sentence adds the filter loss. Product 1 uses 0.824 x 24 = 19.78 kg per
// day.
TEST(DechlorSectionText, BeforeTheFiltersVodovizavAndUS) {
  ProjectState s = Plant();
  s.DechlorProduct = 1;
  s.DechlorPoint = 0;
  DechlorSectionText t = DechlorSectionTexts(s);
  EXPECT_NE(t.opening.find("The water will be dechlorinated before the media filters. With a "
                           "permeate flowrate of 100m3/hour and a system recovery of 75%, and "
                           "allowing for a water loss across the filters of 3%, the flowrate to be "
                           "dechlorinated is 137.33m3/hour\r\r"
                           "The system will use Vodovizav 30.\r\r"),
            std::string::npos);
  EXPECT_EQ(t.opening.find("diluted"), std::string::npos);  // tank 100
  EXPECT_EQ(t.usage, "19.78 kg per day of Vodovizav 30.\r\r");

  s = Plant(UnitsUS);
  s.DechlorProduct = 2;
  t = DechlorSectionTexts(s);
  // The US pump text has no space before USGPD.
  EXPECT_EQ(t.pumpRate, "1.52USGPD\r");
  EXPECT_EQ(t.usage, "12.67 lb per day of Sodium metabisulphite powder.\r\r");

  // With neither point nor a known product, only the line breaks of those sentences remain.
  s.DechlorPoint = 3;  // neither point: no sentence
  s.DechlorProduct = 4;
  t = DechlorSectionTexts(s);
  EXPECT_NE(t.opening.find("will be required.\r\r\r\r\r\r"), std::string::npos);
}

// Missing recovery or strength prints n/a in place of numbers and leaves no design rate.
TEST(DechlorSectionText, NoRecoveryOrStrengthPrintsNoNumbers) {
  ProjectState s = Plant();
  s.DechlorProduct = 2;
  s.Recovery = 0;
  DechlorSectionText t = DechlorSectionTexts(s);
  EXPECT_NE(t.opening.find("the flowrate to be dechlorinated is n/a\r"), std::string::npos);
  EXPECT_EQ(t.pumpRate, "n/a\r");
  EXPECT_EQ(t.usage, "n/a\r\r");
  EXPECT_FALSE(t.designRate);
  s.Recovery = 75;
  s.DechlorTankConc = 0;
  t = DechlorSectionTexts(s);
  EXPECT_EQ(t.pumpRate, "n/a\r");
  EXPECT_FALSE(t.designRate);
}

}  // namespace
}  // namespace scl

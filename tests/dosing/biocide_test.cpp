/*
 * Tests the biocide dosing model: the recommendation drawn from water source and temperature, each
 * product's rules for dose, intermittent use and dilution, the pump rate line the window shows,
 * and the figures and texts of the report section. Each test starts from a small plant built by
 * Plant or SectionPlant (European region, 100 m3/hour of permeate at 75 % recovery) and changes
 * only the fields under test. Where nothing can be divided by, such as zero or empty recovery,
 * zero tank strength or an unknown product, the code gives "n/a" or an empty optional instead of a
 * number.
 */
#include "dosing/biocide_model.h"

#include <gtest/gtest.h>

#include "core/numtext.h"
#include "core/state.h"

namespace scl {
namespace {

// The region and unit system are set before ApplyStartupValues. 100 m3/hour of permeate at 75 %
// recovery gives the 133.33 m3/hour feed used in the worked figures below.
ProjectState Plant() {
  ProjectState s;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitSystemForRegion(s.Region);
  ApplyStartupValues(s);
  s.PermeateFlow = 100;
  s.FlowUnit = FlowM3PerHour;
  s.Recovery = 75;
  return s;
}

// One case: a source index, a temperature that may be empty or text, and the expected interval in
// days and sentence.
struct RecCase {
  int source;
  Value temperature;
  int days;
  const char* text;
};

// Sources 0 and 1 get no programme. For source 2 the bands break at 25 and 12: 25 or more gives 3
// days, 12 up to 24.99 gives 10, below 12 gives 14. For source 3 an empty temperature counts like
// 20 (30 days). The text "11" is read as a number.
TEST(BiocideRecommendation, BySourceAndTemperatureBand) {
  const char* none = "No Biocide Recommendation. ";
  const RecCase cases[] = {
      {0, 30.0, 0, none},
      {1, 5.0, 0, none},
      {1, 30.0, 0, none},
      {2, 25.0, 3, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 3 days"},
      {2, 24.99, 10, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 10 days"},
      {2, 12.0, 10, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 10 days"},
      {2, 11.99, 14, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 14 days"},
      {3, Value(), 30, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 30 days"},
      {3, 20.0, 30, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 30 days"},
      {3, 25.0, 14, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 14 days"},
      {4, 5.0, 14, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 14 days"},
      {4, 15.0, 7, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 7 days"},
      {4, 30.0, 4, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 4 days"},
      {5, -3.0, 7, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 7 days"},
      {5, 15.0, 3, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 3 days"},
      {5, 25.0, 1, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 1 day"},
      {6, 25.0, 1, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 1 days"},
      {6, 12.0, 3, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 3 days"},
      {6, "11", 7, "Apply 50mg/l of Biozan KQ20 for 60 minutes every 7 days"},
  };
  for (const RecCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << " t " << c.temperature.text());
    // RecommendBiocide returns an optional that is filled for every listed source, even where the
    // text says there is no recommendation.
    const auto r = RecommendBiocide(c.source, c.temperature);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->days, c.days);
    EXPECT_EQ(r->text, c.text);
  }
}

// Sources above 6 or below 0 give an empty result, not the no-recommendation text.
TEST(BiocideRecommendation, SourceOutsideTheListGivesNothing) {
  EXPECT_FALSE(RecommendBiocide(7, 15.0));
  EXPECT_FALSE(RecommendBiocide(-1, 15.0));
}

// Applying a programme sets days as the unit, 60 minutes and 50 mg/l. For this product it also
// turns intermittent on, sets the tank strength to 100 and clears the own-choice flag, while the
// product itself is kept.
TEST(BiocideRecommendation, ApplyingStoresTheWholeProgramme) {
  ProjectState s = Plant();
  s.BiocideProduct = kBiocideKQ20;
  s.BiocideIntermittent = Value::boolean(false);  // KQ20 left in continuous mode
  s.BiocideTankConc = 40;
  s.BiocideOwnChoice = 1;
  ApplyRecommendedProgramme(s, 10);
  EXPECT_EQ(s.BiocideIntervalUnit, 1);
  EXPECT_EQ(s.BiocideMinutes, 60);
  EXPECT_EQ(s.BiocideInterval.num(), 10);
  EXPECT_EQ(s.BiocideDose, 50);
  EXPECT_EQ(s.BiocideProduct, kBiocideKQ20);
  EXPECT_EQ(s.BiocideIntermittent.num(), 1);
  EXPECT_EQ(s.BiocideTankConc.num(), 100);
  EXPECT_EQ(s.BiocideOwnChoice.num(), 0);
}

// For codes 1..3, list item, product name and code convert both ways, and each rule gives dose,
// intermittent and undiluted. Code 0 reads "No Biocide" and has no rule, but it still has a
// gravity; codes 4, 6 and -1 have none.
TEST(BiocideProducts, RulesNamesAndGravity) {
  struct Case {
    int code;
    const char* item;
    const char* name;
    int dose;
    bool intermittent, undiluted;
    double sg;
  };
  const Case cases[] = {
      {1, "Biozan KQ5", "Biozan KQ5", 200, true, true, 1.15},
      {2, "Biozan KQ20", "Biozan KQ20", 50, true, true, 1.228},
      {3, "Biozan MT2", "Biozan MT2", 3, false, false, 1.03},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(BiocideListItem(c.code), c.item);
    EXPECT_EQ(BiocideProductName(c.code), c.name);
    EXPECT_EQ(BiocideCodeForItem(c.item), c.code);
    const auto rule = BiocideRuleFor(c.code);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->dose, c.dose);
    EXPECT_EQ(rule->intermittent, c.intermittent);
    EXPECT_EQ(rule->undiluted, c.undiluted);
    EXPECT_EQ(BiocideIsUndiluted(c.code), c.undiluted);
    ASSERT_TRUE(BiocideGravity(c.code));
    EXPECT_DOUBLE_EQ(*BiocideGravity(c.code), c.sg);
  }
  EXPECT_EQ(BiocideListItem(0), "No Biocide");
  EXPECT_EQ(BiocideProductName(0), "");
  EXPECT_EQ(BiocideCodeForItem("No Biocide"), 0);
  EXPECT_FALSE(BiocideCodeForItem("Biozan"));
  EXPECT_FALSE(BiocideRuleFor(0));
  EXPECT_EQ(BiocideListItem(4), "");
  EXPECT_DOUBLE_EQ(*BiocideGravity(0), 1.15);
  EXPECT_FALSE(BiocideGravity(4));  // 0 in the table: nothing to divide by
  EXPECT_FALSE(BiocideGravity(6));
  EXPECT_FALSE(BiocideGravity(-1));
}

// Choosing a product applies its rule: a product that may be diluted keeps the tank strength, and
// an undiluted one forces it to 100. Choosing none changes only the product code, and a code
// outside the list sets the code to 0.
TEST(BiocideProducts, ChoosingAppliesTheRules) {
  ProjectState s = Plant();
  s.BiocideTankConc = 40;
  ChooseBiocideProduct(s, kBiocideMT2);
  EXPECT_EQ(s.BiocideDose, 3);
  EXPECT_FALSE(s.BiocideIntermittent.truthy());
  EXPECT_EQ(s.BiocideTankConc.num(), 40);  // MT2 may be diluted
  ChooseBiocideProduct(s, kBiocideKQ5);
  EXPECT_EQ(s.BiocideDose, 200);
  EXPECT_EQ(s.BiocideIntermittent.num(), 1);
  EXPECT_EQ(s.BiocideTankConc.num(), 100);
  s.BiocideMinutes = 45;
  ChooseBiocideProduct(s, kBiocideNone);  // keeps dose and schedule
  EXPECT_EQ(s.BiocideProduct, 0);
  EXPECT_EQ(s.BiocideDose, 200);
  EXPECT_EQ(s.BiocideMinutes, 45);
  ChooseBiocideProduct(s, 9);
  EXPECT_EQ(s.BiocideProduct, 0);
}

TEST(BiocidePumpRate, WorkedLines) {
  ProjectState s = Plant();
  s.BiocideProduct = kBiocideKQ20;
  s.BiocideTankConc = 100;
  // 133.33 m3/hour at 50 g/m3 is 6.667 kg/hour; divided by the gravity 1.228 that gives 5.43
  // l/hour. The US line has no space before the figure, uses USGPD and ends in "\r".
  EXPECT_EQ(BiocidePumpRateLine(s, "50"), "Pump Rate:  5.43 l/hour");
  s.Region = kRegionAmerica;
  EXPECT_EQ(BiocidePumpRateLine(s, "50"), "Pump Rate:34.40USGPD\r");
  s.Region = kRegionEurope;
  // The rate follows the box as typed, fractions kept; no number doses 0.
  EXPECT_EQ(BiocidePumpRateLine(s, "2.5"), "Pump Rate:  0.27 l/hour");
  EXPECT_EQ(BiocidePumpRateLine(s, "abc"), "Pump Rate:  0.00 l/hour");
  EXPECT_EQ(BiocidePumpRateLine(s, ""), "Pump Rate:  0.00 l/hour");
  s.BiocideTankConc = 50;
  // Half strength doubles the pump rate: 5.43 becomes 10.86.
  EXPECT_EQ(BiocidePumpRateLine(s, "50"), "Pump Rate:  10.86 l/hour");
  // m3/day: a 24th of the flow.
  s.BiocideTankConc = 100;
  s.FlowUnit = FlowM3PerDay;
  s.PermeateFlow = 2400;
  // 2400 m3/day divided by 24 is 100 m3/hour, so the line matches the m3/hour case.
  EXPECT_EQ(BiocidePumpRateLine(s, "50"), "Pump Rate:  5.43 l/hour");
}

// An empty recovery leaves no feed flow. Zero strength or an unknown product leaves nothing to
// divide by, so the line reads "n/a" in the region's own layout.
TEST(BiocidePumpRate, NothingToDivideByShowsNoNumber) {
  ProjectState s = Plant();
  s.BiocideProduct = kBiocideKQ20;
  s.Recovery = Value();
  EXPECT_EQ(BiocidePumpRateLine(s, "50"), "Pump Rate:  n/a");
  EXPECT_FALSE(RoFeedFlow(s));
  s.Recovery = 75;
  s.BiocideTankConc = 0;
  EXPECT_EQ(BiocidePumpRateLine(s, "50"), "Pump Rate:  n/a");
  s.BiocideTankConc = 100;
  s.BiocideProduct = 5;  // a file may bring anything
  s.Region = kRegionAmerica;
  EXPECT_EQ(BiocidePumpRateLine(s, "50"), "Pump Rate:n/a\r");
}

TEST(BiocideSection, WorkedFigures) {
  ProjectState s = Plant();
  s.BiocideProduct = kBiocideKQ20;
  s.BiocideDose = 50;
  s.BiocideMinutes = 60;
  s.BiocideIntermittent = 1;
  s.BiocideInterval = 14;
  s.BiocideIntervalUnit = 1;
  s.BiocideTankConc = 100;
  BiocideSectionFigures f = BiocideSection(s);
  // An intermittent 50 mg/l dose on 133.33 m3/hour gives a rate of 6.6667 kg/hour, so one
  // 60-minute application uses 6.6667 kg.
  EXPECT_NEAR(*f.feedFlow, 133.3333, 1e-4);
  EXPECT_NEAR(*f.rate, 6.6667, 1e-4);
  EXPECT_NEAR(*f.pumpRate, 6.6667 / 1.228, 1e-4);  // litres: Biozan KQ20 weighs 1.228
  EXPECT_NEAR(*f.usage, 6.6667, 1e-4);
  s.Region = kRegionAmerica;
  f = BiocideSection(s);
  EXPECT_EQ(FormatNumber(*f.pumpRate, "0.00"), "34.40");
  EXPECT_EQ(FormatNumber(*f.usage, "0.00"), "14.67");
  s.BiocideTankConc = 50;
  f = BiocideSection(s);
  EXPECT_EQ(FormatNumber(*f.pumpRate, "0.00"), "68.79");
  s.Region = kRegionEurope;
  f = BiocideSection(s);
  EXPECT_EQ(FormatNumber(*f.pumpRate, "0.00"), "10.86");
  // An empty strength drops only the pump rate; usage does not depend on it.
  s.BiocideTankConc = Value();
  f = BiocideSection(s);
  EXPECT_FALSE(f.pumpRate);
  EXPECT_TRUE(f.usage);
  // Zero recovery removes the feed flow, and with it the rate and the usage.
  s.Recovery = 0;
  f = BiocideSection(s);
  EXPECT_FALSE(f.feedFlow);
  EXPECT_FALSE(f.rate);
  EXPECT_FALSE(f.usage);
}

// An empty choice reads like 0, and codes outside each list give an empty string.
TEST(BiocideSection, ChosenTexts) {
  EXPECT_EQ(BiocideChoiceSentence(0),
            "The biocide selection and dose rate has been based on the water source and "
            "temperature.");
  EXPECT_EQ(BiocideChoiceSentence(Value()), BiocideChoiceSentence(0));
  EXPECT_EQ(BiocideChoiceSentence(1), "The biocide selection and dose rate have been manually set.");
  EXPECT_EQ(BiocideChoiceSentence(2), "");
  EXPECT_EQ(BiocideIntervalUnitText(0), " hours");
  EXPECT_EQ(BiocideIntervalUnitText(1), " days");
  EXPECT_EQ(BiocideIntervalUnitText(2), " weeks");
  EXPECT_EQ(BiocideIntervalUnitText(3), "");
  EXPECT_EQ(WaterSourceName(3), "Municipal Supply");
  EXPECT_EQ(WaterSourceName(7), "");
}

}  // namespace
}  // namespace scl

namespace scl {
namespace {

// The same plant as Plant, with a full intermittent programme: source 3, the product with gravity
// 1.228 at 50 mg/l for 60 minutes every 14 days, undiluted, and the recommended choice.
ProjectState SectionPlant() {
  ProjectState s;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitSystemForRegion(s.Region);
  ApplyStartupValues(s);
  s.PermeateFlow = 100;
  s.FlowUnit = FlowM3PerHour;
  s.Recovery = 75;
  s.WaterSourceIndex = 3;
  s.WaterSourceText = "Municipal Supply";
  s.BiocideProduct = kBiocideKQ20;
  s.BiocideDose = 50;
  s.BiocideMinutes = 60;
  s.BiocideInterval = 14;
  s.BiocideIntervalUnit = 1;
  s.BiocideIntermittent = 1;
  s.BiocideTankConc = 100;
  s.BiocideOwnChoice = 0;
  return s;
}

TEST(BiocideSectionText, RecommendedProgrammeMetric) {
  // The opening lines are joined with "\r", with "\r\r" after each block. The pump rate text is
  // the window's rounded figure, while designRate holds the unrounded rate divided by gravity.
  const BiocideSectionText t = BiocideSectionTexts(SectionPlant());
  EXPECT_EQ(t.opening,
            "Water Source : Municipal Supply\r"
            "Biocide Selected: Biozan KQ20\r\r"
            "The biocide selection and dose rate has been based on the water source and "
            "temperature.\r\r"
            "A dose of 50mg/l of Biozan KQ20 has been recommended.\r"
            "This should be applied for 60 minutes every 14 days\r\r"
            "The feed flow rate to the RO system is 133.33m3/hour\r\r");
  EXPECT_EQ(t.pumpRate, "5.43 l/hour\r");  // the window's rate
  EXPECT_EQ(t.usage, "6.67 kg per application.\r\r");
  ASSERT_TRUE(t.designRate);
  EXPECT_NEAR(*t.designRate, 6.6667 / 1.228, 1e-4);
}

// Own choice switches the choice sentence. Interval unit 0 prints hours after the interval as
// typed ("1.5"), and a strength of 50 adds the dilution sentence.
TEST(BiocideSectionText, OwnSettingsUSAndDiluted) {
  ProjectState s = SectionPlant();
  s.Region = kRegionAmerica;
  s.BiocideOwnChoice = 1;
  s.BiocideTankConc = 50;
  s.BiocideIntervalUnit = 0;
  s.BiocideInterval = "1.5";
  BiocideSectionText t = BiocideSectionTexts(s);
  EXPECT_NE(t.opening.find("The biocide selection and dose rate have been manually set.\r\r"
                           "A dose of 50mg/l of Biozan KQ20 has been recommended.\r"),
            std::string::npos);
  EXPECT_NE(t.opening.find("This should be applied for 60 minutes every 1.5 hours\r\r"),
            std::string::npos);
  EXPECT_NE(t.opening.find("\r\rThe biocide will be diluted to a strength of 50% on site.\r\r"),
            std::string::npos);
  EXPECT_EQ(t.pumpRate, "68.79USGPD\r");
  // 6.67 kg per application shown in pounds is 14.67.
  EXPECT_EQ(t.usage, "14.67 lb per application.\r\r");

  // Continuous: no schedule; an empty interval prints nothing between the words.
  s.BiocideProduct = kBiocideMT2;
  s.BiocideDose = 3;
  s.BiocideIntermittent = Value::boolean(false);
  t = BiocideSectionTexts(s);
  EXPECT_NE(t.opening.find("A dose of 3mg/l of Biozan MT2 has been recommended.\r"
                           "This should be applied continuously.\r\r"),
            std::string::npos);
  // A continuous programme uses its daily amount, whatever minutes the
  // schedule boxes still hold: 3 mg/l on 133.33 m3/hour is 9.6 kg a day.
  EXPECT_EQ(t.usage, "21.12 lb per day.\r\r");
  s.BiocideIntermittent = 1;
  s.BiocideInterval = Value();
  s.BiocideIntervalUnit = 2;
  // Intermittent without an interval (or a unit) doses nothing: no schedule
  // sentence, no amount per application.
  t = BiocideSectionTexts(s);
  EXPECT_NE(t.opening.find("No dosing time and interval have been set.\r\r"), std::string::npos);
  EXPECT_EQ(t.usage, "n/a\r\r");
  s.BiocideInterval = 2;
  // Unit 5 is not a listed unit, so, like the empty interval, it gives the no-schedule sentence.
  s.BiocideIntervalUnit = 5;
  s.WaterSourceText = "";  // no source named: the label alone
  t = BiocideSectionTexts(s);
  EXPECT_NE(t.opening.find("No dosing time and interval have been set.\r\r"), std::string::npos);
  // With no source text, the label line is "Water Source :" followed directly by "\r".
  EXPECT_EQ(t.opening.substr(0, 15), "Water Source :\r");
}

// Zero recovery gives "n/a" for the feed flow and the pump rate and leaves no designRate. Zero
// strength gives "n/a" only for the pump rate, while usage is still computed.
TEST(BiocideSectionText, NoRecoveryOrStrengthPrintsNoNumbers) {
  ProjectState s = SectionPlant();
  s.Recovery = 0;
  BiocideSectionText t = BiocideSectionTexts(s);
  EXPECT_NE(t.opening.find("The feed flow rate to the RO system is n/a\r"), std::string::npos);
  EXPECT_EQ(t.pumpRate, "n/a\r");
  EXPECT_FALSE(t.designRate);
  s = SectionPlant();
  s.BiocideTankConc = 0;
  t = BiocideSectionTexts(s);
  EXPECT_EQ(t.pumpRate, "n/a\r");
  EXPECT_EQ(t.usage, "6.67 kg per application.\r\r");
  EXPECT_FALSE(t.designRate);
}

}  // namespace
}  // namespace scl

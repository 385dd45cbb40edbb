#include "entry/feed_water.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/state.h"
#include "support/worked_water.h"

namespace scl {
namespace {

ProjectState WorkedExample() {
  ProjectState s;
  ApplyStartupValues(s);
  test::PutWorkedAnalysis(s);
  s.TemperatureC = 25;
  s.PhCorrection = 0;
  return s;
}

TEST(FeedWater, WorkedExampleWithoutCorrection) {
  ProjectState s = WorkedExample();
  s.PhChemicalDose = 12.3;  // left from an earlier correction
  const FeedWaterResult r = RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Sodium);

  EXPECT_EQ(r.rawTdsText, "620.00");
  EXPECT_EQ(r.cationsCaCO3Text, "440.48");
  EXPECT_EQ(r.cationsMeqText, "8.81");
  EXPECT_EQ(r.anionsCaCO3Text, "479.48");
  EXPECT_EQ(r.anionsMeqText, "9.59");
  EXPECT_EQ(r.ionicStrengthText, "0.014");
  EXPECT_DOUBLE_EQ(s.RawTDS.num(), 620);
  EXPECT_DOUBLE_EQ(s.DosedTDS.num(), 620);
  EXPECT_NEAR(s.IonicStrength[0].num(), 0.013566, 1e-6);

  // Anion excess: ratio 0.919 shows the frame with the cation pair.
  EXPECT_NEAR(r.cationsCaCO3 / r.anionsCaCO3, 0.919, 5e-4);
  EXPECT_EQ(r.balance.frame, FrameVisibility::Show);
  EXPECT_FALSE(r.balance.anionSide);
  EXPECT_EQ(r.balance.cationAmountText, "18.3");
  EXPECT_EQ(r.balance.addedTo, Na);
  EXPECT_NEAR(s.FeedAnalysis[Na].num(), 50 + 18.31, 0.005);
  EXPECT_DOUBLE_EQ(s.FeedAnalysis[Ca].num(), 100);
  EXPECT_NEAR(s.DosedAnalysis[Na].num(), 68.31, 0.005);

  EXPECT_EQ(r.feed.co2Text, "10.56ppm");
  EXPECT_DOUBLE_EQ(s.RawAnalysis[CO2].num(), r.feed.co2);
  EXPECT_DOUBLE_EQ(s.FeedAnalysis[CO2].num(), r.feed.co2);
  EXPECT_DOUBLE_EQ(s.DosedAnalysis[CO3].num(), r.feed.co3);
  EXPECT_EQ(r.satCaSO4Text, "1.95%");

  // No correction: no dose worked out, the last one kept, the dosed analysis is
  // the balanced feed.
  EXPECT_FALSE(r.dosedComputed);
  EXPECT_FALSE(r.doseComputed);
  EXPECT_DOUBLE_EQ(s.PhChemicalDose.num(), 12.3);
  EXPECT_DOUBLE_EQ(s.DosedAnalysis[HCO3].num(), 200);
}

TEST(FeedWater, PhCorrectionDosesAndIonChanges) {
  struct Case {
    int correction, acid;
    double dosedPh;
    const char* doseText;
    int ion;
    double rise;
    double dose;
  };
  const Case cases[] = {
      {1, 1, 6.5, "49.4ppm 100% Sulfuric Acid", SO4, 48.87, 49.37},
      {1, 2, 6.5, "37.2ppm 100% Hydrochloric Acid", Cl, 36.14, 37.16},
      {2, 1, 9.0, "15.2ppm 100% Sodium Hydroxide", Na, 8.72, 15.17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doseText);
    ProjectState s = WorkedExample();
    s.PhCorrection = c.correction;
    s.AcidType = c.acid;
    s.DosedPh = c.dosedPh;
    const FeedWaterResult r = RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Sodium);
    EXPECT_TRUE(r.dosedComputed);
    ASSERT_TRUE(r.doseComputed);
    EXPECT_EQ(r.doseText, c.doseText);
    EXPECT_NEAR(s.PhChemicalDose.num(), c.dose, 0.005);
    EXPECT_NEAR(s.DosedAnalysis[c.ion].num() - s.FeedAnalysis[c.ion].num(), c.rise, 0.005);
    // Only the chemical's own ion changes among the balanced ions.
    for (int i : {Ca, Mg, Na, Cl, SO4}) {
      if (i == c.ion) continue;
      EXPECT_DOUBLE_EQ(s.DosedAnalysis[i].num(), s.FeedAnalysis[i].num()) << i;
    }
  }

  // The dosed bicarbonate after acid to pH 6.5.
  ProjectState s = WorkedExample();
  s.PhCorrection = 1;
  s.AcidType = 1;
  s.DosedPh = 6.5;
  const FeedWaterResult r = RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Sodium);
  EXPECT_NEAR(s.DosedAnalysis[HCO3].num(), 138.70, 0.005);
  EXPECT_DOUBLE_EQ(s.DosedAnalysis[CO2].num(), r.dosed.co2);
  EXPECT_DOUBLE_EQ(s.FeedAnalysis[CO2].num(), r.feed.co2);
  EXPECT_GT(r.dosed.co2, r.feed.co2);

  // An acid of unknown kind: dosed columns, but no dose.
  s.AcidType = 3;
  s.PhChemicalDose = 7;
  const FeedWaterResult u = RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Sodium);
  EXPECT_TRUE(u.dosedComputed);
  EXPECT_FALSE(u.doseComputed);
  EXPECT_DOUBLE_EQ(s.PhChemicalDose.num(), 7);
}

TEST(FeedWater, BalancingIonChoices) {
  // Anion excess balanced with calcium: 39.00 / 2.49 added to calcium only.
  ProjectState s = WorkedExample();
  FeedWaterResult r = RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Calcium);
  EXPECT_EQ(r.balance.cationAmountText, "15.7");
  EXPECT_NEAR(s.FeedAnalysis[Ca].num(), 115.66, 0.005);
  EXPECT_DOUBLE_EQ(s.FeedAnalysis[Na].num(), 50);

  // Cation excess: chloride or sulphate by their own divisors.
  ProjectState c;
  ApplyStartupValues(c);
  c.RawAnalysis[Na] = 100;  // 217.49 mg/l as CaCO3
  c.RawAnalysis[Cl] = 50;   // 70.50
  r = RecalcRawWater(c, BalanceAnion::Sulphate, BalanceCation::Sodium);
  EXPECT_TRUE(r.balance.anionSide);
  EXPECT_NEAR(r.balance.anionAmount, r.balance.difference / 1.04, 1e-12);
  EXPECT_NEAR(c.FeedAnalysis[SO4].num(), r.balance.difference / 1.04, 1e-12);
  r = RecalcRawWater(c, BalanceAnion::Chloride, BalanceCation::Sodium);
  EXPECT_NEAR(c.FeedAnalysis[Cl].num(), 50 + r.balance.difference / 1.41, 1e-12);
  EXPECT_DOUBLE_EQ(c.FeedAnalysis[SO4].num(), 0);

  // A list text other than the four adds nothing.
  EXPECT_EQ(BalanceAnionFromText("chloride"), BalanceAnion::None);
  r = RecalcRawWater(c, BalanceAnion::None, BalanceCation::Sodium);
  EXPECT_EQ(r.balance.addedTo, -1);
  EXPECT_DOUBLE_EQ(c.FeedAnalysis[Cl].num(), 50);
}

TEST(FeedWater, BalanceFrameBounds) {
  ProjectState s;
  ApplyStartupValues(s);
  struct Case {
    double cations, anions;
    FrameVisibility frame;
  };
  const Case cases[] = {
      {98, 100, FrameVisibility::Show},   {102, 100, FrameVisibility::Show},
      {99, 100, FrameVisibility::Hide},   {101.9, 100, FrameVisibility::Hide},
      {0, 100, FrameVisibility::Keep},    {100, 0, FrameVisibility::Keep},
  };
  for (const Case& c : cases) {
    const BalanceResult b =
        BalanceIons(s, c.cations, c.anions, BalanceAnion::Chloride, BalanceCation::Sodium);
    EXPECT_EQ(b.frame, c.frame) << c.cations << "/" << c.anions;
  }
  // Inside the band the balancing ion is still added.
  BalanceIons(s, 101, 100, BalanceAnion::Chloride, BalanceCation::Sodium);
  EXPECT_NEAR(s.FeedAnalysis[Cl].num(), 1 / 1.41, 1e-12);
}

TEST(FeedWater, EmptyAnalysis) {
  ProjectState s;
  ApplyStartupValues(s);
  s.TemperatureC = 15;
  const FeedWaterResult r = RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Sodium);
  EXPECT_EQ(r.cationsCaCO3Text, "0.00");
  EXPECT_EQ(r.anionsCaCO3Text, "0.00");
  EXPECT_EQ(r.balance.addedTo, -1);
  EXPECT_EQ(r.balance.frame, FrameVisibility::Keep);
  for (const std::string* t : {&r.satCaSO4Text, &r.satBaSO4Text, &r.satSrSO4Text, &r.satCaF2Text})
    EXPECT_EQ(*t, "0.00%");
  EXPECT_EQ(r.lsiText, "0.00");
  EXPECT_EQ(r.stiffDaviesText, "0.00");
  EXPECT_EQ(r.ccppText, "0.0");
  EXPECT_EQ(r.ionicStrengthText, "0.000");
}

TEST(FeedWater, IonRowUnitsAndFormats) {
  // 250 mg/l as CaCO3 of calcium is 100.2 mg/l; 10 mg/l is 0.499 meq/l.
  EXPECT_NEAR(IonCaCO3ToMgl(Ca, 250), 100.2, 1e-12);
  EXPECT_NEAR(IonMeqToMgl(Ca, 0.499), 10.0, 0.001);
  EXPECT_NEAR(IonMglToMeq(Ca, 10), 0.499, 0.0005);
  EXPECT_EQ(IonMglToCaCO3(CO2, 10), 0);
  EXPECT_EQ(IonMeqToMgl(CO3, 10), 0);

  // Barium 0.005 mg/l: two decimals when the window opens, three once entered.
  IonRowTexts opened = FormatIonRow(Ba, 0.005, false);
  IonRowTexts entered = FormatIonRow(Ba, 0.005, true);
  EXPECT_EQ(opened.mgl, "0.01");
  EXPECT_EQ(entered.mgl, "0.005");
  EXPECT_EQ(entered.meq, "0.0001");
  EXPECT_EQ(FormatIonRow(Ca, 100, true).caco3, "249.50");
  EXPECT_EQ(FormatIonRow(Ca, 100, true).meq, "4.990");
}

TEST(FeedWater, AnalysisKeyFilter) {
  struct Case {
    int key, passed;
  };
  const Case cases[] = {
      {',', ','}, {'.', '.'}, {'/', '/'}, {'0', '0'}, {'9', '9'}, {8, 8}, {13, 13},
      // A sign and an exponent change the number: they are kept, never dropped.
      {'-', '-'}, {'+', '+'}, {'e', 'e'}, {'E', 'E'},
      {':', 0},   {'a', 0},   {0x2212, 0},
      // The clipboard's shortcuts, select all and undo are no characters.
      {3, 3}, {22, 22}, {24, 24}, {1, 1}, {26, 26}, {127, 127},
      // Separators a locale types; the box's reading decides.
      {' ', ' '}, {'\'', '\''}, {0x00A0, 0x00A0}, {0x202F, 0x202F}, {0x2019, 0x2019}, {0x066B, 0x066B},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterAnalysisKey(c.key), c.passed) << c.key;
}

TEST(FeedWater, EntryRefusals) {
  ProjectState s = WorkedExample();  // 620 mg/l
  EXPECT_FALSE(CheckIonEntry(s, Na, 0));
  EXPECT_TRUE(CheckIonEntry(s, Na, -0.01));
  // Replacing sodium's 50: 999999.99 in all passes, a million does not.
  EXPECT_FALSE(CheckIonEntry(s, Na, 1000000 - 570 - 0.01));
  EXPECT_TRUE(CheckIonEntry(s, Na, 1000000 - 570));
  // Below a million only beyond the 15 digits a project file writes: its
  // file would be refused, so the entry is.
  ProjectState clear;
  EXPECT_TRUE(CheckIonEntry(clear, Ca, 999999.9999999999));
  EXPECT_FALSE(CheckIonEntry(clear, Ca, 999999.999999));
  EXPECT_EQ(CheckIonEntry(s, Cl, 2e6)->title, "Raw Water Error");

  EXPECT_TRUE(CheckFeedPh(1.9));
  EXPECT_FALSE(CheckFeedPh(2));
  EXPECT_FALSE(CheckFeedPh(12));
  EXPECT_EQ(CheckFeedPh(12.1)->text, "pH must be between 2 and 12");
  EXPECT_EQ(CheckFeedPh(12.1)->title, "pH out of range");

  // A file's analysis at a million mg/l still calculates, with no ionic strength.
  s.RawAnalysis[Cl] = 1000000;
  const FeedWaterResult r = RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Sodium);
  EXPECT_EQ(r.ionicStrength, 0);
  EXPECT_EQ(r.ionicStrengthText, "0.000");
}

TEST(FeedWater, ValuesOnlyADamagedFileHoldsStayFinite) {
  struct Case {
    double temperatureC, feedPh, dosedPh;
  };
  for (const Case& c : {Case{-300, 7.5, 6.5}, Case{25, 400, 6.5}, Case{25, 7.5, 400},
                        Case{25, -400, 6.5}}) {
    ProjectState s = WorkedExample();
    s.TemperatureC = c.temperatureC;
    s.FeedPh = c.feedPh;
    s.DosedPh = c.dosedPh;
    s.PhCorrection = 1;
    s.AcidType = 1;
    RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Sodium);
    for (int i = 0; i <= 17; ++i) {
      EXPECT_TRUE(std::isfinite(s.DosedAnalysis[i].num())) << i << " at " << c.temperatureC;
      EXPECT_TRUE(std::isfinite(s.RawAnalysis[i].num())) << i;
    }
    EXPECT_TRUE(std::isfinite(s.PhChemicalDose.num()));
  }
}

TEST(FeedWater, DosedPhStaysOnTheCorrectionsSideOfTheFeed) {
  struct Case {
    int mode;
    double feedPh, dosedPh, kept;
  };
  const Case cases[] = {
      {1, 7.5, 6.85, 6.85},  // inside the range: as it is
      {1, 6.0, 7.4, 5.9},    // acid above a lowered feed pH
      {2, 8.5, 8.0, 8.6},    // caustic below a raised feed pH
      {1, 7.5, NAN, 7.4},
      {2, 7.5, NAN, 7.6},
      {2, 11.5, 8.6, 11.5},  // no caustic range above the feed: the feed pH
      {2, 11.5, 11.8, 11.6},  // the spin still reaches feed pH + 0.1
      // No dosed pH from 4 to 12 to reach: the feed pH, never 3.9 or 12.1.
      {1, 4.0, 3.9, 4.0},
      {1, 4.04, 3.9, 4.04},
      {2, 12.0, 12.1, 12.0},
      {1, 4.1, 3.9, 4.0},    // an acid range of one step
      {0, 6.0, 7.4, 7.4},    // no correction: untouched
      // An acid feed dosed with caustic reaches 4 at least, a pH the file
      // keeps.
      {2, 3.2, 3.5, 4.0},
      {2, 3.2, 6.5, 6.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.feedPh) + " " + std::to_string(c.dosedPh));
    EXPECT_NEAR(DosedPhInRange(c.mode, c.feedPh, c.dosedPh), c.kept, 1e-9);
  }
  // Caustic at a feed pH of 11.5 doses nothing and leaves the dosed water the feed.
  ProjectState s = WorkedExample();
  s.FeedPh = 11.5;
  s.PhCorrection = 2;
  s.DosedPh = 8.6;
  RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Sodium);
  EXPECT_DOUBLE_EQ(s.DosedPh.num(), 11.5);
  EXPECT_NEAR(s.PhChemicalDose.num(), 0, 1e-9);
}

TEST(FeedWater, PhSpinRanges) {
  struct Case {
    int mode;
    double feedPh, previous;
    int top, bottom, value;
  };
  const Case cases[] = {
      {1, 7.5, 7.5, 74, 40, 74},    // starts one step below the feed
      {1, 7.5, 6.2, 74, 40, 62},    // keeps a lower dosed pH
      {1, 7.5, 3.0, 74, 40, 40},    // remembered below the range: to its end
      {2, 7.5, 7.0, 110, 76, 76},   // starts one step above the feed
      {2, 7.5, 9.3, 110, 76, 93},
      {2, 7.5, 12.0, 110, 76, 110}, // remembered above the range: to its end
      {1, 7.25, 7.5, 72, 40, 72},   // 71.5 rounds to the even 72
      {2, 7.25, 7.0, 110, 74, 74},  // 73.5 rounds to the even 74
      {2, 3.2, 3.0, 110, 40, 40},   // an acid feed: from 4, not from 3.3
  };
  for (const Case& c : cases) {
    const PhSpinSetup p = PhSpinFor(c.mode, c.feedPh, c.previous);
    EXPECT_TRUE(p.changeRange);
    EXPECT_EQ(p.top, c.top) << c.mode << " " << c.previous;
    EXPECT_EQ(p.bottom, c.bottom) << c.mode << " " << c.previous;
    EXPECT_EQ(p.value, c.value) << c.mode << " " << c.previous;
  }
  EXPECT_FALSE(PhSpinFor(0, 7.5, 7.5).changeRange);
  EXPECT_FALSE(PhSpinFor(0, 7.5, 7.5).changeValue);
}

TEST(FeedWater, CalculateOnEmptyAnalysis) {
  ProjectState s;
  ApplyStartupValues(s);
  const CalculateOutcome o = RunCalculateChecks(s, 0, 0, 0, 0, "C", BalanceAnion::Chloride,
                                                BalanceCation::Sodium);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Incomplete analysis", "Incomplete Analysis"},
      {"The temperature must be a number above 0 and at most 100 degrees Celsius", "Temperature"},
      {"There must be at least 0.1mg/l of Calcium", "Raw Water Error"},
      {"There must be at least 0.1mg/l of Bicarbonate", "Raw Water Error"},
      {"There must be at least 0.1mg/l of Sulphate", "Raw Water Error"},
  };
  ASSERT_EQ(o.messages.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(o.messages[i].text, expected[i].first);
    EXPECT_EQ(o.messages[i].title, expected[i].second);
  }
  EXPECT_DOUBLE_EQ(s.RawAnalysis[Ca].num(), 0.1);
  EXPECT_DOUBLE_EQ(s.RawAnalysis[HCO3].num(), 0.1);
  EXPECT_DOUBLE_EQ(s.RawAnalysis[SO4].num(), 0.1);
  EXPECT_TRUE(o.calciumRaised && o.bicarbonateRaised && o.sulphateRaised && o.recalculated);
  // The temperature refused keeps the one stored.
  ProjectState fresh;
  ApplyStartupValues(fresh);
  EXPECT_EQ(s.TemperatureC.num(), fresh.TemperatureC.num());
  EXPECT_EQ(s.TemperatureEntered.num(), fresh.TemperatureEntered.num());
  EXPECT_NEAR(s.DosedAnalysis[Ca].num(), 0.1, 1e-12);
}

TEST(FeedWater, CalculateChecksBoundsAndTemperature) {
  struct Case {
    double cations, anions, temperature;
    const char* unit;
    std::vector<std::string> messages;
    double temperatureC;
  };
  const Case cases[] = {
      {95, 100, 0.5, "C", {}, 0.5},
      {105, 100, 33, "F", {}, 5.0 / 9.0},
      {94.9, 100, 20, "C", {"The analysis does not balance.  Please check the water analysis"}, 20},
      {105.1, 100, 20, "C", {"The analysis does not balance.  Please check the water analysis"}, 20},
      // One rule for every window: the range of the unit, the range message.
      {100, 100, 32, "F", {"The temperature must be a number above 32 and at most 212 degrees Fahrenheit"}, -1},
      {100, 100, 0, "C", {"The temperature must be a number above 0 and at most 100 degrees Celsius"}, -1},
  };
  for (const Case& c : cases) {
    ProjectState s = WorkedExample();
    s.TemperatureC = -1;
    const CalculateOutcome o = RunCalculateChecks(s, c.cations, c.anions, 620, c.temperature,
                                                  c.unit, BalanceAnion::Chloride,
                                                  BalanceCation::Sodium);
    std::vector<std::string> texts;
    for (const auto& m : o.messages) texts.push_back(m.text);
    EXPECT_EQ(texts, c.messages) << c.cations << " " << c.temperature << c.unit;
    EXPECT_NEAR(s.TemperatureC.num(), c.temperatureC, 1e-12);
    EXPECT_FALSE(o.recalculated);
  }
}

TEST(FeedWater, CalculateRefusesABicarbonateAndAPhThatCannotBelongTogether) {
  // The worked water's carbon dioxide at 25 degrees, worked out by hand: 50
  // mg/l of bicarbonate at pH 2.5 gives 265312 mg/l; 200 mg/l gives 10087 at
  // pH 4.52 and 9858 at 4.53; the least bicarbonate at pH 2.5 gives 531.
  struct Case {
    double hco3, pH;
    const char* refusal;  // nullptr: taken
  };
  const Case cases[] = {
      {50, 2.5, "50 mg/l of Bicarbonate at a pH of 2.50 gives 265,312 mg/l of carbon dioxide. A sample open "
                "to the air holds no such amount (the projection takes at most 10,000 mg/l), so this "
                "bicarbonate and this pH cannot belong together.  Please check the bicarbonate and the pH"},
      {200, 4.52, "200 mg/l of Bicarbonate at a pH of 4.52 gives 10,087 mg/l of carbon dioxide. A sample open "
                  "to the air holds no such amount (the projection takes at most 10,000 mg/l), so this "
                  "bicarbonate and this pH cannot belong together.  Please check the bicarbonate and the pH"},
      {200, 4.53, nullptr},
      {0.1, 2.5, nullptr},
      {0, 2.5, nullptr},  // raised to the least bicarbonate as before
  };
  for (const Case& c : cases) {
    ProjectState s = WorkedExample();
    s.RawAnalysis[HCO3] = c.hco3;
    s.FeedPh = c.pH;
    RecalcRawWater(s, BalanceAnion::Chloride, BalanceCation::Sodium);
    const ProjectState before = s;
    const CalculateOutcome o = RunCalculateChecks(s, 440, 440, 620, 25, "C", BalanceAnion::Chloride,
                                                  BalanceCation::Sodium);
    EXPECT_EQ(o.refused, c.refusal != nullptr) << c.hco3 << " at " << c.pH;
    if (!c.refusal) {
      EXPECT_LT(FeedCarbonDioxide(s), kMaxCarbonDioxide);
      continue;
    }
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0].text, c.refusal);
    EXPECT_EQ(o.messages[0].title, "Raw Water Error");
    // Nothing changed: not the dissolved solids, the temperature or an analysis.
    EXPECT_EQ(s.RawTDS.num(), before.RawTDS.num());
    EXPECT_EQ(s.TemperatureC.num(), before.TemperatureC.num());
    for (int k = 0; k <= 17; ++k) {
      EXPECT_EQ(s.RawAnalysis[k].num(), before.RawAnalysis[k].num()) << k;
      EXPECT_EQ(s.DosedAnalysis[k].num(), before.DosedAnalysis[k].num()) << k;
    }
    EXPECT_FALSE(o.recalculated);
  }
  // The locale's separators in the message.
  ProjectState s = WorkedExample();
  s.RawAnalysis[HCO3] = 50.5;
  s.FeedPh = 2.5;
  const auto r = CheckProjectedAnalysis(s, NumberSeparators{",", "."});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text.substr(0, 52), "50,5 mg/l of Bicarbonate at a pH of 2,50 gives 267.9");
}

TEST(FeedWater, RecalcAfterLoadMakesTheDosedFeedValid) {
  // As a project file leaves it: the feed equal to the raw analysis, the dosed
  // analysis zero, the dissolved solids summed over all eighteen slots.
  ProjectState s = WorkedExample();
  s.RawAnalysis[CO2] = 5;
  for (int i = 0; i <= 17; ++i) {
    s.FeedAnalysis[i] = s.RawAnalysis[i];
    s.DosedAnalysis[i] = 0;
  }
  s.RawTDS = 625;
  s.PhCorrection = 1;
  s.AcidType = 1;
  s.DosedPh = 6.5;
  RecalcAfterLoad(s);
  EXPECT_DOUBLE_EQ(s.RawTDS.num(), 620);
  EXPECT_NEAR(s.FeedAnalysis[Na].num(), 68.31, 0.005);   // balanced with sodium
  EXPECT_NEAR(s.DosedAnalysis[Na].num(), 68.31, 0.005);
  EXPECT_NEAR(s.DosedAnalysis[SO4].num(), 148.87, 0.005);  // and dosed with sulphuric acid
  EXPECT_NEAR(s.DosedAnalysis[HCO3].num(), 138.70, 0.005);
  EXPECT_NEAR(s.PhChemicalDose.num(), 49.37, 0.005);
  EXPECT_NEAR(s.RawAnalysis[CO2].num(), 10.56, 0.005);
}

}  // namespace
}  // namespace scl

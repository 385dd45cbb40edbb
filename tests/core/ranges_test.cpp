#include "core/ranges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "core/numtext.h"
#include "core/state.h"

namespace scl {
namespace {

// The separators of the two locales every reading is tried in.
const NumberSeparators kEnglish{".", ","};
const NumberSeparators kGerman{",", "."};

// One reader for every box: what a typed text becomes, or that it is refused.
// Every row reads alike with an English and a German locale's separators.
TEST(TypedNumbers, ReadOrRefused) {
  struct Case {
    const char* text;
    RangeId id;
    const char* taken;  // the value as NumberText writes it, or nullptr when refused
  };
  const Case cases[] = {
      {"2,5", RangeId::CoagulantDose, "2.5"},         // one separator not grouping three digits: decimal
      {"2.5", RangeId::CoagulantDose, "2.5"},
      {" 12.5\t", RangeId::PermeateFlow, "12.5"},     // blanks at the ends
      {"12.5\r\n", RangeId::PermeateFlow, "12.5"},    // a paste's own line end
      {"12\n5", RangeId::PermeateFlow, nullptr},      // never 125
      {"12\r\n5", RangeId::VesselsPerStage, nullptr},
      {"1,234.5", RangeId::PermeateFlow, "1234.5"},   // a point and a comma read by their places
      {"1.234,5", RangeId::PermeateFlow, "1234.5"},
      {"-1,234.5", RangeId::TemperatureC, nullptr},
      {"1,2.5", RangeId::CoagulantDose, nullptr},     // a group of one digit
      {"1,23,4", RangeId::PermeateFlow, nullptr},
      {"1,234.5.6", RangeId::PermeateFlow, nullptr},  // two decimal separators
      {"1.5,234", RangeId::PermeateFlow, nullptr},    // a group after the decimal separator
      {"1,5,3", RangeId::PermeateFlow, nullptr},
      {"1,5e2", RangeId::PermeateFlow, "150"},
      {"", RangeId::CoagulantDose, nullptr},
      {"abc", RangeId::CoagulantDose, nullptr},
      {"12 m3/hour", RangeId::PermeateFlow, nullptr},
      {"1e400", RangeId::PermeateFlow, nullptr},      // beyond the doubles
      {"99999999999", RangeId::PermeateFlow, nullptr},
      {"1e9", RangeId::PermeateFlow, "1000000000"},   // the high end is taken
      {"0.01", RangeId::PermeateFlow, "0.01"},        // the smallest flow a plant has ...
      {"0.0099", RangeId::PermeateFlow, nullptr},     // ... and below it
      {"1e-300", RangeId::PermeateFlow, nullptr},
      {"0.24", RangeId::PermeateFlowM3PerDay, "0.24"},
      {"0.2", RangeId::PermeateFlowM3PerDay, nullptr},
      {"0.04", RangeId::PermeateFlowUSGPM, nullptr},
      {"63", RangeId::PermeateFlowUSGPD, nullptr},
      {"0", RangeId::CoagulantDose, "0"},             // a dose is 0 ...
      {"1e-300", RangeId::CoagulantDose, nullptr},    // ... or at least 0.001
      {"0.001", RangeId::CoagulantDose, "0.001"},
      {"0,0005", RangeId::FreeChlorine, nullptr},
      {"-5", RangeId::BiocideInterval, nullptr},
      {"-5", RangeId::VesselsPerStage, nullptr},
      {"2.5", RangeId::TrainCount, nullptr},          // a count is whole ...
      {"60,4", RangeId::BiocideDose, nullptr},        // ... and so is a whole measure: never rounded
      {"2.5", RangeId::BiocideMinutes, nullptr},
      {"1440", RangeId::BiocideMinutes, "1440"},
      {"1e4", RangeId::BiocideMinutes, nullptr},
      {"40000", RangeId::EnquiryPeriodCount, nullptr},
      {"99999999999", RangeId::VesselsPerStage, nullptr},
      {"100", RangeId::TemperatureC, "100"},
      {"0,5", RangeId::TemperatureC, "0.5"},          // above freezing ...
      {"0", RangeId::TemperatureC, nullptr},          // ... not at it
      {"1400", RangeId::TemperatureC, nullptr},
      {"-3", RangeId::TemperatureC, nullptr},
      {"212", RangeId::TemperatureF, "212"},
      {"32", RangeId::TemperatureF, nullptr},
      {"2", RangeId::FeedPh, "2"},                    // acid-mine water
      {"1.9", RangeId::FeedPh, nullptr},
      {"3", RangeId::DosedPh, nullptr},               // a correction keeps its own range
  };
  for (const NumberSeparators& seps : {kEnglish, kGerman}) {
    SCOPED_TRACE(seps.decimal);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const TypedNumber n = ReadTypedNumber(c.text, c.id, seps);
      if (c.taken) {
        EXPECT_TRUE(n.ok()) << n.refusal;
        EXPECT_EQ(NumberText(n.value), c.taken);
      } else {
        EXPECT_EQ(n.refusal, RangeMessage(c.id, seps));
      }
    }
  }
}

// A separator alone reads as the locale groups: "1,500" is 1500 where the
// comma groups thousands and 1.5 where it is the decimal separator.
TEST(TypedNumbers, ALoneSeparatorReadsAsTheLocaleGroups) {
  struct Case {
    const char* text;
    std::optional<double> english, german;
  };
  const Case cases[] = {
      {"1,500", 1500, 1.5},
      {"1.500", 1.5, 1500},
      {"12,345,678", 12345678, std::nullopt},  // more than one decimal comma
      {"12.345.678", std::nullopt, 12345678},
      {"0,500", 0.5, 0.5},                     // no group starts with a nought
      {"1234,567", 1234.567, 1234.567},        // a first group of four: no grouping
      {",500", 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadWholeText(c.text, kEnglish), c.english);
    EXPECT_EQ(ReadWholeText(c.text, kGerman), c.german);
  }
  // A locale whose group separator is a space of its own (French, Swiss).
  const NumberSeparators french{",", "\u202f"};
  EXPECT_EQ(ReadWholeText("1\u202f500,5", french), 1500.5);
  EXPECT_EQ(ReadWholeText("1\u202f50", french), std::nullopt);
  EXPECT_EQ(ReadWholeText("1_500", kEnglish), std::nullopt);
}

// Separators as people type them: the keyboard's blank for a no-break or
// narrow no-break space, an apostrophe for U+2019, lakhs where the locale
// groups so, and a point and a comma where the locale's own separators are
// not on a Latin keyboard.
TEST(TypedNumbers, SeparatorsAsTyped) {
  const NumberSeparators french{",", "\u202f"}, russian{",", "\u00a0"}, swiss{".", "\u2019"},
      indian{".", ",", 2}, egyptian{"\u066b", "\u066c"};
  struct Case {
    const char* text;
    const NumberSeparators* seps;
    std::optional<double> read;
  };
  const Case cases[] = {
      {"1 500", &french, 1500},
      {"1 500,5", &russian, 1500.5},
      {"1\u00a0500", &french, 1500},  // any of the three spaces stands for the others
      {"1\u202f500", &russian, 1500},
      {"1 50", &french, std::nullopt},
      {"12 5", &russian, std::nullopt},
      {"1 500", &kEnglish, std::nullopt},  // no blank groups where the locale has none
      {"1'500", &swiss, 1500},
      {"1\u2019500.25", &swiss, 1500.25},
      {"1'500", &kGerman, std::nullopt},
      {"1,00,000", &indian, 100000},
      {"12,34,567.5", &indian, 1234567.5},
      {"1,000,000", &indian, 1000000},  // thousands read as well
      {"1,00,000", &kEnglish, std::nullopt},
      {"1,0,000", &indian, std::nullopt},
      {"1,500", &egyptian, 1500},  // a comma groups, a point splits
      {"1.5", &egyptian, 1.5},
      {"1,234.5", &egyptian, 1234.5},
      {"1\u066c234\u066b5", &egyptian, 1234.5},
      {"4\u066b990", &egyptian, 4.99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadWholeText(c.text, *c.seps), c.read);
  }
  // What a window shows in such a locale reads back as itself.
  EXPECT_EQ(GroupedNumber(1e9, indian), "1,00,00,00,000");
  EXPECT_EQ(ReadWholeText(GroupedNumber(1e9, indian), indian), 1e9);
  EXPECT_EQ(ReadWholeText(GroupedNumber(1234567.5, swiss), swiss), 1234567.5);
  EXPECT_EQ(ReadWholeText(GroupedNumber(1234567.5, egyptian), egyptian), 1234567.5);
}

// A text the model wrote with a point shows with the locale's separators:
// decimal points and thousands commas between digits, nothing else.
TEST(TypedNumbers, ShownNumbers) {
  EXPECT_EQ(ShownNumbers("8.000l/hour, 1,234.5 and 500,000 mg/l", kGerman), "8,000l/hour, 1.234,5 and 500.000 mg/l");
  EXPECT_EQ(ShownNumbers("N.A. 1,5 2.", kGerman), "N.A. 1,5 2.");
  EXPECT_EQ(ShownNumbers("4.990", NumberSeparators{"\u066b", "\u066c"}), "4\u066b990");
}

// The message names the range in the words the user reads, with the
// locale's separators.
TEST(TypedNumbers, MessagesNameTheRange) {
  EXPECT_EQ(RangeMessage(RangeId::PermeateFlow),
            "The permeate flowrate must be a number from 0.01 to 1,000,000,000 m3/hour");
  EXPECT_EQ(RangeMessage(RangeId::PermeateFlowUSGPD, kGerman),
            "The permeate flowrate must be a number from 64 to 1.000.000.000 USGPD");
  EXPECT_EQ(RangeMessage(RangeId::CoagulantDose, kGerman),
            "A coagulant dose must be 0 or a number from 0,001 to 1.000 mg/l");
  EXPECT_EQ(RangeMessage(RangeId::TrainCount), "The number of trains must be a whole number from 1 to 100");
  EXPECT_EQ(RangeMessage(RangeId::TemperatureC),
            "The temperature must be a number above 0 and at most 100 degrees Celsius");
  EXPECT_EQ(RangeMessage(RangeId::CipTankVolume), "The CIP tank volume must be a number from 0 to 1,000,000");
  EXPECT_EQ(GroupedNumber(-1234567.5), "-1,234,567.5");
  EXPECT_EQ(GroupedNumber(-1234567.5, kGerman), "-1.234.567,5");
  EXPECT_EQ(GroupedNumber(100), "100");
  EXPECT_EQ(BoxNumberText(2.5, kGerman), "2,5");
}

// A value between the steps of its range goes to the nearer step (a half to
// the even multiple), within the range's ends, as the window that keeps it
// would make it; every tenth of a ratio is a step of its own.
TEST(TypedNumbers, StepsOfARange) {
  struct Case {
    RangeId id;
    double x, nearest;
  };
  const Case cases[] = {
      {RangeId::AntiscalantTankStrength, 53.2, 55},  {RangeId::AntiscalantTankStrength, 57.5, 60},
      {RangeId::AntiscalantTankStrength, 52.5, 50},  {RangeId::AntiscalantTankStrength, 55, 55},
      {RangeId::AntiscalantTankStrength, 2.4, 5},    {RangeId::AntiscalantTankStrength, 150, 100},
      {RangeId::DechlorRatio, 2.03, 2.0},            {RangeId::DechlorRatio, 1.85, 1.8},
      {RangeId::DechlorRatio, 2.45, 2.4},            {RangeId::DechlorRatio, 1.7, 1.8},
      {RangeId::CoagulantTankStrength, 53.2, 53.2},  // no steps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << RangeOf(c.id).what << " " << c.x);
    EXPECT_EQ(NearestStep(c.id, c.x), c.nearest);
    EXPECT_EQ(OnStep(c.id, c.x), c.x == c.nearest);
  }
  for (int tenths = 18; tenths <= 24; ++tenths) EXPECT_TRUE(OnStep(RangeId::DechlorRatio, tenths / 10.0)) << tenths;
  // Each stepped range starts and ends on a step.
  for (int i = 0; i < static_cast<int>(RangeId::Count); ++i) {
    const RangeId id = static_cast<RangeId>(i);
    EXPECT_TRUE(OnStep(id, RangeOf(id).low) && OnStep(id, RangeOf(id).high)) << RangeOf(id).what;
  }
  EXPECT_EQ(RangeMessage(RangeId::AntiscalantTankStrength, kGerman),
            "The antiscalant tank strength must be a number from 5 to 100 % in steps of 5");
  EXPECT_EQ(RangeMessage(RangeId::DechlorRatio, kGerman),
            "The dechlorination ratio must be a number from 1,8 to 2,4 in steps of 0,1");
}

// A code from a value is one rule, in one table: a code is a whole number of
// its table, nothing else (no rounding into it); a row shown whatever the
// value is the nearest whole number held within the table. The design
// recovery's row is the code of the recovery rounded, and the row every
// window shows the nearest row within 0 to 99.
TEST(Codes, ACodeOrARowFromAValue) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  constexpr int kNone = -1;
  struct Case {
    double value;
    int lo, hi;
    std::optional<int> code;
    int row;
  };
  const Case cases[] = {
      {2, 0, 4, 2, 2},           {0, 0, 4, 0, 0},         {-0.0, 0, 4, 0, 0},       {4, 0, 4, 4, 4},
      {2.5, 0, 4, {}, 2},        {3.5, 0, 4, {}, 4},      {0.4, 1, 9, {}, 1},       {5, 1, 9, 5, 5},
      {10, 1, 9, {}, 9},         {-1, 0, 4, {}, 0},       {1e300, 0, 4, {}, 4},     {-1e300, 0, 4, {}, 0},
      {nan, 0, 4, {}, kNone},    {inf, 0, 4, {}, kNone},  {-inf, 1, 9, {}, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " in " << c.lo << ".." << c.hi);
    EXPECT_EQ(TableCode(c.value, c.lo, c.hi), c.code);
    EXPECT_EQ(NearestRowWithin(c.value, c.lo, c.hi, kNone), c.row);
  }
  // The antiscalant product: a code of the products 1 to 9, 0 for none.
  for (const auto& [code, product] : {std::pair{5.0, 5}, {9.0, 9}, {5.5, 0}, {0.0, 0}, {10.0, 0}, {nan, 0}})
    EXPECT_EQ(AntiscalantProductIndex(code), product) << code;
  struct Recovery {
    double recovery;
    std::optional<int> designRow;
    int row;
  };
  const Recovery recoveries[] = {
      {75, 75, 75}, {74.5, 74, 74}, {75.5, 76, 76}, {99.4, 99, 99},   {99.5, {}, 99}, {100, {}, 99},
      {250, {}, 99}, {-0.4, 0, 0},  {-0.6, {}, 0},  {nan, {}, 0},     {inf, {}, 0},
  };
  for (const Recovery& r : recoveries) {
    EXPECT_EQ(DesignRecoveryRow(r.recovery), r.designRow) << r.recovery;
    EXPECT_EQ(RecoveryRow(r.recovery), r.row) << r.recovery;
  }
}

// Every flow unit has its own smallest flow, each at least 0.01 m3/hour.
TEST(TypedNumbers, EachFlowUnitsSmallestFlowIsAtLeastTheSame) {
  for (int unit = 1; unit <= 4; ++unit) {
    SCOPED_TRACE(unit);
    const NumberRange& r = RangeOf(FlowRange(unit));
    EXPECT_GE(FlowToM3PerHour(r.low, unit), 0.01 * (1 - 1e-12));
    EXPECT_LT(FlowToM3PerHour(r.low, unit), 0.011);
  }
}

// A box takes only what a saved project gives back: the value as a file
// writes it (15 significant digits) lies in the range too.
TEST(TypedNumbers, AValueIsCheckedAsAFileWritesIt) {
  EXPECT_FALSE(ReadTypedNumber("32.00000000000001", RangeId::TemperatureF).ok());
  EXPECT_TRUE(ReadTypedNumber("32.0000000001", RangeId::TemperatureF).ok());
}

// Every range is one its integer type can hold, so no whole value stored from
// the table wraps round.
TEST(TypedNumbers, WholeRangesFitTheirType) {
  for (int i = 0; i < static_cast<int>(RangeId::Count); ++i) {
    const NumberRange& r = RangeOf(static_cast<RangeId>(i));
    SCOPED_TRACE(r.what);
    EXPECT_LT(r.low, r.high);
    if (r.whole == WholeKind::Count16 || r.whole == WholeKind::Measure16) {
      EXPECT_TRUE(ToInt16(r.low) && ToInt16(r.high));
    } else if (r.whole != WholeKind::No) {
      EXPECT_TRUE(ToInt32(r.low) && ToInt32(r.high));
    }
  }
}

// Picking the other unit with a temperature on screen shows the same
// temperature in it, to three decimals (more only where three would leave the
// range), so every temperature of one unit's range lands in the other's.
TEST(TemperatureUnits, APickShowsTheSameTemperature) {
  struct Case {
    double entered;
    const char *from, *to;
    double shown;
  };
  const Case cases[] = {
      {15, "C", "F", 59},          {59, "F", "C", 15},         {20.5, "C", "F", 68.9},
      {60, "F", "C", 15.556},      {37.35, "C", "F", 99.23},   {100, "C", "F", 212},
      {212, "F", "C", 100},        {0.001, "C", "F", 32.002},  {32.0001, "F", "C", 0.0001},
      {15, "C", "C", 15},          {15, "Fahrenheit", "F", 15},  // every unit but "C" is Fahrenheit
      {50, "Fahrenheit", "C", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entered) + c.from + " to " + c.to);
    const double shown = TemperatureInUnit(c.entered, c.from, c.to);
    EXPECT_EQ(shown, c.shown);
    EXPECT_NEAR(TemperatureToC(shown, c.to), TemperatureToC(c.entered, c.from), 5e-4);
  }
  for (double t = 0.005; t <= 100; t += 0.37) {
    EXPECT_TRUE(InRange(RangeId::TemperatureF, TemperatureInUnit(t, "C", "F"))) << t;
    EXPECT_TRUE(InRange(RangeId::TemperatureC, TemperatureInUnit(32 + 1.8 * t, "F", "C"))) << t;
  }
}

// A pick straight back gives the figure the last pick came from, never a
// rounded copy; a figure changed in between is converted anew.
TEST(TemperatureUnits, APickStraightBackGivesTheFigureItCameFrom) {
  TemperatureUnitPicks picks;
  EXPECT_EQ(picks.figureIn(60, "F", "C"), 15.556);
  EXPECT_EQ(picks.figureIn(15.556, "C", "F"), 60);
  EXPECT_EQ(picks.figureIn(60, "F", "C"), 15.556);
  EXPECT_EQ(picks.figureIn(15.556, "C", "C"), 15.556);
  EXPECT_EQ(picks.figureIn(16, "C", "F"), 60.8);  // typed in between
  EXPECT_EQ(picks.figureIn(60.8, "F", "C"), 16);
  TemperatureUnitPicks fresh;
  EXPECT_EQ(fresh.figureIn(15.556, "C", "F"), 60.001);
}

}  // namespace
}  // namespace scl

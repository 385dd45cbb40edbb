// Dosing sets of the chemical dosing summary: rates, pump lines and tank
// capacities of every chemical, on the worked plant (100 m3/hour permeate at
// 75 % recovery, 133.33 m3/h feed).
#include <gtest/gtest.h>

#include "core/state.h"
#include "core/tables.h"
#include "dosing/dosing_sets.h"

using namespace scl;

namespace {

// Builds the worked plant. Regional start-up values are applied first, then the flow unit, 100
// m3/h permeate, 75 % recovery and the train count are set over them, so every test starts from a
// 100 / 0.75 = 133.33 m3/h feed.
ProjectState Plant(int trains = 2, int units = UnitsMetric) {
  ProjectState s;
  s.Region = units == UnitsUS ? kRegionAmerica : kRegionEurope;
  s.UnitSystem = static_cast<int16_t>(units);
  // This runs before the design fields are assigned, so the assignments below win over any
  // start-up value for the same fields.
  ApplyStartupValues(s);
  s.FlowUnit = FlowM3PerHour;
  s.PermeateFlow = 100;
  s.Recovery = 75;
  s.TrainCount = static_cast<int16_t>(trains);
  return s;
}

// Flow conversion factor passed to every set. The plant is already in m3/h, so 1.0 leaves flows as
// they are; doubling it doubles every rate, as the coagulant test shows.
constexpr double kM3h = 1.0;

// A projection whose selected product needs `level` mg/l in the concentrate
// at 75 %, with the product's gravity 1.15.
ProjectState AntiscalantPlant(double level, int trains = 2, int units = UnitsMetric) {
  ProjectState s = Plant(trains, units);
  // Without this flag the antiscalant dose cell reads "n/a" and the feed dose is invalid, whatever
  // level the table holds.
  s.ProjectionDone = 1;
  s.AntiscalantProduct = 2;  // specific gravity 1.15
  // The dose table is indexed by recovery row, then product; 75 is the row the plant's 75 %
  // recovery reads.
  s.AntiscalantDose(75, 2) = level;
  return s;
}

// Compares the 1, 7 and 30 day capacities as text, so their rounding is checked as well as their
// value.
void ExpectCapacities(const DosingSetLines& l, const char* d1, const char* d7, const char* d30) {
  EXPECT_EQ(l.capacity[0], d1);
  EXPECT_EQ(l.capacity[1], d7);
  EXPECT_EQ(l.capacity[2], d30);
}

}  // namespace

TEST(DosingSkeleton, UnitsAndRateTexts) {
  // Metric rates print three decimals in l/hour: 0.41234 becomes "0.412".
  EXPECT_EQ(DosingRateText(0.41234, DosingUnitsFor(UnitsMetric)), "0.412l/hour");
  // US rates turn litres an hour into US gallons a day: 1.0 x 24 x 0.264 = 6.336.
  EXPECT_EQ(DosingRateText(1.0, DosingUnitsFor(UnitsUS)), "6.336USGPD");
  EXPECT_EQ(CapacityText(1.0, 30, DosingUnitsFor(UnitsUS)), "190");  // 720 l x 0.264
  // A zero gravity, or a zero last argument, gives a rate of 0.
  EXPECT_EQ(SolutionRate(100, 10, 1, 0, 100), 0);                     // no gravity, no rate
  EXPECT_EQ(SolutionRate(100, 10, 1, 1.1, 0), 0);
}

TEST(DosingSkeleton, OneTrainOnePumpShowsThePlantRateOnEveryLine) {
  // One train and one pump put the whole plant rate, 0.5 l/h, on every line. The common
  // arrangement splits its text, with the pump count in pumpLine and the rating in ratingLine.
  const DosingSetLines l = LayOutDosingSet(0.5, ArrangeCommonSet, 1, 1, DosingUnitsFor(UnitsMetric));
  EXPECT_TRUE(l.common);
  EXPECT_EQ(l.pumpLine, "1");
  EXPECT_EQ(l.ratingLine, " dosing pumps each rated at 0.500l/hour");
  EXPECT_EQ(l.oneTrainLine, "Minimum pump flow, one pump and one train = 0.500l/hour");
  EXPECT_EQ(l.allPumpsLine, "Minimum pump flow, all pumps and one train = 0.500l/hour");
  // With one train a set per train and a pump per train are the same.
  const DosingSetLines a0 = LayOutDosingSet(0.5, ArrangeSetPerTrain, 1, 3, DosingUnitsFor(UnitsMetric));
  const DosingSetLines a2 = LayOutDosingSet(0.5, ArrangePumpPerTrain, 1, 3, DosingUnitsFor(UnitsMetric));
  EXPECT_FALSE(a0.common);
  EXPECT_EQ(a0.pumpLine, a2.pumpLine);
  EXPECT_EQ(a0.capacity, a2.capacity);
}

TEST(DosingSkeleton, PumpCountMovesOnlyRatingAndAllPumpsLines) {
  const DosingUnits u = DosingUnitsFor(UnitsMetric);
  // Common set of 1.2 l/h on two trains. The one-train line is 1.2 / 2 = 0.6 whatever the pumps,
  // while the rating divides by the pump count. So only the rating and all-pumps lines move, and
  // capacities follow the plant rate alone.
  const DosingSetLines p2 = LayOutDosingSet(1.2, ArrangeCommonSet, 2, 2, u);
  const DosingSetLines p4 = LayOutDosingSet(1.2, ArrangeCommonSet, 2, 4, u);
  EXPECT_NE(p2.ratingLine, p4.ratingLine);
  EXPECT_NE(p2.allPumpsLine, p4.allPumpsLine);
  EXPECT_EQ(p2.oneTrainLine, p4.oneTrainLine);
  EXPECT_EQ(p2.capacity, p4.capacity);
}

TEST(AntiscalantDosing, WorkedPlantInEveryArrangement) {
  const ProjectState s = AntiscalantPlant(10);
  // The feed dose is the concentrate level over the concentration factor 100 / (100 - 75) = 4, so
  // 10 / 4 = 2.5 mg/l.
  const AntiscalantFeed f = AntiscalantFeedDose(s);
  EXPECT_TRUE(f.valid);
  EXPECT_DOUBLE_EQ(f.dose, 2.5);
  // 133.33 m3/h x 2.5 g/m3 = 333.3 g/h of product. Over gravity 1.15 that gives 0.28986 l/h at 100
  // % strength.
  EXPECT_NEAR(AntiscalantRate(s, kM3h, 100), 0.28986, 1e-5);

  // One set per train: each of the two pumps runs at 0.28986 / 2 = 0.145 l/h, and the tank holds
  // one train's use, 3.48 -> "3", 24.3 -> "24", 104.3 -> "104". The pump count argument 3 plays no
  // part.
  const DosingSetLines a0 = AntiscalantDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 3);
  EXPECT_FALSE(a0.common);
  EXPECT_EQ(a0.pumpLine, "2 dosing pumps each rated at 0.145l/hour");
  ExpectCapacities(a0, "3", "24", "104");

  // Common set with 3 pumps: rating 0.28986 / 3 = 0.097, one pump per train 0.28986 / 2 = 0.145,
  // all pumps per train 0.28986 / 6 = 0.048. The tank holds the plant's use: 6.96 -> "7", 48.7 ->
  // "49", 208.7 -> "209".
  const DosingSetLines a1 = AntiscalantDosingSet(s, kM3h, ArrangeCommonSet, 100, 3);
  EXPECT_TRUE(a1.common);
  EXPECT_EQ(a1.pumpLine, "3");
  EXPECT_EQ(a1.ratingLine, " dosing pumps each rated at 0.097l/hour");
  EXPECT_EQ(a1.oneTrainLine, "Minimum pump flow, one pump and one train = 0.145l/hour");
  EXPECT_EQ(a1.allPumpsLine, "Minimum pump flow, all pumps and one train = 0.048l/hour");
  ExpectCapacities(a1, "7", "49", "209");

  // A pump per train rates its pumps as a set per train does, but sizes one tank for the whole
  // plant.
  const DosingSetLines a2 = AntiscalantDosingSet(s, kM3h, ArrangePumpPerTrain, 100, 3);
  EXPECT_EQ(a2.pumpLine, a0.pumpLine);
  ExpectCapacities(a2, "7", "49", "209");
}

TEST(AntiscalantDosing, UsUnitsAndHalfStrength) {
  const ProjectState us = AntiscalantPlant(10, 2, UnitsUS);
  // US units: 0.145 l/h x 24 x 0.264 = 0.918 USGPD. Each train's 3.48, 24.3 and 104.3 litres x
  // 0.264 round to 1, 6 and 28 gallons.
  const DosingSetLines a0 = AntiscalantDosingSet(us, kM3h, ArrangeSetPerTrain, 100, 1);
  EXPECT_EQ(a0.pumpLine, "2 dosing pumps each rated at 0.918USGPD");
  ExpectCapacities(a0, "1", "6", "28");

  const ProjectState s = AntiscalantPlant(10);
  // The rate scales as 100 / strength, so a 50 % tank solution needs twice the flow.
  EXPECT_DOUBLE_EQ(AntiscalantRate(s, kM3h, 50), 2 * AntiscalantRate(s, kM3h, 100));
  // A common set at 50 % holds twice the 100 % figures: 13.9, 97.4 and 417.4 litres.
  ExpectCapacities(AntiscalantDosingSet(s, kM3h, ArrangeCommonSet, 50, 1), "14", "97", "417");
}

TEST(AntiscalantDosing, RecoveryReadsTheNearestRowAndTheExactFactor) {
  ProjectState s = AntiscalantPlant(10);
  // 74.6 % reads the 75 row of the table, yet divides by the exact factor 100 / (100 - 74.6).
  s.Recovery = 74.6;
  EXPECT_DOUBLE_EQ(AntiscalantFeedDose(s).dose, 10 / (100 / 25.4));
  s.AntiscalantDose(74, 2) = 40;
  s.Recovery = 74.5;  // a half goes to the even row
  // Row 74 supplies the level 40, while the factor still uses 74.5 itself: 40 / (100 / 25.5).
  EXPECT_DOUBLE_EQ(AntiscalantFeedDose(s).dose, 40 / (100 / 25.5));
}

TEST(AntiscalantDosing, GridCellsAndValidity) {
  struct Case {
    double level;
    int16_t done;
    double recovery;
    int units;
    int strength;
    const char* dose;
    const char* rate;
  };
  // Levels up to 998 give level / 4 at 75 %. Level 999, no projection, 0 or 100 % recovery, or a
  // recovery rounding past the rows each give "n/a" and an invalid feed dose. Grid rates print two
  // decimals: 3 mg/l gives 0.348 -> "0.35l/hour", doubled at 50 % strength.
  const Case cases[] = {
      {12, 1, 75, UnitsMetric, 100, "3.0mg/l", "0.35l/hour"},
      {12, 1, 75, UnitsMetric, 50, "3.0mg/l", "0.70l/hour"},
      {12, 1, 75, UnitsUS, 100, "3.0mg/l", "2.20USGPD"},
      {500, 1, 75, UnitsMetric, 100, "125.0mg/l", "14.49l/hour"},  // a large level is still a dose
      {998, 1, 75, UnitsMetric, 100, "249.5mg/l", "28.93l/hour"},
      {999, 1, 75, UnitsMetric, 100, "n/a", nullptr},         // cannot treat the water
      {12, 0, 75, UnitsMetric, 100, "n/a", nullptr},          // no projection yet
      {12, 1, 0, UnitsMetric, 100, "n/a", nullptr},           // no recovery to divide by
      {12, 1, 100, UnitsMetric, 100, "n/a", nullptr},
      {12, 1, 99.6, UnitsMetric, 100, "n/a", nullptr},  // its row lies past the tables
  };
  for (const Case& c : cases) {
    // Each case rebuilds the projection, so one case's done flag or recovery cannot carry into the
    // next.
    ProjectState s = AntiscalantPlant(c.level, 2, c.units);
    s.ProjectionDone = c.done;
    s.Recovery = c.recovery;
    EXPECT_EQ(AntiscalantDoseCell(s), c.dose) << c.level << " " << c.recovery;
    EXPECT_EQ(AntiscalantFeedDose(s).valid, c.rate != nullptr);
    // Invalid cases have no rate text to compare, which is what the null rate marks.
    if (c.rate) {
      EXPECT_EQ(AntiscalantRateCell(s, kM3h, c.strength), c.rate) << c.level;
    }
  }
  ProjectState s = AntiscalantPlant(12);
  // Product 0, an index past the table, a fraction and a negative each fail validation and give a
  // zero rate.
  for (double product : {0.0, 10.0, 2.5, -1.0}) {
    s.AntiscalantProduct = product;
    EXPECT_FALSE(AntiscalantFeedDose(s).valid) << product;
    EXPECT_EQ(AntiscalantRate(s, kM3h, 100), 0) << product;
  }
}

TEST(BiocideDosing, ContinuousMt2) {
  ProjectState s = Plant();
  s.BiocideProduct = 3;
  s.BiocideDose = 3;
  // Continuous biocide at 3 mg/l gives 0.388 l/h for the plant and 0.194 for each train's pump. A
  // train's tank holds 4.66, 32.6 and 139.8 litres, shown rounded.
  const BiocideDosingSetResult b = BiocideDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 1);
  // The biocide dose cell prints no decimals.
  EXPECT_EQ(b.doseCell, "3mg/l");
  EXPECT_EQ(b.lines.pumpLine, "2 dosing pumps each rated at 0.194l/hour");
  ExpectCapacities(b.lines, "5", "33", "140");
  EXPECT_EQ(b.rateCell, "0.388l/hour");
  // A common set holds the plant's tank, as a pump per train does.
  const BiocideDosingSetResult c = BiocideDosingSet(s, kM3h, ArrangeCommonSet, 100, 2);
  const BiocideDosingSetResult p = BiocideDosingSet(s, kM3h, ArrangePumpPerTrain, 100, 2);
  EXPECT_EQ(c.lines.capacity, p.lines.capacity);
  // Biocide lines read "Pump flow", not "Minimum pump flow". One pump is 0.388 / 2 trains = 0.194,
  // and all pumps are 0.388 / (2 trains x 2 pumps) = 0.097.
  EXPECT_EQ(c.lines.oneTrainLine, "Pump flow, one pump and one train = 0.194l/hour");
  EXPECT_EQ(c.lines.allPumpsLine, "Pump flow, all pumps and one train = 0.097l/hour");
  // US units: rates x 24 x 0.264, capacities x 0.264.
  s.UnitSystem = UnitsUS;
  const BiocideDosingSetResult us = BiocideDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 1);
  // This is worked from the unrounded rate: 0.388 x 6.336 would give 2.458, not 2.461.
  EXPECT_EQ(us.rateCell, "2.461USGPD");
  EXPECT_EQ(us.lines.pumpLine, "2 dosing pumps each rated at 1.230USGPD");
  // A train's 4.66, 32.6 and 139.8 litres x 0.264 round to 1, 9 and 37 gallons.
  ExpectCapacities(us.lines, "1", "9", "37");
}

TEST(BiocideDosing, IntermittentKq20) {
  ProjectState s = Plant();
  s.BiocideProduct = 2;
  s.BiocideDose = 50;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = 60;
  s.BiocideInterval = "14";
  s.BiocideIntervalUnit = 1;
  // 50 mg/l on 133.33 m3/h is 6.667 kg an hour, dosed for 60 minutes each application, every 14
  // days.
  const BiocideDosingSetResult b2 = BiocideDosingSet(s, kM3h, ArrangePumpPerTrain, 100, 1);
  // 6.667 kg an application, not rounded before sizing the tank.
  ExpectCapacities(b2.lines, "5.4", "5.4", "16.3");
  EXPECT_EQ(b2.lines.pumpLine, "2 dosing pumps each rated at 2.714l/hour");
  EXPECT_EQ(b2.rateCell, "5.429l/hour");
  // A set per train holds half the plant's product: 2.7, 2.7 and 8.1.
  ExpectCapacities(BiocideDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 1).lines, "2.7", "2.7", "8.1");
  // The rating lines do not depend on the mode.
  s.BiocideIntermittent = Value::boolean(false);
  const BiocideDosingSetResult cont = BiocideDosingSet(s, kM3h, ArrangePumpPerTrain, 100, 1);
  EXPECT_EQ(cont.lines.pumpLine, b2.lines.pumpLine);
  EXPECT_EQ(cont.rateCell, b2.rateCell);
  // Continuous dosing of the same product sizes the tank for a full day of pumping: 5.429 x 24 =
  // 130.
  EXPECT_EQ(cont.lines.capacity[0], "130");
}

TEST(BiocideDosing, ApplicationsByInterval) {
  struct Case {
    const char* interval;
    int16_t unit;
    double n1, n7, n30;
  };
  // Unit 1 counts days, 2 weeks, and 0 scales by 0.04166666 a day. Applications over a span round
  // up, so 30 days at a 14-day interval gives 3, and at 7 days gives 5.
  const Case cases[] = {
      {"14", 1, 1, 1, 3},
      {"2", 2, 1, 1, 3},   // two weeks
      {"1", 2, 1, 1, 5},   // one week
      {"12", 0, 2, 14, 60},  // 12 x 0.04166666 = 0.49999992 days
  };
  for (const Case& c : cases) {
    ProjectState s = Plant();
    s.BiocideInterval = c.interval;
    s.BiocideIntervalUnit = c.unit;
    const double I = BiocideIntervalDays(s);
    // With the 12 interval of unit 0, 1 / 0.49999992 lies just above 2, yet the count stays 2,
    // with 14 for 7 days and 60 for 30. So the tiny excess left by the factor does not add an
    // application.
    EXPECT_EQ(BiocideApplications(1, I), c.n1) << c.interval;
    EXPECT_EQ(BiocideApplications(7, I), c.n7) << c.interval;
    EXPECT_EQ(BiocideApplications(30, I), c.n30) << c.interval;
  }
  ProjectState s = Plant();
  s.BiocideInterval = "12";
  s.BiocideIntervalUnit = 0;
  EXPECT_DOUBLE_EQ(BiocideIntervalDays(s), 0.49999992);
}

TEST(BiocideDosing, IntermittentWithoutAnIntervalShowsNoCapacity) {
  ProjectState s = Plant();
  s.BiocideProduct = 2;
  s.BiocideDose = 50;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = 60;
  // An empty, non-numeric, zero or negative interval yields no application count. Every capacity
  // then reads "n/a", while the pump rate, which does not use the interval, stays 5.429.
  for (Value interval : {Value(), Value("weekly"), Value("0"), Value(-3)}) {
    s.BiocideInterval = interval;
    const BiocideDosingSetResult b = BiocideDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 1);
    ExpectCapacities(b.lines, "n/a", "n/a", "n/a");
    EXPECT_EQ(b.rateCell, "5.429l/hour");
  }
}

TEST(BiocideDosing, NoProductComputesWithItsGravityAndNoApplications) {
  ProjectState s = Plant();
  s.BiocideProduct = 0;
  s.BiocideDose = 0;
  // Product 0 still goes through the division with its table gravity, and the zero dose gives zero
  // everywhere.
  const BiocideDosingSetResult b = BiocideDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 1);
  EXPECT_EQ(b.doseCell, "0mg/l");
  EXPECT_EQ(b.rateCell, "0.000l/hour");
  ExpectCapacities(b.lines, "0", "0", "0");
  // An index past the product table behaves as none: its cell reads "Not Selected" and laying out
  // the set must not throw.
  s.BiocideProduct = 9;  // from a file: counts as none
  EXPECT_EQ(BiocideProductCell(s), "Not Selected");
  EXPECT_NO_THROW(BiocideDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 1));
}

TEST(CoagulantDosing, WorkedPlantMetricAndUs) {
  ProjectState s = Plant();
  s.CoagulantProduct = 1;  // gravity 1.06
  s.CoagulantDose[1] = 0.1;
  s.CoagulantDose[2] = 1;
  s.CoagulantDose[3] = 5;
  s.FilterLossPct = 3;
  // The feed is raised by the 3 % filter loss: 133.33 x 1.03 = 137.33 m3/h. At the top dose of 5
  // mg/l that is 686.7 g/h, and over gravity 1.06 it is 0.648 l/h, or 0.324 for each of 2 pumps.
  const CoagulantDosingSetResult c = CoagulantDosingSet(s, kM3h, 100, 2);
  EXPECT_EQ(c.gridRate, "0.648l/hour");
  EXPECT_EQ(c.pumpCount, "2");
  EXPECT_EQ(c.ratingLine, " dosing pumps each rated at 0.324l/hour");
  // Each flow row holds four figures: the rate over 2, over 4, whole, and over 2 again. Rows 0, 1
  // and 2 use the doses 0.1, 1 and 5 mg/l, so the smallest, 0.0065, prints as "0.00".
  const std::array<std::string, 4> maxFlows = {"0.32", "0.16", "0.65", "0.32"};
  const std::array<std::string, 4> avgFlows = {"0.06", "0.03", "0.13", "0.06"};
  const std::array<std::string, 4> minFlows = {"0.01", "0.00", "0.01", "0.01"};
  EXPECT_EQ(c.flows[2], maxFlows);
  EXPECT_EQ(c.flows[1], avgFlows);
  EXPECT_EQ(c.flows[0], minFlows);
  // At the top dose: 0.648 x 24 = 15.5 -> "16", x 168 = 108.8, x 720 = 466.4. The middle row is a
  // fifth of these and the bottom row a fiftieth.
  EXPECT_EQ(c.capacity[2], (std::array<std::string, 3>{"16", "109", "466"}));
  EXPECT_EQ(c.capacity[1], (std::array<std::string, 3>{"3", "22", "93"}));
  EXPECT_EQ(c.capacity[0], (std::array<std::string, 3>{"0", "2", "9"}));
  // The flow is converted with the caller's factor, as in every other set.
  EXPECT_EQ(CoagulantDosingSet(s, 2 * kM3h, 100, 2).gridRate, "1.296l/hour");

  s.UnitSystem = UnitsUS;
  const CoagulantDosingSetResult us = CoagulantDosingSet(s, kM3h, 100, 2);
  // 0.648 x 24 x 0.264 = 4.104 USGPD, and 466.4 litres x 0.264 = 123 gallons.
  EXPECT_EQ(us.gridRate, "4.104USGPD");
  EXPECT_EQ(us.ratingLine, " dosing pumps each rated at 2.052USGPD");
  EXPECT_EQ(us.capacity[2], (std::array<std::string, 3>{"4", "29", "123"}));
}

TEST(CoagulantDosing, NoCoagulantDosesNothing) {
  ProjectState s = Plant();
  s.CoagulantProduct = 0;
  // A dose left in the state must not be used once no coagulant is chosen.
  s.CoagulantDose[3] = 5;  // left by an earlier choice
  s.FilterLossPct = 0;
  EXPECT_EQ(CoagulantDosingSet(s, kM3h, 100, 1).gridRate, "0.000l/hour");
  EXPECT_EQ(CoagulantDosingSet(s, kM3h, 100, 1).capacity[2][2], "0");
  s.CoagulantProduct = 12;  // from a file: counts as none
  EXPECT_EQ(CoagulantDosingSet(s, kM3h, 100, 1).gridRate, "0.000l/hour");
  EXPECT_EQ(CoagulantProductCell(s), "Not Selected");
}

TEST(DechlorDosing, WorkedExamples) {
  ProjectState s = Plant();
  s.DechlorProduct = 2;
  s.FreeChlorine = 1.0;
  s.DechlorRatio = 1.8;
  s.DechlorPoint = 1;
  s.FilterLossPct = 3;
  // 1.0 mg/l chlorine at ratio 1.8 doses 1.8 mg/l. After the filters the plain 133.33 m3/h carries
  // 240 g/h, which at strength 20 comes to 1.2 l/h.
  EXPECT_NEAR(DechlorRate(s, kM3h, 20), 1.2, 1e-12);
  const DosingSetLines a1 = DechlorDosingSet(s, kM3h, ArrangeCommonSet, 20, 2);
  // Common set, 2 pumps on 2 trains: rating 1.2 / 2 = 0.6, one pump per train 1.2 / 2, all pumps
  // per train 1.2 / 4 = 0.3. The tank holds 28.8 -> "29", 201.6 -> "202" and 864 litres.
  EXPECT_EQ(a1.ratingLine, " dosing pumps each rated at 0.600l/hour");
  EXPECT_EQ(a1.oneTrainLine, "Minimum pump flow, one pump and one train = 0.600l/hour");
  EXPECT_EQ(a1.allPumpsLine, "Minimum pump flow, all pumps and one train = 0.300l/hour");
  ExpectCapacities(a1, "29", "202", "864");
  EXPECT_EQ(DechlorDoseCell(s), "1.8mg/l");

  s.DechlorProduct = 1;  // a 30 % solution
  s.DechlorPoint = 0;    // before the filters
  // The 30 % product divides the ratio dose by 0.3: 1.0 x 1.8 / 0.3 = 6 mg/l.
  EXPECT_DOUBLE_EQ(DechlorDose(s), 6);
  EXPECT_EQ(DechlorDoseCell(s), "6.0mg/l");
  // Before the filters the feed includes the 3 % loss: 137.33 m3/h x 6 g/m3 = 824 g/h, which gives
  // 0.824 l/h at 100 % strength.
  EXPECT_EQ(DechlorRateCell(s, kM3h, 100), "0.824l/hour");
  const DosingSetLines a2 = DechlorDosingSet(s, kM3h, ArrangePumpPerTrain, 100, 2);
  EXPECT_EQ(a2.pumpLine, "2 dosing pumps each rated at 0.412l/hour");
  // Pump per train: 0.824 / 2 = 0.412 per pump, with the plant's tank at 19.8 -> "20", 138.4 and
  // 593.3 litres.
  ExpectCapacities(a2, "20", "138", "593");

  // After the filters every figure loses the filter loss.
  s.DechlorPoint = 1;
  EXPECT_NEAR(DechlorRate(s, kM3h, 100) * 1.03, 0.824, 1e-3);

  s.DechlorProduct = 0;
  // Without a product the dose cell reads "n/a", yet rates, ratings and capacities show zeros.
  EXPECT_EQ(DechlorDoseCell(s), "n/a");
  EXPECT_EQ(DechlorRateCell(s, kM3h, 100), "0.000l/hour");
  const DosingSetLines none = DechlorDosingSet(s, kM3h, ArrangeCommonSet, 100, 2);
  EXPECT_EQ(none.ratingLine, " dosing pumps each rated at 0.000l/hour");
  ExpectCapacities(none, "0", "0", "0");
}

TEST(PhDosing, StrengthListsAndRows) {
  // The lists come from the shared strength table: 6 sulphuric, 7 caustic and 6 hydrochloric rows,
  // strongest first.
  EXPECT_EQ(StrengthListItems(PhSulphuricAcid),
            (std::vector<std::string>{"98%w/w H2SO4", "96%w/w H2SO4", "77%w/w H2SO4", "50%w/w H2SO4",
                                      "40%w/w H2SO4", "34.6%w/w H2SO4"}));
  EXPECT_EQ(StrengthListItems(PhCausticSoda),
            (std::vector<std::string>{"100%w/w NaOH", "50%w/w NaOH", "47%w/w NaOH", "32%w/w NaOH",
                                      "27.5%w/w NaOH", "22.5%w/w NaOH", "15%w/w NaOH"}));
  EXPECT_EQ(StrengthListItems(PhHydrochloricAcid),
            (std::vector<std::string>{"36%w/w HCl", "34%w/w HCl", "32%w/w HCl", "30%w/w HCl", "28%w/w HCl",
                                      "27%w/w HCl"}));
  // Rows 0 and 20 carry kind 0 and belong to no chemical; the three groups lie between them.
  EXPECT_EQ(PhStrengthTable()[0].kind, 0);
  EXPECT_EQ(PhStrengthTable()[20].kind, 0);

  struct Case {
    double ph, acid;
    int kind, offset;
    const char* product;
  };
  // PhCorrection 1 picks the acid by AcidType (1 sulphuric, 2 hydrochloric), and 2 picks caustic
  // soda whatever the acid. 0 and 5 need no chemical. The groups' rows start at 1, 7 and 14.
  const Case cases[] = {{0, 2, PhSulphuricAcid, 1, "Not Required"},
                        {1, 1, PhSulphuricAcid, 1, "H2SO4"},
                        {1, 2, PhHydrochloricAcid, 14, "HCl"},
                        {2, 2, PhCausticSoda, 7, "NaOH"},
                        {5, 1, PhSulphuricAcid, 1, "Not Required"}};
  for (const Case& c : cases) {
    ProjectState s = Plant();
    s.PhCorrection = c.ph;
    s.AcidType = c.acid;
    EXPECT_EQ(PhChemicalKind(s), c.kind) << c.ph;
    EXPECT_EQ(StrengthRowOffset(c.kind), c.offset) << c.ph;
    EXPECT_EQ(PhProductCell(s), c.product) << c.ph;
  }
  // A stored row outside the group selects the first item.
  EXPECT_EQ(StrengthListIndex(8, 7, 7), 1);
  // Inside a group the index is row minus first row: 8 - 7 = 1 and 13 - 7 = 6. Rows 14 and 7 lie
  // past their groups and row 0 before, and each gives 0.
  EXPECT_EQ(StrengthListIndex(13, 7, 7), 6);
  EXPECT_EQ(StrengthListIndex(14, 7, 7), 0);   // a hydrochloric row with caustic soda
  EXPECT_EQ(StrengthListIndex(7, 1, 6), 0);    // just past the sulphuric rows
  EXPECT_EQ(StrengthListIndex(0, 1, 6), 0);    // none stored
}

TEST(PhDosing, WorkedSulphuricAcid) {
  ProjectState s = Plant();
  s.PhCorrection = 1;
  s.PhChemicalDose = 20;
  // The fourth argument is the stored strength row, row 1 being 98 % sulphuric acid. The plant's
  // 1.479 l/h splits over 2 trains to 0.739 per pump, and one train's tank holds 17.7 -> "18", 124
  // and 532 litres.
  const PhDosingSetResult p = PhCorrectionDosingSet(s, kM3h, 1, ArrangeSetPerTrain, 100, 1);
  EXPECT_EQ(p.lines.pumpLine, "2 dosing pumps each rated at 0.739l/hour");
  ExpectCapacities(p.lines, "18", "124", "532");
  // concCell is the tank concentration, still 100 % here, not the product strength.
  EXPECT_EQ(p.concCell, "100%");
  EXPECT_EQ(p.rateCell, "1.479l/hour");
  EXPECT_EQ(PhDoseCell(s), "20.0mg/l");
  // Another row changes both the strength and the gravity: 50 %, 1.4.
  const PhDosingSetResult p50 = PhCorrectionDosingSet(s, kM3h, 4, ArrangeSetPerTrain, 100, 1);
  EXPECT_EQ(p50.rateCell, "3.810l/hour");
  // No row of the table: no dose.
  EXPECT_EQ(PhCorrectionDosingSet(s, kM3h, 0, ArrangeSetPerTrain, 100, 1).rateCell, "0.000l/hour");
  EXPECT_EQ(PhCorrectionDosingSet(s, kM3h, 25, ArrangeSetPerTrain, 100, 1).rateCell, "0.000l/hour");
  s.PhCorrection = 0;
  EXPECT_EQ(PhDoseCell(s), "n/a");
}

TEST(DosingSummary, FlowLines) {
  ProjectState s = Plant(2);
  // 100 / 0.75 = 133.3 m3/h of feed, printed with one decimal. The per-train lines divide by the 2
  // trains and are flagged only with more than one train.
  DosingFlowLines l = MakeDosingFlowLines(s);
  EXPECT_EQ(l.permeate, "Permeate Flowrate - 100.0 m3/hour");
  EXPECT_EQ(l.feed, "Feed Flowrate - 133.3 m3/hour");
  EXPECT_TRUE(l.perTrain);
  EXPECT_EQ(l.permeatePerTrain, "Permeate Flowrate - 50.0 m3/hour per train.");
  EXPECT_EQ(l.feedPerTrain, "Feed Flowrate - 66.7 m3/hour per train.");
  s.TrainCount = 1;
  EXPECT_FALSE(MakeDosingFlowLines(s).perTrain);
  // No recovery to divide by, an unknown unit: the window still opens.
  s.Recovery = 0;
  // Zero recovery leaves no feed to work out, and flow unit 9 has no conversion. The feed line
  // reads "n/a" and FeedFlowM3h returns 0.
  s.FlowUnit = 9;
  l = MakeDosingFlowLines(s);
  EXPECT_EQ(l.feed, "Feed Flowrate - n/a");
  EXPECT_EQ(FeedFlowM3h(s, FlowToM3hFor(s.FlowUnit)), 0);
}

TEST(DosingSummary, GridTexts) {
  ProjectState s = Plant();
  s.CoagulantProduct = 1;
  // The coagulant dose cell shows the middle dose, CoagulantDose[2].
  s.CoagulantDose[2] = 1.5;
  s.DechlorProduct = 2;
  s.FreeChlorine = 1.1;
  s.DechlorRatio = 1.8;
  s.AntiscalantProduct = 5;
  EXPECT_EQ(CoagulantDoseCell(s), "1.5mg/l");
  // The dechlorination dose is chlorine times ratio: 1.1 x 1.8 = 1.98.
  EXPECT_EQ(DechlorDoseCell(s), "1.98mg/l");
  EXPECT_EQ(DechlorProductCell(s), "SMBS");
  EXPECT_EQ(AntiscalantProductCell(s), Tables().AntiscalantName[5]);
  EXPECT_EQ(StrengthCell(35), "35%");
  s.AntiscalantProduct = 44;
  // An index past the antiscalant name table gives an empty name.
  EXPECT_EQ(AntiscalantProductCell(s), "");
}

TEST(DosingSummary, NoTrainsCountAsOne) {
  // Zero trains count as one, so the single pump carries the whole plant rate, 0.28986 -> 0.290
  // l/h.
  ProjectState s = AntiscalantPlant(10, 0);
  EXPECT_EQ(TrainsOf(s), 1);
  EXPECT_EQ(AntiscalantDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 0).pumpLine,
            "1 dosing pumps each rated at 0.290l/hour");
}

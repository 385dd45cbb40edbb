// The "Dosing Pump Design" block's numbers and texts.
#include <gtest/gtest.h>

#include "core/enums.h"
#include "core/state.h"
#include "report/dosing_pump_block_model.h"

using namespace scl;
using namespace scl::report;

namespace {

// Builds the input in field order: rate, strength, arrangement, pumps, trains, units.
PumpDesignInput In(double rate, double strength, int arrangement, int pumps, int trains,
                   int units) {
  return {rate, strength, arrangement, pumps, trains, units};
}

}  // namespace

TEST(PumpDesignBlock, DeliveryFactorAndUnit) {
  EXPECT_DOUBLE_EQ(UsGallonsPerDay(1.0), 6.336);  // 24 h x 0.264 US gallons to the litre
  EXPECT_EQ(PumpDeliveryUnit(UnitsUS), "USGPD");
  EXPECT_EQ(PumpDeliveryUnit(UnitsMetric), "l/hour");
}

// PlantDelivery is rate x factor x 100 / strength, with a factor of 1 for metric and 6.336 for US.
// So 0.24 at 5 % gives 0.24 x 20 = 4.8, and a strength of 0 or below gives 0.
TEST(PumpDesignBlock, PlantDeliveryFollowsTheStrength) {
  struct Case {
    double rate, strength;
    int units;
    double expected;
  } cases[] = {
      {0.24, 100, UnitsMetric, 0.24},        // as delivered: rate x F
      {0.24, 5, UnitsMetric, 4.8},           // a 5 % solution: twenty times that
      {0.24, 50, UnitsUS, 0.24 * 6.336 * 2}, // 3.04128 US gallons per day
      {0.24, 0, UnitsMetric, 0},             // no strength: nothing to deliver, no division
      {0.24, -5, UnitsUS, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PlantDelivery(c.rate, c.strength, c.units), c.expected, 1e-12)
        << c.rate << " kg/h at " << c.strength << "%";
}

// Arrangement 0 is a pump and tank per train, 1 a common set, 2 a pump per train with a common
// tank; any other value gives no lines. Each line ends in \r. The common set prints delivery /
// pumps, / pumps / trains and / trains, so 0.24 / 2 = 0.12 and 0.24 / 2 / 2 = 0.06. Per train it
// prints delivery / trains: 3.04128 / 3 = 1.01.
TEST(PumpDesignBlock, LinesByArrangement) {
  // Zero pumps or trains count as one, so 0.5 at 100 % prints 0.50 on every common-set line; 1.5
  // at 20 % is 7.50.
  struct Case {
    const char* what;
    PumpDesignInput in;
    std::vector<std::string> lines;
  } cases[] = {
      {"metric common set, 2 pumps, 2 trains",
       In(0.24, 100, 1, 2, 2, UnitsMetric),
       {"There is a common dosing set for all the membrane trains.\r",
        "With 2 pumps, each pump will deliver 0.12l/hour\r",
        "With all pumps and one train operating each pump will deliver 0.06l/hour\r",
        "With one pump and one train operating each pump will deliver 0.12l/hour\r"}},
      {"US set per train, 50 %, 3 trains",
       In(0.24, 50, 0, 1, 3, UnitsUS),
       {"There is one dosing pump and chemical tank per membrane train.\r",
        "With 3 trains, each pump will deliver 1.01USGPD\r"}},
      {"pump per train with a common tank: the same per-train line",
       In(0.24, 50, 2, 1, 3, UnitsUS),
       {"There is one dosing pump per membrane train, using a common chemical tank for all "
        "trains.\r",
        "With 3 trains, each pump will deliver 1.01USGPD\r"}},
      {"one pump, one train: every common-set line shows the plant delivery",
       In(1.5, 20, 1, 1, 1, UnitsMetric),
       {"There is a common dosing set for all the membrane trains.\r",
        "With 1 pumps, each pump will deliver 7.50l/hour\r",
        "With all pumps and one train operating each pump will deliver 7.50l/hour\r",
        "With one pump and one train operating each pump will deliver 7.50l/hour\r"}},
      {"unknown arrangement", In(0.24, 100, 3, 2, 2, UnitsMetric), {}},
      {"negative arrangement", In(0.24, 100, -1, 2, 2, UnitsMetric), {}},
      {"no trains or pumps stored: counted as one, never divided by zero",
       In(0.5, 100, 1, 0, 0, UnitsMetric),
       {"There is a common dosing set for all the membrane trains.\r",
        "With 1 pumps, each pump will deliver 0.50l/hour\r",
        "With all pumps and one train operating each pump will deliver 0.50l/hour\r",
        "With one pump and one train operating each pump will deliver 0.50l/hour\r"}},
      {"no strength stored: nothing to deliver", In(0.5, 0, 0, 1, 2, UnitsMetric),
       {"There is one dosing pump and chemical tank per membrane train.\r",
        "With 2 trains, each pump will deliver 0.00l/hour\r"}},
  };
  // The vectors compare line by line, so a missing or extra line also fails.
  for (const Case& c : cases) EXPECT_EQ(PumpDesignLines(c.in), c.lines) << c.what;
}

TEST(PumpDesignBlock, CommonSetLinesStandAloneForTheCoagulant) {
  // The coagulant's groups print the common-set lines whatever arrangement
  // the input carries, with the US delivery factor and unit.
  const auto lines = CommonSetLines(In(0.55 / 6.336, 100, 0, 1, 1, UnitsUS));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "With 1 pumps, each pump will deliver 0.55USGPD\r");
  // PerTrainLine likewise pays no attention to the arrangement: 0.24 x 6.336 x 2 / 3 = 1.01.
  EXPECT_EQ(PerTrainLine(In(0.24, 50, 1, 1, 3, UnitsUS)),
            "With 3 trains, each pump will deliver 1.01USGPD\r");
}

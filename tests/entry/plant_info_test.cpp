#include "entry/plant_info.h"

#include <gtest/gtest.h>

namespace scl {
namespace {

PlantInfoEntry Entry(const char* flow, bool perTrain, const char* trains) {
  PlantInfoEntry e;
  e.title = "Plant";
  e.flowText = flow;
  e.perTrain = perTrain;
  (perTrain ? e.sizedTrainsText : e.splitTrainsText) = trains;
  // The box the option does not read holds something else entirely.
  (perTrain ? e.splitTrainsText : e.sizedTrainsText) = "9";
  e.unitIndex = 1;
  return e;
}

TEST(PlantInfo, OkStoresAndReopens) {
  struct Case {
    const char* flow;
    bool perTrain;
    const char* trains;
    double storedFlow;
    int storedTrains;
    const char* shownFlow;
  };
  const Case cases[] = {
      {"300", false, "3", 300, 3, "300"},
      {"100", true, "3", 300, 3, "100"},
      {"100", true, "2.5", 250, 2, "125"},   // the total takes the count as typed
      {"12,5", false, "1", 12.5, 1, "12.5"},  // a decimal comma, as in the analysis boxes
      {"1,000", false, "1", 1, 1, "1"},        // no thousands separator either way
      {"12.5 m3/hour", false, "1", 12.5, 1, "12.5"},
      {"10", false, "3.5", 10, 4, "10"},     // halves go to the even count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    ProjectState s;
    ApplyStartupValues(s);
    ASSERT_FALSE(SavePlantInfo(s, Entry(c.flow, c.perTrain, c.trains)));
    EXPECT_DOUBLE_EQ(s.PermeateFlow.num(), c.storedFlow);
    EXPECT_EQ(s.PerTrainFlow, c.perTrain);
    EXPECT_EQ(s.TrainCount, c.storedTrains);
    EXPECT_EQ(s.FlowUnit, 2);
    const PlantInfoView v = PlantInfoFromState(s);
    EXPECT_EQ(v.flowText, c.shownFlow);
    EXPECT_EQ(v.perTrain, c.perTrain);
    EXPECT_EQ(v.trainsText, std::to_string(c.storedTrains));
    EXPECT_EQ(v.unitIndex, 1);
  }
}

TEST(PlantInfo, TrainCountOutOfRangeIsRefused) {
  for (const char* trains : {"0", "0.5", "-1", "32767.5", "40000", "x"}) {
    SCOPED_TRACE(trains);
    for (bool perTrain : {false, true}) {
      ProjectState s;
      ApplyStartupValues(s);
      s.TrainCount = 4;
      s.PermeateFlow = 80;
      const auto refusal = SavePlantInfo(s, Entry("100", perTrain, trains));
      ASSERT_TRUE(refusal);
      EXPECT_EQ(refusal->text, "The number of trains must be a whole number from 1 to 32767");
      EXPECT_EQ(s.TrainCount, 4);
      EXPECT_DOUBLE_EQ(s.PermeateFlow.num(), 80);
      EXPECT_EQ(s.PlantName.text(), "Unknown");
    }
  }
  ProjectState s;
  ApplyStartupValues(s);
  EXPECT_FALSE(SavePlantInfo(s, Entry("1", true, "32767.4")));
  EXPECT_EQ(s.TrainCount, 32767);
}

TEST(PlantInfo, DamagedValuesOpenSafely) {
  ProjectState s;
  ApplyStartupValues(s);
  s.PerTrainFlow = true;
  s.TrainCount = 0;
  s.PermeateFlow = 70;
  s.FlowUnit = 7;
  s.MembraneType = 11;
  const PlantInfoView v = PlantInfoFromState(s);
  EXPECT_EQ(v.flowText, "70");
  EXPECT_EQ(v.unitIndex, -1);
  EXPECT_EQ(v.membraneIndex, -1);
  s.MembraneType = 8;
  EXPECT_TRUE(MembraneNeedsNote(PlantInfoFromState(s).membraneIndex));
}

}  // namespace
}  // namespace scl

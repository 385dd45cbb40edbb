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
      {"12,5", false, "1", 12.5, 1, "12.5"},  // a decimal comma, as in the analysis boxes
      {"1,000", false, "1", 1000, 1, "1000"},  // a comma between groups of three groups them
      {"1,234.5", false, "1", 1234.5, 1, "1234.5"},
      {"1e7", true, "100", 1e9, 100, "10000000"},  // the largest flow, per train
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
  // A count is whole: 2.5 trains of 100 are not 250 in 2 trains.
  for (const char* trains : {"0", "0.5", "2.5", "-1", "101", "32767.5", "40000", "x", "1\n2"}) {
    SCOPED_TRACE(trains);
    for (bool perTrain : {false, true}) {
      ProjectState s;
      ApplyStartupValues(s);
      s.TrainCount = 4;
      s.PermeateFlow = 80;
      const auto refusal = SavePlantInfo(s, Entry("100", perTrain, trains));
      ASSERT_TRUE(refusal);
      EXPECT_EQ(refusal->text, "The number of trains must be a whole number from 1 to 100");
      EXPECT_EQ(s.TrainCount, 4);
      EXPECT_DOUBLE_EQ(s.PermeateFlow.num(), 80);
      EXPECT_EQ(s.PlantName.text(), "Unknown");
    }
  }
  ProjectState s;
  ApplyStartupValues(s);
  EXPECT_FALSE(SavePlantInfo(s, Entry("1", true, "100")));
  EXPECT_EQ(s.TrainCount, 100);
}

// The flow of one train times the trains must stay a flow the plant can hold:
// 1e308 per train in 2 trains is no flow at all.
TEST(PlantInfo, FlowOfAllTrainsOutOfRangeIsRefused) {
  for (const auto& [flow, trains] : {std::pair{"1e308", "2"}, {"1E304", "100"}, {"2e7", "51"}}) {
    SCOPED_TRACE(flow);
    ProjectState s;
    ApplyStartupValues(s);
    s.PermeateFlow = 80;
    const auto refusal = SavePlantInfo(s, Entry(flow, true, trains));
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->text.find("must be a number from 0.24 to 1,000,000,000 m3/day"), std::string::npos)
        << refusal->text;
    EXPECT_DOUBLE_EQ(s.PermeateFlow.num(), 80);
  }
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

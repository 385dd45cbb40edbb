#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fieldlist.h"
#include "core/profile.h"
#include "core/project_file.h"
#include "core/recent_files.h"
#include "core/safe_file.h"
#include "core/numtext.h"
#include "core/tables.h"
#include "entry/feed_water.h"
#include "projection/projection.h"
#include "projection/projection_display.h"
#include "file_test_support.h"
#include "support/finite_state.h"

using namespace scl;
using scl::testing::Fixture;
using scl::testing::StartupState;
using scl::testing::TempDir;

namespace {

// A design with every saved variable away from its start-up value, in the
// condition a load leaves it (feed = raw, dosed 0, totals and temperature
// worked out, one concentrate pH for every recovery).
ProjectState PopulatedDesign() {
  ProjectState s = StartupState();
  s.PlantName = "Plant \"North\", phase 2\r\nsecond line";
  s.UserNote = "note, with a comma\r\nand a line break";
  s.PreparedBy = "12345";  // numeric text stays text
  s.PermeateFlow = 1234.5;
  s.FlowUnit = 3;
  s.TrainCount = 4;
  s.PerTrainFlow = true;
  s.WaterSourceIndex = 4;
  s.WaterSourceText = "River Intake";  // typed, not a list text
  s.MembraneType = 5;
  s.ProjectionDate = Date{2026, 12, 14};
  const double raw[18] = {100.25, 20.5, 50.125, 3.3, 0.05, 0.02, 0.013, 1.1, 0.007,
                          150.75, 100.1, 200.2, 10.01, 0.45, 15.3, 0.3, 2.2, 0.1};
  double tds = 0;
  for (int i = 0; i <= 17; ++i) {
    s.RawAnalysis[i] = raw[i];
    s.FeedAnalysis[i] = raw[i];
    s.DosedAnalysis[i] = 0;
    tds += raw[i];
  }
  s.RawTDS = tds;
  s.BalancingAnion = 1;
  s.BalancingCation = 1;
  s.BrineAnalysis[0] = 401.5;
  s.BrineAnalysis[5] = Value();  // empty concentrate values stay empty
  s.BrineAnalysis[9] = "603.2";   // text as a window stored it
  s.BrineAnalysis[11] = 1e-07;
  s.TemperatureEntered = 77;
  s.TemperatureUnit = "F";
  s.TemperatureC = 25.0;
  s.FeedPh = 7.8;
  s.DosedPh = 6.9;
  s.PhCorrection = 1;
  s.AcidType = 2;
  s.PhChemicalDose = 12.34;
  s.Recovery = 80;
  for (int r = 0; r <= 99; ++r) s.PhByRecovery[r] = 8.15;
  s.BrineFixed = 1;
  s.AntiscalantProduct = 7;
  s.AntiscalantTankConc = 25;

  s.CoagulantProduct = 2;
  s.CoagulantMode = 1;
  s.CoagulantDose[1] = 1.5;
  s.CoagulantDose[2] = 2.5;
  s.CoagulantDose[3] = 3.75;
  s.FilterLossPct = 5;
  s.CoagulantTankConc = 50;
  s.TurbidityClass = 2;
  s.ColourClass = 1;
  s.DechlorProduct = 2;
  s.DechlorRatio = 2.4;
  s.DechlorPoint = 0;
  s.PrecleanBiocide = 1;
  s.FreeChlorine = 0.5;
  s.DechlorTankConc = 20;
  s.BiocideProduct = 3;
  s.BiocideOwnChoice = 0;
  s.BiocideIntermittent = Value::boolean(true);
  s.BiocideDose = 30;
  s.BiocideMinutes = 45;
  s.BiocideInterval = "3";
  s.BiocideIntervalUnit = 1;
  s.BiocideTankConc = 50;
  const int16_t arrangement[5] = {0, 1, 2, 0, 1};
  for (int k = 1; k <= 4; ++k) s.DosingArrangement[k] = arrangement[k];
  const int16_t pumps[5] = {2, 3, 1, 4, 2};
  for (int k = 0; k <= 4; ++k) s.PumpCount[k] = pumps[k];
  s.PhTankConc = 35;
  s.PhStrengthRow = 7;
  s.EnquiryMode = 1;
  s.EnquiryPeriodCount = 6;
  s.EnquiryPeriodUnit = 3;
  for (int r = 0; r <= 6; ++r) {
    if (r == 3) continue;  // an empty row
    s.EnquiryQty[r] = r + 1;
    s.EnquiryPack[r] = 1 + r % 5;
  }
  s.DeliveryTerms = 2;
  s.DeliveryDestination = "Quay \"B\", Port Aline";
  s.StageCount = 3;
  s.StageArrangement = 2;
  const int16_t vessels[3] = {10, 5, 3}, elements[3] = {7, 7, 6};
  const double tanks[3] = {1000.5, 800, 600}, volumes[3] = {1500.25, 950, 700};
  for (int st = 0; st <= 2; ++st) {
    s.VesselsPerStage[st] = vessels[st];
    s.ElementsPerVessel[st] = elements[st];
    s.CipTankVolume[st] = tanks[st];
    s.CleaningVolume[st] = volumes[st];
  }
  s.ElementType = 1;
  s.ElementVolume[3] = 12;
  s.CipTankAuto = false;
  s.PipeLength = 35.5;
  s.PipeLengthUnit = 0;
  s.PipeDiameterIndex = 6;
  s.PipeDiameterUnit = 0;
  s.PipeworkPercent = 25;
  s.PipeworkByPercent = false;
  s.PrimaryFoulant = 3;
  for (int k = 0; k <= 7; ++k) s.SecondaryFoulants[k] = k % 2 == 1;
  s.FoulingLevel = 2;
  s.CleansPerYear = 12;
  s.AutoSelectCleaners = 0;
  s.CleanerPreference = 1;
  s.PrimaryCleaner = 4;
  s.SecondaryCleaner = 9;
  s.CleaningDesigned = true;
  return s;
}

// Records of a file split at CR LF (for fixtures without line breaks in
// their texts), and joined again.
std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto end = bytes.find("\r\n", at);
    out.push_back(bytes.substr(at, end - at));
    at = end == std::string::npos ? bytes.size() : end + 2;
  }
  return out;
}
std::string Join(const std::vector<std::string>& records) {
  std::string out;
  for (const auto& r : records) out += r + "\r\n";
  return out;
}

}  // namespace

TEST(ProjectFile, FullDesignSavesAndLoadsBackEqual) {
  TempDir dir;
  const std::string path = dir.file("design.scl");
  const ProjectState saved = PopulatedDesign();
  ProjectState toSave = saved;
  ASSERT_TRUE(SaveProject(toSave, path).ok);
  const std::string file = dir.read("design.scl");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 72 + 1 + 2)
      << "72 records, the extra record, two texts with a line break";

  ProjectState loaded = StartupState();
  // Values the file does not hold keep what they were before the load.
  loaded.DechlorRatio = 2.2;
  loaded.DechlorPoint = 0;
  loaded.PrecleanBiocide = 2;
  loaded.WaterSourceText = "Old source";
  loaded.PhByRecovery[100] = 9.5;
  loaded.SummaryPeriod = 1;
  loaded.BrineTDS = 5000;
  const ProjectState before = loaded;
  const FileResult res = LoadProject(loaded, path, dir.file("saved.dat"));
  ASSERT_TRUE(res.ok) << res.error;
  EXPECT_EQ(ProjectFileBytes(loaded), ProjectFileBytes(saved));

  ProjectState want = saved;
  want.PhByRecovery[100] = before.PhByRecovery[100];
  want.SummaryPeriod = before.SummaryPeriod;
  want.BrineTDS = before.BrineTDS;
  want.ProjectFileName = path;
  want.RecentProjectFiles = before.RecentProjectFiles;
  AddRecentProject(want, path);
  want.ProjectSaved = 1;
  want.ProjectionDone = 0;
  EXPECT_TRUE(loaded == want);
  EXPECT_TRUE(loaded.PreparedBy.isText());
  EXPECT_EQ(loaded.PlantName.text(), "Plant \"North\", phase 2\r\nsecond line");
  EXPECT_TRUE(loaded.BrineAnalysis[5].isEmpty());
  EXPECT_EQ(dir.read("saved.dat"), "\"" + path + "\"\r\n\"Empty\"\r\n\"Empty\"\r\n\"Empty\"\r\n");
}

// The file a design writes, byte for byte: each record holds its fields in
// their places and forms, so that a field left out of the records, or moved,
// shows here (and in every file written before, whose fields would no longer
// read into their variables). Read, the same bytes give the design back.
TEST(ProjectFile, EachFieldStandsInItsPlaceInTheFile) {
  const ProjectState design = PopulatedDesign();
  const std::string file =
      "\"Version 3\",\"Plant \"\"North\"\", phase 2\r\n"
      "second line\",\"12345\",1234.5,3,4,5,1,2,,7.8,2,6.9,,7,77,\"F\",80,1,8.15,\"note, with a comma\r\n"
      "and a line break\",#TRUE#,4\r\n"
      "100250\r\n"
      "20500\r\n"
      "50125\r\n"
      "3300\r\n"
      "50\r\n"
      "20\r\n"
      "13\r\n"
      "1100\r\n"
      "7\r\n"
      "150750\r\n"
      "100100\r\n"
      "200200\r\n"
      "10010\r\n"
      "450\r\n"
      "15300\r\n"
      "300\r\n"
      "2200\r\n"
      "100\r\n"
      "401.5\r\n"
      "0\r\n"
      "0\r\n"
      "0\r\n"
      "0\r\n"
      "\r\n"
      "0\r\n"
      "0\r\n"
      "0\r\n"
      "\"603.2\"\r\n"
      "0\r\n"
      "1E-07\r\n"
      "0\r\n"
      "0\r\n"
      "0\r\n"
      "0\r\n"
      "0\r\n"
      "0\r\n"
      "12.34,35,7\r\n"
      "1,1\r\n"
      "2,2\r\n"
      "3,3\r\n"
      ",\r\n"
      "5,5\r\n"
      "6,1\r\n"
      "7,2\r\n"
      "1,6,3,2,\"Quay \"\"B\"\", Port Aline\"\r\n"
      "2,1.5,2.5,3.75,5,1,50,2,1\r\n"
      ",2,,0.5,20\r\n"
      "3,30,45,\"3\",1,#TRUE#,50,0\r\n"
      "#2026-12-14#,25,4,#TRUE#\r\n"
      "2\r\n"
      "3\r\n"
      "1\r\n"
      "4\r\n"
      "2\r\n"
      "1\r\n"
      "2\r\n"
      "0\r\n"
      "1\r\n"
      "10,7,1000.5,1500.25\r\n"
      "5,7,800,950\r\n"
      "3,6,600,700\r\n"
      "1,22,6,90,12\r\n"
      "#TRUE#,3,3,,12,2,0,1,2,4,9,#FALSE#,35.5,0,6,0,25,#FALSE#\r\n"
      "#FALSE#\r\n"
      "#TRUE#\r\n"
      "#FALSE#\r\n"
      "#TRUE#\r\n"
      "#FALSE#\r\n"
      "#TRUE#\r\n"
      "#FALSE#\r\n"
      "#TRUE#\r\n"
      "\"Extra 1\",2.4,0,1,\"River Intake\",1,1\r\n";
  EXPECT_EQ(ProjectFileBytes(design), file);
  ProjectState read = StartupState();
  const FileResult r = LoadProjectBytes(read, file, "");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.notes.empty());
  ProjectState want = design;
  want.ProjectSaved = 1;
  want.ProjectFileName = "";
  EXPECT_TRUE(read == want);
}

TEST(ProjectFile, WritesTheConcentratePhOfTheRoundedRecovery) {
  ProjectState s = StartupState();
  for (int r = 0; r <= 100; ++r) s.PhByRecovery[r] = 7 + r / 100.0;
  auto firstRecord = [&] { return Records(ProjectFileBytes(s))[0]; };
  s.Recovery = 74.5;
  EXPECT_NE(firstRecord().find(",74.5,,7.74,"), std::string::npos) << firstRecord();
  s.Recovery = 75.5;
  EXPECT_NE(firstRecord().find(",75.5,,7.76,"), std::string::npos) << firstRecord();
  s.Recovery = 250;  // no such row: the field stays empty, the save goes on
  EXPECT_NE(firstRecord().find(",250,,,"), std::string::npos) << firstRecord();
}

TEST(ProjectFile, EmptyAndEmptyTextAreWrittenDifferently) {
  ProjectState s = StartupState();
  s.PlantName = "";
  s.UserNote = Value();
  const auto records = Records(ProjectFileBytes(s));
  ASSERT_EQ(records.size(), 73u);
  EXPECT_EQ(records[0].substr(0, 15), "\"Version 3\",\"\",");
  EXPECT_EQ(records[19], "0") << "concentrate values of a new design are numbers";
  s.BrineAnalysis[0] = Value();
  EXPECT_EQ(Records(ProjectFileBytes(s))[19], "");
}

TEST(ProjectFile, Version1LoadsWithItsConversions) {
  ProjectState s = StartupState();
  s.RawAnalysis[PO4] = 0.5;
  s.RawAnalysis[CO2] = 3;
  s.RawAnalysis[17] = 0.25;
  s.BrineAnalysis[PO4] = 1.5;
  s.TrainCount = 3;
  s.PerTrainFlow = true;
  ASSERT_TRUE(LoadProjectBytes(s, Fixture("project/version1.scl"), "/designs/rio.scl").ok);

  EXPECT_EQ(s.PlantName, Value("Río Seco"));
  EXPECT_EQ(s.PreparedBy, Value("Ana Pérez"));
  EXPECT_EQ(s.FlowUnit, 2) << "\"m3/dia\"";
  EXPECT_EQ(s.WaterSourceText, Value("Pozo"));
  EXPECT_EQ(s.WaterSourceIndex, 1);
  EXPECT_EQ(s.TemperatureUnit, Value("F")) << "\"Fahr\"";
  EXPECT_DOUBLE_EQ(s.TemperatureC.num(), 25.0);
  EXPECT_EQ(s.CoagulantProduct, 3) << "the reader itself keeps the coagulant";
  EXPECT_EQ(s.AntiscalantProduct, Value(4.0));
  EXPECT_EQ(s.UserNote, Value("old note"));
  EXPECT_EQ(s.TrainCount, 3);
  EXPECT_TRUE(s.PerTrainFlow);

  const double feed[15] = {100, 20, 50, 5, 0.1, 0.05, 0.02, 0.3, 0.01, 150, 100, 200, 10, 0.5, 15};
  double tds = 0.5 + 3 + 0.25;
  for (int i = 0; i <= 14; ++i) {
    EXPECT_DOUBLE_EQ(s.RawAnalysis[i].num(), feed[i]) << i;
    tds += feed[i];
  }
  EXPECT_EQ(s.RawAnalysis[PO4], Value(0.5)) << "absent in version 1";
  EXPECT_EQ(s.RawAnalysis[17], Value(0.25));
  for (int i = 0; i <= 17; ++i) {
    EXPECT_EQ(s.FeedAnalysis[i], s.RawAnalysis[i]) << i;
    EXPECT_EQ(s.DosedAnalysis[i], Value(0)) << i;
  }
  EXPECT_DOUBLE_EQ(s.BrineAnalysis[4].num(), 0.4);
  EXPECT_EQ(s.BrineAnalysis[PO4], Value(1.5));
  EXPECT_NEAR(s.RawTDS.num(), tds, 1e-9);
  for (int r : {0, 1, 50, 99}) EXPECT_EQ(s.PhByRecovery[r], Value(8.1)) << r;
  EXPECT_EQ(s.PhByRecovery[100], Value(8));
  EXPECT_EQ(s.ProjectSaved, 1);
  EXPECT_EQ(s.ProjectionDone, 0);
  EXPECT_EQ(s.ProjectFileName, Value("/designs/rio.scl"));
  EXPECT_EQ(s.RecentProjectFiles[0], "/designs/rio.scl");
}

TEST(ProjectFile, Version2LoadsWithItsConversions) {
  ProjectState s = StartupState();
  s.FlowUnit = 1;
  ASSERT_TRUE(LoadProjectBytes(s, Fixture("project/version2.scl"), "v2.scl").ok);
  EXPECT_EQ(s.FlowUnit, 4);
  EXPECT_EQ(s.WaterSourceIndex, 2);
  EXPECT_EQ(s.TemperatureUnit, Value("C")) << "\"Cent\"";
  EXPECT_EQ(s.TemperatureC, Value(25.0));
  EXPECT_EQ(s.PreparedBy, Value(""));
  EXPECT_TRUE(s.BrineFixed.isEmpty());
  EXPECT_DOUBLE_EQ(s.RawAnalysis[Na].num(), 10700);
  EXPECT_DOUBLE_EQ(s.RawAnalysis[CO3].num(), 0.05);
  EXPECT_DOUBLE_EQ(s.BrineAnalysis[Ba].num(), 0.02);
  EXPECT_TRUE(s.BrineAnalysis[CO2].isEmpty());
  EXPECT_EQ(s.PhByRecovery[42], Value(8.3));
}

TEST(ProjectFile, OldVersionsTakeTheFlowUnitFromNumberOrWords) {
  struct Case { const char* field; int16_t before; int16_t want; };
  const Case cases[] = {
      {"\"m3/dia\"", 1, 2}, {"\"m3/hora\"", 4, 1}, {"\"USGPM\"", 1, 3}, {"4", 1, 4},
      {"\"3\"", 1, 3},       // text that reads as a number
      {"\"litres\"", 3, 3},  // unknown words leave the unit
      {"9", 3, 1},           // outside 1..4: the start-up unit
      {"", 3, 1},
  };
  const std::string v2 = Fixture("project/version2.scl");
  const std::string flowField = ",1500,4,";
  ASSERT_NE(v2.find(flowField), std::string::npos);
  for (const auto& c : cases) {
    std::string bytes = v2;
    bytes.replace(bytes.find(flowField), flowField.size(), std::string(",1500,") + c.field + ",");
    ProjectState s = StartupState();
    s.FlowUnit = c.before;
    ASSERT_TRUE(LoadProjectBytes(s, bytes, "f.scl").ok) << c.field;
    EXPECT_EQ(s.FlowUnit, c.want) << c.field;
  }
}

TEST(ProjectFile, Version3TakesTheLaterCoagulantTrainsAndTheSourceText) {
  ProjectState s = StartupState();
  // Left from the previous design: a file without the extra record gives the
  // start-up values, never these.
  s.WaterSourceText = "Surface Water";
  s.DechlorRatio = 2.0;
  s.DechlorPoint = 0;
  s.PrecleanBiocide = 2;
  ASSERT_TRUE(LoadProjectBytes(s, Fixture("project/version3.scl"), "harbour.scl").ok);
  EXPECT_EQ(s.CoagulantProduct, 2) << "record 47 wins over record 1";
  EXPECT_EQ(s.TrainCount, 3) << "record 50 wins";
  EXPECT_FALSE(s.PerTrainFlow);
  EXPECT_EQ(s.WaterSourceIndex, 2);
  EXPECT_EQ(s.WaterSourceText, Value("Open Seawater"));
  EXPECT_EQ(s.DechlorRatio, 1.8);
  EXPECT_EQ(s.DechlorPoint, 1);
  EXPECT_EQ(s.PrecleanBiocide, 0);
  EXPECT_EQ(s.ProjectionDate, Value(Date{2025, 6, 30}));
  EXPECT_EQ(s.BiocideInterval, Value("2"));
  EXPECT_EQ(s.BiocideIntermittent, Value::boolean(true));
  EXPECT_EQ(s.DeliveryDestination, "Rotterdam");
  EXPECT_EQ(s.EnquiryQty[0], Value(2.0));
  EXPECT_TRUE(s.EnquiryQty[1].isEmpty());
  EXPECT_EQ(s.CoagulantDose[3], 4.0);
  EXPECT_EQ(s.FreeChlorine, 0.8);
  EXPECT_EQ(s.PumpCount[3], 3);
  EXPECT_EQ(s.DosingArrangement[3], 2);
  EXPECT_EQ(s.CipTankVolume[1], 800);
  EXPECT_EQ(s.SecondaryCleaner, 7);
  EXPECT_TRUE(s.SecondaryFoulants[1]);
  EXPECT_TRUE(s.SecondaryFoulants[4]);
  EXPECT_FALSE(s.SecondaryFoulants[0]);
  for (int r : {0, 1, 75, 99}) EXPECT_EQ(s.PhByRecovery[r], Value(7.9)) << r;
  EXPECT_DOUBLE_EQ(s.RawTDS.num(), 100 + 20 + 50 + 150 + 100 + 200 + 10);
}

TEST(ProjectFile, ExtraRecordFollowsTheLastVersion3Record) {
  ProjectState saved = PopulatedDesign();
  saved.UnitSystem = UnitsUS;
  saved.PlantName = "North";  // one record per line
  saved.UserNote = "note";
  const std::vector<std::string> records = Records(ProjectFileBytes(saved));
  ASSERT_EQ(records.size(), 73u);
  EXPECT_EQ(records[72], "\"Extra 1\",2.4,0,1,\"River Intake\",1,1");

  // The first 72 records are a whole version-3 file: a reader that stops
  // there reads the same design, and this reader, given only them, gives the
  // start-up values of what the extra record holds.
  const std::vector<std::string> first72(records.begin(), records.begin() + 72);
  ProjectState full = StartupState(), old = StartupState();
  full.UnitSystem = old.UnitSystem = UnitsUS;
  ASSERT_TRUE(LoadProjectBytes(full, Join(records), "f.scl").ok);
  ASSERT_TRUE(LoadProjectBytes(old, Join(first72), "f.scl").ok);
  EXPECT_EQ(full.DechlorRatio, 2.4);
  EXPECT_EQ(full.DechlorPoint, 0);
  EXPECT_EQ(full.PrecleanBiocide, 1);
  EXPECT_EQ(full.WaterSourceText, Value("River Intake"));
  EXPECT_EQ(old.DechlorRatio, 1.8);
  EXPECT_EQ(old.DechlorPoint, 1);
  EXPECT_EQ(old.PrecleanBiocide, 0);
  EXPECT_EQ(old.WaterSourceText, Value("Surface Water")) << "the list text of the index";
  EXPECT_EQ(full.BalancingAnion, 1);
  EXPECT_EQ(full.BalancingCation, 1);
  EXPECT_EQ(old.BalancingAnion, 0);
  EXPECT_EQ(old.BalancingCation, 0);
  // Tank volumes: litres in a file with the extra record; in a file without
  // it, the unit of the user who opens it (here US gallons).
  for (int st = 0; st <= 2; ++st) {
    EXPECT_EQ(full.CipTankVolume[st], saved.CipTankVolume[st]) << st;
    EXPECT_DOUBLE_EQ(old.CipTankVolume[st], saved.CipTankVolume[st] * 3.78541178) << st;
  }

  // Values the design cannot use take their start-up values; a ratio the
  // dechlorination window does not offer is named in a note.
  // A record written before the balancing ions were kept ends after the
  // water source: chloride and sodium, as the window then always chose.
  struct Case { const char* record; double ratio; int16_t point, biocide, anion = 0, cation = 0; };
  for (const Case& c : {Case{"\"Extra 1\",2.4,7,-1,\"x\"", 2.4, 1, 0},
                        Case{"\"Extra 1\",-2,1,2,\"x\"", 1.8, 1, 2},
                        Case{"\"Extra 1\",2.1,0,3,\"x\"", 2.1, 0, 0},
                        Case{"\"Extra 1\",1e300,0,1,\"x\"", 1.8, 0, 1},
                        Case{"\"Extra 1\",0.5,0,1,\"x\"", 1.8, 0, 1},
                        Case{"\"Extra 1\",2.2,0,1,\"x\",1,0", 2.2, 0, 1, 1, 0},
                        Case{"\"Extra 1\",2.2,0,1,\"x\",0,1", 2.2, 0, 1, 0, 1},
                        Case{"\"Extra 1\",2.2,0,1,\"x\",2,-1", 2.2, 0, 1, 0, 0}}) {
    std::vector<std::string> r = first72;
    r.push_back(c.record);
    ProjectState t = StartupState();
    const FileResult res = LoadProjectBytes(t, Join(r), "f.scl");
    ASSERT_TRUE(res.ok) << c.record;
    const bool ratioNoted = std::any_of(res.notes.begin(), res.notes.end(), [](const std::string& n) {
      return n.find("The dechlorination ratio must be a number from 1.8 to 2.4") == 0;
    });
    EXPECT_EQ(ratioNoted, c.ratio == 1.8) << c.record;
    EXPECT_EQ(t.DechlorRatio, c.ratio) << c.record;
    EXPECT_EQ(t.DechlorPoint, c.point) << c.record;
    EXPECT_EQ(t.PrecleanBiocide, c.biocide) << c.record;
    EXPECT_EQ(t.BalancingAnion, c.anion) << c.record;
    EXPECT_EQ(t.BalancingCation, c.cation) << c.record;
  }
  // What the quotation enquiry was confirmed for follows the balancing ions
  // when it is known and reads back as written; a file without it knows
  // none, whatever the design open before knew.
  saved.EnquiryConfirmedFor = "units 1; antiscalant 5; antiscalant a day 8.25";
  const std::vector<std::string> confirmed = Records(ProjectFileBytes(saved));
  ASSERT_EQ(confirmed.size(), 73u);
  EXPECT_EQ(confirmed[72], "\"Extra 1\",2.4,0,1,\"River Intake\",1,1,\"" + saved.EnquiryConfirmedFor + "\"");
  for (const auto* file : {&confirmed, &records, &first72}) {
    ProjectState back = StartupState();
    back.UnitSystem = UnitsUS;
    back.EnquiryConfirmedFor = "the design open before";
    ASSERT_TRUE(LoadProjectBytes(back, Join(*file), "f.scl").ok);
    EXPECT_EQ(back.EnquiryConfirmedFor, file == &confirmed ? saved.EnquiryConfirmedFor : std::string());
  }

  // Anything else after record 72 is no extra record; a cut-short one is
  // damage, which changes nothing.
  std::vector<std::string> r = first72;
  r.push_back("");
  ProjectState t = StartupState();
  t.DechlorRatio = 2.3;
  ASSERT_TRUE(LoadProjectBytes(t, Join(r), "f.scl").ok);
  EXPECT_EQ(t.DechlorRatio, 1.8);
  r.back() = "\"Extra 1\",2.2";
  t.DechlorRatio = 2.3;
  EXPECT_FALSE(LoadProjectBytes(t, Join(r), "f.scl").ok);
  EXPECT_EQ(t.DechlorRatio, 2.3);
  // A text where the ratio belongs refuses the file.
  r.back() = "\"Extra 1\",abc,0,1,\"x\"";
  EXPECT_EQ(LoadProjectBytes(t, Join(r), "f.scl").error,
            "Record 73 of the project file holds \"abc\" in field 2, where a number belongs. The project has not "
            "been opened.");
}

TEST(ProjectFile, CodesOutsideTheirTablesAreNeverUsedAsIndices) {
  // (record, field, value written, check)
  struct Case {
    int record, field;
    const char* value;
    std::function<void(const ProjectState&)> check;
  };
  const std::vector<Case> cases = {
      // A recovery the projection window cannot set is not clamped into one
      // it can: it takes its start-up value.
      {1, 18, "150", [](const ProjectState& s) { EXPECT_EQ(s.Recovery, Value(75)); }},
      {1, 18, "-3", [](const ProjectState& s) { EXPECT_EQ(s.Recovery, Value(75)); }},
      {1, 18, "99.6", [](const ProjectState& s) { EXPECT_EQ(s.Recovery, Value(75)); }},
      {1, 18, "74.5", [](const ProjectState& s) { EXPECT_EQ(s.Recovery, Value(75)); }},
      {1, 5, "0", [](const ProjectState& s) { EXPECT_EQ(s.FlowUnit, 1); }},
      {1, 5, "5", [](const ProjectState& s) { EXPECT_EQ(s.FlowUnit, 1); }},
      {1, 6, "7", [](const ProjectState& s) {
         EXPECT_EQ(s.WaterSourceIndex, 0);
         EXPECT_EQ(s.WaterSourceText, Value("Unknown"));
       }},
      {1, 7, "9", [](const ProjectState& s) { EXPECT_EQ(s.MembraneType, Value(2)); }},
      {1, 15, "0", [](const ProjectState& s) { EXPECT_EQ(s.AntiscalantProduct, Value(5)); }},
      {1, 15, "10", [](const ProjectState& s) { EXPECT_EQ(s.AntiscalantProduct, Value(5)); }},
      {47, 1, "7", [](const ProjectState& s) { EXPECT_EQ(s.CoagulantProduct, 0); }},
      {48, 2, "3", [](const ProjectState& s) { EXPECT_EQ(s.DechlorProduct, 0); }},
      {49, 1, "-1", [](const ProjectState& s) { EXPECT_EQ(s.BiocideProduct, 0); }},
      {50, 3, "0", [](const ProjectState& s) { EXPECT_EQ(s.TrainCount, 1); }},
      {51, 1, "0", [](const ProjectState& s) { EXPECT_EQ(s.PumpCount[0], 1); }},
      // Two pumps for each of the fixture's three trains is a real design.
      {51, 1, "6", [](const ProjectState& s) { EXPECT_EQ(s.PumpCount[0], 6); }},
      {49, 8, "2", [](const ProjectState& s) { EXPECT_EQ(s.BiocideOwnChoice, Value(1)); }},
      {64, 15, "8", [](const ProjectState& s) { EXPECT_EQ(s.PipeDiameterIndex, 4); }},  // 8 entries in mm
      {64, 15, "7", [](const ProjectState& s) { EXPECT_EQ(s.PipeDiameterIndex, 7); }},
      {63, 1, "5", [](const ProjectState& s) { EXPECT_EQ(s.ElementType, 0); }},
      {64, 10, "12", [](const ProjectState& s) { EXPECT_EQ(s.PrimaryCleaner, 0); }},
      {64, 2, "8", [](const ProjectState& s) { EXPECT_EQ(s.PrimaryFoulant, 7); }},
      {40, 2, "6", [](const ProjectState& s) { EXPECT_TRUE(s.EnquiryPack[1].isEmpty()); }},
  };
  const auto records = Records(Fixture("project/version3.scl"));
  for (const auto& c : cases) {
    auto edited = records;
    // Replace field c.field of record c.record (fixture fields hold no commas).
    std::string& rec = edited[static_cast<std::size_t>(c.record - 1)];
    std::size_t start = 0;
    for (int f = 1; f < c.field; ++f) start = rec.find(',', start) + 1;
    const std::size_t end = rec.find(',', start);
    rec.replace(start, (end == std::string::npos ? rec.size() : end) - start, c.value);
    ProjectState s = StartupState();
    ASSERT_TRUE(LoadProjectBytes(s, Join(edited), "x.scl").ok) << c.record << "/" << c.field;
    SCOPED_TRACE(::testing::Message() << "record " << c.record << " field " << c.field << " = " << c.value);
    c.check(s);
  }
}

TEST(ProjectFile, ForeignShortOrDamagedFilesChangeNothing) {
  const std::string v3 = Fixture("project/version3.scl");
  const auto records = Records(v3);
  auto withFeed = [&](const char* field) {
    auto r = records;
    r[3] = field;
    return Join(r);
  };
  const std::vector<std::pair<std::string, std::string>> files = {
      {"foreign text", "\"Version 4\",\"x\"\r\n"},
      {"foreign binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"empty", ""},
      {"header only", "\"Version 3\"\r\n"},
      {"cut in half", v3.substr(0, v3.size() / 2)},
      {"last record missing", Join(std::vector<std::string>(records.begin(), records.end() - 1))},
      {"open quote", "\"Version 1\",\"never closed,1,2\r\n"},
      {"feed value not a number", withFeed("abc")},
      {"whole number too big", [&] {
         auto r = records;
         r[46] = "99999,1.5,2.5,4,5,1,50,1,0";
         return Join(r);
       }()},
  };
  for (const auto& [name, bytes] : files) {
    ProjectState s = PopulatedDesign();
    s.ProjectSaved = 0;
    s.ProjectionDone = 1;
    const ProjectState before = s;
    const FileResult res = LoadProjectBytes(s, bytes, "bad.scl");
    EXPECT_FALSE(res.ok) << name;
    EXPECT_FALSE(res.error.empty()) << name;
    EXPECT_TRUE(s == before) << name;
  }
}

TEST(ProjectFile, AFileCutInsideItsLastRecordsIsRefused) {
  // Cut anywhere inside record 72 or the extra record after it ("#TRU", "Extr",
  // "2.") the file gives an error and changes nothing; only a cut at a line
  // end reads as the older file it then is.
  ProjectState design = PopulatedDesign();
  design.SecondaryFoulants[7] = true;
  const std::string bytes = ProjectFileBytes(design);
  std::size_t record72 = bytes.size() - 2;
  for (int lines = 0; lines < 2; ++lines) record72 = bytes.rfind("\r\n", record72 - 1);
  record72 += 2;
  for (std::size_t cut = record72 + 1; cut < bytes.size(); ++cut) {
    if (bytes[cut - 1] == '\r' || bytes[cut - 1] == '\n') continue;
    SCOPED_TRACE(bytes.substr(record72, cut - record72));
    ProjectState s = PopulatedDesign();
    const ProjectState before = s;
    const FileResult r = LoadProjectBytes(s, bytes.substr(0, cut), "cut.scl");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "The project file is incomplete or damaged; it ends before all of the design could be read.");
    EXPECT_TRUE(s == before);
  }
}

TEST(ProjectFile, ARefusalQuotesAShortPrintablePartOfTheField) {
  const std::string v3 = Fixture("project/version3.scl");
  auto records = Records(v3);
  struct Case {
    std::string field;
    std::string quoted;
  };
  const Case cases[] = {
      {std::string("100\0" "000", 7), "\"100...\""},
      {std::string(1 << 20, 'x'), "\"" + std::string(40, 'x') + "...\""},
      {"\"caf\xe9 " + std::string(50, 'y') + "\"", "\"caf\xC3\xA9 " + std::string(35, 'y') + "...\""},
  };
  for (const auto& c : cases) {
    auto r = records;
    r[1] = c.field;
    ProjectState s = PopulatedDesign();
    const FileResult res = LoadProjectBytes(s, Join(r), "x.scl");
    ASSERT_FALSE(res.ok);
    EXPECT_EQ(res.error, "Record 2 of the project file holds " + c.quoted +
                             " in field 1, where a number belongs. The project has not been opened.");
  }
}

TEST(ProjectFile, MissingFileGivesAnErrorAndChangesNothing) {
  TempDir dir;
  ProjectState s = PopulatedDesign();
  const ProjectState before = s;
  const FileResult res = LoadProject(s, dir.file("nowhere.scl"), dir.file("saved.dat"));
  EXPECT_FALSE(res.ok);
  EXPECT_FALSE(res.error.empty());
  EXPECT_TRUE(s == before);
  EXPECT_FALSE(std::filesystem::exists(dir.file("saved.dat")));
}

TEST(ProjectFile, FailedSaveReportsAndLeavesNoFileBehind) {
  TempDir dir;
  ProjectState s = PopulatedDesign();
  std::filesystem::create_directory(dir.file("folder.scl"));
  for (const std::string& target : {dir.file("missing/folder/x.scl"), dir.file("folder.scl")}) {
    const FileResult res = SaveProject(s, target);
    EXPECT_FALSE(res.ok) << target;
    EXPECT_FALSE(res.error.empty()) << target;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.scl")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder.scl")));
  // Nothing but the folder is left in the directory (no temporary file).
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(ProjectFile, ADesignWhoseFileWouldBeRefusedIsNotWritten) {
  // 999999.9999999999 mg/l is written as 1000000 (15 digits), which Open
  // refuses: the save says so and leaves the design and the old file alone.
  TempDir dir;
  const std::string path = dir.file("plant.scl");
  ProjectState s = PopulatedDesign();
  ASSERT_TRUE(SaveProject(s, path).ok);
  const std::string old = ReadFileBytes(path).value_or("");
  for (int i = 0; i <= 17; ++i) s.RawAnalysis[i] = 0;
  s.RawAnalysis[Ca] = 999999.9999999999;
  const ProjectState before = s;
  const FileResult r = SaveProject(s, path);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "The project \"" + path +
                         "\" has not been saved, since the file would not open again: The project file's feed "
                         "analysis holds 1000000 mg/l of Calcium; the total dissolved solids must be below "
                         "1,000,000 mg/l.");
  EXPECT_TRUE(s == before);
  EXPECT_EQ(ReadFileBytes(path).value_or(""), old);
}

TEST(ProjectFile, SaveReplacesAnOlderFileWhole) {
  TempDir dir;
  dir.write("p.scl", std::string(100000, 'x'));
  ProjectState s = PopulatedDesign();
  ASSERT_TRUE(SaveProject(s, dir.file("p.scl")).ok);
  EXPECT_EQ(dir.read("p.scl"), ProjectFileBytes(s));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

namespace {

// Files that fuzzing found, kept in the corpus the replay test runs.
std::string CorpusFile(const std::string& name) {
  return ReadFileBytes(std::string(SCALORA_TEST_DATA) + "/../../fuzz/corpus/project/" + name).value_or("");
}

std::string Replaced(const std::string& bytes, const std::string& from, const std::string& to) {
  std::string out = bytes;
  const auto at = out.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) out.replace(at, from.size(), to);
  return out;
}

bool Mentions(const FileResult& r, const std::string& what) {
  if (r.error.find(what) != std::string::npos) return true;
  for (const auto& n : r.notes)
    if (n.find(what) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(ProjectFile, FoundFilesGiveAMessageOrAClampAndStayFinite) {
  struct Case {
    const char* file;
    bool opens;
    const char* mentioned;  // in the error or a note; "" for none
    std::function<void(const ProjectState&)> check;
  };
  const std::vector<Case> cases = {
      // Its last record has no line end: the file was cut inside it.
      {"flowunit-huge.scl", false, "incomplete or damaged", nullptr},
      {"recovery-1e70.scl", true, "recovery must be a whole number from 1 to 99 %",
       [](const ProjectState& s) { EXPECT_EQ(s.Recovery, Value(75)); }},
      {"feed-ph-320.scl", true, "feed pH in the file (320)",
       [](const ProjectState& s) { EXPECT_EQ(s.FeedPh, Value(7)); }},
      // Its concentrate holds texts that are no numbers, a control character
      // first: never quoted.
      {"tds-overflow-feed.scl", false, "Record 20 of the project file holds \"...\" in field 1", nullptr},
      {"tds-overflow-fixed-concentrate.scl", false, "Record 26 of the project file holds \"#\" in field 1",
       nullptr},
      {"temperature-overflow.scl", false, "Record 21 of the project file holds \"...\" in field 1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ProjectState s = StartupState();
    const ProjectState before = s;
    const FileResult r = LoadProjectBytes(s, CorpusFile(c.file), "found.scl");
    EXPECT_EQ(r.ok, c.opens);
    if (*c.mentioned) {
      EXPECT_TRUE(Mentions(r, c.mentioned)) << r.error;
    }
    if (!r.ok) {
      EXPECT_TRUE(s == before);
    }
    if (c.check) c.check(s);
    scl::testing::ExpectFinite(s);
  }
}

TEST(ProjectFile, AnalysisTheWindowsWouldRefuseRefusesTheFile) {
  const std::string v3 = Fixture("project/version3.scl");
  auto withRecord = [&](int record, const std::string& text) {
    auto r = Records(v3);
    r[static_cast<std::size_t>(record - 1)] = text;
    return Join(r);
  };
  // The fixture's concentrate is fixed (entered by hand).
  auto projected = [&](const std::string& bytes) { return Replaced(bytes, ",\"C\",75,1,", ",\"C\",75,0,"); };
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
    const char* mentioned;
  };
  const std::vector<Case> cases = {
      {"negative feed", withRecord(2, "-5000"), false, "-5 mg/l of Calcium"},
      {"feed solids at the limit", withRecord(11, "1000000000"), false, "1000000 mg/l of Chloride"},
      {"feed solids just below", withRecord(11, "900000000"), true, ""},
      {"negative concentrate", withRecord(20, "-1"), false, "concentrate analysis holds -1 mg/l"},
      // A concentrate entered by hand keeps the entry limit; a projected one
      // may lie above it (a high recovery) and opens.
      {"fixed concentrate above the limit", withRecord(29, "1000000"), false, "Chloride"},
      {"projected concentrate above the limit", projected(withRecord(29, "1000000")), true, ""},
      {"projected concentrate below zero", projected(withRecord(20, "-1")), true, ""},
      {"carbon dioxide beyond summing", [&] {
         auto r = Records(v3);
         r[35] = r[36] = "1.7E+308";
         return Join(r);
       }(), false, "Carbon dioxide"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectState s = PopulatedDesign();
    const ProjectState before = s;
    const FileResult r = LoadProjectBytes(s, c.bytes, "x.scl");
    EXPECT_EQ(r.ok, c.opens) << r.error;
    if (*c.mentioned) {
      EXPECT_TRUE(Mentions(r, c.mentioned)) << r.error;
    }
    if (!r.ok) {
      EXPECT_TRUE(s == before);
    }
    scl::testing::ExpectFinite(s);
  }
}

TEST(ProjectFile, PhAndTemperatureOutsideTheirRangesAreNotTaken) {
  // Record 1 of the fixture: feed pH is field 11, dosed pH 13, the
  // temperature 16 and its unit 17.
  const std::string v3 = Fixture("project/version3.scl");
  auto withField = [&](int field, const std::string& value) {
    auto records = Records(v3);
    std::string& rec = records[0];
    std::size_t start = 0;
    for (int f = 1; f < field; ++f) start = rec.find(',', start) + 1;
    const std::size_t end = rec.find(',', start);
    rec.replace(start, end - start, value);
    return Join(records);
  };
  struct Case {
    int field;
    const char* value;
    bool taken;
  };
  const Case cases[] = {
      {11, "2", true},    {11, "12", true},  {11, "1.9", false}, {11, "12.1", false},
      {11, "320", false}, {11, "", false},   {13, "318", false}, {13, "6.5", true},
      {13, "3.9", false},  // a correction keeps its own range, below the feed's
      {16, "100", true},  {16, "101", false}, {16, "-1E+300", false},
      {16, "0", false},    // above freezing, as in every window
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "field " << c.field << " = " << c.value);
    ProjectState s = PopulatedDesign();
    const FileResult r = LoadProjectBytes(s, withField(c.field, c.value), "x.scl");
    ASSERT_TRUE(r.ok) << r.error;
    const Value& got = c.field == 11 ? s.FeedPh : c.field == 13 ? s.DosedPh : s.TemperatureEntered;
    // Not taken: the start-up value, never the open design's.
    ProjectState startup;
    ApplyStartupValues(startup);
    const Value& first = c.field == 11 ? startup.FeedPh : c.field == 13 ? startup.DosedPh : startup.TemperatureEntered;
    if (c.taken) {
      EXPECT_DOUBLE_EQ(got.num(), ParseLeadingNumber(c.value));
      EXPECT_TRUE(r.notes.empty());
    } else {
      EXPECT_EQ(got, first);
      EXPECT_EQ(r.notes.size(), 1u);
    }
    if (c.field == 16 && !c.taken) {
      EXPECT_EQ(s.TemperatureUnit, startup.TemperatureUnit);
    }
    scl::testing::ExpectFinite(s);
  }
}

// A number the windows would refuse is not taken (start-up value and a note
// naming the range); a text where a number belongs, or a whole number beyond
// its type, refuses the file with its record and field named.
TEST(ProjectFile, NumbersOutsideTheirRangesAreNotTakenAndBadFieldsNamed) {
  const std::string v3 = Fixture("project/version3.scl");
  auto withField = [&](int record, int field, const std::string& value) {
    auto records = Records(v3);
    std::string& rec = records[static_cast<std::size_t>(record - 1)];
    std::size_t start = 0;
    for (int f = 1; f < field; ++f) start = rec.find(',', start) + 1;
    const std::size_t end = rec.find(',', start);
    rec.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
    return Join(records);
  };
  ProjectState startup;
  ApplyStartupValues(startup);
  struct Case {
    int record, field;
    const char* value;
    bool opens;
    const char* mentioned;
    std::function<void(const ProjectState&)> check;
    std::size_t notes = 1;  // of a file that opens
  };
  const std::vector<Case> cases = {
      {1, 4, "0", true, "permeate flowrate must be a number from 0.01 to",
       [&](const ProjectState& s) { EXPECT_EQ(s.PermeateFlow, startup.PermeateFlow); }},
      {1, 4, "-100", true, "the file's -100 has not been taken and it is set to 100", nullptr},
      {48, 4, "-0.8", true, "free chlorine must be 0 or a number from 0.001 to 100 mg/l",
       [](const ProjectState& s) { EXPECT_EQ(s.FreeChlorine, 1); }},
      {64, 5, "-6", true, "number of cleans per year", [](const ProjectState& s) { EXPECT_EQ(s.CleansPerYear, 4); }},
      {63, 3, "-6", true, "volume of an element", [](const ProjectState& s) { EXPECT_EQ(s.ElementVolume[1], 6); }},
      {60, 3, "-1500", true, "the file's -1500", [](const ProjectState& s) { EXPECT_EQ(s.CipTankVolume[0], 0); }},
      {60, 4, "-1800", true, "cleaning volume", [](const ProjectState& s) { EXPECT_EQ(s.CleaningVolume[0], 0); }},
      {60, 1, "-5", true, "number of vessels", [](const ProjectState& s) { EXPECT_EQ(s.VesselsPerStage[0], 8); }},
      {64, 13, "-20", true, "pipe length", [](const ProjectState& s) { EXPECT_EQ(s.PipeLength, 20); }},
      {49, 4, "-5", true, "dosing interval", nullptr},
      {47, 2, "1E+300", true, "coagulant dose", nullptr},
      {39, 1, "1E+300", true, "enquiry quantity", nullptr},
      // One train then: its three pumps are more than it can have.
      {50, 3, "101", true, "number of trains", [](const ProjectState& s) { EXPECT_EQ(s.TrainCount, 1); }, 2},
      // Not values of the design at all: named, and the file is refused.
      {50, 3, "40000", false, "Record 50 of the project file holds 40000 in field 3", nullptr},
      {46, 2, "40000", false, "Record 46 of the project file holds 40000 in field 2", nullptr},
      {2, 1, "\"abc\"", false, "Record 2 of the project file holds \"abc\" in field 1, where a number belongs",
       nullptr},
      {48, 4, "lots", false, "Record 48 of the project file holds \"lots\" in field 4", nullptr},
      {63, 2, "1E+10", false, "Record 63 of the project file holds 10000000000 in field 2", nullptr},
      // The recovery, whole from 1 to 99 as the projection window sets it.
      {1, 18, "0", true, "recovery must be a whole number from 1 to 99 %",
       [](const ProjectState& s) { EXPECT_EQ(s.Recovery, Value(75)); }},
      {1, 18, "100", true, "the file's 100 has not been taken and it is set to 75", nullptr},
      {1, 18, "-5", true, "the file's -5 has not been taken", nullptr},
      {1, 18, "50.5", true, "the file's 50.5 has not been taken", nullptr},
      {1, 18, "99", true, "", [](const ProjectState& s) { EXPECT_EQ(s.Recovery, Value(99)); }, 0},
      {1, 18, "1E+70", true, "recovery", nullptr},
      // A fraction of a whole quantity is refused, never rounded.
      {50, 3, "2.5", true, "number of trains must be a whole number", [](const ProjectState& s) {
         EXPECT_EQ(s.TrainCount, 1);
         EXPECT_EQ(s.PumpCount[3], 1) << "3 pumps are more than 1 train has";
       }, 2},
      {47, 5, "100", true, "filter loss must be a whole number from 0 to 99 %",
       [](const ProjectState& s) { EXPECT_EQ(s.FilterLossPct, 3); }},
      {47, 5, "-50", true, "the file's -50", nullptr},
      {47, 5, "99", true, "", [](const ProjectState& s) { EXPECT_EQ(s.FilterLossPct, 99); }, 0},
      {47, 7, "0", true, "coagulant tank strength must be a whole number from 5 to 100 %",
       [](const ProjectState& s) { EXPECT_EQ(s.CoagulantTankConc, 100); }},
      {48, 5, "101", true, "dechlorination tank strength", nullptr},
      {38, 2, "-10", true, "pH correction tank strength", nullptr},
      {49, 7, "-10", true, "biocide tank strength", [](const ProjectState& s) { EXPECT_EQ(s.BiocideTankConc, Value(100)); }},
      {50, 2, "1E+300", true,
       "antiscalant tank strength must be a number from 5 to 100 % in steps of 5; the file's 1E+300",
       nullptr},
      {50, 2, "100", true, "", [](const ProjectState& s) { EXPECT_EQ(s.AntiscalantTankConc, Value(100)); }, 0},
      // Pumps: one to two a train (the fixture has 3 trains).
      {51, 1, "32767", true, "number of pumps of a dosing set must be a whole number from 1 to 200",
       [](const ProjectState& s) { EXPECT_EQ(s.PumpCount[0], 1); }},
      {54, 1, "7", true, "at most two pumps a train (6 for 3 trains); the file's 7 has not been taken",
       [](const ProjectState& s) { EXPECT_EQ(s.PumpCount[3], 1); }},
      {54, 1, "6", true, "", [](const ProjectState& s) { EXPECT_EQ(s.PumpCount[3], 6); }, 0},
      {52, 1, "0", true, "number of pumps", nullptr},
      // Text where a number belongs, named by its own field (record 1
      // counts the version as its field 1).
      {1, 12, "\"abc\"", false, "Record 1 of the project file holds \"abc\" in field 12", nullptr},
      {1, 16, "\"hot\"", false, "Record 1 of the project file holds \"hot\" in field 16, where a number belongs",
       nullptr},
      {1, 18, "\"high\"", false, "Record 1 of the project file holds \"high\" in field 18", nullptr},
      {1, 4, "\"lots\"", false, "Record 1 of the project file holds \"lots\" in field 4", nullptr},
      {1, 20, "\"acid\"", false, "in field 20", nullptr},
      {49, 6, "\"yes\"", false, "Record 49 of the project file holds \"yes\" in field 6", nullptr},
      {41, 2, "\"drum\"", false, "Record 41 of the project file holds \"drum\" in field 2", nullptr},
      // Every field against its row: a code outside its table or with a
      // fraction, a unit word, a mark, a whole percent, a flag.
      {64, 7, "5", true, "cleaner selection in the file (5) is none of the whole numbers 0 to 1",
       [](const ProjectState& s) { EXPECT_EQ(s.AutoSelectCleaners, 1); }},
      {1, 7, "0.5", true, "membrane type in the file (0.5)", nullptr},
      {1, 8, "0.5", true, "pH correction in the file (0.5)", nullptr},
      {47, 1, "2.5", true, "coagulant product in the file (2.5)", nullptr},
      {49, 8, "0.5", true, "biocide choice in the file (0.5)", nullptr},
      {1, 19, "-7", true, "mark of a concentrate entered by hand in the file (-7)",
       [](const ProjectState& s) { EXPECT_EQ(s.BrineFixed, Value(0)); }},
      {1, 19, "99", true, "mark of a concentrate entered by hand in the file (99)", nullptr},
      {49, 6, "-1", true, "intermittent biocide dosing in the file (-1)", nullptr},
      {49, 6, "5", true, "intermittent biocide dosing in the file (5)", nullptr},
      {1, 5, "7", true, "flow unit in the file (7)", [](const ProjectState& s) { EXPECT_EQ(s.FlowUnit, 1); }},
      {1, 17, "\"c\"", true, "temperature unit in the file (\"c\") is neither C nor F", [](const ProjectState& s) {
         EXPECT_EQ(s.TemperatureUnit, Value("C"));
         EXPECT_EQ(s.TemperatureEntered, Value(15));
       }},
      {38, 2, "0.5", true, "pH correction tank strength must be a whole number", nullptr},
      {47, 7, "0.5", true, "coagulant tank strength must be a whole number", nullptr},
      {48, 5, "0.5", true, "dechlorination tank strength must be a whole number",
       [](const ProjectState& s) { EXPECT_NE(s.DechlorTankConc, 0); }},
      {50, 4, "5", false, "Record 50 of the project file holds 5 in field 4, where a flag (#TRUE# or #FALSE#) belongs",
       nullptr},
      {1, 22, "\"yes\"", false, "Record 1 of the project file holds \"yes\" in field 22, where a flag", nullptr},
      {65, 1, "", false, "Record 65 of the project file holds nothing in field 1, where a flag", nullptr},
      // The concentrate's fields follow the same rule: no leading number.
      {20, 1, "\"4,166\"", false, "Record 20 of the project file holds \"4,166\" in field 1, where a number belongs",
       nullptr},
      {21, 1, "\"1.234,5\"", false, "Record 21 of the project file holds \"1.234,5\" in field 1", nullptr},
      {22, 1, "\"12 mg/l\"", false, "Record 22 of the project file holds \"12 mg/l\" in field 1", nullptr},
      {23, 1, "\"12.5\"", true, "", [](const ProjectState& s) { EXPECT_EQ(s.BrineAnalysis[3].num(), 12.5); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "record " << c.record << " field " << c.field << " = " << c.value);
    ProjectState s = PopulatedDesign();
    const ProjectState before = s;
    const FileResult r = LoadProjectBytes(s, withField(c.record, c.field, c.value), "x.scl");
    EXPECT_EQ(r.ok, c.opens) << r.error;
    EXPECT_TRUE(Mentions(r, c.mentioned)) << r.error << (r.notes.empty() ? "" : r.notes[0]);
    if (r.ok) {
      EXPECT_EQ(r.notes.size(), c.notes);
    } else {
      EXPECT_TRUE(s == before);
    }
    if (c.check) c.check(s);
    scl::testing::ExpectFinite(s);
  }
}

// A value the windows would change as soon as they show it (a tank strength
// between the steps of its spin or beyond its ends, a powder's tank above
// 40 %, a ratio between tenths, a pipework allowance or a number of cleans
// beyond its spin) is settled when the file is read, with a note: its
// nearest step, or its start-up value where it lies outside the range. The
// projection then keeps it, and the design saved opens again with no note.
TEST(ProjectFile, AValueAWindowWouldChangeIsSettledWhenRead) {
  const std::string v3 = Fixture("project/version3.scl");
  struct Edit {
    int record, field;
    const char* value;
  };
  struct Case {
    std::vector<Edit> edits;
    const char* note;  // "" for none
    std::function<void(const ProjectState&)> check;
  };
  // The extra record after record 72, which holds the dechlorination ratio.
  const std::string extra = "\"Extra 1\",2.2,1,0,\"Well Water\",0,0";
  const std::vector<Case> cases = {
      {{{50, 2, "53.2"}},
       "The antiscalant tank strength must be a number from 5 to 100 % in steps of 5; the file's 53.2 has not been "
       "taken and it is set to 55.",
       [](const ProjectState& s) { EXPECT_EQ(s.AntiscalantTankConc, Value(55)); }},
      {{{50, 2, "57.5"}}, "the file's 57.5 has not been taken and it is set to 60.",
       [](const ProjectState& s) { EXPECT_EQ(s.AntiscalantTankConc, Value(60)); }},
      {{{50, 2, "52.5"}}, "the file's 52.5 has not been taken and it is set to 50.",
       [](const ProjectState& s) { EXPECT_EQ(s.AntiscalantTankConc, Value(50)); }},
      {{{50, 2, "2.5"}}, "the file's 2.5 has not been taken and it is set to 100.",
       [](const ProjectState& s) { EXPECT_EQ(s.AntiscalantTankConc, Value(100)); }},
      {{{50, 2, "5"}}, "", [](const ProjectState& s) { EXPECT_EQ(s.AntiscalantTankConc, Value(5)); }},
      {{{47, 7, "3"}}, "The coagulant tank strength must be a whole number from 5 to 100 %; the file's 3",
       [](const ProjectState& s) { EXPECT_EQ(s.CoagulantTankConc, 100); }},
      {{{47, 7, "53"}}, "", [](const ProjectState& s) { EXPECT_EQ(s.CoagulantTankConc, 53); }},
      {{{49, 7, "53.2"}},
       "The biocide tank strength must be a whole number from 5 to 100 %; the file's 53.2 has not been taken and it "
       "is set to 100.",
       [](const ProjectState& s) { EXPECT_EQ(s.BiocideTankConc, Value(100)); }},
      {{{49, 7, "4"}}, "biocide tank strength",
       [](const ProjectState& s) { EXPECT_EQ(s.BiocideTankConc, Value(100)); }},
      {{{48, 5, "4"}}, "The dechlorination tank strength must be a whole number from 5 to 100 %; the file's 4",
       [](const ProjectState& s) { EXPECT_EQ(s.DechlorTankConc, 100); }},
      {{{48, 2, "2"}, {48, 5, "60"}},
       "The tank strength of sodium metabisulphite powder must be a whole number from 5 to 40 %; the file's 60 has "
       "not been taken and it is set to 40.",
       [](const ProjectState& s) { EXPECT_EQ(s.DechlorTankConc, 40); }},
      {{{48, 2, "2"}, {48, 5, "40"}}, "", [](const ProjectState& s) { EXPECT_EQ(s.DechlorTankConc, 40); }},
      {{{38, 2, "4"}}, "The pH correction tank strength must be a whole number from 5 to 100 %; the file's 4",
       [](const ProjectState& s) { EXPECT_EQ(s.PhTankConc, 100); }},
      {{{64, 17, "50"}}, "The pipework allowance must be a whole number from 0 to 35 %; the file's 50",
       [](const ProjectState& s) { EXPECT_EQ(s.PipeworkPercent, 15); }},
      {{{64, 17, "35"}}, "", [](const ProjectState& s) { EXPECT_EQ(s.PipeworkPercent, 35); }},
      {{{64, 5, "19"}}, "The number of cleans per year must be a whole number from 1 to 18; the file's 19",
       [](const ProjectState& s) { EXPECT_EQ(s.CleansPerYear, 4); }},
      {{{64, 5, "0"}}, "cleans per year", [](const ProjectState& s) { EXPECT_EQ(s.CleansPerYear, 4); }},
      {{{73, 2, "2.03"}},
       "The dechlorination ratio must be a number from 1.8 to 2.4 in steps of 0.1; the file's 2.03 has not been "
       "taken and it is set to 2.",
       [](const ProjectState& s) { EXPECT_EQ(s.DechlorRatio, 2.0); }},
      {{{73, 2, "2.3"}}, "", [](const ProjectState& s) { EXPECT_EQ(s.DechlorRatio, 2.3); }},
  };
  for (const auto& c : cases) {
    auto records = Records(v3);
    records.push_back(extra);
    ::testing::Message trace;
    for (const Edit& e : c.edits) {
      trace << "record " << e.record << " field " << e.field << " = " << e.value << "; ";
      std::string& rec = records[static_cast<std::size_t>(e.record - 1)];
      std::size_t start = 0;
      for (int f = 1; f < e.field; ++f) start = rec.find(',', start) + 1;
      const std::size_t end = rec.find(',', start);
      rec.replace(start, end == std::string::npos ? std::string::npos : end - start, e.value);
    }
    SCOPED_TRACE(trace);
    ProjectState s = StartupState();
    const FileResult r = LoadProjectBytes(s, Join(records), "x.scl");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.notes.size(), *c.note ? 1u : 0u);
    for (const std::string& note : r.notes) EXPECT_NE(note.find(c.note), std::string::npos) << note;
    c.check(s);
    // The projection keeps what the reader took.
    PrepareActivation(s);
    c.check(s);
    ProjectState again = StartupState();
    const FileResult reopened = LoadProjectBytes(again, ProjectFileBytes(s), "x.scl");
    ASSERT_TRUE(reopened.ok) << reopened.error;
    for (const std::string& note : reopened.notes) ADD_FAILURE() << note;
    c.check(again);
  }
}

TEST(ProjectFile, ASecondSaveWritesTheSameBytes) {
  // 15 digits of the largest double lie beyond it when read: they read as the
  // largest number that writes itself back. A feed value divided by 1000 is
  // chosen so that it multiplies back to its text.
  const std::string v3 = Fixture("project/version3.scl");
  auto records = Records(v3);
  records[17] = "69439619257.3236";  // carbon dioxide, worked out, not limited
  records[37] = "-2.199023255552E+16,40,3";
  records[0] = Replaced(records[0], "\"Harbour RO\",\"Ben Ode\",100,", "\"Harbour RO\",\"Ben Ode\",1.79769313486232E+308,");
  ProjectState s = StartupState();
  ASSERT_TRUE(LoadProjectBytes(s, Join(records), "x.scl").ok);
  scl::testing::ExpectFinite(s);
  // A flow beyond the plant's range is not taken; the dose has no range.
  EXPECT_EQ(s.PermeateFlow.num(), 100);
  EXPECT_EQ(s.PhChemicalDose.num(), -2.199023255552E+16);

  const std::string first = ProjectFileBytes(s);
  const auto written = Records(first);
  EXPECT_EQ(written[17], "69439619257.3236");
  EXPECT_EQ(written[37], "-2.199023255552E+16,40,3");
  ProjectState again = StartupState();
  ASSERT_TRUE(LoadProjectBytes(again, first, "x.scl").ok);
  scl::testing::ExpectFinite(again);
  EXPECT_EQ(ProjectFileBytes(again), first);
}

// The project file, the recent-files list and the profile are all replaced
// through one writer: a read-only file is refused and left as it was, a link
// is followed and its target replaced, and a replaced file keeps its
// permissions.
TEST(ProjectFile, SavingRespectsReadOnlyFilesLinksAndPermissions) {
  namespace fs = std::filesystem;
  ProjectState s = PopulatedDesign();
  struct Writer {
    const char* name;
    std::function<bool(const std::string&, std::string*)> write;
    std::string bytes;
  };
  Profile profile;
  profile.nameAndEmail = "Ann###a@b.c";
  const Writer writers[] = {
      {"project file",
       [&](const std::string& p, std::string* why) {
         const FileResult r = SaveProject(s, p);
         if (why) *why = r.error;
         return r.ok;
       },
       ProjectFileBytes(s)},
      {"saved.dat", [&](const std::string& p, std::string*) { return WriteRecentList(s, p); },
       RecentListBytes(s)},
      {"scalora.dat", [&](const std::string& p, std::string* why) { return WriteProfile(profile, p, why); },
       ProfileBytes(profile)},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    // Read-only: refused with a reason, the old content and mode untouched.
    dir.write("ro", "old");
    fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string why;
    EXPECT_FALSE(w.write(dir.file("ro"), &why));
    if (std::string(w.name) != "saved.dat") {
      EXPECT_NE(why.find("read-only"), std::string::npos) << why;
    }
    EXPECT_EQ(dir.read("ro"), "old");
    EXPECT_EQ(fs::status(dir.file("ro")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // A link (relative, through a second link) is followed: its target gets
    // the new content and the links stay links.
    fs::create_directory(dir.file("real"));
    dir.write("real/target", "old");
    fs::create_symlink("real/target", dir.file("link1"));
    fs::create_symlink("link1", dir.file("link2"));
    ASSERT_TRUE(w.write(dir.file("link2"), nullptr));
    EXPECT_TRUE(fs::is_symlink(dir.file("link1")));
    EXPECT_TRUE(fs::is_symlink(dir.file("link2")));
    EXPECT_EQ(dir.read("real/target"), w.bytes);

    // The replaced file keeps its mode, whatever the umask gives a new file.
    dir.write("mode", "old");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir.file("mode"), mode);
    const mode_t umaskBefore = ::umask(077);
    const bool written = w.write(dir.file("mode"), nullptr);
    ::umask(umaskBefore);
    ASSERT_TRUE(written);
    EXPECT_EQ(dir.read("mode"), w.bytes);
    EXPECT_EQ(fs::status(dir.file("mode")).permissions() & fs::perms::all, mode);
  }
}

// A link that names no file yet gets that file, and stays a link; links that
// lead round in a circle are refused at once and nothing is written.
TEST(ProjectFile, SavingThroughADanglingOrCircularLink) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_symlink("later.scl", dir.file("dangling"));
  ASSERT_TRUE(WriteFileReplacing(dir.file("dangling"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.file("dangling")));
  EXPECT_EQ(dir.read("later.scl"), "new");

  fs::create_symlink("b", dir.file("a"));
  fs::create_symlink("a", dir.file("b"));
  fs::create_symlink("self", dir.file("self"));
  for (const char* name : {"a", "self"}) {
    std::string why;
    EXPECT_FALSE(WriteFileReplacing(dir.file(name), "new", &why)) << name;
    EXPECT_NE(why.find("circle"), std::string::npos) << why;
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 5u);  // the four links and later.scl: no file left behind
}

TEST(ProjectFile, NamesTheTextsTheFileCannotKeep) {
  ProjectState s = PopulatedDesign();
  EXPECT_TRUE(TextsAProjectFileCannotHold(s).empty());
  s.PlantName = "Stacja Łódź";
  s.UserNote = "Café";  // Windows-1252 holds it
  s.DeliveryDestination = "Gdańsk";
  s.WaterSourceText = "Jezioro Łąkowe";
  EXPECT_EQ(TextsAProjectFileCannotHold(s),
            (std::vector<std::string>{"Project Title", "Delivery destination", "Water Source"}));
}


// Earlier versions projected a concentrate below zero for the ions a loose
// membrane passes most at a high recovery: a design saved so opens again as
// saved.
TEST(ProjectFile, ADesignProjectedAtAHighRecoveryOpensAgain) {
  ProjectState s = StartupState();
  s.MembraneType = MembraneLowRejectionCA;
  for (const auto& [ion, mgl] : {std::pair{Ca, 40.0}, {Cl, 60.0}, {NO3, 50.0}, {SiO2, 20.0}}) s.RawAnalysis[ion] = mgl;
  s.FeedAnalysis = s.RawAnalysis;
  RecalcAfterLoad(s);
  s.Recovery = 97;
  ProjectionTables t;
  PrepareActivation(s);
  RunProjection(s, t, std::nullopt);
  CopyDesignConcentrate(s, t);
  s.BrineAnalysis[NO3] = -78.44;
  const std::string saved = ProjectFileBytes(s);
  ProjectState again = StartupState();
  const FileResult r = LoadProjectBytes(again, saved, "x.scl");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(again.BrineAnalysis[NO3].num(), s.BrineAnalysis[NO3].num(), 1e-9);
  EXPECT_EQ(ProjectFileBytes(again), saved);
}

// A save never changes the design, and the file it writes is the design: a
// design as the windows leave it, saved twice, writes the same bytes, and
// opens with no note and the same analysis and concentrate, and saved
// again once opened writes the bytes it was read from. Analyses
// typed in meq/l or as CaCO3 hold more than 15 significant digits, and so
// can a flow worked out from a per-train value; an acid feed (pH 2 to 4)
// lies below the range every dosed pH is read in, also when caustic doses
// it; a balance with calcium or sulphate is kept in the file. The design is
// left at the start-up's temperature, which no window has worked out in
// Celsius yet.
TEST(ProjectFile, ASavedDesignIsTheDesignItsFileHolds) {
  std::mt19937 random(24);
  std::uniform_real_distribution<double> meq(0.01, 9.0);
  auto typedInMeq = [&](ProjectState& s) {
    s.PermeateFlow = 1234.567890123456789;
    for (int ion : {Ca, Mg, Na, K, Cl, SO4, HCO3, NO3, SiO2})
      s.RawAnalysis[ion] = meq(random) * Tables().IonWeight[ion] / std::max(1.0, std::fabs(Tables().IonCharge[ion]));
  };
  auto analysis = [](ProjectState& s, std::initializer_list<std::pair<int, double>> mgl) {
    for (const auto& [ion, x] : mgl) s.RawAnalysis[ion] = x;
  };
  struct Case {
    const char* name;
    std::function<void(ProjectState&)> make;
  };
  const Case cases[] = {
      {"typed in meq/l", typedInMeq},
      {"typed in meq/l, 2", typedInMeq},
      {"acid feed, no correction",
       [&](ProjectState& s) {
         analysis(s, {{Ca, 80}, {Na, 120}, {Cl, 250}, {SO4, 60}, {HCO3, 5}});
         s.FeedPh = 3.2;
         s.PhCorrection = 0;
       }},
      {"acid feed, an acid that has nothing to dose",
       [&](ProjectState& s) {
         analysis(s, {{Ca, 80}, {Na, 120}, {Cl, 250}, {SO4, 60}, {HCO3, 5}});
         s.FeedPh = 3.2;
         s.PhCorrection = 1;
         s.DosedPh = 3.2;
       }},
      {"acid feed dosed with caustic",
       [&](ProjectState& s) {
         analysis(s, {{Ca, 80}, {Na, 120}, {Cl, 250}, {SO4, 60}, {HCO3, 5}});
         s.FeedPh = 3.2;
         s.PhCorrection = 2;
         s.DosedPh = 7.5;
       }},
      {"anions balanced with calcium",
       [&](ProjectState& s) {
         analysis(s, {{Ca, 120}, {Mg, 30}, {Na, 180}, {Cl, 420}, {SO4, 150}, {HCO3, 200}});
         s.BalancingCation = 1;
       }},
      {"cations balanced with sulphate",
       [&](ProjectState& s) {
         analysis(s, {{Ca, 160}, {Mg, 40}, {Na, 250}, {Cl, 200}, {HCO3, 150}});
         s.BalancingAnion = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ProjectState s = StartupState();
    s.PlantName = "\xCE\xA9mega \xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\xB0\xB4";  // Ωmega Łódź 水
    c.make(s);
    s.FeedAnalysis = s.RawAnalysis;
    s.Recovery = 75;
    // As the windows leave it: worked out and projected.
    s.ProjectionDone = 1;
    WorkOutReadDesign(s);
    ProjectState before = s;

    ASSERT_TRUE(SaveProject(s, dir.file("a.scl"), &WorkOutReadDesign).ok);
    const std::string first = dir.read("a.scl");
    // Only the characters the file cannot keep are gone.
    EXPECT_EQ(s.PlantName.text(), "?mega ?\xC3\xB3" "d? ?");
    before.PlantName = s.PlantName;
    EXPECT_TRUE(s == before);
    ASSERT_TRUE(SaveProject(s, dir.file("b.scl"), &WorkOutReadDesign).ok);
    EXPECT_EQ(dir.read("b.scl"), first);

    // Reopened as the program opens it, then projected as the window does.
    ProjectState again = StartupState();
    const FileResult read = LoadProject(again, dir.file("a.scl"), "");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.notes, std::vector<std::string>());
    RecalcAfterLoad(again);
    for (int ion = 0; ion <= 15; ++ion) EXPECT_NEAR(again.DosedAnalysis[ion].num(), s.DosedAnalysis[ion].num(), 1e-9) << ion;
    again.ProjectionDone = 1;
    WorkOutReadDesign(again);
    for (int ion = 0; ion <= 17; ++ion) EXPECT_NEAR(again.BrineAnalysis[ion].num(), s.BrineAnalysis[ion].num(), 1e-9) << ion;
    // The reopened design saved again writes the bytes it was read from.
    ASSERT_TRUE(SaveProject(again, dir.file("c.scl"), &WorkOutReadDesign).ok);
    EXPECT_EQ(dir.read("c.scl"), first);
  }
}

namespace fs = std::filesystem;

// A file that cannot be a project, a profile or a recent list is refused
// from its size and first bytes; one that starts as one is read.
TEST(ProjectFile, AFileThatCannotBeOneIsRefusedFromItsSizeAndFirstBytes) {
  TempDir dir;
  auto sized = [&](const std::string& name, const std::string& head, off_t size) {
    dir.write(name, head);
    fs::resize_file(dir.file(name), static_cast<std::uintmax_t>(size));
    return dir.file(name);
  };
  const std::string project = Fixture("project/version3.scl");
  struct Case {
    const char* name;
    std::string path;
    bool taken;
    std::string inError;
  };
  const Case projects[] = {
      {"a design", sized("a.scl", project, static_cast<off_t>(project.size())), true, ""},
      {"a design after blanks", sized("b.scl", "  " + project, static_cast<off_t>(project.size() + 2)), true, ""},
      {"100 MB", sized("c.scl", project, off_t{100} << 20), false, "is larger than any project file can be (64 MB)"},
      {"a rewrite cut short", sized("d.scl", std::string(1, '\0') + project.substr(1), static_cast<off_t>(project.size())), false,
       "A save of the project \"" + dir.file("d.scl") + "\" was cut short"},
      {"another kind of file", sized("e.scl", "PK\x03\x04", 4096), false, "not a Scalora project file"},
      {"empty", sized("f.scl", "", 0), false, "not a Scalora project file"},
  };
  for (const Case& c : projects) {
    SCOPED_TRACE(c.name);
    ProjectState s = StartupState();
    const FileResult r = LoadProject(s, c.path, "");
    EXPECT_EQ(r.ok, c.taken) << r.error;
    EXPECT_NE(r.error.find(c.inError), std::string::npos) << r.error;
  }
  const std::string list = "\"/p/a.scl\"\r\n";
  EXPECT_EQ(ReadRecentListFile(sized("saved.dat", list, static_cast<off_t>(list.size()))), list);
  EXPECT_EQ(ReadRecentListFile(sized("empty.dat", "", 0)), "");
  EXPECT_FALSE(ReadRecentListFile(sized("big.dat", list, off_t{2} << 20)));
  EXPECT_FALSE(ReadRecentListFile(sized("zero.dat", std::string(1, '\0'), 64)));
  const std::string profile = ProfileBytes(Profile{"Ann###a@b.c", "Europe + Middle East", "", "", "", "", ""});
  EXPECT_EQ(ReadProfileFile(sized("scalora.dat", profile, static_cast<off_t>(profile.size()))), profile);
  EXPECT_FALSE(ReadProfileFile(sized("big.dat", profile, off_t{2} << 20)));
  EXPECT_FALSE(ReadProfileFile(sized("empty.dat", "", 0)));
  EXPECT_FALSE(ReadProfileFile(sized("text.dat", "Ann,Europe\r\n", 12)));
}

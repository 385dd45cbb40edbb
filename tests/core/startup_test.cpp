/*
 * Tests the start-up sequence against a fake desktop that keeps settings in a map and files in a
 * temporary folder. Each test builds a FakeEnvironment, writes the profile, recent list or project
 * file it needs, and calls Start, which runs RunStartup on a fresh ProjectState and hands back the
 * state and, if asked, the StartupOutcome. The checks cover the defaults when no profile exists,
 * how the profile's region picks units, when the file association is written again, how the recent
 * list is read and rewritten, and how a project named on the command line is opened or turned
 * down. Steps that fault are reported by number in the outcome, and the tests expect the later
 * steps to keep running.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/profile.h"
#include "core/project_file.h"
#include "core/recent_files.h"
#include "core/startup.h"
#include "file_test_support.h"

using namespace scl;
using scl::testing::Fixture;
using scl::testing::TempDir;

namespace {

// A desktop for tests: settings in a map, files in a temporary folder.
class FakeEnvironment : public StartupEnvironment {
 public:
  // Keys are app, section and key joined with "/", as getSetting and setSetting build them, so a
  // test can seed or read a setting by that joined string.
  std::map<std::string, std::string> settings;
  // The result writeFileAssociation reports; a test sets it false to make the write fail.
  bool associationWorks = true;
  // Counts every call to writeFileAssociation, whether or not it worked, so a test can see when
  // start-up tries again.
  int associationWrites = 0;
  // Handed back whole by commandLine; the tests store one path here.
  std::string cmd;
  std::string program;
  // The folder dataFolder returns: the profile, saved.dat (the recent list) and the test projects
  // live here.
  TempDir dir;

  // A key that was never set gives nullopt, which is how a first start with no settings looks.
  std::optional<std::string> getSetting(const std::string& app, const std::string& section,
                                        const std::string& key) override {
    const auto it = settings.find(app + "/" + section + "/" + key);
    if (it == settings.end()) return std::nullopt;
    return it->second;
  }
  void setSetting(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& value) override {
    settings[app + "/" + section + "/" + key] = value;
  }
  bool writeFileAssociation() override {
    ++associationWrites;
    return associationWorks;
  }
  std::string dataFolder() override { return dir.path(); }
  std::string commandLine() override { return cmd; }
  std::string programPath() override { return program; }

  // Gives "<absent>" rather than an empty string, so a test can tell a missing record from one
  // stored as empty.
  std::string registered() const {
    const auto it = settings.find("Orlena Scalora/Settings/RegisteredFile");
    return it == settings.end() ? "<absent>" : it->second;
  }
  // Writes the raw bytes under the profile's name, so tests can also hand start-up a malformed
  // profile.
  void profile(const std::string& bytes) { dir.write("scalora.dat", bytes); }
};

// Always starts from a default ProjectState, so each call acts as a fresh program start; only the
// environment's settings and folder carry over between calls. The outcome is copied out only when
// a pointer is given.
ProjectState Start(FakeEnvironment& env, StartupOutcome* outcome = nullptr) {
  ProjectState s;
  const StartupOutcome out = RunStartup(s, env);
  if (outcome) *outcome = out;
  return s;
}

// Builds a well-formed profile through ProfileBytes; the tests pass the name and e-mail joined by
// "###" as field1, and the remaining fields are fixed.
std::string ProfileFile(const char* field1, const char* region, const char* company) {
  return ProfileBytes(Profile{field1, region, company, "1 Quay Road\r\nPortmore", "Ireland", "1", "2"});
}

}  // namespace

// With an empty folder and no settings, start-up gives metric units (2), flow unit 1 and 15 C. The
// four recent slots read "Empty", no project opens, the splash runs for 3000 ms and no step
// faults.
TEST(Startup, NoProfileGivesTheEuropeanStart) {
  FakeEnvironment env;
  StartupOutcome out;
  const ProjectState s = Start(env, &out);
  EXPECT_EQ(s.Region, "Europe + Middle East");
  EXPECT_EQ(s.UnitSystem, 2);
  EXPECT_EQ(s.FlowUnit, 1);
  EXPECT_EQ(s.TemperatureUnit, Value("C"));
  EXPECT_EQ(s.TemperatureEntered, Value(15));
  EXPECT_EQ(s.UserName, "");
  EXPECT_EQ(s.UserEmail, "");
  EXPECT_EQ(s.UserCompany, "");
  EXPECT_EQ(s.PreparedBy, Value(""));
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(s.RecentProjectFiles[i], "Empty");
  // Slot 4 lies past the four listed entries and stays an empty string.
  EXPECT_EQ(s.RecentProjectFiles[4], "");
  EXPECT_EQ(s.ProjectFileName, Value("Unknown.scl"));
  EXPECT_TRUE(s.BrineFixed.isEmpty());
  EXPECT_TRUE(s.TemperatureC.isEmpty());
  EXPECT_FALSE(out.projectOpened);
  EXPECT_EQ(out.splashTimerMs, 3000);
  EXPECT_TRUE(out.faultedSteps.empty());
}

// Only the exact text "Europe + Middle East" gives units 2 and flow unit 1; any other text,
// including a lower-case copy or an empty region, gives units 1 and flow unit 4. Only "Continental
// America" switches to Fahrenheit at 70; every other region keeps Celsius at 15.
TEST(Startup, ProfileRegionDecidesUnitsAndTemperature) {
  struct Case {
    const char* region;
    int16_t units, flowUnit;
    const char* tempUnit;
    int temp;
  };
  const Case cases[] = {
      {"Continental America", 1, 4, "F", 70},
      {"Europe + Middle East", 2, 1, "C", 15},
      {"Europe", 1, 4, "C", 15},
      {"", 1, 4, "C", 15},
      {"europe + middle east", 1, 4, "C", 15},
  };
  for (const auto& c : cases) {
    FakeEnvironment env;
    // The first field splits at "###" into name and e-mail, and the name is also used for
    // PreparedBy.
    env.profile(ProfileFile("Ann Lee###ann@example.com", c.region, "Aqua Ltd"));
    StartupOutcome out;
    const ProjectState s = Start(env, &out);
    EXPECT_EQ(s.Region, c.region);
    EXPECT_EQ(s.UnitSystem, c.units) << c.region;
    EXPECT_EQ(s.FlowUnit, c.flowUnit) << c.region;
    EXPECT_EQ(s.TemperatureUnit, Value(c.tempUnit)) << c.region;
    EXPECT_EQ(s.TemperatureEntered, Value(c.temp)) << c.region;
    EXPECT_EQ(s.UserName, "Ann Lee");
    EXPECT_EQ(s.UserEmail, "ann@example.com");
    EXPECT_EQ(s.UserCompany, "Aqua Ltd");
    EXPECT_EQ(s.PreparedBy, Value("Ann Lee"));
    EXPECT_TRUE(out.faultedSteps.empty());
  }
}

// A profile line with only two quoted fields still sets the region and its units, but the user
// fields stay empty and step 3 is reported as faulted.
TEST(Startup, ProfileWithTwoFieldsKeepsTheRegionOnly) {
  FakeEnvironment env;
  env.profile("\"Ann Lee###ann@example.com\",\"Continental America\"\r\n");
  StartupOutcome out;
  const ProjectState s = Start(env, &out);
  EXPECT_EQ(s.Region, "Continental America");
  EXPECT_EQ(s.UnitSystem, 1);
  EXPECT_EQ(s.FlowUnit, 4);
  EXPECT_EQ(s.TemperatureUnit, Value("F"));
  EXPECT_EQ(s.UserName, "");
  EXPECT_EQ(s.UserEmail, "");
  EXPECT_EQ(s.UserCompany, "");
  // Only step 3 faults, so the splash time and the recent list below show that later steps still
  // run.
  EXPECT_EQ(out.faultedSteps, std::vector<int>{3});
  EXPECT_EQ(out.splashTimerMs, 3000);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(s.RecentProjectFiles[i], "Empty") << "later steps still run";
}

// Without "###" the whole first field becomes the name and the e-mail stays empty.
TEST(Startup, ProfileWithoutSeparatorGivesTheNameOnly) {
  FakeEnvironment env;
  env.profile(ProfileFile("Ann Lee", "Europe + Middle East", ""));
  const ProjectState s = Start(env);
  EXPECT_EQ(s.UserName, "Ann Lee");
  EXPECT_EQ(s.UserEmail, "");
}

// The association is recorded as RegisteredFile "1" only after writeFileAssociation returns true,
// so a failed write is tried again at the next start. Once it is recorded, later starts skip the
// write.
TEST(Startup, AssociationIsWrittenOncePerUserAndOnlyRecordedWhenItWorked) {
  FakeEnvironment env;
  env.associationWorks = false;
  StartupOutcome out;
  Start(env, &out);
  EXPECT_EQ(env.associationWrites, 1);
  EXPECT_FALSE(out.associationWritten);
  EXPECT_EQ(env.registered(), "<absent>");

  env.associationWorks = true;
  Start(env, &out);  // tried again at the next start
  EXPECT_EQ(env.associationWrites, 2);
  EXPECT_TRUE(out.associationWritten);
  EXPECT_EQ(env.registered(), "1");

  // Third start: the record is present, so there is no call and associationWritten is false.
  Start(env, &out);
  EXPECT_EQ(env.associationWrites, 2);
  EXPECT_FALSE(out.associationWritten);

  // A record that is not a number counts as no record and brings one more write.
  env.settings["Orlena Scalora/Settings/RegisteredFile"] = "not a number";
  Start(env, &out);
  EXPECT_EQ(env.associationWrites, 3);
}

// RegisteredProgram stores the path of the program that wrote the association. A start from
// another path writes it again and stores the new path.
TEST(Startup, AssociationIsWrittenAgainForAProgramInAnotherPlace) {
  FakeEnvironment env;
  env.program = "/home/ann/scalora/build/scalora";
  Start(env);
  EXPECT_EQ(env.associationWrites, 1);
  EXPECT_EQ(env.settings["Orlena Scalora/Settings/RegisteredProgram"], env.program);
  Start(env);
  EXPECT_EQ(env.associationWrites, 1);

  env.program = "/usr/local/bin/scalora";  // installed after the build copy ran
  Start(env);
  EXPECT_EQ(env.associationWrites, 2);
  EXPECT_EQ(env.settings["Orlena Scalora/Settings/RegisteredProgram"], "/usr/local/bin/scalora");

  // An older version recorded only "1": the program is written once more.
  env.settings.erase("Orlena Scalora/Settings/RegisteredProgram");
  // With RegisteredProgram gone but RegisteredFile still "1", the association is still written
  // again.
  Start(env);
  EXPECT_EQ(env.associationWrites, 3);
}

// saved.dat holds one quoted path per line, each ending in CRLF; entries fill the slots in file
// order and the remaining slots read "Empty".
TEST(Startup, RecentListEntriesAreReadInOrder) {
  FakeEnvironment env;
  env.dir.write("saved.dat", "\"/d/a.scl\"\r\n\"/d/b.scl\"\r\n");
  ProjectState s = Start(env);
  EXPECT_EQ(s.RecentProjectFiles[0], "/d/a.scl");
  EXPECT_EQ(s.RecentProjectFiles[1], "/d/b.scl");
  EXPECT_EQ(s.RecentProjectFiles[2], "Empty");
  EXPECT_EQ(s.RecentProjectFiles[3], "Empty");

  // The second line is cut short. The first entry is kept, the rest fall back to "Empty", step 6
  // is the one faulted, and PlantName shows that the start-up values were still applied.
  env.dir.write("saved.dat", "\"/d/a.scl\"\r\n\"/d/b.sc");  // damaged after the first entry
  StartupOutcome out;
  s = Start(env, &out);
  EXPECT_EQ(s.RecentProjectFiles[0], "/d/a.scl");
  EXPECT_EQ(s.RecentProjectFiles[1], "Empty");
  EXPECT_EQ(out.faultedSteps, std::vector<int>{6});
  EXPECT_EQ(s.PlantName, Value("Unknown")) << "start-up values still given";
}

// The path is the name's own bytes: the desktop hands it as one argument, so
// quotes and blanks at its ends belong to the name, and a byte that is not
// UTF-8 stays that byte (in the design and in the recent list).
TEST(Startup, CommandLinePathIsTheFilesNameAsGiven) {
  // Each name has quotes, blanks or a non-UTF-8 byte inside it or at its ends; each one is copied
  // into a std::string for the file helpers.
  for (const std::string name : {"\"Plant A\".scl", "\"a.scl", "b.scl\"", " c d .scl", "caf\xE9.scl"}) {
    SCOPED_TRACE(name);
    FakeEnvironment env;
    env.dir.write(name, Fixture("project/version3.scl"));
    // The full path in the temp folder is the whole command line, so any quotes in it belong to
    // the file name.
    env.cmd = env.dir.file(name);
    StartupOutcome out;
    const ProjectState s = Start(env, &out);
    EXPECT_TRUE(out.projectOpened) << out.commandLineError;
    EXPECT_EQ(s.ProjectFileName, Value(env.cmd));
    ProjectState listed;
    // Reading the list back from saved.dat shows the path reached the disk unchanged, not just the
    // state.
    ASSERT_TRUE(ReadRecentList(listed, env.dir.read("saved.dat")));
    EXPECT_EQ(listed.RecentProjectFiles[0], env.cmd);
  }
}

// A copy that saves while this one starts: its entry is in the list this
// start writes.
TEST(Startup, CommandLineProjectAddsToTheRecentListAsItStandsThen) {
  // readFile is overridden so that another copy's list lands in saved.dat at the moment the
  // command-line project is read. The expected list shows that start-up reads the list again when
  // it adds its entry, instead of reusing what it loaded earlier.
  struct OtherCopySaves : FakeEnvironment {
    std::string project;
    DataFileRead readFile(const std::string& path, std::size_t maxBytes,
                          const std::function<bool(std::string_view)>& startsAsOne) override {
      // The other copy's list is written as a side effect of reading the project, before the
      // normal read goes ahead.
      if (path == project) dir.write("saved.dat", "\"/d/other.scl\"\r\n\"/d/a.scl\"\r\n");
      return FakeEnvironment::readFile(path, maxBytes, startsAsOne);
    }
  } env;
  env.dir.write("saved.dat", "\"/d/a.scl\"\r\n");
  env.project = env.dir.file("p.scl");
  env.dir.write("p.scl", Fixture("project/version3.scl"));
  env.cmd = env.project;
  const ProjectState s = Start(env);
  // The new project comes first, then the list as the other copy left it, padded to four entries
  // with "Empty".
  EXPECT_EQ(env.dir.read("saved.dat"),
            "\"" + env.project + "\"\r\n\"/d/other.scl\"\r\n\"/d/a.scl\"\r\n\"Empty\"\r\n");
  EXPECT_EQ(s.RecentProjectFiles[1], "/d/other.scl");
}

// A project named on the command line opens: the splash timer drops to 0, ProjectSaved is 1, and
// the path becomes the first recent entry. The list is written out with four lines, padded with
// "Empty".
TEST(Startup, CommandLineProjectIsOpenedAndTheSplashSkipped) {
  FakeEnvironment env;
  std::filesystem::create_directories(env.dir.file("My Designs"));
  const std::string path = env.dir.file("My Designs/harbour plant.scl");
  env.dir.write("My Designs/harbour plant.scl", Fixture("project/version3.scl"));
  env.cmd = path;
  StartupOutcome out;
  const ProjectState s = Start(env, &out);
  EXPECT_TRUE(out.projectOpened);
  EXPECT_EQ(out.splashTimerMs, 0);
  EXPECT_EQ(s.ProjectFileName, Value(path));
  EXPECT_EQ(s.PlantName, Value("Harbour RO"));
  // The coagulant is compared with the value stored in the file, not a value start-up would
  // choose.
  EXPECT_EQ(s.CoagulantProduct, 2) << "the coagulant is kept as the file holds it, as File > Open keeps it";
  EXPECT_EQ(s.ProjectSaved, 1);
  EXPECT_EQ(s.RecentProjectFiles[0], path);
  EXPECT_EQ(env.dir.read("saved.dat"), "\"" + path + "\"\r\n\"Empty\"\r\n\"Empty\"\r\n\"Empty\"\r\n");
  EXPECT_TRUE(out.commandLineNotes.empty());

  // A project read with notes (a pH outside its range not taken) opens, and
  // its notes are kept for the frame to show, the same as File > Open's.
  const std::string noted = Fixture("../../fuzz/corpus/project/feed-ph-320.scl");
  env.dir.write("My Designs/harbour plant.scl", noted);
  const ProjectState t = Start(env, &out);
  EXPECT_TRUE(out.projectOpened);
  ProjectState viaOpen;
  // Loading the same bytes with LoadProjectBytes gives the reference notes and coagulant;
  // start-up's command-line open must match them.
  const FileResult read = LoadProjectBytes(viaOpen, noted, path);
  ASSERT_TRUE(read.ok);
  ASSERT_FALSE(read.notes.empty());
  EXPECT_EQ(out.commandLineNotes, read.notes);
  EXPECT_EQ(t.CoagulantProduct, viaOpen.CoagulantProduct);
}

// Whole and plain, as the file dialog names the same file, so that opening
// it again later does not list it twice.
TEST(Startup, RelativeCommandLinePathIsMadeWhole) {
  // Three spellings of one relative path, all typed from inside the temp folder.
  for (const char* typed : {"plant.scl", "./plant.scl", "sub/../plant.scl"}) {
    SCOPED_TRACE(typed);
    FakeEnvironment env;
    env.dir.write("plant.scl", Fixture("project/version3.scl"));
    std::filesystem::create_directory(env.dir.file("sub"));
    env.cmd = typed;
    // The working directory belongs to the whole process, so it is saved and put back right after
    // Start to keep other tests unaffected.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(env.dir.path());
    const ProjectState s = Start(env);
    std::filesystem::current_path(before);
    // canonical also resolves links in the temp folder's own path, so the expected name is the
    // fully resolved absolute path.
    const std::string whole = (std::filesystem::canonical(env.dir.path()) / "plant.scl").string();
    EXPECT_EQ(s.ProjectFileName, Value(whole));
    EXPECT_EQ(s.RecentProjectFiles[0], whole);
  }
}

// pure is the state from a start with the same profile and list but no command line. For each bad
// project (missing, cut 40 bytes short, or not a project at all), the state must equal pure
// exactly. Step 8 must be the only step faulted, the error and path must be reported, and
// saved.dat must stay as it was.
TEST(Startup, FailingCommandLineProjectLeavesThePureStartupState) {
  FakeEnvironment plain;
  plain.profile(ProfileFile("Ann###ann@example.com", "Continental America", "Aqua"));
  plain.dir.write("saved.dat", "\"/d/a.scl\"\r\n");
  const ProjectState pure = Start(plain);

  const std::string v3 = Fixture("project/version3.scl");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"missing", ""}, {"truncated", v3.substr(0, v3.size() - 40)}, {"foreign", "MZ\x90\0\3"}};
  for (const auto& [name, bytes] : files) {
    FakeEnvironment env;
    env.profile(ProfileFile("Ann###ann@example.com", "Continental America", "Aqua"));
    env.dir.write("saved.dat", "\"/d/a.scl\"\r\n");
    if (name != "missing") env.dir.write("p.scl", bytes);
    env.cmd = env.dir.file("p.scl");
    StartupOutcome out;
    const ProjectState s = Start(env, &out);
    // Comparing whole states with == shows that no field of the failed project leaks into the
    // state.
    EXPECT_TRUE(s == pure) << name;
    EXPECT_EQ(s.ProjectFileName, Value("Unknown.scl")) << name;
    EXPECT_FALSE(out.projectOpened) << name;
    EXPECT_EQ(out.splashTimerMs, 3000) << name;
    EXPECT_EQ(out.faultedSteps, std::vector<int>{8}) << name;
    EXPECT_FALSE(out.commandLineError.empty()) << name;
    EXPECT_EQ(out.commandLinePath, env.dir.file("p.scl")) << name;
    EXPECT_EQ(env.dir.read("saved.dat"), "\"/d/a.scl\"\r\n") << name;
  }
}

// Two copies started at the same moment with a project each: both add to
// the list under the lock every copy takes for it, so neither entry is lost.
TEST(Startup, TwoCopiesStartedAtOnceKeepBothCommandLineEntries) {
  FakeEnvironment env;
  env.dir.write("a.scl", Fixture("project/version3.scl"));
  env.dir.write("b.scl", Fixture("project/version3.scl"));
  // Ten rounds give any lost entry between the two copies more chances to show; the list is reset
  // at the start of each round.
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    env.dir.write("saved.dat", "\"/d/old.scl\"\r\n");
    // The callback runs once for copy 0 and once for copy 1, each starting with its own project,
    // and returns whether that project opened. The helper's result must be true.
    EXPECT_TRUE(scl::testing::TwoCopiesAtOnce([&](int copy) {
      env.cmd = env.dir.file(copy == 0 ? "a.scl" : "b.scl");
      StartupOutcome out;
      Start(env, &out);
      return out.projectOpened;
    }));
    // Both new entries and the old one must appear somewhere in the list; their order is not
    // checked, because either copy may finish first.
    const std::string list = env.dir.read("saved.dat");
    EXPECT_NE(list.find(env.dir.file("a.scl")), std::string::npos) << list;
    EXPECT_NE(list.find(env.dir.file("b.scl")), std::string::npos) << list;
    EXPECT_NE(list.find("/d/old.scl"), std::string::npos) << list;
  }
}

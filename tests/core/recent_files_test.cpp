#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/recent_files.h"
#include "file_test_support.h"

using namespace scl;
using scl::testing::TempDir;

namespace {

ProjectState WithList(const std::vector<std::string>& entries) {
  ProjectState s;
  for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i] = entries[static_cast<std::size_t>(i)];
  return s;
}

std::string FileOf(const std::vector<std::string>& entries) {
  std::string out;
  for (const auto& e : entries) out += "\"" + e + "\"\r\n";
  return out;
}

}  // namespace

TEST(RecentFiles, ExamplesByteForByteInTheFile) {
  struct Case {
    std::vector<std::string> list;
    std::string read;
    std::vector<std::string> want;
    std::string pushedOut;  // entry 4 afterwards
  };
  const std::vector<std::string> abcd = {"A", "B", "C", "D"};
  const Case cases[] = {
      {abcd, "B", {"B", "A", "C", "D"}, "D"},
      {abcd, "E", {"E", "A", "B", "C"}, "D"},
      {abcd, "A", {"A", "B", "C", "D"}, "D"},
      {abcd, "D", {"D", "A", "B", "C"}, "D"},
      {{"A", "Empty", "Empty", "Empty"}, "B", {"B", "A", "Empty", "Empty"}, "Empty"},
      {abcd, "a", {"a", "A", "B", "C"}, "D"},  // letter case makes another path
  };
  for (const auto& c : cases) {
    TempDir dir;
    ProjectState s = WithList(c.list);
    AddRecentProject(s, c.read);
    ASSERT_TRUE(WriteRecentList(s, dir.file("saved.dat")));
    EXPECT_EQ(dir.read("saved.dat"), FileOf(c.want)) << "reading " << c.read;
    EXPECT_EQ(s.RecentProjectFiles[4], c.pushedOut) << "reading " << c.read;
  }
}

TEST(RecentFiles, ReadingTheSamePathTwiceKeepsOneEntry) {
  ProjectState s = WithList({"A", "B", "C", "D"});
  AddRecentProject(s, "E");
  AddRecentProject(s, "E");
  EXPECT_EQ(RecentListBytes(s), FileOf({"E", "A", "B", "C"}));
}

TEST(RecentFiles, ShortOrEmptyEntriesAreFreeSlots) {
  struct Case { std::string file; std::vector<std::string> want; bool ok; };
  const Case cases[] = {
      {FileOf({"A", "B"}), {"A", "B", "Empty", "Empty"}, true},
      {FileOf({"A", "", "C", "D"}), {"A", "Empty", "C", "D"}, true},
      {FileOf({"1", "2", "3", "4", "5", "6"}), {"1", "2", "3", "4"}, true},
      {"", {"Empty", "Empty", "Empty", "Empty"}, true},
      {"\"C:\\Designs\\plant.scl\"\r\n\"Ouvrage é.scl\r\n", {"C:\\Designs\\plant.scl", "Empty", "Empty", "Empty"}, false},
  };
  for (const auto& c : cases) {
    ProjectState s;
    EXPECT_EQ(ReadRecentList(s, c.file), c.ok) << c.file;
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(s.RecentProjectFiles[i], c.want[static_cast<std::size_t>(i)]) << c.file;
  }
}

TEST(RecentFiles, PathsAreWindows1252OnDisk) {
  ProjectState s = WithList({"/home/zoë/Entwürfe/Anlage.scl", "Empty", "Empty", "Empty"});
  EXPECT_EQ(RecentListBytes(s).substr(0, 19), "\"/home/zo\xEB/Entw\xFCrfe");
  ProjectState back;
  ReadRecentList(back, RecentListBytes(s));
  EXPECT_EQ(back.RecentProjectFiles[0], "/home/zoë/Entwürfe/Anlage.scl");
}

// A path that Windows-1252 cannot hold is kept as an escaped address, so the
// entry reopens the file it names; paths it can hold stay as they were.
TEST(RecentFiles, EveryPathReadsBackAsItWasGiven) {
  const std::vector<std::string> paths = {"/home/ann/Stacja Łódź/plant.scl", "/d/Café 50%.scl",
                                          "file:///d/x.scl", "/home/ann/设计/a b.scl"};
  const ProjectState s = WithList(paths);
  const std::string bytes = RecentListBytes(s);
  EXPECT_EQ(bytes,
            "\"file:///home/ann/Stacja%20%C5%81%C3%B3d%C5%BA/plant.scl\"\r\n"
            "\"/d/Caf\xE9 50%.scl\"\r\n"
            "\"file://file%3A///d/x.scl\"\r\n"
            "\"file:///home/ann/%E8%AE%BE%E8%AE%A1/a%20b.scl\"\r\n");
  ProjectState back;
  ASSERT_TRUE(ReadRecentList(back, bytes));
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(back.RecentProjectFiles[i], paths[static_cast<std::size_t>(i)]);
}

// Two running copies of the program share "saved.dat": each reads it again
// just before writing it, so neither loses the entry the other added, and
// each shows the list as it now stands.
TEST(RecentFiles, TwoRunningCopiesKeepEachOthersEntries) {
  TempDir dir;
  const std::string file = dir.file("saved.dat");
  dir.write("saved.dat", FileOf({"/p/a.scl", "Empty", "Empty", "Empty"}));
  ProjectState first = WithList({"/p/a.scl", "Empty", "Empty", "Empty"});
  ProjectState second = first;

  ASSERT_TRUE(AddRecentProjectToFile(first, "/p/b.scl", file));
  ASSERT_TRUE(AddRecentProjectToFile(second, "/p/c.scl", file));
  EXPECT_EQ(dir.read("saved.dat"), FileOf({"/p/c.scl", "/p/b.scl", "/p/a.scl", "Empty"}));
  EXPECT_EQ(second.RecentProjectFiles[1], "/p/b.scl");

  // A dead entry taken out by one copy keeps what the other added since.
  ASSERT_TRUE(AddRecentProjectToFile(second, "/p/d.scl", file));
  ASSERT_TRUE(RemoveRecentProjectFromFile(first, "/p/a.scl", file));
  EXPECT_EQ(dir.read("saved.dat"), FileOf({"/p/d.scl", "/p/c.scl", "/p/b.scl", "Empty"}));
  EXPECT_EQ(first.RecentProjectFiles[0], "/p/d.scl");

  // Without a file yet (or one that cannot be read) the list in memory is
  // the base; one that cannot be written still changes the list in memory.
  TempDir other;
  ProjectState alone = WithList({"/p/a.scl", "Empty", "Empty", "Empty"});
  ASSERT_TRUE(AddRecentProjectToFile(alone, "/p/b.scl", other.file("saved.dat")));
  EXPECT_EQ(other.read("saved.dat"), FileOf({"/p/b.scl", "/p/a.scl", "Empty", "Empty"}));
  EXPECT_FALSE(AddRecentProjectToFile(alone, "/p/c.scl", other.file("no/saved.dat")));
  EXPECT_EQ(alone.RecentProjectFiles[0], "/p/c.scl");
}

// Two running copies opening a project at the same moment: each reads,
// changes and writes the list under the folder's lock, so neither entry is
// lost.
TEST(RecentFiles, TwoCopiesAddingAtTheSameMomentKeepBothEntries) {
  TempDir dir;
  const std::string file = dir.file("saved.dat");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    dir.write("saved.dat", FileOf({"/p/a.scl", "Empty", "Empty", "Empty"}));
    EXPECT_TRUE(scl::testing::TwoCopiesAtOnce([&](int copy) {
      ProjectState s = WithList({"/p/a.scl", "Empty", "Empty", "Empty"});
      return AddRecentProjectToFile(s, copy == 0 ? "/p/first.scl" : "/p/second.scl", file);
    }));
    ProjectState after;
    ASSERT_TRUE(ReadRecentList(after, dir.read("saved.dat")));
    const std::vector<std::string> head = {after.RecentProjectFiles[0], after.RecentProjectFiles[1]};
    EXPECT_TRUE(head == (std::vector<std::string>{"/p/first.scl", "/p/second.scl"}) ||
                head == (std::vector<std::string>{"/p/second.scl", "/p/first.scl"}))
        << head[0] << ", " << head[1];
    EXPECT_EQ(after.RecentProjectFiles[2], "/p/a.scl");
  }
}

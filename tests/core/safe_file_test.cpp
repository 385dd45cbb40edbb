// The safe writer, on real files. Most tests act as other users (fork,
// setgroups, setuid) in folders shared as teams share them, and so need the
// superuser: they skip otherwise (see the README).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/fieldlist.h"
#include "core/project_file.h"
#include "core/safe_file.h"
#include "file_test_support.h"

using namespace scl;
using scl::testing::Channel;
using scl::testing::StartupState;
using scl::testing::TempDir;

namespace {

namespace fs = std::filesystem;

ProjectState DesignWithANote(std::size_t noteBytes, const char* title) {
  ProjectState d = StartupState();
  d.PlantName = title;
  d.PreparedBy = "Ann";
  d.UserNote = std::string(noteBytes, 'n');
  return d;
}

const ProjectState& ADesign() {
  static const ProjectState d = DesignWithANote(2000, "Harbour RO");
  return d;
}

// Runs `work` in a child process as another user (uid, primary group gid,
// supplementary groups), so that a test running as the superuser meets the
// permissions an ordinary user meets. True when `work` returned true.
// `mayComeBack` keeps the superuser as the saved user, so that `work` may
// in turn run something as yet another user.
bool RunAsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups, const std::function<bool()>& work,
               bool mayComeBack = false) {
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    (void)::setresuid(0, 0, 0);  // back to the superuser where the saved user is one
    const bool ok = ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
                    ::setresuid(uid, uid, mayComeBack ? 0 : uid) == 0 && work();
    std::fflush(stderr);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
std::vector<std::string> Entries(const TempDir& dir) { return Entries(dir.path()); }

// Saves as the test user would and says why it failed on stderr.
bool SavesAs(const ProjectState& design, const std::string& path, const char* wantInError = nullptr) {
  ProjectState s = design;
  const FileResult r = SaveProject(s, path);
  if (wantInError) {
    const bool said = !r.ok && r.error.find(path) != std::string::npos && r.error.find(wantInError) != std::string::npos;
    if (!said) std::fprintf(stderr, "save said: %s\n", r.ok ? "nothing" : r.error.c_str());
    return said;
  }
  if (!r.ok) std::fprintf(stderr, "save failed: %s\n", r.error.c_str());
  return r.ok;
}

// Opens as the test user would; true when the design read has this title.
bool OpensWithTitle(const std::string& path, const std::string& title) {
  ProjectState s = StartupState();
  const FileResult r = LoadProject(s, path, "");
  if (!r.ok) std::fprintf(stderr, "open failed: %s\n", r.error.c_str());
  return r.ok && s.PlantName.text() == title;
}

bool SetList(const std::string& path, const std::string& text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t list = ::acl_from_text(text.c_str());
  const bool set = list && ::acl_set_file(path.c_str(), type, list) == 0;
  ::acl_free(list);
  return set;
}

std::string ListOf(const std::string& path) {
  acl_t l = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  char* text = l ? ::acl_to_any_text(l, nullptr, ',', TEXT_NUMERIC_IDS) : nullptr;
  std::string out = text ? text : "";
  ::acl_free(text);
  ::acl_free(l);
  return out;
}

bool ListsHeld(const TempDir& dir) {
  dir.write("probe", "");
  return SetList(dir.file("probe"), "user::rw-,group::---,other::---") && fs::remove(dir.file("probe"));
}

std::string PathOf(int fd) { return fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).string(); }

// The owner of team projects, two members of the team, a team lead outside
// the group, and a user of the group whom a project's list shuts out.
constexpr uid_t kOwner = 4101, kSaver = 4102, kSecondSaver = 4103, kLead = 4104, kShutOut = 4105;
constexpr gid_t kTeam = 4201, kSaversGroup = 4202;

// A project in a folder whose sticky bit keeps members from replacing other
// members' files: a member's save rewrites it in place.
struct StickyTeamFolder {
  TempDir dir;
  std::string p = dir.file("p.scl");
  explicit StickyTeamFolder(const std::string& bytes) {
    ::chmod(dir.path().c_str(), 01777);
    dir.write("p.scl", bytes);
    ::chown(p.c_str(), kOwner, kTeam);
    ::chmod(p.c_str(), 0660);
  }
};

// A save of `design` by `saver` (a member of the team), killed in the middle
// of its rewrite in place. True when it was killed there.
bool KilledMidRewrite(uid_t saver, const ProjectState& design, const std::string& path) {
  return !RunAsUser(saver, kSaversGroup, {kTeam}, [&] {
    testhooks::duringRewriteInPlace = [](int) { ::raise(SIGKILL); };
    return SavesAs(design, path);
  });
}

// A small disk of its own (a tmpfs), mounted for the test and gone with it.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& at) : at_(at) {
    fs::create_directory(at_);
    mounted_ = ::geteuid() == 0 &&
               std::system(("mount -t tmpfs -o size=256k,mode=0777 scalora-test '" + at_ + "' 2>/dev/null").c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) std::system(("umount '" + at_ + "'").c_str());
  }
  bool mounted() const { return mounted_; }
  bool readOnly() const { return std::system(("mount -o remount,ro '" + at_ + "'").c_str()) == 0; }
  // Fills the disk but for `room` bytes.
  void fill(const std::string& file, std::size_t room) const {
    const int fd = ::open((at_ + "/" + file).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(4096, 'f');
    off_t written = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) written += n;
    if (room > 0) ::ftruncate(fd, std::max<off_t>(0, written - static_cast<off_t>(room)));
    ::close(fd);
  }

 private:
  std::string at_;
  bool mounted_ = false;
};

// A child process, killed and reaped if the test ends before it does.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  bool exitedWell() {
    int status = 0;
    const bool reaped = ::waitpid(pid, &status, 0) == pid;
    pid = -1;
    return reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

// What another running copy of the program (tests/support/safe_file_probe.cpp)
// did: its exit status (-1 when it did not exit) and what it said.
struct ProbeRun {
  int status = -1;
  std::string said;
};

// A copy of the build's file `file` in `dir`, which anyone may run or load.
std::string CopyAnyoneRuns(const std::string& file, const TempDir& dir) {
  const std::string copy = dir.file(fs::path(file).filename().string());
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  ::chmod(copy.c_str(), 0755);
  return copy;
}

// Runs the probe with `args`, `env` (LD_PRELOAD for a disk's shim, and its
// settings) added to its environment, as `uid` when that is not the
// superuser. Another user runs the probe and loads the shim from copies in a
// folder of the test's own: the build tree may be in a folder that user
// cannot reach (a private home).
ProbeRun RunProbe(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                  uid_t uid = 0, gid_t gid = 0, std::vector<gid_t> groups = {}) {
  TempDir out;
  const std::string err = out.file("err");
  std::string probe = SCALORA_FILE_PROBE;
  std::vector<std::string> settings = env;
  if (uid != 0) {
    ::chmod(out.path().c_str(), 0755);
    probe = CopyAnyoneRuns(probe, out);
    const std::string preload = "LD_PRELOAD=";
    for (std::string& setting : settings) {
      if (setting.rfind(preload, 0) != 0) continue;
      std::string copies, libraries = setting.substr(preload.size());
      for (std::size_t at = 0; at <= libraries.size();) {
        const std::size_t end = std::min(libraries.find(':', at), libraries.size());
        copies += (copies.empty() ? "" : ":") + CopyAnyoneRuns(libraries.substr(at, end - at), out);
        at = end + 1;
      }
      setting = preload + copies;
    }
  }
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(e, 2);
    for (const std::string& setting : settings) ::putenv(const_cast<char*>(setting.c_str()));
    if (uid != 0 && (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                     ::setresuid(uid, uid, uid) != 0))
      ::_exit(126);
    std::vector<char*> argv{probe.data()};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(probe.c_str(), argv.data());
    ::_exit(127);
  }
  ProbeRun run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.said = out.read("err");
  return run;
}

std::string Shim(const char* library) { return std::string("LD_PRELOAD=") + library; }

}  // namespace

// A save keeps the project's owner, group, mode and list, whoever saves it:
// a member in a plain team folder, a member named by the project's list in a
// setgid folder whose group the list shuts out, a team lead outside the
// group named by the folder's and the project's lists, and the superuser.
// The owner then still opens and saves the project. What a killed save left
// goes, unreadable or not.
TEST(SafeFile, ASaveKeepsTheProjectsOwnerAndEveryonesAccess) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  struct Case {
    const char* name;
    uid_t saver;
    std::vector<gid_t> groups;
    mode_t folderMode;
    std::string folderList;  // the folder's, beside its mode
    std::string list;        // the project's; empty: mode 0660 alone
  };
  const std::string member = std::to_string(kSaver), lead = std::to_string(kLead);
  const Case cases[] = {
      {"a member, plain team folder", kSaver, {kTeam}, 0777, "", ""},
      {"the superuser", 0, {}, 0777, "", ""},
      {"a member named by the list, setgid folder", kSaver, {kTeam}, 02770, "",
       "user::rw-,user:" + member + ":rw-,group::---,mask::rw-,other::---"},
      {"a team lead outside the group", kLead, {}, 02770, "user:" + lead + ":rwx",
       "user::rw-,user:" + lead + ":rw-,group::rw-,mask::rw-,other::---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(::chown(dir.path().c_str(), kOwner, kTeam), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
    if (!c.folderList.empty() &&
        !SetList(dir.path(), "user::rwx," + c.folderList + ",group::rwx,mask::rwx,other::---"))
      GTEST_SKIP() << "the temporary folder's disk holds no access-control lists";
    const std::string p = dir.file("p.scl");
    dir.write("p.scl", "old");
    ASSERT_EQ(::chown(p.c_str(), kOwner, kTeam), 0);
    ASSERT_EQ(::chmod(p.c_str(), 0660), 0);
    if (!c.list.empty()) {
      ASSERT_TRUE(SetList(p, c.list));
    }
    const std::string list = ListOf(p);
    // What a killed save of the owner left, which the saver cannot even open.
    dir.write(".p.scl.999.tmp", "killed");
    ASSERT_EQ(::chown(dir.file(".p.scl.999.tmp").c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod(dir.file(".p.scl.999.tmp").c_str(), 0600), 0);

    EXPECT_TRUE(RunAsUser(c.saver, c.saver ? kSaversGroup : 0, c.groups, [&] { return SavesAs(ADesign(), p); }));
    EXPECT_EQ(dir.read("p.scl"), ProjectFileBytes(ADesign()));
    const struct stat st = StatOf(p);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kTeam);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(ListOf(p), list);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.scl"});  // no temporary file, no copy
    EXPECT_TRUE(RunAsUser(kOwner, kOwner, {}, [&] {
      return OpensWithTitle(p, "Harbour RO") && SavesAs(DesignWithANote(10, "Owner's"), p);
    }));
  }
}

// Neither a save's new file nor a rewrite's backup lets anyone the project's
// list shuts out open it, at any step of giving it the project's access; the
// backup of a member's cut-short rewrite is then read by the owner, whom the
// list names only as its owner, and by no one the list shuts out.
TEST(SafeFile, NewFilesGrantNoMoreThanTheProjectFromTheMomentTheyExist) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  TempDir dir;
  if (!ListsHeld(dir)) GTEST_SKIP() << "the temporary folder's disk holds no access-control lists";
  ASSERT_EQ(::chown(dir.path().c_str(), kOwner, kTeam), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 03777), 0);
  const ProjectState older = DesignWithANote(30000, "Older"), newer = DesignWithANote(10, "Newer");
  const std::string p = dir.file("p.scl");
  dir.write("p.scl", ProjectFileBytes(older));
  ASSERT_EQ(::chown(p.c_str(), kOwner, kTeam), 0);
  ASSERT_TRUE(SetList(p, "user::rw-,user:" + std::to_string(kSaver) + ":rw-,group::---,mask::rw-,other::---"));
  const std::string list = ListOf(p);
  auto shutOutOpens = [](const std::string& path) {
    return RunAsUser(kShutOut, kShutOut, {kTeam}, [&] {
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd >= 0) ::close(fd);
      return fd >= 0;
    });
  };

  // The superuser's save goes through a new file, renamed over the project.
  int steps = 0, openedBy = 0;
  testhooks::afterAccessStep = [&](int fd) {
    ++steps;
    openedBy += shutOutOpens(PathOf(fd));
  };
  EXPECT_TRUE(SavesAs(older, p));
  EXPECT_GT(steps, 0);
  EXPECT_EQ(openedBy, 0) << "the shut-out user opened the new file";
  EXPECT_EQ(ListOf(p), list);

  // A member's save rewrites it in place, with a backup; killed midway.
  EXPECT_TRUE(KilledMidRewrite(kSaver, newer, p) ? true : false);
  testhooks::afterAccessStep = nullptr;
  std::vector<std::string> kept = KeptCopiesOf(p);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_FALSE(shutOutOpens(kept[0]));
  EXPECT_EQ(StatOf(kept[0]).st_uid, kSaver);  // the backup says whose save it was
  EXPECT_TRUE(RunAsUser(kOwner, kOwner, {}, [&] {
    ProjectState s = StartupState();
    const FileResult r = LoadProject(s, p, "");
    return !r.ok && r.keptCopy == kept[0] && FactsOfKeptCopy(r.keptCopy).readable &&
           LoadKeptCopy(s, p, r.keptCopy, "").ok && s.PlantName.text() == "Older" && SaveProject(s, p).ok;
  }));
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.scl"});

  // The steps of the backup, seen from a member's rewrite that works.
  steps = openedBy = 0;
  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {kTeam}, [&] {
    testhooks::afterAccessStep = [&](int fd) {
      ++steps;
      openedBy += shutOutOpens(PathOf(fd));
    };
    return SavesAs(newer, p) && steps > 0 && openedBy == 0;
  }, true));
  EXPECT_EQ(ListOf(p), list);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.scl"});
}

// After two members' rewrites cut short one after the other, the open
// offers the owner's content kept by the first (the second kept nothing of
// a file no reader takes), names whose save it was and when, and says the
// save was cut short. A newer copy that no reader takes is passed over; a
// newer one this user may not read is named, and no older one offered.
TEST(SafeFile, AnOpenOffersTheNewestKeptCopyThatReadsAsAProject) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  const ProjectState older = DesignWithANote(30000, "Older"), newer = DesignWithANote(10, "Newer");
  StickyTeamFolder team(ProjectFileBytes(older));
  ASSERT_TRUE(KilledMidRewrite(kSaver, newer, team.p));
  ASSERT_TRUE(KilledMidRewrite(kSecondSaver, DesignWithANote(20, "Second"), team.p));
  const std::vector<std::string> kept = KeptCopiesOf(team.p);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFileBytes(kept[0]), ProjectFileBytes(older));

  // A copy that an earlier version kept of a cut-short file, newer still.
  const std::string refused = team.dir.file(".p.scl.old.55.tmp");
  team.dir.write(".p.scl.old.55.tmp", std::string(1, '\0') + "\"Version 3\"");
  ProjectState s = StartupState();
  const FileResult r = LoadProject(s, team.p, "");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("A save of the project \"" + team.p + "\" was cut short"), std::string::npos) << r.error;
  EXPECT_EQ(r.keptCopy, kept[0]);
  const KeptCopyFacts facts = FactsOfKeptCopy(r.keptCopy);
  EXPECT_EQ(facts.savedBy, "user " + std::to_string(kSaver));
  EXPECT_EQ(facts.date.size(), 16u) << facts.date;
  EXPECT_TRUE(facts.readable);

  // The newest copy is one the opener may not read.
  team.dir.write(".p.scl.old.66.tmp", ProjectFileBytes(newer));
  ASSERT_EQ(::chown(team.dir.file(".p.scl.old.66.tmp").c_str(), kSecondSaver, kSecondSaver), 0);
  ASSERT_EQ(::chmod(team.dir.file(".p.scl.old.66.tmp").c_str(), 0600), 0);
  EXPECT_TRUE(RunAsUser(kOwner, kOwner, {kTeam}, [&] {
    ProjectState o = StartupState();
    const FileResult opened = LoadProject(o, team.p, "");
    return opened.keptCopy == team.dir.file(".p.scl.old.66.tmp") && !FactsOfKeptCopy(opened.keptCopy).readable;
  }));
  fs::remove(team.dir.file(".p.scl.old.66.tmp"));
  fs::remove(refused);

  // A save that works ends it all, and keeps the owner.
  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {kTeam}, [&] { return SavesAs(newer, team.p); }));
  EXPECT_EQ(team.dir.read("p.scl"), ProjectFileBytes(newer));
  EXPECT_EQ(StatOf(team.p).st_uid, kOwner);
  EXPECT_EQ(Entries(team.dir), std::vector<std::string>{"p.scl"});
}

// A file the user may write in a folder the user may not write (another
// user's 0755 folder, as an administrator lays out a shared folder): the
// user's own project, whoever else may read it, is rewritten in place, its
// backup kept meanwhile in the spare folder and gone after; another user's
// project is refused before it is touched, and Save As offered (its readers
// could not tell where its old content went). A new file there cannot be
// made, and the message names it.
TEST(SafeFile, AFolderTheUserMayNotWriteTakesTheUsersOwnProjectAndRefusesAnothers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as another user";
  const ProjectState s = ADesign();
  TempDir dir, spare;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(spare.path().c_str(), kSaver, kSaversGroup), 0);
  const std::string p = dir.file("p.scl");
  struct Case {
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool saved;
  };
  for (const Case c : {Case{kSaver, kSaversGroup, 0600, true}, Case{kSaver, kSaversGroup, 0644, true},
                       Case{kSaver, kSaversGroup, 0640, true}, Case{kSaver, kSaversGroup, 0606, true},
                       Case{kOwner, kTeam, 0664, false}}) {
    SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.mode));
    dir.write("p.scl", "old");
    ASSERT_EQ(::chown(p.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
    EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {kTeam}, [&] {
      SetSpareFolder(spare.path());
      std::vector<std::string> spareWhileRewritten;
      testhooks::duringRewriteInPlace = [&](int) { spareWhileRewritten = Entries(spare); };
      ProjectState t = s;
      const FileResult r = SaveProject(t, p);
      if (!c.saved)
        return !r.ok && r.offerSaveAs && r.error.find(kFolderTakesNoKeptCopy) != std::string::npos;
      return r.ok && spareWhileRewritten.size() == 1 && SavesAs(s, dir.file("new.scl"), "cannot be created in that folder");
    }));
    EXPECT_EQ(dir.read("p.scl"), c.saved ? ProjectFileBytes(s) : "old");
    EXPECT_EQ(StatOf(p).st_uid, c.owner);
    EXPECT_EQ(StatOf(p).st_gid, c.group);
    EXPECT_EQ(StatOf(p).st_mode & 07777, c.mode);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.scl"});
    EXPECT_TRUE(Entries(spare).empty());
  }
}

// The user's own project in another user's 0755 folder, its save cut short:
// another reader is told whose save it was and that the content before it
// is with that user; the user's own open offers it from the data folder,
// and saving it back works and leaves nothing behind.
TEST(SafeFile, AnOwnersSaveCutShortInAFolderItMayNotWriteTellsTheOtherReadersWhoKeepsTheContent) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  const ProjectState older = DesignWithANote(30000, "Older"), newer = DesignWithANote(10, "Newer");
  TempDir dir, spare;
  ASSERT_EQ(::chown(dir.path().c_str(), kOwner, kOwner), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(spare.path().c_str(), kSaver, kSaversGroup), 0);
  const std::string p = dir.file("p.scl");
  dir.write("p.scl", ProjectFileBytes(older));
  ASSERT_EQ(::chown(p.c_str(), kSaver, kSaversGroup), 0);
  ASSERT_EQ(::chmod(p.c_str(), 0644), 0);
  ASSERT_FALSE(RunAsUser(kSaver, kSaversGroup, {}, [&] {
    SetSpareFolder(spare.path());
    testhooks::duringRewriteInPlace = [](int) { ::raise(SIGKILL); };
    return SavesAs(newer, p);
  }));
  ASSERT_EQ(Entries(spare).size(), 1u);

  EXPECT_TRUE(RunAsUser(kOwner, kOwner, {}, [&] {
    ProjectState o = StartupState();
    const FileResult r = LoadProject(o, p, "");
    const std::string saver = "user " + std::to_string(kSaver);
    if (r.ok || !r.keptCopy.empty() || r.error.find("the save was " + saver + "'s") == std::string::npos ||
        r.error.find(saver + "'s own data folder keeps that content") == std::string::npos) {
      std::fprintf(stderr, "open said: %s\n", r.error.c_str());
      return false;
    }
    return true;
  }));
  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {}, [&] {
    SetSpareFolder(spare.path());
    ProjectState s = StartupState();
    const FileResult r = LoadProject(s, p, "");
    return !r.ok && fs::path(r.keptCopy).parent_path() == fs::path(spare.path()) &&
           r.error.find("data folder") == std::string::npos && LoadKeptCopy(s, p, r.keptCopy, "").ok &&
           s.PlantName.text() == "Older" && SaveProject(s, p).ok;
  }));
  EXPECT_EQ(dir.read("p.scl"), ProjectFileBytes(older));
  EXPECT_EQ(StatOf(p).st_mode & 07777, 0644u);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.scl"});
  EXPECT_TRUE(Entries(spare).empty());
}

// A project with more than one name stays one file: a save through one name
// is what every name reads.
TEST(SafeFile, AHardLinkedProjectIsRewrittenInPlace) {
  TempDir team, mine;
  team.write("p.scl", "old");
  ASSERT_EQ(::link(team.file("p.scl").c_str(), mine.file("p.scl").c_str()), 0);
  const ino_t inode = StatOf(team.file("p.scl")).st_ino;
  ASSERT_TRUE(SavesAs(ADesign(), mine.file("p.scl")));
  EXPECT_EQ(team.read("p.scl"), ProjectFileBytes(ADesign()));
  EXPECT_EQ(StatOf(mine.file("p.scl")).st_ino, inode);
  EXPECT_EQ(StatOf(team.file("p.scl")).st_nlink, 2u);
  EXPECT_EQ(Entries(team), std::vector<std::string>{"p.scl"});
  EXPECT_EQ(Entries(mine), std::vector<std::string>{"p.scl"});
}

// A read-only disk is named as such, for a project on it and a new file.
TEST(SafeFile, AReadOnlyDiskIsSaid) {
  TempDir dir;
  SmallDisk disk(dir.file("disk"));
  if (!disk.mounted()) GTEST_SKIP() << "needs to mount a small disk as the superuser";
  const std::string p = dir.file("disk") + "/p.scl";
  { std::ofstream(p, std::ios::binary) << "old"; }
  ASSERT_TRUE(disk.readOnly());
  for (const std::string& path : {p, dir.file("disk") + "/new.scl"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(SavesAs(ADesign(), path, "could not be saved: the disk is read-only."));
  }
  EXPECT_EQ(ReadFileBytes(p), "old");
}

// The temporary file has the project's mode before a byte goes in (a 0600
// project is never readable by others, whatever the umask). What saves that
// were killed left of the same project (temporary files, backups of a
// rewrite in place, in the spare folder too) goes at the next save; a
// temporary file a running save still holds, and other files, stay.
TEST(SafeFile, TheTemporaryFileIsTheProjectsAndLeftoversGo) {
  const ProjectState s = ADesign();
  TempDir dir, spare;
  dir.write("p.scl", "old");
  const std::string p = dir.file("p.scl");
  ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
  const struct stat project = StatOf(p);
  const std::string id = std::to_string(project.st_dev) + "-" + std::to_string(project.st_ino);
  dir.write(".p.scl.123.tmp", std::string(4096, 'x'));  // killed
  dir.write(".p.scl.old.55.tmp", "old");                // a backup an earlier version left
  dir.write(".p.scl." + id + ".old.66.tmp", "old");     // a backup of a rewrite killed
  spare.write(".p.scl." + id + ".old.77.tmp", "old");
  spare.write(".p.scl.1-2.old.88.tmp", "another folder's p.scl");
  dir.write(".p.scl.456.tmp", "busy");  // still being written
  dir.write(".q.scl.789.tmp", "another project's");
  const int busy = ::open(dir.file(".p.scl.456.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);

  mode_t modeWhileWritten = 0;
  std::string writtenIn;
  testhooks::beforeContent = [&](int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    modeWhileWritten = st.st_mode & 07777;
    writtenIn = fs::read_symlink("/proc/self/fd/" + std::to_string(fd)).parent_path().string();
  };
  SetSpareFolder(spare.path());
  const mode_t umaskBefore = ::umask(0);
  const bool saved = SavesAs(s, p);
  ::umask(umaskBefore);
  SetSpareFolder({});
  testhooks::beforeContent = nullptr;
  ::close(busy);
  ASSERT_TRUE(saved);
  EXPECT_EQ(modeWhileWritten, 0600u);
  EXPECT_EQ(writtenIn, fs::path(dir.path()).string());
  EXPECT_EQ(StatOf(p).st_mode & 07777, 0600u);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{".p.scl.456.tmp", ".q.scl.789.tmp", "p.scl"}));
  EXPECT_EQ(Entries(spare), std::vector<std::string>{".p.scl.1-2.old.88.tmp"});
}

// A full disk is named as the cause, with the file; the old file stays as it
// was, and the temporary file goes.
TEST(SafeFile, AFullDiskIsSaidAndTheOldFileKept) {
  const ProjectState s = ADesign();
  TempDir dir;
  dir.write("p.scl", "old");
  const std::string p = dir.file("p.scl");
  testhooks::beforeContent = [](int fd) {
    const int full = ::open("/dev/full", O_WRONLY);
    ::dup2(full, fd);
    ::close(full);
  };
  const bool refused = SavesAs(s, p, "could not be saved: the disk is full.");
  testhooks::beforeContent = nullptr;
  EXPECT_TRUE(refused);
  EXPECT_EQ(dir.read("p.scl"), "old");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.scl"});
}


// Rewriting in place on a disk that fills up: the old content is put back
// and its backup goes; when even that cannot be written, the backup the
// message names holds it, an open of the project offers it, a save that
// fails again keeps it, and the save that works removes it.
TEST(SafeFile, ARewriteInPlaceOnAFullDiskPutsTheOldContentBack) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  SmallDisk disk(dir.file("disk"));
  if (!disk.mounted()) GTEST_SKIP() << "needs to mount a small disk as the superuser";
  const std::string folder = dir.file("disk");
  const std::string p = folder + "/p.scl";
  const ProjectState older = DesignWithANote(60000, "Older"), newer = DesignWithANote(100000, "Newer");
  const std::string oldBytes = ProjectFileBytes(older);
  { std::ofstream(p, std::ios::binary) << oldBytes; }
  // The saver may write the project but not give a new file its group.
  ASSERT_EQ(::chown(p.c_str(), kOwner, kTeam), 0);
  ASSERT_EQ(::chmod(p.c_str(), 0666), 0);
  disk.fill("filler", oldBytes.size() + 16384);  // room for the backup, not for the new content
  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {}, [&] {
    ProjectState s = newer;
    const FileResult r = SaveProject(s, p);
    return !r.ok && r.error.find("the disk is full") != std::string::npos &&
           r.error.find("kept in") == std::string::npos;
  }));
  EXPECT_EQ(ReadFileBytes(p), oldBytes);
  EXPECT_EQ(StatOf(p).st_uid, kOwner);
  EXPECT_EQ(StatOf(p).st_gid, kTeam);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"filler", "p.scl"}));

  // The disk fills up in the middle of the rewrite, with more than half of
  // the new content's room: the old content cannot go back either.
  std::string kept;
  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {}, [&] {
    testhooks::duringRewriteInPlace = [&](int) { disk.fill("more", 0); };
    return SavesAs(newer, p, "the disk is full; its old content is kept in");
  }));
  ProjectState opened = StartupState();
  const FileResult refused = LoadProject(opened, p, "");
  EXPECT_FALSE(refused.ok);
  ASSERT_FALSE(refused.keptCopy.empty());
  EXPECT_EQ(ReadFileBytes(refused.keptCopy), oldBytes);
  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {}, [&] { return SavesAs(newer, p, "the disk is full"); }));
  EXPECT_EQ(ReadFileBytes(refused.keptCopy), oldBytes);
  ASSERT_TRUE(LoadKeptCopy(opened, p, refused.keptCopy, "").ok);
  EXPECT_EQ(opened.PlantName.text(), "Older");
  EXPECT_EQ(opened.ProjectSaved, 0);

  fs::remove(folder + "/more");
  fs::remove(folder + "/filler");
  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {}, [&] { return SavesAs(newer, p); }));
  EXPECT_EQ(ReadFileBytes(p), ProjectFileBytes(newer));
  left.clear();
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"p.scl"});
}


// A save killed in the middle of a rewrite in place leaves a project that no
// reader takes, never a mix of the two saves; the backup beside it holds the
// old content with the project's group and mode, is offered by name when the
// project is opened, and goes with the next save.
TEST(SafeFile, AKilledRewriteLeavesAFileNoReaderTakesAndTheOldContentOffered) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  // The old content is the longer: a rewrite over it, cut short, would leave
  // its tail behind the new content's head.
  const ProjectState older = DesignWithANote(30000, "Older"), newer = DesignWithANote(10, "Newer");
  StickyTeamFolder team(ProjectFileBytes(older));
  EXPECT_FALSE(RunAsUser(kSaver, kSaversGroup, {kTeam}, [&] {
    testhooks::duringRewriteInPlace = [](int) { ::raise(SIGKILL); };
    return SavesAs(newer, team.p);
  }));
  ProjectState opened = StartupState();
  const ProjectState before = opened;
  const FileResult refused = LoadProject(opened, team.p, "");
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(opened == before);
  ASSERT_FALSE(refused.keptCopy.empty());
  EXPECT_EQ(fs::path(refused.keptCopy).parent_path(), fs::path(team.dir.path()));
  EXPECT_EQ(ReadFileBytes(refused.keptCopy), ProjectFileBytes(older));
  const struct stat backup = StatOf(refused.keptCopy);
  EXPECT_EQ(backup.st_gid, kTeam);
  EXPECT_EQ(backup.st_mode & 07777, 0660u);
  ASSERT_TRUE(LoadKeptCopy(opened, team.p, refused.keptCopy, "").ok);
  EXPECT_EQ(opened.PlantName.text(), "Older");
  EXPECT_EQ(opened.ProjectFileName.text(), team.p);

  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {kTeam}, [&] { return SavesAs(newer, team.p); }));
  EXPECT_EQ(team.dir.read("p.scl"), ProjectFileBytes(newer));
  EXPECT_EQ(StatOf(team.p).st_uid, kOwner);
  EXPECT_EQ(Entries(team.dir), std::vector<std::string>{"p.scl"});
}


// A project with an access-control list keeps it, saved by a user the list
// lets write it; so do its group and mode.
TEST(SafeFile, SavingKeepsTheAccessControlList) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  dir.write("p.scl", "old");
  const std::string p = dir.file("p.scl");
  ASSERT_EQ(::chown(p.c_str(), kOwner, kTeam), 0);
  const std::string listed = "user::rw-\nuser:" + std::to_string(kSaver) + ":rw-\ngroup::r--\nmask::rw-\nother::---\n";
  acl_t list = ::acl_from_text(listed.c_str());
  ASSERT_NE(list, nullptr);
  const int set = ::acl_set_file(p.c_str(), ACL_TYPE_ACCESS, list);
  ::acl_free(list);
  if (set != 0) GTEST_SKIP() << "the temporary folder's disk holds no access-control lists";
  auto listOf = [](const std::string& path) {
    acl_t l = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    char* text = ::acl_to_any_text(l, nullptr, '\n', TEXT_NUMERIC_IDS);
    std::string out = text ? text : "";
    ::acl_free(text);
    ::acl_free(l);
    return out;
  };
  const std::string before = listOf(p);
  const ProjectState s = ADesign();
  for (const uid_t saver : {uid_t{0}, kSaver}) {
    SCOPED_TRACE(saver);
    EXPECT_TRUE(RunAsUser(saver, saver ? kSaversGroup : 0, saver ? std::vector<gid_t>{kTeam} : std::vector<gid_t>{},
                          [&] { return SavesAs(s, p); }));
    EXPECT_EQ(dir.read("p.scl"), ProjectFileBytes(s));
    EXPECT_EQ(listOf(p), before);
    EXPECT_EQ(StatOf(p).st_gid, kTeam);
    EXPECT_EQ(StatOf(p).st_mode & 07777, 0660u);
  }
}

// A new file takes what a new file takes in its folder: the umask's mode, the
// folder's group in a setgid folder, the folder's default list.
TEST(SafeFile, ANewFileTakesWhatANewFileTakesInItsFolder) {
  const ProjectState s = ADesign();
  struct Case { mode_t umask; mode_t mode; };
  for (const Case c : {Case{022, 0644}, Case{077, 0600}, Case{002, 0664}}) {
    TempDir dir;
    const mode_t before = ::umask(c.umask);
    const bool saved = SavesAs(s, dir.file("new.scl"));
    ::umask(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(StatOf(dir.file("new.scl")).st_mode & 07777, c.mode) << std::oct << c.umask;
  }
  if (::geteuid() != 0) GTEST_SKIP() << "needs a group of its own";
  TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), 0, kTeam), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
  const std::string withDefault = "user::rwx\nuser:" + std::to_string(kSaver) + ":rw-\ngroup::r-x\nmask::rwx\nother::r-x\n";
  acl_t list = ::acl_from_text(withDefault.c_str());
  const bool lists = list && ::acl_set_file(dir.path().c_str(), ACL_TYPE_DEFAULT, list) == 0;
  ::acl_free(list);
  const mode_t before = ::umask(022);
  ASSERT_TRUE(SavesAs(s, dir.file("new.scl")));
  ::umask(before);
  EXPECT_EQ(StatOf(dir.file("new.scl")).st_gid, kTeam);
  if (lists) {
    acl_t made = ::acl_get_file(dir.file("new.scl").c_str(), ACL_TYPE_ACCESS);
    char* text = ::acl_to_any_text(made, nullptr, ',', TEXT_NUMERIC_IDS);
    EXPECT_NE(std::string(text).find("user:" + std::to_string(kSaver) + ":rw-"), std::string::npos) << text;
    ::acl_free(text);
    ::acl_free(made);
  }
}


// An open while a member rewrites the project waits for the rewrite (it is
// seen waiting for the lock) and reads the whole new design.
TEST(SafeFile, AnOpenDuringARewriteInPlaceWaitsForIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  const ProjectState older = DesignWithANote(30000, "Older"), newer = DesignWithANote(10, "Newer");
  StickyTeamFolder team(ProjectFileBytes(older));
  Channel midway, goOn, readerDone;
  std::fflush(stderr);
  Child saver{::fork()};
  if (saver.pid == 0) {
    midway.closeReading();
    goOn.closeWriting();
    readerDone.closeReading();
    const gid_t groups[] = {kTeam};
    bool ok = ::setgroups(1, groups) == 0 && ::setresgid(kSaversGroup, kSaversGroup, kSaversGroup) == 0 &&
              ::setresuid(kSaver, kSaver, kSaver) == 0;
    testhooks::duringRewriteInPlace = [&](int) {
      midway.give();
      goOn.wait();  // ends when the test gives the word or is gone
    };
    ok = ok && SavesAs(newer, team.p);
    ::_exit(ok ? 0 : 1);
  }
  midway.closeWriting();
  goOn.closeReading();
  ASSERT_TRUE(midway.wait()) << "the save never came to a rewrite in place";

  Channel waiting;
  Child reader{::fork()};
  if (reader.pid == 0) {
    goOn.closeWriting();
    readerDone.closeReading();
    waiting.closeReading();
    // However busy the machine, the open must outwait this save.
    testhooks::lockPatience = std::chrono::minutes(2);
    testhooks::whileLockBusy = [&] { waiting.give(); };
    const bool ok = OpensWithTitle(team.p, "Newer");
    readerDone.give();
    ::_exit(ok ? 0 : 1);
  }
  readerDone.closeWriting();
  waiting.closeWriting();
  // Either the reader says it found the saver's lock and waits, or it is
  // done (or gone) without having waited.
  const bool waits = waiting.wait();
  EXPECT_TRUE(waits) << "the open did not wait for the save";
  EXPECT_FALSE(readerDone.ready(0)) << "the open ended while the save held its lock";
  goOn.closeWriting();
  EXPECT_TRUE(saver.exitedWell());
  EXPECT_TRUE(reader.exitedWell()) << "the open did not read the new design";
}


// Two copies save one project close together, both having read it as it
// was. The first holds the file's lock and has checked it (it is stopped
// there); the second comes then and waits for the lock. Once the first has
// written, the second finds the first's work under the lock: it writes
// nothing and says so, with the file as it found it; told to go on from
// there, it replaces that content.
TEST(SafeFile, ASaveThatAnotherSaveOvertookWritesNothing) {
  TempDir dir;
  const std::string p = dir.file("p.scl");
  ASSERT_TRUE(SavesAs(DesignWithANote(10, "Read"), p));
  const std::optional<FileStamp> read = StampOf(p);
  std::fflush(stderr);
  Child first{::fork()};
  if (first.pid == 0) {
    ::execl(SCALORA_FILE_PROBE, SCALORA_FILE_PROBE, "--stop-after-check", "save", p.c_str(), "First", nullptr);
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(first.pid, &status, WUNTRACED), first.pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the first save never came to its check";

  bool waited = false;
  testhooks::whileLockBusy = [&] {
    waited = true;
    ::kill(first.pid, SIGCONT);
  };
  ProjectState second = DesignWithANote(10, "Second");
  const FileResult r = SaveProject(second, p, {}, read);
  testhooks::whileLockBusy = nullptr;
  EXPECT_TRUE(waited) << "the second save did not wait for the first one's lock";
  EXPECT_TRUE(first.exitedWell());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.changedElsewhere);
  EXPECT_NE(r.error.find(kChangedByAnotherSave), std::string::npos) << r.error;
  EXPECT_TRUE(OpensWithTitle(p, "First"));
  EXPECT_EQ(r.stamp, StampOf(p));

  const FileResult again = SaveProject(second, p, {}, r.stamp);
  EXPECT_TRUE(again.ok) << again.error;
  EXPECT_TRUE(OpensWithTitle(p, "Second"));
  EXPECT_EQ(again.stamp, StampOf(p));
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.scl"});
}

// On a FAT disk through FUSE (no modes, owners or lists of its own; a file
// cut to nothing takes no write past its first byte), a rename loses
// nothing: saves go by rename, and two saves in a row work.
TEST(SafeFile, OnADiskThatKeepsNoModesTwoSavesInARowWork) {
  TempDir dir;
  const std::string p = dir.file("p.scl");
  dir.write("p.scl", ProjectFileBytes(DesignWithANote(3000, "Older")));
  ASSERT_EQ(::chmod(p.c_str(), 0644), 0);  // the mode every file there shows
  for (const char* title : {"First", "Second"}) {
    SCOPED_TRACE(title);
    const ProbeRun save = RunProbe({"save", p, title}, {Shim(SCALORA_FAT_LIKE_SHIM)});
    EXPECT_EQ(save.status, 0) << save.said;
    EXPECT_TRUE(OpensWithTitle(p, title));
  }
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.scl"});
}

// A rewrite in place that the disk refuses partway (it takes no write past
// the first byte of a file cut to nothing, and so refuses the old content
// written back in place too) leaves the old bytes in the project by a write
// it takes: the backup, which grants everyone what the project granted, is
// renamed over it. A project with another name keeps it in one file: its old
// content waits in the backup the message names, which an open offers.
TEST(SafeFile, ARewriteTheDiskRefusesPartwayLeavesTheOldContent) {
  const ProjectState older = DesignWithANote(3000, "Older");
  const std::vector<std::string> disk = {Shim(SCALORA_FAT_LIKE_SHIM), "SCALORA_FAT_KEEPS_MODES=1"};
  {
    SCOPED_TRACE("a project with two names");
    TempDir team, mine;
    team.write("p.scl", ProjectFileBytes(older));
    const std::string p = mine.file("p.scl");
    ASSERT_EQ(::link(team.file("p.scl").c_str(), p.c_str()), 0);
    const ProbeRun save = RunProbe({"save", p, "Newer"}, disk);
    EXPECT_EQ(save.status, 1);
    EXPECT_NE(save.said.find("its old content is kept in"), std::string::npos) << save.said;
    ProjectState s = StartupState();
    const FileResult r = LoadProject(s, p, "");
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.keptCopy.empty()) << r.error;
    EXPECT_TRUE(LoadKeptCopy(s, p, r.keptCopy, "").ok);
    EXPECT_TRUE(SaveProject(s, p).ok);
    EXPECT_TRUE(OpensWithTitle(team.file("p.scl"), "Older"));
    EXPECT_EQ(StatOf(p).st_nlink, 2u);
    EXPECT_EQ(Entries(mine), std::vector<std::string>{"p.scl"});
  }
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  SCOPED_TRACE("a member's save in a team folder");
  TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), kOwner, kTeam), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string p = dir.file("p.scl");
  dir.write("p.scl", ProjectFileBytes(older));
  ASSERT_EQ(::chown(p.c_str(), kOwner, kTeam), 0);
  ASSERT_EQ(::chmod(p.c_str(), 0660), 0);
  const ProbeRun save = RunProbe({"save", p, "Newer"}, disk, kSaver, kSaversGroup, {kTeam});
  EXPECT_EQ(save.status, 1);
  EXPECT_NE(save.said.find("its old content is back in it"), std::string::npos) << save.said;
  EXPECT_EQ(dir.read("p.scl"), ProjectFileBytes(older));
  EXPECT_EQ(StatOf(p).st_gid, kTeam);
  EXPECT_EQ(StatOf(p).st_mode & 07777, 0660u);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"p.scl"});
  // Everyone keeps access: the owner reads and saves it, so does the member.
  EXPECT_TRUE(RunAsUser(kOwner, kOwner, {kTeam}, [&] {
    return OpensWithTitle(p, "Older") && SavesAs(DesignWithANote(10, "Owner's"), p);
  }));
  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {kTeam}, [&] { return OpensWithTitle(p, "Owner's"); }));
  EXPECT_TRUE(RunAsUser(kShutOut, kShutOut, {}, [&] { return ::access(p.c_str(), R_OK) != 0; }));
}

// A disk that shuts down (every read, write, flush and new file then fails
// with an input/output error) is named as the cause on every road of a save
// and on an open, never the file; the project stays as it was, or its old
// content waits in the backup the message names.
TEST(SafeFile, ADisksErrorIsNamedAsTheDisks) {
  const ProjectState older = DesignWithANote(3000, "Older");
  struct Case {
    const char* name;
    std::vector<std::string> probe;  // before the command and its path
    const char* down;                // SCALORA_DISK_DOWN from the start, or nothing
    const char* command;
    const char* file;
    bool hardLinked;
    const char* said;
  };
  const std::string disk = "the disk reported an input/output error";
  const Case cases[] = {
      {"a save by rename", {}, "1", "save", "p.scl", false, "could not be saved: "},
      {"a save whose file cannot be opened", {}, "all", "save", "p.scl", false, "could not be saved: "},
      {"a rewrite in place", {}, "1", "save", "p.scl", true, "could not be saved: "},
      {"a new file", {}, "1", "save", "new.scl", false, "could not be saved: "},
      {"the disk down midway", {"--disk-down-at", "content"}, nullptr, "save", "p.scl", false, "could not be saved: "},
      {"the disk down mid-rewrite", {"--disk-down-at", "rewrite"}, nullptr, "save", "p.scl", true,
       "could not be saved: "},
      {"an open", {}, "1", "open", "p.scl", false, "could not be read: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("p.scl", ProjectFileBytes(older));
    if (c.hardLinked) {
      ASSERT_EQ(::link(dir.file("p.scl").c_str(), dir.file("q.scl").c_str()), 0);
    }
    std::vector<std::string> env = {Shim(SCALORA_DISK_DOWN_SHIM), "SCALORA_DISK=" + dir.path()};
    if (c.down) env.push_back(std::string("SCALORA_DISK_DOWN=") + c.down);
    std::vector<std::string> args = c.probe;
    args.insert(args.end(), {c.command, dir.file(c.file)});
    if (std::string(c.command) == "save") args.push_back("Newer");
    const ProbeRun run = RunProbe(args, env);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.said.find(c.said + disk), std::string::npos) << run.said;
    for (const char* blamesTheFile : {"cannot be read to keep", "cannot be replaced", "cannot be created"})
      EXPECT_EQ(run.said.find(blamesTheFile), std::string::npos) << run.said;
    const bool kept = run.said.find("; its old content is kept in") != std::string::npos;
    ProjectState s = StartupState();
    const FileResult r = LoadProject(s, dir.file("p.scl"), "");
    if (kept) {
      ASSERT_FALSE(r.keptCopy.empty()) << r.error;
      EXPECT_TRUE(LoadKeptCopy(s, dir.file("p.scl"), r.keptCopy, "").ok);
    }
    EXPECT_EQ(s.PlantName.text(), "Older");
  }
}

// On a nearly full disk a save that finds its project whole, with no other
// save at work on it, takes away the leftovers of saves that were cut short
// (a member's partial backup and temporary file, beside the owner's project
// in a sticky team folder: the owner may not remove them but may empty them)
// before it needs their room. One it may neither remove nor empty is named
// in the message as holding the room; and a project cut short keeps its
// backup until a save works.
TEST(SafeFile, OnANearlyFullDiskDeadLeftoversGiveTheirRoom) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  SmallDisk disk(dir.file("disk"));
  if (!disk.mounted()) GTEST_SKIP() << "needs to mount a small disk as the superuser";
  const std::string team = dir.file("disk") + "/team", filler = dir.file("disk") + "/filler";
  ASSERT_EQ(::mkdir(team.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(team.c_str(), 01777), 0);
  const std::string p = team + "/p.scl";
  const ProjectState older = DesignWithANote(50000, "Older"), newer = DesignWithANote(50000, "Newer");
  const std::string backup = team + "/.p.scl.1-2.old.77.tmp", temporary = team + "/.p.scl.55.tmp";
  auto leave = [](const std::string& path, const std::string& bytes, mode_t mode) {
    { std::ofstream(path, std::ios::binary) << bytes; }
    ::chown(path.c_str(), kSaver, kTeam);
    ::chmod(path.c_str(), mode);
  };
  auto ownerSaves = [&](const std::string& wantInError) {
    return RunAsUser(kOwner, kOwner, {kTeam},
                     [&] { return SavesAs(newer, p, wantInError.empty() ? nullptr : wantInError.c_str()); });
  };
  struct Case {
    const char* name;
    mode_t leftoverMode;
    bool cutShort;
  };
  for (const Case c : {Case{"leftovers the owner may write", 0660, false},
                       Case{"a leftover the owner may not touch", 0600, false},
                       Case{"a project cut short", 0660, true}}) {
    SCOPED_TRACE(c.name);
    std::string project = ProjectFileBytes(older);
    if (c.cutShort) project[0] = '\0';
    { std::ofstream(p, std::ios::binary) << project; }
    ASSERT_EQ(::chown(p.c_str(), kOwner, kTeam), 0);
    ASSERT_EQ(::chmod(p.c_str(), 0660), 0);
    // A partial backup, or (of the project cut short) a whole one.
    leave(backup, c.cutShort ? ProjectFileBytes(older) : std::string(120000, 'x'), c.leftoverMode);
    leave(temporary, std::string(8000, 't'), c.leftoverMode);
    disk.fill("filler", 20000);  // less room than the new content takes
    if (c.leftoverMode == 0660 && !c.cutShort) {
      EXPECT_TRUE(ownerSaves(""));
      EXPECT_TRUE(OpensWithTitle(p, "Newer"));
      EXPECT_EQ(fs::file_size(backup), 0u);
      EXPECT_EQ(fs::file_size(temporary), 0u);
      EXPECT_TRUE(KeptCopiesOf(p).empty());
    } else if (!c.cutShort) {
      // The leftover named is the one that holds the most room.
      EXPECT_TRUE(ownerSaves("the disk is full; \"" + backup + "\", left by a save of user " +
                             std::to_string(kSaver) + " that was cut short, takes 120 kB of it."));
      EXPECT_EQ(ReadFileBytes(p), project);
    } else {
      EXPECT_TRUE(ownerSaves("the disk is full; \"" + backup + "\""));
      EXPECT_EQ(ReadFileBytes(p), project);
      EXPECT_EQ(KeptCopiesOf(p), std::vector<std::string>{backup});
      fs::remove(filler);
      EXPECT_TRUE(ownerSaves(""));
      EXPECT_TRUE(OpensWithTitle(p, "Newer"));
      EXPECT_EQ(fs::file_size(backup), 0u);
    }
    fs::remove(filler);
    fs::remove(backup);
    fs::remove(temporary);
  }
}

// A save that works retires the kept copies it has made stale, and an open
// offers only a copy newer than the last save that worked. In a sticky team
// folder two members' saves are cut short; the owner opens the project,
// takes the copy offered and saves another design, which works: the
// member's copy is emptied (the owner may not remove it). Once the project
// is damaged by something other than a save, an open offers no copy; one
// kept before that save which the owner could neither remove nor empty is
// said to be older than the project's last saved content, and not offered.
TEST(SafeFile, ASaveThatWorksRetiresTheKeptCopiesItMadeStale) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  const ProjectState older = DesignWithANote(30000, "Older");
  StickyTeamFolder team(ProjectFileBytes(older));
  ASSERT_TRUE(KilledMidRewrite(kSaver, DesignWithANote(10, "Newer"), team.p));
  ASSERT_TRUE(KilledMidRewrite(kSecondSaver, DesignWithANote(20, "Second"), team.p));
  const std::vector<std::string> kept = KeptCopiesOf(team.p);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(RunAsUser(kOwner, kOwner, {kTeam}, [&] {
    ProjectState s = StartupState();
    return LoadProject(s, team.p, "").keptCopy == kept[0];
  }));
  // Before the owner saves, a member's save kept a copy where the disk took
  // no list: the member's alone, which the owner may neither remove nor empty.
  const std::string alone = team.dir.file(".p.scl.old.66.tmp");
  team.dir.write(".p.scl.old.66.tmp", ProjectFileBytes(older));
  ASSERT_EQ(::chown(alone.c_str(), kSecondSaver, kSecondSaver), 0);
  ASSERT_EQ(::chmod(alone.c_str(), 0600), 0);
  EXPECT_TRUE(RunAsUser(kOwner, kOwner, {kTeam}, [&] {
    ProjectState s = StartupState();
    if (!LoadKeptCopy(s, team.p, kept[0], "").ok) return false;
    s.PlantName = "Owner's";
    return SaveProject(s, team.p).ok;
  }));
  EXPECT_TRUE(OpensWithTitle(team.p, "Owner's"));
  EXPECT_EQ(fs::file_size(kept[0]), 0u);
  EXPECT_EQ(KeptCopiesOf(team.p), std::vector<std::string>{alone});

  // Damaged by something other than a save.
  const int fd = ::open(team.p.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::pwrite(fd, "\0\0\0\0", 4, 0), 4);
  ::close(fd);
  EXPECT_TRUE(RunAsUser(kOwner, kOwner, {kTeam}, [&] {
    ProjectState s = StartupState();
    const FileResult r = LoadProject(s, team.p, "");
    const std::string said = "A copy of the project's content kept by a save of user " +
                             std::to_string(kSecondSaver) + " on ";
    if (r.ok || !r.keptCopy.empty() || r.error.find(said) == std::string::npos ||
        r.error.find("\"" + alone + "\"; the project has been saved since, so that copy is older than its last "
                     "saved content.") == std::string::npos) {
      std::fprintf(stderr, "open said: %s (offered \"%s\")\n", r.error.c_str(), r.keptCopy.c_str());
      return false;
    }
    return true;
  }));
}

namespace {

// A project whose rewrite in place (it has a second name in `elsewhere`) is
// killed midway: cut short, its content before that save kept in a backup
// beside it, which is given.
std::string CutShortWithItsBackup(const TempDir& dir, const TempDir& elsewhere, const ProjectState& older) {
  const std::string p = dir.file("p.scl");
  dir.write("p.scl", ProjectFileBytes(older));
  ::link(p.c_str(), elsewhere.file("p.scl").c_str());
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    testhooks::duringRewriteInPlace = [](int) { ::raise(SIGKILL); };
    SavesAs(DesignWithANote(10, "Killed"), p);
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  fs::remove(elsewhere.file("p.scl"));
  const std::vector<std::string> kept = KeptCopiesOf(p);
  return kept.size() == 1 ? kept[0] : "";
}

// Sets a file's time of change `seconds` later than now.
void Later(const std::string& path, int seconds) {
  const auto at = fs::file_time_type::clock::now() + std::chrono::seconds(seconds);
  fs::last_write_time(path, at);
}

}  // namespace

// Projects whose names only begin like p.scl's ("p.scl.old", the
// "p.scl.2024.old" Save As keeps, and p.scl's name with a dot and the
// identity p.scl's files carry) stand beside it with what earlier versions'
// saves of them left. An open of p.scl cut short offers its own copy, not
// theirs, newer as they are, nor a copy a save of p.scl still holds; a save
// of the look-alike leaves p.scl's copies; a save of p.scl that works
// retires its own copy and leaves theirs and the one a save still holds,
// which goes once that save is over.
TEST(SafeFile, ASaveAndAnOpenTouchOnlyTheirOwnProjectsFiles) {
  TempDir dir, elsewhere;
  const std::string own = CutShortWithItsBackup(dir, elsewhere, DesignWithANote(3000, "Older"));
  ASSERT_FALSE(own.empty());
  const std::string ownName = fs::path(own).filename().string();
  const std::string identity = ownName.substr(std::string(".p.scl.").size(), 16);  // .p.scl.<identity>.old.<n>.tmp
  const std::string lookAlike = "p.scl." + identity;
  const std::string others = ProjectFileBytes(DesignWithANote(10, "Another's"));
  for (const std::string& name : {std::string("p.scl.old"), std::string("p.scl.2024.old"), lookAlike})
    dir.write(name, others);
  // What earlier versions' saves of two of them left, newer than p.scl's copy.
  const std::vector<std::string> theirs = {".p.scl.old.55.tmp", ".p.scl.2024.old.66.tmp"};
  for (const std::string& name : theirs) {
    dir.write(name, others);
    Later(dir.file(name), 10);
  }
  // A copy a save of p.scl at work holds, newest of all.
  const std::string held = ".p.scl." + identity + ".old.99.tmp";
  dir.write(held, ProjectFileBytes(DesignWithANote(10, "Held")));
  Later(dir.file(held), 20);
  const int holder = ::open(dir.file(held).c_str(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  ProjectState s = StartupState();
  const FileResult r = LoadProject(s, dir.file("p.scl"), "");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.keptCopy, own) << r.error;

  ASSERT_TRUE(SavesAs(DesignWithANote(10, "Look-alike"), dir.file(lookAlike)));
  EXPECT_EQ(KeptCopiesOf(dir.file("p.scl")), std::vector<std::string>{own});
  EXPECT_TRUE(fs::exists(dir.file(held)));

  ASSERT_TRUE(LoadKeptCopy(s, dir.file("p.scl"), own, "").ok);
  EXPECT_TRUE(SavesAs(s, dir.file("p.scl")));
  EXPECT_FALSE(fs::exists(own));
  for (const std::string& name : theirs) EXPECT_EQ(dir.read(name), others) << name;
  EXPECT_TRUE(fs::exists(dir.file(held)));

  ::close(holder);
  EXPECT_TRUE(SavesAs(s, dir.file("p.scl")));
  EXPECT_TRUE(OpensWithTitle(dir.file("p.scl"), "Older"));
  std::vector<std::string> left = {".p.scl.2024.old.66.tmp", ".p.scl.old.55.tmp", "p.scl", "p.scl.2024.old",
                                   "p.scl.old", lookAlike};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Entries(dir), left);
}

// A kept copy that a save that worked retires between the open's listing and
// its reading is not named: the project is read again and opens. One that
// is gone while the project stays cut short is not named either.
TEST(SafeFile, AKeptCopyGoneWhenReadIsNotNamed) {
  struct Case {
    const char* name;
    bool projectMadeWhole;
  };
  for (const Case c : {Case{"a save that worked came between", true}, Case{"the copy alone went", false}}) {
    SCOPED_TRACE(c.name);
    TempDir dir, elsewhere;
    const std::string copy = CutShortWithItsBackup(dir, elsewhere, DesignWithANote(3000, "Older"));
    ASSERT_FALSE(copy.empty());
    testhooks::afterKeptCopiesListed = [&](const std::vector<std::string>&) {
      if (c.projectMadeWhole) dir.write("p.scl", ProjectFileBytes(DesignWithANote(10, "Newer")));
      fs::remove(copy);
    };
    ProjectState s = StartupState();
    const FileResult r = LoadProject(s, dir.file("p.scl"), "");
    testhooks::afterKeptCopiesListed = nullptr;
    EXPECT_EQ(r.ok, c.projectMadeWhole) << r.error;
    EXPECT_TRUE(r.keptCopy.empty()) << r.keptCopy;
    EXPECT_EQ(r.error.find(copy), std::string::npos) << r.error;
    if (c.projectMadeWhole) {
      EXPECT_EQ(s.PlantName.text(), "Newer");
    }
  }
}

// A full disk's message names a leftover of the project only when its lock
// shows that no save is at work on it: not the temporary file of another
// save of the same new project, still at work.
TEST(SafeFile, AFullDiskNamesNoLiveSavesFile) {
  TempDir dir;
  const std::string live = dir.file(".n.scl.5.tmp");
  int holder = -1;
  testhooks::beforeContent = [&](int fd) {
    dir.write(".n.scl.5.tmp", std::string(8000, 't'));
    holder = ::open(live.c_str(), O_RDWR);
    ::flock(holder, LOCK_EX);
    const int full = ::open("/dev/full", O_WRONLY);
    ::dup2(full, fd);
    ::close(full);
  };
  ProjectState s = ADesign();
  const FileResult r = SaveProject(s, dir.file("n.scl"));
  testhooks::beforeContent = nullptr;
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("could not be saved: the disk is full."), std::string::npos) << r.error;
  EXPECT_EQ(r.error.find(live), std::string::npos) << r.error;
  EXPECT_TRUE(fs::exists(live));
  ::close(holder);
}

// A disk that fails to flush the folder after the new file is renamed into
// place (or after a rewrite's backup is renamed back) is named, and the save
// has not worked: the message says what the file holds and may hold, and
// tells the user to save again or elsewhere.
TEST(SafeFile, AFolderTheDiskDoesNotFlushIsSaid) {
  const ProjectState older = DesignWithANote(3000, "Older");
  struct Case {
    const char* name;
    const char* file;
    bool rewrite;  // a member's save that the disk refuses partway
    const char* said;
    const char* opens;  // what the file holds after
  };
  const std::string disk = "could not be saved: the disk reported an input/output error when asked to keep the "
                           "renamed file: the file holds ";
  const Case cases[] = {
      {"a save by rename", "p.scl", false,
       "its new content, but after a restart of the disk it may hold its content before this save", "Newer"},
      {"a new file", "new.scl", false, "its new content, but after a restart of the disk it may be gone", "Newer"},
      {"a backup renamed back", "p.scl", true, "its old content is back in it, now as a file of yours", "Older"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rewrite && ::geteuid() != 0) GTEST_SKIP() << "needs to act as another user";
    TempDir dir;
    const std::string p = dir.file("p.scl");
    dir.write("p.scl", ProjectFileBytes(older));
    if (c.rewrite) {
      // A member's save of the owner's project in a team folder.
      ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
      ASSERT_EQ(::chown(p.c_str(), kOwner, kTeam), 0);
      ASSERT_EQ(::chmod(p.c_str(), 0660), 0);
    }
    std::vector<std::string> env = {"SCALORA_DISK=" + dir.path(), "SCALORA_DISK_DOWN=folder-flush"};
    if (c.rewrite) {
      env.push_back(Shim(SCALORA_FAT_LIKE_SHIM) + ":" + SCALORA_DISK_DOWN_SHIM);
      env.push_back("SCALORA_FAT_KEEPS_MODES=1");
    } else {
      env.push_back(Shim(SCALORA_DISK_DOWN_SHIM));
    }
    const ProbeRun run = c.rewrite ? RunProbe({"save", p, "Newer"}, env, kSaver, kSaversGroup, {kTeam})
                                   : RunProbe({"save", dir.file(c.file), "Newer"}, env);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.said.find(c.rewrite ? c.said : disk + c.said), std::string::npos) << run.said;
    if (c.rewrite) {
      EXPECT_NE(run.said.find("; but " + disk.substr(disk.find("the disk")) + "its old content"), std::string::npos)
          << run.said;
    }
    EXPECT_NE(run.said.find("; save it again, or save it elsewhere."), std::string::npos) << run.said;
    EXPECT_TRUE(OpensWithTitle(dir.file(c.file), c.opens));
  }
}

// Saves and opens where locks behave otherwise than on a local disk (a share
// whose lock service does not answer, a network file system, a lock another
// copy holds), and names the disk must take whatever the project's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/project_file.h"
#include "core/safe_file.h"
#include "file_test_support.h"

namespace scl {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The file work of another running copy of the program (tests/support/
// safe_file_probe.cpp), with a lock shim loaded when one is given.
class Probe {
 public:
  Probe(const std::vector<std::string>& args, const char* shim = nullptr, const char* lockError = nullptr) {
    const std::string out = output_.file("out"), err = output_.file("err");
    pid_ = ::fork();
    if (pid_ == 0) {
      if (shim) ::setenv("LD_PRELOAD", shim, 1);
      if (lockError) ::setenv("SCALORA_LOCK_ERROR", lockError, 1);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(o, 1);
      ::dup2(e, 2);
      std::vector<char*> argv{const_cast<char*>(SCALORA_FILE_PROBE)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(SCALORA_FILE_PROBE, argv.data());
      ::_exit(127);
    }
  }
  ~Probe() { finish(); }
  // The exit status; -1 when it had to be killed after 20 s (it hung).
  int finish() {
    if (pid_ <= 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int st = 0;
    while (::waitpid(pid_, &st, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
        return status_ = -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string out() { return finish(), output_.read("out"); }
  std::string err() { return finish(), output_.read("err"); }

 private:
  TempDir output_;
  pid_t pid_ = -1;
  int status_ = -1;
};

bool AnyTemporary(const std::string& folder) {
  for (const std::string& e : Entries(folder))
    if (e.size() > 4 && e.compare(e.size() - 4, 4, ".tmp") == 0) return true;
  return false;
}

constexpr uid_t kOwner = 4131, kSaver = 4132;
constexpr gid_t kTeam = 4231, kSaversGroup = 4232;

// Runs `work` in a child process as another user, so that a test running as
// the superuser meets the permissions an ordinary user meets. True when
// `work` returned true.
bool RunAsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups, const std::function<bool()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool ok = ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
                    ::setresuid(uid, uid, uid) == 0 && work();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Saves(const std::string& title, const std::string& path) {
  ProjectState s;
  ApplyStartupValues(s);
  s.PlantName = title;
  const FileResult r = SaveProject(s, path);
  if (!r.ok) std::fprintf(stderr, "%s\n", r.error.c_str());
  return r.ok;
}

std::string TitleIn(const std::string& path) {
  ProjectState s;
  ApplyStartupValues(s);
  return LoadProject(s, path, "").ok ? s.PlantName.text() : "<not read>";
}

// A save killed once its temporary file exists.
void KilledSave(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    testhooks::beforeContent = [](int) { ::raise(SIGKILL); };
    Saves("Killed", path);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace

// On a share whose lock service does not answer, open, save, Save As and a
// start with a project on the command line work without locks, and no try
// leaves a temporary file.
TEST(SafeFileLocks, WhereLocksAreRefusedFilesOpenAndSaveWithoutThem) {
  for (const char* error : {"ENOLCK", "EOPNOTSUPP", "ENOSYS"}) {
    SCOPED_TRACE(error);
    TempDir dir, data;
    const std::string p = dir.file("p.scl"), q = dir.file("q.scl");
    auto run = [&](const std::vector<std::string>& args) {
      Probe probe(args, SCALORA_LOCK_REFUSING_SHIM, error);
      EXPECT_EQ(probe.finish(), 0) << probe.err();
      return probe.out();
    };
    run({"save", p, "First"});
    run({"save", p, "Second"});
    EXPECT_EQ(run({"open", p}), "Second\n");
    run({"save", q, "Other"});
    run({"start", data.path(), p});
    run({"recent", data.file("saved.dat"), q});
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"p.scl", "q.scl"}));
    EXPECT_FALSE(AnyTemporary(data.path()));
    EXPECT_EQ(data.read("saved.dat"), "\"" + q + "\"\r\n\"" + p + "\"\r\n\"Empty\"\r\n\"Empty\"\r\n");
  }
}

// On a network file system an exclusive lock needs a descriptor open for
// writing: a save still finds the temporary files of killed saves dead and
// removes them, and the recent list's lock still keeps two copies apart.
TEST(SafeFileLocks, OnANetworkDiskDeadTemporariesGoAndTheRecentListIsLocked) {
  TempDir dir, data;
  const std::string p = dir.file("p.scl");
  // Saves killed before the project's first save, then after it.
  for (const char* title : {"First", "Second"}) {
    for (const char* dead : {".p.scl.11.tmp", ".p.scl.22.tmp"}) dir.write(dead, "killed");
    Probe save({"save", p, title}, SCALORA_NFS_LIKE_SHIM);
    EXPECT_EQ(save.finish(), 0) << save.err();
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"p.scl"}) << title;
  }

  // Another copy holds the list's lock: this one is seen waiting for it,
  // the list as it was, and changes it once the lock is given up.
  Probe first({"recent", data.file("saved.dat"), "/d/a.scl"}, SCALORA_NFS_LIKE_SHIM);
  ASSERT_EQ(first.finish(), 0);
  const int held = ::open(data.file(kFolderLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  testing::Channel waiting;
  // However busy the machine, the copy must outwait this lock.
  Probe second({"--patience-ms", "120000", "--say-when-waiting", std::to_string(waiting.fd[1]), "recent",
                data.file("saved.dat"), "/d/b.scl"},
               SCALORA_NFS_LIKE_SHIM);
  waiting.closeWriting();
  // Either the copy says it found the lock held and waits, or it is done
  // (or gone) without having waited.
  EXPECT_TRUE(waiting.wait()) << "the second copy did not wait for the list's lock";
  EXPECT_EQ(data.read("saved.dat"), "\"/d/a.scl\"\r\n\"Empty\"\r\n\"Empty\"\r\n\"Empty\"\r\n")
      << "the list was changed while another copy held its lock";
  ::close(held);
  EXPECT_EQ(second.finish(), 0);
  EXPECT_EQ(data.read("saved.dat"), "\"/d/b.scl\"\r\n\"/d/a.scl\"\r\n\"Empty\"\r\n\"Empty\"\r\n");
}

// A copy that holds a project's lock (stopped in the middle of a save, or on
// a hung server) keeps another copy's save and open waiting a few seconds at
// most; they then say so and change nothing.
TEST(SafeFileLocks, ALockHeldByAnotherCopyIsWaitedForAFewSecondsAtMost) {
  TempDir dir;
  const std::string p = dir.file("p.scl");
  ASSERT_EQ(Probe({"save", p, "Mine"}).finish(), 0);
  const std::string before = dir.read("p.scl");
  for (const int lock : {LOCK_EX, LOCK_SH}) {
    SCOPED_TRACE(lock == LOCK_EX ? "saving" : "reading");
    const int held = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(held, lock), 0);
    Probe save({"--patience-ms", "300", "save", p, "Theirs"});
    EXPECT_EQ(save.finish(), 1);
    EXPECT_NE(save.err().find("another copy of Scalora is saving or reading it"), std::string::npos)
        << save.err();
    if (lock == LOCK_EX) {
      Probe open({"--patience-ms", "300", "open", p});
      EXPECT_EQ(open.finish(), 1);
      EXPECT_NE(open.err().find("another copy of Scalora is saving or reading it"), std::string::npos)
          << open.err();
      // The program's own patience, not the test's.
      EXPECT_EQ(Probe({"save", p, "Theirs"}).finish(), 1);
    }
    ::close(held);
    EXPECT_EQ(dir.read("p.scl"), before);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"p.scl"});
  }
  EXPECT_EQ(Probe({"--patience-ms", "300", "save", p, "Theirs"}).finish(), 0);
}

// A project's name may be as long as the disk takes (255 bytes): its
// temporary files and backups still fit, and two long names that begin alike
// keep their leftovers apart.
TEST(SafeFileNames, NamesAsLongAsTheDiskTakesSaveAndTheirLeftoversGo) {
  TempDir dir;
  std::string accented;
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  for (const std::string name : {std::string(236, 'a') + ".scl", std::string(251, 'b') + ".scl", accented + ".scl"}) {
    SCOPED_TRACE(name.size());
    const std::string p = dir.file(name);
    EXPECT_TRUE(Saves("First", p));
    EXPECT_TRUE(Saves("Second", p));
    EXPECT_EQ(TitleIn(p), "Second");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{name});
    fs::remove(p);
  }
  const std::string a = std::string(250, 'c') + "1.scl", b = std::string(250, 'c') + "2.scl";
  ASSERT_TRUE(Saves("A", dir.file(a)));
  ASSERT_TRUE(Saves("B", dir.file(b)));
  KilledSave(dir.file(a));
  ASSERT_EQ(Entries(dir.path()).size(), 3u) << "the killed save left its temporary file";
  EXPECT_TRUE(Saves("B again", dir.file(b)));
  EXPECT_EQ(Entries(dir.path()).size(), 3u) << "another project's leftover went";
  EXPECT_TRUE(Saves("A again", dir.file(a)));
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{a, b}));

  // Rewritten in place (a member's save in a sticky team folder), with a
  // backup beside it while it is rewritten.
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  TempDir team;
  ::chmod(team.path().c_str(), 01777);
  const std::string p = team.file(std::string(251, 'd') + ".scl");
  ASSERT_TRUE(Saves("Owner's", p));
  ASSERT_EQ(::chown(p.c_str(), kOwner, kTeam), 0);
  ASSERT_EQ(::chmod(p.c_str(), 0660), 0);
  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {kTeam}, [&] { return Saves("Member's", p); }));
  EXPECT_EQ(TitleIn(p), "Member's");
  EXPECT_EQ(Entries(team.path()).size(), 1u);
}

// A rewrite cut short keeps the old content in the data folder when the
// project's folder takes no new file; the backup is still found after the
// disk is mounted again (the file then has other device and inode numbers),
// and goes with the next good save.
TEST(SafeFileNames, ABackupInTheDataFolderIsFoundAfterTheDiskIsMountedAgain) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as other users";
  TempDir team, data;
  ::chmod(team.path().c_str(), 0755);
  ::chmod(data.path().c_str(), 0777);
  const std::string p = team.file("p.scl");
  ASSERT_TRUE(Saves("Older", p));
  // The saver's alone: only then may its old content wait in the saver's own
  // data folder, where no other reader would find it.
  ASSERT_EQ(::chown(p.c_str(), kSaver, kSaversGroup), 0);
  ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
  EXPECT_FALSE(RunAsUser(kSaver, kSaversGroup, {kTeam}, [&] {
    SetSpareFolder(data.path());
    testhooks::duringRewriteInPlace = [](int) { ::raise(SIGKILL); };
    return Saves("Newer", p);
  }));
  ASSERT_EQ(Entries(data.path()).size(), 1u);

  // Mounted again: the same path, another inode.
  fs::copy_file(p, p + ".copy");
  fs::rename(p + ".copy", p);
  ::chown(p.c_str(), kSaver, kSaversGroup);
  SetSpareFolder(data.path());
  ProjectState s;
  ApplyStartupValues(s);
  const FileResult refused = LoadProject(s, p, "");
  SetSpareFolder({});
  EXPECT_FALSE(refused.ok);
  ASSERT_FALSE(refused.keptCopy.empty());
  EXPECT_EQ(fs::path(refused.keptCopy).parent_path(), fs::path(data.path()));
  EXPECT_EQ(TitleIn(refused.keptCopy), "Older");

  EXPECT_TRUE(RunAsUser(kSaver, kSaversGroup, {kTeam}, [&] {
    SetSpareFolder(data.path());
    return Saves("Newest", p);
  }));
  EXPECT_EQ(TitleIn(p), "Newest");
  EXPECT_TRUE(Entries(data.path()).empty());
}

}  // namespace scl

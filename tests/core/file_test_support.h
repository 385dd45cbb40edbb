#pragma once
// A temporary folder of its own for tests that read and write files; removed
// with the object.
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/fieldlist.h"
#include "core/state.h"

namespace scl::testing {

class TempDir {
 public:
  // Made by mkdtemp, so two test runs at the same time never share one.
  TempDir() {
    std::string name = (std::filesystem::temp_directory_path() / "scalora-test-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
    path_ = name;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const { return ReadFileBytes(file(name)).value_or("<missing>"); }

 private:
  std::filesystem::path path_;
};

inline std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::string(SCALORA_TEST_DATA) + "/" + name).value_or("");
}

// The state after start-up without a profile: Europe, metric units.
inline ProjectState StartupState() {
  ProjectState s;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitSystemForRegion(s.Region);
  ApplyStartupValues(s);
  for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i] = "Empty";
  return s;
}

// A pipe between two processes: each closes the end it does not use, so a
// wait ends (with false) when the other process is gone without a word. The
// ends pass to a program the child runs (no close-on-exec).
struct Channel {
  int fd[2] = {-1, -1};
  Channel() { (void)::pipe(fd); }
  ~Channel() {
    closeReading();
    closeWriting();
  }
  void closeReading() { CloseEnd(fd[0]); }
  void closeWriting() { CloseEnd(fd[1]); }
  void give() const { (void)::write(fd[1], "x", 1); }
  bool wait() const {
    char c;
    ssize_t n;
    do n = ::read(fd[0], &c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
  }
  // Whether the other end has written or gone, within `ms`.
  bool ready(int ms) const {
    pollfd p{fd[0], POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
  }

 private:
  static void CloseEnd(int& end) {
    if (end >= 0) ::close(end);
    end = -1;
  }
};

// Runs `work` in two child processes (as two running copies of the program)
// that start at the same moment; true when both returned true.
inline bool TwoCopiesAtOnce(const std::function<bool(int copy)>& work) {
  int start[2];
  if (::pipe(start) != 0) return false;
  pid_t copies[2];
  for (int c = 0; c < 2; ++c) {
    copies[c] = ::fork();
    if (copies[c] == 0) {
      ::close(start[1]);
      char go;
      (void)::read(start[0], &go, 1);  // both start when the pipe closes
      ::_exit(work(c) ? 0 : 1);
    }
  }
  ::close(start[0]);
  ::close(start[1]);
  bool ok = true;
  for (const pid_t pid : copies) {
    int status = 0;
    ok = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  return ok;
}

}  // namespace scl::testing

// One running copy of the program's file work, as a process of its own, so
// that a test can run it with a lock shim loaded (LD_PRELOAD) or beside
// another copy:
//   safe_file_probe [OPTIONS] save PATH TITLE   saves a design titled TITLE
//   safe_file_probe [OPTIONS] open PATH         opens it and prints its title
//   safe_file_probe [OPTIONS] recent LIST PATH  adds PATH to the recent list
//   safe_file_probe [OPTIONS] start DATA PATH   starts with PATH on the command line
// Options before the command, for the faults a test plants:
//   --patience-ms N         how long a lock another copy holds is waited for
//   --say-when-waiting FD   writes a byte to the inherited descriptor FD each
//                           time it finds a lock held and begins to wait for it
//   --spare DIR             the spare folder (the user's data folder)
//   --stop-after-check      a save stops itself (SIGSTOP) once it holds the
//                           file's lock and has checked it, before it writes
//   --disk-down-at STEP     sets SCALORA_DISK_DOWN (see disk_down_shim.cpp)
//                           at the start, before the content is written
//                           ("content") or in the middle of a rewrite in place
//                           ("rewrite")
// Exit status 0 when it worked; the error goes to standard error.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/project_file.h"
#include "core/recent_files.h"
#include "core/safe_file.h"
#include "core/startup.h"
#include "core/state.h"

namespace {

struct ProbeEnvironment : scl::StartupEnvironment {
  std::string data, cmd;
  std::optional<std::string> getSetting(const std::string&, const std::string&, const std::string&) override {
    return "1";
  }
  void setSetting(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  bool writeFileAssociation() override { return true; }
  std::string dataFolder() override { return data; }
  std::string commandLine() override { return cmd; }
};

int Report(const scl::FileResult& r) {
  if (r.ok) return 0;
  std::fprintf(stderr, "%s\n", r.error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  auto diskDown = [] { ::setenv("SCALORA_DISK_DOWN", "1", 1); };
  while (!a.empty() && a[0].rfind("--", 0) == 0) {
    if (a[0] == "--stop-after-check") {
      scl::testhooks::afterOverwriteCheck = [] { std::raise(SIGSTOP); };
      a.erase(a.begin());
      continue;
    }
    if (a.size() < 2) break;
    if (a[0] == "--patience-ms") scl::testhooks::lockPatience = std::chrono::milliseconds(std::atoi(a[1].c_str()));
    else if (a[0] == "--say-when-waiting") {
      const int fd = std::atoi(a[1].c_str());
      scl::testhooks::whileLockBusy = [fd] { (void)::write(fd, "w", 1); };
    } else if (a[0] == "--spare") scl::SetSpareFolder(a[1]);
    else if (a[0] == "--disk-down-at" && a[1] == "start") diskDown();
    else if (a[0] == "--disk-down-at" && a[1] == "content") scl::testhooks::beforeContent = [&](int) { diskDown(); };
    else if (a[0] == "--disk-down-at" && a[1] == "rewrite")
      scl::testhooks::duringRewriteInPlace = [&](int) { diskDown(); };
    else break;
    a.erase(a.begin(), a.begin() + 2);
  }
  scl::ProjectState s;
  scl::ApplyStartupValues(s);
  if (a.size() == 3 && a[0] == "save") {
    s.PlantName = a[2];
    return Report(scl::SaveProject(s, a[1]));
  }
  if (a.size() == 2 && a[0] == "open") {
    const scl::FileResult r = scl::LoadProject(s, a[1], "");
    if (r.ok) std::printf("%s\n", s.PlantName.text().c_str());
    return Report(r);
  }
  if (a.size() == 3 && a[0] == "recent") {
    for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i] = scl::kEmptyRecentEntry;
    return scl::AddRecentProjectToFile(s, a[2], a[1]) ? 0 : 1;
  }
  if (a.size() == 3 && a[0] == "start") {
    ProbeEnvironment env;
    env.data = a[1];
    env.cmd = a[2];
    scl::ProjectState started;
    const scl::StartupOutcome out = scl::RunStartup(started, env);
    if (!out.projectOpened) std::fprintf(stderr, "%s\n", out.commandLineError.c_str());
    return out.projectOpened ? 0 : 1;
  }
  std::fprintf(stderr, "usage: safe_file_probe [options] save|open|recent|start ...\n");
  return 2;
}

// One running copy of the program's file work, as a process of its own, so
// that a test can run it with a lock shim loaded (LD_PRELOAD) or beside
// another copy:
//   safe_file_probe [OPTIONS] save PATH TITLE   saves a design titled TITLE
//   safe_file_probe [OPTIONS] open PATH         opens it and prints its title
//   safe_file_probe [OPTIONS] recent LIST PATH  adds PATH to the recent list
//   safe_file_probe [OPTIONS] start DATA PATH   starts with PATH on the command line
// Options: --patience-ms N waits N ms at most for a lock another copy holds;
// --say-when-waiting FD writes a byte to the inherited descriptor FD each
// time it finds a lock held and begins to wait for it.
// Exit status 0 when it worked; the error goes to standard error.
#include <chrono>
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
  while (a.size() >= 2 && (a[0] == "--patience-ms" || a[0] == "--say-when-waiting")) {
    if (a[0] == "--patience-ms") {
      scl::testhooks::lockPatience = std::chrono::milliseconds(std::atoi(a[1].c_str()));
    } else {
      const int fd = std::atoi(a[1].c_str());
      scl::testhooks::whileLockBusy = [fd] { (void)::write(fd, "w", 1); };
    }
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
  std::fprintf(stderr, "usage: safe_file_probe [--patience-ms N] [--say-when-waiting FD] save|open|recent|start ...\n");
  return 2;
}

#include "core/startup.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "core/fieldlist.h"
#include "core/numtext.h"
#include "core/profile.h"
#include "core/project_file.h"
#include "core/recent_files.h"

namespace scl {

bool StartupEnvironment::fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

DataFileRead StartupEnvironment::readFile(const std::string& path, std::size_t maxBytes,
                                          const std::function<bool(std::string_view head)>& startsAsOne) {
  return ReadDataFile(path, maxBytes, startsAsOne);
}

bool StartupEnvironment::writeFile(const std::string& path, const std::string& bytes) {
  return WriteFileReplacing(path, bytes);
}

std::string DataFilePath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

namespace {

// A step that cannot finish; the sequence goes on at step 4.
struct StepFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum Step {
  kAssociation = 1, kDefaultRegion, kProfile, kUnitSystem, kPreparerAndTemperature,
  kRecentFiles, kStartupValues, kCommandLine, kSplashTimer
};

void RunAssociation(StartupEnvironment& env, StartupOutcome& out) {
  const auto stored = env.getSetting(kSettingsApp, kSettingsSection, kRegisteredFileKey);
  // Absent, or not a number, reads as 0: not yet associated.
  const double registered = stored ? ParseLeadingNumber(*stored) : 0.0;
  const std::string program = env.programPath();
  const bool sameProgram =
      program.empty() || env.getSetting(kSettingsApp, kSettingsSection, kRegisteredProgramKey) == program;
  if (registered != 0.0 && sameProgram) return;
  out.associationWritten = env.writeFileAssociation();
  // Recorded only when it worked, so a failed association is tried again at
  // the next start.
  if (!out.associationWritten) return;
  env.setSetting(kSettingsApp, kSettingsSection, kRegisteredFileKey, "1");
  if (!program.empty()) env.setSetting(kSettingsApp, kSettingsSection, kRegisteredProgramKey, program);
}

void RunProfile(ProjectState& s, StartupEnvironment& env) {
  const std::string file = DataFilePath(env.dataFolder(), kProfileFileName);
  if (!env.fileExists(file)) return;
  const auto bytes = env.readFile(file, kMaxSettingsFileBytes, StartsAsAProfile).bytes;
  if (!bytes) throw StepFault("profile cannot be read");
  const ProfileRead p = ReadProfile(*bytes);
  // Fields are taken as they are read; field 1 is split only once all seven
  // were read.
  if (p.fieldsRead >= 2) s.Region = p.profile.region;
  if (p.fieldsRead >= 3) s.UserCompany = p.profile.company;
  if (!p.complete()) throw StepFault("profile ends early");
  const NameAndEmail ne = SplitNameAndEmail(p.profile.nameAndEmail);
  s.UserName = ne.name;
  if (ne.email) s.UserEmail = *ne.email;
}

void RunRecentFiles(ProjectState& s, StartupEnvironment& env) {
  const std::string file = DataFilePath(env.dataFolder(), kRecentListFileName);
  if (!env.fileExists(file)) {
    for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i] = kEmptyRecentEntry;
    return;
  }
  const auto bytes = env.readFile(file, kMaxSettingsFileBytes, StartsAsARecentList).bytes;
  if (!bytes) {
    for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i] = kEmptyRecentEntry;
    throw StepFault("recent-files list cannot be read");
  }
  if (!ReadRecentList(s, *bytes)) throw StepFault("recent-files list is damaged");
}

void RunCommandLine(ProjectState& s, StartupEnvironment& env, StartupOutcome& out) {
  const std::string line = env.commandLine();
  if (line.empty()) return;
  // A path relative to the folder the program was started in is made whole
  // here, so the design and the recent list name the file from anywhere; its
  // "." and ".." steps go, so that it reads as the file dialog names the
  // same file and the recent list does not hold it twice.
  std::string path = line;
  if (!path.empty() && std::filesystem::path(path).is_relative()) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    if (!ec) path = whole.lexically_normal().string();
  }
  out.commandLinePath = path;
  out.commandLineStamp = StampOf(path);
  const FileResult res = LoadProjectRead(s, env.readFile(path, kMaxProjectFileBytes, StartsAsAProject), path);
  if (!res.ok) {
    out.commandLineError = res.error;
    out.commandLineKeptCopy = res.keptCopy;
    throw StepFault(res.error);
  }
  // Another running copy may have changed the list since step 6: the path is
  // added to the list as it stands now, with every copy's changes of the
  // list kept apart by the lock.
  const std::string listFile = DataFilePath(env.dataFolder(), kRecentListFileName);
  FolderLock lock(env.dataFolder());
  if (env.fileExists(listFile))
    if (const auto current = env.readFile(listFile, kMaxSettingsFileBytes, StartsAsARecentList).bytes) {
      ProjectState now;
      if (ReadRecentList(now, *current)) {
        AddRecentProject(now, path);
        for (int i = 0; i <= 4; ++i) s.RecentProjectFiles[i] = now.RecentProjectFiles[i];
      }
    }
  env.writeFile(listFile, RecentListBytes(s));
  out.commandLineNotes = res.notes;
  out.projectOpened = true;
}

}  // namespace

StartupOutcome RunStartup(ProjectState& s, StartupEnvironment& env) {
  StartupOutcome out;
  SetSpareFolder(env.dataFolder());
  std::vector<int> faulted;
  auto hasFaulted = [&](int step) { return std::find(faulted.begin(), faulted.end(), step) != faulted.end(); };

  int step = kAssociation;
  while (step <= kSplashTimer) {
    if (hasFaulted(step)) {
      ++step;
      continue;
    }
    try {
      switch (step) {
        case kAssociation:
          // Outside the fault handler: whatever happens here, start-up goes on.
          try {
            RunAssociation(env, out);
          } catch (...) {
          }
          break;
        case kDefaultRegion: s.Region = kRegionEurope; break;
        case kProfile: RunProfile(s, env); break;
        case kUnitSystem: s.UnitSystem = UnitSystemForRegion(s.Region); break;
        case kPreparerAndTemperature:
          s.PreparedBy = s.UserName;
          s.TemperatureUnit = "C";
          s.TemperatureEntered = 15;
          if (s.Region == kRegionAmerica) {
            s.TemperatureUnit = "F";
            s.TemperatureEntered = 70;
          }
          break;
        case kRecentFiles: RunRecentFiles(s, env); break;
        case kStartupValues: ApplyStartupValues(s); break;
        case kCommandLine:
          if (out.projectOpened) break;
          RunCommandLine(s, env, out);
          break;
        case kSplashTimer:
          if (!out.projectOpened) out.splashTimerMs = kSplashMilliseconds;
          break;
      }
      ++step;
    } catch (const std::exception&) {
      // A step faulted: skip it from now on and go on at step 4.
      faulted.push_back(step);
      out.faultedSteps.push_back(step);
      step = kUnitSystem;
    }
  }
  return out;
}

}  // namespace scl

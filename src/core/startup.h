#pragma once
// The start-up sequence that the splash runs before any other window exists:
// the file association once per user, the user profile and the unit system,
// the start-up values, the recent-files list, and a project named on the
// command line. It works over an environment that the desktop provides and
// tests replace.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/safe_file.h"
#include "core/state.h"

namespace scl {

inline constexpr const char* kSettingsApp = "Orlena Scalora";
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kRegisteredFileKey = "RegisteredFile";
// The program the association was written for: a program run from another
// place (installed after a build-folder copy ran first) writes it again.
inline constexpr const char* kRegisteredProgramKey = "RegisteredProgram";
inline constexpr int kSplashMilliseconds = 3000;

class StartupEnvironment {
 public:
  virtual ~StartupEnvironment() = default;

  // Per-user settings store: nullopt when the setting is absent.
  virtual std::optional<std::string> getSetting(const std::string& app, const std::string& section,
                                                const std::string& key) = 0;
  virtual void setSetting(const std::string& app, const std::string& section, const std::string& key,
                          const std::string& value) = 0;
  // Associates project files (*.scl) with the program; true when written.
  virtual bool writeFileAssociation() = 0;
  // The per-user data folder that holds "scalora.dat" and "saved.dat" (and
  // the backups of files rewritten in place whose own folder takes none).
  virtual std::string dataFolder() = 0;
  // The project path the command line gave, as the system gave its bytes
  // (quotes, blanks and bytes that are not UTF-8 are the name's own).
  virtual std::string commandLine() = 0;
  // The running program's full path; empty where it does not matter.
  virtual std::string programPath() { return {}; }

  // Files. The defaults use the file system; tests may replace them.
  virtual bool fileExists(const std::string& path);
  // Reads one of the program's files whole (see ReadDataFile).
  virtual DataFileRead readFile(const std::string& path, std::size_t maxBytes,
                                const std::function<bool(std::string_view head)>& startsAsOne);
  virtual bool writeFile(const std::string& path, const std::string& bytes);  // replaces whole
};

// "folder/name" (the folder as given, without a doubled separator).
std::string DataFilePath(const std::string& folder, const std::string& name);

struct StartupOutcome {
  // A project named on the command line was read: show the frame at once,
  // the splash is never shown.
  bool projectOpened = false;
  // Otherwise the splash is shown and hands over after this many ms.
  int splashTimerMs = 0;
  bool associationWritten = false;
  // Steps that failed and were skipped (3 profile, 6 recent files,
  // 8 command-line project), in the order they failed; nothing is shown to
  // the user.
  std::vector<int> faultedSteps;
  // The command line's project: its path as read, why it was not opened,
  // and the notes of a read that left values out; the frame tells the user
  // once the splash has gone, as File > Open does.
  std::string commandLinePath;
  std::string commandLineError;
  // A backup that holds the refused project's content before a save that
  // was cut short (see KeptCopiesOf); the frame offers it.
  std::string commandLineKeptCopy;
  std::vector<std::string> commandLineNotes;
  // The project file as it stood before it was read (see FileStamp).
  std::optional<FileStamp> commandLineStamp;
};

// Runs the sequence on s, a state the program has just created:
//  1 association once per user and program ("RegisteredFile" becomes "1"
//    and "RegisteredProgram" the program's path only when the association
//    was written); 2 default region; 3 profile; 4 unit system;
//  5 preparer and temperature; 6 recent files; 7 start-up values and tables;
//  8 command-line project, read as File > Open reads it (the path is added
//    to the recent list under the lock every running copy takes for it);
//  9 splash timer. The data folder becomes the spare folder of the writer.
// A step that fails is skipped and the sequence continues at step 4, so every
// variable has its start-up value; a project that fails to load leaves
// nothing behind.
StartupOutcome RunStartup(ProjectState& s, StartupEnvironment& env);

}  // namespace scl

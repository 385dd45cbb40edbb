#pragma once
// What the start-up sequence needs from the desktop: the per-user settings
// store, the per-user data folder, the file association and the command line.
#include <QString>
#include <string>
#include <vector>

#include "core/startup.h"

namespace scl {

inline constexpr const char* kProjectMimeType = "application/x-scalora-project";
// The installed entry's id; a per-user entry has an id of its own, so that
// it never hides an installed program.
inline constexpr const char* kDesktopEntryName = "scalora.desktop";
inline constexpr const char* kUserDesktopEntryName = "scalora-user.desktop";
inline constexpr const char* kMimePackageName = "scalora-mime.xml";
inline constexpr const char* kIconName = "scalora";
inline constexpr const char* kMimeIconName = "application-x-scalora-project";

class DesktopEnvironment : public StartupEnvironment {
 public:
  // Settings under QSettings(app, app) at "section/key".
  std::optional<std::string> getSetting(const std::string& app, const std::string& section,
                                        const std::string& key) override;
  void setSetting(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& value) override;
  // The association is the desktop's own. Where Scalora is installed for
  // every user (an entry "scalora.desktop" in one of $XDG_DATA_DIRS), that
  // installation's entry, MIME type and icon serve, and the per-user files an
  // earlier start wrote are removed. Elsewhere a MIME type for *.scl under
  // $XDG_DATA_HOME/mime/packages, the icon under $XDG_DATA_HOME/icons and a
  // desktop entry "scalora-user.desktop" that opens such a file with this
  // executable under $XDG_DATA_HOME/applications; the desktop's caches are
  // refreshed when their tools are installed. True when the association is in
  // place.
  bool writeFileAssociation() override;
  // QStandardPaths::AppDataLocation, created when missing.
  std::string dataFolder() override;
  // The project the command line named (see ReadCommandLine), empty for none.
  std::string commandLine() override;
  static void setCommandLineProject(const std::string& path);
  // QCoreApplication::applicationFilePath().
  std::string programPath() override;

  // The installed entry, when one of $XDG_DATA_DIRS has it; empty otherwise.
  static QString installedEntry();

  // The two files' texts. The desktop entry's command is the executable's
  // full path in double quotes and the file's path (%f) as its argument; its
  // TryExec is the same path. The installed entry is this text for the
  // installed program (assets/scalora.desktop.in, written at install time).
  static QString desktopEntryText(const QString& executable);
  static QString mimeTypeXml();
  static QString execCommand(const QString& executable);
};

// What the words after the program's name ask for. "-h"/"--help" answers
// whatever else is there; otherwise an unknown option or a second path is
// wrong; otherwise "-v"/"--version" answers; otherwise the program runs, on
// the one project path given or on none. After "--" every word is a path.
struct CommandLineRequest {
  enum class Answer { Run, Help, Version, Wrong };
  Answer answer = Answer::Run;
  std::string projectPath;  // Run: the project to open, empty for none
  std::string wrong;        // Wrong: what was wrong, in a line for the user
};
CommandLineRequest ReadCommandLine(const std::vector<std::string>& words);
// The usage, ending in a line break.
std::string UsageText();

}  // namespace scl

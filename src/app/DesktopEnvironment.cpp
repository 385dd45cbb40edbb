/*
 * Reads and writes per-application settings, builds the text of a desktop entry and a MIME package
 * for project files, and installs or withdraws a per-user file association under the user's
 * generic data folder. When another data location already holds an installed entry, the per-user
 * copies are removed; otherwise they are written. Desktop cache tools are run afterwards only for
 * the folders that changed. The project path given on the command line is kept in one
 * function-local static, which setCommandLineProject writes and commandLine reads, and
 * ReadCommandLine turns the program's words into one request.
 */
#include "app/DesktopEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "platform/controls.h"
#include "platform/qtext.h"

namespace scl {

namespace {


// QSaveFile writes to a temporary file and replaces the target only on commit, so a short write is
// cancelled and leaves any earlier file as it was.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

// An empty path or a file that cannot be opened gives an empty array, so callers cannot tell a
// failed read from an empty file.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Removes the file when it exists and its text passes the check; true when
// it was removed.
template <typename Check>
bool RemoveIf(const QString& path, Check check) {
  if (!QFileInfo(path).isFile()) return false;
  return check(QString::fromUtf8(ReadBytes(path))) && QFile::remove(path);
}

// Runs a desktop cache tool when it is installed; its absence or failure
// does not matter (the desktop reads the files at its next scan).
void RefreshCache(const QString& tool, const QString& folder) {
  const QString exe = QStandardPaths::findExecutable(tool);
  if (exe.isEmpty()) return;
  QProcess p;
  p.setProgram(exe);
  p.setArguments({folder});
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start();
  // Waits up to 5 s for the tool to start and 15 s for it to finish; a tool still running after
  // that is killed and given one more second, so a hung tool cannot hold up the caller.
  if (p.waitForStarted(5000)) p.waitForFinished(15000);
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(1000);
  }
}

}  // namespace

// Organisation and application name are both `app`, and the key is "section/key"; a missing key
// gives nullopt, and any stored value comes back as its text.
std::optional<std::string> DesktopEnvironment::getSetting(const std::string& app, const std::string& section,
                                                          const std::string& key) {
  QSettings settings(Q(app), Q(app));
  const QVariant v = settings.value(Q(section) + "/" + Q(key));
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

void DesktopEnvironment::setSetting(const std::string& app, const std::string& section, const std::string& key,
                                    const std::string& value) {
  QSettings settings(Q(app), Q(app));
  settings.setValue(Q(section) + "/" + Q(key), Q(value));
  // sync writes the change to storage before returning.
  settings.sync();
}

QString DesktopEnvironment::execCommand(const QString& executable) {
  // Inside the quotes a double quote, backquote, dollar sign and backslash
  // are escaped with a backslash; then the entry's string rules double every
  // backslash and a per cent sign is written twice. The file's path is given
  // by the launcher as one argument of its own.
  QString quoted;
  for (const QChar c : executable) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  // Worked example: for /opt/a b/$x the loop gives /opt/a b/\$x, this doubling gives /opt/a
  // b/\\$x, and the result is "/opt/a b/\\$x" %f.
  quoted.replace("\\", "\\\\");
  quoted.replace("%", "%%");
  return "\"" + quoted + "\" %f";
}

// Exec takes the quoted command, while TryExec (%4) takes the bare path with only its backslashes
// doubled.
QString DesktopEnvironment::desktopEntryText(const QString& executable) {
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Orlena Scalora\n"
             "GenericName=Antiscalant Design\n"
             "Comment=Chemical treatment design for reverse-osmosis plants\n"
             "Exec=%1\n"
             "TryExec=%4\n"
             "Icon=%3\n"
             "Terminal=false\n"
             "MimeType=%2;\n"
             "Categories=Science;Engineering;\n")
      .arg(execCommand(executable), QString::fromLatin1(kProjectMimeType), QString::fromLatin1(kIconName),
           QString(executable).replace("\\", "\\\\"));
}

// Project files are matched by the *.scl glob; the type's own icon is kMimeIconName, and its
// generic icon is the program's icon.
QString DesktopEnvironment::mimeTypeXml() {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>Orlena Scalora File</comment>\n"
             "    <icon name=\"%2\"/>\n"
             "    <generic-icon name=\"%3\"/>\n"
             "    <glob pattern=\"*.scl\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(QString::fromLatin1(kProjectMimeType), QString::fromLatin1(kMimeIconName), QString::fromLatin1(kIconName));
}

// The user's own writable data folder is skipped, so only an entry installed in a shared location
// counts; the first match found is returned, and none gives an empty string.
QString DesktopEnvironment::installedEntry() {
  const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    if (QDir(dir) == QDir(home)) continue;
    const QString entry = dir + "/applications/" + kDesktopEntryName;
    if (QFileInfo(entry).isFile()) return entry;
  }
  return {};
}

bool DesktopEnvironment::writeFileAssociation() {
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dataHome.isEmpty()) return false;
  const QString mimeFolder = dataHome + "/mime";
  const QString packages = mimeFolder + "/packages";
  const QString applications = dataHome + "/applications";
  const QString icons = dataHome + "/icons/hicolor/scalable";
  const QString appIcon = icons + "/apps/" + kIconName + ".svg";
  const QString mimeIcon = icons + "/mimetypes/" + kMimeIconName + ".svg";
  const QString userEntry = applications + "/" + kUserDesktopEntryName;
  const QString userMime = packages + "/" + kMimePackageName;

  // Earlier versions wrote the per-user entry under the installed entry's id,
  // with the program's quoted path and no TryExec, which hid any later
  // installation. An installation into this folder has a TryExec and stays.
  const QString oldEntry = applications + "/" + kDesktopEntryName;
  // Only an entry that has a quoted Exec and no TryExec line is removed.
  bool entriesChanged = RemoveIf(oldEntry, [](const QString& text) {
    return text.contains("\nExec=\"") && !text.contains("\nTryExec=");
  });

  // With an installed entry present, every per-user copy and both icons are withdrawn, each cache
  // is refreshed only when one of its files was actually removed, and the call counts as done.
  if (!installedEntry().isEmpty()) {
    entriesChanged |= RemoveIf(userEntry, [](const QString&) { return true; });
    const bool mimeRemoved = RemoveIf(userMime, [](const QString&) { return true; });
    QFile::remove(appIcon);
    QFile::remove(mimeIcon);
    if (mimeRemoved) RefreshCache("update-mime-database", mimeFolder);
    if (entriesChanged) RefreshCache("update-desktop-database", applications);
    return true;
  }

  if (!QDir().mkpath(packages) || !QDir().mkpath(applications)) return false;
  const QByteArray icon = ReadBytes(ui::AssetPath(QStringLiteral("scalora.svg")));
  // Icons are copied only when the bundled asset could be read and both icon folders exist; a
  // failure here does not change the result.
  if (!icon.isEmpty() && QDir().mkpath(icons + "/apps") && QDir().mkpath(icons + "/mimetypes")) {
    WriteBytes(appIcon, icon);
    WriteBytes(mimeIcon, icon);
  }
  const bool mimeWritten = WriteBytes(userMime, mimeTypeXml().toUtf8());
  const bool entryWritten =
      WriteBytes(userEntry, desktopEntryText(QCoreApplication::applicationFilePath()).toUtf8());
  if (mimeWritten) RefreshCache("update-mime-database", mimeFolder);
  if (entryWritten || entriesChanged) RefreshCache("update-desktop-database", applications);
  // True only when both the MIME package and the desktop entry were written.
  return mimeWritten && entryWritten;
}

std::string DesktopEnvironment::dataFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Creates the folder when it is missing, so callers can write into the returned path.
  QDir().mkpath(folder);
  return folder.toStdString();
}

std::string DesktopEnvironment::programPath() {
  return QCoreApplication::applicationFilePath().toStdString();
}

namespace {
// Empty until setCommandLineProject stores a path.
std::string& CommandLineProject() {
  static std::string path;
  return path;
}
}  // namespace

std::string DesktopEnvironment::commandLine() { return CommandLineProject(); }

void DesktopEnvironment::setCommandLineProject(const std::string& path) { CommandLineProject() = path; }

// Words after "--", empty words, "-" and any word not starting with '-' count as paths, and only
// the first unknown option is kept. Help outranks everything else, then a wrong option or a second
// path, then the version: {"--help","-x"} gives Help, {"-v","a.scl"} gives Version, and {"a","b"}
// gives Wrong naming both paths.
CommandLineRequest ReadCommandLine(const std::vector<std::string>& words) {
  using Answer = CommandLineRequest::Answer;
  CommandLineRequest r;
  bool help = false, version = false, optionsEnd = false;
  std::vector<std::string> paths;
  for (const std::string& w : words) {
    if (optionsEnd || w.empty() || w == "-" || w.front() != '-') {
      paths.push_back(w);
    } else if (w == "--") {
      optionsEnd = true;
    } else if (w == "-h" || w == "--help") {
      help = true;
    } else if (w == "-v" || w == "--version") {
      version = true;
    } else if (r.wrong.empty()) {
      r.wrong = "unknown option \"" + w + "\"";
    }
  }
  // Returns a fresh request, so an unknown option recorded earlier is dropped.
  if (help) return {Answer::Help, {}, {}};
  if (r.wrong.empty() && paths.size() > 1)
    r.wrong = "one project at a time: \"" + paths[0] + "\" and \"" + paths[1] + "\" were given";
  if (!r.wrong.empty()) {
    r.answer = Answer::Wrong;
    return r;
  }
  if (version) return {Answer::Version, {}, {}};
  // With no path given, the request keeps its default answer and an unset project path.
  if (!paths.empty()) r.projectPath = paths[0];
  return r;
}

// The version shown comes from kProgramVersion, so the help text always names the running build.
std::string UsageText() {
  return "Usage: scalora [PROJECT.scl]\n"
         "Scalora " + std::string(kProgramVersion) + ": chemical treatment design for reverse-osmosis plants.\n"
         "\n"
         "  PROJECT.scl    open this project at start-up\n"
         "  -h, --help     show this help and exit\n"
         "  -v, --version  show the version and exit\n"
         "  --             ends the options (for a project whose name begins with \"-\")\n";
}

}  // namespace scl

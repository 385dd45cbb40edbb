#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

#include "app/DesktopEnvironment.h"

using namespace scl;

namespace {

QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return QString::fromUtf8(f.readAll());
}

void WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// Points XDG_DATA_HOME at a temporary folder and XDG_DATA_DIRS at another
// (the "installed" data), with Qt's test locations off so that the variables
// are honoured; restores all afterwards.
class DataHome {
 public:
  DataHome() {
    QStandardPaths::setTestModeEnabled(false);
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"})
      saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
    qputenv("XDG_DATA_DIRS", system_.path().toUtf8());
  }
  ~DataHome() {
    for (const auto& v : saved_) {
      if (v.set) qputenv(v.name, v.value);
      else qunsetenv(v.name);
    }
    QStandardPaths::setTestModeEnabled(true);
  }
  QString path() const { return dir_.path(); }
  QString installed() const { return system_.path(); }

 private:
  struct Saved { const char* name; QByteArray value; bool set; };
  QTemporaryDir dir_, system_;
  std::vector<Saved> saved_;
};

}  // namespace

TEST(DesktopEnvironment, AssociationFilesLandUnderTheUsersDataHomeUnderAnIdOfTheirOwn) {
  DataHome home;
  // An earlier version's per-user entry under the installed id; a user's own
  // copy of the installed entry stays.
  WriteText(home.path() + "/applications/scalora.desktop", "[Desktop Entry]\nExec=\"/home/b/build/scalora\" %f\n");
  DesktopEnvironment env;
  ASSERT_TRUE(env.writeFileAssociation());

  const QString mime = ReadText(home.path() + "/mime/packages/scalora-mime.xml");
  EXPECT_TRUE(mime.contains("type=\"application/x-scalora-project\""));
  EXPECT_TRUE(mime.contains("<glob pattern=\"*.scl\"/>"));
  EXPECT_TRUE(mime.contains("<icon name=\"application-x-scalora-project\"/>"));

  EXPECT_FALSE(QFile::exists(home.path() + "/applications/scalora.desktop"));
  const QString entry = ReadText(home.path() + "/applications/scalora-user.desktop");
  const QString program = QCoreApplication::applicationFilePath();
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains("\nExec=\"" + program + "\" %f\n")) << entry.toStdString();
  EXPECT_TRUE(entry.contains("\nTryExec=" + program + "\n")) << entry.toStdString();
  EXPECT_TRUE(entry.contains("MimeType=application/x-scalora-project;\n"));
  EXPECT_TRUE(entry.contains("Icon=scalora\n"));
  for (const char* icon : {"/icons/hicolor/scalable/apps/scalora.svg",
                           "/icons/hicolor/scalable/mimetypes/application-x-scalora-project.svg"})
    EXPECT_TRUE(ReadText(home.path() + icon).contains("<svg")) << icon;
  EXPECT_EQ(env.programPath(), QCoreApplication::applicationFilePath().toStdString());

  // A user's own copy of an entry, or an installation into the user's own
  // prefix (its entry names the program in Exec and TryExec), stays.
  for (const char* own : {"[Desktop Entry]\nExec=scalora %f\n",
                          "[Desktop Entry]\nExec=\"/home/b/.local/bin/scalora\" %f\n"
                          "TryExec=/home/b/.local/bin/scalora\n"}) {
    WriteText(home.path() + "/applications/scalora.desktop", own);
    ASSERT_TRUE(env.writeFileAssociation());
    EXPECT_EQ(ReadText(home.path() + "/applications/scalora.desktop"), own);
  }
}

TEST(DesktopEnvironment, AnInstalledEntryServesAndThePerUserFilesGo) {
  DataHome home;
  DesktopEnvironment env;
  ASSERT_TRUE(env.writeFileAssociation());
  ASSERT_TRUE(QFile::exists(home.path() + "/applications/scalora-user.desktop"));

  WriteText(home.installed() + "/applications/scalora.desktop", "[Desktop Entry]\nExec=scalora %f\n");
  EXPECT_EQ(DesktopEnvironment::installedEntry(), home.installed() + "/applications/scalora.desktop");
  ASSERT_TRUE(env.writeFileAssociation());
  for (const char* file : {"/applications/scalora-user.desktop", "/applications/scalora.desktop",
                           "/mime/packages/scalora-mime.xml", "/icons/hicolor/scalable/apps/scalora.svg"})
    EXPECT_FALSE(QFile::exists(home.path() + file)) << file;
}

TEST(DesktopEnvironment, ExecQuotesTheExecutablesPath) {
  struct Case { const char* exe; const char* exec; };
  const Case cases[] = {
      {"/opt/Orlena Scalora/scalora", "\"/opt/Orlena Scalora/scalora\" %f"},
      {"/opt/a$b/scalora", "\"/opt/a\\\\$b/scalora\" %f"},
      {"/opt/100%/scalora", "\"/opt/100%%/scalora\" %f"},
      {"/opt/say \"x\"/scalora", "\"/opt/say \\\\\"x\\\\\"/scalora\" %f"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DesktopEnvironment::execCommand(c.exe).toStdString(), c.exec) << c.exe;
}

TEST(DesktopEnvironment, InstalledMimeTypeIsTheOneWrittenAtStartUp) {
  const QString asset = ReadText(QStringLiteral(SCALORA_TEST_DATA) + "/../../assets/scalora-mime.xml");
  EXPECT_EQ(asset.toStdString(), DesktopEnvironment::mimeTypeXml().toStdString());
}

// The installed entry is the per-user one for the installed program: it
// names the program by its full path under the prefix given at install time,
// quoted as the entry's rules want (a blank, a dollar sign and a per cent
// sign in the prefix), so the desktop finds it without PATH. A staged
// install names the program where it will stand, not where it is staged.
TEST(DesktopEnvironment, TheInstalledEntryNamesTheInstalledProgramByItsFullPath) {
  QTemporaryDir dir;
  struct Case {
    QString prefix, destdir;
  };
  const Case cases[] = {
      {dir.path() + "/Orlena $apps 100%", {}},
      {"/opt/scalora", dir.path() + "/stage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix.toStdString());
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", c.destdir);
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(SCALORA_CMAKE, {"--install", SCALORA_BUILD_DIR, "--prefix", c.prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QString program = c.prefix + "/bin/scalora";
    const QString entry = ReadText(c.destdir + c.prefix + "/share/applications/scalora.desktop");
    EXPECT_EQ(entry.toStdString(), DesktopEnvironment::desktopEntryText(program).toStdString());
    EXPECT_TRUE(entry.contains("\nTryExec=" + program + "\n")) << entry.toStdString();
    EXPECT_TRUE(QFileInfo(c.destdir + program).isExecutable());
  }
}

// The command line is answered before any display is opened (none is
// there: no platform, no display): help wins over everything, an unknown
// option or a second path prints the usage to standard error with status 2,
// and the version answers.
TEST(DesktopEnvironment, TheCommandLineIsAnsweredWithoutADisplay) {
  const QString usage = QString::fromStdString(UsageText());
  struct Case {
    QStringList args;
    int status;
    QString out, err;
  };
  const Case cases[] = {
      {{"a.scl", "b.scl"}, 2, "", "scalora: one project at a time: \"a.scl\" and \"b.scl\" were given\n" + usage},
      {{"--bogus"}, 2, "", "scalora: unknown option \"--bogus\"\n" + usage},
      {{"a.scl", "-x"}, 2, "", "scalora: unknown option \"-x\"\n" + usage},
      {{"--version", "a.scl", "b.scl"}, 2, "", "scalora: one project at a time: \"a.scl\" and \"b.scl\" were given\n" + usage},
      {{"--help", "--version"}, 0, usage, ""},
      {{"a.scl", "--bogus", "b.scl", "-h"}, 0, usage, ""},
      {{"--version"}, 0, QString("Scalora %1\n").arg(kProgramVersion), ""},
      {{"-v", "a.scl"}, 0, QString("Scalora %1\n").arg(kProgramVersion), ""},
  };
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(SCALORA_PROGRAM, c.args);
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.status);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).toStdString(), c.out.toStdString());
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).toStdString(), c.err.toStdString());
  }
}

// What the program opens: one path, whole, blanks and all; after "--" a
// path may begin with "-".
TEST(DesktopEnvironment, TheCommandLineNamesOneProject) {
  using Answer = CommandLineRequest::Answer;
  struct Case {
    std::vector<std::string> words;
    std::string path;
  };
  const Case cases[] = {
      {{}, ""},
      {{"/home/b/River Works.scl"}, "/home/b/River Works.scl"},
      {{"--", "-draft.scl"}, "-draft.scl"},
      {{"--", "--help"}, "--help"},
      {{"-"}, "-"},
  };
  for (const Case& c : cases) {
    const CommandLineRequest r = ReadCommandLine(c.words);
    EXPECT_EQ(r.answer, Answer::Run) << c.path;
    EXPECT_EQ(r.projectPath, c.path);
  }
  EXPECT_EQ(ReadCommandLine({"--", "a.scl", "b.scl"}).answer, Answer::Wrong);
  DesktopEnvironment::setCommandLineProject("/home/b/River Works.scl");
  EXPECT_EQ(DesktopEnvironment().commandLine(), "/home/b/River Works.scl");
  DesktopEnvironment::setCommandLineProject({});
}

TEST(DesktopEnvironment, SettingIsKeptPerUser) {
  QTemporaryDir dir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  DesktopEnvironment env;
  EXPECT_FALSE(env.getSetting("Orlena Scalora", "Settings", "RegisteredFile").has_value());
  env.setSetting("Orlena Scalora", "Settings", "RegisteredFile", "1");
  EXPECT_EQ(env.getSetting("Orlena Scalora", "Settings", "RegisteredFile"), std::optional<std::string>("1"));
  EXPECT_TRUE(QFile::exists(dir.path() + "/Orlena Scalora/Orlena Scalora.conf"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

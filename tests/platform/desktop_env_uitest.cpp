/*
 * Checks the desktop integration against a real filesystem. The association test points
 * XDG_DATA_HOME at a temporary folder through DataHome and reads back the MIME package and desktop
 * entry written there. The Exec test checks only the quoting of the executable's path. Another
 * test compares the shipped asset files with what the code generates. The settings test redirects
 * user-scope QSettings to a temporary folder and restores the path at its end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/DesktopEnvironment.h"

using namespace scl;

namespace {

// An unreadable file yields "<missing>" rather than an empty string, so a failed comparison shows
// that the file was not found.
QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return QString::fromUtf8(f.readAll());
}

// Points XDG_DATA_HOME at a temporary folder, with Qt's test locations off so
// that the variable is honoured; restores both afterwards.
class DataHome {
 public:
  // hadOld_ is kept separately because qgetenv gives an empty array both for an unset variable and
  // for an empty one, and only an unset one must be unset again.
  DataHome() : old_(qgetenv("XDG_DATA_HOME")), hadOld_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    QStandardPaths::setTestModeEnabled(false);
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
  }
  // Members are destroyed after this body, so the environment is restored before dir_ removes the
  // temporary folder.
  ~DataHome() {
    if (hadOld_) qputenv("XDG_DATA_HOME", old_);
    else qunsetenv("XDG_DATA_HOME");
    QStandardPaths::setTestModeEnabled(true);
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QByteArray old_;
  bool hadOld_;
};

}  // namespace

TEST(DesktopEnvironment, AssociationFilesLandUnderTheUsersDataHome) {
  DataHome home;
  DesktopEnvironment env;
  ASSERT_TRUE(env.writeFileAssociation());

  const QString mime = ReadText(home.path() + "/mime/packages/scalora-mime.xml");
  EXPECT_TRUE(mime.contains("type=\"application/x-scalora-project\""));
  EXPECT_TRUE(mime.contains("<glob pattern=\"*.scl\"/>"));

  const QString entry = ReadText(home.path() + "/applications/scalora.desktop");
  // The expected line is the quoted executable path followed by the %f field code.
  const QString exec = "Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f\n";
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains(exec)) << entry.toStdString();
  EXPECT_TRUE(entry.contains("MimeType=application/x-scalora-project;\n"));
}

TEST(DesktopEnvironment, ExecQuotesTheExecutablesPath) {
  struct Case { const char* exe; const char* exec; };
  // In the runtime strings, a $ or a quote gains two backslashes before it and % becomes %%; a
  // space needs only the surrounding quotes, e.g. "/opt/100%/scalora" gives
  // "\"/opt/100%%/scalora\" %f".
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
  const QString entry = ReadText(QStringLiteral(SCALORA_TEST_DATA) + "/../../assets/scalora.desktop");
  EXPECT_TRUE(entry.contains("MimeType=application/x-scalora-project;\n"));
}

TEST(DesktopEnvironment, SettingIsKeptPerUser) {
  QTemporaryDir dir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  DesktopEnvironment env;
  EXPECT_FALSE(env.getSetting("Orlena Scalora", "Settings", "RegisteredFile").has_value());
  env.setSetting("Orlena Scalora", "Settings", "RegisteredFile", "1");
  EXPECT_EQ(env.getSetting("Orlena Scalora", "Settings", "RegisteredFile"), std::optional<std::string>("1"));
  EXPECT_TRUE(QFile::exists(dir.path() + "/Orlena Scalora/Orlena Scalora.conf"));
  // Points user settings back at the generic config location before dir is removed, so later tests
  // do not write into a deleted folder.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

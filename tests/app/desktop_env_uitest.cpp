#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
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
  const QString exec = "Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f\n";
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains(exec)) << entry.toStdString();
  EXPECT_TRUE(entry.contains("MimeType=application/x-scalora-project;\n"));
  EXPECT_TRUE(entry.contains("Icon=scalora\n"));
  for (const char* icon : {"/icons/hicolor/scalable/apps/scalora.svg",
                           "/icons/hicolor/scalable/mimetypes/application-x-scalora-project.svg"})
    EXPECT_TRUE(ReadText(home.path() + icon).contains("<svg")) << icon;
  EXPECT_EQ(env.programPath(), QCoreApplication::applicationFilePath().toStdString());

  WriteText(home.path() + "/applications/scalora.desktop", "[Desktop Entry]\nExec=scalora %f\n");
  ASSERT_TRUE(env.writeFileAssociation());
  EXPECT_TRUE(QFile::exists(home.path() + "/applications/scalora.desktop"));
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
  const QString entry = ReadText(QStringLiteral(SCALORA_TEST_DATA) + "/../../assets/scalora.desktop");
  EXPECT_TRUE(entry.contains("MimeType=application/x-scalora-project;\n"));
  EXPECT_TRUE(entry.contains("Icon=scalora\n"));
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

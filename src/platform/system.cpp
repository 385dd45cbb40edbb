/*
 * Sets up the platform side of the program: it registers the compiled-in pictures, sets the design
 * font, finds or creates the per-user data folder, and reads and writes clipboard text.
 * InitPlatform calls InitAssets, and both keep a static flag so that repeat calls do nothing.
 */
#include "platform/system.h"

#include "platform/units.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

static void InitAssetResources() {
#ifdef SCALORA_HAVE_ASSETS
  Q_INIT_RESOURCE(assets);
#endif
}

namespace scl::ui {

void InitAssets() {
  static bool done = false;
  if (!done) {
    done = true;
    InitAssetResources();
  }
}

void InitPlatform() {
  static bool done = false;
  if (done) return;
  done = true;
  InitAssets();
  // The font is set only when the application object is a QGuiApplication; with no application, or
  // a console QCoreApplication, the cast gives null.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
}

QString DataFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Falls back to .scalora under the home folder when Qt reports no location, and mkpath creates
  // the folder if it is missing.
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.scalora");
  QDir().mkpath(dir);
  return dir;
}

QString DataFile(const QString& name) { return QDir(DataFolder()).filePath(name); }

QString ProgramFileName() { return QCoreApplication::applicationFilePath(); }
QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString ClipboardText() {
  if (QClipboard* c = QGuiApplication::clipboard()) return c->text();
  return QString();
}

void SetClipboardText(const QString& text) {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
}

}  // namespace scl::ui

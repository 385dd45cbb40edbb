#pragma once
// Paths, the command line and the clipboard.
#include <QString>
#include <QStringList>

namespace scl::ui {

// The per-user data folder (created when missing): the user profile, the
// recent-files list and the per-recovery data file live here.
QString DataFolder();
// A file in the data folder.
QString DataFile(const QString& name);
// The program's executable, full path.
QString ProgramFileName();
// The folder of the executable.
QString ProgramFolder();

// Registers the program's pictures (":/assets/...").
void InitAssets();
// Everything the windows expect of the platform before the first one opens:
// the pictures, and the designs' default font (MS Sans Serif 8.25 pt, as
// Liberation Sans), for which every control was sized. Called by
// RegisterForms; idempotent.
void InitPlatform();

// Clipboard text.
QString ClipboardText();
void SetClipboardText(const QString& text);

}  // namespace scl::ui

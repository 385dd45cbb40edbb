// Scalora: the splash's load step starts everything; the program ends when
// the frame closes or the Exit command is confirmed.
#include <QApplication>
#include <QIcon>

#include "core/form_list.h"
#include "platform/controls.h"
#include "platform/forms.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Orlena"));
  QCoreApplication::setApplicationName(QStringLiteral("Scalora"));
  QGuiApplication::setDesktopFileName(QStringLiteral("scalora"));
  // The windows end the program themselves (after the Exit question).
  app.setQuitOnLastWindowClosed(false);

  scl::RegisterForms();
  const QString icon = scl::ui::AssetPath(QStringLiteral("scalora.svg"));
  if (!icon.isEmpty()) QApplication::setWindowIcon(QIcon(icon));
  scl::ui::Forms::setOnProgramEnd([] { QCoreApplication::quit(); });
  scl::ui::Forms::show(QStringLiteral("frmSplash"));
  return app.exec();
}

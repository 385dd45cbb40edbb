// Scalora: the splash's load step starts everything; the program ends when
// the frame closes or the Exit command is confirmed.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>

#include "app/form_list.h"
#include "platform/controls.h"
#include "core/state.h"
#include "platform/forms.h"

namespace {

// "--help" and "--version" alone on the command line are answered without a
// window; anything else is the path of a project to open.
bool AnswerAndExit(int argc, char** argv) {
  if (argc != 2) return false;
  const char* arg = argv[1];
  if (!std::strcmp(arg, "--version") || !std::strcmp(arg, "-v")) {
    std::printf("Scalora %s\n", scl::kProgramVersion);
    return true;
  }
  if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
    std::printf(
        "Usage: scalora [PROJECT.scl]\n"
        "Scalora %s: chemical treatment design for reverse-osmosis plants.\n"
        "\n"
        "  PROJECT.scl    open this project at start-up\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n",
        scl::kProgramVersion);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerAndExit(argc, argv)) return 0;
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

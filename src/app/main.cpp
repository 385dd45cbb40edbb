// Scalora: the splash's load step starts everything; the program ends when
// the frame closes or Exit is answered so that it may end.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DesktopEnvironment.h"
#include "app/form_list.h"
#include "platform/controls.h"
#include "core/state.h"
#include "platform/forms.h"

int main(int argc, char** argv) {
  // The command line is answered before any display is opened: help,
  // version and a wrong command line need none.
  const scl::CommandLineRequest request = scl::ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  using Answer = scl::CommandLineRequest::Answer;
  switch (request.answer) {
    case Answer::Help: std::fputs(scl::UsageText().c_str(), stdout); return 0;
    case Answer::Version: std::printf("Scalora %s\n", scl::kProgramVersion); return 0;
    case Answer::Wrong:
      std::fprintf(stderr, "scalora: %s\n%s", request.wrong.c_str(), scl::UsageText().c_str());
      return 2;
    case Answer::Run: break;
  }
  scl::DesktopEnvironment::setCommandLineProject(request.projectPath);

  // The words were read above: Qt gets none of them, so that a project's
  // name is never taken for one of its own options.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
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

#include "core/ui/splash.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/ui/file_commands.h"
#include "core/ui/form_names.h"
#include "core/startup.h"
#include "core/state.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/units.h"

namespace scl {

using namespace ui;

namespace {
StartupEnvironment* g_env = nullptr;
StartupEnvironment* g_desktop = nullptr;
StartupOutcome g_outcome;
// Counts the start-ups, so that the messages of one are never shown in a later one.
int g_startCount = 0;

// What File > Open would have said of the command line's project: shown over
// the frame, once the splash has gone and the frame and the main window
// stand.
void TellCommandLineRead(int start) {
  QTimer::singleShot(0, QCoreApplication::instance(), [start] {
    if (start != g_startCount || !Forms::find(form::MDImain)) return;
    const StartupOutcome& out = g_outcome;
    if (!out.commandLineError.empty()) {
      FileResult failed(false, out.commandLineError);
      failed.keptCopy = out.commandLineKeptCopy;
      TellOpenFailure(out.commandLinePath, failed);
    }
    TellReadNotes(out.commandLineNotes);
  });
}
}  // namespace

void frmSplash::SetEnvironment(StartupEnvironment* env) { g_env = env; }
void frmSplash::SetDesktop(StartupEnvironment* desktop) { g_desktop = desktop; }
const StartupOutcome& frmSplash::LastOutcome() { return g_outcome; }

frmSplash::frmSplash() : Form("frmSplash", FormKind::Dialog) {}

void frmSplash::onLoad() {
  setCaption(QString());
  SetBackColour(this, kWhite);
  setKeyPreview(true);
  setDesignSize(7050, 4290);

  auto* border = Make<Shape>(this, QStringLiteral("shpBorder"), 0, 0, 7050, 4290);
  border->setBorderColour(0x00A0A0A0);
  auto* frame = Make<Frame>(this, QStringLiteral("Frame1"), 120, 120, 6840, 4035);
  frame->setBorder(false);
  auto* logo = Make<Image>(frame, QStringLiteral("Image1"), 240, 360, 2865, 975);
  logo->setStretch(true);
  logo->setPicture(AssetPath(QStringLiteral("logo.svg")));
  auto* title = Make<Label>(frame, QStringLiteral("lblWarning"), 1680, 1320, 4815, 1155);
  title->setCaption(QStringLiteral("Scalora 3"));
  title->setFont(DesignFont(QStringLiteral("Arial"), 48, true));
  title->setAlignment(Qt::AlignRight | Qt::AlignTop);
  title->setWordWrap(false);
  auto* cont = Make<PictureButton>(frame, QStringLiteral("Command1"), 2640, 3000, 1335, 495);
  cont->setCaption(QStringLiteral("Continue"));
  cont->setFont(DesignFont(QStringLiteral("Arial"), 8.25));
  SetBackColour(cont, kLightGrey);
  connect(cont, &PictureButton::click, this, [this] { handOver(); });

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { handOver(); });

  // The start-up sequence.
  StartupEnvironment* env = g_env ? g_env : g_desktop;
  if (!env) {
    // The program always gives its desktop; without one there is nothing to
    // start from, and the frame opens on the start-up design.
    g_outcome = StartupOutcome{};
    handOver();
    return;
  }
  g_outcome = RunStartup(State(), *env);
  ++g_startCount;
  if (!g_outcome.projectOpened) TakeUntouchedDesign();  // the start-up design holds no work yet
  if (g_outcome.projectOpened) {
    TakeProjectFileAsRead(g_outcome.commandLinePath, g_outcome.commandLineStamp);
    RunProjectLoadedHandlers();
    handOver();  // the splash is never shown
    return;
  }
  timer_->start(g_outcome.splashTimerMs > 0 ? g_outcome.splashTimerMs : kSplashMilliseconds);
}

void frmSplash::onKeyPress(int& keyAscii) {
  keyAscii = 0;
  handOver();
}

// Closed by the window system (there is no close button, but a desktop's
// close key still reaches it): hand over as a key press does, so that the
// program never goes on running without a window.
bool frmSplash::onQueryUnload() {
  if (!handedOver_) handOver();
  return true;
}

void frmSplash::handOver() {
  if (handedOver_) return;
  handedOver_ = true;
  if (timer_) timer_->stop();
  Forms::show(form::MDImain);
  closeForm();
  if (!g_outcome.commandLineError.empty() || !g_outcome.commandLineNotes.empty()) TellCommandLineRead(g_startCount);
}

}  // namespace scl

#pragma once
// The splash frmSplash, the program's first window: its load step is the
// start-up sequence. It hands over to the frame after the start-up's timer,
// on "Continue" or on a key, or at once (never shown) when the command line
// named a project that was read.
#include "platform/forms.h"

class QTimer;

namespace scl {

class StartupEnvironment;
struct StartupOutcome;

class frmSplash : public ui::Form {
  Q_OBJECT
 public:
  frmSplash();
  // The desktop the start-up works over (not owned): the program gives its
  // own once; a test may put another in front of it, and nullptr takes that
  // away again.
  static void SetDesktop(StartupEnvironment* desktop);
  static void SetEnvironment(StartupEnvironment* env);
  // What the last start-up did.
  static const StartupOutcome& LastOutcome();

  QTimer* timer() const { return timer_; }
  // Shows the frame and closes the splash (once).
  void handOver();

 protected:
  void onLoad() override;
  void onKeyPress(int& keyAscii) override;
  bool onQueryUnload() override;

 private:
  QTimer* timer_ = nullptr;
  bool handedOver_ = false;
};

}  // namespace scl

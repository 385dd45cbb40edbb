#pragma once
// The preferences window: who uses the program and the sales region, kept in
// the user profile "scalora.dat" in the per-user data folder.
#include "platform/forms.h"

namespace scl {

class Preferences : public ui::Form {
  Q_OBJECT
 public:
  Preferences();

 protected:
  void onLoad() override;
  // Leaving the window without OK discards the edits.
  void onDeactivate() override { closeForm(); }

 private:
  void ok();
};

}  // namespace scl

#pragma once
// The Help menu's two small windows: frmabout (name and version) and
// Contacts (the supplier's offices).
#include "platform/forms.h"

namespace scl {

class frmabout : public ui::Form {
  Q_OBJECT
 public:
  frmabout();

 protected:
  void onLoad() override;
};

class Contacts : public ui::Form {
  Q_OBJECT
 public:
  Contacts();

 protected:
  void onLoad() override;
  // It closes as soon as the user turns to another window.
  void onDeactivate() override { closeForm(); }
};

}  // namespace scl

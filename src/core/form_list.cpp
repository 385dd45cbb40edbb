#include "core/form_list.h"

#include "platform/forms.h"

// One line per window: Forms::add<Class>("Name"), with the window's header
// included above. Keep the list in the order of the subsystems.

namespace scl {

void RegisterForms() {
  static bool done = false;
  if (done) return;
  done = true;
  using ui::Forms;
  // Application core
}

}  // namespace scl

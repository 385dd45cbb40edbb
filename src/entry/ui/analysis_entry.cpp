#include "entry/ui/analysis_entry.h"

#include <QAbstractButton>
#include <QApplication>

#include "entry/feed_water.h"
#include "platform/forms.h"

namespace scl::ui {

void AnalysisKeyFilter(Form& form, int& keyAscii) {
  // The filter governs what is typed: the space bar still presses a button.
  if (keyAscii == ' ' && qobject_cast<QAbstractButton*>(QApplication::focusWidget())) return;
  keyAscii = FilterAnalysisKey(keyAscii);
  if (keyAscii == kKeyEnter) form.focusNextControl();
}

}  // namespace scl::ui

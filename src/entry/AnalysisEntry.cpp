/*
 * Runs each key through the analysis filter, then moves the focus onward when Enter survives it.
 */
#include "entry/AnalysisEntry.h"

#include "entry/feed_water.h"
#include "platform/forms.h"

namespace scl::ui {

void AnalysisKeyFilter(Form& form, int& keyAscii) {
  keyAscii = FilterAnalysisKey(keyAscii);
  if (keyAscii == kKeyEnter) form.focusNextControl();
}

}  // namespace scl::ui

#pragma once
// The report's "Dechlorination" section: the chlorine, the ratio of sodium
// bisulphite and the dose, the dosing point and the flow it treats, the
// chemical and its dilution, the pump rate and daily usage, and the dosing
// pump design. The numbers and texts come from dosing/dechlor.h.
#include "report/ui/report_pages.h"

namespace scl::report {

void PrintDechlorinationSection(PageContext& c);

}  // namespace scl::report

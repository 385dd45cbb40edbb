#pragma once
// The report's "Coagulant Dosing" section: the source, the product and how it
// was chosen, the doses, the flows with the filter loss, the pump-rate table
// and the design of the coagulant's common dosing set at the maximum, average
// and minimum dose. The figures come from dosing/coagulant.h.
#include "report/ui/report_pages.h"

namespace scl::report {

// Prints the section on the current page (BuildReport calls it while a
// coagulant is chosen and its box is ticked).
void PrintCoagulantSection(PageContext& c);

}  // namespace scl::report

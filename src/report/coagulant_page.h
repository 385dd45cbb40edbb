#pragma once
// The report's "Coagulant Dosing" section: the source, the product and how it
// was chosen, the doses, the flows with the filter loss, the pump-rate table
// and the design of the coagulant's common dosing set at the maximum, average
// and minimum dose. The figures come from dosing/coagulant.h.
#include "report/report_pages.h"

namespace scl::report {

void PrintCoagulantSection(PageContext& c);

// Makes the section part of the report (BuildReport calls it while a
// coagulant is chosen and its box is ticked).
void RegisterCoagulantPage();

}  // namespace scl::report

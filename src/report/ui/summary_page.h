#pragma once
// The report's "Summary Page": a boxed paragraph for each chemical with its
// yearly quantity and packs, then the "Chemical Consumption Summary" table
// while the quotation enquiry holds packs. Texts from summary_model.h.
#include "report/ui/report_pages.h"

namespace scl::report {

void PrintSummaryPage(PageContext& c);
// The consumption table's block (nothing when the enquiry asks for nothing).
void PrintConsumptionSummary(PageContext& c);

}  // namespace scl::report

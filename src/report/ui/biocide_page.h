#pragma once
// The report's "Biocide Dosing" section: the raw-water source and the
// biocide, whether the programme is the recommended one or the user's own,
// the dose and schedule, the feed flow and the dilution, the pump rate and
// the amount per application, and the dosing pump design. The numbers and
// texts come from dosing/biocide.h.
#include "report/ui/report_pages.h"

namespace scl::report {

void PrintBiocideSection(PageContext& c);

}  // namespace scl::report

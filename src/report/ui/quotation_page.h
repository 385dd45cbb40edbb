#pragma once
// The quotation request letter: the user's details from the design and the
// profile file, the enquiry's packs, the delivery terms and the period of
// supply. Texts from summary_model.h.
#include "report/ui/report_pages.h"

namespace scl::report {

// Reads the user profile file for the telephone and fax at every run.
void PrintQuotationRequest(PageContext& c);

}  // namespace scl::report

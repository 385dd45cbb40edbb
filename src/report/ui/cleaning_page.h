#pragma once
// The report's "Cleaning Chemical Selection" section: the cleaners chosen and
// how, the array, the foulants, the quantities of cleaner per stage, train
// and plant with the solution volumes they rest on, and the yearly need.
#include "report/ui/report_pages.h"

namespace scl::report {

// The page operation of the "Cleaning Instructions" section.
void PrintCleaningSelection(PageContext& c);

}  // namespace scl::report

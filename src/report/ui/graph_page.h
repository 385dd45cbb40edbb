#pragma once
// The report's "Projection Graph" page: the saturation-index bar chart at the
// design recovery against the chosen antiscalant's limits, the "Product
// Choice" box and, with a pH correction, the "Acid Dosing" box. The numbers
// and texts come from graph_model.h. Registered as the page operation of the
// report's projection graph section.
#include "report/ui/report_pages.h"

namespace scl::report {

void PrintSaturationChart(PageContext& c);

}  // namespace scl::report

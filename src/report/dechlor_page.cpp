#include "report/dechlor_page.h"

#include "dosing/dechlor.h"
#include "platform/qtext.h"
#include "report/dosing_pump_block.h"

namespace scl::report {

void PrintDechlorinationSection(PageContext& c) {
  const DechlorSectionText t = DechlorSectionTexts(c.st);
  double top = BeginDosingSection(c, "Dechlorination");
  c.doc.PrintText(Q(t.opening));
  top = CloseDosingBlock(c, top);
  PrintPumpRateHeading(c);
  PrintLabelValue(c, "Pump Rate:", Q(t.pumpRate));
  PrintLabelValue(c, "Usage:", Q(t.usage));
  CloseDosingBlock(c, top);
  // Without a feed flow or a tank strength there is no delivery to design for.
  if (t.designRate)
    PrintPumpDesignBlock(c, *t.designRate, c.st.DechlorTankConc,
                         c.st.DosingArrangement[ArrDechlor], c.st.PumpCount[PumpDechlor]);
}

}  // namespace scl::report

#include "report/biocide_page.h"

#include "dosing/biocide.h"
#include "platform/qtext.h"
#include "report/dosing_pump_block.h"

namespace scl::report {

void PrintBiocideSection(PageContext& c) {
  const BiocideSectionText t = BiocideSectionTexts(c.st);
  double top = BeginDosingSection(c, "Biocide Dosing");
  c.doc.PrintText(Q(t.opening));
  top = CloseDosingBlock(c, top);
  PrintPumpRateHeading(c);
  PrintLabelValue(c, "Pump Rate:", Q(t.pumpRate));
  PrintLabelValue(c, "Usage:", Q(t.usage));
  CloseDosingBlock(c, top);
  // Without a feed flow or a tank strength there is no delivery to design for.
  if (t.designRate)
    PrintPumpDesignBlock(c, *t.designRate, t.strength, c.st.DosingArrangement[ArrBiocide],
                         c.st.PumpCount[PumpBiocide]);
}

}  // namespace scl::report

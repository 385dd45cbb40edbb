/*
 * Builds the dechlorination section from DechlorSectionTexts and the design's tank strength,
 * dechlorination arrangement and pump count, and hands it to the shared one-chemical layout.
 */
#include "report/ui/dechlor_page.h"

#include "dosing/dechlor_model.h"
#include "platform/qtext.h"
#include "report/ui/dosing_pump_block.h"

namespace scl::report {

void PrintDechlorinationSection(PageContext& c) {
  const DechlorSectionText t = DechlorSectionTexts(c.st);
  PrintOneChemicalSection(c, {"Dechlorination", Fig(t.opening), Fig(t.pumpRate), Fig(t.usage),
                              t.designRate, static_cast<double>(c.st.DechlorTankConc),
                              c.st.DosingArrangement[ArrDechlor], c.st.PumpCount[PumpDechlor]});
}

}  // namespace scl::report

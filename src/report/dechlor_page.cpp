/*
 * Prints the report's Dechlorination section by handing PrintOneChemicalSection the texts from
 * DechlorSectionTexts, the design rate, the dechlorinator tank strength, and the dechlorination
 * arrangement and pump count.
 */
#include "report/dechlor_page.h"

#include "dosing/dechlor.h"
#include "platform/qtext.h"
#include "report/dosing_pump_block.h"

namespace scl::report {

void PrintDechlorinationSection(PageContext& c) {
  const DechlorSectionText t = DechlorSectionTexts(c.st);
  PrintOneChemicalSection(c, {"Dechlorination", Fig(t.opening), Fig(t.pumpRate), Fig(t.usage),
                              t.designRate, static_cast<double>(c.st.DechlorTankConc),
                              c.st.DosingArrangement[ArrDechlor], c.st.PumpCount[PumpDechlor]});
}

}  // namespace scl::report

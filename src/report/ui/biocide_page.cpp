/*
 * Prints the "Biocide Dosing" section: BiocideSectionTexts works out the texts, and
 * PrintOneChemicalSection lays them out with the biocide's dosing arrangement and pump count.
 */
#include "report/ui/biocide_page.h"

#include "dosing/biocide_model.h"
#include "platform/qtext.h"
#include "report/ui/dosing_pump_block.h"

namespace scl::report {

void PrintBiocideSection(PageContext& c) {
  const BiocideSectionText t = BiocideSectionTexts(c.st);
  PrintOneChemicalSection(c, {"Biocide Dosing", Fig(t.opening), Fig(t.pumpRate), Fig(t.usage),
                              t.designRate, t.strength, c.st.DosingArrangement[ArrBiocide],
                              c.st.PumpCount[PumpBiocide]});
}

}  // namespace scl::report

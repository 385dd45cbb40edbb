#include "report/ui/coagulant_page.h"

#include "dosing/coagulant_model.h"
#include "platform/qtext.h"
#include "report/ui/dosing_pump_block.h"

namespace scl::report {

namespace {


const QString kCR(QChar(13));

}  // namespace

void PrintCoagulantSection(PageContext& c) {
  DocComposer& d = c.doc;
  const CoagulantReport r = CoagulantReportFigures(c.st);

  double top = BeginDosingSection(c, "Coagulant Dosing");
  d.PrintText(Fig(r.opening));
  top = CloseDosingBlock(c, top);

  PrintPumpRateHeading(c);
  for (const std::string& row : r.tableRows) d.AddTableRow(Fig(row));
  d.PrintText(kCR + kCR);
  top = CloseDosingBlock(c, top);

  // Without a feed flow or a strength there is nothing to design for.
  if (!r.designed) return;
  // The coagulant always has a common dosing set: its lines at each dose,
  // under an underlined title, without the arrangement's sentence.
  d.PrintText(kCR);
  PrintPumpDesignHeading(c);
  for (const CoagulantReport::Group& g : r.groups) {
    d.SetFontUnderline(true);
    d.PrintText(Fig(g.title) + kCR);
    d.SetFontUnderline(false);
    PrintPumpDesignCommonSet(c, g.rate, r.strength, r.pumps);
  }
  PrintPumpDesignClosing(c, top);
}

}  // namespace scl::report

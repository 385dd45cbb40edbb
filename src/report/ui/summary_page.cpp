/*
 * Lays out the summary page: the page frame and "Project Details" block first, then one boxed
 * block per entry of SummaryBlocks, then the consumption table's block. Each block records the
 * cursor before its heading so that CloseBlock boxes it from there down to just above the cursor.
 */
#include "report/ui/summary_page.h"

#include "platform/qtext.h"
#include "report/summary_model.h"

namespace scl::report {

namespace {

const QString kCR(QChar(13));

// A boxed block: bold title, an empty line, the text, two line ends, the box.
void PrintBlock(PageContext& c, const QString& title, const QString& body) {
  DocComposer& d = c.doc;
  const double top = d.CursorY();
  d.SetFontBold(true);
  d.PrintText(title + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  d.PrintText(body);
  // Two line ends leave room under the text, since CloseBlock ends the box 150 twips above the
  // cursor.
  d.PrintText(kCR + kCR);
  CloseBlock(c, top);
}

}  // namespace

void PrintSummaryPage(PageContext& c) {
  c.doc.SetFontItalic(false);
  PrintPageFrame(c);
  PrintProjectDetails(c);
  for (const SummaryBlock& b : SummaryBlocks(c.st, c.tables)) PrintBlock(c, Q(b.title), Fig(b.body));
  PrintConsumptionSummary(c);
}

void PrintConsumptionSummary(PageContext& c) {
  const auto rows = ConsumptionTableRows(c.st, c.tables);
  // With no rows, neither the heading nor a box is printed.
  if (!rows) return;
  DocComposer& d = c.doc;
  const double top = d.CursorY();
  d.SetFontBold(true);
  d.PrintText("Chemical Consumption Summary" + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  d.SetSectionSetting(0);
  for (const std::string& row : *rows) d.AddTableRow(Fig(row));
  d.PrintText(kCR + kCR);
  CloseBlock(c, top);
}

}  // namespace scl::report

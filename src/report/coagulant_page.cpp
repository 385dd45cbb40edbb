#include "report/coagulant_page.h"

#include <algorithm>

#include "core/enums.h"
#include "core/numtext.h"
#include "dosing/coagulant.h"

namespace scl::report {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const QString kCR(QChar(13));

// A bold block title, an empty line, and the setting every section resets
// after a title.
void BlockTitle(DocComposer& d, const QString& title) {
  d.SetFontBold(true);
  d.PrintText(title + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  d.SetSectionSetting(0);
}

// The three lines of a common dosing set at plant rate `rate` kg/h: each of
// the pumps with every train running, each pump with all pumps and one
// train, one pump with one train. One kilogram counts as one litre.
void CommonSetLines(PageContext& c, double rate, double strength, int pumps) {
  const bool us = c.st.UnitSystem == UnitsUS;
  const double factor = us ? 6.336 : 1.0;
  const QString unit = us ? "USGPD" : "l/hour";
  const int trains = std::max<int>(c.st.TrainCount, 1);
  pumps = std::max(pumps, 1);
  const double v = strength > 0 ? rate * factor * 100 / strength : 0.0;
  auto n = [](double x) { return Q(FormatNumber(x, "0.00")); };
  DocComposer& d = c.doc;
  d.PrintText("With " + QString::number(pumps) + " pumps, each pump will deliver " + n(v / pumps) +
              unit + kCR);
  d.PrintText("With all pumps and one train operating each pump will deliver " +
              n(v / (pumps * trains)) + unit + kCR);
  d.PrintText("With one pump and one train operating each pump will deliver " + n(v / trains) +
              unit + kCR);
}

}  // namespace

void PrintCoagulantSection(PageContext& c) {
  DocComposer& d = c.doc;
  const CoagulantReport r = CoagulantReportFigures(c.st);

  d.SetFontItalic(false);
  PrintPageFrame(c);
  PrintProjectDetails(c);
  double top = d.CursorY();
  BlockTitle(d, "Coagulant Dosing");
  d.PrintText(Q(r.opening));
  CloseBlock(c, top);
  top = d.CursorY();

  BlockTitle(d, "Pump Rate");
  for (const std::string& row : r.tableRows) d.AddTableRow(Q(row));
  d.PrintText(kCR + kCR);
  CloseBlock(c, top);
  top = d.CursorY();

  // The coagulant always has a common dosing set: its lines at each dose,
  // without the arrangement's sentence.
  d.PrintText(kCR);
  BlockTitle(d, "Dosing Pump Design");
  for (const CoagulantReport::Group& g : r.groups) {
    d.SetFontUnderline(true);
    d.PrintText(Q(g.title) + kCR);
    d.SetFontUnderline(false);
    CommonSetLines(c, g.rate, r.strength, r.pumps);
  }
  d.PrintText(kCR + kCR);
  CloseBlock(c, top);
}

void RegisterCoagulantPage() { RegisterPageOperation(Section::Coagulant, PrintCoagulantSection); }

}  // namespace scl::report

#include "report/ui/cleaning_page.h"

#include <optional>

#include "cleaning/cleaning_report.h"
#include "platform/qtext.h"

namespace scl::report {

namespace {


const QString kCR(QChar(13));

// A quantity line with a label: the label, the tabs after it, and the two
// cleaners' quantities.
struct LabelledLine {
  QString label;
  int tabs = 0;
  QString secondary, primary;
};

std::optional<LabelledLine> Labelled(const QString& line) {
  const QStringList parts = line.split('\t');
  QStringList filled;
  for (const QString& p : parts)
    if (!p.isEmpty()) filled << p;
  if (filled.size() != 3 || parts.first().isEmpty()) return std::nullopt;
  LabelledLine l;
  l.label = parts.first();
  l.tabs = static_cast<int>(parts.indexOf(filled[1]));
  l.secondary = filled[1];
  l.primary = filled[2];
  return l;
}

// The quantity lines. A labelled line steps with tabs from its label to the
// first quantity and on to the second; the labels differ in length, so the
// two quantities are put in two columns where the widest line's tabs reach,
// and every line of the block keeps them in line.
void PrintQuantities(DocComposer& d, const QString& text) {
  const QStringList lines = text.split(kCR);
  std::vector<std::optional<LabelledLine>> labelled;
  double first = 0, second = 0;
  for (const QString& line : lines) {
    labelled.push_back(Labelled(line));
    if (!labelled.back()) continue;
    const LabelledLine& l = *labelled.back();
    double x = d.MarginLeft() + d.MeasureTextWidth(l.label);
    for (int i = 0; i < l.tabs; ++i) x = DocComposer::NextTabStop(x);
    first = std::max(first, x);
  }
  for (const auto& l : labelled)
    if (l) second = std::max(second, DocComposer::NextTabStop(DocComposer::NextTabStop(
                                         first + d.MeasureTextWidth(l->secondary))));
  for (int i = 0; i < lines.size(); ++i) {
    const bool last = i == lines.size() - 1;
    if (const auto& l = labelled[static_cast<size_t>(i)]) {
      d.PrintText(l->label);
      d.SetCursorX(first);
      d.PrintText(l->secondary);
      d.SetCursorX(second);
      d.PrintText(l->primary + (last ? QString() : kCR));
    } else {
      d.PrintText(lines[i] + (last ? QString() : kCR));
    }
  }
}

}  // namespace

void PrintCleaningSelection(PageContext& c) {
  DocComposer& d = c.doc;
  const CleaningSelectionTexts t = CleaningSelection(c.st, c.tables);

  // Opening: the frame and the project details.
  d.SetCleaningPageSetting(400);
  d.SetFontItalic(false);
  PrintPageFrame(c);
  PrintProjectDetails(c);
  double top = d.CursorY();

  // The selection.
  d.SetFontBold(true);
  d.PrintText(QString(kCleaningSelectionTitle) + kCR + kCR);
  d.SetFontBold(false);
  d.PrintText(Fig(t.selection));
  CloseBlock(c, top);
  top = d.CursorY();

  // The array.
  d.SetFontBold(true);
  d.PrintText(QString(kArrayDetailsTitle) + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  d.PrintText(Fig(t.array));
  CloseBlock(c, top);
  top = d.CursorY();

  // The foulants.
  d.SetFontBold(true);
  d.PrintText(QString(kFoulantsTitle) + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  d.PrintText(Fig(t.foulants));
  CloseBlock(c, top);
  top = d.CursorY();

  // The quantities, with the volumes per stage in columns at 17, 29 and 41 %
  // of the page width.
  PrintQuantities(d, Fig(t.quantities));
  if (t.volumeTable) {
    const double pw = d.PageWidth();
    auto column = [pw](int n) { return pw * (0.12 * n + 0.05); };
    d.PrintText("\t");
    for (int n = 1; n <= t.stages; ++n) {
      d.SetCursorX(column(n));
      d.PrintText(QStringLiteral("Stage %1").arg(n));
    }
    d.PrintText(kCR);
    for (const CleaningVolumeRow& row : t.volumeRows) {
      d.PrintText(Fig(row.label));
      for (size_t i = 0; i < row.values.size(); ++i) {
        d.SetCursorX(column(static_cast<int>(i) + 1));
        d.PrintText(Fig(row.values[i]));
      }
      d.PrintText(Fig(t.volumeWord) + kCR);
    }
    d.PrintText(Fig(t.basis));
  }
  d.PrintText(Fig(t.closing));
  CloseBlock(c, top);
}

}  // namespace scl::report

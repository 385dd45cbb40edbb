/*
 * Prints the report's cleaning-instructions section from the texts CleaningSelection builds out of
 * the project state and tables. It draws the page frame and project details, then the selection,
 * array, foulants and quantities blocks. Each block is closed by CloseBlock from the cursor height
 * taken before it. RegisterCleaningPage hooks the printer to Section::CleaningInstructions.
 */
#include "report/cleaning_page.h"

#include "cleaning/cleaning_report.h"

namespace scl::report {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const QString kCR(QChar(13));

}  // namespace

void PrintCleaningSelection(PageContext& c) {
  DocComposer& d = c.doc;
  const CleaningSelectionTexts t = CleaningSelection(c.st, c.tables);

  // Opening: the frame and the project details.
  d.SetCleaningPageSetting(400);
  d.SetFontItalic(false);
  PrintPageFrame(c);
  PrintProjectDetails(c);
  // The block's starting height, which CloseBlock needs; after each close it is read again so the
  // next block starts below the last.
  double top = d.CursorY();

  // The selection.
  d.SetFontBold(true);
  d.PrintText(QString(kCleaningSelectionTitle) + kCR + kCR);
  d.SetFontBold(false);
  d.PrintText(Q(t.selection));
  CloseBlock(c, top);
  top = d.CursorY();

  // The array.
  d.SetFontBold(true);
  d.PrintText(QString(kArrayDetailsTitle) + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  d.PrintText(Q(t.array));
  CloseBlock(c, top);
  top = d.CursorY();

  // The foulants.
  d.SetFontBold(true);
  d.PrintText(QString(kFoulantsTitle) + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  d.PrintText(Q(t.foulants));
  CloseBlock(c, top);
  top = d.CursorY();

  // The quantities, with the volumes per stage in columns at 17, 29 and 41 %
  // of the page width.
  d.PrintText(Q(t.quantities));
  if (t.volumeTable) {
    const double pw = d.PageWidth();
    // Each stage moves the column 12 % of the page further right, so a fourth stage would sit at
    // 53 %.
    auto column = [pw](int n) { return pw * (0.12 * n + 0.05); };
    d.PrintText("\t");
    for (int n = 1; n <= t.stages; ++n) {
      d.SetCursorX(column(n));
      d.PrintText(QStringLiteral("Stage %1").arg(n));
    }
    d.PrintText(kCR);
    for (const CleaningVolumeRow& row : t.volumeRows) {
      d.PrintText(Q(row.label));
      for (size_t i = 0; i < row.values.size(); ++i) {
        // Value i sits under the heading "Stage i+1", so a row's values line up with the stage
        // columns.
        d.SetCursorX(column(static_cast<int>(i) + 1));
        d.PrintText(Q(row.values[i]));
      }
      // The volume word follows the row's last value, then the line ends.
      d.PrintText(Q(t.volumeWord) + kCR);
    }
    d.PrintText(Q(t.basis));
  }
  d.PrintText(Q(t.closing));
  CloseBlock(c, top);
}

void RegisterCleaningPage() {
  RegisterPageOperation(Section::CleaningInstructions, PrintCleaningSelection);
}

}  // namespace scl::report

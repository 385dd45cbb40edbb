#pragma once
// The document composer: composes a report page by page in twips (1440 to the
// inch, from the page's top left corner), records each page as a list of
// drawing primitives, and then draws those recorded pages to the preview, to a
// printer and to a PDF file. Layout happens once, against one source of font
// metrics, so the three outputs show the same lines, breaks and positions.
//
// Text model: PrintText puts text at the cursor and leaves the cursor after it;
// a carriage return (13) ends the line (a line feed, 10, is ignored), a tab (9)
// moves to the next tab stop, and text that does not fit before the right
// margin wraps at a blank onto the next line: at the column of the line's
// last tab (a value wraps under its value), or at the left margin when the
// line has no tab. Text that would reach past the bottom margin continues on
// a new page: the page-start hook, when one is set, draws that page's frame
// first and says where its body begins. Every setting (font, alignment,
// figure corners, fill) stays until changed, across pages too; the frame is
// drawn with settings of its own and leaves the text's as they were.
//
// Blocks hold together across a page break. A block is what lies between a
// cursor position read as its top and the box drawn for it (DrawBlockBox):
// when its text ran on to a page the composer started, but the whole block
// fits on that page, the block moves there whole. A heading (a line all in
// bold, followed by text that is not) is never left alone at the foot of a
// page: it goes on to the new page with the line that follows it. A block
// kept with the next one (KeepWithNext) keeps that one on its page: the next
// block runs on over the foot of the page rather than moving away whole.
// Line breaking takes time in proportion to the text's length.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;

namespace scl {

// Font settings of a piece of text.
struct DocFont {
  QString name = QStringLiteral("Arial");
  double size = 10.0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const DocFont&) const = default;
};

// The Qt font that draws (and measures) a DocFont. Sizes are set in twips as
// pixels, so that on a twip-scaled painter a point is 20 units everywhere.
// "Arial" and "MS Sans Serif" map to Liberation Sans, "Times New Roman" to
// Liberation Serif and "Courier New" to Liberation Mono (the windows' own
// mapping): the metric-compatible faces the layouts were designed for.
QFont DocQFont(const DocFont& f);
QString DocFamilyFor(const QString& name);

// The recorded primitives of a page.
struct DocItem {
  enum class Kind { Text, Line, Rect, Picture };
  Kind kind = Kind::Text;
  // Text: its left edge x1 and top y1, its width (x2 - x1) and height (y2 - y1);
  // line: from (x1, y1) to (x2, y2); rectangle and picture: the corners.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  QString text;        // Text: the run's characters (no tabs, no line ends)
  DocFont font;        // Text
  double ascent = 0;   // Text: baseline = y1 + ascent
  // Text: drawn right to left. Every line of a text takes the direction of
  // the whole text (its first letter that has one), not of its own first
  // letter: a wrapped line of a Latin title that begins with Arabic words
  // keeps the title's order.
  bool rightToLeft = false;
  int fill = 1;        // Rect: fill pattern (0 solid black, 1 hollow, 2..7 hatches)
  QString picture;     // Picture: the picture's file or resource path
};

struct DocPage {
  std::vector<DocItem> items;
  // All texts of the page, in the order they were laid out, runs of one line
  // joined by a blank; for tests and searches.
  QStringList lines() const;
};

class DocComposer {
 public:
  DocComposer();

  // ---- Document
  void StartDocument();  // begin a new document (the old one is dropped)
  void NewPage();        // start an empty page; cursor to the top left margin
  void EndDocument();    // complete the document
  void ClearDocument();  // empty the document
  bool IsDocumentOpen() const { return open_; }
  // The document's title: the PDF file's own title and the print job's name.
  void SetTitle(const QString& title) { title_ = title; }
  const QString& Title() const { return title_; }

  // ---- Page geometry (twips). The page size is set before StartDocument.
  void SetPageSize(double widthTwips, double heightTwips);
  double PageWidth() const { return pageW_; }
  double PageHeight() const { return pageH_; }
  double MarginLeft() const { return marginLeft_; }
  double MarginRight() const { return marginRight_; }
  double MarginTop() const { return marginTop_; }
  double MarginBottom() const { return marginBottom_; }
  // The bottom margin: text that would reach below PageHeight() - margin
  // continues on a new page. A page with a footer of its own raises it above
  // the footer once the footer is drawn. Kept between 0 and half the page.
  void SetMarginBottom(double twips);
  static constexpr double DefaultMarginBottom() { return kMarginBottom; }
  // The tab stop that follows position x (strictly to its right).
  static double NextTabStop(double x);

  // ---- Fonts and alignment
  void SetFontName(const QString& name) { font_.name = name; }
  void SetFontSize(double points) { font_.size = points; }
  void SetFontBold(bool on) { font_.bold = on; }
  void SetFontItalic(bool on) { font_.italic = on; }
  void SetFontUnderline(bool on) { font_.underline = on; }
  const DocFont& Font() const { return font_; }
  double FontSize() const { return font_.size; }
  bool FontBold() const { return font_.bold; }
  bool FontItalic() const { return font_.italic; }
  bool FontUnderline() const { return font_.underline; }
  // 0 left, 1 centred, 2 flush right; governs PrintParagraph.
  void SetTextAlignment(int a) { alignment_ = a; }
  int TextAlignment() const { return alignment_; }

  // ---- Cursor (twips)
  double CursorX() const { return curX_; }
  // Each position read here (or set by SetCursorY) is remembered with its
  // page, so that a block whose top was read before its text ran on to new
  // pages is boxed on each of them (DrawBlockBox).
  double CursorY() const;
  void SetCursorX(double x) { curX_ = x; }
  void SetCursorY(double y);

  // ---- Pages the composer starts by itself
  // Run right after the composer has started a page because text or a table
  // row reached the bottom margin, with the new page current and the cursor
  // at its top left margin. It draws what every page of the document carries
  // (its frame) and leaves the cursor's y where the body continues. It starts
  // from the settings a document starts with (Arial 10 points, plain, left
  // aligned, hollow fill), not from the text's: a break inside an underlined
  // title does not underline the frame. The composer then restores the font,
  // alignment, figure corners and fill that were in force at the break, and
  // the text goes on at its x. Text that reaches the bottom margin while the
  // hook runs does not start a page.
  using PageStartHook = std::function<void()>;
  void SetPageStartHook(PageStartHook hook) { pageStartHook_ = std::move(hook); }
  // Goes on to a new page, as text reaching the bottom margin does, when
  // fewer than `height` twips are left between the cursor and the bottom
  // margin: for a figure drawn at fixed offsets from the cursor (a chart),
  // which cannot be split. True when it started a page.
  bool EnsureRoom(double height);
  // Keeps what follows with what came before it: when fewer than `height`
  // twips are left between the cursor and the bottom margin, starts a page
  // as EnsureRoom does and takes with it what this page holds from its last
  // keep point (SetKeepPoint) on, at the top of the new page's body, so
  // that the `height` twips that follow do not stand alone there. Without a
  // keep point on this page, the page's last line goes along. A block that
  // began above the part that moved is then kept together as if its text
  // had run on to the new page. True when it started a page.
  void SetKeepPoint();
  bool KeepWithPrevious(double height);
  // Keeps the block whose text ends here with the one that follows it. Call
  // it after the block's last line, before its box: when fewer than `height`
  // twips are left between the cursor and the bottom margin, the block's
  // last line goes on to a new page (as KeepWithPrevious takes it), so that
  // `height` twips of what follows stand under it; the block is then boxed on
  // both pages. And the block that begins right after its box is never moved
  // whole to a page of its own, away from it: its text runs on over the foot
  // of the page instead, and a heading of it is not taken away alone. True
  // when it started a page.
  bool KeepWithNext(double height);
  // Where the body of the current page begins: the top margin on a page
  // started by NewPage or StartDocument, the hook's cursor on a page the
  // composer started.
  double BodyTop() const;
  // Whether page `index` was started by the composer, its text coming from
  // the page before.
  bool IsContinuationPage(int index) const;

  // ---- Text
  void PrintText(const QString& text);
  void PrintParagraph(const QString& text);
  double MeasureTextWidth(const QString& text) const;  // current font, twips
  // The height a text without tabs takes when printed from the left margin
  // in the current font: its lines, wrapped between the margins, each a
  // carriage return ending one.
  double MeasureTextHeight(const QString& text) const;
  double LineHeight() const;                           // current font, twips

  // ---- Figures and pictures
  void SetFigureX1(double v) { fx1_ = v; }
  void SetFigureY1(double v) { fy1_ = v; }
  void SetFigureX2(double v) { fx2_ = v; }
  void SetFigureY2(double v) { fy2_ = v; }
  double FigureX1() const { return fx1_; }
  double FigureY1() const { return fy1_; }
  double FigureX2() const { return fx2_; }
  double FigureY2() const { return fy2_; }
  // 0 solid, 1 hollow, 2 horizontal, 3 vertical, 4 upward diagonal,
  // 5 downward diagonal, 6 cross, 7 diagonal cross.
  void SetFillPattern(int p) { fill_ = p; }
  int FillPattern() const { return fill_; }
  // 1 a line from corner 1 to corner 2, 2 a rectangle with the current fill.
  void DrawFigure(int kind);
  // The box of a block of flowing text, with the current fill: across from
  // FigureX1 to FigureX2, down from FigureY1 (a cursor position read when the
  // block began) to FigureY2 on the current page, never below the body's
  // bottom. A block whose text ran on to pages the composer started gets a
  // box on each page it has text on: on the page it began from its top to
  // the body's bottom, on each page after that from the body's top, down to
  // the body's bottom and on the current page to FigureY2.
  void DrawBlockBox();
  // A picture (file or ":/" resource path; SVG or any image Qt reads),
  // scaled into the figure rectangle keeping its shape. An empty path draws
  // nothing.
  void DrawPicture(const QString& path);

  // ---- Tables
  // One row: "<fmt>|<fmt>|...;cell|cell|...;". A column format is "<" (left)
  // or ">" (right aligned), an optional "+" and the width in twips.
  void AddTableRow(const QString& row);

  // ---- Settings kept for the callers but without effect on the layout.
  void SetFrameSetting(int v) { frameSetting_ = v; }
  void SetCleaningPageSetting(int v) { cleaningSetting_ = v; }
  void SetSectionSetting(int v) { sectionSetting_ = v; }

  // ---- The recorded document
  const std::vector<DocPage>& Pages() const { return pages_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }

  // ---- Output. Each draws the recorded pages exactly as laid out.
  // Draws page `index` with the painter already scaled so that one unit is
  // one twip and (0,0) is the page's top left corner.
  void PaintPage(QPainter& p, int index) const;
  // Told, before each page is drawn, the page's index and the page count,
  // and once more with the count when every page is drawn; writing stops,
  // as a failure, when it answers false.
  using PdfProgress = std::function<bool(int page, int pages)>;
  // Writes the document as PDF into an open device; false (with a reason)
  // when a page cannot be written or the writing was stopped.
  bool WritePdf(QIODevice& out, QString* error = nullptr, const PdfProgress& progress = {}) const;
  // Sends the document to a printer on the printer's own paper, each page
  // scaled to fit it keeping its shape (1:1 when laid out for that paper);
  // false when the print job fails.
  bool Print(QPrinter& printer, QString* error = nullptr) const;

 private:
  // Margins and tab stops are decided once, here, for every report page
  // (measured with the Liberation faces that stand in for Arial):
  //  - tab stops every 900 twips, one of them at 1440 (one inch): 540, 1440,
  //    2340, 3240, 4140 ... With them the value columns of the report line
  //    up: "Project:" + 3 tabs, "Permeate Flowrate:" + 2 tabs and "System
  //    Recovery:" + 2 tabs reach 4140; "Water Source:" + 2 tabs and "Water
  //    Temperature:" + 1 tab reach 3240; "Tarox Choice:", "Dosage:" and
  //    "Usage:" + 3 tabs and "Chemical choice:" + 2 tabs reach 4140; the
  //    right-hand column ("Product Choice" + 6 tabs, a product name or a dose
  //    + 3 tabs) reaches 7740, and its longest lines still end before the
  //    right margin;
  //  - a left margin of 720 twips lies inside the boxes that every block
  //    draws from 0.03 to 0.97 of the page width, and a 2000 + 4 x 2200 twip
  //    table from there still ends inside the box of an A4 page;
  //  - a right margin of 600 twips leaves room for a chart's last axis label
  //    at 0.9 of the page width;
  //  - top and bottom margins of 600 twips: the bottom one lies below the
  //    footer and the contact block, so only body text that really reaches
  //    the foot of the page moves on to a new page.
  static constexpr double kMarginLeft = 720;
  static constexpr double kMarginRight = 600;
  static constexpr double kMarginTop = 600;
  static constexpr double kMarginBottom = 600;
  static constexpr double kTabOrigin = 540;
  static constexpr double kTabInterval = 900;

  // What the composer knows of each page's body, beside the recorded page.
  struct PageFlow {
    bool continued = false;   // started by the composer at a page break
    double bodyTop = 0;       // where the body text began
    double bodyBottom = -1;   // where it left the page at a break (-1: not left)
    double breakY = 0;        // where the next line would have stood at the break
    size_t frameItems = 0;    // items the page-start hook drew (continued pages)
  };
  // A cursor position read or set, with its page and how many items the page
  // held then. `at` is where that position lies now: a block that moved to
  // another page takes its positions with it, while its caller still knows
  // its top by the value it read (`y`).
  struct PositionMark {
    double y = 0;
    int page = 0;
    size_t items = 0;
    double at = 0;
    bool keep = false;  // set by SetKeepPoint: never a block's top
    bool held = false;  // the top of a block kept with the one before it (KeepWithNext)
  };
  // How the first line of a text ends in a given width: `take` characters
  // go on it; `whole` when the whole text fits; `take` -1 when no part
  // ending before a blank fits and the word may not be broken.
  struct LineCut {
    int take = 0;
    bool whole = false;
    double width = -1;  // the width of the part taken, when it was measured
  };

  DocPage& page();
  void ensurePage();
  void addPage(bool continued);
  void newLine();
  void wrapLine();
  void keepHeadingWithNext(int leftPage, double breakY);
  void moveTail(int leftPage, size_t first, double anchor, double breakY);
  size_t lastLineStart(int pageIndex) const;
  bool keepBlockTogether(PositionMark& top);
  bool keepTail(double height, bool fromKeepPoint);
  void breakPageIfNeeded(double height);
  void continueOnNewPage(bool keepHeading = true);
  double bodyBottom() const { return pageH_ - marginBottom_; }
  void pushRect(int pageIndex, double y1, double y2);
  void placeRun(const QString& run, double width = -1, bool rightToLeft = false);
  double fontAscent(const DocFont& f) const;
  double fontLineHeight(const DocFont& f) const;
  double measure(const DocFont& f, const QString& s) const;
  LineCut cutLine(const DocFont& f, QStringView s, double avail, bool mayBreakWord) const;
  QStringList wrapLines(const QString& text, double width) const;

  double pageW_ = 11906, pageH_ = 16838;  // A4
  double marginLeft_ = kMarginLeft, marginRight_ = kMarginRight;
  double marginTop_ = kMarginTop, marginBottom_ = kMarginBottom;
  DocFont font_;
  int alignment_ = 0;
  double curX_ = kMarginLeft, curY_ = kMarginTop;
  double wrapX_ = kMarginLeft;  // where a line that text wraps onto begins
  double lineH_ = 0;  // tallest line height on the current line so far
  double fx1_ = 0, fy1_ = 0, fx2_ = 0, fy2_ = 0;
  int fill_ = 1;
  int frameSetting_ = 0, cleaningSetting_ = 0, sectionSetting_ = 0;
  bool open_ = false;
  QString title_;
  bool holdNext_ = false;  // the next block's top is held (KeepWithNext)
  std::vector<DocPage> pages_;
  std::vector<PageFlow> flow_;  // one for each page
  // Positions read or set since the last page that did not continue another.
  mutable std::vector<PositionMark> marks_;
  PageStartHook pageStartHook_;
  bool inPageStartHook_ = false;
};

}  // namespace scl

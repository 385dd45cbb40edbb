#include "report/ui/report_pages.h"

#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>

#include "core/enums.h"
#include "core/ui/typed_box.h"
#include "platform/qtext.h"
#include "projection/projection.h"
#include "report/ui/biocide_page.h"
#include "report/ui/cleaning_page.h"
#include "report/ui/coagulant_page.h"
#include "report/ui/dechlor_page.h"
#include "report/ui/graph_page.h"
#include "report/ui/quotation_page.h"
#include "report/ui/summary_page.h"

namespace scl::report {

namespace {

const QString kCR(QChar(13));

// The footer starts at 0.92 of the page height; body text flows down to just
// above it and then continues on a new page.
constexpr double kFooterTop = 0.92;
constexpr double kFooterGap = 60;  // twips kept free above the footer
constexpr int kContactLines = 4;
// The body of a page starts where the "Project Details" block does.
constexpr double kBodyTop = 0.1;
constexpr double kHeaderGap = 150;  // twips at least between the logo or title and the body
// The logo: 2200 x 800 twips at 0.02 of the page height.
constexpr double kLogoTop = 0.02, kLogoWidth = 2200, kLogoHeight = 800;
// The right-hand column of the "Product Choice" blocks ("Application",
// "Dosed Solution Strength:", "Pump Rate:").
constexpr double kRightColumn = 7740;
// What of a section's first block stands under the "Project Details" block
// on its page at the least: its heading, the empty line and two lines.
constexpr int kFirstBlockLines = 4;
// The scaling-potential page's disclaimer stands this far down the page.
constexpr double kDisclaimerTop = 0.87;

double FrameLineHeight(double points, bool italic = false) {
  DocFont f;
  f.size = points;
  f.italic = italic;
  return QFontMetricsF(DocQFont(f)).lineSpacing();
}

// Every section's page, known to the builder from its first use, whatever
// else the program has or has not set up: the report prints the same pages
// however it is reached.
std::map<Section, PageOperation>& Registry() {
  static std::map<Section, PageOperation> reg = {
      {Section::Summary, PrintSummaryPage},
      {Section::Dechlorination, PrintDechlorinationSection},
      {Section::Coagulant, PrintCoagulantSection},
      {Section::Biocide, PrintBiocideSection},
      {Section::AntiscalantProjection, PrintProjection},
      {Section::ScalingPotential, PrintScalingPotential},
      {Section::ProjectionGraph, PrintSaturationChart},
      {Section::CleaningInstructions, PrintCleaningSelection},
      {Section::QuotationRequest, PrintQuotationRequest},
  };
  return reg;
}

}  // namespace

PageOperation RegisterPageOperation(Section s, PageOperation op) {
  PageOperation& slot = Registry()[s];
  PageOperation previous = std::move(slot);
  slot = std::move(op);
  return previous;
}

PageOperation PageOperationFor(Section s) {
  auto it = Registry().find(s);
  return it == Registry().end() ? PageOperation() : it->second;
}

void CloseBlock(PageContext& c, double top) {
  DocComposer& d = c.doc;
  d.SetFigureX1(0.03 * d.PageWidth());
  d.SetFigureY1(top);
  d.SetFigureX2(0.97 * d.PageWidth());
  d.SetFigureY2(d.CursorY() - 150);
  d.SetFillPattern(1);
  // A block whose text ran on to new pages is boxed on each of them.
  d.DrawBlockBox();
}

double FooterTop(const DocComposer& d) {
  const double PH = d.PageHeight();
  // Whole twips, so that the block's last line ends on or above the margin.
  const double lowest =
      std::floor(PH - DocComposer::DefaultMarginBottom() - kContactLines * FrameLineHeight(6));
  return std::min(kFooterTop * PH, lowest);
}

double FrameBodyTop(const DocComposer& d) {
  const double PH = d.PageHeight();
  const double header =
      kLogoTop * PH + std::max(kLogoHeight, FrameLineHeight(32, true));  // logo and title
  return std::max(kBodyTop * PH, header + kHeaderGap);
}

void PrintContinuationFrame(PageContext& c) {
  PrintPageFrame(c);
  c.doc.SetCursorY(FrameBodyTop(c.doc));
}

void PrintPageFrame(PageContext& c) {
  DocComposer& d = c.doc;
  const double PW = d.PageWidth(), PH = d.PageHeight();
  // The footer lies below the body's bottom margin: draw it with the page's
  // own margin, and raise the margin above it afterwards.
  d.SetMarginBottom(DocComposer::DefaultMarginBottom());
  d.SetFrameSetting(500);
  d.SetFontName("Arial");
  d.SetFontBold(false);

  // Logo, top left, 2200 x 800 twips.
  d.SetFigureX1(0.03 * PW);
  d.SetFigureY1(kLogoTop * PH);
  d.SetFigureX2(d.FigureX1() + kLogoWidth);
  d.SetFigureY2(d.FigureY1() + kLogoHeight);
  d.DrawPicture(c.logoPicture);

  // Background picture: a square 0.7 PW wide on the middle of the page.
  d.SetFigureX1(0.5 * PW - 0.35 * PW);
  d.SetFigureX2(d.FigureX1() + 0.7 * PW);
  d.SetFigureY1(0.5 * PH - 0.35 * PW);
  d.SetFigureY2(0.5 * PH + 0.35 * PW);
  if (c.background) d.DrawPicture(c.backgroundPicture);

  // Title.
  d.SetFontName("Arial");
  d.SetFontSize(32);
  d.SetFontUnderline(false);
  d.SetCursorY(kLogoTop * PH);
  d.SetFontItalic(true);
  d.SetTextAlignment(1);
  d.SetCursorX(0.03 * PW);
  d.PrintParagraph("Orlena Scalora");
  d.SetFontItalic(false);

  // Footer: the moment this frame is drawn and the program's version. On a
  // short page (a sheet in landscape, A5) it is raised so that the contact
  // block beside it ends at the page's margin.
  const double footerTop = FooterTop(d);
  d.SetFontSize(6);
  d.SetCursorY(footerTop);
  d.SetTextAlignment(2);
  const QDateTime now = c.clock();
  d.PrintParagraph(Q(ReportDateText(now.date().year(), now.date().month(), now.date().day(),
                                    now.time().hour(), now.time().minute())));
  d.PrintParagraph("Orlena Scalora Version -" + Q(PlainText(c.st.ProgramVersion)));

  // The supplier's contact block shares the footer's first line.
  d.SetCursorY(footerTop);
  d.SetTextAlignment(0);
  const ContactColumns& cc = SupplierContacts();
  for (int i = 0; i < kContactLines; ++i) {
    d.PrintText(Q(cc.first[static_cast<size_t>(i)]));
    d.SetCursorX(0.23 * PW);
    d.PrintText(Q(cc.second[static_cast<size_t>(i)]) + kCR);
  }
  d.SetMarginBottom(PH - footerTop + kFooterGap);
}

QString Fig(const std::string& text) { return ui::BoxShown(text); }

void PrintProjectDetails(PageContext& c, double keepWith) {
  DocComposer& d = c.doc;
  d.SetCursorY(FrameBodyTop(d));
  const double top = d.CursorY();
  d.SetFontSize(12);
  d.SetFontBold(true);
  d.PrintText("Project Details" + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  // The first line names the project as the user typed it; the others are
  // figures.
  const std::vector<std::string> lines = ProjectDetailsLines(c.st);
  for (size_t i = 0; i < lines.size(); ++i) d.PrintText(i == 0 ? Q(lines[i]) : Fig(lines[i]));
  // The block never stands alone at the foot of a page: the start of the
  // section's first block stands under it, and that block stays with it.
  d.KeepWithNext(keepWith >= 0 ? keepWith : kFirstBlockLines * d.LineHeight());
  CloseBlock(c, top);
}

void PrintTwoColumnLine(DocComposer& d, const QString& text) {
  const QChar tab(9);
  // label, tabs, value: the value ends where the next tab begins.
  qsizetype at = text.indexOf(tab);
  while (at >= 0 && at < text.size() && text[at] == tab) ++at;
  const qsizetype valueEnd = at < 0 ? -1 : text.indexOf(tab, at);
  if (valueEnd < 0) {
    d.PrintText(text);
    return;
  }
  qsizetype rest = valueEnd;
  while (rest < text.size() && text[rest] == tab) ++rest;
  d.PrintText(text.left(rest));
  const double right = d.PageWidth() - d.MarginRight();
  while (d.CursorX() < kRightColumn - 0.5 && DocComposer::NextTabStop(d.CursorX()) <= right)
    d.PrintText(QString(tab));
  d.PrintText(text.mid(rest));
}

void PrintProjection(PageContext& c) {
  DocComposer& d = c.doc;
  const ProjectState& st = c.st;
  d.SetFontItalic(false);
  PrintPageFrame(c);
  PrintProjectDetails(c);
  double top = d.CursorY();

  // Analysis block.
  d.SetFontBold(true);
  d.PrintText("Antiscalant Projection" + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  d.PrintText(Q(AnalysisParagraph(st)));
  d.SetSectionSetting(0);
  for (const auto& row : AnalysisTableRows(st)) d.AddTableRow(Fig(AnalysisTableRowText(row)));
  d.PrintText(kCR);
  d.PrintText("Water Source:\t\t" + Q(st.WaterSourceText.text()) + kCR);
  d.PrintText("Water Temperature:\t");
  const QString temperature = Fig(PlainText(st.TemperatureEntered)) + " degrees " +
                              Q(st.TemperatureUnit.text()) + kCR;
  if (d.CursorX() == 3240)
    d.PrintText(temperature);
  else
    d.PrintText("\t" + temperature);
  d.PrintText(kCR);
  CloseBlock(c, top);
  top = d.CursorY();

  // "Product Choice" block.
  d.SetFontSize(12);
  d.SetFontBold(true);
  d.PrintText("Product Choice\t\t\t\t\t\tApplication" + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  for (const std::string& text : ProductChoiceTexts(st, c.tables)) PrintTwoColumnLine(d, Fig(text));
  d.PrintText(kCR);
  CloseBlock(c, top);
  top = d.CursorY();

  // "pH Correction" block, with pH correction only.
  if (auto ph = PhCorrectionText(st)) {
    d.SetFontSize(12);
    d.SetFontBold(true);
    d.PrintText("pH Correction" + kCR);
    d.SetFontBold(false);
    d.PrintText(kCR);
    d.PrintText(Fig(*ph));
    d.PrintText(kCR + kCR);
    CloseBlock(c, top);
  }
}

void PrintScalingPotential(PageContext& c) {
  DocComposer& d = c.doc;
  PrintPageFrame(c);
  PrintProjectDetails(c);
  const double top = d.CursorY();
  d.SetTextAlignment(0);
  d.SetFontName("Arial");
  d.SetFontSize(12);
  d.SetFontBold(true);
  d.PrintText("Scaling Potential." + kCR + kCR);
  d.SetFontBold(false);
  d.SetFontSize(10);
  // The figures below are the projection's, beyond what it can reach.
  if (const auto beyond = BeyondReachNote(c.st)) d.PrintText(Fig(*beyond) + kCR + kCR);
  for (const ScalingSection& s : ScalingPotentialSections(c.st, c.tables)) {
    d.SetKeepPoint();  // the last section goes along with the disclaimer
    d.SetFontBold(true);
    d.PrintText(Fig(s.heading));
    d.SetFontBold(false);
    d.PrintText(kCR + kCR + Fig(s.body));
  }

  // The disclaimer stands at 0.87 of the page height (higher on a page too
  // short for it there) below a body that ends above it, and otherwise
  // right after the body. It goes with the body: when its lines do not fit
  // above the footer, the last section goes on to the next page with them
  // (and the whole box, when it fits there), never the disclaimer alone.
  d.SetFontItalic(true);
  const QString disclaimer = QString(kDisclaimer1) + kDisclaimer2;
  const double height = d.MeasureTextHeight(disclaimer);
  d.KeepWithPrevious(height);
  CloseBlock(c, top);
  const double bodyBottom = d.PageHeight() - d.MarginBottom();
  const double at = std::min(kDisclaimerTop * d.PageHeight(), bodyBottom - height);
  d.SetCursorY(std::max(at, d.CursorY()));
  d.PrintText(kDisclaimer1);
  d.PrintText(kDisclaimer2);
}

void UseRegionPaper(DocComposer& doc, const ProjectState& st) {
  if (st.UnitSystem == UnitsUS)
    doc.SetPageSize(kLetterWidth, kLetterHeight);
  else
    doc.SetPageSize(kA4Width, kA4Height);
}

void UsePrinterPaper(DocComposer& doc, double widthTwips, double heightTwips) {
  if (!(widthTwips > 0) || !(heightTwips > 0)) return;
  const double width = std::clamp(widthTwips, kLayoutMinWidth, kLayoutMaxWidth);
  doc.SetPageSize(width, heightTwips * width / widthTwips);
}

int BuildReport(PageContext& c, SectionBoxes& boxes) {
  DocComposer& d = c.doc;
  bool pageStarted = false;
  int printed = 0;
  d.StartDocument();
  d.SetTitle(Q(ReportTitle(c.st)));
  // A page the composer starts because a section's text ran past the foot
  // of the page gets the frame of every page, its body going on where a
  // page's first block would start. The hook lives as long as this build.
  d.SetPageStartHook([c]() mutable { PrintContinuationFrame(c); });
  struct HookReset {
    DocComposer& d;
    ~HookReset() { d.SetPageStartHook(nullptr); }
  } hookReset{d};
  const auto& sections = ReportSections();
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section s = sections[i].section;
    if (!SectionGate(s, c.st)) {
      boxes[i].enabled = false;
      continue;
    }
    if (!boxes[i].ticked) continue;
    const PageOperation op = PageOperationFor(s);
    if (!op) continue;
    if (pageStarted) d.NewPage();
    pageStarted = true;
    op(c);
    ++printed;
  }
  d.EndDocument();
  return printed;
}

}  // namespace scl::report

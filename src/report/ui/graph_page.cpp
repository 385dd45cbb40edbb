#include "report/ui/graph_page.h"

#include <algorithm>

#include "platform/qtext.h"
#include "report/graph_model.h"

namespace scl::report {

namespace {

const QString kCR(QChar(13));


void Rectangle(DocComposer& d, double x1, double y1, double x2, double y2, int fill) {
  d.SetFigureX1(x1);
  d.SetFigureY1(y1);
  d.SetFigureX2(x2);
  d.SetFigureY2(y2);
  d.SetFillPattern(fill);
  d.DrawFigure(2);
}

void Line(DocComposer& d, double x1, double y1, double x2, double y2) {
  d.SetFigureX1(x1);
  d.SetFigureY1(y1);
  d.SetFigureX2(x2);
  d.SetFigureY2(y2);
  d.DrawFigure(1);
}

constexpr int kHollow = 1;
constexpr int kHatched = 7;
constexpr double kBoxGap = 150;  // twips between two boxes
constexpr double kTitlePoints = 16, kLabelPoints = 10;
// The chart's rows, title and axis labels are placed in fractions of its
// height, which is the page's height where the body has room for it. At a
// height below this one (A5 in landscape, or the room left under a long
// "Project Details" block) the fonts shrink with the chart, so that the title
// and the labels keep clear of the chart's frames as at this height.
constexpr double kChartFullFontHeight = 10000;
// The chart is never drawn with its fonts smaller than this share of their
// size (labels of 6.5 points, just above the footer's 6), unless a page's
// whole body is too low for that.
constexpr double kChartLeastFontShare = 0.65;

// The twips the chart takes under the cursor at a height H: the gap above
// it, its box and the gap below it.
double ChartNeeds(double H) { return kChartGap + kBoxBottom * H + kBoxGap; }
// The height at which the chart takes `room` twips.
double ChartHeightFor(double room) { return (room - kChartGap - kBoxGap) / kBoxBottom; }

double BodyBottom(const DocComposer& d) { return d.PageHeight() - d.MarginBottom(); }

// The chart's least height on this page: its fonts at their least share, or
// what a page's whole body holds when that is lower.
double LeastChartHeight(const DocComposer& d) {
  const double body = BodyBottom(d) - FrameBodyTop(d);
  return std::min(kChartFullFontHeight * kChartLeastFontShare, ChartHeightFor(body));
}

// The chart's height under the cursor: the page's height (or the height at
// which its fonts are whole, on a lower page), brought down to the room left
// above the body's bottom, but not below its least height.
double ChartHeight(const DocComposer& d) {
  const double full = std::max(d.PageHeight(), kChartFullFontHeight);
  const double fits = ChartHeightFor(BodyBottom(d) - d.CursorY());
  return std::max(std::min(full, fits), LeastChartHeight(d));
}

// Draws the chart at the height H under the project block; returns its box's
// bottom edge.
double PrintChart(PageContext& c, double H) {
  DocComposer& d = c.doc;
  const double W = d.PageWidth();
  const double fonts = std::min(1.0, H / kChartFullFontHeight);
  const double T = d.CursorY() + kChartGap;
  d.SetCursorY(T);

  // Title, centred across the page and in the room between the chart's box
  // and the plot's frame, clear of both.
  d.SetFontSize(kTitlePoints * fonts);
  d.SetFontBold(true);
  d.SetCursorY(T + kBoxTop * H + ((kFrameTop - kBoxTop) * H - d.LineHeight()) / 2);
  d.SetCursorX(W / 2 - d.MeasureTextWidth(kSaturationTitle) / 2);
  d.PrintText(kSaturationTitle);

  // One bar per row, its label ending just left of the axis.
  d.SetFontSize(kLabelPoints * fonts);
  const auto bars = SaturationBars(c.st);
  for (int k = 0; k < kSaturationRows; ++k) {
    const SaturationBar& b = bars[static_cast<size_t>(k)];
    const double y = T + RowTop(k) * H;
    const QString label = Fig(b.label);
    d.SetCursorY(y);
    d.SetCursorX(kLabelRight * W - d.MeasureTextWidth(label));
    d.PrintText(label);
    Rectangle(d, kAxisLeft * W, y, W * BarEnd(b.ratio), y + kBarHeight * H, kHatched);
  }

  // Frame, grid lines at 20 % steps, axis labels under the frame.
  const double frameTop = T + kFrameTop * H, frameBottom = T + kFrameBottom * H;
  Rectangle(d, kAxisLeft * W, frameTop, kAxisRight * W, frameBottom, kHollow);
  for (int i = 1; i <= 5; ++i) Line(d, W * AxisPosition(i), frameTop, W * AxisPosition(i), frameBottom);
  d.SetCursorY(frameBottom);
  const auto& axis = AxisLabels();
  for (int i = 0; i < 7; ++i) {
    d.SetCursorX(W * AxisPosition(i));
    d.PrintText(Fig(axis[static_cast<size_t>(i)]));
  }

  Rectangle(d, 0.03 * W, T + kBoxTop * H, 0.97 * W, T + kBoxBottom * H, kHollow);
  return T + kBoxBottom * H;
}

}  // namespace

void PrintSaturationChart(PageContext& c) {
  DocComposer& d = c.doc;
  d.SetFontItalic(false);
  PrintPageFrame(c);
  PrintProjectDetails(c, ChartNeeds(LeastChartHeight(d)));
  // The chart is drawn at fixed offsets and cannot be split: it stands whole
  // in the body under the project block, brought down to the room there
  // where it must be. The project block makes room for it at its least
  // height; a page whose body cannot hold even that starts a new one.
  d.EnsureRoom(ChartNeeds(ChartHeight(d)));
  const double chartBottom = PrintChart(c, ChartHeight(d));

  // "Product Choice" box. Two line ends below the axis labels reach just
  // past the chart's box; the box stands clear of it by the gap that
  // separates every two boxes of the report.
  d.PrintText(kCR + kCR);
  if (d.CursorY() < chartBottom + kBoxGap) d.SetCursorY(chartBottom + kBoxGap);
  double top = d.CursorY();
  d.PrintText(kCR);
  d.SetFontSize(12);
  d.SetFontBold(true);
  d.PrintText("Product Choice\t\t\t\t\t\tApplication" + kCR);
  d.SetFontBold(false);
  d.PrintText(kCR);
  for (const std::string& line : GraphProductChoiceLines(c.st, c.tables))
    PrintTwoColumnLine(d, Fig(line));
  d.PrintText(kCR);
  CloseBlock(c, top);
  top = d.CursorY();

  // "Acid Dosing" box, with a pH correction only.
  if (const auto acid = AcidDosingText(c.st)) {
    d.SetFontSize(12);
    d.SetFontBold(true);
    d.PrintText("Acid Dosing" + kCR);
    d.SetFontBold(false);
    d.PrintText(kCR);
    d.PrintText(Fig(*acid));
    d.PrintText(kCR + kCR);
    CloseBlock(c, top);
  }
}

}  // namespace scl::report

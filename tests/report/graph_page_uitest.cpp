// The "Projection Graph" page as composed, and as written to PDF and read
// back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/enums.h"
#include "platform/system.h"
#include "report/example_design.h"
#include "report/ui/print_window.h"
#include "report/graph_model.h"
#include "report/ui/graph_page.h"
#include "support/run_tool.h"

using namespace scl;
using namespace scl::report;

namespace {

using scl::test::RunTool;

QDateTime FixedClock() { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); }

// The example design with only the graph page ticked.
struct GraphDoc {
  ProjectState st;
  DocComposer doc{};
  SectionBoxes boxes{};
  explicit GraphDoc(ProjectState s) : st(std::move(s)) {
    for (SectionBox& b : boxes) b.ticked = false;
    boxes[6].ticked = true;  // "Projection Graph"
  }
  void build() {
    ui::InitAssets();
    PageContext c{doc, st, Tables()};
    c.clock = FixedClock;
    BuildReport(c, boxes);
  }
  const std::vector<DocItem>& items() const { return doc.Pages().at(0).items; }
  const DocItem* text(const QString& t) const {
    for (const DocItem& it : items())
      if (it.kind == DocItem::Kind::Text && it.text == t) return &it;
    return nullptr;
  }
  std::vector<DocItem> of(DocItem::Kind kind, int fill = -1) const {
    std::vector<DocItem> out;
    for (const DocItem& it : items())
      if (it.kind == kind && (fill < 0 || it.fill == fill)) out.push_back(it);
    return out;
  }
};

QRectF Rect(const DocItem& it) {
  return QRectF(QPointF(std::min(it.x1, it.x2), std::min(it.y1, it.y2)),
                QPointF(std::max(it.x1, it.x2), std::max(it.y1, it.y2)));
}

// The ink of a text: its glyphs' tight box at the place it was laid out.
QRectF Glyphs(const DocItem& it) {
  const QFontMetricsF m(DocQFont(it.font));
  return m.tightBoundingRect(it.text).translated(it.x1, it.y1 + it.ascent);
}

bool OnPaper(const DocComposer& d, const QRectF& r) {
  return r.left() >= 0 && r.top() >= 0 && r.right() <= d.PageWidth() &&
         r.bottom() <= d.PageHeight();
}

// Whether a shape's outline (a rectangle's edges, a line) runs through `g`.
bool EdgeCrosses(const DocItem& shape, const QRectF& g) {
  const QRectF r = Rect(shape);
  auto vertical = [&](double x) {
    return x > g.left() && x < g.right() && r.top() < g.bottom() && r.bottom() > g.top();
  };
  auto horizontal = [&](double y) {
    return y > g.top() && y < g.bottom() && r.left() < g.right() && r.right() > g.left();
  };
  if (shape.kind == DocItem::Kind::Line) return vertical(r.left()) || horizontal(r.top());
  return vertical(r.left()) || vertical(r.right()) || horizontal(r.top()) ||
         horizontal(r.bottom());
}

// Nothing on the page overlaps or leaves the paper: the ink of texts stays
// apart, no box edge, bar, grid line or logo runs through a text, and the
// hollow boxes either nest or stand apart.
void ExpectCleanPage(const GraphDoc& g) {
  const DocComposer& d = g.doc;
  ASSERT_EQ(d.PageCount(), 1);
  std::vector<QRectF> texts;
  std::vector<QString> names;
  for (const DocItem& it : g.items()) {
    EXPECT_TRUE(OnPaper(d, Rect(it))) << "off the paper: " << it.text.toStdString();
    if (it.kind == DocItem::Kind::Text) {
      texts.push_back(Glyphs(it));
      names.push_back(it.text);
    }
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(texts[i].intersects(texts[j]))
          << "texts overlap: " << names[i].toStdString() << " / " << names[j].toStdString();
    for (const DocItem& it : g.items()) {
      if (it.kind == DocItem::Kind::Text) continue;
      const bool small = it.kind != DocItem::Kind::Picture || Rect(it).width() < 0.5 * d.PageWidth();
      if (!small) continue;  // the background picture lies under everything
      const bool filled = it.kind == DocItem::Kind::Picture ||
                          (it.kind == DocItem::Kind::Rect && it.fill != 1);
      if (filled)
        EXPECT_FALSE(Rect(it).intersects(texts[i])) << "a bar or logo over " << names[i].toStdString();
      else
        EXPECT_FALSE(EdgeCrosses(it, texts[i])) << "a line through " << names[i].toStdString();
    }
  }
  const auto boxes = g.of(DocItem::Kind::Rect, 1);
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const QRectF a = Rect(boxes[i]), b = Rect(boxes[j]);
      EXPECT_TRUE(a.contains(b) || b.contains(a) || !a.intersects(b)) << "boxes cross";
    }
}

// Writes the PDF, reads its text back; keeps the PDF and a PNG of the page
// in the folder SCALORA_SCREENSHOTS names, when it is set.
QString PdfText(const DocComposer& doc, const QString& keepAs = QString()) {
  QTemporaryDir dir;
  const QString path = dir.filePath("graph.pdf");
  QString err;
  EXPECT_TRUE(WriteReportPdf(doc, path, &err)) << err.toStdString();
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (!keep.isEmpty() && !keepAs.isEmpty()) {
    const QString pdf = QDir(keep).filePath(keepAs + ".pdf");
    QFile::remove(pdf);
    QFile::copy(path, pdf);
    RunTool("pdftoppm", {"-png", "-r", "110", "-singlefile", pdf, QDir(keep).filePath(keepAs)});
  }
  return RunTool("pdftotext", {"-layout", path, "-"});
}

bool Matches(const QString& text, const QString& pattern) {
  return text.contains(QRegularExpression(pattern));
}

}  // namespace

TEST(GraphPage, ExamplePageAsPdf) {
  GraphDoc g{example::ExampleDesign(true)};
  g.build();
  ExpectCleanPage(g);
  const QString pdf = PdfText(g.doc, "graph-metric");
  EXPECT_EQ(pdf.count(QChar(12)), 1) << "one page";
  for (const char* t : {"Orlena Scalora", "Project Details", "Saturation Indicies", "LSI", "CaSO4",
                        "BaSO4", "SrSO4", "Fe", "Mn", "Al", "SiO2", "CaPO4", "MgOH", "CaCO3"})
    EXPECT_TRUE(pdf.contains(t)) << t;
  EXPECT_TRUE(Matches(pdf, "0%\\s+20%\\s+40%\\s+60%\\s+80%\\s+100%\\s+120%"));
  EXPECT_TRUE(Matches(pdf, "Product Choice\\s+Application"));
  EXPECT_TRUE(Matches(pdf, "Tarox Choice:\\s+Tarox 2500\\s+Dosed Solution Strength:\\s+100%"));
  EXPECT_TRUE(Matches(pdf, "Dosage:\\s+3.00ppm\\s+Pump Rate:\\s+0.35 l/hour"));
  EXPECT_TRUE(Matches(pdf, "Usage:\\s+9.60 kg per day"));
  EXPECT_TRUE(Matches(pdf, "Acid Dosing"));
  EXPECT_TRUE(Matches(pdf, "Chemical choice:\\s+Sulfuric acid"));
  EXPECT_TRUE(Matches(pdf, "Dosage:\\s+51.00ppm 100% H2SO4"));
  EXPECT_LT(pdf.indexOf("Saturation Indicies"), pdf.indexOf("Product Choice"));
  EXPECT_LT(pdf.indexOf("Product Choice"), pdf.indexOf("Acid Dosing"));
}

TEST(GraphPage, UsPageAsPdf) {
  ProjectState st = example::ExampleDesign(false);
  st.PhCorrection = 2;
  st.PhChemicalDose = 50;
  st.BrineTDS = 12000;
  GraphDoc g{st};
  g.build();
  ExpectCleanPage(g);
  const QString pdf = PdfText(g.doc, "graph-us");
  EXPECT_TRUE(pdf.contains("S&DI"));
  EXPECT_FALSE(pdf.contains("LSI"));
  EXPECT_TRUE(Matches(pdf, "Dosage:\\s+3.00ppm\\s+Pump Rate:\\s+2.20USGPD"));
  EXPECT_TRUE(Matches(pdf, "Usage:\\s+21.12 lb per day"));
  EXPECT_TRUE(Matches(pdf, "Chemical choice:\\s+Sodium hydroxide"));
  EXPECT_TRUE(Matches(pdf, "Dosage:\\s+50.00ppm 100% NaOH"));
}

TEST(GraphPage, ChartGeometry) {
  ProjectState st = example::ExampleDesign(true);
  st.PhCorrection = 0;
  const int R = 75;
  auto& lim = st.AntiscalantData;
  st.ScalingValue(R, SiLsi) = -0.7;                               // raised to 0
  st.ScalingValue(R, SiCaSO4) = 5 * lim(5, SiCaSO4, TermHighest);  // past 120 %
  st.ScalingValue(R, SiCcpp) = -400;                              // no leftward bar
  st.ScalingValue(R, SiCaPO4) = 0.6 * lim(5, SiCaPO4, TermHighest);
  GraphDoc g{st};
  g.build();
  ExpectCleanPage(g);
  const DocComposer& d = g.doc;
  const double W = d.PageWidth(), H = d.PageHeight();

  const auto boxes = g.of(DocItem::Kind::Rect, 1);
  ASSERT_EQ(boxes.size(), 4u);  // project details, chart frame, chart box, product choice
  const double T = boxes[0].y2 + 150 + 275;
  const DocItem* title = g.text("Saturation Indicies");
  ASSERT_TRUE(title);
  EXPECT_NEAR((title->x1 + title->x2) / 2, W / 2, 0.5);
  // Clear of the chart's box above it and of the plot's frame below it.
  EXPECT_GT(title->y1, T - 0.02 * H + 60);
  EXPECT_LT(title->y2, T + 0.02 * H - 60);
  // "Dosed Solution Strength:" and its value stand apart by a visible gap.
  const DocItem* strength = g.text("Dosed Solution Strength:  100%");
  EXPECT_TRUE(strength);
  EXPECT_TRUE(title->font.bold);
  EXPECT_EQ(title->font.size, 16);

  const auto bars = g.of(DocItem::Kind::Rect, 7);
  ASSERT_EQ(bars.size(), 11u);
  const auto model = SaturationBars(st);
  for (int k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    const DocItem& b = bars[static_cast<size_t>(k)];
    EXPECT_NEAR(b.x1, 0.2 * W, 0.01);
    EXPECT_NEAR(b.y1, T + (0.03 + 0.035 * k) * H, 0.01);
    EXPECT_NEAR(b.y2 - b.y1, 0.025 * H, 0.01);
    EXPECT_NEAR(b.x2, W * (0.2 + 0.7 * model[static_cast<size_t>(k)].ratio / 1.2), 0.01);
    const DocItem* label = g.text(QString::fromStdString(model[static_cast<size_t>(k)].label));
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->x2, 0.19 * W, 0.5);
    EXPECT_NEAR(label->y1, b.y1, 0.01);
    EXPECT_EQ(label->font.size, 10);
    EXPECT_TRUE(label->font.bold);
  }
  EXPECT_NEAR(bars[0].x2, 0.2 * W, 0.01);   // LSI below 0
  EXPECT_NEAR(bars[1].x2, 0.9 * W, 0.01);   // CaSO4 at 120 %
  EXPECT_NEAR(bars[8].x2, 0.55 * W, 0.01);  // CaPO4 at 60 %
  EXPECT_NEAR(bars[10].x2, 0.2 * W, 0.01);  // CaCO3 below 0

  // Frame, five grid lines, seven axis labels on the frame's bottom edge.
  EXPECT_NEAR(boxes[1].x1, 0.2 * W, 0.01);
  EXPECT_NEAR(boxes[1].x2, 0.9 * W, 0.01);
  EXPECT_NEAR(boxes[1].y1, T + 0.02 * H, 0.01);
  EXPECT_NEAR(boxes[1].y2, T + 0.415 * H, 0.01);
  const auto grid = g.of(DocItem::Kind::Line);
  ASSERT_EQ(grid.size(), 5u);
  for (int i = 1; i <= 5; ++i) {
    const DocItem& l = grid[static_cast<size_t>(i - 1)];
    EXPECT_NEAR(l.x1, W * (0.2 + 0.7 * i / 6), 0.01);
    EXPECT_NEAR(l.x2, l.x1, 0.01);
    EXPECT_NEAR(l.y1, boxes[1].y1, 0.01);
    EXPECT_NEAR(l.y2, boxes[1].y2, 0.01);
  }
  const QStringList axis = {"0%", "20%", "40%", "60%", "80%", "100%", "120%"};
  for (int i = 0; i < 7; ++i) {
    const DocItem* a = g.text(axis[i]);
    ASSERT_TRUE(a) << axis[i].toStdString();
    EXPECT_NEAR(a->x1, W * (0.2 + 0.7 * i / 6), 0.01);
    EXPECT_NEAR(a->y1, T + 0.415 * H, 0.01);
  }
  // The chart's box, then the product box clear of it by the usual gap.
  EXPECT_NEAR(boxes[2].x1, 0.03 * W, 0.01);
  EXPECT_NEAR(boxes[2].x2, 0.97 * W, 0.01);
  EXPECT_NEAR(boxes[2].y1, T - 0.02 * H, 0.01);
  EXPECT_NEAR(boxes[2].y2, T + 0.44 * H, 0.01);
  EXPECT_GE(boxes[3].y1, boxes[2].y2 + 150 - 0.01);
  const DocItem* heading = g.text("Product Choice");
  ASSERT_TRUE(heading);
  EXPECT_GT(heading->y1, boxes[3].y1);  // an empty line above the heading

  // Without pH correction the page ends with the product box; the document
  // is left at 12 pt, bold and italic off, 150 twips below the last box.
  EXPECT_FALSE(g.text("Acid Dosing"));
  EXPECT_EQ(d.FontSize(), 12);
  EXPECT_FALSE(d.FontBold());
  EXPECT_FALSE(d.FontItalic());
  EXPECT_NEAR(d.CursorY(), boxes[3].y2 + 150, 0.01);
}

TEST(GraphPage, CleanOnEveryKindOfDesignAndPaper) {
  struct Variant {
    const char* what;
    std::function<void(ProjectState&)> change;
    bool letter = false;
  } variants[] = {
      {"metric on A4", [](ProjectState&) {}},
      {"US on Letter", [](ProjectState& s) {
         s.Region = kRegionAmerica;
         s.UnitSystem = UnitsUS;
       }, true},
      {"hydrochloric acid, product unable to treat the water", [](ProjectState& s) {
         s.AcidType = 2;
         s.AntiscalantDose(75, 5) = 999;
       }},
      {"every index far past its limit, or far below zero", [](ProjectState& s) {
         for (int j = 0; j <= 12; ++j) s.ScalingValue(75, j) = (j % 2) ? 1e6 : -1e6;
         for (int i : {Fe, Mn, Al, SiO2}) s.BrineAnalysis[i] = -1e6;
       }, true},
      {"large plant, ten trains, strong solution", [](ProjectState& s) {
         s.Region = "Continental America";
         s.PermeateFlow = 12345678.5;
         s.FlowUnit = FlowUSGPD;
         s.TrainCount = 10;
         s.AntiscalantDose(75, 5) = 98.75;
         s.AntiscalantTankConc = 5;
         s.PhCorrection = 2;
         s.PhChemicalDose = -123456;
       }},
  };
  int n = 0;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    ++n;
    ProjectState st = example::ExampleDesign(true);
    v.change(st);
    GraphDoc g{st};
    if (v.letter) g.doc.SetPageSize(12240, 15840);
    g.build();
    ExpectCleanPage(g);
    // Every text of the page stays above the footer.
    for (const DocItem& it : g.items()) {
      if (it.kind == DocItem::Kind::Text && it.font.size > 6) {
        EXPECT_LE(it.y2, 0.92 * g.doc.PageHeight()) << it.text.toStdString();
      }
    }
    const QString pdf = PdfText(g.doc, QString("graph-variant-%1").arg(n));
    EXPECT_FALSE(pdf.contains("nan") || pdf.contains("inf"));
  }
}

TEST(GraphPage, LayoutCheckSeesALeftwardBar) {
  // The check this file relies on finds a bar drawn over a label and a text
  // drawn across a box edge.
  ProjectState st = example::ExampleDesign(true);
  GraphDoc g{st};
  g.build();
  DocComposer& d = g.doc;
  d.SetFigureX1(0.2 * d.PageWidth());
  d.SetFigureX2(0.05 * d.PageWidth());
  const DocItem* label = g.text("CaSO4");
  ASSERT_TRUE(label);
  d.SetFigureY1(label->y1);
  d.SetFigureY2(label->y1 + 0.025 * d.PageHeight());
  d.SetFillPattern(7);
  d.DrawFigure(2);
  EXPECT_NONFATAL_FAILURE(ExpectCleanPage(g), "a bar or logo over CaSO4");
}

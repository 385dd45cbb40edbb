// The "Projection Graph" page as composed, and as written to PDF and read
// back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/enums.h"
#include "platform/system.h"
#include "report/example_design.h"
#include "report/graph_model.h"
#include "report/graph_page.h"

using namespace scl;
using namespace scl::report;

namespace {

// Runs an external tool, waits up to 60 seconds for it to finish and returns only what it wrote to
// standard output; if the tool is missing or slow, the result is empty or cut short and the text
// checks that follow fail.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Handed to the page as its clock so that anything the page takes from the time is the same on
// every run.
QDateTime FixedClock() { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); }

// The example design with only the graph page ticked.
struct GraphDoc {
  ProjectState st;
  DocComposer doc{};
  SectionBoxes boxes{};
  explicit GraphDoc(ProjectState s) : st(std::move(s)) {
    // Every section is unticked first, so BuildReport composes the graph page alone.
    for (SectionBox& b : boxes) b.ticked = false;
    boxes[6].ticked = true;  // "Projection Graph"
  }
  void build() {
    ui::InitAssets();
    // The context's clock is replaced before BuildReport runs, so the composed page never reads
    // the real time.
    PageContext c{doc, st, Tables()};
    c.clock = FixedClock;
    BuildReport(c, boxes);
  }
  // Only the first page is read; `at` throws if nothing was composed.
  const std::vector<DocItem>& items() const { return doc.Pages().at(0).items; }
  const DocItem* text(const QString& t) const {
    for (const DocItem& it : items())
      if (it.kind == DocItem::Kind::Text && it.text == t) return &it;
    return nullptr;
  }
  // A fill of -1 keeps items of any fill; ExpectCleanPage passes 1 to get only the hollow boxes.
  std::vector<DocItem> of(DocItem::Kind kind, int fill = -1) const {
    std::vector<DocItem> out;
    for (const DocItem& it : items())
      if (it.kind == kind && (fill < 0 || it.fill == fill)) out.push_back(it);
    return out;
  }
};

// Orders the two corners, so a shape given from right to left or bottom to top still yields a
// positive rectangle; for example x1 = 5 and x2 = 2 give left 2 and width 3.
QRectF Rect(const DocItem& it) {
  return QRectF(QPointF(std::min(it.x1, it.x2), std::min(it.y1, it.y2)),
                QPointF(std::max(it.x1, it.x2), std::max(it.y1, it.y2)));
}

// The ink of a text: its glyphs' tight box at the place it was laid out.
QRectF Glyphs(const DocItem& it) {
  const QFontMetricsF m(DocQFont(it.font));
  // The tight box is measured from the baseline, so it is moved down by the ascent from the text's
  // top at y1.
  return m.tightBoundingRect(it.text).translated(it.x1, it.y1 + it.ascent);
}

bool OnPaper(const DocComposer& d, const QRectF& r) {
  // A shape that touches the paper's edge still counts as on the paper.
  return r.left() >= 0 && r.top() >= 0 && r.right() <= d.PageWidth() &&
         r.bottom() <= d.PageHeight();
}

// Whether a shape's outline (a rectangle's edges, a line) runs through `g`.
bool EdgeCrosses(const DocItem& shape, const QRectF& g) {
  const QRectF r = Rect(shape);
  // The comparisons are strict, so an edge lying exactly on the glyph box's border is not a
  // crossing.
  auto vertical = [&](double x) {
    return x > g.left() && x < g.right() && r.top() < g.bottom() && r.bottom() > g.top();
  };
  auto horizontal = [&](double y) {
    return y > g.top() && y < g.bottom() && r.left() < g.right() && r.right() > g.left();
  };
  // A line is tested as a vertical at its left x and as a horizontal at its top y, which covers
  // both a vertical and a horizontal line.
  if (shape.kind == DocItem::Kind::Line) return vertical(r.left()) || horizontal(r.top());
  return vertical(r.left()) || vertical(r.right()) || horizontal(r.top()) ||
         horizontal(r.bottom());
}

// Nothing on the page overlaps or leaves the paper: the ink of texts stays
// apart, no box edge, bar, grid line or logo runs through a text, and the
// hollow boxes either nest or stand apart.
void ExpectCleanPage(const GraphDoc& g) {
  const DocComposer& d = g.doc;
  // ASSERT stops here, because the item checks below would be meaningless on a page count other
  // than one.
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
      // A picture at least half the page wide is taken for the background and skipped; narrower
      // pictures are treated as logos.
      const bool small = it.kind != DocItem::Kind::Picture || Rect(it).width() < 0.5 * d.PageWidth();
      if (!small) continue;  // the background picture lies under everything
      // Fill 1 marks a hollow box, which is tested by its edges only; any other rectangle (a bar)
      // and any logo is tested over its whole area.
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
      // Two hollow boxes fail only when their borders cross; one fully inside the other is
      // allowed.
      EXPECT_TRUE(a.contains(b) || b.contains(a) || !a.intersects(b)) << "boxes cross";
    }
}

// Writes the PDF, reads its text back; keeps the PDF and a PNG of the page
// in the folder SCALORA_SCREENSHOTS names, when it is set.
QString PdfText(const DocComposer& doc, const QString& keepAs = QString()) {
  // The temporary folder and its PDF are removed when this function returns, so a kept copy must
  // be made before then.
  QTemporaryDir dir;
  const QString path = dir.filePath("graph.pdf");
  QString err;
  EXPECT_TRUE(doc.WritePdf(path, &err)) << err.toStdString();
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (!keep.isEmpty() && !keepAs.isEmpty()) {
    const QString pdf = QDir(keep).filePath(keepAs + ".pdf");
    // QFile::copy does not overwrite, so an older kept PDF is removed first.
    QFile::remove(pdf);
    QFile::copy(path, pdf);
    RunTool("pdftoppm", {"-png", "-r", "110", "-singlefile", pdf, QDir(keep).filePath(keepAs)});
  }
  // `-layout` keeps the page's columns, which turns tabs into runs of spaces; that is why the
  // patterns use \s+.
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
  // pdftotext ends each page with a form feed (character 12), so exactly one of them means exactly
  // one page.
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
  EXPECT_TRUE(Matches(pdf, "Dosage:\\s+50.00ppm 100% H2SO4"));
  // With `-layout` the text runs from the top of the page down, so comparing positions checks the
  // order of the sections.
  EXPECT_LT(pdf.indexOf("Saturation Indicies"), pdf.indexOf("Product Choice"));
  EXPECT_LT(pdf.indexOf("Product Choice"), pdf.indexOf("Acid Dosing"));
}

TEST(GraphPage, UsPageAsPdf) {
  ProjectState st = example::ExampleDesign(false);
  st.PhCorrection = 2;
  st.PhChemicalDose = 50;
  // A concentrate of 12000 mg/l is above 10000, so row zero is labelled S&DI rather than LSI.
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
  EXPECT_TRUE(Matches(pdf, "Dosage:\\s+40.00ppm 100% NaOH"));
}

// The report's pages as composed (recorded pages) and as written to PDF and
// read back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/ui/about_windows.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "report/example_design.h"
#include "report/ui/print_window.h"
#include "report/ui/report_pages.h"
#include "platform/system.h"
#include "core/numtext.h"
#include "projection/projection.h"
#include "projection/projection_display.h"
#include "support/find_control.h"
#include "support/run_tool.h"

using namespace scl;
using namespace scl::report;

namespace {

using scl::test::RunTool;

QDateTime FixedClock() { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); }

// These tests look at the projection and scaling-potential pages: only
// their two boxes are ticked. The other sections have tests of their own.
SectionBoxes ProjectionPages() {
  SectionBoxes boxes{};
  for (SectionBox& b : boxes) b.ticked = false;
  boxes[4].ticked = true;  // "Antiscalant Projection"
  boxes[5].ticked = true;  // "Scaling Potential"
  return boxes;
}

struct Built {
  ProjectState st;
  DocComposer doc{};
  SectionBoxes boxes = ProjectionPages();
};

// Puts another page operation in a section's place for one scope and then
// gives the section its own page back.
class PageOperationOverride {
 public:
  PageOperationOverride(Section s, PageOperation op)
      : section_(s), previous_(RegisterPageOperation(s, std::move(op))) {}
  ~PageOperationOverride() { RegisterPageOperation(section_, std::move(previous_)); }
  PageOperationOverride(const PageOperationOverride&) = delete;
  PageOperationOverride& operator=(const PageOperationOverride&) = delete;

 private:
  Section section_;
  PageOperation previous_;
};

void Build(Built& b, bool background = true) {
  ui::InitAssets();  // the logo and the background picture
  PageContext c{b.doc, b.st, Tables()};
  c.clock = FixedClock;
  c.background = background;
  BuildReport(c, b.boxes);
}

QRectF Rect(const DocItem& it) {
  return QRectF(QPointF(std::min(it.x1, it.x2), std::min(it.y1, it.y2)),
                QPointF(std::max(it.x1, it.x2), std::max(it.y1, it.y2)));
}

// Nothing overlaps and nothing runs off the page: texts do not overlap one
// another or the logo, every box either holds a text whole or leaves it
// alone, and every item lies on the paper.
void ExpectCleanLayout(const DocComposer& d) {
  const QRectF paper(0, 0, d.PageWidth(), d.PageHeight());
  for (int p = 0; p < d.PageCount(); ++p) {
    const auto& items = d.Pages()[static_cast<size_t>(p)].items;
    std::vector<QRectF> texts, boxes, logos;
    for (const DocItem& it : items) {
      const QRectF r = Rect(it);
      EXPECT_TRUE(paper.contains(r)) << "page " << p << " item off the paper: "
                                     << it.text.toStdString();
      if (it.kind == DocItem::Kind::Text) {
        // Glyphs: from the top of the line to its baseline plus a little.
        texts.push_back(r.adjusted(0.5, 0.5, -0.5, -0.5));
      } else if (it.kind == DocItem::Kind::Rect) {
        boxes.push_back(r);
      } else if (it.kind == DocItem::Kind::Picture && r.width() < 0.5 * d.PageWidth()) {
        logos.push_back(r);
      }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(texts[i].intersects(texts[j])) << "page " << p << ": texts overlap";
      for (const QRectF& l : logos) EXPECT_FALSE(texts[i].intersects(l)) << "text over the logo";
      for (const QRectF& b : boxes)
        EXPECT_TRUE(b.contains(texts[i]) || !b.intersects(texts[i]))
            << "page " << p << ": a box edge crosses a text";
    }
  }
}

std::vector<QString> PdfPages(const DocComposer& doc, QString* info = nullptr) {
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  QString err;
  EXPECT_TRUE(WriteReportPdf(doc, path, &err)) << err.toStdString();
  if (info) *info = RunTool("pdfinfo", {path});
  // SCALORA_SCREENSHOTS names a folder that keeps the example report to look at.
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (!keep.isEmpty() && info) QFile::copy(path, QDir(keep).filePath("example-report.pdf"));
  const QString text = RunTool("pdftotext", {"-layout", path, "-"});
  std::vector<QString> pages;
  for (const QString& p : text.split(QChar(12))) pages.push_back(p);
  if (!pages.empty() && pages.back().trimmed().isEmpty()) pages.pop_back();
  return pages;
}

bool Matches(const QString& text, const QString& pattern) {
  return text.contains(QRegularExpression(pattern));
}

}  // namespace

TEST(ReportPages, LayoutCheckSeesOverlaps) {
  DocComposer d;
  d.StartDocument();
  d.PrintText("Overlapping");
  d.SetCursorX(d.MarginLeft() + 100);
  d.PrintText("text");
  EXPECT_NONFATAL_FAILURE(ExpectCleanLayout(d), "texts overlap");
  DocComposer e;
  e.StartDocument();
  e.PrintText("Boxed");
  e.SetFigureX1(0);
  e.SetFigureY1(e.CursorY() + 50);
  e.SetFigureX2(5000);
  e.SetFigureY2(5000);
  e.DrawFigure(2);
  EXPECT_NONFATAL_FAILURE(ExpectCleanLayout(e), "a box edge crosses a text");
}

TEST(ReportPages, ExampleReportAsPdf) {
  Built b{example::ExampleDesign(true)};
  Build(b);
  QString info;
  const auto pages = PdfPages(b.doc, &info);
  EXPECT_TRUE(Matches(info, "Pages:\\s+2\\b")) << info.toStdString();
  ASSERT_EQ(pages.size(), 2u);
  const QString& proj = pages[0];
  const QString& scal = pages[1];

  // One section per page, in their order, each with the frame and details.
  EXPECT_TRUE(proj.contains("Antiscalant Projection"));
  EXPECT_FALSE(proj.contains("Scaling Potential."));
  EXPECT_TRUE(scal.contains("Scaling Potential."));
  for (const QString& p : pages) {
    EXPECT_TRUE(p.contains("Orlena Scalora"));
    EXPECT_TRUE(p.contains("Project Details"));
    EXPECT_TRUE(Matches(p, "Project:\\s+Riverside Brackish RO"));
    EXPECT_TRUE(Matches(p, "Permeate Flowrate:\\s+100m3/hour\\s+This is split into 2 trains of 50.0m3/hour"));
    EXPECT_TRUE(Matches(p, "System Recovery:\\s+75%"));
    EXPECT_TRUE(Matches(p, "04-Dec-2026\\s+9:05"));
    EXPECT_TRUE(p.contains(QString("Orlena Scalora Version -") + kProgramVersion));
    EXPECT_TRUE(p.contains("Phone: (217) 555-0142"));
  }

  // The analysis table: header, 16 ions in their order, TDS and pH.
  const QStringList names = {"Ion", "Sodium", "Potassium", "Calcium", "Magnesium", "Iron",
                             "Manganese", "Barium", "Strontium", "Aluminium", "Chloride",
                             "Sulfate", "Bicarbonate", "Nitrate", "Fluoride", "Phosphate",
                             "Silica", "TDS", "pH"};
  int at = 0, rows = 0;
  for (const QString& name : names) {
    const QRegularExpression row(
        name == "Ion" ? QString("\\n\\s*Ion\\s+Feed Water\\s+Adjusted Feed\\s+Concentrate")
                      : "\\n\\s*" + name + "\\s+-?[0-9]+\\.[0-9]{2}\\s+-?[0-9]+\\.[0-9]{2}\\s+-?[0-9]+\\.[0-9]{2}");
    const auto m = row.match(proj, at);
    ASSERT_TRUE(m.hasMatch()) << name.toStdString();
    at = m.capturedEnd();
    ++rows;
  }
  EXPECT_EQ(rows, 19);
  EXPECT_TRUE(Matches(proj, "Sodium\\s+180.00\\s+180.00\\s+702.00\\s+mg/l"));
  EXPECT_TRUE(Matches(proj, "pH\\s+7.60\\s+7.00\\s+7.75"));
  EXPECT_TRUE(Matches(proj, "Water Source:\\s+Borehole"));
  EXPECT_TRUE(Matches(proj, "Water Temperature:\\s+15 degrees C"));

  // The product block with the example figures, then the pH block.
  EXPECT_TRUE(Matches(proj, "Product Choice\\s+Application"));
  EXPECT_TRUE(Matches(proj, "Tarox Choice:\\s+Tarox 2500\\s+Dosed Solution Strength:\\s+100%"));
  EXPECT_TRUE(Matches(proj, "Dosage:\\s+3.00mg/l\\s+Pump Rate:\\s+0.35 l/hour"));
  EXPECT_TRUE(Matches(proj, "Usage:\\s+9.60 kg per day"));
  EXPECT_TRUE(proj.contains("comprising of two pumps."));
  EXPECT_TRUE(proj.indexOf("pH Correction") > proj.indexOf("Product Choice"));
  EXPECT_TRUE(Matches(proj, "Chemical choice:\\s+Sulfuric acid"));
  EXPECT_TRUE(Matches(proj, "Dosage:\\s+51.00ppm 100% H2SO4"));

  // The scaling-potential sections in order, with their verdicts.
  const QStringList headings = {"Langelier Saturation Index (LSI)",
                                "Calcium Carbonate Precipitation Potential (CCPP)",
                                "Calcium Sulfate", "Barium Sulfate", "Strontium Sulfate",
                                "Calcium Fluoride", "Silica", "Magnesium Hydroxide",
                                "Calcium Phosphate"};
  int pos = 0;
  for (const QString& h : headings) {
    const int i = scal.indexOf(h, pos);
    EXPECT_GT(i, pos - 1) << h.toStdString();
    pos = i + 1;
  }
  EXPECT_TRUE(Matches(scal, "CCPP of 85mg/l.\\s+This is within the limits of Tarox 2500"));
  EXPECT_TRUE(Matches(scal, "saturation of\\s+42.00%.\\s+This is within the limits of Tarox 2500"));
  EXPECT_TRUE(Matches(scal, "No Barium was included in the feed water analysis."));
  EXPECT_TRUE(Matches(scal, "dose, [0-9]+\\.[0-9]{3}mg/l of barium could be tolerated"));
  EXPECT_TRUE(Matches(scal, "dose, [0-9]+\\.[0-9]mg/l of strontium could be tolerated"));
  EXPECT_TRUE(Matches(scal, "Silica has a solubility of 118.0mg/l at this temperature and brine pH."));
  EXPECT_TRUE(Matches(scal, "While every effort has been made"));
  EXPECT_TRUE(Matches(scal, "outside the control of Orlena Technologies."));
}

TEST(ReportPages, UsFormsOfTheProductBlock) {
  Built b{example::ExampleDesign(false)};
  Build(b);
  const auto pages = PdfPages(b.doc);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(Matches(pages[0], "Dosage:\\s+3.00mg/l\\s+Pump Rate:\\s+2.20USGPD"));
  EXPECT_TRUE(Matches(pages[0], "Usage:\\s+21.12 lb per day"));
  EXPECT_TRUE(Matches(pages[0], "each pump will deliver 1.10USGPD"));
}

TEST(ReportPages, LayoutIsCleanForEveryKindOfPage) {
  struct Variant {
    const char* what;
    std::function<void(ProjectState&)> change;
    int pages = 2;
  } variants[] = {
      {"metric", [](ProjectState&) {}},
      {"US", [](ProjectState& s) {
         s.Region = kRegionAmerica;
         s.UnitSystem = UnitsUS;
       }},
      {"no pH correction, one train", [](ProjectState& s) {
         s.PhCorrection = 0;
         s.TrainCount = 1;
         s.DosingArrangement[ArrAntiscalant] = 0;
       }},
      {"seawater, Stiff and Davies, every ion present", [](ProjectState& s) {
         s.MembraneType = 6;
         s.BrineTDS = 60000;
         for (int i : {Ba, Sr, F, PO4}) s.RawAnalysis[i] = 0.5;
         s.AntiscalantDose(75, 5) = 999;
         s.PhCorrection = 2;
         s.PhChemicalDose = 25;
       }},
      {"large numbers", [](ProjectState& s) {
         for (int i = 0; i < 16; ++i) s.BrineAnalysis[i] = 123456.78;
         s.PermeateFlow = 12345.5;
         s.FlowUnit = FlowUSGPD;
         s.TrainCount = 10;
       },
       3},  // a concentrate beyond reach says so: the pH block goes on to the next page
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    Built b{example::ExampleDesign(true)};
    v.change(b.st);
    Build(b);
    EXPECT_EQ(b.doc.PageCount(), v.pages);
    ExpectCleanLayout(b.doc);
  }
}

TEST(ReportPages, TextReachingTheFooterContinuesOnANewPage) {
  Built b{example::ExampleDesign(true)};
  QString longName;
  for (int i = 0; i < 120; ++i) longName += QString("Plant%1 ").arg(i);
  b.st.PlantName = longName.toStdString();
  b.boxes[5].ticked = false;  // the projection page only
  Build(b);
  ASSERT_GE(b.doc.PageCount(), 2);
  ExpectCleanLayout(b.doc);
  // Body text never reaches into the footer of the page it is on.
  const double footer = 0.92 * b.doc.PageHeight();
  for (const DocItem& it : b.doc.Pages()[0].items) {
    if (it.kind == DocItem::Kind::Text && it.font.size > 6) {
      EXPECT_LE(it.y2, footer) << it.text.toStdString();
    }
  }
  // Nothing is lost: the pH block made it on to the next page.
  bool found = false;
  for (const DocItem& it : b.doc.Pages()[1].items) found |= it.text.startsWith("51.00ppm");
  EXPECT_TRUE(found);
}

TEST(ReportPages, FrameAndDetailsBlock) {
  Built b{example::ExampleDesign(true)};
  Build(b);
  const DocComposer& d = b.doc;
  const double PW = d.PageWidth(), PH = d.PageHeight();
  const auto& items = d.Pages()[0].items;
  // Logo, then the background square.
  ASSERT_EQ(items[0].kind, DocItem::Kind::Picture);
  EXPECT_EQ(items[0].picture, ":/assets/logo.svg");
  EXPECT_NEAR(items[0].x1, 0.03 * PW, 0.01);
  EXPECT_NEAR(items[0].x2 - items[0].x1, 2200, 0.01);
  EXPECT_NEAR(items[0].y2 - items[0].y1, 800, 0.01);
  ASSERT_EQ(items[1].kind, DocItem::Kind::Picture);
  EXPECT_EQ(items[1].picture, ":/assets/background.svg");
  EXPECT_NEAR(items[1].x1, 0.15 * PW, 0.01);
  EXPECT_NEAR(items[1].y1, 0.5 * PH - 0.35 * PW, 0.01);
  EXPECT_NEAR(items[1].y2, 0.5 * PH + 0.35 * PW, 0.01);
  // The title, centred, 32 points italic.
  ASSERT_EQ(items[2].text, "Orlena Scalora");
  EXPECT_TRUE(items[2].font.italic);
  EXPECT_EQ(items[2].font.size, 32);
  EXPECT_NEAR((items[2].x1 + items[2].x2) / 2, (d.MarginLeft() + PW - d.MarginRight()) / 2, 0.5);
  // The contact block's columns.
  for (const DocItem& it : items) {
    if (it.text == "14 Harbour Road") {
      EXPECT_NEAR(it.x1, 0.23 * PW, 0.01);
    }
    if (it.text == "2150 Lakeview Parkway") {
      EXPECT_EQ(it.x1, d.MarginLeft());
      EXPECT_NEAR(it.y1, 0.92 * PH, 0.01);
    }
  }
  // The details box from 0.1 PH; the first block's box starts where it ends + 150.
  std::vector<DocItem> rects;
  for (const DocItem& it : items)
    if (it.kind == DocItem::Kind::Rect) rects.push_back(it);
  ASSERT_EQ(rects.size(), 4u);  // details, analysis, product, pH
  EXPECT_NEAR(rects[0].y1, 0.1 * PH, 0.01);
  EXPECT_NEAR(rects[0].x1, 0.03 * PW, 0.01);
  EXPECT_NEAR(rects[0].x2, 0.97 * PW, 0.01);
  for (size_t i = 1; i < rects.size(); ++i) EXPECT_NEAR(rects[i].y1, rects[i - 1].y2 + 150, 0.01);
  // The water temperature takes one tab to 3240, in line with the water source.
  for (const DocItem& it : items) {
    if (it.text == "15 degrees C" || it.text == "Borehole") {
      EXPECT_EQ(it.x1, 3240) << it.text.toStdString();
    }
  }

  // Unticked "Include background logo": no background on any page.
  Built nb{example::ExampleDesign(true)};
  Build(nb, false);
  for (const DocPage& p : nb.doc.Pages()) {
    int pictures = 0;
    for (const DocItem& it : p.items) pictures += it.kind == DocItem::Kind::Picture;
    EXPECT_EQ(pictures, 1);
  }
}

// Help > Contact Us and the footer give the supplier's offices alike, in
// the same order: each footer line of a column is in the contacts window's
// block of that office.
TEST(ReportPages, TheFooterGivesTheOfficesOfTheContactsWindow) {
  Built b{example::ExampleDesign(true)};
  Build(b);
  const DocComposer& d = b.doc;
  QStringList columns[2];
  for (const DocItem& it : d.Pages()[0].items) {
    if (it.kind != DocItem::Kind::Text || it.y1 < FooterTop(d) - 1 || it.font.size != 6) continue;
    if (it.x1 == d.MarginLeft()) columns[0] << it.text;
    else if (std::abs(it.x1 - 0.23 * d.PageWidth()) < 0.01) columns[1] << it.text;
  }
  ui::Forms::add<Contacts>("Contacts");
  ui::Form* contacts = ui::Forms::show("Contacts");
  ASSERT_NE(contacts, nullptr);
  for (int office = 0; office < 2; ++office) {
    SCOPED_TRACE(office);
    ASSERT_EQ(columns[office].size(), 4);
    const QString block =
        test::FindControl<ui::Label>(contacts, ui::ArrayName("Label2", office))->caption();
    for (QString line : columns[office]) {
      line.remove(QRegularExpression("^(Phone|Fax):\\s*"));
      for (const QString& part : line.split(", "))
        EXPECT_TRUE(block.contains(part)) << part.toStdString() << " not in\n" << block.toStdString();
    }
  }
  ui::Forms::resetForTests();
}

TEST(ReportPages, SectionsGatesAndPages) {
  // No projection: the three projection boxes are disabled (keeping their
  // ticks) and print nothing: an empty document.
  Built none{example::ExampleDesign(true)};
  // Every box ticked but those of the summary page and the letter, which
  // need no projection.
  none.boxes = SectionBoxes{};
  none.boxes[0].ticked = false;
  none.boxes[8].ticked = false;
  none.st.ProjectionDone = 0;
  Build(none);
  for (int i : {4, 5, 6}) {
    EXPECT_FALSE(none.boxes[i].enabled);
    EXPECT_TRUE(none.boxes[i].ticked);
  }
  for (int i : {1, 2, 3, 7}) EXPECT_FALSE(none.boxes[i].enabled);  // nothing designed
  for (int i : {0, 8}) EXPECT_TRUE(none.boxes[i].enabled);
  EXPECT_EQ(none.doc.PageCount(), 1);
  EXPECT_TRUE(none.doc.Pages()[0].items.empty());

  // Unticking the projection page: the scaling page is the first page.
  Built one{example::ExampleDesign(true)};
  one.boxes[4].ticked = false;
  Build(one);
  ASSERT_EQ(one.doc.PageCount(), 1);
  EXPECT_TRUE(one.doc.Pages()[0].lines().contains("Scaling Potential."));

  // Pages of other sections come in their order, each on its own page.
  auto marker = [](const char* text) {
    return [text](PageContext& c) {
      PrintPageFrame(c);
      PrintProjectDetails(c);
      c.doc.PrintText(text);
    };
  };
  Built all{example::ExampleDesign(true)};
  {
    PageOperationOverride summary(Section::Summary, marker("SUMMARY"));
    PageOperationOverride letter(Section::QuotationRequest, marker("QUOTATION"));
    all.boxes[0].ticked = true;
    all.boxes[8].ticked = true;
    Build(all);
  }
  ASSERT_EQ(all.doc.PageCount(), 4);
  EXPECT_TRUE(all.doc.Pages()[0].lines().contains("SUMMARY"));
  EXPECT_TRUE(all.doc.Pages()[1].lines().contains("Antiscalant Projection"));
  EXPECT_TRUE(all.doc.Pages()[2].lines().contains("Scaling Potential."));
  EXPECT_TRUE(all.doc.Pages()[3].lines().contains("QUOTATION"));
}

TEST(ReportPages, ReportOfAProjectedDesign) {
  // A brackish feed run through the projection as its window runs it, then
  // printed: every number on the pages comes from the engine.
  Built b{example::ExampleDesign(true)};
  ProjectState& s = b.st;
  s.PhCorrection = 0;
  for (int i = 0; i <= 17; ++i) {
    s.FeedAnalysis[i] = s.RawAnalysis[i];
    s.DosedAnalysis[i] = s.RawAnalysis[i];
  }
  s.FeedPh = 7.6;
  s.DosedPh = 7.6;
  PrepareActivation(s);
  ProjectionTables tables;
  RunProjection(s, tables, std::nullopt);
  const int row = RecoveryRow(s.Recovery.num());
  const int p = static_cast<int>(s.AntiscalantProduct.num());
  PublishProductLimits(s, p, row);
  FillAnalysisTables(s, row);
  HandOver(s, tables);
  Build(b);
  ASSERT_EQ(b.doc.PageCount(), 2);
  ExpectCleanLayout(b.doc);

  const auto pages = PdfPages(b.doc);
  ASSERT_EQ(pages.size(), 2u);
  for (const QString& page : pages) {
    EXPECT_FALSE(page.contains("nan"));
    EXPECT_FALSE(page.contains("inf"));
  }
  // The verdicts agree with the engine's values and the product's limits.
  const std::string name = Tables().AntiscalantName[p];
  auto verdict = [&](int j, const char* form) {
    const bool within = s.AntiscalantData(p, j, TermHighest) > s.ScalingValue(row, j).num();
    return QString("This is %1 %2 %3").arg(within ? "within" : "outside", form, QString::fromStdString(name));
  };
  const QString scal = QString(pages[1]).simplified();
  EXPECT_TRUE(scal.contains("calcium sulfate saturation of " +
                            QString::fromStdString(FormatNumber(100 * s.ScalingValue(row, SiCaSO4).num(), "0.00")) +
                            "%. " + verdict(SiCaSO4, "the limits of")))
      << scal.toStdString();
  EXPECT_TRUE(scal.contains(verdict(SiCcpp, "the limits of")));
  const QString proj = QString(pages[0]).simplified();
  EXPECT_TRUE(proj.contains("Sodium 180.00 180.00 " +
                            QString::fromStdString(FormatNumber(s.BrineAnalysis[Na].num(), "0.00"))));
}

TEST(ReportPages, VerdictsOfEveryIndexInThePdf) {
  // A feed holding barium, strontium, fluoride and phosphate: every species
  // gets its verdict, in its form (plural for CCPP, calcium and barium
  // sulphate; singular for the others), and no tolerated level is printed.
  Built b{example::ExampleDesign(true)};
  ProjectState& s = b.st;
  for (int i : {Ba, Sr, F, PO4}) s.RawAnalysis[i] = 0.1;
  const auto& a = s.AntiscalantData;
  s.ScalingValue(75, SiBaSO4) = a(5, SiBaSO4, TermHighest);       // equal: outside
  s.ScalingValue(75, SiSrSO4) = a(5, SiSrSO4, TermHighest) / 2;   // within
  s.ScalingValue(75, SiCaF2) = a(5, SiCaF2, TermHighest) * 2;     // outside
  Build(b);
  const auto pages = PdfPages(b.doc);
  ASSERT_EQ(pages.size(), 2u);
  const QString scal = QString(pages[1]).simplified();
  const QStringList expected = {
      "a CCPP of 85mg/l. This is within the limits of Tarox 2500",
      "calcium sulfate saturation of 42.00%. This is within the limits of Tarox 2500",
      "This is outside the limits of Tarox 2500 Strontium Sulfate",
      "This is within the limit of Tarox 2500 Calcium Fluoride",
      "This is outside the limit of Tarox 2500 Silica",
      "saturation level of 0.30%. Calcium Phosphate",
      "This is outside the limit of Tarox 2500 While every effort",
  };
  for (const QString& e : expected) EXPECT_TRUE(scal.contains(e)) << e.toStdString() << "\n" << scal.toStdString();
  EXPECT_FALSE(scal.contains("could be tolerated"));
}

// The right-hand column of the "Product Choice" blocks on the projection
// and the graph pages starts at 7740 whatever the dose reads: "XX mg/l" and
// "XX ppm" are shorter than a figure, and three tabs after them fell one
// stop short of the column.
TEST(ReportPages, RightHandColumnOfTheProductBlockWhateverTheDose) {
  for (const bool metric : {true, false})
    for (const double dose : {12.0, 999.0}) {
      SCOPED_TRACE(QString("%1, dose %2").arg(metric ? "metric" : "US").arg(dose).toStdString());
      Built b{example::ExampleDesign(metric)};
      b.st.AntiscalantDose(75, 5) = dose;
      b.boxes[5].ticked = false;
      b.boxes[6].ticked = true;  // "Projection Graph"
      Build(b);
      ASSERT_EQ(b.doc.PageCount(), 2);
      for (const DocPage& p : b.doc.Pages()) {
        int column = 0;
        bool xx = false;
        for (const DocItem& it : p.items) {
          xx |= it.text.startsWith("XX ");
          if (it.text == "Pump Rate:" || it.text.startsWith("Dosed Solution Strength:")) {
            EXPECT_EQ(it.x1, 7740) << it.text.toStdString();
            ++column;
          }
        }
        EXPECT_EQ(column, 2);
        EXPECT_EQ(xx, dose > 99);
      }
    }
}

// A design concentrate of 140000 mg/l of dissolved solids: both pages say in
// one sentence, inside their boxes, that it is beyond reach; the dose reads
// "XX" and the analysis table keeps the projected figures. Just below it,
// neither page says so.
TEST(ReportPages, ConcentrateBeyondReachIsSaidOnBothPages) {
  const QString sentence =
      "At this recovery the concentrate would hold 140000 mg/l of dissolved solids, beyond what the "
      "projection, and an RO plant, can reach.";
  for (const double tds : {139999.99, 140000.0}) {
    SCOPED_TRACE(tds);
    Built b{example::ExampleDesign(true)};
    ProjectState& s = b.st;
    // Nitrate makes up the solids: its ionic strength stays below 2.
    double others = 0;
    for (int i = 0; i <= 15; ++i)
      if (i != NO3) others += s.BrineAnalysis[i].num();
    s.BrineAnalysis[NO3] = tds - others;
    s.BrineTDS = tds;
    s.AntiscalantDose(75, 5) = 999;
    Build(b);
    const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
    if (!keep.isEmpty() && tds >= 140000) WriteReportPdf(b.doc, QDir(keep).filePath("beyond-reach-report.pdf"));
    // The example's projection page is full: the sentence takes its pH
    // block on to a page of its own.
    ASSERT_EQ(b.doc.PageCount(), tds >= 140000 ? 3 : 2);
    ExpectCleanLayout(b.doc);
    for (const DocPage& page : b.doc.Pages()) {
      const QString all = page.lines().join(" ").simplified();
      const bool projectionOrScaling = all.contains("Product Choice") || all.contains("Scaling Potential.");
      EXPECT_EQ(all.contains(sentence), projectionOrScaling && tds >= 140000) << all.toStdString();
      // Every line of it stands inside a box of the page body.
      const double bodyBottom = b.doc.PageHeight() - b.doc.MarginBottom();
      for (const DocItem& it : page.items) {
        if (it.kind != DocItem::Kind::Text || !(it.text.contains("would hold") || it.text.contains("RO plant")))
          continue;
        bool boxed = false;
        for (const DocItem& box : page.items) boxed |= box.kind == DocItem::Kind::Rect && Rect(box).contains(Rect(it));
        EXPECT_TRUE(boxed) << it.text.toStdString();
        EXPECT_LE(it.y2, bodyBottom) << it.text.toStdString();
      }
    }
    if (tds < 140000) continue;
    const auto pdf = PdfPages(b.doc);
    ASSERT_EQ(pdf.size(), 3u);
    const QString projection = QString(pdf[0]).simplified(), scaling = QString(pdf[2]).simplified();
    EXPECT_TRUE(projection.contains("XX mg/l"));
    EXPECT_TRUE(Matches(projection, "TDS [0-9.]+ [0-9.]+ 140000.00 ")) << projection.toStdString();
    EXPECT_TRUE(projection.contains(sentence)) << projection.toStdString();
    EXPECT_TRUE(scaling.contains("Scaling Potential. " + sentence)) << scaling.toStdString();
  }
}

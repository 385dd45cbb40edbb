// The report's cleaning chemical selection section, as composed and as
// written to PDF and read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/form_list.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/system.h"
#include "support/scope_end.h"
#include "report/ui/print_window.h"
#include "report/ui/cleaning_page.h"
#include "report/example_design.h"
#include "report/ui/report_pages.h"
#include "support/qt_print.h"
#include "support/run_tool.h"

using namespace scl;
using namespace scl::report;

namespace {

using scl::test::RunTool;

// The example plant with the worked cleaning design: one train, two stages
// cleaned individually with 2 and 1 vessels of six 8040 elements.
ProjectState CleaningDesign(bool metric = true) {
  ProjectState s = example::ExampleDesign(metric);
  s.TrainCount = 1;
  s.VesselsPerStage[0] = 2;
  s.VesselsPerStage[1] = 1;
  s.CleaningVolume[0] = 567.6;
  s.CleaningVolume[1] = 283.8;
  // Litres in either unit system (70 and 35 gallons).
  s.CipTankVolume[0] = metric ? 264 : 70 * 3.78541178;
  s.CipTankVolume[1] = metric ? 132 : 35 * 3.78541178;
  s.PrimaryCleaner = 2;
  s.SecondaryCleaner = 1;
  s.CleaningDesigned = true;
  return s;
}

// One build's output: the composed document and the section checkboxes, value-initialised so every
// box starts unticked.
struct Report {
  DocComposer doc;
  SectionBoxes boxes{};
};

// Builds the report with only the cleaning section ticked.
void Build(Report& r, const ProjectState& st) {
  ui::InitAssets();
  const auto& sections = ReportSections();
  // Ticks exactly the cleaning section, relying on boxes being indexed in the same order as
  // ReportSections().
  for (size_t i = 0; i < sections.size(); ++i)
    r.boxes[i].ticked = sections[i].section == Section::CleaningInstructions;
  PageContext c{r.doc, st, Tables()};
  // A fixed clock keeps the date printed on the page the same from run to run.
  c.clock = [] { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); };
  // Composes the ticked sections into doc; the tests read each box's enabled flag after this call.
  BuildReport(c, r.boxes);
}

// Writes the document to a throwaway PDF, optionally keeps a copy under SCALORA_SCREENSHOTS, and
// returns the text pdftotext extracts from it.
QString PdfText(const DocComposer& doc, const QString& keepAs = {}) {
  QTemporaryDir dir;
  const QString path = dir.filePath("cleaning.pdf");
  QString err;
  // A write failure is reported with its error text without stopping the test.
  EXPECT_TRUE(WriteReportPdf(doc, path, &err)) << err.toStdString();
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  // A copy is kept only when the variable is set and the caller named the file, so calls without a
  // name never write there.
  if (!keep.isEmpty() && !keepAs.isEmpty()) {
    // QFile::copy refuses to overwrite an existing file, so an older copy is removed first.
    QFile::remove(QDir(keep).filePath(keepAs));
    QFile::copy(path, QDir(keep).filePath(keepAs));
  }
  // -layout keeps each row of the page's columns on one line, which the patterns below rely on
  // when they match a row with \s+ between its cells; "-" sends the text to standard output.
  return RunTool("pdftotext", {"-layout", path, "-"});
}

bool Has(const QString& text, const QString& pattern) {
  return text.contains(QRegularExpression(pattern));
}

// Finds the cleaning section's index from ReportSections() alone, falling back to 0 when it is not
// listed.
size_t CleaningBox(const SectionBoxes&) {
  const auto& sections = ReportSections();
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].section == Section::CleaningInstructions) return i;
  return 0;
}

}  // namespace

TEST(CleaningPage, WorkedExampleReadBackFromThePdf) {
  Report r;
  Build(r, CleaningDesign());
  // The cleaning section alone fits on one page.
  ASSERT_EQ(r.doc.PageCount(), 1);
  EXPECT_TRUE(r.boxes[CleaningBox(r.boxes)].enabled);
  const QString text = PdfText(r.doc, "cleaning-section.pdf");
  ASSERT_FALSE(text.isEmpty());
  // The frame and the project details open the page.
  EXPECT_TRUE(text.contains("Orlena Scalora"));
  EXPECT_TRUE(Has(text, "Project:\\s+Riverside Brackish RO"));
  // The four blocks, in their order.
  const QStringList order = {"Cleaning Chemical Selection", "Array Details", "Foulants",
                             "To clean the plant", "Please send the data collected"};
  // Each heading is searched from where the previous one was found. next > at - 1 means next >=
  // at, so a missing heading (-1) fails, and max keeps at from moving back after a miss.
  int at = 0;
  for (const QString& s : order) {
    const int next = text.indexOf(s, at);
    EXPECT_GT(next, at - 1) << s.toStdString();
    at = std::max(at, next);
  }
  // Lines wrap at the margin and the PDF reader shows runs of blanks as one.
  const QString flat = text.simplified();
  EXPECT_TRUE(flat.contains("The chemical selection comprises Klarion L743 and Klarion L521. The "
                            "cleaners have been automatically selected based on the foulants. The "
                            "chemical selection is based on"));
  // Checked on the raw text as well, so this sentence must stand whole on one line.
  EXPECT_TRUE(text.contains("The chemical selection is based on the most suitable product for the foulants."));
  EXPECT_TRUE(text.contains("The plant consists of two stages."));
  EXPECT_TRUE(Has(text, "Stage One:\\s+2 vessels each containing 6- 8040 Elements"));
  EXPECT_TRUE(Has(text, "Stage Two:\\s+1 vessels each containing 6- 8040 Elements"));
  EXPECT_TRUE(flat.contains("No foulant has been specified. The clean is designed for routine "
                            "maintanance, or the foulant is not known. The foulant level is "
                            "moderate."));
  EXPECT_TRUE(text.contains("The foulant level is moderate."));
  EXPECT_FALSE(text.contains("No other foulants"));
  EXPECT_TRUE(Has(text, "Stage 1\\s+11\\.4kg of Klarion L743\\s+11\\.4kg of Klarion L521"));
  EXPECT_TRUE(Has(text, "Stage 2\\s+5\\.7kg of Klarion L743\\s+5\\.7kg of Klarion L521"));
  EXPECT_TRUE(Has(text, "Total\\s+17\\.0kg of Klarion L743\\s+17\\.0kg of Klarion L521"));
  // With one train the total carries no "(per train)" label; the three-train test expects it.
  EXPECT_FALSE(text.contains("per train)"));
  EXPECT_TRUE(text.contains("at a strength of 2%w/v."));
  EXPECT_TRUE(Has(text, "Stage 1\\s+Stage 2\\n"));
  // The tank row repeats CipTankVolume: 264 and 132 litres.
  EXPECT_TRUE(Has(text, "CIP Tank\\s+264\\.0\\s+132\\.0litres"));
  // Vessels: 2 vessels x 6 elements x 22.0 litres = 264 for stage 1, and 1 x 6 x 22.0 = 132 for
  // stage 2.
  EXPECT_TRUE(Has(text, "Vessels\\s+264\\.0\\s+132\\.0litres"));
  // Pipework at 15 % of the tank: 0.15 x 264 = 39.6 and 0.15 x 132 = 19.8.
  EXPECT_TRUE(Has(text, "Pipework\\s+39\\.6\\s+19\\.8litres"));
  EXPECT_TRUE(flat.contains("Vessel volume is based on 22.0 litres per element"));
  EXPECT_TRUE(text.contains("Pipework volume is based on 15% of the CIP tank."));
  // 68.1 rather than 4 x 17.0 = 68.0 shows the annual figure is taken from the total before it is
  // rounded.
  EXPECT_TRUE(flat.contains("Assuming the system is cleaned 4 times per year, there is an annual "
                            "requirement of 68.1kg of each cleaner for each train."));
  EXPECT_TRUE(flat.contains("to stabilise after the cleaning operation Please send the data "
                            "collected to your Orlena representative for a full assessment of the "
                            "clean."));
}

TEST(CleaningPage, VolumeColumnsAndBoxes) {
  Report r;
  Build(r, CleaningDesign());
  // Only the first page is examined; PageWidth scales the expected column positions.
  const DocPage& page = r.doc.Pages()[0];
  const double pw = r.doc.PageWidth();
  // The stage columns start at 17 % and 29 % of the page width.
  std::vector<double> stageHeads, firstValues;
  for (const DocItem& it : page.items) {
    if (it.kind != DocItem::Kind::Text) continue;
    if (it.text == "Stage 1" || it.text == "Stage 2") stageHeads.push_back(it.x1);
    if (it.text == "264.0") firstValues.push_back(it.x1);
  }
  ASSERT_GE(stageHeads.size(), 2u);
  // The quantity lines also carry Stage 1 and Stage 2 labels, so the last two found are the volume
  // table's heads.
  EXPECT_NEAR(stageHeads[stageHeads.size() - 2], 0.17 * pw, 1);
  EXPECT_NEAR(stageHeads.back(), 0.29 * pw, 1);
  // 264.0 appears twice in stage 1's column, once for the CIP tank and once for the vessels.
  ASSERT_EQ(firstValues.size(), 2u);
  for (double x : firstValues) EXPECT_NEAR(x, 0.17 * pw, 1);

  // Every quantity line puts its two pieces at the same places.
  std::vector<double> secondary, primary;
  for (const DocItem& it : page.items) {
    if (it.kind != DocItem::Kind::Text) continue;
    if (it.text.endsWith("of Klarion L521")) secondary.push_back(it.x1);
    if (it.text.endsWith("of Klarion L743")) primary.push_back(it.x1);
  }
  // There are three lines each: stage 1, stage 2 and the total.
  ASSERT_EQ(secondary.size(), 3u);
  ASSERT_EQ(primary.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(secondary[i], secondary[0]);
    EXPECT_DOUBLE_EQ(primary[i], primary[0]);
  }

  // Five boxes (the details and four blocks), 150 twips apart, nothing
  // crossing a text.
  std::vector<QRectF> boxes, texts;
  for (const DocItem& it : page.items) {
    const QRectF rect(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2));
    if (it.kind == DocItem::Kind::Rect) boxes.push_back(rect.normalized());
    // Texts are shrunk by half a unit on every side, so a text merely touching a box edge or a
    // neighbour does not count as crossing.
    if (it.kind == DocItem::Kind::Text) texts.push_back(rect.normalized().adjusted(0.5, 0.5, -0.5, -0.5));
  }
  ASSERT_EQ(boxes.size(), 5u);
  // From the second box on, each box spans 3 % to 97 % of the width and starts 150 below the
  // previous box's bottom; the first box's sides are not checked.
  for (size_t i = 1; i < boxes.size(); ++i) {
    EXPECT_NEAR(boxes[i].left(), 0.03 * pw, 1);
    EXPECT_NEAR(boxes[i].right(), 0.97 * pw, 1);
    EXPECT_NEAR(boxes[i].top() - boxes[i - 1].bottom(), 150, 1);
  }
  for (const QRectF& t : texts) {
    // Every text lies wholly inside a box or wholly clear of it.
    for (const QRectF& b : boxes) EXPECT_TRUE(b.contains(t) || !b.intersects(t));
    EXPECT_LE(t.bottom(), r.doc.PageHeight());
  }
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) EXPECT_FALSE(texts[i].intersects(texts[j]));
}

TEST(CleaningPage, USUnitsThreeTrainsAndPipe) {
  ProjectState st = CleaningDesign(false);
  st.TrainCount = 3;
  // Pipework is sized by pipe instead of a percentage; these units and this diameter index read
  // back as 20 meters of 65mm pipe.
  st.PipeworkByPercent = false;
  st.PipeLength = 20;
  st.PipeLengthUnit = 1;
  st.PipeDiameterUnit = 1;
  st.PipeDiameterIndex = 4;
  // Foulant choices, manual cleaner selection and a biocide preclean, read back in the last four
  // expectations.
  st.PrimaryFoulant = 0;
  st.SecondaryFoulants[6] = true;
  st.AutoSelectCleaners = 0;
  st.PrecleanBiocide = 2;
  Report r;
  Build(r, st);
  const QString text = PdfText(r.doc, "cleaning-section-us.pdf");
  EXPECT_TRUE(Has(text, "Stage 1\\s+25\\.0lb of Klarion L743\\s+25\\.0lb of Klarion L521"));
  // With three trains the total is labelled per train; \s* allows the longer label to run straight
  // into the quantity column.
  EXPECT_TRUE(Has(text, "Total \\(per train\\)\\s*37\\.5lb of Klarion L743\\s+37\\.5lb"));
  // The totals' quantities stand under the stages' whatever their labels.
  std::vector<double> secondary, primary;
  for (const DocItem& it : r.doc.Pages()[0].items) {
    if (it.kind != DocItem::Kind::Text) continue;
    if (it.text.endsWith("of Klarion L521")) secondary.push_back(it.x1);
    if (it.text.endsWith("of Klarion L743")) primary.push_back(it.x1);
  }
  // There are four lines each now: two stages, the per-train total and the plant total.
  ASSERT_EQ(secondary.size(), 4u);
  ASSERT_EQ(primary.size(), 4u);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(secondary[i], secondary[0]);
    EXPECT_DOUBLE_EQ(primary[i], primary[0]);
  }
  // 112.4 / 3 = 37.47, so the plant total is taken before the per-train figure is rounded to 37.5
  // (3 x 37.5 would give 112.5).
  EXPECT_TRUE(Has(text, "Total \\(plant\\)\\s+112\\.4lb of Klarion L743\\s+112\\.4lb"));
  EXPECT_TRUE(Has(text, "CIP Tank\\s+70\\.0\\s+35\\.0gallons"));
  // Litres converted: 264 / 3.785 = 69.7 and 132 / 3.785 = 34.9, just under the tank's 70 and 35.
  EXPECT_TRUE(Has(text, "Vessels\\s+69\\.7\\s+34\\.9gallons"));
  // The pipe volume does not depend on the tank, so both stages read the same: 20 m of 65 mm bore
  // holds about 66.4 litres, which is 17.5 gallons.
  EXPECT_TRUE(Has(text, "Pipework\\s+17\\.5\\s+17\\.5gallons"));
  const QString flat = text.simplified();
  EXPECT_TRUE(flat.contains("Vessel volume is based on 5.8 gallons per element"));
  EXPECT_TRUE(text.contains("Pipework volume is based on 20 meters of 65mm pipe"));
  // 149.8 is 4 cleans times the unrounded per-train total.
  EXPECT_TRUE(flat.contains("requirement of 149.8lb of each cleaner for each train."));
  EXPECT_TRUE(flat.contains("The cleaners have been selected manually. The system will be "
                            "precleaned with a biocide, using Biozan KQ20."));
  EXPECT_TRUE(text.contains("The primary foulant to be removed is Carbonate Scale."));
  EXPECT_TRUE(text.contains("Also present as a foulant is Silica Scale."));
}

TEST(CleaningPage, OneStagePrintsOneLineAndNoTable) {
  ProjectState st = CleaningDesign();
  // A single stage of 8 vessels, in two trains.
  st.StageCount = 1;
  st.VesselsPerStage[0] = 8;
  st.TrainCount = 2;
  Report r;
  Build(r, st);
  const QString text = PdfText(r.doc);
  EXPECT_TRUE(text.contains("The plant consists of a single stage"));
  EXPECT_TRUE(Has(text, "Vessels To Be Cleaned:\\s+8 vessels each containing 6- 8040 Elements"));
  // The quantity line has no stage label, so it starts its own line.
  EXPECT_TRUE(Has(text, "\\n\\s*11\\.4kg of Klarion L743\\s+11\\.4kg of Klarion L521"));
  EXPECT_FALSE(text.contains("CIP Tank"));
  EXPECT_FALSE(text.contains("Vessel volume is based on"));
  // With no volume table, the strength sentence runs straight into the annual requirement.
  EXPECT_TRUE(Has(text, "%w/v\\.\\s*\\n\\s*Assuming the system is cleaned 4 times per year"));
}

TEST(CleaningPage, NoSectionWithoutACleaningDesign) {
  ProjectState st = CleaningDesign();
  st.CleaningDesigned = false;
  Report r;
  Build(r, st);
  // The checkbox is disabled and no page carries the heading.
  EXPECT_FALSE(r.boxes[CleaningBox(r.boxes)].enabled);
  for (const DocPage& page : r.doc.Pages())
    EXPECT_FALSE(page.lines().join(" ").contains("Cleaning Chemical Selection"));
}

// The print window offers the section as "Cleaning Instructions".
TEST(CleaningPage, PrintWindowPrintsTheSection) {
  RegisterForms();
  // The window reads the global State(). The saved copy and the form registry are restored at
  // scope end, so an early ASSERT return leaves neither changed for later tests.
  const ProjectState saved = State();
  const AtScopeEnd cleanup([&saved] {
    ui::Forms::resetForTests();
    State() = saved;
  });
  State() = CleaningDesign();
  ui::Forms::show("newprint");
  // runQueue is called before find so that the queued show has taken effect.
  ui::Forms::runQueue();
  auto* w = ui::Forms::find<newprint>("newprint");
  ASSERT_NE(w, nullptr);
  // Check10 is expected to be the cleaning section's box, enabled and ticked for a designed plant.
  auto* box = w->findChild<ui::CheckBox*>("Check10");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(box->value(), 1);
  // The window's own document must carry the section heading on exactly one page.
  int found = 0;
  for (const DocPage& p : w->document().Pages())
    if (p.lines().contains("Cleaning Chemical Selection")) ++found;
  EXPECT_EQ(found, 1);
}

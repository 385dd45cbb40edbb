// The report's dechlorination and biocide sections, built through the report
// builder, written to PDF and read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/system.h"
#include "report/ui/biocide_page.h"
#include "report/ui/print_window.h"
#include "report/ui/dechlor_page.h"
#include "report/example_design.h"
#include "report/ui/report_pages.h"

using namespace scl;
using namespace scl::report;

namespace {

// A fixed clock keeps any date or time the report prints the same on every run.
QDateTime FixedClock() { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); }

// Only the one section ticked.
SectionBoxes Only(Section s) {
  // Indexes boxes by position in ReportSections(), so the loop assumes boxes has at least as many
  // entries as there are sections.
  SectionBoxes boxes{};
  const auto& sections = ReportSections();
  for (size_t i = 0; i < sections.size(); ++i) boxes[i].ticked = sections[i].section == s;
  return boxes;
}

// Falls back to 0 when the section is not listed, so a missing section reads the first box instead
// of failing.
size_t BoxOf(Section s) {
  const auto& sections = ReportSections();
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].section == s) return i;
  return 0;
}

// Holds the document and the boxes after building, because BuildReport writes the boxes' enabled
// flags and the tests read them afterwards.
struct Report {
  DocComposer doc{};
  SectionBoxes boxes{};
  QString text;  // the PDF's text, every run of blanks and line ends as one blank
};

// keepAs names a copy of the PDF to keep; when it is null, nothing is kept even if the folder
// variable is set.
void Build(Report& r, const ProjectState& st, Section s, const char* keepAs = nullptr) {
  // Assets are loaded before any page is composed; the report pages draw from them.
  ui::InitAssets();
  r.boxes = Only(s);
  PageContext c{r.doc, st, Tables()};
  c.clock = FixedClock;
  BuildReport(c, r.boxes);
  // The temporary folder and the PDF inside it are removed when Build returns, so the copy and the
  // text read must both happen inside this function.
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  QString err;
  // A failed write returns from Build early, leaving r.text empty, so every later text check in
  // the test also fails.
  ASSERT_TRUE(WriteReportPdf(r.doc, path, &err)) << err.toStdString();
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  // QFile::copy does not overwrite, so a kept file of the same name from an earlier run stays in
  // place.
  if (!keep.isEmpty() && keepAs) QFile::copy(path, QDir(keep).filePath(keepAs));
  QProcess p;
  // The "-" output path makes pdftotext write the text to standard output, where it is read below.
  p.start("pdftotext", {path, "-"});
  p.waitForFinished(60000);
  // simplified() turns each run of blanks and line ends into a single blank, so phrases wrapped
  // across lines in the PDF still match the expected strings.
  r.text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// On the example design of 100 m3/hour at 75% recovery, the flow to be dechlorinated is 100/0.75 =
// 133.33 m3/hour; arrangement 0 gives one pump per train.
ProjectState DechlorPlant() {
  ProjectState st = example::ExampleDesign();
  st.TrainCount = 2;
  st.DechlorProduct = 2;
  st.DechlorTankConc = 20;
  st.DechlorPoint = 1;
  st.FreeChlorine = 1;
  st.DechlorRatio = 1.8;
  st.DosingArrangement[ArrDechlor] = 0;
  return st;
}

ProjectState BiocidePlant() {
  ProjectState st = example::ExampleDesign();
  st.TrainCount = 2;
  st.WaterSourceIndex = 3;
  st.WaterSourceText = "Municipal Supply";
  st.BiocideProduct = 2;
  st.BiocideDose = 50;
  st.BiocideMinutes = 60;
  st.BiocideInterval = 14;
  st.BiocideIntervalUnit = 1;
  st.BiocideIntermittent = 1;
  st.BiocideTankConc = 100;
  st.BiocideOwnChoice = 0;
  st.DosingArrangement[ArrBiocide] = 0;
  return st;
}

// Each search starts just after the previous match, so the parts must appear in this order; a
// missing part does not move the start, so the next part is searched from the same place.
void ExpectInOrder(const QString& text, const QStringList& parts) {
  qsizetype at = 0;
  for (const QString& part : parts) {
    const qsizetype found = text.indexOf(part, at);
    EXPECT_GE(found, 0) << "missing after position " << at << ": " << part.toStdString()
                        << "\nin: " << text.toStdString();
    if (found >= 0) at = found + part.size();
  }
}

// Same helper as in the pump block test: rectangles in page order.
std::vector<const DocItem*> Rects(const DocPage& page) {
  std::vector<const DocItem*> out;
  for (const DocItem& it : page.items)
    if (it.kind == DocItem::Kind::Rect) out.push_back(&it);
  return out;
}

const DocItem* FindText(const DocPage& page, const QString& text) {
  for (const DocItem& it : page.items)
    if (it.kind == DocItem::Kind::Text && it.text == text) return &it;
  return nullptr;
}

// Passing a keep name saves this PDF when the screenshot folder is set.
TEST(DechlorinationSection, MetricPageReadBack) {
  Report r;
  Build(r, DechlorPlant(), Section::Dechlorination, "dechlorination-section.pdf");
  ASSERT_EQ(r.doc.PageCount(), 1);
  ExpectInOrder(r.text,
                {"Project Details", "Dechlorination",
                 "The feed water contains 1mg/l of free chlorine.",
                 "A ratio of 1.8mg of sodium bisulphite to 1mg/l of free chlorine has been selected.",
                 "Therefore 1.80mg/l of sodium bisulphite will be required.",
                 "The water will be dechlorinated after the media filters. With a permeate flowrate "
                 "of 100m3/hour and a system recovery of 75% the flowrate to be dechlorinated is "
                 "133.33m3/hour",
                 "The system will use a solution of sodium metabisulphite.",
                 "The delivered product will be diluted to a strength of 20% w/v on site.",
                 "Pump Rate", "Pump Rate:", "1.20 l/hour", "Usage:",
                 "5.76 kg per day of Sodium metabisulphite powder.", "Dosing Pump Design",
                 "There is one dosing pump and chemical tank per membrane train.",
                 "With 2 trains, each pump will deliver 0.60l/hour"});
  // Four boxes: the project block, the opening block, the pump-rate block and
  // the design block, each below the one before.
  const DocPage& page = r.doc.Pages().front();
  const auto rects = Rects(page);
  ASSERT_EQ(rects.size(), 4u);
  // Each box's top must lie below the bottom of the box before it, so the boxes neither overlap
  // nor touch.
  for (size_t i = 1; i < rects.size(); ++i) EXPECT_GT(rects[i]->y1, rects[i - 1]->y2);
  const DocItem* title = FindText(page, "Dechlorination");
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->font.bold);
  const DocItem* value = FindText(page, "1.20 l/hour");
  ASSERT_TRUE(value);
  // Values are placed at 0.18 of the page width; the 1-twip tolerance allows for rounding in the
  // builder.
  EXPECT_NEAR(value->x1, 0.18 * r.doc.PageWidth(), 1);
  EXPECT_FALSE(r.doc.FontBold());
}

// Dosing before the filters adds the 3% filter loss: 133.33 × 1.03 = 137.33 m3/hour.
TEST(DechlorinationSection, USPageBeforeTheFiltersWithVodovizav) {
  ProjectState st = DechlorPlant();
  st.Region = kRegionAmerica;
  st.UnitSystem = UnitsUS;
  st.DechlorProduct = 1;
  st.DechlorPoint = 0;
  st.DechlorTankConc = 100;
  st.FilterLossPct = 3;
  st.DosingArrangement[ArrDechlor] = 1;
  st.PumpCount[PumpDechlor] = 2;
  Report r;
  Build(r, st, Section::Dechlorination);
  ExpectInOrder(r.text,
                {"The water will be dechlorinated before the media filters.",
                 "allowing for a water loss across the filters of 3%, the flowrate to be "
                 "dechlorinated is 137.33m3/hour",
                 "The system will use Vodovizav 30.", "Pump Rate:", "5.22USGPD", "Usage:",
                 "43.51 lb per day of Vodovizav 30.",
                 "There is a common dosing set for all the membrane trains.",
                 "With 2 pumps, each pump will deliver 2.61USGPD",
                 "With all pumps and one train operating each pump will deliver 1.31USGPD",
                 "With one pump and one train operating each pump will deliver 2.61USGPD"});
  // With the tank strength at 100, the product is not diluted, so no dilution sentence appears
  // anywhere.
  EXPECT_EQ(r.text.indexOf("diluted"), -1);
}

// Without a dechlorination chemical, the section's box is disabled and its title never reaches the
// PDF, even though the box was ticked.
TEST(DechlorinationSection, OfferedOnlyWithAChemical) {
  ProjectState st = DechlorPlant();
  st.DechlorProduct = 0;
  Report r;
  Build(r, st, Section::Dechlorination);
  EXPECT_FALSE(r.boxes[BoxOf(Section::Dechlorination)].enabled);
  EXPECT_EQ(r.text.indexOf("Dechlorination"), -1);
}

// Zero recovery leaves the flow undefined, so the flow, rate and usage print "n/a" and the design
// block is left out.
TEST(DechlorinationSection, NoRecoveryLeavesTheDesignOut) {
  ProjectState st = DechlorPlant();
  st.Recovery = 0;
  Report r;
  Build(r, st, Section::Dechlorination);
  ExpectInOrder(r.text, {"the flowrate to be dechlorinated is n/a The system", "Pump Rate: n/a",
                         "Usage: n/a"});
  EXPECT_EQ(r.text.indexOf("Dosing Pump Design"), -1);
}

// Usage is the dose times the feed flow over the application time: 133.33 m3/hour × 50 mg/l for 60
// minutes gives 6.67 kg; the per-train rate is half the pump rate.
TEST(BiocideSectionPage, MetricPageReadBack) {
  Report r;
  Build(r, BiocidePlant(), Section::Biocide, "biocide-section.pdf");
  ASSERT_EQ(r.doc.PageCount(), 1);
  ExpectInOrder(r.text,
                {"Project Details", "Biocide Dosing", "Water Source : Municipal Supply",
                 "Biocide Selected: Biozan KQ20",
                 "The biocide selection and dose rate has been based on the water source and "
                 "temperature.",
                 "A dose of 50mg/l of Biozan KQ20 has been recommended.",
                 "This should be applied for 60 minutes every 14 days",
                 "The feed flow rate to the RO system is 133.33m3/hour", "Pump Rate", "Pump Rate:",
                 "5.43 l/hour", "Usage:", "6.67 kg per application.", "Dosing Pump Design",
                 "There is one dosing pump and chemical tank per membrane train.",
                 "With 2 trains, each pump will deliver 2.71l/hour"});
  EXPECT_EQ(r.text.indexOf("diluted"), -1);
  const DocPage& page = r.doc.Pages().front();
  EXPECT_EQ(Rects(page).size(), 4u);
  const DocItem* value = FindText(page, "5.43 l/hour");
  ASSERT_TRUE(value);
  EXPECT_NEAR(value->x1, 0.18 * r.doc.PageWidth(), 1);
}

// The own-choice flag switches the basis wording, and a tank strength of 50 adds the dilution
// sentence.
TEST(BiocideSectionPage, USOwnSettingsDiluted) {
  ProjectState st = BiocidePlant();
  st.Region = kRegionAmerica;
  st.UnitSystem = UnitsUS;
  st.BiocideOwnChoice = 1;
  st.BiocideTankConc = 50;
  Report r;
  Build(r, st, Section::Biocide);
  ExpectInOrder(r.text, {"The biocide selection and dose rate have been manually set.",
                         "A dose of 50mg/l of Biozan KQ20 has been recommended.",
                         "The biocide will be diluted to a strength of 50% on site.", "Pump Rate:",
                         "68.79USGPD", "Usage:", "14.67 lb per application.",
                         "With 2 trains, each pump will deliver 34.40USGPD"});
}

// Continuous dosing at 3 mg/l: 133.33 m3/hour × 3 mg/l × 24 hours = 9.60 kg per day; with 2 pumps
// and 2 trains, each pump gives 0.19 on its own and 0.10 with one train.
TEST(BiocideSectionPage, ContinuousCommonSet) {
  ProjectState st = BiocidePlant();
  st.BiocideProduct = 3;
  st.BiocideDose = 3;
  st.BiocideIntermittent = Value::boolean(false);
  st.DosingArrangement[ArrBiocide] = 1;
  st.PumpCount[PumpBiocide] = 2;
  Report r;
  Build(r, st, Section::Biocide);
  ExpectInOrder(r.text, {"Biocide Selected: Biozan MT2", "This should be applied continuously.",
                         "Pump Rate:", "0.39 l/hour", "Usage:", "9.60 kg per day.",
                         "With 2 pumps, each pump will deliver 0.19l/hour",
                         "With all pumps and one train operating each pump will deliver 0.10l/hour",
                         "With one pump and one train operating each pump will deliver 0.19l/hour"});
}

// Without a biocide product, the section is disabled and its title is absent.
TEST(BiocideSectionPage, OfferedOnlyWithABiocide) {
  ProjectState st = BiocidePlant();
  st.BiocideProduct = 0;
  Report r;
  Build(r, st, Section::Biocide);
  EXPECT_FALSE(r.boxes[BoxOf(Section::Biocide)].enabled);
  EXPECT_EQ(r.text.indexOf("Biocide Dosing"), -1);
}

// With both sections ticked, each starts its own page, and dechlorination comes first in the
// builder's order.
TEST(DosingSections, EachOnAPageOfItsOwnInTheBuildersOrder) {
  ui::InitAssets();
  ProjectState st = BiocidePlant();
  st.DechlorProduct = 2;
  st.DechlorTankConc = 20;
  DocComposer doc;
  SectionBoxes boxes{};
  const auto& sections = ReportSections();
  for (size_t i = 0; i < sections.size(); ++i)
    boxes[i].ticked = sections[i].section == Section::Dechlorination ||
                      sections[i].section == Section::Biocide;
  PageContext c{doc, st, Tables()};
  c.clock = FixedClock;
  BuildReport(c, boxes);
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_TRUE(FindText(doc.Pages()[0], "Dechlorination"));
  EXPECT_TRUE(FindText(doc.Pages()[1], "Biocide Dosing"));
}

}  // namespace

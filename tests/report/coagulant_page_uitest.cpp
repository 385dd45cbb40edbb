// The report's coagulant section, written to PDF and read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/enums.h"
#include "core/state.h"
#include "core/tables.h"
#include "platform/system.h"
#include "report/ui/coagulant_page.h"
#include "report/ui/print_window.h"
#include "report/ui/report_pages.h"
#include "support/run_tool.h"

using namespace scl;
using namespace scl::report;

namespace {

using scl::test::RunTool;

// 100 m3/hour at 75 %, filter loss 3 %, Floccor 6600 at 0.5 / 2 / 4 mg/l in a
// 50 % tank, two pumps in the common set, two trains.
ProjectState CoagulantDesign(bool metric) {
  ProjectState s;
  s.Region = metric ? kRegionEurope : kRegionAmerica;
  s.UnitSystem = UnitSystemForRegion(s.Region);
  // Region picks the unit system; the plant's values are set after ApplyStartupValues so the
  // startup values cannot replace them.
  ApplyStartupValues(s);
  s.PlantName = "Harbour Works";
  s.FlowUnit = FlowM3PerHour;
  // 100 m3/hour of permeate at 75 % recovery is 133.33 m3/hour of feed; the 3 % filter loss makes
  // 133.33 x 1.03 = 137.33. Both figures are read back below.
  s.PermeateFlow = 100;
  s.Recovery = 75;
  s.TrainCount = 2;
  s.FilterLossPct = 3;
  s.WaterSourceIndex = 6;
  s.WaterSourceText = "Waste Water";
  s.CoagulantProduct = 4;
  s.CoagulantMode = 0;
  // Indices 1, 2 and 3 hold the minimum, average and maximum doses, as the page prints them.
  s.CoagulantDose[1] = 0.5;
  s.CoagulantDose[2] = 2;
  s.CoagulantDose[3] = 4;
  s.CoagulantTankConc = 50;
  s.PumpCount[PumpCoagulant] = 2;
  return s;
}

// One build's read-back: the pdftotext text of each page, pdfinfo's output and the section
// checkboxes.
struct Report {
  QStringList pages;
  QString info;
  SectionBoxes boxes{};
};

Report Build(const ProjectState& st, const char* keepAs = nullptr) {
  ui::InitAssets();
  DocComposer doc;
  PageContext c{doc, st, Tables()};
  c.clock = [] { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); };
  Report r;
  // The coagulant section alone.
  for (size_t i = 0; i < r.boxes.size(); ++i)
    r.boxes[i].ticked = ReportSections()[i].section == Section::Coagulant;
  // Relies on boxes sharing the order of ReportSections().
  BuildReport(c, r.boxes);
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  QString err;
  EXPECT_TRUE(WriteReportPdf(doc, path, &err)) << err.toStdString();
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (!keep.isEmpty() && keepAs) {
    QFile::remove(QDir(keep).filePath(keepAs));
    QFile::copy(path, QDir(keep).filePath(keepAs));
  }
  r.info = RunTool("pdfinfo", {path});
  const QString text = RunTool("pdftotext", {"-layout", path, "-"});
  // pdftotext separates pages with a form feed (character 12). Blank pieces are dropped, so a
  // report with no section gives an empty list.
  for (const QString& p : text.split(QChar(12)))
    if (!p.trimmed().isEmpty()) r.pages << p;
  return r;
}

bool Matches(const QString& text, const QString& pattern) {
  return text.contains(QRegularExpression(pattern));
}

// A sentence as the page may wrap it: any run of blanks or a line end
// between its words.
bool HasSentence(const QString& text, const QString& sentence) {
  QStringList words = sentence.split(' ', Qt::SkipEmptyParts);
  // Each word is escaped so a dot or bracket in it matches literally. For example, "loss of 3%"
  // becomes loss\s+of\s+3%.
  for (QString& w : words) w = QRegularExpression::escape(w);
  return Matches(text, words.join("\\s+"));
}

// Returns -1 when the section is not listed.
int CoagulantBox() {
  for (size_t i = 0; i < ReportSections().size(); ++i)
    if (ReportSections()[i].section == Section::Coagulant) return static_cast<int>(i);
  return -1;
}

}  // namespace

TEST(CoagulantPage, MetricSectionAsPdf) {
  const Report r = Build(CoagulantDesign(true), "coagulant-report.pdf");
  ASSERT_EQ(r.pages.size(), 1);
  const QString& p = r.pages[0];
  EXPECT_TRUE(p.contains("Project Details"));
  EXPECT_TRUE(Matches(p, "Project:\\s+Harbour Works"));
  EXPECT_TRUE(p.contains("Coagulant Dosing"));
  EXPECT_TRUE(p.contains("Water Source : Waste Water"));
  EXPECT_TRUE(p.contains("Coagulant Selected: Floccor 6600"));
  EXPECT_TRUE(p.contains(
      "The coagulant selection and dose rate has been based on typical figures for this type of water."));
  EXPECT_TRUE(p.contains("The average coagulant dose has been set at 2mg/l."));
  EXPECT_TRUE(p.contains("The minimum coagulant dose has been set at 0.5mg/l."));
  EXPECT_TRUE(p.contains("The maximum coagulant dose has been set at 4mg/l."));
  EXPECT_TRUE(p.contains("The feed flow rate to the RO system is 133.33m3/hour"));
  EXPECT_TRUE(HasSentence(p, "A loss of 3% has been allowed across the media filters, therefore the "
                             "average feed flow to the RO will be 137.33m3/hour"));
  EXPECT_TRUE(p.contains("The coagulant will be diluted to a strength of 50% w/v on site."));

  // The table, in its order.
  EXPECT_TRUE(Matches(p, "Dose\\s+Pump Rate\\s+Useage"));
  // Litres of solution as the window shows them (Floccor 6600 weighs 1.52).
  EXPECT_TRUE(Matches(p, "0.5mg/l\\s+0.09 l/hour\\s+1.65 kg/day"));
  EXPECT_TRUE(Matches(p, "2mg/l\\s+0.36 l/hour\\s+6.59 kg/day"));
  EXPECT_TRUE(Matches(p, "4mg/l\\s+0.72 l/hour\\s+13.18 kg/day"));
  // The minimum row comes before the maximum row.
  EXPECT_LT(p.indexOf("0.09 l/hour"), p.indexOf("0.72 l/hour"));

  // The design: maximum, average, minimum.
  const int design = p.indexOf("Dosing Pump Design");
  const int max = p.indexOf("Maximum Dose.");
  const int avg = p.indexOf("Average Dose.");
  const int min = p.indexOf("Minimum Dose.");
  EXPECT_LT(p.indexOf("Useage"), design);
  EXPECT_LT(design, max);
  EXPECT_LT(max, avg);
  EXPECT_LT(avg, min);
  const QRegularExpression group(
      "With 2 pumps, each pump will deliver ([0-9.]+)l/hour\\s+"
      "With all pumps and one train operating each pump will deliver ([0-9.]+)l/hour\\s+"
      "With one pump and one train operating each pump will deliver ([0-9.]+)l/hour");
  // The maximum's 0.72 l/hour over 2 pumps is 0.36 each; with one of the two trains running it is
  // 0.18; with one pump and one train it is 0.36. The minimum's 0.045 and 0.0225 print as 0.05 and
  // 0.02.
  const QStringList expected[3] = {{"0.36", "0.18", "0.36"}, {"0.18", "0.09", "0.18"},
                                   {"0.05", "0.02", "0.05"}};
  // Each group is searched from the end of the previous match, so the three groups must appear in
  // the order maximum, average, minimum.
  int at = max;
  for (const QStringList& e : expected) {
    const auto m = group.match(p, at);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(QStringList({m.captured(1), m.captured(2), m.captured(3)}), e);
    at = m.capturedEnd();
  }
  // The coagulant groups carry no arrangement sentence.
  EXPECT_FALSE(p.contains("There is a common dosing set"));
}

TEST(CoagulantPage, UsUnitsAndOwnChoice) {
  ProjectState s = CoagulantDesign(false);
  s.CoagulantMode = 2;
  s.CoagulantTankConc = 100;
  s.WaterSourceText = "";  // no source named: the label alone
  const Report r = Build(s);
  ASSERT_EQ(r.pages.size(), 1);
  const QString& p = r.pages[0];
  EXPECT_TRUE(p.contains("The coagulant selection and dose rate has been manually entered."));
  EXPECT_TRUE(Matches(p, "Water Source :\\s*\\n"));
  EXPECT_FALSE(p.contains("diluted"));
  // At 100 % the US rates are half those of the 50 % tank.
  EXPECT_TRUE(Matches(p, "0.5mg/l\\s+0.29 USGPD\\s+3.63lb/day"));
  EXPECT_TRUE(Matches(p, "4mg/l\\s+2.29 USGPD\\s+29.00lb/day"));
  EXPECT_TRUE(Matches(p, "With 2 pumps, each pump will deliver 1.14USGPD"));
}

TEST(CoagulantPage, OnlyWithACoagulant) {
  ProjectState s = CoagulantDesign(true);
  s.CoagulantProduct = 0;
  const Report r = Build(s);
  EXPECT_TRUE(r.pages.isEmpty());
  // Without a product nothing is printed and the box is disabled.
  EXPECT_FALSE(r.boxes[static_cast<size_t>(CoagulantBox())].enabled);
}

// Report sections whose text runs past the foot of a page: every page the
// text runs on to has the page frame, every text of a block lies inside the
// block's box on its own page, and nothing reaches into the footer.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <map>
#include <QFile>
#include <QTemporaryDir>

#include "platform/commondialog.h"
#include "platform/system.h"
#include "report/example_design.h"
#include "report/ui/print_window.h"
#include "report/ui/report_pages.h"
#include "support/run_tool.h"

using namespace scl;
using namespace scl::report;

namespace {

constexpr double kLetterWidth = 12240, kLetterHeight = 15840;

using scl::test::RunTool;

size_t BoxOf(Section s) {
  const auto& sections = ReportSections();
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].section == s) return i;
  return 0;
}

struct Report {
  DocComposer doc{};
  SectionBoxes boxes{};
};

// Builds the report with the given sections ticked, on Letter paper when
// asked. With SCALORA_SCREENSHOTS set, keeps the PDF and a PNG of each page.
void Build(Report& r, const ProjectState& st, std::initializer_list<Section> ticked,
           bool letter = false, const char* keepAs = nullptr) {
  ui::InitAssets();
  for (size_t i = 0; i < r.boxes.size(); ++i) r.boxes[i].ticked = false;
  for (Section s : ticked) r.boxes[BoxOf(s)].ticked = true;
  if (letter) r.doc.SetPageSize(kLetterWidth, kLetterHeight);
  PageContext c{r.doc, st, Tables()};
  c.clock = [] { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); };
  BuildReport(c, r.boxes);
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (!keep.isEmpty() && keepAs) {
    const QString pdf = QDir(keep).filePath(QString(keepAs) + ".pdf");
    QFile::remove(pdf);
    QString err;
    EXPECT_TRUE(WriteReportPdf(r.doc, pdf, &err)) << err.toStdString();
    RunTool("pdftoppm", {"-png", "-r", "60", pdf, QDir(keep).filePath(keepAs)});
  }
}

QRectF Rect(const DocItem& it) {
  return QRectF(QPointF(std::min(it.x1, it.x2), std::min(it.y1, it.y2)),
                QPointF(std::max(it.x1, it.x2), std::max(it.y1, it.y2)));
}

// The page frame's texts: the 32 pt title and the 6 pt footer and contacts.
bool FrameText(const DocItem& it) { return it.font.size == 32 || it.font.size == 6; }
// The scaling-potential page's disclaimer: the one italic text of the body.
bool FreeText(const DocItem& it) { return it.font.italic && !FrameText(it); }

// Every page carries the whole frame; every other text lies inside a hollow
// box of its page, clear of every box edge and of every other text; the
// disclaimer stands apart from the boxes; and nothing but the footer reaches
// below the footer's top.
void ExpectFramedAndBoxed(const DocComposer& d) {
  const double PW = d.PageWidth(), PH = d.PageHeight();
  const double footerTop = FooterTop(d);
  for (int p = 0; p < d.PageCount(); ++p) {
    SCOPED_TRACE(QString("page %1").arg(p + 1).toStdString());
    const auto& items = d.Pages()[static_cast<size_t>(p)].items;
    bool logo = false, background = false, title = false, date = false, version = false,
         contact = false;
    std::vector<QRectF> boxes, texts;
    std::vector<QString> names;
    std::vector<bool> free;
    for (const DocItem& it : items) {
      const QRectF r = Rect(it);
      // By its edges: a line or an empty bar has no area for QRectF::contains.
      EXPECT_TRUE(r.left() >= 0 && r.top() >= 0 && r.right() <= PW && r.bottom() <= PH)
          << "off the paper: " << it.text.toStdString();
      logo |= it.picture == ":/assets/logo.svg";
      background |= it.picture == ":/assets/background.svg";
      title |= it.text == "Orlena Scalora" && it.font.size == 32;
      date |= it.text == "04-Dec-2026  9:05" && it.y1 == footerTop;
      version |= it.text.startsWith("Orlena Scalora Version -");
      contact |= it.text == "2150 Lakeview Parkway" && it.y1 == footerTop;
      if (it.kind == DocItem::Kind::Rect && it.fill == 1) boxes.push_back(r);
      if (it.kind == DocItem::Kind::Text && !FrameText(it)) {
        texts.push_back(r.adjusted(0.5, 0.5, -0.5, -0.5));
        names.push_back(it.text);
        free.push_back(FreeText(it));
      }
      const bool footer = it.kind == DocItem::Kind::Text && it.font.size == 6;
      const bool picture = it.kind == DocItem::Kind::Picture;
      if (!footer && !picture) {
        EXPECT_LE(r.bottom(), footerTop) << "into the footer: " << it.text.toStdString();
      }
    }
    EXPECT_TRUE(logo && background && title && date && version && contact)
        << "frame incomplete: logo " << logo << " background " << background << " title "
        << title << " date " << date << " version " << version << " contact " << contact;
    for (size_t i = 0; i < texts.size(); ++i) {
      bool held = false;
      for (const QRectF& b : boxes) {
        EXPECT_TRUE(b.contains(texts[i]) || !b.intersects(texts[i]))
            << "a box edge crosses " << names[i].toStdString();
        held |= b.contains(texts[i]);
      }
      if (free[i])
        EXPECT_FALSE(held) << "the disclaimer inside a box";
      else
        EXPECT_TRUE(held) << "outside every box: " << names[i].toStdString();
      for (size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(texts[i].intersects(texts[j]))
            << "texts overlap: " << names[i].toStdString() << " / " << names[j].toStdString();
    }
  }
}

// Body texts of a page (not the frame's), grouped into lines by their top.
std::map<double, std::vector<const DocItem*>> BodyLines(const DocComposer& d, int page) {
  std::map<double, std::vector<const DocItem*>> lines;
  for (const DocItem& it : d.Pages()[static_cast<size_t>(page)].items)
    if (it.kind == DocItem::Kind::Text && !FrameText(it) && !FreeText(it))
      lines[std::round(it.y1)].push_back(&it);
  return lines;
}
bool AllBold(const std::vector<const DocItem*>& line) {
  return std::all_of(line.begin(), line.end(), [](const DocItem* i) { return i->font.bold; });
}

// The bottom edge of the "Project Details" box on a page, or -1: the box
// that holds its heading or its last line.
double ProjectDetailsBottom(const DocComposer& d, int page) {
  double bottom = -1;
  for (const DocItem& box : d.Pages()[static_cast<size_t>(page)].items) {
    if (box.kind != DocItem::Kind::Rect || box.fill != 1) continue;
    for (const DocItem& it : d.Pages()[static_cast<size_t>(page)].items)
      if (it.kind == DocItem::Kind::Text &&
          (it.text == "Project Details" || it.text.startsWith("System Recovery:")) &&
          Rect(box).contains(Rect(it).adjusted(0.5, 0.5, -0.5, -0.5)))
        bottom = std::max(bottom, Rect(box).bottom());
  }
  return bottom;
}

// Blocks hold together: a block that runs on from one page to the next
// (its box reaching the foot of the body, the next page continuing it) does
// not fit on one page, unless it is the "Project Details" block or the
// section's first block, which keep together; no page ends with a heading
// whose text goes on over the page, nor with the "Project Details" block (or
// its last part) whose section goes on over the page; and no box holds
// nothing but a heading.
void ExpectBlocksWhole(const DocComposer& d) {
  const double bodyBottom = FooterTop(d) - 60, bodyTop = FrameBodyTop(d);
  auto boxes = [&](int p) {
    std::vector<QRectF> out;
    for (const DocItem& it : d.Pages()[static_cast<size_t>(p)].items)
      if (it.kind == DocItem::Kind::Rect && it.fill == 1 && Rect(it).width() > 0.9 * d.PageWidth())
        out.push_back(Rect(it));
    return out;
  };
  for (int p = 0; p < d.PageCount(); ++p) {
    SCOPED_TRACE(QString("page %1").arg(p + 1).toStdString());
    const auto lines = BodyLines(d, p);
    for (const QRectF& b : boxes(p)) {
      bool content = false, any = false;
      for (const auto& [y, line] : lines)
        if (y > b.top() - 1 && y < b.bottom()) {
          any = true;
          // The chart's box holds its title and bold labels only.
          content |= !AllBold(line) || line[0]->text == "Saturation Indicies";
        }
      EXPECT_TRUE(!any || content) << "a heading alone in its box at " << b.top();
    }
    if (p + 1 >= d.PageCount() || !d.IsContinuationPage(p + 1) || lines.empty()) continue;
    const auto next = BodyLines(d, p + 1);
    if (!next.empty()) {
      EXPECT_FALSE(AllBold(lines.rbegin()->second) && !AllBold(next.begin()->second))
          << "heading alone at the foot: " << lines.rbegin()->second[0]->text.toStdString();
    }
    EXPECT_FALSE(lines.rbegin()->second[0]->text.startsWith("System Recovery:"))
        << "the Project Details block alone at the foot of the page";
    // The block split over the break, and the height of its text on both.
    const double details = ProjectDetailsBottom(d, p), detailsNext = ProjectDetailsBottom(d, p + 1);
    for (const QRectF& b : boxes(p)) {
      if (std::abs(b.bottom() - bodyBottom) > 1) continue;
      // The project block and the block under it keep together.
      if (std::abs(b.bottom() - details) < 1 || std::abs(b.top() - (details + 150)) < 1) continue;
      double lowest = b.top();
      for (const auto& [y, line] : lines)
        if (y > b.top() - 1 && y < b.bottom())
          for (const DocItem* it : line) lowest = std::max(lowest, it->y2);
      for (const QRectF& c : boxes(p + 1)) {
        if (std::abs(c.top() - bodyTop) > 1 || std::abs(c.bottom() - detailsNext) < 1) continue;
        // A block that starts on that page opens with its heading; one that
        // goes on from the page before does not.
        const std::vector<const DocItem*>* first = nullptr;
        for (const auto& [y, line] : next)
          if (y > c.top() - 1 && y < c.bottom()) {
            first = &line;
            break;
          }
        if (!first || AllBold(*first)) continue;
        double end = c.top();
        for (const auto& [y, line] : next)
          if (y > c.top() - 1 && y < c.bottom())
            for (const DocItem* it : line) end = std::max(end, it->y2);
        EXPECT_GT((lowest - b.top()) + (end - c.top()), bodyBottom - bodyTop + 1)
            << "a block that fits on one page split at " << b.top();
      }
    }
  }
}

// All texts of the document, in order, joined by blanks.
QString AllText(const DocComposer& d) {
  QStringList out;
  for (const DocPage& p : d.Pages())
    for (const DocItem& it : p.items)
      if (it.kind == DocItem::Kind::Text && !FrameText(it)) out << it.text;
  return out.join(' ');
}

QString LongName(int words) {
  QString name;
  for (int i = 0; i < words; ++i) name += QString("Plant%1 ").arg(i);
  return name + "End";
}

}  // namespace

TEST(PageOverflow, LayoutCheckSeesUnboxedTextsAndMissingFrames) {
  Report r;
  Build(r, example::ExampleDesign(true), {Section::AntiscalantProjection});
  ExpectFramedAndBoxed(r.doc);
  // A text outside every box.
  DocComposer& d = r.doc;
  d.SetFontSize(10);
  d.SetFontItalic(false);
  d.SetCursorX(d.MarginLeft());
  d.SetCursorY(0.05 * d.PageHeight());
  d.PrintText("stray");
  EXPECT_NONFATAL_FAILURE(ExpectFramedAndBoxed(d), "outside every box: stray");
  // A page without the frame.
  Report bare;
  Build(bare, example::ExampleDesign(true), {Section::AntiscalantProjection});
  bare.doc.NewPage();
  EXPECT_NONFATAL_FAILURE(ExpectFramedAndBoxed(bare.doc), "frame incomplete");
}

// A plant with every section designed.
ProjectState EverySection(bool metric) {
  ProjectState st = example::ExampleDesign(metric);
  st.CoagulantProduct = 4;
  st.CoagulantDose[1] = 0.5;
  st.CoagulantDose[2] = 2;
  st.CoagulantDose[3] = 4;
  st.CoagulantTankConc = 50;
  st.PumpCount[PumpCoagulant] = 2;
  st.DechlorProduct = 2;
  st.DechlorTankConc = 20;
  st.DechlorPoint = 1;
  st.FreeChlorine = 1;
  st.DechlorRatio = 1.8;
  st.WaterSourceIndex = 3;
  st.WaterSourceText = "Municipal Supply";
  st.BiocideProduct = 2;
  st.BiocideDose = 50;
  st.BiocideMinutes = 60;
  st.BiocideInterval = 14;
  st.BiocideIntervalUnit = 1;
  st.BiocideIntermittent = 1;
  st.BiocideTankConc = 100;
  st.StageCount = 3;
  st.VesselsPerStage[0] = 12;
  st.VesselsPerStage[1] = 6;
  st.VesselsPerStage[2] = 3;
  st.CleaningVolume[0] = 3400;
  st.CleaningVolume[1] = 1700;
  st.CleaningVolume[2] = 850;
  st.CipTankVolume[0] = 900;
  st.CipTankVolume[1] = 450;
  st.CipTankVolume[2] = 225;
  st.PrimaryCleaner = 2;
  st.SecondaryCleaner = 1;
  st.CleaningDesigned = true;
  return st;
}

// Plant names from a few lines long to long enough to fill the "Project
// Details" block past the foot of the page, on every section page that
// carries boxed blocks, on A4 and on Letter paper: the lengths step so that
// the breaks fall at every place in the blocks, between blocks, in a table,
// just before a block's last line ends, and around the disclaimer.
TEST(PageOverflow, LongPlantNamesOnEverySectionPage) {
  const std::initializer_list<Section> sections = {
      Section::Summary,        Section::AntiscalantProjection, Section::ScalingPotential,
      Section::Dechlorination, Section::Coagulant,             Section::Biocide,
      Section::CleaningInstructions};
  for (int words = 20; words <= 1000; words += 53) {
    for (const bool letter : {false, true}) {
      const QString paper = letter ? "Letter" : "A4";
      SCOPED_TRACE(QString("%1 words on %2").arg(words).arg(paper).toStdString());
      ProjectState st = EverySection(!letter);
      st.PlantName = LongName(words).toStdString();
      Report r;
      const QString keep = QString("overflow-name%1-%2").arg(words).arg(letter ? "letter" : "a4");
      const bool keepIt = words == 179 || words == 868;
      Build(r, st, sections, letter, keepIt ? keep.toUtf8().constData() : nullptr);
      // Each section starts a page of its own; the composer starts the rest.
      int started = 0;
      for (int p = 0; p < r.doc.PageCount(); ++p) started += !r.doc.IsContinuationPage(p);
      EXPECT_EQ(started, 7);
      if (words >= 179) {
        EXPECT_GT(r.doc.PageCount(), 7);
      }
      ExpectFramedAndBoxed(r.doc);
      ExpectBlocksWhole(r.doc);
      // Nothing is lost: every section's page has the whole name, and each
      // section's last lines made it.
      const QString all = AllText(r.doc);
      EXPECT_EQ(all.count(QString("Plant%1 End").arg(words - 1)), 7);
      for (const char* last :
           {"The raw water will be dechlorinated", "51.00ppm 100% H2SO4", "Calcium Phosphate",
            "While every effort", "Minimum Dose.", "Biocide Dosing",
            "for a full assessment of the clean."})
        EXPECT_TRUE(all.contains(last)) << last;
      EXPECT_EQ(all.count("Dosing Pump Design"), 3);
    }
  }
}

// The cleaning section of a large plant in US units on Letter paper: three
// stages, each with its column of volumes, and every note the section has.
TEST(PageOverflow, LongCleaningSectionOnLetterPaper) {
  ProjectState st = example::ExampleDesign(false);
  st.PlantName = "Westfield Municipal Brackish Water Reverse Osmosis Plant, Second Extension";
  st.TrainCount = 3;
  st.StageCount = 3;
  st.VesselsPerStage[0] = 12;
  st.VesselsPerStage[1] = 6;
  st.VesselsPerStage[2] = 3;
  st.CleaningVolume[0] = 3400;
  st.CleaningVolume[1] = 1700;
  st.CleaningVolume[2] = 850;
  st.CipTankVolume[0] = 900;
  st.CipTankVolume[1] = 450;
  st.CipTankVolume[2] = 225;
  st.PrimaryCleaner = 2;
  st.SecondaryCleaner = 1;
  st.PipeworkByPercent = false;
  st.PipeLength = 20;
  st.PipeLengthUnit = 1;
  st.PipeDiameterUnit = 1;
  st.PipeDiameterIndex = 4;
  st.PrimaryFoulant = 0;
  for (int i = 1; i <= 7; ++i) st.SecondaryFoulants[i] = true;
  st.AutoSelectCleaners = 0;
  st.PrecleanBiocide = 2;
  st.CleaningDesigned = true;
  Report r;
  Build(r, st, {Section::CleaningInstructions}, true, "overflow-cleaning-letter");
  ASSERT_GE(r.doc.PageCount(), 2);
  EXPECT_TRUE(r.doc.IsContinuationPage(1));
  ExpectFramedAndBoxed(r.doc);
  const QString all = AllText(r.doc);
  EXPECT_TRUE(all.contains("Stage 3"));
  EXPECT_TRUE(all.contains("Pipework volume is based on"));
  EXPECT_TRUE(all.contains("precleaned with a biocide"));
}


// On Letter paper the example's scaling-potential body ends below the place
// of the disclaimer: the disclaimer follows the body, and its two lines stay
// together on the page that has room for them. It goes with the body before
// it: titles of every length from one line to several pages never leave it
// alone on a page (a two-line title on Letter did).
TEST(PageOverflow, DisclaimerFollowsTheBodyAndKeepsItsLinesTogether) {
  std::vector<int> lengths;
  for (int words = 3; words <= 60; ++words) lengths.push_back(words);
  lengths.push_back(497);
  for (const bool letter : {true, false})
    for (const int words : lengths) {
      SCOPED_TRACE(QString("%1 words on %2").arg(words).arg(letter ? "Letter" : "A4").toStdString());
      ProjectState st = example::ExampleDesign(!letter);
      st.PlantName = LongName(words).toStdString();
      Report r;
      Build(r, st, {Section::ScalingPotential}, letter,
            letter && words == 20 ? "overflow-disclaimer-letter" : nullptr);
      ExpectFramedAndBoxed(r.doc);
      ExpectBlocksWhole(r.doc);
      std::vector<std::pair<int, const DocItem*>> lines;
      double boxBottom = 0;
      int bodyTexts = 0;
      const int last = r.doc.PageCount() - 1;
      for (int p = 0; p <= last; ++p)
        for (const DocItem& it : r.doc.Pages()[static_cast<size_t>(p)].items) {
          if (FreeText(it)) lines.emplace_back(p, &it);
          if (p == last && it.kind == DocItem::Kind::Rect) boxBottom = it.y2;
          bodyTexts += p == last && it.kind == DocItem::Kind::Text && !FrameText(it) && !FreeText(it);
        }
      ASSERT_GE(lines.size(), 2u);
      for (const auto& [page, item] : lines) EXPECT_EQ(page, last);
      EXPECT_GT(bodyTexts, 0) << "the disclaimer alone on its page";
      EXPECT_TRUE(lines[0].second->text.startsWith("While every effort"));
      EXPECT_GE(lines[0].second->y1, 0.87 * r.doc.PageHeight());
      if (boxBottom > 0) {
        EXPECT_GT(lines[0].second->y1, boxBottom);
      }
      if (::testing::Test::HasFailure()) return;
    }
}

// Titles of every length from 40 to 200 characters, with every dosing
// arrangement of the antiscalant and every pH correction, on A4 and Letter:
// each block of the antiscalant projection page stands whole on one page,
// moving to the next framed page when the foot of the page would split it,
// and the title's wrapped lines stay in the value column.
TEST(PageOverflow, ProjectionPageBlocksStayWholeForEveryTitleAndArrangement) {
  struct Arrangement {
    int code, pumps;
  };
  const Arrangement arrangements[] = {{0, 1}, {1, 1}, {1, 3}, {2, 1}};
  const int corrections[][2] = {{0, 1}, {1, 1}, {2, 1}};
  int moved = 0;
  for (const bool letter : {false, true})
    for (const Arrangement& a : arrangements)
      for (const auto& ph : corrections)
        for (int length = 40; length <= 200; length += 4) {
          SCOPED_TRACE(QString("%1 characters, arrangement %2 with %3 pumps, pH %4/%5 on %6")
                           .arg(length)
                           .arg(a.code)
                           .arg(a.pumps)
                           .arg(ph[0])
                           .arg(ph[1])
                           .arg(letter ? "Letter" : "A4")
                           .toStdString());
          ProjectState st = example::ExampleDesign(!letter);
          QString title;
          while (title.size() < length) title += "Riverside Brackish RO Plant ";
          st.PlantName = title.left(length).toStdString();
          st.DosingArrangement[ArrAntiscalant] = a.code;
          st.PumpCount[PumpAntiscalant] = a.pumps;
          st.PhCorrection = ph[0];
          st.AcidType = ph[1];
          Report r;
          const bool keep = length == 72 && a.pumps == 3 && ph[0] == 1 && !letter;
          Build(r, st, {Section::AntiscalantProjection}, letter,
                keep ? "overflow-projection-71" : nullptr);
          ExpectFramedAndBoxed(r.doc);
          ExpectBlocksWhole(r.doc);
          if (::testing::Test::HasFailure()) return;
          moved += r.doc.PageCount() > 1;
          // Every line of the title after its first starts in the value
          // column, where the first one's value starts.
          std::vector<const DocItem*> title_lines;
          for (const DocItem& it : r.doc.Pages()[0].items)
            if (it.kind == DocItem::Kind::Text && it.text.startsWith("Riverside"))
              title_lines.push_back(&it);
          ASSERT_FALSE(title_lines.empty());
          for (const DocItem* it : title_lines) EXPECT_EQ(it->x1, 4140) << it->text.toStdString();
        }
  EXPECT_GT(moved, 0);  // the lengths reach the foot of the page
}

// Every page is a whole framed page, whatever the paper: the frame is all
// there (the contact block's four lines in both columns, the date, the
// version, the title and the logo) in its own plain style; the page holds
// body text besides the frame; no frame text or logo touches the body's
// texts and figures; no box edge crosses a text; the body stops above the
// footer; and nothing lies off the sheet.
void ExpectWholeFramedPages(const DocComposer& d) {
  const QRectF sheet(0, 0, d.PageWidth(), d.PageHeight());
  const double footerTop = FooterTop(d);
  QStringList frameTexts = {"Orlena Scalora", "04-Dec-2026  9:05"};
  for (const auto& column : {SupplierContacts().first, SupplierContacts().second})
    for (const std::string& line : column) frameTexts << QString::fromStdString(line);
  for (int p = 0; p < d.PageCount(); ++p) {
    SCOPED_TRACE(QString("page %1 of %2").arg(p + 1).arg(d.PageCount()).toStdString());
    std::vector<QRectF> frame, body, boxes;
    QStringList found;
    for (const DocItem& it : d.Pages()[static_cast<size_t>(p)].items) {
      const QRectF r = Rect(it);
      EXPECT_TRUE(r.left() >= 0 && r.top() >= 0 && r.right() <= sheet.right() &&
                  r.bottom() <= sheet.bottom())
          << "off the sheet: " << it.text.toStdString();
      if (it.kind == DocItem::Kind::Picture) {
        if (it.picture.endsWith("logo.svg")) frame.push_back(r);
        continue;
      }
      if (FrameText(it)) {
        found << it.text;
        EXPECT_FALSE(it.font.bold || it.font.underline) << "frame styled: " << it.text.toStdString();
        frame.push_back(r.adjusted(0.5, 0.5, -0.5, -0.5));
        continue;
      }
      EXPECT_LE(r.bottom(), footerTop) << "into the footer: " << it.text.toStdString();
      if (it.kind == DocItem::Kind::Text) body.push_back(r.adjusted(0.5, 0.5, -0.5, -0.5));
      if (it.kind == DocItem::Kind::Rect && it.fill == 1) boxes.push_back(r);
      if (it.kind != DocItem::Kind::Text) body.push_back(r);
    }
    for (const QString& t : frameTexts) EXPECT_TRUE(found.contains(t)) << "frame lacks " << t.toStdString();
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [](const QString& t) { return t.startsWith("Orlena Scalora Version -"); }));
    // (One line is body: the quotation letter's last line may run on alone.)
    EXPECT_FALSE(body.empty()) << "a page of frame alone";
    for (const QRectF& f : frame)
      for (const QRectF& b : body) EXPECT_FALSE(f.intersects(b)) << "the frame over the body";
    for (const DocItem& it : d.Pages()[static_cast<size_t>(p)].items) {
      if (it.kind != DocItem::Kind::Text || FrameText(it)) continue;
      const QRectF t = Rect(it).adjusted(0.5, 0.5, -0.5, -0.5);
      for (const QRectF& b : boxes)
        EXPECT_TRUE(b.contains(t) || !b.intersects(t)) << "a box edge crosses " << it.text.toStdString();
    }
  }
}

// The chart of the "Projection Graph" page stands whole in the body of one
// page: its title, its eleven labels, its axis labels, its bars and frames
// all on that page, between the body's top and the footer, its labels no
// smaller than 6.5 points; and it stands on the page where the "Project
// Details" block ends.
void ExpectChartWhole(const DocComposer& d) {
  int chartPage = -1, texts = 0;
  for (int p = 0; p < d.PageCount(); ++p)
    for (const DocItem& it : d.Pages()[static_cast<size_t>(p)].items)
      if (it.text == "Saturation Indicies") {
        EXPECT_EQ(chartPage, -1) << "a second chart";
        chartPage = p;
      }
  ASSERT_GE(chartPage, 0);
  const auto& items = d.Pages()[static_cast<size_t>(chartPage)].items;
  const QStringList labels = {"CaSO4", "BaSO4", "SrSO4", "Fe", "Mn", "Al", "SiO2", "CaPO4", "MgOH",
                              "CaCO3", "0%", "120%"};
  double top = 1e9, bottom = 0;
  for (const DocItem& it : items) {
    const bool chartText = it.text == "Saturation Indicies" || labels.contains(it.text) ||
                           it.text == "S&DI" || it.text == "LSI";
    if (chartText) {
      ++texts;
      EXPECT_GE(it.font.size, 6.5) << it.text.toStdString();
    }
    const bool bar = it.kind == DocItem::Kind::Rect && it.fill == 7;
    if (chartText || bar) {
      top = std::min(top, Rect(it).top());
      bottom = std::max(bottom, Rect(it).bottom());
    }
  }
  EXPECT_EQ(texts, 14) << "the chart's texts are not all on its page";
  EXPECT_GE(top, FrameBodyTop(d) - 1);
  EXPECT_LE(bottom, FooterTop(d) - 60 + 1);
  EXPECT_GT(ProjectDetailsBottom(d, chartPage), 0) << "the chart away from the Project Details";
}

// The project title of the customer's long report.
const char* const kLongTitle =
    "River Intake Works \u2014 extension and refurbishment of the second and third trains with "
    "energy recovery, interstage boost pumps, new pressure vessels, a cartridge filter skid and "
    "the cleaning-in-place system for the municipal authority";

// The papers the printer set-up offers, and an envelope a printer may offer,
// each upright and in landscape, as the print window lays the report out for
// them, with titles of one line, two lines, the customer's long one and one
// long enough to run every section's page over: whole framed pages, each
// section from a page of its own, blocks kept together, the "Project
// Details" block with the first block of its section, the chart whole in
// the body of one page.
TEST(PageOverflow, EveryPaperOfThePrinterSetUpUprightAndInLandscape) {
  QPrinter printer;
  ui::PrinterSetupDialog setup(printer);
  const auto* papers = setup.findChild<QComboBox*>("Paper");
  ASSERT_NE(papers, nullptr);
  ASSERT_GE(papers->count(), 2);
  std::vector<QPageSize> sizes;
  for (int i = 0; i < papers->count(); ++i) sizes.push_back(papers->itemData(i).value<QPageSize>());
  sizes.emplace_back(QPageSize::EnvelopeDL);
  const std::initializer_list<Section> every = {
      Section::Summary,          Section::Dechlorination,   Section::Coagulant,
      Section::Biocide,          Section::AntiscalantProjection, Section::ScalingPotential,
      Section::ProjectionGraph,  Section::CleaningInstructions,  Section::QuotationRequest};
  for (const QPageSize& size : sizes) {
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
      const QRectF sheet = QPageLayout(size, orientation, QMarginsF()).fullRect(QPageLayout::Point);
      const bool landscape = orientation == QPageLayout::Landscape;
      for (const QString& title : {LongName(2), LongName(14), QString::fromUtf8(kLongTitle), LongName(150)}) {
        SCOPED_TRACE(QString("%1 %2, a title of %3 characters")
                         .arg(size.name(), landscape ? "landscape" : "portrait")
                         .arg(title.size())
                         .toStdString());
        for (const bool metric : {true, false}) {
          ProjectState st = EverySection(metric);
          st.PlantName = title.toStdString();
          Report r;
          UsePrinterPaper(r.doc, sheet.width() * 20, sheet.height() * 20);
          // The page has the sheet's shape, so that printing fits it whole.
          EXPECT_NEAR(r.doc.PageWidth() / r.doc.PageHeight(), sheet.width() / sheet.height(), 1e-9);
          const QString keep =
              QString("paper-%1-%2").arg(size.key(), landscape ? "landscape" : "portrait");
          const bool keepIt = metric && title == QString::fromUtf8(kLongTitle);
          Build(r, st, every, false, keepIt ? keep.toUtf8().constData() : nullptr);
          int started = 0;
          for (int p = 0; p < r.doc.PageCount(); ++p) started += !r.doc.IsContinuationPage(p);
          EXPECT_EQ(started, 9);
          ExpectWholeFramedPages(r.doc);
          ExpectBlocksWhole(r.doc);
          ExpectChartWhole(r.doc);
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// The chart cannot be split: under a project block long enough to leave
// less room than it takes, or on a low page (a sheet in landscape, an
// envelope), it is brought down to the room left, whole, on the page where
// the block ends, and its two boxes follow it.
TEST(PageOverflow, GraphPageKeepsItsChartWhole) {
  struct Paper {
    const char* name;
    double width, height;  // twips, as the sheet lies
  } papers[] = {{"A4", report::kA4Width, report::kA4Height},
                {"Letter", report::kLetterWidth, report::kLetterHeight},
                {"A5 landscape", 11906, 8391},
                {"Envelope DL landscape", 12472, 6236}};
  for (const Paper& paper : papers)
    for (const int words : {2, 40, 150, 300, 420}) {
      SCOPED_TRACE(QString("%1 words on %2").arg(words).arg(paper.name).toStdString());
      ProjectState st = EverySection(paper.width != report::kLetterWidth);
      st.PlantName = LongName(words).toStdString();
      Report r;
      UsePrinterPaper(r.doc, paper.width, paper.height);
      Build(r, st, {Section::ProjectionGraph}, false,
            words == 2 && paper.height < 7000 ? "overflow-graph-envelope" : nullptr);
      ExpectWholeFramedPages(r.doc);
      ExpectBlocksWhole(r.doc);
      ExpectChartWhole(r.doc);
      int acid = -1;
      for (int p = 0; p < r.doc.PageCount(); ++p)
        for (const DocItem& it : r.doc.Pages()[static_cast<size_t>(p)].items)
          if (it.text == "Acid Dosing") acid = p;
      EXPECT_GE(acid, 0);
      if (::testing::Test::HasFailure()) return;
    }
}

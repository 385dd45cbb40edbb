// The report's summary page (with its consumption table) and the quotation
// request letter, composed by the report builder, written as a PDF and read
// back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/form_list.h"
#include "core/profile.h"
#include "platform/system.h"
#include "report/example_design.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "report/ui/print_window.h"
#include "report/ui/quotation_page.h"
#include "report/ui/report_pages.h"
#include "report/ui/summary_page.h"
#include "report/ui/biocide_page.h"
#include "report/ui/cleaning_page.h"
#include "report/ui/coagulant_page.h"
#include "report/ui/dechlor_page.h"
#include "report/ui/graph_page.h"
#include "support/find_control.h"
#include "support/scope_end.h"
#include "support/run_tool.h"

using namespace scl;
using namespace scl::report;

namespace {

using scl::test::RunTool;

// The example plant with every chemical chosen, a cleaning design and an
// enquiry that asks for antiscalant and coagulant.
ProjectState FullDesign(bool metric = true) {
  // Starts from the example plant in the asked-for units and adds a chemical of every kind and a
  // cleaning design; the summary and letter tests below check the sentences and table rows worked
  // out from exactly these values.
  ProjectState s = example::ExampleDesign(metric);
  s.CoagulantProduct = 1;
  // Index 2 of the coagulant doses is the one the summary prints as the average dose, here
  // "2mg/l".
  s.CoagulantDose[2] = 2;
  s.BiocideProduct = 2;
  s.BiocideDose = 50;
  s.DechlorProduct = 1;
  s.DechlorPoint = 1;
  // One stage of 1000 cleaned 4 times a year: the summary prints 40.0kg of each cleaner per clean
  // and 4 x 40.0 = 160.0kg a year.
  s.CleaningDesigned = true;
  s.CleaningVolume[0] = 1000;
  s.StageCount = 1;
  s.FoulingLevel = 1;
  s.CleansPerYear = 4;
  s.PrimaryCleaner = 1;
  s.SecondaryCleaner = 2;
  // Quantity 4 with pack code 2 becomes "4 x 230 kg packs of Tarox 2500" in metric units; a
  // quantity in a row also drops that chemical's pack sentence from the summary.
  s.EnquiryQty[EnqAntiscalant] = 4;
  s.EnquiryPack[EnqAntiscalant] = 2;
  s.EnquiryQty[EnqCoagulant] = 2;
  s.EnquiryPack[EnqCoagulant] = 3;
  // These three fill the letter's From, email and Company lines.
  s.UserName = "Ana Ruiz";
  s.UserEmail = "ana@example.com";
  s.UserCompany = "Ruiz Water";
  // Terms code 2 prints as "CIF" followed by the destination, giving "CIF Port Said".
  s.DeliveryTerms = 2;
  s.DeliveryDestination = "Port Said";
  return s;
}

// The state is copied in by aggregate initialisation; the composer and section boxes start empty
// and only Build fills them.
struct Report {
  ProjectState st;
  DocComposer doc{};
  SectionBoxes boxes{};
};

// Builds only the given sections, with the builder's own pages.
void Build(Report& r, std::initializer_list<Section> sections) {
  // Assets are set up before every build, as the builder needs them.
  ui::InitAssets();
  const auto& all = ReportSections();
  // Box i belongs to ReportSections()[i], so a box is ticked only when its section is in the list;
  // boxes must hold at least as many entries as there are sections.
  for (size_t i = 0; i < all.size(); ++i)
    r.boxes[i].ticked = std::find(sections.begin(), sections.end(), all[i].section) != sections.end();
  PageContext c{r.doc, r.st, Tables()};
  // A fixed clock keeps the date printed on the pages the same at every run.
  c.clock = [] { return QDateTime(QDate(2026, 12, 4), QTime(9, 5)); };
  BuildReport(c, r.boxes);
}

// The PDF's text, page by page, with runs of white space made single blanks.
// SCALORA_SCREENSHOTS names a folder that gets PNG renders of the pages.
QStringList PdfPages(const DocComposer& doc, const QString& picture = QString()) {
  // The temporary folder and the PDF in it are deleted when the function returns, after pdftotext
  // has read it; PNG renders go to the kept folder and stay.
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  QString err;
  // EXPECT rather than ASSERT: a failed write is reported and the reading below still runs.
  EXPECT_TRUE(WriteReportPdf(doc, path, &err)) << err.toStdString();
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (!keep.isEmpty() && !picture.isEmpty())
    RunTool("pdftoppm", {"-png", "-r", "80", path, QDir(keep).filePath(picture)});
  // With "-" pdftotext writes to standard output, and it puts a form feed (character 12) after
  // each page, which is what the split cuts on.
  QStringList pages = RunTool("pdftotext", {"-layout", path, "-"}).split(QChar(12));
  // The form feed after the last page leaves an empty final piece; dropping it makes the list's
  // size the page count.
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
  // Collapsing white space lets the tests match sentences across line breaks and column gaps with
  // single blanks.
  for (QString& p : pages) p = p.simplified();
  return pages;
}

std::vector<DocItem> Boxes(const DocPage& page) {
  std::vector<DocItem> out;
  for (const DocItem& it : page.items)
    if (it.kind == DocItem::Kind::Rect) out.push_back(it);
  return out;
}

// No two texts of a page overlap, and no box edge runs through a text.
void ExpectNoOverlaps(const DocPage& page) {
  // Each text rectangle is shrunk by half a unit on every side, so two texts that only touch, or a
  // text resting on a box edge, do not count as overlapping.
  std::vector<QRectF> texts;
  for (const DocItem& it : page.items)
    if (it.kind == DocItem::Kind::Text)
      texts.push_back(QRectF(QPointF(it.x1, it.y1), QPointF(it.x2, it.y2)).adjusted(0.5, 0.5, -0.5, -0.5));
  for (size_t i = 0; i < texts.size(); ++i) {
    // Each pair of texts is checked once, j always starting after i.
    for (size_t j = i + 1; j < texts.size(); ++j) EXPECT_FALSE(texts[i].intersects(texts[j]));
    for (const DocItem& b : Boxes(page)) {
      const QRectF r(QPointF(b.x1, b.y1), QPointF(b.x2, b.y2));
      // A text may lie wholly inside a box or wholly outside it; a text partly inside means an
      // edge crosses it.
      EXPECT_TRUE(r.contains(texts[i]) || !r.intersects(texts[i]));
    }
  }
}

// A per-user data folder of the test's own (XDG_DATA_HOME at a temporary
// folder, Qt's test locations off so that it is honoured), holding the given
// profile file or none; tests running side by side never share it.
class ProfileFile {
 public:
  // The old value and whether it was set at all are saved first, so the destructor can put it back
  // or unset it; dir_ is built before the constructor body reads its path.
  explicit ProfileFile(const Profile* p)
      : old_(qgetenv("XDG_DATA_HOME")), hadOld_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
    QStandardPaths::setTestModeEnabled(false);
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
    if (p) {
      // DataFile now resolves under the temporary folder; with nullptr nothing is written, so a
      // build finds no profile.
      EXPECT_TRUE(WriteProfile(*p, ui::DataFile(QString::fromLatin1(kProfileFileName)).toStdString()));
    }
  }
  // The destructor body restores the environment first; dir_ and the profile file in it are
  // deleted after it.
  ~ProfileFile() {
    if (hadOld_) qputenv("XDG_DATA_HOME", old_);
    else qunsetenv("XDG_DATA_HOME");
    QStandardPaths::setTestModeEnabled(true);
  }

 private:
  QTemporaryDir dir_;
  QByteArray old_;
  bool hadOld_;
};

}  // namespace

// The builder holds every section's own page from the start, and
// registering the program's windows changes none of them: the report prints
// the same sections however it is reached.
TEST(SummaryPages, RegisteredWithTheReportBuilder) {
  using Op = void (*)(PageContext&);
  // The page function each section is expected to have, one entry per section.
  const std::pair<Section, Op> own[] = {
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
  // Checks that the table above covers every section the builder knows, so none goes unchecked.
  ASSERT_EQ(std::size(own), ReportSections().size());
  auto expectOwnPages = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const auto& [section, op] : own) {
      // The operation is a function wrapper; target<Op>() is non-null only when it holds a plain
      // function pointer of type Op, which is then compared with the expected one.
      const PageOperation got = PageOperationFor(section);
      ASSERT_TRUE(got) << static_cast<int>(section);
      ASSERT_TRUE(got.target<Op>()) << static_cast<int>(section);
      EXPECT_EQ(*got.target<Op>(), op) << static_cast<int>(section);
    }
  };
  expectOwnPages("as the builder starts");
  // Registering the windows between the two checks is what the test is about: the pages must not
  // change.
  RegisterForms();
  expectOwnPages("with the windows registered");
}

TEST(SummaryPages, SummaryPageAsPdf) {
  Report r{FullDesign()};
  Build(r, {Section::Summary});
  ASSERT_EQ(r.doc.PageCount(), 1);
  const QStringList pages = PdfPages(r.doc, "summary-page");
  ASSERT_EQ(pages.size(), 1);
  const QString& p = pages[0];
  EXPECT_TRUE(p.contains("Orlena Scalora"));
  EXPECT_TRUE(p.contains("Project Details"));
  // The five blocks in their order, then the table.
  int at = 0;
  for (const char* title : {"Antiscalant", "Chemical Cleaning", "Biocide", "Coagulant",
                            "Dechlorination", "Chemical Consumption Summary"}) {
    const int i = p.indexOf(QString(title) + " ", at);
    EXPECT_GE(i, at) << title;
    at = i + 1;
  }
  // Antiscalant and coagulant are in the enquiry: no pack sentences for them.
  EXPECT_TRUE(p.contains("Tarox 2500 is the selected product at a dose of 3.00mg/l. Assuming the "
                         "plant operates continuously, then this will require 3504kg of "
                         "antiscalant per year. Chemical Cleaning Klarion"));
  EXPECT_TRUE(p.contains("Klarion L521 and Klarion L743 have been selected as cleaners for this "
                         "system. To clean the entire system, 40.0kg of Klarion L521 and 40.0kg "
                         "of Klarion L743 is required. Assuming the system is cleaned 4 times per "
                         "year, there is an annual requirement of 160.0kg of each cleaner. This "
                         "may be supplied in 1 x 200kg drums, or 8 x 20kg pails."));
  // 58400.0kg a year: 58400 / 1000 = 58.4 gives 59 IBCs, 58400 / 200 = 292 drums, 58400 / 20 =
  // 2920 pails, a part pack counting as a whole one.
  EXPECT_TRUE(p.contains("Biozan KQ20 has been selected at a dose of 50mg/l continuously. "
                         "Assuming the plant operates continuously, then this will require "
                         "58400.0kg of biocide each year. This may be supplied in 59 x 1000kg "
                         "IBCs, 292 x 200kg drums, or 2920 x 20kg pails."));
  EXPECT_TRUE(p.contains("Floccor 6300 is the selected product at an average dose of 2mg/l. "
                         "Assuming the plant operates continuously, then this will require "
                         "2406.1kg of product per year. Dechlorination"));
  // 7008 / 1100 = 6.4 gives 7 IBCs, 7008 / 230 = 30.5 gives 31 drums, 7008 / 25 = 280.3 gives 281
  // pails.
  EXPECT_TRUE(p.contains("The raw water will be dechlorinated using 6.0mg/l of Vodovizav 30. "
                         "Assuming the plant operates continuously, then this will require "
                         "7008.0kg each year. This may be supplied in 7 x 1100kg IBCs, 31 x "
                         "230kg drums, or 281 x 25kg pails."));
  // The table: header and rows.
  EXPECT_TRUE(p.contains("Chemical Product kg per month kg per year"));
  // A month here is 30 days: 3504 / 365 = 9.6kg a day, times 30 = 288.0; the coagulant's 2406.1 /
  // 365 x 30 = 197.8 likewise.
  EXPECT_TRUE(p.contains("Antiscalant Tarox 2500 288.0 3504.0"));
  EXPECT_TRUE(p.contains("Coagulant Floccor 6300 197.8 2406.1"));
  EXPECT_TRUE(p.contains("Biocide Biozan KQ20 4800.0 58400.0"));
  // Cleaner rows give a figure per train clean instead of per month, next to the yearly 160.0.
  EXPECT_TRUE(p.contains("Cleaner Klarion L521 20.0 per train clean 160.0"));
  EXPECT_TRUE(p.contains("Cleaner Klarion L743 20.0 per train clean 160.0"));
  EXPECT_TRUE(p.contains("Dechlorination Vodovizav 30 576.0 7008.0"));

  // The boxes: details, five blocks and the table, each 150 twips below the
  // one before, across 0.03 to 0.97 of the page.
  const DocPage& page = r.doc.Pages()[0];
  const auto boxes = Boxes(page);
  // Seven boxes: the project details, the five blocks and the consumption table.
  ASSERT_EQ(boxes.size(), 7u);
  for (size_t i = 1; i < boxes.size(); ++i) {
    EXPECT_NEAR(boxes[i].y1, boxes[i - 1].y2 + 150, 0.01);
    EXPECT_NEAR(boxes[i].x1, 0.03 * r.doc.PageWidth(), 0.01);
    EXPECT_NEAR(boxes[i].x2, 0.97 * r.doc.PageWidth(), 0.01);
  }
  ExpectNoOverlaps(page);
  // Only the titles are bold.
  const QStringList titles = {"Project",   "Details",        "Antiscalant", "Chemical",
                              "Cleaning",  "Biocide",        "Coagulant",   "Dechlorination",
                              "Consumption", "Summary"};
  for (const DocItem& it : page.items) {
    // Only bold 12-point texts are checked; their first word must be one of the title words, which
    // are listed one word at a time.
    if (it.kind == DocItem::Kind::Text && it.font.bold && it.font.size == 12) {
      EXPECT_TRUE(titles.contains(it.text.split(' ').first())) << it.text.toStdString();
    }
  }
}

TEST(SummaryPages, SummaryPageWithNothingDesignedHasNoTable) {
  // US units with no chemical chosen and the projection marked not done, so every block prints its
  // not-completed or not-selected sentence.
  Report r{example::ExampleDesign(false)};
  r.st.ProjectionDone = 0;
  Build(r, {Section::Summary});
  const QStringList pages = PdfPages(r.doc);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains("The antiscalant calculation has not been completed for this project."));
  EXPECT_TRUE(pages[0].contains("No dechlorination has been selected for this system."));
  EXPECT_FALSE(pages[0].contains("Chemical Consumption Summary"));
  // Six boxes: the details and the five blocks, none for the missing table.
  EXPECT_EQ(Boxes(r.doc.Pages()[0]).size(), 6u);
}

TEST(SummaryPages, QuotationLetterAsPdf) {
  Profile profile;
  profile.nameAndEmail = "Ana Ruiz###ana@example.com";
  profile.region = kRegionEurope;
  profile.telephone = "+20 3 555 0101";
  profile.fax = "+20 3 555 0102";
  // The profile is written before the build, which reads the telephone and fax from it.
  ProfileFile file(&profile);
  Report r{FullDesign()};
  Build(r, {Section::QuotationRequest});
  const QStringList pages = PdfPages(r.doc, "quotation-letter");
  ASSERT_EQ(pages.size(), 1);
  const QString& p = pages[0];
  EXPECT_TRUE(p.contains("Project Details"));
  EXPECT_TRUE(p.contains("Quotation Request From Ana Ruiz email ana@example.com Company Ruiz Water "
                         "Tel +20 3 555 0101 Fax +20 3 555 0102 Attn Sales Department Could you "
                         "please give your best price and delivery for the following items: "
                         "4 x 230 kg packs of Tarox 2500 2 x 1000 kg packs of Floccor 6300 Please "
                         "provide your quote CIF Port Said This is sufficient chemical for 1 months."))
      << p.toStdString();
  // No box of its own: only the details block's.
  EXPECT_EQ(Boxes(r.doc.Pages()[0]).size(), 1u);
  // The letter's texts must not overlap one another or the details box's edges either.
  ExpectNoOverlaps(r.doc.Pages()[0]);
}

// In a locale with other separators the letter's figures (a quantity, a
// pack size) are printed as the windows show them, while what the user typed
// (company, telephone and fax, the destination) keeps its points.
TEST(SummaryPages, QuotationLetterFiguresInTheLocale) {
  const QLocale start;
  // Puts the starting locale back even when an ASSERT inside the loop leaves the test early.
  const AtScopeEnd restore([&] { QLocale::setDefault(start); });
  Profile profile;
  profile.nameAndEmail = "Ana Ruiz###ana.1@example.com";
  profile.region = kRegionEurope;
  // Telephone and fax hold points that are text, not figures, and must print unchanged in every
  // locale.
  profile.telephone = "030.555.0101";
  profile.fax = "030.555.0102";
  ProfileFile file(&profile);
  ProjectState st = FullDesign();
  // 2.5 is the one figure here that changes with the locale, giving "2.5" or "2,5".
  st.EnquiryQty[EnqAntiscalant] = 2.5;
  st.UserCompany = "Water 2.0";
  st.UserEmail = "ana.1@example.com";
  st.DeliveryDestination = "Pier 4.2";
  const std::pair<const char*, const char*> locales[] = {{"en_US", "2.5"}, {"de_DE", "2,5"}, {"fr_FR", "2,5"}};
  for (const auto& [name, quantity] : locales) {
    SCOPED_TRACE(name);
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    // A fresh Report for each locale, so no page of an earlier build is carried over.
    Report r{st};
    Build(r, {Section::QuotationRequest});
    ASSERT_EQ(r.doc.PageCount(), 1);
    // Reads the composer's lines directly, joined with blanks, without writing a PDF.
    const QString p = r.doc.Pages()[0].lines().join(' ');
    EXPECT_TRUE(p.contains("email ana.1@example.com Company Water 2.0 Tel 030.555.0101 Fax 030.555.0102 "))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QString::fromLatin1(quantity) + " x 230 kg packs of Tarox 2500 2 x 1000 kg packs"))
        << p.toStdString();
    EXPECT_TRUE(p.contains("Please provide your quote CIF Pier 4.2 This is sufficient chemical for 1 months."))
        << p.toStdString();
  }
}

TEST(SummaryPages, LetterFollowsTheProfileAtEveryBuild) {
  Report first{FullDesign()};
  {
    // The inner scope ends the empty profile folder and restores the environment before the second
    // ProfileFile is made.
    ProfileFile none(nullptr);
    Build(first, {Section::QuotationRequest});
  }
  const QString without = PdfPages(first.doc)[0];
  // With no profile, nothing follows "Tel " and "Fax ".
  EXPECT_TRUE(without.contains("Tel Fax Attn Sales Department"));

  Profile profile;
  profile.telephone = "0800 1234";
  profile.fax = "0800 1235";
  ProfileFile file(&profile);
  Report second{FullDesign()};
  // The second build of the same design prints the new numbers, so the letter reads the profile at
  // each build.
  Build(second, {Section::QuotationRequest});
  EXPECT_TRUE(PdfPages(second.doc)[0].contains("Tel 0800 1234 Fax 0800 1235 Attn"));
}

TEST(SummaryPages, SummaryFirstLetterLastEachOnItsOwnPage) {
  ProfileFile none(nullptr);
  // US units: the table's header reads in pounds and the letter asks for 500 lb packs.
  Report r{FullDesign(false)};
  Build(r, {Section::Summary, Section::AntiscalantProjection, Section::QuotationRequest});
  const QStringList pages = PdfPages(r.doc);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(pages[0].contains("Chemical Consumption Summary"));
  EXPECT_TRUE(pages[0].contains("lb per month lb per year"));
  EXPECT_TRUE(pages[1].contains("Antiscalant Projection"));
  EXPECT_TRUE(pages[2].contains("Quotation Request"));
  EXPECT_TRUE(pages[2].contains("4 x 500 lb packs of Tarox 2500"));
  for (const DocPage& page : r.doc.Pages()) ExpectNoOverlaps(page);
}

TEST(SummaryPages, PrintWindowOpensOnTheSummaryAndEndsWithTheLetter) {
  ProfileFile none(nullptr);
  // The window registry is emptied before registering; the cleanup unloads every window, empties
  // it again and puts the saved state back, even if an ASSERT ends the test early.
  ui::Forms::resetForTests();
  const ProjectState saved = State();
  const AtScopeEnd cleanup([&saved] {
    ui::Forms::unloadAll();
    ui::Forms::resetForTests();
    State() = saved;
  });
  State() = FullDesign();
  RegisterForms();
  ui::Forms::show("newprint");
  ui::Forms::runQueue();
  auto* w = ui::Forms::find<newprint>("newprint");
  ASSERT_TRUE(w);
  // The enquiry asks for packs: the letter is ticked at opening.
  EXPECT_EQ(test::FindControl<ui::CheckBox>(w, "Check11")->value(), 1);
  const auto& pages = w->document().Pages();
  // At least three pages: the summary, the other sections, then the letter.
  ASSERT_GE(pages.size(), 3u);
  EXPECT_TRUE(pages.front().lines().contains("Chemical Consumption Summary"));
  EXPECT_TRUE(pages.back().lines().contains("Quotation Request"));
}

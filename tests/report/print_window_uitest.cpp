// The print window: its boxes and gates, the preview, "Print ", "Cancel",
// "Create Adobe PDF", and the report it writes, read back from the PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QAction>

#include "app/form_list.h"
#include "core/state.h"
#include "platform/DocPreview.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/units.h"
#include "report/example_design.h"
#include "report/ui/print_window.h"
#include "dosing/usage.h"
#include "core/tables.h"
#include "support/find_control.h"
#include "support/scope_end.h"
#include "support/run_tool.h"

using namespace scl;
using namespace scl::ui;

namespace {

using scl::test::RunTool;

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Another window of the program, to take the activation.
class OtherWindow : public Form {
 public:
  OtherWindow() : Form("PrintTestOther", FormKind::Dialog) {}

 protected:
  void onLoad() override { setDesignSize(3000, 2000); }
};

// Sets the design, opens the print window and closes it again at the end.
class PrintWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPlatform();
    if (!Forms::isRegistered("newprint")) Forms::add<newprint>("newprint");
    if (!Forms::isRegistered("PrintTestOther")) Forms::add<OtherWindow>("PrintTestOther");
    saved_ = State();
    State() = example::ExampleDesign(true);
  }
  void TearDown() override {
    Forms::close("newprint");
    Forms::close("PrintTestOther");
    Forms::runQueue();
    Forms::resetForTests();  // and whatever else a test opened
    State() = saved_;
    QPrinter& p = ProgramPrinter();
    p.setOutputFileName(QString());
    p.setOutputFormat(QPrinter::NativeFormat);
    p.setPageSize(QPageSize(QPageSize::A4));
    p.setPageOrientation(QPageLayout::Portrait);
  }
  // The program's printer writes to a PDF file, on this paper.
  static void PrintInto(const QString& out, QPageSize::PageSizeId paper,
                        QPageLayout::Orientation orientation) {
    QPrinter& p = ProgramPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(out);
    p.setPageSize(QPageSize(paper));
    p.setPageOrientation(orientation);
  }
  newprint* Open() {
    Forms::show("newprint");
    Forms::runQueue();
    return test::FindWindow<newprint>("newprint");
  }
  static CheckBox* Box(newprint* w, const char* name,
                       std::source_location at = std::source_location::current()) {
    return test::FindControl<CheckBox>(w, name, at);
  }
  static PictureButton* Button(newprint* w, const char* name,
                               std::source_location at = std::source_location::current()) {
    return test::FindControl<PictureButton>(w, name, at);
  }
  static QStringList PageTitles(const newprint* w) {
    QStringList out;
    for (const DocPage& p : w->document().Pages()) {
      const QStringList lines = p.lines();
      out << (lines.contains("Antiscalant Projection") ? "projection"
              : lines.contains("Scaling Potential.")  ? "scaling"
              : lines.contains("Saturation Indicies") ? "graph"
              : lines.contains("Chemical Cleaning")   ? "summary"
                                                       : "other");
    }
    return out;
  }

  ProjectState saved_;
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(PrintWindow, OpensWithItsBoxesAndThePreview) {
  newprint* w = Open();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->caption(), "Printing .....");
  // The window is in the system's window colour; the buttons keep their face.
  EXPECT_EQ(w->palette().color(QPalette::Window), ColourFromNumber(kSysWindow));
  EXPECT_TRUE(w->autoFillBackground());
  auto* label = w->findChild<Label*>("Label1");
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(label->grab().toImage().pixelColor(label->width() - 2, label->height() - 2),
            QColor(Qt::white));
  struct Expect {
    const char* name;
    const char* caption;
    bool ticked, enabled;
  } boxes[] = {
      {"Check6", "Summary Page", true, true},
      {"Check7", "Dechlorination", true, false},
      {"Check8", "Coagulant", true, false},
      {"Check9", "Biocide ", true, false},
      {"check1", "Antiscalant Projection", true, true},
      {"Check2", "Scaling Potential", true, true},
      {"Check3", "Projection Graph", true, true},
      {"Check10", "Cleaning Instructions", true, false},
      {"Check11", "Chemical Quotation Request", false, true},
      {"Check4", "Include background logo", true, true},
  };
  for (const Expect& e : boxes) {
    CheckBox* b = Box(w, e.name);
    ASSERT_TRUE(b) << e.name;
    EXPECT_EQ(b->text(), e.caption);
    EXPECT_EQ(b->value() == 1, e.ticked) << e.name;
    EXPECT_EQ(b->isEnabled(), e.enabled) << e.name;
  }
  EXPECT_TRUE(Button(w, "Command1") && Button(w, "Command2") && Button(w, "Command3"));
  EXPECT_EQ(Button(w, "Command1")->text(), "Print ");
  EXPECT_EQ(Button(w, "Command1")->palette().color(QPalette::Button),
            ColourFromNumber(kSysButtonFace));
  EXPECT_TRUE(w->findChild<QWidget*>("VSPrinter2"));
  // Every ticked, enabled box's page, in the boxes' order.
  EXPECT_EQ(PageTitles(w), (QStringList{"summary", "projection", "scaling", "graph"}));
}

TEST_F(PrintWindow, GatesAndBoxClicksRebuildThePreview) {
  State().ProjectionDone = 0;
  newprint* w = Open();
  // The summary page needs no projection: only the projection's pages here.
  Box(w, "Check6")->setValue(0);
  for (const char* n : {"check1", "Check2", "Check3"}) {
    EXPECT_FALSE(Box(w, n)->isEnabled());
    EXPECT_EQ(Box(w, n)->value(), 1);
  }
  EXPECT_TRUE(w->document().Pages().empty() || w->document().Pages()[0].items.empty());
  Forms::close("newprint");
  Forms::runQueue();

  State().ProjectionDone = 1;
  w = Open();
  Box(w, "Check6")->setValue(0);
  EXPECT_EQ(PageTitles(w), (QStringList{"projection", "scaling", "graph"}));
  Box(w, "check1")->setValue(0);
  EXPECT_EQ(PageTitles(w), (QStringList{"scaling", "graph"}));
  Box(w, "Check2")->setValue(0);
  EXPECT_EQ(PageTitles(w), (QStringList{"graph"}));
  Box(w, "Check3")->setValue(0);
  EXPECT_TRUE(w->document().Pages()[0].items.empty());  // an empty document
  Box(w, "check1")->setValue(1);
  Box(w, "Check2")->setValue(1);
  Box(w, "Check3")->setValue(1);
  auto pictures = [&] {
    int n = 0;
    for (const DocPage& p : w->document().Pages())
      for (const DocItem& it : p.items) n += it.kind == DocItem::Kind::Picture;
    return n;
  };
  EXPECT_EQ(pictures(), 6);  // logo and background on each of the three pages
  EXPECT_EQ(w->document().Pages()[0].items[0].picture, ":/assets/logo.svg");
  EXPECT_EQ(w->document().Pages()[0].items[1].picture, ":/assets/background.svg");
  Box(w, "Check4")->setValue(0);
  EXPECT_EQ(pictures(), 3);
}

TEST_F(PrintWindow, QuotationTickedByTheEnquiryRowsZeroToFour) {
  State().EnquiryQty[EnqPrecleanBiocide] = 3;
  State().EnquiryQty[EnqDechlor] = 1;
  newprint* w = Open();
  EXPECT_EQ(Box(w, "Check11")->value(), 0);
  Forms::close("newprint");
  Forms::runQueue();
  State().EnquiryQty[EnqAntiscalant] = 2;
  State().EnquiryConfirmedFor = EnquiryBasis(State(), Tables());  // confirmed for this design
  w = Open();
  EXPECT_EQ(Box(w, "Check11")->value(), 1);
  Forms::close("newprint");
  Forms::runQueue();
  // Typed for other chemicals: not printed until confirmed again, and the
  // window says so.
  State().EnquiryConfirmedFor = "another design";
  w = Open();
  EXPECT_EQ(Box(w, "Check11")->value(), 0);
  EXPECT_FALSE(Box(w, "Check11")->isEnabled());
  EXPECT_TRUE(test::FindControl<ui::Label>(w, "Label2")->isVisibleTo(w));
}

TEST_F(PrintWindow, CreateAdobePdfWritesTheReport) {
  const QString project = dir_.filePath("riverside.scl");
  State().ProjectFileName = project.toStdString();
  newprint* w = Open();
  Box(w, "Check6")->setValue(0);  // the projection's three pages
  const QString pdf = dir_.filePath("riverside.pdf");
  FileDialogScript files{pdf};
  MessageBoxScript msgs;
  QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
  ASSERT_EQ(files.asked().size(), 1u);
  EXPECT_TRUE(files.asked()[0].save);
  EXPECT_EQ(files.asked()[0].defaultExt, "pdf");
  EXPECT_EQ(QFileInfo(files.asked()[0].startFolder).canonicalFilePath(),
            QFileInfo(dir_.path()).canonicalFilePath());
  EXPECT_EQ(msgs.texts(), QStringList{"Projection written to " + pdf});
  EXPECT_EQ(msgs.shown()[0].style, MsgStyle::InformationOk);  // good news, no warning
  // The window stays open, its document unchanged.
  Forms::runQueue();
  EXPECT_EQ(Forms::find("newprint"), w);

  // The report as written: sections in order, one per page.
  const QString info = RunTool("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\b"))) << info.toStdString();
  const QStringList pages = RunTool("pdftotext", {"-layout", pdf, "-"}).split(QChar(12));
  ASSERT_GE(pages.size(), 3);
  EXPECT_TRUE(pages[0].contains("Antiscalant Projection"));
  EXPECT_TRUE(pages[0].contains(QRegularExpression("Dosage:\\s+3.00mg/l\\s+Pump Rate:\\s+0.35 l/hour")));
  EXPECT_TRUE(pages[0].contains("9.60 kg per day"));
  EXPECT_TRUE(pages[1].contains("Scaling Potential."));
  EXPECT_TRUE(pages[1].contains("This is within the limits of Tarox 2500"));
  EXPECT_TRUE(pages[2].contains("Saturation Indicies"));
  EXPECT_TRUE(pages[2].contains(QRegularExpression("Dosage:\\s+3.00ppm\\s+Pump Rate:\\s+0.35 l/hour")));
}

// A design not saved yet (a New one, or the one the program started with) is
// offered under its title, made a file name, and the PDF carries the title as
// its own. A long title in a script of three bytes a character gives a name
// the disk takes, and the PDF is written under it.
TEST_F(PrintWindow, UnsavedDesignsPdfIsProposedUnderItsTitle) {
  QString ninety;
  for (int i = 0; i < 90; ++i) ninety += QChar(0x6C34 + i % 7);
  struct Case {
    const char* fileName;
    QString title, proposed, pdfTitle;
  } cases[] = {
      {"Unknown", "River Intake Works: stage 2/3 \"draft\"", "River Intake Works stage 2 3 draft.pdf",
       "River Intake Works: stage 2/3 \"draft\""},
      {"Unknown.scl", "Harbour", "Harbour.pdf", "Harbour"},
      {"Unknown", ninety, ninety.left(80) + ".pdf", ninety},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed.toStdString());
    Forms::resetForTests();  // the report of this case's design
    State().ProjectFileName = c.fileName;
    State().PlantName = c.title.toStdString();
    newprint* w = Open();
    const QString pdf = dir_.filePath(c.proposed);
    FileDialogScript files{pdf};
    MessageBoxScript msgs;
    QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_EQ(files.asked()[0].proposedName, c.proposed);
    EXPECT_EQ(msgs.texts(), QStringList{"Projection written to " + pdf});
    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+" + QRegularExpression::escape(c.pdfTitle) + "\n")))
        << info.toStdString();
  }
}

TEST_F(PrintWindow, PdfExportCancelledOrFailing) {
  State().ProjectFileName = dir_.filePath("plant.scl").toStdString();
  newprint* w = Open();
  {
    FileDialogScript files{QString()};  // cancel
    MessageBoxScript msgs;
    QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("plant.pdf")));
  }
  {
    const QString bad = dir_.filePath("missing/folder/plant.pdf");
    FileDialogScript files{bad};
    MessageBoxScript msgs;
    QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_FALSE(msgs.texts()[0].startsWith("Projection written to"));
    EXPECT_TRUE(msgs.texts()[0].contains(bad));
    EXPECT_TRUE(msgs.texts()[0].endsWith(".")) << msgs.texts()[0].toStdString();
  }
  Forms::runQueue();
  EXPECT_EQ(Forms::find("newprint"), w);  // not closed by its own dialogs
}

// An existing file of the chosen name is replaced only on a Yes, and No is
// the question's default: No goes back to the save dialog and keeps the file.
TEST_F(PrintWindow, CreateAdobePdfAsksBeforeReplacing) {
  State().ProjectFileName = dir_.filePath("plant.scl").toStdString();
  newprint* w = Open();
  const QString pdf = dir_.filePath("report.pdf");
  const QByteArray unrelated(40, 'x');
  ASSERT_TRUE(WriteBytes(pdf, unrelated));
  {
    FileDialogScript files{pdf};  // No, then the dialog is cancelled
    MessageBoxScript msgs{MsgAnswer::No};
    QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.texts()[0], "report.pdf already exists.\nDo you want to replace it?");
    EXPECT_EQ(msgs.shown()[0].style, MsgStyle::ExclamationYesNo);
    EXPECT_EQ(msgs.shown()[0].defaultButton, MsgAnswer::No);
    EXPECT_EQ(files.asked().size(), 2u);
    EXPECT_EQ(ReadBytes(pdf), unrelated);
  }
  {
    FileDialogScript files{pdf};
    MessageBoxScript msgs{MsgAnswer::Yes};
    QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
    EXPECT_EQ(msgs.texts().size(), 2);
    EXPECT_EQ(msgs.texts().last(), "Projection written to " + pdf);
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF"));
  }
}

// Cancel in the progress dialog while pages are being written: the old file,
// or none, stays as it was, no temporary file is left and nothing is said.
TEST_F(PrintWindow, CancelWhileWritingThePdfKeepsTheOldFile) {
  newprint* w = Open();
  const int pages = w->document().PageCount();
  ASSERT_GE(pages, 3);
  AtScopeEnd unhook([] { newprint::pdfProgressHook = nullptr; });
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over an old file" : "a new file");
    const QString pdf = dir_.filePath("report.pdf");
    QFile::remove(pdf);
    const QByteArray old(40, 'x');
    if (existing) {
      ASSERT_TRUE(WriteBytes(pdf, old));
    }
    int steps = 0;
    newprint::pdfProgressHook = [&](QProgressDialog& d) {
      ++steps;
      EXPECT_EQ(d.maximum(), pages);
      EXPECT_EQ(d.minimumDuration(), newprint::kPdfProgressDelayMs);
      if (d.value() == 2) d.cancel();  // two pages written
    };
    FileDialogScript files{pdf};
    MessageBoxScript msgs{MsgAnswer::Yes};
    QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(msgs.shown().size(), existing ? 1u : 0u);  // the replace question only
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              existing ? QStringList{"report.pdf"} : QStringList{});
    if (existing) {
      EXPECT_EQ(ReadBytes(pdf), old);
    }
  }
  Forms::runQueue();
  EXPECT_EQ(Forms::find("newprint"), w);
}

// A long report (a title of a hundred kilobytes) is drawn a few pages at a
// time: the preview paints only the pages in view, wherever it is scrolled.
TEST_F(PrintWindow, PreviewPaintsOnlyThePagesInView) {
  QString title;
  for (int i = 0; title.size() < 100000; ++i) title += QStringLiteral("Riverside%1 ").arg(i);
  State().PlantName = title.toStdString();
  newprint* w = Open();
  auto* preview = w->findChild<DocPreview*>("VSPrinter2");
  ASSERT_TRUE(preview);
  const int pages = w->document().PageCount();
  ASSERT_GT(pages, 100);
  QScrollBar* bar = preview->verticalScrollBar();
  // The top, the middle and the end of the report, and after a tick rebuilt it.
  for (const int at : {0, 1, 2, 3}) {
    if (at == 3) Box(w, "Check2")->setValue(0);
    bar->setValue(at == 0 ? 0 : at == 1 ? bar->maximum() / 2 : bar->maximum());
    preview->viewport()->grab();
    const DocPreview::PaintedPages drawn = preview->lastPainted();
    SCOPED_TRACE(at);
    EXPECT_GE(drawn.count, 1);
    EXPECT_LE(drawn.count, 3);
    const int count = w->document().PageCount();
    const int expectedFirst = at == 0 ? 0 : at == 1 ? count / 2 : count - drawn.count;
    EXPECT_NEAR(drawn.first, expectedFirst, at == 1 ? 2 : 0);  // at the end, the last page too
  }
}

TEST_F(PrintWindow, PrintWithoutAPrinterSaysSoAndStaysOpen) {
  QPrinter& p = ProgramPrinter();
  p.setOutputFormat(QPrinter::NativeFormat);
  p.setOutputFileName(QString());
  if (newprint::PrinterAvailable()) GTEST_SKIP() << "a printer is installed here";
  newprint* w = Open();
  EXPECT_EQ(test::FindControl<Label>(w, "Label1")->caption(), newprint::kNoPrinter);
  MessageBoxScript msgs;
  QTest::mouseClick(Button(w, "Command1"), Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{newprint::kNoPrinterMessage});
  Forms::runQueue();
  EXPECT_EQ(Forms::find("newprint"), w);
}

TEST_F(PrintWindow, PrintSendsThePreviewedSectionsAndCloses) {
  const QString out = dir_.filePath("printed.pdf");
  QPrinter& p = ProgramPrinter();
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(out);
  newprint* w = Open();
  Box(w, "check1")->setValue(0);  // the scaling page only
  MessageBoxScript msgs;
  QTest::mouseClick(Button(w, "Command1"), Qt::LeftButton);
  Forms::runQueue();
  EXPECT_TRUE(msgs.texts().isEmpty());
  EXPECT_EQ(Forms::find("newprint"), nullptr);
  const QString text = RunTool("pdftotext", {out, "-"});
  EXPECT_TRUE(text.contains("Scaling Potential."));
  EXPECT_FALSE(text.contains("Antiscalant Projection"));

  // The next opening starts from the initial states again.
  newprint* again = Open();
  EXPECT_EQ(Box(again, "check1")->value(), 1);
}

// The PDF file is on the paper of the design's region; "Print " lays the
// pages out for the printer's own paper, whatever the region.
TEST_F(PrintWindow, PaperOfTheRegionAndOfThePrinter) {
  struct Case {
    bool metric;
    const char* size;
  } cases[] = {{false, "612 x 792 pts"}, {true, "595[.0-9]* x 84[12][.0-9]* pts"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    State() = example::ExampleDesign(c.metric);
    newprint* w = Open();
    const QString pdf = dir_.filePath(c.metric ? "metric.pdf" : "us.pdf");
    FileDialogScript files{pdf};
    MessageBoxScript msgs;
    QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Page size:\\s+") + c.size)))
        << info.toStdString();
    Forms::close("newprint");
    Forms::runQueue();
  }
  // A metric design printed on a Letter printer: Letter pages, laid out for
  // them (every section of the A4 preview, on as many pages or more, as the
  // shorter sheet may move a block on; nothing cropped).
  State() = example::ExampleDesign(true);
  const QString out = dir_.filePath("letter-printer.pdf");
  QPrinter& p = ProgramPrinter();
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(out);
  p.setPageSize(QPageSize(QPageSize::Letter));
  newprint* w = Open();
  const int pages = w->document().PageCount();
  QTest::mouseClick(Button(w, "Command1"), Qt::LeftButton);
  Forms::runQueue();
  p.setPageSize(QPageSize(QPageSize::A4));
  const QString info = RunTool("pdfinfo", {out});
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+612 x 792 pts"))) << info.toStdString();
  const auto printed = QRegularExpression("Pages:\\s+(\\d+)").match(info);
  ASSERT_TRUE(printed.hasMatch()) << info.toStdString();
  EXPECT_GE(printed.captured(1).toInt(), pages);
  const QString text = RunTool("pdftotext", {out, "-"});
  for (const char* heading : {"Antiscalant Projection", "Scaling Potential.", "Saturation Indicies"})
    EXPECT_TRUE(text.contains(heading)) << heading;
  // On every page the footer stands flush right at the Letter page's own
  // margin, not where an A4 page fitted on to the sheet would put it, and no
  // text reaches past the sheet.
  const QString words = RunTool("pdftotext", {"-bbox", out, "-"});
  double right = 0, bottom = 0;
  for (const auto& m : QRegularExpression("xMax=\"([0-9.]+)\"").globalMatch(words))
    right = std::max(right, m.captured(1).toDouble());
  for (const auto& m : QRegularExpression("yMax=\"([0-9.]+)\"").globalMatch(words))
    bottom = std::max(bottom, m.captured(1).toDouble());
  EXPECT_NEAR(right, 612 - 600 / 20.0, 2);
  EXPECT_GT(bottom, 0.92 * 792);
  EXPECT_LE(bottom, 792 - 600 / 20.0);
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (!keep.isEmpty()) {
    QFile::remove(QDir(keep).filePath("print-letter-printer.pdf"));
    QFile::copy(out, QDir(keep).filePath("print-letter-printer.pdf"));
  }
}

// "Print " on a sheet in landscape and on one narrower than the report's
// columns: the sheet's own size and orientation, and on every page the
// whole contact block of the frame with body text beside it, nothing past
// the sheet.
TEST_F(PrintWindow, PrintOnASheetInLandscapeAndOnA5) {
  struct Case {
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    const char* size;
    double width, height;  // points
  } cases[] = {{QPageSize::A4, QPageLayout::Landscape, "84[12][.0-9]* x 595[.0-9]* pts", 842, 595},
               {QPageSize::A5, QPageLayout::Portrait, "4[12][90][.0-9]* x 595[.0-9]* pts", 420, 595}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const QString out = dir_.filePath(QString("sheet-%1.pdf").arg(c.paper));
    PrintInto(out, c.paper, c.orientation);
    newprint* w = Open();
    QTest::mouseClick(Button(w, "Command1"), Qt::LeftButton);
    Forms::runQueue();
    const QString info = RunTool("pdfinfo", {out});
    EXPECT_TRUE(info.contains(QRegularExpression(QString("Page size:\\s+") + c.size)))
        << info.toStdString();
    const QStringList pages = RunTool("pdftotext", {out, "-"}).split(QChar(12), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 4);
    for (const QString& page : pages) {
      if (page.trimmed().isEmpty()) continue;
      EXPECT_EQ(page.count("Phone:"), 2) << page.toStdString();
      EXPECT_EQ(page.count("Fax:"), 2) << page.toStdString();
      // Besides the frame's lines (title, date, version, contacts) the body.
      int body = 0;
      for (const QString& line : page.split('\n', Qt::SkipEmptyParts))
        body += !line.contains(QRegularExpression(
            "Orlena Scalora|^\\d\\d-\\w{3}-\\d{4}|Lakeview|Harbour|Springfield|Portsmouth|Phone:|Fax:|^\\s*$"));
      EXPECT_GT(body, 0) << "a page of frame alone";
    }
    const QString words = RunTool("pdftotext", {"-bbox", out, "-"});
    for (const auto& m : QRegularExpression("xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\"").globalMatch(words)) {
      EXPECT_LE(m.captured(1).toDouble(), c.width);
      EXPECT_LE(m.captured(2).toDouble(), c.height);
    }
  }
}

// The body lines of each page of a PDF the window wrote, top to bottom,
// without the frame's lines.
std::vector<QStringList> BodyLinesOfPdf(const QString& pdf) {
  static const QRegularExpression frame(
      "Orlena Scalora|^\\s*\\d\\d-\\w{3}-\\d{4}|Lakeview|Harbour|Springfield|Portsmouth|Phone:|Fax:|^\\s*$");
  std::vector<QStringList> out;
  for (const QString& page : RunTool("pdftotext", {"-layout", pdf, "-"}).split(QChar(12))) {
    QStringList body;
    for (const QString& line : page.split('\n'))
      if (!line.contains(frame)) body << line.simplified();
    if (!body.isEmpty()) out.push_back(body);
  }
  return out;
}

// The customer's long report, printed and written as the window does it: on
// the papers and in the orientations where the "Project Details" block stood
// alone at the foot of a page, with its section's first block on the next,
// that block (or the chart) now starts under it.
TEST_F(PrintWindow, ProjectDetailsKeepWithTheFirstBlockWhenPrintedAndWritten) {
  const std::string longTitle =
      "River Intake Works \u2014 extension and refurbishment of the second and third trains with "
      "energy recovery, interstage boost pumps, new pressure vessels, a cartridge filter skid and "
      "the cleaning-in-place system for the municipal authority";
  struct Case {
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    bool longTitle, metric, print;  // print, or write the PDF
  } cases[] = {
      {QPageSize::A4, QPageLayout::Landscape, true, true, true},
      {QPageSize::Legal, QPageLayout::Landscape, false, true, true},
      {QPageSize::A5, QPageLayout::Landscape, false, true, true},
      {QPageSize::Executive, QPageLayout::Portrait, true, true, true},
      {QPageSize::A3, QPageLayout::Landscape, true, true, true},
      {QPageSize::Letter, QPageLayout::Portrait, true, false, true},
      {QPageSize::EnvelopeDL, QPageLayout::Landscape, true, true, true},
      {QPageSize::Letter, QPageLayout::Portrait, true, false, false},  // "Create Adobe PDF"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 %2, %3 title, %4")
                     .arg(QPageSize(c.paper).name(),
                          c.orientation == QPageLayout::Landscape ? "landscape" : "portrait",
                          c.longTitle ? "long" : "short", c.print ? "printed" : "written")
                     .toStdString());
    State() = example::ExampleDesign(c.metric);
    if (c.longTitle) State().PlantName = longTitle;
    const QString out = dir_.filePath("keep.pdf");
    QFile::remove(out);
    PrintInto(out, c.paper, c.orientation);
    newprint* w = Open();
    if (c.print) {
      QTest::mouseClick(Button(w, "Command1"), Qt::LeftButton);
    } else {
      FileDialogScript files{out};
      MessageBoxScript msgs;
      QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
      Forms::close("newprint");
    }
    Forms::runQueue();
    const auto pages = BodyLinesOfPdf(out);
    ASSERT_GE(pages.size(), 4u);
    bool projection = false, scaling = false, chart = false;
    for (const QStringList& body : pages) {
      EXPECT_FALSE(body.last().startsWith("System Recovery:"))
          << "Project Details alone at the foot of a page: " << body.join(" / ").toStdString();
      projection |= body.contains("Antiscalant Projection");
      scaling |= body.contains("Scaling Potential.");
      chart |= body.join(' ').contains("Saturation Indicies");
    }
    EXPECT_TRUE(projection && scaling && chart);
  }
}

// With every section unticked there is nothing to print or to write: the
// window says so, asks for no file, writes and prints nothing.
TEST_F(PrintWindow, NoSectionTickedPrintsAndWritesNothing) {
  const QString out = dir_.filePath("printed.pdf");
  QPrinter& p = ProgramPrinter();
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(out);
  newprint* w = Open();
  for (const char* name : {"Check6", "Check7", "Check8", "Check9", "check1", "Check2", "Check3",
                           "Check10", "Check11"})
    Box(w, name)->setValue(0);
  {
    FileDialogScript files{dir_.filePath("empty.pdf")};
    MessageBoxScript msgs;
    QTest::mouseClick(Button(w, "Command2"), Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{newprint::kNoSectionMessage});
    EXPECT_TRUE(files.asked().empty());
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("empty.pdf")));
  }
  {
    MessageBoxScript msgs;
    QTest::mouseClick(Button(w, "Command1"), Qt::LeftButton);
    Forms::runQueue();
    EXPECT_EQ(msgs.texts(), QStringList{newprint::kNoSectionMessage});
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(Forms::find("newprint"), w);
  }
  // One section ticked again: it prints.
  Box(w, "Check2")->setValue(1);
  MessageBoxScript msgs;
  QTest::mouseClick(Button(w, "Command1"), Qt::LeftButton);
  Forms::runQueue();
  EXPECT_TRUE(msgs.texts().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(out));
}

// Restored from maximised to its design size, the window shows its buttons.
TEST_F(PrintWindow, ButtonsReachableAtTheDesignSize) {
  newprint* w = Open();
  w->showNormal();
  w->resize(Px(newprint::kDesignWidth), Px(newprint::kDesignHeight));
  QApplication::processEvents();
  const int frame = w->frameGeometry().height() - w->height();
  for (const char* name : {"Command1", "Command2", "Command3"}) {
    const QRect b = Button(w, name)->geometry();
    EXPECT_TRUE(w->rect().contains(b)) << name << " at " << b.bottom() << " of " << w->height();
    // Also with a title bar and borders of a usual desktop (about 30 pixels).
    EXPECT_LE(b.bottom() + std::max(frame, 30), Px(newprint::kDesignHeight)) << name;
  }
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (!keep.isEmpty()) w->grab().save(QDir(keep).filePath("print-window-restored.png"));
}

TEST_F(PrintWindow, CancelAndLossOfActivationClose) {
  newprint* w = Open();
  QTest::mouseClick(Button(w, "Command3"), Qt::LeftButton);
  Forms::runQueue();
  EXPECT_EQ(Forms::find("newprint"), nullptr);

  Open();
  Forms::show("PrintTestOther");
  Forms::runQueue();
  EXPECT_EQ(Forms::find("newprint"), nullptr);
}

TEST_F(PrintWindow, FailedPrintJobGivesAnErrorAndKeepsTheWindow) {
  QPrinter& p = ProgramPrinter();
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(dir_.filePath("no/such/folder/printed.pdf"));
  newprint* w = Open();
  MessageBoxScript msgs;
  QTest::mouseClick(Button(w, "Command1"), Qt::LeftButton);
  Forms::runQueue();
  ASSERT_EQ(msgs.shown().size(), 1u);
  EXPECT_TRUE(msgs.texts()[0].startsWith("The report could not be printed."));
  EXPECT_EQ(msgs.shown()[0].style, MsgStyle::CriticalOk);
  EXPECT_EQ(Forms::find("newprint"), w);
}

TEST_F(PrintWindow, PreviewFollowsTheWindowsHeight) {
  newprint* w = Open();
  w->showNormal();
  w->resize(1000, 800);
  QApplication::processEvents();
  QWidget* preview = test::FindControl<QWidget>(w, "VSPrinter2");
  EXPECT_NEAR(preview->height(), 0.9 * w->frameGeometry().height(), 1);
  EXPECT_NEAR(preview->width(), 0.7 * preview->height(), 1);
  EXPECT_EQ(preview->x(), Px(3000));
}

TEST_F(PrintWindow, FileMenuAndToolbarOpenIt) {
  RegisterForms();
  Forms::show("MDImain");
  Forms::runQueue();
  auto* frame = Forms::find("MDImain");
  ASSERT_TRUE(frame);
  auto* main = Forms::find("MainScl");
  ASSERT_TRUE(main);
  QAction* menu = main->findChild<QAction*>("mnuPrint");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->text(), "&Print");
  EXPECT_TRUE(menu->isEnabled());
  menu->trigger();
  Forms::runQueue();
  ASSERT_TRUE(Forms::find<newprint>("newprint"));
  Forms::close("newprint");
  Forms::runQueue();

  auto* button = frame->findChild<QToolButton*>("Command5");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->toolTip(), "Opens the Print window");
  button->click();
  Forms::runQueue();
  EXPECT_TRUE(Forms::find<newprint>("newprint"));
  Forms::resetForTests();
}

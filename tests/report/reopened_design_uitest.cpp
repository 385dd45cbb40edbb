// A finished design (projected, its quotation enquiry typed and confirmed)
// printed, saved, and opened again by a program just started, from the
// recent list and from File > Open: it prints the same pages with the same
// figures, the quotation request among them. Where a reopened design cannot
// be projected as it stands, the print window names the pages it leaves out
// and what brings them back, and claims no change that was not made.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <functional>
#include <QRegularExpression>
#include <QToolButton>

#include "core/state.h"
#include "core/tables.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "report/ui/print_window.h"
#include "support/qt_print.h"
#include "support/run_tool.h"
#include "support/scope_end.h"
#include "support/user_driver.h"
#include "support/window_glitches.h"

using namespace scl;
using namespace scl::ui;
using scl::test::RunTool;

namespace {

// What the print window offered and the report it wrote.
struct Printed {
  QStringList pages;  // the PDF's pages as text, the printing date masked
  QStringList disabled;  // the section boxes not offered
  bool quotationTicked = false;
  QString projectionNote, enquiryNote;  // shown under the boxes, if any
  QStringList glitches;
};

class ReopenedDesign : public test::UserDriver {
 protected:
  // The program ends and starts again: nothing of the design is left but
  // its file and the recent list.
  void restart() {
    Forms::resetForTests();
    State() = ProjectState();
    startTheProgram();
  }

  // The plant and its analysis, calculated in Raw Water; the projection
  // window is then closed.
  void projectTheDesign() {
    ProjectState& s = State();
    s.PlantName = "River Works";
    s.PermeateFlow = 120;
    s.TrainCount = 2;
    const std::pair<int, double> analysis[] = {{Na, 67},   {K, 5},      {Ca, 100}, {Mg, 20},   {Fe, 0.05},
                                               {Ba, 0.02}, {Sr, 0.5},   {Cl, 150}, {SO4, 100}, {HCO3, 200},
                                               {NO3, 5},   {F, 0.2},    {SiO2, 12}};
    for (const auto& [ion, v] : analysis) s.RawAnalysis[ion] = v;
    s.FeedPh = 7.6;
    MainScl::RefreshIfOpen();
    click(control("MainScl", "Command4"));
    click(control("RawWater", "Command1"));
    Form* projection = Forms::find("Calculated");
    ASSERT_NE(projection, nullptr);
    ASSERT_EQ(State().ProjectionDone, 1);
    projection->outerWindow()->close();
    settle();
  }

  // The enquiry's antiscalant typed as packs ("Use the volumes below") and
  // confirmed.
  void typeTheEnquiry(const QString& packs) {
    click(control("MainScl", "Command2"));
    click(control("ChemUseSum2", "Command2"));
    auto* box = control<TextBox>("ChemUseSum2", ArrayName("Text2", 0));
    ASSERT_NE(box, nullptr);
    click(box);  // clicking into a quantity selects "Use the volumes below"
    box->selectAll();
    QTest::keyClicks(box, packs);
    settle();
    click(control("ChemUseSum2", "Command3"));
    ASSERT_EQ(Forms::find("ChemUseSum2"), nullptr);
    ASSERT_EQ(State().EnquiryMode, 1);
  }

  void saveAs(const QString& path) {
    FileDialogScript dialogs({path});
    menu("&File", "S&ave As");
    ASSERT_EQ(dialogs.asked().size(), 1u);
  }

  // The program started again (`before` sets what the new start holds) and
  // the project opened from the recent list, with no message.
  void reopen(MessageBoxScript& boxes, const QString& path, const std::function<void()>& before = {}) {
    restart();
    if (before) before();
    boxes.clear();
    menu("&File", path);
    EXPECT_EQ(boxes.texts(), QStringList());
  }

  // The print window from the toolbar, every offered box as it opens, the
  // report written as a PDF and read back.
  Printed print() {
    Printed p;
    click(frame()->findChild<QToolButton*>("Command5"));
    auto* w = Forms::find<newprint>("newprint");
    if (!w) {
      ADD_FAILURE() << "no print window";
      return p;
    }
    for (const char* box : {"Check6", "Check7", "Check8", "Check9", "check1", "Check2", "Check3", "Check10", "Check11"})
      if (!control<CheckBox>("newprint", box)->isEnabled()) p.disabled << box;
    p.quotationTicked = control<CheckBox>("newprint", "Check11")->value() == 1;
    for (auto [name, note] : {std::pair{"Label3", &p.projectionNote}, std::pair{"Label2", &p.enquiryNote}}) {
      auto* l = control<Label>("newprint", name);
      if (l && l->isVisibleTo(w)) *note = l->text();
    }
    p.glitches = Glitches(w);
    // A file of its own each time: an existing one is replaced only on a Yes.
    const QString pdf = files_.filePath(QStringLiteral("report-%1.pdf").arg(++printed_));
    EXPECT_FALSE(QFile::exists(pdf));
    {
      FileDialogScript dialogs({pdf});
      click(control("newprint", "Command2"));
    }
    const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
    static const QRegularExpression date(QStringLiteral("\\d{2}-[A-Z][a-z]{2}-\\d{4}\\s+\\d{1,2}:\\d{2}"));
    for (QString page : text.split(QChar(12), Qt::SkipEmptyParts))
      p.pages << page.replace(date, QStringLiteral("(date)"));
    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(p.pages.size()))))
        << info.toStdString();
    EXPECT_EQ(p.pages.size(), w->document().PageCount());
    click(control("newprint", "Command3"));
    return p;
  }

  int printed_ = 0;
};

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kProjectionPages =
    "The Antiscalant Projection, Scaling Potential and Projection Graph pages are left out: ";

TEST_F(ReopenedDesign, PrintsWhatItPrintedWhenItWasSaved) {
  const QLocale start;
  const AtScopeEnd restore([&] { QLocale::setDefault(start); });
  for (const char* locale : {"en_US", "de_DE"}) {
    SCOPED_TRACE(locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    MessageBoxScript boxes;
    restart();
    if (HasFatalFailure()) return;
    projectTheDesign();
    if (HasFatalFailure()) return;
    typeTheEnquiry("7");
    if (HasFatalFailure()) return;
    const ProjectState finished = State();
    const Printed made = print();
    // Summary, the projection's three pages and the quotation request.
    ASSERT_EQ(made.pages.size(), 5);
    EXPECT_TRUE(made.quotationTicked);
    EXPECT_TRUE(made.projectionNote.isEmpty());
    EXPECT_TRUE(made.enquiryNote.isEmpty());
    const QString antiscalant =
        QString::fromStdString(Tables().AntiscalantName[static_cast<int>(finished.AntiscalantProduct.num())]);
    // The dose with the locale's decimal separator, as the windows show it.
    const QRegularExpression dose(antiscalant + " is the selected product at a dose of \\d+" +
                                  QRegularExpression::escape(QLocale().decimalPoint()) + "\\d\\dmg/l");
    EXPECT_TRUE(made.pages[0].contains(dose)) << made.pages[0].toStdString();
    EXPECT_TRUE(made.pages[4].contains("7 x 23 kg packs of " + antiscalant)) << made.pages[4].toStdString();

    const QString path = files_.filePath(QStringLiteral("river-%1.scl").arg(locale));
    saveAs(path);
    const QByteArray saved = Bytes(path);
    ASSERT_FALSE(saved.isEmpty());
    boxes.clear();

    // Opened from the recent list, and from File > Open, each time by a
    // program just started.
    const std::function<void()> routes[] = {
        [&] { menu("&File", path); },
        [&] {
          FileDialogScript dialogs({path});
          click(frame()->findChild<QToolButton*>("Command1"));
        },
    };
    for (const auto& open : routes) {
      restart();
      if (HasFatalFailure()) return;
      open();
      EXPECT_EQ(boxes.texts(), QStringList());
      const ProjectState& s = State();
      EXPECT_EQ(s.ProjectSaved, 1);
      EXPECT_EQ(s.ProjectionDone, 1);
      // Nothing the user chose changes.
      EXPECT_EQ(s.Recovery, finished.Recovery);
      EXPECT_EQ(s.AntiscalantProduct, finished.AntiscalantProduct);
      EXPECT_EQ(s.AntiscalantTankConc, finished.AntiscalantTankConc);
      EXPECT_EQ(s.DosedPh, finished.DosedPh);
      EXPECT_EQ(s.EnquiryMode, 1);
      EXPECT_EQ(s.EnquiryQty[EnqAntiscalant].num(), 7);
      for (int k = 0; k <= 15; ++k) EXPECT_NEAR(s.BrineAnalysis[k].num(), finished.BrineAnalysis[k].num(), 1e-9) << k;

      const Printed again = print();
      EXPECT_EQ(again.disabled, made.disabled);
      EXPECT_TRUE(again.quotationTicked);
      EXPECT_EQ(again.projectionNote, QString());
      EXPECT_EQ(again.enquiryNote, QString());
      ASSERT_EQ(again.pages.size(), made.pages.size());
      for (int i = 0; i < made.pages.size(); ++i) EXPECT_EQ(again.pages[i], made.pages[i]) << i;
      // Saved again as it was opened: the same bytes.
      click(frame()->findChild<QToolButton*>("Command7"));
      EXPECT_EQ(Bytes(path), saved);
      boxes.clear();
    }
  }
}

// Reopened where the design cannot be projected as it stands: the print
// window names the three pages it leaves out, why, and what brings them back;
// the quotation request says what sets it apart, never a change of chemicals
// that was not made; once the design is calculated the pages come back.
TEST_F(ReopenedDesign, SaysWhichPagesAreLeftOutAndWhatBringsThemBack) {
  const QLocale start;
  const AtScopeEnd restore([&] { QLocale::setDefault(start); });
  QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
  MessageBoxScript boxes;
  const QStringList projectionBoxes = {"check1", "Check2", "Check3"};

  // A plant saved before its analysis was entered.
  restart();
  if (HasFatalFailure()) return;
  State().PlantName = "Dry Plant";
  State().PermeateFlow = 50;
  const QString dry = files_.filePath("dry.scl");
  saveAs(dry);
  reopen(boxes, dry);
  EXPECT_EQ(State().ProjectionDone, 0);
  Printed p = print();
  EXPECT_EQ(p.projectionNote, kProjectionPages +
                                  "the design has no analysis with calcium and bicarbonate to project. Enter it in "
                                  "Raw Water and Calculate to bring them back.");
  EXPECT_EQ(p.glitches, QStringList());
  for (const QString& box : projectionBoxes) EXPECT_TRUE(p.disabled.contains(box)) << box.toStdString();
  ASSERT_EQ(p.pages.size(), 1);
  EXPECT_TRUE(p.pages[0].contains("The antiscalant calculation has not been completed for this project."));

  // An enquiry typed, then a biocide chosen: the typed packs no longer fit,
  // and the reopened design still says so, as it did when it was saved.
  restart();
  if (HasFatalFailure()) return;
  projectTheDesign();
  if (HasFatalFailure()) return;
  typeTheEnquiry("7");
  if (HasFatalFailure()) return;
  click(control("MainScl", "Command6"));
  control<ComboBox>("Biocide", "Combo1")->setListIndex(2);
  settle();
  ASSERT_EQ(State().BiocideProduct, 2);
  click(control("Biocide", "Command1"));
  const QString changed = "The design's chemicals have changed: confirm the quotation enquiry again in the "
                          "Chemical Usage Summary.";
  p = print();
  EXPECT_EQ(p.enquiryNote, changed);
  EXPECT_TRUE(p.disabled.contains("Check11"));
  const QString biocide = files_.filePath("biocide.scl");
  saveAs(biocide);
  reopen(boxes, biocide);
  EXPECT_EQ(State().ProjectionDone, 1);
  p = print();
  EXPECT_EQ(p.enquiryNote, changed);
  EXPECT_EQ(p.projectionNote, QString());
  EXPECT_TRUE(p.disabled.contains("Check11"));

  // A finished design of "Europe + Middle East" opened by a user of the other
  // region: the projection window would show product 3 in place of 5, so
  // the read leaves the projection to it; the enquiry was confirmed in kg.
  restart();
  if (HasFatalFailure()) return;
  projectTheDesign();
  if (HasFatalFailure()) return;
  ASSERT_EQ(State().AntiscalantProduct.num(), 5);
  typeTheEnquiry("7");
  if (HasFatalFailure()) return;
  const QString river = files_.filePath("river.scl");
  saveAs(river);
  reopen(boxes, river, [] {
    State().Region = kRegionAmerica;
    State().UnitSystem = UnitsUS;
  });
  EXPECT_EQ(State().ProjectionDone, 0);
  EXPECT_EQ(State().AntiscalantProduct.num(), 5);
  p = print();
  EXPECT_EQ(p.projectionNote,
            kProjectionPages + "the projection has not been worked out for the design as it stands. Calculate "
                               "brings them back.");
  EXPECT_EQ(p.enquiryNote, "The enquiry was confirmed in the other units: confirm the quotation enquiry again in "
                           "the Chemical Usage Summary.");
  EXPECT_EQ(p.glitches, QStringList());
  EXPECT_TRUE(p.disabled.contains("Check11"));
  for (const QString& box : projectionBoxes) EXPECT_TRUE(p.disabled.contains(box)) << box.toStdString();
  ASSERT_EQ(p.pages.size(), 1);

  // Calculate brings the pages back.
  menu("&Calculate", QString());
  ASSERT_NE(Forms::find("Calculated"), nullptr);
  Forms::find("Calculated")->outerWindow()->close();
  settle();
  p = print();
  EXPECT_EQ(p.projectionNote, QString());
  for (const QString& box : projectionBoxes) EXPECT_FALSE(p.disabled.contains(box)) << box.toStdString();
  EXPECT_EQ(p.pages.size(), 4);
}

}  // namespace

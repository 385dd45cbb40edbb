// The road of one design, driven through the frame and the main window as a
// user drives it: the toolbar's new projection, the plant data, the analysis
// typed key by key, the projection with a recovery step and another product,
// the print window's preview and PDF, Save As, a new projection, and the
// saved project opened again through the File menu, giving the same figures.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>

#include "app/form_list.h"
#include "core/ui/main_scl.h"
#include "core/ui/mdi_main.h"
#include "core/numtext.h"
#include "core/project_file.h"
#include "core/ui/splash.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/tables.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "projection/projection_display.h"
#include "report/ui/print_window.h"
#include "support/qt_print.h"
#include "support/user_driver.h"
#include "support/window_glitches.h"

using namespace scl;
using namespace scl::ui;
using scl::test::RunTool;

namespace {

// What the projection window shows of the design.
struct Figures {
  QString recovery, product, dose, pumpRate, feedFlow, flowUnit;
  bool operator==(const Figures&) const = default;
};
void PrintTo(const Figures& f, std::ostream* os) {
  *os << "{" << f.recovery.toStdString() << " % " << f.product.toStdString() << " "
      << f.dose.toStdString() << " ppm, " << f.pumpRate.toStdString() << " l/hour, "
      << f.feedFlow.toStdString() << " " << f.flowUnit.toStdString() << "}";
}

class RoadOfADesign : public test::UserDriver {
 protected:
  Figures figures() {
    Figures f;
    f.recovery = control<TextBox>("Calculated", "Text1")->text();
    f.product = control<ComboBox>("Calculated", "Combo1")->text();
    f.dose = control<Label>("Calculated", "Label18")->text();
    f.pumpRate = control<Label>("Calculated", "Label13")->text();
    f.feedFlow = control<Label>("Calculated", "Label8")->text();
    f.flowUnit = control<Label>("Calculated", "Label11")->text();
    return f;
  }

};

TEST_F(RoadOfADesign, FromANewProjectionToTheSavedFileOpenedAgain) {
  // No message box may stop the road: each one is recorded instead.
  MessageBoxScript boxes;
  // Start-up: the splash hands over on "Continue".
  Forms::show("frmSplash");
  settle();
  click(control("frmSplash", "Command1"));
  ASSERT_NE(frame(), nullptr);
  ASSERT_NE(main(), nullptr);
  QApplication::setActiveWindow(frame());
  EXPECT_EQ(Forms::active(), main());
  frame()->resize(1280, 1000);  // a desktop's screen, larger than the test screen

  // ---- New projection from the toolbar: the plant window opens.
  // The old plant is unsaved work: asked first, and not kept.
  State().RawAnalysis[Ca] = 55;
  State().PlantName = "Old plant";
  boxes.answer(MsgAnswer::No);
  click(frame()->findChild<QToolButton*>("Command2"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].style, MsgStyle::ExclamationYesNoCancel);
  boxes.clear();
  Form* plant = Forms::find("PlantInfo");
  ASSERT_NE(plant, nullptr);
  EXPECT_EQ(Forms::active(), plant);
  EXPECT_EQ(State().RawAnalysis[Ca].num(), 0);
  EXPECT_EQ(control<TextBox>("PlantInfo", "PName")->text(), "Unknown");
  // The title has the focus, selected: typing replaces it.
  EXPECT_EQ(focusedName(), "PName");
  type("Harbour Works");
  tab();
  EXPECT_EQ(focusedName(), "Text5");
  QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
  type("Second stage");
  tab();
  EXPECT_EQ(focusedName(), "FRate");
  type("120");
  tabTo("Text1");
  type("2");
  tabTo("Combo1");
  auto* membrane = control<ComboBox>("PlantInfo", "Combo1");
  for (int i = 0; i < 9 && membrane->text() != "Standard Brackish PA"; ++i) key(Qt::Key_Down);
  EXPECT_EQ(membrane->text(), "Standard Brackish PA");
  tabTo("Designname");
  type("A. Designer");
  EXPECT_EQ(Glitches(plant), QStringList());
  click(control("PlantInfo", "Command1"));
  EXPECT_EQ(Forms::find("PlantInfo"), nullptr);
  EXPECT_EQ(Forms::active(), main());
  EXPECT_EQ(State().PlantName.text(), "Harbour Works");
  EXPECT_EQ(State().PermeateFlow.num(), 120);
  EXPECT_EQ(State().TrainCount, 2);
  EXPECT_EQ(State().MembraneType.num(), 3);
  EXPECT_EQ(frame()->caption(), "Orlena Scalora 3 - Harbour Works - 120.0m3/hour");

  // ---- The analysis, from the main window's Antiscalant button.
  click(control("MainScl", "Command4"));
  Form* raw = Forms::find("RawWater");
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(Forms::active(), raw);
  // The analysis goes down the mg/l column, Enter taking the next box.
  EXPECT_EQ(focusedName(), "Text1_2");  // sodium, the first row
  const std::pair<int, const char*> column[] = {
      {Na, "67"},   {K, "5"},      {Ca, "100"}, {Mg, "20"},  {Fe, "0.05"}, {Mn, ""},
      {Ba, "0.02"}, {Sr, "0.5"},   {Al, ""},    {Cl, "150"}, {SO4, "100"}, {HCO3, "200"},
      {NO3, "5"},   {F, "0.2"},    {PO4, ""},   {SiO2, "12"}};
  for (const auto& [ion, typed] : column) {
    EXPECT_EQ(focusedName(), ArrayName("Text1", ion));
    type(typed);
    key(Qt::Key_Return);
  }
  for (const auto& [ion, typed] : column)
    EXPECT_DOUBLE_EQ(State().RawAnalysis[ion].num(), QString(typed).toDouble()) << ion;
  EXPECT_EQ(focusedName(), "Text37");  // the feed pH follows the column
  type("7.6");
  tabTo("Text7");
  // The box keeps its text on entry: select it with the keyboard and type over it.
  key(Qt::Key_End);
  QTest::keyClick(focused(), Qt::Key_Home, Qt::ShiftModifier);
  type("18");
  tab();
  EXPECT_DOUBLE_EQ(State().FeedPh.num(), 7.6);
  EXPECT_DOUBLE_EQ(State().TemperatureC.num(), 18);
  const QString tds = control<TextBox>("RawWater", "Text38")->text();
  EXPECT_FALSE(tds.isEmpty());

  // Every pH correction shows its lists whole.
  auto* correction = control<ComboBox>("RawWater", "Combo5");
  auto* acid = control<ComboBox>("RawWater", "Combo4");
  for (int mode : {1, 2, 0}) {
    correction->setListIndex(mode);
    for (int a : {0, 1}) {
      acid->setListIndex(a);
      EXPECT_EQ(Glitches(raw), QStringList()) << mode << " " << a;
    }
  }
  acid->setListIndex(0);

  // ---- Calculate: the analysis window closes and the projection opens.
  click(control("RawWater", "Command1"));
  EXPECT_EQ(Forms::find("RawWater"), nullptr);
  auto* calc = Forms::find("Calculated");
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(Forms::active(), calc);
  EXPECT_EQ(State().ProjectionDone, 1);
  const Figures first = figures();
  EXPECT_EQ(Glitches(calc), QStringList());
  click(control("Calculated", "Command4"));  // the water-analysis table
  EXPECT_EQ(Glitches(calc), QStringList());
  click(control("Calculated", "Command3"));
  EXPECT_EQ(boxes.texts(), QStringList());
  EXPECT_EQ(first.recovery, "75");
  EXPECT_EQ(first.feedFlow, "160.00");  // 120 m3/hour of permeate at 75 %
  EXPECT_EQ(first.flowUnit, "m3/hour");
  // The dose is the chosen product's level at the design recovery, and the
  // pump rate follows from it.
  auto shownDose = [] {
    const ProjectState& s = State();
    const double level =
        s.AntiscalantDose(RecoveryRow(s.Recovery.num()), static_cast<int>(s.AntiscalantProduct.num())).num();
    return QString::fromStdString(MakeDoseTexts(level, s.Recovery.num()).feedDose);
  };
  EXPECT_EQ(first.dose, shownDose());
  EXPECT_GT(first.dose.toDouble(), 0);
  EXPECT_GT(first.pumpRate.toDouble(), 0);

  // Step the recovery up with the spin's arrow.
  click(test::FindControl<VScroll>(calc, "VScroll1")->findChild<QToolButton*>("up"));
  EXPECT_EQ(State().Recovery.num(), 76);
  const Figures stepped = figures();
  EXPECT_EQ(stepped.recovery, "76");
  EXPECT_EQ(stepped.feedFlow, "157.89");
  EXPECT_EQ(stepped.dose, shownDose());

  // Choose another product: open the list with the mouse, take the next
  // product below with the arrow key and Enter.
  auto* products = control<ComboBox>("Calculated", "Combo1");
  click(products);
  QAbstractItemView* list = products->view();
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000));
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  settle();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(State().AntiscalantProduct.num(), 6);
  const Figures chosen = figures();
  EXPECT_EQ(chosen.product, QString::fromStdString(Tables().AntiscalantName[6]));
  EXPECT_EQ(chosen.recovery, "76");
  const double sg = Tables().AntiscalantSG[6];
  EXPECT_EQ(chosen.pumpRate, QString::fromStdString(FormatNumber(
                                 PumpRateLitresPerHour(chosen.dose.toDouble(), 157.89, 1, 100, sg), "0.000")));

  // ---- The print window, from the toolbar: a maximised window of its own
  // in front, the preview holding both projection pages.
  click(frame()->findChild<QToolButton*>("Command5"));
  auto* print = Forms::find<newprint>("newprint");
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(Forms::active(), print);
  EXPECT_TRUE(print->isVisible());
  EXPECT_TRUE(print->isMaximized());
  EXPECT_EQ(QApplication::activeWindow(), print);
  EXPECT_EQ(Forms::find("Calculated"), calc);  // hidden, not closed
  EXPECT_FALSE(calc->outerWindow()->isVisible());
  // The projection page, and the scaling page after it (the sections' order).
  int projectionPage = -1;
  for (int i = 0; i < print->document().PageCount() && projectionPage < 0; ++i)
    if (print->document().Pages()[i].lines().contains("Antiscalant Projection")) projectionPage = i;
  ASSERT_GE(projectionPage, 0);
  ASSERT_LT(projectionPage + 1, print->document().PageCount());
  EXPECT_TRUE(print->document().Pages()[projectionPage + 1].lines().contains("Scaling Potential."));
  EXPECT_TRUE(test::FindControl<QWidget>(print, "VSPrinter2")->isVisible());

  EXPECT_EQ(Glitches(print), QStringList());

  // "Create Adobe PDF" through the save dialog, read back.
  const QString pdf = files_.filePath("harbour.pdf");
  {
    FileDialogScript dialogs({pdf});
    click(control("newprint", "Command2"));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.asked()[0].save);
  }
  EXPECT_EQ(boxes.texts(), QStringList{"Projection written to " + pdf});
  boxes.clear();
  const QStringList pages = RunTool("pdftotext", {"-layout", pdf, "-"}).split(QChar(12), Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), print->document().PageCount());
  const QString& projection = pages[projectionPage];
  EXPECT_TRUE(projection.contains("Antiscalant Projection"));
  EXPECT_TRUE(projection.contains("Harbour Works"));
  EXPECT_TRUE(projection.contains(chosen.product));
  EXPECT_TRUE(projection.contains(
      QRegularExpression("Dosage:\\s+" + QRegularExpression::escape(chosen.dose) + "mg/l")))
      << projection.toStdString();
  EXPECT_TRUE(pages[projectionPage + 1].contains("Scaling Potential."));
  EXPECT_EQ(Forms::find("newprint"), print);  // its own dialog does not close it

  // "Cancel" closes it; the main window is the active one again.
  click(control("newprint", "Command3"));
  EXPECT_EQ(Forms::find("newprint"), nullptr);
  EXPECT_EQ(Forms::active(), main());

  EXPECT_EQ(Glitches(main()), QStringList());
  // ---- Save As from the File menu.
  const QString project = files_.filePath("harbour.scl");
  {
    FileDialogScript dialogs({project});
    menu("&File", "S&ave As");
    ASSERT_EQ(dialogs.asked().size(), 1u);
  }
  EXPECT_EQ(State().ProjectFileName.text(), project.toStdString());
  EXPECT_EQ(State().ProjectSaved, 1);
  EXPECT_TRUE(QFile::exists(project));
  const QString caption = frame()->caption();
  EXPECT_EQ(caption, "Orlena Scalora 3 - Harbour Works - 120.0m3/hour");

  // ---- A new projection clears the header; its plant window is left by
  // its title bar's close button.
  click(frame()->findChild<QToolButton*>("Command2"));
  plant = Forms::find("PlantInfo");
  ASSERT_NE(plant, nullptr);
  EXPECT_EQ(control<TextBox>("PlantInfo", "PName")->text(), "Unknown");
  plant->outerWindow()->close();
  settle();
  EXPECT_EQ(Forms::find("PlantInfo"), nullptr);
  EXPECT_EQ(Forms::active(), main());
  EXPECT_EQ(frame()->caption(), "Orlena Scalora 3 - Unknown - 0.0m3/hour");
  EXPECT_EQ(State().RawAnalysis[Ca].num(), 0);

  // ---- The saved project, opened through the File menu.
  {
    FileDialogScript dialogs({project});
    menu("&File", "&Open");
    ASSERT_EQ(dialogs.asked().size(), 1u);
  }
  EXPECT_EQ(boxes.texts(), QStringList());
  EXPECT_EQ(frame()->caption(), caption);
  EXPECT_EQ(State().RawAnalysis[Ca].num(), 100);
  menu("&Calculate", QString());
  ASSERT_EQ(Forms::active(), Forms::find("Calculated"));
  EXPECT_EQ(figures(), chosen);
}

// Every road that replaces the design asks first when it holds unsaved work:
// Cancel keeps everything, Yes saves as Save does (and a save that does not
// happen replaces nothing), No lets the design go.
TEST_F(RoadOfADesign, UnsavedWorkIsOfferedASaveBeforeOpenARecentEntryOrNewReplacesIt) {
  MessageBoxScript boxes;
  startTheProgram();
  if (HasFatalFailure()) return;

  ProjectState other = State();
  other.PlantName = "Other Works";
  const QString otherFile = files_.filePath("other.scl");
  ASSERT_TRUE(SaveProject(other, otherFile.toStdString()).ok);
  // The design the program started with holds no work: nothing is asked.
  {
    FileDialogScript dialogs({otherFile});
    menu("&File", "&Open");
  }
  EXPECT_EQ(boxes.texts(), QStringList());
  EXPECT_EQ(State().PlantName.text(), "Other Works");

  const QString mine = files_.filePath("mine.scl");
  auto saved = [&] {  // the plant name the file "mine.scl" holds
    ProjectState t = State();
    return LoadProject(t, mine.toStdString(), {}).ok ? t.PlantName.text() : std::string("(none)");
  };
  struct Road {
    const char* name;
    std::function<void()> take;
    const char* replacedBy;
  };
  const Road roads[] = {
      {"File > Open", [&] { menu("&File", "&Open"); }, "Other Works"},
      {"toolbar Open", [&] { click(frame()->findChild<QToolButton*>("Command1")); }, "Other Works"},
      {"recent entry", [&] { menu("&File", otherFile); }, "Other Works"},
      {"New", [&] { click(frame()->findChild<QToolButton*>("Command2")); }, "Unknown"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    auto edit = [&](const char* name, const QString& file) {
      Forms::show("MainScl");
      settle();
      State().PlantName = name;
      State().ProjectFileName = file.toStdString();
      State().ProjectSaved = 0;
      boxes.clear();
    };
    QFile::remove(mine);

    // Cancel: no dialog, nothing changes.
    edit("Mine", mine);
    {
      boxes.answer(MsgAnswer::Cancel);
      FileDialogScript dialogs({otherFile});
      road.take();
      EXPECT_TRUE(dialogs.asked().empty());
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "This project has not been saved.\nDo you want to save it first?");
    EXPECT_EQ(boxes.shown()[0].style, MsgStyle::ExclamationYesNoCancel);
    EXPECT_EQ(State().PlantName.text(), "Mine");
    EXPECT_EQ(State().ProjectSaved, 0);

    // Yes, but the Save As that a design without a file name needs is
    // cancelled: nothing is replaced.
    edit("Mine", "");
    {
      boxes.answer(MsgAnswer::Yes);
      FileDialogScript dialogs;
      dialogs.cancel();
      road.take();
      ASSERT_EQ(dialogs.asked().size(), 1u);
      EXPECT_TRUE(dialogs.asked()[0].save);
    }
    EXPECT_EQ(State().PlantName.text(), "Mine");
    EXPECT_FALSE(QFile::exists(mine));

    // Yes: saved as Save saves, then replaced; No: replaced without saving.
    for (const auto& [answer, name] : {std::pair{MsgAnswer::Yes, "Mine"}, std::pair{MsgAnswer::No, "Mine again"}}) {
      edit(name, mine);
      boxes.answer(answer);
      FileDialogScript dialogs({otherFile});
      road.take();
      EXPECT_EQ(saved(), "Mine");
      EXPECT_EQ(State().PlantName.text(), road.replacedBy);
    }
    EXPECT_EQ(boxes.unanswered(), 0);
  }
}

}  // namespace

// The feed-water analysis window in a real MDI frame, offscreen, its controls
// found by name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QTest>
#include <QVBoxLayout>

#include "app/form_list.h"
#include "support/find_control.h"
#include "core/ui/typed_box.h"
#include "support/worked_water.h"
#include "core/state.h"
#include "entry/ui/feed_water.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "support/own_data_folder.h"
#include "support/qt_print.h"
#include "support/scope_end.h"
#include "support/test_frame.h"

using namespace scl;
using namespace scl::ui;

namespace {

class EntryTestFrame : public test::TestMdiFrame {
 public:
  EntryTestFrame() : TestMdiFrame("EntryTestFrame", 720, 560) {}
};

// Another window of the program to turn to.
class OtherWindow : public Form {
 public:
  OtherWindow() : Form("OtherWindow", FormKind::MdiMaximised) {}
};

class RawWaterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Forms::resetForTests();
    State() = ProjectState{};
    ApplyStartupValues(State());
    Forms::add<EntryTestFrame>("EntryTestFrame");
    Forms::add<OtherWindow>("OtherWindow");
    Forms::add<RawWater>("RawWater");
    frame = Forms::show("EntryTestFrame");
    QApplication::setActiveWindow(frame);
  }
  void TearDown() override {
    Forms::unloadAll();
    Forms::resetForTests();
  }

  static void WorkedExample() { test::PutWorkedAnalysis(State()); }

  Form* open() {
    Form* f = Forms::show("RawWater");
    Forms::runQueue();
    return f;
  }
  template <class T>
  T* get(const QString& name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>("RawWater", name, at);
  }
  TextBox* box(int column, int ion) { return get<TextBox>(ArrayName(QString("Text%1").arg(column), ion)); }
  QString text(const QString& name) { return get<TextBox>(name)->text(); }
  QString caption(const QString& name) { return get<Label>(name)->caption(); }

  // Types into a box as the user does, then leaves it for another box.
  void typeAndLeave(TextBox* t, const QString& keys, bool replace = true) {
    t->setFocus(Qt::MouseFocusReason);
    if (replace) t->selectAll();
    QTest::keyClicks(t, keys);
    get<TextBox>("Text7")->setFocus(Qt::MouseFocusReason);
    Forms::runQueue();
  }
  void leave(TextBox* t) {
    t->setFocus(Qt::MouseFocusReason);
    get<TextBox>("Text7")->setFocus(Qt::MouseFocusReason);
    Forms::runQueue();
  }

  Form* frame = nullptr;
  OwnDataFolder data_;  // the projection the Calculate command opens writes there
};

TEST_F(RawWaterWindow, OpensWithTheStoredAnalysis) {
  WorkedExample();
  State().RawAnalysis[Ba] = 0.005;
  State().PlantName = "Harbour Works";
  State().ProjectSaved = 1;
  State().ProjectionDone = 1;
  open();
  EXPECT_EQ(test::FindWindow("RawWater")->caption(), "Raw Water Analysis");
  EXPECT_EQ(caption("Label43"), "Raw Water - Harbour Works");
  EXPECT_EQ(State().ProjectSaved, 0);
  EXPECT_EQ(State().ProjectionDone, 0);
  EXPECT_EQ(caption("Label30"), "Calicum Fluoride");
  EXPECT_EQ(get<Label>("Label23")->text(), "Stiff & Davies Index");

  EXPECT_EQ(box(1, Ba)->text(), "0.01");  // opening format for every row
  EXPECT_EQ(text("Text38"), "620.01");
  EXPECT_EQ(text("Text39"), "440.48");
  EXPECT_EQ(text("Text41"), "479.48");
  EXPECT_EQ(text("Text8"), "0.014");
  EXPECT_EQ(text("Text6"), "10.56ppm");
  EXPECT_EQ(caption("Label33"), "1.95%");
  EXPECT_EQ(text("Text37"), "7.50");
  EXPECT_DOUBLE_EQ(State().TemperatureC.num(), 25);

  // Anion excess: the cation pair of the balance frame.
  EXPECT_TRUE(get<Frame>("Frame5")->isVisible());
  EXPECT_TRUE(get<ComboBox>("Combo3")->isVisible());
  EXPECT_FALSE(get<ComboBox>("Combo2")->isVisible());
  EXPECT_EQ(caption("Label25"), "18.3");
  EXPECT_EQ(get<ComboBox>("Combo2")->text(), "Chloride");
  EXPECT_EQ(get<ComboBox>("Combo3")->text(), "Sodium");

  // No correction: the dosed column and the dose line are hidden.
  EXPECT_FALSE(get<TextBox>("Text43")->isVisible());
  EXPECT_FALSE(get<VScroll>("VScroll1")->isVisible());
  EXPECT_FALSE(get<Label>("Label41")->isVisible());
  EXPECT_DOUBLE_EQ(State().DosedPh.num(), 7.5);

  // Passing through a box without changing it keeps the stored value: the
  // row then shows its entry format, three decimals for barium.
  leave(box(1, Ba));
  EXPECT_DOUBLE_EQ(State().RawAnalysis[Ba].num(), 0.005);
  EXPECT_EQ(box(1, Ba)->text(), "0.005");
  typeAndLeave(box(1, Sr), "0.0125");
  EXPECT_DOUBLE_EQ(State().RawAnalysis[Sr].num(), 0.0125);
  EXPECT_EQ(box(1, Sr)->text(), "0.013");
}

TEST_F(RawWaterWindow, EntryTable) {
  WorkedExample();
  open();
  MessageBoxScript script;

  // A comma typed stays a comma: one that cannot group thousands is the
  // decimal separator.
  box(1, Na)->setFocus(Qt::MouseFocusReason);
  box(1, Na)->selectAll();
  QTest::keyClicks(box(1, Na), "12,5");
  EXPECT_EQ(box(1, Na)->text(), "12,5");
  leave(box(1, Na));
  EXPECT_DOUBLE_EQ(State().RawAnalysis[Na].num(), 12.5);
  EXPECT_EQ(box(1, Na)->text(), "12.50");
  EXPECT_EQ(box(3, Na)->text(), "0.544");

  // Enter leaves the box for the next one down the column, storing it.
  box(1, Na)->setFocus(Qt::MouseFocusReason);
  box(1, Na)->selectAll();
  QTest::keyClicks(box(1, Na), "13");
  QTest::keyClick(box(1, Na), Qt::Key_Return);
  Forms::runQueue();
  EXPECT_TRUE(box(1, K)->hasFocus());
  EXPECT_DOUBLE_EQ(State().RawAnalysis[Na].num(), 13);

  // Letters are discarded: the box keeps its text and the value stays.
  box(1, K)->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(box(1, K), "abc");
  EXPECT_EQ(box(1, K)->text(), "0.00");

  // Tab and Shift+Tab move on and back as in any window, storing the box
  // left (the entry filter refuses them as characters only); from the feed
  // pH Tab reaches the pH correction.
  box(1, K)->selectAll();
  QTest::keyClicks(box(1, K), "4");
  QTest::keyClick(box(1, K), Qt::Key_Tab);
  Forms::runQueue();
  EXPECT_TRUE(box(1, Ca)->hasFocus());
  EXPECT_DOUBLE_EQ(State().RawAnalysis[K].num(), 4);
  QTest::keyClick(box(1, Ca), Qt::Key_Backtab, Qt::ShiftModifier);
  Forms::runQueue();
  EXPECT_TRUE(box(1, K)->hasFocus());
  TextBox* ph = get<TextBox>("Text37");
  ph->setFocus(Qt::MouseFocusReason);
  ph->selectAll();
  QTest::keyClicks(ph, "7.2");
  QTest::keyClick(ph, Qt::Key_Tab);
  Forms::runQueue();
  EXPECT_TRUE(get<ComboBox>("Combo5")->hasFocus());
  EXPECT_DOUBLE_EQ(State().FeedPh.num(), 7.2);

  // As CaCO3 and meq/l.
  typeAndLeave(box(2, Ca), "250");
  EXPECT_NEAR(State().RawAnalysis[Ca].num(), 100.2, 1e-9);
  EXPECT_EQ(box(1, Ca)->text(), "100.20");
  typeAndLeave(box(3, Mg), "2");
  EXPECT_NEAR(State().RawAnalysis[Mg].num(), 24.32, 1e-9);

  // A text that is no number stores nothing, is refused with the range and
  // shows the stored value again.
  box(1, Cl)->setText("x");
  leave(box(1, Cl));
  EXPECT_DOUBLE_EQ(State().RawAnalysis[Cl].num(), 150);
  EXPECT_EQ(box(1, Cl)->text(), "150.00");

  // Refused: a negative concentration, and dissolved solids of a million.
  box(1, Cl)->setText("-5");
  leave(box(1, Cl));
  box(1, SO4)->setText("999900");  // 1000420 mg/l in all
  leave(box(1, SO4));
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[0].text, "A concentration must be a number from 0 to 1,000,000 mg/l");
  EXPECT_EQ(script.shown()[1].text, "A concentration must be a number from 0 to 1,000,000 mg/l");
  EXPECT_EQ(script.shown()[2].text, "The total dissolved solids must be below 1,000,000 mg/l");
  EXPECT_DOUBLE_EQ(State().RawAnalysis[Cl].num(), 150);
  EXPECT_DOUBLE_EQ(State().RawAnalysis[SO4].num(), 100);
  EXPECT_EQ(box(1, Cl)->text(), "150.00");
}

TEST_F(RawWaterWindow, FeedPhLimits) {
  WorkedExample();
  open();
  TextBox* ph = get<TextBox>("Text37");
  struct Case {
    const char* typed;
    bool refused;
    const char* shown;
    double stored;
  };
  const Case cases[] = {{"1.9", true, "7.50", 7.5},
                        {"2", false, "2.00", 2},
                        {"3,5", false, "3.50", 3.5},
                        {"4", false, "4.00", 4},
                        {"12", false, "12.00", 12},
                        {"12.1", true, "12.00", 12},
                        {"", true, "12.00", 12}};
  for (const Case& c : cases) {
    MessageBoxScript script;
    ph->setText(c.typed);
    leave(ph);
    if (c.refused) {
      ASSERT_EQ(script.shown().size(), 1u) << c.typed;
      EXPECT_EQ(script.shown()[0].text, "pH must be between 2 and 12");
      EXPECT_EQ(script.shown()[0].title, "pH out of range");
    } else {
      EXPECT_TRUE(script.shown().empty()) << c.typed;
    }
    EXPECT_EQ(ph->text(), c.shown) << c.typed;
    EXPECT_DOUBLE_EQ(State().FeedPh.num(), c.stored) << c.typed;
  }
}

TEST_F(RawWaterWindow, PhCorrectionSpinRangesAndDirection) {
  WorkedExample();
  State().DosedPh = 7.5;
  open();
  auto* mode = get<ComboBox>("Combo5");
  auto* spin = get<VScroll>("VScroll1");

  // Acid: 7.4 at the top down to 4.0; the up arrow raises the pH.
  mode->setListIndex(1);
  EXPECT_EQ(spin->min(), 74);
  EXPECT_EQ(spin->max(), 40);
  EXPECT_EQ(spin->value(), 74);
  EXPECT_TRUE(get<ComboBox>("Combo4")->isVisible());
  EXPECT_TRUE(get<TextBox>("Text43")->isVisible());
  EXPECT_TRUE(get<Label>("Label41")->isVisible());
  EXPECT_EQ(State().PhCorrection.num(), 1);
  spin->stepUp();
  EXPECT_EQ(spin->value(), 74);  // already at the top
  spin->stepDown();
  EXPECT_EQ(spin->value(), 73);
  EXPECT_DOUBLE_EQ(State().DosedPh.num(), 7.3);
  EXPECT_EQ(get<TextBox>("Text43")->text(), "7.30");
  spin->setValue(65);
  EXPECT_EQ(caption("Label41"), "49.4ppm 100% Sulfuric Acid");
  get<ComboBox>("Combo4")->setListIndex(1);
  EXPECT_EQ(State().AcidType.num(), 2);
  EXPECT_EQ(caption("Label41"), "37.2ppm 100% Hydrochloric Acid");
  // A lower dosed pH is kept when acid is chosen again.
  mode->setListIndex(1);
  EXPECT_EQ(spin->value(), 65);

  // Caustic: 11.0 at the top down to 7.6; the up arrow raises the pH.
  mode->setListIndex(2);
  EXPECT_EQ(spin->min(), 110);
  EXPECT_EQ(spin->max(), 76);
  EXPECT_EQ(spin->value(), 76);
  EXPECT_FALSE(get<ComboBox>("Combo4")->isVisible());
  spin->stepUp();
  EXPECT_EQ(spin->value(), 77);
  EXPECT_DOUBLE_EQ(State().DosedPh.num(), 7.7);
  spin->setValue(90);
  EXPECT_EQ(caption("Label41"), "15.2ppm 100% Sodium Hydroxide");

  // Back to none: the dosed column hides.
  mode->setListIndex(0);
  EXPECT_FALSE(get<VScroll>("VScroll1")->isVisible());
  EXPECT_FALSE(get<Label>("Label41")->isVisible());
  EXPECT_EQ(State().PhCorrection.num(), 0);
}

TEST_F(RawWaterWindow, RememberedDosedPhOutsideTheRangeIsBroughtIn) {
  struct Case {
    int mode;
    double dosed;
    int value;
  };
  for (const Case& c : {Case{1, 2.0, 40}, Case{1, 9.0, 74}, Case{2, 13.5, 110}, Case{2, 5.0, 76}}) {
    WorkedExample();
    State().PhCorrection = c.mode;
    State().DosedPh = c.dosed;
    open();
    EXPECT_EQ(get<VScroll>("VScroll1")->value(), c.value) << c.mode << " " << c.dosed;
    EXPECT_DOUBLE_EQ(State().DosedPh.num(), c.value / 10.0);
    Forms::close("RawWater");
    Forms::runQueue();
  }
}

TEST_F(RawWaterWindow, CalculateOnAnEmptyAnalysis) {
  RegisterForms();  // the projection window the command opens
  int projectionShown = 0;
  const auto counting = QObject::connect(&Forms::instance(), &Forms::activeFormChanged, [&](Form* f) {
    if (f && f->formName() == "Calculated") ++projectionShown;
  });
  open();
  MessageBoxScript script;
  auto* calc = get<PictureButton>("Command1");
  QTest::mouseClick(calc, Qt::LeftButton);
  Forms::runQueue();
  const QStringList expected = {"Incomplete analysis",
                                "There must be at least 0.1mg/l of Calcium",
                                "There must be at least 0.1mg/l of Bicarbonate",
                                "There must be at least 0.1mg/l of Sulphate"};
  EXPECT_EQ(script.texts(), expected);
  ASSERT_EQ(script.shown().size(), 4u);
  EXPECT_EQ(script.shown()[0].title, "Incomplete Analysis");
  EXPECT_EQ(script.shown()[1].title, "Raw Water Error");
  EXPECT_DOUBLE_EQ(State().RawAnalysis[Ca].num(), 0.1);
  EXPECT_DOUBLE_EQ(State().RawAnalysis[HCO3].num(), 0.1);
  EXPECT_DOUBLE_EQ(State().RawAnalysis[SO4].num(), 0.1);
  EXPECT_DOUBLE_EQ(State().DosedAnalysis[Ca].num(), 0.1);
  EXPECT_EQ(Forms::find("RawWater"), nullptr);
  EXPECT_NE(Forms::find("Calculated"), nullptr);
  EXPECT_EQ(projectionShown, 1);
  QObject::disconnect(counting);
}

TEST_F(RawWaterWindow, CalculateKeepsTheTemperatureRule) {
  WorkedExample();
  State().TemperatureEntered = 33;
  State().TemperatureUnit = "F";
  open();
  MessageBoxScript script;
  QTest::mouseClick(get<PictureButton>("Command1"), Qt::LeftButton);
  Forms::runQueue();
  EXPECT_EQ(script.texts(), QStringList({"The analysis does not balance.  Please check the water analysis"}));
  EXPECT_DOUBLE_EQ(State().TemperatureEntered.num(), 33);
  EXPECT_NEAR(State().TemperatureC.num(), 5.0 / 9.0, 1e-12);
  // Closed by its command: the feed keeps the balancing ion.
  EXPECT_EQ(Forms::find("RawWater"), nullptr);
  EXPECT_NEAR(State().FeedAnalysis[Na].num(), 68.31, 0.005);
}

TEST_F(RawWaterWindow, CalculateRefusesABicarbonateAndAPhThatCannotBelongTogether) {
  // 50 mg/l of bicarbonate with a pH of 2.5: the message names them and the
  // carbon dioxide they give; the window stays open and nothing is stored.
  RegisterForms();
  WorkedExample();
  State().RawAnalysis[HCO3] = 50;
  State().FeedPh = 2.5;
  open();
  const ProjectState before = State();
  MessageBoxScript script;
  QTest::mouseClick(get<PictureButton>("Command1"), Qt::LeftButton);
  Forms::runQueue();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_TRUE(script.texts()[0].startsWith("50 mg/l of Bicarbonate at a pH of 2.50 gives 265,312 mg/l of carbon dioxide"))
      << script.texts()[0].toStdString();
  EXPECT_EQ(script.shown()[0].title, "Raw Water Error");
  EXPECT_NE(Forms::find("RawWater"), nullptr);
  EXPECT_EQ(Forms::find("Calculated"), nullptr);
  EXPECT_EQ(State().RawTDS.num(), before.RawTDS.num());
  for (int k = 0; k <= 17; ++k) EXPECT_EQ(State().DosedAnalysis[k].num(), before.DosedAnalysis[k].num()) << k;
}

TEST_F(RawWaterWindow, LeavingForAnotherWindow) {
  WorkedExample();
  State().PhCorrection = 1;
  State().DosedPh = 6.5;
  open();
  get<ComboBox>("Combo3")->setListIndex(1);  // balance with calcium
  EXPECT_NEAR(State().FeedAnalysis[Ca].num(), 115.66, 0.005);
  get<ComboBox>("Combo3")->setListIndex(0);
  EXPECT_NEAR(State().FeedAnalysis[Na].num(), 68.31, 0.005);

  Forms::show("OtherWindow");
  Forms::runQueue();
  EXPECT_EQ(Forms::find("RawWater"), nullptr);
  // The feed is the raw analysis again; the dosed feed keeps the balancing
  // sodium and the acid.
  EXPECT_DOUBLE_EQ(State().FeedAnalysis[Na].num(), 50);
  EXPECT_NEAR(State().DosedAnalysis[Na].num(), 68.31, 0.005);
  EXPECT_NEAR(State().DosedAnalysis[SO4].num(), 148.87, 0.005);
  EXPECT_EQ(State().PhCorrection.num(), 1);
  EXPECT_EQ(State().AcidType.num(), 1);

  // The balancing choices are the design's: reopened, the lists show them.
  open();
  get<ComboBox>("Combo3")->setListIndex(1);
  Forms::show("OtherWindow");
  Forms::runQueue();
  EXPECT_EQ(State().BalancingCation, 1);
  open();
  EXPECT_EQ(get<ComboBox>("Combo3")->text(), "Calcium");
  EXPECT_EQ(get<ComboBox>("Combo2")->text(), "Chloride");
}

TEST_F(RawWaterWindow, CloseButtonKeepsTheBalancedFeed) {
  WorkedExample();
  open();
  MessageBoxScript script;
  // Pressed from the keyboard: the key filter lets the space bar through to a button.
  auto* close = get<PictureButton>("Command2");
  close->setFocus(Qt::TabFocusReason);
  QTest::keyClick(close, Qt::Key_Space);
  Forms::runQueue();
  EXPECT_EQ(Forms::find("RawWater"), nullptr);
  EXPECT_TRUE(script.shown().empty());
  EXPECT_NEAR(State().FeedAnalysis[Na].num(), 68.31, 0.005);
}

// Picking the other temperature unit shows the temperature on screen in it:
// nothing the user did not type is refused, the temperature stays, and what
// the box shows reads back as what is stored. A pick straight back shows the
// figure it came from; a figure typed and then a unit picked is shown alike.
TEST_F(RawWaterWindow, PickingTheOtherUnitShowsTheSameTemperature) {
  const QLocale start;
  const AtScopeEnd restore([&] { QLocale::setDefault(start); });
  struct Case {
    const char* locale;
    double entered;
    const char* unit;   // stored when the window opens
    const char* typed;  // typed into the box first, or nullptr
    const char* shown;  // after the other unit is picked
    double celsius;
    const char* back;  // after the first unit is picked again
  };
  const Case cases[] = {
      {"en_US", 15, "C", nullptr, "59", 15, "15"},  // the start-up temperature
      {"en_US", 59, "F", nullptr, "15", 15, "59"},
      {"en_US", 60, "F", nullptr, "15.556", 15.556, "60"},
      {"en_US", 15, "C", "20.5", "68.9", 20.5, "20.5"},
      {"en_US", 15, "C", "68", "154.4", 68, "68"},
      {"de_DE", 15, "C", "20,5", "68,9", 20.5, "20,5"},
      {"de_DE", 60, "F", nullptr, "15,556", 15.556, "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.entered) + c.unit + " " + (c.typed ? c.typed : ""));
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    State() = ProjectState{};
    ApplyStartupValues(State());
    WorkedExample();
    State().TemperatureEntered = c.entered;
    State().TemperatureUnit = c.unit;
    open();
    auto* t = get<TextBox>("Text7");
    auto* unit = get<ComboBox>("Combo1");
    const QString firstUnit = unit->text();
    const double firstCelsius = State().TemperatureC.num();
    auto leaveTemperature = [&] {
      t->setFocus(Qt::MouseFocusReason);
      get<TextBox>("Text37")->setFocus(Qt::MouseFocusReason);
      Forms::runQueue();
    };
    MessageBoxScript boxes;
    if (c.typed) {
      t->setFocus(Qt::MouseFocusReason);
      t->selectAll();
      QTest::keyClicks(t, c.typed);
      leaveTemperature();
    }
    const double typedCelsius = State().TemperatureC.num();
    unit->setListIndex(firstUnit == "C" ? 1 : 0);
    EXPECT_EQ(unit->text(), firstUnit == "C" ? "F" : "C");
    EXPECT_EQ(State().TemperatureUnit.text(), unit->text().toStdString());
    EXPECT_EQ(t->text(), c.shown);
    EXPECT_DOUBLE_EQ(State().TemperatureC.num(), c.celsius);
    EXPECT_NEAR(State().TemperatureC.num(), typedCelsius, 5e-4);
    // What the box shows reads back as what is stored; left without an edit
    // it stores nothing.
    EXPECT_EQ(BoxTextNumber(t->text()), State().TemperatureEntered.num());
    leaveTemperature();
    EXPECT_EQ(t->text(), c.shown);
    EXPECT_DOUBLE_EQ(State().TemperatureC.num(), c.celsius);

    unit->setListIndex(firstUnit == "C" ? 0 : 1);
    EXPECT_EQ(t->text(), c.back);
    EXPECT_DOUBLE_EQ(State().TemperatureC.num(), c.typed ? typedCelsius : firstCelsius);
    EXPECT_EQ(boxes.texts(), QStringList());

    // Calculate takes the temperature as it is shown, with no message about it.
    unit->setListIndex(firstUnit == "C" ? 1 : 0);
    QTest::mouseClick(get<PictureButton>("Command1"), Qt::LeftButton);
    Forms::runQueue();
    EXPECT_EQ(boxes.texts().filter("temperature"), QStringList());
    EXPECT_DOUBLE_EQ(State().TemperatureC.num(), c.celsius);
    for (const char* name : {"RawWater", "Calculated"})
      if (Forms::find(name)) Forms::close(name);
    Forms::runQueue();
  }
}

}  // namespace

TEST_F(RawWaterWindow, CalculateAndCloseArePictureButtonsAsInEveryWindow) {
  open();
  for (const char* name : {"Command1", "Command2"}) EXPECT_TRUE(get<PictureButton>(name)->hasPicture()) << name;
}

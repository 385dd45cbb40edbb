// The dechlorination window, offscreen, its controls found by name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "app/form_list.h"
#include "core/state.h"
#include "dosing/ui/dechlor.h"
#include "platform/msgbox.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "support/find_control.h"
#include "support/qt_print.h"
#include "support/test_frame.h"
#include "support/start_design.h"

using namespace scl;
using namespace scl::ui;

namespace {

// Host frame that gives the window an MDI parent of a fixed size.
class DechlorTestFrame : public test::TestMdiFrame {
 public:
  DechlorTestFrame() : TestMdiFrame("DechlorTestFrame", 760, 560) {}
};

class DechlorWindow : public ::testing::Test {
 protected:
  // Registers only the host frame and the window itself. The plant figures match the model tests,
  // giving 133.33 m3/h after and 137.33 before the filters.
  void SetUp() override {
    Forms::resetForTests();
    test::StartMetricDesign(State());
    State().PermeateFlow = 100;
    State().FlowUnit = FlowM3PerHour;
    State().Recovery = 75;
    State().FilterLossPct = 3;
    Forms::add<DechlorTestFrame>("DechlorTestFrame");
    Forms::add<Dechlor>("Dechlor");
    frame = Forms::show("DechlorTestFrame");
    // Makes the frame the active window, so focus and key events sent by the tests reach its
    // child.
    QApplication::setActiveWindow(frame);
  }
  void TearDown() override {
    // Unloads every form before the registry is cleared.
    Forms::unloadAll();
    Forms::resetForTests();
  }

  void open() {
    Forms::show("Dechlor");
    // Showing is queued, so the queue must run before the form can be found.
    Forms::runQueue();
    ASSERT_NE(Forms::find("Dechlor"), nullptr);
  }
  template <class T>
  T* get(const QString& name, std::source_location at = std::source_location::current()) {
    // Passing the caller's location makes a failed lookup report the test's own line.
    return test::FindControl<T>("Dechlor", name, at);
  }
  Label* label(const char* name) { return get<Label>(name); }
  ComboBox* product() { return get<ComboBox>("Combo1"); }
  TextBox* chlorine() { return get<TextBox>("Text1"); }
  QScrollBar* ratio() { return get<QScrollBar>("HScroll1"); }
  VScroll* strength() { return get<VScroll>("VScroll2"); }
  OptionButton* point(int i) { return get<OptionButton>(ArrayName("Option1", i)); }
  // Entered afresh, as the keyboard enters it.
  void typeChlorine(const QString& text) {
    // Raises got-focus and selects the old text, so the keys replace it rather than append.
    chlorine()->fireGotFocus();
    chlorine()->selectAll();
    QTest::keyClicks(chlorine(), text);
  }

  // Kept so the screenshot can resize the frame.
  Form* frame = nullptr;
};

TEST_F(DechlorWindow, WorkedExample) {
  ProjectState& s = State();
  s.DechlorProduct = 2;
  s.DechlorTankConc = 40;
  open();
  EXPECT_EQ(test::FindWindow("Dechlor")->caption(), "Dechlorination");
  EXPECT_EQ(product()->text(), "Sodium Metabisulphite Powder");
  EXPECT_EQ(label("Label1")->caption(), "133.33m3/hour");
  EXPECT_EQ(label("Label3")->caption(), "1.8mg/l per 1mg/l free Cl2");
  EXPECT_EQ(label("Label15")->caption(), "40% w/v");
  EXPECT_EQ(strength()->value(), 40);
  EXPECT_EQ(chlorine()->text(), "1");
  EXPECT_TRUE(point(1)->value());
  // Label7 is the note for dosing before the filters, so it is hidden at point 1.
  EXPECT_FALSE(label("Label7")->isVisible());
  EXPECT_EQ(label("Label4")->caption(), "0.60 litres/hour");
  EXPECT_EQ(label("Label19")->caption(), "Pump Rate ");
  EXPECT_TRUE(label("Label4")->isVisible());

  // Setting the list index stores the product at once, without a separate pick event.
  product()->setListIndex(1);
  EXPECT_EQ(s.DechlorProduct, 1);
  strength()->setValue(100);
  EXPECT_EQ(label("Label4")->caption(), "0.80 litres/hour");
  point(0)->setValue(true);
  EXPECT_EQ(s.DechlorPoint, 0);
  EXPECT_EQ(label("Label1")->caption(), "137.33m3/hour");
  EXPECT_EQ(label("Label4")->caption(), "0.82 litres/hour");
  EXPECT_TRUE(label("Label7")->isVisible());
  point(1)->setValue(true);
  EXPECT_EQ(label("Label1")->caption(), "133.33m3/hour");
  EXPECT_FALSE(label("Label7")->isVisible());
}

TEST_F(DechlorWindow, USUnitsKeepTheFlowInThePlantsUnit) {
  ProjectState& s = State();
  s.Region = kRegionAmerica;
  s.UnitSystem = UnitsUS;
  s.DechlorProduct = 1;
  open();
  // Rates follow the unit system, while the flow stays in the plant's flow unit, here m3/hour.
  EXPECT_EQ(label("Label4")->caption(), "5.07 USGPD");
  EXPECT_EQ(label("Label1")->caption(), "133.33m3/hour");
}

// The powder caps the strength at 40 and steps move by 5. Going back to product 1 keeps 40 but
// lets it rise again.
TEST_F(DechlorWindow, PowderCapsTheStrengthAtForty) {
  ProjectState& s = State();
  s.DechlorProduct = 1;
  open();
  EXPECT_EQ(strength()->value(), 100);
  product()->setListIndex(2);
  EXPECT_EQ(strength()->value(), 40);
  EXPECT_EQ(label("Label15")->caption(), "40% w/v");
  EXPECT_EQ(s.DechlorTankConc, 40);
  strength()->stepUp();
  EXPECT_EQ(strength()->value(), 40);
  strength()->stepDown();
  EXPECT_EQ(s.DechlorTankConc, 35);
  strength()->stepUp();
  product()->setListIndex(1);
  EXPECT_EQ(s.DechlorTankConc, 40);
  strength()->stepUp();
  EXPECT_EQ(s.DechlorTankConc, 45);
}

TEST_F(DechlorWindow, OpeningShowsTheStoredStrengthForThePowder) {
  ProjectState& s = State();
  s.DechlorProduct = 2;
  s.DechlorTankConc = 20;
  open();
  EXPECT_EQ(strength()->value(), 20);
  EXPECT_EQ(s.DechlorTankConc, 20);
  Forms::close("Dechlor");
  Forms::runQueue();
  // Only a file can bring more than 40 % for the powder: it is brought to 40.
  s.DechlorTankConc = 60;
  open();
  EXPECT_EQ(strength()->value(), 40);
  EXPECT_EQ(s.DechlorTankConc, 40);
  EXPECT_EQ(label("Label15")->caption(), "40% w/v");
}

// Product 0 hides only the rate and its heading; every other control still stores its value.
TEST_F(DechlorWindow, NoDechlorinationHidesTheRateOnly) {
  ProjectState& s = State();
  s.DechlorProduct = 1;
  open();
  product()->setListIndex(0);
  EXPECT_EQ(s.DechlorProduct, 0);
  EXPECT_FALSE(label("Label4")->isVisible());
  EXPECT_FALSE(label("Label19")->isVisible());
  typeChlorine("2");
  EXPECT_EQ(s.FreeChlorine, 2);
  ratio()->setValue(20);
  EXPECT_EQ(s.DechlorRatio, 2.0);
  strength()->stepDown();
  EXPECT_EQ(s.DechlorTankConc, 95);
  point(0)->setValue(true);
  EXPECT_EQ(s.DechlorPoint, 0);
  EXPECT_TRUE(label("Label1")->isVisible());
}

TEST_F(DechlorWindow, RatioTextIsThePlainNumber) {
  ProjectState& s = State();
  open();
  const char* texts[] = {"1.8", "1.9", "2", "2.1", "2.2", "2.3", "2.4"};
  // Starts at 19 because the window opens at 1.8, where setting 18 would change nothing.
  for (int pos = 19; pos <= 24; ++pos) {
    ratio()->setValue(pos);
    EXPECT_EQ(label("Label3")->caption(), QString(texts[pos - 18]) + "mg/l per 1mg/l free Cl2");
    EXPECT_DOUBLE_EQ(s.DechlorRatio, pos / 10.0);
  }
  // The scroll bar's maximum is 24, so 30 is clamped.
  ratio()->setValue(30);
  EXPECT_EQ(ratio()->value(), 24);
}

TEST_F(DechlorWindow, ChlorineEntry) {
  ProjectState& s = State();
  s.DechlorProduct = 2;
  s.DechlorTankConc = 40;
  open();
  // The box reads as every box: a decimal comma is taken while typing.
  typeChlorine("1,5");
  EXPECT_EQ(s.FreeChlorine, 1.5);
  EXPECT_EQ(label("Label4")->caption(), "0.90 litres/hour");
  chlorine()->fireLostFocus();
  EXPECT_EQ(chlorine()->text(), "1,5");
  EXPECT_EQ(s.FreeChlorine, 1.5);

  // Surrounding spaces are ignored when the text is read.
  typeChlorine("  2 ");
  chlorine()->fireLostFocus();
  EXPECT_EQ(s.FreeChlorine, 2);

  // A text that is no number is refused with the range: the stored chlorine
  // comes back, and the rate stands on it whatever recomputes it.
  typeChlorine("a3");
  {
    // Records the message boxes shown while it is in scope.
    MessageBoxScript boxes;
    chlorine()->fireLostFocus();
    EXPECT_EQ(boxes.texts().join("|"), "The free chlorine must be 0 or a number from 0.001 to 100 mg/l");
  }
  EXPECT_EQ(chlorine()->text(), "2");
  EXPECT_EQ(s.FreeChlorine, 2);
  EXPECT_EQ(label("Label4")->caption(), "1.20 litres/hour");
  // The recomputed rate uses the stored 2 mg/l, not the refused text.
  ratio()->setValue(19);
  EXPECT_NE(label("Label4")->caption(), "0.00 litres/hour");
  ratio()->setValue(18);

  // A negative chlorine is refused: the stored one stays, and so does the rate.
  typeChlorine("-1");
  EXPECT_EQ(s.FreeChlorine, 2);
  EXPECT_EQ(label("Label4")->caption(), "1.20 litres/hour");
  {
    MessageBoxScript boxes;
    chlorine()->fireLostFocus();
    EXPECT_EQ(boxes.texts().join("|"), "The free chlorine must be 0 or a number from 0.001 to 100 mg/l");
  }
  EXPECT_EQ(chlorine()->text(), "2");
  EXPECT_EQ(s.FreeChlorine, 2);
  // Zero is accepted and gives a zero rate.
  typeChlorine("0");
  EXPECT_EQ(label("Label4")->caption(), "0.00 litres/hour");
}

TEST_F(DechlorWindow, TypedProductStoresNothing) {
  ProjectState& s = State();
  s.DechlorProduct = 1;
  open();
  EXPECT_EQ(label("Label4")->caption(), "0.80 litres/hour");
  product()->lineEdit()->selectAll();
  // Typed text selects no entry, so the rate is computed as for no entry: 0.24 without the
  // division by 0.3.
  QTest::keyClicks(product()->lineEdit(), "Other");
  EXPECT_EQ(s.DechlorProduct, 1);
  EXPECT_TRUE(label("Label4")->isVisible());
  EXPECT_EQ(label("Label4")->caption(), "0.24 litres/hour");
  product()->setListIndex(1);
  EXPECT_EQ(label("Label4")->caption(), "0.80 litres/hour");
}

TEST_F(DechlorWindow, ZeroFlowAndNoRecovery) {
  ProjectState& s = State();
  s.DechlorProduct = 1;
  s.PermeateFlow = 0;
  open();
  EXPECT_EQ(label("Label1")->caption(), "0.00m3/hour");
  EXPECT_EQ(label("Label4")->caption(), "0.00 litres/hour");
  Forms::close("Dechlor");
  Forms::runQueue();
  s.PermeateFlow = 100;
  // A zero flow still gives numbers; only an empty recovery gives n/a.
  s.Recovery = Value();
  open();
  EXPECT_EQ(label("Label1")->caption(), "n/a");
  EXPECT_EQ(label("Label4")->caption(), "n/a");
}

TEST_F(DechlorWindow, OpeningBeforeTheFiltersShowsTheNote) {
  ProjectState& s = State();
  s.DechlorProduct = 1;
  s.DechlorPoint = 0;
  s.FreeChlorine = 0.5;
  s.DechlorRatio = 2.1;
  open();
  // Opening restores the point, the chlorine and the ratio, with 2.1 placed at position 21.
  EXPECT_TRUE(point(0)->value());
  EXPECT_TRUE(label("Label7")->isVisible());
  EXPECT_EQ(label("Label1")->caption(), "137.33m3/hour");
  EXPECT_EQ(chlorine()->text(), "0.5");
  EXPECT_EQ(ratio()->value(), 21);
  EXPECT_EQ(label("Label3")->caption(), "2.1mg/l per 1mg/l free Cl2");
  QTest::mouseClick(get<PictureButton>("Command1"), Qt::LeftButton);
  Forms::runQueue();
  // Closing keeps the stored point and ratio.
  EXPECT_EQ(Forms::find("Dechlor"), nullptr);
  EXPECT_EQ(s.DechlorPoint, 0);
  EXPECT_DOUBLE_EQ(s.DechlorRatio, 2.1);
}

TEST_F(DechlorWindow, RegisteredForTheMainWindow) {
  // Checks that the application's own form list includes this window.
  RegisterForms();
  EXPECT_TRUE(Forms::isRegistered("Dechlor"));
}

// The window as the user sees it, written into the folder named by
// SCALORA_SCREENSHOTS.
TEST_F(DechlorWindow, Screenshots) {
  const QString dir = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  // Skipped unless the variable names a folder.
  if (dir.isEmpty()) GTEST_SKIP() << "set SCALORA_SCREENSHOTS to a folder to write the pictures";
  State().DechlorProduct = 2;
  State().DechlorTankConc = 20;
  State().DechlorPoint = 0;
  open();
  frame->resize(1000, 660);
  // Lets layout and painting finish before the frame is grabbed.
  QApplication::processEvents();
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("dechlor.png")));
}

}  // namespace

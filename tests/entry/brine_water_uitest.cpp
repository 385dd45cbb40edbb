// The concentrate analysis window, on a real MDI frame, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QVBoxLayout>

#include "app/form_list.h"
#include "core/numtext.h"
#include "core/state.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "support/find_control.h"
#include "support/own_data_folder.h"
#include "support/test_frame.h"

using namespace scl;
using namespace scl::ui;

namespace {

// The MDI parent frame that the window under test opens inside.
class BrineTestFrame : public test::TestMdiFrame {
 public:
  BrineTestFrame() : TestMdiFrame("BrineTestFrame", 1000, 760) {}
};

// Another window of the program to turn to.
class BrineTestOther : public Form {
 public:
  // A maximised MDI child with a single text box. Showing it moves activation away from the
  // concentrate window, which counts as leaving that window.
  BrineTestOther() : Form("BrineTestOther", FormKind::MdiMaximised) {}

 protected:
  void onLoad() override { Make<TextBox>(this, "Text1", 120, 120, 1500, 330); }
};

class NewBrineWaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration outlives each test, so the two test forms are added only if they are not
    // already registered.
    RegisterForms();
    if (!Forms::isRegistered("BrineTestFrame")) {
      Forms::add<BrineTestFrame>("BrineTestFrame");
      Forms::add<BrineTestOther>("BrineTestOther");
    }
    ProjectState& s = State();
    // The shared state is replaced by a fresh one, then given startup values, so nothing carries
    // over from an earlier test.
    s = ProjectState();
    s.Region = kRegionEurope;
    s.UnitSystem = UnitsMetric;
    ApplyStartupValues(s);
    s.TemperatureC = 25;
    // The frame is made the active window so that the MDI children open inside it.
    QApplication::setActiveWindow(Forms::show("BrineTestFrame"));
  }
  void TearDown() override { Forms::resetForTests(); }

  Form* open() {
    Form* f = Forms::show("newbrineWater");
    // Draining the queue lets the window finish loading before its controls are read.
    Forms::runQueue();
    return f;
  }
  template <class T>
  T* control(const char* name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>("newbrineWater", name, at);
  }
  QString text(const char* name) { return control<TextBox>(name)->text(); }
  QString caption(const char* name) { return control<Label>(name)->caption(); }
  void click(const char* name) {
    // After the click the queue is drained, because a button may close the window or show another
    // one before the test checks.
    emit control<PictureButton>(name)->click();
    Forms::runQueue();
  }

  OwnDataFolder data_;  // the projection writes its data file there
};

// These are the same ions as the model test's example, so the boxes should show the same texts as
// FormatBrine.
void SetExample(ProjectState& s) {
  for (int i = 0; i <= 17; ++i) s.BrineAnalysis[i] = 0;
  s.BrineAnalysis[Ca] = 400;
  s.BrineAnalysis[Mg] = 80;
  s.BrineAnalysis[Na] = 300;
  s.BrineAnalysis[Ba] = 0.1;
  s.BrineAnalysis[Sr] = 5;
  s.BrineAnalysis[Cl] = 600;
  s.BrineAnalysis[SO4] = 400;
  s.BrineAnalysis[HCO3] = 800;
  s.BrineAnalysis[F] = 2;
}

}  // namespace

TEST_F(NewBrineWaterTest, OpensOnTheConcentrateAtTheDesignRecovery) {
  ProjectState& s = State();
  SetExample(s);
  s.Recovery = 75;
  for (int r = 0; r <= 100; ++r) s.PhByRecovery[r] = 7;
  // Only row 75 holds pH 8, so a pH box showing "8.00" proves that the row at the design recovery
  // was read.
  s.PhByRecovery[75] = 8;
  s.ProjectSaved = 1;
  s.ProjectionDone = 1;
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(s.ProjectSaved, 0);
  EXPECT_EQ(s.ProjectionDone, 0);
  EXPECT_EQ(text("Text37"), "8.00");
  EXPECT_DOUBLE_EQ(s.PhByRecovery[1].num(), 8);
  struct Case { const char* name; const char* want; };
  const Case boxes[] = {{"Text1_0", "400.00"}, {"Text2_0", "998.00"}, {"Text3_0", "19.960"},
                        {"Text38", "2587.10"}, {"Text39", "1985.19"}, {"Text40", "39.70"},
                        {"Text41", "1923.17"}, {"Text42", "38.46"},  {"Text8", "0.057"},
                        {"Text5", "1.33E-02"}, {"Text4", "1.11E-04"}, {"Text6", "13.08 ppm"}};
  for (const auto& c : boxes) EXPECT_EQ(text(c.name), c.want) << c.name;
  const Case labels[] = {{"Label33", "18.63%"}, {"Label34", "519.00%"}, {"Label35", "15.32%"},
                         {"Label36", "110.60%"}, {"Label45", "252.0"},  {"Label37", "1.57"},
                         {"Label38", "1.64"},    {"Label24", "44.0"},   {"Label43", "Concentrate Water"},
                         {"Label26", "The following will be added to balance the analysis"}};
  for (const auto& c : labels) EXPECT_EQ(caption(c.name), c.want) << c.name;
  EXPECT_EQ(control<Label>("Label23")->text(), "Stiff & Davies Index");
  // 1985 / 1923 lies outside the band, so the frame shows. Cations are in excess, so the anion
  // list (Combo2) is shown and the cation list is hidden.
  EXPECT_TRUE(control<Frame>("Frame5")->isVisibleTo(Forms::find("newbrineWater")));
  EXPECT_TRUE(control<ComboBox>("Combo2")->isVisibleTo(Forms::find("newbrineWater")));
  EXPECT_FALSE(control<ComboBox>("Combo3")->isVisibleTo(Forms::find("newbrineWater")));
  EXPECT_EQ(control<CheckBox>("Check1")->value(), 0);
  EXPECT_NEAR(s.IonicStrength[1].num(), 0.0567, 1e-4);
}

TEST_F(NewBrineWaterTest, RecoveryOutsideTheTableIsClampedAtOpening) {
  ProjectState& s = State();
  for (int r = 0; r <= 100; ++r) s.PhByRecovery[r] = 6 + r / 100.0;
  // A recovery of 250 reads row 99 (6.99). A negative recovery and a non-numeric one read row 0
  // (6.00).
  for (const Value& recovery : {Value(250.0), Value(-4), Value("not a number")}) {
    s.Recovery = recovery;
    ASSERT_NE(open(), nullptr) << recovery.text();
    EXPECT_EQ(text("Text37"), recovery.num() > 100 ? "6.99" : "6.00") << recovery.text();
    // The window is closed and the table refilled, so each recovery is seen by a fresh opening.
    Forms::close("newbrineWater");
    Forms::runQueue();
    for (int r = 0; r <= 100; ++r) s.PhByRecovery[r] = 6 + r / 100.0;
  }
}

TEST_F(NewBrineWaterTest, OkOnAnEmptyAnalysisWarnsAndFixesIt) {
  ProjectState& s = State();
  for (int i = 0; i <= 17; ++i) s.BrineAnalysis[i] = Value();
  ASSERT_NE(open(), nullptr);
  // The script records each message box the window shows, so the test runs without a dialog
  // waiting for a user.
  MessageBoxScript boxes;
  click("Command1");
  EXPECT_EQ(boxes.texts(), QStringList({"Incomplete analysis", "There must be at least 0.1mg/l of Calcium",
                                        "There must be at least 0.1mg/l of Bicarbonate",
                                        "There must be at least 0.1mg/l of Sulphate"}));
  // The first box's title is capitalised differently from its text.
  EXPECT_EQ(boxes.shown()[0].title, "Incomplete Analysis");
  EXPECT_EQ(s.BrineFixed.num(), 1);
  for (int i : {Ca, HCO3, SO4}) EXPECT_EQ(s.BrineAnalysis[i].num(), 0.1) << i;
  EXPECT_EQ(Forms::find("newbrineWater"), nullptr);  // the window has closed
}

TEST_F(NewBrineWaterTest, ClearRemovesTheFixAndCloses) {
  ProjectState& s = State();
  SetExample(s);
  s.BrineFixed = 1;
  ASSERT_NE(open(), nullptr);
  // Clear drops the fix and closes the window, and the projection window becomes active again.
  click("Command2");
  EXPECT_EQ(s.BrineFixed.num(), 0);
  EXPECT_EQ(Forms::find("newbrineWater"), nullptr);
  // The projection window is shown again and works from the feed.
  ASSERT_NE(Forms::active(), nullptr);
  EXPECT_EQ(Forms::active()->formName(), "Calculated");
}

TEST_F(NewBrineWaterTest, AutobalanceAddsTheBalancingIonWhenLeaving) {
  ProjectState& s = State();
  for (int i = 0; i <= 17; ++i) s.BrineAnalysis[i] = 0;
  // Totals of 9.50 (cations) and 10.20 (anions) mg/l as CaCO3; the whole
  // numbers are both 10, so the balance frame is hidden.
  s.BrineAnalysis[Ca] = 9.5 * 40.08 / 100;
  s.BrineAnalysis[HCO3] = 10.2 * 61.02 / 50;
  // With these amounts the whole-number totals are 10 and 10, so their ratio is 1.0 and lies
  // inside the band.
  s.BrineFixed = 1;  // fixed: a projection window shown after leaving keeps the analysis
  ASSERT_NE(open(), nullptr);
  ASSERT_EQ(text("Text39"), "9.50");
  ASSERT_EQ(text("Text41"), "10.20");
  EXPECT_FALSE(control<Frame>("Frame5")->isVisibleTo(Forms::find("newbrineWater")));
  CheckBox* check = control<CheckBox>("Check1");
  // Ticking the box turns the frame's wording from an offer to a forced balance.
  check->setValue(1);
  EXPECT_EQ(caption("Label26"), "The following will be added to force a balance");
  const Analysis before = s.BrineAnalysis;

  // Moving to another window is what applies the balance, adding 0.70 / 2.13 of sodium.
  Forms::show("BrineTestOther");
  Forms::runQueue();
  EXPECT_NEAR(s.BrineAnalysis[Na].num(), (10.20 - 9.50) / 2.13, 1e-9);
  EXPECT_NEAR(s.BrineAnalysis[Na].num(), 0.33, 0.005);
  // Only the sodium slot may change; every other slot must equal the copy taken before leaving.
  for (int i = 0; i <= 17; ++i) {
    if (i == Na) continue;
    EXPECT_EQ(s.BrineAnalysis[i], before[i]) << i;
  }
  EXPECT_EQ(s.BrineFixed.num(), 1);
  EXPECT_EQ(Forms::find("newbrineWater"), nullptr);
}

TEST_F(NewBrineWaterTest, TypedEntriesPassTheKeyFilterAndAreStoredOnLeaving) {
  ProjectState& s = State();
  ASSERT_NE(open(), nullptr);
  TextBox* na = control<TextBox>("Text1_2");
  na->setFocus(Qt::OtherFocusReason);
  na->clear();
  // The key filter drops the 'x', and the decimal comma is kept.
  QTest::keyClicks(na, "12,5x");
  EXPECT_EQ(na->text(), "12,5");
  // Moving focus away fires the lost-focus entry. It stores 12.5, redisplays the box as "12.50"
  // and updates the dissolved solids.
  control<TextBox>("Text2_0")->setFocus(Qt::OtherFocusReason);  // leaves the sodium box
  EXPECT_DOUBLE_EQ(s.BrineAnalysis[Na].num(), 12.5);
  EXPECT_EQ(text("Text1_2"), "12.50");
  EXPECT_EQ(text("Text38"), "12.50");

  TextBox* caco3 = control<TextBox>("Text2_0");
  caco3->setText("50");
  // 50 mg/l as CaCO3 stores 20.04 mg/l of calcium, which the meq box then shows as 1.000.
  caco3->fireLostFocus();
  EXPECT_NEAR(s.BrineAnalysis[Ca].num(), 20.04, 1e-12);
  EXPECT_EQ(text("Text3_0"), "1.000");
}

TEST_F(NewBrineWaterTest, RefusedEntriesKeepTheStoredValues) {
  ProjectState& s = State();
  s.BrineAnalysis[Cl] = 600;
  s.PhByRecovery[75] = 8;
  ASSERT_NE(open(), nullptr);
  MessageBoxScript boxes;
  TextBox* cl = control<TextBox>("Text1_9");
  // A million mg/l of chloride breaks the solids limit, and pH 1.99 is below 2. Both are refused,
  // and each box is redisplayed with its stored value.
  cl->setText("1000000");
  cl->fireLostFocus();
  TextBox* ph = control<TextBox>("Text37");
  ph->setText("1.99");
  ph->fireLostFocus();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].title, "Concentrate Water Analysis");
  EXPECT_EQ(boxes.shown()[1].text, "pH must be between 2 and 12");
  EXPECT_EQ(boxes.shown()[1].title, "pH out of range");
  EXPECT_EQ(s.BrineAnalysis[Cl].num(), 600);
  EXPECT_EQ(text("Text1_9"), "600.00");
  EXPECT_EQ(text("Text37"), "8.00");
  EXPECT_DOUBLE_EQ(s.PhByRecovery[1].num(), 8);
}

TEST_F(NewBrineWaterTest, OpenedFromTheProjectionAndFixedForIt) {
  ProjectState& s = State();
  s.RawAnalysis[Ca] = 80;
  s.RawAnalysis[Na] = 50;
  s.RawAnalysis[Cl] = 100;
  s.RawAnalysis[SO4] = 60;
  s.RawAnalysis[HCO3] = 200;
  s.DosedAnalysis = s.RawAnalysis;
  s.FeedAnalysis = s.RawAnalysis;
  s.Recovery = 75;
  MessageBoxScript boxes;  // whatever the projection has to say
  Form* projection = Forms::show("Calculated");
  Forms::runQueue();
  ASSERT_NE(projection, nullptr);
  const double projectedCa = s.BrineAnalysis[Ca].num();
  const double projectedPh = s.PhByRecovery[75].num();
  ASSERT_GT(projectedCa, 80);

  // The projection's button opens the concentrate window on the projected concentrate at the
  // design recovery.
  emit test::FindControl<PictureButton>(projection, "Command6")->click();
  Forms::runQueue();
  ASSERT_NE(Forms::find("newbrineWater"), nullptr);
  EXPECT_EQ(Forms::active()->formName(), "newbrineWater");
  // The projected concentrate at the design recovery, and its pH.
  EXPECT_EQ(text("Text1_0").toStdString(), FormatNumber(projectedCa, "0.00"));
  EXPECT_EQ(text("Text37").toStdString(), FormatNumber(projectedPh, "0.00"));

  TextBox* ca = control<TextBox>("Text1_0");
  ca->setText("500");
  ca->fireLostFocus();
  // After an edit, OK fixes the analysis as typed and copies the pH into rows 0 to 99. Focus then
  // returns to the projection, where Label7 becomes visible.
  click("Command1");
  EXPECT_EQ(s.BrineFixed.num(), 1);
  EXPECT_EQ(s.BrineAnalysis[Ca].num(), 500);  // the projection takes it as it stands
  for (int r = 0; r <= 99; ++r) EXPECT_DOUBLE_EQ(s.PhByRecovery[r].num(), projectedPh) << r;
  ASSERT_NE(Forms::active(), nullptr);
  EXPECT_EQ(Forms::active()->formName(), "Calculated");
  EXPECT_TRUE(test::FindControl<Label>(Forms::active(), "Label7")->isVisibleTo(Forms::active()));
}

TEST_F(NewBrineWaterTest, BoxesPassedThroughWithoutAnEditKeepTheStoredValue) {
  ProjectState& s = State();
  SetExample(s);
  s.BrineAnalysis[Ba] = 0.004;      // shows 0.00 mg/l as CaCO3 and 0.000 meq/l
  s.BrineAnalysis[Mg] = 80.123456;  // shows 80.12 mg/l
  s.Recovery = 75;
  s.PhByRecovery[75] = 7.45644;     // shows 7.46
  ASSERT_NE(open(), nullptr);
  // Passing through a box without editing must keep the stored value, even where the shown text
  // rounds it: 0.004 shows as 0.00.
  for (const char* name : {"Text1_6", "Text2_6", "Text3_6", "Text1_1", "Text3_1", "Text37"})
    control<TextBox>(name)->fireLostFocus();
  EXPECT_EQ(s.BrineAnalysis[Ba].num(), 0.004);
  EXPECT_EQ(s.BrineAnalysis[Mg].num(), 80.123456);
  EXPECT_EQ(s.PhByRecovery[1].num(), 7.45644);
  EXPECT_EQ(text("Text37"), "7.46");

  // A typed pH is stored, even the one the box showed.
  TextBox* ph = control<TextBox>("Text37");
  ph->setText("7.5");
  ph->fireLostFocus();
  // The second entry types the very text the box showed before the 7.5 edit, and it is still
  // stored.
  ph->setText("7.46");
  ph->fireLostFocus();
  EXPECT_EQ(s.PhByRecovery[1].num(), 7.46);

  // An edit is stored, even when it types what another unit showed.
  TextBox* ba = control<TextBox>("Text3_6");
  // 0.0001 meq/l stores 0.0001 × 137.36 / 2 mg/l, which still shows as "0.000".
  ba->setText("0.0001");
  ba->fireLostFocus();
  EXPECT_NEAR(s.BrineAnalysis[Ba].num(), 0.0001 * 137.36 / 2, 1e-12);
  EXPECT_EQ(text("Text3_6"), "0.000");
  // Once redisplayed, passing through the box again keeps the new value.
  const double stored = s.BrineAnalysis[Ba].num();
  ba->fireLostFocus();
  EXPECT_EQ(s.BrineAnalysis[Ba].num(), stored);
}

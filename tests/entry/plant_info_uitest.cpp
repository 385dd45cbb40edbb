// The plant information window in a real MDI frame, offscreen, its controls
// found by name.
#include <gtest/gtest.h>

#include <array>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/project_file.h"
#include "core/state.h"
#include "entry/ui/plant_info.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "support/find_control.h"
#include "support/qt_print.h"
#include "support/test_frame.h"

using namespace scl;
using namespace scl::ui;

namespace {

// The MDI frame, 720 by 600, that every window of these tests opens inside.
class PlantTestFrame : public test::TestMdiFrame {
 public:
  PlantTestFrame() : TestMdiFrame("PlantTestFrame", 720, 600) {}
};

// A second maximised form: showing it takes the frame away from the plant window, which then
// unloads without OK (the test at 196 finds no PlantInfo afterwards).
class PlantOther : public Form {
 public:
  PlantOther() : Form("PlantOther", FormKind::MdiMaximised) {}
};

class PlantInfoWindow : public ::testing::Test {
 protected:
  // Each test starts from a cleared form registry and a state holding only the startup values. All
  // three forms are registered before the frame is shown, and the frame is made the active window
  // so that the focus and Tab checks near the end have a window to move focus in.
  void SetUp() override {
    Forms::resetForTests();
    State() = ProjectState{};
    ApplyStartupValues(State());
    Forms::add<PlantTestFrame>("PlantTestFrame");
    Forms::add<PlantOther>("PlantOther");
    Forms::add<PlantInfo>("PlantInfo");
    frame = Forms::show("PlantTestFrame");
    QApplication::setActiveWindow(frame);
  }
  // Unloading before the reset leaves no form of one test alive into the next.
  void TearDown() override {
    Forms::unloadAll();
    Forms::resetForTests();
  }

  // Runs the queued work before asserting, so the check sees the window as it stands once opening
  // has finished.
  void open() {
    Forms::show("PlantInfo");
    Forms::runQueue();
    ASSERT_NE(Forms::find("PlantInfo"), nullptr);
  }
  // Looks controls up by name in the plant window only; the caller's source location is passed on
  // so a failed lookup can point at the test line that asked.
  template <class T>
  T* get(const QString& name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>("PlantInfo", name, at);
  }
  TextBox* box(const char* name) { return get<TextBox>(name); }
  // Option1 is a control array: index 0 is the split option and index 1 the per-train option.
  OptionButton* option(int i) { return get<OptionButton>(ArrayName("Option1", i)); }
  void ok() {
    // A real mouse click on OK, so the button's own click handling runs rather than a direct call.
    QTest::mouseClick(get<PictureButton>("Command1"), Qt::LeftButton);
    Forms::runQueue();
  }
  void leave() {
    Forms::show("PlantOther");
    Forms::runQueue();
  }
  // The title bar's close button.
  void close() {
    test::FindWindow("PlantInfo")->outerWindow()->close();
    Forms::runQueue();
  }

  Form* frame = nullptr;
  // A message no test expects is recorded, never left waiting for a click.
  MessageBoxScript unexpected;
};

// Every stored field is expected in its box, and merely opening the window resets ProjectSaved and
// ProjectionDone to 0.
TEST_F(PlantInfoWindow, OpensFromTheProject) {
  ProjectState& s = State();
  s.PlantName = "Harbour Works";
  s.UserNote = "Second stage";
  s.PreparedBy = "A. Designer";
  s.PermeateFlow = 300;
  s.FlowUnit = 2;
  s.TrainCount = 3;
  s.MembraneType = 5;
  s.WaterSourceText = "Well Water";
  s.ProjectSaved = 1;
  s.ProjectionDone = 1;
  open();
  EXPECT_EQ(test::FindWindow("PlantInfo")->caption(), "Plant Information");
  EXPECT_EQ(box("PName")->text(), "Harbour Works");
  EXPECT_EQ(box("Text5")->text(), "Second stage");
  EXPECT_EQ(box("Designname")->text(), "A. Designer");
  EXPECT_EQ(box("FRate")->text(), "300");
  EXPECT_EQ(get<ComboBox>("InputUnits")->text(), "m3/day");
  EXPECT_EQ(get<ComboBox>("WaterSource")->text(), "Well Water");
  EXPECT_EQ(get<ComboBox>("Combo1")->text(), "High Rejection  CA");
  EXPECT_TRUE(option(0)->value());
  EXPECT_EQ(option(0)->text(), "This is split into ");
  EXPECT_EQ(option(1)->text(), "There are");
  // With the split option chosen, both train boxes still show the stored count.
  EXPECT_EQ(box("Text1")->text(), "3");
  EXPECT_EQ(box("Text2")->text(), "3");
  EXPECT_EQ(get<Label>("Label1")->caption(), "Project Title");
  EXPECT_EQ(get<Label>("Label5")->caption(), "Notes");
  EXPECT_FALSE(get<Label>("Label10")->isVisible());
  EXPECT_EQ(get<ComboBox>("WaterSource")->listCount(), 7);
  EXPECT_EQ(get<ComboBox>("Combo1")->listCount(), 9);
  EXPECT_EQ(s.ProjectSaved, 0);
  EXPECT_EQ(s.ProjectionDone, 0);

  // Leaving at once stores nothing but still leaves the project unsaved.
  leave();
  EXPECT_EQ(Forms::find("PlantInfo"), nullptr);
  EXPECT_EQ(s.ProjectSaved, 0);
  EXPECT_EQ(s.PlantName.text(), "Harbour Works");
}

TEST_F(PlantInfoWindow, OkStoresTheFlowAndTrains) {
  struct Case {
    const char* flow;
    int option;
    const char* trains;
    double stored;
    bool perTrain;
    int count;
    const char* reopened;
  };
  // The second row is per train: 100 per train in 3 trains stores 300 in total, and reopening
  // shows 100 again because the stored total is divided back by the count.
  const Case cases[] = {
      {"300", 0, "3", 300, false, 3, "300"},
      {"100", 1, "3", 300, true, 3, "100"},
      {"125,5", 0, "1", 125.5, false, 1, "125.5"},  // a decimal comma
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    open();
    box("FRate")->setText(c.flow);
    option(c.option)->setValue(true);
    box(c.option == 0 ? "Text1" : "Text2")->setText(c.trains);
    box(c.option == 0 ? "Text2" : "Text1")->setText("7");  // not read
    box("PName")->setText("Plant");
    // Unit list index 3 is expected to store FlowUnit 4, one above the index.
    get<ComboBox>("InputUnits")->setListIndex(3);
    ok();
    EXPECT_EQ(Forms::find("PlantInfo"), nullptr);
    EXPECT_DOUBLE_EQ(State().PermeateFlow.num(), c.stored);
    EXPECT_EQ(State().PerTrainFlow, c.perTrain);
    EXPECT_EQ(State().TrainCount, c.count);
    EXPECT_EQ(State().FlowUnit, 4);
    EXPECT_EQ(State().PlantName.text(), "Plant");

    // Reopening checks that the window rebuilds its texts from what was stored, not from what was
    // typed.
    open();
    EXPECT_EQ(box("FRate")->text(), c.reopened);
    EXPECT_TRUE(option(c.perTrain ? 1 : 0)->value());
    // Both train boxes show the stored count whichever option is chosen.
    EXPECT_EQ(box("Text1")->text(), QString::number(c.count));
    EXPECT_EQ(box("Text2")->text(), QString::number(c.count));
    leave();
  }
}

// Fewer trains allow fewer pumps a set: each count follows its new limit (two
// a train) as the dosing summary would set it; more trains change none, and
// the design then saves to a file that opens with no note.
TEST_F(PlantInfoWindow, PumpCountsFollowTheTrains) {
  struct Case {
    const char* trains;
    std::array<int16_t, 5> before, after;
  };
  // Worked limits, two pumps a train: 1 train caps every count at 2, so 10, 3 and 7 become 2 while
  // 1 and 2 stay; 2 trains cap at 4, so 10 and 5 become 4; 8 trains cap at 16 and change nothing.
  const Case cases[] = {
      {"1", {10, 1, 3, 2, 7}, {2, 1, 2, 2, 2}},
      {"2", {10, 1, 3, 4, 5}, {4, 1, 3, 4, 4}},
      {"8", {10, 1, 3, 4, 5}, {10, 1, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trains);
    // Starting from 5 trains makes the 8-train row an increase and the other two rows decreases.
    State().TrainCount = 5;
    for (int k = 0; k <= 4; ++k) State().PumpCount[k] = c.before[static_cast<size_t>(k)];
    open();
    option(0)->setValue(true);
    box("Text1")->setText(c.trains);
    ok();
    ASSERT_EQ(Forms::find("PlantInfo"), nullptr);
    for (int k = 0; k <= 4; ++k) EXPECT_EQ(State().PumpCount[k], c.after[static_cast<size_t>(k)]) << k;
    // Loading is done into a copy, so the state under test is left as it is while the saved bytes
    // are read back.
    ProjectState reread = State();
    const FileResult r = LoadProjectBytes(reread, ProjectFileBytes(State()), "x.scl");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.notes, std::vector<std::string>());
  }
}

TEST_F(PlantInfoWindow, TrainCountOutOfRangeIsRefused) {
  State().TrainCount = 4;
  // 0 lies below the range and 40000 far above it; both must give the same single message.
  for (const char* trains : {"0", "40000"}) {
    open();
    // A new script for each entry records only the messages that entry brings.
    MessageBoxScript script;
    option(1)->setValue(true);
    box("Text2")->setText(trains);
    box("PName")->setText("Changed");
    ok();
    ASSERT_EQ(script.shown().size(), 1u) << trains;
    EXPECT_EQ(script.shown()[0].text, "The number of trains must be a whole number from 1 to 100");
    EXPECT_NE(Forms::find("PlantInfo"), nullptr);  // still open to correct it
    // A refused entry puts the stored count of 4 back into the box.
    EXPECT_EQ(box("Text2")->text(), "4");
    EXPECT_EQ(State().TrainCount, 4);
    // The plant name typed together with the refused count is not stored either, so a refusal
    // stores nothing at all.
    EXPECT_EQ(State().PlantName.text(), "Unknown");
    close();  // the close button drops the entries
  }
}

// Membrane index 8 is stored the moment it is picked and shows Label10, and the note label still
// shows on reopening; a water source typed into the combo is stored only by OK and leaves the
// stored list index at 3.
TEST_F(PlantInfoWindow, ChoicesStoredAtOnceAndTextsOnlyWhenConfirmed) {
  State().WaterSourceIndex = 3;
  open();
  auto* source = get<ComboBox>("WaterSource");
  source->setText("Borehole 7");  // typed, not chosen
  auto* membrane = get<ComboBox>("Combo1");
  membrane->setListIndex(8);
  EXPECT_EQ(State().MembraneType.num(), 8);
  EXPECT_TRUE(get<Label>("Label10")->isVisible());
  box("PName")->setText("Not kept");
  close();
  EXPECT_EQ(State().MembraneType.num(), 8);
  EXPECT_EQ(State().PlantName.text(), "Unknown");
  EXPECT_EQ(State().WaterSourceText.text(), "Unknown");

  open();
  EXPECT_TRUE(get<Label>("Label10")->isVisible());
  source = get<ComboBox>("WaterSource");
  source->setText("Borehole 7");
  ok();
  EXPECT_EQ(State().WaterSourceText.text(), "Borehole 7");
  EXPECT_EQ(State().WaterSourceIndex, 3);

  // Picking from the water source list stores its index at once, before any OK.
  open();
  get<ComboBox>("WaterSource")->setListIndex(2);
  EXPECT_EQ(State().WaterSourceIndex, 2);
  leave();
}

// Today's date shows in the picker: the day the window opened on, or the
// next one where midnight passed meanwhile.
void ExpectToday(const QDate& shown, const QDate& dayBefore) {
  // Read after the shown date, so a midnight passing while the window opened is still accepted.
  const QDate dayAfter = QDate::currentDate();
  EXPECT_TRUE(shown == dayBefore || shown == dayAfter)
      << shown.toString(Qt::ISODate).toStdString() << " is not "
      << dayBefore.toString(Qt::ISODate).toStdString();
}

// The picker shows today while the stored projection date stays empty; only a date the user picks
// is stored, and it is stored without OK.
TEST_F(PlantInfoWindow, ProjectionDateStaysEmptyUntilChanged) {
  QDate day = QDate::currentDate();
  open();
  auto* picker = get<DatePicker>("DTPicker1");
  ExpectToday(picker->value(), day);
  EXPECT_TRUE(State().ProjectionDate.isEmpty());
  ok();
  EXPECT_TRUE(State().ProjectionDate.isEmpty());

  open();
  // The user's change (setValue is the window's own, which reports none).
  get<DatePicker>("DTPicker1")->setDate(QDate(2026, 3, 14));
  EXPECT_EQ(State().ProjectionDate.date(), (Date{2026, 3, 14}));
  leave();  // stored at once, also without OK
  open();
  EXPECT_EQ(get<DatePicker>("DTPicker1")->value(), QDate(2026, 3, 14));
  leave();

  // An empty text from a file shows today, and is left as it is.
  State().ProjectionDate = "";
  // The day is taken again just before reopening, for the same midnight allowance.
  day = QDate::currentDate();
  open();
  ExpectToday(get<DatePicker>("DTPicker1")->value(), day);
  EXPECT_EQ(State().ProjectionDate, Value(""));
}

// Focusing a box selects a fixed number of leading characters: 25 of the 30-character name, 15 of
// the 19-digit flow, and none in Text2.
TEST_F(PlantInfoWindow, FocusSelectsTheFirstCharacters) {
  State().PlantName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
  open();
  auto* name = box("PName");
  name->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(name->selectedText(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
  box("FRate")->setText("1234567890123456789");
  box("FRate")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(box("FRate")->selectedText(), "123456789012345");
  box("Text2")->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(box("Text2")->selectedText(), "");

  // Reached with Tab and Shift+Tab, as a user moves through the window: the
  // boxes without a selection of their own select nothing, the others only
  // their first characters.
  State().PreparedBy = "A. Designer";
  // Closing and reopening shows the PreparedBy value set just above.
  close();
  open();
  option(1)->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(option(1), Qt::Key_Tab);
  ASSERT_TRUE(box("Text2")->hasFocus());
  EXPECT_EQ(box("Text2")->selectedText(), "");
  get<ComboBox>("WaterSource")->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(get<ComboBox>("WaterSource"), Qt::Key_Tab);
  ASSERT_TRUE(box("Designname")->hasFocus());
  EXPECT_EQ(box("Designname")->selectedText(), "");
  QTest::keyClicks(box("Designname"), "x");
  // "A. Designer" has 11 characters, so the 12 here mean the x was added to the existing text.
  EXPECT_EQ(box("Designname")->text().size(), 12);  // typed into, not replaced
  box("Text5")->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(box("Text5"), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(box("PName")->hasFocus());
  // Shift+Tab back into the name box selects the same first 25 characters that a mouse focus does.
  EXPECT_EQ(box("PName")->selectedText(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
}

}  // namespace

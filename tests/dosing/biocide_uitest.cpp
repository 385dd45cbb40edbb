// The biocide dosing window, offscreen, its controls found by name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QVBoxLayout>

#include "app/form_list.h"
#include "core/state.h"
#include "dosing/ui/biocide.h"
#include "dosing/biocide_model.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "support/find_control.h"
#include "support/qt_print.h"
#include "support/test_frame.h"
#include "support/start_design.h"

using namespace scl;
using namespace scl::ui;

namespace {

class BiocideTestFrame : public test::TestMdiFrame {
 public:
  BiocideTestFrame() : TestMdiFrame("BiocideTestFrame", 760, 560) {}
};

class BiocideWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Forms::resetForTests();
    test::StartMetricDesign(State());
    State().PermeateFlow = 100;
    State().FlowUnit = FlowM3PerHour;
    State().Recovery = 75;
    Forms::add<BiocideTestFrame>("BiocideTestFrame");
    Forms::add<Biocide>("Biocide");
    frame = Forms::show("BiocideTestFrame");
    QApplication::setActiveWindow(frame);
  }
  void TearDown() override {
    Forms::unloadAll();
    Forms::resetForTests();
  }

  Form* open() {
    Forms::show("Biocide");
    Forms::runQueue();
    return test::FindWindow("Biocide");
  }
  template <class T>
  T* get(const QString& name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>("Biocide", name, at);
  }
  TextBox* box(const char* name) { return get<TextBox>(name); }
  ComboBox* combo(const char* name) { return get<ComboBox>(name); }
  Label* label(const char* name) { return get<Label>(name); }
  OptionButton* programme(int i) { return get<OptionButton>(ArrayName("Option2", i)); }
  OptionButton* mode(int i) { return get<OptionButton>(ArrayName("Option1", i)); }
  VScroll* tank() { return get<VScroll>("VScroll2"); }
  void type(TextBox* b, const QString& text) {
    b->selectAll();
    QTest::keyClicks(b, text);
  }
  void pick(ComboBox* c, int i) { c->setListIndex(i); }

  Form* frame = nullptr;
};

TEST_F(BiocideWindow, OpensWithTheOwnSettingsInForce) {
  ProjectState& s = State();
  s.BiocideOwnChoice = 1;
  s.BiocideProduct = 2;
  s.BiocideDose = 80;
  s.BiocideIntermittent = 0;
  s.BiocideMinutes = 45;
  s.BiocideInterval = "2.5";
  s.BiocideIntervalUnit = 0;
  s.WaterSourceIndex = 2;
  open();
  EXPECT_EQ(test::FindWindow("Biocide")->caption(), "Biocide Dosing");
  EXPECT_EQ(box("Text4")->text(), "80");
  EXPECT_TRUE(mode(0)->value());
  EXPECT_TRUE(programme(1)->value());
  EXPECT_EQ(box("Text1")->text(), "45");
  EXPECT_EQ(box("Text2")->text(), "2.5");
  EXPECT_EQ(combo("Combo2")->text(), "hours");
  EXPECT_EQ(combo("Combo1")->text(), "Biozan KQ20");
  EXPECT_EQ(combo("WaterSource")->text(), "Open Seawater");
  EXPECT_EQ(s.BiocideDose, 80);
  EXPECT_EQ(s.BiocideIntermittent.num(), 0);
  EXPECT_EQ(s.BiocideOwnChoice.num(), 1);
  EXPECT_EQ(s.BiocideInterval, Value("2.5"));
  // The caption shows the recommendation all the same.
  EXPECT_EQ(programme(0)->text(), "Apply 50mg/l of Biozan KQ20 for 60 minutes every 10 days");
  EXPECT_EQ(label("Label5")->caption(), "133.33");
  EXPECT_EQ(label("Label16")->caption(), "m3/hour");
  EXPECT_EQ(label("Label9")->caption(), "Pump Rate:  8.69 l/hour");
  // KQ20 is never diluted: the note stands in place of the strength.
  EXPECT_FALSE(tank()->isVisible());
  EXPECT_TRUE(label("Label4")->isVisible());
  EXPECT_FALSE(label("Label10")->isVisible());
}

TEST_F(BiocideWindow, OpeningWithTheRecommendationInForceAppliesItAgain) {
  ProjectState& s = State();
  s.BiocideOwnChoice = 0;
  s.WaterSourceIndex = 2;
  s.TemperatureEntered = 15;
  s.TemperatureUnit = "C";
  s.BiocideTankConc = 40;
  open();
  EXPECT_EQ(s.TemperatureC.num(), 15);
  EXPECT_EQ(s.BiocideProduct, 2);
  EXPECT_EQ(s.BiocideDose, 50);
  EXPECT_EQ(s.BiocideMinutes, 60);
  EXPECT_EQ(s.BiocideInterval.num(), 10);
  EXPECT_EQ(s.BiocideIntervalUnit, 1);
  EXPECT_EQ(s.BiocideIntermittent.num(), 1);
  EXPECT_EQ(s.BiocideTankConc.num(), 100);
  EXPECT_EQ(s.BiocideOwnChoice.num(), 0);
  EXPECT_TRUE(programme(0)->value());
  EXPECT_EQ(programme(0)->text(), "Apply 50mg/l of Biozan KQ20 for 60 minutes every 10 days");
  EXPECT_EQ(box("Text4")->text(), "50");
  EXPECT_EQ(box("Text1")->text(), "60");
  EXPECT_EQ(box("Text2")->text(), "10");
  EXPECT_EQ(combo("Combo2")->text(), "days");
  EXPECT_TRUE(mode(1)->value());
  EXPECT_EQ(tank()->value(), 100);
}

TEST_F(BiocideWindow, ChoosingTheRecommendationReplacesTheOwnSettings) {
  ProjectState& s = State();
  s.BiocideOwnChoice = 1;
  s.BiocideProduct = 3;
  s.BiocideDose = 3;
  s.BiocideIntermittent = Value::boolean(false);
  s.BiocideTankConc = 50;
  s.WaterSourceIndex = 4;
  s.TemperatureEntered = 30;
  open();
  EXPECT_TRUE(tank()->isVisible());
  EXPECT_EQ(label("Label10")->caption(), "50% w/v");
  programme(0)->setValue(true);
  EXPECT_EQ(box("Text4")->text(), "50");
  EXPECT_TRUE(mode(1)->value());
  EXPECT_EQ(combo("Combo1")->text(), "Biozan KQ20");
  EXPECT_FALSE(tank()->isVisible());
  EXPECT_FALSE(label("Label11")->isVisible());
  EXPECT_TRUE(label("Label4")->isVisible());
  EXPECT_EQ(s.BiocideOwnChoice.num(), 0);
  EXPECT_TRUE(programme(0)->value());
  EXPECT_EQ(s.BiocideInterval.num(), 4);
  EXPECT_EQ(s.BiocideTankConc.num(), 100);
  EXPECT_EQ(label("Label9")->caption(), "Pump Rate:  5.43 l/hour");
}

TEST_F(BiocideWindow, TheScheduleShownIsStoredWhenIntermittentDosingIsChosen) {
  ProjectState& s = State();
  s.WaterSourceIndex = 1;  // no recommendation: nothing is applied
  s.BiocideMinutes = 0;
  s.BiocideInterval = Value();
  open();
  // Picking an intermittent product: "30 minutes every 1 weeks" is shown and stored.
  pick(combo("Combo1"), 2);
  EXPECT_EQ(box("Text1")->text(), "30");
  EXPECT_EQ(box("Text2")->text(), "1");
  EXPECT_EQ(combo("Combo2")->text(), "weeks");
  EXPECT_EQ(s.BiocideMinutes, 30);
  EXPECT_EQ(s.BiocideInterval.num(), 1);
  EXPECT_EQ(s.BiocideIntervalUnit, 2);
  // Choosing the mode of a continuous product stores what is shown too.
  pick(combo("Combo1"), 3);
  s.BiocideMinutes = 0;
  s.BiocideInterval = Value();
  mode(1)->setValue(true);
  EXPECT_EQ(s.BiocideMinutes, 30);
  EXPECT_EQ(s.BiocideInterval.num(), 1);
}

TEST_F(BiocideWindow, PickingAProductAppliesItsRulesAndTheOwnSettings) {
  ProjectState& s = State();
  s.BiocideOwnChoice = 0;
  s.WaterSourceIndex = 1;  // no recommendation: nothing is applied
  open();
  EXPECT_EQ(programme(0)->text(), "No Biocide Recommendation. ");
  EXPECT_EQ(s.BiocideProduct, 0);
  // Nothing chosen yet: the boxes show the design's texts, the schedule is off.
  EXPECT_EQ(box("Text4")->text(), "1");
  EXPECT_FALSE(box("Text4")->isEnabled());
  EXPECT_FALSE(label("Label9")->isVisible());

  pick(combo("Combo1"), 3);
  EXPECT_EQ(box("Text4")->text(), "3");
  EXPECT_TRUE(mode(0)->value());
  EXPECT_TRUE(programme(1)->value());
  EXPECT_EQ(s.BiocideProduct, 3);
  EXPECT_EQ(s.BiocideDose, 3);
  EXPECT_FALSE(s.BiocideIntermittent.truthy());
  EXPECT_EQ(s.BiocideOwnChoice.num(), 1);
  EXPECT_TRUE(box("Text1")->isEnabled());  // left enabled in continuous mode
  EXPECT_TRUE(box("Text4")->isEnabled());
  EXPECT_TRUE(label("Label9")->isVisible());

  pick(combo("Combo1"), 1);
  EXPECT_EQ(box("Text4")->text(), "200");
  EXPECT_TRUE(mode(1)->value());
  EXPECT_EQ(s.BiocideIntermittent.num(), 1);
  EXPECT_EQ(s.BiocideTankConc.num(), 100);

  // Clicking a mode sets the schedule boxes again.
  mode(0)->setValue(true);
  EXPECT_FALSE(box("Text1")->isEnabled());
  EXPECT_FALSE(combo("Combo2")->isEnabled());
  EXPECT_EQ(s.BiocideIntermittent.num(), 0);

  s.BiocideMinutes = 45;
  pick(combo("Combo1"), 0);
  EXPECT_EQ(s.BiocideProduct, 0);
  EXPECT_EQ(s.BiocideDose, 200);
  EXPECT_EQ(s.BiocideMinutes, 45);
  for (const char* name : {"Text4", "Text1", "Text2"}) EXPECT_FALSE(box(name)->isEnabled()) << name;
  EXPECT_FALSE(mode(0)->isEnabled());
  EXPECT_FALSE(combo("Combo2")->isEnabled());
  EXPECT_FALSE(label("Label9")->isVisible());
  EXPECT_TRUE(tank()->isVisible());
  EXPECT_TRUE(tank()->isEnabled());
  EXPECT_FALSE(label("Label4")->isVisible());
}

TEST_F(BiocideWindow, RecommendationFollowsSourceAndTemperature) {
  ProjectState& s = State();
  s.BiocideOwnChoice = 1;
  s.BiocideProduct = 3;
  s.BiocideDose = 3;
  open();
  // With the own settings in force only the caption changes.
  type(box("Text3"), "30");
  pick(combo("WaterSource"), 4);
  EXPECT_EQ(s.WaterSourceIndex, 4);
  EXPECT_EQ(s.WaterSourceText.text(), "Surface Water");
  EXPECT_EQ(programme(0)->text(), "Apply 50mg/l of Biozan KQ20 for 60 minutes every 4 days");
  EXPECT_EQ(s.BiocideProduct, 3);
  EXPECT_EQ(s.BiocideDose, 3);

  // Picking "F" shows the same temperature in it: 30 C is 86 F. Then 77 F
  // typed is 25 C: the band of 25 and above. No pick says anything.
  MessageBoxScript boxes;
  pick(combo("Combo3"), 1);
  EXPECT_EQ(box("Text3")->text(), "86");
  EXPECT_NEAR(s.TemperatureC.num(), 30, 1e-12);
  type(box("Text3"), "77");
  EXPECT_EQ(s.TemperatureUnit.text(), "F");
  EXPECT_NEAR(s.TemperatureC.num(), 25, 1e-12);
  EXPECT_EQ(s.TemperatureEntered.num(), 77);
  EXPECT_EQ(programme(0)->text(), "Apply 50mg/l of Biozan KQ20 for 60 minutes every 4 days");

  // 15 C shown, "F" picked: 59 F, the same 15 C, and nothing to refuse.
  pick(combo("Combo3"), 0);
  EXPECT_EQ(box("Text3")->text(), "25");
  type(box("Text3"), "15");
  pick(combo("Combo3"), 1);
  EXPECT_EQ(s.TemperatureEntered.num(), 59);
  EXPECT_EQ(s.TemperatureUnit.text(), "F");
  EXPECT_EQ(box("Text3")->text(), "59");
  EXPECT_NEAR(s.TemperatureC.num(), 15, 1e-12);
  EXPECT_EQ(programme(0)->text().toStdString(), "Apply 50mg/l of Biozan KQ20 for 60 minutes every 7 days");  // 15 C
  pick(combo("Combo3"), 0);
  EXPECT_EQ(box("Text3")->text(), "15");
  EXPECT_EQ(s.TemperatureC.num(), 15);
  EXPECT_EQ(boxes.texts(), QStringList());

  // A source without a recommendation, with the recommended option chosen:
  // the caption changes, the programme stays, the choice is the recommended one.
  pick(combo("WaterSource"), 1);
  programme(0)->setValue(true);
  EXPECT_EQ(programme(0)->text(), "No Biocide Recommendation. ");
  EXPECT_EQ(s.BiocideOwnChoice.num(), 0);
  EXPECT_EQ(s.BiocideProduct, 3);
  EXPECT_EQ(s.BiocideDose, 3);

  // A temperature box without a number stores nothing.
  pick(combo("WaterSource"), 3);
  type(box("Text3"), "warm");
  EXPECT_EQ(s.TemperatureEntered.num(), 15);
  EXPECT_EQ(s.BiocideInterval.num(), 30);
}

TEST_F(BiocideWindow, TemperatureChangeMakesTheProjectionStale) {
  open();
  ProjectState& s = State();
  s.ProjectionDone = 1;
  box("Text3")->setText("15");  // the temperature it had
  EXPECT_EQ(s.ProjectionDone, 1);
  type(box("Text3"), "77");
  EXPECT_EQ(s.TemperatureC.num(), 77);
  EXPECT_EQ(s.ProjectionDone, 0);
  // Picking the other unit shows the same temperature: the projection stands.
  MessageBoxScript boxes;
  s.ProjectionDone = 1;
  pick(combo("Combo3"), 1);
  EXPECT_EQ(s.TemperatureUnit.text(), "F");
  EXPECT_EQ(box("Text3")->text(), "170.6");
  EXPECT_EQ(s.ProjectionDone, 1);
  type(box("Text3"), "77");  // 77 F is 25 C
  EXPECT_NEAR(s.TemperatureC.num(), 25, 1e-12);
  EXPECT_EQ(s.ProjectionDone, 0);
}

TEST_F(BiocideWindow, BoxesStoreNumbersOnly) {
  ProjectState& s = State();
  s.BiocideProduct = 2;
  s.BiocideDose = 50;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = 60;
  s.BiocideInterval = 14;
  s.BiocideIntervalUnit = 1;
  open();
  s.BiocideOwnChoice = 0;
  // A whole dose typed with a fraction is refused when the box is left:
  // never rounded. The pump rate stands on the text as typed.
  box("Text4")->fireGotFocus();
  type(box("Text4"), "2.5");
  EXPECT_EQ(label("Label9")->caption(), "Pump Rate:  0.27 l/hour");
  EXPECT_EQ(s.BiocideOwnChoice.num(), 1);
  {
    MessageBoxScript boxes;
    box("Text4")->fireLostFocus();
    EXPECT_EQ(boxes.texts(), QStringList{"The biocide dose must be a whole number from 0 to 10,000 mg/l"});
  }
  EXPECT_EQ(s.BiocideDose, 50);
  type(box("Text4"), "lots");
  EXPECT_EQ(s.BiocideDose, 50);
  EXPECT_EQ(label("Label9")->caption(), "Pump Rate:  0.00 l/hour");
  box("Text4")->setText("99999999999");  // beyond a whole number's range: kept
  EXPECT_EQ(s.BiocideDose, 50);
  box("Text1")->fireGotFocus();
  type(box("Text1"), "3.5");
  {
    MessageBoxScript boxes;
    box("Text1")->fireLostFocus();
  }
  EXPECT_EQ(s.BiocideMinutes, 60);
  type(box("Text2"), "1.5");
  EXPECT_EQ(s.BiocideInterval, Value(1.5));  // the number read, never the text typed
  type(box("Text2"), "7");
  EXPECT_EQ(s.BiocideInterval, Value(7));

  s.Region = kRegionAmerica;
  type(box("Text4"), "50");
  EXPECT_EQ(label("Label9")->caption(), "Pump Rate:34.40USGPD\r");
}

// The product box shows only the product the design holds: a name typed
// into it is never shown while the design keeps another product, and the
// window shows the same product when it opens again.
TEST_F(BiocideWindow, TheProductBoxShowsOnlyTheProductTheDesignHolds) {
  ProjectState& s = State();
  s.BiocideOwnChoice = 1;
  s.BiocideProduct = 3;
  s.BiocideDose = 3;
  open();
  ComboBox* product = combo("Combo1");
  SetFocus(product);
  QTest::keyClicks(product, "Nonsense");
  SetFocus(box("Text4"));
  Forms::runQueue();
  const QString held = QString::fromStdString(BiocideListItem(s.BiocideProduct));
  EXPECT_EQ(product->currentText(), held);
  EXPECT_EQ(product->text(), held);
  QTest::mouseClick(get<PictureButton>("Command1"), Qt::LeftButton);
  Forms::runQueue();
  open();
  EXPECT_EQ(combo("Combo1")->currentText(), held);
}

TEST_F(BiocideWindow, TankStrengthStepsByFive) {
  ProjectState& s = State();
  s.BiocideProduct = 3;
  s.BiocideDose = 3;
  s.BiocideOwnChoice = 0;
  open();
  s.BiocideOwnChoice = 0;
  tank()->stepDown();
  EXPECT_EQ(s.BiocideTankConc.num(), 95);
  EXPECT_EQ(label("Label10")->caption(), "95% w/v");
  EXPECT_EQ(s.BiocideOwnChoice.num(), 0);  // the strength leaves the choice alone
  tank()->stepUp();
  tank()->stepUp();
  EXPECT_EQ(s.BiocideTankConc.num(), 100);
}

TEST_F(BiocideWindow, IntervalUnitAndTheCloseButton) {
  ProjectState& s = State();
  s.BiocideOwnChoice = 0;
  s.BiocideProduct = 3;
  s.BiocideIntervalUnit = 2;
  open();
  // The unit is picked from the list, never typed: no "fortnights" shown
  // while weeks are dosed.
  EXPECT_FALSE(combo("Combo2")->isEditable());
  EXPECT_EQ(s.BiocideIntervalUnit, 2);
  // Nothing chosen: closing leaves the unit as it was; the boxes are stored.
  combo("Combo2")->setListIndex(-1);
  box("Text1")->setText("20");
  box("Text2")->setText("abc");
  box("Text4")->setText("12");
  s.BiocideMinutes = 0;
  s.BiocideDose = 0;
  s.BiocideOwnChoice = 0;
  QTest::mouseClick(get<PictureButton>("Command1"), Qt::LeftButton);
  Forms::runQueue();
  EXPECT_EQ(Forms::find("Biocide"), nullptr);
  EXPECT_EQ(s.BiocideMinutes, 20);
  EXPECT_EQ(s.BiocideDose, 12);
  EXPECT_EQ(s.BiocideIntervalUnit, 2);
  EXPECT_EQ(s.BiocideOwnChoice.num(), 0);  // closing is no choice
}

TEST_F(BiocideWindow, SourceOrRecoveryOutsideTheirRange) {
  ProjectState& s = State();
  s.WaterSourceIndex = 7;
  s.WaterSourceText = "Lagoon";
  s.Recovery = 0;
  s.BiocideProduct = 3;
  s.BiocideDose = 3;
  s.BiocideOwnChoice = 0;
  open();
  EXPECT_EQ(combo("WaterSource")->text(), "Lagoon");
  EXPECT_EQ(programme(0)->text(), "Use the recommended biocide dose of ");
  EXPECT_EQ(label("Label5")->caption(), "n/a");
  EXPECT_EQ(label("Label16")->caption(), "");
  EXPECT_EQ(label("Label9")->caption(), "Pump Rate:  n/a");
  EXPECT_EQ(s.BiocideProduct, 3);
}

TEST_F(BiocideWindow, TankStrengthFromAFileBeyondTheScrollShowsItsNearestEnd) {
  ProjectState& s = State();
  s.BiocideProduct = 3;
  s.BiocideDose = 3;
  s.BiocideOwnChoice = 1;
  for (const auto& [stored, shown] : {std::pair{1e12, 100}, std::pair{-1e12, 5}}) {
    SCOPED_TRACE(stored);
    s.BiocideTankConc = stored;
    open();
    EXPECT_EQ(tank()->value(), shown);
    EXPECT_EQ(label("Label10")->caption(), QString::number(shown) + "% w/v");
    Forms::close("Biocide");
    Forms::runQueue();
  }
}

TEST_F(BiocideWindow, OpenedWithoutProductShowsTheStoredTankStrengthForTheNextChoice) {
  ProjectState& s = State();
  s.BiocideProduct = 0;
  s.BiocideTankConc = 50;
  open();
  pick(combo("Combo1"), 3);
  EXPECT_EQ(tank()->value(), 50);
  EXPECT_EQ(label("Label10")->caption(), "50% w/v");
  EXPECT_EQ(s.BiocideTankConc.num(), 50);
}

TEST_F(BiocideWindow, RegisteredForTheMainWindow) {
  RegisterForms();
  EXPECT_TRUE(Forms::isRegistered("Biocide"));
}

// The window as the user sees it, written into the folder named by
// SCALORA_SCREENSHOTS.
TEST_F(BiocideWindow, Screenshots) {
  const QString dir = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (dir.isEmpty()) GTEST_SKIP() << "set SCALORA_SCREENSHOTS to a folder to write the pictures";
  ProjectState& s = State();
  s.WaterSourceIndex = 2;
  s.BiocideOwnChoice = 0;
  open();
  frame->resize(1000, 660);
  QApplication::processEvents();
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("biocide-recommended.png")));
  pick(combo("Combo1"), 3);
  QApplication::processEvents();
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("biocide-mt2.png")));
  // US units: the pump-rate line ends with a carriage return.
  s.Region = kRegionAmerica;
  box("Text4")->setText("5");
  QApplication::processEvents();
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("biocide-us.png")));
}

}  // namespace

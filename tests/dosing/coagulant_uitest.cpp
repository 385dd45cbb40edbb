// The coagulant dosing window in the real frame, offscreen, its controls
// found by name.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QToolButton>

#include "app/form_list.h"
#include "core/state.h"
#include "dosing/coagulant_model.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "support/find_control.h"
#include "support/qt_print.h"
#include "support/start_design.h"

using namespace scl;
using namespace scl::ui;

namespace {

const QString kWarning = QString::fromLatin1(kCoagulantWarning);

class CoagulantWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterForms();
    test::StartMetricDesign(State());
    Forms::show("MDImain");
    Forms::runQueue();
    ASSERT_NE(Forms::find("MainScl"), nullptr);
  }
  void TearDown() override { Forms::resetForTests(); }

  Form* open() {
    Forms::show("Coagulant");
    Forms::runQueue();
    Form* f = Forms::find("Coagulant");
    EXPECT_NE(f, nullptr);
    return f;
  }
  void reopen() {
    Forms::close("Coagulant");
    Forms::runQueue();
    open();
  }
  template <class T>
  T* get(const QString& name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>("Coagulant", name, at);
  }
  Label* label(const QString& name) { return get<Label>(name); }
  QString caption(const QString& name) { return label(name)->caption(); }
  ComboBox* combo(const char* name) { return get<ComboBox>(name); }
  TextBox* box(const char* name) { return get<TextBox>(name); }
  OptionButton* mode(int i) { return get<OptionButton>(ArrayName("Option1", i)); }
  VScroll* spin(const char* name) { return get<VScroll>(name); }
  QStringList rates() {
    QStringList r;
    for (int i = 0; i < 3; ++i) r << caption(ArrayName("Label28", i));
    return r;
  }
  bool rateTableShown() {
    bool all = true, none = true;
    for (const QString& n : {QString("Label19"), QString("Label25"), QString("Label26"),
                             QString("Label27"), ArrayName("Label28", 0), ArrayName("Label28", 1),
                             ArrayName("Label28", 2)}) {
      const bool shown = !label(n)->isHidden();
      all = all && shown;
      none = none && !shown;
    }
    EXPECT_TRUE(all || none) << "the rate table shows in part";
    return all;
  }
  bool warningShown() { return !label("Label29")->isHidden(); }
  void pick(ComboBox* c, int i) {
    // As the user picks an entry from the list.
    c->setCurrentIndex(i);
    emit c->activated(i);
  }
  void clickInto(TextBox* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

TEST_F(CoagulantWindow, OpensFromTheMainWindowButtonAndDiagram) {
  Form* main = test::FindWindow("MainScl");
  auto* button = test::FindControl<PictureButton>(main, "Command5");
  ASSERT_TRUE(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  Forms::runQueue();
  ASSERT_NE(Forms::find("Coagulant"), nullptr);
  EXPECT_EQ(test::FindWindow("Coagulant")->caption(), "Coagulant Dosing");
  Forms::close("Coagulant");
  Forms::runQueue();
  emit test::FindControl<ClickArea>(main, "Image5")->click();
  Forms::runQueue();
  ASSERT_NE(Forms::find("Coagulant"), nullptr);
  // The close button unloads it.
  QTest::mouseClick(get<PictureButton>("Command1"), Qt::LeftButton);
  Forms::runQueue();
  EXPECT_EQ(Forms::find("Coagulant"), nullptr);
}

TEST_F(CoagulantWindow, StartUpDesignOpensInOwnChoiceWithItsCaptions) {
  open();
  ProjectState& s = State();
  EXPECT_EQ(caption("Label1"), "Coagulant Dosing");
  EXPECT_EQ(caption("Label5"), "133.33");
  EXPECT_EQ(caption("Label16"), "m3/hour");
  EXPECT_EQ(caption("Label17"), "137.33m3/hour");
  EXPECT_EQ(caption("Label24"), "3 %");
  EXPECT_EQ(caption("Label15"), "100% w/v");
  EXPECT_EQ(caption("Label21"), "No Coagulant ");
  EXPECT_EQ(caption("Label19"), "      Pump Rate      Litres/hour");
  EXPECT_EQ(mode(1)->text(), "Estimate the coagulant consumption based on these raw water parameters.");
  EXPECT_EQ(mode(2)->text(), "Select Coagulant");
  EXPECT_EQ(combo("WaterSource")->listCount(), 7);
  EXPECT_EQ(combo("WaterSource")->text(), "Unknown");
  EXPECT_EQ(s.WaterSourceText.text(), "Unknown");
  EXPECT_EQ(combo("Combo1")->text(), "No Coagulant");
  EXPECT_EQ(combo("TurbidityDD")->text(), "<2 NTU");
  EXPECT_EQ(combo("ColourDD")->text(), "<10 Hazen");
  EXPECT_TRUE(mode(2)->value());
  EXPECT_FALSE(combo("TurbidityDD")->isEnabled());
  EXPECT_FALSE(combo("ColourDD")->isEnabled());
  EXPECT_EQ(box("Text3")->text(), "0");
  EXPECT_FALSE(rateTableShown());
  EXPECT_FALSE(warningShown());  // mode 2 hides it
  EXPECT_EQ(label("Label29")->caption(), kWarning);
  EXPECT_EQ(label("Label11")->toolTip(), "Used to for dosing pump sizing");
  EXPECT_EQ(label("Label7")->toolTip(), "Used for pump sizing");
  EXPECT_EQ(label("Label8")->toolTip(), "Used to calculate chemical consumption");
}

TEST_F(CoagulantWindow, WorkedExampleSurfaceWaterTypicalFigures) {
  open();
  mode(0)->setValue(true);  // the user selects mode 0
  pick(combo("WaterSource"), 4);
  ProjectState& s = State();
  EXPECT_EQ(s.CoagulantMode, 0);
  EXPECT_EQ(s.WaterSourceIndex, 4);
  EXPECT_EQ(s.WaterSourceText.text(), "Surface Water");
  EXPECT_EQ(caption("Label21"), "Typical coagulant application is 2mg/l of Floccor 6400");
  EXPECT_EQ(s.CoagulantProduct, 2);
  EXPECT_EQ(combo("Combo1")->text(), "Floccor 6400");
  EXPECT_EQ(box("Text3")->text(), "1");
  EXPECT_EQ(box("Text4")->text(), "2");
  EXPECT_EQ(box("Text5")->text(), "5");
  EXPECT_TRUE(rateTableShown());
  EXPECT_EQ(rates(), QStringList({"0.093", "0.187", "0.467"}));

  // At 50 % strength every rate doubles (the up arrow raises by 5).
  for (int i = 0; i < 10; ++i) spin("VScroll2")->stepDown();
  EXPECT_EQ(caption("Label15"), "50% w/v");
  EXPECT_EQ(s.CoagulantTankConc, 50);
  EXPECT_EQ(rates(), QStringList({"0.187", "0.374", "0.934"}));
  spin("VScroll2")->stepUp();
  EXPECT_EQ(s.CoagulantTankConc, 55);

  // "Unknown" in mode 0: no product, doses 0, no table.
  pick(combo("WaterSource"), 0);
  EXPECT_EQ(s.CoagulantProduct, 0);
  EXPECT_EQ(s.CoagulantDose[2], 0);
  EXPECT_EQ(box("Text4")->text(), "0");
  EXPECT_FALSE(rateTableShown());
  EXPECT_EQ(caption("Label21"), "No Coagulant ");
}

TEST_F(CoagulantWindow, UsUnitsShowUsgpdAndFlowsInThePlantsUnit) {
  ProjectState& s = State();
  s.UnitSystem = UnitsUS;
  s.CoagulantMode = 0;
  s.WaterSourceIndex = 4;
  open();
  EXPECT_EQ(caption("Label19"), "      Pump Rate      USGPD");
  EXPECT_EQ(rates(), QStringList({"0.592", "1.184", "2.960"}));  // l/h x 24 x 0.264
  EXPECT_EQ(caption("Label16"), "m3/hour");

  // A plant flow in USGPD converts with 0.227/1440 for the rates.
  s.FlowUnit = 4;
  s.PermeateFlow = 1440000;
  reopen();
  EXPECT_EQ(caption("Label5"), "1920000.00");
  EXPECT_EQ(caption("Label16"), "USGPD");
  EXPECT_EQ(caption("Label17"), "1977600.00USGPD");
  // 1977600 USGPD = 311.7 m3/h; 5 mg/l of SG 1.47: 1.0603 l/h, 6.72 USGPD.
  EXPECT_EQ(rates()[2], "6.718");
}

TEST_F(CoagulantWindow, ProductChoiceDosesAndTheRateTable) {
  open();
  ProjectState& s = State();
  pick(combo("Combo1"), 1);
  EXPECT_EQ(s.CoagulantProduct, 1);
  EXPECT_TRUE(mode(2)->value());  // choosing a product does not change the mode
  EXPECT_TRUE(rateTableShown());
  box("Text3")->setText("1");
  box("Text4")->setText("2");
  box("Text5")->setText("5");
  EXPECT_EQ(s.CoagulantDose[3], 5);
  const QStringList with6300 = rates();
  pick(combo("Combo1"), 4);
  const QStringList with6600 = rates();
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(with6600[i].toDouble(), with6300[i].toDouble() * 1.06 / 1.52, 0.0012);

  // Not a number: nothing stored, the rates stay those of the stored doses.
  box("Text5")->setText("5x");
  EXPECT_EQ(s.CoagulantDose[3], 5);
  EXPECT_EQ(rates(), with6600);
  box("Text5")->setText("");
  EXPECT_EQ(s.CoagulantDose[3], 5);
  // A negative dose is never stored: no rate turns negative.
  box("Text5")->setText("-2");
  EXPECT_EQ(s.CoagulantDose[3], 5);
  EXPECT_EQ(rates(), with6600);
  box("Text3")->setText("0");
  EXPECT_EQ(rates()[0], "0.000");

  // "No Coagulant" hides the table; the boxes stay usable and are stored.
  pick(combo("Combo1"), 0);
  EXPECT_EQ(s.CoagulantProduct, 0);
  EXPECT_FALSE(rateTableShown());
  box("Text4")->setText("3");
  EXPECT_EQ(s.CoagulantDose[2], 3);
  pick(combo("Combo1"), 2);
  EXPECT_TRUE(rateTableShown());
}

TEST_F(CoagulantWindow, TheProjectionIsStaleWhileTheProductIsAcrossProductOneFromItsOwn) {
  // Product 1 forbids antiscalants 1, 2 and 4: a projection made with a
  // product on the other side of it may hold one of them. The projection
  // here ran with Floccor 6500.
  ProjectState& s = State();
  s.CoagulantProduct = 3;
  s.ProjectionDone = 1;
  s.ProjectionCoagulant = 3;
  open();
  struct Step { int pick; int16_t projectionDone; };
  for (const Step& st : {Step{2, 1}, Step{1, 0}, Step{4, 1}, Step{1, 0}, Step{0, 1}, Step{3, 1}}) {
    pick(combo("Combo1"), st.pick);
    EXPECT_EQ(s.CoagulantProduct, st.pick);
    EXPECT_EQ(s.ProjectionDone, st.projectionDone) << "to " << st.pick;
  }

  // The tables pass through products on the way: the estimate for surface
  // water takes the "<2 NTU" row (Floccor 6300) before the class the user
  // picks (Floccor 6400); the typical figures for well water end on 6300.
  pick(combo("WaterSource"), 4);
  mode(1)->setValue(true);
  EXPECT_EQ(s.CoagulantProduct, 1);
  EXPECT_EQ(s.ProjectionDone, 0);
  pick(combo("TurbidityDD"), 1);
  EXPECT_EQ(s.CoagulantProduct, 2);
  EXPECT_EQ(s.ProjectionDone, 1);
  pick(combo("WaterSource"), 1);
  mode(0)->setValue(true);
  EXPECT_EQ(s.CoagulantProduct, 1);
  EXPECT_EQ(s.ProjectionDone, 0);

  // A projection stale for another reason when the user turns to the window
  // stays stale whatever the product.
  pick(combo("WaterSource"), 4);
  EXPECT_EQ(s.CoagulantProduct, 2);
  s.ProjectionDone = 0;
  reopen();
  mode(2)->setValue(true);
  pick(combo("Combo1"), 3);
  EXPECT_EQ(s.ProjectionDone, 0);
}

TEST_F(CoagulantWindow, FilterLossMovesTheFlowAndTheRates) {
  ProjectState& s = State();
  s.CoagulantProduct = 2;
  s.CoagulantDose[3] = 5;
  open();
  const QString before = rates()[2];
  spin("VScroll1")->stepUp();
  EXPECT_EQ(caption("Label24"), "4%");
  EXPECT_EQ(s.FilterLossPct, 4);
  EXPECT_EQ(caption("Label17"), "138.67m3/hour");
  EXPECT_NE(rates()[2], before);
  spin("VScroll1")->setValue(0);
  EXPECT_EQ(caption("Label17"), "133.33m3/hour");
  // The spin controls keep their ranges.
  spin("VScroll1")->setValue(250);
  EXPECT_EQ(s.FilterLossPct, 99);  // a loss below 100 % of the RO feed
  spin("VScroll2")->setValue(1);
  EXPECT_EQ(s.CoagulantTankConc, 5);
}

TEST_F(CoagulantWindow, ModesClassListsWarningAndDoseBoxClicks) {
  ProjectState& s = State();
  s.WaterSourceIndex = 4;
  open();
  EXPECT_FALSE(warningShown());
  mode(1)->setValue(true);
  EXPECT_TRUE(combo("TurbidityDD")->isEnabled());
  EXPECT_TRUE(combo("ColourDD")->isEnabled());
  // Surface water, "<2 NTU", "<10 Hazen".
  EXPECT_EQ(s.CoagulantProduct, 1);
  EXPECT_EQ(box("Text5")->text(), "5");
  pick(combo("TurbidityDD"), 1);
  EXPECT_EQ(s.TurbidityClass, 1);
  EXPECT_EQ(s.CoagulantProduct, 2);
  EXPECT_EQ(box("Text3")->text(), "0.5");
  EXPECT_FALSE(warningShown());
  pick(combo("ColourDD"), 1);
  EXPECT_EQ(s.ColourClass, 1);
  EXPECT_EQ(s.CoagulantProduct, 4);
  EXPECT_EQ(box("Text5")->text(), "10");
  EXPECT_TRUE(warningShown());

  // A dose typed by keyboard in mode 1 is stored and the mode stays; the next
  // dose selection (here from typing into a class list, which stores no
  // class) replaces it.
  SetFocus(box("Text5"));
  box("Text5")->selectAll();
  QTest::keyClicks(box("Text5"), "7");
  EXPECT_EQ(s.CoagulantDose[3], 7);
  EXPECT_EQ(s.CoagulantMode, 1);
  QTest::keyClicks(combo("TurbidityDD")->lineEdit(), "x");
  EXPECT_EQ(s.TurbidityClass, 1);
  EXPECT_EQ(s.CoagulantDose[3], 10);
  EXPECT_EQ(box("Text5")->text(), "10");

  // A mouse click into a dose box selects the own choice: figures stay,
  // the warning goes, the class lists are disabled with their choices kept.
  clickInto(box("Text4"));
  EXPECT_TRUE(mode(2)->value());
  EXPECT_EQ(s.CoagulantMode, 2);
  EXPECT_EQ(s.CoagulantProduct, 4);
  EXPECT_EQ(box("Text5")->text(), "10");
  EXPECT_FALSE(warningShown());
  EXPECT_FALSE(combo("TurbidityDD")->isEnabled());
  EXPECT_EQ(combo("ColourDD")->listIndex(), 1);

  // Clicking the typical sentence selects mode 0: the source's typical figures.
  emit label("Label21")->click();
  EXPECT_TRUE(mode(0)->value());
  EXPECT_EQ(s.CoagulantProduct, 2);
  EXPECT_EQ(box("Text4")->text(), "2");
  EXPECT_EQ(rates(), QStringList({"0.093", "0.187", "0.467"}));
}

// Typing into a class list leaves that list without a chosen entry while its
// text names none: with the other list at its low class no estimate holds,
// so a dose typed by hand and the warning stay as they are.
TEST_F(CoagulantWindow, TypingIntoAClassListLeavesItWithoutAClass) {
  ProjectState& s = State();
  s.WaterSourceIndex = 4;
  s.CoagulantMode = 1;
  s.TurbidityClass = 2;
  s.ColourClass = 0;
  open();
  EXPECT_TRUE(warningShown());
  EXPECT_EQ(box("Text5")->text(), "10");
  SetFocus(box("Text5"));
  box("Text5")->selectAll();
  QTest::keyClicks(box("Text5"), "7");
  ASSERT_EQ(s.CoagulantDose[3], 7);

  QTest::keyClicks(combo("TurbidityDD")->lineEdit(), "x");
  EXPECT_EQ(s.TurbidityClass, 2);
  EXPECT_EQ(s.CoagulantDose[3], 7);
  EXPECT_EQ(box("Text5")->text(), "7");
  EXPECT_TRUE(warningShown());
  // The colour list's own dose selection reads the typed list as unchosen too.
  pick(combo("ColourDD"), 0);
  EXPECT_EQ(s.CoagulantDose[3], 7);

  // Choosing an entry again, even the same one, makes it the class once more.
  pick(combo("TurbidityDD"), 2);
  EXPECT_EQ(combo("TurbidityDD")->text(), "> 10 NTU");
  EXPECT_EQ(s.CoagulantDose[3], 10);
  pick(combo("TurbidityDD"), 1);
  EXPECT_EQ(s.CoagulantProduct, 2);
  EXPECT_FALSE(warningShown());
}

TEST_F(CoagulantWindow, LoadReplacesStoredFiguresInTheTableModes) {
  ProjectState& s = State();
  s.CoagulantMode = 1;
  s.WaterSourceIndex = 4;
  s.TurbidityClass = 2;
  s.ColourClass = 0;
  s.CoagulantProduct = 1;
  s.CoagulantDose[1] = 9;
  s.CoagulantDose[2] = 9;
  s.CoagulantDose[3] = 9;
  open();
  EXPECT_EQ(s.CoagulantProduct, 4);
  EXPECT_EQ(combo("Combo1")->text(), "Floccor 6600");
  EXPECT_EQ(box("Text3")->text(), "2");
  EXPECT_EQ(box("Text4")->text(), "4");
  EXPECT_EQ(box("Text5")->text(), "10");
  EXPECT_TRUE(warningShown());
  EXPECT_TRUE(combo("TurbidityDD")->isEnabled());

  // Mode 2 keeps what was stored.
  s.CoagulantMode = 2;
  s.CoagulantProduct = 3;
  s.CoagulantDose[2] = 0.25;
  reopen();
  EXPECT_EQ(combo("Combo1")->text(), "Floccor 6500");
  EXPECT_EQ(box("Text4")->text(), "0.25");

  // Values only a damaged file brings: brought into the controls' ranges.
  s.FilterLossPct = 400;
  s.CoagulantTankConc = 0;
  reopen();
  EXPECT_EQ(s.FilterLossPct, 99);
  EXPECT_EQ(caption("Label24"), "99%");
  EXPECT_EQ(s.CoagulantTankConc, 5);
  EXPECT_EQ(caption("Label15"), "5% w/v");

  // No recovery: no flows and no rates rather than a division by zero.
  s.Recovery = 0;
  reopen();
  EXPECT_EQ(caption("Label5"), "");
  EXPECT_EQ(caption("Label17"), "");
  EXPECT_EQ(rates(), QStringList({"", "", ""}));
}

// The window as the user sees it, written when SCALORA_SCREENSHOTS names a
// folder.
TEST_F(CoagulantWindow, Screenshot) {
  const QString dir = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (dir.isEmpty()) GTEST_SKIP() << "set SCALORA_SCREENSHOTS to a folder to write the pictures";
  ProjectState& s = State();
  s.CoagulantMode = 1;
  s.WaterSourceIndex = 4;
  s.TurbidityClass = 2;
  Form* frame = test::FindWindow("MDImain");
  frame->resize(1000, 760);
  open();
  QApplication::processEvents();
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("coagulant.png")));
}

}  // namespace

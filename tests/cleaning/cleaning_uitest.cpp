// The two cleaning pages: opened from the main window, the array and its
// solution volumes with the three panels, the foulants and the cleaners, and
// the way from one page to the other.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>

#include "cleaning/cleaning_report.h"
#include "app/form_list.h"
#include "core/ui/main_scl.h"
#include "core/numtext.h"
#include "core/state.h"
#include "core/tables.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/forms.h"
#include "support/find_control.h"
#include "support/qt_print.h"
#include "support/start_design.h"

using namespace scl;
using namespace scl::ui;

namespace {

// Drives the two cleaning pages through the forms registry and checks both what the controls show
// and what the pages write into the shared State(). Each test starts from the metric start-up
// design with 2 vessels in stage 1 and 1 in stage 2. TearDown resets the forms, so no page carries
// over into the next test. The helpers act as a user does: they give a box the focus, type key by
// key, fire the activated signal and click near a control's mark. Forms::show only queues a page,
// so Forms::runQueue must run before a page can be found or its closing checked. The report tests
// call CleaningSelection on the state the pages leave behind.
class CleaningPages : public ::testing::Test {
 protected:
  // These counts drive the worked numbers below: 2×6×22 = 264 and 1×6×22 = 132 litres of elements.
  void SetUp() override {
    RegisterForms();
    test::StartMetricDesign(State());
    State().VesselsPerStage[0] = 2;
    State().VesselsPerStage[1] = 1;
  }
  void TearDown() override { Forms::resetForTests(); }

  // The page exists only after runQueue, so this returns find's result, which is null when the
  // page did not open.
  Form* open(const char* name) {
    Forms::show(name);
    Forms::runQueue();
    return Forms::find(name);
  }
  // Passes the calling test's location on to FindControl, so a control that cannot be found is
  // reported at the line that asked for it.
  template <class T>
  T* get(Form* f, const QString& name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>(f, name, at);
  }
  // Every control-array lookup goes through ArrayName with the name and the index.
  template <class T>
  T* at(Form* f, const char* name, int i) {
    return get<T>(f, ArrayName(name, i));
  }
  // The volume checks compare these strings, so the expected values carry the page's own rounding
  // and decimals.
  QString cell(Form* f, const char* name, int i) { return at<Label>(f, name, i)->caption(); }
  // Types into a box as the user does: the box takes the focus first.
  void type(TextBox* box, const QString& text) {
    SetFocus(box);
    box->selectAll();
    // keyClicks sends one key per character, so the box sees each text on the way ("2", "23",
    // "23.", "23.5"), which ElementVolumePanel relies on.
    QTest::keyClicks(box, text);
  }
  void pick(ComboBox* c, int index) {
    c->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, the signal for a user's choice, so it is
    // emitted here to make the page's handlers run.
    emit c->activated(index);
  }
  // The array page opens its panels on a double click of a cell.
  void dblClick(QWidget* w) { QTest::mouseDClick(w, Qt::LeftButton); }
  // Near the left edge, where an option's or a box's mark is.
  void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }
};

}  // namespace

TEST_F(CleaningPages, MainWindowOpensTheArrayPage) {
  Forms::show("MDImain");
  Forms::runQueue();
  Form* main = Forms::find("MainScl");
  ASSERT_NE(main, nullptr);
  auto* menu = main->findChild<QAction*>("cleanerdesign");
  auto* button = main->findChild<PictureButton*>("Command3");
  auto* diagram = main->findChild<ClickArea*>("Image9");
  ASSERT_TRUE(menu && button && diagram);
  EXPECT_TRUE(menu->isEnabled());
  EXPECT_TRUE(button->isEnabled());
  for (auto route : std::initializer_list<std::function<void()>>{
           [&] { menu->trigger(); }, [&] { click(button); }, [&] { click(diagram); }}) {
    route();
    // The route only queues the page, and runQueue opens it before the checks.
    Forms::runQueue();
    Form* page = Forms::find("Cleaning1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Forms::active(), page);
    EXPECT_EQ(page->caption(), "System Array Design");
    EXPECT_TRUE(page->outerWindow()->isMaximized());
    EXPECT_FALSE(page->outerWindow()->windowFlags() & Qt::WindowCloseButtonHint);
    // Closing the page lets the next route open it anew, as the check after it confirms.
    click(get<PictureButton>(page, "Command2"));  // Cancel
    Forms::runQueue();
    EXPECT_EQ(Forms::find("Cleaning1"), nullptr);
  }
  // Through both pages and back: the diagram names the cleaners chosen.
  menu->trigger();
  Forms::runQueue();
  // Foulants and then Done (Command2 on Cleaning2) lead back to the main window, which shows the
  // start-up cleaners.
  click(get<PictureButton>(Forms::find("Cleaning1"), "Command1"));
  Forms::runQueue();
  click(get<PictureButton>(Forms::find("Cleaning2"), "Command2"));
  Forms::runQueue();
  EXPECT_EQ(Forms::active(), main);
  EXPECT_EQ(get<Label>(main, "Label6_0")->caption(), "Klarion P451");
  EXPECT_EQ(get<Label>(main, "Label6_1")->caption(), "Klarion P673");
}

TEST_F(CleaningPages, ArrayPageOpensOnTheDesign) {
  Form* p = open("Cleaning1");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(get<ComboBox>(p, "Combo1")->text(), "Two Stages");
  EXPECT_EQ(get<ComboBox>(p, "Combo2")->text(), "Clean each stage individually");
  EXPECT_EQ(get<ComboBox>(p, "Combo3")->text(), "8\" diamater 8040 element");
  // The third stage's box holds a count even though Two Stages hides it.
  EXPECT_EQ(at<TextBox>(p, "Text1", 0)->text(), "2");
  EXPECT_EQ(at<TextBox>(p, "Text1", 2)->text(), "2");
  EXPECT_EQ(at<TextBox>(p, "Text3", 1)->text(), "6");
  EXPECT_EQ(get<Label>(p, "Label2")->caption(), "Pressure Vessels per train");
  EXPECT_EQ(get<Label>(p, "Label3")->caption(), "Elements per Vessel");
  EXPECT_EQ(at<Label>(p, "Label5", 3)->caption(), "Vessel Volume (litres)");
  EXPECT_EQ(get<Label>(p, "Label7")->caption(), "CIP Tank Volume (litres)");
  EXPECT_EQ(get<Label>(p, "Label8")->caption(), "Pipework (litres)");
  EXPECT_EQ(get<Label>(p, "Label9")->caption(), "Total");
  // Only the first tank cell carries the hint about setting the tank by hand.
  EXPECT_EQ(at<Label>(p, "Label11", 0)->toolTip(), "Double click to manually set CIP tank volume");
  EXPECT_TRUE(at<Label>(p, "Label11", 1)->toolTip().isEmpty());

  // The worked example: 2 and 1 vessels of six 22-litre elements.
  const char* expect[4][2] = {{"264", "132"}, {"264.0", "132.0"}, {"39.6", "19.8"},
                              {"567.6", "283.8"}};
  // Row by row: element volume 264/132 with no decimal; the automatic tank equals it
  // (264.0/132.0); pipework is 15% of it (39.6/19.8); the total is 264+264+39.6 = 567.6.
  const char* cells[4] = {"Label25", "Label11", "Label12", "Label13"};
  for (int r = 0; r < 4; ++r)
    for (int s = 0; s < 2; ++s) EXPECT_EQ(cell(p, cells[r], s), expect[r][s]) << cells[r] << s;
  // Opening the page already stores the totals into CleaningVolume.
  EXPECT_DOUBLE_EQ(State().CleaningVolume[0], 567.6);
  EXPECT_DOUBLE_EQ(State().CleaningVolume[1], 283.8);
  EXPECT_TRUE(at<TextBox>(p, "Text1", 1)->isVisible());
  // Two Stages hides the controls of the third stage.
  EXPECT_FALSE(at<TextBox>(p, "Text1", 2)->isVisible());
  EXPECT_FALSE(at<Label>(p, "Label5", 2)->isVisible());
  EXPECT_TRUE(get<Image>(p, "Image1")->picturePath().endsWith("cip-2-stages-individual.svg"));
  // All three panels start hidden and open only on a double click.
  for (const char* panel : {"Frame2", "Frame3", "Frame4"}) EXPECT_FALSE(get<Frame>(p, panel)->isVisible());

  // Foulants: metric volumes stay as they are; the second page takes over.
  click(get<PictureButton>(p, "Command1"));
  Forms::runQueue();
  EXPECT_EQ(Forms::find("Cleaning1"), nullptr);
  ASSERT_NE(Forms::find("Cleaning2"), nullptr);
  // In metric units, leaving for Foulants stores the total exactly as shown.
  EXPECT_DOUBLE_EQ(State().CleaningVolume[0], 567.6);
  // Reaching the foulants page marks the design, and Cancel clears the mark again (see
  // CancelDropsTheDesign).
  EXPECT_TRUE(State().CleaningDesigned);
}

TEST_F(CleaningPages, USUnitsShowGallonsAndKeepLitres) {
  // The units are set before opening, so the page is built with gallons.
  State().UnitSystem = UnitsUS;
  Form* p = open("Cleaning1");
  EXPECT_EQ(get<Label>(p, "Label7")->caption(), "CIP Tank Volume (gallons)");
  // 264 L / 3.78541178 = 69.7, shown as 70. The tank (70.0) and the pipework (15% of 70 = 10.5)
  // follow the rounded figure, so the total is 70+70+10.5 = 150.5.
  const char* expect[4][2] = {{"70", "35"}, {"70.0", "35.0"}, {"10.5", "5.3"}, {"150.5", "75.3"}};
  const char* cells[4] = {"Label25", "Label11", "Label12", "Label13"};
  for (int r = 0; r < 4; ++r)
    for (int s = 0; s < 2; ++s) EXPECT_EQ(cell(p, cells[r], s), expect[r][s]) << cells[r] << s;
  // The design holds litres while the page shows gallons, and after it.
  EXPECT_NEAR(State().CleaningVolume[0], 569.70, 0.005);
  click(get<PictureButton>(p, "Command1"));
  Forms::runQueue();
  EXPECT_NEAR(State().CleaningVolume[0], 569.70, 0.005);
  // Stage 2 shows 35+35+5.25 as 75.3, and exactly 75.3 gallons goes into the design, so the
  // one-decimal rounding reaches the stored litres.
  EXPECT_NEAR(State().CleaningVolume[1], 75.3 * 3.78541178, 1e-9);
}

TEST_F(CleaningPages, StagesArrangementAndCounts) {
  Form* p = open("Cleaning1");
  // 3×6×22 = 396, and the total is 396+396+59.4 = 851.4.
  type(at<TextBox>(p, "Text1", 0), "3");
  EXPECT_EQ(State().VesselsPerStage[0], 3);
  EXPECT_EQ(cell(p, "Label25", 0), "396");
  EXPECT_EQ(cell(p, "Label13", 0), "851.4");
  {
    // A count is whole: 6.5 elements are refused when the box is left, and
    // the volume stays that of the count stored.
    MessageBoxScript boxes;
    // The box shows 6.5, but the state keeps 6 and the element volume stays 396.
    type(at<TextBox>(p, "Text3", 0), "6.5");
    EXPECT_EQ(State().ElementsPerVessel[0], 6);
    EXPECT_EQ(cell(p, "Label25", 0), "396");
    at<TextBox>(p, "Text1", 0)->setText("99999");  // beyond the count's range: kept
    EXPECT_EQ(State().VesselsPerStage[0], 3);
    // Leaving Text3 for this box raises the single message, and typing 2 brings stage 1 back to
    // 264 litres for the checks below.
    type(at<TextBox>(p, "Text1", 0), "2");
    // The texts are joined, so an extra or repeated message would change the string and fail.
    EXPECT_EQ(boxes.texts().join("|"), "The number of elements per vessel must be a whole number from 0 to 20");
  }
  // Gives the box a whole count again, equal to the stored 6, before the arrangement changes.
  type(at<TextBox>(p, "Text3", 0), "6");

  // Three stages in parallel: one tank for all.
  pick(get<ComboBox>(p, "Combo1"), 2);
  EXPECT_EQ(State().StageCount.num(), 3);
  type(at<TextBox>(p, "Text1", 2), "1");
  pick(get<ComboBox>(p, "Combo2"), 1);
  EXPECT_EQ(State().StageArrangement, 1);
  // The single parallel tank holds every stage's elements: 264+132+132 = 528. The pipework is 15%
  // of that, 79.2.
  EXPECT_EQ(cell(p, "Label11", 0), "528.0");
  EXPECT_EQ(cell(p, "Label12", 0), "79.2");
  EXPECT_EQ(cell(p, "Label13", 0), "871.2");
  EXPECT_TRUE(at<Label>(p, "Label25", 2)->isVisible());
  // In parallel only the first column of tank, pipework and total remains, while each stage keeps
  // its element cell.
  for (const char* hidden : {"Label11", "Label12", "Label13"})
    for (int s = 1; s < 3; ++s) EXPECT_FALSE(at<Label>(p, hidden, s)->isVisible()) << hidden << s;
  EXPECT_TRUE(get<Image>(p, "Image1")->picturePath().endsWith("cip-3-stages-parallel.svg"));
  EXPECT_FALSE(get<Label>(p, "Label21")->isVisible());

  // In series the warning shows; one stage hides the list and the warning.
  pick(get<ComboBox>(p, "Combo2"), 2);
  EXPECT_TRUE(get<Label>(p, "Label21")->isVisible());
  EXPECT_EQ(get<Label>(p, "Label21")->caption(),
            "Cleaning each stage in series is not recommended, and will lead to an inefficient "
            "clean.");
  // Index 0 is one stage, which also hides the arrangement list.
  pick(get<ComboBox>(p, "Combo1"), 0);
  EXPECT_FALSE(get<Label>(p, "Label21")->isVisible());
  EXPECT_FALSE(get<ComboBox>(p, "Combo2")->isVisible());
  EXPECT_FALSE(at<TextBox>(p, "Text1", 1)->isVisible());
  EXPECT_TRUE(get<Image>(p, "Image1")->picturePath().endsWith("cip-1-stage.svg"));
}

TEST_F(CleaningPages, ElementVolumePanel) {
  Form* p = open("Cleaning1");
  // The panel edits the volume of the chosen element size, whichever stage's cell was
  // double-clicked.
  dblClick(at<Label>(p, "Label25", 1));
  auto* frame = get<Frame>(p, "Frame4");
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->title(), "Element Volume");
  auto* litres = get<TextBox>(p, "Text2");
  auto* gallons = get<TextBox>(p, "Text7");
  EXPECT_EQ(litres->text(), "22.00");
  // 22 / 3.78541178 = 5.81.
  EXPECT_EQ(gallons->text(), "5.81");
  type(litres, "23.5");  // the 23 on the way stays: a fraction is never rounded to 24
  EXPECT_EQ(State().ElementVolume[0], 23);
  // The gallons box follows the typed text (23.5 L = 6.2 gal), while the stored volume keeps 23.
  EXPECT_EQ(gallons->text(), "6.2");
  type(litres, "24");
  EXPECT_EQ(State().ElementVolume[0], 24);
  // 2×6×24 = 288.
  EXPECT_EQ(cell(p, "Label25", 0), "288");
  type(gallons, "6");  // the nearest whole litre
  // 6 × 3.78541178 = 22.7, which gives 23 whole litres.
  EXPECT_EQ(litres->text(), "23");
  EXPECT_EQ(State().ElementVolume[0], 23);
  // Command6 closes the element panel.
  click(get<PictureButton>(p, "Command6"));
  EXPECT_FALSE(frame->isVisible());

  // Another size shows its own litres.
  pick(get<ComboBox>(p, "Combo3"), 1);
  EXPECT_EQ(State().ElementType, 1);
  EXPECT_EQ(gallons->text(), "1.59");
  EXPECT_EQ(ParseLeadingNumber(litres->text().toStdString()), 6);
  // The new size gives 2×6×6 = 72 litres for stage 1.
  EXPECT_EQ(cell(p, "Label25", 0), "72");
}

TEST_F(CleaningPages, ManualTankPanelAndAutoCalc) {
  Form* p = open("Cleaning1");
  // Opening the tank panel hides the element panel, and Label17 names the stage whose cell was
  // double-clicked.
  dblClick(at<Label>(p, "Label11", 1));
  ASSERT_TRUE(get<Frame>(p, "Frame3")->isVisible());
  EXPECT_FALSE(get<Frame>(p, "Frame4")->isVisible());
  EXPECT_EQ(get<Label>(p, "Label17")->caption(), "Stage 2");
  auto* gallons = get<TextBox>(p, "Text5");
  auto* litres = get<TextBox>(p, "Text6");
  EXPECT_EQ(litres->text(), "132");
  // 132 / 3.78541178 = 34.87, shown as 34.9.
  EXPECT_EQ(gallons->text(), "34.9");
  type(gallons, "20");
  // 20 gal = 75.7 L, shown as 76 whole litres. Back the other way, 76 L = 20.08 gal, shown as
  // 20.1, so the round trip does not return 20.
  EXPECT_EQ(litres->text(), "76");
  type(litres, "76");
  EXPECT_EQ(gallons->text(), "20.1");
  type(litres, "150.25");
  click(get<PictureButton>(p, "Command3"));  // OK: the litres box in metric units
  EXPECT_FALSE(get<Frame>(p, "Frame3")->isVisible());
  // OK switches the design to manual tanks, so the tank figures stop following the elements.
  EXPECT_FALSE(State().CipTankAuto);
  // 150.25 is stored and shown at one decimal, 150.3. The pipework follows the tank: 15% of 150.3
  // = 22.545, shown as 22.5.
  EXPECT_EQ(cell(p, "Label11", 1), "150.3");
  EXPECT_DOUBLE_EQ(State().CipTankVolume[1], 150.3);
  EXPECT_EQ(cell(p, "Label12", 1), "22.5");
  // The tanks now keep their figures when the array changes.
  type(at<TextBox>(p, "Text1", 0), "4");
  // Stage 1's elements double to 528 while its manual tank stays at 264.0.
  EXPECT_EQ(cell(p, "Label11", 0), "264.0");
  EXPECT_EQ(cell(p, "Label25", 0), "528");

  dblClick(at<Label>(p, "Label11", 0));
  click(get<PictureButton>(p, "Command4"));  // AutoCalc
  EXPECT_TRUE(State().CipTankAuto);
  EXPECT_FALSE(get<Frame>(p, "Frame3")->isVisible());
  // AutoCalc sets both tanks back to their element volumes, stage 2's manual 150.3 included.
  EXPECT_EQ(cell(p, "Label11", 0), "528.0");
  EXPECT_EQ(cell(p, "Label11", 1), "132.0");
}

// In US units the panel opens on the cell's gallons and its OK takes the
// gallons box; the design keeps the tank and the total in litres.
TEST_F(CleaningPages, ManualTankPanelInUSUnits) {
  State().UnitSystem = UnitsUS;
  Form* p = open("Cleaning1");
  dblClick(at<Label>(p, "Label11", 1));
  auto* gallons = get<TextBox>(p, "Text5");
  auto* litres = get<TextBox>(p, "Text6");
  // The cell's 35 gallons opens the panel; 35 × 3.78541178 = 132.49 shows as 132.5 litres.
  EXPECT_EQ(gallons->text(), "35");
  EXPECT_EQ(litres->text(), "132.5");
  type(gallons, "40.25");
  // 40.25 × 3.78541178 = 152.36, shown as 152.
  EXPECT_EQ(litres->text(), "152");
  click(get<PictureButton>(p, "Command3"));
  // The tank is kept at one decimal, 40.3. The pipework is 15% of it, 6.045, shown as 6.0. Stage
  // 2's total is 35+40.3+6.0 = 81.3.
  EXPECT_EQ(cell(p, "Label11", 1), "40.3");
  EXPECT_DOUBLE_EQ(State().CipTankVolume[1], 40.3 * 3.78541178);
  EXPECT_EQ(cell(p, "Label12", 1), "6.0");
  EXPECT_EQ(cell(p, "Label13", 1), "81.3");
  EXPECT_DOUBLE_EQ(State().CleaningVolume[1], 81.3 * 3.78541178);
}

TEST_F(CleaningPages, ManualTanksComeBackWithThePage) {
  // The design holds litres; a US user sees the same tanks in gallons, and
  // looking at them leaves the design exactly as it was.
  struct Case { int16_t units; const char* tank0; const char* tank1; const char* pipe0; const char* total0; };
  // Metric: 15% of 300 = 45.0, and 264+300+45 = 609. US: 300 L = 79.3 gal, 100.5 L = 26.5 gal, the
  // pipework is 15% of 79.3 = 11.9, and 70+79.3+11.9 = 161.2.
  for (const Case& c : {Case{UnitsMetric, "300", "100.5", "45.0", "609"},
                        Case{UnitsUS, "79.3", "26.5", "11.9", "161.2"}}) {
    State().UnitSystem = c.units;
    // The manual tanks are placed in the state before the page opens, as a saved design would hold
    // them.
    State().CipTankAuto = false;
    State().CipTankVolume[0] = 300;
    State().CipTankVolume[1] = 100.5;
    Form* p = open("Cleaning1");
    EXPECT_EQ(cell(p, "Label11", 0), c.tank0) << c.units;
    EXPECT_EQ(cell(p, "Label11", 1), c.tank1) << c.units;
    EXPECT_EQ(cell(p, "Label12", 0), c.pipe0) << c.units;
    EXPECT_EQ(cell(p, "Label13", 0), c.total0) << c.units;
    click(get<PictureButton>(p, "Command1"));  // Foulants
    Forms::runQueue();
    // Exact equality: unlike CleaningVolume, the manual tanks are not converted back from the
    // gallons shown.
    EXPECT_EQ(State().CipTankVolume[0], 300) << c.units;
    EXPECT_EQ(State().CipTankVolume[1], 100.5) << c.units;
    // Closes the foulants page, so the next case opens Cleaning1 from nothing.
    Forms::close("Cleaning2");
    Forms::runQueue();
  }
}

TEST_F(CleaningPages, LeavingTheArrayPageStoresTheVolumesShown) {
  // A pipe length typed into the open pipework panel counts, whichever way
  // the page is left.
  for (const char* leave : {"Command1", "Command2"}) {  // Foulants, Cancel
    Form* p = open("Cleaning1");
    // Opening the page has already stored the percentage-based total, so this is the figure before
    // the pipe is used.
    const double before = State().CleaningVolume[0];
    dblClick(at<Label>(p, "Label12", 0));
    click(at<OptionButton>(p, "Option2", 1));  // use a pipe
    type(get<TextBox>(p, "Text4"), "100");
    // Each cell is parsed back into a number; the stage total is element + tank + pipework.
    auto num = [&](const char* name) { return ParseLeadingNumber(cell(p, name, 0).toStdString()); };
    const double shown = num("Label25") + num("Label11") + num("Label12");
    // The 100-length pipe must add more than a litre over the percentage figure, or the check of
    // the stored value would prove nothing.
    ASSERT_GT(shown, before + 1) << leave;
    click(get<PictureButton>(p, leave));
    Forms::runQueue();
    EXPECT_EQ(Forms::find("Cleaning1"), nullptr) << leave;
    // The pipework panel is still open and its OK was never clicked, yet its figure is stored on
    // both ways out.
    EXPECT_DOUBLE_EQ(State().CleaningVolume[0], shown) << leave;
    Forms::close("Cleaning2");
    Forms::runQueue();
    // The percentage is restored, so the second pass starts as the first did within the same test.
    State().PipeworkByPercent = true;
  }
}

TEST_F(CleaningPages, PipeworkPanel) {
  Form* p = open("Cleaning1");
  dblClick(at<Label>(p, "Label12", 0));
  auto* frame = get<Frame>(p, "Frame2");
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->title(), "Pipework Volume");
  auto* percent = at<OptionButton>(p, "Option2", 0);
  auto* use = at<OptionButton>(p, "Option2", 1);
  // The panel opens on the percentage, 15%, with the pipe fields disabled until Use is chosen.
  EXPECT_TRUE(percent->value());
  EXPECT_EQ(use->text(), "Use");
  EXPECT_EQ(get<Label>(p, "Label14")->caption(), "15%");
  auto* length = get<TextBox>(p, "Text4");
  auto* lengthUnit = get<ComboBox>(p, "Combo4");
  auto* diameter = get<ComboBox>(p, "Combo6");
  auto* diameterUnit = get<ComboBox>(p, "Combo5");
  EXPECT_FALSE(length->isEnabled());
  EXPECT_EQ(length->text(), "20");
  EXPECT_EQ(lengthUnit->text(), "Meters");
  EXPECT_EQ(diameter->text(), "65");
  EXPECT_EQ(diameterUnit->text(), "mm");
  // The millimetre list has 8 sizes; the inch list further on has 10.
  EXPECT_EQ(diameter->listCount(), 8);

  // The percentage: the up arrow raises it by 5.
  auto* scroll = get<VScroll>(p, "VScroll1");
  // 15 goes up to 20. 20% of 264 = 52.8, and 264+264+52.8 = 580.8.
  scroll->stepUp();
  EXPECT_EQ(State().PipeworkPercent, 20);
  EXPECT_EQ(get<Label>(p, "Label14")->caption(), "20%");
  EXPECT_EQ(cell(p, "Label12", 0), "52.8");
  EXPECT_EQ(cell(p, "Label13", 0), "580.8");

  // The pipe: 20 m of 65 mm holds 66 litres in every stage.
  click(use);
  EXPECT_TRUE(use->value());
  EXPECT_FALSE(State().PipeworkByPercent);
  EXPECT_TRUE(length->isEnabled() && diameter->isEnabled());
  // π/4 × 0.065² × 20 m³ ≈ 66.4 litres, shown as 66. Stage 2 gets the same figure despite its
  // smaller elements.
  EXPECT_EQ(cell(p, "Label12", 0), "66");
  EXPECT_EQ(cell(p, "Label12", 1), "66");
  EXPECT_EQ(cell(p, "Label13", 0), "580.8");  // the totals wait for OK
  click(get<PictureButton>(p, "Command5"));
  EXPECT_FALSE(frame->isVisible());
  // After OK: 264+264+66 = 594.
  EXPECT_EQ(cell(p, "Label13", 0), "594");

  // The position carries across a change of unit.
  pick(diameterUnit, 0);
  EXPECT_EQ(State().PipeDiameterUnit, 0);
  EXPECT_EQ(diameter->listCount(), 10);
  // The same list position holds 2 inches. π/4 × 0.0508² × 20 m³ ≈ 40.5 litres.
  EXPECT_EQ(diameter->text(), "2");
  EXPECT_EQ(cell(p, "Label12", 0), "41");  // 20 m of 2 inch
  pick(diameter, 9);
  EXPECT_EQ(State().PipeDiameterIndex, 9);
  // Position 9 does not exist among the 8 millimetre sizes, so it falls to 7, the last one.
  pick(diameterUnit, 1);
  EXPECT_EQ(diameter->text(), "150");  // 10 inch has no place: the largest pipe
  EXPECT_EQ(State().PipeDiameterIndex, 7);
  pick(lengthUnit, 0);
  EXPECT_EQ(State().PipeLengthUnit, 0);
  type(length, "100");
  // The length is stored as typed, in the unit chosen. 100 in that unit is 30.48 m, per the check
  // below.
  EXPECT_DOUBLE_EQ(State().PipeLength, 100);
  EXPECT_EQ(cell(p, "Label12", 2), "538");  // 30.48 m of 150 mm

  // Back to the percentage: nothing is recomputed until a change.
  click(percent);
  EXPECT_TRUE(State().PipeworkByPercent);
  EXPECT_FALSE(length->isEnabled());
}

TEST_F(CleaningPages, CancelDropsTheDesign) {
  // Set beforehand so the test can show that Cancel clears it.
  State().CleaningDesigned = true;
  Form* p = open("Cleaning1");
  click(get<PictureButton>(p, "Command2"));
  Forms::runQueue();
  EXPECT_EQ(Forms::find("Cleaning1"), nullptr);
  // Cancel opens neither page.
  EXPECT_EQ(Forms::find("Cleaning2"), nullptr);
  EXPECT_FALSE(State().CleaningDesigned);
}

TEST_F(CleaningPages, FoulantsPageOpensOnTheStartUpDesign) {
  // Opened directly, without Cleaning1, yet the page still marks the design.
  Form* p = open("Cleaning2");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->caption(), "Cleaning (2)");
  // Unlike the array page, this window is not maximised and can be closed.
  EXPECT_FALSE(p->outerWindow()->isMaximized());
  EXPECT_TRUE(p->outerWindow()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(State().CleaningDesigned);
  // The cleaner numbers are one above the list index: 6 is entry 5, "Klarion P451", as
  // CleanersPickedByHand shows with 3→4 and 10→11.
  EXPECT_EQ(State().PrimaryCleaner, 6);
  EXPECT_EQ(State().SecondaryCleaner, 7);
  auto* primary = get<ComboBox>(p, "Combo1");
  auto* secondary = get<ComboBox>(p, "Combo2");
  EXPECT_EQ(primary->listCount(), 11);
  EXPECT_EQ(primary->list(10), "Klarion L522");
  EXPECT_EQ(primary->text(), "Klarion P451");
  EXPECT_EQ(secondary->text(), "Klarion P673");
  EXPECT_EQ(get<Label>(p, "Label22")->caption(), "Primary Cleaner ");
  EXPECT_EQ(get<Label>(p, "Label1")->caption(), "Secondary Cleaner");
  // Each list stands beside the label that names its cleaner.
  EXPECT_EQ(primary->y(), get<Label>(p, "Label22")->y());
  EXPECT_EQ(secondary->y(), get<Label>(p, "Label1")->y());

  // The maintenance clean is chosen at the start, and its option sits above option 0 despite its
  // higher index.
  EXPECT_TRUE(at<OptionButton>(p, "Option1", 7)->value());
  EXPECT_EQ(at<OptionButton>(p, "Option1", 7)->text(), "Maintainance Clean");
  EXPECT_EQ(at<OptionButton>(p, "Option1", 5)->text(), "Iron / Manganese Fouling");
  EXPECT_EQ(at<CheckBox>(p, "Check1", 5)->text(), "Iron/Manganese Fouling");
  EXPECT_LT(at<OptionButton>(p, "Option1", 7)->y(), at<OptionButton>(p, "Option1", 0)->y());
  // Each further-foulant box shares its index with the option at the same height, and all of them
  // are disabled while the maintenance clean is chosen.
  for (int k = 0; k <= 6; ++k) {
    EXPECT_FALSE(at<CheckBox>(p, "Check1", k)->isEnabled());
    EXPECT_EQ(at<CheckBox>(p, "Check1", k)->y(), at<OptionButton>(p, "Option1", k)->y());
  }
  EXPECT_EQ(get<Frame>(p, "Frame1")->title(), "Primary Foulant");
  EXPECT_EQ(get<Frame>(p, "Frame2")->title(), "Secondary Foulant(s)");
  EXPECT_TRUE(get<Frame>(p, "Frame2")->toolTip().startsWith("The main foulant that is to be"));
  // The defaults read here: preference option 0, fouling level 1, 4 cleans a year, no pre-clean
  // biocide and automatic choice ticked.
  EXPECT_TRUE(at<OptionButton>(p, "Option2", 0)->value());
  EXPECT_TRUE(at<OptionButton>(p, "Option5", 1)->value());
  EXPECT_EQ(get<Label>(p, "Label4")->caption(), "4");
  EXPECT_EQ(get<ComboBox>(p, "Combo3")->text(), "Not used");
  EXPECT_EQ(get<CheckBox>(p, "Check3")->value(), 1);
  EXPECT_FALSE(get<Image>(p, "Image1")->picturePath().isEmpty());
}

TEST_F(CleaningPages, FoulantsChooseTheCleaners) {
  Form* p = open("Cleaning2");
  auto primary = [&] { return State().PrimaryCleaner; };
  auto secondary = [&] { return State().SecondaryCleaner; };
  click(at<OptionButton>(p, "Option1", 0));  // carbonate scale
  EXPECT_EQ(State().PrimaryFoulant, 0);
  // Carbonate scale gives cleaners 2 and 1. Cleaner 2 is list entry 1, "Klarion L743".
  EXPECT_EQ(primary(), 2);
  EXPECT_EQ(secondary(), 1);
  EXPECT_EQ(get<ComboBox>(p, "Combo1")->text(), "Klarion L743");
  // The primary foulant's own box cannot also be ticked as a further foulant.
  EXPECT_FALSE(at<CheckBox>(p, "Check1", 0)->isEnabled());
  EXPECT_TRUE(at<CheckBox>(p, "Check1", 6)->isEnabled());

  click(at<CheckBox>(p, "Check1", 6));  // silica
  EXPECT_TRUE(State().SecondaryFoulants[6]);
  // Adding silica changes only the second cleaner.
  EXPECT_EQ(secondary(), 8);
  click(at<OptionButton>(p, "Option2", 2));  // liquid only
  EXPECT_EQ(State().CleanerPreference, 2);
  EXPECT_EQ(primary(), 2);
  // The liquid-only preference changes the second cleaner to 11, list entry 10, and keeps the
  // first.
  EXPECT_EQ(secondary(), 11);
  EXPECT_EQ(get<ComboBox>(p, "Combo2")->text(), "Klarion L522");

  // The silica scale as primary foulant unticks its own box.
  click(at<OptionButton>(p, "Option1", 6));
  EXPECT_FALSE(State().SecondaryFoulants[6]);
  EXPECT_EQ(at<CheckBox>(p, "Check1", 6)->value(), 0);
  EXPECT_FALSE(at<CheckBox>(p, "Check1", 6)->isEnabled());
  // Carbonate's box is enabled again once carbonate is no longer the primary foulant.
  EXPECT_TRUE(at<CheckBox>(p, "Check1", 0)->isEnabled());
  EXPECT_EQ(primary(), 11);

  // The maintenance clean clears every further foulant.
  click(at<CheckBox>(p, "Check1", 1));
  click(at<CheckBox>(p, "Check1", 4));
  click(at<OptionButton>(p, "Option1", 7));
  for (int k = 0; k <= 6; ++k) {
    EXPECT_FALSE(State().SecondaryFoulants[k]) << k;
    EXPECT_FALSE(at<CheckBox>(p, "Check1", k)->isEnabled());
  }
  EXPECT_EQ(primary(), 1);
  EXPECT_EQ(secondary(), 2);

  // The level of fouling leaves the cleaners.
  click(at<OptionButton>(p, "Option5", 2));
  EXPECT_EQ(State().FoulingLevel, 2);
  EXPECT_EQ(primary(), 1);
}

// Cleaning (2), the main diagram, the report's sentence and its quantity
// lines name the two cleaners in one order, the primary cleaner first, before
// and after Reverse Cleaner Order.
TEST_F(CleaningPages, EveryWindowAndPageNamesTheCleanersInOneOrder) {
  ProjectState& s = State();
  // With automatic choice off, the page keeps the cleaners set here instead of choosing from the
  // foulants.
  s.AutoSelectCleaners = 0;
  s.PrimaryCleaner = 2;    // Klarion L743
  s.SecondaryCleaner = 6;  // Klarion P451
  Form* diagram = open("MainScl");
  ASSERT_NE(diagram, nullptr);
  Form* p = open("Cleaning2");
  ASSERT_NE(p, nullptr);
  // The cleaner named in the first place, then the one in the second.
  auto pageOrder = [&] {
    QStringList names(2);
    for (auto* list : {get<ComboBox>(p, "Combo1"), get<ComboBox>(p, "Combo2")}) {
      if (list->y() == get<Label>(p, "Label22")->y()) names[0] = list->text();  // "Primary Cleaner "
      if (list->y() == get<Label>(p, "Label1")->y()) names[1] = list->text();   // "Secondary Cleaner"
    }
    return names;
  };
  // Refreshes the main diagram, then orders its two labels with the upper one first.
  auto diagramOrder = [&] {
    MainScl::RefreshIfOpen();
    auto* a = get<Label>(diagram, "Label6_0");
    auto* b = get<Label>(diagram, "Label6_1");
    if (b->y() < a->y()) std::swap(a, b);
    return QStringList{a->caption(), b->caption()};
  };
  // Orders the two names by where each first occurs; both names must be present.
  auto textOrder = [](const std::string& text) {
    const size_t l743 = text.find("Klarion L743"), p451 = text.find("Klarion P451");
    EXPECT_NE(l743, std::string::npos);
    EXPECT_NE(p451, std::string::npos);
    return l743 < p451 ? QStringList{"Klarion L743", "Klarion P451"}
                       : QStringList{"Klarion P451", "Klarion L743"};
  };
  for (const QStringList& order : {QStringList{"Klarion L743", "Klarion P451"},
                                   QStringList{"Klarion P451", "Klarion L743"}}) {
    SCOPED_TRACE(order.join(", ").toStdString());
    // After the reverse, the state's primary cleaner changes too, which this first check catches
    // on the second pass.
    EXPECT_EQ(Tables().CleanerNames[s.PrimaryCleaner], order[0].toStdString());
    EXPECT_EQ(pageOrder(), order);
    EXPECT_EQ(diagramOrder(), order);
    const CleaningSelectionTexts r = CleaningSelection(s, Tables());
    EXPECT_EQ(textOrder(r.selection), order);
    // Skips the heading up to the first carriage return, then keeps the next line, the Stage 1
    // line.
    const std::string firstLine = r.quantities.substr(r.quantities.find('\r') + 1);
    EXPECT_EQ(textOrder(firstLine.substr(0, firstLine.find('\r'))), order);
    // The click ends each pass, so the second pass checks the order after one reverse.
    click(get<PictureButton>(p, "Command3"));  // Reverse Cleaner Order
  }
}

TEST_F(CleaningPages, CleanersPickedByHand) {
  Form* p = open("Cleaning2");
  auto* autoChoice = get<CheckBox>(p, "Check3");
  // Unticking keeps the cleaners that are already chosen.
  click(autoChoice);
  EXPECT_EQ(State().AutoSelectCleaners, 0);
  EXPECT_EQ(State().PrimaryCleaner, 6);  // kept
  pick(get<ComboBox>(p, "Combo1"), 3);
  pick(get<ComboBox>(p, "Combo2"), 10);
  EXPECT_EQ(State().PrimaryCleaner, 4);
  EXPECT_EQ(State().SecondaryCleaner, 11);
  // With automatic choice off, a new foulant leaves the hand-picked cleaners alone.
  click(at<OptionButton>(p, "Option1", 1));  // no automatic choice now
  EXPECT_EQ(State().PrimaryCleaner, 4);
  click(autoChoice);  // ticking chooses anew at once
  EXPECT_EQ(State().AutoSelectCleaners, 1);
  // Ticking the box again chooses for the current foulant (option 1) at once, giving 5 and 2.
  EXPECT_EQ(State().PrimaryCleaner, 5);
  EXPECT_EQ(State().SecondaryCleaner, 2);

  pick(get<ComboBox>(p, "Combo3"), 2);
  EXPECT_EQ(State().PrecleanBiocide, 2);
  auto* cleans = get<VScroll>(p, "VScroll1");
  // One step raises 4 to 5.
  cleans->stepUp();
  EXPECT_EQ(State().CleansPerYear, 5);
  EXPECT_EQ(get<Label>(p, "Label4")->caption(), "5");
  cleans->setValue(40);
  // Setting the bar to 40 leaves 18 in the state, not 40.
  EXPECT_EQ(State().CleansPerYear, 18);
}

TEST_F(CleaningPages, FoulantsPageOpensOnASavedChoice) {
  ProjectState& s = State();
  s.PrimaryFoulant = 5;
  s.SecondaryFoulants[1] = true;
  s.SecondaryFoulants[3] = true;
  s.AutoSelectCleaners = 0;
  s.PrimaryCleaner = 9;
  s.SecondaryCleaner = 0;
  s.CleanerPreference = 1;
  s.FoulingLevel = 0;
  s.CleansPerYear = 12;
  s.PrecleanBiocide = 1;
  // Opening the page shows the saved choice without overwriting it.
  Form* p = open("Cleaning2");
  EXPECT_TRUE(at<OptionButton>(p, "Option1", 5)->value());
  EXPECT_EQ(at<CheckBox>(p, "Check1", 1)->value(), 1);
  EXPECT_EQ(at<CheckBox>(p, "Check1", 3)->value(), 1);
  EXPECT_EQ(at<CheckBox>(p, "Check1", 0)->value(), 0);
  // Foulant 5 is the primary foulant, so its own box is disabled.
  EXPECT_FALSE(at<CheckBox>(p, "Check1", 5)->isEnabled());
  EXPECT_EQ(get<CheckBox>(p, "Check3")->value(), 0);
  EXPECT_EQ(s.PrimaryCleaner, 9);
  // Cleaner 9 is list entry 8.
  EXPECT_EQ(get<ComboBox>(p, "Combo1")->text(), "Klarion P291");
  // Cleaner 0 maps to list index -1.
  EXPECT_EQ(get<ComboBox>(p, "Combo2")->listIndex(), -1);  // none chosen yet
  EXPECT_TRUE(at<OptionButton>(p, "Option2", 1)->value());
  EXPECT_TRUE(at<OptionButton>(p, "Option5", 0)->value());
  EXPECT_EQ(get<Label>(p, "Label4")->caption(), "12");
  EXPECT_EQ(get<ComboBox>(p, "Combo3")->text(), "Biozan KQ5");
  EXPECT_TRUE(s.SecondaryFoulants[1] && s.SecondaryFoulants[3]);
}

// The worked design through both pages: 2 and 1 vessels cleaned one stage
// at a time, carbonate scale (Klarion L743 first, Klarion L521 second); the
// report prints the quantities and volumes the pages left.
TEST_F(CleaningPages, WorkedDesignReachesTheReport) {
  // Cleaning1 runs first, so its volumes (567.6 and 283.8) are stored before the report reads
  // them.
  Form* p = open("Cleaning1");
  click(get<PictureButton>(p, "Command1"));  // Foulants
  Forms::runQueue();
  p = Forms::find("Cleaning2");
  ASSERT_NE(p, nullptr);
  click(at<OptionButton>(p, "Option1", 0));
  click(get<PictureButton>(p, "Command2"));  // Done
  Forms::runQueue();
  const CleaningSelectionTexts r = CleaningSelection(State(), Tables());
  // At 2% w/v, 567.6 L × 20 g/L = 11.35 kg, shown as 11.4; 283.8 L gives 5.68, shown as 5.7; the
  // total, 17.03, shows as 17.0.
  EXPECT_EQ(r.quantities,
            "To clean the plant, the following quantities will be required\r"
            "Stage 1\t\t11.4kg of Klarion L743\t\t11.4kg of Klarion L521\r"
            "Stage 2\t\t5.7kg of Klarion L743\t\t5.7kg of Klarion L521\r"
            "Total\t\t\t17.0kg of Klarion L743\t\t17.0kg of Klarion L521\r\r"
            "The cleaning chemical quantities are based on the following volumes, at a strength "
            "of 2%w/v.\r");
  // One row each for element, tank and pipework, with one value per stage at one decimal.
  ASSERT_EQ(r.volumeRows.size(), 3u);
  EXPECT_EQ(r.volumeRows[0].values, (std::vector<std::string>{"264.0", "132.0"}));
  EXPECT_EQ(r.volumeRows[1].values, (std::vector<std::string>{"264.0", "132.0"}));
  EXPECT_EQ(r.volumeRows[2].values, (std::vector<std::string>{"39.6", "19.8"}));
  // 17.03 kg × the default 4 cleans a year = 68.1 kg.
  EXPECT_NE(r.closing.find("annual requirement of 68.1kg of each cleaner"), std::string::npos);
}

TEST_F(CleaningPages, BackAndDone) {
  Form* p = open("Cleaning2");
  // Back closes this page and makes Cleaning1 active again.
  click(get<PictureButton>(p, "Command1"));  // Back
  Forms::runQueue();
  EXPECT_EQ(Forms::find("Cleaning2"), nullptr);
  ASSERT_NE(Forms::find("Cleaning1"), nullptr);
  EXPECT_EQ(Forms::active(), Forms::find("Cleaning1"));
  click(get<PictureButton>(Forms::find("Cleaning1"), "Command1"));  // Foulants
  Forms::runQueue();
  p = Forms::find("Cleaning2");
  ASSERT_NE(p, nullptr);
  // Done closes both pages and keeps the design marked.
  click(get<PictureButton>(p, "Command2"));  // Done
  Forms::runQueue();
  EXPECT_EQ(Forms::find("Cleaning2"), nullptr);
  EXPECT_EQ(Forms::find("Cleaning1"), nullptr);
  EXPECT_TRUE(State().CleaningDesigned);
}

// Pictures of both pages and the panels in the frame, written when
// SCALORA_SCREENSHOTS names a folder.
TEST_F(CleaningPages, Screenshots) {
  const QString dir = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  // The test is skipped when the variable is empty, so normal runs write no files.
  if (dir.isEmpty()) GTEST_SKIP() << "set SCALORA_SCREENSHOTS to a folder to write the pictures";
  Forms::show("MDImain");
  Forms::runQueue();
  // The whole frame is grabbed, so each picture shows the page inside the main window.
  Form* frame = test::FindWindow("MDImain");
  Form* p = open("Cleaning1");
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("Cleaning1.png")));
  // Each double click opens another panel before the frame is grabbed.
  dblClick(at<Label>(p, "Label12", 0));
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("Cleaning1-pipework.png")));
  dblClick(at<Label>(p, "Label11", 0));
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("Cleaning1-tank.png")));
  dblClick(at<Label>(p, "Label25", 0));
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("Cleaning1-element.png")));
  // Closes the element panel, then picks three stages in series so the warning appears in the
  // picture.
  click(get<PictureButton>(p, "Command6"));
  pick(get<ComboBox>(p, "Combo1"), 2);
  pick(get<ComboBox>(p, "Combo2"), 2);
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("Cleaning1-series.png")));
  // Foulants opens Cleaning2, which the last picture shows.
  click(get<PictureButton>(p, "Command1"));
  Forms::runQueue();
  EXPECT_TRUE(frame->grab().save(QDir(dir).filePath("Cleaning2.png")));
}

// The chemical dosing summary window, offscreen, on the worked plant: 100
// m3/hour permeate at 75 % recovery.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "app/form_list.h"
#include "core/ui/main_scl.h"
#include "core/state.h"
#include "core/tables.h"
#include "dosing/ui/dosing_sets.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/units.h"
#include "support/find_control.h"
#include "support/scope_end.h"

using namespace scl;
using namespace scl::ui;

namespace {

// Each test opens the dosing summary window on the worked plant (two trains) and reads or drives
// its controls through their form names.
class ChemDoseSummTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // HOME points at a temporary folder for the length of a test, so anything written under the
    // home directory lands there; TearDown puts the old value back.
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    // Forms must be registered before Forms::show can open "ChemDoseSumm" or "MDImain".
    RegisterForms();
    ProjectState s;
    s.Region = kRegionEurope;
    s.UnitSystem = UnitsMetric;
    // Start-up values come first so the design fields below override them.
    ApplyStartupValues(s);
    s.FlowUnit = FlowM3PerHour;
    s.PermeateFlow = 100;
    s.Recovery = 75;
    s.TrainCount = 2;
    // The window reads and writes this global state. Tests change State() before show() and check
    // it afterwards.
    State() = s;
  }
  void TearDown() override {
    // Resets the forms between tests, so each test opens a new window.
    Forms::resetForTests();
    qputenv("HOME", oldHome_);
  }

  // A projection whose product (gravity 1.15) needs `level` mg/l in the
  // concentrate at 75 %.
  static void Project(double level) {
    // The same projection as in the logic tests: at 75 % a level of 12 means 3 mg/l in the feed.
    ProjectState& s = State();
    s.ProjectionDone = 1;
    s.AntiscalantProduct = 2;
    s.AntiscalantDose(75, 2) = level;
  }

  Form* show() {
    Form* f = Forms::show("ChemDoseSumm");
    // Running the queue lets work posted while the window opens finish before a test reads its
    // controls.
    Forms::runQueue();
    return f;
  }
  template <class T>
  T* get(const QString& name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>("ChemDoseSumm", name, at);
  }
  QString text(const QString& label) { return get<Label>(label)->text(); }
  // isHidden reads the widget's own flag. A control inside a hidden frame can still count as
  // shown, which is why the per-arrangement checks look at the labels themselves.
  bool shown(const QString& name) { return !get<QWidget>(name)->isHidden(); }
  // ArrayName builds the form name of one element of a control array.
  OptionButton* option(const char* name, int i) { return get<OptionButton>(ArrayName(name, i)); }
  void click(const QString& label) { QTest::mouseClick(get<Label>(label), Qt::LeftButton); }
  // Shape22 is the marker that follows the clicked heading; positions are compared in twips.
  int shapeX() { return TwipsGeometry(get<QWidget>("Shape22")).x(); }
  int x(const QString& name) { return TwipsGeometry(get<QWidget>(name)).x(); }
  // The frames on show, in stacking order from the top.
  QStringList framesShown() {
    QStringList out;
    // The order runs antiscalant, coagulant, dechlorination, biocide, pH, matching the stack from
    // the top.
    for (const char* f : {"Frame1", "Frame3", "Frame4", "Frame2", "Frame5"})
      if (shown(f)) out << f;
    return out;
  }

  // Lives for one test and is removed when the fixture is destroyed.
  QTemporaryDir home_;
  QByteArray oldHome_;
};

}  // namespace

TEST_F(ChemDoseSummTest, NoProjectionShowsTheAntiscalantAsNotAvailable) {
  // One train, so the per-train flow lines at the end stay hidden.
  State().TrainCount = 1;
  show();
  EXPECT_EQ(test::FindWindow("ChemDoseSumm")->caption(), "Chemical Dosing Summary");
  EXPECT_EQ(text("Label9"), QString::fromStdString(Tables().AntiscalantName[5]));
  EXPECT_EQ(text("Label27"), "n/a");
  EXPECT_EQ(text("Label16"), "100%");
  // Before a projection the rate label shows a fixed "0.0 l/hour" with a space, unlike the
  // computed rates.
  EXPECT_EQ(text("Label30"), "0.0 l/hour");
  EXPECT_FALSE(shown("Frame1"));
  const int before = shapeX();
  EXPECT_GT(before, x("Label5"));  // beside the grid, under no heading
  // With no valid dose the antiscalant heading neither brings up its frame nor moves the marker.
  click("Label1");
  EXPECT_FALSE(shown("Frame1"));
  EXPECT_EQ(shapeX(), before);

  // No other chemical either: every column says so and no frame is shown.
  EXPECT_EQ(text("Label10"), "Not Selected");
  EXPECT_EQ(text("Label11"), "Not Selected");
  EXPECT_EQ(text("Label12"), "Not Selected");
  EXPECT_EQ(text("Label13"), "Not Required");
  EXPECT_EQ(text("Label23"), "n/a");
  EXPECT_EQ(text("Label24"), "n/a");
  EXPECT_EQ(text("Label22"), "0.000l/hour");
  EXPECT_EQ(text("Label26"), "0mg/l");
  EXPECT_EQ(text("Label25"), "0mg/l");
  EXPECT_TRUE(framesShown().isEmpty());
  // A heading of a chemical not in use leaves both the frames and the marker alone.
  for (const char* h : {"Label2", "Label3", "Label4", "Label5"}) {
    click(h);
    EXPECT_TRUE(framesShown().isEmpty()) << h;
    EXPECT_EQ(shapeX(), before) << h;
  }
  // The strength list holds the sulphuric acid strengths; the stored row
  // (none at start-up) becomes the first.
  EXPECT_EQ(get<ComboBox>("Combo1")->listCount(), 6);
  EXPECT_EQ(get<ComboBox>("Combo1")->listIndex(), 0);
  EXPECT_EQ(State().PhStrengthRow, 1);

  // One train: no per-train lines.
  EXPECT_EQ(text("Label33"), "Permeate Flowrate - 100.0 m3/hour");
  EXPECT_EQ(text("Label31"), "Feed Flowrate - 133.3 m3/hour");
  EXPECT_FALSE(shown("Label34"));
  EXPECT_FALSE(shown("Label32"));
}

// Before a projection the antiscalant's pump rate shows its "0.0" with the
// locale's separator, as every figure beside it does; after one, its rate.
TEST_F(ChemDoseSummTest, AntiscalantRateBeforeAProjectionInTheLocale) {
  const QLocale start;
  // The default locale is saved and restored at scope end, so later tests format numbers as
  // before.
  const AtScopeEnd restore([&] { QLocale::setDefault(start); });
  const struct {
    const char* locale;
    const char *before, *after;
  } cases[] = {{"en_US", "0.0 l/hour", "0.35l/hour"}, {"de_DE", "0,0 l/hour", "0,35l/hour"},
               {"fr_FR", "0,0 l/hour", "0,35l/hour"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    // The flag is cleared each round because Project set it in the round before.
    State().ProjectionDone = 0;
    show();
    EXPECT_EQ(text("Label30"), c.before);
    // Closing and reopening lays the window out again with the new state and locale.
    Forms::close("ChemDoseSumm");
    Project(12);
    show();
    EXPECT_EQ(text("Label30"), c.after);
    Forms::close("ChemDoseSumm");
  }
}

TEST_F(ChemDoseSummTest, AntiscalantLevel999BehavesAsNoProjectionAnd500IsValid) {
  // Level 999 is treated as no dose: "n/a", the fixed placeholder rate and no frame.
  Project(999);
  show();
  EXPECT_EQ(text("Label27"), "n/a");
  EXPECT_EQ(text("Label30"), "0.0 l/hour");
  EXPECT_FALSE(shown("Frame1"));
  Forms::close("ChemDoseSumm");

  Project(500);
  show();
  // 500 / 4 = 125 mg/l in the feed gives 14.49 l/h. The frame appears with the marker under its
  // heading.
  EXPECT_EQ(text("Label27"), "125.0mg/l");
  EXPECT_EQ(text("Label30"), "14.49l/hour");
  EXPECT_TRUE(shown("Frame1"));
  EXPECT_EQ(shapeX(), x("Label1"));
}

TEST_F(ChemDoseSummTest, AntiscalantColumnAndFrame) {
  Project(12);
  show();
  EXPECT_EQ(text("Label33"), "Permeate Flowrate - 100.0 m3/hour");
  // Two trains: the per-train lines show 100 / 2 = 50.0 and 133.3 / 2 = 66.7 m3/h.
  EXPECT_EQ(text("Label34"), "Permeate Flowrate - 50.0 m3/hour per train.");
  EXPECT_EQ(text("Label32"), "Feed Flowrate - 66.7 m3/hour per train.");
  EXPECT_EQ(text("Label27"), "3.0mg/l");
  EXPECT_EQ(text("Label30"), "0.35l/hour");
  EXPECT_EQ(framesShown(), QStringList{"Frame1"});
  EXPECT_EQ(shapeX(), x("Label1"));

  // Half the strength: twice the rate, shown and stored at once.
  get<VScroll>("VScroll1")->setValue(50);
  EXPECT_EQ(text("Label30"), "0.70l/hour");
  EXPECT_EQ(text("Label16"), "50%");
  EXPECT_EQ(text("Label36"), "50%");
  EXPECT_EQ(State().AntiscalantTankConc.num(), 50);
  // A step up from 50 gives 55, so the scroll moves in fives.
  get<VScroll>("VScroll1")->stepUp();
  EXPECT_EQ(State().AntiscalantTankConc.num(), 55);
}

TEST_F(ChemDoseSummTest, AntiscalantArrangementsAndPumps) {
  Project(10);  // feed dose 2.5 mg/l, 0.28986 l/h for the plant
  // Three pumps are stored so the common set has a count to show.
  State().PumpCount[PumpAntiscalant] = 3;
  show();
  // Element 0 is one set per train. Label37 carries the whole line, while the pump scroll and the
  // separate rating label are hidden.
  EXPECT_TRUE(option("Option1", 0)->value());
  EXPECT_EQ(text("Label37"), "2 dosing pumps each rated at 0.145l/hour");
  EXPECT_FALSE(shown("VScroll2"));
  EXPECT_FALSE(shown("Label38"));
  EXPECT_EQ(text("Label47"), "3");
  EXPECT_EQ(text("Label48"), "24");
  EXPECT_EQ(text("Label49"), "104");

  // Choosing the common set stores arrangement 1 at once and shows the pump scroll at the stored
  // 3. The count goes to Label37 and the rating to Label38.
  option("Option1", 1)->setValue(true);
  EXPECT_EQ(State().DosingArrangement[ArrAntiscalant], 1);
  EXPECT_TRUE(shown("VScroll2"));
  EXPECT_EQ(get<VScroll>("VScroll2")->value(), 3);
  EXPECT_EQ(text("Label37"), "3");
  EXPECT_EQ(text("Label38"), " dosing pumps each rated at 0.097l/hour");
  EXPECT_EQ(text("Label39"), "Minimum pump flow, one pump and one train = 0.145l/hour");
  EXPECT_EQ(text("Label40"), "Minimum pump flow, all pumps and one train = 0.048l/hour");
  EXPECT_EQ(text("Label47"), "7");
  EXPECT_EQ(text("Label49"), "209");

  // One pump more changes the count, the rating and the all-pumps line only.
  get<VScroll>("VScroll2")->stepUp();
  // 0.28986 / 4 = 0.072, while one pump per train stays 0.28986 / 2.
  EXPECT_EQ(text("Label37"), "4");
  EXPECT_EQ(text("Label38"), " dosing pumps each rated at 0.072l/hour");
  EXPECT_EQ(text("Label39"), "Minimum pump flow, one pump and one train = 0.145l/hour");
  EXPECT_EQ(text("Label47"), "7");

  // Pump per train puts the whole line back in Label37 and hides the minimum-flow labels, which
  // keep their last text. The tank holds the plant's 209 litres.
  option("Option1", 2)->setValue(true);
  EXPECT_EQ(State().DosingArrangement[ArrAntiscalant], 2);
  EXPECT_EQ(text("Label37"), "2 dosing pumps each rated at 0.145l/hour");
  EXPECT_FALSE(shown("Label39"));
  EXPECT_EQ(text("Label39"), "Minimum pump flow, one pump and one train = 0.145l/hour");  // keeps its text
  EXPECT_EQ(text("Label49"), "209");

  // The stored arrangement comes back at the next opening.
  Forms::close("ChemDoseSumm");
  show();
  EXPECT_TRUE(option("Option1", 2)->value());
  EXPECT_EQ(text("Label47"), "7");
}

TEST_F(ChemDoseSummTest, UsUnits) {
  State().UnitSystem = UnitsUS;
  Project(12);
  State().CoagulantProduct = 1;
  show();
  // 0.348 l/h x 24 x 0.264 = 2.20 USGPD.
  EXPECT_EQ(text("Label30"), "2.20USGPD");
  // Every capacity caption switches to gallons, and each Label71 element to USGPD.
  for (const char* l : {"Label43", "Label56", "Label88", "Label101"}) EXPECT_EQ(text(l), "Gallons") << l;
  EXPECT_EQ(text("Label73"), "Tank Capacity Gallons");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text(ArrayName("Label71", i)), "USGPD");
  EXPECT_TRUE(text("Label37").endsWith("USGPD"));
}

TEST_F(ChemDoseSummTest, MetricCaptions) {
  State().CoagulantProduct = 1;
  show();
  for (const char* l : {"Label43", "Label56", "Label88", "Label101"}) EXPECT_EQ(text(l), "Litres") << l;
  EXPECT_EQ(text("Label73"), "Tank Capacity Litres");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text(ArrayName("Label71", i)), "l/hour");
}

TEST_F(ChemDoseSummTest, FrameCaptionsByName) {
  show();
  // Captions are checked by form name, so swapping two labels fails here even when the window
  // looks the same.
  const std::pair<const char*, const char*> captions[] = {
      {"Label35", "Tank Concentration"}, {"Label41", "Tank Capacity"}, {"Label42", "Days"},
      {"Label44", "1"},  {"Label45", "7"},  {"Label46", "30"},
      {"Label64", "Tank Concentration"}, {"Label58", "Tank Capacity"}, {"Label57", "Days"},
      {"Label55", "1"},  {"Label54", "7"},  {"Label53", "30"},
      {"Label17", "Chemical"}, {"Label18", "Product"}, {"Label19", "Dose Rate"}, {"Label6", "Conc."},
      {"Label20", "Pump Rate"}, {"Label75", "One Pump"}, {"Label74", "All Pumps"}, {"Label114", "One Pump"},
      {"Label115", "All Pumps"}};
  for (const auto& [name, caption] : captions) EXPECT_EQ(text(name), caption) << name;
}

TEST_F(ChemDoseSummTest, Dechlorination) {
  ProjectState& s = State();
  s.DechlorProduct = 1;
  s.FreeChlorine = 1.0;
  s.DechlorRatio = 1.8;
  s.DechlorPoint = 0;
  s.FilterLossPct = 3;
  s.DosingArrangement[ArrDechlor] = 2;
  show();
  EXPECT_EQ(text("Label12"), "Vodovizav 30");
  EXPECT_EQ(text("Label24"), "6.0mg/l");
  EXPECT_EQ(text("Label22"), "0.824l/hour");
  EXPECT_EQ(text("Label8"), "100%");
  // With no projection and no coagulant, dechlorination is the first chemical in use, so its frame
  // is the one on show.
  EXPECT_EQ(framesShown(), QStringList{"Frame4"});
  EXPECT_TRUE(option("Option4", 2)->value());
  EXPECT_EQ(text("Label82"), "2 dosing pumps each rated at 0.412l/hour");
  EXPECT_EQ(text("Label92"), "20");
  EXPECT_EQ(text("Label93"), "138");
  EXPECT_EQ(text("Label94"), "593");
  // VScroll7 is the tank concentration. Its min is the top of the scroll, 100 % for this product.
  EXPECT_EQ(get<VScroll>("VScroll7")->min(), 100);
  Forms::close("ChemDoseSumm");

  // Sodium metabisulphite: the stored 100 % is brought down to 40 %.
  s.DechlorProduct = 2;
  s.DechlorPoint = 1;
  show();
  EXPECT_EQ(text("Label12"), "SMBS");
  EXPECT_EQ(text("Label24"), "1.8mg/l");
  // For this product the top is 40 %. The stored 100 % is lowered to 40 and written back, and a
  // step up at the top stays at 40.
  EXPECT_EQ(get<VScroll>("VScroll7")->min(), 40);
  EXPECT_EQ(get<VScroll>("VScroll7")->value(), 40);
  EXPECT_EQ(s.DechlorTankConc, 40);
  EXPECT_EQ(text("Label8"), "40%");
  get<VScroll>("VScroll7")->stepUp();
  EXPECT_EQ(get<VScroll>("VScroll7")->value(), 40);
  // At 20 % the rate is the logic test's 1.2 l/h; Label81 is the frame's concentration.
  get<VScroll>("VScroll7")->setValue(20);
  EXPECT_EQ(text("Label81"), "20%");
  EXPECT_EQ(text("Label22"), "1.200l/hour");
  // A common set with 2 pumps gives 1.2 / 2 and 1.2 / 4 per train, and the plant's tank holds 864
  // litres over 30 days.
  option("Option4", 1)->setValue(true);
  get<VScroll>("VScroll8")->setValue(2);
  EXPECT_EQ(s.DosingArrangement[ArrDechlor], 1);
  EXPECT_EQ(text("Label83"), " dosing pumps each rated at 0.600l/hour");
  EXPECT_EQ(text("Label85"), "Minimum pump flow, all pumps and one train = 0.300l/hour");
  EXPECT_EQ(text("Label94"), "864");
}

TEST_F(ChemDoseSummTest, PhCorrectionStrengthsAndRows) {
  struct Case {
    double ph, acid;
    int16_t stored;
    int items, index;
    int16_t row;
    const char* first;
    const char* product;
  };
  // A stored row outside the chemical's group selects the first item and stores that group's first
  // row, 7 for caustic or 1 for sulphuric. A row inside keeps its offset: 9 - 7 = 2, 19 - 14 = 5,
  // 6 - 1 = 5.
  const Case cases[] = {
      {2, 1, 14, 7, 0, 7, "100%w/w NaOH", "NaOH"},   // a hydrochloric row, now caustic soda
      {2, 1, 9, 7, 2, 9, "100%w/w NaOH", "NaOH"},
      {1, 2, 19, 6, 5, 19, "36%w/w HCl", "HCl"},
      {1, 1, 7, 6, 0, 1, "98%w/w H2SO4", "H2SO4"},   // just past the sulphuric rows
      {1, 1, 6, 6, 5, 6, "98%w/w H2SO4", "H2SO4"},
  };
  for (const Case& c : cases) {
    State().PhCorrection = c.ph;
    State().AcidType = c.acid;
    State().PhStrengthRow = c.stored;
    show();
    auto* combo = get<ComboBox>("Combo1");
    EXPECT_EQ(combo->listCount(), c.items) << c.stored;
    EXPECT_EQ(combo->listIndex(), c.index) << c.stored;
    EXPECT_EQ(combo->list(0), c.first) << c.stored;
    EXPECT_EQ(State().PhStrengthRow, c.row) << c.stored;
    EXPECT_EQ(text("Label13"), c.product) << c.stored;
    // Closing between cases makes the next opening read the new state.
    Forms::close("ChemDoseSumm");
  }
  // Picking a caustic strength stores its row.
  State().PhCorrection = 2;
  show();
  auto* combo = get<ComboBox>("Combo1");
  EXPECT_EQ(combo->list(6), "15%w/w NaOH");
  // Picking item i stores the group's first row plus i: 7 + 1 = 8, then 7 + 6 = 13.
  combo->setListIndex(1);
  EXPECT_EQ(State().PhStrengthRow, 8);
  combo->setListIndex(6);
  EXPECT_EQ(State().PhStrengthRow, 13);
}

TEST_F(ChemDoseSummTest, PhCorrectionFrame) {
  ProjectState& s = State();
  s.PhCorrection = 1;
  s.AcidType = 1;
  s.PhChemicalDose = 20;
  s.PhStrengthRow = 1;
  // A stored common set, so the pump scroll VScroll9 is shown.
  s.DosingArrangement[ArrPhCorrection] = 1;
  show();
  EXPECT_EQ(text("Label23"), "20.0mg/l");
  EXPECT_EQ(text("Label7"), "100%");
  EXPECT_EQ(text("Label21"), "1.479l/hour");
  EXPECT_TRUE(option("Option5", 1)->value());
  EXPECT_TRUE(shown("VScroll9"));
  EXPECT_EQ(framesShown(), QStringList{"Frame5"});

  // A set per train stores 0 at once: 1.479 / 2 = 0.739 per pump, and one train's tank holds 18,
  // 124 and 532 litres.
  option("Option5", 0)->setValue(true);
  EXPECT_EQ(s.DosingArrangement[ArrPhCorrection], 0);
  EXPECT_EQ(text("Label107"), "2 dosing pumps each rated at 0.739l/hour");
  EXPECT_EQ(text("Label97"), "18");
  EXPECT_EQ(text("Label96"), "124");
  EXPECT_EQ(text("Label95"), "532");

  // Another strength: another dose and gravity (50 %, 1.4).
  get<ComboBox>("Combo1")->setListIndex(3);
  // Item 3 is row 1 + 3 = 4, and the rate follows from that row's strength and gravity.
  EXPECT_EQ(s.PhStrengthRow, 4);
  EXPECT_EQ(text("Label21"), "3.810l/hour");
  // Halving the tank concentration doubles the rate: 3.810 -> 7.619.
  get<VScroll>("VScroll10")->setValue(50);
  EXPECT_EQ(s.PhTankConc, 50);
  EXPECT_EQ(text("Label108"), "50%");
  EXPECT_EQ(text("Label7"), "50%");
  EXPECT_EQ(text("Label21"), "7.619l/hour");
}

TEST_F(ChemDoseSummTest, CausticWithACommonSetOpensWithItsOption) {
  State().PhCorrection = 2;
  // The stored common set must survive the opening for caustic soda too.
  State().DosingArrangement[ArrPhCorrection] = 1;
  show();
  EXPECT_EQ(text("Label13"), "NaOH");
  EXPECT_TRUE(option("Option5", 1)->value());
  EXPECT_EQ(State().DosingArrangement[ArrPhCorrection], 1);
}

TEST_F(ChemDoseSummTest, Biocide) {
  ProjectState& s = State();
  s.BiocideProduct = 3;
  s.BiocideDose = 3;
  s.DosingArrangement[ArrBiocide] = 2;
  show();
  EXPECT_EQ(text("Label11"), "Biozan MT2");
  EXPECT_EQ(text("Label25"), "3mg/l");
  EXPECT_EQ(text("Label28"), "0.388l/hour");
  EXPECT_TRUE(option("Option2", 2)->value());
  EXPECT_TRUE(shown("VScroll4"));
  EXPECT_EQ(framesShown(), QStringList{"Frame2"});
  // Set per train: 0.388 / 2 = 0.194 per pump, and a train's tank holds 5, 33 and 140 litres.
  option("Option2", 0)->setValue(true);
  EXPECT_EQ(s.DosingArrangement[ArrBiocide], 0);
  EXPECT_EQ(text("Label62"), "2 dosing pumps each rated at 0.194l/hour");
  EXPECT_EQ(text("Label52"), "5");
  EXPECT_EQ(text("Label51"), "33");
  EXPECT_EQ(text("Label50"), "140");
  option("Option2", 1)->setValue(true);
  EXPECT_EQ(text("Label60"), "Pump flow, one pump and one train = 0.194l/hour");

  // Half strength doubles the unrounded rate, giving 0.777.
  get<VScroll>("VScroll4")->setValue(50);
  EXPECT_EQ(text("Label63"), "50%");
  EXPECT_EQ(text("Label14"), "50%");
  EXPECT_EQ(s.BiocideTankConc.num(), 50);
  EXPECT_EQ(text("Label28"), "0.777l/hour");
  Forms::close("ChemDoseSumm");

  // The other products are made up at full strength elsewhere: no scroll.
  s.BiocideProduct = 2;
  s.BiocideDose = 50;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = 60;
  s.BiocideInterval = "14";
  s.BiocideIntervalUnit = 1;
  s.BiocideTankConc = 100;
  s.DosingArrangement[ArrBiocide] = 2;
  show();
  // Intermittent figures match the logic test: 5.429 l/h, and one application, 5.4 litres, up to
  // three in 30 days, 16.3 litres.
  EXPECT_FALSE(shown("VScroll4"));
  EXPECT_EQ(text("Label28"), "5.429l/hour");
  EXPECT_EQ(text("Label52"), "5.4");
  EXPECT_EQ(text("Label50"), "16.3");
}

TEST_F(ChemDoseSummTest, CoagulantFrame) {
  ProjectState& s = State();
  s.CoagulantProduct = 1;
  s.CoagulantDose[1] = 0.1;
  s.CoagulantDose[2] = 1;
  s.CoagulantDose[3] = 5;
  s.FilterLossPct = 3;
  // Two coagulant pumps, so the rating is 0.648 / 2.
  s.PumpCount[PumpCoagulant] = 2;
  show();
  EXPECT_EQ(text("Label10"), "Floccor 6300");
  // The dose cell shows the middle dose, while the rate uses the top dose of 5 mg/l with the 3 %
  // filter loss.
  EXPECT_EQ(text("Label26"), "1mg/l");
  EXPECT_EQ(text("Label15"), "100%");
  EXPECT_EQ(text("Label29"), "0.648l/hour");
  EXPECT_EQ(framesShown(), QStringList{"Frame3"});
  EXPECT_EQ(text("Label77"), "2");
  EXPECT_EQ(text("Label76"), " dosing pumps each rated at 0.324l/hour");
  const char* const maxColumn[4] = {"0.32", "0.16", "0.65", "0.32"};
  const char* const rows[4] = {"Label110", "Label111", "Label112", "Label113"};
  // Element 2 of each Label110 to Label113 array holds the top dose's flows: 0.648 / 2, / 4,
  // whole, / 2.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(text(ArrayName(rows[r], 2)), maxColumn[r]) << r;
  // Label67, Label66 and Label65 hold the 1, 7 and 30 day capacities. Element 2 is at the top dose
  // and element 0 at the bottom one.
  EXPECT_EQ(text(ArrayName("Label67", 2)), "16");
  EXPECT_EQ(text(ArrayName("Label66", 2)), "109");
  EXPECT_EQ(text(ArrayName("Label65", 2)), "466");
  EXPECT_EQ(text(ArrayName("Label65", 0)), "9");
  // The coagulant has no arrangement choice: its options stay hidden, with the common set
  // selected.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(ArrayName("Option3", i)));
  EXPECT_TRUE(option("Option3", 1)->value());

  get<VScroll>("VScroll6")->setValue(50);
  // The concentration is written to the state at once, and half strength doubles 0.648 to 1.296.
  EXPECT_EQ(s.CoagulantTankConc, 50);
  EXPECT_EQ(text("Label78"), "50%");
  EXPECT_EQ(text("Label15"), "50%");
  EXPECT_EQ(text("Label29"), "1.296l/hour");
}

TEST_F(ChemDoseSummTest, HeadingsBringUpOneFrameAndMoveTheMarker) {
  ProjectState& s = State();
  // All five chemicals are in use.
  Project(12);
  s.CoagulantProduct = 2;
  s.BiocideProduct = 1;
  s.DechlorProduct = 1;
  s.PhCorrection = 2;
  show();
  // Everything in use: the antiscalant's frame lies on top, and the ones
  // beneath are hidden.
  EXPECT_EQ(framesShown(), QStringList{"Frame1"});
  // Qt paints later siblings over earlier ones, so a higher index in the parent's child list lies
  // higher in the stack. The close button lies above every frame.
  const QObjectList& siblings = get<QWidget>("Frame1")->parent()->children();
  auto level = [&](const char* f) { return siblings.indexOf(get<QWidget>(f)); };
  EXPECT_GT(level("Frame1"), level("Frame3"));
  EXPECT_GT(level("Frame3"), level("Frame4"));
  EXPECT_GT(level("Frame4"), level("Frame2"));
  EXPECT_GT(level("Frame2"), level("Frame5"));
  EXPECT_GT(level("Command1"), level("Frame1"));
  const std::pair<const char*, const char*> headings[] = {
      {"Label2", "Frame3"}, {"Label3", "Frame2"}, {"Label4", "Frame4"}, {"Label5", "Frame5"}, {"Label1", "Frame1"}};
  for (const auto& [heading, frame] : headings) {
    // Each click shows only its heading's frame and moves the marker to that heading's x.
    click(heading);
    EXPECT_EQ(framesShown(), QStringList{frame}) << heading;
    EXPECT_EQ(shapeX(), x(heading)) << heading;
  }
}

// Tab from the opening focus round the window: the keys reach the frame on
// show and nothing beneath it, with or without a projection.
TEST_F(ChemDoseSummTest, TheKeyboardReachesOnlyTheFrameOnShow) {
  struct Case {
    bool projected;
    const char* onShow;
  };
  // With a projection the antiscalant frame is on top. Without one, and with the coagulant
  // unselected, dechlorination's frame is on top.
  for (const Case& c : {Case{true, "Frame1"}, Case{false, "Frame4"}}) {
    ProjectState& s = State();
    if (c.projected) Project(12);
    else s.ProjectionDone = 0;
    s.BiocideProduct = 1;
    s.DechlorProduct = 1;
    s.PhCorrection = 1;
    // Known pH, strength and biocide values let the test detect any key press that reached a
    // control beneath the frame on show.
    s.PhTankConc = 40;
    s.PhStrengthRow = 2;
    s.PumpCount[PumpPhCorrection] = 1;
    s.DosingArrangement[ArrBiocide] = 0;
    Form* f = show();
    ASSERT_NE(f, nullptr);
    // The window must be active for focus to move and for key clicks to reach the focused widget.
    QApplication::setActiveWindow(f->window());
    EXPECT_EQ(framesShown(), QStringList{c.onShow}) << c.onShow;
    auto* frameOnShow = get<QWidget>(c.onShow);
    int inFrameOnShow = 0;
    for (int i = 0; i < 40; ++i) {
      QWidget* w = QApplication::focusWidget();
      // The form itself is skipped when it holds focus, since it is not one of the window's
      // controls.
      if (w && w != f) {
        if (frameOnShow->isAncestorOf(w)) ++inFrameOnShow;
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        for (const char* other : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5"})
          if (get<QWidget>(other) != frameOnShow)
            EXPECT_FALSE(get<QWidget>(other)->isAncestorOf(w))
                << c.onShow << ": " << w->objectName().toStdString() << " in " << other;
        // An arrow key on a control beneath would change the design.
        QTest::keyClick(w, Qt::Key_Up);
      }
      // If nothing has focus the Tab goes to the form, so the round can start.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Tab);
    }
    EXPECT_GT(inFrameOnShow, 0) << c.onShow << ": Tab never reached the frame on show";
    // These stay unchanged only if no Up key reached a control in a frame beneath.
    EXPECT_EQ(s.PhTankConc, 40) << c.onShow;
    EXPECT_EQ(s.PhStrengthRow, 2) << c.onShow;
    EXPECT_EQ(s.DosingArrangement[ArrBiocide], 0) << c.onShow;
    Forms::close("ChemDoseSumm");
    // Running the queue finishes the close before the next case opens the window again.
    Forms::runQueue();
  }
}

TEST_F(ChemDoseSummTest, PumpCountsRunToTwiceTheTrainsAndAreStoredByTheCloseButton) {
  // With 3 trains every pump scroll runs from 1 to 2 x 3 = 6.
  State().TrainCount = 3;
  State().PumpCount[PumpAntiscalant] = 9;  // from a design with more trains
  show();
  for (const char* name : {"VScroll2", "VScroll3", "VScroll5", "VScroll8", "VScroll9"}) {
    EXPECT_EQ(get<VScroll>(name)->min(), 6) << name;  // the top: the up arrow raises the count
    EXPECT_EQ(get<VScroll>(name)->max(), 1) << name;
  }
  // The stored 9 is brought down to the top, 6.
  EXPECT_EQ(get<VScroll>("VScroll2")->value(), 6);
  get<VScroll>("VScroll2")->setValue(4);
  // The window's own close control drops the counts ...
  Forms::close("ChemDoseSumm");
  // The count was not stored, so the earlier 9 remains.
  EXPECT_EQ(State().PumpCount[PumpAntiscalant], 9);
  // ... its close button stores them.
  show();
  get<VScroll>("VScroll2")->setValue(4);
  get<VScroll>("VScroll5")->setValue(2);
  // The close button stores each pump scroll's count, including the untouched biocide one, and
  // closes the window.
  get<PictureButton>("Command1")->click();
  Forms::runQueue();
  EXPECT_EQ(Forms::find("ChemDoseSumm"), nullptr);
  EXPECT_EQ(State().PumpCount[PumpAntiscalant], 4);
  EXPECT_EQ(State().PumpCount[PumpCoagulant], 2);
  EXPECT_EQ(State().PumpCount[PumpBiocide], 1);
}

TEST_F(ChemDoseSummTest, PumpCountsStayWithinWhatTheDesignHolds) {
  // The plant window takes up to 32767 trains; twice that many pumps would
  // not fit the stored count.
  State().TrainCount = 20000;
  show();
  auto* pumps = get<VScroll>("VScroll2");
  // 2 x 20000 = 40000 would not fit, so the top is capped at 32767.
  EXPECT_EQ(pumps->min(), 32767);
  pumps->setValue(40000);
  get<PictureButton>("Command1")->click();
  Forms::runQueue();
  // A value set past the top is stored as 32767.
  EXPECT_EQ(State().PumpCount[PumpAntiscalant], 32767);
}

TEST_F(ChemDoseSummTest, OutOfRangeDesignStillOpens) {
  // Every field is out of range at once, and the window must still open.
  ProjectState& s = State();
  s.Recovery = 0;
  s.TrainCount = 0;
  s.FlowUnit = 7;
  s.PermeateFlow = "lots";
  s.CoagulantProduct = 9;
  s.BiocideProduct = -2;
  s.PhCorrection = 4;
  s.DosingArrangement[ArrDechlor] = 5;
  s.DechlorProduct = 1;
  s.AntiscalantProduct = 33;
  s.ProjectionDone = 1;
  s.PhStrengthRow = 200;
  s.AntiscalantTankConc = 1e30;
  s.PumpCount[PumpDechlor] = -4;
  ASSERT_NE(show(), nullptr);
  // Stored values beyond the spins are brought within them.
  EXPECT_EQ(s.AntiscalantTankConc.num(), 100);
  EXPECT_EQ(text("Label16"), "100%");
  // A pump count of -4 is raised to the bottom, 1. The top is 2 because zero trains count as one.
  EXPECT_EQ(get<VScroll>("VScroll8")->value(), 1);
  EXPECT_EQ(get<VScroll>("VScroll8")->min(), 2);  // no trains count as one
  // With PhCorrection 4 no chemical is needed. The row 200 lies outside the listed sulphuric
  // group, so the first row, 1, is stored.
  EXPECT_EQ(s.PhStrengthRow, 1);
  EXPECT_EQ(text("Label27"), "n/a");
  EXPECT_EQ(text("Label31"), "Feed Flowrate - n/a");
  EXPECT_EQ(text("Label22"), "0.000l/hour");
  // The unknown arrangement 5 falls back to 0 and is written back.
  EXPECT_TRUE(option("Option4", 0)->value());
  EXPECT_EQ(s.DosingArrangement[ArrDechlor], 0);
  // Dechlorination product 1 is the only chemical in use, so its frame is the one on show.
  EXPECT_EQ(framesShown(), QStringList{"Frame4"});
}

TEST_F(ChemDoseSummTest, MainWindowButtonOpensIt) {
  // Opening the main frame creates the "MainScl" window, whose Command1 opens the summary.
  Forms::show("MDImain");
  Forms::runQueue();
  auto* main = Forms::find("MainScl");
  ASSERT_NE(main, nullptr);
  auto* button = main->findChild<PictureButton*>("Command1");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());
  button->click();
  Forms::runQueue();
  EXPECT_NE(Forms::find("ChemDoseSumm"), nullptr);
}

TEST_F(ChemDoseSummTest, Screenshots) {
  const QString dir = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  // Pictures are written only when the variable names a folder; otherwise the test is skipped.
  if (dir.isEmpty()) GTEST_SKIP() << "set SCALORA_SCREENSHOTS to a folder to write the pictures";
  ProjectState& s = State();
  Project(12);
  s.CoagulantProduct = 1;
  s.CoagulantDose[1] = 0.1;
  s.CoagulantDose[2] = 1;
  s.CoagulantDose[3] = 5;
  s.DechlorProduct = 1;
  s.PhCorrection = 1;
  s.PhChemicalDose = 20;
  s.BiocideProduct = 3;
  s.BiocideDose = 3;
  s.DosingArrangement[ArrAntiscalant] = 1;
  Form* w = show();
  w->resize(Px(11400), Px(8040));
  // Events are processed so the resized layout is drawn before the grab.
  QApplication::processEvents();
  EXPECT_TRUE(w->grab().toImage().save(dir + "/chemdosesumm.png"));
  // Clicking the coagulant heading brings its frame up for the second picture.
  click("Label2");
  EXPECT_TRUE(w->grab().toImage().save(dir + "/chemdosesumm_coagulant.png"));
  // A new design, in US units: nothing dosed yet, the marker beside the grid.
  Forms::close("ChemDoseSumm");
  // A new state in US units with start-up values only, so nothing is dosed.
  State() = ProjectState();
  State().Region = kRegionAmerica;
  State().UnitSystem = UnitsUS;
  ApplyStartupValues(State());
  w = show();
  w->resize(Px(11400), Px(8040));
  QApplication::processEvents();
  EXPECT_TRUE(w->grab().toImage().save(dir + "/chemdosesumm_new.png"));
}

// The chemical usage summary and its quotation enquiry, offscreen, in a real
// MDI frame; controls found by their names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QVBoxLayout>

#include "core/enums.h"
#include "app/form_list.h"
#include "core/state.h"
#include "dosing/ui/usage.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/system.h"
#include "platform/units.h"
#include "support/find_control.h"
#include "support/scope_end.h"
#include "support/test_frame.h"

using namespace scl;
using namespace scl::ui;

namespace {

// An MDI frame of 760 by 700 for the usage window to open inside; the final true is passed through
// to TestMdiFrame as it is.
class UsageTestFrame : public test::TestMdiFrame {
 public:
  UsageTestFrame() : TestMdiFrame("UsageTestFrame", 760, 700, true) {}
};

// 100 m3/hour at 75 %, metric; antiscalant 2.5 mg/l (8 kg a day), coagulant
// "Floccor 6300" at 2 mg/l, a cleaning design with 1500 litres a train.
void Design(ProjectState& s) {
  // The state is rebuilt from scratch so no value from an earlier test carries over. The design
  // fields below are set after ApplyStartupValues, so its defaults cannot overwrite them.
  s = ProjectState{};
  s.UnitSystem = UnitsMetric;
  s.Region = kRegionEurope;
  ApplyStartupValues(s);
  s.FlowUnit = FlowM3PerHour;
  s.ProjectionDone = 1;
  s.AntiscalantDose(75, 5) = 10;
  s.CoagulantProduct = 1;
  s.CoagulantDose[2] = 2;
  s.CleaningDesigned = true;
  // The two stage volumes add up to the 1500 litres a train that cleanVolumePerTrain reports. The
  // 2% primary cleaner of that volume is the 30 kg a clean the summary shows.
  s.CleaningVolume[0] = 1000;
  s.CleaningVolume[1] = 500;
  s.StageCount = 2;
  s.FoulingLevel = 1;
  s.CleansPerYear = 4;
  s.TrainCount = 2;
  s.PrimaryCleaner = 1;
  s.SecondaryCleaner = 7;
  s.PrecleanBiocide = 1;
}

class UsageWindow : public ::testing::Test {
 protected:
  // The forms are reset and the design is written before either form is registered, so the usage
  // window reads this design when a test opens it. The frame is shown and made active before any
  // test calls open().
  void SetUp() override {
    Forms::resetForTests();
    InitPlatform();
    Design(State());
    Forms::add<UsageTestFrame>("UsageTestFrame");
    Forms::add<ChemUseSum2>("ChemUseSum2");
    frame = Forms::show("UsageTestFrame");
    QApplication::setActiveWindow(frame);
  }
  // Unloading comes before the reset, so every open form is closed while the registry still knows
  // it.
  void TearDown() override {
    Forms::unloadAll();
    Forms::resetForTests();
  }

  // The queue is run after show so the window's deferred loading has finished before it is looked
  // up and inspected.
  ChemUseSum2* open() {
    Forms::show("ChemUseSum2");
    Forms::runQueue();
    return test::FindWindow<ChemUseSum2>("ChemUseSum2");
  }
  template <class T>
  T* get(const QString& name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>("ChemUseSum2", name, at);
  }
  QString cell(const char* name) { return get<Label>(name)->caption(); }
  bool red(const char* name) {
    // The window marks a product that is not selected or not calculated with pure red text, and
    // this helper checks for exactly that colour.
    return get<Label>(name)->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
  }
  // Indexed controls go by names such as "Text2_0" and "Combo2_5", as the place table below uses
  // them; qty, pack and basis take the row or option index.
  TextBox* qty(int row) { return get<TextBox>(ArrayName("Text2", row)); }
  ComboBox* pack(int row) { return get<ComboBox>(ArrayName("Combo2", row)); }
  OptionButton* basis(int i) { return get<OptionButton>(ArrayName("Option1", i)); }
  void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    // The queue is run after the click so the handlers it queued have acted before the test checks
    // anything.
    Forms::runQueue();
  }
  QStringList items(ComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->listCount(); ++i) out << c->list(i);
    return out;
  }

  Form* frame = nullptr;
};

}  // namespace

// 100 m3/hour of product at 75 % means 133.3 m3/hour of feed, or 3200 m3 a day. At 2.5 mg/l that
// is 8 kg a day, so 240 kg over the default 30-day month and 2920 kg over a 365-day year.
TEST_F(UsageWindow, TablesAsLoaded) {
  ChemUseSum2* w = open();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->caption(), "Chemical Usage Summary");
  EXPECT_EQ(get<ComboBox>("Combo3")->text(), "Per Month");
  EXPECT_EQ(items(get<ComboBox>("Combo3")),
            (QStringList{"Per Day", "Per Week", "Per Month", "Per Quarter"}));
  // Online chemicals.
  const std::pair<const char*, const char*> cells[] = {
      {"Label1", "Anitscalant"}, {"Label9", "Tarox 2500"},   {"Label27", "2.5mg/l"},
      {"Label39", "240.0kg"},    {"Label47", "2920.0kg"},    {"Label10", "Floccor 6300"},
      {"Label26", "2mg/l"},      {"Label38", "197.8kg"},     {"Label46", "2406.1kg"},
      {"Label11", "Not Selected"}, {"Label25", "n/a"},       {"Label37", " "},
      {"Label12", "Not Selected"}, {"Label24", "n/a"},       {"Label13", "Not Required"},
      {"Label23", "n/a"},        {"Label35", " "},           {"Label43", " "},
      // Cleaning chemicals.
      {"Label15", "Klarion L521"}, {"Label16", "Klarion P673"}, {"Label21", "2%"},
      {"Label20", "2%"},         {"Label33", "30.0kg"},      {"Label41", "240.0kg"},
      {"Label14", "Biozan KQ5"}, {"Label22", "600mg/l"},     {"Label34", "0.9kg"},
      {"Label42", "7.2kg"},      {"Label60", "Online Chemicals"},
      {"Label61", "Cleaning Chemicals"}, {"Label29", "Per Clean/Train"}};
  // Each failed cell is reported with its control name. For cleaning, 30 kg a clean times 4 cleans
  // and 2 trains gives 240 kg a year. The biocide at 600 mg/l in 1500 l is 0.9 kg, or 7.2 kg over
  // the 8 cleans.
  for (const auto& [name, text] : cells) EXPECT_EQ(cell(name), text) << name;
  EXPECT_FALSE(red("Label9"));
  EXPECT_FALSE(red("Label10"));
  EXPECT_TRUE(red("Label11"));
  EXPECT_TRUE(red("Label12"));
  EXPECT_FALSE(red("Label13"));
  EXPECT_EQ(get<Label>("Label47")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_NEAR(w->amounts().dailyAntiscalantKg, 8.0, 1e-9);
  EXPECT_DOUBLE_EQ(w->amounts().cleanVolumePerTrain, 1500);

  // Places, in twips.
  EXPECT_EQ(TwipsGeometry(get<ComboBox>("Combo3")).topLeft(), QPoint(6360, 960));
  EXPECT_EQ(TwipsGeometry(get<Label>("Label60")).topLeft(), QPoint(3480, 360));
  EXPECT_EQ(TwipsGeometry(get<PictureButton>("Command2")), QRect(6840, 6120, 1335, 615));
  EXPECT_EQ(TwipsGeometry(get<PictureButton>("Command1")), QRect(8400, 6120, 1335, 615));

  // The enquiry frame: hidden, at the top left, its pack lists filled and the
  // quantities computed for a month.
  Frame* f = get<Frame>("Frame1");
  // The enquiry frame starts hidden; Command2 shows it, as the enquiry test checks.
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(TwipsGeometry(f).topLeft(), QPoint(120, 0));
  EXPECT_EQ(items(pack(EnqCoagulant)), (QStringList{"20kg pail", "220kg drum", "1000kg IBC"}));
  // List index 1 is the 220 kg drum, the pack that the 197.76 kg month of coagulant fits into.
  EXPECT_EQ(pack(EnqCoagulant)->listIndex(), 1);
  EXPECT_TRUE(pack(EnqCoagulant)->isEnabled());
  EXPECT_EQ(pack(EnqAntiscalant)->text(), "23kg pail");
  // The pre-clean biocide row gets no pack list at all. Its stored pack number is therefore 0 when
  // the enquiry is confirmed.
  EXPECT_EQ(pack(EnqPrecleanBiocide)->listCount(), 0);
  EXPECT_EQ(get<Label>("Label56")->caption(), "Tarox 2500");
  EXPECT_EQ(get<Label>("Label52")->caption(), "Biozan KQ5");
  EXPECT_TRUE(basis(0)->value());
  EXPECT_EQ(get<TextBox>("Text1")->text(), "1");
  EXPECT_EQ(get<ComboBox>("Combo1")->text(), "Months");
  // 240 kg in 23 kg pails: 10.43 packs, 11, lasting 31.6 days.
  EXPECT_EQ(qty(EnqAntiscalant)->text(), "11");
  EXPECT_EQ(cell("Label57"), "31.6 days");
  EXPECT_EQ(qty(EnqCoagulant)->text(), "1");  // 197.76 kg in a 220 kg drum
  EXPECT_EQ(qty(EnqBiocide)->text(), "0");    // none chosen: left as designed
  EXPECT_EQ(cell("Label59"), "-");
  // One clean of 30 kg in 20 kg pails: 2 pails, 1 clean.
  EXPECT_EQ(qty(EnqPrimaryCleaner)->text(), "2");
  EXPECT_EQ(cell("Label71"), "Sufficient chemical for 1 clean(s).");
  EXPECT_EQ(get<ComboBox>("Combo4")->text(), "ex-works");
  // Under ex-works terms the destination box is hidden, yet it still holds its default text.
  EXPECT_FALSE(get<TextBox>("Text3")->isVisibleTo(f));
  EXPECT_EQ(get<TextBox>("Text3")->text(), "Destination");
}

// Places are checked relative to the frame. A width of -1 means the width is not checked. Text2_6
// sits at y 4200, between rows 2 and 3, so screen order does not follow the row index.
TEST_F(UsageWindow, EnquiryFramePlaces) {
  open();
  // Left and top within the frame, in twips; widths where the design gives them.
  struct Place {
    QString name;
    int x, y, w;
  };
  const Place places[] = {
      {"Label48", 2520, 480, -1},       {"Label49", 600, 1080, -1},
      {"Option1_0", 600, 1440, -1},     {"Text1", 3360, 1440, 375},
      {"Combo1", 3960, 1440, -1},       {"Option1_1", 600, 1800, -1},
      {"Label69", 2400, 2400, -1},      {"Label70", 2400, 4560, -1},
      {"Shape11", 480, 2760, -1},       {"Combo4", 480, 6360, -1},
      {"Text3", 3000, 6360, -1},        {"Command3", 8280, 6360, -1},
      {"Text2_0", 2280, 3120, 735},     {"Combo2_0", 3360, 3120, 1815},
      {"Text2_1", 2280, 3480, 735},     {"Text2_2", 2280, 3840, 735},
      {"Text2_6", 2280, 4200, 735},     {"Text2_3", 2280, 4920, 735},
      {"Text2_4", 2280, 5280, 735},     {"Text2_5", 2280, 5640, 735},
      {"Combo2_5", 3360, 5640, 1815},
  };
  for (const Place& p : places) {
    QWidget* c = get<QWidget>(p.name);
    ASSERT_TRUE(c);
    const QRect g = TwipsGeometry(c);
    EXPECT_EQ(g.topLeft(), QPoint(p.x, p.y)) << p.name.toStdString();
    if (p.w > 0) {
      EXPECT_EQ(g.width(), p.w) << p.name.toStdString();
    }
  }
  // Every comment label of the enquiry lines up in one column at x 5760.
  for (const char* name : {"Label57", "Label58", "Label59", "Label73", "Label71", "Label72"})
    EXPECT_EQ(TwipsGeometry(get<Label>(name)).x(), 5760) << name;
  EXPECT_EQ(TwipsGeometry(get<Frame>("Frame1")).size(), QSize(10095, 7335));
  EXPECT_EQ(get<Label>("Label48")->font().pointSizeF(), 12);
  EXPECT_TRUE(get<Label>("Label48")->font().underline());
  EXPECT_EQ(items(get<ComboBox>("Combo1")), (QStringList{"Days", "Weeks", "Months", "Years"}));
  for (const char* name : {"Combo1", "Combo3", "Combo4", "Combo2_0"})
    EXPECT_EQ(get<ComboBox>(name)->style(), ComboBox::Style::ListOnly) << name;
  // The seven quantity boxes, rows 0 to 6, are all right-aligned like the yearly figures.
  for (int r = 0; r < 7; ++r) EXPECT_EQ(qty(r)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// With no projection, antiscalant reads "Not Calculated" and gets no packs. Without a coagulant,
// its list still fills but shows the 200 kg drum and is disabled. A dechlorination product is
// named in the summary, yet its enquiry row is hidden. With no cleaning design, rows 3 to 5 and
// the cleaning comments are hidden.
TEST_F(UsageWindow, RowsThatDoNotApply) {
  ProjectState& s = State();
  s.ProjectionDone = 0;
  s.CoagulantProduct = 0;
  s.CleaningDesigned = false;
  s.DechlorProduct = 2;
  open();
  Frame* f = get<Frame>("Frame1");
  for (const char* name : {"Label9", "Label13", "Label15", "Label16", "Label14", "Label10"})
    EXPECT_TRUE(red(name)) << name;
  EXPECT_EQ(cell("Label9"), "Not Calculated");
  EXPECT_EQ(cell("Label56"), "Not Calculated");
  EXPECT_EQ(pack(EnqAntiscalant)->listCount(), 0);
  EXPECT_EQ(items(pack(EnqCoagulant)), (QStringList{"20kg pail", "200kg drum", "1000kg IBC"}));
  EXPECT_EQ(pack(EnqCoagulant)->text(), "200kg drum");
  EXPECT_FALSE(pack(EnqCoagulant)->isEnabled());
  EXPECT_EQ(cell("Label12"), "SMBS");
  EXPECT_FALSE(red("Label12"));
  EXPECT_EQ(items(pack(EnqDechlor)), QStringList{"25kg pail"});
  for (QWidget* hidden : {static_cast<QWidget*>(get<Label>("Label53")),
                          static_cast<QWidget*>(qty(EnqDechlor)), static_cast<QWidget*>(pack(EnqDechlor)),
                          static_cast<QWidget*>(get<Label>("Label50")),
                          static_cast<QWidget*>(get<Label>("Label51")),
                          static_cast<QWidget*>(get<Label>("Label52")),
                          static_cast<QWidget*>(qty(3)), static_cast<QWidget*>(qty(4)),
                          static_cast<QWidget*>(qty(5)), static_cast<QWidget*>(pack(3)),
                          static_cast<QWidget*>(pack(4)), static_cast<QWidget*>(pack(5)),
                          static_cast<QWidget*>(get<Label>("Label71")),
                          static_cast<QWidget*>(get<Label>("Label72"))})
    EXPECT_FALSE(hidden->isVisibleTo(f)) << hidden->objectName().toStdString();
  EXPECT_TRUE(get<Label>("Label70")->isVisibleTo(f));
  // Nothing computed: every box still "0" and every comment "-".
  for (int r = 0; r < 7; ++r) EXPECT_EQ(qty(r)->text(), "0") << r;
  EXPECT_EQ(cell("Label57"), "-");
  EXPECT_EQ(cell("Label58"), "-");
}

// The stored period is the list index plus one: "Per Quarter" at index 3 stores 4, and "Per Day"
// at index 0 stores 1. A quarter is 8 kg times 91 days, which gives 728 kg.
TEST_F(UsageWindow, PeriodChoice) {
  State().CoagulantProduct = 0;
  open();
  ComboBox* period = get<ComboBox>("Combo3");
  period->setListIndex(3);  // "Per Quarter"
  EXPECT_EQ(State().SummaryPeriod, 4);
  EXPECT_EQ(cell("Label39"), "728.0kg");
  // Only the period column follows the choice; the yearly column is worked out on its own.
  EXPECT_EQ(cell("Label47"), "2920.0kg");  // the year does not change
  // Rows without figures show 0.0 in their unit; their year stays blank.
  EXPECT_EQ(cell("Label38"), "0.0kg");
  EXPECT_EQ(cell("Label46"), " ");
  EXPECT_EQ(cell("Label35"), "0.0kg");
  period->setListIndex(0);
  EXPECT_EQ(State().SummaryPeriod, 1);
  EXPECT_EQ(cell("Label39"), "8.0kg");
  // The next opening starts from the stored period.
  click(get<PictureButton>("Command1"));
  EXPECT_EQ(Forms::find("ChemUseSum2"), nullptr);
  open();
  EXPECT_EQ(get<ComboBox>("Combo3")->text(), "Per Day");
  EXPECT_EQ(cell("Label39"), "8.0kg");
}

// A stored period outside the list opens on "Per Month", and the figures
// beside it are the month's.
TEST_F(UsageWindow, PeriodOutsideTheListOpensOnAMonth) {
  // Both 0 and 5 fall outside the stored range of 1 to 4, so each opens on the month and writes 3
  // back. Each pass closes the window so the next pass loads it fresh.
  for (int16_t stored : {0, 5}) {
    State().SummaryPeriod = stored;
    open();
    EXPECT_EQ(get<ComboBox>("Combo3")->text(), "Per Month") << stored;
    EXPECT_EQ(State().SummaryPeriod, 3) << stored;
    EXPECT_EQ(cell("Label39"), "240.0kg") << stored;
    EXPECT_EQ(cell("Label38"), "197.8kg") << stored;
    click(get<PictureButton>("Command1"));
  }
}

// The enquiry has two bases. Basis 0 works the quantities out from a period, and basis 1 takes a
// typed count and shows how long it lasts. Clicking a quantity box switches to basis 1, and
// choosing a period unit switches back to 0.
TEST_F(UsageWindow, EnquiryBasisAndRecalculation) {
  open();
  click(get<PictureButton>("Command2"));
  EXPECT_TRUE(get<Frame>("Frame1")->isVisible());

  // Clicking a quantity box lets the user type; the comment follows.
  click(qty(EnqAntiscalant));
  EXPECT_TRUE(basis(1)->value());
  EXPECT_EQ(qty(EnqAntiscalant)->text(), "11");
  qty(EnqAntiscalant)->selectAll();
  QTest::keyClicks(qty(EnqAntiscalant), "20");
  EXPECT_EQ(qty(EnqAntiscalant)->text(), "20");
  // With 20 pails of 23 kg and 8 kg used a day, 460 kg lasts 57.5 days.
  EXPECT_EQ(cell("Label57"), "57.5 days");  // 20 x 23 / 8

  // Another pack size recomputes the comment only.
  pack(EnqAntiscalant)->setListIndex(1);  // 230 kg drums
  EXPECT_EQ(qty(EnqAntiscalant)->text(), "20");
  // With 20 drums of 230 kg, 4600 kg lasts 575 days at 8 kg a day.
  EXPECT_EQ(cell("Label57"), "575.0 days");

  // Choosing a unit goes back to computing: two weeks of 8 kg in 230 kg drums.
  get<ComboBox>("Combo1")->setListIndex(1);
  EXPECT_TRUE(basis(0)->value());
  EXPECT_EQ(qty(EnqAntiscalant)->text(), "1");  // 7 x 8 / 230 = 0.24 -> 1
  get<TextBox>("Text1")->setText("2");
  EXPECT_EQ(qty(EnqAntiscalant)->text(), "1");  // 0.49
  get<TextBox>("Text1")->setText("5");
  // Five weeks is 35 days times 8 kg, or 280 kg, and 280 divided by 230 is 1.22, which rounds up
  // to 2 drums. Those 460 kg last 57.5 days.
  EXPECT_EQ(qty(EnqAntiscalant)->text(), "2");  // 1.22 + 0.49
  EXPECT_EQ(cell("Label57"), "57.5 days");

  // A change typed into a computed box without clicking it is replaced.
  qty(EnqAntiscalant)->setText("9");
  EXPECT_EQ(qty(EnqAntiscalant)->text(), "2");

  // Clicking the count selects "Sufficient chemical for" again.
  click(qty(EnqCoagulant));
  EXPECT_TRUE(basis(1)->value());
  // Clicking the period count box puts the enquiry back on basis 0.
  click(get<TextBox>("Text1"));
  EXPECT_TRUE(basis(0)->value());
}

// The terms are written to the state as soon as they change, while the destination is written only
// on confirm. CIF at index 2 shows the destination box, and ex-works at index 0 hides it.
TEST_F(UsageWindow, DeliveryTermsAndClosing) {
  State().DeliveryDestination = "Aqaba";
  open();
  click(get<PictureButton>("Command2"));
  TextBox* destination = get<TextBox>("Text3");
  EXPECT_EQ(destination->text(), "Aqaba");
  ComboBox* terms = get<ComboBox>("Combo4");
  EXPECT_EQ(items(terms), (QStringList{"ex-works", "C&F", "CIF", "FOB Port", "Delivered"}));
  terms->setListIndex(2);
  EXPECT_TRUE(destination->isVisible());
  EXPECT_EQ(State().DeliveryTerms, 2);
  destination->setText("Port Said");
  terms->setListIndex(0);
  EXPECT_FALSE(destination->isVisible());
  terms->setListIndex(2);
  // Closing with Command1 keeps the terms and drops the rest.
  click(get<PictureButton>("Command1"));
  EXPECT_EQ(Forms::find("ChemUseSum2"), nullptr);
  EXPECT_EQ(State().DeliveryTerms, 2);
  EXPECT_EQ(State().DeliveryDestination, "Aqaba");
  EXPECT_TRUE(State().EnquiryQty[0].isEmpty());

  // The terms come back with the destination box shown.
  open();
  click(get<PictureButton>("Command2"));
  EXPECT_EQ(get<ComboBox>("Combo4")->text(), "CIF");
  EXPECT_TRUE(get<TextBox>("Text3")->isVisible());
}

// A negative stored period count is shown as 0 rather than kept.
TEST_F(UsageWindow, NegativeStoredPeriodCountShowsAsZero) {
  State().EnquiryPeriodCount = -3;  // stored by older versions
  open();
  EXPECT_EQ(get<TextBox>("Text1")->text(), "0");
}

// Command3 closes the window and stores the enquiry. It writes the terms, the destination, mode 0,
// the period, the quantity and pack of each row, and sets ProjectSaved to 0. The stored pack
// numbers are one more than the list indexes seen at load. Antiscalant index 0 gives 1, coagulant
// index 1 gives 2, and the empty pre-clean list gives 0.
TEST_F(UsageWindow, ConfirmStoresTheEnquiry) {
  State().EnquiryPeriodCount = 2;
  State().EnquiryPeriodUnit = 1;
  // A stored mode of 1 is not restored, so the window still opens on basis 0.
  State().EnquiryMode = 1;  // not put back: the enquiry opens computed
  open();
  EXPECT_EQ(get<TextBox>("Text1")->text(), "2");
  EXPECT_EQ(get<ComboBox>("Combo1")->text(), "Weeks");
  EXPECT_TRUE(basis(0)->value());
  click(get<PictureButton>("Command2"));
  // Only the final text counts: the period stored at the end is 2.
  get<TextBox>("Text1")->setText("3");  // changed, then back to the period stored
  get<TextBox>("Text1")->setText("2");
  get<ComboBox>("Combo4")->setListIndex(4);
  get<TextBox>("Text3")->setText("Rotterdam");
  qty(EnqPrecleanBiocide)->setText("3");
  const QString antiscalant = qty(EnqAntiscalant)->text();
  click(get<PictureButton>("Command3"));
  EXPECT_EQ(Forms::find("ChemUseSum2"), nullptr);
  const ProjectState& s = State();
  EXPECT_EQ(s.DeliveryTerms, 4);
  EXPECT_EQ(s.DeliveryDestination, "Rotterdam");
  EXPECT_EQ(s.EnquiryMode, 0);
  EXPECT_EQ(s.EnquiryPeriodCount, 2);
  EXPECT_EQ(s.EnquiryPeriodUnit, 1);
  EXPECT_EQ(s.EnquiryQty[EnqAntiscalant].num(), antiscalant.toDouble());
  EXPECT_EQ(s.EnquiryPack[EnqAntiscalant].num(), 1);
  EXPECT_EQ(s.EnquiryPack[EnqCoagulant].num(), 2);
  EXPECT_EQ(s.EnquiryQty[EnqPrecleanBiocide].num(), 3);
  EXPECT_EQ(s.EnquiryPack[EnqPrecleanBiocide].num(), 0);
  EXPECT_EQ(s.EnquiryQty[EnqBiocide].num(), 0);
  EXPECT_EQ(s.EnquiryPack[EnqBiocide].num(), 1);  // stored even without a biocide
  EXPECT_EQ(s.ProjectSaved, 0);
}

// This uses the real registered forms and no fixture. The AtScopeEnd guard unloads and resets them
// even when an ASSERT ends the test early.
TEST(UsageShell, MainWindowButtonOpensIt) {
  Forms::resetForTests();
  State() = ProjectState{};
  State().UnitSystem = UnitsMetric;
  ApplyStartupValues(State());
  RegisterForms();
  const AtScopeEnd cleanup([] {
    Forms::unloadAll();
    Forms::resetForTests();
  });
  Forms::show("MDImain");
  Forms::runQueue();
  Form* main = Forms::find("MainScl");
  ASSERT_TRUE(main);
  auto* button = main->findChild<PictureButton*>("Command2");
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isEnabled());
  // Command2 on the main form opens the usage window as an MDI child of the main frame.
  button->click();
  Forms::runQueue();
  Form* w = Forms::find("ChemUseSum2");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isMdiChild());
  // Shown again, the open window only comes to the front.
  State().CoagulantProduct = 1;
  button->click();
  Forms::runQueue();
  EXPECT_EQ(Forms::find("ChemUseSum2"), w);
  EXPECT_EQ(test::FindControl<Label>(w, "Label10")->caption(), "Not Selected");
}

// The window and its enquiry frame as the user sees them, written into the
// folder named by SCALORA_SCREENSHOTS.
TEST_F(UsageWindow, Screenshots) {
  // The test is skipped unless the variable names a folder. The extra doses and products fill more
  // rows for the pictures.
  const QString dir = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (dir.isEmpty()) GTEST_SKIP() << "set SCALORA_SCREENSHOTS to a folder to write the pictures";
  State().BiocideProduct = 2;
  State().BiocideDose = 50;
  State().DechlorProduct = 1;
  State().PhCorrection = 1;
  State().PhChemicalDose = 40;
  open();
  frame->show();
  // Events are processed after showing the frame so it is painted before grab() captures it.
  QApplication::processEvents();
  EXPECT_TRUE(frame->grab().save(dir + "/chemusesum2.png"));
  click(get<PictureButton>("Command2"));
  // CIF is chosen so the destination box shows in the second picture.
  get<ComboBox>("Combo4")->setListIndex(2);
  QApplication::processEvents();
  EXPECT_TRUE(frame->grab().save(dir + "/chemusesum2-enquiry.png"));
}

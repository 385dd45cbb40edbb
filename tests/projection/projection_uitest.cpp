// The projection window, offscreen, on the example waters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <fcntl.h>
#include <unistd.h>

#include "app/form_list.h"
#include "core/safe_file.h"
#include "core/numtext.h"
#include "core/state.h"
#include "core/tables.h"
#include "entry/feed_water.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/units.h"
#include "projection/ui/projection.h"
#include "example_waters.h"
#include "projection/projection_display.h"
#include "support/find_control.h"
#include "support/qt_print.h"
#include "support/scope_end.h"
#include "support/test_frame.h"

using namespace scl;
using namespace scl::ui;
using namespace scl::testwaters;

namespace {

class TestFrame : public test::TestMdiFrame {
 public:
  TestFrame() : TestMdiFrame("CalcTestFrame", 1000, 760) {}
};

// Another window of the program to take the activation.
class OtherWindow : public Form {
 public:
  explicit OtherWindow(const QString& name) : Form(name, FormKind::MdiMaximised) {}
};

class CalculatedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterForms();
    if (!Forms::isRegistered("CalcTestFrame")) Forms::add<TestFrame>("CalcTestFrame");
    if (!Forms::isRegistered("CalcTestOther"))
      Forms::add("CalcTestOther", [] { return new OtherWindow("CalcTestOther"); });
    // Per-user files of this test only.
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    State() = MakeState(kSurface);
    frame = Forms::show("CalcTestFrame");
    QApplication::setActiveWindow(frame);
  }
  void TearDown() override {
    Forms::resetForTests();
    qputenv("HOME", oldHome_);
  }

  Calculated* show() {
    auto* c = qobject_cast<Calculated*>(Forms::show("Calculated"));
    Forms::runQueue();
    return c;
  }
  template <class T>
  T* get(const QString& name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>("Calculated", name, at);
  }
  QString text(const QString& label) { return get<Label>(label)->text(); }
  int row() const { return RecoveryRow(State().Recovery.num()); }
  double level() const { return State().AntiscalantDose(row(), static_cast<int>(State().AntiscalantProduct.num())).num(); }
  bool shown(const QString& name) { return !get<QWidget>(name)->isHidden(); }
  // A note's text fits its place, and the place covers nothing else the
  // window shows.
  void expectFitsItsPlace(Calculated* c, const char* name) {
    SCOPED_TRACE(name);
    QWidget* window = c->outerWindow();
    auto* note = get<Label>(name);
    const QRect place(note->mapTo(window, QPoint(0, 0)), note->size());
    EXPECT_LE(note->fontMetrics().boundingRect(note->contentsRect(), Qt::TextWordWrap, note->text()).height(),
              note->contentsRect().height());
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w == note || !w->isVisibleTo(window) || w->isAncestorOf(note) || qobject_cast<Frame*>(w) ||
          qobject_cast<Image*>(w) || w->inherits("QMdiSubWindow") || w->inherits("QMdiArea"))
        continue;
      if (auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty()) continue;
      EXPECT_FALSE(QRect(w->mapTo(window, QPoint(0, 0)), w->size()).intersects(place))
          << w->objectName().toStdString();
    }
  }

  Form* frame = nullptr;
  QTemporaryDir home_;
  QByteArray oldHome_;
};

// A fixed concentrate: the same analysis and pH at every recovery.
void FixConcentrate(double pH) {
  ProjectState& s = State();
  s.BrineFixed = 1;
  s.BrineAnalysis = s.DosedAnalysis;
  for (int i = 0; i <= 99; ++i) s.PhByRecovery[i] = pH;
}

}  // namespace

TEST_F(CalculatedTest, ActivationRunsTheProjectionAndShowsTheDesignRecovery) {
  State().Recovery = 0;
  State().ProjectSaved = 1;
  show();
  EXPECT_EQ(get<TextBox>("Text1")->text(), "1");
  EXPECT_EQ(get<VScroll>("VScroll1")->value(), 1);
  EXPECT_EQ(State().Recovery.num(), 1);
  EXPECT_EQ(State().ProjectionDone, 1);
  EXPECT_EQ(State().ProjectSaved, 0);
  EXPECT_EQ(text("Label18"), QString::fromStdString(MakeDoseTexts(level(), 1).feedDose));
  EXPECT_EQ(text("Label8"), "10000.00");  // permeate 100 at 1 %
  EXPECT_EQ(text("Label11"), "m3/hour");
  EXPECT_EQ(get<ComboBox>("Combo1")->listCount(), 9);
  EXPECT_EQ(get<ComboBox>("Combo1")->listIndex(), 4);
  EXPECT_EQ(get<TextBox>("Text5")->text(), "100");
  EXPECT_TRUE(get<TextBox>("Text5")->isReadOnly());
  const auto& t = static_cast<Calculated*>(Forms::find("Calculated"))->tables();
  for (int k = 0; k <= 15; ++k) EXPECT_EQ(State().BrineAnalysis[k].num(), t.BrineByRecovery(1, k)) << k;
  EXPECT_TRUE(shown("Frame3"));
  EXPECT_FALSE(shown("Frame8"));
  EXPECT_EQ(get<QWidget>("Command2")->toolTip(), "Sets the recovery at the maximum the selected product will allow");
  // The data file of the run, in the per-user data folder.
  QFile data(DataFile("data.csv"));
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  const QByteArray bytes = data.readAll();
  EXPECT_TRUE(bytes.startsWith("\"Recovery\",\"IPCaSO4\","));
  EXPECT_EQ(bytes.count("\r\n"), 101);
}

TEST_F(CalculatedTest, DoseTextsAfterActivationProductChangeAndRecoveryStep) {
  show();
  const int p = 5;
  ASSERT_EQ(State().Recovery.num(), 75);
  // 120 mg/l in the concentrate is a dose after a product change ...
  State().AntiscalantDose(75, p) = 120;
  get<ComboBox>("Combo1")->setListIndex(p - 1);
  EXPECT_EQ(text("Label18"), "30.00");
  EXPECT_EQ(get<TextBox>("Text2")->text(), "120.0");
  EXPECT_NE(text("Label13"), "0.000");
  // ... and after a recovery step that lands on the same row.
  get<VScroll>("VScroll1")->stepUp();
  EXPECT_EQ(get<TextBox>("Text1")->text(), "76");
  get<VScroll>("VScroll1")->stepDown();
  EXPECT_EQ(State().Recovery.num(), 75);
  EXPECT_EQ(text("Label18"), "30.00");
  EXPECT_EQ(get<TextBox>("Text2")->text(), "120.0");
  // A product that cannot treat the water shows "N.A." both ways.
  State().AntiscalantDose(75, p) = 999;
  get<ComboBox>("Combo1")->setListIndex(p - 1);
  EXPECT_EQ(text("Label18"), "N.A.");
  EXPECT_EQ(text("Label13"), "0.000");
  get<VScroll>("VScroll1")->stepUp();
  get<VScroll>("VScroll1")->stepDown();
  EXPECT_EQ(text("Label18"), "N.A.");
}

TEST_F(CalculatedTest, PumpRateInLitresUsGallonsAndMillilitres) {
  State().PermeateFlow = 75;
  show();  // product 5 (specific gravity 1.15), 75 % of 75 m3/h permeate
  ASSERT_EQ(Tables().AntiscalantSG[5], 1.15);
  EXPECT_EQ(text("Label8"), "100.00");
  State().AntiscalantDose(75, 5) = 12.34 * 4;
  get<ComboBox>("Combo1")->setListIndex(4);
  EXPECT_EQ(text("Label18"), "12.34");
  EXPECT_EQ(text("Label13"), "1.073");
  EXPECT_EQ(text("Label15"), "6.80");
  EXPECT_EQ(text("Label19"), "17.88");
  EXPECT_TRUE(shown("Label13"));
  EXPECT_FALSE(shown("Label15"));
  // A strength of 5 % gives twenty times the rate.
  get<VScroll>("VScroll2")->setValue(5);
  EXPECT_EQ(get<TextBox>("Text5")->text(), "5");
  EXPECT_EQ(State().AntiscalantTankConc.num(), 5);
  EXPECT_EQ(text("Label13"), QString::fromStdString(FormatNumber(20 * 12.34 * 100 * 0.001 / 1.15, "0.000")));
}

TEST_F(CalculatedTest, UsRegionShowsProductThreeAndGallons) {
  State().Region = kRegionAmerica;
  State().UnitSystem = UnitsUS;
  State().AntiscalantProduct = 5;
  show();
  EXPECT_EQ(State().AntiscalantProduct.num(), 3);
  EXPECT_EQ(get<ComboBox>("Combo1")->listIndex(), 2);
  EXPECT_EQ(get<ComboBox>("Combo1")->listCount(), 9);
  EXPECT_TRUE(shown("Label15"));
  EXPECT_TRUE(shown("Label16"));
  EXPECT_FALSE(shown("Label13"));
  EXPECT_FALSE(shown("Label14"));
  EXPECT_TRUE(shown("Label19"));
}

TEST_F(CalculatedTest, MaximiseSetsTheProductsHighestRecovery) {
  show();
  const int best = static_cast<int>(State().AntiscalantMaxRecovery[5].num());
  get<PictureButton>("Command2")->click();
  EXPECT_EQ(get<TextBox>("Text1")->text(), QString::number(best));
  EXPECT_EQ(State().Recovery.num(), best);
  if (best > 0) {
    EXPECT_EQ(get<VScroll>("VScroll1")->value(), best);
  }

  State().AntiscalantMaxRecovery[5] = 99;
  get<PictureButton>("Command2")->click();
  EXPECT_EQ(get<VScroll>("VScroll1")->value(), 99);
  EXPECT_EQ(State().Recovery.num(), 99);

  // A maximum of 0 leaves the scroll bar where it was and the feed flow as shown.
  const QString flow = text("Label8");
  State().AntiscalantMaxRecovery[5] = 0;
  get<PictureButton>("Command2")->click();
  EXPECT_EQ(get<TextBox>("Text1")->text(), "0");
  EXPECT_EQ(State().Recovery.num(), 0);
  EXPECT_EQ(get<VScroll>("VScroll1")->value(), 99);
  EXPECT_EQ(text("Label8"), flow);
}

TEST_F(CalculatedTest, HandOverWhenItLosesActivation) {
  ProjectState& s = State();
  s.DosedAnalysis[HCO3] = 61.02;
  s.PhCorrection = 1;
  s.DosedPh = 7.0;
  FixConcentrate(7.3);
  s.BrineAnalysis[HCO3] = 244.08;
  Calculated* c = show();
  // The print window asks for the hand-over before it builds the report.
  HandOverProjection();
  EXPECT_EQ(s.AdjustedFeedPh.num(), 7.0);
  s.AdjustedFeedPh = 0;
  Forms::show("CalcTestOther");
  Forms::runQueue();
  EXPECT_EQ(s.AdjustedFeedPh.num(), 7.0);
  EXPECT_EQ(s.DosedPh.num(), 7.0);  // the user's target stays
  EXPECT_EQ(s.BrineAnalysis[HCO3].num(), 244.08);
  // Hidden, not closed.
  EXPECT_EQ(Forms::find("Calculated"), c);
  EXPECT_FALSE(c->outerWindow()->isVisible());

  // Whatever the concentrate holds, the adjusted feed has the dosed pH.
  s.BrineAnalysis[HCO3] = 0;
  show();
  Forms::show("CalcTestOther");
  Forms::runQueue();
  EXPECT_EQ(s.AdjustedFeedPh.num(), 7.0);
}

TEST_F(CalculatedTest, ActivationsInARowShowTheSameDesign) {
  // Hydrochloric acid to pH 6.90: looking at the projection again and again
  // moves neither the target nor a figure of the window.
  ProjectState& s = State();
  s.PhCorrection = 1;
  s.AcidType = 2;
  s.DosedPh = 6.9;
  RecalcAfterLoad(s);
  auto figures = [&] {
    show();
    get<PictureButton>("Command4")->click();  // the analysis table
    QStringList out;
    for (Label* l : test::FindWindow("Calculated")->findChildren<Label*>()) out << l->objectName() + "=" + l->text();
    out.sort();
    Forms::show("CalcTestOther");
    Forms::runQueue();
    return out;
  };
  const QStringList first = figures();
  EXPECT_EQ(s.DosedPh.num(), 6.9);
  EXPECT_EQ(figures(), first);
  EXPECT_EQ(s.DosedPh.num(), 6.9);
  EXPECT_EQ(s.AdjustedFeedPh.num(), 6.9);  // the report's value is the pH the feed was dosed to
}

TEST_F(CalculatedTest, ButtonsHandOverCloseAndOpenTheAnalysisWindows) {
  ProjectState& s = State();
  auto prepare = [&] {
    s = MakeState(kSurface);
    s.DosedAnalysis[HCO3] = 61.02;
    s.PhCorrection = 1;
    FixConcentrate(7.3);
    s.BrineAnalysis[HCO3] = 244.08;
  };
  struct Case { const char* button; const char* opens; };
  for (const Case c : {Case{"Command5", "RawWater"}, Case{"Command6", "newbrineWater"},
                       Case{"Command1", ""}}) {
    prepare();
    s.DosedPh = 7.0;
    s.AdjustedFeedPh = 0;
    show();
    get<PictureButton>(c.button)->click();
    Forms::runQueue();
    EXPECT_EQ(s.AdjustedFeedPh.num(), 7.0) << c.button;
    EXPECT_EQ(s.DosedPh.num(), 7.0) << c.button;
    EXPECT_EQ(Forms::find("Calculated"), nullptr) << c.button;
    if (*c.opens) {
      EXPECT_NE(Forms::find(c.opens), nullptr) << c.button;
      Forms::close(c.opens);
      Forms::runQueue();
    }
  }
  // The title bar's close button hands over too.
  s.AdjustedFeedPh = 0;
  show()->outerWindow()->close();
  Forms::runQueue();
  EXPECT_EQ(Forms::find("Calculated"), nullptr);
  EXPECT_EQ(s.AdjustedFeedPh.num(), 7.0);
  // Back from the feed-water window: a new projection.
  s.ProjectionDone = 0;
  show();
  EXPECT_EQ(s.ProjectionDone, 1);
}

TEST_F(CalculatedTest, BarColourAndWidth) {
  show();
  const int p = 5;
  const double limit = State().AntiscalantData(p, SiCaSO4, TermHighest);
  struct Case { double pct; double widthPct; QColor colour; };
  const QColor orange(255, 128, 0), darkRed(192, 0, 0), green(128, 255, 128);
  for (const Case c : {Case{95, 95, orange}, Case{100, 100, orange}, Case{100.5, 100.5, darkRed},
                       Case{130, 120, darkRed}, Case{90, 90, orange}, Case{50, 50, green}, Case{-20, 0, green}}) {
    State().ScalingValue(75, SiCaSO4) = c.pct / 100 * limit;
    get<ComboBox>("Combo1")->setListIndex(p - 1);
    auto* bar = get<Shape>("Shape1_1");
    const int width = TwipsGeometry(bar).width();
    EXPECT_NEAR(width, c.widthPct * 48.15, 15) << c.pct;
    if (c.widthPct > 0) {
      ASSERT_TRUE(bar->isVisibleTo(bar->parentWidget())) << c.pct;
      const QImage img = bar->grab().toImage();
      EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), c.colour) << c.pct;
    } else {
      EXPECT_TRUE(bar->isHidden() || width == 0);
    }
  }
}

TEST_F(CalculatedTest, CarbonateCaptionSwitchesAbove10000) {
  FixConcentrate(7.5);
  double others = 0;
  for (int k = 0; k <= 15; ++k)
    if (k != Cl) others += State().BrineAnalysis[k].num();
  struct Case { double tds; const char* caption; };
  for (const Case c : {Case{10000, "LSI"}, Case{10000.5, "S&DI"}}) {
    State().BrineAnalysis[Cl] = c.tds - others;
    show();
    EXPECT_EQ(State().BrineTDS.num(), c.tds);
    EXPECT_EQ(text("Label26_0"), c.caption);
    EXPECT_EQ(text("Label21_0"), c.caption);
    Forms::show("CalcTestOther");
    Forms::runQueue();
  }
}

TEST_F(CalculatedTest, NoticesForAFixedConcentrateAndTheCoagulant) {
  FixConcentrate(7.5);
  State().AntiscalantProduct = 2;
  State().CoagulantProduct = 1;
  show();
  EXPECT_TRUE(shown("Label7"));
  EXPECT_TRUE(shown("Label22"));
  EXPECT_FALSE(shown("Frame1"));
  Forms::show("CalcTestOther");
  Forms::runQueue();

  State().BrineFixed = 0;
  State().CoagulantProduct = 0;
  show();
  EXPECT_FALSE(shown("Label7"));
  EXPECT_FALSE(shown("Label22"));
  EXPECT_TRUE(shown("Frame1"));
}

TEST_F(CalculatedTest, AnalysisTableAndItsButtons) {
  show();
  get<PictureButton>("Command4")->click();
  EXPECT_TRUE(shown("Frame8"));
  EXPECT_FALSE(shown("Frame3"));
  EXPECT_EQ(text("Label23_0"), QString::fromStdString(FormatNumber(kSurface.ions[Ca], "0.00")));
  EXPECT_EQ(text("Label23_56"), QString::fromStdString(FormatNumber(State().PhByRecovery[75].num(), "0.00")));
  EXPECT_EQ(text("Label23_81"), QString::fromStdString(FormatNumber(State().BrineTDS.num(), "0.0")));
  EXPECT_EQ(get<QWidget>("Label17_1")->toolTip(), "Feed water, with balanced anions and cations");
  EXPECT_EQ(get<QWidget>("Label17_3")->toolTip(), "The final conentrate from the plant.");
  get<PictureButton>("Command3")->click();
  EXPECT_FALSE(shown("Frame8"));
  EXPECT_TRUE(shown("Frame3"));
}

TEST_F(CalculatedTest, ScreenshotOfTheSurfaceWater) {
  Calculated* c = show();
  QWidget* w = c->outerWindow();
  const QImage shot = w->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // Kept only where SCALORA_SCREENSHOTS names a folder; otherwise in a folder
  // of this run's own.
  QTemporaryDir own;
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  const QDir folder(keep.isEmpty() ? own.path() : keep);
  EXPECT_TRUE(shot.save(folder.filePath("calculated_surface.png")));
  // The water-analysis table in place of the bars.
  get<PictureButton>("Command4")->click();
  const QImage table = w->grab().toImage();
  EXPECT_TRUE(table.save(folder.filePath("calculated_surface_analysis.png")));
}

// The warm sea water dosed with acid: its concentrate shows 140000 mg/l of
// dissolved solids or more from some recovery below 75 % on. There no
// product is offered, the window says why, and Maximise for product 9 stops
// at the recovery below.
TEST_F(CalculatedTest, ConcentrateBeyondReachOffersNoProduct) {
  State() = AcidDosed(kWarmSeawater, 6.5);
  State().AntiscalantProduct = 9;
  Calculated* c = show();
  auto sentence = [] {
    return "At this recovery the concentrate would hold " +
           QString::fromStdString(FormatNumber(State().BrineTDS.num(), "0")) +
           " mg/l of dissolved solids, beyond what the projection, and an RO plant, can reach.";
  };
  ASSERT_GE(State().BrineTDS.num(), 140000);
  EXPECT_EQ(text("Label18"), "N.A.");
  EXPECT_TRUE(shown("lblBeyondReach"));
  EXPECT_EQ(text("lblBeyondReach"), sentence());

  // The sentence fits its place and covers nothing else the window shows.
  expectFitsItsPlace(c, "lblBeyondReach");
  QWidget* window = c->outerWindow();
  QTemporaryDir own;
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  EXPECT_TRUE(window->grab().toImage().save(QDir(keep.isEmpty() ? own.path() : keep).filePath("calculated_beyond_reach.png")));

  // Maximise: the highest recovery within reach, a dose and no sentence.
  get<PictureButton>("Command2")->click();
  const int best = static_cast<int>(State().AntiscalantMaxRecovery[9].num());
  ASSERT_GT(best, 50);
  EXPECT_EQ(get<TextBox>("Text1")->text(), QString::number(best));
  EXPECT_EQ(get<VScroll>("VScroll1")->value(), best);
  EXPECT_NE(text("Label18"), "N.A.");
  EXPECT_LT(State().BrineTDS.num(), 140000);
  EXPECT_FALSE(shown("lblBeyondReach"));

  // One step up: beyond reach again, by its ionic strength (the solids are
  // far below 140000 mg/l there).
  get<VScroll>("VScroll1")->stepUp();
  EXPECT_EQ(State().Recovery.num(), best + 1);
  EXPECT_EQ(text("Label18"), "N.A.");
  EXPECT_TRUE(shown("lblBeyondReach"));
  EXPECT_LT(State().BrineTDS.num(), 100000);
  EXPECT_TRUE(QRegularExpression("^At this recovery the concentrate would reach an ionic strength of 2\\.0[0-9], "
                                 "beyond what the projection's chemistry can reach\\.$")
                  .match(text("lblBeyondReach"))
                  .hasMatch())
      << text("lblBeyondReach").toStdString();
  // The analysis table in place of the bars keeps the sentence.
  get<PictureButton>("Command4")->click();
  EXPECT_TRUE(get<Label>("lblBeyondReach")->isVisibleTo(window));
}

// A data file that cannot be written (here on a full disk) is said in the
// window where its notes stand, without a message to answer; the earlier
// design's file does not stay behind in its place. While that place says the
// concentrate is beyond reach, the note stands shortened between the buttons
// below, whole in its tool tip. The next projection that can write the file
// writes it, and the note goes.
TEST_F(CalculatedTest, ADataFileNotWrittenIsSaidAndNoEarlierOneStays) {
  show();
  const QString path = DataFolder() + "/data.csv";
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_FALSE(shown("lblDataFile"));
  auto anotherActivation = [&](const ProjectState& design) {
    Forms::show("CalcTestOther");
    Forms::runQueue();
    State() = design;
    return show();
  };
  // Each note shown fits its place and covers nothing else the window shows.
  const QString note =
      "The data file \"data.csv\" was not written (the disk is full); no earlier one is left in its place.";
  const QString where = "The data file is \"" + path + "\".";

  testhooks::beforeContent = [](int fd) {
    const int full = ::open("/dev/full", O_WRONLY);
    ::dup2(full, fd);
    ::close(full);
  };
  AtScopeEnd noFullDisk([] { testhooks::beforeContent = nullptr; });
  MessageBoxScript boxes;
  Calculated* c = anotherActivation(MakeState(kBrackish));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(State().ProjectionDone, 1);
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_TRUE(shown("lblDataFile"));
  EXPECT_EQ(text("lblDataFile"), note);
  EXPECT_EQ(get<Label>("lblDataFile")->toolTip(), where);
  expectFitsItsPlace(c, "lblDataFile");

  // The warm sea water beyond reach: both at once.
  c = anotherActivation(AcidDosed(kWarmSeawater, 6.5));
  ASSERT_TRUE(shown("lblBeyondReach"));
  ASSERT_TRUE(shown("lblDataFile"));
  EXPECT_EQ(text("lblDataFile"), "The data file was not written.");
  EXPECT_EQ(get<Label>("lblDataFile")->toolTip(), note + "\n" + where);
  expectFitsItsPlace(c, "lblDataFile");
  expectFitsItsPlace(c, "lblBeyondReach");
  QTemporaryDir own;
  const QString keep = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  EXPECT_TRUE(c->outerWindow()->grab().toImage().save(
      QDir(keep.isEmpty() ? own.path() : keep).filePath("calculated_no_data_file.png")));
  // Maximise: within reach, the note stands whole in its place again.
  get<PictureButton>("Command2")->click();
  EXPECT_FALSE(shown("lblBeyondReach"));
  EXPECT_EQ(text("lblDataFile"), note);
  expectFitsItsPlace(c, "lblDataFile");
  EXPECT_TRUE(boxes.shown().empty());

  testhooks::beforeContent = nullptr;
  anotherActivation(MakeState(kBrackish));
  EXPECT_FALSE(shown("lblDataFile"));
  EXPECT_TRUE(QFile::exists(path));
}

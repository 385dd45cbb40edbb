// The plant and feed-water windows from the real frame and main window, and
// the feed-water calculation after a project is read.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/ui/file_commands.h"
#include "app/form_list.h"
#include "core/project_file.h"
#include "core/state.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "support/find_control.h"
#include "support/own_data_folder.h"
#include "support/qt_print.h"
#include "support/worked_water.h"

using namespace scl;
using namespace scl::ui;

namespace {

class FeedWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterForms();
    State() = ProjectState{};
    ApplyStartupValues(State());
    Forms::show("MDImain");
    Forms::runQueue();
    ASSERT_NE(Forms::find("MainScl"), nullptr);
  }
  void TearDown() override { Forms::resetForTests(); }

  QString activeName() {
    Forms::runQueue();
    return Forms::active() ? Forms::active()->formName() : QString();
  }
  void backToMain() {
    Forms::show("MainScl");
    Forms::runQueue();
  }

  OwnDataFolder data_;  // reading a project and the projection write files there
};

TEST_F(FeedWiring, MainWindowAndToolbarOpenTheWindows) {
  Form* main = test::FindWindow("MainScl");
  QTest::mouseClick(test::FindControl<PictureButton>(main, "Command7"), Qt::LeftButton);
  EXPECT_EQ(activeName(), "PlantInfo");
  // The plant window takes the main window's background picture.
  auto* background = test::FindControl<Image>("PlantInfo", "Image1");
  ASSERT_NE(background, nullptr);
  EXPECT_FALSE(background->picturePath().isEmpty());
  backToMain();
  EXPECT_EQ(Forms::find("PlantInfo"), nullptr);  // left without OK: closed

  test::FindControl<QAction>(main, "desPlant")->trigger();
  EXPECT_EQ(activeName(), "PlantInfo");
  backToMain();

  test::FindControl<QAction>(main, "desRawWater")->trigger();
  EXPECT_EQ(activeName(), "RawWater");
  backToMain();
  EXPECT_EQ(Forms::find("RawWater"), nullptr);

  auto* calc = test::FindControl<QToolButton>("MDImain", "Command3");
  ASSERT_TRUE(calc->isEnabled());
  calc->click();
  EXPECT_EQ(activeName(), "RawWater");
  backToMain();

  // A new projection opens the plant window on the reset header.
  State().PlantName = "Old plant";
  State().PermeateFlow = 250;
  MessageBoxScript boxes;  // the old design is not saved first: No
  test::FindControl<QToolButton>("MDImain", "Command2")->click();
  EXPECT_EQ(activeName(), "PlantInfo");
  Form* plant = test::FindWindow("PlantInfo");
  EXPECT_EQ(test::FindControl<TextBox>(plant, "PName")->text(), "Unknown");
  EXPECT_EQ(test::FindControl<TextBox>(plant, "Text5")->text(), "Unknown");
  EXPECT_EQ(test::FindControl<TextBox>(plant, "FRate")->text(), "0");
}

TEST_F(FeedWiring, ReadingAProjectWorksOutTheDosedFeed) {
  QTemporaryDir dir;
  ProjectState saved = State();
  test::PutWorkedAnalysis(saved);
  saved.PhCorrection = 1;
  saved.AcidType = 1;
  saved.DosedPh = 6.5;
  const QString file = dir.filePath("harbour.scl");
  ASSERT_TRUE(SaveProject(saved, file.toStdString()).ok);

  MessageBoxScript boxes;
  FileDialogScript dialogs({file});
  ASSERT_TRUE(OpenProject(OpenRoute::Menu));
  const ProjectState& s = State();
  EXPECT_DOUBLE_EQ(s.RawTDS.num(), 620);
  EXPECT_NEAR(s.FeedAnalysis[Na].num(), 68.31, 0.005);     // balanced with sodium
  EXPECT_NEAR(s.DosedAnalysis[Na].num(), 68.31, 0.005);
  EXPECT_NEAR(s.DosedAnalysis[SO4].num(), 148.87, 0.005);  // and dosed with sulphuric acid
  EXPECT_NEAR(s.PhChemicalDose.num(), 49.37, 0.005);
  EXPECT_EQ(s.ProjectSaved, 1);
}

// A save never changes the design: what the file does not hold (the dosed
// feed) stays as it was.
TEST_F(FeedWiring, SavingAProjectWorksOutTheDesignItReadsBack) {
  QTemporaryDir dir;
  ProjectState& s = State();
  test::PutWorkedAnalysis(s);
  s.PhCorrection = 1;
  s.AcidType = 1;
  s.DosedPh = 6.5;
  s.ProjectFileName = dir.filePath("harbour.scl").toStdString();
  const Analysis dosed = s.DosedAnalysis;
  MessageBoxScript boxes;
  ASSERT_TRUE(SaveProjectCommand());
  EXPECT_TRUE(s.DosedAnalysis == dosed);
  EXPECT_EQ(s.ProjectSaved, 1);
}

TEST_F(FeedWiring, CalculateHandsTheDosedFeedToTheProjection) {
  ProjectState& s = State();
  test::PutWorkedAnalysis(s);
  Forms::show("RawWater");
  Forms::runQueue();
  MessageBoxScript boxes;
  QTest::mouseClick(test::FindControl<PictureButton>("RawWater", "Command1"), Qt::LeftButton);
  EXPECT_EQ(activeName(), "Calculated");
  EXPECT_EQ(Forms::find("RawWater"), nullptr);
  EXPECT_EQ(boxes.texts(), QStringList({"The analysis does not balance.  Please check the water analysis"}));
  EXPECT_EQ(s.ProjectionDone, 1);
  EXPECT_NEAR(s.DosedAnalysis[Na].num(), 68.31, 0.005);
}

// Pictures of both windows as the user sees them in the frame, written when
// SCALORA_SCREENSHOTS names a folder.
TEST_F(FeedWiring, Screenshots) {
  const QString dir = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (dir.isEmpty()) GTEST_SKIP() << "set SCALORA_SCREENSHOTS to a folder to write the pictures";
  ProjectState& s = State();
  s.PlantName = "Harbour Works";
  s.MembraneType = 8;
  test::PutWorkedAnalysis(s);
  s.PhCorrection = 1;
  s.DosedPh = 6.5;
  Form* frame = test::FindWindow("MDImain");
  for (const char* name : {"PlantInfo", "RawWater"}) {
    Forms::show(name);
    Forms::runQueue();
    EXPECT_TRUE(frame->grab().save(QDir(dir).filePath(QString(name) + ".png")));
    backToMain();
  }
}

}  // namespace

namespace {

// The lowest row of dark (text) pixels of a widget's picture within `rect`
// of the window, in the window's coordinates; -1 when there is none.
int LowestInk(const QImage& shot, const QRect& rect) {
  for (int y = std::min(rect.bottom(), shot.height() - 1); y >= std::max(rect.top(), 0); --y)
    for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), shot.width() - 1); ++x)
      if (qGray(shot.pixel(x, y)) < 90) return y;
  return -1;
}

}  // namespace

// In the frame at the size it opens with: every 12 pt label of the plant
// window stands on the baseline of the text in the box beside it, and the
// "Other" note lies inside the window's visible area.
TEST_F(FeedWiring, PlantLabelsOnTheBaselineOfTheirBoxesAndTheNoteInside) {
  State().MembraneType = 8;  // "Other": the note is shown
  State().ProjectionDate = Value(Date{2026, 1, 1});
  Forms::show("PlantInfo");
  Forms::runQueue();
  Form* plant = Forms::find("PlantInfo");
  ASSERT_NE(plant, nullptr);
  // Captions and texts without descenders, so the lowest ink is the baseline.
  const std::pair<const char*, const char*> pairs[] = {
      {"Label1", "PName"},  {"Label5", "Text5"},       {"Label4", "FRate"},
      {"Label6", "Text1"},  {"Label7", "Text2"},       {"Label8", "Combo1"},
      {"Label3", "WaterSource"}, {"Label2", "Designname"}, {"Label9", "DTPicker1"}};
  for (const auto& [label, box] : pairs) {
    test::FindControl<Label>(plant, label)->setCaption("HXH");
    QWidget* b = plant->findChild<QWidget*>(box);
    ASSERT_NE(b, nullptr) << box;
    if (auto* t = qobject_cast<TextBox*>(b)) t->setText("1");
    if (auto* c = qobject_cast<ComboBox*>(b)) c->setText("H");
  }
  QWidget* window = plant->window();
  const QImage shot = window->grab().toImage();
  for (const auto& [label, box] : pairs) {
    QWidget* l = test::FindControl<QWidget>(plant, label);
    QWidget* b = test::FindControl<QWidget>(plant, box);
    const QRect lr(l->mapTo(window, QPoint(0, 0)), l->size());
    const QRect br(b->mapTo(window, QPoint(0, 0)), b->size());
    const int lInk = LowestInk(shot, lr), bInk = LowestInk(shot, br.adjusted(3, 3, -3, -3));
    ASSERT_GE(lInk, 0) << label;
    ASSERT_GE(bInk, 0) << box;
    EXPECT_LE(std::abs(lInk - bInk), 1) << label << " at " << lInk << ", " << box << " at " << bInk;
  }
  // The note, its whole box and not only its text, lies inside what the
  // window shows of itself, clear of the bottom edge.
  auto* note = plant->findChild<Label*>("Label10");
  ASSERT_TRUE(note->isVisible());
  const QRect noteBox(note->mapTo(plant, QPoint(0, 0)), note->size());
  const int textBottom = noteBox.top() + note->heightForWidth(note->width());
  const QRect shown = plant->visibleRegion().boundingRect();
  EXPECT_LT(noteBox.bottom(), shown.bottom()) << "the note's box ends at " << noteBox.bottom() << " of " << shown.bottom();
  EXPECT_LT(textBottom, shown.bottom() - 16) << "the note's text ends at " << textBottom << " of " << shown.bottom();
}

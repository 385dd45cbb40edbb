// Every way into the projection refuses the analysis that the analysis
// window's Calculate refuses, with the same message: the real program, driven
// as a user drives it. The analysis stays as it came (typed, read or
// imported), for the user to mend; nothing is projected and no data file is
// written.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "core/project_file.h"
#include "core/state.h"
#include "core/ui/typed_box.h"
#include "entry/feed_water.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "support/user_driver.h"
#include "support/worked_water.h"

using namespace scl;
using namespace scl::ui;

namespace {

QString Fixture(const char* name) { return QString(SCALORA_TEST_DATA) + "/import/" + name; }

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The worked water with 50 mg/l of bicarbonate: harmless at pH 7.5, some
// 265,000 mg/l of carbon dioxide at pH 2.5.
void WorkedWater(ProjectState& s, double pH) {
  test::PutWorkedAnalysis(s);
  s.TemperatureC = 25;
  s.RawAnalysis[HCO3] = 50;
  s.FeedPh = pH;
}

class ProjectionDoors : public test::UserDriver {
 protected:
  // A fixture of the import folder with some of its lines replaced (by their
  // number, from 1), written where the test keeps its files.
  QString editedFixture(const char* name, std::map<int, QByteArray> lines) {
    QList<QByteArray> all = Read(Fixture(name)).split('\n');
    for (const auto& [n, text] : lines) all[n - 1] = text + "\r";
    const QString path = files_.filePath(QString("refused_") + name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(all.join('\n'));
    return path;
  }
  void importThrough(const char* button) {
    menu("&File", "Import Data");
    ASSERT_NE(Forms::find("ImportData"), nullptr);
    click(control("ImportData", button));
  }
  void calculateCommand() { menu("&Calculate", QString()); }
  QString dataFile() const { return DataFolder() + "/data.csv"; }
};

TEST_F(ProjectionDoors, EveryWayInRefusesWhatCalculateRefuses) {
  struct Door {
    const char* name;
    double storedPh;  // the design's feed pH before the door
    std::function<void()> go;
    // Refused before the projection window is made or shown; otherwise by
    // its activation, which closes it again.
    bool beforeShowing = true;
  };
  const Door doors[] = {
      {"Raw Water's Calculate", 2.5,
       [this] {
         click(control("MainScl", "Command4"));
         click(control("RawWater", "Command1"));
       }},
      {"the main window's Calculate, Raw Water closed", 2.5, [this] { calculateCommand(); }},
      {"the main window's Calculate, Raw Water open", 2.5,
       [this] {
         click(control("MainScl", "Command4"));
         ASSERT_NE(Forms::find("RawWater"), nullptr);
         main()->findChild<QAction*>("Calc")->trigger();
         settle();
       }},
      // The pH is typed and the command given before the box is left: the
      // box is left as the projection window takes over, whose activation
      // refuses it.
      {"the pH typed in Raw Water, then the main window's Calculate", 7.5,
       [this] {
         click(control("MainScl", "Command4"));
         auto* ph = control<TextBox>("RawWater", "Text37");
         ASSERT_NE(ph, nullptr);
         SetFocus(ph);
         ph->selectAll();
         type("2.5");
         main()->findChild<QAction*>("Calc")->trigger();
         settle();
       },
       false},
      {"the toolbar's Calculate, then Raw Water's", 2.5,
       [this] {
         click(frame()->findChild<QToolButton*>("Command3"));
         click(control("RawWater", "Command1"));
       }},
      {"the diagram's antiscalant, then Raw Water's Calculate", 2.5,
       [this] {
         click(control("MainScl", "Image8"));
         click(control("RawWater", "Command1"));
       }},
      {"a project file projected when it was saved, then Calculate", 7.5,
       [this] {
         ProjectState saved = State();
         saved.FeedPh = 2.5;
         saved.ProjectionDone = 1;
         const QString path = files_.filePath("refused.scl");
         ASSERT_TRUE(SaveProject(saved, path.toStdString()).ok);
         {
           FileDialogScript dialogs({path});
           menu("&File", "&Open");
         }
         calculateCommand();
       }},
      {"a \".ROP\" import, then Calculate", 7.5,
       [this] {
         FileDialogScript dialogs({editedFixture("carol.ROP", {{18, "50"}, {55, "2.5"}})});
         importThrough("Command4");
         calculateCommand();
       }},
      {"a \".des\" import, then Calculate", 7.5,
       [this] {
         FileDialogScript dialogs(
             {editedFixture("hydranautics.des", {{2, "0,2.5,0,0.05,1,0,100,2"}, {5, "5.25,0,0,0,0,0,50,0"}})});
         importThrough("Command2");
         calculateCommand();
       }},
      {"a pasted projection, then Calculate", 7.5,
       [this] {
         SetClipboardText(QString::fromLatin1(Read(Fixture("projection_paste.txt")))
                              .replace("HCO3       800.00", "HCO3        50.00")
                              .replace("pH           7.60", "pH           2.50"));
         importThrough("Command5");
         calculateCommand();
       }},
  };
  for (const Door& door : doors) {
    SCOPED_TRACE(door.name);
    Forms::resetForTests();
    State() = ProjectState();
    startTheProgram();
    if (HasFatalFailure()) return;
    WorkedWater(State(), door.storedPh);
    main()->refresh();
    QFile::remove(dataFile());

    MessageBoxScript boxes;
    int projectionWindows = 0;
    const auto counting = QObject::connect(&Forms::instance(), &Forms::formLoaded, [&](Form* f) {
      if (f->formName() == "Calculated") ++projectionWindows;
    });
    door.go();
    QObject::disconnect(counting);
    if (HasFatalFailure()) return;
    EXPECT_EQ(projectionWindows, door.beforeShowing ? 0 : 1);

    // One message, the one Raw Water's Calculate gives for the analysis as it
    // now stands.
    const std::optional<Refusal> refusal = CheckProjectedAnalysis(State());
    ASSERT_TRUE(refusal.has_value());
    const QString said = BoxShown(refusal->text);
    EXPECT_TRUE(said.startsWith("50 mg/l of Bicarbonate at a pH of 2.50 gives ")) << said.toStdString();
    int times = 0;
    for (const auto& box : boxes.shown()) {
      if (!box.text.contains("carbon dioxide")) continue;
      ++times;
      EXPECT_EQ(box.text, said);
      EXPECT_EQ(box.title, "Raw Water Error");
    }
    EXPECT_EQ(times, 1);
    EXPECT_EQ(Forms::find("Calculated"), nullptr);
    EXPECT_EQ(State().ProjectionDone, 0);
    EXPECT_FALSE(QFile::exists(dataFile()));
    // The analysis is kept for the user to mend.
    EXPECT_DOUBLE_EQ(State().RawAnalysis[HCO3].num(), 50);
    EXPECT_DOUBLE_EQ(State().FeedPh.num(), 2.5);
  }

  // Mended, the same door opens the projection.
  MessageBoxScript boxes;
  State().FeedPh = 7.5;
  calculateCommand();
  EXPECT_EQ(boxes.texts().filter("carbon dioxide"), QStringList());
  EXPECT_EQ(Forms::active(), Forms::find("Calculated"));
  EXPECT_EQ(State().ProjectionDone, 1);
  EXPECT_TRUE(QFile::exists(dataFile()));
}

}  // namespace

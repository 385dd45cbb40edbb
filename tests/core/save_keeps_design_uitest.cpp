// A design made in the real windows, saved with the toolbar's file command, opened
// again and projected: the save changes nothing the report shows, the file
// opens to the same dosed analysis and concentrate, and saving it again
// writes the same bytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QToolButton>
#include <functional>

#include "core/state.h"
#include "core/tables.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "report/report_model.h"
#include "support/user_driver.h"

using namespace scl;
using namespace scl::ui;

namespace {

class SaveKeepsDesign : public test::UserDriver {
 protected:
  std::array<std::string, 5> tdsRow() {
    for (const auto& row : report::AnalysisTableRows(State()))
      if (row[0] == "TDS") return row;
    return {};
  }
  QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(SaveKeepsDesign, SavedOpenedAndSavedAgainTheDesignAndItsBytesStay) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int, double>> analysis;
    double feedPh;
    int correction;  // Raw Water's pH-correction list: none, acid, caustic
    int cationList;  // the cation balance list: Sodium, Calcium
  };
  const Case cases[] = {
      {"balanced with calcium", {{Ca, 120}, {Mg, 30}, {Na, 180}, {Cl, 420}, {SO4, 150}, {HCO3, 200}}, 7.6, 0, 1},
      {"balanced with calcium, acid dosed", {{Ca, 120}, {Mg, 30}, {Na, 180}, {Cl, 420}, {SO4, 150}, {HCO3, 200}}, 7.6, 1, 1},
      {"acid feed dosed with caustic", {{Ca, 80}, {Na, 120}, {Cl, 250}, {SO4, 60}, {HCO3, 5}}, 3.2, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MessageBoxScript boxes;
    startTheProgram();
    ProjectState& s = State();
    s.PlantName = "Keep";
    s.PermeateFlow = 100;
    for (const auto& [ion, mgl] : c.analysis) s.RawAnalysis[ion] = mgl;
    s.FeedAnalysis = s.RawAnalysis;
    s.FeedPh = c.feedPh;

    click(control("MainScl", "Command4"));
    ASSERT_NE(Forms::find("RawWater"), nullptr);
    control<ComboBox>("RawWater", "Combo5")->setListIndex(c.correction);
    control<ComboBox>("RawWater", "Combo3")->setListIndex(c.cationList);
    click(control("RawWater", "Command1"));  // Calculate: the projection opens
    ASSERT_NE(Forms::find("Calculated"), nullptr);
    boxes.clear();
    const ProjectState made = State();
    const auto tds = tdsRow();
    ASSERT_NE(tds[2], tds[1]);  // the adjusted feed holds the balancing calcium

    const QString path = files_.filePath(QString::fromLatin1(c.name) + ".scl");
    {
      FileDialogScript dialogs({path});
      click(frame()->findChild<QToolButton*>("Command7"));  // the toolbar's Save
    }
    EXPECT_EQ(State().ProjectSaved, 1);
    EXPECT_EQ(tdsRow(), tds);
    for (int ion = 0; ion <= 17; ++ion) {
      EXPECT_EQ(State().DosedAnalysis[ion].num(), made.DosedAnalysis[ion].num()) << ion;
      EXPECT_EQ(State().BrineAnalysis[ion].num(), made.BrineAnalysis[ion].num()) << ion;
    }
    const QByteArray first = bytes(path);

    // Opened from the toolbar, and projected again from the menu.
    {
      FileDialogScript dialogs({path});
      click(frame()->findChild<QToolButton*>("Command1"));
    }
    EXPECT_EQ(boxes.texts(), QStringList());
    for (int ion = 0; ion <= 15; ++ion)
      EXPECT_NEAR(State().DosedAnalysis[ion].num(), made.DosedAnalysis[ion].num(), 1e-9) << ion;
    menu("&Calculate", QString());
    ASSERT_EQ(Forms::active(), Forms::find("Calculated"));
    for (int ion = 0; ion <= 17; ++ion) {
      EXPECT_NEAR(State().DosedAnalysis[ion].num(), made.DosedAnalysis[ion].num(), 1e-9) << ion;
      EXPECT_NEAR(State().BrineAnalysis[ion].num(), made.BrineAnalysis[ion].num(), 1e-9) << ion;
    }
    EXPECT_EQ(tdsRow(), tds);
    click(frame()->findChild<QToolButton*>("Command7"));
    EXPECT_EQ(bytes(path), first);
    EXPECT_EQ(boxes.texts(), QStringList());
  }
}

}  // namespace

// A design made in the real windows, saved with the toolbar's file command, opened
// again and projected: the save changes nothing the report shows, the file
// opens to the same dosed analysis and concentrate, and saving it again
// writes the same bytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QToolButton>
#include <functional>

#include "core/project_file.h"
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

// A file whose values lie between the steps of the spins that set them, or
// beyond their ends, opens with a note and the values the windows keep:
// showing the projection, the dosing and the cleaning windows changes none
// of them, and the design saved opens again with no note.
TEST_F(SaveKeepsDesign, WhatAFileOpensToEveryWindowKeeps) {
  MessageBoxScript boxes;
  startTheProgram();
  ProjectState d = State();
  d.PlantName = "Steps";
  d.PermeateFlow = 100;
  for (const auto& [ion, mgl] : {std::pair{Ca, 120.0}, {Na, 180.0}, {Cl, 300.0}, {SO4, 100.0}, {HCO3, 200.0}})
    d.RawAnalysis[ion] = mgl;
  d.PhCorrection = 1;
  d.DosedPh = 6.8;
  d.CoagulantProduct = 1;
  d.BiocideProduct = 3;
  d.DechlorProduct = 2;
  d.AntiscalantTankConc = 53.2;
  d.BiocideTankConc = 53.2;
  d.CoagulantTankConc = 3;
  d.DechlorTankConc = 60;
  d.PhTankConc = 4;
  d.DechlorRatio = 2.03;
  d.PipeworkPercent = 50;
  d.CleansPerYear = 19;
  const QString path = files_.filePath("steps.scl");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string b = ProjectFileBytes(d);
    f.write(b.data(), static_cast<qint64>(b.size()));
  }
  {
    FileDialogScript dialogs({path});
    click(frame()->findChild<QToolButton*>("Command1"));  // the toolbar's Open
  }
  const QString notes = boxes.texts().join("\n");
  for (const char* named : {"antiscalant tank strength", "biocide tank strength", "coagulant tank strength",
                            "sodium metabisulphite powder", "pH correction tank strength", "dechlorination ratio",
                            "pipework allowance", "cleans per year"})
    EXPECT_TRUE(notes.contains(named)) << named;
  boxes.clear();
  const ProjectState read = State();
  EXPECT_EQ(read.AntiscalantTankConc, Value(55));
  EXPECT_EQ(read.BiocideTankConc, Value(100));
  EXPECT_EQ(read.CoagulantTankConc, 100);
  EXPECT_EQ(read.DechlorTankConc, 40);
  EXPECT_EQ(read.PhTankConc, 100);
  EXPECT_EQ(read.DechlorRatio, 2.0);
  EXPECT_EQ(read.PipeworkPercent, 15);
  EXPECT_EQ(read.CleansPerYear, 4);
  auto expectOpened = [&read](const char* after) {
    SCOPED_TRACE(after);
    const ProjectState& s = State();
    EXPECT_EQ(s.AntiscalantTankConc, read.AntiscalantTankConc);
    EXPECT_EQ(s.BiocideTankConc, read.BiocideTankConc);
    EXPECT_EQ(s.CoagulantTankConc, read.CoagulantTankConc);
    EXPECT_EQ(s.DechlorTankConc, read.DechlorTankConc);
    EXPECT_EQ(s.PhTankConc, read.PhTankConc);
    EXPECT_EQ(s.DechlorRatio, read.DechlorRatio);
    EXPECT_EQ(s.PipeworkPercent, read.PipeworkPercent);
    EXPECT_EQ(s.CleansPerYear, read.CleansPerYear);
  };
  menu("&Calculate", QString());
  ASSERT_EQ(Forms::active(), Forms::find("Calculated"));
  expectOpened("the projection");
  for (const char* window : {"ChemDoseSumm", "Coagulant", "Biocide", "Dechlor", "Cleaning1", "Cleaning2"}) {
    ASSERT_NE(Forms::show(window), nullptr) << window;
    settle();
    expectOpened(window);
  }
  click(frame()->findChild<QToolButton*>("Command7"));  // the toolbar's Save
  {
    FileDialogScript dialogs({path});
    click(frame()->findChild<QToolButton*>("Command1"));
  }
  EXPECT_EQ(boxes.texts(), QStringList());
  expectOpened("the saved design");
}

}  // namespace

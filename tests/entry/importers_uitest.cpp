// The import window, with scripted file dialogs and message boxes, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

#include "app/form_list.h"
#include "core/main_refresh.h"
#include "core/ui/main_scl.h"
#include "core/ui/mdi_main.h"
#include "core/ui/splash.h"
#include "core/startup.h"
#include "core/state.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "support/find_control.h"
#include "support/own_data_folder.h"
#include "support/scope_end.h"
#include "support/test_frame.h"

using namespace scl;
using namespace scl::ui;

namespace {

// A TestMdiFrame registered under its own name; SetUp makes it the active window, so the import
// window opens over a parent frame, as it would over the main window.
class ImportTestFrame : public test::TestMdiFrame {
 public:
  ImportTestFrame() : TestMdiFrame("ImportTestFrame", 1000, 760) {}
};

// Joins the SCALORA_TEST_DATA folder, "/import/" and the name, so Fixture("carol.ROP") gives
// "<test data>/import/carol.ROP".
QString Fixture(const char* name) { return QString(SCALORA_TEST_DATA) + "/import/" + name; }

class ImportDataTest : public ::testing::Test {
 protected:
  // The order matters: forms are registered before any is shown, and the state is reset and given
  // region and units before ApplyStartupValues is called on it. Only then are the marker values
  // set, so that ApplyStartupValues cannot overwrite them.
  void SetUp() override {
    RegisterForms();
    if (!Forms::isRegistered("ImportTestFrame")) Forms::add<ImportTestFrame>("ImportTestFrame");
    ProjectState& s = State();
    s = ProjectState();
    s.Region = kRegionEurope;
    s.UnitSystem = UnitsMetric;
    ApplyStartupValues(s);
    // A non-empty project file name lets the tests tell file imports, which clear it, from pastes,
    // which keep it.
    s.ProjectFileName = "/home/user/plant.scl";
    // BrineFixed starts at 1 so a successful import shows up as a reset to 0, and a refused one as
    // the 1 left in place.
    s.BrineFixed = 1;
    // Entries 0 to 17 inclusive, all 18 of them, are set to 1.5, so any concentration an import
    // leaves untouched stays visible. For example, the missing-cells test expects SO4 to remain
    // 1.5.
    for (int i = 0; i <= 17; ++i) s.RawAnalysis[i] = 1.5;
    s.FeedAnalysis = s.RawAnalysis;
    // The test frame becomes the active window first. The ASSERT stops SetUp, and with it the
    // test, if the ImportData form cannot be shown. runQueue then lets queued form work finish
    // before the test starts.
    QApplication::setActiveWindow(Forms::show("ImportTestFrame"));
    ASSERT_NE(Forms::show("ImportData"), nullptr);
    Forms::runQueue();
  }
  // Closes and forgets every form, so each test starts with no window open and the next SetUp can
  // show ImportData afresh.
  void TearDown() override { Forms::resetForTests(); }

  // Emits the named PictureButton's click and then runs the queue, so the scripted dialogs,
  // message boxes and state changes are all done before the caller checks them. The ASSERT ends
  // only this helper; the test itself goes on.
  void click(const char* button) {
    Form* f = Forms::find("ImportData");
    ASSERT_NE(f, nullptr);
    emit test::FindControl<PictureButton>(f, button)->click();
    Forms::runQueue();
  }
  // After a successful import the window is gone. After a cancel or an error it stays open, which
  // the tests check through this.
  bool windowOpen() { return Forms::find("ImportData") != nullptr; }
};

}  // namespace

TEST_F(ImportDataTest, ShowsItsSectionsAndButtons) {
  Form* f = test::FindWindow("ImportData");
  EXPECT_EQ(f->caption(), "Import");
  // Each object name is paired with its expected caption; streaming c.name into the checks names
  // the failing button.
  struct Case { const char* name; const char* caption; };
  const Case buttons[] = {{"Command3", "Import Dow Projection"}, {"Command5", "Paste Dow Projection"},
                          {"Command2", "Import Hydranautics File"}, {"Command4", "ImportToray File"},
                          {"Command6", "Paste Scalora PDF"}};
  for (const auto& c : buttons) {
    auto* b = f->findChild<PictureButton*>(c.name);
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->text(), c.caption) << c.name;
  }
  EXPECT_EQ(test::FindControl<Label>(f, "Label7")->caption(), "Click the button below, and select the Toray data file to open. ");
  EXPECT_TRUE(test::FindControl<Label>(f, "Label9")->caption().contains("Click \"select all\"."));
}

// The file dialog script answers the first dialog with the fixture's path, and MessageBoxScript
// records every box shown instead of showing it.
TEST_F(ImportDataTest, HydranauticsFileImportsAndSaveWaitsForSaveAs) {
  ProjectState& s = State();
  FileDialogScript dialogs({Fixture("hydranautics.des")});
  MessageBoxScript boxes;
  click("Command2");
  ASSERT_EQ(dialogs.asked().size(), 1u);
  EXPECT_EQ(dialogs.asked()[0].filter, "Hydranautics File(*.des)| *.des");
  EXPECT_EQ(dialogs.asked()[0].defaultExt, "des");
  // One message: the phosphate the file does not carry is the design's.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Not in the imported analysis, kept from the design before the import: Phosphate.");
  EXPECT_EQ(boxes.shown()[0].title, "Import");
  // Calcium comes from the file (40.08, not the 1.5 set in SetUp), and the feed analysis is copied
  // from it.
  EXPECT_NEAR(s.RawAnalysis[Ca].num(), 40.08, 1e-12);
  EXPECT_EQ(s.FeedAnalysis[Ca], s.RawAnalysis[Ca]);
  EXPECT_EQ(s.PlantName.text(), "Harbour Café Works");
  // A file import drops the fixed concentrate and the project's file name. RefreshMainWindow
  // therefore disables Save until the user saves under a new name.
  EXPECT_EQ(s.BrineFixed.num(), 0);
  EXPECT_EQ(s.ProjectFileName.text(), "");
  EXPECT_FALSE(RefreshMainWindow(s).saveEnabled);
  EXPECT_FALSE(windowOpen());
  // The imported file itself is never written.
  QFile file(Fixture("hydranautics.des"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The fixture holds the plant name with the single byte 0xE9, yet the state shows "é". The file
  // is read for its text, and its bytes are left as they were.
  EXPECT_TRUE(file.readAll().startsWith("\"HDS\",\"Harbour Caf\xe9 Works\""));
}

// Only the three file buttons are tried: the paste buttons open no file dialog. Each pass gets a
// fresh script set to cancel. The dialog is asked once, and the window stays open for the next
// button.
TEST_F(ImportDataTest, CancelledDialogsChangeNothing) {
  const ProjectState before = State();
  for (const char* button : {"Command2", "Command3", "Command4"}) {
    FileDialogScript dialogs;
    dialogs.cancel();
    click(button);
    EXPECT_EQ(dialogs.asked().size(), 1u) << button;
    EXPECT_TRUE(windowOpen()) << button;
  }
  const ProjectState& s = State();
  EXPECT_EQ(s.BrineFixed, before.BrineFixed);
  EXPECT_EQ(s.FeedAnalysis, before.FeedAnalysis);
  EXPECT_EQ(s.RawAnalysis, before.RawAnalysis);
  EXPECT_EQ(s.ProjectFileName, before.ProjectFileName);
}

// Each file button meets its own bad fixture. The window stays open between cases, and the state
// is compared once, after all three cases.
TEST_F(ImportDataTest, RefusedAndShortFilesChangeNothing) {
  const ProjectState before = State();
  struct Case { const char* button; const char* file; const char* message; };
  const Case cases[] = {
      {"Command3", "not_dow.html", "This file is not a Dow projection."},
      {"Command4", "carol_short.ROP", "The file ended before all of its 55 values were read. Nothing has been imported."},
      {"Command2", "hydranautics_negative.des", "The imported analysis holds a negative concentration of Chloride. Nothing has been imported."},
  };
  for (const auto& c : cases) {
    FileDialogScript dialogs({Fixture(c.file)});
    MessageBoxScript boxes;
    click(c.button);
    ASSERT_EQ(boxes.shown().size(), 1u) << c.file;
    EXPECT_EQ(boxes.shown()[0].text, c.message);
    EXPECT_EQ(boxes.shown()[0].title, "Error");
    EXPECT_TRUE(windowOpen()) << c.file;
  }
  const ProjectState& s = State();
  EXPECT_EQ(s.BrineFixed, before.BrineFixed);
  EXPECT_EQ(s.FeedAnalysis, before.FeedAnalysis);
  EXPECT_EQ(s.ProjectFileName, before.ProjectFileName);
}

// 100000 NUL bytes are written under a page's extension. The error message quotes the full path,
// and the whole state is compared, not just a few fields.
TEST_F(ImportDataTest, AFileThatIsNoTextIsRefusedBeforeItIsRead) {
  // The project reader's guards: a file of zeros named as a page is not read
  // whole (nor is a pipe, a device or a huge file; see ImportFile).
  QTemporaryDir dir;
  const QString zeros = dir.filePath("zeros.html");
  QFile file(zeros);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(100000, '\0'));
  file.close();
  const ProjectState before = State();
  FileDialogScript dialogs({zeros});
  MessageBoxScript boxes;
  click("Command3");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "The file \"" + zeros + "\" is not a text file. Nothing has been imported.");
  EXPECT_EQ(boxes.shown()[0].title, "Error");
  EXPECT_TRUE(windowOpen());
  EXPECT_TRUE(State() == before);
}

TEST_F(ImportDataTest, CarolFileWithALowerCaseExtension) {
  ProjectState& s = State();
  // The filter's pattern is upper case, but the match ignores case, so a lower-case .rop file is
  // still offered.
  EXPECT_TRUE(MatchesPattern("carol_lower.rop", "*.ROP"));
  FileDialogScript dialogs({Fixture("carol_lower.rop")});
  MessageBoxScript boxes;
  click("Command4");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Not in the imported analysis, kept from the design before the import: Iron, Manganese and Aluminium.");
  EXPECT_EQ(dialogs.asked()[0].filter, "CAROL File(*.ROP)| *.ROP");
  EXPECT_EQ(s.PlantName.text(), "Lower Case Works");
  EXPECT_DOUBLE_EQ(s.Recovery.num(), 75);
  EXPECT_EQ(s.BrineFixed.num(), 0);  // the fixed concentrate was the old water's
  EXPECT_EQ(s.ProjectFileName.text(), "");
  EXPECT_FALSE(windowOpen());
}

TEST_F(ImportDataTest, ProjectionPageWithMissingCellsSaysWhatItLeft) {
  ProjectState& s = State();
  // A pH of 0.5 is set before the import so the page's import triggers the reset to 7.0 and its
  // message, which comes before the missing-values message.
  s.FeedPh = 0.5;
  FileDialogScript dialogs({Fixture("projection_missing.html")});
  MessageBoxScript boxes;
  click("Command3");
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text,
            "The pH value is not valid, and has been reset to 7.0. This usually happens because a full "
            "water analysis has not been input.");
  EXPECT_TRUE(boxes.shown()[1].text.startsWith("These values were not found and have been left as they were: "));
  EXPECT_TRUE(boxes.shown()[1].text.contains("Sulphate"));
  // The notes follow in the same message.
  EXPECT_TRUE(boxes.shown()[1].text.endsWith(".\n\nNot in the imported analysis, kept from the design before "
                                             "the import: Iron, Manganese, Aluminium and Phosphate."))
      << boxes.shown()[1].text.toStdString();
  EXPECT_DOUBLE_EQ(s.FeedPh.num(), 7);
  EXPECT_DOUBLE_EQ(s.RawAnalysis[Ca].num(), 40);
  // The page lacks sulphate, so SO4 keeps the 1.5 from SetUp, while calcium is replaced by 40.
  EXPECT_DOUBLE_EQ(s.RawAnalysis[SO4].num(), 1.5);
  EXPECT_FALSE(windowOpen());
}

// A paste opens no file dialog and, unlike file imports, keeps the project's file name.
TEST_F(ImportDataTest, PastedProjectionKeepsTheProjectFileName) {
  ProjectState& s = State();
  QFile file(Fixture("projection_paste.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  SetClipboardText(QString::fromUtf8(file.readAll()));
  MessageBoxScript boxes;
  click("Command5");
  EXPECT_DOUBLE_EQ(s.RawAnalysis[Ba].num(), 0.05);
  EXPECT_DOUBLE_EQ(s.Recovery.num(), 74);
  EXPECT_EQ(s.BrineFixed.num(), 0);
  EXPECT_EQ(s.ProjectFileName.text(), "/home/user/plant.scl");
  EXPECT_FALSE(windowOpen());
}

// A projection's flow with thousands separators, pasted with either button.
TEST_F(ImportDataTest, PastedFlowWithThousandsIsReadWhole) {
  QFile file(Fixture("projection_paste.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString paste = QString::fromUtf8(file.readAll());
  // The fixture's own flow line; each case swaps in its flowLine in its place.
  const QString line = "Permeate Flow                 100.00 m3/h";
  // flow and unit are the values expected after the paste. message is a piece of the expected
  // text, and its check runs only when it is not empty.
  struct Case {
    const char* button;
    QString flowLine;
    double flow;
    int16_t unit;
    const char* message;  // part of the message shown, or ""
  };
  const Case cases[] = {
      {"Command5", "Permeate Flow              4,166.67 m3/h", 4166.67, FlowM3PerHour, ""},
      {"Command6", "Permeate Flow            100,000.00 m3/d", 100000, FlowM3PerDay, ""},
      {"Command5", "Permeate Flow          2,000,000.00 GPD", 2000000, FlowUSGPD, ""},
      {"Command5", QString::fromUtf8("Permeate Flow                 250.00 m\u00B3/hr"), 250, FlowM3PerHour, ""},
      {"Command6", "Permeate Flow                   1.50 MGD", 1500000, FlowUSGPD, ""},
      // Rows that disagree leave "4,166" open (and the fixture's three-place
      // sodium and potassium with it): the flow stays, the text is named.
      {"Command5", "Permeate Flow              4,166 m3/h, ratio 1,5", 50, FlowM3PerDay, "\"4,166\""},
  };
  // Each case starts from 50 m3/d, so the last case can show the flow left as it was. For
  // instance, "1.50 MGD" must become 1500000 in US GPD, and "4,166.67 m3/h" must become 4166.67.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flowLine.toStdString());
    ProjectState& s = State();
    s.PermeateFlow = 50;
    s.FlowUnit = FlowM3PerDay;
    // A successful paste closes the window, so every case after the first reopens it.
    if (!windowOpen()) {
      ASSERT_NE(Forms::show("ImportData"), nullptr);
      Forms::runQueue();
    }
    QString text = paste;
    text.replace(line, c.flowLine);
    // Command6 refuses the unaltered fixture (see PastedTextWithoutOurKeyWordIsRefused), so its
    // text gets " Orlena " in place of " Dow ".
    if (std::string_view(c.button) == "Command6") text.replace(" Dow ", " Orlena ");
    SetClipboardText(text);
    MessageBoxScript boxes;
    click(c.button);
    EXPECT_DOUBLE_EQ(s.PermeateFlow.num(), c.flow);
    EXPECT_EQ(s.FlowUnit, c.unit);
    QString shown;
    // Messages are joined so that no box in any case may complain about an unknown unit.
    for (const auto& b : boxes.shown()) shown += b.text;
    EXPECT_FALSE(shown.contains("unit \"")) << shown.toStdString();
    if (*c.message) {
      EXPECT_TRUE(shown.contains("not found and have been left as they were: Sodium, Potassium, Permeate flow."))
          << shown.toStdString();
      EXPECT_TRUE(shown.contains(c.message)) << shown.toStdString();
    }
    EXPECT_FALSE(windowOpen());
  }
}

TEST_F(ImportDataTest, PastedTextWithoutOurKeyWordIsRefused) {
  const ProjectState before = State();
  QFile file(Fixture("projection_paste.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  SetClipboardText(QString::fromUtf8(file.readAll()));
  MessageBoxScript boxes;
  // The same fixture that Command5 accepts is refused here, and the window stays open.
  click("Command6");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "This text is not a Scalora projection.");
  EXPECT_EQ(State().RawAnalysis, before.RawAnalysis);
  EXPECT_EQ(State().BrineFixed, before.BrineFixed);
  EXPECT_TRUE(windowOpen());
}

// ------------------------------------------------- through the main window

namespace {

// A desktop of the test's own: settings in memory, the data folder in a
// temporary folder, no command line.
class ImportTestDesktop : public StartupEnvironment {
 public:
  // Keys are joined as "a/s/k", so getSetting finds only what setSetting wrote under the same
  // three parts.
  std::map<std::string, std::string> settings;
  std::string folder;
  std::optional<std::string> getSetting(const std::string& a, const std::string& s, const std::string& k) override {
    auto it = settings.find(a + "/" + s + "/" + k);
    if (it == settings.end()) return std::nullopt;
    return it->second;
  }
  void setSetting(const std::string& a, const std::string& s, const std::string& k, const std::string& v) override {
    settings[a + "/" + s + "/" + k] = v;
  }
  // Reports success without writing any association.
  bool writeFileAssociation() override { return true; }
  std::string dataFolder() override { return folder; }
  std::string commandLine() override { return {}; }
};

}  // namespace

TEST(ImportThroughMainWindow, FileMenuImportThenSaveWaitsForSaveAs) {
  // Cleared first, since an ImportDataTest may have left forms registered or shown.
  Forms::resetForTests();
  OwnDataFolder data;
  QTemporaryDir files;
  RegisterForms();
  ImportTestDesktop desktop;
  // The environment's data folder is whatever DataFolder() returns while the OwnDataFolder is
  // alive.
  desktop.folder = DataFolder().toStdString();
  frmSplash::SetEnvironment(&desktop);
  // The cleanup runs even when an ASSERT returns early, so the static environment never keeps
  // pointing at this local desktop.
  const AtScopeEnd cleanup([] {
    Forms::resetForTests();
    frmSplash::SetEnvironment(nullptr);
  });
  State() = ProjectState();

  Forms::show("frmSplash");
  // handOver is called only if the splash form was created; MainScl is then expected to exist
  // after the queue runs.
  if (auto* splash = Forms::find<frmSplash>("frmSplash")) splash->handOver();
  Forms::runQueue();
  MainScl* main = Forms::find<MainScl>("MainScl");
  ASSERT_NE(main, nullptr);
  QAction* import = main->findChild<QAction*>("import");
  ASSERT_NE(import, nullptr);
  EXPECT_TRUE(import->isEnabled());
  // The toolbar button is fetched before the import, so the same button is checked after the
  // refresh.
  QToolButton* saveButton = test::FindControl<QToolButton>("MDImain", "Command7");
  EXPECT_TRUE(test::FindControl<QAction>(main, "fileSave")->isEnabled());

  {
    // The scripts live only in this block, so the Save As below gets a fresh dialog script of its
    // own.
    FileDialogScript dialogs({Fixture("carol.ROP")});
    MessageBoxScript boxes;
    import->trigger();
    Forms::runQueue();
    ASSERT_NE(Forms::find("ImportData"), nullptr);
    emit test::FindControl<PictureButton>("ImportData", "Command4")->click();
    Forms::runQueue();
  }
  EXPECT_EQ(Forms::find("ImportData"), nullptr);
  // Recovery 29 comes from carol.ROP, and the file import cleared the project's name.
  EXPECT_DOUBLE_EQ(State().Recovery.num(), 29);
  EXPECT_EQ(State().ProjectFileName.text(), "");
  // The main window is active again and has refreshed: Save waits for a name.
  EXPECT_FALSE(test::FindControl<QAction>(main, "fileSave")->isEnabled());
  EXPECT_FALSE(saveButton->isEnabled());

  {
    // Save As is answered with a path inside the temporary folder, which is removed with the
    // QTemporaryDir.
    FileDialogScript dialogs({files.filePath("imported.scl")});
    test::FindControl<QAction>(main, "fileSaveAs")->trigger();
    Forms::runQueue();
  }
  // Refreshed explicitly before checking that Save and its button are enabled again.
  main->refresh();
  EXPECT_EQ(State().ProjectFileName.text(), files.filePath("imported.scl").toStdString());
  EXPECT_TRUE(test::FindControl<QAction>(main, "fileSave")->isEnabled());
  EXPECT_TRUE(saveButton->isEnabled());
  EXPECT_TRUE(QFile::exists(files.filePath("imported.scl")));
}

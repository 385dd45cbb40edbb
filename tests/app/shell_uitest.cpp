// The application shell: start-up through the splash, the frame and the main
// window, the file commands with their faults mended, the Exit question, the
// preferences round trip and the Help windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QMdiArea>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <map>

#include <QLocale>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ui/about_windows.h"
#include "core/ui/file_commands.h"
#include "core/ui/form_names.h"
#include "app/form_list.h"
#include "core/ui/main_scl.h"
#include "core/ui/mdi_main.h"
#include "core/project_file.h"
#include "core/safe_file.h"
#include "core/ui/splash.h"
#include "core/startup.h"
#include "core/state.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "support/find_control.h"
#include "support/qt_print.h"
#include "support/scope_end.h"

using namespace scl;
using namespace scl::ui;

namespace {

// A desktop of the test's own: settings in memory, the data folder in a
// temporary folder, a command line the test chooses.
class TestDesktop : public StartupEnvironment {
 public:
  std::map<std::string, std::string> settings;
  std::string folder, line;
  int associations = 0;
  std::optional<std::string> getSetting(const std::string& a, const std::string& s,
                                        const std::string& k) override {
    auto it = settings.find(a + "/" + s + "/" + k);
    if (it == settings.end()) return std::nullopt;
    return it->second;
  }
  void setSetting(const std::string& a, const std::string& s, const std::string& k,
                  const std::string& v) override {
    settings[a + "/" + s + "/" + k] = v;
  }
  bool writeFileAssociation() override {
    ++associations;
    return true;
  }
  std::string dataFolder() override { return folder; }
  std::string commandLine() override { return line; }
};

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    // Per-user files of this test only (Qt's test mode keeps them under HOME).
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    RegisterForms();
    desktop.folder = DataFolder().toStdString();
    frmSplash::SetEnvironment(&desktop);
    State() = ProjectState();
  }
  void TearDown() override {
    Forms::resetForTests();
    frmSplash::SetEnvironment(nullptr);
    qputenv("HOME", oldHome_);
  }

  // Starts as the program does and hands over from the splash.
  MainScl* start() {
    Forms::show("frmSplash");
    if (auto* s = Forms::find<frmSplash>("frmSplash")) s->handOver();
    return Forms::find<MainScl>("MainScl");
  }
  MDImain* frame() { return Forms::find<MDImain>("MDImain"); }
  QAction* action(const char* name, std::source_location at = std::source_location::current()) {
    return test::FindControl<QAction>(main(), name, at);
  }
  MainScl* main() { return Forms::find<MainScl>("MainScl"); }
  QString label(const char* name) { return test::FindControl<Label>(main(), name)->text(); }
  QString path(const QString& name) { return files_.filePath(name); }
  // A project file holding the current defaults, changed by `change`.
  QString writeProject(const QString& name, std::function<void(ProjectState&)> change) {
    ProjectState s = State();
    change(s);
    const QString p = path(name);
    EXPECT_TRUE(SaveProject(s, p.toStdString()).ok);
    return p;
  }
  // "cut.scl" (the design "Cut short") as a rewrite cut short leaves it (no
  // first byte yet), with its content before that save ("Before the save")
  // kept in a backup beside it, whose name is given.
  QString cutShortWithItsBackup() {
    const QString project = writeProject("cut.scl", [](ProjectState& s) { s.PlantName = "Cut short"; });
    QFile file(project);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(1, '\0'));
    file.close();
    struct stat st {};
    EXPECT_EQ(::stat(project.toLocal8Bit().constData(), &st), 0);
    const QString backup = path(QStringLiteral(".cut.scl.%1-%2.old.42.tmp").arg(st.st_dev).arg(st.st_ino));
    ProjectState older = State();
    older.PlantName = "Before the save";
    EXPECT_TRUE(SaveProject(older, backup.toStdString()).ok);
    return backup;
  }

  TestDesktop desktop;
  QTemporaryDir home_, files_;
  QByteArray oldHome_;
};

TEST_F(Shell, SplashHandsOverToTheFrameAndTheMainWindow) {
  Forms::show("frmSplash");
  auto* splash = Forms::find<frmSplash>("frmSplash");
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  // A splash screen, which the desktop does not list among the windows.
  EXPECT_EQ(splash->windowType(), Qt::SplashScreen);
  EXPECT_TRUE(splash->timer()->isActive());
  EXPECT_EQ(splash->timer()->interval(), 3000);
  EXPECT_EQ(desktop.associations, 1);
  EXPECT_EQ(frame(), nullptr);

  splash->timer()->start(1);  // the tick, without waiting 3000 ms
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame() != nullptr; }, 2000));
  ASSERT_NE(frame(), nullptr);
  ASSERT_NE(main(), nullptr);
  EXPECT_EQ(Forms::find("frmSplash"), nullptr);
  EXPECT_EQ(Forms::active(), main());
  EXPECT_EQ(frame()->caption(), "Orlena Scalora 3 - Unknown - 100.0m3/hour");
  // The main window's menus stand in the frame's menu bar.
  QStringList menus;
  for (QAction* a : frame()->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, QStringList({"&File", "Design", "&Calculate", "Cleaning", "User Data", "Help"}));
  EXPECT_FALSE(action("Calc")->isEnabled());
  EXPECT_TRUE(action("fileSave")->isEnabled());
  EXPECT_TRUE(test::FindControl<QToolButton>(frame(), "Command7")->isEnabled());
  for (int k = 0; k <= 3; ++k)
    EXPECT_FALSE(action(qPrintable(ArrayName("recentfiles", k)))->isVisible());
  EXPECT_EQ(label("Label1"), "Coagulant");
  EXPECT_EQ(label("Label4"), "Acid Dosing");
  EXPECT_EQ(label("Label6_0"), "Chemical");

  // The second start writes no association; a key press hands over at once.
  Forms::resetForTests();
  Forms::show("frmSplash");
  EXPECT_EQ(desktop.associations, 1);
  auto* again = test::FindWindow<frmSplash>("frmSplash");
  QApplication::setActiveWindow(again);
  auto* cont = test::FindControl<PictureButton>(again, "Command1");
  cont->setFocus();
  QTest::keyClick(cont, Qt::Key_A);
  EXPECT_NE(frame(), nullptr);
  EXPECT_EQ(Forms::find("frmSplash"), nullptr);

  // Closed by the desktop's close key: it hands over too, never leaving the
  // program running without a window.
  Forms::resetForTests();
  Forms::show("frmSplash");
  test::FindWindow("frmSplash")->close();
  Forms::runQueue();
  EXPECT_EQ(Forms::find("frmSplash"), nullptr);
  EXPECT_NE(frame(), nullptr);
  EXPECT_NE(main(), nullptr);
}

TEST_F(Shell, CommandLineProjectOpensTheFrameWithoutTheSplash) {
  const QString file = writeProject("with blanks in name.scl", [](ProjectState& s) {
    ApplyStartupValues(s);
    s.PlantName = "Harbour Plant";
    s.CoagulantProduct = 3;
  });
  desktop.line = file.toStdString();
  Forms::show("frmSplash");
  EXPECT_TRUE(frmSplash::LastOutcome().projectOpened);
  EXPECT_EQ(Forms::find("frmSplash"), nullptr);  // closed unseen
  ASSERT_NE(main(), nullptr);
  EXPECT_EQ(State().ProjectFileName.text(), file.toStdString());
  EXPECT_EQ(State().CoagulantProduct, 3);  // kept, as every other road of opening keeps it
  EXPECT_EQ(frame()->caption(), "Orlena Scalora 3 - Harbour Plant - 100.0m3/hour");
}

TEST_F(Shell, CommandLineProjectThatFailsOrHasNotesIsExplainedAsFileOpenExplainsIt) {
  const QString foreign = path("notes.scl");
  {
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some text\r\n");
  }
  // A project whose feed pH lies outside its range: read, with a note.
  const QString noted = path("ph 3.2.scl");
  ASSERT_TRUE(QFile::copy(QString(SCALORA_TEST_DATA) + "/../../fuzz/corpus/project/feed-ph-320.scl", noted));
  struct Case {
    const char* name;
    QString file;
    bool opens;
  };
  const Case cases[] = {{"missing", path("missing.scl"), false}, {"not a project", foreign, false},
                        {"read with a note", noted, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forms::resetForTests();
    State() = ProjectState();
    desktop.line = c.file.toStdString();
    MessageBoxScript boxes;
    Forms::show("frmSplash");
    auto* splash = Forms::find<frmSplash>("frmSplash");
    EXPECT_EQ(frmSplash::LastOutcome().projectOpened, c.opens);
    if (c.opens) {
      EXPECT_EQ(splash, nullptr);  // never shown
    } else {
      ASSERT_NE(splash, nullptr);  // the splash as on any start, then the frame
      EXPECT_TRUE(splash->isVisible());
      EXPECT_TRUE(boxes.shown().empty());
      splash->handOver();
    }
    // Told once the frame and the main window stand, not before.
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, 2000));
    ASSERT_NE(frame(), nullptr);
    ASSERT_NE(main(), nullptr);
    EXPECT_TRUE(boxes.texts()[0].contains(c.opens ? QString("outside 2 to 12") : c.file))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(State().ProjectFileName.text(), c.opens ? c.file.toStdString() : std::string("Unknown.scl"));
    const QStringList atStart = boxes.texts();

    // File > Open of the same file says the same.
    boxes.clear();
    State().ProjectSaved = 1;
    FileDialogScript dialogs({c.file});
    EXPECT_EQ(OpenProject(OpenRoute::Menu), c.opens);
    EXPECT_EQ(boxes.texts(), atStart);
  }
}

// A project whose name holds a byte that is not UTF-8, opened from the
// command line as a file manager opens it, is saved to that file and reopens
// from the recent list; a save over it after another copy saved it asks.
TEST_F(Shell, AProjectKeepsTheBytesOfItsNameThroughEveryCommand) {
  const std::string file = files_.path().toStdString() + "/caf\xE9.scl";
  ProjectState first;
  ApplyStartupValues(first);
  first.PlantName = "Cafe";
  ASSERT_TRUE(SaveProject(first, file).ok);
  desktop.line = file;
  Forms::show("frmSplash");
  ASSERT_TRUE(frmSplash::LastOutcome().projectOpened);
  EXPECT_EQ(State().ProjectFileName.text(), file);
  State().PlantName = "Cafe edited";
  MessageBoxScript boxes;
  ASSERT_TRUE(SaveProjectCommand());
  EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
  const auto entries = std::filesystem::directory_iterator(files_.path().toStdString());
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "saved to another file";
  ProjectState read;
  ASSERT_TRUE(LoadProject(read, file, "").ok);
  EXPECT_EQ(read.PlantName.text(), "Cafe edited");

  State().PlantName = "Elsewhere";
  EXPECT_TRUE(OpenRecentProject(0));
  EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
  EXPECT_EQ(State().PlantName.text(), "Cafe edited");

  // Another copy saves it: this one's next save asks (Cancel saves nothing).
  read.PlantName = "Another copy's";
  ASSERT_TRUE(SaveProject(read, file).ok);
  boxes.answer(MsgAnswer::Cancel);
  EXPECT_FALSE(SaveProjectCommand());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.texts()[0].contains("has been changed by another save"));
  std::filesystem::remove(file);  // a name Qt cannot remove
}

// Two members open one project and both save: the later save asks before it
// replaces the other's work. Yes replaces it, No saves under another name,
// Cancel saves nothing; this copy's own saves ask nothing.
TEST_F(Shell, ASaveOverAProjectAnotherSaveChangedAsksFirst) {
  start();
  const QString shared = writeProject("shared.scl", [](ProjectState& s) { s.PlantName = "Mine"; });
  {
    FileDialogScript dialogs({shared});
    ASSERT_TRUE(OpenProject(OpenRoute::Menu));
  }
  auto titleOf = [](const QString& file) {
    ProjectState s;
    return LoadProject(s, file.toStdString(), "").ok ? s.PlantName.text() : std::string("<not read>");
  };
  auto otherSaves = [&](const char* title) {
    ProjectState other = State();
    other.PlantName = title;
    ASSERT_TRUE(SaveProject(other, shared.toStdString()).ok);
  };
  MessageBoxScript boxes;
  State().PlantName = "Mine, twice";
  ASSERT_TRUE(SaveProjectCommand());
  ASSERT_TRUE(SaveProjectCommand());
  EXPECT_TRUE(boxes.shown().empty());

  otherSaves("Theirs");
  State().PlantName = "Mine, later";
  boxes.answer(MsgAnswer::Cancel);
  EXPECT_FALSE(SaveProjectCommand());
  EXPECT_EQ(titleOf(shared), "Theirs");
  EXPECT_EQ(boxes.shown().size(), 1u);
  boxes.answer(MsgAnswer::Yes);
  EXPECT_TRUE(SaveProjectCommand());
  EXPECT_EQ(titleOf(shared), "Mine, later");
  EXPECT_TRUE(SaveProjectCommand());
  EXPECT_EQ(boxes.shown().size(), 2u) << "a save over this copy's own save asked";

  otherSaves("Theirs again");
  boxes.answer(MsgAnswer::No);
  FileDialogScript dialogs({path("mine.scl")});
  EXPECT_TRUE(SaveProjectCommand());
  EXPECT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(titleOf(shared), "Theirs again");
  EXPECT_EQ(titleOf(path("mine.scl")), "Mine, later");
  EXPECT_EQ(State().ProjectFileName.text(), path("mine.scl").toStdString());
}

// Another copy's save of the project holds its lock and has checked it (it
// is stopped there) when this copy's Save comes: this save waits for the
// lock, then finds the other's work in the file, writes nothing and asks.
// Cancel saves nothing; Yes replaces the other's work.
TEST_F(Shell, ASaveThatAnotherSaveOvertookWritesNothingAndAsks) {
  start();
  const QString shared = writeProject("shared.scl", [](ProjectState& s) { s.PlantName = "Mine"; });
  {
    FileDialogScript dialogs({shared});
    ASSERT_TRUE(OpenProject(OpenRoute::Menu));
  }
  auto titleOf = [](const QString& file) {
    ProjectState s;
    return LoadProject(s, file.toStdString(), "").ok ? s.PlantName.text() : std::string("<not read>");
  };
  const std::string file = shared.toStdString();
  struct Other {
    pid_t pid = -1;
    ~Other() {
      if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } other;
  other.pid = ::fork();
  if (other.pid == 0) {
    ::execl(SCALORA_FILE_PROBE, SCALORA_FILE_PROBE, "--stop-after-check", "save", file.c_str(), "Theirs", nullptr);
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(other.pid, &status, WUNTRACED), other.pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the other copy's save never came to its check";
  bool waited = false;
  testhooks::whileLockBusy = [&] {
    waited = true;
    ::kill(other.pid, SIGCONT);
  };
  State().PlantName = "Mine, later";
  {
    MessageBoxScript boxes({MsgAnswer::Cancel});
    EXPECT_FALSE(SaveProjectCommand());
    testhooks::whileLockBusy = nullptr;
    EXPECT_TRUE(waited) << "this save did not wait for the other's lock";
    ASSERT_EQ(::waitpid(other.pid, &status, 0), other.pid);
    other.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(boxes.shown().size(), 1u) << "this save wrote over the other's work without asking";
    EXPECT_TRUE(boxes.texts()[0].contains("has been changed by another save"));
    EXPECT_EQ(titleOf(shared), "Theirs");
  }
  MessageBoxScript boxes({MsgAnswer::Yes});
  EXPECT_TRUE(SaveProjectCommand());
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(titleOf(shared), "Mine, later");
  EXPECT_EQ(State().ProjectSaved, 1);
}

// The frame, the main window, the start-up and the file commands reach the
// windows above them by name, and a name no window is registered under leaves
// its command disabled without a word. Every name the shell holds is a window
// of the program, and starting and refreshing the main window, which enables
// each command by its window, asks about no other name.
TEST_F(Shell, EveryNameTheShellPassesIsARegisteredWindow) {
  const QStringList program = ProgramWindowNames();
  for (const char* name : form::kShellForms)
    EXPECT_TRUE(program.contains(QLatin1String(name))) << '"' << name << "\" is no window of the program";
  Forms::resetForTests();
  ASSERT_NE(start(), nullptr);
  main()->refresh();
  Forms::runQueue();
  EXPECT_EQ(Forms::namesNotRegistered().join(", ").toStdString(), "")
      << "asked for, but no window of the program";
}

TEST_F(Shell, RefreshShowsTheDesignAtEachActivation) {
  start();
  ProjectState& s = State();
  s.RawAnalysis[Ca] = 80;
  s.ProjectionDone = 1;
  s.PhCorrection = 2;
  s.CoagulantProduct = 2;
  s.RecentProjectFiles[0] = "/d/a & b.scl";
  s.RecentProjectFiles[1] = "/d/b.scl";
  Forms::show("frmabout");
  Forms::close("frmabout");  // the main window is active again: refresh
  EXPECT_FALSE(action("Calc")->isEnabled());  // no bicarbonate yet
  EXPECT_EQ(label("Label4"), "Sodium Hydroxide");
  EXPECT_EQ(label("Label3"), "Tarox 2500");
  EXPECT_EQ(label("Label1"), "Floccor 6400");
  EXPECT_TRUE(action("recentfiles_0")->isVisible());
  EXPECT_EQ(action("recentfiles_0")->text(), "/d/a && b.scl");  // shown with one "&"
  EXPECT_TRUE(action("recentfiles_1")->isVisible());
  EXPECT_FALSE(action("recentfiles_2")->isVisible());

  s.RawAnalysis[HCO3] = 200;
  s.PhCorrection = 7;  // a correction without a name: the acid label stays
  s.ProjectFileName = "";
  s.FlowUnit = FlowUSGPD;
  main()->refresh();
  EXPECT_TRUE(action("Calc")->isEnabled());
  EXPECT_EQ(label("Label4"), "Sodium Hydroxide");
  EXPECT_FALSE(action("fileSave")->isEnabled());
  EXPECT_FALSE(test::FindControl<QToolButton>(frame(), "Command7")->isEnabled());
  EXPECT_TRUE(test::FindControl<QToolButton>(frame(), "Command3")->isEnabled() ==
              Forms::isRegistered("RawWater"));
  EXPECT_EQ(frame()->caption(), "Orlena Scalora 3 - Unknown - 100.0USGPD");

  s.ProjectionDone = 0;
  main()->refresh();
  EXPECT_EQ(label("Label4"), "Acid Dosing");
  EXPECT_EQ(label("Label3"), "Antiscalant");

  // The Calculate command opens the projection window.
  action("Calc")->trigger();
  EXPECT_EQ(Forms::active()->formName(), "Calculated");
  // A design window without menus empties the frame's menu bar; the main
  // window brings its menus back.
  EXPECT_TRUE(frame()->menuBar()->actions().isEmpty());
  Forms::close("Calculated");
  EXPECT_EQ(Forms::active(), main());
  EXPECT_EQ(frame()->menuBar()->actions().size(), 6);
}

// The frame's caption shows the plant's flow with the locale's separator, as
// every box and caption beside it does; the plant's name stays as it was typed.
TEST_F(Shell, FrameCaptionShowsTheFlowInTheLocale) {
  const QLocale startLocale;
  const AtScopeEnd restore([&] { QLocale::setDefault(startLocale); });
  const struct {
    const char *locale, *flow;
  } cases[] = {{"en_US", "1234.5"}, {"de_DE", "1234,5"}, {"fr_FR", "1234,5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    Forms::resetForTests();
    State() = ProjectState();
    start();
    State().PlantName = "Unit 2.5, 1,000 m3";
    State().PermeateFlow = 1234.5;
    main()->refresh();
    EXPECT_EQ(frame()->caption(), QString("Orlena Scalora 3 - Unit 2.5, 1,000 m3 - ") + c.flow + "m3/hour");
  }
}

TEST_F(Shell, OpenReadsOnlyAProjectAndSetsItsNameAfterTheLoad) {
  start();
  State().PlantName = "On screen";
  State().ProjectSaved = 1;  // nothing to ask before replacing it
  const ProjectState before = State();
  const QString foreign = path("notes.scl");
  {
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some text\r\n");
  }
  MessageBoxScript boxes;
  FileDialogScript dialogs({path("missing.scl"), foreign, QString()});
  EXPECT_FALSE(OpenProject(OpenRoute::Menu));    // missing
  EXPECT_FALSE(OpenProject(OpenRoute::Toolbar)); // not a project
  EXPECT_FALSE(OpenProject(OpenRoute::Menu));    // cancelled
  ASSERT_EQ(boxes.shown().size(), 2u);           // one message for each failure
  EXPECT_TRUE(boxes.texts()[0].contains(path("missing.scl"))) << boxes.texts()[0].toStdString();
  EXPECT_TRUE(boxes.texts()[1].contains(foreign)) << boxes.texts()[1].toStdString();
  EXPECT_TRUE(State() == before);
  ASSERT_EQ(dialogs.asked().size(), 3u);
  EXPECT_EQ(dialogs.asked()[0].filter, "Scalora(*.scl)| *.scl");
  EXPECT_EQ(dialogs.asked()[0].defaultExt, "scl");
}

TEST_F(Shell, EveryRouteOfOpeningKeepsTheCoagulant) {
  // The work that follows a read sees the design as the route left it.
  static int16_t seen = -1;
  static bool added = false;
  if (!added) {
    added = true;
    AddProjectLoadedHandler([] { seen = State().CoagulantProduct; });
  }
  start();
  const QString file = writeProject("coag.scl", [](ProjectState& s) {
    ApplyStartupValues(s);
    s.CoagulantProduct = 3;
    s.PlantName = "Coag";
  });
  struct Case {
    std::function<bool()> open;
    int16_t coagulant;
  };
  const Case cases[] = {
      {[] { return OpenProject(OpenRoute::Menu); }, 3},
      {[] { return OpenProject(OpenRoute::Toolbar); }, 3},
      {[] { return OpenRecentProject(0); }, 3},
  };
  for (const Case& c : cases) {
    State().CoagulantProduct = 1;
    State().PlantName = "Before";
    State().ProjectSaved = 1;
    main()->refresh();
    FileDialogScript dialogs({file});
    ASSERT_TRUE(c.open());
    EXPECT_EQ(State().CoagulantProduct, c.coagulant);
    EXPECT_EQ(seen, c.coagulant);
    EXPECT_EQ(State().ProjectFileName.text(), file.toStdString());
    EXPECT_EQ(State().ProjectSaved, 1);
    // The recent items are up to date at once, whatever the route.
    EXPECT_EQ(action("recentfiles_0")->text(), file);
    // Whatever the route, the captions name the design just read.
    EXPECT_TRUE(frame()->caption().contains("Coag"));
  }
}

TEST_F(Shell, AReadOrNewRemovesTheOpenDesignWindowsWithoutStoringFromThem) {
  start();
  MessageBoxScript boxes;  // the old design is not saved first: No
  const QString file = writeProject("new.scl", [](ProjectState& s) {
    ApplyStartupValues(s);
    s.PlantName = "New Works";
    s.PhCorrection = 1;
    s.PermeateFlow = 250;
  });
  QToolButton* toolbarOpen = test::FindControl<QToolButton>(frame(), "Command1");
  const std::pair<const char*, std::function<void()>> routes[] = {
      {"toolbar", [&] { FileDialogScript d({file}); toolbarOpen->click(); }},
      {"menu", [&] { FileDialogScript d({file}); action("fileopen")->trigger(); }},
      {"recent", [&] { action("recentfiles_0")->trigger(); }},  // the file read before
  };
  for (const char* window : {"RawWater", "PlantInfo", "Coagulant"}) {
    for (const auto& [route, read] : routes) {
      ProjectState& s = State();
      s.PlantName = "Old";
      s.PhCorrection = 2;
      s.PermeateFlow = 80;
      main()->refresh();
      ASSERT_NE(Forms::show(window), nullptr);
      Forms::runQueue();
      read();
      Forms::runQueue();
      EXPECT_EQ(Forms::find(window), nullptr) << window << " " << route;
      // Whatever is activated next, nothing of the old design comes back.
      Forms::show("MainScl");
      Forms::runQueue();
      EXPECT_EQ(s.PlantName.text(), "New Works") << window << " " << route;
      EXPECT_EQ(s.PhCorrection.num(), 1) << window << " " << route;
      EXPECT_EQ(s.PermeateFlow.num(), 250) << window << " " << route;
      EXPECT_EQ(s.ProjectSaved, 1) << window << " " << route;
      EXPECT_TRUE(frame()->caption().contains("New Works")) << window << " " << route;
    }
  }
  // New: the old window goes, the plant window comes, the captions follow.
  ASSERT_NE(Forms::show("RawWater"), nullptr);
  Forms::runQueue();
  test::FindControl<QToolButton>(frame(), "Command2")->click();
  Forms::runQueue();
  EXPECT_EQ(Forms::find("RawWater"), nullptr);
  EXPECT_NE(Forms::find("PlantInfo"), nullptr);
  EXPECT_FALSE(frame()->caption().contains("New Works"));
}

TEST_F(Shell, AfterAReadOrNewTheMainWindowIsActiveWithItsMenus) {
  // The design window that goes was the active one and emptied the menu bar:
  // the main window takes the activation back, as when a window is closed.
  start();
  MessageBoxScript boxes;  // the old design is not saved first: No
  const QString file = writeProject("other.scl", [](ProjectState& s) { s.PlantName = "Other"; });
  QToolButton* toolbarOpen = test::FindControl<QToolButton>(frame(), "Command1");
  for (const char* window : {"Coagulant", "Calculated"}) {
    ASSERT_NE(Forms::show(window), nullptr);
    Forms::runQueue();
    ASSERT_EQ(Forms::active()->formName(), window);
    ASSERT_TRUE(frame()->menuBar()->actions().isEmpty());
    {
      FileDialogScript d({file});
      toolbarOpen->click();
    }
    Forms::runQueue();
    QApplication::processEvents();
    EXPECT_EQ(Forms::active(), main()) << window;
    EXPECT_EQ(frame()->menuBar()->actions().size(), 6) << window;
  }
  // New: the plant window it opens is the one in front.
  ASSERT_NE(Forms::show("Coagulant"), nullptr);
  Forms::runQueue();
  test::FindControl<QToolButton>(frame(), "Command2")->click();
  Forms::runQueue();
  QApplication::processEvents();
  ASSERT_NE(Forms::active(), nullptr);
  EXPECT_EQ(Forms::active()->formName(), "PlantInfo");
}

TEST_F(Shell, WorkAfterALoadRunsOnEveryRouteAndOnlyAfterASuccessfulRead) {
  static int runs = 0;
  static bool added = false;
  if (!added) {
    added = true;
    AddProjectLoadedHandler([] { ++runs; });
  }
  const QString file = writeProject("hook.scl", [](ProjectState& s) { ApplyStartupValues(s); });
  desktop.line = file.toStdString();
  runs = 0;
  start();
  EXPECT_EQ(runs, 1);  // the command line
  MessageBoxScript boxes;
  FileDialogScript dialogs({file, file, path("missing.scl")});
  OpenProject(OpenRoute::Menu);
  OpenProject(OpenRoute::Toolbar);
  OpenRecentProject(0);
  OpenProject(OpenRoute::Menu);  // missing: no run
  EXPECT_EQ(runs, 4);
}

TEST_F(Shell, RecentEntryWhoseFileIsGoneOffersToRemoveIt) {
  start();
  const QString kept = writeProject("kept.scl", [](ProjectState& s) { ApplyStartupValues(s); });
  const QString gone = path("moved away.scl");
  ProjectState& s = State();
  s.RecentProjectFiles[0] = "/d/first.scl";
  s.RecentProjectFiles[1] = gone.toStdString();
  s.RecentProjectFiles[2] = kept.toStdString();
  s.RecentProjectFiles[3] = "Empty";
  main()->refresh();
  const ProjectState before = State();
  {
    // No: the entry stays, nothing is read.
    MessageBoxScript boxes({MsgAnswer::No});
    EXPECT_FALSE(OpenRecentProject(1));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].contains(gone));
    EXPECT_TRUE(boxes.texts()[0].contains("Remove it from the list of recent files?"));
    EXPECT_TRUE(State() == before);
  }
  MessageBoxScript boxes({MsgAnswer::Yes});
  EXPECT_FALSE(OpenRecentProject(1));
  EXPECT_EQ(State().RecentProjectFiles[0], "/d/first.scl");
  EXPECT_EQ(State().RecentProjectFiles[1], kept.toStdString());
  EXPECT_EQ(State().RecentProjectFiles[2], "Empty");
  EXPECT_EQ(action("recentfiles_1")->text(), kept);
  EXPECT_FALSE(action("recentfiles_2")->isVisible());
  QFile saved(DataFile("saved.dat"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "\"/d/first.scl\"\r\n\"" + kept.toLocal8Bit() + "\"\r\n\"Empty\"\r\n\"Empty\"\r\n");
}

// A project that a save cut short in the middle of a rewrite cannot be read;
// its content before that save, kept in a backup beside it, is offered by
// name and opened as the project, not yet saved; saving it puts it back and
// the backup goes.
TEST_F(Shell, AProjectASaveCutShortOffersItsKeptContent) {
  start();
  const QString backup = cutShortWithItsBackup(), project = path("cut.scl");
  const ProjectState before = State();
  {
    MessageBoxScript boxes({MsgAnswer::No});
    FileDialogScript dialogs({project});
    EXPECT_FALSE(OpenProject(OpenRoute::Menu));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].contains(project));
    EXPECT_TRUE(boxes.texts()[0].contains("\"" + backup + "\""));
    EXPECT_TRUE(boxes.texts()[0].contains("A save of the project \"" + project + "\" was cut short"));
    const passwd* saver = ::getpwuid(::geteuid());
    ASSERT_NE(saver, nullptr);
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("A save of this project by ") + saver->pw_name +
                                          QStringLiteral(" was cut short. Its content before that save, of ") +
                                          QFileInfo(backup).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"))))
        << boxes.texts()[0].toStdString();
    EXPECT_TRUE(State() == before);
  }
  MessageBoxScript boxes({MsgAnswer::Yes});
  FileDialogScript dialogs({project});
  EXPECT_TRUE(OpenProject(OpenRoute::Menu));
  EXPECT_EQ(State().PlantName.text(), "Before the save");
  EXPECT_EQ(State().ProjectFileName.text(), project.toStdString());
  EXPECT_EQ(State().ProjectSaved, 0);
  EXPECT_EQ(State().RecentProjectFiles[0], project.toStdString());
  ASSERT_TRUE(SaveProjectCommand());
  EXPECT_FALSE(QFile::exists(backup));
  ProjectState reopened;
  ASSERT_TRUE(LoadProject(reopened, project.toStdString(), "").ok);
  EXPECT_EQ(reopened.PlantName.text(), "Before the save");
}

// A kept copy that a save that worked has retired by the time the open
// tells of it (as the start-up tells of the command line's project later)
// is not named: the project is read again, and opens.
TEST_F(Shell, AKeptCopyGoneBeforeTheMessageIsNotNamed) {
  start();
  const QString backup = cutShortWithItsBackup(), project = path("cut.scl");
  ProjectState scratch = State();
  const FileResult read = LoadProject(scratch, project.toStdString(), "");
  ASSERT_EQ(read.keptCopy, backup.toStdString());
  // A save that worked comes between.
  ProjectState whole = State();
  whole.PlantName = "Saved since";
  ASSERT_TRUE(SaveProject(whole, project.toStdString()).ok);
  EXPECT_FALSE(QFile::exists(backup));
  MessageBoxScript boxes;
  EXPECT_TRUE(TellOpenFailure(project.toStdString(), read));
  EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().value(0).toStdString();
  EXPECT_EQ(State().PlantName.text(), "Saved since");
  EXPECT_EQ(State().ProjectSaved, 1);
}

// A save refused before the project is touched (its folder takes no copy of
// the old content, and the project is another user's) says why and offers
// Save As; Yes saves the design under the name chosen.
TEST_F(Shell, ASaveRefusedBeforeTheFileIsTouchedOffersSaveAs) {
  start();
  ASSERT_TRUE(QDir().mkdir(path("locked")));
  const QString project = path("locked/p.scl");
  ProjectState first = State();
  first.PlantName = "First";
  ASSERT_TRUE(SaveProject(first, project.toStdString()).ok);
  const QByteArray folder = path("locked").toLocal8Bit();
  // The superuser, too, may add no file to an immutable folder.
  if (::geteuid() != 0 || std::system(("chattr +i '" + folder + "' 2>/dev/null").constData()) != 0)
    GTEST_SKIP() << "needs the superuser and a disk with immutable folders";
  // Another user's project, which the superuser may write.
  ASSERT_EQ(::chown(project.toLocal8Bit().constData(), 4101, 4101), 0);
  State().ProjectFileName = project.toStdString();
  State().PlantName = "Edited";
  State().ProjectSaved = 0;
  bool saved = false;
  {
    MessageBoxScript boxes({MsgAnswer::Yes});
    FileDialogScript dialogs({path("other.scl")});
    saved = SaveProjectCommand();
    std::system(("chattr -i '" + folder + "'").constData());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].contains("\"" + project + "\" could not be saved: its folder does not let you keep"));
    EXPECT_TRUE(boxes.texts()[0].endsWith("Save the project under another name?"));
  }
  std::system(("chattr -i '" + folder + "'").constData());
  EXPECT_TRUE(saved);
  EXPECT_EQ(State().ProjectFileName.text(), path("other.scl").toStdString());
  ProjectState again;
  ASSERT_TRUE(LoadProject(again, project.toStdString(), "").ok);
  EXPECT_EQ(again.PlantName.text(), "First");
  ASSERT_TRUE(LoadProject(again, path("other.scl").toStdString(), "").ok);
  EXPECT_EQ(again.PlantName.text(), "Edited");
}

TEST_F(Shell, SaveSaysWhichTextsWouldLoseCharacters) {
  start();
  const QString file = path("plant.scl");
  State().ProjectFileName = file.toStdString();
  State().PlantName = "Stacja Łódź";
  State().UserNote = "Gdańsk, pier 2";
  State().ProjectSaved = 0;
  {
    MessageBoxScript boxes({MsgAnswer::No});
    EXPECT_FALSE(SaveProjectCommand());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.texts()[0],
              "\"Project Title\" and \"Notes\" hold characters that cannot be kept in the file: each of "
              "them would be saved as \"?\".\n\nSave all the same?");
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(State().ProjectSaved, 0);
  }
  MessageBoxScript boxes({MsgAnswer::Yes});
  EXPECT_TRUE(SaveProjectCommand());
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(State().ProjectSaved, 1);

  // The preferences likewise: No keeps the window open and writes nothing.
  MessageBoxScript prefs({MsgAnswer::No});
  Forms::show("Preferences");
  Form* p = test::FindWindow("Preferences");
  test::FindControl<TextBox>(p, "Text1")->setText("Łukasz");
  test::FindControl<PictureButton>(p, "Command1")->click();
  ASSERT_EQ(prefs.shown().size(), 1u);
  EXPECT_TRUE(prefs.texts()[0].startsWith("\"User Name\" holds characters"));
  EXPECT_NE(Forms::find("Preferences"), nullptr);
  EXPECT_FALSE(QFile::exists(DataFile("scalora.dat")));
}

// After a save that wrote "?" for characters the file cannot keep, the
// design holds what the file holds: the open window and the captions show
// the "?" too, and leaving the window stores nothing of the old text.
TEST_F(Shell, ASaveThatLostCharactersShowsWhatTheFileHolds) {
  start();
  const QString file = path("plant.scl");
  State().ProjectFileName = file.toStdString();
  State().PlantName = "Ωmega Łódź 水";
  Forms::show("PlantInfo");
  ASSERT_EQ(test::FindControl<TextBox>("PlantInfo", "PName")->text(), "Ωmega Łódź 水");
  MessageBoxScript boxes({MsgAnswer::Yes});
  test::FindControl<QToolButton>(frame(), "Command7")->click();  // the toolbar's Save
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(State().PlantName.text(), "?mega ?ód? ?");
  EXPECT_EQ(State().ProjectSaved, 1);
  Form* plant = Forms::find("PlantInfo");
  ASSERT_NE(plant, nullptr);
  EXPECT_EQ(test::FindControl<TextBox>(plant, "PName")->text(), "?mega ?ód? ?");
  EXPECT_EQ(Forms::active(), plant);
  EXPECT_TRUE(frame()->caption().contains("?mega ?ód? ?")) << frame()->caption().toStdString();
  Forms::close("PlantInfo");
  EXPECT_EQ(State().PlantName.text(), "?mega ?ód? ?");
}

TEST_F(Shell, SaveWithoutARealNameIsSaveAsAndAsksBeforeReplacing) {
  start();
  for (const char* name : {"Unknown.scl", "Unknown", ""}) {
    State().ProjectFileName = name;
    State().ProjectSaved = 0;
    FileDialogScript dialogs;  // cancelled
    EXPECT_FALSE(SaveProjectCommand());
    EXPECT_EQ(dialogs.asked().size(), 1u) << name;
    EXPECT_TRUE(dialogs.asked()[0].save);
    EXPECT_EQ(State().ProjectFileName.text(), name);
    EXPECT_EQ(State().ProjectSaved, 0);
  }
  EXPECT_FALSE(QFile::exists("Unknown.scl"));

  // Save As over an existing file: No goes back to the dialog, Yes replaces.
  const QString existing = path("existing.scl");
  {
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
  }
  {
    MessageBoxScript boxes({MsgAnswer::No});
    FileDialogScript dialogs({existing, QString()});
    EXPECT_FALSE(SaveProjectAs());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.texts()[0].contains("already exists"));
    EXPECT_EQ(boxes.shown()[0].defaultButton, MsgAnswer::No);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
  }
  MessageBoxScript boxes({MsgAnswer::Yes});
  FileDialogScript dialogs({path("existing")});  // the default extension is added
  ASSERT_TRUE(SaveProjectAs());
  EXPECT_EQ(State().ProjectFileName.text(), existing.toStdString());
  EXPECT_EQ(State().ProjectSaved, 1);
  EXPECT_EQ(State().RecentProjectFiles[0], existing.toStdString());
  EXPECT_EQ(action("recentfiles_0")->text(), existing);
  EXPECT_TRUE(action("recentfiles_0")->isVisible());
  QFile saved(DataFile("saved.dat"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().startsWith("\"" + existing.toLocal8Bit() + "\"\r\n"));

  // Save under the real name writes there without a dialog.
  State().ProjectSaved = 0;
  FileDialogScript none;
  ASSERT_TRUE(SaveProjectCommand());
  EXPECT_TRUE(none.asked().empty());
  EXPECT_EQ(State().ProjectSaved, 1);
}

TEST_F(Shell, FailedSaveSaysSoAndLeavesTheFlags) {
  start();
  const std::string bad = path("no such folder/plant.scl").toStdString();
  State().ProjectFileName = bad;
  State().ProjectSaved = 0;
  {
    MessageBoxScript boxes;
    EXPECT_FALSE(SaveProjectCommand());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(State().ProjectSaved, 0);
  }
  State().ProjectFileName = "/elsewhere.scl";
  MessageBoxScript boxes;
  FileDialogScript dialogs({QString::fromStdString(bad)});
  EXPECT_FALSE(SaveProjectAs());
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(State().ProjectFileName.text(), "/elsewhere.scl");  // the name stays the old one
  EXPECT_EQ(State().ProjectSaved, 0);
  EXPECT_NE(State().RecentProjectFiles[0], bad);
}

// Leaving by any way out (File > Exit, the toolbar's X, the frame's close)
// with unsaved work asks what New and Open ask, with the same defaults: Yes
// saves first and leaves only when the save worked, No leaves without
// saving, Cancel stays. Without unsaved work it asks whether to leave.
TEST_F(Shell, LeavingWithUnsavedWorkOffersToSaveItFirst) {
  const QString mine = path("mine.scl");
  const std::string nowhere = path("no such folder/mine.scl").toStdString();
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"File > Exit", [&] { action("fileExit")->trigger(); }},
      {"toolbar", [&] { test::FindControl<QToolButton>(frame(), "Command4")->click(); }},
      {"frame's close", [&] { frame()->close(); }},
  };
  struct Case {
    const char* what;
    std::string file;  // ProjectFileName
    MsgAnswer answer;
    bool leaves, saves;
  };
  const Case cases[] = {
      {"Cancel stays", mine.toStdString(), MsgAnswer::Cancel, false, false},
      {"No leaves without saving", mine.toStdString(), MsgAnswer::No, true, false},
      {"Yes saves, then leaves", mine.toStdString(), MsgAnswer::Yes, true, true},
      {"Yes, but Save As is cancelled", "", MsgAnswer::Yes, false, false},
      {"Yes, but the save fails", nowhere, MsgAnswer::Yes, false, false},
  };
  for (const auto& [way, leave] : ways) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way) + ": " + c.what);
      Forms::resetForTests();
      QFile::remove(mine);
      ASSERT_NE(start(), nullptr);
      State().PlantName = "Mine";
      State().ProjectFileName = c.file;
      State().ProjectSaved = 0;
      MessageBoxScript boxes({c.answer});
      FileDialogScript dialogs;
      dialogs.cancel();
      leave();
      ASSERT_GE(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, "This project has not been saved.\nDo you want to save it first?");
      EXPECT_EQ(boxes.shown()[0].style, MsgStyle::ExclamationYesNoCancel);
      EXPECT_EQ(boxes.shown()[0].defaultButton, MsgAnswer::Yes);
      EXPECT_EQ(Forms::programEnded(), c.leaves);
      EXPECT_EQ(frame() == nullptr, c.leaves);
      EXPECT_EQ(QFile::exists(mine), c.saves);
      if (c.saves) {
        ProjectState back;
        ASSERT_TRUE(LoadProject(back, mine.toStdString(), {}).ok);
        EXPECT_EQ(back.PlantName.text(), "Mine");
      }
      if (!c.leaves) {
        EXPECT_EQ(State().ProjectSaved, 0);
      }
    }

    // Nothing to lose (saved, or the start-up design untouched): whether to
    // leave, No staying.
    for (const bool saved : {true, false}) {
      for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(std::string(way) + (saved ? ": saved" : ": untouched"));
        Forms::resetForTests();
        ASSERT_NE(start(), nullptr);
        if (saved) State().ProjectSaved = 1;
        MessageBoxScript boxes({answer});
        leave();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Do you really want to leave ?");
        EXPECT_EQ(boxes.shown()[0].title, "Exit ?");
        EXPECT_EQ(boxes.shown()[0].style, MsgStyle::YesNo);
        EXPECT_EQ(Forms::programEnded(), answer == MsgAnswer::Yes);
      }
    }
  }
}

TEST_F(Shell, PreferencesRoundTrip) {
  start();
  State().Region = kRegionAmerica;
  State().UnitSystem = UnitsUS;
  Forms::show("Preferences");
  Form* p = test::FindWindow("Preferences");
  auto* region = test::FindControl<ComboBox>(p, "Combo1");
  // No profile yet: the region in use is offered.
  EXPECT_EQ(region->text(), kRegionAmerica);
  EXPECT_EQ(test::FindControl<TextBox>(p, "Text1")->text(), "");
  test::FindControl<TextBox>(p, "Text1")->setText("Ann Lee");
  test::FindControl<TextBox>(p, "Text2")->setText("ann###lee@example.com");
  test::FindControl<TextBox>(p, "Text3")->setText("Waterworks Ltd");
  test::FindControl<MultiLineTextBox>(p, "Text4")->setText("1 Quay\nPort Town\nNorth");
  test::FindControl<TextBox>(p, "Text7")->setText("0123");
  region->setText(kRegionEurope);
  test::FindControl<PictureButton>(p, "Command1")->click();
  EXPECT_EQ(Forms::find("Preferences"), nullptr);
  EXPECT_EQ(State().Region, kRegionEurope);
  EXPECT_EQ(State().UnitSystem, UnitsMetric);
  EXPECT_EQ(State().UserName, "Ann Lee");
  EXPECT_EQ(State().UserEmail, "ann###lee@example.com");
  EXPECT_EQ(State().UserCompany, "Waterworks Ltd");

  // Read back; an e-mail address holding "###" is cut at the first one only.
  State().UserEmail = "old";
  Forms::show("Preferences");
  p = test::FindWindow("Preferences");
  EXPECT_EQ(test::FindControl<TextBox>(p, "Text1")->text(), "Ann Lee");
  EXPECT_EQ(test::FindControl<TextBox>(p, "Text2")->text(), "ann###lee@example.com");
  EXPECT_EQ(test::FindControl<MultiLineTextBox>(p, "Text4")->text(), "1 Quay\nPort Town\nNorth");
  EXPECT_EQ(test::FindControl<TextBox>(p, "Text5")->text(), "");
  EXPECT_EQ(test::FindControl<TextBox>(p, "Text7")->text(), "0123");
  EXPECT_EQ(test::FindControl<ComboBox>(p, "Combo1")->text(), kRegionEurope);

  // Turning to another window discards the edits and writes nothing.
  QFile file(DataFile("scalora.dat"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray onDisk = file.readAll();
  file.close();
  // The address's lines end in CR LF inside its quotes, as the file is read.
  EXPECT_TRUE(onDisk.contains("\"1 Quay\r\nPort Town\r\nNorth\"")) << onDisk.toStdString();
  test::FindControl<TextBox>(p, "Text1")->setText("Someone Else");
  test::FindControl<ComboBox>(p, "Combo1")->setText("Europe");
  Forms::show("MainScl");
  EXPECT_EQ(Forms::find("Preferences"), nullptr);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), onDisk);
  EXPECT_EQ(State().Region, kRegionEurope);

  // A region typed by hand is stored as typed and gives US units.
  Forms::show("Preferences");
  test::FindControl<ComboBox>("Preferences", "Combo1")->setText("Europe");
  test::FindControl<PictureButton>("Preferences", "Command1")->click();
  EXPECT_EQ(State().Region, "Europe");
  EXPECT_EQ(State().UnitSystem, UnitsUS);
}

TEST_F(Shell, HelpWindows) {
  start();
  action("About")->trigger();
  Form* about = Forms::find("frmabout");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(test::FindControl<Label>(about, "Label1")->text(), QString("Version ") + kProgramVersion);
  action("contacting")->trigger();
  Form* contacts = Forms::find("Contacts");
  ASSERT_NE(contacts, nullptr);
  EXPECT_EQ(test::FindControl<Label>(contacts, "Label3")->text(),
            "Please contact our office for details of our world wide distribution network");
  EXPECT_EQ(TwipsGeometry(contacts).size(), QSize(4335, 5910));
  // Clicking the main window closes the contacts window, not the about window.
  Forms::show("MainScl");
  EXPECT_EQ(Forms::find("Contacts"), nullptr);
  EXPECT_EQ(Forms::find("frmabout"), about);
  test::FindControl<PictureButton>(about, "Command1")->click();
  EXPECT_EQ(Forms::find("frmabout"), nullptr);

  MessageBoxScript boxes;
  action("mnuContents")->trigger();
  test::FindControl<QToolButton>(frame(), "Command6")->click();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, "For help and advice, please contact Orlena Technologies");
  EXPECT_EQ(boxes.shown()[1].title, "Help");
}

TEST_F(Shell, PlacesSizesAndFontsAsDesigned) {
  start();
  // The toolbar strip and its buttons.
  EXPECT_EQ(test::FindControl<QWidget>(frame(), "Toolbar")->height(), Px(372));
  for (const char* b : {"Command2", "Command1", "Command7", "Command5", "Command3", "Command6", "Command4"})
    EXPECT_EQ(test::FindControl<QToolButton>(frame(), b)->size(), QSize(Px(360), Px(360))) << b;

  // At its designed size, worked out while the menu bar is still empty (as
  // the frame's load step finds it), the frame shows the main window whole
  // below the menu bar with the main window's menus: no scroll bars.
  const QList<QAction*> menus = frame()->menuBar()->actions();
  frame()->menuBar()->clear();
  const QSize designed = frame()->designedSize();
  frame()->menuBar()->addActions(menus);
  frame()->resize(designed);
  QApplication::processEvents();
  QMdiArea* area = frame()->area();
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(area->viewport()->rect().contains(main()->outerWindow()->geometry()));

  // The preferences window's labels stand level with their boxes.
  Forms::show("Preferences");
  Form* p = test::FindWindow("Preferences");
  const std::pair<const char*, int> rows[] = {{"Label1", 240},  {"Label8", 720},  {"Label3", 1200},
                                              {"Label4", 1680}, {"Label5", 2760}, {"Label6", 3240},
                                              {"Label7", 3720}, {"Label2", 4200}};
  for (const auto& [name, y] : rows)
    EXPECT_EQ(TwipsGeometry(test::FindControl<Label>(p, name)).topLeft(), QPoint(120, y)) << name;
  Forms::close("Preferences");

  // The about window's labels are bold, not italic like the window's own font.
  Forms::show("frmabout");
  Form* about = test::FindWindow("frmabout");
  const QFont name = test::FindControl<Label>(about, "Label2")->font();
  const QFont version = test::FindControl<Label>(about, "Label1")->font();
  EXPECT_TRUE(name.bold());
  EXPECT_FALSE(name.italic());
  EXPECT_DOUBLE_EQ(name.pointSizeF(), 12);
  EXPECT_TRUE(version.bold());
  EXPECT_FALSE(version.italic());
  EXPECT_DOUBLE_EQ(version.pointSizeF(), 8.25);
  Forms::close("frmabout");

  // The contacts window takes the frame's place on the screen as its place
  // in the client area: 80 twips right of it and 100 twips above it...
  frame()->resize(1280, 1000);
  frame()->move(Px(2400), Px(1500));
  Forms::show("Contacts");
  EXPECT_EQ(test::FindWindow("Contacts")->outerWindow()->pos(), QPoint(Px(2400 + 80), Px(1500 - 100)));
  Forms::close("Contacts");
  // ...as far as it stays whole in the client area with its OK in sight: a
  // frame low on the screen, or at its very top (a place above the area).
  for (const QPoint at : {QPoint(Px(2400), Px(9000)), QPoint(0, 0)}) {
    frame()->move(at);
    Forms::show("Contacts");
    Form* contacts = test::FindWindow("Contacts");
    const QRect area = frame()->area()->viewport()->rect();
    EXPECT_TRUE(area.contains(contacts->outerWindow()->geometry())) << at.y();
    QWidget* ok = test::FindControl<QWidget>(contacts, "Command1");
    EXPECT_TRUE(area.contains(QRect(ok->mapTo(frame()->area()->viewport(), QPoint(0, 0)), ok->size())));
    Forms::close("Contacts");
  }
}

TEST_F(Shell, NewProjectionResetsTheHeaderAndFifteenIons) {
  start();
  MessageBoxScript boxes;  // the old design is not saved first: No
  ProjectState& s = State();
  for (int i = 0; i <= 17; ++i) s.RawAnalysis[i] = 5;
  s.PlantName = "Old";
  s.TrainCount = 3;
  MDImain::NewProjection();
  EXPECT_EQ(s.RawAnalysis[SiO2].num(), 0);
  EXPECT_EQ(s.RawAnalysis[PO4].num(), 5);
  EXPECT_EQ(s.RawAnalysis[CO3].num(), 5);
  EXPECT_EQ(s.ProjectFileName.text(), "Unknown");
  EXPECT_EQ(s.PlantName.text(), "Unknown");
  EXPECT_EQ(s.UserNote.text(), "Unknown");
  EXPECT_EQ(s.PermeateFlow.num(), 0);
  EXPECT_EQ(s.WaterSourceText.text(), "");
  EXPECT_EQ(s.TrainCount, 3);
}

TEST_F(Shell, PrinterSetupChangesScalorasPrinterOnly) {
  start();
  PrinterSetupScript printer;
  printer.cancel();
  printer.choose("Plotter 2");
  action("options")->trigger();
  action("options")->trigger();
  // Both went to Scalora's own printer set-up (a printer that does not
  // exist here cannot be chosen, so only the calls are seen).
  EXPECT_EQ(printer.shown(), 2);
}

// Without a script, the set-up is a dialog of printer, paper and orientation
// whose accept button reads "OK"; it offers nothing of a print job (no page
// range, no copies) and sets Scalora's own printer.
TEST_F(Shell, PrinterSetupIsASetUpDialogWithOk) {
  start();
  QPrinter& printer = ProgramPrinter();
  const QPageLayout before = printer.pageLayout();
  const QString printerBefore = printer.printerName();
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  QString okText, title;
  int spinBoxes = -1;
  bool hasPrinterList = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<PrinterSetupDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    title = dlg->windowTitle();
    auto* buttons = dlg->findChild<QDialogButtonBox*>("Buttons");
    ASSERT_NE(buttons, nullptr);
    okText = buttons->button(QDialogButtonBox::Ok)->text();
    spinBoxes = static_cast<int>(dlg->findChildren<QSpinBox*>().size());
    hasPrinterList = dlg->findChild<QComboBox*>("Printer") != nullptr;
    auto* paper = dlg->findChild<QComboBox*>("Paper");
    ASSERT_NE(paper, nullptr);
    for (int i = 0; i < paper->count(); ++i)
      if (paper->itemData(i).value<QPageSize>().id() == QPageSize::Letter) paper->setCurrentIndex(i);
    dlg->findChild<QRadioButton*>("Landscape")->setChecked(true);
    buttons->button(QDialogButtonBox::Ok)->click();
  });
  action("options")->trigger();
  EXPECT_EQ(title, "Printer Setup");
  EXPECT_EQ(okText, "OK");
  EXPECT_EQ(spinBoxes, 0);
  EXPECT_TRUE(hasPrinterList);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

  // Cancel changes nothing.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<PrinterSetupDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->findChild<QComboBox*>("Paper")->setCurrentIndex(0);
    dlg->findChild<QDialogButtonBox*>("Buttons")->button(QDialogButtonBox::Cancel)->click();
  });
  action("options")->trigger();
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
  printer.setPageLayout(before);
  printer.setPrinterName(printerBefore);
}

// The shell's windows as the user sees them, written as pictures into the
// folder named by SCALORA_SCREENSHOTS (mainscl.png, splash.png, ...).
TEST_F(Shell, Screenshots) {
  const QString dir = QString::fromLocal8Bit(qgetenv("SCALORA_SCREENSHOTS"));
  if (dir.isEmpty()) GTEST_SKIP() << "set SCALORA_SCREENSHOTS to a folder to write the pictures";
  Forms::show("frmSplash");
  QApplication::processEvents();
  EXPECT_TRUE(test::FindWindow("frmSplash")->grab().save(dir + "/splash.png"));
  test::FindWindow<frmSplash>("frmSplash")->handOver();
  State().ProjectionDone = 1;
  State().PhCorrection = 1;
  State().CoagulantProduct = 1;
  State().RecentProjectFiles[0] = "/home/ann/designs/harbour.scl";
  main()->refresh();
  frame()->resize(1000, 660);  // the offscreen screen is smaller than a desktop
  frame()->show();
  QApplication::processEvents();
  EXPECT_TRUE(frame()->grab().save(dir + "/mainscl.png"));
  for (const char* w : {"Preferences", "frmabout", "Contacts"}) {
    Forms::show(w);
    QApplication::processEvents();
    EXPECT_TRUE(frame()->grab().save(dir + "/" + QString::fromLatin1(w).toLower() + ".png"));
    Forms::close(w);
  }
  PrinterSetupDialog setup(ProgramPrinter());
  setup.show();
  QApplication::processEvents();
  EXPECT_TRUE(setup.grab().save(dir + "/printersetup.png"));
}

}  // namespace

#pragma once
// Drives the real program as a user does: a desktop of the test's own, the
// frame and its windows found by name, clicks, keys, the tab order and the
// menu bar. The end-to-end window tests derive their fixtures from UserDriver.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <optional>
#include <string>

#include "app/form_list.h"
#include "core/ui/main_scl.h"
#include "core/ui/mdi_main.h"
#include "core/ui/splash.h"
#include "core/startup.h"
#include "core/state.h"
#include "platform/forms.h"
#include "platform/system.h"
#include "support/find_control.h"
#include "support/run_tool.h"

namespace scl::test {

using ui::Form;
using ui::DataFolder;
using ui::Forms;

// A desktop of the test's own: settings in memory, the data folder in a
// temporary folder, no command line.
class RoadDesktop : public StartupEnvironment {
 public:
  std::map<std::string, std::string> settings;
  std::string folder;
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
  bool writeFileAssociation() override { return true; }
  std::string dataFolder() override { return folder; }
  std::string commandLine() override { return {}; }
};

class UserDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    RegisterForms();
    desktop_.folder = DataFolder().toStdString();
    frmSplash::SetEnvironment(&desktop_);
    State() = ProjectState();
  }
  void TearDown() override {
    Forms::resetForTests();
    frmSplash::SetEnvironment(nullptr);
    qputenv("HOME", oldHome_);
  }

  // The frame, the main window and a window's control; one that is not
  // there ends the test (support/find_control.h).
  MDImain* frame(std::source_location at = std::source_location::current()) {
    return FindWindow<MDImain>("MDImain", at);
  }
  MainScl* main(std::source_location at = std::source_location::current()) {
    return FindWindow<MainScl>("MainScl", at);
  }
  template <class T = QWidget>
  T* control(const char* form, const QString& name, std::source_location at = std::source_location::current()) {
    return FindControl<T>(form, name, at);
  }
  static QWidget* focused() { return QApplication::focusWidget(); }
  static QString focusedName() { return focused() ? focused()->objectName() : QString("(none)"); }
  // Each step ends when the program is idle again.
  static void settle() {
    Forms::runQueue();
    QApplication::processEvents();
  }
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
    settle();
  }
  // Types into the box that has the focus, as the keyboard does.
  void type(const QString& keys) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClicks(focused(), keys);
  }
  void key(Qt::Key k) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), k);
    settle();
  }
  void tab() { key(Qt::Key_Tab); }
  // Tabs until the named control has the focus (at most `limit` steps): the
  // tab order takes the user there.
  void tabTo(const QString& name, int limit = 60) {
    for (int i = 0; i < limit && focusedName() != name; ++i) tab();
    ASSERT_EQ(focusedName(), name);
  }
  // Opens a menu of the frame's menu bar with the mouse and clicks an item
  // (an empty item: the bar's title is a command of its own).
  void menu(const QString& title, const QString& item) {
    QMenuBar* bar = frame()->menuBar();
    QAction* top = nullptr;
    for (QAction* a : bar->actions())
      if (a->text() == title) top = a;
    ASSERT_NE(top, nullptr) << title.toStdString();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    if (item.isEmpty()) {  // a command of the bar itself
      settle();
      return;
    }
    QMenu* m = top->menu();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([m] { return m->isVisible(); }, 2000)) << title.toStdString();
    QAction* target = nullptr;
    for (QAction* a : m->actions())
      if (a->text() == item) target = a;
    ASSERT_NE(target, nullptr) << item.toStdString();
    ASSERT_TRUE(target->isEnabled()) << item.toStdString();
    QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(target).center());
    settle();
  }

  // From the splash to the frame, on a desktop's screen, larger than the test screen.
  void startTheProgram() {
    Forms::show("frmSplash");
    settle();
    click(control("frmSplash", "Command1"));
    ASSERT_NE(main(), nullptr);
    QApplication::setActiveWindow(frame());
    frame()->resize(1280, 1000);
    settle();
  }

  RoadDesktop desktop_;
  QTemporaryDir home_, files_;
  QByteArray oldHome_;
};

}  // namespace scl::test

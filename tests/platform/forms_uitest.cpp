// The program-level activation of the forms layer, with a real MDI frame.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QAbstractButton>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "platform/controls.h"
#include "support/find_control.h"
#include "support/qt_print.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

using namespace scl::ui;

namespace {

QStringList g_log;

class TestFrame : public Form {
 public:
  TestFrame() : Form("TFrame", FormKind::Frame) {}
  QMdiArea* area = nullptr;
  QPushButton* tool = nullptr;

 protected:
  void onLoad() override {
    auto* lay = new QVBoxLayout(this);
    tool = new QPushButton("tool", this);
    tool->setObjectName("tool");
    area = new QMdiArea(this);
    lay->addWidget(tool);
    lay->addWidget(area);
    resize(900, 700);
    Forms::setMdiArea(area, this);
  }
};

// A form that logs its steps, with one text box; behaviour is switched by
// the static flags below.
struct Behaviour {
  bool closeOnDeactivate = false;
  bool hideOnDeactivate = false;
  QString showOnActivate;
  bool refuseUnload = false;
};
QHash<QString, Behaviour> g_behaviour;
bool g_gateOpen = true;  // what the gate of form "G" answers

class LogForm : public Form {
 public:
  LogForm(const QString& name, FormKind kind) : Form(name, kind) {}

 protected:
  void onLoad() override {
    g_log << formName() + ".load";
    auto* t = Make<TextBox>(this, "Text1", 120, 120, 1500, 330);
    connect(t, &TextBox::gotFocus, this, [this] { g_log << formName() + ".Text1.got"; });
    connect(t, &TextBox::lostFocus, this, [this] { g_log << formName() + ".Text1.lost"; });
    setDesignSize(6000, 4000);
  }
  void onActivate() override {
    g_log << formName() + ".activate";
    const Behaviour b = g_behaviour.value(formName());
    if (!b.showOnActivate.isEmpty()) {
      Forms::show(b.showOnActivate);
      g_log << formName() + ".activate.end";
    }
  }
  void onDeactivate() override {
    g_log << formName() + ".deactivate";
    const Behaviour b = g_behaviour.value(formName());
    if (b.closeOnDeactivate) closeForm();
    if (b.hideOnDeactivate) hideForm();
  }
  bool onQueryUnload() override {
    g_log << formName() + ".queryunload";
    return !g_behaviour.value(formName()).refuseUnload;
  }
  void onUnload() override { g_log << formName() + ".unload"; }
};

// A window built out of reading order, with a frame, a Cancel button and an
// OK button at the bottom.
class KeysForm : public Form {
 public:
  KeysForm(const QString& name, FormKind kind) : Form(name, kind) {}
  QStringList pressed;

 protected:
  void onLoad() override {
    auto* cancel = Make<PictureButton>(this, "Cancel", 2600, 2400, 1215, 495);
    Make<TextBox>(this, "Text2", 3000, 630, 1500, 330);  // level with the frame's top
    auto* ok = Make<PictureButton>(this, "OK", 1200, 2400, 1215, 495);
    auto* frame = Make<Frame>(this, "Frame1", 120, 600, 2400, 1500);
    Make<TextBox>(frame, "Text4", 120, 840, 1500, 330);
    Make<TextBox>(frame, "Text3", 120, 300, 1500, 330);
    auto* first = Make<TextBox>(this, "Text1", 120, 120, 1500, 330);
    connect(first, &TextBox::lostFocus, this, [this] { pressed << "Text1.lost"; });
    connect(ok, &PictureButton::click, this, [this] { pressed << "OK"; });
    connect(cancel, &PictureButton::click, this, [this] { pressed << "Cancel"; });
    if (formName() == "Keys") setCancelButton(cancel);
    else setEscapeCloses(true);
    setDesignSize(6000, 3300);
  }
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      registered = true;
      Forms::add<TestFrame>("TFrame");
      for (const char* n : {"A", "B", "C", "D"})
        Forms::add(n, [n] { return new LogForm(n, FormKind::MdiMaximised); });
      Forms::add("Main", [] { return new LogForm("Main", FormKind::MdiFixed); });
      Forms::add("Print", [] { return new LogForm("Print", FormKind::TopLevelMaximised); });
      Forms::add("Keys", [] { return new KeysForm("Keys", FormKind::MdiMaximised); });
      Forms::add("KeysSmall", [] { return new KeysForm("KeysSmall", FormKind::MdiChild); });
      Forms::add("G", [] { return new LogForm("G", FormKind::MdiMaximised); });
      Forms::setShowGate("G", [] {
        g_log << "G.gate";
        return g_gateOpen;
      });
    }
    g_log.clear();
    g_behaviour.clear();
    g_gateOpen = true;
    frame = static_cast<TestFrame*>(Forms::show("TFrame"));
    QApplication::setActiveWindow(frame);
    Forms::show("Main");
    g_log.clear();
  }
  void TearDown() override { Forms::resetForTests(); }
  TextBox* text(const QString& form) { return scl::test::FindControl<TextBox>(form, "Text1"); }
  TestFrame* frame = nullptr;
};

TEST_F(FormsTest, EachFormExistsOnceAndLoadsOnFirstShow) {
  Form* a = Forms::show("A");
  Forms::show("B");
  EXPECT_EQ(Forms::show("A"), a);
  // The activated form's first control takes the focus after its activation.
  EXPECT_EQ(g_log, QStringList({"A.load", "Main.Text1.lost", "Main.deactivate", "A.activate",
                                "A.Text1.got", "B.load", "A.Text1.lost", "A.deactivate",
                                "B.activate", "B.Text1.got", "B.Text1.lost", "B.deactivate",
                                "A.activate", "A.Text1.got"}));
  EXPECT_EQ(Forms::active(), a);
  g_log.clear();
  Forms::show("A");  // the active form: nothing happens
  EXPECT_TRUE(g_log.isEmpty());
  EXPECT_EQ(Forms::show("NoSuchWindow"), nullptr);
}

TEST_F(FormsTest, ClosingFromDeactivationIsQueuedUntilTheSwitchEnds) {
  g_behaviour["C"].closeOnDeactivate = true;
  Forms::show("C");
  g_log.clear();
  Forms::show("A");
  EXPECT_EQ(g_log, QStringList({"A.load", "C.Text1.lost", "C.deactivate", "A.activate",
                                "A.Text1.got", "C.queryunload", "C.unload"}));
  EXPECT_EQ(Forms::find("C"), nullptr);
  EXPECT_EQ(Forms::active()->formName(), "A");
}

TEST_F(FormsTest, ShowingFromActivationIsQueued) {
  g_behaviour["D"].showOnActivate = "B";
  Forms::show("D");
  EXPECT_EQ(g_log, QStringList({"D.load", "Main.Text1.lost", "Main.deactivate", "D.activate",
                                "D.activate.end", "D.Text1.got", "B.load", "D.Text1.lost",
                                "D.deactivate", "B.activate", "B.Text1.got"}));
}

TEST_F(FormsTest, ClosingTheActiveFormActivatesTheOneBelow) {
  Forms::show("A");
  g_log.clear();
  EXPECT_TRUE(Forms::close("A"));
  EXPECT_EQ(g_log, QStringList({"A.queryunload", "A.unload", "Main.activate", "Main.Text1.got"}));
  EXPECT_EQ(Forms::active()->formName(), "Main");

  g_behaviour["B"].refuseUnload = true;
  Forms::show("B");
  EXPECT_FALSE(Forms::close("B"));
  EXPECT_NE(Forms::find("B"), nullptr);
  // The title bar's close button goes through the same steps.
  g_log.clear();
  scl::test::FindWindow("B")->outerWindow()->close();
  EXPECT_EQ(g_log, QStringList({"B.queryunload"}));
  EXPECT_NE(Forms::find("B"), nullptr);
}

TEST_F(FormsTest, HiddenFormKeepsItsStateAndComesBack) {
  g_behaviour["B"].hideOnDeactivate = true;
  Form* b = Forms::show("B");
  text("B")->setText("kept");
  Forms::show("A");
  EXPECT_FALSE(b->outerWindow()->isVisible());
  EXPECT_EQ(Forms::find("B"), b);
  g_log.clear();
  EXPECT_EQ(Forms::show("B"), b);
  EXPECT_EQ(g_log, QStringList({"A.Text1.lost", "A.deactivate", "B.activate", "B.Text1.got"}));
  EXPECT_EQ(text("B")->text(), "kept");
}

// A window's gate is asked before every show of it, a queued one when it
// runs and a hidden window's too; a closed gate leaves everything as it was.
TEST_F(FormsTest, AClosedGateLeavesTheWindowUnshown) {
  g_gateOpen = false;
  EXPECT_EQ(Forms::show("G"), nullptr);
  EXPECT_EQ(g_log, QStringList({"G.gate"}));
  EXPECT_EQ(Forms::find("G"), nullptr);
  EXPECT_EQ(Forms::active()->formName(), "Main");

  g_log.clear();
  g_behaviour["D"].showOnActivate = "G";
  Forms::show("D");
  EXPECT_EQ(g_log, QStringList({"D.load", "Main.Text1.lost", "Main.deactivate", "D.activate", "D.activate.end",
                                "D.Text1.got", "G.gate"}));
  EXPECT_EQ(Forms::find("G"), nullptr);
  EXPECT_EQ(Forms::active()->formName(), "D");

  g_gateOpen = true;
  g_behaviour["G"].hideOnDeactivate = true;
  Form* g = Forms::show("G");
  ASSERT_NE(g, nullptr);
  Forms::show("A");
  EXPECT_FALSE(g->outerWindow()->isVisible());
  g_log.clear();
  g_gateOpen = false;
  EXPECT_EQ(Forms::show("G"), nullptr);
  EXPECT_EQ(g_log, QStringList({"G.gate"}));
  EXPECT_FALSE(g->outerWindow()->isVisible());
  EXPECT_EQ(Forms::active()->formName(), "A");
  g_gateOpen = true;
}

TEST_F(FormsTest, LostFocusRunsBeforeTheFormIsDeactivated) {
  Forms::show("A");
  text("A")->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(g_log.contains("A.Text1.got")) << g_log.join(", ").toStdString();
  g_log.clear();
  Forms::show("B");
  EXPECT_EQ(g_log,
            QStringList({"B.load", "A.Text1.lost", "A.deactivate", "B.activate", "B.Text1.got"}));

  // Clicking into the other form's box: lost focus, deactivate, activate, got focus.
  SetFocus(text("B"));
  g_log.clear();
  scl::test::FindWindow("A")->outerWindow()->show();
  SetFocus(text("A"));
  EXPECT_EQ(g_log, QStringList({"B.Text1.lost", "B.deactivate", "A.activate", "A.Text1.got"}));
}

TEST_F(FormsTest, DialogsAndOtherProgramsDoNotDeactivate) {
  Forms::show("A");
  text("A")->setFocus(Qt::MouseFocusReason);
  g_log.clear();

  // A dialog of the program (message box, file dialog) takes the focus.
  QDialog dlg(frame);
  auto* edit = new QLineEdit(&dlg);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  edit->setFocus(Qt::ActiveWindowFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), edit);
  dlg.close();
  QApplication::setActiveWindow(frame);
  text("A")->setFocus(Qt::ActiveWindowFocusReason);
  QApplication::processEvents();

  // Another application: no window of ours is active.
  QApplication::setActiveWindow(nullptr);
  QApplication::processEvents();
  QApplication::setActiveWindow(frame);
  QApplication::processEvents();

  EXPECT_TRUE(g_log.isEmpty()) << g_log.join(", ").toStdString();
  EXPECT_EQ(Forms::active()->formName(), "A");
}

TEST_F(FormsTest, FrameToolbarTakesTheFocusButNotTheActivation) {
  Forms::show("A");
  text("A")->setFocus(Qt::MouseFocusReason);
  g_log.clear();
  frame->tool->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(g_log, QStringList({"A.Text1.lost"}));
  EXPECT_EQ(Forms::active()->formName(), "A");
}

TEST_F(FormsTest, TopLevelWindowTakesPartInTheSameActivation) {
  Forms::show("A");
  g_behaviour["Print"].closeOnDeactivate = true;
  Form* p = Forms::show("Print");
  EXPECT_TRUE(p->isWindow());
  EXPECT_EQ(Forms::active(), p);
  g_log.clear();
  // Back to the frame (its toolbar): the print window loses activation.
  QApplication::setActiveWindow(frame);
  frame->tool->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(g_log, QStringList({"Print.deactivate", "A.activate", "Print.queryunload",
                                "Print.unload"}));
  EXPECT_EQ(Forms::find("Print"), nullptr);
}

TEST_F(FormsTest, TopLevelWindowStaysActiveWhileTheChildBelowHidesOrCloses) {
  // The projection hides and the analysis closes when they lose activation;
  // the focus Qt moves off them as they go is no switch of the user's.
  g_behaviour["Print"].closeOnDeactivate = true;
  for (auto leaving : {&Behaviour::hideOnDeactivate, &Behaviour::closeOnDeactivate}) {
    g_behaviour["B"] = Behaviour();
    g_behaviour["B"].*leaving = true;
    Form* b = Forms::show("B");
    // A second control, for Qt to move the focus to as the window goes.
    if (!b->findChild<TextBox*>("Text2")) Make<TextBox>(b, "Text2", 120, 600, 1500, 330)->show();
    SetFocus(text("B"));
    g_log.clear();
    Form* p = Forms::show("Print");
    Forms::runQueue();
    EXPECT_EQ(Forms::find("Print"), p) << g_log.join(", ").toStdString();
    EXPECT_EQ(Forms::active(), p);
    EXPECT_FALSE(g_log.contains("Print.deactivate")) << g_log.join(", ").toStdString();
    Forms::close("Print");
    EXPECT_EQ(Forms::active()->formName(), "Main");
  }
}

TEST_F(FormsTest, TabGoesByReadingOrderAFrameReadWhole) {
  Form* k = Forms::show("Keys");
  QStringList chain;
  QWidget* w = k->findChild<QWidget*>("Text1");
  for (int i = 0; i < 6 && w; ++i, w = w->nextInFocusChain()) chain << w->objectName();
  EXPECT_EQ(chain, QStringList({"Text1", "Text3", "Text4", "Text2", "OK", "Cancel"}));
  // The window opens on the top left control.
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "Text1");
}

TEST_F(FormsTest, EnterPressesTheFocusedButtonAndEscapeTheCancel) {
  auto* k = static_cast<KeysForm*>(Forms::show("Keys"));
  SetFocus(k->findChild<QWidget*>("OK"));
  k->pressed.clear();
  for (const char* b : {"OK", "Cancel"}) {
    SetFocus(k->findChild<QWidget*>(b));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  }
  EXPECT_EQ(k->pressed, QStringList({"OK", "OK", "Cancel", "Cancel"}));
  // Enter in a box presses nothing.
  k->pressed.clear();
  SetFocus(k->findChild<QWidget*>("Text1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(k->pressed.isEmpty());
  // Escape from a box: the box is left first, as a click on Cancel leaves it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(k->pressed, QStringList({"Text1.lost", "Cancel"}));

  // A small window without a Cancel closes on Escape as its close button
  // closes it: through its query-unload.
  Forms::show("KeysSmall");
  SetFocus(scl::test::FindControl<QWidget>("KeysSmall", "Text2"));
  g_log.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  Forms::runQueue();
  EXPECT_EQ(Forms::find("KeysSmall"), nullptr);
}

TEST_F(FormsTest, AWindowLargerThanTheClientAreaScrollsToTheFocusedControl) {
  Form* k = Forms::show("Keys");
  QApplication::processEvents();
  QScrollArea* scroller = k->scroller();
  ASSERT_NE(scroller, nullptr);
  EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
  // The frame made smaller than the window: scroll bars, and the form keeps
  // its design size, so nothing is squeezed or cut.
  frame->resize(260, 220);
  QApplication::processEvents();
  EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
  EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
  EXPECT_GE(k->height(), Px(3300));
  for (const char* name : {"Cancel", "Text1", "OK"}) {
    QWidget* c = k->findChild<QWidget*>(name);
    SetFocus(c);
    QApplication::processEvents();
    const QRect shown(c->mapTo(scroller->viewport(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(scroller->viewport()->rect().contains(shown)) << name;
  }
}

TEST(MessageBoxScript, AnswersInOrderAndRecordsTextsAndTitles) {
  MessageBoxScript script({MsgAnswer::Yes});
  EXPECT_EQ(MsgBox("Really?", MsgStyle::YesNo, "Exit ?"), MsgAnswer::Yes);
  EXPECT_EQ(MsgBox("Again?", MsgStyle::YesNo, "Exit ?"), MsgAnswer::No);  // queue empty
  EXPECT_EQ(MsgBox("Note"), MsgAnswer::Ok);
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.texts(), QStringList({"Really?", "Again?", "Note"}));
  EXPECT_EQ(script.shown()[2].title, "Orlena Scalora");
  EXPECT_EQ(script.shown()[2].style, MsgStyle::ExclamationOk);
  EXPECT_EQ(script.unanswered(), 1);
}

// The real box: Enter presses the button the question names as its default,
// and Escape is always No.
TEST(MessageBox, EnterPressesTheQuestionsDefaultAndEscapeIsNo) {
  struct Case {
    MsgAnswer defaultButton;
    int key;
    MsgAnswer expected;
  };
  const Case cases[] = {
      {MsgAnswer::No, Qt::Key_Return, MsgAnswer::No},
      {MsgAnswer::Yes, Qt::Key_Return, MsgAnswer::Yes},
      {MsgAnswer::Yes, Qt::Key_Escape, MsgAnswer::No},
  };
  for (const Case& c : cases) {
    bool pressed = false;
    std::function<void()> press;
    press = [&] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(c.key));
        pressed = true;
      } else {
        QTimer::singleShot(10, press);
      }
    };
    QTimer::singleShot(0, press);
    EXPECT_EQ(MsgBox("Lose the work?", MsgStyle::YesNo, "Question", c.defaultButton), c.expected)
        << int(c.defaultButton) << " " << c.key;
    EXPECT_TRUE(pressed);
  }
}

TEST(MessageBox, SaveFirstQuestionHasYesAsDefaultAndEscapeCancels) {
  // The real box: Enter takes the default button, which loses nothing; Escape
  // is Cancel, which keeps everything.
  struct Case {
    Qt::Key key;
    MsgAnswer answer;
  };
  for (const Case c : {Case{Qt::Key_Return, MsgAnswer::Yes}, Case{Qt::Key_Escape, MsgAnswer::Cancel}}) {
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
      ASSERT_NE(box->defaultButton(), nullptr);
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
      QTest::keyClick(box, c.key);
    });
    EXPECT_EQ(MsgBox("Save it first?", MsgStyle::ExclamationYesNoCancel), c.answer);
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Cancel", "No", "Yes"}));
  }
}

}  // namespace

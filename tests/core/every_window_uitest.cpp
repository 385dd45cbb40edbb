// Every window as the keyboard and a small screen meet it, through the real
// frame: Tab goes by reading order, and at the frame's opening size (and in a
// frame smaller than a window) the bottom rows and the OK or Done button can
// be reached and are scrolled into view.
//
// ctest runs these tests again on a 1400 x 1050 screen at scales of 100 %,
// 150 % and 200 %, and on 1024 x 768 and 1366 x 768 screens at 150 % and
// 200 % (tests/CMakeLists.txt), where the frame opens within the screen and
// the windows scroll.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "core/ui/mdi_main.h"
#include "core/state.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "support/user_driver.h"
#include "support/worked_water.h"

using namespace scl;
using namespace scl::ui;

namespace {

bool TakesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// A control Tab stops at: it takes the focus by Tab and is no part of a
// control that does (the edit of a list, the arrows of a spin control).
bool IsTabStop(const QWidget* w, const Form* f) {
  if (!TakesTab(w) || !w->isVisible() || !w->isEnabled()) return false;
  for (const QWidget* p = w->parentWidget(); p && p != f; p = p->parentWidget())
    if (TakesTab(p)) return false;
  return true;
}

// The window's tab stops in the order Tab visits them, from the first.
QList<QWidget*> TabChain(Form* f) {
  QList<QWidget*> chain;
  for (QWidget* w = f->nextInFocusChain(); w && w != f; w = w->nextInFocusChain())
    if (f->isAncestorOf(w) && IsTabStop(w, f) && !chain.contains(w)) chain << w;
  return chain;
}

// Whether Tab going from a to b goes forward in reading order: in the
// container that holds both, the part that holds b lies neither wholly above
// the part that holds a (unless in a column to its right) nor to its left in
// the same row. A frame is read whole where it stands.
bool ReadsAfter(const QWidget* a, const QWidget* b) {
  QList<const QWidget*> pathA;
  for (const QWidget* p = a; p; p = p->parentWidget()) pathA.prepend(p);
  QList<const QWidget*> pathB;
  for (const QWidget* p = b; p; p = p->parentWidget()) pathB.prepend(p);
  qsizetype i = 0;
  while (i < pathA.size() && i < pathB.size() && pathA[i] == pathB[i]) ++i;
  if (i >= pathA.size() || i >= pathB.size()) return false;
  const QRect ra = pathA[i]->geometry();
  const QRect rb = pathB[i]->geometry();
  const int slack = Px(45);
  const bool right = rb.left() >= ra.right() - slack;
  const bool whollyAbove = rb.bottom() <= ra.top() + slack;
  const bool sameRow = !whollyAbove && rb.top() < ra.bottom() - slack;
  const bool whollyLeft = rb.right() <= ra.left() + slack;
  return !(whollyAbove && !right) && !(sameRow && whollyLeft);
}

QString Where(const QWidget* w) {
  return QString("%1 (%2, %3)").arg(w->objectName()).arg(Twips(w->x())).arg(Twips(w->y()));
}

class EveryWindow : public test::UserDriver {
 protected:
  // From the splash to the frame at the size it opens with, then a worked
  // design projected from its analysis window.
  void startProjected() {
    Forms::show("frmSplash");
    settle();
    click(control("frmSplash", "Command1"));
    ASSERT_NE(main(), nullptr);
    QApplication::setActiveWindow(frame());
    settle();
    ProjectState& s = State();
    s.PlantName = "Harbour Works";
    s.PermeateFlow = 120;
    test::PutWorkedAnalysis(s);
    ASSERT_NE(Forms::show("RawWater"), nullptr);
    settle();
    click(control("RawWater", "Command1"));
    ASSERT_NE(Forms::find("Calculated"), nullptr);
    ASSERT_EQ(State().ProjectionDone, 1);
  }
  // Where a control stands in the frame's client area as shown.
  static QRect Shown(QWidget* c) {
    QWidget* area = Forms::mdiArea()->viewport();
    return QRect(c->mapTo(area, QPoint(0, 0)), c->size());
  }
  // The control can be reached with Tab and then stands whole inside the
  // client area and inside its window's visible part.
  void expectReached(const char* form, const char* name) {
    SCOPED_TRACE(std::string(form) + " " + name);
    Form* f = Forms::find(form);
    ASSERT_NE(f, nullptr);
    QWidget* c = f->findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr);
    if (TakesTab(c)) {
      tabTo(name);
    } else {  // a row's result: reached by scrolling to it
      ASSERT_NE(f->scroller(), nullptr);
      f->scroller()->ensureWidgetVisible(c);
    }
    settle();
    const QRect area = Forms::mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(Shown(c))) << Shown(c).x() << "," << Shown(c).y() << " in "
                                         << area.width() << "x" << area.height();
    if (QScrollArea* sc = f->scroller()) {
      const QRect part(c->mapTo(sc->viewport(), QPoint(0, 0)), c->size());
      EXPECT_TRUE(sc->viewport()->rect().contains(part))
          << part.x() << "," << part.y() << " " << part.width() << "x" << part.height() << " in "
          << sc->viewport()->width() << "x" << sc->viewport()->height() << " v "
          << sc->verticalScrollBar()->value() << "/" << sc->verticalScrollBar()->maximum() << " f "
          << f->height() << " focus " << focusedName().toStdString();
    }
  }
};

// Windows whose own order serves the user better than reading order.
const QStringList kOwnTabOrder = {
    "RawWater",       // down each column of the ion table in turn, as analyses are typed
    "newbrineWater",  // the ion table as one block, row by row, then the panel beside it
};

TEST_F(EveryWindow, TabGoesByReadingOrderInEveryWindow) {
  MessageBoxScript boxes;
  startProjected();
  if (HasFatalFailure()) return;
  for (const QString& name : ProgramWindowNames()) {
    if (name == "MDImain" || name == "frmSplash" || kOwnTabOrder.contains(name)) continue;
    SCOPED_TRACE(name.toStdString());
    Form* f = Forms::show(name);
    settle();
    f = Forms::find(name);
    ASSERT_NE(f, nullptr);
    const QList<QWidget*> chain = TabChain(f);
    ASSERT_FALSE(chain.isEmpty());
    QStringList wrong;
    for (qsizetype i = 1; i < chain.size(); ++i)
      if (!ReadsAfter(chain[i - 1], chain[i])) wrong << Where(chain[i - 1]) + " -> " + Where(chain[i]);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
    // Every tab stop once.
    QSet<QWidget*> stops;
    for (QWidget* w : f->findChildren<QWidget*>())
      if (IsTabStop(w, f)) stops.insert(w);
    EXPECT_EQ(QSet<QWidget*>(chain.begin(), chain.end()), stops);
    if (name != "MainScl") Forms::close(name);
    settle();
  }
}

// Every window opens showing its top-left, the focus on the first control
// Tab reaches (the first in reading order, or in the window's own order):
// Qt's own pick may stand at the bottom and scroll the window there on a
// small screen or at a large scale.
TEST_F(EveryWindow, EachWindowOpensAtItsTopLeftWithTheFocusOnItsFirstControl) {
  MessageBoxScript boxes;
  startProjected();
  if (HasFatalFailure()) return;
  const QString shots = qEnvironmentVariable("SCALORA_SCREENSHOTS");
  for (const QString& name : ProgramWindowNames()) {
    if (name == "MDImain" || name == "frmSplash" || name == "MainScl") continue;
    SCOPED_TRACE(name.toStdString());
    Forms::close(name);  // the projection is open already: it is opened anew
    settle();
    Forms::show(name);
    settle();
    Form* f = Forms::find(name);
    ASSERT_NE(f, nullptr);
    if (!shots.isEmpty()) f->window()->grab().save(shots + "/opening-" + name + ".png");
    const QList<QWidget*> chain = TabChain(f);
    ASSERT_FALSE(chain.isEmpty());
    QWidget* now = focused();
    EXPECT_TRUE(now && (now == chain.first() || chain.first()->isAncestorOf(now)))
        << focusedName().toStdString() << " has the focus, not " << Where(chain.first()).toStdString();
    // The projection's first control is its antiscalant choice at the top,
    // not the "Concentrate Analysis" button at the foot of the chart.
    if (name == "Calculated") {
      EXPECT_EQ(focusedName().toStdString(), "Combo1");
    }
    if (QScrollArea* sc = f->scroller()) {
      EXPECT_EQ(sc->verticalScrollBar()->value(), 0) << "of " << sc->verticalScrollBar()->maximum();
      EXPECT_EQ(sc->horizontalScrollBar()->value(), 0) << "of " << sc->horizontalScrollBar()->maximum();
    }
    Forms::close(name);
    settle();
  }
}

// What the program's event loop does once the handler that opened a window
// has returned: it runs, and deletes what the opening left to be deleted.
void ReturnToTheEventLoop() {
  QEventLoop loop;
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The windows whose first control is a list keep the focus there once the
// event loop has run (and with it every deletion the opening left pending),
// however they are opened.
TEST_F(EveryWindow, TheFocusStaysOnTheFirstControlOnceTheEventLoopHasRun) {
  MessageBoxScript boxes;
  startProjected();
  if (HasFatalFailure()) return;
  Forms::close("Calculated");
  settle();
  struct Route {
    const char* window;
    const char* how;
    std::function<void()> open;
  };
  const Route routes[] = {
      {"Calculated", "directly", [] { Forms::show("Calculated"); }},
      {"Calculated", "the menu's Calculate", [this] { menu("&Calculate", ""); }},
      {"Calculated", "the toolbar's Calculate",
       [this] {
         click(control("MDImain", "Command3"));
         click(control("RawWater", "Command1"));
       }},
      {"ChemUseSum2", "directly", [] { Forms::show("ChemUseSum2"); }},
      {"Cleaning1", "the main window's Cleaning", [this] { click(control("MainScl", "Command3")); }},
      {"Cleaning2", "the first cleaning page's Foulants", [this] {
         Forms::show("Cleaning1");
         settle();
         click(control("Cleaning1", "Command1"));
       }},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(std::string(r.window) + " opened " + r.how);
    SetFocus(main());
    settle();
    r.open();
    if (HasFatalFailure()) return;
    settle();
    ReturnToTheEventLoop();
    Form* f = Forms::find(r.window);
    ASSERT_NE(f, nullptr);
    const QList<QWidget*> chain = TabChain(f);
    ASSERT_FALSE(chain.isEmpty());
    QWidget* now = focused();
    EXPECT_TRUE(now && (now == chain.first() || chain.first()->isAncestorOf(now)))
        << focusedName().toStdString() << " has the focus, not " << Where(chain.first()).toStdString();
    EXPECT_EQ(Forms::active(), f);
    Forms::close(r.window);
    settle();
  }
}

// Plant Information left for the toolbar's Calculate: entries the user
// changed are stored as OK stores them; a refused one is said and the window
// comes back with the other entries as typed; untouched entries ask nothing.
TEST_F(EveryWindow, PlantInformationLeftForTheToolbarsCalculateKeepsWhatWasTyped) {
  MessageBoxScript opening;
  startProjected();
  if (HasFatalFailure()) return;
  struct Case {
    const char* flow;   // typed over the flow, or nothing typed
    const char* title;  // typed over the project title
    bool refused;
    double flowAfter;
    const char* titleAfter;
  };
  const Case cases[] = {
      {"150", "Dockside", false, 150, "Dockside"},
      {"0", "Quayside", true, 150, "Dockside"},
      {nullptr, nullptr, false, 150, "Dockside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow ? c.flow : "nothing typed");
    MessageBoxScript boxes;
    ASSERT_NE(Forms::show("PlantInfo"), nullptr);
    settle();
    for (const auto& [name, text] : {std::pair{"FRate", c.flow}, std::pair{"PName", c.title}}) {
      if (!text) continue;
      SetFocus(control("PlantInfo", name));
      control<TextBox>("PlantInfo", name)->selectAll();
      type(text);
    }
    click(control("MDImain", "Command3"));  // Calculate
    EXPECT_EQ(State().PermeateFlow.num(), c.flowAfter);
    EXPECT_EQ(State().PlantName.text(), c.titleAfter);
    if (c.refused) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].title, "Plant Information");
      EXPECT_TRUE(boxes.shown()[0].text.startsWith("The permeate flowrate")) << boxes.shown()[0].text.toStdString();
      ASSERT_NE(Forms::find("PlantInfo"), nullptr);
      EXPECT_EQ(Forms::active(), Forms::find("PlantInfo"));
      EXPECT_EQ(control<TextBox>("PlantInfo", "FRate")->text(), "150");  // the stored flow back
      EXPECT_EQ(control<TextBox>("PlantInfo", "PName")->text(), c.title);  // as typed
      Forms::close("PlantInfo");  // the close button drops it
      settle();
    } else {
      EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("; ").toStdString();
      EXPECT_EQ(Forms::find("PlantInfo"), nullptr);
      EXPECT_EQ(Forms::active(), Forms::find("RawWater"));
      EXPECT_EQ(frame()->caption().toStdString(),
                std::string("Orlena Scalora 3 - ") + c.titleAfter + " - 150.0m3/hour");
    }
    Forms::close("RawWater");
    settle();
  }
}

TEST_F(EveryWindow, TheFrameOpensLargeEnoughForItsWindowsWhereTheScreenAllows) {
  MessageBoxScript boxes;
  startProjected();
  if (HasFatalFailure()) return;
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  const QSize designed = frame()->designedSize();
  if (screen.width() < designed.width() + 16 || screen.height() < designed.height() + 48) {
    EXPECT_LE(frame()->width(), screen.width());
    EXPECT_LE(frame()->height(), screen.height());
    return;
  }
  EXPECT_EQ(frame()->size(), designed);
  for (const char* name : {"Coagulant", "ChemUseSum2", "Calculated", "PlantInfo", "Cleaning1"}) {
    Form* f = Forms::show(name);
    settle();
    f = Forms::find(name);
    ASSERT_NE(f, nullptr) << name;
    ASSERT_NE(f->scroller(), nullptr) << name;
    EXPECT_FALSE(f->scroller()->verticalScrollBar()->isVisible())
        << name << " " << f->scroller()->viewport()->height() << " for " << f->minimumHeight() << " in "
        << f->outerWindow()->height() << " in " << Forms::mdiArea()->viewport()->height();
    EXPECT_FALSE(f->scroller()->horizontalScrollBar()->isVisible()) << name;
    Forms::close(name);
    settle();
  }
}

// At the size the frame opens with on this screen, and in the frame of
// 953 x 554 that a 1400 x 1050 screen gave before, the windows that are
// taller than that keep every control within reach.
TEST_F(EveryWindow, BottomRowsAndButtonsCanBeReachedAndScrolledIntoView) {
  MessageBoxScript boxes;
  startProjected();
  if (HasFatalFailure()) return;
  const QSize opening = frame()->size();
  for (const QSize size : {opening, QSize(953, 554)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    frame()->resize(size);
    settle();

    ASSERT_NE(Forms::show("Calculated"), nullptr);
    settle();
    for (const char* c : {"Command6", "Command5", "Command1"}) expectReached("Calculated", c);
    test::FindWindow("Calculated")->outerWindow()->close();
    settle();

    ASSERT_NE(Forms::show("Coagulant"), nullptr);
    settle();
    // The average and maximum dose rows, their pump rates and OK.
    for (const char* c : {"Text4", "Text5", "Label28_2", "Command1"}) expectReached("Coagulant", c);
    const QString shots = qEnvironmentVariable("SCALORA_SCREENSHOTS");
    if (!shots.isEmpty())
      frame()->grab().save(QString("%1/coagulant-in-%2x%3.png").arg(shots).arg(size.width()).arg(size.height()));
    click(control("Coagulant", "Command1"));

    ASSERT_NE(Forms::show("ChemDoseSumm"), nullptr);
    settle();
    expectReached("ChemDoseSumm", "Command1");
    QTest::keyClick(focused(), Qt::Key_Return);  // Done, from the keyboard
    settle();
    EXPECT_EQ(Forms::find("ChemDoseSumm"), nullptr);
  }
}

// The print window is a window of its own: on a low screen or at a large
// scale its column of boxes and buttons scrolls, and Tab brings each button
// into view.
TEST_F(EveryWindow, ThePrintWindowsButtonsCanBeReachedOnALowWindow) {
  MessageBoxScript boxes;
  startProjected();
  if (HasFatalFailure()) return;
  ASSERT_NE(Forms::show("newprint"), nullptr);
  settle();
  Form* f = Forms::find("newprint");
  ASSERT_NE(f, nullptr);
  f->outerWindow()->showNormal();
  f->outerWindow()->resize(900, 300);
  settle();
  auto* column = f->findChild<QScrollArea*>("ControlColumn");
  ASSERT_NE(column, nullptr);
  EXPECT_LE(column->height(), f->height());
  const QString shots = qEnvironmentVariable("SCALORA_SCREENSHOTS");
  if (!shots.isEmpty()) f->grab().save(shots + "/print-window-low.png");
  for (const char* name : {"Command1", "Command3", "Command2"}) {
    SCOPED_TRACE(name);
    tabTo(name);
    settle();
    QWidget* c = f->findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr);
    const QRect part(c->mapTo(column->viewport(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(column->viewport()->rect().contains(part))
        << part.y() << "+" << part.height() << " in " << column->viewport()->height();
  }
  key(Qt::Key_Escape);
  EXPECT_EQ(Forms::find("newprint"), nullptr);
}

// Escape leaves the small windows and the print window; Enter on a focused
// OK presses it.
TEST_F(EveryWindow, EscapeLeavesTheDialogLikeWindowsAndEnterPressesOk) {
  MessageBoxScript boxes;
  startProjected();
  if (HasFatalFailure()) return;
  State().PlantName = "Harbour Works";
  for (const char* name : {"frmabout", "Contacts", "Preferences", "PlantInfo", "newprint", "ImportData",
                           "ChemUseSum2", "Cleaning1"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Forms::show(name), nullptr);
    settle();
    Form* f = Forms::find(name);
    ASSERT_NE(f, nullptr);
    // From the first control of the window, or the window itself.
    const QList<QWidget*> chain = TabChain(f);
    SetFocus(chain.isEmpty() ? static_cast<QWidget*>(f) : chain.first());
    settle();
    key(Qt::Key_Escape);
    EXPECT_EQ(Forms::find(name), nullptr);
  }
  // Plant Information: Escape drops what was typed, OK by Enter stores it.
  Forms::show("PlantInfo");
  settle();
  SetFocus(control("PlantInfo", "PName"));
  control<TextBox>("PlantInfo", "PName")->selectAll();
  type("Dockside");
  key(Qt::Key_Escape);
  EXPECT_EQ(State().PlantName.text(), "Harbour Works");
  Forms::show("PlantInfo");
  settle();
  SetFocus(control("PlantInfo", "PName"));
  control<TextBox>("PlantInfo", "PName")->selectAll();
  type("Dockside");
  tabTo("Command1");
  key(Qt::Key_Return);
  EXPECT_EQ(Forms::find("PlantInfo"), nullptr);
  EXPECT_EQ(State().PlantName.text(), "Dockside");
}

}  // namespace

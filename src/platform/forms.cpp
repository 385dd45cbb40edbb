#include "platform/forms.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "platform/controls.h"
#include "platform/units.h"

namespace scl::ui {

Form* FormOf(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (auto* f = qobject_cast<Form*>(const_cast<QWidget*>(p))) return f;
    // Message boxes, file and printer dialogs belong to no form, even when
    // their parent is one.
    if (p->isWindow() && qobject_cast<const QDialog*>(p)) return nullptr;
  }
  return nullptr;
}

void SetFocus(QWidget* control) {
  if (!control) return;
  QWidget* top = control->window();
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    QApplication::setActiveWindow(top);
#endif
  }
  control->setFocus(Qt::OtherFocusReason);
}

namespace {

QWidget* FocusControlFor(QWidget* w, Form* form) {
  for (QWidget* p = w; p && p != form; p = p->parentWidget())
    if (dynamic_cast<Focusable*>(p)) return p;
  return w;
}

void FireGot(QWidget* w) {
  if (auto* f = dynamic_cast<Focusable*>(w)) f->fireGotFocus();
}
void FireLost(QWidget* w) {
  if (auto* f = dynamic_cast<Focusable*>(w)) f->fireLostFocus();
}

int KeyForChar(int ascii) {
  switch (ascii) {
    case 13: return Qt::Key_Return;
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 27: return Qt::Key_Escape;
    default: return QChar(ascii).toUpper().unicode();
  }
}

// The scroll area that holds a child window's form: the form keeps at least
// its design size and fills the area when the area is larger, so a window
// larger than the frame's client area scrolls to every control. Closing it
// (the sub-window's close button) is the form's own unload sequence.
class FormScroller : public QScrollArea {
 public:
  explicit FormScroller(Form* f) : form_(f) {
    setObjectName(f->objectName() + "_scroll");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setWidget(f);
  }
  Form* form() const { return form_; }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (Forms::find(form_->formName()) == form_) Forms::close(form_->formName());
    else e->accept();
  }

 private:
  Form* form_;
};

bool TakesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// A control of the window itself: not one inside a window of its own that a
// control keeps (the list that drops down from a list box), which stands
// nowhere in the window.
bool InWindowOf(const QWidget* c, const QWidget* w) { return c->window() == w->window(); }

bool HoldsTabStops(const QWidget* w) {
  for (const QWidget* c : w->findChildren<QWidget*>())
    if (InWindowOf(c, w) && TakesTab(c)) return true;
  return false;
}

// A control, or a frame read whole, and where it counts as standing: a
// frame where its own controls stand (a tall frame whose only control is a
// button at its foot is read when that row is).
struct Placed {
  QWidget* w;
  QRect r;
};

// Splits items into the bands that no item spans across, along y (rows) or
// x (columns). A few pixels of overlap (a label and its box placed a little
// apart) do not join two bands.
QList<QList<Placed>> Bands(QList<Placed> items, bool rows) {
  auto from = [rows](const Placed& p) { return rows ? p.r.top() : p.r.left(); };
  auto to = [rows](const Placed& p) { return rows ? p.r.top() + p.r.height() : p.r.left() + p.r.width(); };
  std::stable_sort(items.begin(), items.end(), [&](const Placed& a, const Placed& b) { return from(a) < from(b); });
  const int slack = Px(45);
  QList<QList<Placed>> bands;
  int end = 0;
  for (const Placed& p : items) {
    if (bands.isEmpty() || from(p) >= end - slack) {
      bands.append(QList<Placed>());
      end = to(p);
    }
    bands.last() << p;
    end = std::max(end, to(p));
  }
  return bands;
}

// Items in reading order: the rows from the top, each row's columns from the
// left, and so on down (a column beside a taller one is read before it).
void ReadItems(const QList<Placed>& items, QList<QWidget*>& out) {
  if (items.size() <= 1) {
    for (const Placed& p : items) out << p.w;
    return;
  }
  for (bool rows : {true, false}) {
    const QList<QList<Placed>> bands = Bands(items, rows);
    if (bands.size() > 1) {
      for (const QList<Placed>& band : bands) ReadItems(band, out);
      return;
    }
  }
  // Controls overlapping every way (stacked panels): by their top, then left.
  QList<Placed> rest = items;
  std::stable_sort(rest.begin(), rest.end(), [](const Placed& a, const Placed& b) {
    return a.r.top() != b.r.top() ? a.r.top() < b.r.top() : a.r.left() < b.r.left();
  });
  for (const Placed& p : rest) out << p.w;
}

// The tab stops of a container in reading order; a frame is read whole.
void ReadingOrder(QWidget* container, QList<QWidget*>& out) {
  QList<Placed> items;
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    if (TakesTab(w)) {
      items.append({w, w->geometry()});
    } else if (HoldsTabStops(w)) {
      QRect r;
      for (QWidget* c : w->findChildren<QWidget*>())
        if (InWindowOf(c, w) && TakesTab(c)) r |= QRect(c->mapTo(container, QPoint(0, 0)), c->size());
      items.append({w, r});
    }
  }
  QList<QWidget*> ordered;
  ReadItems(items, ordered);
  for (QWidget* w : ordered) {
    if (TakesTab(w)) out << w;
    else ReadingOrder(w, out);
  }
}

// The control a window gave the focus to as it opened, until another
// control of that window takes the focus: it is not scrolled into view, so
// the window opens showing its top-left.
QPointer<QWidget> g_openingFocus;
bool IsOpeningFocus(const QWidget* w) {
  return g_openingFocus && (w == g_openingFocus || g_openingFocus->isAncestorOf(w));
}

// A window opens showing its top-left, the focus on the first control Tab
// reaches (the first in reading order, or in the window's own order), not
// on the one Qt would pick, which may stand at the bottom and scroll the
// window there on a small screen or at a large scale.
void OpenAtTopLeft(Form* f, QScrollArea* scroller) {
  for (QWidget* w = f->nextInFocusChain(); w && w != f; w = w->nextInFocusChain()) {
    if (!f->isAncestorOf(w) || !TakesTab(w) || !w->isVisible() || !w->isEnabled()) continue;
    bool part = false;  // of a control that takes the focus itself (a list's edit)
    for (QWidget* p = w->parentWidget(); p && p != f; p = p->parentWidget()) part = part || TakesTab(p);
    if (part) continue;
    g_openingFocus = w;
    w->setFocus(Qt::OtherFocusReason);
    break;
  }
  if (scroller) {
    scroller->horizontalScrollBar()->setValue(0);
    scroller->verticalScrollBar()->setValue(0);
  }
}

Form* FormInSub(const QMdiSubWindow* sub) {
  if (!sub) return nullptr;
  if (auto* s = dynamic_cast<FormScroller*>(sub->widget())) return s->form();
  return qobject_cast<Form*>(sub->widget());
}

}  // namespace

// ---------------------------------------------------------------- Form

Form::Form(const QString& name, FormKind kind) : name_(name), kind_(kind) {
  setObjectName(name);
}

Form::~Form() = default;

void Form::setCaption(const QString& caption) {
  setWindowTitle(caption);
  if (sub_) sub_->setWindowTitle(caption);
}
QString Form::caption() const { return windowTitle(); }

void Form::setDesignSize(int w, int h) {
  designW_ = w;
  designH_ = h;
  applyDesignSize();
}

void Form::applyDesignSize() {
  if (designW_ <= 0) return;
  QWidget* outer = outerWindow();
  QSize s(Px(designW_), Px(designH_));
  // Never squeezed below its design size: the scroll area scrolls instead.
  if (scroller_) setMinimumSize(s);
  // A child with a title bar gets the design size as its inside, so that
  // controls placed near the bottom edge are never cut off.
  if (sub_ && kind_ != FormKind::MdiFixed) {
    const QMargins m = sub_->contentsMargins();
    s += QSize(m.left() + m.right(), m.top() + m.bottom());
  }
  if (fixedSize_ || kind_ == FormKind::MdiFixed || kind_ == FormKind::Dialog)
    outer->setFixedSize(s);
  else
    outer->resize(s);
}

void Form::setDesignPos(int x, int y) {
  designX_ = x;
  designY_ = y;
  if (sub_) sub_->move(Px(x), Px(y));
}

void Form::focusNextControl() { focusNextChild(); }

void Form::applyTabOrder() {
  QList<QWidget*> order;
  ReadingOrder(this, order);
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void Form::setCancelButton(QAbstractButton* b) { cancel_ = b; }
QAbstractButton* Form::cancelButton() const { return cancel_; }

void Form::closeForm() { Forms::close(name_); }
void Form::hideForm() { Forms::hide(name_); }

QWidget* Form::outerWindow() const {
  if (sub_) return sub_;
  return const_cast<Form*>(this);
}

void Form::closeEvent(QCloseEvent* e) {
  if (unloading_) {
    e->accept();
    return;
  }
  // The title bar's close button: the form's own unload sequence decides.
  e->ignore();
  Forms::close(name_);
}

// ---------------------------------------------------------------- Forms

Forms& Forms::instance() {
  static Forms* forms = new Forms();
  return *forms;
}

Forms::Forms() {
  connect(qApp, &QApplication::focusChanged, this, &Forms::onFocusChanged);
  qApp->installEventFilter(this);
}

void Forms::add(const QString& name, Factory f) { instance().factories_[name] = std::move(f); }

bool Forms::isRegistered(const QString& name) {
  auto& F = instance();
  F.noteIfNotRegistered(name);
  return F.factories_.contains(name);
}

void Forms::noteIfNotRegistered(const QString& name) {
  if (!factories_.contains(name) && !notRegistered_.contains(name)) notRegistered_.append(name);
}

QStringList Forms::namesNotRegistered() { return instance().notRegistered_; }

void Forms::setShowGate(const QString& name, std::function<bool()> mayShow) {
  instance().gates_[name] = std::move(mayShow);
}

QStringList Forms::registeredNames() {
  QStringList names = instance().factories_.keys();
  names.sort();
  return names;
}

Form* Forms::find(const QString& name) {
  auto& F = instance();
  F.noteIfNotRegistered(name);
  auto it = F.open_.find(name);
  if (it == F.open_.end() || !it.value() || it.value()->unloading_) return nullptr;
  return it.value();
}

Form* Forms::active() { return instance().active_; }

QList<Form*> Forms::openForms() {
  QList<Form*> out;
  for (auto& p : instance().open_)
    if (p && !p->unloading_) out.append(p);
  return out;
}

void Forms::setMdiArea(QMdiArea* area, Form* frame) {
  auto& F = instance();
  F.mdi_ = area;
  F.frame_ = frame;
  if (area) {
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    connect(area, &QMdiArea::subWindowActivated, &F, [&F](QMdiSubWindow* sub) {
      if (!sub) return;  // the frame lost activation to a dialog or another program
      Form* f = FormInSub(sub);
      if (!f || f->unloading_) return;
      F.enter();
      F.activate(f);
      F.leave();
    });
  }
}
QMdiArea* Forms::mdiArea() { return instance().mdi_; }
Form* Forms::frame() { return instance().frame_; }

Form* Forms::show(const QString& name) {
  auto& F = instance();
  if (F.depth_ > 0) {
    F.queue_.append({Pending::Show, name});
    return nullptr;
  }
  return F.showNow(name);
}

bool Forms::close(const QString& name) {
  auto& F = instance();
  if (F.depth_ > 0) {
    F.queue_.append({Pending::Close, name});
    return true;
  }
  return F.closeNow(find(name), true);
}

void Forms::hide(const QString& name) {
  auto& F = instance();
  if (F.depth_ > 0) {
    F.queue_.append({Pending::Hide, name});
    return;
  }
  F.hideNow(find(name));
}

void Forms::runQueue() {
  auto& F = instance();
  if (F.depth_ == 0 && !F.draining_) {
    F.enter();
    F.leave();
  }
}

void Forms::leave() {
  if (--depth_ > 0 || draining_) return;
  draining_ = true;
  while (!queue_.isEmpty()) {
    const Pending p = queue_.takeFirst();
    switch (p.op) {
      case Pending::Show: showNow(p.name); break;
      case Pending::Close: closeNow(find(p.name), true); break;
      case Pending::Hide: hideNow(find(p.name)); break;
    }
  }
  draining_ = false;
}

Form* Forms::showNow(const QString& name) {
  if (const auto gate = gates_.constFind(name); gate != gates_.constEnd() && *gate && !(*gate)()) return nullptr;
  Form* f = find(name);
  bool created = false;
  enter();
  if (!f) {
    auto fac = factories_.find(name);
    if (fac == factories_.end()) {
      leave();
      return nullptr;
    }
    f = fac.value()();
    open_[name] = f;
    const bool mdi = f->isMdiChild() && mdi_;
    if (mdi) {
      Qt::WindowFlags flags = Qt::SubWindow;
      if (f->kind_ == FormKind::MdiFixed) {
        flags |= Qt::FramelessWindowHint;
      } else {
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (f->controlBox_) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (f->controlBox_ && f->maxButton_ && !f->fixedSize_) flags |= Qt::WindowMaximizeButtonHint;
        if (f->controlBox_ && f->minButton_) flags |= Qt::WindowMinimizeButtonHint;
      }
      QWidget* content = f;
      if (f->kind_ != FormKind::MdiFixed) content = f->scroller_ = new FormScroller(f);
      f->sub_ = mdi_->addSubWindow(content, flags);
      f->sub_->setAttribute(Qt::WA_DeleteOnClose, false);
      f->sub_->setObjectName(name + "_window");
    } else if (f->kind_ == FormKind::Dialog) {
      // A splash screen: the desktop lists it in no taskbar or window switcher.
      f->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    } else if (f->kind_ != FormKind::Frame) {
      f->setWindowFlags(Qt::Window);
    }
    f->setWindowTitle(f->windowTitle());
    f->onLoad();  // the load step: controls, lists, reading the state
    if (!f->ownTabOrder_ && f->kind_ != FormKind::Frame) f->applyTabOrder();
    emit formLoaded(f);
    // A form that closes itself from its load step is never shown.
    for (const Pending& p : queue_) {
      if (p.op == Pending::Close && p.name == name) {
        leave();
        return nullptr;
      }
    }
    if (f->sub_) f->sub_->setWindowTitle(f->windowTitle());
    f->applyDesignSize();
    if (f->sub_ && f->designX_ >= 0) {
      f->sub_->move(Px(f->designX_), Px(f->designY_));
    } else if (f->sub_ && f->kind_ == FormKind::MdiChild && mdi_) {
      // No place of its own: centred in the client area.
      const QSize area = mdi_->viewport()->size();
      f->sub_->move(std::max(0, (area.width() - f->sub_->width()) / 2),
                    std::max(0, (area.height() - f->sub_->height()) / 3));
    }
    if (f->sub_ && f->kind_ == FormKind::MdiChild && mdi_) {
      // A child placed partly outside the client area (a place worked out
      // from the frame's position on the screen) is moved in, as far as it fits.
      const QSize area = mdi_->viewport()->size();
      const QPoint p = f->sub_->pos();
      f->sub_->move(std::max(0, std::min(p.x(), area.width() - f->sub_->width())),
                    std::max(0, std::min(p.y(), area.height() - f->sub_->height())));
    }
    if (f->kind_ == FormKind::Dialog) {
      if (QScreen* scr = QGuiApplication::primaryScreen()) {
        const QRect a = scr->availableGeometry();
        f->move(a.center() - QPoint(f->width() / 2, f->height() / 2));
      }
    }
    if (f->isWindow()) f->installEventFilter(this);
    created = true;
  }
  // Visible, in front, active.
  switch (f->kind_) {
    case FormKind::MdiMaximised:
      if (f->sub_) f->sub_->showMaximized();
      else f->show();
      break;
    case FormKind::TopLevelMaximised: f->showMaximized(); break;
    default:
      if (f->sub_) f->sub_->show();
      f->show();
      break;
  }
  if (f->sub_) {
    f->sub_->raise();
    if (mdi_) mdi_->setActiveSubWindow(f->sub_);
  } else {
    f->raise();
    f->activateWindow();
  }
  if (f->kind_ != FormKind::Frame) activate(f);
  if (created && f->kind_ != FormKind::Frame) OpenAtTopLeft(f, f->scroller_);
  leave();
  return f;
}

void Forms::activate(Form* f) {
  if (!f || f == active_ || f->unloading_ || f->kind_ == FormKind::Frame) return;
  enter();
  Form* old = active_;
  // The control that had the focus loses it before its form is deactivated.
  if (focusControl_ && FormOf(focusControl_) != f) {
    QWidget* c = focusControl_;
    focusControl_ = nullptr;
    FireLost(c);
  }
  if (old && !old->unloading_) {
    old->onDeactivate();
    emit old->deactivated();
  }
  active_ = f;
  f->onActivate();
  emit f->activated();
  emit activeFormChanged(f);
  leave();
}

void Forms::activateNext(Form* leaving) {
  if (mdi_) {
    const auto subs = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (int i = subs.size() - 1; i >= 0; --i) {
      QMdiSubWindow* s = subs[i];
      Form* f = FormInSub(s);
      if (!f || f == leaving || f->unloading_ || !s->isVisible()) continue;
      mdi_->setActiveSubWindow(s);
      activate(f);
      if (frame_ && !frame_->isActiveWindow() && leaving && !leaving->isMdiChild())
        frame_->activateWindow();
      return;
    }
  }
  for (auto& p : open_) {
    if (p && p != leaving && !p->unloading_ && p->isVisible() && p->kind_ != FormKind::Frame) {
      activate(p);
      return;
    }
  }
}

bool Forms::closeNow(Form* f, bool ask) {
  if (!f || f->unloading_) return true;
  enter();
  if (ask && !f->onQueryUnload()) {
    leave();
    return false;
  }
  f->unloading_ = true;
  const bool wasActive = active_ == f;
  if (focusControl_ && FormOf(focusControl_) == f) focusControl_ = nullptr;
  f->onUnload();
  emit f->unloaded();
  open_.remove(f->name_);
  if (wasActive) active_ = nullptr;
  if (frame_ == f) {
    frame_ = nullptr;
    mdi_ = nullptr;
  }
  QWidget* outer = f->outerWindow();
  hideQuietly(outer, !wasActive);
  outer->deleteLater();
  if (wasActive) activateNext(f);
  leave();
  return true;
}

void Forms::discard(Form* f) {
  auto& F = instance();
  if (!f || f->unloading_ || f == F.frame_) return;
  F.enter();
  f->unloading_ = true;
  if (F.focusControl_ && FormOf(F.focusControl_) == f) F.focusControl_ = nullptr;
  F.open_.remove(f->name_);
  if (F.active_ == f) F.active_ = nullptr;
  // Quietly: the focus Qt moves away from it is no activation of the user's.
  QWidget* outer = f->outerWindow();
  F.hideQuietly(outer, true);
  outer->deleteLater();
  F.leave();
}

void Forms::hideNow(Form* f) {
  if (!f || f->unloading_) return;
  enter();
  const bool wasActive = active_ == f;
  if (focusControl_ && FormOf(focusControl_) == f) focusControl_ = nullptr;
  hideQuietly(f->outerWindow(), !wasActive);
  if (wasActive) {
    active_ = nullptr;
    activateNext(f);
  }
  leave();
}

void Forms::unloadAll() {
  auto& F = instance();
  F.enter();
  const auto forms = openForms();
  for (Form* f : forms)
    if (f != F.frame_) F.closeNow(f, false);
  if (F.frame_) F.closeNow(F.frame_, false);
  F.queue_.clear();
  F.leave();
}

void Forms::endProgram() {
  auto& F = instance();
  if (F.ended_) return;
  F.ended_ = true;
  unloadAll();
  if (F.onEnd_) F.onEnd_();
}

void Forms::setOnProgramEnd(std::function<void()> f) { instance().onEnd_ = std::move(f); }
bool Forms::programEnded() { return instance().ended_; }

void Forms::resetForTests() {
  auto& F = instance();
  F.ended_ = true;  // closing the frame here must not end anything
  F.enter();
  const auto forms = openForms();
  for (Form* f : forms) F.closeNow(f, false);
  F.queue_.clear();
  F.leave();
  F.ended_ = false;
  F.active_ = nullptr;
  F.focusControl_ = nullptr;
  F.mdi_ = nullptr;
  F.frame_ = nullptr;
  F.notRegistered_.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Forms::hideQuietly(QWidget* outer, bool quiet) {
  // Hiding the window that holds the focus makes Qt move the focus to some
  // other control of the frame (and the client area activate another child).
  // When the window hidden is not the active one, that is no choice of the
  // user's: it must not take the activation from the window that is active,
  // such as the print window opened over the projection, which hides as it
  // loses activation.
  const bool was = quietFocus_;
  quietFocus_ = was || quiet;
  outer->hide();
  quietFocus_ = was;
}

void Forms::onFocusChanged(QWidget*, QWidget* now) {
  if (!now) return;
  // The control that takes the focus is scrolled into view, by Tab, by
  // Enter or by the program alike: in a child window's scroll area, or in a
  // scroll area a window keeps for part of its controls; but not the focus a
  // window opens with.
  const bool opening = IsOpeningFocus(now);
  if (!opening && g_openingFocus && FormOf(now) == FormOf(g_openingFocus)) g_openingFocus = nullptr;
  for (QWidget* p = now->parentWidget(); p && !p->isWindow() && !opening; p = p->parentWidget()) {
    if (auto* scroller = qobject_cast<QScrollArea*>(p)) {
      if (now != scroller->widget()) {
        scroller->ensureWidgetVisible(now, Px(120), Px(120));
        // Again once pending layouts have run: a scroll bar that appears
        // makes the visible part smaller.
        QTimer::singleShot(0, scroller, [scroller, c = QPointer<QWidget>(now)] {
          if (c && c->hasFocus() && !IsOpeningFocus(c)) scroller->ensureWidgetVisible(c, Px(120), Px(120));
        });
      }
      break;
    }
  }
  if (rewriting_ || quietFocus_) return;
  Form* nf = FormOf(now);
  if (!nf || nf->unloading_) return;  // a message box, a dialog: no activation change
  QWidget* ctl = FocusControlFor(now, nf);
  const bool sameForm = nf == active_ || nf->kind_ == FormKind::Frame;
  if (ctl == focusControl_ && sameForm) return;
  enter();
  if (focusControl_ && focusControl_ != ctl) {
    QWidget* c = focusControl_;
    focusControl_ = nullptr;
    FireLost(c);
  }
  if (nf->kind_ == FormKind::Frame) {
    // The frame's toolbar: the active child stays active, unless a window of
    // its own (the print window) was active.
    if (active_ && !active_->isMdiChild() && mdi_ && mdi_->currentSubWindow())
      activate(FormInSub(mdi_->currentSubWindow()));
  } else {
    activate(nf);
  }
  if (ctl != nf && ctl != nf->outerWindow()) {
    focusControl_ = ctl;
    FireGot(ctl);
  }
  leave();
}

bool Forms::pressButtonFor(Form* f, QWidget* focus, QKeyEvent* ke) {
  if ((ke->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier) return false;
  QAbstractButton* b = nullptr;
  if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
    // Enter presses the button that has the focus, as the space bar does.
    b = qobject_cast<QPushButton*>(focus);
  } else if (ke->key() == Qt::Key_Escape) {
    b = f->cancel_;
    if (!b && f->escapeCloses_) {
      Forms::close(f->name_);
      return true;
    }
  }
  if (!b || !b->isVisible() || !b->isEnabled()) return false;
  if (b != focus) {
    // As a click on it would: the control being left runs its lost-focus
    // first (it stores what was typed), and may keep the focus.
    SetFocus(b);
    if (QApplication::focusWidget() != b && b->focusPolicy() != Qt::NoFocus) return true;
  }
  b->click();
  return true;
}

bool Forms::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    if (auto* f = qobject_cast<Form*>(obj); f && open_.value(f->name_) == f && !f->unloading_) {
      if (f->kind_ == FormKind::Frame) {
        if (active_ && !active_->isMdiChild() && mdi_ && mdi_->currentSubWindow()) {
          enter();
          activate(FormInSub(mdi_->currentSubWindow()));
          leave();
        }
      } else if (!f->isMdiChild() || !f->sub_) {
        enter();
        activate(f);
        leave();
      }
    }
    return false;
  }
  if (e->type() == QEvent::KeyPress && !rewriting_) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    // Each key once, at its first receiver (a key a control ignores travels
    // on to its parents).
    QWidget* focus = QApplication::focusWidget();
    if (focus ? w != focus : w->focusPolicy() == Qt::NoFocus) return false;
    Form* f = FormOf(w);
    if (!f) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    if (w->window() == f->window() && pressButtonFor(f, w, ke)) return true;
    if (!f->keyPreview_) return false;
    // Tab moves the focus before any window sees it as a character: a key
    // preview that refuses what is not a digit must not trap the user in a box.
    if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) return false;
    const QString text = ke->text();
    if (text.isEmpty()) return false;
    int ascii = text.at(0).unicode();
    const int original = ascii;
    enter();
    f->onKeyPress(ascii);
    leave();
    if (ascii == 0) return true;  // swallowed
    if (ascii != original) {
      rewriting_ = true;
      QKeyEvent ne(QEvent::KeyPress, KeyForChar(ascii), ke->modifiers(), QString(QChar(ascii)));
      QCoreApplication::sendEvent(obj, &ne);
      rewriting_ = false;
      return true;
    }
  }
  return false;
}

}  // namespace scl::ui

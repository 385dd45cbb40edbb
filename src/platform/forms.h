#pragma once
// Forms: Scalora's windows, each of which exists once, is created when it is
// first shown and has the steps load, activate, deactivate, query-unload and
// unload.
//
// HOW A WINDOW IS WRITTEN
//
//   // raw_water.h
//   class RawWater : public scl::ui::Form {
//     Q_OBJECT
//    public:
//     RawWater() : Form("RawWater", FormKind::MdiMaximised) {}
//    protected:
//     void onLoad() override;        // build the controls, fill lists, read State()
//     void onActivate() override;    // optional
//     void onDeactivate() override { closeForm(); }   // queued: runs after the switch
//   };
//
//   // raw_water.cpp
//   void RawWater::onLoad() {
//     setCaption("Raw Water Analysis");
//     setDesignSize(12000, 8000);                      // twips
//     auto* t = Make<TextBox>(this, "Text37", 1200, 400, 735, 330);
//     connect(t, &TextBox::lostFocus, this, [this] { ... });
//     auto* ok = Make<PictureButton>(this, "Command1", 100, 100, 1215, 495);
//     ok->setCaption("OK");
//     connect(ok, &PictureButton::click, this, [this] { closeForm(); });
//   }
//
//   // and one line in the form list (src/core/form_list.cpp):
//   Forms::add<RawWater>("RawWater");
//
// Other code opens it by name: Forms::show("RawWater"); Forms::find("RawWater")
// gives the open instance or nullptr. Windows never hold pointers to each
// other: they exchange data only through State().
//
// The rest of the layer: controls.h (the controls and their events, Make,
// pictures by AssetPath("btn-ok.svg")), units.h (twips, design fonts, colour
// numbers), msgbox.h (MsgBox and, for tests, MessageBoxScript),
// commondialog.h (ProgramDialog() for open/save, ShowPrinterSetup,
// ProgramPrinter(); FileDialogScript for tests), system.h (data folder,
// clipboard). The main window enables each command whose window is
// registered; the file commands are in core/ui/file_commands.h.
//
// Window tests: call scl::RegisterForms(), then Forms::show("Name"). Without
// a frame a child window opens as a window of its own; Forms::show("MDImain")
// gives the real frame with the main window. Move the focus with
// SetFocus(control) (below): Qt only reports focus changes inside the active
// window. Forms::resetForTests() in TearDown closes everything.
//
// Controls are built in onLoad (see controls.h); every control's objectName
// is its name ("Text1", an element of a control array "Option1_0"), so tests
// find them with form->findChild<TextBox*>("Text1").
//
// Activation is the program's own: a form is deactivated only when another
// form of Scalora becomes the active one, never by a message box, a file or
// printer dialog or another application taking the focus. When the focus
// moves from a control of one form to another form, the control's lostFocus
// runs first, then the old form's onDeactivate, then the new form's
// onActivate, then the new control's gotFocus. Showing, hiding or closing a
// form from inside any step (or from inside a show or close) is queued and
// runs when the outermost step has ended, in the order asked: never
// re-entrant.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QAbstractButton;
class QMdiArea;
class QMdiSubWindow;
class QKeyEvent;
class QScrollArea;

namespace scl::ui {

enum class FormKind {
  MdiMaximised,       // maximised child of the frame (the design windows)
  MdiChild,           // child of the frame at its design place and size (twips)
  MdiFixed,           // child at its design place and size that the user can neither close nor resize
  Dialog,             // top-level fixed-size dialog without title bar buttons (splash)
  TopLevelMaximised,  // maximised top-level window of its own (the print window)
  Frame               // the MDI frame: its client area holds the MDI children
};

class Form : public QWidget {
  Q_OBJECT
 public:
  Form(const QString& name, FormKind kind);
  ~Form() override;

  const QString& formName() const { return name_; }
  FormKind kind() const { return kind_; }
  bool isMdiChild() const {
    return kind_ == FormKind::MdiMaximised || kind_ == FormKind::MdiChild ||
           kind_ == FormKind::MdiFixed;
  }

  // Window title ("Caption").
  void setCaption(const QString& caption);
  QString caption() const;

  // Design size and place in twips. For an MDI child the place is inside the
  // frame's client area. The size is the whole window's, border included.
  void setDesignSize(int widthTwips, int heightTwips);
  void setDesignPos(int xTwips, int yTwips);
  // Size the user cannot change.
  void setFixedSizeWindow(bool fixed) { fixedSize_ = fixed; }
  // Title bar buttons: no close button ("no control box"), no maximise button.
  void setControlBox(bool on) { controlBox_ = on; }
  void setMaxButton(bool on) { maxButton_ = on; }
  void setMinButton(bool on) { minButton_ = on; }

  // Key preview: onKeyPress sees every character typed into any control of
  // the form before the control does. Set keyAscii to 0 to swallow the key,
  // or to another character to type that one instead.
  void setKeyPreview(bool on) { keyPreview_ = on; }

  // Moves the focus to the next control in tab order (Enter as Tab).
  void focusNextControl();

  // Menus shown in the frame's menu bar while this MDI child is active. The
  // actions are the form's children, named as the menu items are named.
  void addMenuBarAction(QAction* a) { menuBarActions_.append(a); }
  const QList<QAction*>& menuBarActions() const { return menuBarActions_; }

  // Closes (unloads) this form, queued when called from inside a step.
  void closeForm();
  // Hides it without unloading (it keeps its state and is shown again by
  // Forms::show).
  void hideForm();

  // The window that holds this form on screen (its MDI sub-window, or itself).
  QWidget* outerWindow() const;
  // The scroll area between a child window and the form (nullptr for the
  // frame, the splash, the main window and a child shown without a frame): a
  // window larger than the frame's client area scrolls to every control.
  QScrollArea* scroller() const { return scroller_; }

  // Tab goes through the controls in reading order: from the top, each row
  // from the left, a frame's controls together where the frame stands. The
  // order is set once the load step has built the controls; a window whose
  // own order serves its user better (columns of entry boxes) sets it in its
  // load step and says so here.
  void setOwnTabOrder(bool on) { ownTabOrder_ = on; }
  void applyTabOrder();

  // Escape anywhere in the window presses its Cancel or Close button, or,
  // in a small window without one, closes the window as the title bar's
  // close button does. Enter presses whichever button has the focus.
  void setCancelButton(QAbstractButton* b);
  QAbstractButton* cancelButton() const;
  void setEscapeCloses(bool on) { escapeCloses_ = on; }

 signals:
  // After every activation change of this form (for windows that track it,
  // such as the frame's menu bar).
  void activated();
  void deactivated();
  // After its unload step, when it is closed (not when it is discarded).
  void unloaded();

 protected:
  friend class Forms;
  virtual void onLoad() {}
  virtual void onActivate() {}
  virtual void onDeactivate() {}
  // Return false to keep the form open (the user answered No).
  virtual bool onQueryUnload() { return true; }
  virtual void onUnload() {}
  virtual void onKeyPress(int& keyAscii) {}

  void closeEvent(QCloseEvent* e) override;

 private:
  void applyDesignSize();
  QString name_;
  FormKind kind_;
  QPointer<QMdiSubWindow> sub_;
  QScrollArea* scroller_ = nullptr;
  QPointer<QAbstractButton> cancel_;
  int designW_ = 0, designH_ = 0, designX_ = -1, designY_ = -1;
  bool fixedSize_ = false, controlBox_ = true, maxButton_ = true, minButton_ = true;
  bool keyPreview_ = false;
  bool ownTabOrder_ = false;
  bool escapeCloses_ = false;
  bool unloading_ = false;
  QList<QAction*> menuBarActions_;
};

// The program's forms: the registry of window kinds by name, the open
// instances, and the program-level activation.
class Forms : public QObject {
  Q_OBJECT
 public:
  using Factory = std::function<Form*()>;

  static Forms& instance();

  // Registers a window by name (once, at start-up; see the form list).
  static void add(const QString& name, Factory f);
  template <class T>
  static void add(const QString& name) {
    add(name, [] { return new T(); });
  }
  static bool isRegistered(const QString& name);
  // A window that may refuse to be shown: `mayShow` is asked before every
  // show of it (queued ones when they run, a hidden window's too) and, when
  // it returns false, has said why; the show then does nothing. Every way
  // into the window is gated alike.
  static void setShowGate(const QString& name, std::function<bool()> mayShow);
  // Every registered name, sorted.
  static QStringList registeredNames();
  // The names asked about (isRegistered, show, find) under which no window
  // is registered, each once, in the order first asked, since the last
  // resetForTests(): a caller's misspelt name, which otherwise only leaves a
  // command disabled or opens nothing.
  static QStringList namesNotRegistered();

  // Shows the form: creates it (load step) when it is not open, makes it
  // visible and activates it. Returns the form (nullptr for an unknown name).
  // Queued when called from inside a step; then it returns nullptr and the
  // form is shown when the step ends.
  static Form* show(const QString& name);
  // The open instance, or nullptr.
  static Form* find(const QString& name);
  template <class T>
  static T* find(const QString& name) {
    return qobject_cast<T*>(find(name));
  }
  // Unloads a form by name (query-unload, unload, destroyed); queued inside a step.
  // Returns false when the query-unload step kept it open.
  static bool close(const QString& name);
  // Removes a form at once without running any step of its own: no
  // query-unload, no lost-focus, no deactivation, no unload. For a form whose
  // contents no longer belong to what the program holds, so that nothing of
  // it may be stored. The activation is not handed on to another form.
  static void discard(Form* f);
  static void hide(const QString& name);

  // The form that is active for the program (nullptr before the first one).
  static Form* active();
  // All open forms.
  static QList<Form*> openForms();

  // The frame whose client area holds the MDI children (set by the frame's
  // load step).
  static void setMdiArea(QMdiArea* area, Form* frame);
  static QMdiArea* mdiArea();
  static Form* frame();

  // Ends the program's windows: every form is unloaded without asking.
  static void unloadAll();
  // Ends the program: unloads every form, then runs what the program set
  // (main() quits its event loop; tests only record it).
  static void endProgram();
  static void setOnProgramEnd(std::function<void()> f);
  static bool programEnded();

  // Runs the queued shows and closes now (tests call this after poking a
  // step from outside; it is a no-op inside a step).
  static void runQueue();

  // Tests: forget every open form and registration-free state (activation).
  static void resetForTests();

 signals:
  void activeFormChanged(Form* now);
  // After a form's load step, before it is shown.
  void formLoaded(Form* f);

 private:
  Forms();
  friend class Form;
  friend class StepGuard;

  Form* showNow(const QString& name);
  void noteIfNotRegistered(const QString& name);
  bool closeNow(Form* f, bool ask);
  void hideNow(Form* f);
  void hideQuietly(QWidget* outer, bool quiet);
  void activate(Form* f);
  void activateNext(Form* leaving);
  void onFocusChanged(QWidget* old, QWidget* now);
  bool eventFilter(QObject* obj, QEvent* e) override;
  bool pressButtonFor(Form* f, QWidget* focus, QKeyEvent* ke);
  void enter() { ++depth_; }
  void leave();

  struct Pending {
    enum Op { Show, Close, Hide } op;
    QString name;
  };
  QHash<QString, Factory> factories_;
  QHash<QString, std::function<bool()>> gates_;
  QStringList notRegistered_;
  QHash<QString, QPointer<Form>> open_;
  QPointer<Form> active_;
  QPointer<QWidget> focusControl_;
  QPointer<QMdiArea> mdi_;
  QPointer<Form> frame_;
  QList<Pending> queue_;
  int depth_ = 0;
  bool draining_ = false;
  bool ended_ = false;
  std::function<void()> onEnd_;
  bool rewriting_ = false;
  bool quietFocus_ = false;
};

// Finds the form that holds a widget (nullptr for message boxes, dialogs).
Form* FormOf(const QWidget* w);

// Moves the focus to a control as the user would (its window is made the
// active one first), so that lost-focus, deactivation, activation and
// got-focus run in their order. Windows use it where the design sets the
// focus; window tests use it to leave a field.
void SetFocus(QWidget* control);

}  // namespace scl::ui

/*
 * Builds the program's top-level frame: a vertical layout holding a menu bar that is never native,
 * a fixed-height toolbar and a QMdiArea that hosts the child forms. onLoad registers the area with
 * Forms and connects activeFormChanged to showMenusOf, so the menu bar always mirrors the active
 * MDI child's actions. The frame is then sized from designedSize and bounded by the screen before
 * the main window is queued. The static NewProjection resets part of State(). onQueryUnload and
 * onUnload tie closing the frame to the Exit command's check and to ending the program.
 */
#include "core/ui/mdi_main.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMdiArea>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ui/file_commands.h"
#include "core/ui/form_names.h"
#include "core/ui/main_scl.h"
#include "core/state.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/units.h"

namespace scl {

using namespace ui;

MDImain::MDImain() : Form("MDImain", FormKind::Frame) {}

// Each button is 360 twips square and added to the toolbar's layout in call order. When AssetPath
// returns an empty path, no icon is set; the exit button relies on this to show the text "X"
// instead.
QToolButton* MDImain::toolButton(const char* name, const QString& icon, const QString& tip) {
  auto* b = new QToolButton(toolbar_);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  b->setFixedSize(Px(360), Px(360));
  const QString path = AssetPath(icon);
  if (!path.isEmpty()) {
    b->setIcon(QIcon(path));
    b->setIconSize(QSize(Px(300), Px(300)));
  }
  toolbar_->layout()->addWidget(b);
  return b;
}

void MDImain::onLoad() {
  setCaption(QStringLiteral("Scalora 3"));
  const QString icon = AssetPath(QStringLiteral("scalora.svg"));
  if (!icon.isEmpty()) setWindowIcon(QIcon(icon));

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  menuBar_ = new QMenuBar(this);
  menuBar_->setObjectName(QStringLiteral("menuBar"));
  menuBar_->setNativeMenuBar(false);
  lay->setMenuBar(menuBar_);

  toolbar_ = new QWidget(this);
  toolbar_->setObjectName(QStringLiteral("Toolbar"));
  auto* tl = new QHBoxLayout(toolbar_);
  tl->setContentsMargins(Px(60), 0, Px(60), 0);
  tl->setSpacing(Px(30));
  toolbar_->setFixedHeight(Px(372));
  lay->addWidget(toolbar_);

  area_ = new QMdiArea(this);
  area_->setObjectName(QStringLiteral("ClientArea"));
  area_->setBackground(ColourFromNumber(kSysAppWorkspace));
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lay->addWidget(area_, 1);
  // The area is registered before any child form is shown, and before the main window is queued at
  // the end of onLoad.
  Forms::setMdiArea(area_, this);
  connect(&Forms::instance(), &Forms::activeFormChanged, this, &MDImain::showMenusOf);

  // Toolbar, from the left.
  QToolButton* b = toolButton("Command2", QStringLiteral("tb-new.svg"),
                              QStringLiteral("Click here to start a new projection"));
  // Disabled without the plant window, because NewProjection ends by showing it.
  b->setEnabled(Forms::isRegistered(form::PlantInfo));
  connect(b, &QToolButton::clicked, this, [] { NewProjection(); });

  b = toolButton("Command1", QStringLiteral("tb-open.svg"), QStringLiteral("Opens a file from disk"));
  connect(b, &QToolButton::clicked, this, [] { OpenProject(OpenRoute::Toolbar); });

  b = toolButton("Command7", QStringLiteral("tb-save.svg"), QStringLiteral("Saves the file to disk"));
  connect(b, &QToolButton::clicked, this, [] { SaveProjectCommand(); });

  b = toolButton("Command5", QStringLiteral("tb-print.svg"), QStringLiteral("Opens the Print window"));
  b->setEnabled(Forms::isRegistered(form::newprint));
  connect(b, &QToolButton::clicked, this, [] { Forms::show(form::newprint); });

  b = toolButton("Command3", QStringLiteral("tb-calc.svg"),
                 QStringLiteral("Calculate antiscalant dosage"));
  // The calculate button opens the RawWater form, to match its tooltip about antiscalant dosage.
  b->setEnabled(Forms::isRegistered(form::RawWater));
  connect(b, &QToolButton::clicked, this, [] { Forms::show(form::RawWater); });

  b = toolButton("Command6", QStringLiteral("tb-help.svg"), QStringLiteral("HELP !"));
  connect(b, &QToolButton::clicked, this, [] {
    MsgBox(QStringLiteral("For help and advice, please contact Orlena Technologies"),
           MsgStyle::ExclamationOk, QStringLiteral("Help"));
  });

  b = toolButton("Command4", QString(), QStringLiteral("Exit the program"));
  b->setText(QStringLiteral("X"));
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setFont(DesignFont(QStringLiteral("Arial"), 8.25, true));
  connect(b, &QToolButton::clicked, this, [] { ExitCommand(); });
  // The trailing stretch keeps the buttons packed at the left.
  tl->addStretch(1);

  QSize size = designedSize();
  if (QScreen* scr = QGuiApplication::primaryScreen())
    size = size.boundedTo(scr->availableGeometry().size() - QSize(16, 48));
  resize(size);

  Forms::show(form::MainScl);  // queued: runs once the frame is up
}

QSize MDImain::designedSize() const {
  // The menu bar as it stands with the main window's menus in it: empty, it
  // is lower, and a frame sized by that shows the main window with scroll bars.
  QAction probe(QStringLiteral("&File"));
  // The probe action is stack-local. It is added only to measure the bar's height and is removed
  // before it goes out of scope.
  menuBar_->addAction(&probe);
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->removeAction(&probe);
  const int border = 2 * area_->frameWidth();
  const QSize main(Px(14295) + border, Px(7665) + toolbar_->height() + menuHeight + border);
  // The largest design window (the coagulant window, 11520 x 9960 twips),
  // maximised with its title bar and border, shows every control without
  // scrolling.
  QStyleOptionTitleBar title;
  title.initFrom(area_);
  title.titleBarFlags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  const int titleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, area_) + 4;
  const int edge = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area_);
  const QSize largest(Px(kLargestWindowWidth) + 2 * edge + border,
                      Px(kLargestWindowHeight) + titleHeight + edge + toolbar_->height() + menuHeight + border);
  // expandedTo works on each dimension separately. The result can therefore take its width from
  // one candidate and its height from another, and it never falls below 10320 by 8205 twips.
  return QSize(Px(10320), Px(8205)).expandedTo(main).expandedTo(largest);
}

void MDImain::setSaveEnabled(bool on) {
  if (auto* b = findChild<QToolButton*>(QStringLiteral("Command7"))) b->setEnabled(on);
}

void MDImain::showMenusOf(Form* f) {
  // Dialogs, the frame itself and null leave the current menus in place. Only MDI children replace
  // them.
  if (!f || !f->isMdiChild()) return;
  menuBar_->clear();
  for (QAction* a : f->menuBarActions()) menuBar_->addAction(a);
  // An empty menu bar keeps its height: the windows below do not jump.
  menuBar_->setMinimumHeight(std::max(menuBar_->minimumHeight(), menuBar_->sizeHint().height()));
}

void MDImain::NewProjection() {
  // When the user declines to replace the design, nothing is changed.
  if (!MayReplaceDesign()) return;
  // The open design windows are discarded before State() is changed.
  DiscardDesignWindows();
  ProjectState& s = State();
  for (int i = 0; i <= 14; ++i) s.RawAnalysis[i] = 0;  // calcium to silica; phosphate stays
  s.ProjectFileName = "Unknown";
  s.PlantName = "Unknown";
  s.UserNote = "Unknown";
  s.PermeateFlow = 0;
  s.WaterSourceText = "";
  // The main window is refreshed before the plant window opens, so the main window already shows
  // the "Unknown" header.
  MainScl::RefreshIfOpen();
  Forms::show(form::PlantInfo);
  // Nothing of the user's is in the new design yet.
  TakeUntouchedDesign();
}

bool MDImain::onQueryUnload() {
  // The title bar's close button asks as the Exit command does: closing the
  // frame must not lose unsaved work without a word.
  return MayLeave();
}

// Closing the frame ends the program, whichever child windows are still open.
void MDImain::onUnload() { Forms::endProgram(); }

}  // namespace scl

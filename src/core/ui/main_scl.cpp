/*
 * Builds the fixed-size main child window in code and keeps it in step with the project state.
 * onLoad creates three groups in order: the menu entries, which go to the frame through
 * addMenuBarAction; two rows of picture buttons; and a process diagram with click areas and labels
 * placed from the twip tables below. Every command opens a window by name and is enabled only when
 * Forms::isRegistered knows that name. apply takes a MainWindowView made by RefreshMainWindow from
 * State() and pushes it, by object name, into the actions, the labels and the frame. refresh and
 * the static IfOpen helpers only do this while the window exists.
 */
#include "core/ui/main_scl.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

#include "core/ui/file_commands.h"
#include "core/ui/form_names.h"
#include "core/ui/mdi_main.h"
#include "core/ui/typed_box.h"
#include "core/state.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/msgbox.h"

namespace scl {

using namespace ui;

namespace {

// The diagram's place on the window, and the places over it (twips from the
// diagram's top left corner) of the click areas over the chemical
// containers and of the labels under them.
constexpr int kDiagramX = 0, kDiagramY = 1200, kDiagramW = 10215, kDiagramH = 5610;

// One placed control. When index is 0 or more, the object name is built with ArrayName, so two
// entries can share a base name. For example, Label6 elements 0 and 1 stack at y 4830 and 5085,
// which is 4830 + 255.
struct Place2 {
  const char* name;
  int index;  // -1: not an array element
  int x, y, w, h;
};
// Six click areas, each 840 by 1350, set about 1702 twips apart. Each sits at y 3440 within the
// diagram, so the absolute y is 1200 + 3440 = 4640. buildDiagram matches routes to them by name.
constexpr Place2 kClickAreas[] = {
    {"Image5", -1, 431, 3440, 840, 1350},  {"Image6", -1, 2134, 3440, 840, 1350},
    {"Image7", -1, 3836, 3440, 840, 1350}, {"Image4", -1, 5539, 3440, 840, 1350},
    {"Image8", -1, 7241, 3440, 840, 1350}, {"Image9", -1, 8944, 3440, 840, 1350},
};
// The labels start at y 4830, just below the click areas, which end at 3440 + 1350 = 4790. From
// left to right they are Label1, Label5, Label2, Label4, Label3 and Label6. In apply these receive
// the coagulant, dechlorination, biocide, acid, antiscalant and cleaning texts, in the same order
// as the routes of the click areas above them.
constexpr Place2 kLabels[] = {
    {"Label1", -1, 11, 4830, 1680, 510},   {"Label5", -1, 1714, 4830, 1680, 510},
    {"Label2", -1, 3416, 4830, 1680, 510}, {"Label4", -1, 5119, 4830, 1680, 510},
    {"Label3", -1, 6821, 4830, 1680, 510}, {"Label6", 0, 8524, 4830, 1680, 255},
    {"Label6", 1, 8524, 5085, 1680, 255},
};

// Menu captions keep their access keys; a path shown as a menu caption must
// not grow one.
QString MenuText(const std::string& path) {
  // Doubles every ampersand so it shows as itself. For example, "R&D.scl" becomes "R&&D.scl",
  // which displays as "R&D.scl". apply also passes label captions through this.
  return QString::fromStdString(path).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

MainScl::MainScl() : Form("MainScl", FormKind::MdiFixed) {}

// The action is parented to the window, which owns it. It is named so that apply can find it later
// with findChild. A null menu gives a standalone action, used for the top-level Calc, Cleaning and
// User Data entries.
QAction* MainScl::item(QMenu* menu, const char* name, const QString& caption) {
  auto* a = new QAction(caption, this);
  a->setObjectName(QString::fromLatin1(name));
  if (menu) menu->addAction(a);
  return a;
}

// All actions are created here, and only their order in the menu bar is settled at the end.
// Commands that open a form are disabled when that form is not registered. Commands that run file
// functions are always enabled, apart from Save, which apply controls.
void MainScl::buildMenus() {
  auto* file = new QMenu(QStringLiteral("&File"), this);
  file->setObjectName(QStringLiteral("mnuFile"));
  auto* open = item(file, "fileopen", QStringLiteral("&Open"));
  auto* save = item(file, "fileSave", QStringLiteral("&Save"));
  auto* saveAs = item(file, "fileSaveAs", QStringLiteral("S&ave As"));
  auto* print = item(file, "mnuPrint", QStringLiteral("&Print"));
  auto* options = item(file, "options", QStringLiteral("Printer Setup"));
  file->addSeparator();
  auto* import = item(file, "import", QStringLiteral("Import Data"));
  file->addSeparator();
  auto* exit = item(file, "fileExit", QStringLiteral("&Exit"));
  // The separator above the recent-file items is named so that it can be found by name.
  file->addSeparator()->setObjectName(QStringLiteral("Bar5"));
  // Four recent-file actions, named through ArrayName with k from 0 to 3. Each lambda captures its
  // own k, so item k reopens recent entry k. apply and updateRecentItems later set their text and
  // visibility.
  for (int k = 0; k <= 3; ++k) {
    auto* r = new QAction(QStringLiteral("Recent%1").arg(k + 1), this);
    r->setObjectName(ArrayName(QStringLiteral("recentfiles"), k));
    file->addAction(r);
    connect(r, &QAction::triggered, this, [k] { OpenRecentProject(k); });
  }
  connect(open, &QAction::triggered, this, [] { OpenProject(OpenRoute::Menu); });
  connect(save, &QAction::triggered, this, [] { SaveProjectCommand(); });
  connect(saveAs, &QAction::triggered, this, [] { SaveProjectAs(); });
  connect(options, &QAction::triggered, this, [] { ShowPrinterSetup(); });
  connect(exit, &QAction::triggered, this, [] { ExitCommand(); });
  // Each pair links an action to the form it opens. The lambda captures the name as a QString,
  // because the loop variables go out of scope after connect.
  for (auto [a, opens] : {std::pair{print, form::newprint}, std::pair{import, form::ImportData}}) {
    a->setEnabled(Forms::isRegistered(QString::fromLatin1(opens)));
    connect(a, &QAction::triggered, this, [f = QString::fromLatin1(opens)] { Forms::show(f); });
  }

  auto* design = new QMenu(QStringLiteral("Design"), this);
  design->setObjectName(QStringLiteral("mnuDesign"));
  for (auto [name, caption, opens] :
       {std::tuple{"desPlant", "Plant Data", form::PlantInfo},
        std::tuple{"desRawWater", "Raw Water", form::RawWater}}) {
    auto* a = item(design, name, QString::fromLatin1(caption));
    a->setEnabled(Forms::isRegistered(QString::fromLatin1(opens)));
    connect(a, &QAction::triggered, this, [f = QString::fromLatin1(opens)] { Forms::show(f); });
  }

  // Calc is not disabled here. apply enables it only when the view allows calculation and the
  // Calculated form is registered.
  auto* calc = item(nullptr, "Calc", QStringLiteral("&Calculate"));
  connect(calc, &QAction::triggered, this, [] { Forms::show(form::Calculated); });
  auto* cleaning = item(nullptr, "cleanerdesign", QStringLiteral("Cleaning"));
  cleaning->setEnabled(Forms::isRegistered(form::Cleaning1));
  connect(cleaning, &QAction::triggered, this, [] { Forms::show(form::Cleaning1); });
  auto* user = item(nullptr, "Userdata", QStringLiteral("User Data"));
  user->setEnabled(Forms::isRegistered(form::Preferences));
  connect(user, &QAction::triggered, this, [] { Forms::show(form::Preferences); });

  auto* help = new QMenu(QStringLiteral("Help"), this);
  help->setObjectName(QStringLiteral("mnuHelp"));
  auto* contents = item(help, "mnuContents", QStringLiteral("Help"));
  connect(contents, &QAction::triggered, this, [] {
    MsgBox(QStringLiteral("For help and advice, please contact Orlena Technologies"),
           MsgStyle::ExclamationOk, QStringLiteral("Help"));
  });
  auto* contact = item(help, "contacting", QStringLiteral("Contact Us"));
  help->addSeparator();
  auto* about = item(help, "About", QStringLiteral("About Orlena Scalora"));
  for (auto [a, opens] : {std::pair{contact, form::Contacts}, std::pair{about, form::frmabout}}) {
    a->setEnabled(Forms::isRegistered(QString::fromLatin1(opens)));
    connect(a, &QAction::triggered, this, [f = QString::fromLatin1(opens)] { Forms::show(f); });
  }

  // The menu bar order is File, Design, Calculate, Cleaning, User Data, Help. The frame copies
  // these actions in showMenusOf whenever this window becomes active.
  addMenuBarAction(file->menuAction());
  addMenuBarAction(design->menuAction());
  addMenuBarAction(calc);
  addMenuBarAction(cleaning);
  addMenuBarAction(user);
  addMenuBarAction(help->menuAction());
}

// Every button is 495 twips high. Row 1 sits at y 0 with three buttons 3255 wide, placed end to
// end at 0, 3255 and 6510. Row 2 sits at y 600 with five buttons 1800 wide, each 1950 apart. A
// button is disabled when its target form is not registered.
void MainScl::buildButtons() {
  struct Button {
    const char* name;
    const char* caption;
    const char* picture;
    int x, y, w;
    const char* opens;  // the window it opens
  };
  // Row 1 at the top, row 2 below it; 495 twips high.
  const Button buttons[] = {
      {"Command7", "Project Information", "btn-project-information.svg", 0, 0, 3255, form::PlantInfo},
      {"Command1", "Dosing Design Summary", "btn-dosing-design-summary.svg", 3255, 0, 3255,
       form::ChemDoseSumm},
      {"Command2", "Chemical Usage Summary", "btn-chemical-usage-summary.svg", 6510, 0, 3255,
       form::ChemUseSum2},
      {"Command4", "Antiscalant", "btn-antiscalant.svg", 0, 600, 1800, form::RawWater},
      {"Command6", "Biocide", "btn-biocide.svg", 1950, 600, 1800, form::Biocide},
      {"Command5", "Coagulant", "btn-coagulant.svg", 3900, 600, 1800, form::Coagulant},
      {"Command3", "Cleaning", "btn-cleaning.svg", 5850, 600, 1800, form::Cleaning1},
      {"Command9", "Dechlorination", "btn-dechlorination.svg", 7800, 600, 1800, form::Dechlor},
  };
  for (const Button& b : buttons) {
    auto* pb = Make<PictureButton>(this, QString::fromLatin1(b.name), b.x, b.y, b.w, 495);
    pb->setCaption(QString::fromLatin1(b.caption));
    pb->setPicture(AssetPath(QString::fromLatin1(b.picture)));
    pb->setFont(DesignFont(QStringLiteral("Arial"), 9, true));
    const QString opens = QString::fromLatin1(b.opens);
    pb->setEnabled(Forms::isRegistered(opens));
    connect(pb, &PictureButton::click, this, [opens] { Forms::show(opens); });
  }
}

void MainScl::buildDiagram() {
  auto* diagram = Make<Image>(this, QStringLiteral("Image2"), kDiagramX, kDiagramY, kDiagramW,
                              kDiagramH);
  diagram->setStretch(true);
  diagram->setPicture(AssetPath(QStringLiteral("diagram.svg")));

  // Click areas over the containers; the acid container has none of its own.
  struct Route {
    const char* area;
    const char* click;
    const char* dblClick;
  };
  const Route routes[] = {
      {"Image5", form::Coagulant, nullptr}, {"Image6", form::Dechlor, nullptr},
      {"Image7", form::Biocide, form::RawWater}, {"Image4", nullptr, nullptr},
      {"Image8", form::RawWater, nullptr},  {"Image9", form::Cleaning1, nullptr},
  };
  for (const Place2& p : kClickAreas) {
    auto* a = Make<ClickArea>(this, QString::fromLatin1(p.name), kDiagramX + p.x, kDiagramY + p.y,
                              p.w, p.h);
    // Linear search for the route with the same area name. Image4 has a route but no targets, so
    // it gets an arrow cursor and no connections. Image7 opens Biocide on a click and RawWater on
    // a double-click.
    for (const Route& r : routes) {
      if (QLatin1String(r.area) != QLatin1String(p.name)) continue;
      // Each handler is connected only if its form is registered. When neither is, the arrow
      // cursor shows that the area does nothing.
      const bool any = (r.click && Forms::isRegistered(QString::fromLatin1(r.click))) ||
                       (r.dblClick && Forms::isRegistered(QString::fromLatin1(r.dblClick)));
      if (!any) a->setCursor(Qt::ArrowCursor);
      if (r.click && Forms::isRegistered(QString::fromLatin1(r.click)))
        connect(a, &ClickArea::click, this, [f = QString::fromLatin1(r.click)] { Forms::show(f); });
      if (r.dblClick && Forms::isRegistered(QString::fromLatin1(r.dblClick)))
        connect(a, &ClickArea::dblClick, this,
                [f = QString::fromLatin1(r.dblClick)] { Forms::show(f); });
    }
  }
  for (const Place2& p : kLabels) {
    const QString name = p.index < 0 ? QString::fromLatin1(p.name)
                                     : ArrayName(QString::fromLatin1(p.name), p.index);
    auto* l = Make<Label>(this, name, kDiagramX + p.x, kDiagramY + p.y, p.w, p.h);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setFont(DesignFont(QStringLiteral("Arial"), 8.25, true));
    // Mouse events pass through the labels to whatever lies beneath them.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  // Beside the diagram: the program's name and its watermark.
  auto* brand = Make<Image>(this, QStringLiteral("imgLogo"), 10950, 150, 2865, 975);
  brand->setStretch(true);
  brand->setPicture(AssetPath(QStringLiteral("logo.svg")));
  auto* mark = Make<Image>(this, QStringLiteral("imgWatermark"), 10830, 2250, 3105, 3105);
  mark->setStretch(true);
  mark->setPicture(AssetPath(QStringLiteral("background.svg")));
  // lower() puts the watermark behind its sibling widgets, so the controls created earlier stay on
  // top of it.
  mark->lower();

  // Hidden pictures that other windows and the report draw.
  auto* logo = Make<Image>(this, QStringLiteral("Image1"), 0, 0, 2865, 975);
  logo->setStretch(true);
  logo->setPicture(AssetPath(QStringLiteral("logo.svg")));
  // Image1 and Image3 are never shown on this window. They only carry pictures for other windows
  // and the report to use.
  logo->hide();
  auto* back = Make<Image>(this, QStringLiteral("Image3"), 0, 0, 9000, 9000);
  back->setStretch(true);
  back->setPicture(AssetPath(QStringLiteral("background.svg")));
  back->hide();
}

// The design size is set before the controls are built. Building the menus first means the menu
// bar actions exist before the frame's showMenusOf copies them.
void MainScl::onLoad() {
  SetBackColour(this, kWhite);
  setDesignSize(14295, 7665);
  setDesignPos(0, 0);
  buildMenus();
  buildButtons();
  buildDiagram();
}

void MainScl::apply(const MainWindowView& v) {
  // When the outer sub-window is maximised or minimised, it is brought back to its normal size.
  if (QWidget* outer = outerWindow(); outer->isMaximized() || outer->isMinimized())
    outer->showNormal();
  if (auto* a = findChild<QAction*>(QStringLiteral("Calc")))
    a->setEnabled(v.calcEnabled && Forms::isRegistered(form::Calculated));
  // One flag drives both the menu's Save item and the frame's toolbar save button.
  if (auto* a = findChild<QAction*>(QStringLiteral("fileSave"))) a->setEnabled(v.saveEnabled);
  if (auto* frame = Forms::find<MDImain>(form::MDImain)) {
    frame->setSaveEnabled(v.saveEnabled);
    // The frame caption is made of three parts: the head, the flow formatted by BoxShown, and the
    // flow unit.
    frame->setCaption(QString::fromStdString(v.frameCaptionHead) + BoxShown(v.frameFlow) +
                      QString::fromStdString(v.frameFlowUnit));
  }
  for (int k = 0; k <= 3; ++k) {
    auto* a = findChild<QAction*>(ArrayName(QStringLiteral("recentfiles"), k));
    if (!a) continue;
    a->setVisible(v.recent[k].visible);
    // When a caption is absent, the item keeps its previous text, but its visibility is still set.
    if (v.recent[k].caption) a->setText(MenuText(*v.recent[k].caption));
  }
  auto setLabel = [this](const QString& name, const std::string& text) {
    if (auto* l = findChild<Label*>(name)) l->setCaption(MenuText(text));
  };
  setLabel(QStringLiteral("Label1"), v.coagulantLabel);
  setLabel(QStringLiteral("Label2"), v.biocideLabel);
  setLabel(QStringLiteral("Label3"), v.antiscalantLabel);
  // When there is no acid label, Label4 keeps whatever caption it already had.
  if (v.acidLabel) setLabel(QStringLiteral("Label4"), *v.acidLabel);
  setLabel(QStringLiteral("Label5"), v.dechlorLabel);
  setLabel(QStringLiteral("Label6_0"), v.cleaningLabels[0]);
  setLabel(QStringLiteral("Label6_1"), v.cleaningLabels[1]);
}

void MainScl::refresh() { apply(RefreshMainWindow(State())); }

// Builds the whole view from State() but applies only the recent-file part, leaving the labels,
// the caption and the enabled states untouched.
void MainScl::updateRecentItems() {
  const MainWindowView v = RefreshMainWindow(State());
  for (int k = 0; k <= 3; ++k) {
    auto* a = findChild<QAction*>(ArrayName(QStringLiteral("recentfiles"), k));
    if (!a) continue;
    a->setVisible(v.recent[k].visible);
    if (v.recent[k].caption) a->setText(MenuText(*v.recent[k].caption));
  }
}

// Forms::find returns null when the main window is not open, and then nothing happens.
void MainScl::RefreshIfOpen() {
  if (auto* m = Forms::find<MainScl>(form::MainScl)) m->refresh();
}

void MainScl::UpdateRecentItemsIfOpen() {
  if (auto* m = Forms::find<MainScl>(form::MainScl)) m->updateRecentItems();
}

}  // namespace scl

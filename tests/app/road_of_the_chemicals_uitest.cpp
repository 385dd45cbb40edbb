// The road of the chemicals, driven through the frame and the main window as a
// user drives it: a projected design gets its coagulant, biocide and
// dechlorination from the main window's buttons and diagram, the dosing and
// usage summaries show them, the enquiry stores its packs, the two cleaning
// pages pick the cleaners, the print window builds every section into a PDF,
// and the project saved and opened again brings every choice back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <map>

#include "cleaning/cleaning.h"
#include "app/form_list.h"
#include "core/ui/main_scl.h"
#include "core/ui/mdi_main.h"
#include "core/ui/splash.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/numtext.h"
#include "core/tables.h"
#include "dosing/biocide_model.h"
#include "dosing/coagulant_model.h"
#include "dosing/dechlor_model.h"
#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "report/ui/print_window.h"
#include "support/qt_print.h"
#include "support/user_driver.h"
#include "support/window_glitches.h"

using namespace scl;
using namespace scl::ui;
using scl::test::RunTool;

namespace {

// Every text a window shows in its labels.
QStringList LabelTexts(QWidget* root) {
  QStringList out;
  for (QLabel* l : root->findChildren<QLabel*>())
    if (l->isVisibleTo(root) && !l->text().isEmpty()) out << l->text();
  return out;
}

// A look at the window as the user sees it, kept when SCALORA_ROAD_GRABS
// names a folder.
void Grab(QWidget* w, const QString& name) {
  const QString folder = qEnvironmentVariable("SCALORA_ROAD_GRABS");
  if (folder.isEmpty() || !w) return;
  QWidget* top = w->window();
  top->grab().save(folder + "/" + name + ".png");
}

class RoadOfTheChemicals : public test::UserDriver {
 protected:
  // Picks an entry of a list with the keyboard, as the user does: the list
  // takes the focus with a click, the arrow keys walk it.
  void choose(const char* form, const char* name, const QString& entry) {
    auto* box = control<ComboBox>(form, name);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    settle();
    for (int i = 0; i < 20 && box->text() != entry; ++i) {
      QTest::keyClick(box, box->listIndex() > IndexOf(box, entry) ? Qt::Key_Up : Qt::Key_Down);
      settle();
    }
    ASSERT_EQ(box->text(), entry) << form << " " << name;
  }
  static int IndexOf(ComboBox* box, const QString& entry) {
    for (int i = 0; i < box->listCount(); ++i)
      if (box->itemText(i) == entry) return i;
    return -1;
  }
  // Clicks into a box, selects its text and types over it.
  void typeInto(const char* form, const char* name, const QString& text) {
    auto* box = control<TextBox>(form, name);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    settle();
    box->selectAll();
    QTest::keyClicks(box, text);
    settle();
  }
  // Opens a window from the main window's control and checks that it is the
  // one in front.
  Form* open(const char* control, const char* form) {
    QWidget* c = test::FindControl(main(), control);
    QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
    settle();
    Form* f = Forms::find(form);
    EXPECT_NE(f, nullptr) << form;
    EXPECT_EQ(Forms::active(), f) << form;
    return f;
  }
  QString mainLabel(const char* name) { return control<Label>("MainScl", name)->text(); }

  // Projects the design (the plant of 120 m3/hour in two trains and its
  // brackish analysis) from the analysis window, closes the projection
  // window and returns the antiscalant pump rate it showed.
  double projectTheDesign() {
    ProjectState& s = State();
    s.PlantName = "Harbour Works";
    s.PermeateFlow = 120;
    s.TrainCount = 2;
    s.MembraneType = 3;
    const std::pair<int, double> analysis[] = {{Na, 67}, {K, 5},    {Ca, 100}, {Mg, 20},
                                               {Fe, 0.05}, {Ba, 0.02}, {Sr, 0.5}, {Cl, 150},
                                               {SO4, 100}, {HCO3, 200}, {NO3, 5}, {F, 0.2},
                                               {SiO2, 12}};
    for (const auto& [ion, v] : analysis) s.RawAnalysis[ion] = v;
    s.FeedPh = 7.6;
    s.TemperatureC = 18;
    MainScl::RefreshIfOpen();
    if (!open("Command4", "RawWater")) return 0;
    click(control("RawWater", "Command1"));
    Form* projection = Forms::find("Calculated");
    if (!projection) {
      ADD_FAILURE() << "no projection window";
      return 0;
    }
    EXPECT_EQ(State().ProjectionDone, 1);
    const double rate = control<Label>("Calculated", "Label13")->text().toDouble();
    projection->outerWindow()->close();
    settle();
    EXPECT_EQ(Forms::find("Calculated"), nullptr);
    EXPECT_EQ(Forms::active(), main());
    return rate;
  }

  // The report of every section ticked, written as a PDF and read back: its
  // pages' texts.
  QStringList printedPages() {
    click(frame()->findChild<QToolButton*>("Command5"));
    auto* print = Forms::find<newprint>("newprint");
    if (!print) {
      ADD_FAILURE() << "no print window";
      return {};
    }
    const QString pdf = files_.filePath("report.pdf");
    FileDialogScript dialogs({pdf});
    click(control("newprint", "Command2"));
    const QStringList pages =
        RunTool("pdftotext", {"-layout", pdf, "-"}).split(QChar(12), Qt::SkipEmptyParts);
    EXPECT_EQ(pages.size(), print->document().PageCount());
    click(control("newprint", "Command3"));
    return pages;
  }
};

TEST_F(RoadOfTheChemicals, FromAProjectedDesignToEveryChemicalSavedAndOpenedAgain) {
  MessageBoxScript boxes;
  startTheProgram();
  if (HasFatalFailure()) return;

  // ---- A projected design: the plant and its analysis, calculated.
  ProjectState& s = State();
  const double antiscalantRate = projectTheDesign();
  ASSERT_EQ(State().ProjectionDone, 1);
  const QString antiscalant = QString::fromStdString(Tables().AntiscalantName[static_cast<int>(s.AntiscalantProduct.num())]);
  EXPECT_EQ(mainLabel("Label3"), antiscalant);
  EXPECT_EQ(mainLabel("Label1"), "Coagulant");
  EXPECT_EQ(mainLabel("Label2"), "Biocide");
  EXPECT_EQ(mainLabel("Label5"), "Dechlorination");
  Grab(main(), "main-before");

  // ---- Coagulant, from the main window's button: the user's own choice.
  Form* coag = open("Command5", "Coagulant");
  ASSERT_NE(coag, nullptr);
  Grab(coag, "coagulant-open");
  const QString coagulant = QString::fromStdString(CoagulantProductEntries()[2]);
  click(control("Coagulant", ArrayName("Option1", 2)));
  // Picked from the open list: stepping there with the arrow keys passes
  // product 1, which forbids antiscalants and makes the projection stale.
  control<ComboBox>("Coagulant", "Combo1")->setListIndex(IndexOf(control<ComboBox>("Coagulant", "Combo1"), coagulant));
  settle();
  typeInto("Coagulant", "Text3", "5");
  typeInto("Coagulant", "Text4", "8");
  typeInto("Coagulant", "Text5", "12");
  EXPECT_EQ(State().CoagulantMode, 2);
  EXPECT_EQ(State().CoagulantProduct, 2);
  EXPECT_EQ(State().CoagulantDose[2], 8);
  EXPECT_EQ(State().CoagulantDose[3], 12);
  EXPECT_EQ(Glitches(coag), QStringList());
  Grab(coag, "coagulant-chosen");
  const double coagulantRate = control<Label>("Coagulant", ArrayName("Label28", 2))->text().toDouble();
  click(control("Coagulant", "Command1"));
  EXPECT_EQ(Forms::find("Coagulant"), nullptr);
  EXPECT_EQ(Forms::active(), main());
  EXPECT_EQ(mainLabel("Label1"), "Floccor 6400");

  // ---- Biocide, from the diagram's biocide container.
  Form* bio = open("Image7", "Biocide");
  ASSERT_NE(bio, nullptr);
  Grab(bio, "biocide-open");
  const QString biocide = QString::fromStdString(BiocideListItem(2));
  choose("Biocide", "Combo1", biocide);
  EXPECT_EQ(State().BiocideProduct, 2);
  typeInto("Biocide", "Text4", "30");
  EXPECT_EQ(State().BiocideDose, 30);
  EXPECT_EQ(Glitches(bio), QStringList());
  Grab(bio, "biocide-chosen");
  const double biocideRate =
      ParseLeadingNumber(control<Label>("Biocide", "Label9")->text().section(':', 1).trimmed().toStdString());
  click(control("Biocide", "Command1"));
  EXPECT_EQ(Forms::find("Biocide"), nullptr);
  EXPECT_EQ(Forms::active(), main());
  EXPECT_EQ(mainLabel("Label2"), "Biozan KQ20");

  // ---- Dechlorination, from the diagram's dechlorination container.
  Form* dechlor = open("Image6", "Dechlor");
  ASSERT_NE(dechlor, nullptr);
  Grab(dechlor, "dechlor-open");
  choose("Dechlor", "Combo1", QString::fromStdString(DechlorListItem(2)));
  typeInto("Dechlor", "Text1", "0.5");
  EXPECT_EQ(State().DechlorProduct, 2);
  EXPECT_DOUBLE_EQ(State().FreeChlorine, 0.5);
  EXPECT_EQ(Glitches(dechlor), QStringList());
  Grab(dechlor, "dechlor-chosen");
  const double dechlorRate = ParseLeadingNumber(control<Label>("Dechlor", "Label4")->text().toStdString());
  click(control("Dechlor", "Command1"));
  EXPECT_EQ(Forms::active(), main());
  EXPECT_EQ(mainLabel("Label5"), "Sodium Metabisulphite");
  EXPECT_EQ(Glitches(main()), QStringList());

  // ---- The Dosing Design Summary names every product in its grid.
  Form* dose = open("Command1", "ChemDoseSumm");
  ASSERT_NE(dose, nullptr);
  Grab(dose, "dosesumm");
  const QStringList grid = LabelTexts(dose);
  for (const QString& p : {QString("Floccor 6400"), QString("Biozan KQ20"), QString("SMBS"), antiscalant})
    EXPECT_TRUE(grid.contains(p)) << p.toStdString() << "\n" << grid.join(" | ").toStdString();
  // The grid's pump rates are the ones each chemical's own window showed.
  auto gridRate = [&](const char* cell) {
    return ParseLeadingNumber(control<Label>("ChemDoseSumm", cell)->text().toStdString());
  };
  EXPECT_GT(coagulantRate, 0);
  EXPECT_NEAR(gridRate("Label29"), coagulantRate, 0.0005);
  EXPECT_NEAR(gridRate("Label30"), antiscalantRate, 0.005);
  EXPECT_NEAR(gridRate("Label28"), biocideRate, 0.005);
  EXPECT_NEAR(gridRate("Label22"), dechlorRate, 0.005);
  EXPECT_EQ(Glitches(dose), QStringList());
  click(control("ChemDoseSumm", "Command1"));
  EXPECT_EQ(Forms::active(), main());

  // ---- The Chemical Usage Summary, and its enquiry.
  Form* usage = open("Command2", "ChemUseSum2");
  ASSERT_NE(usage, nullptr);
  Grab(usage, "usage");
  const QStringList used = LabelTexts(usage);
  for (const QString& p : {QString("Floccor 6400"), QString("Biozan KQ20"), QString("SMBS"), antiscalant})
    EXPECT_TRUE(used.contains(p)) << p.toStdString() << "\n" << used.join(" | ").toStdString();
  EXPECT_EQ(Glitches(usage), QStringList());
  click(control("ChemUseSum2", "Command2"));
  Grab(usage, "enquiry");
  EXPECT_EQ(Glitches(usage), QStringList());
  typeInto("ChemUseSum2", "Text1", "3");
  Grab(usage, "enquiry-filled");
  click(control("ChemUseSum2", "Command3"));
  EXPECT_EQ(Forms::find("ChemUseSum2"), nullptr);
  EXPECT_EQ(Forms::active(), main());
  EXPECT_EQ(State().EnquiryMode, 0);
  EXPECT_EQ(State().EnquiryPeriodCount, 3);

  // ---- Cleaning: the array page, on to the foulants, the cleaners chosen
  // automatically.
  Form* clean1 = open("Command3", "Cleaning1");
  ASSERT_NE(clean1, nullptr);
  Grab(clean1, "cleaning1");
  EXPECT_EQ(Glitches(clean1), QStringList());
  click(control("Cleaning1", "Command1"));
  EXPECT_EQ(Forms::find("Cleaning1"), nullptr);
  Form* clean2 = Forms::find("Cleaning2");
  ASSERT_NE(clean2, nullptr);
  EXPECT_EQ(Forms::active(), clean2);
  Grab(clean2, "cleaning2-open");
  click(control("Cleaning2", ArrayName("Option1", 1)));
  if (control<CheckBox>("Cleaning2", "Check3")->value() != 1) click(control("Cleaning2", "Check3"));
  EXPECT_EQ(State().AutoSelectCleaners, 1);
  const int primary = State().PrimaryCleaner, secondary = State().SecondaryCleaner;
  EXPECT_GT(primary, 0);
  EXPECT_GT(secondary, 0);
  Grab(clean2, "cleaning2-chosen");
  EXPECT_EQ(Glitches(clean2), QStringList());
  click(control("Cleaning2", "Command2"));
  EXPECT_EQ(Forms::find("Cleaning2"), nullptr);
  EXPECT_EQ(Forms::active(), main());
  EXPECT_TRUE(State().CleaningDesigned);
  const QString cleaner1 = QString::fromStdString(Tables().CleanerNames[primary]);
  const QString cleaner2 = QString::fromStdString(Tables().CleanerNames[secondary]);
  EXPECT_EQ(mainLabel("Label6_0"), cleaner1);
  EXPECT_EQ(mainLabel("Label6_1"), cleaner2);
  EXPECT_EQ(Glitches(main()), QStringList());
  Grab(main(), "main-after");

  // ---- The print window offers every section, ticked, in the report's order.
  click(frame()->findChild<QToolButton*>("Command5"));
  auto* print = Forms::find<newprint>("newprint");
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(Forms::active(), print);
  Grab(print, "print");
  EXPECT_EQ(Glitches(print), QStringList());
  for (const char* box : {"Check6", "Check7", "Check8", "Check9", "check1", "Check2", "Check3", "Check10", "Check11"})
    EXPECT_EQ(control<CheckBox>("newprint", box)->value(), 1) << box;
  const QString pdf = files_.filePath("harbour.pdf");
  {
    FileDialogScript dialogs({pdf});
    click(control("newprint", "Command2"));
    ASSERT_EQ(dialogs.asked().size(), 1u);
  }
  EXPECT_EQ(boxes.texts(), QStringList{"Projection written to " + pdf});
  boxes.clear();
  const QStringList pages = RunTool("pdftotext", {"-layout", pdf, "-"}).split(QChar(12), Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), print->document().PageCount());
  // One section a page, in the window's order, each naming its choices.
  const QStringList sections[] = {
      {"Chemical Cleaning", cleaner1, antiscalant},
      {"Dechlorination", "0.90mg/l of sodium bisulphite"},
      {"Coagulant Dosing", "Coagulant Selected: Floccor 6400", "set at 8mg/l"},
      {"Biocide Dosing", "Biocide Selected: Biozan KQ20", "30 minutes every 1 weeks"},
      {"Antiscalant Projection"},
      {"Scaling Potential."},
      {},  // the graph
      {"Cleaning Chemical Selection", cleaner1 + " and " + cleaner2},
      {"Quotation Request", "34 x 23 kg packs of " + antiscalant, "15 x 200 kg packs of Floccor 6400",
       "2 x 20 kg packs of Biozan KQ20", "ex-works"}};
  ASSERT_EQ(pages.size(), std::size(sections));
  for (size_t i = 0; i < std::size(sections); ++i) {
    EXPECT_TRUE(pages[int(i)].contains("Harbour Works")) << i;
    for (const QString& text : sections[i])
      EXPECT_TRUE(pages[int(i)].contains(text)) << i << " " << text.toStdString() << "\n" << pages[int(i)].toStdString();
  }
  EXPECT_FALSE(pages[1].contains("Coagulant Dosing"));
  EXPECT_FALSE(pages[2].contains("Biocide Dosing"));
  click(control("newprint", "Command3"));
  EXPECT_EQ(Forms::find("newprint"), nullptr);
  EXPECT_EQ(Forms::active(), main());

  // ---- Save As, a new projection, and the project opened again.
  const QString project = files_.filePath("harbour.scl");
  {
    FileDialogScript dialogs({project});
    menu("&File", "S&ave As");
    ASSERT_EQ(dialogs.asked().size(), 1u);
  }
  EXPECT_TRUE(QFile::exists(project));
  const ProjectState saved = State();
  click(frame()->findChild<QToolButton*>("Command2"));
  ASSERT_NE(Forms::find("PlantInfo"), nullptr);
  test::FindWindow("PlantInfo")->outerWindow()->close();
  settle();
  EXPECT_EQ(State().RawAnalysis[Ca].num(), 0);
  // Opened again from the recent entry of the File menu: the File menu's Open
  // drops every coagulant but the first product on purpose.
  menu("&File", project);
  EXPECT_EQ(boxes.texts(), QStringList());
  const ProjectState& back = State();
  EXPECT_EQ(back.CoagulantProduct, saved.CoagulantProduct);
  EXPECT_EQ(back.CoagulantMode, saved.CoagulantMode);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(back.CoagulantDose[i], saved.CoagulantDose[i]) << i;
  EXPECT_EQ(back.BiocideProduct, saved.BiocideProduct);
  EXPECT_EQ(back.BiocideDose, saved.BiocideDose);
  EXPECT_EQ(back.DechlorProduct, saved.DechlorProduct);
  EXPECT_EQ(back.FreeChlorine, saved.FreeChlorine);
  EXPECT_EQ(back.EnquiryMode, saved.EnquiryMode);
  EXPECT_EQ(back.EnquiryPeriodCount, saved.EnquiryPeriodCount);
  EXPECT_EQ(back.EnquiryPeriodUnit, saved.EnquiryPeriodUnit);
  for (int r = 0; r <= 10; ++r) {
    EXPECT_EQ(back.EnquiryQty[r].text(), saved.EnquiryQty[r].text()) << r;
    EXPECT_EQ(back.EnquiryPack[r].text(), saved.EnquiryPack[r].text()) << r;
  }
  EXPECT_TRUE(back.CleaningDesigned);
  EXPECT_EQ(back.PrimaryCleaner, primary);
  EXPECT_EQ(back.SecondaryCleaner, secondary);
  EXPECT_EQ(back.AutoSelectCleaners, 1);
  // The main window names them again, and the windows show them.
  EXPECT_EQ(mainLabel("Label1"), "Floccor 6400");
  EXPECT_EQ(mainLabel("Label2"), "Biozan KQ20");
  EXPECT_EQ(mainLabel("Label5"), "Sodium Metabisulphite");
  EXPECT_EQ(mainLabel("Label6_0"), cleaner1);
  EXPECT_EQ(mainLabel("Label6_1"), cleaner2);
  ASSERT_NE(open("Command5", "Coagulant"), nullptr);
  EXPECT_EQ(control<ComboBox>("Coagulant", "Combo1")->text(), coagulant);
  EXPECT_EQ(control<TextBox>("Coagulant", "Text4")->text(), "8");
  EXPECT_EQ(control<TextBox>("Coagulant", "Text5")->text(), "12");
  click(control("Coagulant", "Command1"));
  ASSERT_NE(open("Command6", "Biocide"), nullptr);
  EXPECT_EQ(control<ComboBox>("Biocide", "Combo1")->text(), biocide);
  EXPECT_EQ(control<TextBox>("Biocide", "Text4")->text(), "30");
  click(control("Biocide", "Command1"));
  ASSERT_NE(open("Command9", "Dechlor"), nullptr);
  EXPECT_EQ(control<ComboBox>("Dechlor", "Combo1")->text(), QString::fromStdString(DechlorListItem(2)));
  EXPECT_EQ(control<TextBox>("Dechlor", "Text1")->text(), "0.5");
  click(control("Dechlor", "Command1"));
  // The usage of the antiscalant comes from the projection: calculate first.
  menu("&Calculate", QString());
  ASSERT_NE(Forms::find("Calculated"), nullptr);
  test::FindWindow("Calculated")->outerWindow()->close();
  settle();
  Form* usageAgain = open("Command2", "ChemUseSum2");
  ASSERT_NE(usageAgain, nullptr);
  click(control("ChemUseSum2", "Command2"));
  EXPECT_EQ(control<TextBox>("ChemUseSum2", "Text1")->text(), "3");
  EXPECT_EQ(control<TextBox>("ChemUseSum2", ArrayName("Text2", 0))->text(), "34");
  EXPECT_FALSE(control<Label>("ChemUseSum2", "Label73")->isVisibleTo(usageAgain));  // the powder has no row
  click(control("ChemUseSum2", "Command1"));
  ASSERT_NE(open("Image9", "Cleaning1"), nullptr);
  click(control("Cleaning1", "Command1"));
  ASSERT_NE(Forms::find("Cleaning2"), nullptr);
  EXPECT_EQ(control<ComboBox>("Cleaning2", "Combo1")->text(), cleaner1);
  EXPECT_EQ(control<ComboBox>("Cleaning2", "Combo2")->text(), cleaner2);
  EXPECT_EQ(control<CheckBox>("Cleaning2", "Check3")->value(), 1);
  click(control("Cleaning2", "Command2"));
  EXPECT_EQ(Forms::active(), main());
  EXPECT_EQ(boxes.texts(), QStringList());

  // ---- The design stays what the user made it. A dosing and a cleaning
  // value edited (with a pipe typed into the open pipework panel), Exit
  // warned of the unsaved work, saved, then the project opened through the
  // toolbar while a window holds an edit that was not saved: every value
  // comes back as the user left it, and Exit no longer warns.
  auto exitQuestion = [&] {
    MessageBoxScript asked({MsgAnswer::Cancel});
    click(frame()->findChild<QToolButton*>("Command4"));
    EXPECT_FALSE(Forms::programEnded());
    return asked.texts().value(0);
  };
  const QString unsaved = "This project has not been saved.\nDo you want to save it first?";
  const QString leave = "Do you really want to leave ?";
  click(frame()->findChild<QToolButton*>("Command7"));  // saved after the calculation
  EXPECT_EQ(exitQuestion(), leave);
  ASSERT_NE(open("Command9", "Dechlor"), nullptr);
  click(control("Dechlor", ArrayName("Option1", 0)));  // before the filters
  control<QScrollBar>("Dechlor", "HScroll1")->setValue(24);
  settle();
  EXPECT_EQ(exitQuestion(), unsaved);
  click(control("Dechlor", "Command1"));
  ASSERT_NE(open("Image9", "Cleaning1"), nullptr);
  QTest::mouseDClick(control<Label>("Cleaning1", ArrayName("Label12", 0)), Qt::LeftButton);
  settle();
  click(control("Cleaning1", ArrayName("Option2", 1)));  // a pipe of its own
  typeInto("Cleaning1", "Text4", "100");
  const double volumeShown = [&] {
    double v = 0;
    for (const char* cell : {"Label25", "Label11", "Label12"})
      v += ParseLeadingNumber(control<Label>("Cleaning1", ArrayName(cell, 0))->text().toStdString());
    return v;
  }();
  click(control("Cleaning1", "Command1"));  // Foulants, the panel still open
  ASSERT_NE(Forms::find("Cleaning2"), nullptr);
  choose("Cleaning2", "Combo3", kPrecleanItems[2]);
  click(control("Cleaning2", "Command2"));
  const ProjectState edited = State();
  EXPECT_EQ(edited.DechlorPoint, 0);
  EXPECT_EQ(edited.DechlorRatio, 2.4);
  EXPECT_EQ(edited.PipeLength, 100);
  EXPECT_DOUBLE_EQ(edited.CleaningVolume[0], volumeShown);
  EXPECT_EQ(edited.PrecleanBiocide, 2);
  EXPECT_EQ(exitQuestion(), unsaved);
  click(frame()->findChild<QToolButton*>("Command7"));  // save
  EXPECT_EQ(exitQuestion(), leave);

  ASSERT_NE(open("Command9", "Dechlor"), nullptr);
  control<QScrollBar>("Dechlor", "HScroll1")->setValue(20);
  settle();
  EXPECT_EQ(exitQuestion(), unsaved);
  {
    FileDialogScript dialogs({project});
    click(frame()->findChild<QToolButton*>("Command1"));
    ASSERT_EQ(dialogs.asked().size(), 1u);
  }
  EXPECT_EQ(Forms::find("Dechlor"), nullptr);
  click(main()->findChild<PictureButton*>("Command5"));  // another window takes the activation
  ASSERT_NE(Forms::find("Coagulant"), nullptr);
  click(control("Coagulant", "Command1"));
  EXPECT_EQ(State().DechlorRatio, 2.4);
  EXPECT_EQ(State().DechlorPoint, 0);
  EXPECT_EQ(State().PipeLength, 100);
  EXPECT_FALSE(State().PipeworkByPercent);
  EXPECT_DOUBLE_EQ(State().CleaningVolume[0], volumeShown);
  EXPECT_EQ(State().PrecleanBiocide, 2);
  EXPECT_EQ(State().DosedPh, edited.DosedPh);
  EXPECT_EQ(exitQuestion(), leave);
  ASSERT_NE(open("Image9", "Cleaning1"), nullptr);
  EXPECT_EQ(control<TextBox>("Cleaning1", "Text4")->text(), "100");
  click(control("Cleaning1", "Command1"));
  EXPECT_EQ(control<ComboBox>("Cleaning2", "Combo3")->text(), kPrecleanItems[2]);
  click(control("Cleaning2", "Command2"));
  EXPECT_EQ(exitQuestion(), leave);
}


// A large plant in US units: the longest flows and rates of the chemical
// windows stay whole and clear of their units.
TEST_F(RoadOfTheChemicals, ALargePlantInUsUnitsShowsEveryFigureWhole) {
  MessageBoxScript boxes;
  Forms::show("frmSplash");
  settle();
  click(control("frmSplash", "Command1"));
  QApplication::setActiveWindow(frame());
  frame()->resize(1280, 1000);
  settle();
  ProjectState& s = State();
  s.Region = kRegionAmerica;  // the region the US units go with
  s.UnitSystem = 1;
  s.FlowUnit = 4;  // USGPD
  s.PlantName = "Harbour Works";
  s.PermeateFlow = 12000000;
  s.TrainCount = 2;
  s.MembraneType = 3;
  const std::pair<int, double> analysis[] = {{Na, 67}, {K, 5},    {Ca, 100}, {Mg, 20},
                                             {Cl, 150}, {SO4, 100}, {HCO3, 200}, {SiO2, 12}};
  for (const auto& [ion, v] : analysis) s.RawAnalysis[ion] = v;
  s.FeedPh = 7.6;
  MainScl::RefreshIfOpen();
  open("Command4", "RawWater");
  click(control("RawWater", "Command1"));
  test::FindWindow("Calculated")->outerWindow()->close();
  settle();
  Form* f = open("Command5", "Coagulant");
  click(control("Coagulant", ArrayName("Option1", 1)));
  EXPECT_EQ(Glitches(f), QStringList());
  // Every raw-water source, with its typical coagulant sentence and doses.
  auto* sources = control<ComboBox>("Coagulant", "WaterSource");
  for (int i = 0; i < sources->listCount(); ++i) {
    choose("Coagulant", "WaterSource", sources->itemText(i));
    click(control("Coagulant", ArrayName("Option1", 0)));
    EXPECT_EQ(Glitches(f), QStringList()) << sources->itemText(i).toStdString();
    Grab(f, QString("us-coag-source%1").arg(i));
  }
  for (int i = 0; i < sources->listCount(); ++i) {
    choose("Coagulant", "WaterSource", sources->itemText(i));
    click(control("Coagulant", ArrayName("Option1", 1)));
    for (int t = 0; t < 3; ++t)
      for (int c = 0; c < 2; ++c) {
        control<ComboBox>("Coagulant", "TurbidityDD")->setListIndex(t);
        control<ComboBox>("Coagulant", "ColourDD")->setListIndex(c);
        settle();
        EXPECT_EQ(Glitches(f), QStringList()) << sources->itemText(i).toStdString() << t << c;
      }
  }
  Grab(f, "us-coag");
  const double coagulantRate = control<Label>("Coagulant", ArrayName("Label28", 2))->text().toDouble();
  click(control("Coagulant", "Command1"));
  f = open("Command6", "Biocide");
  // Every raw-water source and temperature with the recommended biocide.
  auto* bioSources = control<ComboBox>("Biocide", "WaterSource");
  click(control("Biocide", ArrayName("Option2", 0)));
  for (int i = 0; i < bioSources->listCount(); ++i)
    for (const char* t : {"5", "15", "30"}) {
      choose("Biocide", "WaterSource", bioSources->itemText(i));
      typeInto("Biocide", "Text3", t);
      EXPECT_EQ(Glitches(f), QStringList()) << bioSources->itemText(i).toStdString() << " " << t;
      Grab(f, QString("us-bio-source%1-%2").arg(i).arg(t));
    }
  choose("Biocide", "Combo1", QString::fromStdString(BiocideListItem(3)));
  EXPECT_EQ(Glitches(f), QStringList());
  EXPECT_EQ(control<Label>("Biocide", "Label5")->text(), "16000000.00");
  EXPECT_EQ(control<Label>("Biocide", "Label16")->text(), "USGPD");
  EXPECT_LT(control<Label>("Biocide", "Label5")->geometry().right(),
            control<Label>("Biocide", "Label16")->geometry().left());
  Grab(f, "us-bio");
  const double biocideRate =
      ParseLeadingNumber(control<Label>("Biocide", "Label9")->text().section(':', 1).trimmed().toStdString());
  click(control("Biocide", "Command1"));
  f = open("Command9", "Dechlor");
  choose("Dechlor", "Combo1", QString::fromStdString(DechlorListItem(1)));
  typeInto("Dechlor", "Text1", "1.5");
  EXPECT_EQ(Glitches(f), QStringList());
  Grab(f, "us-dechlor");
  const double dechlorRate = ParseLeadingNumber(control<Label>("Dechlor", "Label4")->text().toStdString());
  click(control("Dechlor", "Command1"));
  f = open("Command1", "ChemDoseSumm");
  EXPECT_EQ(Glitches(f), QStringList());
  // The grid's USGPD rates are the ones the chemicals' windows showed, but
  // for the gallon factors each window rounds in its own way (within 0.1 %).
  auto gridRate = [&](const char* cell) {
    return ParseLeadingNumber(control<Label>("ChemDoseSumm", cell)->text().toStdString());
  };
  EXPECT_GT(coagulantRate, 0);
  EXPECT_NEAR(gridRate("Label29"), coagulantRate, coagulantRate * 0.001);
  EXPECT_NEAR(gridRate("Label28"), biocideRate, biocideRate * 0.001);
  EXPECT_NEAR(gridRate("Label22"), dechlorRate, dechlorRate * 0.001);
  // Each chemical's dosing set, from its heading in the grid.
  for (const char* heading : {"Label2", "Label1", "Label3", "Label4", "Label5"}) {
    click(control("ChemDoseSumm", heading));
    EXPECT_EQ(Glitches(f), QStringList()) << heading;
    Grab(f, QString("us-dose-") + heading);
  }
  click(control("ChemDoseSumm", "Command1"));
  f = open("Command3", "Cleaning1");
  EXPECT_EQ(Glitches(f), QStringList());
  // The panels behind the table's rows, opened by a double click.
  for (const QString& row : {ArrayName("Label25", 0), ArrayName("Label11", 0), ArrayName("Label12", 0)}) {
    QTest::mouseDClick(control("Cleaning1", row), Qt::LeftButton);
    settle();
    // The pipework option wraps its long caption over its lines by itself.
    QStringList glitches = Glitches(f);
    glitches.removeIf([](const QString& g) { return g.startsWith("Option2_0 cuts"); });
    EXPECT_EQ(glitches, QStringList()) << row.toStdString();
    Grab(f, "us-cleaning1-" + row);
  }
  click(control("Cleaning1", "Command1"));
  f = Forms::find("Cleaning2");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Glitches(f), QStringList());
  click(control("Cleaning2", "Command2"));
  f = open("Command2", "ChemUseSum2");
  EXPECT_EQ(Glitches(f), QStringList());
  for (const char* period : {"Per Day", "Per Week", "Per Quarter", "Per Month"}) {
    choose("ChemUseSum2", "Combo3", period);
    EXPECT_EQ(Glitches(f), QStringList()) << period;
  }
  Grab(f, "us-usage");
  click(control("ChemUseSum2", "Command2"));
  typeInto("ChemUseSum2", "Text1", "12");
  EXPECT_EQ(Glitches(f), QStringList());
  Grab(f, "us-enquiry");
  click(control("ChemUseSum2", "Command3"));
  click(frame()->findChild<QToolButton*>("Command5"));
  ASSERT_NE(Forms::find("newprint"), nullptr);
  EXPECT_EQ(Glitches(Forms::find("newprint")), QStringList());
  EXPECT_EQ(boxes.texts(), QStringList());
}
// A source typed in the plant information over the one picked from its list:
// the coagulant window shows it and keeps it, and every page of the report
// names it.
TEST_F(RoadOfTheChemicals, ATypedWaterSourceIsKeptAndEveryPageNamesIt) {
  MessageBoxScript boxes;
  startTheProgram();
  if (HasFatalFailure()) return;
  click(frame()->findChild<QToolButton*>("Command2"));  // a new projection: the plant window
  ASSERT_NE(Forms::find("PlantInfo"), nullptr);
  typeInto("PlantInfo", "FRate", "120");
  choose("PlantInfo", "WaterSource", "Surface Water");
  QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
  type("River Wye");
  EXPECT_EQ(control<ComboBox>("PlantInfo", "WaterSource")->text(), "River Wye");
  click(control("PlantInfo", "Command1"));
  ASSERT_EQ(Forms::find("PlantInfo"), nullptr);
  EXPECT_EQ(State().WaterSourceText.text(), "River Wye");
  EXPECT_EQ(State().WaterSourceIndex, 4);
  projectTheDesign();

  ASSERT_NE(open("Command5", "Coagulant"), nullptr);
  EXPECT_EQ(control<ComboBox>("Coagulant", "WaterSource")->text(), "River Wye");
  EXPECT_EQ(State().WaterSourceText.text(), "River Wye");
  // The figures still go by the source picked last.
  EXPECT_EQ(control<Label>("Coagulant", "Label21")->text(),
            "Typical coagulant application is 2mg/l of Floccor 6400");
  click(control("Coagulant", ArrayName("Option1", 2)));
  choose("Coagulant", "Combo1", "Floccor 6400");
  typeInto("Coagulant", "Text4", "8");
  click(control("Coagulant", "Command1"));
  // The biocide window's source box, passed through on the way to the
  // product, writes nothing either.
  ASSERT_NE(open("Command6", "Biocide"), nullptr);
  EXPECT_EQ(focusedName(), "WaterSource");
  choose("Biocide", "Combo1", QString::fromStdString(BiocideListItem(2)));
  click(control("Biocide", "Command1"));
  EXPECT_EQ(State().WaterSourceText.text(), "River Wye");
  EXPECT_EQ(State().WaterSourceIndex, 4);

  // The projection, coagulant and biocide pages each name it.
  const QString report = printedPages().join(QChar(12));
  QStringList named;
  for (auto it = QRegularExpression("Water Source\\s*:[ \\t]*(\\S+(?: \\S+)*)").globalMatch(report); it.hasNext();)
    named << it.next().captured(1).trimmed();
  EXPECT_EQ(named, QStringList({"River Wye", "River Wye", "River Wye"})) << report.toStdString();

  // Picking a source in the coagulant window is the user's choice: it is
  // written, for every page.
  ASSERT_NE(open("Command5", "Coagulant"), nullptr);
  choose("Coagulant", "WaterSource", "Well Water");
  click(control("Coagulant", "Command1"));
  EXPECT_EQ(State().WaterSourceText.text(), "Well Water");
  EXPECT_EQ(State().WaterSourceIndex, 1);
  EXPECT_EQ(boxes.texts(), QStringList{"Projection written to " + files_.filePath("report.pdf")});
}

// Starting from a projection made with Floccor 6500, the estimate passes
// Floccor 6300 (its "<2 NTU" row) before the turbidity the user picks gives
// Floccor 6400: the projection holds, as neither end is product 1. Ending on
// Floccor 6300 makes it stale.
TEST_F(RoadOfTheChemicals, ACoagulantPassingProductOneOnTheWayLeavesTheProjectionCurrent) {
  MessageBoxScript boxes;
  startTheProgram();
  if (HasFatalFailure()) return;
  ProjectState& s = State();
  s.CoagulantMode = 2;
  s.CoagulantProduct = 3;
  s.CoagulantDose[2] = 5;
  s.WaterSourceIndex = 4;
  s.WaterSourceText = "Surface Water";
  projectTheDesign();
  ASSERT_EQ(s.ProjectionDone, 1);

  ASSERT_NE(open("Command5", "Coagulant"), nullptr);
  click(control("Coagulant", ArrayName("Option1", 1)));
  EXPECT_EQ(s.CoagulantProduct, 1);
  choose("Coagulant", "TurbidityDD", "2-10 NTU");
  EXPECT_EQ(s.CoagulantProduct, 2);
  click(control("Coagulant", "Command1"));
  EXPECT_EQ(mainLabel("Label1"), "Floccor 6400");
  EXPECT_EQ(s.ProjectionDone, 1);
  ASSERT_NE(open("Command1", "ChemDoseSumm"), nullptr);
  EXPECT_NE(control<Label>("ChemDoseSumm", "Label27")->text(), "n/a");
  click(control("ChemDoseSumm", "Command1"));

  ASSERT_NE(open("Command5", "Coagulant"), nullptr);
  choose("Coagulant", "TurbidityDD", "<2 NTU");
  EXPECT_EQ(s.CoagulantProduct, 1);
  click(control("Coagulant", "Command1"));
  EXPECT_EQ(s.ProjectionDone, 0);
  ASSERT_NE(open("Command1", "ChemDoseSumm"), nullptr);
  EXPECT_EQ(control<Label>("ChemDoseSumm", "Label27")->text(), "n/a");
  click(control("ChemDoseSumm", "Command1"));
  EXPECT_EQ(boxes.texts(), QStringList());
}

// The print window over each chemical window: it comes to the front, and
// "Cancel" gives the front back to the window it covered.
TEST_F(RoadOfTheChemicals, ThePrintWindowOverAChemicalWindowGivesItTheFrontBack) {
  MessageBoxScript boxes;
  Forms::show("frmSplash");
  settle();
  click(control("frmSplash", "Command1"));
  QApplication::setActiveWindow(frame());
  frame()->resize(1280, 1000);
  settle();
  const std::pair<const char*, const char*> windows[] = {
      {"Command5", "Coagulant"},    {"Command6", "Biocide"},     {"Command9", "Dechlor"},
      {"Command1", "ChemDoseSumm"}, {"Command2", "ChemUseSum2"}, {"Command3", "Cleaning1"}};
  for (const auto& [button, form] : windows) {
    Form* f = open(button, form);
    ASSERT_NE(f, nullptr) << form;
    click(frame()->findChild<QToolButton*>("Command5"));
    auto* print = Forms::find<newprint>("newprint");
    ASSERT_NE(print, nullptr) << form;
    EXPECT_EQ(Forms::active(), print) << form;
    EXPECT_EQ(QApplication::activeWindow(), print) << form;
    click(control("newprint", "Command3"));
    EXPECT_EQ(Forms::find("newprint"), nullptr) << form;
    EXPECT_EQ(Forms::active(), f) << form;
    EXPECT_TRUE(f->isVisible()) << form;
    f->outerWindow()->close();
    settle();
    EXPECT_EQ(Forms::active(), main()) << form;
  }
  EXPECT_EQ(boxes.texts(), QStringList());
}

}  // namespace

TEST_F(RoadOfTheChemicals, AnImportWithTheBiocideWindowOpenIsNeitherUndoneNorForgotten) {
  MessageBoxScript boxes;
  startTheProgram();
  if (HasFatalFailure()) return;
  ProjectState& s = State();
  s.TemperatureEntered = 18;
  s.TemperatureUnit = "C";
  s.TemperatureC = 18;
  {
    FileDialogScript d({files_.filePath("works.scl")});
    menu("&File", "S&ave As");
  }
  ASSERT_EQ(s.ProjectSaved, 1);
  QApplication::setActiveWindow(frame());  // the menu closed
  settle();

  // The biocide window, its temperature box clicked into, stays open behind
  // the import window.
  ASSERT_NE(open("Image7", "Biocide"), nullptr);
  control<TextBox>("Biocide", "Text3")->setFocus();
  settle();
  ASSERT_EQ(focusedName(), "Text3");
  Forms::show("MainScl");  // the user clicks the main window for its menus
  settle();
  menu("&File", "Import Data");
  ASSERT_NE(Forms::find("ImportData"), nullptr);
  QFile paste(QString(SCALORA_TEST_DATA) + "/import/projection_paste.txt");
  ASSERT_TRUE(paste.open(QIODevice::ReadOnly));
  SetClipboardText(QString::fromUtf8(paste.readAll()));
  click(control("ImportData", "Command5"));
  EXPECT_EQ(Forms::find("ImportData"), nullptr);
  QApplication::setActiveWindow(frame());
  settle();
  EXPECT_EQ(s.TemperatureEntered.num(), 25);

  // Whatever the user does next with the biocide window (should it still be
  // open), the imported water stays; and leaving warns that it is unsaved.
  if (Forms::find("Biocide")) {
    control<TextBox>("Biocide", "Text3")->setFocus();
    settle();
    ASSERT_EQ(focusedName(), "Text3");
    tab();
    click(control("Biocide", "Command1"));
    EXPECT_EQ(Forms::find("Biocide"), nullptr);
  }
  EXPECT_EQ(s.TemperatureEntered.num(), 25);
  EXPECT_EQ(s.TemperatureC.num(), 25);
  boxes.clear();
  boxes.answer(MsgAnswer::Cancel);
  click(frame()->findChild<QToolButton*>("Command4"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "This project has not been saved.\nDo you want to save it first?");
}

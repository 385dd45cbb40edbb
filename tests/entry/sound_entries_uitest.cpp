// Entries that would make a figure unsound are refused or corrected, and
// what a box stores is what it shows: one row per entry, each driven through
// the window the user types into, in the real frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "app/form_list.h"
#include "core/numtext.h"
#include "core/ranges.h"
#include "core/project_file.h"
#include "core/ui/typed_box.h"
#include "projection/projection.h"
#include "core/state.h"
#include "core/tables.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "support/find_control.h"
#include "support/qt_print.h"
#include "support/worked_water.h"
#include "support/start_design.h"

using namespace scl;
using namespace scl::ui;

namespace {

class SoundEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterForms();
    test::StartMetricDesign(State());
    State().PermeateFlow = 100;
    State().FlowUnit = FlowM3PerHour;
    State().Recovery = 75;
    Forms::show("MDImain");
    Forms::runQueue();
    // Focus moves, and with them the boxes' leaving, need an active window.
    QApplication::setActiveWindow(Forms::find("MDImain"));
  }
  void TearDown() override {
    Forms::resetForTests();
    QLocale::setDefault(startLocale_);
  }

 public:
  void open(const char* form) {
    form_ = form;
    Forms::show(form);
    Forms::runQueue();
    ASSERT_NE(Forms::find(form), nullptr) << form;
  }
  template <class T>
  T* get(const QString& name, std::source_location at = std::source_location::current()) {
    return test::FindControl<T>(form_, name, at);
  }
  // Types into a box as the keyboard does, then moves the focus on, so that
  // the box is left.
  void typeAndLeave(const char* box, const QString& keys, const char* next) {
    TextBox* t = get<TextBox>(box);
    t->setFocus(Qt::MouseFocusReason);
    t->selectAll();
    // Characters beyond ASCII (a locale's separators) as a keyboard sends them.
    for (const QChar c : keys) {
      if (c.unicode() < 128) {
        QTest::keyClick(t, c.toLatin1());
      } else {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(t, &press);
      }
    }
    get<QWidget>(next)->setFocus(Qt::MouseFocusReason);
    Forms::runQueue();
  }
  QString text(const char* box) {
    Form* f = Forms::find(form_);
    TextBox* t = f ? f->findChild<TextBox*>(box) : nullptr;
    return t ? t->text() : QString("(closed)");
  }
  static std::string N(double x) { return NumberText(x); }
  // Puts a text into a box as a paste does (line breaks and all), then
  // leaves the box.
  void pasteAndLeave(const char* box, const QString& text, const char* next) {
    TextBox* t = get<TextBox>(box);
    t->setFocus(Qt::MouseFocusReason);
    t->setText(text);
    get<QWidget>(next)->setFocus(Qt::MouseFocusReason);
    Forms::runQueue();
  }
  // The plant window's flow and trains confirmed with OK: the messages shown,
  // then the flow and trains stored.
  std::string plantOk(const char* flow, bool perTrain, const char* trains) {
    open("PlantInfo");
    get<TextBox>("FRate")->setText(flow);
    get<OptionButton>(ArrayName("Option1", perTrain ? 1 : 0))->setValue(true);
    get<TextBox>(perTrain ? "Text2" : "Text1")->setText(trains);
    MessageBoxScript boxes;
    QTest::mouseClick(get<PictureButton>("Command1"), Qt::LeftButton);
    Forms::runQueue();
    return boxes.texts().join("|").toStdString() + " " + N(State().PermeateFlow.num()) + " " +
           std::to_string(State().TrainCount);
  }
  // The usage summary's enquiry, open, for the coagulant in use.
  void openEnquiry() {
    State().CoagulantProduct = 1;
    State().CoagulantDose[2] = 2;
    open("ChemUseSum2");
    QTest::mouseClick(get<PictureButton>("Command2"), Qt::LeftButton);
    Forms::runQueue();
  }
  // A box typed and left with the messages it brought.
  std::string typed(const char* box, const QString& keys, const char* next) {
    MessageBoxScript boxes;
    typeAndLeave(box, keys, next);
    return boxes.texts().join("|").toStdString();
  }

  const char* form_ = "";
  QLocale startLocale_;
};

// A shown text in the point form of the model's texts: the locale's decimal
// separator as a point, its group separator as a comma, and any point or
// comma that is not the locale's as "?" (a box that shows the model's own
// point where the locale has another separator).
std::string Pt(const QString& shown) {
  const QLocale locale;
  std::string out;
  for (const QChar c : shown) {
    if (QString(c) == locale.decimalPoint()) out += '.';
    else if (QString(c) == locale.groupSeparator()) out += ',';
    else if (c == '.' || c == ',') out += '?';
    else out += QString(c).toStdString();
  }
  return out;
}

// A number grouped in thousands (or lakhs) as a user of the locale types it
// on a Latin keyboard: a blank for a space, an apostrophe for U+2019, a point
// and a comma where the locale's own are not on the keyboard.
QString Keyboard(double x) {
  NumberSeparators seps = BoxSeparators();
  if (seps.group == "\u00a0" || seps.group == "\u202f") seps.group = " ";
  else if (seps.group == "\u2019") seps.group = "'";
  else if (seps.group != "." && seps.group != ",") seps = {".", ",", seps.groupSize};
  return QString::fromStdString(GroupedNumber(x, seps));
}

// A shortcut as the keyboard sends it: the key with Ctrl and its control
// character as the text.
void Ctrl(QWidget* w, Qt::Key key) {
  const QString code(QChar(key - Qt::Key_A + 1));
  QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, code);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, code);
  QApplication::sendEvent(w, &release);
}

void Kq20(ProjectState& s) {
  s.BiocideOwnChoice = 1;
  test::PutKq20(s);
  s.TemperatureEntered = 15;
  s.TemperatureUnit = "C";
}

}  // namespace

TEST_F(SoundEntries, EachEntryStoresASoundValue) {
  struct Case {
    const char* what;
    std::function<std::string(SoundEntries&)> enter;  // returns what is then stored or shown
    std::string expected;
    std::string german = "";  // what a German locale gives, where it differs
  };
  const Case cases[] = {
      // A feed pH changed after the correction was chosen brings the dosed
      // pH back into the mode's range: no negative dose, no negative ion.
      {"caustic to 8.0, then feed pH 8.5",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         t.get<ComboBox>("Combo5")->setListIndex(2);
         t.get<VScroll>("VScroll1")->setValue(80);
         t.typeAndLeave("Text37", "8.5", "Text7");
         const ProjectState& s = State();
         return t.text("Text43").toStdString() + " " + N(s.DosedPh.num()) + " " +
                (s.PhChemicalDose.num() >= 0 ? "dose" : "negative dose");
       },
       "8.60 8.6 dose", "8,60 8.6 dose"},
      {"hydrochloric acid to 7.4, then feed pH 6.0",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         t.get<ComboBox>("Combo5")->setListIndex(1);
         t.get<ComboBox>("Combo4")->setListIndex(1);
         t.get<VScroll>("VScroll1")->setValue(74);
         t.typeAndLeave("Text37", "6.0", "Text7");
         const ProjectState& s = State();
         return N(s.DosedPh.num()) + " " + (s.PhChemicalDose.num() >= 0 ? "dose" : "negative dose") +
                " " + (s.DosedAnalysis[Cl].num() >= s.RawAnalysis[Cl].num() ? "chloride added" : "chloride taken");
       },
       "5.9 dose chloride added"},
      // The permeate flow must be above 0; the previous flow stays.
      {"permeate flow -250",
       [](SoundEntries& t) {
         State().PermeateFlow = 300;
         t.open("PlantInfo");
         t.get<TextBox>("FRate")->setText("-250");
         MessageBoxScript boxes;
         QTest::mouseClick(t.get<PictureButton>("Command1"), Qt::LeftButton);
         Forms::runQueue();
         return boxes.texts().join("|").toStdString() + " " + N(State().PermeateFlow.num()) + " " +
                t.text("FRate").toStdString();
       },
       "The permeate flowrate must be a number from 0.01 to 1,000,000,000 m3/hour 300 300",
       "The permeate flowrate must be a number from 0,01 to 1.000.000.000 m3/hour 300 300"},
      // Numbers beyond every plant are refused with the range, and so is the
      // flow of all trains together; a count is whole.
      {"permeate flow 1e9 per train in 2 trains",
       [](SoundEntries& t) {
         return t.plantOk("1e9", true, "2").substr(0, 50) + " " + N(State().PermeateFlow.num());
       },
       "The permeate flowrate of all the trains together ( 100"},
      {"permeate flow 1e400", [](SoundEntries& t) { return t.plantOk("1e400", false, "1"); },
       "The permeate flowrate must be a number from 0.01 to 1,000,000,000 m3/hour 100 1",
       "The permeate flowrate must be a number from 0,01 to 1.000.000.000 m3/hour 100 1"},
      {"permeate flow 99999999999", [](SoundEntries& t) { return t.plantOk("99999999999", false, "1"); },
       "The permeate flowrate must be a number from 0.01 to 1,000,000,000 m3/hour 100 1",
       "The permeate flowrate must be a number from 0,01 to 1.000.000.000 m3/hour 100 1"},
      {"permeate flow pasted across lines", [](SoundEntries& t) { return t.plantOk("12\n5", false, "1"); },
       "The permeate flowrate must be a number from 0.01 to 1,000,000,000 m3/hour 100 1",
       "The permeate flowrate must be a number from 0,01 to 1.000.000.000 m3/hour 100 1"},
      {"2.5 trains of 100", [](SoundEntries& t) { return t.plantOk("100", true, "2.5"); },
       "The number of trains must be a whole number from 1 to 100 100 1"},
      // A number is read with the separators of the user's locale: a comma
      // between groups of three digits groups them where it is no decimal
      // separator; a point and a comma together read by their places.
      {"permeate flow 1,500", [](SoundEntries& t) { return t.plantOk("1,500", false, "1"); }, " 1500 1", " 1.5 1"},
      {"permeate flow 1.500", [](SoundEntries& t) { return t.plantOk("1.500", false, "1"); }, " 1.5 1", " 1500 1"},
      {"permeate flow 1,234.5", [](SoundEntries& t) { return t.plantOk("1,234.5", false, "1"); }, " 1234.5 1"},
      {"permeate flow 1.234,5", [](SoundEntries& t) { return t.plantOk("1.234,5", false, "1"); }, " 1234.5 1"},
      {"permeate flow 1,23,4", [](SoundEntries& t) { return t.plantOk("1,23,4", false, "1"); },
       "The permeate flowrate must be a number from 0.01 to 1,000,000,000 m3/hour 100 1",
       "The permeate flowrate must be a number from 0,01 to 1.000.000.000 m3/hour 100 1"},
      // Each unit has a smallest flow a plant can have: 0.01 m3/hour or its
      // equivalent.
      {"permeate flow 1E-300 m3/hour", [](SoundEntries& t) { return t.plantOk("1E-300", false, "1"); },
       "The permeate flowrate must be a number from 0.01 to 1,000,000,000 m3/hour 100 1",
       "The permeate flowrate must be a number from 0,01 to 1.000.000.000 m3/hour 100 1"},
      {"permeate flow 63 USGPD",
       [](SoundEntries& t) {
         t.open("PlantInfo");
         t.get<ComboBox>("InputUnits")->setListIndex(3);
         return t.plantOk("63", false, "1") + " " + std::to_string(State().FlowUnit);
       },
       "The permeate flowrate must be a number from 64 to 1,000,000,000 USGPD 100 1 1",
       "The permeate flowrate must be a number from 64 to 1.000.000.000 USGPD 100 1 1"},
      {"trains pasted across lines", [](SoundEntries& t) { return t.plantOk("100", false, "1\n2"); },
       "The number of trains must be a whole number from 1 to 100 100 1"},
      // The feed temperature keeps the range the file and the imports keep.
      {"feed temperature 1400",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         const std::string said = t.typed("Text7", "1400", "Text37");
         return said + " " + N(State().TemperatureEntered.num()) + " " + t.text("Text7").toStdString();
       },
       "The temperature must be a number above 0 and at most 100 degrees Celsius 25 25"},
      // One temperature rule in every window: above freezing, with the range
      // message; a fraction of a degree above it is taken.
      {"feed temperature 0",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         const std::string said = t.typed("Text7", "0", "Text37");
         return said + " " + N(State().TemperatureEntered.num()) + " " + t.text("Text7").toStdString();
       },
       "The temperature must be a number above 0 and at most 100 degrees Celsius 25 25"},
      {"feed temperature 0,5, then Calculate",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         const std::string said = t.typed("Text7", "0,5", "Text37");
         MessageBoxScript boxes;
         QTest::mouseClick(t.get<PictureButton>("Command1"), Qt::LeftButton);
         Forms::runQueue();
         const std::string temperatureSaid = boxes.texts().filter("temperature").join("|").toStdString();
         return said + "|" + temperatureSaid + " " + N(State().TemperatureC.num());
       },
       "| 0.5"},
      {"feed temperature -3, then Calculate",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         MessageBoxScript boxes;
         t.get<TextBox>("Text7")->setFocus(Qt::MouseFocusReason);
         t.get<TextBox>("Text7")->setText("-3");  // pasted: the keys take no minus
         QTest::mouseClick(t.get<PictureButton>("Command1"), Qt::LeftButton);
         Forms::runQueue();
         return N(State().TemperatureEntered.num()) + " " + N(State().TemperatureC.num());
       },
       "25 25"},
      {"feed temperature pasted 2,5",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         t.pasteAndLeave("Text7", "2,5", "Text37");
         return N(State().TemperatureEntered.num()) + " " + N(State().TemperatureC.num());
       },
       "2.5 2.5"},
      {"feed temperature pasted across lines",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         MessageBoxScript boxes;
         t.pasteAndLeave("Text7", "1\n5", "Text37");
         return N(State().TemperatureEntered.num()) + " " + t.text("Text7").toStdString();
       },
       "25 25"},
      // The temperature unit is picked from a list, never typed.
      {"temperature unit of the analysis window",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         ComboBox* unit = t.get<ComboBox>("Combo1");
         return std::string(unit->isEditable() ? "typed" : "picked") + " " + unit->text().toStdString();
       },
       "picked C"},
      {"temperature unit of the biocide window",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         ComboBox* unit = t.get<ComboBox>("Combo3");
         return std::string(unit->isEditable() ? "typed" : "picked") + " " + unit->text().toStdString();
       },
       "picked C"},
      // A decimal comma is a decimal point, and the box shows what is stored.
      {"coagulant average dose 2,5",
       [](SoundEntries& t) {
         State().CoagulantProduct = 1;
         State().CoagulantMode = 2;
         t.open("Coagulant");
         t.typeAndLeave("Text4", "2,5", "Text3");
         return N(State().CoagulantDose[2]) + " " + t.text("Text4").toStdString();
       },
       "2.5 2,5"},
      // A whole quantity typed with a fraction is refused, never rounded.
      {"biocide dose 60,4",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         const std::string said = t.typed("Text4", "60,4", "Text1");
         return said + " " + std::to_string(State().BiocideDose) + " " + t.text("Text4").toStdString();
       },
       "The biocide dose must be a whole number from 0 to 10,000 mg/l 50 50",
       "The biocide dose must be a whole number from 0 to 10.000 mg/l 50 50"},
      {"biocide minutes 7,6",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         const std::string said = t.typed("Text1", "7,6", "Text2");
         return said + " " + std::to_string(State().BiocideMinutes) + " " + t.text("Text1").toStdString();
       },
       "The dosing time must be a whole number from 0 to 1,440 minutes 60 60",
       "The dosing time must be a whole number from 0 to 1.440 minutes 60 60"},
      // The interval between doses is at least the dosing time, whichever of
      // the interval, its unit or the time changes.
      {"biocide 60 minutes every 0,5 hours",
       [](SoundEntries& t) {
         Kq20(State());
         State().BiocideIntervalUnit = 0;
         t.open("Biocide");
         const std::string said = t.typed("Text2", "0,5", "Text1");
         return said + " " + N(State().BiocideInterval.num()) + " " + t.text("Text2").toStdString();
       },
       "The dosing interval must be at least the dosing time: 60 minutes every 0.5 hours would dose for longer "
       "than the interval 14 14",
       "The dosing interval must be at least the dosing time: 60 minutes every 0,5 hours would dose for longer "
       "than the interval 14 14"},
      {"biocide 900 minutes every 14 hours",
       [](SoundEntries& t) {
         Kq20(State());
         State().BiocideIntervalUnit = 0;
         t.open("Biocide");
         const std::string said = t.typed("Text1", "900", "Text2");
         return said + " " + std::to_string(State().BiocideMinutes) + " " + t.text("Text1").toStdString();
       },
       "The dosing interval must be at least the dosing time: 900 minutes every 14 hours would dose for longer "
       "than the interval 60 60"},
      {"biocide 60 minutes every 0.5 days, then hours picked",
       [](SoundEntries& t) {
         Kq20(State());
         State().BiocideInterval = 0.5;
         t.open("Biocide");
         MessageBoxScript boxes;
         t.get<ComboBox>("Combo2")->setListIndex(0);
         Forms::runQueue();
         return boxes.texts().join("|").toStdString() + " " + std::to_string(State().BiocideIntervalUnit) + " " +
                t.get<ComboBox>("Combo2")->text().toStdString();
       },
       "The dosing interval must be at least the dosing time: 60 minutes every 0.5 hours would dose for longer "
       "than the interval 1 days",
       "The dosing interval must be at least the dosing time: 60 minutes every 0,5 hours would dose for longer "
       "than the interval 1 days"},
      // A negative dose is never stored; the box left shows the stored one.
      {"coagulant average dose -2",
       [](SoundEntries& t) {
         State().CoagulantProduct = 1;
         State().CoagulantMode = 2;
         State().CoagulantDose[2] = 3;
         t.open("Coagulant");
         t.typeAndLeave("Text4", "-2", "Text3");
         return N(State().CoagulantDose[2]) + " " + t.text("Text4").toStdString();
       },
       "3 3"},
      {"biocide dose -50",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         t.typeAndLeave("Text4", "-50", "Text1");
         return std::to_string(State().BiocideDose) + " " + t.text("Text4").toStdString();
       },
       "50 50"},
      {"coagulant average dose 1e400",
       [](SoundEntries& t) {
         State().CoagulantProduct = 1;
         State().CoagulantMode = 2;
         State().CoagulantDose[2] = 3;
         t.open("Coagulant");
         const std::string said = t.typed("Text4", "1e400", "Text3");
         return said + " " + N(State().CoagulantDose[2]) + " " + t.text("Text4").toStdString();
       },
       "A coagulant dose must be 0 or a number from 0.001 to 1,000 mg/l 3 3",
       "A coagulant dose must be 0 or a number from 0,001 to 1.000 mg/l 3 3"},
      // A dose is 0 or at least 0.001 mg/l; a refused one shows the stored
      // dose with the locale's separator.
      {"coagulant average dose 1e-300",
       [](SoundEntries& t) {
         State().CoagulantProduct = 1;
         State().CoagulantMode = 2;
         State().CoagulantDose[2] = 2.5;
         t.open("Coagulant");
         const std::string said = t.typed("Text4", "1e-300", "Text3");
         return said + " " + N(State().CoagulantDose[2]) + " " + t.text("Text4").toStdString();
       },
       "A coagulant dose must be 0 or a number from 0.001 to 1,000 mg/l 2.5 2.5",
       "A coagulant dose must be 0 or a number from 0,001 to 1.000 mg/l 2.5 2,5"},
      {"biocide dose 999999999",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         const std::string said = t.typed("Text4", "999999999", "Text1");
         return said + " " + std::to_string(State().BiocideDose) + " " + t.text("Text4").toStdString();
       },
       "The biocide dose must be a whole number from 0 to 10,000 mg/l 50 50",
       "The biocide dose must be a whole number from 0 to 10.000 mg/l 50 50"},
      {"biocide minutes 1e4",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         const std::string said = t.typed("Text1", "1e4", "Text2");
         return said + " " + std::to_string(State().BiocideMinutes) + " " + t.text("Text1").toStdString();
       },
       "The dosing time must be a whole number from 0 to 1,440 minutes 60 60",
       "The dosing time must be a whole number from 0 to 1.440 minutes 60 60"},
      {"biocide interval -5",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         const std::string said = t.typed("Text2", "-5", "Text1");
         return said + " " + N(State().BiocideInterval.num()) + " " + t.text("Text2").toStdString();
       },
       "The dosing interval must be a number above 0 and at most 1,000 14 14",
       "The dosing interval must be a number above 0 and at most 1.000 14 14"},
      {"biocide interval pasted across lines",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         MessageBoxScript boxes;
         t.pasteAndLeave("Text2", "1\n4", "Text1");
         return N(State().BiocideInterval.num()) + " " + t.text("Text2").toStdString();
       },
       "14 14"},
      {"biocide interval unit",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         ComboBox* unit = t.get<ComboBox>("Combo2");
         return std::string(unit->isEditable() ? "typed" : "picked") + " " + unit->text().toStdString();
       },
       "picked days"},
      {"free chlorine 99999999999",
       [](SoundEntries& t) {
         State().DechlorProduct = 1;
         State().FreeChlorine = 2;
         t.open("Dechlor");
         MessageBoxScript boxes;
         t.typeAndLeave("Text1", "99999999999", "Combo1");
         return boxes.texts().join("|").toStdString() + " " + N(State().FreeChlorine) + " " +
                t.text("Text1").toStdString();
       },
       "The free chlorine must be 0 or a number from 0.001 to 100 mg/l 2 2",
       "The free chlorine must be 0 or a number from 0,001 to 100 mg/l 2 2"},
      // The free chlorine is read as every box reads: what the box cannot
      // read is refused with the range message and the stored chlorine, the
      // one the pump rate stands on, comes back.
      {"free chlorine 1,234.5, abc, nan, inf, blank, pasted across lines",
       [](SoundEntries& t) {
         State().DechlorProduct = 1;
         State().FreeChlorine = 0.5;
         t.open("Dechlor");
         std::string out;
         for (const char* text : {"1,234.5", "abc", "nan", "inf", "", "12\n5"}) {
           MessageBoxScript boxes;
           t.pasteAndLeave("Text1", text, "Combo1");
           out += std::to_string(boxes.texts().size()) + N(State().FreeChlorine) + t.text("Text1").toStdString() + " ";
         }
         t.typeAndLeave("Text1", "2", "Combo1");
         t.get<QScrollBar>("HScroll1")->setValue(20);
         Forms::runQueue();
         return out + t.get<Label>("Label4")->caption().toStdString();
       },
       "10.50.5 10.50.5 10.50.5 10.50.5 10.50.5 10.50.5 1.78 litres/hour",
       "10.50,5 10.50,5 10.50,5 10.50,5 10.50,5 10.50,5 1,78 litres/hour"},
      // The cleaning page: counts whole and in range, lengths with a comma.
      {"vessels -5",
       [](SoundEntries& t) {
         t.open("Cleaning1");
         const std::string said = t.typed("Text1_0", "-5", "Text3_0");
         return said + " " + std::to_string(State().VesselsPerStage[0]) + " " + t.text("Text1_0").toStdString();
       },
       "The number of vessels must be a whole number from 0 to 1,000 8 8",
       "The number of vessels must be a whole number from 0 to 1.000 8 8"},
      {"vessels 99999999999",
       [](SoundEntries& t) {
         t.open("Cleaning1");
         const double volume = State().CleaningVolume[0];
         const std::string said = t.typed("Text1_0", "99999999999", "Text3_0");
         return said + " " + std::to_string(State().VesselsPerStage[0]) + " " +
                (State().CleaningVolume[0] == volume ? "same volume" : N(State().CleaningVolume[0]));
       },
       "The number of vessels must be a whole number from 0 to 1,000 8 same volume",
       "The number of vessels must be a whole number from 0 to 1.000 8 same volume"},
      {"elements per vessel -5",
       [](SoundEntries& t) {
         t.open("Cleaning1");
         const std::string said = t.typed("Text3_0", "-5", "Text1_0");
         return said + " " + std::to_string(State().ElementsPerVessel[0]);
       },
       "The number of elements per vessel must be a whole number from 0 to 20 6"},
      {"pipe length 2,5 then -5",
       [](SoundEntries& t) {
         State().PipeworkByPercent = false;
         t.open("Cleaning1");
         QTest::mouseDClick(t.get<Label>(ArrayName("Label12", 0)), Qt::LeftButton);
         Forms::runQueue();
         t.typeAndLeave("Text4", "2,5", "Combo4");
         const std::string first = N(State().PipeLength);
         const std::string said = t.typed("Text4", "-5", "Combo4");
         return first + " " + said + " " + N(State().PipeLength);
       },
       "2.5 The pipe length must be a number from 0 to 10,000 2.5",
       "2.5 The pipe length must be a number from 0 to 10.000 2.5"},
      {"biocide interval 2,5",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         t.typeAndLeave("Text2", "2,5", "Text1");
         return N(State().BiocideInterval.num());
       },
       "2.5"},
      // The biocide temperature takes numbers only, with the analysis
      // window's minimum.
      {"biocide temperature abc",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         t.typeAndLeave("Text3", "abc", "Text4");
         return N(State().TemperatureEntered.num()) + State().TemperatureUnit.text() + " " +
                t.text("Text3").toStdString();
       },
       "15C 15"},
      {"biocide temperature -5",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         const std::string said = t.typed("Text3", "-5", "Text4");
         return said + " " + N(State().TemperatureC.num()) + " " + t.text("Text3").toStdString();
       },
       "The temperature must be a number above 0 and at most 100 degrees Celsius 15 15"},
      {"biocide temperature 0",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         const std::string said = t.typed("Text3", "0", "Text4");
         return said + " " + N(State().TemperatureC.num()) + " " + t.text("Text3").toStdString();
       },
       "The temperature must be a number above 0 and at most 100 degrees Celsius 15 15"},
      {"biocide temperature 0,5",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         const std::string said = t.typed("Text3", "0,5", "Text4");
         return said + " " + N(State().TemperatureC.num());
       },
       " 0.5"},
      // The enquiry: counts and quantities in range, a decimal comma a point;
      // a refused one leaves the enquiry open and stores nothing.
      {"enquiry for 40000 weeks",
       [](SoundEntries& t) {
         t.openEnquiry();
         t.typeAndLeave("Text1", "40000", "Combo1");
         MessageBoxScript boxes;
         QTest::mouseClick(t.get<PictureButton>("Command3"), Qt::LeftButton);
         Forms::runQueue();
         return t.text("Text1").toStdString() + " " + std::to_string(State().EnquiryPeriodCount) + " " +
                boxes.texts().join("|").toStdString();
       },
       "(closed) 1 "},  // the period shown again was stored: the enquiry closed
      {"enquiry quantity 1e400 confirmed",
       [](SoundEntries& t) {
         t.openEnquiry();
         t.get<OptionButton>(ArrayName("Option1", 1))->setValue(true);
         t.get<TextBox>("Text2_0")->setText("1e400");
         MessageBoxScript boxes;
         QTest::mouseClick(t.get<PictureButton>("Command3"), Qt::LeftButton);
         Forms::runQueue();
         return boxes.texts().join("|").toStdString() + " " + (State().EnquiryQty[0].isEmpty() ? "none" : N(State().EnquiryQty[0].num()));
       },
       "An enquiry quantity must be a number from 0 to 1,000,000 none",
       "An enquiry quantity must be a number from 0 to 1.000.000 none"},
      // A period whose quantities would lie beyond their range is refused at
      // the period, naming the largest that fits; so is a unit that would.
      {"enquiry sufficient for 1000 years",
       [](SoundEntries& t) {
         State().PermeateFlow = 100000;
         t.openEnquiry();
         t.get<ComboBox>("Combo1")->setListIndex(3);
         const std::string said = t.typed("Text1", "1000", "Combo1");
         MessageBoxScript boxes;
         QTest::mouseClick(t.get<PictureButton>("Command3"), Qt::LeftButton);
         Forms::runQueue();
         return said + " " + boxes.texts().join("|").toStdString() + std::to_string(State().EnquiryPeriodCount) + " " +
                N(State().EnquiryQty[1].num());
       },
       // 91 years of 10,937 packs a year fit in 1,000,000; 92 do not.
       "A supply for 1,000 years would need more than 1,000,000 packs of a chemical: the largest period that fits "
       "is 91 years 1 10937",
       "A supply for 1.000 years would need more than 1.000.000 packs of a chemical: the largest period that fits "
       "is 91 years 1 10937"},
      {"enquiry for 1000 days, then years picked",
       [](SoundEntries& t) {
         State().PermeateFlow = 100000;
         t.openEnquiry();
         t.get<ComboBox>("Combo1")->setListIndex(0);
         t.typeAndLeave("Text1", "1000", "Combo1");
         MessageBoxScript boxes;
         t.get<ComboBox>("Combo1")->setListIndex(3);
         Forms::runQueue();
         return boxes.texts().join("|").toStdString() + " " + t.get<ComboBox>("Combo1")->text().toStdString();
       },
       "A supply for 1,000 years would need more than 1,000,000 packs of a chemical: the largest period that fits "
       "is 91 years Days",
       "A supply for 1.000 years would need more than 1.000.000 packs of a chemical: the largest period that fits "
       "is 91 years Days"},
      {"enquiry quantity 2,5",
       [](SoundEntries& t) {
         t.openEnquiry();
         t.get<OptionButton>(ArrayName("Option1", 1))->setValue(true);
         t.get<TextBox>("Text2_0")->setText("2,5");
         QTest::mouseClick(t.get<PictureButton>("Command3"), Qt::LeftButton);
         Forms::runQueue();
         return N(State().EnquiryQty[0].num());
       },
       "2.5"},
      // The cleaning page's panels keep the same ranges.
      {"litres per element 99999999999",
       [](SoundEntries& t) {
         t.open("Cleaning1");
         QTest::mouseDClick(t.get<Label>(ArrayName("Label25", 0)), Qt::LeftButton);
         Forms::runQueue();
         const std::string said = t.typed("Text2", "99999999999", "Text7");
         return said + " " + std::to_string(State().ElementVolume[State().ElementType]);
       },
       "The volume of an element must be a whole number from 0 to 1,000 litres 22",
       "The volume of an element must be a whole number from 0 to 1.000 litres 22"},
      {"CIP tank -5",
       [](SoundEntries& t) {
         State().CipTankAuto = true;
         t.open("Cleaning1");
         const double tank = State().CipTankVolume[0];
         QTest::mouseDClick(t.get<Label>(ArrayName("Label11", 0)), Qt::LeftButton);
         Forms::runQueue();
         t.get<TextBox>("Text6")->setText("-5");
         MessageBoxScript boxes;
         QTest::mouseClick(t.get<PictureButton>("Command3"), Qt::LeftButton);
         Forms::runQueue();
         return boxes.texts().join("|").toStdString() + " " + (State().CipTankVolume[0] == tank ? "kept" : N(State().CipTankVolume[0])) +
                " " + (State().CipTankAuto ? "auto" : "typed");
       },
       "The CIP tank volume must be a number from 0 to 1,000,000 kept auto",
       "The CIP tank volume must be a number from 0 to 1.000.000 kept auto"},
      // The analysis boxes keep the keys they take, but read a sign or an
      // exponent as typed and refuse with the range message what they cannot
      // take or read.
      {"calcium typed -5, 1e308, 1e3; pasted across lines",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         std::string out;
         for (const char* keys : {"-5", "1e308", "1e3"}) {
           const std::string said = t.typed("Text1_0", keys, "Text37");
           out += said + " " + N(State().RawAnalysis[Ca].num()) + "|";
         }
         MessageBoxScript boxes;
         t.pasteAndLeave("Text1_0", "12\n5", "Text37");
         return out + boxes.texts().join("|").toStdString() + " " + N(State().RawAnalysis[Ca].num());
       },
       "A concentration must be a number from 0 to 1,000,000 mg/l 100|"
       "A concentration must be a number from 0 to 1,000,000 mg/l 100| 1000|"
       "A concentration must be a number from 0 to 1,000,000 mg/l 1000",
       "A concentration must be a number from 0 to 1.000.000 mg/l 100|"
       "A concentration must be a number from 0 to 1.000.000 mg/l 100| 1000|"
       "A concentration must be a number from 0 to 1.000.000 mg/l 1000"},
      {"concentrate calcium pasted across lines",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         State().BrineAnalysis[Ca] = 400;
         t.open("newbrineWater");
         MessageBoxScript boxes;
         t.pasteAndLeave("Text1_0", "12\n5", "Text37");
         return boxes.texts().join("|").toStdString() + " " + N(State().BrineAnalysis[Ca].num());
       },
       "A concentration must be a number from 0 to 1,000,000 mg/l 400",
       "A concentration must be a number from 0 to 1.000.000 mg/l 400"},
      // Acid-mine waters reach the membranes at pH 2.5: such a feed is taken
      // and projected at its own pH, while a correction keeps its own range.
      {"feed pH 2,5 without correction, projected",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         const std::string said = t.typed("Text37", "2,5", "Text7");
         ProjectState s = State();
         ProjectionTables tables;
         RunProjection(s, tables, std::nullopt);
         return said + " " + N(State().FeedPh.num()) + " " + N(s.DosedPh.num());
       },
       " 2.5 2.5"},
      {"feed pH 1.9",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         const std::string said = t.typed("Text37", "1.9", "Text7");
         return said + " " + N(State().FeedPh.num());
       },
       "pH must be between 2 and 12 7.5"},
      {"acid picked at a feed pH of 2.5",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         State().FeedPh = 2.5;
         t.open("RawWater");
         MessageBoxScript boxes;
         t.get<ComboBox>("Combo5")->setListIndex(1);
         return boxes.texts().join("|").toStdString() + " " + N(State().DosedPh.num()) + " " +
                N(State().PhChemicalDose.num());
       },
       "Acid cannot lower a feed pH of 2.50 within the pH range of 4 to 12: the dosed pH stays the feed pH and no "
       "chemical is dosed 2.5 0",
       "Acid cannot lower a feed pH of 2,50 within the pH range of 4 to 12: the dosed pH stays the feed pH and no "
       "chemical is dosed 2.5 0"},
      // A pH correction without a dosed pH from 4 to 12 doses nothing, and
      // the design saved opens again without a note.
      {"acid at a feed pH of 4",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         State().FeedPh = 4;
         State().PhCorrection = 1;
         State().DosedPh = 3.9;
         t.open("RawWater");
         ProjectState reopened = State();
         const FileResult r = LoadProjectBytes(reopened, ProjectFileBytes(State()), "");
         return N(State().DosedPh.num()) + " " + FormatNumber(State().PhChemicalDose.num(), "0.00") + " " +
                std::to_string(r.notes.size());
       },
       "4 0.00 0"},
      {"caustic picked at a feed pH of 12",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         State().FeedPh = 12;
         t.open("RawWater");
         MessageBoxScript boxes;
         t.get<ComboBox>("Combo5")->setListIndex(2);
         return boxes.texts().join("|").toStdString() + " " + N(State().DosedPh.num()) + " " +
                N(State().PhChemicalDose.num());
       },
       "Caustic cannot raise a feed pH of 12.00 within the pH range of 4 to 12: the dosed pH stays the feed pH "
       "and no chemical is dosed 12 0",
       "Caustic cannot raise a feed pH of 12,00 within the pH range of 4 to 12: the dosed pH stays the feed pH "
       "and no chemical is dosed 12 0"},
  };
  // Every row is entered by a user with an English and with a German locale.
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    const bool german = locale.language() == QLocale::German;
    SCOPED_TRACE(locale.name().toStdString());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TearDown();  // every row starts from a fresh frame and design
      SetUp();
      QLocale::setDefault(locale);
      MessageBoxScript unasked;  // a row that looks at no message still sees none shown
      EXPECT_EQ(c.enter(*this), german && !c.german.empty() ? c.german : c.expected);
    }
  }
}

// What a box shows is what it holds, in the user's locale: shown with the
// locale's separators, typed back with one digit changed it reads as that
// digit changed, left without an edit it stores nothing, and a figure
// worked out from others never passes through a label's text. Each row runs
// in six locales and gives the same result in each.
TEST_F(SoundEntries, WhatABoxShowsReadsBack) {
  struct Case {
    const char* what;
    std::function<std::string(SoundEntries&)> enter;
    std::string expected;
  };
  const Case cases[] = {
      {"feed calcium in meq/l, its last digit changed",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         State().RawAnalysis[Ca] = 100;
         t.open("RawWater");
         const QString shown = t.text("Text3_0");
         const std::string said = t.typed("Text3_0", shown.left(shown.size() - 1) + "1", "Text37");
         return Pt(shown) + " " + said + FormatNumber(State().RawAnalysis[Ca].num(), "0.00");
       },
       "4.990 100.02"},
      {"concentrate calcium in meq/l, its last digit changed",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         State().BrineAnalysis[Ca] = 400;
         t.open("newbrineWater");
         const QString shown = t.text("Text3_0");
         const std::string said = t.typed("Text3_0", shown.left(shown.size() - 1) + "1", "Text37");
         return Pt(shown) + " " + said + FormatNumber(State().BrineAnalysis[Ca].num(), "0.00");
       },
       "19.960 400.02"},
      {"feed pH 7.125 passed through",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         State().FeedPh = 7.125;
         t.open("RawWater");
         t.get<TextBox>("Text37")->setFocus(Qt::TabFocusReason);
         t.get<QWidget>("Text7")->setFocus(Qt::TabFocusReason);
         Forms::runQueue();
         return Pt(t.text("Text37")) + " " + N(State().FeedPh.num());
       },
       "7.13 7.125"},
      {"flow of one train of three confirmed unchanged",
       [](SoundEntries& t) {
         State().PerTrainFlow = true;
         State().TrainCount = 3;
         t.open("PlantInfo");
         const std::string shown = Pt(t.text("FRate"));
         QTest::mouseClick(t.get<PictureButton>("Command1"), Qt::LeftButton);
         Forms::runQueue();
         return shown + " " + N(State().PermeateFlow.num());
       },
       "33.3333333333333 100"},
      {"biocide interval of a thousand hours, grouped",
       [](SoundEntries& t) {
         Kq20(State());
         State().BiocideIntervalUnit = 0;
         t.open("Biocide");
         const std::string said = t.typed("Text2", Keyboard(1000), "Text1");
         const Value& v = State().BiocideInterval;
         return said + N(v.num()) + (v.isNumber() ? " number" : " text");
       },
       "1000 number"},
      {"permeate flow of a hundred thousand, grouped",
       [](SoundEntries& t) { return t.plantOk(Keyboard(100000).toUtf8().constData(), false, "1"); }, " 100000 1"},
      // The analysis boxes' keys and every other box follow one rule: what
      // the flow box takes, the calcium box takes as the same number.
      {"flow and calcium read the same texts alike",
       [](SoundEntries& t) {
         std::string out;
         for (const char* typed : {"1 500", "1'500", "1,500", "1.500", "1\u2019500"}) {
           test::PutWorkedAnalysis(State());
           const std::string flow = t.plantOk(typed, false, "1");
           const std::string flowTaken = flow.find("must be") == std::string::npos ? N(State().PermeateFlow.num()) : "refused";
           t.open("RawWater");
           const std::string said = t.typed("Text1_0", QString::fromUtf8(typed), "Text37");
           const std::string caTaken = said.empty() ? N(State().RawAnalysis[Ca].num()) : "refused";
           out += flowTaken == caTaken ? "same " : "differ(" + flowTaken + "|" + caTaken + ") ";
           Forms::close("RawWater");
           Forms::runQueue();
         }
         return out;
       },
       "same same same same same "},
      // The pump rate stands on the dose and the flow as shown, never on the
      // labels' text.
      {"projection pump rate",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         State().PermeateFlow = 1234.5;
         t.open("Calculated");
         Form* f = test::FindWindow("Calculated");
         auto caption = [f](const char* name) { return Pt(test::FindControl<Label>(f, name)->text()); };
         return caption("Label18") + " " + caption("Label8") + " " + caption("Label13") + " " + caption("Label19");
       },
       "2.20 1646 3.149 52.48"},
      // No figure of a window shows the model's own point or comma where the
      // locale has other separators.
      {"figures of every window",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         Kq20(State());
         State().CoagulantProduct = 1;
         State().CoagulantDose[2] = 2.5;
         State().DechlorProduct = 1;
         State().FreeChlorine = 0.5;
         std::string out;
         for (const char* form : {"RawWater", "Calculated", "Coagulant", "Biocide", "Dechlor", "ChemDoseSumm", "Cleaning1"}) {
           t.open(form);
           int foreign = 0, figures = 0;
           auto count = [&](const QString& shown) {
             const std::string p = Pt(shown);
             for (std::size_t i = 1; i + 1 < p.size(); ++i) {
               if (!std::isdigit(static_cast<unsigned char>(p[i - 1])) || !std::isdigit(static_cast<unsigned char>(p[i + 1])))
                 continue;
               // A point the locale takes for its group separator groups no three digits.
               auto digit = [&](std::size_t k) { return k < p.size() && std::isdigit(static_cast<unsigned char>(p[k])); };
               const bool grouping = digit(i + 1) && digit(i + 2) && digit(i + 3) && !digit(i + 4);
               foreign += p[i] == '?' || (p[i] == ',' && !grouping);
               figures += p[i] == '.';
             }
           };
           for (const Label* l : test::FindWindow(form)->findChildren<Label*>()) count(l->text());
           for (const TextBox* b : test::FindWindow(form)->findChildren<TextBox*>()) count(b->text());
           out += std::string(form) + ":" + std::to_string(foreign) + (figures > 0 ? " " : "(none) ");
           Forms::close(form);
           Forms::runQueue();
         }
         return out;
       },
       "RawWater:0 Calculated:0 Coagulant:0 Biocide:0 Dechlor:0 ChemDoseSumm:0 Cleaning1:0 "},
      // The cleaning panels: the element's litres with one digit changed give
      // their gallons and cells from the number read; a tank passed through
      // keeps the design's litres to the last digit.
      {"cleaning element volume, one digit changed",
       [](SoundEntries& t) {
         t.open("Cleaning1");
         QTest::mouseDClick(t.get<Label>(ArrayName("Label25", 0)), Qt::LeftButton);
         QString shown = t.text("Text2");
         const std::string before = Pt(shown);
         shown[1] = QLatin1Char('3');
         const std::string said = t.typed("Text2", shown, "Text7");
         return before + " " + said + std::to_string(State().ElementVolume[0]) + " " + Pt(t.text("Text7")) + " " +
                Pt(t.get<Label>(ArrayName("Label25", 0))->caption());
       },
       "22.00 23 6.1 1104"},
      {"cleaning tank volume passed through unchanged",
       [](SoundEntries& t) {
         State().CipTankAuto = false;
         State().CipTankVolume[0] = 150.25;
         t.open("Cleaning1");
         QTest::mouseDClick(t.get<Label>(ArrayName("Label11", 0)), Qt::LeftButton);
         const std::string shown = Pt(t.text("Text6")) + " " + Pt(t.text("Text5"));
         t.get<TextBox>("Text6")->setFocus(Qt::TabFocusReason);
         t.get<TextBox>("Text5")->setFocus(Qt::TabFocusReason);
         QTest::mouseClick(t.get<PictureButton>("Command3"), Qt::LeftButton);
         Forms::runQueue();
         return shown + " " + N(State().CipTankVolume[0]) + " " + Pt(t.get<Label>(ArrayName("Label11", 0))->caption());
       },
       "150.25 39.7 150.25 150.25"},
      {"cleaning tank in gallons, last digit changed",
       [](SoundEntries& t) {
         State().UnitSystem = UnitsUS;
         State().CipTankAuto = false;
         State().CipTankVolume[0] = 100.5 * 3.78541178;
         t.open("Cleaning1");
         QTest::mouseDClick(t.get<Label>(ArrayName("Label11", 0)), Qt::LeftButton);
         const QString shown = t.text("Text5");
         const std::string litresShown = Pt(t.text("Text6"));
         t.typeAndLeave("Text5", shown.left(shown.size() - 1) + "1", "Text6");
         const std::string litres = Pt(t.text("Text6"));
         QTest::mouseClick(t.get<PictureButton>("Command3"), Qt::LeftButton);
         Forms::runQueue();
         return Pt(shown) + " " + litresShown + " " + litres + " " +
                FormatNumber(State().CipTankVolume[0] / 3.78541178, "0.00");
       },
       "100.5 380.4 379 100.10"},
      // The clipboard's shortcuts, select all and undo work in the analysis
      // boxes; what is pasted is read as anything typed.
      {"Ctrl+A, C, V, X and Z in the analysis boxes",
       [](SoundEntries& t) {
         test::PutWorkedAnalysis(State());
         t.open("RawWater");
         TextBox* ca = t.get<TextBox>("Text1_0");
         TextBox* mg = t.get<TextBox>("Text1_1");
         ca->setFocus(Qt::MouseFocusReason);
         Ctrl(ca, Qt::Key_A);
         QTest::keyClicks(ca, "20");
         mg->setFocus(Qt::MouseFocusReason);
         Forms::runQueue();
         std::string out = N(State().RawAnalysis[Ca].num());
         ca->setFocus(Qt::MouseFocusReason);
         Ctrl(ca, Qt::Key_A);
         Ctrl(ca, Qt::Key_C);
         out += QApplication::clipboard()->text() == ca->text() ? " copied" : " not copied";
         mg->setFocus(Qt::MouseFocusReason);
         Ctrl(mg, Qt::Key_A);
         Ctrl(mg, Qt::Key_V);
         out += mg->text() == ca->text() ? " pasted" : " not pasted";
         ca->setFocus(Qt::MouseFocusReason);
         Forms::runQueue();
         out += " " + N(State().RawAnalysis[Mg].num());
         mg->setFocus(Qt::MouseFocusReason);
         const QString before = mg->text();
         Ctrl(mg, Qt::Key_A);
         Ctrl(mg, Qt::Key_X);
         out += mg->text().isEmpty() && QApplication::clipboard()->text() == before ? " cut" : " not cut";
         Ctrl(mg, Qt::Key_Z);
         out += mg->text() == before ? " undone" : " not undone";
         return out;
       },
       "20 copied pasted 20 cut undone"},
  };
  for (const char* name : {"en_US", "de_DE", "fr_FR", "de_CH", "en_IN", "ar_EG"}) {
    SCOPED_TRACE(name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TearDown();
      SetUp();
      QLocale::setDefault(QLocale(QString::fromLatin1(name)));
      MessageBoxScript unasked;
      EXPECT_EQ(c.enter(*this), c.expected);
    }
  }
}

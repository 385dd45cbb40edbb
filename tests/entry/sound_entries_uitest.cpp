// Entries that would make a figure unsound are refused or corrected, and
// what a box stores is what it shows: one row per entry, each driven through
// the window the user types into, in the real frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

#include "app/form_list.h"
#include "core/numtext.h"
#include "core/state.h"
#include "core/tables.h"
#include "dosing/usage.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "report/summary_model.h"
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
  void TearDown() override { Forms::resetForTests(); }

 public:
  void open(const char* form) {
    form_ = form;
    Forms::show(form);
    Forms::runQueue();
    ASSERT_NE(Forms::find(form), nullptr) << form;
  }
  template <class T>
  T* get(const QString& name) {
    Form* f = Forms::find(form_);
    T* c = f ? f->findChild<T*>(name) : nullptr;
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  // Types into a box as the keyboard does, then moves the focus on, so that
  // the box is left.
  void typeAndLeave(const char* box, const QString& keys, const char* next) {
    TextBox* t = get<TextBox>(box);
    t->setFocus(Qt::MouseFocusReason);
    t->selectAll();
    QTest::keyClicks(t, keys);
    get<QWidget>(next)->setFocus(Qt::MouseFocusReason);
    Forms::runQueue();
  }
  QString text(const char* box) {
    Form* f = Forms::find(form_);
    TextBox* t = f ? f->findChild<TextBox*>(box) : nullptr;
    return t ? t->text() : QString("(closed)");
  }
  static std::string N(double x) { return NumberText(x); }

  const char* form_ = "";
};

void Kq20(ProjectState& s) {
  s.BiocideOwnChoice = 1;
  s.BiocideProduct = 2;
  s.BiocideDose = 50;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = 60;
  s.BiocideInterval = 14;
  s.BiocideIntervalUnit = 1;
  s.TemperatureEntered = 15;
  s.TemperatureUnit = "C";
}

}  // namespace

TEST_F(SoundEntries, EachEntryStoresASoundValue) {
  struct Case {
    const char* what;
    std::function<std::string(SoundEntries&)> enter;  // returns what is then stored or shown
    std::string expected;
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
       "8.60 8.6 dose"},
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
       "The permeate flowrate must be a number above 0 300 300"},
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
      {"biocide dose 60,4",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         t.typeAndLeave("Text4", "60,4", "Text1");
         return std::to_string(State().BiocideDose) + " " + t.text("Text4").toStdString();
       },
       "60 60"},
      {"biocide minutes 7,6",
       [](SoundEntries& t) {
         Kq20(State());
         t.open("Biocide");
         t.typeAndLeave("Text1", "7,6", "Text2");
         return std::to_string(State().BiocideMinutes) + " " + t.text("Text1").toStdString();
       },
       "8 8"},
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
         MessageBoxScript boxes;
         t.typeAndLeave("Text3", "-5", "Text4");
         return boxes.texts().join("|").toStdString() + " " + N(State().TemperatureC.num());
       },
       "The minimum temperature is 1 degree 1"},
      // A negative enquiry period orders nothing, and nothing prints "-".
      {"enquiry for -3 weeks",
       [](SoundEntries&) {
         ProjectState& s = State();
         s.CoagulantProduct = 1;
         s.CoagulantDose[2] = 2;
         EnquiryControls c;
         c.periodText = "-3";
         c.periodUnit = 1;
         c.packChosen[EnqCoagulant] = 1;
         const UsageAmounts a = ComputeUsage(s, Tables()).amounts;
         const EnquiryUpdate u = CalcEnquiryQuantities(c, a, s, Tables());
         c.quantityText[EnqCoagulant] = u.quantityText[EnqCoagulant].value_or("");
         StoreEnquiry(s, c, "");
         const std::string letter = report::QuotationLetterText(s, Tables(), {}).body;
         const size_t at = letter.find("sufficient chemical for ");
         return c.quantityText[EnqCoagulant] + " " + u.comment[EnqCoagulant].value_or("") + " " +
                std::to_string(s.EnquiryPeriodCount) + " " +
                (at == std::string::npos ? "(no period)" : letter.substr(at + 24, 8));
       },
       "0 0.0 days 0 0 weeks."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // every row starts from a fresh frame and design
    SetUp();
    EXPECT_EQ(c.enter(*this), c.expected);
  }
}

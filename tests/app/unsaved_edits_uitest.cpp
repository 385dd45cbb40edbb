// Edits in the dosing, summary and cleaning windows count as unsaved work:
// each window, in the real frame, after one stored change by the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <functional>

#include "app/form_list.h"
#include "core/project_file.h"
#include "core/state.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "support/find_control.h"
#include "support/start_design.h"

using namespace scl;
using namespace scl::ui;

namespace {

class UnsavedEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterForms();
    test::StartMetricDesign(State());
    QApplication::setActiveWindow(Forms::show("MDImain"));
    Forms::runQueue();
  }
  void TearDown() override { Forms::resetForTests(); }
};

template <class T>
T* Get(Form* f, const QString& name, std::source_location at = std::source_location::current()) {
  return test::FindControl<T>(f, name, at);
}

// The option of an array that is not chosen yet.
OptionButton* OtherOption(Form* f, const char* name) {
  for (int i = 0; i < 3; ++i)
    if (auto* o = f->findChild<OptionButton*>(ArrayName(name, i)); o && !o->value()) return o;
  return nullptr;
}

}  // namespace

TEST_F(UnsavedEdits, EveryStoredChangeClearsProjectSavedAndNoOtherEventDoes) {
  struct Case {
    const char* form;
    std::function<void(Form*)> edit;  // the same edit twice stores nothing new
  };
  const Case cases[] = {
      {"Coagulant", [](Form* f) { Get<ComboBox>(f, "Combo1")->setListIndex(2); }},
      {"Biocide", [](Form* f) { Get<ComboBox>(f, "Combo1")->setListIndex(2); }},
      {"Dechlor", [](Form* f) { Get<TextBox>(f, "Text1")->setText("0.7"); }},
      {"ChemDoseSumm", [](Form* f) {
         // The option chosen by the first edit, forgotten with its window.
         static QPointer<OptionButton> chosen;
         if (!chosen || !chosen->value()) chosen = OtherOption(f, "Option1");
         ASSERT_NE(chosen, nullptr);
         chosen->setValue(true);
       }},
      {"ChemUseSum2", [](Form* f) {
         Get<PictureButton>(f, "Command2")->click();  // the enquiry's delivery terms
         Get<ComboBox>(f, "Combo4")->setListIndex(2);
       }},
      {"Cleaning1", [](Form* f) { Get<TextBox>(f, ArrayName("Text1", 0))->setText("5"); }},
      {"Cleaning2", [](Form* f) { Get<CheckBox>(f, ArrayName("Check1", 0))->setValue(1); }},
  };
  for (const Case& c : cases) {
    Form* f = Forms::show(c.form);
    Forms::runQueue();
    ASSERT_NE(f, nullptr) << c.form;
    State().ProjectSaved = 1;  // as a save leaves it
    const std::string before = ProjectFileBytes(State());
    c.edit(f);
    EXPECT_NE(ProjectFileBytes(State()), before) << c.form << ": the edit stores something";
    EXPECT_EQ(State().ProjectSaved, 0) << c.form;
    // Saved again: the same edit once more stores nothing new.
    State().ProjectSaved = 1;
    c.edit(f);
    EXPECT_EQ(State().ProjectSaved, 1) << c.form;
    Forms::resetForTests();
    QApplication::setActiveWindow(Forms::show("MDImain"));
    Forms::runQueue();
  }
}

TEST_F(UnsavedEdits, StoredAsTheWindowIsLeftCountsToo) {
  // The usage summary stores its enquiry on its button, which closes it.
  Form* f = Forms::show("ChemUseSum2");
  Forms::runQueue();
  Get<PictureButton>(f, "Command2")->click();
  Get<TextBox>(f, "Text1")->setText("4");
  State().ProjectSaved = 1;  // saved while the enquiry was being typed
  const int16_t count = State().EnquiryPeriodCount;
  Get<PictureButton>(f, "Command3")->click();
  Forms::runQueue();
  EXPECT_EQ(Forms::find("ChemUseSum2"), nullptr);
  ASSERT_NE(State().EnquiryPeriodCount, count);
  EXPECT_EQ(State().ProjectSaved, 0);
}

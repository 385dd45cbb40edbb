#pragma once
// "Plant Information": the project header, the permeate flow and its trains,
// the membrane type, the water source and the projection date. OK stores the
// entries; leaving the window in any other way drops them (the membrane type,
// the date and the water source's list position are stored as they are
// chosen).
#include "platform/controls.h"
#include "platform/forms.h"

namespace scl::ui {

class PlantInfo : public Form {
  Q_OBJECT
 public:
  PlantInfo();

 protected:
  void onLoad() override;
  void onActivate() override;
  void onDeactivate() override;

 private:
  void savePlantInfo();
  void membraneChosen();

  Image* image1_ = nullptr;
  TextBox *pname_ = nullptr, *text5_ = nullptr, *frate_ = nullptr, *text1_ = nullptr,
          *text2_ = nullptr, *designname_ = nullptr;
  ComboBox *inputUnits_ = nullptr, *combo1_ = nullptr, *waterSource_ = nullptr;
  OptionButton *option0_ = nullptr, *option1_ = nullptr;
  DatePicker* dtpicker1_ = nullptr;
  Label *label1_ = nullptr, *label5_ = nullptr, *label10_ = nullptr;
  // Set while the window itself puts a date into the picker: only the user's
  // change is stored.
  bool settingDate_ = false;
};

}  // namespace scl::ui

#pragma once
// "Plant Information": the project header, the permeate flow and its trains,
// the membrane type, the water source and the projection date. OK stores the
// entries, and so does turning to another window when they were changed (a
// refused entry keeps the window open with its message); Escape and the
// close button drop them. The membrane type, the date and the water source's
// list position are stored as they are chosen.
#include <optional>

#include "entry/plant_info.h"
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
  // The entries as the window holds them, and storing them as OK does
  // (false, with the message said, when one is refused).
  PlantInfoEntry entries() const;
  bool storeEntries();
  void membraneChosen();

  Image* backgroundPicture_ = nullptr;
  TextBox *titleBox_ = nullptr, *notesBox_ = nullptr, *flowBox_ = nullptr, *trainsSplitBox_ = nullptr,
          *trainsSizedBox_ = nullptr, *preparedByBox_ = nullptr;
  ComboBox *inputUnits_ = nullptr, *membraneType_ = nullptr, *waterSource_ = nullptr;
  OptionButton *splitOption_ = nullptr, *sizedOption_ = nullptr;
  DatePicker* datePicker_ = nullptr;
  Label *titleCaption_ = nullptr, *notesCaption_ = nullptr, *membraneNote_ = nullptr;
  // Set while the window itself puts a date into the picker: only the user's
  // change is stored.
  bool settingDate_ = false;
  // The entries as the window showed them when it opened.
  std::optional<PlantInfoEntry> shown_;
  bool leaving_ = false;
};

}  // namespace scl::ui

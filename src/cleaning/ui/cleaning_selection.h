#pragma once
// "Cleaning (2)": the second cleaning page. The foulants of the membranes,
// the level of fouling, a preference for powdered or liquid cleaners, the
// cleans per year and a pre-clean biocide; the two cleaners follow the
// foulants while the automatic choice is ticked, or are picked by hand.
// Loading it marks the cleaning design as present.
#include <array>

#include "platform/controls.h"
#include "platform/forms.h"

namespace scl::ui {

class Cleaning2 : public Form {
  Q_OBJECT
 public:
  Cleaning2();

 protected:
  void onLoad() override;

 private:
  void buildControls();
  void connectHandlers();
  void loadFromState();
  void selectCleaners();
  void primaryFoulantChosen(int k);
  void reverseCleanerOrder();

  Image* backgroundPicture_ = nullptr;
  ComboBox *primaryCleanerList_ = nullptr, *secondaryCleanerList_ = nullptr, *precleanList_ = nullptr;
  Label *cleansPerYearCaption_ = nullptr;
  VScroll* cleansPerYearScroll_ = nullptr;
  CheckBox* autoSelectBox_ = nullptr;
  Frame *primaryFoulantFrame_ = nullptr, *secondaryFoulantFrame_ = nullptr, *preferenceFrame_ = nullptr,
        *foulingLevelFrame_ = nullptr;
  std::array<OptionButton*, 8> primaryFoulantOptions_{};
  std::array<CheckBox*, 7> secondaryFoulantBoxes_{};
  std::array<OptionButton*, 3> preferenceOptions_{}, foulingLevelOptions_{};
};

}  // namespace scl::ui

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
  void placeCleanerLists();

  Image* image1_ = nullptr;
  ComboBox *combo1_ = nullptr, *combo2_ = nullptr, *combo3_ = nullptr;
  Label *label4_ = nullptr;
  VScroll* vscroll1_ = nullptr;
  CheckBox* check3_ = nullptr;
  Frame *frame1_ = nullptr, *frame2_ = nullptr, *frame3_ = nullptr, *frame4_ = nullptr;
  std::array<OptionButton*, 8> option1_{};
  std::array<CheckBox*, 7> check1_{};
  std::array<OptionButton*, 3> option2_{}, option5_{};
};

}  // namespace scl::ui

#pragma once
// "Dechlorination": the chemical that removes chlorine ahead of the
// membranes, the chlorine level, the ratio of sodium bisulphite to chlorine,
// the dosing point (before or after the media filters) and the strength in
// the dosing tank; shows the flow to be treated and the dosing-pump rate.
// Each control stores its value the moment it changes; the window has no
// apply step and shows no messages.
#include <QScrollBar>
#include <optional>

#include "platform/controls.h"
#include "platform/forms.h"

namespace scl::ui {

class Dechlor : public Form {
  Q_OBJECT
 public:
  Dechlor();

 protected:
  void onLoad() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildControls();
  void loadStep();

  void updateDechlorPumpRate();
  int dosingPoint() const;

  void productPicked();
  void productTyped();
  void chlorineChanged();
  void ratioChanged();
  void pointChosen(int i);
  void strengthChanged();

  // While the product list shows typed text no entry counts as selected.
  bool typed_ = false;
  // While opening narrows the strength range before the stored strength is
  // shown, the strength clamped by the narrowing is not stored.
  bool keepStrength_ = false;

  ComboBox* product_ = nullptr;
  TextBox* chlorineBox_ = nullptr;
  Label *chlorineUnit_ = nullptr, *ratioHeading_ = nullptr, *ratioCaption_ = nullptr,
        *filterLossNote_ = nullptr, *strengthHeading_ = nullptr, *strengthCaption_ = nullptr,
        *flowCaption_ = nullptr, *pumpRateHeading_ = nullptr, *pumpRateCaption_ = nullptr, *title_ = nullptr;
  QScrollBar* ratioScroll_ = nullptr;
  OptionButton* pointOptions_[2] = {nullptr, nullptr};
  VScroll* strengthScroll_ = nullptr;
  LineShape *waterLine_ = nullptr, *dosingLine_ = nullptr;
  Image* tankPicture_ = nullptr;
  PictureButton* doneButton_ = nullptr;
};

}  // namespace scl::ui

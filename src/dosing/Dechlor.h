#pragma once
// "Dechlorination": the chemical that removes chlorine ahead of the
// membranes, the chlorine level, the ratio of sodium bisulphite to chlorine,
// the dosing point (before or after the media filters) and the strength in
// the dosing tank; shows the flow to be treated and the dosing-pump rate.
// Each control stores its value the moment it changes; the window has no
// apply step and shows no messages.
#include <QScrollBar>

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
  void chlorineLeft();
  void ratioChanged();
  void pointChosen(int i);
  void strengthChanged();

  // While the product list shows typed text no entry counts as selected.
  bool typed_ = false;
  // While opening narrows the strength range before the stored strength is
  // shown, the strength clamped by the narrowing is not stored.
  bool keepStrength_ = false;

  ComboBox* combo1_ = nullptr;
  TextBox* text1_ = nullptr;
  Label *label2_ = nullptr, *label5_ = nullptr, *label3_ = nullptr, *label7_ = nullptr,
        *label11_ = nullptr, *label15_ = nullptr, *label1_ = nullptr, *label19_ = nullptr,
        *label4_ = nullptr, *label6_ = nullptr;
  QScrollBar* hscroll1_ = nullptr;
  OptionButton* option1_[2] = {nullptr, nullptr};
  VScroll* vscroll2_ = nullptr;
  LineShape *line1_ = nullptr, *line2_ = nullptr;
  Image* image1_ = nullptr;
  PictureButton* command1_ = nullptr;
};

}  // namespace scl::ui

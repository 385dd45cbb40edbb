#pragma once
// The concentrate analysis window "Concentrate Water Analysis": the user
// replaces the projected concentrate by a measured one. Every value is stored
// as its box is left; OK fixes the analysis, Clear removes the fix, and
// leaving the window (with Autobalance ticked) first adds the balancing ion.
// Each of the three closes the window and shows the projection window.
#include <array>
#include <cstdint>

#include <QString>

#include "platform/forms.h"

namespace scl::ui {

class TextBox;
class Label;
class ComboBox;
class CheckBox;
class Frame;
class PictureButton;

class newbrineWater : public Form {
  Q_OBJECT
 public:
  newbrineWater();

 protected:
  void onLoad() override;
  void onDeactivate() override;
  void onKeyPress(int& keyAscii) override;

 private:
  void buildControls();
  void ionEntry(int ion, int column);
  void phEntry();
  void showBrineIonRow(int ion);
  void showRowTexts(int ion);
  void recalcBrine();
  void showBrineBalance();
  void ok();
  void clear();
  void leaveForProjection();
  double shownTotal(const TextBox* box) const;

  std::array<std::array<TextBox*, 3>, 16> ionBoxes_{};
  // What each ion box was last given to show: a box left with that text
  // unchanged was only passed through.
  std::array<std::array<QString, 3>, 16> shownIonText_{};
  TextBox *text38_ = nullptr, *text39_ = nullptr, *text40_ = nullptr, *text41_ = nullptr,
          *text42_ = nullptr, *text8_ = nullptr;
  TextBox *text37_ = nullptr, *text4_ = nullptr, *text5_ = nullptr, *text6_ = nullptr;
  Label *label33_ = nullptr, *label34_ = nullptr, *label35_ = nullptr, *label36_ = nullptr,
        *label37_ = nullptr, *label38_ = nullptr, *label45_ = nullptr;
  Label *label23_ = nullptr, *label24_ = nullptr, *label25_ = nullptr, *label26_ = nullptr,
        *label27_ = nullptr, *label43_ = nullptr;
  ComboBox *combo2_ = nullptr, *combo3_ = nullptr;
  CheckBox* check1_ = nullptr;
  Frame* frame5_ = nullptr;
  int32_t totalCations_ = 0, totalAnions_ = 0;
  bool closing_ = false;  // OK or Clear closes the window: that is no leaving
};

}  // namespace scl::ui

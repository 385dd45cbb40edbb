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
  void showPh();
  void ok();
  void clear();
  void leaveForProjection();

  std::array<std::array<TextBox*, 3>, 16> ionBoxes_{};
  // What each ion box was last given to show: a box left with that text
  // unchanged was only passed through.
  std::array<std::array<QString, 3>, 16> shownIonText_{};
  QString shownPhText_;  // the same for the pH box
  TextBox *tdsBox_ = nullptr, *cationsCaCO3Box_ = nullptr, *cationsMeqBox_ = nullptr,
          *anionsCaCO3Box_ = nullptr, *anionsMeqBox_ = nullptr, *ionicStrengthBox_ = nullptr;
  TextBox *phBox_ = nullptr, *co3Box_ = nullptr, *alkalinityBox_ = nullptr, *co2Box_ = nullptr;
  Label *caSO4Saturation_ = nullptr, *baSO4Saturation_ = nullptr, *srSO4Saturation_ = nullptr,
        *caF2Saturation_ = nullptr, *lsi_ = nullptr, *stiffDavies_ = nullptr, *ccpp_ = nullptr;
  Label *stiffDaviesCaption_ = nullptr, *anionAmount_ = nullptr, *cationAmount_ = nullptr,
        *balanceNote_ = nullptr, *balanceUnit_ = nullptr, *title_ = nullptr;
  ComboBox *balanceAnionList_ = nullptr, *balanceCationList_ = nullptr;
  CheckBox* autobalanceBox_ = nullptr;
  Frame* balanceFrame_ = nullptr;
  int32_t totalCations_ = 0, totalAnions_ = 0;
  // Cations and anions as CaCO3, as their boxes show them.
  std::array<double, 2> shownTotals_{};
  bool closing_ = false;  // OK or Clear closes the window: that is no leaving
};

}  // namespace scl::ui

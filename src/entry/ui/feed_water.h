#pragma once
// "Raw Water Analysis": the feed-water analysis entered in mg/l, as CaCO3 or
// in meq/l, evaluated as it is typed; the pH correction with its dose; the
// calculate command that checks the analysis and opens the projection.
#include <array>

#include "entry/feed_water.h"
#include "platform/controls.h"
#include "platform/forms.h"

namespace scl::ui {

class RawWater : public Form {
  Q_OBJECT
 public:
  RawWater();

 protected:
  void onLoad() override;
  void onDeactivate() override;
  void onKeyPress(int& keyAscii) override;

 private:
  void buildControls();
  void fillIonRowsOnOpening();

  // The calculation's procedures, as the handlers call them.
  void showIonRow(int ion);
  void recalcRawWater();
  void balanceIons();
  void showResult(const FeedWaterResult& r);
  void showBalance(const BalanceResult& b);

  // Handlers.
  void ionBoxLeft(int column, int ion);
  void feedPhLeft();
  void temperatureFromBox(bool storeEntered);
  void temperatureUnitPicked();
  void phCorrectionMode();
  void dosedPhChanged();
  void calculateCommand();

  BalanceAnion chosenAnion() const;
  BalanceCation chosenCation() const;

  // The totals of the last recalculation, mg/l as CaCO3.
  double totalCations_ = 0, totalAnions_ = 0;
  // Cations and anions as CaCO3 and the dissolved solids, as their boxes show them.
  std::array<double, 3> shownTotals_{};
  bool closingByCommand_ = false;

  std::array<TextBox*, 16> mglBoxes_{}, caco3Boxes_{}, meqBoxes_{};
  // What each ion box was last given by the window (by column 1..3): a box
  // left holding just that was not edited and stores nothing.
  std::array<std::array<QString, 16>, 4> shownIonText_;
  void setIonRowTexts(int ion, const IonRowTexts& t);
  TextBox *feedCo3Box_ = nullptr, *feedHBox_ = nullptr, *feedCo2Box_ = nullptr, *temperatureBox_ = nullptr,
          *ionicStrengthBox_ = nullptr, *feedOhBox_ = nullptr, *dosedOhBox_ = nullptr,
          *dosedCo2Box_ = nullptr, *dosedCo3Box_ = nullptr, *dosedHBox_ = nullptr, *feedPhBox_ = nullptr,
          *tdsBox_ = nullptr, *cationsCaCO3Box_ = nullptr, *cationsMeqBox_ = nullptr,
          *anionsCaCO3Box_ = nullptr, *anionsMeqBox_ = nullptr, *dosedPhBox_ = nullptr;
  ComboBox *temperatureUnit_ = nullptr, *balanceAnionList_ = nullptr, *balanceCationList_ = nullptr,
           *acidList_ = nullptr, *phCorrectionList_ = nullptr;
  VScroll* dosedPhScroll_ = nullptr;
  Frame *temperatureFrame_ = nullptr, *phFrame_ = nullptr, *scalingFrame_ = nullptr, *balanceFrame_ = nullptr;
  Label *anionAmount_ = nullptr, *cationAmount_ = nullptr, *balanceNote_ = nullptr, *balanceUnit_ = nullptr,
        *caSO4Saturation_ = nullptr, *baSO4Saturation_ = nullptr, *srSO4Saturation_ = nullptr,
        *caF2Saturation_ = nullptr, *lsi_ = nullptr, *stiffDavies_ = nullptr, *dosedHeading_ = nullptr,
        *doseCaption_ = nullptr, *title_ = nullptr, *ccpp_ = nullptr;
  bool loaded_ = false;  // the opening sequence has run: picks are the user's
  TemperatureUnitPicks unitPicks_;  // the figures the temperature's unit picks show
};

}  // namespace scl::ui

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
  void phCorrectionMode();
  void dosedPhChanged();
  void calculateCommand();

  BalanceAnion chosenAnion() const;
  BalanceCation chosenCation() const;

  // The totals of the last recalculation, mg/l as CaCO3.
  double totalCations_ = 0, totalAnions_ = 0;
  bool closingByCommand_ = false;

  std::array<TextBox*, 16> text1_{}, text2_{}, text3_{};
  // What each ion box was last given by the window (by column 1..3): a box
  // left holding just that was not edited and stores nothing.
  std::array<std::array<QString, 16>, 4> shownIonText_;
  void setIonRowTexts(int ion, const IonRowTexts& t);
  TextBox *text4_ = nullptr, *text5_ = nullptr, *text6_ = nullptr, *text7_ = nullptr,
          *text8_ = nullptr, *text9_ = nullptr, *text10_ = nullptr, *text11_ = nullptr,
          *text12_ = nullptr, *text13_ = nullptr, *text37_ = nullptr, *text38_ = nullptr,
          *text39_ = nullptr, *text40_ = nullptr, *text41_ = nullptr, *text42_ = nullptr,
          *text43_ = nullptr;
  ComboBox *combo1_ = nullptr, *combo2_ = nullptr, *combo3_ = nullptr, *combo4_ = nullptr,
           *combo5_ = nullptr;
  VScroll* vscroll1_ = nullptr;
  Frame *frame1_ = nullptr, *frame2_ = nullptr, *frame4_ = nullptr, *frame5_ = nullptr;
  Label *label24_ = nullptr, *label25_ = nullptr, *label26_ = nullptr, *label27_ = nullptr,
        *label33_ = nullptr, *label34_ = nullptr, *label35_ = nullptr, *label36_ = nullptr,
        *label37_ = nullptr, *label38_ = nullptr, *label39_ = nullptr, *label41_ = nullptr,
        *label43_ = nullptr, *label45_ = nullptr;
};

}  // namespace scl::ui

#pragma once
// "Coagulant Dosing": the raw-water source, how the coagulant is chosen
// (typical figures, an estimate from turbidity and colour, or the user's own
// choice), the product and its three doses, the water lost across the media
// filters and the tank strength; shows the flows and the dosing-pump rates.
// Every control stores its value the moment it changes; the window has no
// apply step, and its activation refreshes nothing: it only notes the
// projection then current, which a change of product may make stale.
#include <array>
#include <optional>

#include "platform/controls.h"
#include "platform/forms.h"

namespace scl::ui {

class Coagulant : public Form {
  Q_OBJECT
 public:
  Coagulant();

 protected:
  void onLoad() override;
  void onActivate() override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void buildControls();
  void takeProjection();
  void settleProjection();
  void showTypicalCoagulantText();
  void doseSelection();
  void updateCoagulantPumpRates();
  void showRateTable(bool on);
  void setDoseBoxes();
  void waterSourceClick();
  void modeClick(int i);
  void doseChange(int i);
  void lossChange();
  void strengthChange();

  Label *roFeedFlow_ = nullptr, *roFeedFlowUnit_ = nullptr, *filterFeedFlow_ = nullptr,
        *rateHeading_ = nullptr, *strengthCaption_ = nullptr, *lossCaption_ = nullptr,
        *typicalSentence_ = nullptr, *warning_ = nullptr;
  std::array<Label*, 3> heads_{};  // Label25, Label27, Label26 (Min, Avg, Max)
  std::array<Label*, 3> rates_{};  // Label28(0..2)
  std::array<OptionButton*, 3> modes_{};
  std::array<TextBox*, 3> doses_{};  // Text3, Text4, Text5
  ComboBox *waterSource_ = nullptr, *turbidity_ = nullptr, *colour_ = nullptr,
           *product_ = nullptr;
  VScroll *loss_ = nullptr, *strength_ = nullptr;
  // The coagulant product of the projection current when the user turned to
  // this window; nothing when there was none.
  std::optional<int> projectedWith_;
};

}  // namespace scl::ui

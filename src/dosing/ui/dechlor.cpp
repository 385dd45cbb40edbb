/*
 * Builds the Dechlorination window in code and keeps it tied to the project state. onLoad runs
 * buildControls, which lays out and wires every control, and then loadStep, which fills the
 * product list and copies the stored values into the controls in a set order. Every handler stores
 * its value and then reruns updateDechlorPumpRate, which gathers the product entry, dosing point,
 * stored chlorine, ratio and strength and writes the flow and pump-rate captions. The flags typed_
 * and keepStrength_ change what the handlers do while the product list holds typed text or the
 * window is opening.
 */
#include "dosing/ui/dechlor.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "core/state.h"
#include "core/ui/typed_box.h"
#include "dosing/dechlor_model.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {

// Colours use the 0x00BBGGRR order of the coagulant window's constants.
constexpr quint32 kBlue = 0x00FF0000;
constexpr quint32 kGrey = 0x00808080;
// In twips: the height of the water line, and the top of the dosing line at 534, so the two lines
// meet.
constexpr int kWaterLineY = 1920;
constexpr int kDesignWidth = 9885;

}  // namespace

Dechlor::Dechlor() : Form("Dechlor", FormKind::MdiMaximised) {}

// Lengthens the water line to the window's width in twips, and never makes it shorter than the
// design width. The null check covers a resize that comes before buildControls has made the line.
void Dechlor::resizeEvent(QResizeEvent* e) {
  Form::resizeEvent(e);
  // The water line runs across the whole window.
  if (waterLine_) waterLine_->setLine(0, kWaterLineY, std::max(kDesignWidth, Twips(width())), kWaterLineY);
}

void Dechlor::onLoad() {
  buildControls();
  loadStep();
}

void Dechlor::buildControls() {
  setCaption("Dechlorination");
  setDesignSize(kDesignWidth, 7485);
  SetBackColour(this, kWhite);
  SetFont(this, "MS Sans Serif", 8);

  title_ = MakeLabel(this, "Label6", 1560, 240, 6615, 375, "Dechlorination");
  SetFont(title_, "Arial", 12, true);
  title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  // The water line with the flow above its left part; the dosing line drops
  // from it to the tank, with the pump rate beside it and the strength below.
  flowCaption_ = MakeLabel(this, "Label1", 360, 1560, 2175, 255);
  waterLine_ = Make<LineShape>(this, "Line1", 0, 0, 0, 0);
  waterLine_->setLine(0, kWaterLineY, kDesignWidth, kWaterLineY);
  waterLine_->setColour(kBlue);
  waterLine_->setWidthPx(4);
  dosingLine_ = Make<LineShape>(this, "Line2", 0, 0, 0, 0);
  dosingLine_->setLine(2640, kWaterLineY, 2640, 3480);
  dosingLine_->setColour(kGrey);
  dosingLine_->setWidthPx(4);
  pumpRateHeading_ = MakeLabel(this, "Label19", 2760, 2280, 900, 255, "Pump Rate ");
  pumpRateHeading_->setWordWrap(false);
  pumpRateCaption_ = MakeLabel(this, "Label4", 3720, 2280, 1575, 255);
  pumpRateCaption_->setWordWrap(false);
  tankPicture_ = Make<Image>(this, "Image1", 2160, 3240, 1170, 1500);
  tankPicture_->setStretch(true);
  tankPicture_->setPicture(AssetPath("dosing-tank.svg"));
  strengthHeading_ = MakeLabel(this, "Label11", 1920, 4920, 1815, 255, "Tank Concentration");
  strengthHeading_->setToolTip("Used to for dosing pump sizing");
  strengthCaption_ = MakeLabel(this, "Label15", 1920, 5280, 855, 255, "100% w/v");
  strengthCaption_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  strengthScroll_ = Make<VScroll>(this, "VScroll2", 2880, 5280, 255, 255);
  // The first bound is the top of the spin, so the up arrow raises the strength, in steps of 5
  // from 5 to 100. productPicked later lowers the top for some products.
  strengthScroll_->setRange(100, 5);
  strengthScroll_->setSmallChange(5);
  strengthScroll_->setLargeChange(5);
  strengthScroll_->setValue(100);

  // The right-hand column.
  pointOptions_[0] = MakeAt<OptionButton>(this, "Option1", 0, 5280, 2400, 3615, 255);
  pointOptions_[0]->setCaption("Dechlorinate before media filitration");
  pointOptions_[1] = MakeAt<OptionButton>(this, "Option1", 1, 5280, 2760, 3615, 255);
  pointOptions_[1]->setCaption("Dechlorinate after media filtration");
  // After filtration is the default, which is why the filter-loss note at 563 starts hidden.
  pointOptions_[1]->setValue(true);
  filterLossNote_ = MakeLabel(this, "Label7", 5520, 3120, 3615, 495,
                              "To change the water lost due to filtration, please see the \"Coagulant\" "
                              "screen.");
  filterLossNote_->hide();
  chlorineBox_ = Make<TextBox>(this, "Text1", 5280, 3720, 615, 285);
  chlorineBox_->setAlignment(Qt::AlignRight);
  // A placeholder; step 5 of loadStep replaces it with the stored chlorine.
  chlorineBox_->setText("1");
  chlorineUnit_ = MakeLabel(this, "Label2", 6000, 3750, 2655, 255, "mg/l total chlorine in water");
  product_ = Make<ComboBox>(this, "Combo1", 5280, 4200, 2895, 315);
  ratioHeading_ =
      MakeLabel(this, "Label5", 5280, 4680, 3855, 255, "Ratio of sodium bisulphite to free chlorine");
  ratioCaption_ = MakeLabel(this, "Label3", 5280, 5040, 3135, 255);
  // The ratio is kept in tenths: positions 18 to 24 stand for 1.8 to 2.4. This plain QScrollBar is
  // placed and shown directly instead of through Make.
  ratioScroll_ = new QScrollBar(Qt::Horizontal, this);
  ratioScroll_->setObjectName("HScroll1");
  Place(ratioScroll_, 5280, 5400, 2895, 255);
  ratioScroll_->setRange(18, 24);
  ratioScroll_->setSingleStep(1);
  ratioScroll_->setPageStep(1);
  // Set before the handlers are connected, so building the window stores no ratio.
  ratioScroll_->setValue(18);
  ratioScroll_->show();

  doneButton_ = Make<PictureButton>(this, "Command1", 7800, 6360, 1215, 495);
  doneButton_->setCaption("Done");
  doneButton_->setPicture(AssetPath("btn-done.svg"));

  connect(product_, &ComboBox::click, this, [this] { productPicked(); });
  connect(product_, &ComboBox::change, this, [this] { productTyped(); });
  connect(chlorineBox_, &TextBox::change, this, [this] { chlorineChanged(); });
  // A chlorine the box cannot read, or out of range, is refused when the box
  // is left: the one it held when it was entered comes back.
  GuardTypedBox(
      chlorineBox_, [] { return RangeId::FreeChlorine; }, "Dechlorination", [] { return State().FreeChlorine; },
      [this](double before) {
        State().FreeChlorine = before;
        chlorineBox_->showValue(BoxNumber(before));
        // Reruns the rate, because the restored value is what the rate is worked from.
        updateDechlorPumpRate();
      });
  connect(ratioScroll_, &QScrollBar::valueChanged, this, [this] { ratioChanged(); });
  for (int i = 0; i < 2; ++i)
    connect(pointOptions_[i], &OptionButton::click, this, [this, i] { pointChosen(i); });
  connect(strengthScroll_, &VScroll::change, this, [this] { strengthChanged(); });
  connect(doneButton_, &PictureButton::click, this, [this] { closeForm(); });
}

void Dechlor::loadStep() {
  ProjectState& s = State();
  // 1.
  product_->clear();
  for (int i = 0; i < kDechlorProductCount; ++i) product_->addItem(Q(DechlorListItem(i)));
  // 2. Choosing the stored product narrows the strength range for the
  // powder; the strength is shown and stored from the project in step 4.
  keepStrength_ = true;
  // A stored product outside the list selects nothing and keeps the list's default range.
  if (s.DechlorProduct >= 0 && s.DechlorProduct < kDechlorProductCount)
    product_->setListIndex(s.DechlorProduct);
  keepStrength_ = false;
  // 3.
  ratioCaption_->setCaption(BoxShown(DechlorRatioText(s.DechlorRatio)));
  // Example: a stored ratio of 2.05 gives 20.5, which rounds half-even to position 20. Any value
  // outside 1.8 to 2.4 is clamped, and a NaN or infinity falls back to 18.
  const double position = RoundHalfEven(s.DechlorRatio * 10.0);
  ratioScroll_->setValue(std::isfinite(position) ? static_cast<int>(std::clamp(position, 18.0, 24.0)) : 18);
  // 4. A strength the range does not allow (above 40 % for the powder, only
  // from a file) is brought into it and stored so.
  strengthScroll_->setValue(s.DechlorTankConc);
  if (strengthScroll_->value() != s.DechlorTankConc)
    s.DechlorTankConc = static_cast<int16_t>(strengthScroll_->value());
  strengthCaption_->setCaption(QString::number(strengthScroll_->value()) + "% w/v");
  // 5.
  chlorineBox_->showValue(BoxNumber(s.FreeChlorine));
  // 6.
  pointOptions_[s.DechlorPoint == kDechlorAfterFilters ? 1 : 0]->setValue(true);
  // 7.
  updateDechlorPumpRate();
}

// Option 0 (before the filters) gives 0, and anything else gives 1, so exactly one of the two
// points is always reported.
int Dechlor::dosingPoint() const { return pointOptions_[0]->value() ? 0 : 1; }

void Dechlor::updateDechlorPumpRate() {
  ProjectState& s = State();
  // While the list holds typed text, entry -1 stands for "no product picked", whatever index the
  // list still reports.
  const int entry = typed_ ? -1 : product_->listIndex();
  // The rate heading and its caption are hidden only when the entry equals kDechlorNone.
  pumpRateCaption_->setVisible(entry != kDechlorNone);
  pumpRateHeading_->setVisible(entry != kDechlorNone);
  const int point = dosingPoint();
  flowCaption_->setCaption(BoxShown(DechlorFlowText(s, point)));
  DechlorRateInputs in;
  in.entry = entry;
  in.point = point;
  // Only a chlorine in range is stored: the rate stands on the stored one.
  in.chlorine = s.FreeChlorine;
  // The position is in tenths: 20 becomes a ratio of 2.0.
  in.ratio = ratioScroll_->value() / 10.0;
  in.strength = strengthScroll_->value();
  pumpRateCaption_->setCaption(BoxShown(DechlorPumpRateText(s, in)));
}

void Dechlor::productPicked() {
  typed_ = false;
  const int entry = product_->listIndex();
  // An empty pick changes nothing, although typed_ has already been cleared.
  if (entry < 0) return;
  State().DechlorProduct = static_cast<int16_t>(entry);
  updateDechlorPumpRate();
  // The range is narrowed after the rate is written. When this lowers the spin's position,
  // strengthChanged stores the new strength (unless keepStrength_ is set) and runs the rate again.
  strengthScroll_->setRange(DechlorMaxStrength(entry), 5);
}

void Dechlor::productTyped() {
  // Typing leaves the stored product as it was; only the rate is worked out as if no product were
  // chosen.
  typed_ = true;
  updateDechlorPumpRate();
}

void Dechlor::chlorineChanged() {
  // A value that cannot be read or is out of range is not stored. The rate still reruns, using the
  // last stored chlorine.
  if (const std::optional<double> v = EditedBoxValue(chlorineBox_, RangeId::FreeChlorine)) State().FreeChlorine = *v;
  updateDechlorPumpRate();
}

void Dechlor::ratioChanged() {
  const double ratio = ratioScroll_->value() / 10.0;
  ratioCaption_->setCaption(BoxShown(DechlorRatioText(ratio)));
  State().DechlorRatio = ratio;
  updateDechlorPumpRate();
}

void Dechlor::pointChosen(int i) {
  flowCaption_->setCaption(BoxShown(DechlorFlowText(State(), i)));
  // The note about the filter loss is shown only for dosing before the media filters.
  filterLossNote_->setVisible(i == 0);
  State().DechlorPoint = static_cast<int16_t>(i);
  updateDechlorPumpRate();
}

void Dechlor::strengthChanged() {
  const int v = strengthScroll_->value();
  strengthCaption_->setCaption(QString::number(v) + "% w/v");
  // While loadStep narrows the range, the project's strength is not overwritten; step 4 of
  // loadStep settles it afterwards.
  if (!keepStrength_) State().DechlorTankConc = static_cast<int16_t>(v);
  updateDechlorPumpRate();
}

}  // namespace scl::ui

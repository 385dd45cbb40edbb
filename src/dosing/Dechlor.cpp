/*
 * Builds the dechlorination window in design units and links each control to a handler. Each
 * handler stores its value in the project state and then calls updateDechlorPumpRate, which
 * recomputes the flow caption and the pump rate from what the controls show. loadStep fills the
 * controls from the state in a fixed order. The product is picked before the strength is shown,
 * because the product narrows the strength range. The typed_ and keepStrength_ flags let the
 * handlers that run during filling, or while the list holds typed text, skip storing.
 */
#include "dosing/Dechlor.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "core/state.h"
#include "dosing/dechlor.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {


constexpr quint32 kBlue = 0x00FF0000;
constexpr quint32 kGrey = 0x00808080;
constexpr int kWaterLineY = 1920;
constexpr int kDesignWidth = 9885;

Label* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h,
                 const char* caption = nullptr) {
  // Labels are transparent. A caption is set only when one is given.
  auto* l = Make<Label>(parent, name, x, y, w, h);
  l->setTransparent(true);
  if (caption) l->setCaption(caption);
  return l;
}

}  // namespace

Dechlor::Dechlor() : Form("Dechlor", FormKind::MdiMaximised) {}

void Dechlor::resizeEvent(QResizeEvent* e) {
  Form::resizeEvent(e);
  // The water line runs across the whole window.
  if (line1_) line1_->setLine(0, kWaterLineY, std::max(kDesignWidth, Twips(width())), kWaterLineY);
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

  label6_ = MakeLabel(this, "Label6", 1560, 240, 6615, 375, "Dechlorination");
  SetFont(label6_, "Arial", 12, true);
  label6_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  // The water line with the flow above its left part; the dosing line drops
  // from it to the tank, with the pump rate beside it and the strength below.
  label1_ = MakeLabel(this, "Label1", 360, 1560, 2175, 255);
  line1_ = Make<LineShape>(this, "Line1", 0, 0, 0, 0);
  line1_->setLine(0, kWaterLineY, kDesignWidth, kWaterLineY);
  line1_->setColour(kBlue);
  line1_->setWidthPx(4);
  line2_ = Make<LineShape>(this, "Line2", 0, 0, 0, 0);
  line2_->setLine(2640, kWaterLineY, 2640, 3480);
  line2_->setColour(kGrey);
  line2_->setWidthPx(4);
  label19_ = MakeLabel(this, "Label19", 2760, 2280, 900, 255, "Pump Rate ");
  label19_->setWordWrap(false);
  label4_ = MakeLabel(this, "Label4", 3720, 2280, 1575, 255);
  label4_->setWordWrap(false);
  image1_ = Make<Image>(this, "Image1", 2160, 3240, 1170, 1500);
  image1_->setStretch(true);
  image1_->setPicture(AssetPath("dosing-tank.svg"));
  label11_ = MakeLabel(this, "Label11", 1920, 4920, 1815, 255, "Tank Concentration");
  label11_->setToolTip("Used to for dosing pump sizing");
  label15_ = MakeLabel(this, "Label15", 1920, 5280, 855, 255, "100% w/v");
  label15_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  vscroll2_ = Make<VScroll>(this, "VScroll2", 2880, 5280, 255, 255);
  // The maximum of 100 is given first and the minimum of 5 second. productPicked later lowers the
  // maximum for the chosen product.
  vscroll2_->setRange(100, 5);
  vscroll2_->setSmallChange(5);
  vscroll2_->setLargeChange(5);
  vscroll2_->setValue(100);

  // The right-hand column.
  option1_[0] = MakeAt<OptionButton>(this, "Option1", 0, 5280, 2400, 3615, 255);
  option1_[0]->setCaption("Dechlorinate before media filitration");
  option1_[1] = MakeAt<OptionButton>(this, "Option1", 1, 5280, 2760, 3615, 255);
  option1_[1]->setCaption("Dechlorinate after media filtration");
  option1_[1]->setValue(true);
  label7_ = MakeLabel(this, "Label7", 5520, 3120, 3615, 495,
                      "To change the water lost due to filtration, please see the \"Coagulant\" "
                      "screen.");
  label7_->hide();
  text1_ = Make<TextBox>(this, "Text1", 5280, 3720, 615, 285);
  text1_->setAlignment(Qt::AlignRight);
  text1_->setText("1");
  label2_ = MakeLabel(this, "Label2", 6000, 3750, 2655, 255, "mg/l total chlorine in water");
  combo1_ = Make<ComboBox>(this, "Combo1", 5280, 4200, 2895, 315);
  label5_ = MakeLabel(this, "Label5", 5280, 4680, 3855, 255,
                      "Ratio of sodium bisulphite to free chlorine");
  label3_ = MakeLabel(this, "Label3", 5280, 5040, 3135, 255);
  // This is a plain QScrollBar, so its handler is tied to valueChanged. For example, positions 18
  // to 24 stand for ratios 1.8 to 2.4.
  hscroll1_ = new QScrollBar(Qt::Horizontal, this);
  hscroll1_->setObjectName("HScroll1");
  Place(hscroll1_, 5280, 5400, 2895, 255);
  hscroll1_->setRange(18, 24);
  hscroll1_->setSingleStep(1);
  hscroll1_->setPageStep(1);
  hscroll1_->setValue(18);
  hscroll1_->show();

  command1_ = Make<PictureButton>(this, "Command1", 7800, 6360, 1215, 495);
  command1_->setCaption("Done");
  command1_->setPicture(AssetPath("btn-done.svg"));

  QList<QWidget*> order = {option1_[0], option1_[1], text1_,    combo1_,
                           hscroll1_,   vscroll2_,   command1_};
  // Each control passes focus to the next one in this list.
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  connect(combo1_, &ComboBox::click, this, [this] { productPicked(); });
  // Typing into the list only marks the text as typed. The stored product is left as it was.
  connect(combo1_, &ComboBox::change, this, [this] { productTyped(); });
  connect(text1_, &TextBox::change, this, [this] { chlorineChanged(); });
  connect(text1_, &TextBox::lostFocus, this, [this] { chlorineLeft(); });
  connect(hscroll1_, &QScrollBar::valueChanged, this, [this] { ratioChanged(); });
  for (int i = 0; i < 2; ++i)
    connect(option1_[i], &OptionButton::click, this, [this, i] { pointChosen(i); });
  connect(vscroll2_, &VScroll::change, this, [this] { strengthChanged(); });
  connect(command1_, &PictureButton::click, this, [this] { closeForm(); });
}

void Dechlor::loadStep() {
  ProjectState& s = State();
  // 1.
  combo1_->clear();
  for (int i = 0; i < kDechlorProductCount; ++i) combo1_->addItem(Q(DechlorListItem(i)));
  // 2. Choosing the stored product narrows the strength range for the
  // powder; the strength is shown and stored from the project in step 4.
  keepStrength_ = true;
  if (s.DechlorProduct >= 0 && s.DechlorProduct < kDechlorProductCount)
    combo1_->setListIndex(s.DechlorProduct);
  keepStrength_ = false;
  // 3.
  label3_->setCaption(Q(DechlorRatioText(s.DechlorRatio)));
  // The ratio becomes a scroll position. For example, 2.1 gives 21, 1.7 is held at 18, and a ratio
  // that is not a number gives 18.
  const double position = RoundHalfEven(s.DechlorRatio * 10.0);
  hscroll1_->setValue(std::isfinite(position)
                          ? static_cast<int>(std::clamp(position, 18.0, 24.0))
                          : 18);
  // 4. A strength the range does not allow (above 40 % for the powder, only
  // from a file) is brought into it and stored so.
  vscroll2_->setValue(s.DechlorTankConc);
  // This covers a value the scroll clamps without firing a change. For example, if the scroll
  // already sits at the new maximum and a higher strength is stored, setValue leaves the scroll
  // where it is and no handler runs, so the clamped value is stored here.
  if (vscroll2_->value() != s.DechlorTankConc) s.DechlorTankConc = static_cast<int16_t>(vscroll2_->value());
  label15_->setCaption(QString::number(vscroll2_->value()) + "% w/v");
  // 5.
  text1_->setText(Q(NumberText(s.FreeChlorine)));
  // 6.
  option1_[s.DechlorPoint == kDechlorAfterFilters ? 1 : 0]->setValue(true);
  // 7.
  updateDechlorPumpRate();
}

// A point is 0 when the first option is chosen, else 1, matching the index pointChosen receives.
int Dechlor::dosingPoint() const { return option1_[0]->value() ? 0 : 1; }

void Dechlor::updateDechlorPumpRate() {
  ProjectState& s = State();
  // Text typed into the list counts as list index -1, so no product takes part in the rate.
  const int entry = typed_ ? -1 : combo1_->listIndex();
  label4_->setVisible(entry != kDechlorNone);
  label19_->setVisible(entry != kDechlorNone);
  const int point = dosingPoint();
  label1_->setCaption(Q(DechlorFlowText(s, point)));
  DechlorRateInputs in;
  in.entry = entry;
  in.point = point;
  in.chlorine = ChlorineValue(S(text1_->text()));
  // The ratio and the strength are read from the controls, not from the state, so the rate matches
  // what the window shows.
  in.ratio = hscroll1_->value() / 10.0;
  in.strength = vscroll2_->value();
  label4_->setCaption(Q(DechlorPumpRateText(s, in)));
}

void Dechlor::productPicked() {
  typed_ = false;
  const int entry = combo1_->listIndex();
  // A click that leaves no entry selected stores nothing. typed_ has still been cleared.
  if (entry < 0) return;
  State().DechlorProduct = static_cast<int16_t>(entry);
  updateDechlorPumpRate();
  // Narrowing the range may clamp the strength and run strengthChanged, which stores the clamped
  // value and updates the rate again.
  vscroll2_->setRange(DechlorMaxStrength(entry), 5);
}

void Dechlor::productTyped() {
  typed_ = true;
  updateDechlorPumpRate();
}

void Dechlor::chlorineChanged() {
  const std::string text = S(text1_->text());
  // Text that is not yet a chlorine figure leaves the stored value as it was. The rate is only
  // recomputed once the text reads as one.
  if (!IsChlorineNumber(text)) return;
  State().FreeChlorine = ChlorineValue(text);
  updateDechlorPumpRate();
}

void Dechlor::chlorineLeft() {
  const std::string text = S(text1_->text());
  if (!IsChlorineNumber(text)) return;
  // When the box is left, it is rewritten in the clean form of the figure already stored while
  // typing.
  text1_->setText(Q(CleanChlorineText(text)));
  updateDechlorPumpRate();
}

void Dechlor::ratioChanged() {
  const double ratio = hscroll1_->value() / 10.0;
  label3_->setCaption(Q(DechlorRatioText(ratio)));
  State().DechlorRatio = ratio;
  updateDechlorPumpRate();
}

void Dechlor::pointChosen(int i) {
  label1_->setCaption(Q(DechlorFlowText(State(), i)));
  // The note about water lost in filtration is shown only for dosing before the filters.
  label7_->setVisible(i == 0);
  State().DechlorPoint = static_cast<int16_t>(i);
  updateDechlorPumpRate();
}

void Dechlor::strengthChanged() {
  const int v = vscroll2_->value();
  label15_->setCaption(QString::number(v) + "% w/v");
  // This is skipped only while loadStep picks the stored product.
  if (!keepStrength_) State().DechlorTankConc = static_cast<int16_t>(v);
  updateDechlorPumpRate();
}

}  // namespace scl::ui

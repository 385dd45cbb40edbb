#include "dosing/ui/coagulant.h"

#include <QEvent>
#include <algorithm>
#include <tuple>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/numtext.h"
#include "core/state.h"
#include "core/ui/typed_box.h"
#include "core/tables.h"
#include "dosing/coagulant_model.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {

constexpr int kRowH = 255;    // one line of the window's 8 pt text
constexpr int kListH = 315;   // a drop-down list or text box
constexpr quint32 kWaterBlue = 0x00FF0000;  // &H00BBGGRR&
constexpr quint32 kDosingGrey = 0x00808080;

// The filter picture is drawn at twice its shown size and shown stretched,
// so it stays sharp on dense screens.
constexpr int kPictureScale = 2;

// A filter vessel on legs: a tall round-ended shell with a media bed.
QPixmap FilterVesselPicture(int wTwips, int hTwips) {
  const int w = Px(wTwips) * kPictureScale, h = Px(hTwips) * kPictureScale;
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = kPictureScale;
  const QRectF shell(0.12 * w, 0.04 * h, 0.76 * w, 0.78 * h);
  const double r = shell.width() / 2;
  // Legs.
  p.setPen(QPen(QColor(90, 90, 90), 3 * s));
  p.drawLine(QPointF(0.22 * w, 0.78 * h), QPointF(0.16 * w, 0.99 * h));
  p.drawLine(QPointF(0.78 * w, 0.78 * h), QPointF(0.84 * w, 0.99 * h));
  p.drawLine(QPointF(0.5 * w, 0.8 * h), QPointF(0.5 * w, 0.99 * h));
  // Shell with its media bed.
  QPainterPath path;
  path.addRoundedRect(shell, r, r * 0.55);
  p.setPen(QPen(QColor(60, 60, 60), 1.5 * s));
  p.setBrush(QColor(225, 232, 240));
  p.drawPath(path);
  p.save();
  p.setClipPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(196, 170, 120));
  p.drawRect(QRectF(shell.left(), 0.42 * h, shell.width(), 0.24 * h));
  p.setBrush(QColor(140, 140, 150));
  p.drawRect(QRectF(shell.left(), 0.66 * h, shell.width(), 0.06 * h));
  p.setBrush(QColor(170, 205, 235));
  p.drawRect(QRectF(shell.left(), 0.14 * h, shell.width(), 0.28 * h));
  p.restore();
  p.setPen(QPen(QColor(60, 60, 60), 1.5 * s));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  return pm;
}

Label* MakeBoxed(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  auto* l = Make<Label>(parent, name, x, y, w, h);
  l->setFrameStyle(QFrame::Box | QFrame::Plain);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// The class a list has chosen. Text typed into the list that no longer reads
// as its chosen entry leaves the list without a class until an entry is
// picked again.
int ChosenClass(const ComboBox* c) {
  const int i = c->listIndex();
  if (i < 0 || c->text() != c->list(i)) return kNoClass;
  return i;
}

}  // namespace

Coagulant::Coagulant() : Form("Coagulant", FormKind::MdiMaximised) {}

void Coagulant::buildControls() {
  setCaption("Coagulant Dosing");
  setDesignSize(11520, 9960);
  SetBackColour(this, kWhite);
  SetFont(this, "MS Sans Serif", 8.25);

  auto* title = MakeLabel(this, "Label1", 0, 120, 11400, 375, "Coagulant Dosing");
  SetFont(title, "Arial", 12, true);
  title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  // ---- The process picture: water in from the left, through the filter,
  // out to the right; the dosing line drops to the tank.
  for (auto [name, x1, y1, x2, y2, colour] : {std::tuple{"Line1", 0, 1560, 5520, 1560, kWaterBlue},
                                               std::tuple{"Line2", 7080, 2280, 11520, 2280, kWaterBlue},
                                               std::tuple{"Line3", 2400, 1560, 2400, 2760, kDosingGrey}}) {
    auto* pipe = Make<LineShape>(this, name, 0, 0, 0, 0);
    pipe->setLine(x1, y1, x2, y2);
    pipe->setColour(colour);
    pipe->setWidthPx(4);
  }

  auto* filterPicture = Make<Image>(this, "Image6", 5520, 720, 1560, 2280);
  filterPicture->setStretch(true);
  filterPicture->setPicture(FilterVesselPicture(1560, 2280));
  // The tank picture's dosing pipe stands 480 twips from its left edge.
  auto* tankPicture = Make<Image>(this, "Image8", 1920, 2760, 1170, 1500);
  tankPicture->setStretch(true);
  tankPicture->setPicture(AssetPath("dosing-tank.svg"));
  for (auto [name, x, y] : {std::tuple{"Shape1", 5520, 1560}, std::tuple{"Shape2", 7080, 2280}}) {
    auto* dot = Make<Shape>(this, name, x - 75, y - 75, 150, 150);
    dot->setKind(Shape::Kind::Circle);
    dot->setBorderColour(kWaterBlue);
    dot->setFillColour(kWhite);
    dot->setBorderWidthPx(2);
  }

  MakeLabel(this, "Label4", 360, 900, 3600, kRowH, "Average Feed Flow to Filters");
  filterFeedFlow_ = MakeLabel(this, "Label17", 360, 1170, 3600, kRowH);
  MakeLabel(this, "Label2", 7440, 1500, 2400, kRowH, "Feed Flow to RO");
  roFeedFlow_ = MakeLabel(this, "Label5", 7440, 1800, 1200, kRowH);
  roFeedFlow_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  roFeedFlowUnit_ = MakeLabel(this, "Label16", 8700, 1800, 1500, kRowH);

  // The rate table, right of the dosing line. Its cells hold a large
  // plant's rates in USGPD ("108.362") whole; the table ends short of the
  // filter picture.
  constexpr int kRateCellW = 660;
  rateHeading_ = MakeBoxed(this, "Label19", 3240, 1800, 3 * kRateCellW, 510);
  rateHeading_->setWordWrap(true);
  rateHeading_->setCaption(kPumpRateHeadingMetric);
  const char* headNames[3] = {"Label25", "Label27", "Label26"};
  const char* heads[3] = {"Min", "Avg", "Max"};
  for (int i = 0; i < 3; ++i) {
    heads_[i] = MakeBoxed(this, headNames[i], 3240 + kRateCellW * i, 2310, kRateCellW, 270);
    heads_[i]->setCaption(heads[i]);
    rates_[i] = MakeBoxed(this, ArrayName("Label28", i), 3240 + kRateCellW * i, 2580, kRateCellW, 270);
    rates_[i]->setProperty("arrayIndex", i);
  }

  auto* strengthHeading = MakeLabel(this, "Label11", 120, 2940, 1700, kRowH, "Tank Concentration");
  strengthHeading->setToolTip("Used to for dosing pump sizing");
  strengthCaption_ = MakeLabel(this, "Label15", 120, 3240, 1200, kRowH, "100% w/v");
  strengthCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  strength_ = Make<VScroll>(this, "VScroll2", 1380, 3180, 255, 375);
  strength_->setRange(100, 5);  // the up arrow raises the strength
  strength_->setSmallChange(5);
  strength_->setLargeChange(5);
  strength_->setValue(100);

  MakeLabel(this, "Label3", 5160, 3180, 2400, kRowH, "Water loss across filters");
  lossCaption_ = MakeLabel(this, "Label24", 5400, 3480, 1080, kRowH, "3 %");
  lossCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  loss_ = Make<VScroll>(this, "VScroll1", 6600, 3420, 255, 375);
  loss_->setRange(99, 0);  // a loss below 100 % of the RO feed
  loss_->setSmallChange(1);
  loss_->setLargeChange(1);
  loss_->setValue(3);

  // ---- The choice.
  auto* waterSourceHeading = MakeLabel(this, "Label20", 360, 4440, 1900, 285, "Raw Water Type");
  SetFont(waterSourceHeading, "MS Sans Serif", 9.75, true);
  waterSource_ = Make<ComboBox>(this, "WaterSource", 2400, 4420, 2700, kListH);
  waterSource_->setStyle(ComboBox::Style::Editable);

  modes_[0] = MakeAt<OptionButton>(this, "Option1", 0, 360, 4920, 255, kRowH);
  typicalSentence_ = MakeLabel(this, "Label21", 720, 4920, 6000, kRowH);
  modes_[1] = MakeAt<OptionButton>(this, "Option1", 1, 360, 5340, 6360, kRowH);
  MakeLabel(this, "Label22", 6840, 5340, 900, kRowH, "Turbidity");
  turbidity_ = Make<ComboBox>(this, "TurbidityDD", 7800, 5310, 1500, kListH);
  turbidity_->setStyle(ComboBox::Style::Editable);
  MakeLabel(this, "Label23", 6840, 5700, 900, kRowH, "Colour");
  colour_ = Make<ComboBox>(this, "ColourDD", 7800, 5670, 1500, kListH);
  colour_->setStyle(ComboBox::Style::Editable);
  turbidity_->setEnabled(false);
  colour_->setEnabled(false);
  modes_[2] = MakeAt<OptionButton>(this, "Option1", 2, 360, 6120, 2400, kRowH);

  MakeLabel(this, "Label6", 720, 6540, 1600, kRowH, "Coagulant");
  product_ = Make<ComboBox>(this, "Combo1", 2400, 6510, 2100, kListH);
  product_->setStyle(ComboBox::Style::Editable);

  const char* doseNames[3] = {"Text3", "Text4", "Text5"};
  const char* captionNames[3] = {"Label7", "Label8", "Label9"};
  const char* unitNames[3] = {"Label12", "Label13", "Label14"};
  const char* tips[3] = {"Used for pump sizing", "Used to calculate chemical consumption",
                         "Used to for dosing pump sizing"};
  const char* captions[3] = {"Minimum Doserate", "Average Doserate", "Maximum Doserate"};
  for (int i = 0; i < 3; ++i) {
    const int y = 6960 + 390 * i;
    auto* c = MakeLabel(this, captionNames[i], 720, y, 1600, kRowH, captions[i]);
    c->setToolTip(tips[i]);
    doses_[i] = Make<TextBox>(this, doseNames[i], 2400, y - 30, 900, kListH);
    doses_[i]->installEventFilter(this);
    MakeLabel(this, unitNames[i], 3330, y, 600, kRowH, " mg/l");
  }

  warning_ = MakeLabel(this, "Label29", 360, 8160, 9240, 720, kCoagulantWarning);
  warning_->setWordWrap(true);
  warning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* ok = Make<PictureButton>(this, "Command1", 9960, 8940, 1215, 495);
  ok->setCaption("OK");
  ok->setPicture(AssetPath("btn-ok.svg"));

  // ---- Handlers.
  connect(waterSource_, &ComboBox::click, this, [this] { waterSourceClick(); });
  for (int i = 0; i < 3; ++i)
    connect(modes_[i], &OptionButton::click, this, [this, i] { modeClick(i); });
  connect(typicalSentence_, &Label::click, this, [this] {
    modes_[0]->setValue(true);
    updateCoagulantPumpRates();
  });
  connect(turbidity_, &ComboBox::click, this, [this] {
    if (turbidity_->listIndex() >= 0) State().TurbidityClass = static_cast<int16_t>(turbidity_->listIndex());
    doseSelection();
  });
  connect(colour_, &ComboBox::click, this, [this] {
    if (colour_->listIndex() >= 0) State().ColourClass = static_cast<int16_t>(colour_->listIndex());
    doseSelection();
  });
  connect(turbidity_, &ComboBox::change, this, [this] { doseSelection(); });
  connect(colour_, &ComboBox::change, this, [this] { doseSelection(); });
  connect(product_, &ComboBox::click, this, [this] {
    if (product_->listIndex() >= 0) {
      State().CoagulantProduct = static_cast<int16_t>(product_->listIndex());
      settleProjection();
    }
    updateCoagulantPumpRates();
  });
  for (int i = 0; i < 3; ++i) {
    connect(doses_[i], &TextBox::change, this, [this, i] { doseChange(i); });
    // A dose out of range is refused when the box is left: the one it held
    // before comes back.
    GuardTypedBox(
        doses_[i], [] { return RangeId::CoagulantDose; }, "Coagulant Dosing",
        [i] { return State().CoagulantDose[i + 1]; },
        [this, i](double before) {
          State().CoagulantDose[i + 1] = before;
          doses_[i]->showValue(BoxNumber(before));
        });
  }
  connect(loss_, &VScroll::change, this, [this] { lossChange(); });
  connect(strength_, &VScroll::change, this, [this] { strengthChange(); });
  connect(ok, &PictureButton::click, this, [this] { closeForm(); });

}

void Coagulant::onLoad() {
  buildControls();
  ProjectState& s = State();
  takeProjection();

  // 1. The products; the list shows the stored one without choosing it.
  for (const std::string& e : CoagulantProductEntries()) product_->addItem(Q(e));
  if (s.CoagulantProduct >= 0 && s.CoagulantProduct <= 4)
    product_->setText(Q(CoagulantProductEntries()[static_cast<size_t>(s.CoagulantProduct)]));

  // 2., 3. The class lists; choosing the stored classes runs their clicks.
  turbidity_->addItems({"<2 NTU", "2-10 NTU", "> 10 NTU"});
  if (s.TurbidityClass >= 0 && s.TurbidityClass <= 2) turbidity_->setListIndex(s.TurbidityClass);
  colour_->addItems({"<10 Hazen", ">10 Hazen"});
  if (s.ColourClass >= 0 && s.ColourClass <= 1) colour_->setListIndex(s.ColourClass);

  // 4. The flows with the stored loss.
  const CoagulantFlowTexts flows = CoagulantFlows(s, s.FilterLossPct);
  roFeedFlow_->setCaption(BoxShown(flows.feed));
  filterFeedFlow_->setCaption(BoxShown(flows.filters));

  // 5. The spin controls; a stored value outside their range is brought
  // into it, and a changed position stores itself again.
  loss_->setValue(static_cast<int>(std::clamp<int32_t>(s.FilterLossPct, 0, 99)));
  strength_->setValue(std::clamp<int>(s.CoagulantTankConc, 5, 100));

  // 6. The sources and the option captions.
  for (const std::string& e : CoagulantWaterSources()) waterSource_->addItem(Q(e));
  modes_[1]->setCaption("Estimate the coagulant consumption based on these raw water parameters.");
  modes_[2]->setCaption("Select Coagulant");

  // 7. The unit beside the feed flow.
  roFeedFlowUnit_->setCaption(Q(CoagulantFlowUnitName(s)));

  // 8. The stored doses.
  setDoseBoxes();

  // 9. The stored mode runs its click: class lists and the dose selection.
  if (s.CoagulantMode >= 0 && s.CoagulantMode <= 2) modes_[s.CoagulantMode]->setValue(true);

  // 10. The source as the plant information holds it (a typed source too),
  // shown without choosing an entry: only the user's pick writes a source.
  // Then its sentence and the dose selection once more.
  waterSource_->setText(Q(s.WaterSourceText.text()));
  showTypicalCoagulantText();
  doseSelection();
}

void Coagulant::onActivate() { takeProjection(); }

void Coagulant::takeProjection() {
  const ProjectState& s = State();
  projectedWith_.reset();
  // A projection current now was made with a product alike to the one
  // shown (every change of it since has gone through settleProjection).
  if (s.ProjectionDone == 1)
    projectedWith_ = s.ProjectionCoagulant >= 0 ? s.ProjectionCoagulant : s.CoagulantProduct;
}

void Coagulant::settleProjection() {
  // Set, not only cleared: a product passed on the way (the estimate's first
  // row, a source picked before the right one) leaves no stale projection
  // once the product the user ends with is alike to the projection's again.
  // A projection already stale when the user turned to this window stays so.
  ProjectState& s = State();
  if (projectedWith_)
    s.ProjectionDone = CoagulantsAlikeForProjection(s.CoagulantProduct, *projectedWith_) ? 1 : 0;
}

bool Coagulant::eventFilter(QObject* obj, QEvent* e) {
  // A mouse click into a dose box means the user's own choice; entering it by
  // keyboard does not.
  if (e->type() == QEvent::MouseButtonPress)
    for (TextBox* box : doses_)
      if (obj == box && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        modes_[2]->setValue(true);
  return Form::eventFilter(obj, e);
}

void Coagulant::showTypicalCoagulantText() {
  if (const auto sentence = TypicalCoagulantText(State().WaterSourceIndex))
    typicalSentence_->setCaption(BoxShown(*sentence));
}

void Coagulant::waterSourceClick() {
  const int index = waterSource_->listIndex();
  if (index < 0) return;
  State().WaterSourceText = waterSource_->text().toStdString();
  State().WaterSourceIndex = static_cast<int16_t>(index);
  showTypicalCoagulantText();
  doseSelection();
}

void Coagulant::modeClick(int i) {
  State().CoagulantMode = static_cast<int16_t>(i);
  turbidity_->setEnabled(i == CoagulantEstimate);
  colour_->setEnabled(i == CoagulantEstimate);
  doseSelection();
}

void Coagulant::doseSelection() {
  ProjectState& s = State();
  switch (ApplyCoagulantDoseTable(s, ChosenClass(turbidity_), ChosenClass(colour_))) {
    case CoagulantWarning::Shown: warning_->show(); break;
    case CoagulantWarning::Hidden: warning_->hide(); break;
    case CoagulantWarning::Unchanged: break;
  }
  // The refresh: the product, the table's visibility, the doses, the rates.
  if (s.CoagulantProduct >= 0 && s.CoagulantProduct < product_->listCount())
    product_->setListIndex(s.CoagulantProduct);
  showRateTable(State().CoagulantProduct > 0);
  setDoseBoxes();
  updateCoagulantPumpRates();
  settleProjection();
}

void Coagulant::setDoseBoxes() {
  for (int i = 0; i < 3; ++i) {
    const QString text = BoxNumber(State().CoagulantDose[i + 1]);
    if (doses_[i]->text() != text) doses_[i]->showValue(text);
    else doses_[i]->markShown();
  }
}

void Coagulant::showRateTable(bool on) {
  rateHeading_->setVisible(on);
  for (Label* l : heads_) l->setVisible(on);
  for (Label* l : rates_) l->setVisible(on);
}

void Coagulant::updateCoagulantPumpRates() {
  const CoagulantRateView v = CoagulantRates(State(), Tables(), strength_->value());
  if (v.rates)
    for (int i = 0; i < 3; ++i) rates_[i]->setCaption(BoxShown((*v.rates)[static_cast<size_t>(i)]));
  rateHeading_->setCaption(Q(v.heading));
  // The unit stays whole on the heading's second line.
  rateHeading_->setText(rateHeading_->text().replace('/', QStringLiteral("/\u2060")));
  showRateTable(v.shown);
}

void Coagulant::doseChange(int i) {
  // Only a dose in range is stored while it is typed.
  if (const std::optional<double> v = EditedBoxValue(doses_[i], RangeId::CoagulantDose))
    State().CoagulantDose[i + 1] = *v;
  updateCoagulantPumpRates();
}

void Coagulant::lossChange() {
  const int pos = loss_->value();
  lossCaption_->setCaption(QString::number(pos) + "%");
  filterFeedFlow_->setCaption(BoxShown(CoagulantFlows(State(), pos).filters));
  State().FilterLossPct = pos;
  updateCoagulantPumpRates();
}

void Coagulant::strengthChange() {
  const int pos = strength_->value();
  strengthCaption_->setCaption(QString::number(pos) + "% w/v");
  State().CoagulantTankConc = static_cast<int16_t>(pos);
  updateCoagulantPumpRates();
}

}  // namespace scl::ui

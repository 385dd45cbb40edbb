#include "entry/ui/feed_water.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "core/ui/typed_box.h"
#include "core/state.h"
#include "core/ui/form_names.h"
#include "entry/ui/analysis_entry.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {


// Ion rows from the top, with their captions.
struct IonRow {
  int ion;
  const char* caption;
};
constexpr IonRow kCationRows[] = {{Na, "Sodium"},    {K, "Potassium"}, {Ca, "Calcium"},
                                  {Mg, "Magnesium"}, {Fe, "Iron"},     {Mn, "Manganese"},
                                  {Ba, "Barium"},    {Sr, "Strontium"}, {Al, "Aluminium"}};
constexpr IonRow kAnionRows[] = {{Cl, "Chloride"},  {SO4, "Sulphate"}, {HCO3, "Bicarbonate"},
                                 {NO3, "Nitrate"},  {F, "Fluoride"},   {PO4, "Phosphate"},
                                 {SiO2, "Silica"}};

// Layout, twips. The ion table on the left, the pH, temperature, balance and
// scaling frames on the right.
constexpr int kNameX = 120, kNameW = 1300;
constexpr int kCol1X = 1440, kCol2X = 2460, kCol3X = 3480, kColW = 960;
constexpr int kHeadY = 480, kRowY = 780, kRowStep = 300, kBoxH = 285;
constexpr int kRightX = 4680;
// The right-hand frames end 120 twips inside the window, as the ion table
// starts 120 twips in; wide enough for the pH-correction lists to show
// "No pH Correction" and "Hydrochloric Acid" whole.
constexpr int kRightW = 5520;

constexpr quint32 kBlue = 0x00FF0000;  // &H00BBGGRR&
constexpr quint32 kRed = 0x000000FF;
// A caption beside a box stands centred on the box's height.
constexpr Qt::Alignment kMiddleLeft = Qt::AlignLeft | Qt::AlignVCenter;

TextBox* MakeDisplay(QWidget* parent, const QString& name, int x, int y, int w) {
  auto* t = Make<TextBox>(parent, name, x, y, w, kBoxH);
  t->setLocked(true);
  t->setFocusPolicy(Qt::NoFocus);
  t->setAlignment(Qt::AlignRight);
  return t;
}

}  // namespace

RawWater::RawWater() : Form("RawWater", FormKind::MdiMaximised) {}

void RawWater::buildControls() {
  setCaption("Raw Water Analysis");
  setDesignSize(10320, 7500);
  SetFont(this, "MS Sans Serif", 8.25);
  setKeyPreview(true);

  title_ = MakeLabel(this, "Label43", kNameX, 60, 9900, 360, "Raw Water", kMiddleLeft);
  SetFont(title_, "Arial", 12, true);

  // ---- Ion table
  MakeLabel(this, "label99", kNameX, kHeadY, kNameW, 255, "Ion", kMiddleLeft);
  MakeLabel(this, "Label13", kCol1X, kHeadY, kColW, 255, "mg/l Ion", Qt::AlignCenter);
  MakeAt<Label>(this, "Label14", 0, kCol2X, kHeadY, kColW, 255)->setCaption("mg/l CaCO3");
  findChild<Label*>(ArrayName("Label14", 0))->setAlignment(Qt::AlignCenter);
  MakeLabel(this, "Label15", kCol3X, kHeadY, kColW, 255, "meq/l", Qt::AlignCenter);

  int row = 0;
  auto ionRow = [&](const IonRow& r, quint32 colour) {
    const int y = kRowY + row * kRowStep;
    auto* name = MakeAt<Label>(this, "lblIon", r.ion, kNameX, y, kNameW, kBoxH);
    name->setCaption(r.caption);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mglBoxes_[r.ion] = MakeAt<TextBox>(this, "Text1", r.ion, kCol1X, y, kColW, kBoxH);
    caco3Boxes_[r.ion] = MakeAt<TextBox>(this, "Text2", r.ion, kCol2X, y, kColW, kBoxH);
    meqBoxes_[r.ion] = MakeAt<TextBox>(this, "Text3", r.ion, kCol3X, y, kColW, kBoxH);
    for (TextBox* t : {mglBoxes_[r.ion], caco3Boxes_[r.ion], meqBoxes_[r.ion]}) {
      t->setAlignment(Qt::AlignRight);
      t->setSelectOnFocus(10);
      SetForeColour(t, colour);
    }
    ++row;
  };
  auto totalsRow = [&](const char* name, const char* caption, TextBox*& caco3, const char* caco3Name,
                       TextBox*& meq, const char* meqName) {
    const int y = kRowY + row * kRowStep;
    MakeLabel(this, name, kNameX, y, kNameW, kBoxH, caption, kMiddleLeft);
    caco3 = MakeDisplay(this, caco3Name, kCol2X, y, kColW);
    meq = MakeDisplay(this, meqName, kCol3X, y, kColW);
    ++row;
  };
  for (const IonRow& r : kCationRows) ionRow(r, kBlue);
  totalsRow("lblTotalCations", "Total Cations", cationsCaCO3Box_, "Text39", cationsMeqBox_, "Text40");
  for (const IonRow& r : kAnionRows) ionRow(r, kRed);
  totalsRow("lblTotalAnions", "Total Anions", anionsCaCO3Box_, "Text41", anionsMeqBox_, "Text42");
  {
    const int y = kRowY + row * kRowStep;
    MakeLabel(this, "lblTDS", kNameX, y, kNameW, kBoxH, "TDS", kMiddleLeft);
    tdsBox_ = MakeDisplay(this, "Text38", kCol1X, y, kColW);
    ++row;
    const int y2 = kRowY + row * kRowStep;
    MakeLabel(this, "lblIonicStrength", kNameX, y2, kNameW, kBoxH, "Ionic Strength", kMiddleLeft);
    ionicStrengthBox_ = MakeDisplay(this, "Text8", kCol1X, y2, kColW);
  }

  // ---- pH adjustment
  phFrame_ = Make<Frame>(this, "Frame2", kRightX, 420, kRightW, 2760);
  phFrame_->setCaption("pH Adjustment");
  MakeLabel(phFrame_, "Label28", 1080, 240, 1260, 255, "Feed Water", Qt::AlignCenter);
  dosedHeading_ = MakeLabel(phFrame_, "Label39", 2400, 240, 1260, 255, "Dosed Water", Qt::AlignCenter);
  MakeLabel(phFrame_, "Label16", 120, 540, 900, 255, "pH", kMiddleLeft);
  feedPhBox_ = Make<TextBox>(phFrame_, "Text37", 1080, 510, 1260, kBoxH);
  feedPhBox_->setAlignment(Qt::AlignRight);
  feedPhBox_->setSelectOnFocus(5);
  dosedPhBox_ = MakeDisplay(phFrame_, "Text43", 2400, 510, 1000);
  dosedPhScroll_ = Make<VScroll>(phFrame_, "VScroll1", 3420, 450, 240, 405);
  // A new spin control covers the whole pH scale until a correction mode
  // gives it its range.
  dosedPhScroll_->setRange(0, 140);
  phCorrectionList_ = Make<ComboBox>(phFrame_, "Combo5", 3720, 495, 1680, 315);
  phCorrectionList_->setStyle(ComboBox::Style::ListOnly);
  acidList_ = Make<ComboBox>(phFrame_, "Combo4", 3720, 885, 1680, 315);
  acidList_->setStyle(ComboBox::Style::ListOnly);
  const struct {
    const char *label, *caption, *feed, *dosed;
    int y;
  } carbonate[] = {{"Label20", "CO2", "Text6", "Text11", 900},
                   {"Label12", "CO3", "Text4", "Text12", 1230},
                   {"Label21", "H+", "Text5", "Text13", 1560},
                   {"Label40", "OH-", "Text9", "Text10", 1890}};
  TextBox** feedBoxes[] = {&feedCo2Box_, &feedCo3Box_, &feedHBox_, &feedOhBox_};
  TextBox** dosedBoxes[] = {&dosedCo2Box_, &dosedCo3Box_, &dosedHBox_, &dosedOhBox_};
  for (int i = 0; i < 4; ++i) {
    const auto& c = carbonate[i];
    MakeLabel(phFrame_, c.label, 120, c.y, 900, kBoxH, c.caption, kMiddleLeft);
    *feedBoxes[i] = MakeDisplay(phFrame_, c.feed, 1080, c.y, 1260);
    *dosedBoxes[i] = MakeDisplay(phFrame_, c.dosed, 2400, c.y, 1260);
  }
  doseCaption_ = MakeLabel(phFrame_, "Label41", 120, 2280, 5160, 285, "", kMiddleLeft);
  doseCaption_->hide();

  // ---- Temperature
  temperatureFrame_ = Make<Frame>(this, "Frame1", kRightX, 3300, 2400, 780);
  temperatureFrame_->setCaption("Temperature");
  temperatureBox_ = Make<TextBox>(temperatureFrame_, "Text7", 120, 330, 900, kBoxH);
  temperatureBox_->setAlignment(Qt::AlignRight);
  temperatureUnit_ = Make<ComboBox>(temperatureFrame_, "Combo1", 1140, 315, 1100, 315);
  // The unit is picked from the list, never typed: a typed text would count
  // as Fahrenheit.
  temperatureUnit_->setStyle(ComboBox::Style::ListOnly);

  // ---- Commands
  auto* calc = Make<PictureButton>(this, "Command1", kRightX, 4230, 1140, 495);
  calc->setCaption("Calculate");
  calc->setPicture(AssetPath("btn-calculate.svg"));
  auto* close = Make<PictureButton>(this, "Command2", kRightX + 1260, 4230, 1140, 495);
  close->setCaption("Close");
  close->setPicture(AssetPath("btn-close-small.svg"));

  // ---- Ionic balance
  balanceFrame_ = Make<Frame>(this, "Frame5", 7200, 3300, kRightX + kRightW - 7200, 1500);
  balanceFrame_->setCaption("Ionic Balance");
  balanceNote_ = MakeLabel(balanceFrame_, "Label26", 120, 240, 2640, 480,
                           "The following will be added to balance the analysis", Qt::AlignLeft | Qt::AlignTop);
  balanceNote_->setWordWrap(true);
  anionAmount_ = MakeLabel(balanceFrame_, "Label24", 120, 840, 960, kBoxH, "", Qt::AlignRight | Qt::AlignVCenter);
  cationAmount_ = MakeLabel(balanceFrame_, "Label25", 120, 840, 960, kBoxH, "", Qt::AlignRight | Qt::AlignVCenter);
  balanceUnit_ = MakeLabel(balanceFrame_, "Label27", 1140, 840, 480, kBoxH, "mg/l", kMiddleLeft);
  balanceAnionList_ = Make<ComboBox>(balanceFrame_, "Combo2", 1680, 825, 1100, 315);
  balanceAnionList_->setStyle(ComboBox::Style::ListOnly);
  balanceCationList_ = Make<ComboBox>(balanceFrame_, "Combo3", 1680, 825, 1100, 315);
  balanceCationList_->setStyle(ComboBox::Style::ListOnly);
  cationAmount_->hide();
  balanceCationList_->hide();

  // ---- Scaling of the raw water
  scalingFrame_ = Make<Frame>(this, "Frame4", kRightX, 4920, kRightW, 2040);
  scalingFrame_->setCaption("Scaling");
  const struct {
    const char *label, *caption, *value;
  } scaling[] = {{"Label29", "Calcium Sulphate", "Label33"},
                 {"Label31", "Barium Sulphate", "Label34"},
                 {"Label32", "Strontium Sulphate", "Label35"},
                 {"Label30", "Calicum Fluoride", "Label36"},
                 {"Label22", "Langelier Saturation Index", "Label37"},
                 {"Label23", "Stiff && Davies Index", "Label38"},
                 {"Label44", "Calcium Carbonate Precip Pot", "Label45"}};
  Label** values[] = {&caSO4Saturation_,
                      &baSO4Saturation_,
                      &srSO4Saturation_,
                      &caF2Saturation_,
                      &lsi_,
                      &stiffDavies_,
                      &ccpp_};
  for (int i = 0; i < 7; ++i) {
    const int y = 270 + i * 250;
    MakeLabel(scalingFrame_, scaling[i].label, 120, y, 3600, 250, scaling[i].caption, kMiddleLeft);
    *values[i] = MakeLabel(scalingFrame_, scaling[i].value, 3840, y, 1400, 250, "", Qt::AlignRight | Qt::AlignVCenter);
  }

  // Enter and Tab go down the mg/l column, then through the pH and
  // temperature entries, then down the other two columns.
  QList<QWidget*> order;
  for (const IonRow& r : kCationRows) order << mglBoxes_[r.ion];
  for (const IonRow& r : kAnionRows) order << mglBoxes_[r.ion];
  order << feedPhBox_ << phCorrectionList_ << acidList_ << dosedPhScroll_ << temperatureBox_
        << temperatureUnit_;
  for (const IonRow& r : kCationRows) order << caco3Boxes_[r.ion];
  for (const IonRow& r : kAnionRows) order << caco3Boxes_[r.ion];
  for (const IonRow& r : kCationRows) order << meqBoxes_[r.ion];
  for (const IonRow& r : kAnionRows) order << meqBoxes_[r.ion];
  order << balanceAnionList_ << balanceCationList_ << calc << close;
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  setOwnTabOrder(true);

  // ---- Handlers
  for (int ion = 0; ion <= 15; ++ion) {
    connect(mglBoxes_[ion], &TextBox::lostFocus, this, [this, ion] { ionBoxLeft(1, ion); });
    connect(caco3Boxes_[ion], &TextBox::lostFocus, this, [this, ion] { ionBoxLeft(2, ion); });
    connect(meqBoxes_[ion], &TextBox::lostFocus, this, [this, ion] { ionBoxLeft(3, ion); });
  }
  connect(feedPhBox_, &TextBox::lostFocus, this, [this] { feedPhLeft(); });
  connect(temperatureBox_, &TextBox::change, this, [this] { temperatureFromBox(true); });
  connect(temperatureUnit_, &ComboBox::click, this, [this] { temperatureUnitPicked(); });
  // A temperature out of range is refused when the box is left: the one the
  // box held before comes back.
  GuardTypedBox(
      temperatureBox_, [this] { return TemperatureRange(S(temperatureUnit_->text())); }, "Temperature",
      [] { return State().TemperatureEntered.num(); },
      [this](double before) {
        State().TemperatureEntered = before;
        temperatureBox_->showValue(BoxNumber(before));
        temperatureFromBox(false);
      });
  // The balancing ions are the design's: kept as they are picked.
  connect(balanceAnionList_, &ComboBox::click, this, [this] {
    if (balanceAnionList_->listIndex() >= 0) State().BalancingAnion = static_cast<int16_t>(balanceAnionList_->listIndex());
    balanceIons();
  });
  connect(balanceCationList_, &ComboBox::click, this, [this] {
    if (balanceCationList_->listIndex() >= 0) State().BalancingCation = static_cast<int16_t>(balanceCationList_->listIndex());
    balanceIons();
  });
  connect(cationsCaCO3Box_, &TextBox::change, this, [this] { balanceIons(); });
  connect(anionsCaCO3Box_, &TextBox::change, this, [this] { balanceIons(); });
  connect(acidList_, &ComboBox::click, this, [this] {
    State().AcidType = acidList_->listIndex() + 1;
    recalcRawWater();
  });
  connect(phCorrectionList_, &ComboBox::click, this, [this] { phCorrectionMode(); });
  connect(dosedPhScroll_, &VScroll::change, this, [this] { dosedPhChanged(); });
  connect(calc, &PictureButton::click, this, [this] { calculateCommand(); });
  connect(close, &PictureButton::click, this, [this] {
    closingByCommand_ = true;
    closeForm();
  });
  setCancelButton(close);
}

void RawWater::onLoad() {
  ProjectState& s = State();
  buildControls();

  // 1. The pH-correction lists; choosing their items applies the mode.
  phCorrectionList_->addItems({"No pH Correction", "Acid Dosing", "Caustic Dosing"});
  acidList_->addItems({"Sulfuric Acid", "Hydrochloric Acid"});
  const double acid = s.AcidType.num();
  acidList_->setListIndex(acid == 1 || acid == 2 ? static_cast<int>(acid) - 1 : -1);
  // A correction code outside the list (a damaged file) is taken as none.
  const double mode = s.PhCorrection.num();
  const int modeIndex = mode == 1 || mode == 2 ? static_cast<int>(mode) : 0;
  phCorrectionList_->setListIndex(modeIndex);

  // 2. The dosed pH.
  const double b = modeIndex == 0 ? s.FeedPh.num() : s.DosedPh.num();
  dosedPhBox_->setText(BoxShown(FormatNumber(b, "0.00")));
  dosedPhScroll_->setValue(static_cast<int>(std::clamp(std::floor(10.0 * b), -32768.0, 32767.0)));

  // 3. Opening the analysis makes the project unsaved and the projection stale.
  s.ProjectSaved = 0;
  s.ProjectionDone = 0;

  // 4. Temperature unit and balancing lists; the lists show the design's
  // balancing ions.
  temperatureUnit_->addItems({"C", "F"});
  balanceAnionList_->addItems({"Chloride", "Sulphate"});
  balanceCationList_->addItems({"Sodium", "Calcium"});
  balanceAnionList_->setListIndex(DesignBalanceAnion(s) == BalanceAnion::Sulphate ? 1 : 0);
  balanceCationList_->setListIndex(DesignBalanceCation(s) == BalanceCation::Calcium ? 1 : 0);

  // 5. Every row in the opening formats.
  fillIonRowsOnOpening();

  // 6. Temperature and feed pH; the temperature handlers bring TemperatureC
  // in line with the stored temperature and unit.
  // Every unit but "C" is calculated as Fahrenheit, and is shown so.
  const int unitIndex = s.TemperatureUnit.text() == "C" ? 0 : 1;
  temperatureBox_->showValue(BoxShown(s.TemperatureEntered.text()));
  temperatureUnit_->setListIndex(unitIndex);
  feedPhBox_->showValue(BoxShown(FormatNumber(s.FeedPh.num(), "0.00")));

  // 7. Title.
  const std::string plant = s.PlantName.text();
  title_->setCaption(plant == "Unknown" ? QString("Raw Water") : "Raw Water - " + Q(plant));

  // 8. Calculate, apply the chosen mode once more, balance.
  recalcRawWater();
  phCorrectionList_->setListIndex(phCorrectionList_->listIndex());
  acidList_->setListIndex(acidList_->listIndex());
  balanceIons();
  loaded_ = true;
}

void RawWater::fillIonRowsOnOpening() {
  for (int ion = 0; ion <= 15; ++ion)
    setIonRowTexts(ion, FormatIonRow(ion, State().RawAnalysis[ion].num(), false));
}

void RawWater::setIonRowTexts(int ion, const IonRowTexts& t) {
  shownIonText_[1][ion] = BoxShown(t.mgl);
  shownIonText_[2][ion] = BoxShown(t.caco3);
  shownIonText_[3][ion] = BoxShown(t.meq);
  mglBoxes_[ion]->setText(shownIonText_[1][ion]);
  caco3Boxes_[ion]->setText(shownIonText_[2][ion]);
  meqBoxes_[ion]->setText(shownIonText_[3][ion]);
}

void RawWater::onKeyPress(int& keyAscii) { AnalysisKeyFilter(*this, keyAscii); }

void RawWater::onDeactivate() {
  if (closingByCommand_) return;
  ProjectState& s = State();
  // The balancing ion leaves the feed again; the dosed analysis keeps it.
  ResetFeedToRaw(s);
  s.PhCorrection = phCorrectionList_->listIndex();
  s.AcidType = acidList_->listIndex() + 1;
  closeForm();
}

// ---------------------------------------------------------------- calculation

BalanceAnion RawWater::chosenAnion() const { return BalanceAnionFromText(S(balanceAnionList_->text())); }
BalanceCation RawWater::chosenCation() const { return BalanceCationFromText(S(balanceCationList_->text())); }

void RawWater::showIonRow(int ion) {
  setIonRowTexts(ion, FormatIonRow(ion, State().RawAnalysis[ion].num(), true));
  recalcRawWater();
}

void RawWater::recalcRawWater() {
  const FeedWaterResult r = RecalcRawWater(State(), chosenAnion(), chosenCation());
  totalCations_ = r.cationsCaCO3;
  totalAnions_ = r.anionsCaCO3;
  showResult(r);
  // The totals as their display formats round them, which the checks of
  // Calculate take: read from the model's own texts, never from the boxes.
  shownTotals_ = {ParseLeadingNumber(r.cationsCaCO3Text), ParseLeadingNumber(r.anionsCaCO3Text),
                  ParseLeadingNumber(r.rawTdsText)};
}

void RawWater::balanceIons() {
  showBalance(BalanceIons(State(), totalCations_, totalAnions_, chosenAnion(), chosenCation()));
}

void RawWater::showResult(const FeedWaterResult& r) {
  tdsBox_->setText(BoxShown(r.rawTdsText));
  cationsCaCO3Box_->setText(BoxShown(r.cationsCaCO3Text));
  cationsMeqBox_->setText(BoxShown(r.cationsMeqText));
  anionsCaCO3Box_->setText(BoxShown(r.anionsCaCO3Text));
  anionsMeqBox_->setText(BoxShown(r.anionsMeqText));
  ionicStrengthBox_->setText(BoxShown(r.ionicStrengthText));
  showBalance(r.balance);

  feedCo2Box_->setText(BoxShown(r.feed.co2Text));
  feedCo3Box_->setText(BoxShown(r.feed.co3Text));
  feedHBox_->setText(BoxShown(r.feed.hText));
  feedOhBox_->setText(BoxShown(r.feed.ohText));
  if (r.dosedComputed) {
    dosedCo2Box_->setText(BoxShown(r.dosed.co2Text));
    dosedCo3Box_->setText(BoxShown(r.dosed.co3Text));
    dosedHBox_->setText(BoxShown(r.dosed.hText));
    dosedOhBox_->setText(BoxShown(r.dosed.ohText));
  }
  if (r.doseComputed) doseCaption_->setCaption(BoxShown(r.doseText));

  caSO4Saturation_->setCaption(BoxShown(r.satCaSO4Text));
  baSO4Saturation_->setCaption(BoxShown(r.satBaSO4Text));
  srSO4Saturation_->setCaption(BoxShown(r.satSrSO4Text));
  caF2Saturation_->setCaption(BoxShown(r.satCaF2Text));
  lsi_->setCaption(BoxShown(r.lsiText));
  stiffDavies_->setCaption(BoxShown(r.stiffDaviesText));
  ccpp_->setCaption(BoxShown(r.ccppText));
}

void RawWater::showBalance(const BalanceResult& b) {
  if (b.difference > 0) anionAmount_->setCaption(BoxShown(b.anionAmountText));
  else if (b.difference < 0) cationAmount_->setCaption(BoxShown(b.cationAmountText));
  balanceAnionList_->setVisible(b.anionSide);
  anionAmount_->setVisible(b.anionSide);
  balanceCationList_->setVisible(!b.anionSide);
  cationAmount_->setVisible(!b.anionSide);
  balanceNote_->show();
  balanceUnit_->show();
  if (b.frame == FrameVisibility::Show) balanceFrame_->show();
  else if (b.frame == FrameVisibility::Hide) balanceFrame_->hide();
}

// ---------------------------------------------------------------- handlers

void RawWater::ionBoxLeft(int column, int ion) {
  TextBox* box = column == 1 ? mglBoxes_[ion] : column == 2 ? caco3Boxes_[ion] : meqBoxes_[ion];
  // A box passed through without an edit still shows the stored value, only
  // rounded for display: reading that back would change the analysis.
  const bool edited = box->text() != shownIonText_[column][ion];
  if (edited) {
    // A text the box cannot read, or a concentration out of range, is
    // refused with the range message; the solids are checked after it.
    const std::optional<double> v = BoxTextNumber(box->text());
    const double mgl = !v ? std::nan("") : column == 1 ? *v : column == 2 ? IonCaCO3ToMgl(ion, *v) : IonMeqToMgl(ion, *v);
    if (!InRange(RangeId::IonConcentration, mgl))
      MsgBox(BoxRangeMessage(RangeId::IonConcentration), MsgStyle::ExclamationOk, "Raw Water Error");
    else if (const std::optional<Refusal> no = CheckIonEntry(State(), ion, mgl))
      MsgBox(BoxShown(no->text), MsgStyle::ExclamationOk, Q(no->title));
    else
      State().RawAnalysis[ion] = mgl;
  }
  // The row shows what is stored, also after a text that was no number.
  showIonRow(ion);
  balanceIons();
}

void RawWater::feedPhLeft() {
  ProjectState& s = State();
  // A text that is not wholly a number is no pH: the range's message says so.
  // The box shows the pH rounded: passed through without an edit, it stores
  // nothing.
  if (feedPhBox_->showsValue()) return;
  const double ph = BoxTextNumber(feedPhBox_->text()).value_or(std::nan(""));
  if (const std::optional<Refusal> no = CheckFeedPh(ph)) {
    MsgBox(BoxShown(no->text), MsgStyle::ExclamationOk, Q(no->title));
  } else {
    s.FeedPh = ph;
  }
  feedPhBox_->showValue(BoxShown(FormatNumber(s.FeedPh.num(), "0.00")));
  // The calculation keeps the dosed pH within the correction's range at the
  // new feed pH; the spin and its box follow.
  recalcRawWater();
  const PhSpinSetup spin = PhSpinFor(phCorrectionList_->listIndex(), s.FeedPh.num(), s.DosedPh.num());
  if (spin.changeRange) {
    const double dosed = s.DosedPh.num();
    dosedPhScroll_->setRange(spin.top, spin.bottom);
    dosedPhScroll_->setValue(
        static_cast<int>(std::clamp(std::floor(10.0 * dosed + 1e-9), -32768.0, 32767.0)));
    dosedPhBox_->setText(BoxShown(FormatNumber(s.DosedPh.num(), "0.00")));
  }
}

void RawWater::temperatureFromBox(bool storeEntered) {
  ProjectState& s = State();
  const std::string unit = S(temperatureUnit_->text());
  // Only a temperature in range is stored while it is typed; the box is
  // settled when it is left.
  const std::optional<double> t = EditedBoxValue(temperatureBox_, TemperatureRange(unit));
  if (storeEntered && t) s.TemperatureEntered = *t;
  s.TemperatureUnit = unit;
  s.TemperatureC = TemperatureToC(s.TemperatureEntered.num(), unit);
  recalcRawWater();
}

void RawWater::temperatureUnitPicked() {
  ProjectState& s = State();
  const std::string unit = S(temperatureUnit_->text());
  // Every unit but "C" is Fahrenheit.
  const std::string before = s.TemperatureUnit.text() == "C" ? "C" : "F";
  if (!loaded_ || TemperatureRange(unit) == TemperatureRange(before)) {
    temperatureFromBox(true);
    return;
  }
  // A text typed into the box that is no temperature is refused as leaving
  // the box refuses it; the temperature stored is the one the pick shows.
  if (!temperatureBox_->showsValue() && !TypedBoxValue(temperatureBox_, TemperatureRange(before)))
    TakeTypedBox(temperatureBox_, TemperatureRange(before), "Temperature");
  // Picking a unit changes what the temperature is shown in, never the
  // temperature: the figure on screen is shown in the unit picked.
  const double figure = unitPicks_.figureIn(s.TemperatureEntered.num(), before, unit);
  s.TemperatureEntered = figure;
  temperatureBox_->showValue(BoxNumber(figure));
  temperatureFromBox(false);
}

void RawWater::phCorrectionMode() {
  ProjectState& s = State();
  const int mode = phCorrectionList_->listIndex();
  const bool dosed = mode > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{dosedPhBox_, dosedHeading_, dosedPhScroll_, dosedOhBox_,
                                                    dosedCo2Box_, dosedCo3Box_, dosedHBox_, doseCaption_})
    w->setVisible(dosed);
  acidList_->setVisible(mode == 1);

  const PhSpinSetup spin = PhSpinFor(mode, s.FeedPh.num(), s.DosedPh.num());
  if (spin.changeRange) dosedPhScroll_->setRange(spin.top, spin.bottom);
  if (spin.changeValue) dosedPhScroll_->setValue(spin.value);

  s.PhCorrection = mode;
  s.AcidType = acidList_->listIndex() + 1;
  s.DosedPh = dosedPhScroll_->value() / 10.0;
  recalcRawWater();
  if (dosed && !PhCorrectionHasRange(mode, s.FeedPh.num())) {
    // The dosed pH stays the feed pH: the box shows it, and a mode picked by
    // the user is told why nothing is dosed.
    dosedPhBox_->setText(BoxShown(FormatNumber(s.DosedPh.num(), "0.00")));
    if (loaded_) MsgBox(BoxShown(NoPhCorrectionText(mode, s.FeedPh.num())), MsgStyle::ExclamationOk, "pH Correction");
  }
}

void RawWater::dosedPhChanged() {
  const double ph = dosedPhScroll_->value() / 10.0;
  dosedPhBox_->setText(BoxShown(FormatNumber(ph, "0.00")));
  State().DosedPh = ph;
  recalcRawWater();
}

void RawWater::calculateCommand() {
  ProjectState& s = State();
  const CalculateOutcome o = RunCalculateChecks(
      s, shownTotals_[0], shownTotals_[1], shownTotals_[2], s.TemperatureEntered.num(),
      S(temperatureUnit_->text()), chosenAnion(), chosenCation());
  // The model writes its figures with a point; the box's locale shows them.
  for (const CalcMessage& m : o.messages) MsgBox(BoxShown(m.text), MsgStyle::ExclamationOk, Q(m.title));
  if (o.refused) return;  // the analysis stays open to be mended
  if (o.calciumRaised) mglBoxes_[Ca]->setText(shownIonText_[1][Ca] = BoxShown("0.1"));
  if (o.bicarbonateRaised) mglBoxes_[HCO3]->setText(shownIonText_[1][HCO3] = BoxShown("0.1"));
  if (o.recalculated) {
    totalCations_ = o.result.cationsCaCO3;
    totalAnions_ = o.result.anionsCaCO3;
    showResult(o.result);
  }
  // Closing by a command keeps the balanced feed: no leaving step.
  closingByCommand_ = true;
  closeForm();
  if (Forms::isRegistered(form::Calculated)) Forms::show(form::Calculated);
}

}  // namespace scl::ui

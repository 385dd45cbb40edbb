/*
 * Builds and runs the raw water analysis window: a sixteen-row ion table in mg/l, mg/l CaCO3 and
 * meq/l, with frames for pH adjustment, temperature, ionic balance and scaling. Every edit writes
 * to State() and then calls recalcRawWater, which runs RecalcRawWater and passes the result to
 * showResult and showBalance. totalCations_ and totalAnions_ keep the last calculation's totals
 * for balanceIons. shownIonText_ keeps each ion box's last shown text, so a box the user only
 * tabbed through is not read back. onLoad builds the controls before filling them.
 * closingByCommand_ decides whether onDeactivate resets the feed and stores the pH lists.
 */
#include "entry/RawWater.h"

#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "core/state.h"
#include "entry/AnalysisEntry.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {


// Ion rows from the top, with their captions.
struct IonRow {
  // The ion code, used as the index into text1_, text2_, text3_ and RawAnalysis.
  int ion;
  const char* caption;
};
// Nine cation rows, drawn in blue; their order sets the row positions and the first part of the
// tab order.
constexpr IonRow kCationRows[] = {{Na, "Sodium"},    {K, "Potassium"}, {Ca, "Calcium"},
                                  {Mg, "Magnesium"}, {Fe, "Iron"},     {Mn, "Manganese"},
                                  {Ba, "Barium"},    {Sr, "Strontium"}, {Al, "Aluminium"}};
// Seven anion rows, drawn in red; with the cations they make sixteen rows, and the handlers are
// connected for ion codes 0 to 15.
constexpr IonRow kAnionRows[] = {{Cl, "Chloride"},  {SO4, "Sulphate"}, {HCO3, "Bicarbonate"},
                                 {NO3, "Nitrate"},  {F, "Fluoride"},   {PO4, "Phosphate"},
                                 {SiO2, "Silica"}};

// Layout, twips. The ion table on the left, the pH, temperature, balance and
// scaling frames on the right.
constexpr int kNameX = 120, kNameW = 1300;
// Each column starts 1020 twips after the one before and its box is 960 wide, leaving a 60-twip
// gap; e.g. the CaCO3 column starts at 1440 + 1020 = 2460.
constexpr int kCol1X = 1440, kCol2X = 2460, kCol3X = 3480, kColW = 960;
// A row's top is kRowY + row × kRowStep; e.g. row 9, Total Cations, lies at 780 + 9 × 300 = 3480.
// A 285-twip box leaves 15 twips between rows.
constexpr int kHeadY = 480, kRowY = 780, kRowStep = 300, kBoxH = 285;
// The right-hand frames start 240 twips past the meq/l column's right edge (3480 + 960 = 4440).
constexpr int kRightX = 4680;
// The right-hand frames end 120 twips inside the window, as the ion table
// starts 120 twips in; wide enough for the pH-correction lists to show
// "No pH Correction" and "Hydrochloric Acid" whole.
constexpr int kRightW = 5520;

constexpr quint32 kBlue = 0x00FF0000;  // &H00BBGGRR&
constexpr quint32 kRed = 0x000000FF;

// Creates a named label with its caption and alignment, and returns it so the caller can keep the
// pointer or drop it.
Label* MakeLabel(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                 int w, int h, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = Make<Label>(parent, name, x, y, w, h);
  l->setCaption(caption);
  l->setAlignment(align);
  return l;
}

// An output box: locked, never takes the focus and is right-aligned, so Tab and Enter pass over it
// and the user cannot type in it.
TextBox* MakeDisplay(QWidget* parent, const QString& name, int x, int y, int w) {
  auto* t = Make<TextBox>(parent, name, x, y, w, kBoxH);
  t->setLocked(true);
  t->setFocusPolicy(Qt::NoFocus);
  t->setAlignment(Qt::AlignRight);
  return t;
}

}  // namespace

// Only names the form; the controls are made in onLoad through buildControls.
RawWater::RawWater() : Form("RawWater", FormKind::MdiMaximised) {}

void RawWater::buildControls() {
  setCaption("Raw Water Analysis");
  setDesignSize(10320, 7500);
  SetFont(this, "MS Sans Serif", 8.25);
  // The window sees every key before its controls, so onKeyPress can filter it.
  setKeyPreview(true);

  // Spans the window's width; onLoad adds the plant name to the caption.
  label43_ = MakeLabel(this, "Label43", "Raw Water", kNameX, 60, 9900, 360);
  SetFont(label43_, "Arial", 12, true);

  // ---- Ion table
  MakeLabel(this, "label99", "Ion", kNameX, kHeadY, kNameW, 255);
  MakeLabel(this, "Label13", "mg/l Ion", kCol1X, kHeadY, kColW, 255, Qt::AlignCenter);
  MakeAt<Label>(this, "Label14", 0, kCol2X, kHeadY, kColW, 255)->setCaption("mg/l CaCO3");
  // The label is made as element 0 of a control array, so it is found again by its indexed name to
  // set the alignment.
  findChild<Label*>(ArrayName("Label14", 0))->setAlignment(Qt::AlignCenter);
  MakeLabel(this, "Label15", "meq/l", kCol3X, kHeadY, kColW, 255, Qt::AlignCenter);

  // One counter shared by both row builders, so cations, their totals, anions, their totals, TDS
  // and ionic strength stack in a single sequence of rows.
  int row = 0;
  auto ionRow = [&](const IonRow& r, quint32 colour) {
    const int y = kRowY + row * kRowStep;
    auto* name = MakeAt<Label>(this, "lblIon", r.ion, kNameX, y, kNameW, kBoxH);
    name->setCaption(r.caption);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The three boxes of a row are stored under the ion code, not the row number.
    text1_[r.ion] = MakeAt<TextBox>(this, "Text1", r.ion, kCol1X, y, kColW, kBoxH);
    text2_[r.ion] = MakeAt<TextBox>(this, "Text2", r.ion, kCol2X, y, kColW, kBoxH);
    text3_[r.ion] = MakeAt<TextBox>(this, "Text3", r.ion, kCol3X, y, kColW, kBoxH);
    for (TextBox* t : {text1_[r.ion], text2_[r.ion], text3_[r.ion]}) {
      t->setAlignment(Qt::AlignRight);
      t->setSelectOnFocus(10);
      SetForeColour(t, colour);
    }
    ++row;
  };
  // A totals row has no mg/l box: only the CaCO3 and meq/l displays, written back through the
  // reference parameters.
  auto totalsRow = [&](const char* name, const char* caption, TextBox*& caco3, const char* caco3Name,
                       TextBox*& meq, const char* meqName) {
    const int y = kRowY + row * kRowStep;
    MakeLabel(this, name, caption, kNameX, y, kNameW, kBoxH);
    caco3 = MakeDisplay(this, caco3Name, kCol2X, y, kColW);
    meq = MakeDisplay(this, meqName, kCol3X, y, kColW);
    ++row;
  };
  // Rows 0 to 8 are the cations and row 9 their totals; the anions take rows 10 to 16 and their
  // totals row 17.
  for (const IonRow& r : kCationRows) ionRow(r, kBlue);
  totalsRow("lblTotalCations", "Total Cations", text39_, "Text39", text40_, "Text40");
  for (const IonRow& r : kAnionRows) ionRow(r, kRed);
  totalsRow("lblTotalAnions", "Total Anions", text41_, "Text41", text42_, "Text42");
  {
    const int y = kRowY + row * kRowStep;
    MakeLabel(this, "lblTDS", "TDS", kNameX, y, kNameW, kBoxH);
    text38_ = MakeDisplay(this, "Text38", kCol1X, y, kColW);
    ++row;
    // Ionic strength takes row 19, at 780 + 19 × 300 = 6480; TDS sits one row above it.
    const int y2 = kRowY + row * kRowStep;
    MakeLabel(this, "lblIonicStrength", "Ionic Strength", kNameX, y2, kNameW, kBoxH);
    text8_ = MakeDisplay(this, "Text8", kCol1X, y2, kColW);
  }

  // ---- pH adjustment
  frame2_ = Make<Frame>(this, "Frame2", kRightX, 420, kRightW, 2760);
  frame2_->setCaption("pH Adjustment");
  MakeLabel(frame2_, "Label28", "Feed Water", 1080, 240, 1260, 255, Qt::AlignCenter);
  label39_ = MakeLabel(frame2_, "Label39", "Dosed Water", 2400, 240, 1260, 255, Qt::AlignCenter);
  MakeLabel(frame2_, "Label16", "pH", 120, 540, 900, 255);
  text37_ = Make<TextBox>(frame2_, "Text37", 1080, 510, 1260, kBoxH);
  text37_->setAlignment(Qt::AlignRight);
  text37_->setSelectOnFocus(5);
  text43_ = MakeDisplay(frame2_, "Text43", 2400, 510, 1000);
  // The spin holds the dosed pH in tenths; dosedPhChanged divides its value by 10.
  vscroll1_ = Make<VScroll>(frame2_, "VScroll1", 3420, 450, 240, 405);
  // A new spin control covers the whole pH scale until a correction mode
  // gives it its range.
  vscroll1_->setRange(0, 140);
  combo5_ = Make<ComboBox>(frame2_, "Combo5", 3720, 495, 1680, 315);
  combo5_->setStyle(ComboBox::Style::ListOnly);
  combo4_ = Make<ComboBox>(frame2_, "Combo4", 3720, 885, 1680, 315);
  combo4_->setStyle(ComboBox::Style::ListOnly);
  // Each carbonate entry pairs a feed-water display with a dosed-water display.
  const struct {
    const char *label, *caption, *feed, *dosed;
    int y;
  } carbonate[] = {{"Label20", "CO2", "Text6", "Text11", 900},
                   {"Label12", "CO3", "Text4", "Text12", 1230},
                   {"Label21", "H+", "Text5", "Text13", 1560},
                   {"Label40", "OH-", "Text9", "Text10", 1890}};
  // These pointer lists follow carbonate[]'s order (CO2, CO3, H+, OH-); reordering one without the
  // other fills the wrong members.
  TextBox** feedBoxes[] = {&text6_, &text4_, &text5_, &text9_};
  TextBox** dosedBoxes[] = {&text11_, &text12_, &text13_, &text10_};
  for (int i = 0; i < 4; ++i) {
    const auto& c = carbonate[i];
    MakeLabel(frame2_, c.label, c.caption, 120, c.y, 900, kBoxH);
    *feedBoxes[i] = MakeDisplay(frame2_, c.feed, 1080, c.y, 1260);
    *dosedBoxes[i] = MakeDisplay(frame2_, c.dosed, 2400, c.y, 1260);
  }
  // Holds the dose text from the calculation; phCorrectionMode shows it only under a dosing mode.
  label41_ = MakeLabel(frame2_, "Label41", "", 120, 2280, 5160, 285);
  label41_->hide();

  // ---- Temperature
  frame1_ = Make<Frame>(this, "Frame1", kRightX, 3300, 2400, 780);
  frame1_->setCaption("Temperature");
  text7_ = Make<TextBox>(frame1_, "Text7", 120, 330, 900, kBoxH);
  text7_->setAlignment(Qt::AlignRight);
  combo1_ = Make<ComboBox>(frame1_, "Combo1", 1140, 315, 1100, 315);
  // The unit is picked from the list, never typed: a typed text would count
  // as Fahrenheit.
  combo1_->setStyle(ComboBox::Style::ListOnly);

  // ---- Commands
  auto* calc = Make<PictureButton>(this, "Command1", kRightX, 4230, 1140, 495);
  calc->setCaption("Calculate");
  calc->setPicture(AssetPath("btn-calculate.svg"));
  auto* close = Make<PictureButton>(this, "Command2", kRightX + 1260, 4230, 1140, 495);
  close->setCaption("Close");
  close->setPicture(AssetPath("btn-close-small.svg"));

  // ---- Ionic balance
  frame5_ = Make<Frame>(this, "Frame5", 7200, 3300, kRightX + kRightW - 7200, 1500);
  frame5_->setCaption("Ionic Balance");
  label26_ = MakeLabel(frame5_, "Label26", "The following will be added to balance the analysis",
                       120, 240, 2640, 480, Qt::AlignLeft | Qt::AlignTop);
  label26_->setWordWrap(true);
  // label24_/combo2_ (anion side) and label25_/combo3_ (cation side) share one place; showBalance
  // shows only one pair at a time.
  label24_ = MakeLabel(frame5_, "Label24", "", 120, 840, 960, kBoxH, Qt::AlignRight | Qt::AlignVCenter);
  label25_ = MakeLabel(frame5_, "Label25", "", 120, 840, 960, kBoxH, Qt::AlignRight | Qt::AlignVCenter);
  label27_ = MakeLabel(frame5_, "Label27", "mg/l", 1140, 840, 480, kBoxH);
  combo2_ = Make<ComboBox>(frame5_, "Combo2", 1680, 825, 1100, 315);
  combo2_->setStyle(ComboBox::Style::ListOnly);
  combo3_ = Make<ComboBox>(frame5_, "Combo3", 1680, 825, 1100, 315);
  combo3_->setStyle(ComboBox::Style::ListOnly);
  // The cation pair starts hidden, so the two pairs do not overlap before the first balance.
  label25_->hide();
  combo3_->hide();

  // ---- Scaling of the raw water
  frame4_ = Make<Frame>(this, "Frame4", kRightX, 4920, kRightW, 2040);
  frame4_->setCaption("Scaling");
  const struct {
    const char *label, *caption, *value;
  } scaling[] = {{"Label29", "Calcium Sulphate", "Label33"},
                 {"Label31", "Barium Sulphate", "Label34"},
                 {"Label32", "Strontium Sulphate", "Label35"},
                 {"Label30", "Calicum Fluoride", "Label36"},
                 {"Label22", "Langelier Saturation Index", "Label37"},
                 {"Label23", "Stiff && Davies Index", "Label38"},
                 {"Label44", "Calcium Carbonate Precip Pot", "Label45"}};
  // Filled in the same order as scaling[]: each caption's value label.
  Label** values[] = {&label33_, &label34_, &label35_, &label36_, &label37_, &label38_, &label45_};
  for (int i = 0; i < 7; ++i) {
    // Rows 250 twips apart from 270; the seventh ends at 270 + 6 × 250 + 250 = 2020, inside the
    // frame's 2040.
    const int y = 270 + i * 250;
    MakeLabel(frame4_, scaling[i].label, scaling[i].caption, 120, y, 3600, 250);
    *values[i] = MakeLabel(frame4_, scaling[i].value, "", 3840, y, 1400, 250,
                           Qt::AlignRight | Qt::AlignVCenter);
  }

  // Enter and Tab go down the mg/l column, then through the pH and
  // temperature entries, then down the other two columns.
  QList<QWidget*> order;
  for (const IonRow& r : kCationRows) order << text1_[r.ion];
  for (const IonRow& r : kAnionRows) order << text1_[r.ion];
  order << text37_ << combo5_ << combo4_ << vscroll1_ << text7_ << combo1_;
  for (const IonRow& r : kCationRows) order << text2_[r.ion];
  for (const IonRow& r : kAnionRows) order << text2_[r.ion];
  for (const IonRow& r : kCationRows) order << text3_[r.ion];
  for (const IonRow& r : kAnionRows) order << text3_[r.ion];
  // Display boxes are left out of the order because they never take the focus.
  order << combo2_ << combo3_ << calc << close;
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  // ---- Handlers
  for (int ion = 0; ion <= 15; ++ion) {
    // Each box passes its column number, so ionBoxLeft knows which unit to convert from.
    connect(text1_[ion], &TextBox::lostFocus, this, [this, ion] { ionBoxLeft(1, ion); });
    connect(text2_[ion], &TextBox::lostFocus, this, [this, ion] { ionBoxLeft(2, ion); });
    connect(text3_[ion], &TextBox::lostFocus, this, [this, ion] { ionBoxLeft(3, ion); });
  }
  connect(text37_, &TextBox::lostFocus, this, [this] { feedPhLeft(); });
  // Fires on every keystroke: each change stores the entered number and recalculates.
  connect(text7_, &TextBox::change, this, [this] { temperatureFromBox(true); });
  connect(combo1_, &ComboBox::click, this, [this] { temperatureFromBox(true); });
  connect(combo2_, &ComboBox::click, this, [this] { balanceIons(); });
  connect(combo3_, &ComboBox::click, this, [this] { balanceIons(); });
  // showResult's writes to the totals boxes start a new balance with the totals just stored.
  connect(text39_, &TextBox::change, this, [this] { balanceIons(); });
  connect(text41_, &TextBox::change, this, [this] { balanceIons(); });
  connect(combo4_, &ComboBox::click, this, [this] {
    // Positions 0 and 1 give acid codes 1 and 2; no choice (-1) gives 0.
    State().AcidType = combo4_->listIndex() + 1;
    recalcRawWater();
  });
  connect(combo5_, &ComboBox::click, this, [this] { phCorrectionMode(); });
  connect(vscroll1_, &VScroll::change, this, [this] { dosedPhChanged(); });
  connect(calc, &PictureButton::click, this, [this] { calculateCommand(); });
  connect(close, &PictureButton::click, this, [this] {
    // Set before closing, so onDeactivate, if it runs, returns at once and keeps the balanced
    // feed.
    closingByCommand_ = true;
    closeForm();
  });
}

void RawWater::onLoad() {
  ProjectState& s = State();
  buildControls();

  // 1. The pH-correction lists; choosing their items applies the mode.
  combo5_->addItems({"No pH Correction", "Acid Dosing", "Caustic Dosing"});
  combo4_->addItems({"Sulfuric Acid", "Hydrochloric Acid"});
  const double acid = s.AcidType.num();
  // Acid codes 1 and 2 become positions 0 and 1; any other value leaves no item chosen.
  combo4_->setListIndex(acid == 1 || acid == 2 ? static_cast<int>(acid) - 1 : -1);
  // A correction code outside the list (a damaged file) is taken as none.
  const double mode = s.PhCorrection.num();
  // Modes 1 and 2 are list positions 1 and 2; everything else becomes position 0.
  const int modeIndex = mode == 1 || mode == 2 ? static_cast<int>(mode) : 0;
  combo5_->setListIndex(modeIndex);

  // 2. The dosed pH.
  const double b = modeIndex == 0 ? s.FeedPh.num() : s.DosedPh.num();
  text43_->setText(Q(FormatNumber(b, "0.00")));
  // The clamp keeps the floored value inside the 16-bit range before the int conversion.
  vscroll1_->setValue(static_cast<int>(std::clamp(std::floor(10.0 * b), -32768.0, 32767.0)));

  // 3. Opening the analysis makes the project unsaved and the projection stale.
  s.ProjectSaved = 0;
  s.ProjectionDone = 0;

  // 4. Temperature unit and balancing lists; the balance starts from
  // "Chloride" and "Sodium" at every opening.
  combo1_->addItems({"C", "F"});
  combo2_->addItems({"Chloride", "Sulphate"});
  combo3_->addItems({"Sodium", "Calcium"});
  // Both balance lists start on their first item.
  combo2_->setListIndex(0);
  combo3_->setListIndex(0);

  // 5. Every row in the opening formats.
  fillIonRowsOnOpening();

  // 6. Temperature and feed pH; the temperature handlers bring TemperatureC
  // in line with the stored temperature and unit.
  // Every unit but "C" is calculated as Fahrenheit, and is shown so.
  const int unitIndex = s.TemperatureUnit.text() == "C" ? 0 : 1;
  text7_->setText(Q(s.TemperatureEntered.text()));
  combo1_->setListIndex(unitIndex);
  text37_->setText(Q(FormatNumber(s.FeedPh.num(), "0.00")));

  // 7. Title.
  const std::string plant = s.PlantName.text();
  // A plant named "Unknown" leaves the plain title.
  label43_->setCaption(plant == "Unknown" ? QString("Raw Water") : "Raw Water - " + Q(plant));

  // 8. Calculate, apply the chosen mode once more, balance.
  recalcRawWater();
  combo5_->setListIndex(combo5_->listIndex());
  // Re-choosing the acid stores AcidType from the list and recalculates.
  combo4_->setListIndex(combo4_->listIndex());
  // Balances with the totals that recalcRawWater just stored.
  balanceIons();
}

void RawWater::fillIonRowsOnOpening() {
  // Covers all sixteen ion codes, cations and anions alike.
  for (int ion = 0; ion <= 15; ++ion)
    setIonRowTexts(ion, FormatIonRow(ion, State().RawAnalysis[ion].num(), false));
}

// Records each text before showing it, so that ionBoxLeft compares a box with exactly what it was
// given. The columns are indexed 1 to 3.
void RawWater::setIonRowTexts(int ion, const IonRowTexts& t) {
  shownIonText_[1][ion] = Q(t.mgl);
  shownIonText_[2][ion] = Q(t.caco3);
  shownIonText_[3][ion] = Q(t.meq);
  text1_[ion]->setText(shownIonText_[1][ion]);
  text2_[ion]->setText(shownIonText_[2][ion]);
  text3_[ion]->setText(shownIonText_[3][ion]);
}

void RawWater::onKeyPress(int& keyAscii) { AnalysisKeyFilter(*this, keyAscii); }

// Runs only when the window is left by some way other than its buttons.
void RawWater::onDeactivate() {
  if (closingByCommand_) return;
  ProjectState& s = State();
  // The balancing ion leaves the feed again; the dosed analysis keeps it.
  ResetFeedToRaw(s);
  // The lists' positions are stored as they stand; no acid chosen stores 0.
  s.PhCorrection = combo5_->listIndex();
  s.AcidType = combo4_->listIndex() + 1;
  closeForm();
}

// ---------------------------------------------------------------- calculation

BalanceAnion RawWater::chosenAnion() const { return BalanceAnionFromText(S(combo2_->text())); }
BalanceCation RawWater::chosenCation() const { return BalanceCationFromText(S(combo3_->text())); }

// Re-formats the row in its edited format (flag true), then recalculates.
void RawWater::showIonRow(int ion) {
  setIonRowTexts(ion, FormatIonRow(ion, State().RawAnalysis[ion].num(), true));
  recalcRawWater();
}

// The totals are stored before showResult, because showResult's writes to the totals boxes start
// balanceIons, which reads them.
void RawWater::recalcRawWater() {
  const FeedWaterResult r = RecalcRawWater(State(), chosenAnion(), chosenCation());
  totalCations_ = r.cationsCaCO3;
  totalAnions_ = r.anionsCaCO3;
  showResult(r);
}

void RawWater::balanceIons() {
  showBalance(BalanceIons(State(), totalCations_, totalAnions_, chosenAnion(), chosenCation()));
}

// Writes every display from one result; the dosed boxes and the dose caption only when the result
// computed them.
void RawWater::showResult(const FeedWaterResult& r) {
  text38_->setText(Q(r.rawTdsText));
  text39_->setText(Q(r.cationsCaCO3Text));
  text40_->setText(Q(r.cationsMeqText));
  text41_->setText(Q(r.anionsCaCO3Text));
  text42_->setText(Q(r.anionsMeqText));
  text8_->setText(Q(r.ionicStrengthText));
  showBalance(r.balance);

  text6_->setText(Q(r.feed.co2Text));
  text4_->setText(Q(r.feed.co3Text));
  text5_->setText(Q(r.feed.hText));
  text9_->setText(Q(r.feed.ohText));
  // Without a dosed calculation, the dosed boxes keep their previous texts.
  if (r.dosedComputed) {
    text11_->setText(Q(r.dosed.co2Text));
    text12_->setText(Q(r.dosed.co3Text));
    text13_->setText(Q(r.dosed.hText));
    text10_->setText(Q(r.dosed.ohText));
  }
  if (r.doseComputed) label41_->setCaption(Q(r.doseText));

  label33_->setCaption(Q(r.satCaSO4Text));
  label34_->setCaption(Q(r.satBaSO4Text));
  label35_->setCaption(Q(r.satSrSO4Text));
  label36_->setCaption(Q(r.satCaF2Text));
  label37_->setCaption(Q(r.lsiText));
  label38_->setCaption(Q(r.stiffDaviesText));
  label45_->setCaption(Q(r.ccppText));
}

// A positive difference puts its amount in the anion label, a negative one in the cation label,
// and zero changes neither caption. anionSide picks which pair shows; a frame value other than
// Show or Hide leaves the frame as it is.
void RawWater::showBalance(const BalanceResult& b) {
  if (b.difference > 0) label24_->setCaption(Q(b.anionAmountText));
  else if (b.difference < 0) label25_->setCaption(Q(b.cationAmountText));
  combo2_->setVisible(b.anionSide);
  label24_->setVisible(b.anionSide);
  combo3_->setVisible(!b.anionSide);
  label25_->setVisible(!b.anionSide);
  label26_->show();
  label27_->show();
  if (b.frame == FrameVisibility::Show) frame5_->show();
  else if (b.frame == FrameVisibility::Hide) frame5_->hide();
}

// ---------------------------------------------------------------- handlers

void RawWater::ionBoxLeft(int column, int ion) {
  // Column 1 is mg/l, 2 is mg/l CaCO3 and 3 is meq/l.
  TextBox* box = column == 1 ? text1_[ion] : column == 2 ? text2_[ion] : text3_[ion];
  // A box passed through without an edit still shows the stored value, only
  // rounded for display: reading that back would change the analysis.
  const bool edited = box->text() != shownIonText_[column][ion];
  // No value when the box is unedited or its text is no number; then nothing is stored.
  if (const std::optional<double> v = edited ? ReadEntryNumber(S(box->text())) : std::nullopt) {
    // Every column is stored as mg/l: a CaCO3 or meq/l entry is converted for this ion.
    const double mgl = column == 1 ? *v : column == 2 ? IonCaCO3ToMgl(ion, *v) : IonMeqToMgl(ion, *v);
    // A refused entry shows its message and leaves the stored value unchanged.
    if (const std::optional<Refusal> no = CheckIonEntry(State(), ion, mgl))
      MsgBox(Q(no->text), MsgStyle::ExclamationOk, Q(no->title));
    else
      State().RawAnalysis[ion] = mgl;
  }
  // The row shows what is stored, also after a text that was no number.
  showIonRow(ion);
  balanceIons();
}

void RawWater::feedPhLeft() {
  ProjectState& s = State();
  // Only the leading number of the text is read.
  const double ph = ReadEntryLeadingNumber(S(text37_->text()));
  if (const std::optional<Refusal> no = CheckFeedPh(ph)) {
    MsgBox(Q(no->text), MsgStyle::ExclamationOk, Q(no->title));
    // A refused pH puts the stored value back in the box.
    text37_->setText(Q(FormatNumber(s.FeedPh.num(), "0.00")));
  } else {
    s.FeedPh = ph;
    text37_->setText(Q(FormatNumber(ph, "0.00")));
  }
  // The calculation keeps the dosed pH within the correction's range at the
  // new feed pH; the spin and its box follow.
  recalcRawWater();
  // The spin is set up again for the current mode at the new feed pH.
  const PhSpinSetup spin = PhSpinFor(combo5_->listIndex(), s.FeedPh.num(), s.DosedPh.num());
  if (spin.changeRange) {
    const double dosed = s.DosedPh.num();
    vscroll1_->setRange(spin.top, spin.bottom);
    // The 1e-9 keeps floor from dropping a tenth when a stored pH such as 7.3 gives 72.9999… after
    // the × 10; without it the spin would show 72, i.e. 7.2.
    vscroll1_->setValue(static_cast<int>(std::clamp(std::floor(10.0 * dosed + 1e-9), -32768.0, 32767.0)));
    text43_->setText(Q(FormatNumber(s.DosedPh.num(), "0.00")));
  }
}

// Reads the leading number and the unit text, stores both, and converts to TemperatureC before
// recalculating.
void RawWater::temperatureFromBox(bool storeEntered) {
  ProjectState& s = State();
  const double t = ParseLeadingNumber(S(text7_->text()));
  const std::string unit = S(combo1_->text());
  if (storeEntered) s.TemperatureEntered = t;
  s.TemperatureUnit = unit;
  s.TemperatureC = TemperatureToC(t, unit);
  recalcRawWater();
}

void RawWater::phCorrectionMode() {
  ProjectState& s = State();
  const int mode = combo5_->listIndex();
  // Mode 0 hides the whole dosed column; modes 1 and 2 show it.
  const bool dosed = mode > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{text43_, label39_, vscroll1_, text10_, text11_,
                                                    text12_, text13_, label41_})
    w->setVisible(dosed);
  // Only acid dosing (mode 1) shows the acid list.
  combo4_->setVisible(mode == 1);

  const PhSpinSetup spin = PhSpinFor(mode, s.FeedPh.num(), s.DosedPh.num());
  if (spin.changeRange) vscroll1_->setRange(spin.top, spin.bottom);
  if (spin.changeValue) vscroll1_->setValue(spin.value);

  s.PhCorrection = mode;
  s.AcidType = combo4_->listIndex() + 1;
  // Read after the spin's range and value are set up, so the stored dosed pH is the spin's value
  // in tenths.
  s.DosedPh = vscroll1_->value() / 10.0;
  recalcRawWater();
}

void RawWater::dosedPhChanged() {
  // E.g. a spin value of 72 gives pH 7.2, shown as "7.20".
  const double ph = vscroll1_->value() / 10.0;
  text43_->setText(Q(FormatNumber(ph, "0.00")));
  State().DosedPh = ph;
  recalcRawWater();
}

void RawWater::calculateCommand() {
  ProjectState& s = State();
  // The checks read the totals, TDS and temperature back from the boxes' texts, by their leading
  // numbers.
  const CalculateOutcome o = RunCalculateChecks(
      s, ParseLeadingNumber(S(text39_->text())), ParseLeadingNumber(S(text41_->text())),
      ParseLeadingNumber(S(text38_->text())), ParseLeadingNumber(S(text7_->text())),
      S(combo1_->text()), chosenAnion(), chosenCation());
  // Every check's message is shown in turn, before the window closes.
  for (const CalcMessage& m : o.messages) MsgBox(Q(m.text), MsgStyle::ExclamationOk, Q(m.title));
  // The box and its shown text are set together, so leaving the box later does not count as an
  // edit.
  if (o.calciumRaised) text1_[Ca]->setText(shownIonText_[1][Ca] = "0.1");
  if (o.bicarbonateRaised) text1_[HCO3]->setText(shownIonText_[1][HCO3] = "0.1");
  // The totals and displays are updated only when the checks recalculated.
  if (o.recalculated) {
    totalCations_ = o.result.cationsCaCO3;
    totalAnions_ = o.result.anionsCaCO3;
    showResult(o.result);
  }
  // Closing by a command keeps the balanced feed: no leaving step.
  closingByCommand_ = true;
  closeForm();
  // The calculated results window opens only if it is registered.
  if (Forms::isRegistered("Calculated")) Forms::show("Calculated");
}

}  // namespace scl::ui

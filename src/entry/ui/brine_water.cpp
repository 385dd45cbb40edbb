/*
 * Builds and runs the concentrate analysis window, in which a measured concentrate replaces the
 * projected one. buildControls lays out the ion table, the scaling, pH and balance frames and the
 * two buttons; onLoad builds them, opens the brine model, fills every row and the pH, and
 * calculates once. Leaving an ion or pH box stores only an edited text, then redraws the row and
 * recalculates. recalcBrine stores the totals and writes their boxes, and writing those boxes
 * redraws the balance. OK, Clear and leaving the window each end in leaveForProjection, which
 * closes the window and shows the projection window.
 */
#include "entry/ui/brine_water.h"

#include "core/numtext.h"
#include "core/state.h"
#include "core/ui/form_names.h"
#include "core/ui/typed_box.h"
#include "entry/ui/analysis_entry.h"
#include "entry/brine_water.h"
#include "entry/feed_water.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {

// Fore colours of the entry boxes: buildControls gives the first to rows up to Al and the second
// to the rows after it.
constexpr quint32 kDarkBlue = 0x00800000;  // cations
constexpr quint32 kRed = 0x000000FF;       // anions
constexpr quint32 kGreen = 0x00008000;     // the pH entry


// A refusal of an entry, worded with the locale's separators already.
void Show(const Refusal& m) { MsgBox(Q(m.text), MsgStyle::ExclamationOk, Q(m.title)); }
// A message the model wrote with a point.
void ShowPointText(const Refusal& m) { MsgBox(BoxShown(m.text), MsgStyle::ExclamationOk, Q(m.title)); }

// Rows of the ion table from the top: y, label name, caption, ion.
struct IonRow {
  // Top of the row, in the same units as setDesignSize and the column positions.
  int y;
  const char* label;
  int labelIndex;  // -1: not a control array element
  const char* caption;
  // Index of the ion both into ionBoxes_ and shownIonText_ and into the brine analysis; Label11
  // serves five rows as a control array.
  int ion;
};
// Cation rows run from 1080 to 3000 in steps of kRowH, leaving room for Total Cations at 3480;
// anion rows run from 3840 to 5280, with Total Anions at 5760.
constexpr IonRow kRows[] = {
    {1080, "Label2", -1, "Sodium", Na},        {1320, "Label3", 0, "Potassium", K},
    {1560, "Calcium", -1, "Calcium", Ca},      {1800, "Label1", 0, "Magnesium", Mg},
    {2040, "Label4", -1, "Iron", Fe},          {2280, "Label5", -1, "Manganese", Mn},
    {2520, "Label6", -1, "Barium", Ba},        {2760, "Label7", -1, "Strontium", Sr},
    {3000, "Label8", -1, "Aluminium", Al},     {3840, "Label9", -1, "Chloride", Cl},
    {4080, "Label10", -1, "Sulphate", SO4},    {4320, "Label11", 0, "Bicarbonate", HCO3},
    {4560, "Label11", 1, "Nitrate", NO3},      {4800, "Label11", 2, "Fluoride", F},
    {5040, "Label11", 4, "Phosphate", PO4},    {5280, "Label11", 3, "Silica", SiO2},
};

// Left edges of the mg/l, CaCO3 and meq/l columns; a column index also selects the unit in
// ionEntry.
constexpr int kColumnX[3] = {1320, 2040, 2760};
constexpr int kBoxW = 732, kRowH = 240;

// Right-aligned and disabled, so the user cannot edit these boxes; only the code writes them.
TextBox* MakeDisplayBox(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  TextBox* t = Make<TextBox>(parent, name, x, y, w, h);
  t->setAlignment(Qt::AlignRight);
  t->setEnabled(false);
  return t;
}

}  // namespace

newbrineWater::newbrineWater() : Form("newbrineWater", FormKind::MdiMaximised) {}

// Called once, at the start of onLoad: every member pointer used later is set here.
void newbrineWater::buildControls() {
  setCaption(kBrineWindowTitle);
  setDesignSize(8300, 7500);
  SetBackColour(this, kWhite);
  SetFont(this, "Arial", 8.25, true);
  // Sends every key through onKeyPress first, where the analysis key filter drops keys that cannot
  // be part of a number.
  setKeyPreview(true);

  title_ = MakeLabel(this, "Label43", 2640, 120, 3135, 375, "CONCENTRATE WATER");
  title_->setAlignment(Qt::AlignCenter);
  SetFont(title_, "Arial", 12, true);

  // Column heads, underlined, on two lines where they need them.
  const struct { const char* name; int index; const char* caption; int x; int w; } heads[] = {
      {"label99", -1, "Ion", 120, 1000}, {"Label13", -1, "mg/l Ion", 1440, 600},
      {"Label14", 0, "mg/l CaCO3", 2040, 720}, {"Label15", -1, "meq/l", 2760, 720}};
  for (const auto& h : heads) {
    Label* l = MakeLabelAt(this, h.name, h.index, h.x, 560, h.w, 460, h.caption);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
  }

  for (const IonRow& row : kRows) {
    MakeLabelAt(this, row.label, row.labelIndex, 120, row.y, 1200, kRowH, row.caption);
    // Depends on the ion enumeration placing all cations up to Al, so that every later ion takes
    // the anion colour.
    const quint32 colour = row.ion <= Al ? kDarkBlue : kRed;
    for (int col = 0; col < 3; ++col) {
      static const char* const names[3] = {"Text1", "Text2", "Text3"};
      TextBox* t = MakeAt<TextBox>(this, names[col], row.ion, kColumnX[col], row.y, kBoxW, kRowH);
      t->setAlignment(Qt::AlignRight);
      t->setSelectOnFocus(10);
      SetForeColour(t, colour);
      // kRows holds 16 entries with distinct ions, which fills the 16 by 3 array exactly.
      ionBoxes_[static_cast<std::size_t>(row.ion)][static_cast<std::size_t>(col)] = t;
      // The ion and the column are captured by value, so each box reports its own cell when it
      // loses focus.
      connect(t, &TextBox::lostFocus, this, [this, ion = row.ion, col] { ionEntry(ion, col); });
    }
  }

  MakeLabel(this, "Label18", 120, 3480, 1200, kRowH, "Total Cations");
  cationsCaCO3Box_ = MakeDisplayBox(this, "Text39", kColumnX[1], 3480, kBoxW, kRowH);
  cationsMeqBox_ = MakeDisplayBox(this, "Text40", kColumnX[2], 3480, kBoxW, kRowH);
  MakeLabel(this, "Label19", 120, 5760, 1200, kRowH, "Total Anions");
  anionsCaCO3Box_ = MakeDisplayBox(this, "Text41", kColumnX[1], 5760, kBoxW, kRowH);
  anionsMeqBox_ = MakeDisplayBox(this, "Text42", kColumnX[2], 5760, kBoxW, kRowH);
  MakeLabel(this, "Label17", 120, 6240, 1200, kRowH, "TDS");
  tdsBox_ = MakeDisplayBox(this, "Text38", kColumnX[0], 6240, kBoxW, kRowH);
  MakeLabel(this, "Label42", 120, 6600, 1200, kRowH, "Ionic Strength");
  ionicStrengthBox_ = MakeDisplayBox(this, "Text8", kColumnX[0], 6600, kBoxW, kRowH);
  // Only the CaCO3 total boxes trigger the balance; recalcBrine stores each total before writing
  // these boxes, so the balance sees the new total.
  connect(cationsCaCO3Box_, &TextBox::change, this, [this] { showBrineBalance(); });
  connect(anionsCaCO3Box_, &TextBox::change, this, [this] { showBrineBalance(); });

  // Scaling.
  Frame* scalingFrame = Make<Frame>(this, "Frame4", 4560, 960, 3495, 2415);
  scalingFrame->setCaption("Scaling");
  const struct { const char* caption; const char* captionName; const char* valueName; } scaling[] = {
      {"Calcium Sulphate", "Label29", "Label33"},   {"Barium Sulphate", "Label31", "Label34"},
      {"Strontium Sulphate", "Label32", "Label35"}, {"Calcium Fluoride", "Label30", "Label36"},
      {"Langelier Saturation Index", "Label22", "Label37"}, {"Stiff Davies Index", "Label23", "Label38"},
      {"CCPP", "Label28", "Label45"}};
  Label* values[7] = {};
  Label* captions[7] = {};
  for (int k = 0; k < 7; ++k) {
    // Rows are 285 apart from 300, so the seventh value sits at 2010, inside the frame's height of
    // 2415.
    const int y = 300 + 285 * k;
    captions[k] = MakeLabel(scalingFrame, scaling[k].captionName, 120, y, 2400, kRowH, scaling[k].caption);
    values[k] = MakeLabel(scalingFrame, scaling[k].valueName, 2520, y, 855, kRowH);
    values[k]->setAlignment(Qt::AlignRight);
  }
  caSO4Saturation_ = values[0];
  baSO4Saturation_ = values[1];
  srSO4Saturation_ = values[2];
  caF2Saturation_ = values[3];
  lsi_ = values[4];
  stiffDavies_ = values[5];
  ccpp_ = values[6];
  // Kept only so that onLoad can retitle the caption.
  stiffDaviesCaption_ = captions[5];

  // pH and the carbonate species.
  Frame* phFrame = Make<Frame>(this, "Frame1", 4560, 3480, 3495, 1695);
  phFrame->setCaption("pH");
  MakeLabel(phFrame, "Label16", 120, 300, 1200, kRowH, "pH");
  phBox_ = Make<TextBox>(phFrame, "Text37", 2280, 300, 1095, 285);
  phBox_->setAlignment(Qt::AlignRight);
  phBox_->setSelectOnFocus(5);
  SetForeColour(phBox_, kGreen);
  connect(phBox_, &TextBox::lostFocus, this, [this] { phEntry(); });
  const struct { const char* label; const char* caption; const char* box; int y; } species[] = {
      {"Label20", "CO2", "Text6", 660}, {"Label12", "CO3", "Text4", 960}, {"Label21", "Total Alk", "Text5", 1260}};
  TextBox* speciesBoxes[3] = {};
  for (int k = 0; k < 3; ++k) {
    MakeLabel(phFrame, species[k].label, 120, species[k].y, 1200, kRowH, species[k].caption);
    TextBox* t = MakeDisplayBox(phFrame, species[k].box, 1680, species[k].y, 1695, kRowH);
    t->setFrame(false);
    speciesBoxes[k] = t;
  }
  co2Box_ = speciesBoxes[0];
  co3Box_ = speciesBoxes[1];
  alkalinityBox_ = speciesBoxes[2];

  // Ionic balance.
  balanceFrame_ = Make<Frame>(this, "Frame5", 4560, 5280, 3495, 1215);
  balanceFrame_->setCaption("Ionic Balance");
  balanceNote_ = MakeLabel(balanceFrame_, "Label26", 120, 200, 3255, 420);
  balanceNote_->setWordWrap(true);
  balanceAnionList_ = Make<ComboBox>(balanceFrame_, "Combo2", 120, 630, 1455, 300);
  // The anion and cation lists share one position; showBrineBalance makes exactly one of them
  // visible.
  balanceCationList_ = Make<ComboBox>(balanceFrame_, "Combo3", 120, 630, 1455, 300);
  for (ComboBox* c : {balanceAnionList_, balanceCationList_}) c->setStyle(ComboBox::Style::ListOnly);
  anionAmount_ = MakeLabel(balanceFrame_, "Label24", 1680, 660, 855, 255);
  // The two amounts also share one position, each shown together with its list.
  cationAmount_ = MakeLabel(balanceFrame_, "Label25", 1680, 660, 855, 255);
  anionAmount_->setAlignment(Qt::AlignRight);
  cationAmount_->setAlignment(Qt::AlignRight);
  balanceUnit_ = MakeLabel(balanceFrame_, "Label27", 2640, 660, 600, 255, "mg/l");
  autobalanceBox_ = Make<CheckBox>(balanceFrame_, "Check1", 120, 945, 1815, 240);
  autobalanceBox_->setCaption("Autobalance");
  // The balance controls stay hidden until showBrineBalance decides what to show.
  for (QWidget* w :
       std::initializer_list<QWidget*>{balanceNote_, balanceAnionList_, balanceCationList_, anionAmount_,
                                       cationAmount_, balanceUnit_, autobalanceBox_})
    w->hide();
  connect(balanceAnionList_, &ComboBox::click, this, [this] { showBrineBalance(); });
  connect(balanceCationList_, &ComboBox::click, this, [this] { showBrineBalance(); });
  connect(autobalanceBox_, &CheckBox::click, this, [this] {
    // A ticked box means leaving the window adds the ion (see onDeactivate); an unticked box only
    // advises it.
    balanceNote_->setCaption(autobalanceBox_->value() ? "The following will be added to force a balance"
                                                      : "The following should be added to force a balance");
  });

  PictureButton* clearButton = Make<PictureButton>(this, "Command2", 4560, 6720, 1215, 495);
  clearButton->setCaption("Clear");
  clearButton->setPicture(AssetPath("btn-clear.svg"));
  PictureButton* okButton = Make<PictureButton>(this, "Command1", 6840, 6720, 1215, 495);
  okButton->setCaption("OK");
  okButton->setPicture(AssetPath("btn-ok.svg"));
  connect(clearButton, &PictureButton::click, this, [this] { clear(); });
  connect(okButton, &PictureButton::click, this, [this] { ok(); });

  // Tab reads the ion table as one block, row by row, then the panel beside
  // it: the pH, the balance, Clear and OK.
  QList<QWidget*> order;
  // All three boxes of one row come before the next row, because the rows are walked in kRows
  // order.
  for (const IonRow& row : kRows)
    for (TextBox* t : ionBoxes_[static_cast<std::size_t>(row.ion)]) order << t;
  order << phBox_ << balanceAnionList_ << balanceCationList_ << autobalanceBox_ << clearButton << okButton;
  // Each control is chained to the one before it, so Tab follows the list from start to end.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  setOwnTabOrder(true);
}

void newbrineWater::onLoad() {
  buildControls();
  ProjectState& s = State();
  // Flags, and the pH at the design recovery (a recovery outside the table
  // is clamped into it).
  OpenBrine(s);

  balanceAnionList_->addItems({"Chloride", "Sulphate"});
  balanceAnionList_->setListIndex(0);
  balanceCationList_->addItems({"Sodium", "Calcium"});
  balanceCationList_->setListIndex(0);

  // showRowTexts rather than showBrineIonRow: the 16 rows are filled without 16 recalculations,
  // and recalcBrine runs once at the end.
  for (int i = 0; i <= 15; ++i) {
    showRowTexts(i);
  }
  showPh();

  title_->setCaption("Concentrate Water");
  stiffDaviesCaption_->setCaption("Stiff && Davies Index");
  balanceNote_->setCaption("The following will be added to balance the analysis");
  // Autobalance starts unticked on every opening, so leaving adds nothing unless the user ticks
  // it.
  autobalanceBox_->setValue(0);
  recalcBrine();
}

void newbrineWater::onKeyPress(int& keyAscii) { AnalysisKeyFilter(*this, keyAscii); }

void newbrineWater::ionEntry(int ion, int column) {
  TextBox* box = ionBoxes_[static_cast<std::size_t>(ion)][static_cast<std::size_t>(column)];
  // Same order as kColumnX, so column 0 is mg/l, column 1 is CaCO3 and column 2 is meq/l.
  static const BrineUnit units[3] = {BrineUnit::MgL, BrineUnit::CaCO3, BrineUnit::Meq};
  // A box passed through without an edit still shows the stored value, only
  // rounded for display: reading that back would change the analysis (a
  // projected 0.004 mg/l of barium shows 0.000 meq/l and would become 0).
  const bool edited = box->text() != shownIonText_[static_cast<std::size_t>(ion)][static_cast<std::size_t>(column)];
  // A refused text stores nothing; the model's message is already worded with the box separators,
  // so Show passes it through unchanged.
  if (edited)
    if (const auto refused = BrineIonEntry(State(), ion, units[column], box->text().toStdString(), BoxSeparators())) Show(*refused);
  // The row is rewritten from the state even after a refusal, so the box returns to the stored
  // value.
  showBrineIonRow(ion);
  // The balance is redrawn directly as well, from the totals that recalcBrine has just stored.
  showBrineBalance();
}

void newbrineWater::phEntry() {
  // As for the ion boxes: the box shows the pH rounded, so only an edit is read back.
  if (phBox_->text() != shownPhText_)
    if (const auto refused = BrinePhEntry(State(), phBox_->text().toStdString(), BoxSeparators())) Show(*refused);
  showPh();
  recalcBrine();
}

void newbrineWater::showPh() {
  // PhByRecovery[1] is the pH that OpenBrine set for the design recovery; the text is saved for
  // the edit check in phEntry.
  shownPhText_ = BoxShown(FormatNumber(State().PhByRecovery[1].num(), "0.00"));
  phBox_->setText(shownPhText_);
}

void newbrineWater::showBrineIonRow(int ion) {
  showRowTexts(ion);
  recalcBrine();
}

void newbrineWater::showRowTexts(int ion) {
  const IonRowTexts row = FormatIonRow(ion, State().BrineAnalysis[ion].num(), false);
  auto& boxes = ionBoxes_[static_cast<std::size_t>(ion)];
  auto& shown = shownIonText_[static_cast<std::size_t>(ion)];
  shown = {BoxShown(row.mgl), BoxShown(row.caco3), BoxShown(row.meq)};
  for (std::size_t col = 0; col < 3; ++col) boxes[col]->setText(shown[col]);
}

void newbrineWater::recalcBrine() {
  const BrineEvaluation e = RecalcBrine(State());
  const BrineTexts t = FormatBrine(e);
  tdsBox_->setText(BoxShown(t.tds));
  // Each total is stored before its box is written: the balance that the
  // box's change runs sees the new total.
  totalCations_ = e.totalCations;
  cationsCaCO3Box_->setText(BoxShown(t.cationCaCO3));
  cationsMeqBox_->setText(BoxShown(t.cationMeq));
  totalAnions_ = e.totalAnions;
  anionsCaCO3Box_->setText(BoxShown(t.anionCaCO3));
  anionsMeqBox_->setText(BoxShown(t.anionMeq));
  ionicStrengthBox_->setText(BoxShown(t.ionicStrength));
  alkalinityBox_->setText(BoxShown(t.alkalinity));
  co3Box_->setText(BoxShown(t.co3));
  co2Box_->setText(BoxShown(t.co2));
  caSO4Saturation_->setCaption(BoxShown(t.satCaSO4));
  baSO4Saturation_->setCaption(BoxShown(t.satBaSO4));
  srSO4Saturation_->setCaption(BoxShown(t.satSrSO4));
  caF2Saturation_->setCaption(BoxShown(t.satCaF2));
  ccpp_->setCaption(BoxShown(t.ccpp));
  lsi_->setCaption(BoxShown(t.lsi));
  stiffDavies_->setCaption(BoxShown(t.stiffDavies));
  // The totals as their boxes show them, which OK and the automatic balance
  // take: read from the model's own texts, never from the boxes.
  shownTotals_ = {ParseLeadingNumber(t.cationCaCO3), ParseLeadingNumber(t.anionCaCO3)};
}

void newbrineWater::showBrineBalance() {
  // Guards against a change signal that arrives before buildControls has created the balance
  // lists.
  if (!balanceAnionList_) return;
  const BrineBalance b =
      ShowBrineBalance(totalCations_, totalAnions_, balanceAnionList_->text().toStdString(),
                       balanceCationList_->text().toStdString());
  if (b.anionAmount) anionAmount_->setCaption(BoxShown(*b.anionAmount));
  if (b.cationAmount) cationAmount_->setCaption(BoxShown(*b.cationAmount));
  // Shows only the side that the model picked: the cation list and amount, or the anion list and
  // amount.
  balanceCationList_->setVisible(b.showCationList);
  cationAmount_->setVisible(b.showCationList);
  balanceAnionList_->setVisible(!b.showCationList);
  anionAmount_->setVisible(!b.showCationList);
  balanceNote_->show();
  balanceUnit_->show();
  autobalanceBox_->show();
  // Hide hides every balance control and the frame, Show reveals the frame, and any other value
  // leaves the frame as it is.
  if (b.frame == BrineBalance::Frame::Hide) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{balanceAnionList_, balanceCationList_, anionAmount_, cationAmount_,
                                         balanceNote_, balanceUnit_, autobalanceBox_})
      w->hide();
    balanceFrame_->hide();
  } else if (b.frame == BrineBalance::Frame::Show) {
    balanceFrame_->show();
  }
}

void newbrineWater::ok() {
  // Each message is shown in turn, but the window closes whatever BrineOk returns.
  for (const Refusal& m : BrineOk(State(), shownTotals_[0], shownTotals_[1])) ShowPointText(m);
  leaveForProjection();
}

void newbrineWater::clear() {
  BrineClear(State());
  leaveForProjection();
}

void newbrineWater::onDeactivate() {
  // Set by leaveForProjection, so that closing after OK or Clear does not autobalance a second
  // time.
  if (closing_) return;
  if (autobalanceBox_->value())
    BrineAutobalance(State(), shownTotals_[0], shownTotals_[1],
                     balanceAnionList_->text().toStdString(), balanceCationList_->text().toStdString());
  leaveForProjection();
}

void newbrineWater::leaveForProjection() {
  // Set before closeForm, so that a deactivation raised by the closing returns at once.
  closing_ = true;
  closeForm();
  Forms::show(form::Calculated);
}

}  // namespace scl::ui

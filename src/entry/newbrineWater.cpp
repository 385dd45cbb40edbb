/*
 * Builds and runs the concentrate analysis window: a grid of ion boxes in three units, computed
 * totals, scaling indices, pH with carbonate species, and an ionic balance panel. onLoad builds
 * the controls, opens the brine state, fills every ion row and recalculates. Leaving an ion or pH
 * box stores the entry and redraws the row, the totals and the balance. The cation and anion
 * totals are kept in members for the balance panel, which runs when a CaCO3 total box changes or a
 * combo is clicked. OK, Clear and deactivation all end in leaveForProjection, whose closing_ flag
 * makes any later deactivation do nothing.
 */
#include "entry/newbrineWater.h"

#include "core/numtext.h"
#include "core/state.h"
#include "entry/AnalysisEntry.h"
#include "entry/brine_water.h"
#include "entry/feed_water.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {

// Colours are in 0x00BBGGRR layout, as kRed (low byte) and kDarkBlue (third byte) show.
constexpr quint32 kDarkBlue = 0x00800000;  // cations
constexpr quint32 kRed = 0x000000FF;       // anions
constexpr quint32 kGreen = 0x00008000;     // the pH entry


// Shows a refusal in an exclamation box, with its title as the caption.
void Show(const Refusal& m) { MsgBox(Q(m.text), MsgStyle::ExclamationOk, Q(m.title)); }

// Rows of the ion table from the top: y, label name, caption, ion.
struct IonRow {
  int y;
  const char* label;
  int labelIndex;  // -1: not a control array element
  const char* caption;
  // Index into ionBoxes_ and BrineAnalysis, and the control-array index of the Text1 to Text3
  // boxes.
  int ion;
};
// Rows step by kRowH (240) except for the gap from 3000 to 3840, which leaves room for the Total
// Cations row at 3480.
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

// Left edges of the mg/l, CaCO3 and meq/l columns, in the same units as setDesignSize.
constexpr int kColumnX[3] = {1320, 2040, 2760};
constexpr int kBoxW = 732, kRowH = 240;

// A negative index makes a plain named label, and any other index makes an element of the named
// control array; this is how four rows share "Label11".
Label* MakeLabel(QWidget* parent, const QString& name, int index, const QString& caption, int x, int y,
                 int w, int h) {
  Label* l = index < 0 ? Make<Label>(parent, name, x, y, w, h) : MakeAt<Label>(parent, name, index, x, y, w, h);
  l->setCaption(caption);
  return l;
}

// Read-only, right-aligned box for computed values; disabled so the user cannot type into it.
TextBox* MakeDisplayBox(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  TextBox* t = Make<TextBox>(parent, name, x, y, w, h);
  t->setAlignment(Qt::AlignRight);
  t->setEnabled(false);
  return t;
}

}  // namespace

newbrineWater::newbrineWater() : Form("newbrineWater", FormKind::MdiMaximised) {}

// Key preview lets onKeyPress filter keystrokes before the focused box receives them.
void newbrineWater::buildControls() {
  setCaption("Concentrate Water Analysis");
  setDesignSize(8300, 7500);
  SetBackColour(this, kWhite);
  SetFont(this, "Arial", 8.25, true);
  setKeyPreview(true);

  label43_ = MakeLabel(this, "Label43", -1, "CONCENTRATE WATER", 2640, 120, 3135, 375);
  label43_->setAlignment(Qt::AlignCenter);
  SetFont(label43_, "Arial", 12, true);

  // Column heads, underlined, on two lines where they need them.
  const struct { const char* name; int index; const char* caption; int x; int w; } heads[] = {
      {"label99", -1, "Ion", 120, 1000}, {"Label13", -1, "mg/l Ion", 1440, 600},
      {"Label14", 0, "mg/l CaCO3", 2040, 720}, {"Label15", -1, "meq/l", 2760, 720}};
  // Heads sit at y 560 with height 460, ending at 1020, just above the first row at 1080. Bottom
  // alignment keeps one-line heads level with two-line ones.
  for (const auto& h : heads) {
    Label* l = MakeLabel(this, h.name, h.index, h.caption, h.x, 560, h.w, 460);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
  }

  for (const IonRow& row : kRows) {
    MakeLabel(this, row.label, row.labelIndex, row.caption, 120, row.y, 1200, kRowH);
    // Relies on the cations having ion values no greater than Al and the anions greater, so
    // Chloride and below are red.
    const quint32 colour = row.ion <= Al ? kDarkBlue : kRed;
    for (int col = 0; col < 3; ++col) {
      static const char* const names[3] = {"Text1", "Text2", "Text3"};
      // The box is element row.ion of its column's array, so the arrays are indexed by ion, not by
      // the row's position in kRows.
      TextBox* t = MakeAt<TextBox>(this, names[col], row.ion, kColumnX[col], row.y, kBoxW, kRowH);
      t->setAlignment(Qt::AlignRight);
      t->setSelectOnFocus(10);
      SetForeColour(t, colour);
      // ionBoxes_ holds 16 ions by 3 columns, so every row.ion must lie in 0..15.
      ionBoxes_[static_cast<std::size_t>(row.ion)][static_cast<std::size_t>(col)] = t;
      // The lambda captures ion and col by value, so each box reports its own cell.
      connect(t, &TextBox::lostFocus, this, [this, ion = row.ion, col] { ionEntry(ion, col); });
    }
  }

  MakeLabel(this, "Label18", -1, "Total Cations", 120, 3480, 1200, kRowH);
  text39_ = MakeDisplayBox(this, "Text39", kColumnX[1], 3480, kBoxW, kRowH);
  text40_ = MakeDisplayBox(this, "Text40", kColumnX[2], 3480, kBoxW, kRowH);
  MakeLabel(this, "Label19", -1, "Total Anions", 120, 5760, 1200, kRowH);
  text41_ = MakeDisplayBox(this, "Text41", kColumnX[1], 5760, kBoxW, kRowH);
  text42_ = MakeDisplayBox(this, "Text42", kColumnX[2], 5760, kBoxW, kRowH);
  MakeLabel(this, "Label17", -1, "TDS", 120, 6240, 1200, kRowH);
  text38_ = MakeDisplayBox(this, "Text38", kColumnX[0], 6240, kBoxW, kRowH);
  MakeLabel(this, "Label42", -1, "Ionic Strength", 120, 6600, 1200, kRowH);
  text8_ = MakeDisplayBox(this, "Text8", kColumnX[0], 6600, kBoxW, kRowH);
  // Only the CaCO3 totals are connected; the meq/l totals never trigger the balance.
  connect(text39_, &TextBox::change, this, [this] { showBrineBalance(); });
  connect(text41_, &TextBox::change, this, [this] { showBrineBalance(); });

  // Scaling.
  Frame* frame4 = Make<Frame>(this, "Frame4", 4560, 960, 3495, 2415);
  frame4->setCaption("Scaling");
  const struct { const char* caption; const char* captionName; const char* valueName; } scaling[] = {
      {"Calcium Sulphate", "Label29", "Label33"},   {"Barium Sulphate", "Label31", "Label34"},
      {"Strontium Sulphate", "Label32", "Label35"}, {"Calcium Fluoride", "Label30", "Label36"},
      {"Langelier Saturation Index", "Label22", "Label37"}, {"Stiff Davies Index", "Label23", "Label38"},
      {"CCPP", "Label28", "Label45"}};
  // Collected here so the named members can be set after the loop. The rows are 285 apart, so the
  // seventh sits at 300 + 285 × 6 = 2010, inside the 2415-high frame.
  Label* values[7] = {};
  Label* captions[7] = {};
  for (int k = 0; k < 7; ++k) {
    const int y = 300 + 285 * k;
    captions[k] = MakeLabel(frame4, scaling[k].captionName, -1, scaling[k].caption, 120, y, 2400, kRowH);
    values[k] = MakeLabel(frame4, scaling[k].valueName, -1, "", 2520, y, 855, kRowH);
    values[k]->setAlignment(Qt::AlignRight);
  }
  label33_ = values[0];
  label34_ = values[1];
  label35_ = values[2];
  label36_ = values[3];
  label37_ = values[4];
  label38_ = values[5];
  label45_ = values[6];
  // Kept so onLoad can retitle the Stiff Davies caption.
  label23_ = captions[5];

  // pH and the carbonate species.
  Frame* frame1 = Make<Frame>(this, "Frame1", 4560, 3480, 3495, 1695);
  frame1->setCaption("pH");
  MakeLabel(frame1, "Label16", -1, "pH", 120, 300, 1200, kRowH);
  text37_ = Make<TextBox>(frame1, "Text37", 2280, 300, 1095, 285);
  text37_->setAlignment(Qt::AlignRight);
  text37_->setSelectOnFocus(5);
  SetForeColour(text37_, kGreen);
  connect(text37_, &TextBox::lostFocus, this, [this] { phEntry(); });
  const struct { const char* label; const char* caption; const char* box; int y; } species[] = {
      {"Label20", "CO2", "Text6", 660}, {"Label12", "CO3", "Text4", 960}, {"Label21", "Total Alk", "Text5", 1260}};
  TextBox* speciesBoxes[3] = {};
  for (int k = 0; k < 3; ++k) {
    MakeLabel(frame1, species[k].label, -1, species[k].caption, 120, species[k].y, 1200, kRowH);
    TextBox* t = MakeDisplayBox(frame1, species[k].box, 1680, species[k].y, 1695, kRowH);
    t->setFrame(false);
    speciesBoxes[k] = t;
  }
  text6_ = speciesBoxes[0];
  text4_ = speciesBoxes[1];
  text5_ = speciesBoxes[2];

  // Ionic balance.
  frame5_ = Make<Frame>(this, "Frame5", 4560, 5280, 3495, 1215);
  frame5_->setCaption("Ionic Balance");
  label26_ = MakeLabel(frame5_, "Label26", -1, "", 120, 200, 3255, 420);
  label26_->setWordWrap(true);
  // The two combos share one rectangle: showBrineBalance shows only one, either the anion list or
  // the cation list. Label24 and Label25 share a spot in the same way.
  combo2_ = Make<ComboBox>(frame5_, "Combo2", 120, 630, 1455, 300);
  combo3_ = Make<ComboBox>(frame5_, "Combo3", 120, 630, 1455, 300);
  for (ComboBox* c : {combo2_, combo3_}) c->setStyle(ComboBox::Style::ListOnly);
  label24_ = MakeLabel(frame5_, "Label24", -1, "", 1680, 660, 855, 255);
  label25_ = MakeLabel(frame5_, "Label25", -1, "", 1680, 660, 855, 255);
  label24_->setAlignment(Qt::AlignRight);
  label25_->setAlignment(Qt::AlignRight);
  label27_ = MakeLabel(frame5_, "Label27", -1, "mg/l", 2640, 660, 600, 255);
  check1_ = Make<CheckBox>(frame5_, "Check1", 120, 945, 1815, 240);
  check1_->setCaption("Autobalance");
  // The whole balance panel starts hidden until showBrineBalance decides what to show.
  for (QWidget* w : std::initializer_list<QWidget*>{label26_, combo2_, combo3_, label24_, label25_, label27_, check1_})
    w->hide();
  connect(combo2_, &ComboBox::click, this, [this] { showBrineBalance(); });
  connect(combo3_, &ComboBox::click, this, [this] { showBrineBalance(); });
  connect(check1_, &CheckBox::click, this, [this] {
    label26_->setCaption(check1_->value() ? "The following will be added to force a balance"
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
}

// Controls must exist before anything else, because every later step writes to them.
void newbrineWater::onLoad() {
  buildControls();
  ProjectState& s = State();
  // Flags, and the pH at the design recovery (a recovery outside the table
  // is clamped into it).
  OpenBrine(s);

  // The combos are filled before recalcBrine, because writing the totals fires showBrineBalance,
  // which reads the combo texts.
  combo2_->addItems({"Chloride", "Sulphate"});
  combo2_->setListIndex(0);
  combo3_->addItems({"Sodium", "Calcium"});
  combo3_->setListIndex(0);

  // Covers all 16 ion slots, so each shownIonText_ entry is set before any box can lose focus.
  for (int i = 0; i <= 15; ++i) {
    showRowTexts(i);
  }
  // Shows entry 1 of PhByRecovery to two decimals; phEntry writes it back the same way.
  text37_->setText(Q(FormatNumber(s.PhByRecovery[1].num(), "0.00")));

  label43_->setCaption("Concentrate Water");
  label23_->setCaption("Stiff && Davies Index");
  label26_->setCaption("The following will be added to balance the analysis");
  // Zero leaves Autobalance unticked, so deactivation will not add a balancing ion unless the user
  // ticks it.
  check1_->setValue(0);
  recalcBrine();
}

void newbrineWater::onKeyPress(int& keyAscii) { AnalysisKeyFilter(*this, keyAscii); }

void newbrineWater::ionEntry(int ion, int column) {
  TextBox* box = ionBoxes_[static_cast<std::size_t>(ion)][static_cast<std::size_t>(column)];
  static const BrineUnit units[3] = {BrineUnit::MgL, BrineUnit::CaCO3, BrineUnit::Meq};
  // A box passed through without an edit still shows the stored value, only
  // rounded for display: reading that back would change the analysis (a
  // projected 0.004 mg/l of barium shows 0.000 meq/l and would become 0).
  const bool edited = box->text() != shownIonText_[static_cast<std::size_t>(ion)][static_cast<std::size_t>(column)];
  // Only an edited box is stored. Either way, the row is redrawn from the stored analysis
  // afterwards, so the boxes show what the state holds.
  if (edited)
    if (const auto refused = BrineIonEntry(State(), ion, units[column], box->text().toStdString())) Show(*refused);
  showBrineIonRow(ion);
  // Refreshes the balance panel after the row's recalculation.
  showBrineBalance();
}

void newbrineWater::phEntry() {
  ProjectState& s = State();
  // Whether or not the entry is refused, the box is rewritten from the stored pH and everything is
  // recalculated.
  if (const auto refused = BrinePhEntry(s, text37_->text().toStdString())) Show(*refused);
  text37_->setText(Q(FormatNumber(s.PhByRecovery[1].num(), "0.00")));
  recalcBrine();
}

void newbrineWater::showBrineIonRow(int ion) {
  showRowTexts(ion);
  recalcBrine();
}

void newbrineWater::showRowTexts(int ion) {
  const IonRowTexts row = FormatIonRow(ion, State().BrineAnalysis[ion].num(), false);
  auto& boxes = ionBoxes_[static_cast<std::size_t>(ion)];
  auto& shown = shownIonText_[static_cast<std::size_t>(ion)];
  // The texts are recorded before they are written, so ionEntry's comparison matches exactly what
  // each box shows.
  shown = {Q(row.mgl), Q(row.caco3), Q(row.meq)};
  for (std::size_t col = 0; col < 3; ++col) boxes[col]->setText(shown[col]);
}

void newbrineWater::recalcBrine() {
  // Evaluates the whole analysis once; FormatBrine then turns every result into display text.
  const BrineEvaluation e = RecalcBrine(State());
  const BrineTexts t = FormatBrine(e);
  text38_->setText(Q(t.tds));
  // Each total is stored before its box is written: the balance that the
  // box's change runs sees the new total.
  totalCations_ = e.totalCations;
  text39_->setText(Q(t.cationCaCO3));
  text40_->setText(Q(t.cationMeq));
  totalAnions_ = e.totalAnions;
  text41_->setText(Q(t.anionCaCO3));
  text42_->setText(Q(t.anionMeq));
  text8_->setText(Q(t.ionicStrength));
  text5_->setText(Q(t.alkalinity));
  text4_->setText(Q(t.co3));
  text6_->setText(Q(t.co2));
  label33_->setCaption(Q(t.satCaSO4));
  label34_->setCaption(Q(t.satBaSO4));
  label35_->setCaption(Q(t.satSrSO4));
  label36_->setCaption(Q(t.satCaF2));
  label45_->setCaption(Q(t.ccpp));
  label37_->setCaption(Q(t.lsi));
  label38_->setCaption(Q(t.stiffDavies));
}

void newbrineWater::showBrineBalance() {
  // Guards against a call before buildControls has created the combos.
  if (!combo2_) return;
  const BrineBalance b = ShowBrineBalance(totalCations_, totalAnions_, combo2_->text().toStdString(),
                                          combo3_->text().toStdString());
  // An amount replaces a caption only when present; otherwise the label keeps its earlier text.
  if (b.anionAmount) label24_->setCaption(Q(*b.anionAmount));
  if (b.cationAmount) label25_->setCaption(Q(*b.cationAmount));
  // One pair is shown at a time. For example, showCationList true shows combo3_ and label25_ and
  // hides combo2_ and label24_.
  combo3_->setVisible(b.showCationList);
  label25_->setVisible(b.showCationList);
  combo2_->setVisible(!b.showCationList);
  label24_->setVisible(!b.showCationList);
  label26_->show();
  label27_->show();
  check1_->show();
  // Hide undoes the shows above. Show reveals the frame, and any other value leaves the frame's
  // visibility as it was.
  if (b.frame == BrineBalance::Frame::Hide) {
    for (QWidget* w : std::initializer_list<QWidget*>{combo2_, combo3_, label24_, label25_, label26_, label27_, check1_})
      w->hide();
    frame5_->hide();
  } else if (b.frame == BrineBalance::Frame::Show) {
    frame5_->show();
  }
}

// Reads the number at the start of a display box, so OK and Autobalance use the totals as shown,
// rounded, rather than totalCations_ and totalAnions_.
double newbrineWater::shownTotal(const TextBox* box) const { return ParseLeadingNumber(box->text().toStdString()); }

void newbrineWater::ok() {
  // Every refusal is shown in turn, and the window is left regardless.
  for (const Refusal& m : BrineOk(State(), shownTotal(text39_), shownTotal(text41_))) Show(m);
  leaveForProjection();
}

void newbrineWater::clear() {
  BrineClear(State());
  leaveForProjection();
}

void newbrineWater::onDeactivate() {
  // Set by leaveForProjection, so a deactivation after OK or Clear neither autobalances nor closes
  // again.
  if (closing_) return;
  // Balances with the shown CaCO3 totals and whichever ions the two combos name.
  if (check1_->value())
    BrineAutobalance(State(), shownTotal(text39_), shownTotal(text41_), combo2_->text().toStdString(),
                     combo3_->text().toStdString());
  leaveForProjection();
}

void newbrineWater::leaveForProjection() {
  // The flag is set before closeForm, so any deactivation while the window closes returns at once.
  closing_ = true;
  closeForm();
  Forms::show("Calculated");
}

}  // namespace scl::ui

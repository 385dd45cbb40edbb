/*
 * Builds the projection window's controls once in onLoad, at the design's twip positions, and
 * refills them on each activation from the shared project state returned by State(). onActivate
 * prepares the state, runs the projection into tables_, and sets the recovery, dilution and
 * product controls. It then calls doseTexts, showProjection, feedFlowText and pumpRateText, which
 * read back each other's label texts. The product list, the recovery text and the dilution scroll
 * write Recovery, AntiscalantProduct and AntiscalantTankConc back to the state and redraw.
 * closing_ keeps the deactivation and unload handlers from repeating a hand-over that closeAndShow
 * has already made.
 */
#include "projection/calculated.h"

#include <cmath>

#include "core/numtext.h"
#include "core/state.h"
#include "core/tables.h"
#include "platform/controls.h"
#include "platform/qtext.h"
#include "platform/system.h"
#include "platform/units.h"
#include "projection/projection_display.h"

namespace scl {

using namespace ui;

namespace {

// Formats x with a FormatNumber pattern such as "0.00" and turns the UTF-8 result into a QString;
// every number in the tables and the pump rates goes through it.
QString Fmt(double x, const char* pattern) { return Q(FormatNumber(x, pattern)); }

// Colour numbers in &H00BBGGRR form, so 0xFF in the low byte is full red and 0x80 is half red.
constexpr quint32 kRed = 0x000000FF;
constexpr quint32 kDarkRed = 0x00000080;

// The ion rows of the water-analysis table, top to bottom, by IonIndex.
constexpr int kIonRows[16] = {Ca, Mg, Na, K, Fe, Mn, Ba, Sr, Al, SiO2, Cl, SO4, HCO3, NO3, F, PO4};
// The captions are in screen order (row r), while kIonRows gives that row's IonIndex, which in
// turn picks the Label23 cells of the row.
const char* const kIonCaptions[16] = {"Calcium", "Magnesium", "Sodium",   "Potassium", "Iron",   "Manganese",
                                      "Barium",  "Strontium", "Aluminium", "Silica",   "Chloride", "Sulphate",
                                      "Bicarbonate", "Nitrate", "Fluoride", "Phosphate"};

// Bar captions by ScalantIndex 1..12: the element of Label21 and its text
// (row 1's caption follows the carbonate index and is set with the tables).
constexpr int kBarLabel[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18};
// Elements 10 to 16 of Label21 are the percentage labels under the bars, which is why kBarLabel
// jumps from 9 to 17 for the last two bars.
const char* const kBarCaption[12] = {"LSI", "CaSO4", "BaSO4", "SrSO4", "CaF", "Fe",
                                     "Mn",  "Al",    "SiO2",  "CaCO3", "CaPO4", "MgOH"};

// Cells of the saturation-index table, by row (CaSO4, BaSO4, SrSO4, CaF,
// Ca PO4, CCPP, MgOH) and column (raw, balanced, dosed, reject): the element
// of Label24 (or, with kL23, of Label23).
constexpr int kL23 = 1000;
// An entry of kL23 + n means Label23 element n: kL23 + 52 is label23_[52], the raw CCPP cell. The
// dosed column of CCPP and MgOH uses Label24 elements 0 and 1.
constexpr int kIndexCells[7][4] = {
    {30, 25, 5, 10},   {31, 4, 24, 11},  {32, 3, 23, 12},  {33, 2, 22, 13},
    {17, 6, 37, 39},   {kL23 + 52, kL23 + 85, 0, kL23 + 80}, {kL23 + 78, kL23 + 87, 1, kL23 + 83},
};
// The carbonate-index row sits on screen row 1 of the index table, between CaSO4 and BaSO4, and is
// built apart from kIndexCells.
constexpr int kCarbonateCells[4] = {51, 86, 60, 53};  // Label23: raw, balanced, dosed, reject
// Left edges, in twips, of the four value columns of the index table (kIndexColumns) and of the
// water-analysis table (kAnalysisColumns); every cell is 1095 twips wide.
constexpr int kIndexColumns[4] = {2280, 3480, 4800, 5880};
constexpr int kAnalysisColumns[4] = {1800, 3120, 4320, 5400};

// Tool tips for the column headers; the dosed column of both tables reuses kFeedTip.
const char* const kRawTip = "The raw water as input.";
const char* const kFeedTip = "Feed water to the membranes, taking into account pH correction";
const char* const kRejectTip = "The final conentrate from the plant.";

// Creates a named label at a twip position through Make and sets its caption and alignment, which
// is top-left unless another is given.
Label* MakeLabel(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& caption,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
  auto* l = Make<Label>(parent, name, x, y, w, h);
  l->setCaption(caption);
  l->setAlignment(align);
  return l;
}

// Works as MakeLabel does, but creates element index of a control array that shares one name, the
// way Label21, Label23 and Label24 are built here.
Label* MakeLabelAt(QWidget* parent, const QString& name, int index, int x, int y, int w, int h,
                   const QString& caption, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
  auto* l = MakeAt<Label>(parent, name, index, x, y, w, h);
  l->setCaption(caption);
  l->setAlignment(align);
  return l;
}

}  // namespace

// The form name "Calculated" is the one HandOverProjection looks up.
Calculated::Calculated() : ui::Form("Calculated", FormKind::MdiMaximised) {}

void Calculated::onLoad() {
  setCaption("Dose Rate Projection");
  setDesignSize(10200, 7920);
  SetBackColour(this, kWhite);
  setAutoFillBackground(true);

  // Image1 is the background picture; lower() puts it behind the controls made after it. Each
  // activation copies its picture into Image3 and Image2.
  image1_ = Make<Image>(this, "Image1", 1320, 120, 7440, 8640);
  image1_->setStretch(true);
  image1_->setPicture(AssetPath(QStringLiteral("background.svg")));
  image1_->lower();

  // ---- Saturation Index (the bars and the index table)
  frame3_ = Make<Frame>(this, "Frame3", 0, 120, 7095, 7335);
  frame3_->setCaption("Saturation Index");
  image3_ = Make<Image>(frame3_, "Image3", 600, 0, 7440, 8640);
  image3_->setStretch(true);
  buildBars();
  buildIndexTable();
  auto* command4 = Make<PictureButton>(frame3_, "Command4", 5040, 6720, 1695, 495);
  command4->setCaption("Water Analysis");
  command4->setPicture(AssetPath(QStringLiteral("btn-water-analysis.svg")));
  // Frame3 and Frame8 share one place, and Command4 and Command3 swap which of the two is visible.
  connect(command4, &PictureButton::click, this, [this] {
    frame8_->show();
    frame3_->hide();
  });

  // ---- Water Analysis (hidden at first, in the same place)
  frame8_ = Make<Frame>(this, "Frame8", 0, 120, 7095, 7335);
  frame8_->setCaption("Water Analysis");
  image2_ = Make<Image>(frame8_, "Image2", 1320, 0, 7440, 8640);
  image2_->setStretch(true);
  buildAnalysisTable();
  auto* command3 = Make<PictureButton>(frame8_, "Command3", 5040, 6720, 1695, 495);
  command3->setCaption("Saturation Index");
  command3->setPicture(AssetPath(QStringLiteral("btn-saturation-index.svg")));
  connect(command3, &PictureButton::click, this, [this] {
    frame8_->hide();
    frame3_->show();
  });
  // Frame8 starts hidden, so the saturation-index view shows first.
  frame8_->hide();

  buildSelection();
  buildApplication();

  // onActivate shows this notice only when BrineFixed is 1.
  label7_ = MakeLabel(this, "Label7", 7200, 5520, 2775, 615,
                      "Brine analysis has been fixed. To clear this, click Concentrate Analysis and then Clear",
                      Qt::AlignHCenter | Qt::AlignTop);
  label7_->setWordWrap(true);
  SetForeColour(label7_, kDarkRed);
  label7_->hide();

  auto* command1 = Make<PictureButton>(this, "Command1", 7800, 6240, 1455, 495);
  command1->setCaption("OK");
  command1->setPicture(AssetPath(QStringLiteral("btn-ok.svg")));
  // OK closes without opening another window, while the other two buttons close this one and show
  // the named form; closeAndShow hands over before it closes.
  connect(command1, &PictureButton::click, this, [this] { closeAndShow(QString()); });

  auto* command5 = Make<PictureButton>(this, "Command5", 7800, 6840, 1455, 495);
  command5->setCaption("Feed Water Analysis");
  command5->setPicture(AssetPath(QStringLiteral("btn-feed-water-analysis.svg")));
  connect(command5, &PictureButton::click, this, [this] { closeAndShow(QStringLiteral("RawWater")); });

  auto* command6 = Make<PictureButton>(this, "Command6", 240, 6840, 1695, 495);
  command6->setCaption("Concentrate Analysis");
  command6->setPicture(AssetPath(QStringLiteral("btn-concentrate-analysis.svg")));
  connect(command6, &PictureButton::click, this, [this] { closeAndShow(QStringLiteral("newbrineWater")); });
}

void Calculated::buildBars() {
  auto* box = Make<Shape>(frame3_, "Shape2", 840, 360, 5880, 3120);
  box->setFillColour(kWhite);
  box->setBorderColour(kLightGrey);
  // The bar captions run down in rows 240 twips apart from 480, level with the bars made below.
  for (int k = 0; k < 12; ++k) {
    label21_[kBarLabel[k]] = MakeLabelAt(frame3_, "Label21", kBarLabel[k], 120, 480 + 240 * k, 660, 195,
                                         kBarCaption[k], Qt::AlignRight | Qt::AlignTop);
  }
  // Grid lines fall every 960 twips from 1800 to 6600, one for each 20% step after the 0% edge at
  // 840.
  for (int g = 0; g < 6; ++g) {
    auto* line = MakeAt<LineShape>(frame3_, "Line3", g, 0, 0, 0, 0);
    const int x = 1800 + 960 * g;
    line->setLine(x, 360, x, 3480);
    line->setColour(kLightGrey);
  }
  // Each bar starts with width 0; showProjection sets its width, fill colour and visibility.
  for (int k = 0; k < 12; ++k) {
    bars_[k] = MakeAt<Shape>(frame3_, "Shape1", k, 840, 480 + 240 * k, 0, 195);
    bars_[k]->setBorderColour(0x00404040);
  }
  // The axis labels 0% to 120% are centred on x = 840 + 960g: a 600-twip label starts 300 twips
  // left of its mark, so 100% at 5640 spans 5340 to 5940.
  for (int g = 0; g <= 6; ++g) {
    const int x = 840 + 960 * g;
    label21_[10 + g] = MakeLabelAt(frame3_, "Label21", 10 + g, x - 300, 3480, 600, 240,
                                   QString::number(20 * g) + "%", Qt::AlignHCenter | Qt::AlignTop);
  }
}

void Calculated::buildIndexTable() {
  const char* const rowCaptions[8] = {"CaSO4", nullptr, "BaSO4", "SrSO4", "CaF", "Ca PO4", "CCPP", "MgOH"};
  // Label26(0) is the carbonate row's caption; the others follow it.
  for (int r = 0, next = 1; r < 8; ++r) {
    // Screen row 1, the one with a null caption, is the carbonate row. Its caption is Label26
    // element 0, kept in label26_ so that fillTables can change it; the other captions take
    // elements 1 to 7 in order.
    const int top = 4320 + 240 * r;
    if (rowCaptions[r]) MakeLabelAt(frame3_, "Label26", next++, 720, top, 1455, 240, rowCaptions[r]);
    else label26_ = MakeLabelAt(frame3_, "Label26", 0, 720, top, 1455, 240, "LSI");
  }
  struct Header { int index; const char* caption; const char* tip; };
  // Label17 elements 4 to 7 head this table and elements 0 to 3 head the analysis table, so the
  // headers of the two frames never share an element.
  const Header headers[4] = {{6, "Raw", kRawTip}, {7, "Balanced", kFeedTip}, {5, "Dosed", kFeedTip},
                             {4, "Reject", kRejectTip}};
  for (int c = 0; c < 4; ++c) {
    auto* h = MakeLabelAt(frame3_, "Label17", headers[c].index, kIndexColumns[c], 4080, 1095, 240,
                          headers[c].caption);
    h->setToolTip(headers[c].tip);
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
  }
  // Table rows in screen order: CaSO4, carbonate index, BaSO4, SrSO4, CaF,
  // Ca PO4, CCPP, MgOH.
  const int tableRow[7] = {0, 2, 3, 4, 5, 6, 7};
  // tableRow skips screen row 1, which the carbonate cells below fill; for r = 1 (BaSO4) the top
  // is 4320 + 240 * 2 = 4800.
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 4; ++c) {
      const int cell = kIndexCells[r][c];
      const int top = 4320 + 240 * tableRow[r];
      // Cells at kL23 or above go to label23_ and the rest to label24_; fillTables splits them the
      // same way when it writes the values.
      if (cell >= kL23) label23_[cell - kL23] = MakeLabelAt(frame3_, "Label23", cell - kL23, kIndexColumns[c], top, 1095, 240, "");
      else label24_[cell] = MakeLabelAt(frame3_, "Label24", cell, kIndexColumns[c], top, 1095, 240, "");
    }
  // The carbonate cells go on screen row 1, at top 4560.
  for (int c = 0; c < 4; ++c)
    label23_[kCarbonateCells[c]] =
        MakeLabelAt(frame3_, "Label23", kCarbonateCells[c], kIndexColumns[c], 4320 + 240, 1095, 240, "");
}

void Calculated::buildAnalysisTable() {
  const char* const summary[4] = {"CO2", "pH", "TDS", "Ionic Strength"};
  // Rows 0 to 15 are the ions in kIonCaptions order and rows 16 to 19 are the summary rows. Row 19
  // is 480 twips high so that "Ionic Strength" can wrap onto two lines.
  for (int r = 0; r < 20; ++r) {
    const int top = 480 + 240 * r;
    const QString caption = r < 16 ? QString(kIonCaptions[r]) : QString(summary[r - 16]);
    auto* l = MakeLabelAt(frame8_, "Label25", r, 240, top, 1455, r == 19 ? 480 : 240, caption,
                          Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
  }
  struct Header { int index; const char* caption; const char* tip; };
  const Header headers[4] = {{0, "Raw", kRawTip}, {1, "Feed", "Feed water, with balanced anions and cations"},
                             {2, "Dosed", kFeedTip}, {3, "Reject", kRejectTip}};
  for (int c = 0; c < 4; ++c) {
    auto* h = MakeLabelAt(frame8_, "Label17", headers[c].index, kAnalysisColumns[c], 240, 1095, 240,
                          headers[c].caption);
    h->setToolTip(headers[c].tip);
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
  }
  // Stores each created label in label23_ by its element, so fillTables finds a value's cell by
  // that element; column picks a kAnalysisColumns edge and row sets the top.
  auto cell = [this](int index, int column, int row) {
    label23_[index] = MakeLabelAt(frame8_, "Label23", index, kAnalysisColumns[column], 480 + 240 * row, 1095, 240, "");
  };
  // Each ion's cells are elements k (raw), 62 + k (feed), 16 + k (dosed) and 32 + k (reject),
  // placed on the row r where kIonRows holds k; fillTables uses the same bases.
  for (int r = 0; r < 16; ++r) {
    const int k = kIonRows[r];
    cell(k, 0, r);
    cell(62 + k, 1, r);
    cell(16 + k, 2, r);
    cell(32 + k, 3, r);
  }
  // CO2, pH, TDS and ionic strength: raw, feed, dosed, reject (-1: no cell).
  const int summaryCells[4][4] = {{48, -1, 49, 50}, {54, -1, 55, 56}, {82, 58, 84, 81}, {57, 79, 61, 59}};
  // The feed column has no CO2 or pH cell, so the -1 entries are skipped.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (summaryCells[r][c] >= 0) cell(summaryCells[r][c], c, 16 + r);
}

void Calculated::buildSelection() {
  frame7_ = Make<Frame>(this, "Frame7", 7200, 120, 2775, 2895);
  frame7_->setCaption("Antiscalant Selection");

  // The product list is refilled on each activation, and choosing a product calls productChange.
  combo1_ = Make<ComboBox>(frame7_, "Combo1", 120, 240, 2295, 315);
  combo1_->setStyle(ComboBox::Style::ListOnly);
  connect(combo1_, &ComboBox::click, this, [this] { productChange(); });

  frame1_ = Make<Frame>(frame7_, "Frame1", 120, 600, 2295, 855);
  frame1_->setCaption("Antiscalant Dosage");
  // Label18 shows the feed dose from doseTexts, and pumpRateText parses its leading number back.
  label18_ = MakeLabel(frame1_, "Label18", 120, 240, 735, 255, "", Qt::AlignRight | Qt::AlignTop);
  label4_ = MakeLabel(frame1_, "Label4", 960, 240, 1095, 255, "ppm");
  // Text2 holds the brine dose level and stays hidden, as does its "ppm in brine" label.
  text2_ = Make<TextBox>(frame1_, "Text2", 120, 480, 615, 195);
  text2_->setReadOnly(true);
  text2_->hide();
  auto* inBrine = MakeLabelAt(frame1_, "Label2", 1, 960, 480, 1215, 195, "ppm in brine");
  inBrine->hide();

  // Label22 covers the same area as Frame1; showProjection shows one or the other, depending on
  // whether the coagulant blocks the product.
  label22_ = MakeLabel(frame7_, "Label22", 120, 600, 2535, 975,
                       "This product is unavailable as Floccor 6300 is being applied to the feedwater",
                       Qt::AlignLeft | Qt::AlignTop);
  label22_->setWordWrap(true);
  SetForeColour(label22_, kRed);
  label22_->hide();

  frame4_ = Make<Frame>(frame7_, "Frame4", 120, 1560, 1215, 855);
  frame4_->setCaption("% Recovery");
  // Text1 is disabled, so the recovery changes through VScroll1 or Maximise writing its text, and
  // Text1's change signal then runs recoveryUpdate.
  text1_ = Make<TextBox>(frame4_, "Text1", 240, 290, 375, 375);
  text1_->setEnabled(false);
  text1_->setAlignment(Qt::AlignCenter);
  QFont bold = text1_->font();
  bold.setBold(true);
  text1_->setFont(bold);
  text1_->setText("75");
  vscroll1_ = Make<VScroll>(frame4_, "VScroll1", 600, 240, 255, 375);
  // The recovery scroll covers 1 to 99 in steps of 1 and starts at 75, matching the text.
  vscroll1_->setRange(99, 1);
  vscroll1_->setSmallChange(1);
  vscroll1_->setLargeChange(1);
  vscroll1_->setValue(75);
  // The scroll only writes its value into Text1; the recalculation follows from Text1's change
  // handler.
  connect(vscroll1_, &VScroll::change, this, [this] { text1_->setText(QString::number(vscroll1_->value())); });
  connect(text1_, &TextBox::change, this, [this] { recoveryUpdate(); });

  command2_ = Make<PictureButton>(frame7_, "Command2", 1440, 1680, 1095, 255);
  command2_->setCaption("Maximise");
  command2_->setToolTip("Sets the recovery at the maximum the selected product will allow");
  connect(command2_, &PictureButton::click, this, [this] { maximise(); });
}

void Calculated::buildApplication() {
  frame5_ = Make<Frame>(this, "Frame5", 7200, 3120, 2775, 2295);
  frame5_->setCaption("Application");
  label1_ = MakeLabel(frame5_, "label1", 120, 240, 2535, 255, "Feed Water Flowrate");
  // The flow and its unit sit in the middle of their row's height, clear of
  // the caption above, which a long flow text would otherwise touch.
  label8_ = MakeLabel(frame5_, "Label8", 1080, 360, 855, 255, "0", Qt::AlignRight | Qt::AlignVCenter);
  // Label11 takes the name of the flow unit on activation.
  label11_ = MakeLabel(frame5_, "Label11", 2040, 360, 735, 255, "", Qt::AlignLeft | Qt::AlignVCenter);
  label9_ = MakeLabel(frame5_, "Label9", 120, 720, 1455, 255, "Product Dilution");
  text5_ = Make<TextBox>(frame5_, "Text5", 1560, 720, 495, 285);
  text5_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  text5_->setFrame(false);
  text5_->setReadOnly(true);  // shows the dilution; nothing reads it back
  text5_->setText("100");
  MakeLabelAt(frame5_, "Label10", 1, 2040, 720, 240, 255, "%");
  // Dilution runs from 5 to 100 % in steps of 5; dilutionChange copies it into Text5 and into the
  // state.
  vscroll2_ = Make<VScroll>(frame5_, "VScroll2", 2280, 720, 255, 375);
  vscroll2_->setRange(100, 5);
  vscroll2_->setSmallChange(5);
  vscroll2_->setLargeChange(5);
  vscroll2_->setValue(100);
  connect(vscroll2_, &VScroll::change, this, [this] { dilutionChange(); });
  label12_ = MakeLabel(frame5_, "Label12", 120, 960, 1815, 495, "Dosing Pump Rate", Qt::AlignLeft | Qt::AlignTop);
  // Label13 with Label14 (l/hour) and Label15 with Label16 (USGPD) share one place, and onActivate
  // shows one pair according to the unit system.
  label13_ = MakeLabel(frame5_, "Label13", 120, 1320, 855, 255, "0");
  label14_ = MakeLabel(frame5_, "Label14", 1080, 1320, 1095, 255, "l/hour");
  label15_ = MakeLabel(frame5_, "Label15", 120, 1320, 855, 255, "0");
  label16_ = MakeLabel(frame5_, "Label16", 1080, 1320, 1095, 255, "USGPD");
  // The ml/min row shows in both unit systems.
  label19_ = MakeLabel(frame5_, "Label19", 120, 1560, 855, 255, "0");
  label20_ = MakeLabel(frame5_, "Label20", 1080, 1560, 1095, 255, "ml/min.");
}

int Calculated::product() const {
  // Gives the product number from the state, truncated, so 3.0 gives 3; a value outside
  // 1..kProductCount, such as 0, falls back to product 5.
  const double p = State().AntiscalantProduct.num();
  return p >= 1 && p <= kProductCount ? static_cast<int>(p) : 5;
}

void Calculated::onActivate() {
  ProjectState& s = State();
  // Cleared so that a deactivation after this activation hands over again, even if an earlier
  // close had set the flag.
  closing_ = false;

  // 1, 2: pictures and captions.
  image3_->setPicture(image1_->picture());
  image2_->setPicture(image1_->picture());
  frame3_->setCaption("Saturation Index");
  frame4_->setCaption("% Recovery");
  frame7_->setCaption("Antiscalant Selection");
  frame5_->setCaption("Application");
  label1_->setCaption("Feed Water Flowrate");
  label9_->setCaption("Product Dilution");
  label12_->setCaption("Dosing Pump Rate");
  command2_->setCaption("Maximise");
  label4_->setCaption("ppm");
  frame1_->setCaption("Antiscalant Dosage");
  label20_->setCaption("ml/min.");
  label14_->setCaption("l/hour");

  // 3, 4, 7 and the clamps of the design inputs.
  PrepareActivation(s);
  combo1_->clear();
  // The list is rebuilt from Tables() with product p at list index p - 1, the same mapping that
  // product() and productChange use.
  for (int p = 1; p <= kProductCount; ++p) combo1_->addItem(Q(Tables().AntiscalantName[p]));

  // 5, 6: units and the fixed-concentrate notice.
  const bool us = s.UnitSystem == UnitsUS;
  label15_->setVisible(us);
  label16_->setVisible(us);
  label13_->setVisible(!us);
  label14_->setVisible(!us);
  label19_->show();
  label20_->show();
  // The fixed-concentrate notice shows only when BrineFixed is exactly 1.
  label7_->setVisible(s.BrineFixed.num() == 1.0);

  // 8: the projection, with the data file in the per-user data folder.
  RunProjection(s, tables_, std::filesystem::path(DataFolder().toStdString()));

  // 9..12: the controls take the design recovery, strength and product.
  const double R = s.Recovery.num();
  // RecoveryRow turns the design recovery into the row index that showProjection, fillTables and
  // doseTexts also use with the state's tables.
  vscroll1_->setValue(RecoveryRow(R));
  vscroll2_->setValue(static_cast<int>(s.AntiscalantTankConc.num()));
  CopyDesignConcentrate(s, tables_);
  // Selects the list entry of the current product, which is product() - 1.
  combo1_->setListIndex(product() - 1);
  text1_->setText(Q(NumberText(R)));

  // 13..18.
  doseTexts(100);
  // The size of one flow unit in m3/hour, taken before showProjection because pumpRateText uses
  // it.
  flowToM3h_ = FlowToM3PerHour(1.0, s.FlowUnit);
  showProjection();
  label11_->setCaption(s.FlowUnit >= 1 && s.FlowUnit <= 4 ? Q(s.FlowUnitNames[s.FlowUnit]) : QString());
  // feedFlowText runs after showProjection, and pumpRateText runs again after it, so the pump rate
  // uses the new feed-flow text in Label8.
  feedFlowText();
  pumpRateText();
}

void Calculated::onDeactivate() {
  // closeAndShow and onUnload set closing_, so a deactivation that comes with a close does not
  // hand over a second time.
  if (closing_) return;
  handOver();
  // Losing activation hides the window instead of closing it.
  hideForm();
}

void Calculated::onUnload() {
  // Closed some other way than by its buttons (the title bar): the reports
  // still get the design concentrate and the adjusted feed's pH.
  if (!closing_) handOver();
  // Set after the hand-over, so a deactivation that follows the unload does nothing.
  closing_ = true;
}

// HandOver writes into State() from tables_, so it carries the results of the last RunProjection.
void Calculated::handOver() { HandOver(State(), tables_); }

void Calculated::closeAndShow(const QString& next) {
  // The hand-over comes first, and closing_ is set before closeForm, so the deactivation and
  // unload that the close causes skip the hand-over; an empty name only closes the window.
  handOver();
  closing_ = true;
  closeForm();
  if (!next.isEmpty()) Forms::show(next);
}

void Calculated::doseTexts(double threshold) {
  const ProjectState& s = State();
  // Looks up the dose for the current product at the design recovery row. The threshold is passed
  // through to MakeDoseTexts: 100 from activation and product changes, 150 from recovery changes.
  const double level = s.AntiscalantDose(RecoveryRow(s.Recovery.num()), product()).num();
  const DoseTexts d = MakeDoseTexts(level, s.Recovery.num(), threshold);
  text2_->setText(Q(d.brineLevel));
  label18_->setCaption(Q(d.feedDose));
}

void Calculated::feedFlowText() {
  const ProjectState& s = State();
  // When FeedFlowText gives no text, Label8 keeps its previous caption.
  if (const auto t = FeedFlowText(s.PermeateFlow.num(), s.Recovery.num())) label8_->setCaption(Q(*t));
}

void Calculated::pumpRateText() {
  // The rate from the dose and flow as shown; US gallons and ml/min from the
  // unrounded rate.
  const double rate =
      PumpRateLitresPerHour(ParseLeadingNumber(label18_->text().toStdString()),
                            ParseLeadingNumber(label8_->text().toStdString()), flowToM3h_, vscroll2_->value(),
                            Tables().AntiscalantSG[product()]);
  // Litres per hour are shown to three decimals, and the US gallon and ml/min figures to two.
  label13_->setCaption(Fmt(rate, "0.000"));
  label15_->setCaption(Fmt(UsGallonsPerDay(rate), "0.00"));
  label19_->setCaption(Fmt(MillilitresPerMinute(rate), "0.00"));
}

void Calculated::showProjection() {
  ProjectState& s = State();
  const int p = product();
  const int row = RecoveryRow(s.Recovery.num());

  // 1. The product's limits at the design recovery.
  PublishProductLimits(s, p, row);

  // 2. The bars.
  for (int k = 0; k < 12; ++k) {
    const int sc = k + 1;
    // Bar k shows scalant k + 1: its scaling value at the design row and the product's TermHighest
    // limit both go to MakeScalingBar.
    const ScalingBar bar = MakeScalingBar(s.ScalingValue(row, sc).num(), s.AntiscalantData(p, sc, TermHighest));
    // Packs the colour as &H00BBGGRR, so red 255, green 128 and blue 0 give 0x000080FF.
    bars_[k]->setFillColour(static_cast<quint32>(bar.red) | (static_cast<quint32>(bar.green) << 8) |
                            (static_cast<quint32>(bar.blue) << 16));
    // The width is rounded to whole twips, and a bar of width 0 is hidden rather than drawn as an
    // empty outline.
    const int width = static_cast<int>(std::lround(bar.widthTwips));
    Place(bars_[k], 840, 480 + 240 * k, width, 195);
    bars_[k]->setVisible(width > 0);
  }

  // 3, 5. Pump rate.
  pumpRateText();

  // 4. Tables.
  fillTables();

  // 6. Coagulant notice.
  const bool blocked = CoagulantBlocksProduct(p, s.CoagulantProduct);
  // When the coagulant blocks the product, its notice replaces the dosage frame in the same place.
  label22_->setVisible(blocked);
  frame1_->setVisible(!blocked);
}

void Calculated::fillTables() {
  ProjectState& s = State();
  const int row = RecoveryRow(s.Recovery.num());
  const AnalysisTables at = FillAnalysisTables(s, row);

  // Column bases of the ion cells, matching buildAnalysisTable: raw 0, feed 62, dosed 16 and
  // reject 32, with at.ions[c][k] going to element base[c] + k.
  const int base[4] = {0, 62, 16, 32};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k <= 15; ++k) label23_[base[c] + k]->setCaption(Fmt(at.ions[c][k], "0.00"));
  // The feed column has no CO2 or pH cell, and the reject CO2 shows one decimal.
  label23_[48]->setCaption(Fmt(at.co2Raw, "0.00"));
  label23_[49]->setCaption(Fmt(at.co2Dosed, "0.00"));
  label23_[50]->setCaption(Fmt(at.co2Reject, "0.0"));
  label23_[54]->setCaption(Fmt(at.phRaw, "0.00"));
  label23_[55]->setCaption(Fmt(at.phDosed, "0.00"));
  label23_[56]->setCaption(Fmt(at.phReject, "0.00"));
  // TDS and ionic strength use the cells laid out by summaryCells in buildAnalysisTable, in the
  // order raw, feed, dosed, reject.
  label23_[82]->setCaption(Fmt(at.tds[0], "0.0"));
  label23_[58]->setCaption(Fmt(at.tds[1], "0.0"));
  label23_[84]->setCaption(Fmt(at.tds[2], "0.0"));
  label23_[81]->setCaption(Fmt(at.tds[3], "0.0"));

  // at.stiffDavies picks the carbonate-index caption, which goes both on the table's carbonate row
  // and on the first bar.
  const QString caption = at.stiffDavies ? QStringLiteral("S&&DI") : QStringLiteral("LSI");
  label26_->setCaption(caption);
  label21_[0]->setCaption(caption);
  for (int c = 0; c < 4; ++c) label23_[kCarbonateCells[c]]->setCaption(Fmt(at.carbonateIndex[c], "0.00"));

  label23_[57]->setCaption(Fmt(at.ionicStrength[0], "0.00"));
  label23_[79]->setCaption(Fmt(at.ionicStrength[1], "0.00"));
  label23_[61]->setCaption(Fmt(at.ionicStrength[2], "0.00"));
  label23_[59]->setCaption(Fmt(at.ionicStrength[3], "0.00"));

  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 4; ++c) {
      const int cell = kIndexCells[r][c];
      Label* l = cell >= kL23 ? label23_[cell - kL23] : label24_[cell];
      // Row 5 (CCPP) shows one decimal, and the other index rows show two.
      l->setCaption(Fmt(at.saturation[r][c], r == 5 ? "0.0" : "0.00"));
    }
}

void Calculated::productChange() {
  const int index = combo1_->listIndex();
  // A list index outside the product range, such as -1, is ignored; index 0 stores product 1.
  if (index < 0 || index >= kProductCount) return;
  State().AntiscalantProduct = index + 1;
  // The dose texts are rebuilt before showProjection, so its pump-rate step reads the new dose.
  doseTexts(100);
  showProjection();
}

void Calculated::recoveryUpdate() {
  ProjectState& s = State();
  // The recovery is the leading number of Text1, so "80" gives 80. The design concentrate is
  // copied again for the new recovery before the dose and flow texts that pumpRateText reads are
  // rebuilt.
  s.Recovery = ParseLeadingNumber(text1_->text().toStdString());
  CopyDesignConcentrate(s, tables_);
  doseTexts(150);
  feedFlowText();
  pumpRateText();
  showProjection();
}

void Calculated::dilutionChange() {
  text5_->setText(QString::number(vscroll2_->value()));
  // Only the pump rate depends on the dilution, so nothing else is redrawn.
  State().AntiscalantTankConc = vscroll2_->value();
  pumpRateText();
}

void Calculated::maximise() {
  // The product's highest allowed recovery from the state, truncated to a whole percent, so 82.6
  // gives 82.
  const int best = static_cast<int>(State().AntiscalantMaxRecovery[product()].num());
  State().Recovery = best;
  text1_->setText(QString::number(best));
  // The scroll is set only for a positive value, within its 1..99 range; a result of 0 leaves it
  // where it was, while the state and Text1 still take 0.
  if (best > 0) vscroll1_->setValue(best);
}

void HandOverProjection() {
  // Finds the window by its form name; when no such form exists, nothing is handed over.
  if (auto* c = Forms::find<Calculated>(QStringLiteral("Calculated"))) c->handOver();
}

}  // namespace scl

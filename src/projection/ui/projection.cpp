/*
 * Builds and drives the maximised projection window. Two frames share one place: the saturation
 * bars with the index table, and the water-analysis table. The antiscalant selection and
 * application panels sit on the right. onActivate refuses an analysis that has changed, clamps the
 * design choices, runs the projection into tables_ with a data file, and then sets the controls.
 * After that, each change of product, recovery or dilution writes the choice into the state and
 * redraws what depends on it. The pump rate is built from shownFeedDose_ and shownFeedFlow_, the
 * rounded figures as shown. Each way out hands over once; closing_ keeps onDeactivate and onUnload
 * from handing over a second time.
 */
#include "projection/ui/projection.h"

#include <cmath>

#include "core/numtext.h"
#include "core/state.h"
#include "core/ui/typed_box.h"
#include "core/tables.h"
#include "entry/feed_water.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/system.h"
#include "platform/units.h"
#include "projection/projection_display.h"

namespace scl {

using namespace ui;

namespace {

// Every figure passes through FormatNumber's pattern and then BoxShown before it reaches a label.
QString Fmt(double x, const char* pattern) { return BoxShown(FormatNumber(x, pattern)); }

// Colours are packed with red in the low byte, then green, then blue, the same way showProjection
// packs the bar colours.
constexpr quint32 kRed = 0x000000FF;
constexpr quint32 kDarkRed = 0x00000080;

// The ion rows of the water-analysis table, top to bottom, by IonIndex.
constexpr int kIonRows[16] = {Ca, Mg, Na, K, Fe, Mn, Ba, Sr, Al, SiO2, Cl, SO4, HCO3, NO3, F, PO4};
// Caption r names the ion at kIonRows[r], so the two arrays must keep the same order.
const char* const kIonCaptions[16] = {"Calcium", "Magnesium", "Sodium",   "Potassium", "Iron",   "Manganese",
                                      "Barium",  "Strontium", "Aluminium", "Silica",   "Chloride", "Sulphate",
                                      "Bicarbonate", "Nitrate", "Fluoride", "Phosphate"};

// Bar captions by ScalantIndex 1..12: the element of Label21 and its text
// (row 1's caption follows the carbonate index and is set with the tables).
constexpr int kBarLabel[kScalingIndexCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18};
// Entry k is ScalantIndex k + 1. The last two captions take Label21 elements 17 and 18 because
// 10..16 hold the percentage captions under the grid.
const char* const kBarCaption[kScalingIndexCount] = {"LSI", "CaSO4", "BaSO4", "SrSO4", "CaF", "Fe",
                                     "Mn",  "Al",    "SiO2",  "CaCO3", "CaPO4", "MgOH"};

// Cells of the saturation-index table, by row (CaSO4, BaSO4, SrSO4, CaF,
// Ca PO4, CCPP, MgOH) and column (raw, balanced, dosed, reject): the element
// of Label24 (or, past kAnalysisCell, of Label23).
constexpr int kAnalysisCell = 1000;
// The CCPP and MgOH raw, balanced and reject cells are Label23 elements, kept in analysisCells_
// beside the water-analysis cells. Every Label23 number must stay distinct across both tables.
constexpr int kIndexCells[7][4] = {
    {30, 25, 5, 10},   {31, 4, 24, 11},  {32, 3, 23, 12},  {33, 2, 22, 13},
    {17, 6, 37, 39},
    {kAnalysisCell + 52, kAnalysisCell + 85, 0, kAnalysisCell + 80},
    {kAnalysisCell + 78, kAnalysisCell + 87, 1, kAnalysisCell + 83},
};
// These share analysisCells_ with the analysis table's summary and ion cells and must not reuse
// their numbers.
constexpr int kCarbonateCells[4] = {51, 86, 60, 53};  // Label23: raw, balanced, dosed, reject
// Left edges, in twips, of the index table's four columns; kAnalysisColumns holds those of the
// analysis table.
constexpr int kIndexColumns[4] = {2280, 3480, 4800, 5880};
constexpr int kAnalysisColumns[4] = {1800, 3120, 4320, 5400};

const char* const kRawTip = "The raw water as input.";
const char* const kFeedTip = "Feed water to the membranes, taking into account pH correction";
const char* const kRejectTip = "The final conentrate from the plant.";

}  // namespace

// HandOverProjection looks the form up by this name.
Calculated::Calculated() : ui::Form("Calculated", FormKind::MdiMaximised) {}

void Calculated::onLoad() {
  setCaption("Dose Rate Projection");
  setDesignSize(10200, 7920);
  SetBackColour(this, kWhite);
  setAutoFillBackground(true);

  // Lowered beneath the other controls; onActivate copies its picture into both frames.
  backgroundPicture_ = Make<Image>(this, "Image1", 1320, 120, 7440, 8640);
  backgroundPicture_->setStretch(true);
  backgroundPicture_->setPicture(AssetPath(QStringLiteral("background.svg")));
  backgroundPicture_->lower();

  // ---- Saturation Index (the bars and the index table)
  indexFrame_ = Make<Frame>(this, "Frame3", 0, 120, 7095, 7335);
  indexFrame_->setCaption("Saturation Index");
  indexPicture_ = Make<Image>(indexFrame_, "Image3", 600, 0, 7440, 8640);
  indexPicture_->setStretch(true);
  // Both builders parent their controls on indexFrame_, so they must run after it exists.
  buildBars();
  buildIndexTable();
  auto* analysisButton = Make<PictureButton>(indexFrame_, "Command4", 5040, 6720, 1695, 495);
  analysisButton->setCaption("Water Analysis");
  analysisButton->setPicture(AssetPath(QStringLiteral("btn-water-analysis.svg")));
  // The two frames take the same rectangle; each button shows the other frame and hides its own.
  connect(analysisButton, &PictureButton::click, this, [this] {
    analysisFrame_->show();
    indexFrame_->hide();
  });

  // ---- Water Analysis (hidden at first, in the same place)
  analysisFrame_ = Make<Frame>(this, "Frame8", 0, 120, 7095, 7335);
  analysisFrame_->setCaption("Water Analysis");
  analysisPicture_ = Make<Image>(analysisFrame_, "Image2", 1320, 0, 7440, 8640);
  analysisPicture_->setStretch(true);
  buildAnalysisTable();
  auto* indexButton = Make<PictureButton>(analysisFrame_, "Command3", 5040, 6720, 1695, 495);
  indexButton->setCaption("Saturation Index");
  indexButton->setPicture(AssetPath(QStringLiteral("btn-saturation-index.svg")));
  connect(indexButton, &PictureButton::click, this, [this] {
    analysisFrame_->hide();
    indexFrame_->show();
  });
  // Hidden at the start so the saturation index shows first.
  analysisFrame_->hide();

  buildSelection();
  buildApplication();

  brineFixedNote_ =
      MakeLabel(this, "Label7", 7200, 5520, 2775, 615,
                "Brine analysis has been fixed. To clear this, click Concentrate Analysis and then Clear",
                Qt::AlignHCenter | Qt::AlignTop);
  brineFixedNote_->setWordWrap(true);
  SetForeColour(brineFixedNote_, kDarkRed);
  // Its visibility is set again on each activation from BrineFixed.
  brineFixedNote_->hide();

  // Under the saturation-index table (or the analysis table), clear of the
  // buttons below it: shown while the design concentrate is beyond reach.
  beyondReachNote_ = MakeLabel(this, "lblBeyondReach", 120, 6360, 6840, 450, "");
  beyondReachNote_->setWordWrap(true);
  SetForeColour(beyondReachNote_, kDarkRed);
  beyondReachNote_->hide();
  // Shown while the last projection's data file could not be written: in the
  // same place, or, while that place says the concentrate is beyond reach,
  // shortened between the buttons below (showDataFileNote).
  dataFileNote_ = MakeLabel(this, "lblDataFile", 120, 6360, 6840, 450, "");
  dataFileNote_->setWordWrap(true);
  SetForeColour(dataFileNote_, kDarkRed);
  dataFileNote_->hide();

  // The buttons that leave the window, with the window each then shows (none for OK).
  struct LeaveButton {
    const char* name;
    int x, y, w;
    const char* caption;
    const char* picture;
    const char* next;
  };
  // Command1's empty next makes closeAndShow close without opening another window.
  const LeaveButton leave[3] = {
      {"Command1", 7800, 6240, 1455, "OK", "btn-ok.svg", ""},
      {"Command5", 7800, 6840, 1455, "Feed Water Analysis", "btn-feed-water-analysis.svg", "RawWater"},
      {"Command6", 240, 6840, 1695, "Concentrate Analysis", "btn-concentrate-analysis.svg", "newbrineWater"}};
  for (const LeaveButton& b : leave) {
    auto* button = Make<PictureButton>(this, b.name, b.x, b.y, b.w, 495);
    button->setCaption(b.caption);
    button->setPicture(AssetPath(b.picture));
    // Copied into a QString so that each lambda keeps its own target after the loop.
    const QString next = b.next;
    connect(button, &PictureButton::click, this, [this, next] { closeAndShow(next); });
  }
}

// The grid starts at x 840 with 960 twips per 20 %: captions run from 0 % at 840 to 120 % at 6600.
// A full bar of 4815 twips ends near the 100 % mark at 5640. Each bar shares its caption's row,
// 240 twips apart from 480 down.
void Calculated::buildBars() {
  auto* box = Make<Shape>(indexFrame_, "Shape2", 840, 360, 5880, 3120);
  box->setFillColour(kWhite);
  box->setBorderColour(kLightGrey);
  for (int k = 0; k < kScalingIndexCount; ++k) {
    barCaptions_[kBarLabel[k]] = MakeLabelAt(indexFrame_, "Label21", kBarLabel[k], 120, 480 + 240 * k, 660,
                                             195, kBarCaption[k], Qt::AlignRight | Qt::AlignTop);
  }
  for (int g = 0; g < 6; ++g) {
    auto* line = MakeAt<LineShape>(indexFrame_, "Line3", g, 0, 0, 0, 0);
    const int x = 1800 + 960 * g;
    line->setLine(x, 360, x, 3480);
    line->setColour(kLightGrey);
  }
  for (int k = 0; k < kScalingIndexCount; ++k) {
    // Bars start with no width; showProjection sizes them.
    bars_[k] = MakeAt<Shape>(indexFrame_, "Shape1", k, 840, 480 + 240 * k, 0, 195);
    bars_[k]->setBorderColour(0x00404040);
  }
  for (int g = 0; g <= 6; ++g) {
    const int x = 840 + 960 * g;
    // barCaptions_ 10..16 hold "0%" to "120%".
    barCaptions_[10 + g] = MakeLabelAt(indexFrame_, "Label21", 10 + g, x - 300, 3480, 600, 240,
                                       QString::number(20 * g) + "%", Qt::AlignHCenter | Qt::AlignTop);
  }
}

void Calculated::buildIndexTable() {
  // nullptr marks the carbonate row. Its caption is Label26(0), kept in carbonateCaption_ because
  // fillTables switches it between LSI and S&DI.
  const char* const rowCaptions[8] = {"CaSO4", nullptr, "BaSO4", "SrSO4", "CaF", "Ca PO4", "CCPP", "MgOH"};
  // Label26(0) is the carbonate row's caption; the others follow it.
  for (int r = 0, next = 1; r < 8; ++r) {
    const int top = 4320 + 240 * r;
    if (rowCaptions[r]) MakeLabelAt(indexFrame_, "Label26", next++, 720, top, 1455, 240, rowCaptions[r]);
    else carbonateCaption_ = MakeLabelAt(indexFrame_, "Label26", 0, 720, top, 1455, 240, "LSI");
  }
  struct Header { int index; const char* caption; const char* tip; };
  const Header headers[4] = {{6, "Raw", kRawTip}, {7, "Balanced", kFeedTip}, {5, "Dosed", kFeedTip},
                             {4, "Reject", kRejectTip}};
  for (int c = 0; c < 4; ++c) {
    auto* h = MakeLabelAt(indexFrame_, "Label17", headers[c].index, kIndexColumns[c], 4080, 1095, 240,
                          headers[c].caption);
    h->setToolTip(headers[c].tip);
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
  }
  // Table rows in screen order: CaSO4, carbonate index, BaSO4, SrSO4, CaF,
  // Ca PO4, CCPP, MgOH.
  const int tableRow[7] = {0, 2, 3, 4, 5, 6, 7};
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 4; ++c) {
      const int cell = kIndexCells[r][c];
      const int top = 4320 + 240 * tableRow[r];
      // Numbers from kAnalysisCell up become Label23 elements in analysisCells_; the rest go into
      // indexCells_.
      if (cell >= kAnalysisCell)
        analysisCells_[cell - kAnalysisCell] =
            MakeLabelAt(indexFrame_, "Label23", cell - kAnalysisCell, kIndexColumns[c], top, 1095, 240, "");
      else
        indexCells_[cell] = MakeLabelAt(indexFrame_, "Label24", cell, kIndexColumns[c], top, 1095, 240, "");
    }
  for (int c = 0; c < 4; ++c)
    analysisCells_[kCarbonateCells[c]] =
        MakeLabelAt(indexFrame_, "Label23", kCarbonateCells[c], kIndexColumns[c], 4320 + 240, 1095, 240, "");
}

void Calculated::buildAnalysisTable() {
  const char* const summary[4] = {"CO2", "pH", "TDS", "Ionic Strength"};
  // Rows 0..15 are ions and 16..19 the summary rows; the last row is twice as tall so that "Ionic
  // Strength" can wrap.
  for (int r = 0; r < 20; ++r) {
    const int top = 480 + 240 * r;
    const QString caption = r < 16 ? QString(kIonCaptions[r]) : QString(summary[r - 16]);
    auto* l = MakeLabelAt(analysisFrame_, "Label25", r, 240, top, 1455, r == 19 ? 480 : 240, caption,
                          Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
  }
  struct Header { int index; const char* caption; const char* tip; };
  const Header headers[4] = {{0, "Raw", kRawTip}, {1, "Feed", "Feed water, with balanced anions and cations"},
                             {2, "Dosed", kFeedTip}, {3, "Reject", kRejectTip}};
  for (int c = 0; c < 4; ++c) {
    auto* h = MakeLabelAt(analysisFrame_, "Label17", headers[c].index, kAnalysisColumns[c], 240, 1095, 240,
                          headers[c].caption);
    h->setToolTip(headers[c].tip);
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
  }
  auto cell = [this](int index, int column, int row) {
    analysisCells_[index] = MakeLabelAt(analysisFrame_, "Label23", index, kAnalysisColumns[column],
                                        480 + 240 * row, 1095, 240, "");
  };
  // Each column numbers its cells as IonIndex plus an offset: raw 0, feed 62, dosed 16, reject 32.
  // fillTables uses the same offsets in base[].
  for (int r = 0; r < 16; ++r) {
    const int k = kIonRows[r];
    cell(k, 0, r);
    cell(62 + k, 1, r);
    cell(16 + k, 2, r);
    cell(32 + k, 3, r);
  }
  // CO2, pH, TDS and ionic strength: raw, feed, dosed, reject (-1: no cell).
  const int summaryCells[4][4] = {{48, -1, 49, 50}, {54, -1, 55, 56}, {82, 58, 84, 81}, {57, 79, 61, 59}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (summaryCells[r][c] >= 0) cell(summaryCells[r][c], c, 16 + r);
}

void Calculated::buildSelection() {
  selectionFrame_ = Make<Frame>(this, "Frame7", 7200, 120, 2775, 2895);
  selectionFrame_->setCaption("Antiscalant Selection");

  productList_ = Make<ComboBox>(selectionFrame_, "Combo1", 120, 240, 2295, 315);
  productList_->setStyle(ComboBox::Style::ListOnly);
  // Each click on the list runs productChange, which ignores an index outside the products.
  connect(productList_, &ComboBox::click, this, [this] { productChange(); });

  dosageFrame_ = Make<Frame>(selectionFrame_, "Frame1", 120, 600, 2295, 855);
  dosageFrame_->setCaption("Antiscalant Dosage");
  feedDose_ = MakeLabel(dosageFrame_, "Label18", 120, 240, 735, 255, "", Qt::AlignRight | Qt::AlignTop);
  doseUnit_ = MakeLabel(dosageFrame_, "Label4", 960, 240, 1095, 255, "ppm");
  brineLevelBox_ = Make<TextBox>(dosageFrame_, "Text2", 120, 480, 615, 195);
  brineLevelBox_->setReadOnly(true);
  brineLevelBox_->hide();
  auto* inBrine = MakeLabelAt(dosageFrame_, "Label2", 1, 960, 480, 1215, 195, "ppm in brine");
  inBrine->hide();

  coagulantNotice_ =
      MakeLabel(selectionFrame_, "Label22", 120, 600, 2535, 975,
                "This product is unavailable as Floccor 6300 is being applied to the feedwater",
                Qt::AlignLeft | Qt::AlignTop);
  coagulantNotice_->setWordWrap(true);
  SetForeColour(coagulantNotice_, kRed);
  coagulantNotice_->hide();

  recoveryFrame_ = Make<Frame>(selectionFrame_, "Frame4", 120, 1560, 1215, 855);
  recoveryFrame_->setCaption("% Recovery");
  recoveryBox_ = Make<TextBox>(recoveryFrame_, "Text1", 240, 290, 375, 375);
  // Disabled for typing: its text comes from the scroll or from maximise, and each change then
  // runs recoveryUpdate.
  recoveryBox_->setEnabled(false);
  recoveryBox_->setAlignment(Qt::AlignCenter);
  QFont bold = recoveryBox_->font();
  bold.setBold(true);
  recoveryBox_->setFont(bold);
  recoveryBox_->setText("75");
  recoveryScroll_ = Make<VScroll>(recoveryFrame_, "VScroll1", 600, 240, 255, 375);
  // Recovery rows 1..99, the span PrepareActivation clamps Recovery to.
  recoveryScroll_->setRange(99, 1);
  recoveryScroll_->setSmallChange(1);
  recoveryScroll_->setLargeChange(1);
  recoveryScroll_->setValue(75);
  // Scroll to text, then through the text's change signal to recoveryUpdate.
  connect(recoveryScroll_, &VScroll::change, this,
          [this] { recoveryBox_->setText(QString::number(recoveryScroll_->value())); });
  connect(recoveryBox_, &TextBox::change, this, [this] { recoveryUpdate(); });

  maximiseButton_ = Make<PictureButton>(selectionFrame_, "Command2", 1440, 1680, 1095, 255);
  maximiseButton_->setCaption("Maximise");
  maximiseButton_->setToolTip("Sets the recovery at the maximum the selected product will allow");
  connect(maximiseButton_, &PictureButton::click, this, [this] { maximise(); });
}

void Calculated::buildApplication() {
  applicationFrame_ = Make<Frame>(this, "Frame5", 7200, 3120, 2775, 2295);
  applicationFrame_->setCaption("Application");
  flowHeading_ = MakeLabel(applicationFrame_, "label1", 120, 240, 2535, 255, "Feed Water Flowrate");
  // The flow and its unit sit in the middle of their row's height, clear of
  // the caption above, which a long flow text would otherwise touch.
  feedFlow_ =
      MakeLabel(applicationFrame_, "Label8", 1080, 360, 855, 255, "0", Qt::AlignRight | Qt::AlignVCenter);
  feedFlowUnit_ =
      MakeLabel(applicationFrame_, "Label11", 2040, 360, 735, 255, "", Qt::AlignLeft | Qt::AlignVCenter);
  dilutionHeading_ = MakeLabel(applicationFrame_, "Label9", 120, 720, 1455, 255, "Product Dilution");
  dilutionBox_ = Make<TextBox>(applicationFrame_, "Text5", 1560, 720, 495, 285);
  dilutionBox_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  dilutionBox_->setFrame(false);
  dilutionBox_->setReadOnly(true);  // shows the dilution; nothing reads it back
  dilutionBox_->setText("100");
  MakeLabelAt(applicationFrame_, "Label10", 1, 2040, 720, 240, 255, "%");
  dilutionScroll_ = Make<VScroll>(applicationFrame_, "VScroll2", 2280, 720, 255, 375);
  // 5..100 in steps of 5, the strengths PrepareActivation snaps AntiscalantTankConc to.
  dilutionScroll_->setRange(100, 5);
  dilutionScroll_->setSmallChange(5);
  dilutionScroll_->setLargeChange(5);
  dilutionScroll_->setValue(100);
  connect(dilutionScroll_, &VScroll::change, this, [this] { dilutionChange(); });
  pumpRateHeading_ = MakeLabel(applicationFrame_, "Label12", 120, 960, 1815, 495, "Dosing Pump Rate",
                               Qt::AlignLeft | Qt::AlignTop);
  pumpRateLitres_ = MakeLabel(applicationFrame_, "Label13", 120, 1320, 855, 255, "0");
  pumpRateLitresUnit_ = MakeLabel(applicationFrame_, "Label14", 1080, 1320, 1095, 255, "l/hour");
  // The litre and gallon labels take one place; onActivate shows one of them by unit system.
  pumpRateGallons_ = MakeLabel(applicationFrame_, "Label15", 120, 1320, 855, 255, "0");
  pumpRateGallonsUnit_ = MakeLabel(applicationFrame_, "Label16", 1080, 1320, 1095, 255, "USGPD");
  pumpRateMl_ = MakeLabel(applicationFrame_, "Label19", 120, 1560, 855, 255, "0");
  pumpRateMlUnit_ = MakeLabel(applicationFrame_, "Label20", 1080, 1560, 1095, 255, "ml/min.");
}

// An index of 0 from AntiscalantProductIndex is taken as product 5.
int Calculated::product() const {
  const int p = AntiscalantProductIndex(State().AntiscalantProduct.num());
  return p != 0 ? p : 5;
}

bool Calculated::MayProject() {
  ProjectState& s = State();
  const std::optional<Refusal> refused = CheckProjectedAnalysis(s);
  // No refusal: the design may be projected and ProjectionDone is left as it is.
  if (!refused) return true;
  // No projection stands for this analysis, whatever was projected before it.
  s.ProjectionDone = 0;
  MsgBox(BoxShown(refused->text), MsgStyle::ExclamationOk, Q(refused->title));
  return false;
}

void Calculated::onActivate() {
  ProjectState& s = State();
  // Cleared so that a window activated again hands over when it is left.
  closing_ = false;
  // The last door: an analysis changed on the way in (a box left as another
  // window took over) is refused here. Nothing is projected or handed over,
  // and the window closes.
  if (!MayProject()) {
    // Set before closeForm so that the deactivation and unload it causes do not hand over results
    // for a refused analysis.
    closing_ = true;
    closeForm();
    return;
  }

  // 1, 2: pictures and captions.
  indexPicture_->setPicture(backgroundPicture_->picture());
  analysisPicture_->setPicture(backgroundPicture_->picture());
  indexFrame_->setCaption("Saturation Index");
  recoveryFrame_->setCaption("% Recovery");
  selectionFrame_->setCaption("Antiscalant Selection");
  applicationFrame_->setCaption("Application");
  flowHeading_->setCaption("Feed Water Flowrate");
  dilutionHeading_->setCaption("Product Dilution");
  pumpRateHeading_->setCaption("Dosing Pump Rate");
  maximiseButton_->setCaption("Maximise");
  doseUnit_->setCaption("ppm");
  dosageFrame_->setCaption("Antiscalant Dosage");
  pumpRateMlUnit_->setCaption("ml/min.");
  pumpRateLitresUnit_->setCaption("l/hour");

  // 3, 4, 7 and the clamps of the design inputs.
  PrepareActivation(s);
  productList_->clear();
  // Item p sits at list index p − 1, as setListIndex(product() − 1) below expects.
  for (int p = 1; p <= kProductCount; ++p) productList_->addItem(Q(Tables().AntiscalantName[p]));

  // 5, 6: units and the fixed-concentrate notice.
  const bool us = s.UnitSystem == UnitsUS;
  pumpRateGallons_->setVisible(us);
  pumpRateGallonsUnit_->setVisible(us);
  pumpRateLitres_->setVisible(!us);
  pumpRateLitresUnit_->setVisible(!us);
  pumpRateMl_->show();
  pumpRateMlUnit_->show();
  brineFixedNote_->setVisible(s.BrineFixed.num() == 1.0);

  // 8: the projection, with the data file in the per-user data folder.
  const RunResult run = RunProjection(s, tables_, std::filesystem::path(DataFolder().toStdString()));
  // Empty unless DataFileNote reports on the file; showDataFileNote reads it together with
  // dataPath_.
  dataNote_ = DataFileNote(run.dataFile);
  dataPath_ = run.dataFile.path;

  // 9..12: the controls take the design recovery, strength and product.
  const double R = s.Recovery.num();
  recoveryScroll_->setValue(RecoveryRow(R));
  dilutionScroll_->setValue(static_cast<int>(s.AntiscalantTankConc.num()));
  // After the run, so BrineAnalysis is the new run's row for the design recovery.
  CopyDesignConcentrate(s, tables_);
  productList_->setListIndex(product() - 1);
  recoveryBox_->setText(Q(NumberText(R)));

  // 13..18.
  doseTexts();
  flowToM3h_ = FlowToM3PerHour(1.0, s.FlowUnit);
  showProjection();
  // Only unit numbers 1..4 have a name; any other shows no unit.
  feedFlowUnit_->setCaption(s.FlowUnit >= 1 && s.FlowUnit <= 4 ? Q(s.FlowUnitNames[s.FlowUnit]) : QString());
  feedFlowText();
  // Run again after feedFlowText, because the rate that showProjection drew used the feed flow
  // from before it.
  pumpRateText();
}

void Calculated::onDeactivate() {
  // Set only on paths that have already handed over or refused.
  if (closing_) return;
  handOver();
  hideForm();
}

void Calculated::onUnload() {
  // Closed some other way than by its buttons (the title bar): the reports
  // still get the design concentrate and the adjusted feed's pH.
  if (!closing_) handOver();
  closing_ = true;
}

void Calculated::handOver() { HandOver(State(), tables_); }

void Calculated::closeAndShow(const QString& next) {
  handOver();
  closing_ = true;
  // Hands over before setting closing_, so the deactivation caused by closing does not hand over
  // again.
  closeForm();
  if (!next.isEmpty()) Forms::show(next);
}

void Calculated::doseTexts() {
  const ProjectState& s = State();
  // The level the projection holds for the selected product at the design recovery's row.
  const double level = s.AntiscalantDose(RecoveryRow(s.Recovery.num()), product()).num();
  const DoseTexts d = MakeDoseTexts(level, s.Recovery.num());
  brineLevelBox_->setText(BoxShown(d.brineLevel));
  feedDose_->setCaption(BoxShown(d.feedDose));
  // The dose as shown ("N.A." is none), which the pump rate stands on.
  shownFeedDose_ = ParseLeadingNumber(d.feedDose);
}

void Calculated::feedFlowText() {
  const ProjectState& s = State();
  // With no text (recovery not above 0), the label and shownFeedFlow_ keep their previous values.
  if (const auto t = FeedFlowText(s.PermeateFlow.num(), s.Recovery.num())) {
    feedFlow_->setCaption(BoxShown(*t));
    shownFeedFlow_ = ParseLeadingNumber(*t);
  }
}

void Calculated::pumpRateText() {
  // The rate from the dose and flow as shown (as their display formats round
  // them, never read back from the labels, whose separators are the
  // locale's); US gallons and ml/min from the unrounded rate.
  const double rate = PumpRateLitresPerHour(shownFeedDose_, shownFeedFlow_, flowToM3h_,
                                            dilutionScroll_->value(), Tables().AntiscalantSG[product()]);
  // Litres per hour to three decimals; the gallon and millilitre figures are taken from the same
  // unrounded rate.
  pumpRateLitres_->setCaption(Fmt(rate, "0.000"));
  pumpRateGallons_->setCaption(Fmt(UsGallonsPerDay(rate), "0.00"));
  pumpRateMl_->setCaption(Fmt(MillilitresPerMinute(rate), "0.00"));
}

void Calculated::showProjection() {
  ProjectState& s = State();
  const int p = product();
  const int row = RecoveryRow(s.Recovery.num());

  // 1. The product's limits at the design recovery.
  PublishProductLimits(s, p, row);

  // 2. The bars.
  for (int k = 0; k < kScalingIndexCount; ++k) {
    const int sc = k + 1;
    // Bar k shows scalant k + 1 against the product's TermHighest limit.
    const ScalingBar bar = MakeScalingBar(s.ScalingValue(row, sc).num(), s.AntiscalantData(p, sc, TermHighest));
    bars_[k]->setFillColour(static_cast<quint32>(bar.red) | (static_cast<quint32>(bar.green) << 8) |
                            (static_cast<quint32>(bar.blue) << 16));
    const int width = static_cast<int>(std::lround(bar.widthTwips));
    Place(bars_[k], 840, 480 + 240 * k, width, 195);
    // A bar rounded to zero width is hidden.
    bars_[k]->setVisible(width > 0);
  }

  // 3, 5. Pump rate.
  pumpRateText();

  // 4. Tables.
  fillTables();

  // 6. Coagulant notice.
  const bool blocked = CoagulantBlocksProduct(p, s.CoagulantProduct);
  coagulantNotice_->setVisible(blocked);
  dosageFrame_->setVisible(!blocked);

  // A design concentrate beyond reach says so.
  const auto beyond = BeyondReachNote(s);
  beyondReachNote_->setCaption(beyond ? BoxShown(*beyond) : QString());
  beyondReachNote_->setVisible(beyond.has_value());
  // Comes last because where the data-file note goes depends on whether beyondReachNote_ is
  // showing.
  showDataFileNote();
}

void Calculated::showDataFileNote() {
  dataFileNote_->setVisible(dataNote_.has_value());
  if (!dataNote_) return;
  // The file's name and the reason are shown as they are written: the note
  // holds no figure of the design.
  const QString note = Q(*dataNote_);
  const QString where = "The data file is \"" + Q(dataPath_) + "\".";
  // With the beyond-reach note hidden, the full reason takes its place; otherwise a short line
  // sits between the lower buttons and the reason moves into the tooltip.
  if (beyondReachNote_->isHidden()) {
    Place(dataFileNote_, 120, 6360, 6840, 450);
    dataFileNote_->setCaption(note);
    dataFileNote_->setToolTip(where);
  } else {
    Place(dataFileNote_, 2055, 6840, 2865, 495);
    dataFileNote_->setCaption("The data file was not written.");
    dataFileNote_->setToolTip(note + "\n" + where);
  }
}

void Calculated::fillTables() {
  ProjectState& s = State();
  const int row = RecoveryRow(s.Recovery.num());
  const AnalysisTables at = FillAnalysisTables(s, row);

  // The same column offsets that buildAnalysisTable numbered the cells with.
  const int base[4] = {0, 62, 16, 32};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k <= 15; ++k) analysisCells_[base[c] + k]->setCaption(Fmt(at.ions[c][k], "0.00"));
  analysisCells_[48]->setCaption(Fmt(at.co2Raw, "0.00"));
  analysisCells_[49]->setCaption(Fmt(at.co2Dosed, "0.00"));
  analysisCells_[50]->setCaption(Fmt(at.co2Reject, "0.0"));
  analysisCells_[54]->setCaption(Fmt(at.phRaw, "0.00"));
  analysisCells_[55]->setCaption(Fmt(at.phDosed, "0.00"));
  analysisCells_[56]->setCaption(Fmt(at.phReject, "0.00"));
  analysisCells_[82]->setCaption(Fmt(at.tds[0], "0.0"));
  analysisCells_[58]->setCaption(Fmt(at.tds[1], "0.0"));
  analysisCells_[84]->setCaption(Fmt(at.tds[2], "0.0"));
  analysisCells_[81]->setCaption(Fmt(at.tds[3], "0.0"));

  // The doubled ampersand makes the label show one "&" instead of marking a shortcut key.
  const QString caption = at.stiffDavies ? QStringLiteral("S&&DI") : QStringLiteral("LSI");
  carbonateCaption_->setCaption(caption);
  // The first bar's caption follows the carbonate index too.
  barCaptions_[0]->setCaption(caption);
  for (int c = 0; c < 4; ++c)
    analysisCells_[kCarbonateCells[c]]->setCaption(Fmt(at.carbonateIndex[c], "0.00"));

  analysisCells_[57]->setCaption(Fmt(at.ionicStrength[0], "0.00"));
  analysisCells_[79]->setCaption(Fmt(at.ionicStrength[1], "0.00"));
  analysisCells_[61]->setCaption(Fmt(at.ionicStrength[2], "0.00"));
  analysisCells_[59]->setCaption(Fmt(at.ionicStrength[3], "0.00"));

  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 4; ++c) {
      const int cell = kIndexCells[r][c];
      Label* l = cell >= kAnalysisCell ? analysisCells_[cell - kAnalysisCell] : indexCells_[cell];
      // CCPP, row 5, shows one decimal; the other rows show two.
      l->setCaption(Fmt(at.saturation[r][c], r == 5 ? "0.0" : "0.00"));
    }
}

void Calculated::productChange() {
  const int index = productList_->listIndex();
  // An index outside the list, such as −1 with nothing selected, changes nothing.
  if (index < 0 || index >= kProductCount) return;
  State().AntiscalantProduct = index + 1;
  doseTexts();
  showProjection();
}

void Calculated::recoveryUpdate() {
  ProjectState& s = State();
  // Takes the leading number of the box's text as the new recovery.
  s.Recovery = ParseLeadingNumber(recoveryBox_->text().toStdString());
  // The projection is not run again; a new recovery reads another row of tables_.
  CopyDesignConcentrate(s, tables_);
  doseTexts();
  feedFlowText();
  pumpRateText();
  showProjection();
}

void Calculated::dilutionChange() {
  dilutionBox_->setText(QString::number(dilutionScroll_->value()));
  // Only the pump rate depends on the tank strength.
  State().AntiscalantTankConc = dilutionScroll_->value();
  pumpRateText();
}

void Calculated::maximise() {
  // The selected product's highest recovery, cut to a whole number.
  const int best = static_cast<int>(State().AntiscalantMaxRecovery[product()].num());
  State().Recovery = best;
  // Setting the text runs recoveryUpdate through the box's change signal. The scroll moves only
  // for a positive recovery.
  recoveryBox_->setText(QString::number(best));
  if (best > 0) recoveryScroll_->setValue(best);
}

void HandOverProjection() {
  // Does nothing when no form named "Calculated" exists.
  if (auto* c = Forms::find<Calculated>(QStringLiteral("Calculated"))) c->handOver();
}

}  // namespace scl

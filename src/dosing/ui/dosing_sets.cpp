/*
 * Builds the Chemical Dosing Summary window: a grid of five chemicals by four rows (product, dose,
 * strength, pump rate), and below it a stack of frames, one per chemical, that all occupy the same
 * rectangle. buildSetFrame makes the identical frames for antiscalant, biocide, dechlorination and
 * pH, and wireSetFrame connects their arrangement options and pump spins to a Show…Dosing
 * procedure. Each procedure reads the frame's controls, passes them to a model function and writes
 * the results through showLines and into grid cells. The coagulant frame is built separately and
 * has no arrangement. Opening relies on setScroll and chooseOption always firing the handlers, so
 * every stored value gets shown and clamped values get stored back. Pump counts reach the project
 * only when closeButton runs.
 */
#include "dosing/ui/dosing_sets.h"

#include <algorithm>
#include <limits>

#include "core/numtext.h"
#include "core/state.h"
#include "core/ui/typed_box.h"
#include "dosing/dechlor_model.h"
#include "dosing/dosing_sets.h"
#include "platform/controls.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl {

using namespace ui;

namespace {


constexpr quint32 kLightCyan = 0x00FFFF80;  // red 128, green 255, blue 255

// The grid: a column of row headings, then one column per chemical, 1695
// twips wide; the heading row, then rows 360 twips apart.
constexpr int kColumnWidth = 1695;
constexpr int kGridLeft = 240;
constexpr int kHeadingTop = 840;
constexpr int kRowTop = 1200;
constexpr int kRowStep = 360;
constexpr int kCellHeight = 300;
// Column 0 starts one column width in, past the row headings: column 0 is at 1935, column 4 at
// 8715, and ColumnLeft(5), at 10410, lies beyond the grid.
int ColumnLeft(int column) { return kGridLeft + kColumnWidth * (column + 1); }

// The frames, all in one place below the grid.
constexpr int kFrameLeft = 120;
constexpr int kFrameTop = 3000;
constexpr int kFrameWidth = 9735;
constexpr int kFrameHeight = 4455;

// The summary's labels stand centred on their height.
constexpr Qt::Alignment kMiddleLeft = Qt::AlignLeft | Qt::AlignVCenter;

// Chemical columns, left to right.
enum Column { ColCoagulant = 0, ColAntiscalant = 1, ColBiocide = 2, ColDechlor = 3, ColAcid = 4 };

// Works on a copy of the widget's font, so face and size are kept; the text is always made bold,
// and underlined only when asked.
void Emphasise(QWidget* w, bool underline) {
  QFont f = w->font();
  f.setBold(true);
  f.setUnderline(underline);
  w->setFont(f);
}

// Tank strength spin from 5 to 100 % in steps of 5, starting at 100.
VScroll* MakeTankScroll(QWidget* parent, const QString& name, int x, int y) {
  auto* s = Make<VScroll>(parent, name, x, y, 255, 375);
  s->setRange(100, 5);  // the up arrow raises the strength
  s->setSmallChange(5);
  s->setLargeChange(5);
  s->setValue(100);
  return s;
}

// The range of 1 to 2 is only a starting range; step 8 of onLoad sets the top to two pumps per
// train.
VScroll* MakePumpScroll(QWidget* parent, const QString& name, int x, int y) {
  auto* s = Make<VScroll>(parent, name, x, y, 255, 375);
  s->setRange(2, 1);  // the up arrow raises the count; the top is set at opening
  s->setSmallChange(1);
  s->setLargeChange(1);
  s->setValue(1);
  return s;
}

// A stored strength as a spin position: anything a file may hold (a huge
// number, a text) comes within reach of the spin, which clamps it further.
int SpinPosition(double v) {
  // The negated test also catches NaN, which goes to -1000 along with anything at or below -1000.
  // Values in between are truncated toward zero, so 37.9 gives 37, and anything above 1000 gives
  // 1000.
  if (!(v > -1000)) return -1000;
  if (v > 1000) return 1000;
  return static_cast<int>(v);
}

// The option's index is the stored arrangement: 0 a set per train, 1 a common set, 2 one pump per
// train with a common tank.
const char* const kArrangements[3] = {"One dosing set per train", "Common dosing set for the plant",
                                      "One pump per train, common tank."};

}  // namespace

ChemDoseSumm::ChemDoseSumm() : ui::Form("ChemDoseSumm", FormKind::MdiMaximised) {}

// Builds every control, connects the handlers, and then opens in numbered steps. The order
// matters: flowToM3h_ and the pH strength list must be set before the first procedure runs, and
// the pump ranges must be set before the stored counts.
void ChemDoseSumm::onLoad() {
  setCaption("Chemical Dosing Summary");
  setDesignSize(11400, 8040);
  SetBackColour(this, kWhite);
  setAutoFillBackground(true);
  SetFont(this, "Arial", 9);

  // The grid comes first, because the frames' procedures write into its cells.
  buildGrid();

  anti_ = buildSetFrame({"Frame1", "Antiscalant", "Option1", "VScroll2", "VScroll1", "Label36", "Label35",
                         {"Label37", "Label38", "Label39", "Label40"}, {"Label47", "Label48", "Label49"},
                         "Label43", "Label41", "Label42", {"Label44", "Label45", "Label46"}});
  bio_ = buildSetFrame({"Frame2", "Biocide", "Option2", "VScroll3", "VScroll4", "Label63", "Label64",
                        {"Label62", "Label61", "Label60", "Label59"}, {"Label52", "Label51", "Label50"},
                        "Label56", "Label58", "Label57", {"Label55", "Label54", "Label53"}});
  // The coagulant frame has its own layout, a pump table and a capacity table by dose, so it is
  // not made by buildSetFrame.
  buildCoagulantFrame();
  dechlor_ = buildSetFrame({"Frame4", "Dechlorination", "Option4", "VScroll8", "VScroll7", "Label81", "Label80",
                            {"Label82", "Label83", "Label84", "Label85"}, {"Label92", "Label93", "Label94"},
                            "Label88", "Label86", "Label87", {"Label89", "Label90", "Label91"}});
  ph_ = buildSetFrame({"Frame5", "pH Correction", "Option5", "VScroll9", "VScroll10", "Label108", "Label109",
                       {"Label107", "Label106", "Label105", "Label104"}, {"Label97", "Label96", "Label95"},
                       "Label101", "Label99", "Label100", {"Label98", "Label102", "Label103"}});
  // Only the pH frame has a strength list; it is added to that frame after the frame is built.
  phStrengthList_ = Make<ComboBox>(ph_.frame, "Combo1", 3360, 300, 2775, 315);
  phStrengthList_->setStyle(ComboBox::Style::ListOnly);

  // Handlers: arrangement options, pump counts and tank strengths.
  wireSetFrame(anti_, ArrAntiscalant, &ChemDoseSumm::ShowAntiscalantDosing);
  // For each frame, an option click stores its index in the given arrangement slot and a pump
  // change reruns the same procedure.
  wireSetFrame(bio_, ArrBiocide, &ChemDoseSumm::ShowBiocideDosing);
  wireSetFrame(dechlor_, ArrDechlor, &ChemDoseSumm::ShowDechlorDosing);
  wireSetFrame(ph_, ArrPhCorrection, &ChemDoseSumm::ShowPhCorrectionDosing);
  // The coagulant has no arrangement options to connect; only its pump count reruns its procedure.
  connect(coagPumps_, &VScroll::change, this, [this] { ShowCoagulantDosing(); });
  connect(anti_.tank, &VScroll::change, this, [this] { antiscalantTankChange(); });
  connect(bio_.tank, &VScroll::change, this, [this] { biocideTankChange(); });
  connect(coagTank_, &VScroll::change, this, [this] { coagulantTankChange(); });
  connect(dechlor_.tank, &VScroll::change, this, [this] { dechlorTankChange(); });
  connect(ph_.tank, &VScroll::change, this, [this] { phTankChange(); });
  connect(phStrengthList_, &ComboBox::click, this, [this] {
    // The stored row is the list position shifted by strengthRowOffset_, which opening sets from
    // the pH chemical's kind. With an offset of 2, picking the second entry (index 1) stores row
    // 3.
    State().PhStrengthRow = static_cast<int16_t>(phStrengthList_->listIndex() + strengthRowOffset_);
    ShowPhCorrectionDosing();
  });
  // heading_ is indexed by chemical number, the same order headingClick uses, not by the grid's
  // column order.
  for (int c = 0; c < 5; ++c) connect(heading_[c], &Label::click, this, [this, c] { headingClick(c); });

  doneButton_ = Make<PictureButton>(this, "Command1", 9960, 6960, 1215, 495);
  doneButton_->setCaption("Done");
  doneButton_->setPicture(AssetPath(QStringLiteral("btn-done.svg")));
  // Done goes through closeButton, so the pump counts are stored before the window closes.
  connect(doneButton_, &PictureButton::click, this, [this] { closeButton(); });

  // ---- Opening.
  ProjectState& s = State();
  const bool us = s.UnitSystem == UnitsUS;

  // 1. The frames share one place; the antiscalant's lies on top, then the
  // coagulant's, the dechlorination's, the biocide's and the pH correction's.
  for (Frame* f : {ph_.frame, bio_.frame, dechlor_.frame, coagFrame_, anti_.frame}) {
    Place(f, kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
    // Opaque, so that only the topmost frame on show is seen.
    SetBackColour(f, kWhite);
    f->setAutoFillBackground(true);
    f->raise();
  }
  doneButton_->raise();

  // 2, 3. Flow factor and unit captions.
  flowToM3h_ = FlowToM3hFor(s.FlowUnit);
  for (Label* l : {anti_.unit, bio_.unit, dechlor_.unit, ph_.unit}) l->setCaption(us ? "Gallons" : "Litres");
  coagCapacityCaption_->setCaption(us ? "Tank Capacity Gallons" : "Tank Capacity Litres");
  for (Label* l : coagFlowUnits_) l->setCaption(us ? "USGPD" : "l/hour");

  // 4..7. The pH chemical and its strengths.
  const int kind = PhChemicalKind(s);
  strengthRowOffset_ = StrengthRowOffset(kind);
  phStrengthList_->clear();
  for (const std::string& item : StrengthListItems(kind)) phStrengthList_->addItem(Q(item));
  phStrengthList_->setListIndex(
      StrengthListIndex(s.PhStrengthRow, strengthRowOffset_, phStrengthList_->listCount()));
  ShowPhCorrectionDosing();

  // 8. Pump counts: 1 up to two pumps a train, and no more than a stored
  // count can hold.
  const int trains = TrainsOf(s);
  // Two pumps per train, capped at the largest int16_t, because closeButton stores the counts in
  // that type. With 3 trains the spins run from 1 to 6.
  const int mostPumps = std::min(2 * trains, static_cast<int>(std::numeric_limits<int16_t>::max()));
  const int pumpSlots[5] = {PumpAntiscalant, PumpBiocide, PumpCoagulant, PumpDechlor, PumpPhCorrection};
  VScroll* const pumpScrolls[5] = {anti_.pumps, bio_.pumps, coagPumps_, dechlor_.pumps, ph_.pumps};
  for (int i = 0; i < 5; ++i) {
    // The range is set before the stored count, so a count outside 1..mostPumps is clamped.
    // setScroll then runs the frame's procedure either way.
    pumpScrolls[i]->setRange(mostPumps, 1);
    setScroll(pumpScrolls[i], s.PumpCount[pumpSlots[i]]);
  }

  // 9. Flow lines.
  const DosingFlowLines flows = MakeDosingFlowLines(s);
  permeateFlow_->setCaption(BoxShown(flows.permeate));
  feedFlow_->setCaption(BoxShown(flows.feed));
  // Per-train lines are shown only when the model gives them, and their captions are written only
  // then.
  permeatePerTrain_->setVisible(flows.perTrain);
  feedPerTrain_->setVisible(flows.perTrain);
  if (flows.perTrain) {
    permeatePerTrain_->setCaption(BoxShown(flows.permeatePerTrain));
    feedPerTrain_->setCaption(BoxShown(flows.feedPerTrain));
  }

  // 10, 11. Products and doses.
  acidProduct_->setCaption(BoxShown(PhProductCell(s)));
  acidDose_->setCaption(BoxShown(PhDoseCell(s)));
  // chooseOption stores the arrangement (an invalid one as 0) and runs ShowPhCorrectionDosing.
  if (PhCorrectionOf(s) != 0) chooseOption(ph_, s.DosingArrangement[ArrPhCorrection]);
  antiscalantProduct_->setCaption(BoxShown(AntiscalantProductCell(s)));
  coagulantProduct_->setCaption(BoxShown(CoagulantProductCell(s)));
  biocideProduct_->setCaption(BoxShown(BiocideProductCell(s)));
  dechlorProduct_->setCaption(BoxShown(DechlorProductCell(s)));
  dechlorDose_->setCaption(BoxShown(DechlorDoseCell(s)));
  biocideDose_->setCaption(BoxShown(BiocideDoseCell(s)));
  coagulantDose_->setCaption(BoxShown(CoagulantDoseCell(s)));

  // 12. Only "Biozan MT2" is made up here at a strength of the user's choice.
  bio_.tank->setVisible(BiocideCodeOf(s) == 3);

  // 13. Tank strengths.
  biocideStrength_->setCaption(BoxShown(StrengthCell(s.BiocideTankConc.num())));
  // setScroll fires the change handler, which stores the spin's clamped position back into the
  // project. A stored strength outside 5..100 is therefore saved clamped, and the same happens for
  // the spins below.
  setScroll(coagTank_, s.CoagulantTankConc);
  coagulantStrength_->setCaption(BoxShown(StrengthCell(coagTank_->value())));
  setScroll(anti_.tank, SpinPosition(s.AntiscalantTankConc.num()));
  antiscalantStrength_->setCaption(BoxShown(StrengthCell(anti_.tank->value())));
  setScroll(dechlor_.tank, s.DechlorTankConc);
  dechlorStrength_->setCaption(BoxShown(StrengthCell(dechlor_.tank->value())));
  // biocideTankChange then rewrites both biocide strength captions from the spin, replacing the
  // unclamped number written at 953.
  setScroll(bio_.tank, SpinPosition(s.BiocideTankConc.num()));
  setScroll(ph_.tank, s.PhTankConc);

  // 14..16. Arrangements.
  if (BiocideCodeOf(s) > 0) chooseOption(bio_, s.DosingArrangement[ArrBiocide]);
  // The coagulant has no options to choose; its procedure is run directly.
  if (CoagulantCodeOf(s) > 0) ShowCoagulantDosing();
  // Dechlorination's arrangement is chosen even when no dechlorination product is in use; its
  // frame is hidden in step 17.
  chooseOption(dechlor_, s.DosingArrangement[ArrDechlor]);

  // 17. The frames of the chemicals in use.
  bio_.frame->setVisible(BiocideCodeOf(s) != 0);
  coagFrame_->setVisible(CoagulantCodeOf(s) != 0);
  ph_.frame->setVisible(PhCorrectionOf(s) != 0);
  dechlor_.frame->setVisible(DechlorCodeOf(s) != 0);

  // 18. Sodium metabisulphite is made up at 40 % at most.
  dechlor_.tank->setRange(DechlorMaxStrength(DechlorCodeOf(s)), 5);

  // 19. The antiscalant, when the projection gives it a dose.
  if (!antiscalantValid()) {
    anti_.frame->hide();
    antiscalantDose_->setCaption("n/a");
  } else {
    antiscalantDose_->setCaption(BoxShown(AntiscalantDoseCell(s)));
    chooseOption(anti_, s.DosingArrangement[ArrAntiscalant]);
    ShowAntiscalantDosing();
    Move(headingMarker_, ColumnLeft(ColAntiscalant), kHeadingTop);
  }

  // 20. Of the frames in use only the topmost is seen: the ones beneath are
  // hidden too, so that neither Tab nor the arrow keys reach controls the
  // user cannot see and change what the report prints.
  hideCoveredFrames();
}

// Goes through the frames in their stacking order, top first. The first frame on show stays
// visible and every later one is hidden. Example: antiscalant n/a, coagulant unused,
// dechlorination in use, so biocide and pH are hidden.
void ChemDoseSumm::hideCoveredFrames() {
  bool covered = false;
  for (Frame* f : {anti_.frame, coagFrame_, dechlor_.frame, bio_.frame, ph_.frame}) {
    if (f->isHidden()) continue;
    if (covered) f->hide();
    covered = true;
  }
}

// ---------------------------------------------------------------- building

void ChemDoseSumm::buildGrid() {
  permeateFlow_ = MakeLabel(this, "Label33", 240, 120, 4815, 255, QString(), kMiddleLeft);
  permeatePerTrain_ = MakeLabel(this, "Label34", 240, 420, 4815, 255, QString(), kMiddleLeft);
  feedFlow_ = MakeLabel(this, "Label31", 5400, 120, 4815, 255, QString(), kMiddleLeft);
  feedPerTrain_ = MakeLabel(this, "Label32", 5400, 420, 4815, 255, QString(), kMiddleLeft);

  // The marker lies beneath the headings' texts; it starts beside the grid.
  headingMarker_ = Make<Shape>(this, "Shape22", ColumnLeft(5) + 120, kHeadingTop, kColumnWidth, kCellHeight);
  headingMarker_->setFillColour(kLightCyan);
  headingMarker_->setBorderColour(kLightCyan);

  auto* corner = MakeLabel(this, "Label17", kGridLeft, kHeadingTop, kColumnWidth, kCellHeight, "Chemical", kMiddleLeft);
  Emphasise(corner, true);
  // Chemical headings, by column: Label2, Label1, Label3, Label4, Label5.
  const char* const headingNames[5] = {"Label2", "Label1", "Label3", "Label4", "Label5"};
  const char* const headingCaptions[5] = {"Coagulant", "Antiscalant", "Biocide", "Dechlorination", "Acid"};
  Label* byColumn[5];
  for (int c = 0; c < 5; ++c) {
    byColumn[c] = MakeLabel(this, headingNames[c], ColumnLeft(c), kHeadingTop, kColumnWidth, kCellHeight,
                            headingCaptions[c], kMiddleLeft);
    Emphasise(byColumn[c], false);
  }
  // heading_ by the chemical's number in its name: Label1 .. Label5.
  heading_[0] = byColumn[ColAntiscalant];
  heading_[1] = byColumn[ColCoagulant];
  heading_[2] = byColumn[ColBiocide];
  heading_[3] = byColumn[ColDechlor];
  heading_[4] = byColumn[ColAcid];

  const char* const rowNames[4] = {"Label18", "Label19", "Label6", "Label20"};
  const char* const rowCaptions[4] = {"Product", "Dose Rate", "Conc.", "Pump Rate"};
  for (int r = 0; r < 4; ++r)
    Emphasise(MakeLabel(this, rowNames[r], kGridLeft, kRowTop + kRowStep * r, kColumnWidth, kCellHeight, rowCaptions[r],
                        kMiddleLeft),
              true);

  // Cells by row (product, dose, strength, pump rate) and column (coagulant, antiscalant, biocide,
  // dechlorination, acid): the cell's name, and the member that keeps it.
  const char* const cellNames[4][5] = {{"Label10", "Label9", "Label11", "Label12", "Label13"},
                                       {"Label26", "Label27", "Label25", "Label24", "Label23"},
                                       {"Label15", "Label16", "Label14", "Label8", "Label7"},
                                       {"Label29", "Label30", "Label28", "Label22", "Label21"}};
  // Each entry points at the member that receives the matching label from cellNames.
  Label** const cells[4][5] = {
      {&coagulantProduct_, &antiscalantProduct_, &biocideProduct_, &dechlorProduct_, &acidProduct_},
      {&coagulantDose_, &antiscalantDose_, &biocideDose_, &dechlorDose_, &acidDose_},
      {&coagulantStrength_, &antiscalantStrength_, &biocideStrength_, &dechlorStrength_, &acidStrength_},
      {&coagulantRate_, &antiscalantRate_, &biocideRate_, &dechlorRate_, &acidRate_}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c)
      *cells[r][c] = MakeLabel(this, cellNames[r][c], ColumnLeft(c), kRowTop + kRowStep * r, kColumnWidth, kCellHeight,
                               QString(), kMiddleLeft);
  // This text remains until an antiscalant tank change with a valid dose replaces it.
  antiscalantRate_->setCaption(BoxShown("0.0 l/hour"));
}

ChemDoseSumm::SetFrame ChemDoseSumm::buildSetFrame(const SetFrameNames& n) {
  SetFrame f;
  f.frame = Make<Frame>(this, n.frame, kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
  f.frame->setCaption(n.caption);
  QWidget* p = f.frame;

  MakeLabel(p, n.tankCaption, 240, 360, 1695, 255, "Tank Concentration", kMiddleLeft);
  f.strength = MakeLabel(p, n.strength, 1980, 360, 615, 255, "100%", kMiddleLeft);
  f.tank = MakeTankScroll(p, n.tank, 2640, 300);

  for (int i = 0; i < 3; ++i) {
    f.option[i] = MakeAt<OptionButton>(p, n.option, i, 240, 840 + 360 * i, 3855, 300);
    f.option[i]->setCaption(kArrangements[i]);
  }
  // A set per train is checked until opening chooses the stored arrangement.
  f.option[0]->setValue(true);

  // In a common set the count stands alone, the spin beside it and the
  // rating line after that; otherwise the pump line runs across them.
  f.pumpLine = MakeLabel(p, n.lines[0], 240, 2040, 6255, 255, QString(), kMiddleLeft);
  f.pumps = MakePumpScroll(p, n.pumps, 600, 1980);
  f.ratingLine = MakeLabel(p, n.lines[1], 960, 2040, 5535, 255, QString(), kMiddleLeft);
  f.oneTrainLine = MakeLabel(p, n.lines[2], 240, 2520, 6255, 255, QString(), kMiddleLeft);
  f.allPumpsLine = MakeLabel(p, n.lines[3], 240, 2820, 6255, 255, QString(), kMiddleLeft);
  // These stay hidden until showLines is given a common set.
  for (QWidget* w : {static_cast<QWidget*>(f.pumps), static_cast<QWidget*>(f.ratingLine),
                     static_cast<QWidget*>(f.oneTrainLine), static_cast<QWidget*>(f.allPumpsLine)})
    w->hide();

  MakeLabel(p, n.capacityCaption, 6840, 360, 1695, 255, "Tank Capacity", kMiddleLeft);
  MakeLabel(p, n.daysCaption, 6840, 720, 855, 255, "Days", kMiddleLeft);
  f.unit = MakeLabel(p, n.unit, 7800, 720, 1095, 255, "Litres", kMiddleLeft);
  const char* const days[3] = {"1", "7", "30"};
  for (int d = 0; d < 3; ++d) {
    MakeLabel(p, n.dayCaptions[d], 6840, 1080 + 360 * d, 855, 255, days[d], kMiddleLeft);
    // The capacity cells match the 1, 7 and 30 day captions by index.
    f.capacity[d] = MakeLabel(p, n.capacity[d], 7800, 1080 + 360 * d, 1095, 255, QString(), kMiddleLeft);
  }
  return f;
}

void ChemDoseSumm::buildCoagulantFrame() {
  coagFrame_ = Make<Frame>(this, "Frame3", kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
  coagFrame_->setCaption("Coagulant");
  QWidget* p = coagFrame_;

  MakeLabel(p, "Label79", 240, 360, 1695, 255, "Tank Concentration", kMiddleLeft);
  coagStrength_ = MakeLabel(p, "Label78", 1980, 360, 615, 255, "100%", kMiddleLeft);
  coagTank_ = MakeTankScroll(p, "VScroll6", 2640, 300);

  // The coagulant is always dosed by a common set: its arrangement options
  // exist but stay hidden.
  for (int i = 0; i < 3; ++i) {
    auto* o = MakeAt<OptionButton>(p, "Option3", i, 240, 840 + 360 * i, 3855, 300);
    o->setCaption(kArrangements[i]);
    o->setValue(i == 1);
    o->hide();
  }

  coagPumpCount_ = MakeLabel(p, "Label77", 240, 840, 375, 255, QString(), kMiddleLeft);
  coagPumps_ = MakePumpScroll(p, "VScroll5", 600, 780);
  coagRatingLine_ = MakeLabel(p, "Label76", 960, 840, 5535, 255, QString(), kMiddleLeft);

  // The Min, Avg and Max dose columns; both tables below share these left edges.
  const int columnLeft[3] = {3240, 4440, 5640};
  const char* const doses[3] = {"Min Dose", "Avg Dose", "Max Dose"};
  for (int c = 0; c < 3; ++c)
    Emphasise(MakeLabelAt(p, "Label68", c, columnLeft[c], 1260, 1095, 255, doses[c], kMiddleLeft), false);

  // Pump flows: with one train running, then with all trains running.
  MakeLabelAt(p, "Label70", 0, 240, 1530, 2895, 255, "One train running", kMiddleLeft);
  MakeLabelAt(p, "Label70", 1, 240, 2340, 2895, 255, "All trains running", kMiddleLeft);
  struct Row { const char* caption; const char* name; const char* cells; int top; };
  // Rows 0 and 1 are for one train running, rows 2 and 3 for all trains; each row's cells form an
  // array indexed by dose column.
  const Row rows[4] = {{"One Pump", "Label75", "Label110", 1800},
                       {"All Pumps", "Label74", "Label111", 2070},
                       {"One Pump", "Label114", "Label112", 2610},
                       {"All Pumps", "Label115", "Label113", 2880}};
  for (int r = 0; r < 4; ++r) {
    MakeLabel(p, rows[r].name, 480, rows[r].top, 2655, 255, rows[r].caption, kMiddleLeft);
    for (int c = 0; c < 3; ++c)
      coagFlows_[r][c] =
          MakeLabelAt(p, rows[r].cells, c, columnLeft[c], rows[r].top, 1095, 255, QString(), kMiddleLeft);
    // One unit label per flow row; opening sets it to USGPD or l/hour.
    coagFlowUnits_[r] = MakeLabelAt(p, "Label71", r, 6840, rows[r].top, 1095, 255, "l/hour", kMiddleLeft);
  }

  coagCapacityCaption_ = MakeLabel(p, "Label73", 240, 3240, 2895, 255, "Tank Capacity Litres", kMiddleLeft);
  const char* const days[3] = {"1 Day", "7 Days", "30 Days"};
  const char* const capacityNames[3] = {"Label67", "Label66", "Label65"};
  for (int d = 0; d < 3; ++d) {
    const int top = 3510 + 270 * d;
    MakeLabelAt(p, "Label69", d, 480, top, 2655, 255, days[d], kMiddleLeft);
    for (int c = 0; c < 3; ++c)
      coagCapacity_[d][c] = MakeLabelAt(p, capacityNames[d], c, columnLeft[c], top, 1095, 255, QString(), kMiddleLeft);
  }
}

// Each lambda captures the slot and the member-function pointer by value, so every frame calls its
// own procedure.
void ChemDoseSumm::wireSetFrame(SetFrame& f, int arrangementSlot, void (ChemDoseSumm::*procedure)()) {
  for (int i = 0; i < 3; ++i)
    connect(f.option[i], &OptionButton::click, this, [this, i, arrangementSlot, procedure] {
      State().DosingArrangement[arrangementSlot] = static_cast<int16_t>(i);
      (this->*procedure)();
    });
  connect(f.pumps, &VScroll::change, this, [this, procedure] { (this->*procedure)(); });
}

// ---------------------------------------------------------------- helpers

int ChemDoseSumm::arrangementOf(const SetFrame& f) {
  // Returns the first checked option; if none is checked it returns ArrangeSetPerTrain.
  for (int i = 0; i < 3; ++i)
    if (f.option[i]->value()) return i;
  return ArrangeSetPerTrain;
}

void ChemDoseSumm::showLines(SetFrame& f, const DosingSetLines& lines) {
  f.pumpLine->setCaption(BoxShown(lines.pumpLine));
  // Only a common set writes the rating, one-train and all-pumps lines.
  if (lines.common) {
    f.ratingLine->setCaption(BoxShown(lines.ratingLine));
    f.oneTrainLine->setCaption(BoxShown(lines.oneTrainLine));
    f.allPumpsLine->setCaption(BoxShown(lines.allPumpsLine));
  }
  // Hidden lines keep their last text.
  for (QWidget* w : {static_cast<QWidget*>(f.pumps), static_cast<QWidget*>(f.ratingLine),
                     static_cast<QWidget*>(f.oneTrainLine), static_cast<QWidget*>(f.allPumpsLine)})
    w->setVisible(lines.common);
  // The three capacities are always rewritten.
  for (int d = 0; d < 3; ++d) f.capacity[d]->setCaption(BoxShown(lines.capacity[d]));
}

void ChemDoseSumm::setScroll(VScroll* s, int value) {
  const int before = s->value();
  s->setValue(value);
  // When the position does not move, for example a stored count of 1 on a spin already at 1,
  // change is emitted by hand, so the handler runs on every call.
  if (s->value() == before) emit s->change();
}

void ChemDoseSumm::chooseOption(const SetFrame& f, int index) {
  // A stored arrangement that is none of the three counts as a set per train.
  OptionButton* o = f.option[index >= 0 && index <= 2 ? index : 0];
  // An option that is already checked gets a click emitted by hand, so its handler still stores
  // the index and runs the procedure.
  if (o->value()) emit o->click();
  else o->setValue(true);
}

// Worked out again from the project state on every call.
bool ChemDoseSumm::antiscalantValid() const { return AntiscalantFeedDose(State()).valid; }

// ---------------------------------------------------------------- frame procedures

void ChemDoseSumm::ShowAntiscalantDosing() {
  // The arrangement, strength and pump count come from the frame's controls, not from the project.
  showLines(anti_, AntiscalantDosingSet(State(), flowToM3h_, arrangementOf(anti_), anti_.tank->value(),
                                        anti_.pumps->value()));
}

void ChemDoseSumm::ShowBiocideDosing() {
  const BiocideDosingSetResult r =
      BiocideDosingSet(State(), flowToM3h_, arrangementOf(bio_), bio_.tank->value(), bio_.pumps->value());
  // The biocide procedure also updates the grid's dose and rate cells.
  biocideDose_->setCaption(BoxShown(r.doseCell));
  showLines(bio_, r.lines);
  biocideRate_->setCaption(BoxShown(r.rateCell));
}

void ChemDoseSumm::ShowCoagulantDosing() {
  const CoagulantDosingSetResult r =
      CoagulantDosingSet(State(), flowToM3h_, coagTank_->value(), coagPumps_->value());
  coagulantRate_->setCaption(BoxShown(r.gridRate));
  coagPumpCount_->setCaption(BoxShown(r.pumpCount));
  coagRatingLine_->setCaption(BoxShown(r.ratingLine));
  for (int c = 0; c < 3; ++c) {
    // The result is indexed by dose column first, the labels by row first: r.flows[c][row] goes to
    // coagFlows_[row][c], and r.capacity[c][d] to coagCapacity_[d][c].
    for (int row = 0; row < 4; ++row) coagFlows_[row][c]->setCaption(BoxShown(r.flows[c][row]));
    for (int d = 0; d < 3; ++d) coagCapacity_[d][c]->setCaption(BoxShown(r.capacity[c][d]));
  }
}

void ChemDoseSumm::ShowPhCorrectionDosing() {
  // The same list-to-row shift as the list's click handler at 875.
  const int row = phStrengthList_->listIndex() + strengthRowOffset_;
  const PhDosingSetResult r = PhCorrectionDosingSet(State(), flowToM3h_, row, arrangementOf(ph_),
                                                    ph_.tank->value(), ph_.pumps->value());
  showLines(ph_, r.lines);
  acidStrength_->setCaption(BoxShown(r.concCell));
  acidRate_->setCaption(BoxShown(r.rateCell));
}

void ChemDoseSumm::ShowDechlorDosing() {
  showLines(dechlor_, DechlorDosingSet(State(), flowToM3h_, arrangementOf(dechlor_), dechlor_.tank->value(),
                                       dechlor_.pumps->value()));
}

// ---------------------------------------------------------------- events

void ChemDoseSumm::headingClick(int chemical) {
  const ProjectState& s = State();
  // By the heading's number: 1 antiscalant, 2 coagulant, 3 biocide,
  // 4 dechlorination, 5 acid.
  Frame* frames[5] = {anti_.frame, coagFrame_, bio_.frame, dechlor_.frame, ph_.frame};
  // An index outside 0..4 or a chemical not in use leaves the frames and the marker as they are.
  const bool inUse[5] = {antiscalantValid(), CoagulantCodeOf(s) > 0, BiocideCodeOf(s) > 0, DechlorCodeOf(s) > 0,
                         PhCorrectionOf(s) > 0};
  if (chemical < 0 || chemical > 4 || !inUse[chemical]) return;
  for (int i = 0; i < 5; ++i)
    if (i != chemical) frames[i]->hide();
  frames[chemical]->show();
  switch (chemical) {
    case 0: ShowAntiscalantDosing(); break;
    case 1: ShowCoagulantDosing(); break;
    case 2: ShowBiocideDosing(); break;
    case 3: ShowDechlorDosing(); break;
    default: ShowPhCorrectionDosing(); break;
  }
  // The marker moves to the clicked heading's left edge and keeps its own height.
  Move(headingMarker_, TwipsGeometry(heading_[chemical]).x(), TwipsGeometry(headingMarker_).y());
}

void ChemDoseSumm::closeButton() {
  ProjectState& s = State();
  // Pump counts are written to the project only here; moving a spin only redraws its frame.
  s.PumpCount[PumpAntiscalant] = static_cast<int16_t>(anti_.pumps->value());
  s.PumpCount[PumpBiocide] = static_cast<int16_t>(bio_.pumps->value());
  s.PumpCount[PumpCoagulant] = static_cast<int16_t>(coagPumps_->value());
  s.PumpCount[PumpDechlor] = static_cast<int16_t>(dechlor_.pumps->value());
  s.PumpCount[PumpPhCorrection] = static_cast<int16_t>(ph_.pumps->value());
  closeForm();
}

void ChemDoseSumm::antiscalantTankChange() {
  const int v = anti_.tank->value();
  antiscalantStrength_->setCaption(BoxShown(StrengthCell(v)));
  anti_.strength->setCaption(BoxShown(StrengthCell(v)));
  // With no valid antiscalant dose, the grid's rate keeps its text.
  if (antiscalantValid()) antiscalantRate_->setCaption(BoxShown(AntiscalantRateCell(State(), flowToM3h_, v)));
  // Stored before the procedure runs, unlike the biocide, whose store follows its procedure.
  State().AntiscalantTankConc = v;
  ShowAntiscalantDosing();
}

void ChemDoseSumm::biocideTankChange() {
  const int v = bio_.tank->value();
  biocideStrength_->setCaption(BoxShown(StrengthCell(v)));
  bio_.strength->setCaption(BoxShown(StrengthCell(v)));
  ShowBiocideDosing();  // reads the scroll itself; the store follows
  State().BiocideTankConc = v;
}

void ChemDoseSumm::coagulantTankChange() {
  const int v = coagTank_->value();
  coagulantStrength_->setCaption(BoxShown(StrengthCell(v)));
  coagStrength_->setCaption(BoxShown(StrengthCell(v)));
  State().CoagulantTankConc = static_cast<int16_t>(v);
  ShowCoagulantDosing();
}

void ChemDoseSumm::dechlorTankChange() {
  const int v = dechlor_.tank->value();
  dechlorStrength_->setCaption(BoxShown(StrengthCell(v)));
  dechlor_.strength->setCaption(BoxShown(StrengthCell(v)));
  // The grid's dechlorination rate is worked out from the new strength before that strength is
  // stored.
  dechlorRate_->setCaption(BoxShown(DechlorRateCell(State(), flowToM3h_, v)));
  State().DechlorTankConc = static_cast<int16_t>(v);
  ShowDechlorDosing();
}

void ChemDoseSumm::phTankChange() {
  const int v = ph_.tank->value();
  ph_.strength->setCaption(BoxShown(StrengthCell(v)));
  // The grid's acid strength is not written here; ShowPhCorrectionDosing writes it from its
  // concCell.
  State().PhTankConc = static_cast<int16_t>(v);
  ShowPhCorrectionDosing();
}

}  // namespace scl

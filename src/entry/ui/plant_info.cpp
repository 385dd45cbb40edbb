#include "entry/ui/plant_info.h"

#include "core/ui/main_scl.h"
#include "core/state.h"
#include "core/ui/form_names.h"
#include "core/ui/typed_box.h"
#include "entry/plant_info.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {

constexpr int kRowH = 375;  // twips: one line of 12 pt bold text with its border

// Whether two states of the window's entries would store the same.
bool SameEntries(const PlantInfoEntry& a, const PlantInfoEntry& b) {
  return a.title == b.title && a.note == b.note && a.preparedBy == b.preparedBy &&
         a.waterSourceText == b.waterSourceText && a.flowText == b.flowText &&
         a.splitTrainsText == b.splitTrainsText && a.sizedTrainsText == b.sizedTrainsText &&
         a.perTrain == b.perTrain && a.unitIndex == b.unitIndex;
}

}  // namespace

PlantInfo::PlantInfo() : Form("PlantInfo", FormKind::MdiMaximised) {}

void PlantInfo::onLoad() {
  setCaption("Plant Information");
  setDesignSize(8400, 8200);
  SetBackColour(this, kWhite);
  SetFont(this, "Arial", 12, true);

  // The background picture lies behind every control.
  backgroundPicture_ = Make<Image>(this, "Image1", 720, 0, 7356, 7769);
  backgroundPicture_->setStretch(true);
  backgroundPicture_->lower();

  auto label = [this](const char* name, int x, int y, int w) {
    // As tall as the box beside it and centred in it, so the caption stands
    // on the baseline of the box's text.
    auto* l = Make<Label>(this, name, x, y, w, kRowH);
    l->setTransparent(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  titleCaption_ = label("Label1", 960, 360, 2900);
  titleBox_ = Make<TextBox>(this, "PName", 3960, 360, 3855, kRowH);
  titleBox_->setSelectOnFocus(25);
  notesCaption_ = label("Label5", 960, 1080, 2900);
  notesBox_ = Make<TextBox>(this, "Text5", 3960, 1080, 3855, kRowH);
  auto* flowCaption = label("Label4", 960, 1920, 2900);
  flowBox_ = Make<TextBox>(this, "FRate", 3960, 1920, 1455, kRowH);
  flowBox_->setAlignment(Qt::AlignRight);
  flowBox_->setSelectOnFocus(15);
  inputUnits_ = Make<ComboBox>(this, "InputUnits", 5760, 1920, 2055, kRowH);
  inputUnits_->setStyle(ComboBox::Style::ListOnly);

  splitOption_ = MakeAt<OptionButton>(this, "Option1", 0, 2040, 2520, 2220, kRowH);
  trainsSplitBox_ = Make<TextBox>(this, "Text1", 4320, 2520, 375, kRowH);
  trainsSplitBox_->setAlignment(Qt::AlignRight);
  trainsSplitBox_->setSelectOnFocus(5);
  auto* trainsCaption = label("Label6", 4800, 2520, 1200);
  sizedOption_ = MakeAt<OptionButton>(this, "Option1", 1, 2040, 3000, 1500, kRowH);
  trainsSizedBox_ = Make<TextBox>(this, "Text2", 3600, 3000, 375, kRowH);
  trainsSizedBox_->setAlignment(Qt::AlignRight);
  auto* trainsSizeCaption = label("Label7", 4080, 3000, 3000);

  auto* membraneCaption = label("Label8", 840, 3840, 2900);
  membraneType_ = Make<ComboBox>(this, "Combo1", 3840, 3840, 3855, kRowH);
  auto* waterSourceCaption = label("Label3", 840, 4560, 2900);
  waterSource_ = Make<ComboBox>(this, "WaterSource", 3840, 4560, 3855, kRowH);
  auto* preparedByCaption = label("Label2", 840, 5160, 2900);
  preparedByBox_ = Make<TextBox>(this, "Designname", 3840, 5160, 3855, kRowH);
  auto* dateCaption = label("Label9", 840, 5760, 2900);
  datePicker_ = Make<DatePicker>(this, "DTPicker1", 3840, 5760, 1695, kRowH);
  auto* ok = Make<PictureButton>(this, "Command1", 6480, 5640, 1215, 495);
  ok->setCaption("OK");
  ok->setPicture(AssetPath("btn-ok.svg"));
  // Just below the date row, so that the note lies inside the window at the
  // size the frame opens with, with room for a fourth line.
  membraneNote_ = Make<Label>(this, "Label10", 840, 6240, 6975, 1215);
  membraneNote_->setTransparent(true);
  membraneNote_->setWordWrap(true);
  membraneNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  membraneNote_->setCaption(
      "For non standard membranes, it is recommended you set the concentrate analysis based "
      "either on the membrane projection or an actual analysis from an operating plant.");
  membraneNote_->hide();

  flowCaption->setCaption("Permeate Flowrate");
  trainsCaption->setCaption("trains");
  trainsSizeCaption->setCaption("trains of this size");
  membraneCaption->setCaption("Membrane Type");
  waterSourceCaption->setCaption("Water Source");
  preparedByCaption->setCaption("Prepared By");
  dateCaption->setCaption("Projection Date");

  connect(ok, &PictureButton::click, this, [this] { savePlantInfo(); });
  // Escape leaves without OK: the entries are dropped.
  setEscapeCloses(true);
  connect(membraneType_, &ComboBox::click, this, [this] { membraneChosen(); });
  connect(waterSource_, &ComboBox::click, this,
          [this] { State().WaterSourceIndex = static_cast<int16_t>(waterSource_->listIndex()); });
  connect(datePicker_, &DatePicker::change, this, [this] {
    if (settingDate_) return;
    const QDate d = datePicker_->value();
    State().ProjectionDate = Value(Date{d.year(), d.month(), d.day()});
  });
}

void PlantInfo::onActivate() {
  ProjectState& s = State();
  if (shown_) {
    // Brought back after entries it was leaving with were refused: it keeps
    // what the user typed.
    s.ProjectSaved = 0;
    s.ProjectionDone = 0;
    return;
  }
  const PlantInfoView v = PlantInfoFromState(s);

  // 1. The date: the project's, or today's while it has none. Showing it is
  // no change of the date.
  // An empty text, or a value that is no date a calendar can show (both only
  // from a damaged file), also shows today.
  QDate shown;
  if (!s.ProjectionDate.isEmpty() && !(s.ProjectionDate.isText() && s.ProjectionDate.text().empty())) {
    const Date d = s.ProjectionDate.date();
    shown = QDate(d.year, d.month, d.day);
  }
  settingDate_ = true;
  datePicker_->setValue(shown.isValid() ? shown : QDate::currentDate());
  settingDate_ = false;

  // 2. The background picture of the main window.
  if (Form* main = Forms::find(form::MainScl))
    if (auto* picture = main->findChild<Image*>("Image3")) {
      if (!picture->picturePath().isEmpty()) backgroundPicture_->setPicture(picture->picturePath());
      else backgroundPicture_->setPicture(picture->picture());
    }

  // 3.
  s.ProjectSaved = 0;

  // 4. Lists.
  waterSource_->clear();
  waterSource_->addItems({"Unknown", "Well Water", "Open Seawater", "Municipal Supply",
                          "Surface Water", "Treated Effluent", "Waste Water"});
  inputUnits_->clear();
  inputUnits_->addItems({"m3/hour", "m3/day", "USGPM", "USGPD"});

  // 5. Captions.
  titleCaption_->setCaption("Project Title");
  notesCaption_->setCaption("Notes");
  splitOption_->setCaption("This is split into ");
  sizedOption_->setCaption("There are");

  // 6.-8. The entries.
  titleBox_->setText(Q(v.title));
  notesBox_->setText(Q(v.note));
  preparedByBox_->setText(Q(v.preparedBy));
  flowBox_->showValue(BoxShown(v.flowText));
  inputUnits_->setListIndex(v.unitIndex);
  waterSource_->setText(Q(v.waterSourceText));
  (v.perTrain ? sizedOption_ : splitOption_)->setValue(true);
  trainsSplitBox_->showValue(Q(v.trainsText));
  trainsSizedBox_->showValue(Q(v.trainsText));

  // 9.
  s.ProjectionDone = 0;

  // 10. The membrane list; choosing the type shows or hides the note.
  membraneType_->clear();
  for (int i = 0; i <= MembraneOther; ++i) membraneType_->addItem(Q(Tables().MembraneNames[i]));
  membraneType_->setListIndex(v.membraneIndex);
  membraneNote_->setVisible(MembraneNeedsNote(membraneType_->listIndex()));

  shown_ = entries();
}

void PlantInfo::onDeactivate() {
  // The user turned to another window: entries changed since the window
  // opened are stored as OK stores them, never dropped. A refused one is
  // said, and the window comes back with the rest as typed.
  if (leaving_) return;  // the message's own return of the focus
  if (shown_ && !SameEntries(entries(), *shown_)) {
    leaving_ = true;
    const bool stored = storeEntries();
    leaving_ = false;
    if (!stored) {
      Forms::show(form::PlantInfo);
      return;
    }
  }
  closeForm();
}

void PlantInfo::membraneChosen() {
  const int index = membraneType_->listIndex();
  if (index >= 0) State().MembraneType = index;
  membraneNote_->setVisible(MembraneNeedsNote(index));
}

void PlantInfo::savePlantInfo() {
  if (storeEntries()) closeForm();
}

PlantInfoEntry PlantInfo::entries() const {
  PlantInfoEntry e;
  e.title = S(titleBox_->text());
  e.note = S(notesBox_->text());
  e.preparedBy = S(preparedByBox_->text());
  e.waterSourceText = S(waterSource_->text());
  e.flowText = S(flowBox_->text());
  e.splitTrainsText = S(trainsSplitBox_->text());
  e.sizedTrainsText = S(trainsSizedBox_->text());
  e.perTrain = sizedOption_->value();
  e.unitIndex = inputUnits_->listIndex();
  e.seps = BoxSeparators();
  const ProjectState& s = State();
  e.flowAsShown = flowBox_->showsValue() && (e.perTrain ? trainsSizedBox_ : trainsSplitBox_)->showsValue() &&
                  e.perTrain == s.PerTrainFlow && e.unitIndex + 1 == s.FlowUnit;
  return e;
}

bool PlantInfo::storeEntries() {
  const PlantInfoEntry e = entries();
  const int16_t trainsBefore = State().TrainCount;
  if (const std::optional<Refusal> no = SavePlantInfo(State(), e)) {
    MsgBox(Q(no->text), MsgStyle::ExclamationOk, Q(no->title));
    // The refused box keeps its previous value; the window stays open.
    if (CheckPlantFlow(e)) flowBox_->showValue(BoxShown(PlantInfoFromState(State()).flowText));
    else (e.perTrain ? trainsSizedBox_ : trainsSplitBox_)->showValue(QString::number(State().TrainCount));
    return false;
  }
  // Fewer trains allow fewer pumps a set: each count follows its new limit,
  // as the dosing summary's spins would set it.
  if (State().TrainCount != trainsBefore) KeepPumpCountsWithinTrains(State());
  // The frame's caption names the plant and its flow, whichever window the
  // user turns to next.
  MainScl::RefreshIfOpen();
  return true;
}

}  // namespace scl::ui

#include "entry/PlantInfo.h"

#include "core/state.h"
#include "entry/plant_info.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {


constexpr int kRowH = 375;  // twips: one line of 12 pt bold text with its border

}  // namespace

PlantInfo::PlantInfo() : Form("PlantInfo", FormKind::MdiMaximised) {}

void PlantInfo::onLoad() {
  setCaption("Plant Information");
  setDesignSize(8400, 8200);
  SetBackColour(this, kWhite);
  SetFont(this, "Arial", 12, true);

  // The background picture lies behind every control.
  image1_ = Make<Image>(this, "Image1", 720, 0, 7356, 7769);
  image1_->setStretch(true);
  image1_->lower();

  auto label = [this](const char* name, int x, int y, int w) {
    // As tall as the box beside it and centred in it, so the caption stands
    // on the baseline of the box's text.
    auto* l = Make<Label>(this, name, x, y, w, kRowH);
    l->setTransparent(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  label1_ = label("Label1", 960, 360, 2900);
  pname_ = Make<TextBox>(this, "PName", 3960, 360, 3855, kRowH);
  pname_->setSelectOnFocus(25);
  label5_ = label("Label5", 960, 1080, 2900);
  text5_ = Make<TextBox>(this, "Text5", 3960, 1080, 3855, kRowH);
  auto* label4 = label("Label4", 960, 1920, 2900);
  frate_ = Make<TextBox>(this, "FRate", 3960, 1920, 1455, kRowH);
  frate_->setAlignment(Qt::AlignRight);
  frate_->setSelectOnFocus(15);
  inputUnits_ = Make<ComboBox>(this, "InputUnits", 5760, 1920, 2055, kRowH);
  inputUnits_->setStyle(ComboBox::Style::ListOnly);

  option0_ = MakeAt<OptionButton>(this, "Option1", 0, 2040, 2520, 2220, kRowH);
  text1_ = Make<TextBox>(this, "Text1", 4320, 2520, 375, kRowH);
  text1_->setAlignment(Qt::AlignRight);
  text1_->setSelectOnFocus(5);
  auto* label6 = label("Label6", 4800, 2520, 1200);
  option1_ = MakeAt<OptionButton>(this, "Option1", 1, 2040, 3000, 1500, kRowH);
  text2_ = Make<TextBox>(this, "Text2", 3600, 3000, 375, kRowH);
  text2_->setAlignment(Qt::AlignRight);
  auto* label7 = label("Label7", 4080, 3000, 3000);

  auto* label8 = label("Label8", 840, 3840, 2900);
  combo1_ = Make<ComboBox>(this, "Combo1", 3840, 3840, 3855, kRowH);
  auto* label3 = label("Label3", 840, 4560, 2900);
  waterSource_ = Make<ComboBox>(this, "WaterSource", 3840, 4560, 3855, kRowH);
  auto* label2 = label("Label2", 840, 5160, 2900);
  designname_ = Make<TextBox>(this, "Designname", 3840, 5160, 3855, kRowH);
  auto* label9 = label("Label9", 840, 5760, 2900);
  dtpicker1_ = Make<DatePicker>(this, "DTPicker1", 3840, 5760, 1695, kRowH);
  auto* ok = Make<PictureButton>(this, "Command1", 6480, 5640, 1215, 495);
  ok->setCaption("OK");
  ok->setPicture(AssetPath("btn-ok.svg"));
  // Just below the date row, so that the note lies inside the window at the
  // size the frame opens with, with room for a fourth line.
  label10_ = Make<Label>(this, "Label10", 840, 6240, 6975, 1215);
  label10_->setTransparent(true);
  label10_->setWordWrap(true);
  label10_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label10_->setCaption(
      "For non standard membranes, it is recommended you set the concentrate analysis based "
      "either on the membrane projection or an actual analysis from an operating plant.");
  label10_->hide();

  label4->setCaption("Permeate Flowrate");
  label6->setCaption("trains");
  label7->setCaption("trains of this size");
  label8->setCaption("Membrane Type");
  label3->setCaption("Water Source");
  label2->setCaption("Prepared By");
  label9->setCaption("Projection Date");

  QList<QWidget*> order = {pname_,  text5_,       frate_,  inputUnits_, option0_,   text1_,
                           option1_, text2_,      combo1_, waterSource_, designname_, dtpicker1_,
                           ok};
  for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  connect(ok, &PictureButton::click, this, [this] { savePlantInfo(); });
  connect(combo1_, &ComboBox::click, this, [this] { membraneChosen(); });
  connect(waterSource_, &ComboBox::click, this,
          [this] { State().WaterSourceIndex = static_cast<int16_t>(waterSource_->listIndex()); });
  connect(dtpicker1_, &DatePicker::change, this, [this] {
    if (settingDate_) return;
    const QDate d = dtpicker1_->value();
    State().ProjectionDate = Value(Date{d.year(), d.month(), d.day()});
  });
}

void PlantInfo::onActivate() {
  ProjectState& s = State();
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
  dtpicker1_->setValue(shown.isValid() ? shown : QDate::currentDate());
  settingDate_ = false;

  // 2. The background picture of the main window.
  if (Form* main = Forms::find("MainScl"))
    if (auto* picture = main->findChild<Image*>("Image3")) {
      if (!picture->picturePath().isEmpty()) image1_->setPicture(picture->picturePath());
      else image1_->setPicture(picture->picture());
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
  label1_->setCaption("Project Title");
  label5_->setCaption("Notes");
  option0_->setCaption("This is split into ");
  option1_->setCaption("There are");

  // 6.-8. The entries.
  pname_->setText(Q(v.title));
  text5_->setText(Q(v.note));
  designname_->setText(Q(v.preparedBy));
  frate_->setText(Q(v.flowText));
  inputUnits_->setListIndex(v.unitIndex);
  waterSource_->setText(Q(v.waterSourceText));
  (v.perTrain ? option1_ : option0_)->setValue(true);
  text1_->setText(Q(v.trainsText));
  text2_->setText(Q(v.trainsText));

  // 9.
  s.ProjectionDone = 0;

  // 10. The membrane list; choosing the type shows or hides the note.
  combo1_->clear();
  for (int i = 0; i <= MembraneOther; ++i) combo1_->addItem(Q(Tables().MembraneNames[i]));
  combo1_->setListIndex(v.membraneIndex);
  label10_->setVisible(MembraneNeedsNote(combo1_->listIndex()));
}

void PlantInfo::onDeactivate() {
  // Leaving without OK drops the entries.
  closeForm();
}

void PlantInfo::membraneChosen() {
  const int index = combo1_->listIndex();
  if (index >= 0) State().MembraneType = index;
  label10_->setVisible(MembraneNeedsNote(index));
}

void PlantInfo::savePlantInfo() {
  PlantInfoEntry e;
  e.title = S(pname_->text());
  e.note = S(text5_->text());
  e.preparedBy = S(designname_->text());
  e.waterSourceText = S(waterSource_->text());
  e.flowText = S(frate_->text());
  e.splitTrainsText = S(text1_->text());
  e.sizedTrainsText = S(text2_->text());
  e.perTrain = option1_->value();
  e.unitIndex = inputUnits_->listIndex();
  if (const std::optional<Refusal> no = SavePlantInfo(State(), e)) {
    MsgBox(Q(no->text), MsgStyle::ExclamationOk, Q(no->title));
    // The refused box keeps its previous value; the window stays open.
    if (CheckPlantFlow(e)) frate_->setText(Q(PlantInfoFromState(State()).flowText));
    else (e.perTrain ? text2_ : text1_)->setText(QString::number(State().TrainCount));
    return;
  }
  closeForm();
}

}  // namespace scl::ui

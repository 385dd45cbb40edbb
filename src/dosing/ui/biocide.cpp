#include "dosing/ui/biocide.h"

#include <algorithm>

#include "core/numtext.h"
#include "core/state.h"
#include "core/ui/typed_box.h"
#include "dosing/biocide_model.h"
#include "entry/feed_water.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {

constexpr quint32 kBlue = 0x00FF0000;
constexpr quint32 kGrey = 0x00808080;
constexpr int kIntervalDays = 1;

constexpr const char* kTitle = "Biocide Dosing";

// A typed whole number of its range, read with the locale's separators;
// nullopt when the text is no number of the range (a fraction among them).
std::optional<int32_t> WholeNumber(const TextBox* box, RangeId id) {
  const std::optional<double> v = TypedBoxValue(box, id);
  return v ? ToInt32(*v) : std::nullopt;
}

// The schedule's refusal with one of its parts as typed or picked, the others
// as stored; none for a continuous dose.
std::optional<QString> scheduleRefusal(std::optional<double> minutes, std::optional<double> interval,
                                       std::optional<int> unit) {
  const ProjectState& s = State();
  if (s.BiocideIntermittent.num() == 0 || (!interval && s.BiocideInterval.isEmpty())) return std::nullopt;
  const std::optional<std::string> no =
      BiocideScheduleRefusal(minutes.value_or(s.BiocideMinutes), interval.value_or(s.BiocideInterval.num()),
                             unit.value_or(s.BiocideIntervalUnit));
  if (!no) return std::nullopt;
  return BoxShown(*no);
}

}  // namespace

Biocide::Biocide() : Form("Biocide", FormKind::MdiMaximised) {}

void Biocide::resizeEvent(QResizeEvent* e) {
  Form::resizeEvent(e);
  // The water line runs across the whole window.
  if (waterLine_) waterLine_->setLine(0, 1920, std::max(9885, Twips(width())), 1920);
}

void Biocide::onLoad() {
  buildControls();
  openingSequence();
}

void Biocide::buildControls() {
  setCaption("Biocide Dosing");
  setDesignSize(9885, 7485);
  SetBackColour(this, kWhite);
  SetFont(this, "MS Sans Serif", 8);

  title_ = MakeLabel(this, "Label1", 1560, 240, 6615, 375, "Biocide Dosing");
  SetFont(title_, "Arial", 12, true);
  title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  feedFlowHeading_ = MakeLabel(this, "Label2", 2760, 1440, 1575, 255, "Feed Flow to RO");
  // The flow stands right-aligned against its unit: a large plant's feed
  // flow grows to the left, never over the unit.
  feedFlow_ = MakeLabel(this, "Label5", 4380, 1440, 1035, 255);
  feedFlow_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  feedFlowUnit_ = MakeLabel(this, "Label16", 5460, 1440, 1335, 255);

  waterLine_ = Make<LineShape>(this, "Line1", 0, 0, 0, 0);
  waterLine_->setLine(0, 1920, 9885, 1920);
  waterLine_->setColour(kBlue);
  waterLine_->setWidthPx(4);

  pumpRateCaption_ = MakeLabel(this, "Label9", 2760, 2280, 3015, 255);
  pumpRateCaption_->setToolTip("Used to calculate chemical consumption");

  dosingLine_ = Make<LineShape>(this, "Line3", 0, 0, 0, 0);
  dosingLine_->setLine(2640, 1920, 2640, 3480);
  dosingLine_->setColour(kGrey);
  dosingLine_->setWidthPx(4);

  tankPicture_ = Make<Image>(this, "Image8", 2160, 3240, 1170, 1500);
  tankPicture_->setStretch(true);
  tankPicture_->setPicture(AssetPath("dosing-tank.svg"));

  dilutionNote_ = MakeLabel(this, "Label4", 240, 3480, 1935, 1335, kBiocideDilutionNote);
  strengthHeading_ = MakeLabel(this, "Label11", 480, 3720, 1815, 255, "Tank Concentration");
  strengthHeading_->setToolTip("Used to for dosing pump sizing");
  strengthCaption_ = MakeLabel(this, "Label10", 960, 4080, 735, 255, "100% w/v");
  strengthCaption_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  strengthScroll_ = Make<VScroll>(this, "VScroll2", 1800, 4080, 255, 255);
  strengthScroll_->setRange(100, 5);
  strengthScroll_->setSmallChange(5);
  strengthScroll_->setLargeChange(5);
  strengthScroll_->setValue(100);

  waterSourceHeading_ = MakeLabel(this, "Label20", 3840, 3600, 1695, 255, "Raw Water Type");
  waterSource_ = Make<ComboBox>(this, "WaterSource", 5640, 3600, 1815, 315);
  temperatureHeading_ = MakeLabel(this, "Label12", 3840, 3960, 1695, 255, "Temperature");
  temperatureBox_ = Make<TextBox>(this, "Text3", 5640, 3960, 615, 285);
  temperatureBox_->setText("15");
  temperatureUnit_ = Make<ComboBox>(this, "Combo3", 6360, 3960, 1095, 315);
  temperatureUnit_->setStyle(ComboBox::Style::ListOnly);

  programmeOptions_[0] = MakeAt<OptionButton>(this, "Option2", 0, 3840, 4440, 5655, 255);
  programmeOptions_[0]->setCaption("Use the recommended biocide dose of ");
  programmeOptions_[1] = MakeAt<OptionButton>(this, "Option2", 1, 3840, 4800, 5775, 255);
  programmeOptions_[1]->setCaption("Use the following biocide");
  programmeOptions_[0]->setValue(true);

  productHeading_ = MakeLabel(this, "Label6", 4200, 5280, 1455, 255, "Biocide");
  product_ = Make<ComboBox>(this, "Combo1", 5640, 5280, 1455, 315);
  // The product is picked from the list: a typed name would be shown while
  // the design keeps another product.
  product_->setStyle(ComboBox::Style::ListOnly);
  doseHeading_ = MakeLabel(this, "Label8", 4200, 5640, 1335, 255, "Doserate");
  doseHeading_->setToolTip("Used to calculate chemical consumption");
  doseBox_ = Make<TextBox>(this, "Text4", 5640, 5640, 615, 285);
  doseBox_->setText("1");
  doseUnit_ = MakeLabel(this, "Label13", 6240, 5640, 855, 255, " mg/l");

  // Wide enough for "Intermittent" in the fonts used here; it has no border.
  modeFrame_ = Make<Frame>(this, "Frame1", 3960, 6000, 1575, 615);
  modeFrame_->setBorder(false);
  SetFont(modeFrame_, "MS Sans Serif", 8);
  modeOptions_[0] = MakeAt<OptionButton>(modeFrame_, "Option1", 0, 240, 0, 1335, 255);
  modeOptions_[0]->setCaption("Continuous");
  modeOptions_[1] = MakeAt<OptionButton>(modeFrame_, "Option1", 1, 240, 240, 1335, 255);
  modeOptions_[1]->setCaption("Intermittent");
  modeOptions_[0]->setValue(true);

  minutesBox_ = Make<TextBox>(this, "Text1", 3960, 6600, 375, 285);
  minutesBox_->setText("30");
  minutesEveryCaption_ = MakeLabel(this, "Label3", 4440, 6600, 1080, 255, "minutes every ");
  minutesEveryCaption_->setWordWrap(false);
  intervalBox_ = Make<TextBox>(this, "Text2", 5520, 6600, 375, 285);
  intervalBox_->setText("1");
  intervalUnit_ = Make<ComboBox>(this, "Combo2", 6000, 6600, 1455, 315);
  // The unit is picked from the list: a typed word would be shown while
  // another unit is used.
  intervalUnit_->setStyle(ComboBox::Style::ListOnly);

  doneButton_ = Make<PictureButton>(this, "Command1", 7800, 6360, 1215, 495);
  doneButton_->setCaption("Done");
  doneButton_->setPicture(AssetPath("btn-done.svg"));

  connect(waterSource_, &ComboBox::click, this, [this] { waterSourcePicked(); });
  connect(temperatureBox_, &TextBox::change, this, [this] { temperatureChanged(temperatureUnit_->text()); });
  // A number out of range is refused when its box is left, before the box
  // is settled: the value it held before comes back.
  GuardTypedBox(
      temperatureBox_, [this] { return TemperatureRange(S(temperatureUnit_->text())); }, kTitle,
      [] { return State().TemperatureEntered.num(); },
      [this](double before) { showBox(temperatureBox_, BoxNumber(before)); });
  GuardTypedBox(
      doseBox_, [] { return RangeId::BiocideDose; }, kTitle, [] { return double(State().BiocideDose); },
      [this](double before) {
        State().BiocideDose = static_cast<int32_t>(before);
        showBox(doseBox_, QString::number(State().BiocideDose));
      });
  // The dosing time and the interval between doses are checked against each
  // other whichever of them changes.
  GuardTypedBox(
      minutesBox_, [] { return RangeId::BiocideMinutes; }, kTitle,
      [] { return double(State().BiocideMinutes); },
      [this](double before) {
        State().BiocideMinutes = static_cast<int32_t>(before);
        showBox(minutesBox_, QString::number(State().BiocideMinutes));
      },
      [](double minutes) { return scheduleRefusal(minutes, std::nullopt, std::nullopt); });
  GuardTypedBox(
      intervalBox_, [] { return RangeId::BiocideInterval; }, kTitle,
      [] { return State().BiocideInterval.num(); },
      [this](double before) {
        // An interval never stored (a continuous dose) stays empty.
        if (!State().BiocideInterval.isEmpty()) State().BiocideInterval = before;
        showBox(intervalBox_, BoxShown(State().BiocideInterval.text()));
        updateBiocidePumpRate();
      },
      [](double interval) { return scheduleRefusal(std::nullopt, interval, std::nullopt); });
  connect(temperatureBox_, &TextBox::lostFocus, this, [this] { temperatureSettled(); });
  connect(temperatureUnit_, &ComboBox::click, this, [this] { temperatureUnitPicked(); });
  for (int i = 0; i < 2; ++i) {
    connect(programmeOptions_[i], &OptionButton::click, this, [this, i] { programmeChosen(i); });
    connect(modeOptions_[i], &OptionButton::click, this, [this, i] { modeChosen(i); });
  }
  connect(product_, &ComboBox::click, this, [this] { productPicked(); });
  connect(doseBox_, &TextBox::change, this, [this] { doseChanged(); });
  connect(minutesBox_, &TextBox::change, this, [this] { minutesChanged(); });
  connect(intervalBox_, &TextBox::change, this, [this] { intervalChanged(); });
  connect(intervalUnit_, &ComboBox::click, this, [this] { intervalUnitPicked(); });
  connect(intervalUnit_, &ComboBox::change, this, [this] { intervalUnitTyped(); });
  connect(strengthScroll_, &VScroll::change, this, [this] { tankChanged(); });
  connect(doneButton_, &PictureButton::click, this, [this] { closeClicked(); });
}

void Biocide::openingSequence() {
  ProjectState& s = State();
  // 1.
  const Value remembered = s.BiocideOwnChoice;
  isLoading_ = true;
  // 2.-3. The temperature entry, and the Celsius value from it.
  temperatureUnit_->clear();
  temperatureUnit_->addItems({"C", "F"});
  // Every unit but "C" is calculated as Fahrenheit, and is shown so.
  temperatureUnit_->setListIndex(s.TemperatureUnit.text() == "C" ? 0 : 1);
  showBox(temperatureBox_, BoxShown(s.TemperatureEntered.text()));
  s.TemperatureC = TemperatureToC(s.TemperatureEntered.num(), S(temperatureUnit_->text()));
  // 4. The source's name (a source outside the list shows the text stored
  // with it).
  const std::string source = WaterSourceName(s.WaterSourceIndex);
  waterSource_->setText(Q(source.empty() ? s.WaterSourceText.text() : source));
  // 5.
  intervalUnit_->clear();
  intervalUnit_->addItems({"hours", "days", "weeks"});
  pick(intervalUnit_, s.BiocideIntervalUnit);
  // 6.
  product_->clear();
  for (int i = 0; i < kBiocideProductCount; ++i) product_->addItem(Q(BiocideListItem(i)));
  pick(product_, s.BiocideProduct);
  // 7.
  const std::optional<double> feed = RoFeedFlow(s);
  feedFlow_->setCaption(feed ? BoxShown(FormatNumber(*feed, "0.00")) : QStringLiteral("n/a"));
  chooseOption(programmeOptions_, static_cast<int>(s.BiocideOwnChoice.num()));
  // "n/a" stands without the unit.
  feedFlowUnit_->setCaption(feed && s.FlowUnitNames.inRange(s.FlowUnit) ? Q(s.FlowUnitNames[s.FlowUnit])
                                                                        : QString());
  // 8.
  if (s.BiocideProduct > 0) {
    pick(intervalUnit_, s.BiocideIntervalUnit);
    showBox(minutesBox_, QString::number(s.BiocideMinutes));
    showBox(intervalBox_, BoxShown(s.BiocideInterval.text()));
    showBox(doseBox_, QString::number(s.BiocideDose));
    chooseOption(modeOptions_, s.BiocideIntermittent.truthy() ? 1 : 0);
  }
  // The tank strength is shown whatever the product: the pump rate of a
  // product chosen later is worked out from the stored strength, and the
  // scroll must say the same. A strength from a file may lie far beyond the
  // scroll's range: the scroll takes the nearest end.
  const double tank = s.BiocideTankConc.num();
  const std::optional<int32_t> whole = ToInt32(tank);
  strengthScroll_->setValue(whole ? *whole : (tank > 0 ? 100 : 5));
  // 9. The source list, keeping the name shown.
  waterSource_->addItems({"Unknown", "Well Water", "Open Seawater", "Municipal Supply",
                          "Surface Water", "Treated Effluent", "Waste Water"});
  // The entry of the name shown is taken without a pick: an editable list
  // left with a text that matches an entry it has not chosen takes it for a
  // pick, and merely passing through the box would write the list's name
  // over a source the user typed in the plant information.
  if (const int shown = waterSource_->findText(waterSource_->text()); shown >= 0)
    waterSource_->setCurrentIndex(shown);
  // 10.
  isLoading_ = false;
  showBiocideRecommendation();
  updateBiocideControls();
  chooseOption(programmeOptions_, static_cast<int>(remembered.num()));
}

// ---------------------------------------------------------------- setting from code

void Biocide::setBox(TextBox* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

void Biocide::showBox(TextBox* box, const QString& text) {
  if (box->text() != text) box->showValue(text);
  else box->markShown();
}

void Biocide::pick(ComboBox* box, int index) {
  if (index < 0 || index >= box->listCount()) return;
  if (box->listIndex() != index) box->setListIndex(index);
}

void Biocide::chooseOption(OptionButton* const (&options)[2], int index) {
  // Only the two options exist: another stored value selects neither anew.
  if (index < 0 || index > 1) return;
  options[index]->setValue(true);
}

void Biocide::storeOwnChoice() {
  if (storing() && !showingRecommendation_) State().BiocideOwnChoice = 1;
}

// ---------------------------------------------------------------- procedures

void Biocide::showBiocideRecommendation() {
  if (isLoading_) return;
  ProjectState& s = State();
  const std::optional<BiocideRecommendation> r = RecommendBiocide(s.WaterSourceIndex, s.TemperatureC);
  if (!r) return;
  programmeOptions_[0]->setCaption(BoxShown(r->text));
  if (r->days == 0 || !programmeOptions_[0]->value()) return;

  ApplyRecommendedProgramme(s, r->days);
  showingRecommendation_ = true;
  pick(intervalUnit_, kIntervalDays);
  setBox(minutesBox_, QString::number(kRecommendedMinutes));
  setBox(intervalBox_, QString::number(r->days));
  setBox(doseBox_, QString::number(kRecommendedDose));
  pick(product_, kBiocideKQ20);
  chooseOption(modeOptions_, 1);
  // Biozan KQ20 is dosed undiluted, also when it was chosen already.
  updateBiocideControls();
  showingRecommendation_ = false;
}

void Biocide::updateBiocideControls() {
  const bool none = product_->text() == Q(BiocideListItem(kBiocideNone));
  for (QWidget* w :
       std::initializer_list<QWidget*>{doseHeading_, doseUnit_, doseBox_, modeOptions_[0], modeOptions_[1],
                                       minutesBox_, intervalBox_, intervalUnit_, minutesEveryCaption_})
    w->setEnabled(!none);
  pumpRateCaption_->setVisible(!none);
  strengthHeading_->setEnabled(true);

  const bool undiluted = BiocideIsUndiluted(State().BiocideProduct);
  if (undiluted) {
    strengthCaption_->hide();
    strengthHeading_->hide();
    strengthScroll_->setValue(100);
    strengthScroll_->hide();
    dilutionNote_->show();
  } else {
    strengthCaption_->show();
    strengthHeading_->show();
    strengthScroll_->show();
    dilutionNote_->hide();
  }
}

void Biocide::updateBiocidePumpRate() {
  pumpRateCaption_->setCaption(BoxShown(BiocidePumpRateLine(State(), S(doseBox_->text()), BoxSeparators())));
}

// ---------------------------------------------------------------- handlers

void Biocide::waterSourcePicked() {
  if (storing()) {
    ProjectState& s = State();
    s.WaterSourceText = S(waterSource_->text());
    s.WaterSourceIndex = static_cast<int16_t>(waterSource_->listIndex());
  }
  showBiocideRecommendation();
}

void Biocide::temperatureChanged(const QString& unit) {
  // Only a number the analysis window would accept is stored while typing;
  // the box is settled when it is left.
  if (storing()) {
    const std::optional<double> t = EditedBoxValue(temperatureBox_, TemperatureRange(S(unit)));
    if (t) storeTemperature(*t, S(unit));
  }
  showBiocideRecommendation();
}

void Biocide::temperatureSettled() {
  if (!storing()) return;
  ProjectState& s = State();
  const std::string unit = S(temperatureUnit_->text());
  // The one temperature rule of every window: the range of the unit. A text
  // the box cannot read is refused as the box is left, and the temperature
  // and its unit stay as stored.
  const std::optional<double> t = TakeTypedBox(temperatureBox_, TemperatureRange(unit), kTitle);
  if (!t) {
    pick(temperatureUnit_, s.TemperatureUnit.text() == "C" ? 0 : 1);
    showBox(temperatureBox_, BoxShown(s.TemperatureEntered.text()));
    return;
  }
  storeTemperature(*t, unit);
  showBiocideRecommendation();
}

void Biocide::temperatureUnitPicked() {
  if (!storing()) return;
  ProjectState& s = State();
  const std::string unit = S(temperatureUnit_->text());
  // Every unit but "C" is Fahrenheit.
  const std::string before = s.TemperatureUnit.text() == "C" ? "C" : "F";
  if (TemperatureRange(unit) == TemperatureRange(before)) {
    temperatureSettled();
    return;
  }
  // As in the analysis window: a typed text that is no temperature is
  // refused, and the pick shows the temperature stored in the unit picked.
  if (!temperatureBox_->showsValue() && !TypedBoxValue(temperatureBox_, TemperatureRange(before)))
    TakeTypedBox(temperatureBox_, TemperatureRange(before), kTitle);
  const double figure = unitPicks_.figureIn(s.TemperatureEntered.num(), before, unit);
  storeTemperature(figure, unit);
  showBox(temperatureBox_, BoxNumber(figure));
  showBiocideRecommendation();
}

void Biocide::storeTemperature(double entered, const std::string& unit) {
  ProjectState& s = State();
  const double before = s.TemperatureC.num();
  s.TemperatureC = TemperatureToC(entered, unit);
  // The projection depends on the temperature: it must be run again.
  if (s.TemperatureC.num() != before) s.ProjectionDone = 0;
  s.TemperatureEntered = entered;
  s.TemperatureUnit = unit;
}

void Biocide::programmeChosen(int i) {
  if (storing()) State().BiocideOwnChoice = i;
  showBiocideRecommendation();
}

void Biocide::productPicked() {
  ProjectState& s = State();
  if (!showingRecommendation_) chooseOption(programmeOptions_, 1);
  const std::optional<int> code = BiocideCodeForItem(S(product_->text()));
  if (code) {
    if (storing()) s.BiocideProduct = static_cast<int16_t>(*code);
    if (const std::optional<BiocideProductRule> rule = BiocideRuleFor(*code)) {
      if (rule->intermittent) {
        chooseOption(modeOptions_, 1);
        if (storing()) {
          s.BiocideIntermittent = 1;
          storeSchedule();
        }
      } else {
        if (storing()) s.BiocideIntermittent = Value::boolean(false);
        chooseOption(modeOptions_, 0);
      }
    }
  }
  // The dose of the product stored (while opening, the product the window
  // opens with).
  if (const std::optional<BiocideProductRule> rule = BiocideRuleFor(s.BiocideProduct))
    setBox(doseBox_, QString::number(rule->dose));
  updateBiocideControls();
  updateBiocidePumpRate();
  storeOwnChoice();
}

void Biocide::doseChanged() {
  if (storing())
    if (const std::optional<int32_t> d = WholeNumber(doseBox_, RangeId::BiocideDose)) State().BiocideDose = *d;
  updateBiocidePumpRate();
  storeOwnChoice();
}

void Biocide::modeChosen(int i) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{minutesBox_, intervalBox_, intervalUnit_, minutesEveryCaption_})
    w->setEnabled(i == 1);
  if (!showingRecommendation_)
    chooseOption(programmeOptions_, static_cast<int>(State().BiocideOwnChoice.num()));
  if (storing()) {
    State().BiocideIntermittent = i;
    if (i == 1) storeSchedule();
  }
  updateBiocidePumpRate();
  storeOwnChoice();
}

void Biocide::minutesChanged() {
  if (storing())
    if (const std::optional<int32_t> m = WholeNumber(minutesBox_, RangeId::BiocideMinutes)) State().BiocideMinutes = *m;
  updateBiocidePumpRate();
  storeOwnChoice();
}

void Biocide::intervalChanged() {
  if (storing()) storeInterval();
  updateBiocidePumpRate();
  storeOwnChoice();
}

void Biocide::storeInterval() {
  // The interval is kept as the number the box read, never as the text
  // typed: "1.000" read as a thousand hours must not be dosed every hour.
  if (const std::optional<double> v = EditedBoxValue(intervalBox_, RangeId::BiocideInterval))
    State().BiocideInterval = *v;
}

void Biocide::storeSchedule() {
  // The schedule shown beside the intermittent option is the one dosed: it is
  // stored as the mode is chosen, not only when a box is edited.
  ProjectState& s = State();
  if (const std::optional<int32_t> m = WholeNumber(minutesBox_, RangeId::BiocideMinutes)) s.BiocideMinutes = *m;
  storeInterval();
  if (intervalUnit_->listIndex() >= 0)
    s.BiocideIntervalUnit = static_cast<int16_t>(intervalUnit_->listIndex());
}

void Biocide::intervalUnitPicked() {
  if (storing() && intervalUnit_->listIndex() >= 0) {
    ProjectState& s = State();
    if (const std::optional<QString> no = scheduleRefusal(std::nullopt, std::nullopt, intervalUnit_->listIndex())) {
      MsgBox(*no, MsgStyle::ExclamationOk, kTitle);
      pick(intervalUnit_, s.BiocideIntervalUnit);
      return;
    }
    s.BiocideIntervalUnit = static_cast<int16_t>(intervalUnit_->listIndex());
  }
  updateBiocidePumpRate();
}

void Biocide::intervalUnitTyped() { storeOwnChoice(); }

void Biocide::tankChanged() {
  const int v = strengthScroll_->value();
  if (storing()) State().BiocideTankConc = v;
  strengthCaption_->setCaption(QString::number(v) + "% w/v");
  updateBiocidePumpRate();
}

void Biocide::closeClicked() {
  ProjectState& s = State();
  if (const std::optional<int32_t> m = WholeNumber(minutesBox_, RangeId::BiocideMinutes)) s.BiocideMinutes = *m;
  storeInterval();
  if (const std::optional<int32_t> d = WholeNumber(doseBox_, RangeId::BiocideDose)) s.BiocideDose = *d;
  if (intervalUnit_->listIndex() >= 0)
    s.BiocideIntervalUnit = static_cast<int16_t>(intervalUnit_->listIndex());
  closeForm();
}

}  // namespace scl::ui

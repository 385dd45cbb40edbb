/*
 * Builds and runs the second cleaning page, which edits the cleaning choices held in the shared
 * project state. onLoad creates the controls, connects their handlers and only then loads the
 * state, so values set while loading pass through the same handlers a click would. The handlers of
 * the choice controls write straight into State(); the foulant, preference and automatic-choice
 * handlers then call selectCleaners, which reruns SelectCleaners and moves both cleaner lists to
 * the codes it stored. A cleaner list holds code c at index c - 1, so code 0 leaves a list without
 * a choice.
 */
#include "cleaning/ui/cleaning_selection.h"

#include <utility>

#include "cleaning/cleaning.h"
#include "core/state.h"
#include "core/tables.h"
#include "core/ui/form_names.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {


// Every label, list and foulant row is one kRowH (315 twips) high.
constexpr int kRowH = 315;
constexpr int kCleanerRow1 = 720, kCleanerRow2 = 1200;  // twips: the two cleaner rows
constexpr int kCleanerListX = 2400, kCleanerListW = 2520;
// Foulant rows start 300 below the top of their frame and are kFoulantRow apart: row 7 sits at 300
// + 7 * 330 = 2610 and ends at 2925, inside the 3060-high frames.
constexpr int kFoulantTop = 2280, kFoulantRow = 330;
constexpr const char* kFoulantTip =
    "The main foulant that is to be removed by cleaning. For advice on foulant types, please "
    "contact your Orlena representative.";

// Selects a position of a list when the list has it.
void Choose(ComboBox* c, int index) {
  // An index outside the list, such as -1 from a cleaner code of 0, leaves the list's current
  // choice unchanged.
  if (index >= 0 && index < c->listCount()) c->setListIndex(index);
}

}  // namespace

Cleaning2::Cleaning2() : Form("Cleaning2", FormKind::MdiChild) {
  setFixedSizeWindow(true);
  setMaxButton(false);
}

void Cleaning2::onLoad() {
  setCaption("Cleaning (2)");
  setDesignSize(10080, 6240);
  setDesignPos(0, 0);
  SetBackColour(this, kWhite);
  SetFont(this, "Arial", 10);
  // Handlers are connected before the state is loaded, so setting the options in loadFromState
  // runs their handlers, as step 6 there relies on.
  buildControls();
  connectHandlers();
  loadFromState();
}

void Cleaning2::buildControls() {
  backgroundPicture_ = Make<Image>(this, "Image1", 0, 0, 10080, 6240);
  backgroundPicture_->setStretch(true);
  // Lowered behind every control built after it, so it serves as the page's backdrop.
  backgroundPicture_->lower();

  auto label = [this](const char* name, int x, int y, int w, const char* caption) {
    auto* l = Make<Label>(this, name, x, y, w, kRowH);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setCaption(caption);
    return l;
  };
  auto list = [this](const char* name, int x, int y, int w) {
    auto* c = Make<ComboBox>(this, name, x, y, w, kRowH);
    c->setStyle(ComboBox::Style::ListOnly);
    return c;
  };

  label("Label2", 240, 240, 2040, "Biocide Preclean");
  precleanList_ = list("Combo3", kCleanerListX, 240, kCleanerListW);
  label("Label22", 240, kCleanerRow1, 2040, "Primary Cleaner ");
  label("Label1", 240, kCleanerRow2, 2040, "Secondary Cleaner");
  // Each list beside the label that names its cleaner.
  primaryCleanerList_ = list("Combo1", kCleanerListX, kCleanerRow1, kCleanerListW);
  secondaryCleanerList_ = list("Combo2", kCleanerListX, kCleanerRow2, kCleanerListW);
  auto* reverse = Make<PictureButton>(this, "Command3", 5160, 840, 2400, 495);
  reverse->setCaption("Reverse Cleaner Order");

  label("Label3", 7920, 240, 1800, "Cleans Per Year");
  cleansPerYearCaption_ = Make<Label>(this, "Label4", 7920, 720, 720, kRowH);
  cleansPerYearCaption_->setTransparent(false);
  cleansPerYearCaption_->setAttribute(Qt::WA_NoSystemBackground, false);
  SetBackColour(cleansPerYearCaption_, kWhite);
  cleansPerYearCaption_->setFrameStyle(QFrame::Box | QFrame::Plain);
  cleansPerYearCaption_->setAlignment(Qt::AlignCenter);
  cleansPerYearScroll_ = Make<VScroll>(this, "VScroll1", 8700, 660, 255, 435);
  cleansPerYearScroll_->setRange(18, 1);  // the up arrow raises the count
  cleansPerYearScroll_->setSmallChange(1);
  cleansPerYearScroll_->setLargeChange(1);

  autoSelectBox_ = Make<CheckBox>(this, "Check3", 240, 1800, 5400, kRowH);
  autoSelectBox_->setCaption("Select cleaners based on the following foulants");
  autoSelectBox_->setValue(1);  // the page's own first tick: no handler yet

  // The foulants: the maintenance clean first, then the foulants 0..6, each
  // secondary box level with the option of the same foulant.
  primaryFoulantFrame_ = Make<Frame>(this, "Frame1", 240, kFoulantTop, 3120, 3060);
  secondaryFoulantFrame_ = Make<Frame>(this, "Frame2", 3480, kFoulantTop, 2760, 3060);
  for (Frame* f : {primaryFoulantFrame_, secondaryFoulantFrame_}) f->setToolTip(kFoulantTip);
  auto rowY = [](int row) { return 300 + row * kFoulantRow; };
  // The maintenance clean is option 7 but takes the top row; foulants 0 to 6 fill rows 1 to 7, so
  // option k and secondary box k share row k + 1.
  primaryFoulantOptions_[7] =
      MakeAt<OptionButton>(primaryFoulantFrame_, "Option1", 7, 120, rowY(0), 2940, kRowH);
  for (int k = 0; k <= 6; ++k) {
    primaryFoulantOptions_[static_cast<size_t>(k)] =
        MakeAt<OptionButton>(primaryFoulantFrame_, "Option1", k, 120, rowY(k + 1), 2940, kRowH);
    secondaryFoulantBoxes_[static_cast<size_t>(k)] =
        MakeAt<CheckBox>(secondaryFoulantFrame_, "Check1", k, 120, rowY(k + 1), 2580, kRowH);
  }

  preferenceFrame_ = Make<Frame>(this, "Frame3", 6360, kFoulantTop, 3480, 1380);
  foulingLevelFrame_ = Make<Frame>(this, "Frame4", 6360, kFoulantTop + 1560, 3480, 1380);
  for (int k = 0; k < 3; ++k) {
    preferenceOptions_[static_cast<size_t>(k)] =
        MakeAt<OptionButton>(preferenceFrame_, "Option2", k, 120, rowY(k), 3300, kRowH);
    foulingLevelOptions_[static_cast<size_t>(k)] =
        MakeAt<OptionButton>(foulingLevelFrame_, "Option5", k, 120, rowY(k), 3300, kRowH);
  }

  auto* back = Make<PictureButton>(this, "Command1", 7080, 5520, 1215, 495);
  back->setCaption("Back");
  back->setPicture(AssetPath("btn-back.svg"));
  auto* done = Make<PictureButton>(this, "Command2", 8520, 5520, 1215, 495);
  done->setCaption("Done");
  done->setPicture(AssetPath("btn-done.svg"));
}

void Cleaning2::connectHandlers() {
  ProjectState& st = State();
  for (int k = 0; k <= 7; ++k)
    connect(primaryFoulantOptions_[static_cast<size_t>(k)], &OptionButton::click, this,
            [this, k] { primaryFoulantChosen(k); });
  for (int k = 0; k <= 6; ++k) {
    CheckBox* box = secondaryFoulantBoxes_[static_cast<size_t>(k)];
    // The box's tick becomes the stored flag of foulant k, and the cleaners are chosen again from
    // the changed foulants.
    connect(box, &CheckBox::click, this, [this, &st, k, box] {
      st.SecondaryFoulants[k] = box->value() == 1;
      selectCleaners();
    });
  }
  for (int k = 0; k < 3; ++k) {
    connect(preferenceOptions_[static_cast<size_t>(k)], &OptionButton::click, this, [this, &st, k] {
      st.CleanerPreference = static_cast<int16_t>(k);
      selectCleaners();
    });
    // The level of fouling sets the strength only, not the cleaners.
    connect(foulingLevelOptions_[static_cast<size_t>(k)], &OptionButton::click, this,
            [&st, k] { st.FoulingLevel = static_cast<int16_t>(k); });
  }
  // Unticking keeps the cleaners last chosen; only a tick chooses them again, from the foulants
  // now stored.
  connect(autoSelectBox_, &CheckBox::click, this, [this, &st] {
    st.AutoSelectCleaners = static_cast<int16_t>(autoSelectBox_->value());
    if (autoSelectBox_->value() == 1) selectCleaners();
  });
  connect(cleansPerYearScroll_, &VScroll::change, this, [this, &st] {
    st.CleansPerYear = static_cast<int16_t>(cleansPerYearScroll_->value());
    cleansPerYearCaption_->setCaption(QString::number(cleansPerYearScroll_->value()));
  });
  // List index i stores cleaner code i + 1, matching how loadFromState fills the lists; a list
  // with no choice (-1) leaves the stored code as it was.
  connect(primaryCleanerList_, &ComboBox::click, this, [this, &st] {
    if (primaryCleanerList_->listIndex() >= 0)
      st.PrimaryCleaner = static_cast<int16_t>(primaryCleanerList_->listIndex() + 1);
  });
  connect(secondaryCleanerList_, &ComboBox::click, this, [this, &st] {
    if (secondaryCleanerList_->listIndex() >= 0)
      st.SecondaryCleaner = static_cast<int16_t>(secondaryCleanerList_->listIndex() + 1);
  });
  // The biocide is stored as its list index itself, with no offset, unlike the cleaners.
  connect(precleanList_, &ComboBox::click, this, [this, &st] {
    if (precleanList_->listIndex() >= 0)
      st.PrecleanBiocide = static_cast<int16_t>(precleanList_->listIndex());
  });
  // The three command buttons are not kept as members, so they are looked up by their names here.
  connect(findChild<PictureButton*>("Command3"), &PictureButton::click, this,
          [this] { reverseCleanerOrder(); });
  // Back shows the first page before closing this one.
  connect(findChild<PictureButton*>("Command1"), &PictureButton::click, this, [this] {
    Forms::show(form::Cleaning1);
    closeForm();
  });
  connect(findChild<PictureButton*>("Command2"), &PictureButton::click, this,
          [this] { closeForm(); });
  setEscapeCloses(true);
}

void Cleaning2::loadFromState() {
  ProjectState& st = State();
  // 1.
  cleansPerYearCaption_->setCaption(QString::number(st.CleansPerYear));
  cleansPerYearScroll_->setValue(st.CleansPerYear);
  autoSelectBox_->setValue(st.AutoSelectCleaners);

  // 2.
  st.CleaningDesigned = true;

  // 3. The cleaners, by code.
  for (ComboBox* c : {primaryCleanerList_, secondaryCleanerList_})
    for (int code = 1; code <= kCleanerCount; ++code) c->addItem(Q(Tables().CleanerNames[code]));
  // With codes 1..kCleanerCount added in order, code 3 selects the third item, and code 0 gives
  // -1, which Choose ignores.
  Choose(primaryCleanerList_, st.PrimaryCleaner - 1);
  Choose(secondaryCleanerList_, st.SecondaryCleaner - 1);

  // 4.
  for (const char* item : kPrecleanItems) precleanList_->addItem(item);
  // The stored biocide is its list index, so 0 selects the first item.
  Choose(precleanList_, st.PrecleanBiocide);

  // 5. The main window's background picture.
  QString picture = AssetPath("background.svg");
  // The main window's Image3 picture is used when that window exists and has one; otherwise the
  // default asset stays.
  if (Form* main = Forms::find(form::MainScl))
    if (auto* im = main->findChild<Image*>("Image3"); im && !im->picturePath().isEmpty())
      picture = im->picturePath();
  backgroundPicture_->setPicture(picture);

  // 6. Preference, level and primary foulant, in this order; the primary
  // foulant's option was never chosen before, so its handler always runs.
  auto pick = [](auto& options, int k) {
    // An out-of-range stored value selects nothing, leaving every option of that group clear.
    if (k >= 0 && k < static_cast<int>(options.size())) options[static_cast<size_t>(k)]->setValue(true);
  };
  pick(preferenceOptions_, st.CleanerPreference);
  pick(foulingLevelOptions_, st.FoulingLevel);
  pick(primaryFoulantOptions_, st.PrimaryFoulant);

  // 7. Captions.
  primaryFoulantFrame_->setCaption("Primary Foulant");
  secondaryFoulantFrame_->setCaption("Secondary Foulant(s)");
  preferenceFrame_->setCaption("Cleaner Preference");
  foulingLevelFrame_->setCaption("Level Of Fouling");
  for (int k = 0; k <= 7; ++k)
    primaryFoulantOptions_[static_cast<size_t>(k)]->setCaption(
        kPrimaryFoulantCaptions[static_cast<size_t>(k)]);
  for (int k = 0; k <= 6; ++k)
    secondaryFoulantBoxes_[static_cast<size_t>(k)]->setCaption(
        kSecondaryFoulantCaptions[static_cast<size_t>(k)]);
  for (int k = 0; k < 3; ++k) {
    preferenceOptions_[static_cast<size_t>(k)]->setCaption(kPreferenceCaptions[static_cast<size_t>(k)]);
    foulingLevelOptions_[static_cast<size_t>(k)]->setCaption(kFoulingLevelCaptions[static_cast<size_t>(k)]);
  }

  // 8. The secondary foulants.
  if (primaryFoulantOptions_[7]->value()) {
    for (CheckBox* b : secondaryFoulantBoxes_) {
      b->setValue(0);
      b->setEnabled(false);
    }
  } else {
    // Otherwise the ticks come back from the state; the primary foulant's own flag was already
    // cleared by its handler in step 6.
    for (int k = 0; k <= 6; ++k)
      secondaryFoulantBoxes_[static_cast<size_t>(k)]->setValue(st.SecondaryFoulants[k] ? 1 : 0);
  }
}

void Cleaning2::selectCleaners() {
  // With the automatic choice unticked, the cleaners stay as picked by hand.
  if (autoSelectBox_->value() != 1) return;
  ProjectState& st = State();
  // SelectCleaners stores the chosen codes in the state; the lists then follow them through
  // Choose.
  SelectCleaners(st);
  Choose(primaryCleanerList_, st.PrimaryCleaner - 1);
  Choose(secondaryCleanerList_, st.SecondaryCleaner - 1);
}

void Cleaning2::primaryFoulantChosen(int k) {
  State().PrimaryFoulant = static_cast<int16_t>(k);
  // Unticking a box runs its own handler: it clears its foulant and chooses
  // the cleaners again.
  if (k == FoulMaintenance) {
    // The maintenance clean leaves no secondary foulant to pick, so every box is cleared and
    // disabled.
    for (CheckBox* b : secondaryFoulantBoxes_) {
      b->setValue(0);
      b->setEnabled(false);
    }
  } else {
    for (CheckBox* b : secondaryFoulantBoxes_) b->setEnabled(true);
    // A foulant cannot be both primary and secondary: choosing foulant 2 clears and disables box 2
    // and its stored flag, while the other boxes, enabled again above, keep their ticks.
    CheckBox* own = secondaryFoulantBoxes_[static_cast<size_t>(k)];
    own->setValue(0);
    own->setEnabled(false);
    State().SecondaryFoulants[k] = false;
  }
  selectCleaners();
}

// The cleaner used first becomes the one used second and the other way
// round: the lists stay beside their labels and show the exchanged cleaners,
// and every window and page that names the two follows the new order.
void Cleaning2::reverseCleanerOrder() {
  ProjectState& st = State();
  // The codes are exchanged in the state first and the lists are then set from them, so list and
  // state agree afterwards.
  std::swap(st.PrimaryCleaner, st.SecondaryCleaner);
  // A cleaner not chosen yet (code 0) leaves its list without a choice.
  primaryCleanerList_->setListIndex(st.PrimaryCleaner - 1);
  secondaryCleanerList_->setListIndex(st.SecondaryCleaner - 1);
}

}  // namespace scl::ui

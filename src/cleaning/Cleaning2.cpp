/*
 * Builds and runs the second cleaning page. onLoad lays out the controls, connects their handlers,
 * then fills them from the shared ProjectState. Each handler writes its choice straight into the
 * state, and the handlers for foulants, preference and the automatic tick then call
 * selectCleaners, which reruns SelectCleaners only while Check3 is ticked and shows the result in
 * the two cleaner lists. Handlers are connected before loadFromState, so the values set while
 * loading reach the state through them as well. The cleaner lists hold cleaner codes 1..11 at
 * positions 0..10, and Command3 only swaps which list sits on which row.
 */
#include "cleaning/Cleaning2.h"

#include "cleaning/cleaning.h"
#include "core/state.h"
#include "core/tables.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {


// Height of every one-row label, list and check box on the page, in twips like all the positions
// here.
constexpr int kRowH = 315;
constexpr int kCleanerRow1 = 720, kCleanerRow2 = 1200;  // twips: the two cleaner rows
// Both cleaner lists share this x and width, so placeCleanerLists only has to swap their rows.
constexpr int kCleanerListX = 2400, kCleanerListW = 2520;
// Top of the four foulant frames and the spacing of the rows inside them.
constexpr int kFoulantTop = 2280, kFoulantRow = 330;
constexpr const char* kFoulantTip =
    "The main foulant that is to be removed by cleaning. For advice on foulant types, please "
    "contact your Orlena representative.";

// Selects a position of a list when the list has it.
void Choose(ComboBox* c, int index) {
  // An index outside the list, such as -1 from a cleaner code of 0 or an index into a list not yet
  // filled, leaves the current selection as it is.
  if (index >= 0 && index < c->listCount()) c->setListIndex(index);
}

}  // namespace

Cleaning2::Cleaning2() : Form("Cleaning2", FormKind::MdiChild) {
  setFixedSizeWindow(true);
  setMaxButton(false);
}

void Cleaning2::onLoad() {
  setCaption("Cleaning (2)");
  // The design size equals Image1's rectangle, so the background picture covers the whole form.
  setDesignSize(10080, 6240);
  setDesignPos(0, 0);
  SetBackColour(this, kWhite);
  SetFont(this, "Arial", 10);
  buildControls();
  connectHandlers();
  loadFromState();
}

void Cleaning2::buildControls() {
  image1_ = Make<Image>(this, "Image1", 0, 0, 10080, 6240);
  image1_->setStretch(true);
  // Sent to the back so that every control built after it stays visible on top of the picture.
  image1_->lower();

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
  combo3_ = list("Combo3", kCleanerListX, 240, kCleanerListW);
  label("Label22", 240, kCleanerRow1, 2040, "Primary Cleaner ");
  label("Label1", 240, kCleanerRow2, 2040, "Secondary Cleaner");
  // These starting rows match placeCleanerLists with the order not reversed: Combo2 on the first
  // row, Combo1 on the second.
  combo1_ = list("Combo1", kCleanerListX, kCleanerRow2, kCleanerListW);
  combo2_ = list("Combo2", kCleanerListX, kCleanerRow1, kCleanerListW);
  auto* reverse = Make<PictureButton>(this, "Command3", 5160, 840, 2400, 495);
  reverse->setCaption("Reverse Cleaner Order");

  label("Label3", 7920, 240, 1800, "Cleans Per Year");
  label4_ = Make<Label>(this, "Label4", 7920, 720, 720, kRowH);
  label4_->setTransparent(false);
  label4_->setAttribute(Qt::WA_NoSystemBackground, false);
  SetBackColour(label4_, kWhite);
  label4_->setFrameStyle(QFrame::Box | QFrame::Plain);
  label4_->setAlignment(Qt::AlignCenter);
  vscroll1_ = Make<VScroll>(this, "VScroll1", 8700, 660, 255, 435);
  // The scroll therefore keeps the count between 1 and 18 cleans per year, one step per click.
  vscroll1_->setRange(18, 1);  // the up arrow raises the count
  vscroll1_->setSmallChange(1);
  vscroll1_->setLargeChange(1);

  check3_ = Make<CheckBox>(this, "Check3", 240, 1800, 5400, kRowH);
  check3_->setCaption("Select cleaners based on the following foulants");
  check3_->setValue(1);  // the page's own first tick: no handler yet

  // The foulants: the maintenance clean first, then the foulants 0..6, each
  // secondary box level with the option of the same foulant.
  frame1_ = Make<Frame>(this, "Frame1", 240, kFoulantTop, 3120, 3060);
  frame2_ = Make<Frame>(this, "Frame2", 3480, kFoulantTop, 2760, 3060);
  for (Frame* f : {frame1_, frame2_}) f->setToolTip(kFoulantTip);
  auto rowY = [](int row) { return 300 + row * kFoulantRow; };
  // The maintenance clean is created first so that it takes the top row, rowY(0); foulants 0..6
  // then take rows 1..7.
  option1_[7] = MakeAt<OptionButton>(frame1_, "Option1", 7, 120, rowY(0), 2940, kRowH);
  for (int k = 0; k <= 6; ++k) {
    option1_[static_cast<size_t>(k)] =
        MakeAt<OptionButton>(frame1_, "Option1", k, 120, rowY(k + 1), 2940, kRowH);
    check1_[static_cast<size_t>(k)] =
        MakeAt<CheckBox>(frame2_, "Check1", k, 120, rowY(k + 1), 2580, kRowH);
  }

  frame3_ = Make<Frame>(this, "Frame3", 6360, kFoulantTop, 3480, 1380);
  // Frame4 sits 1560 twips below Frame3, leaving room for Frame3's three option rows.
  frame4_ = Make<Frame>(this, "Frame4", 6360, kFoulantTop + 1560, 3480, 1380);
  for (int k = 0; k < 3; ++k) {
    option2_[static_cast<size_t>(k)] =
        MakeAt<OptionButton>(frame3_, "Option2", k, 120, rowY(k), 3300, kRowH);
    option5_[static_cast<size_t>(k)] =
        MakeAt<OptionButton>(frame4_, "Option5", k, 120, rowY(k), 3300, kRowH);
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
  // All eight options, including index 7, the maintenance clean.
  for (int k = 0; k <= 7; ++k)
    connect(option1_[static_cast<size_t>(k)], &OptionButton::click, this,
            [this, k] { primaryFoulantChosen(k); });
  for (int k = 0; k <= 6; ++k) {
    CheckBox* box = check1_[static_cast<size_t>(k)];
    // A value of 1 means ticked; any other value clears that secondary foulant.
    connect(box, &CheckBox::click, this, [this, &st, k, box] {
      st.SecondaryFoulants[k] = box->value() == 1;
      selectCleaners();
    });
  }
  for (int k = 0; k < 3; ++k) {
    connect(option2_[static_cast<size_t>(k)], &OptionButton::click, this, [this, &st, k] {
      st.CleanerPreference = static_cast<int16_t>(k);
      selectCleaners();
    });
    // The level of fouling sets the strength only, not the cleaners.
    connect(option5_[static_cast<size_t>(k)], &OptionButton::click, this,
            [&st, k] { st.FoulingLevel = static_cast<int16_t>(k); });
  }
  // Unticking only stores the flag and keeps the cleaners already shown; ticking chooses them
  // again at once.
  connect(check3_, &CheckBox::click, this, [this, &st] {
    st.AutoSelectCleaners = static_cast<int16_t>(check3_->value());
    if (check3_->value() == 1) selectCleaners();
  });
  connect(vscroll1_, &VScroll::change, this, [this, &st] {
    st.CleansPerYear = static_cast<int16_t>(vscroll1_->value());
    label4_->setCaption(QString::number(vscroll1_->value()));
  });
  connect(combo1_, &ComboBox::click, this, [this, &st] {
    // List position plus one gives the cleaner code, the reverse of the position code - 1 that
    // loadFromState and selectCleaners select.
    if (combo1_->listIndex() >= 0) st.PrimaryCleaner = static_cast<int16_t>(combo1_->listIndex() + 1);
  });
  connect(combo2_, &ComboBox::click, this, [this, &st] {
    if (combo2_->listIndex() >= 0)
      st.SecondaryCleaner = static_cast<int16_t>(combo2_->listIndex() + 1);
  });
  connect(combo3_, &ComboBox::click, this, [this, &st] {
    // The biocide is stored as the list position itself; position 0 is the "Not used" item.
    if (combo3_->listIndex() >= 0) st.PrecleanBiocide = static_cast<int16_t>(combo3_->listIndex());
  });
  connect(findChild<PictureButton*>("Command3"), &PictureButton::click, this, [this, &st] {
    // Only the rows of the two lists change; the cleaners held in the state stay as they are.
    st.CleanerOrderReversed = !st.CleanerOrderReversed;
    placeCleanerLists();
  });
  connect(findChild<PictureButton*>("Command1"), &PictureButton::click, this, [this] {
    // Back opens the first page before closing this one; Done below only closes.
    Forms::show("Cleaning1");
    closeForm();
  });
  connect(findChild<PictureButton*>("Command2"), &PictureButton::click, this,
          [this] { closeForm(); });
}

void Cleaning2::loadFromState() {
  // The numbered steps run in this order; the lists must hold their items before the cleaners are
  // selected in them.
  ProjectState& st = State();
  // 1.
  label4_->setCaption(QString::number(st.CleansPerYear));
  vscroll1_->setValue(st.CleansPerYear);
  check3_->setValue(st.AutoSelectCleaners);

  // 2.
  st.CleaningDesigned = true;

  // 3. The cleaners, by code.
  for (ComboBox* c : {combo1_, combo2_})
    for (int code = 1; code <= 11; ++code) c->addItem(Q(Tables().CleanerNames[code]));
  // A code of 0, or any code outside 1..11, leaves the list with nothing selected.
  Choose(combo1_, st.PrimaryCleaner - 1);
  Choose(combo2_, st.SecondaryCleaner - 1);

  // 4.
  for (const char* item : kPrecleanItems) combo3_->addItem(item);
  Choose(combo3_, st.PrecleanBiocide);

  // 5. The main window's background picture.
  QString picture = AssetPath("background.svg");
  // Uses the main window's Image3 picture when that window exists and its picture is set, else the
  // page's own background asset.
  if (Form* main = Forms::find("MainScl"))
    if (auto* im = main->findChild<Image*>("Image3"); im && !im->picturePath().isEmpty())
      picture = im->picturePath();
  image1_->setPicture(picture);

  // 6. Preference, level and primary foulant, in this order; the primary
  // foulant's option was never chosen before, so its handler always runs.
  auto pick = [](auto& options, int k) {
    // A saved value outside the option group leaves every option of that group unchosen.
    if (k >= 0 && k < static_cast<int>(options.size())) options[static_cast<size_t>(k)]->setValue(true);
  };
  pick(option2_, st.CleanerPreference);
  pick(option5_, st.FoulingLevel);
  // Chosen last, so the selection its handler triggers already sees the saved preference and
  // fouling level.
  pick(option1_, st.PrimaryFoulant);

  // 7. Captions.
  frame1_->setCaption("Primary Foulant");
  frame2_->setCaption("Secondary Foulant(s)");
  frame3_->setCaption("Cleaner Preference");
  frame4_->setCaption("Level Of Fouling");
  for (int k = 0; k <= 7; ++k)
    option1_[static_cast<size_t>(k)]->setCaption(kPrimaryFoulantCaptions[static_cast<size_t>(k)]);
  for (int k = 0; k <= 6; ++k)
    check1_[static_cast<size_t>(k)]->setCaption(kSecondaryFoulantCaptions[static_cast<size_t>(k)]);
  for (int k = 0; k < 3; ++k) {
    option2_[static_cast<size_t>(k)]->setCaption(kPreferenceCaptions[static_cast<size_t>(k)]);
    option5_[static_cast<size_t>(k)]->setCaption(kFoulingLevelCaptions[static_cast<size_t>(k)]);
  }

  // 8. The secondary foulants.
  if (option1_[7]->value()) {
    for (CheckBox* b : check1_) {
      b->setValue(0);
      b->setEnabled(false);
    }
  } else {
    // The primary foulant's own box stays unticked, because primaryFoulantChosen has already
    // cleared its flag in the state.
    for (int k = 0; k <= 6; ++k) check1_[static_cast<size_t>(k)]->setValue(st.SecondaryFoulants[k] ? 1 : 0);
  }

  // 9.
  placeCleanerLists();
}

void Cleaning2::selectCleaners() {
  // With automatic choice off, the cleaners picked by hand are left untouched.
  if (check3_->value() != 1) return;
  ProjectState& st = State();
  // SelectCleaners writes the new codes into the state; the lists then show each code at position
  // code - 1.
  SelectCleaners(st);
  Choose(combo1_, st.PrimaryCleaner - 1);
  Choose(combo2_, st.SecondaryCleaner - 1);
}

void Cleaning2::primaryFoulantChosen(int k) {
  State().PrimaryFoulant = static_cast<int16_t>(k);
  // Unticking a box runs its own handler: it clears its foulant and chooses
  // the cleaners again.
  if (k == FoulMaintenance) {
    for (CheckBox* b : check1_) {
      b->setValue(0);
      b->setEnabled(false);
    }
  } else {
    // All boxes are enabled again first, so switching from one primary foulant to another frees
    // the previous one's box. For example, choosing Organic Fouling (3) clears and disables
    // Check1(3) while the other ticks remain.
    for (CheckBox* b : check1_) b->setEnabled(true);
    CheckBox* own = check1_[static_cast<size_t>(k)];
    own->setValue(0);
    own->setEnabled(false);
    // The flag is cleared here directly, before selectCleaners reads it.
    State().SecondaryFoulants[k] = false;
  }
  selectCleaners();
}

void Cleaning2::placeCleanerLists() {
  const bool reversed = State().CleanerOrderReversed;
  // Not reversed, Combo2 takes the first row and Combo1 the second; reversed, the two swap.
  Move(reversed ? combo1_ : combo2_, kCleanerListX, kCleanerRow1);
  Move(reversed ? combo2_ : combo1_, kCleanerListX, kCleanerRow2);
}

}  // namespace scl::ui

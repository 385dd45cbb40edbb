/*
 * Runs the maximised page on which the array to be cleaned is described: the stage count,
 * arrangement and element size, the vessels and elements per stage, and three hidden panels for
 * element volume, a stage's CIP tank and the pipework. Each edit writes straight into the shared
 * project state. calcCleaningVolumes then copies the counts and pipe settings into page_, has
 * CalcCleaningVolumes fill its cell texts, and showCells puts those texts into the table. Linked
 * litres and gallons boxes convert only from the box holding focus (focused_), and a box whose
 * text was set by showValue is not read back into the state.
 */
#include "cleaning/ui/cleaning_array.h"

#include <QFrame>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "core/numtext.h"
#include "core/ui/typed_box.h"
#include "core/state.h"
#include "core/ui/form_names.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {

// A partner box's number as every number box reads it (the locale's
// separators); a text that is no number counts 0.
double Num(const QString& s) { return BoxTextNumber(s).value_or(0.0); }

// Shows an element's litres and gallons as the design holds them: neither box
// then stores anything until its text is changed.
void ShowElementVolume(TextBox* litresBox, TextBox* gallonsBox, double litres) {
  // Both boxes are worked out from the same stored litres, to two decimals.
  litresBox->showValue(BoxShown(FormatNumber(litres, "0.00")));
  gallonsBox->showValue(BoxShown(LitresToGallonsText(litres, "0.00")));
}

constexpr const char* kTitle = "System Array Design";

// An option button whose caption wraps over the lines of its height.
class WrappingOption : public OptionButton {
 public:
  using OptionButton::OptionButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    // The caption is cleared so the style draws only the indicator; the caption itself is drawn
    // separately below, with wrapping.
    o.text.clear();
    const QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, this);
    QStyleOptionButton mark = o;
    // The indicator is pinned 2 pixels from the top so it sits beside the caption's first line
    // rather than in the middle of a tall button.
    mark.rect = QRect(indicator.left(), 2, indicator.width(), indicator.height());
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, mark);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                             QPalette::WindowText));
    // The caption starts 6 pixels right of the indicator, aligned to the top and wrapped over the
    // button's height.
    p.drawText(rect().adjusted(indicator.right() + 6, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
  }
  // The whole rectangle responds to clicks, since the wrapped caption lies outside the area the
  // style would treat as the label.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// Twips of the array table.
constexpr int kTitleX = 240, kTitleW = 3480;
constexpr int kColX = 3840, kColStep = 1320, kColW = 1140;
constexpr int kRowH = 315;
constexpr int kHeadY = 3720, kRow0 = 4080, kRowStep = 390;

// Stage column s starts kColStep twips after the previous one: stage index 2 starts at 3840 + 2 ×
// 1320 = 6480.
int ColX(int s) { return kColX + s * kColStep; }
// Table row r starts at kRow0 plus r steps: the total row, 5, starts at 4080 + 5 × 390 = 6030.
int RowY(int r) { return kRow0 + r * kRowStep; }

// Makes one framed white value cell of the control array called name, index s, right-aligned on
// one line.
Label* Cell(QWidget* parent, const char* name, int s, int row, const char* caption) {
  auto* l = MakeAt<Label>(parent, name, s, ColX(s), RowY(row), kColW, kRowH);
  // The label is made opaque so that the white background set next is actually painted.
  l->setTransparent(false);
  l->setAttribute(Qt::WA_NoSystemBackground, false);
  SetBackColour(l, kWhite);
  l->setFrameStyle(QFrame::Box | QFrame::Plain);
  l->setWordWrap(false);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setIndent(4);
  l->setCaption(caption);
  return l;
}

}  // namespace

Cleaning1::Cleaning1() : Form("Cleaning1", FormKind::MdiMaximised) {
  // Maximised in the frame, without title bar buttons: the page is left only
  // by its own buttons.
  setControlBox(false);
}

// loadFromState runs last, so every control it fills already exists and its handlers are already
// connected.
void Cleaning1::onLoad() {
  setCaption("System Array Design");
  setDesignSize(10200, 7560);
  SetBackColour(this, kWhite);
  SetFont(this, "Arial", 10);
  buildControls();
  buildPanels();
  connectHandlers();
  loadFromState();
}

void Cleaning1::buildControls() {
  // The schematic and the seven pictures it is taken from.
  schematicPicture_ = Make<Image>(this, "Image1", 240, 120, 5400, 3510);
  schematicPicture_->setStretch(true);
  // Images 2 to 8 stay hidden and serve only as a store of pictures; layoutStages copies the
  // chosen one's picture into Image1.
  for (int i = 2; i <= 8; ++i) {
    auto* im = Make<Image>(this, QStringLiteral("Image%1").arg(i), 240, 120, 5400, 3510);
    im->setStretch(true);
    im->setPicture(AssetPath(SchematicFile(i)));
    im->hide();
    // The slots are indexed by picture number, so slots below 2 stay empty; layoutStages checks
    // for an empty slot before using one.
    schematics_[static_cast<size_t>(i)] = im;
  }

  // Selectors.
  auto selector = [this](const char* name, int y, int w) {
    auto* c = Make<ComboBox>(this, name, 5880, y, w, kRowH);
    c->setStyle(ComboBox::Style::ListOnly);
    return c;
  };
  stageCountList_ = selector("Combo1", 360, 2400);
  // Positions 0 to 2 stand for 1 to 3 stages, as the click handler reads them.
  stageCountList_->addItems({kStageCountItems[0], kStageCountItems[1], kStageCountItems[2]});
  elementSizeList_ = selector("Combo3", 840, 3600);
  arrangementList_ = selector("Combo2", 1320, 3600);
  seriesWarning_ = Make<Label>(this, "Label21", 5880, 1800, 3600, 900);
  seriesWarning_->setCaption(
      "Cleaning each stage in series is not recommended, and will lead to an inefficient clean.");
  SetForeColour(seriesWarning_, 0x000000C0);
  seriesWarning_->hide();

  // The table: column heads, row titles, the boxes and the cells.
  for (int s = 0; s < 3; ++s) {
    // The column heads form the control array "Label5" with indexes 0 to 2; the vessel volume
    // title below joins the same array at index 3.
    stageHeads_[static_cast<size_t>(s)] = MakeAt<Label>(this, "Label5", s, ColX(s), kHeadY, kColW, kRowH);
    stageHeads_[static_cast<size_t>(s)]->setAlignment(Qt::AlignCenter);
    stageHeads_[static_cast<size_t>(s)]->setCaption(QStringLiteral("Stage %1").arg(s + 1));
    SetFont(stageHeads_[static_cast<size_t>(s)], "Arial", 10, true);
  }
  auto title = [this](const char* name, int index, int row) {
    // A negative index makes a plainly named control; any other index makes it a member of the
    // named control array.
    Label* l = index < 0 ? Make<Label>(this, name, kTitleX, RowY(row), kTitleW, kRowH)
                         : MakeAt<Label>(this, name, index, kTitleX, RowY(row), kTitleW, kRowH);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  vesselsTitle_ = title("Label2", -1, 0);
  elementsTitle_ = title("Label3", -1, 1);
  vesselVolumeTitle_ = title("Label5", 3, 2);
  tankTitle_ = title("Label7", -1, 3);
  pipeworkTitle_ = title("Label8", -1, 4);
  totalTitle_ = title("Label9", -1, 5);
  totalTitle_->setCaption("Total");
  SetFont(totalTitle_, "Arial", 10, true);

  const char* vessels[3] = {"8", "4", "2"};
  for (int s = 0; s < 3; ++s) {
    const size_t i = static_cast<size_t>(s);
    // The boxes' first texts are the page's own, not typed: no handler yet.
    vesselBoxes_[i] = MakeAt<TextBox>(this, "Text1", s, ColX(s), RowY(0), kColW, kRowH);
    vesselBoxes_[i]->setAlignment(Qt::AlignRight);
    vesselBoxes_[i]->setText(vessels[s]);
    elementBoxes_[i] = MakeAt<TextBox>(this, "Text3", s, ColX(s), RowY(1), kColW, kRowH);
    elementBoxes_[i]->setAlignment(Qt::AlignRight);
    elementBoxes_[i]->setText("6");
    // The cell captions are placeholders until showCells writes page_'s texts.
    vesselVolumeCells_[i] = Cell(this, "Label25", s, 2, "0");
    tankCells_[i] = Cell(this, "Label11", s, 3, "10");
    pipeCells_[i] = Cell(this, "Label12", s, 4, "10");
    totalCells_[i] = Cell(this, "Label13", s, 5, "10");
    SetFont(totalCells_[i], "Arial", 10, true);
  }
  // Only stage 1's tank cell carries this tip, though every stage's tank cell opens the tank panel
  // on a double click.
  tankCells_[0]->setToolTip("Double click to manually set CIP tank volume");

  foulantsButton_ = Make<PictureButton>(this, "Command1", 7440, 6600, 1215, 495);
  foulantsButton_->setCaption("Foulants");
  foulantsButton_->setPicture(AssetPath("btn-foulants.svg"));
  cancelButton_ = Make<PictureButton>(this, "Command2", 8760, 6600, 1215, 495);
  cancelButton_->setCaption("Cancel");
  cancelButton_->setPicture(AssetPath("btn-cancel.svg"));
}

void Cleaning1::buildPanels() {
  // The lambda takes top before left, while Make takes left before top, so "Frame4" is placed at
  // left 7320 and top 4680.
  auto panel = [this](const char* name, int top, int left, int w, int h, const char* caption) {
    auto* f = Make<Frame>(this, name, left, top, w, h);
    f->setCaption(caption);
    SetBackColour(f, kSysButtonFace);
    SetFont(f, "Arial", 10);
    // Every panel starts hidden; openPanel shows one at a time.
    f->hide();
    return f;
  };
  auto label = [](QWidget* parent, const char* name, int x, int y, int w, const char* caption) {
    auto* l = Make<Label>(parent, name, x, y, w, kRowH);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setCaption(caption);
    return l;
  };
  auto box = [](QWidget* parent, const char* name, int x, int y, int w) {
    auto* t = Make<TextBox>(parent, name, x, y, w, kRowH);
    t->setAlignment(Qt::AlignRight);
    return t;
  };
  auto button = [](QWidget* parent, const char* name, int x, int y, const char* caption,
                   const char* picture) {
    auto* b = Make<PictureButton>(parent, name, x, y, 1215, 495);
    b->setCaption(caption);
    b->setPicture(AssetPath(picture));
    return b;
  };

  // Element volume.
  elementPanel_ = panel("Frame4", 4680, 7320, 2760, 2040, "Element Volume");
  elementLitresBox_ = box(elementPanel_, "Text2", 120, 330, 900);
  label(elementPanel_, "Label15", 1080, 330, 1620, "Litres / element");
  elementGallonsBox_ = box(elementPanel_, "Text7", 120, 780, 900);
  label(elementPanel_, "Label16", 1080, 780, 1620, "Gallons / element");
  elementOkButton_ = button(elementPanel_, "Command6", 120, 1320, "OK", "btn-ok.svg");

  // Manual CIP tank.
  tankPanel_ = panel("Frame3", 4680, 7560, 2580, 2280, "CIP Tank Volume");
  tankStageCaption_ = label(tankPanel_, "Label17", 120, 300, 2280, "Stage 1");
  SetFont(tankStageCaption_, "Arial", 10, true);
  tankLitresBox_ = box(tankPanel_, "Text6", 120, 690, 900);
  label(tankPanel_, "Label18", 1080, 690, 1380, "Litres");
  tankGallonsBox_ = box(tankPanel_, "Text5", 120, 1080, 900);
  label(tankPanel_, "Label19", 1080, 1080, 1380, "Gallons");
  tankOkButton_ = button(tankPanel_, "Command3", 60, 1560, "OK", "btn-ok.svg");
  autoCalcButton_ = button(tankPanel_, "Command4", 1305, 1560, "AutoCalc", "btn-autocalc.svg");

  // Pipework.
  pipeworkPanel_ = panel("Frame2", 4800, 3960, 6120, 2460, "Pipework Volume");
  pipeMethods_[0] = MakeAt<WrappingOption>(pipeworkPanel_, "Option2", 0, 120, 300, 4560, 840);
  pipeMethods_[0]->setCaption(
      "Set a percentage of the volume of the CIP tank for the hold-up volume in the pipework. "
      "Typical figures are 10-25%.");
  pipePercentScroll_ = Make<VScroll>(pipeworkPanel_, "VScroll1", 4800, 300, 255, 600);
  pipePercentScroll_->setRange(35, 0);  // the up arrow raises the percentage
  // Both steps are 5, so the percentage moves through 0, 5 … 35.
  pipePercentScroll_->setSmallChange(5);
  pipePercentScroll_->setLargeChange(5);
  pipePercentCaption_ = label(pipeworkPanel_, "Label14", 5160, 420, 720, "");
  // Option index 0 sizes the pipework as a percentage of the tank, and index 1 uses the pipe
  // length and diameter that follow.
  pipeMethods_[1] = MakeAt<OptionButton>(pipeworkPanel_, "Option2", 1, 120, 1260, 660, kRowH);
  pipeMethods_[1]->setCaption("Use");
  pipeLengthBox_ = box(pipeworkPanel_, "Text4", 780, 1260, 660);
  pipeLengthUnitList_ = Make<ComboBox>(pipeworkPanel_, "Combo4", 1500, 1260, 1140, kRowH);
  label(pipeworkPanel_, "Label20", 2700, 1260, 360, "of ");
  pipeDiameterList_ = Make<ComboBox>(pipeworkPanel_, "Combo6", 3060, 1260, 960, kRowH);
  pipeDiameterUnitList_ = Make<ComboBox>(pipeworkPanel_, "Combo5", 4080, 1260, 960, kRowH);
  for (ComboBox* c : {pipeLengthUnitList_, pipeDiameterUnitList_, pipeDiameterList_})
    c->setStyle(ComboBox::Style::ListOnly);
  pipeworkOkButton_ = button(pipeworkPanel_, "Command5", 120, 1800, "OK", "btn-ok.svg");
  // The pipe controls start disabled; pipeMethodChosen enables them only for method 1.
  for (QWidget* w : {static_cast<QWidget*>(pipeLengthBox_), static_cast<QWidget*>(pipeLengthUnitList_),
                     static_cast<QWidget*>(pipeDiameterList_), static_cast<QWidget*>(pipeDiameterUnitList_)})
    w->setEnabled(false);
}

void Cleaning1::connectHandlers() {
  ProjectState& st = State();

  connect(stageCountList_, &ComboBox::click, this, [this, &st] {
    const int pos = stageCountList_->listIndex();
    if (pos >= 0 && pos <= 2) {
      // Position 0 stores 1 stage and position 2 stores 3; with no position chosen, the stored
      // count and layout stay as they were, though the volumes are still recalculated.
      st.StageCount = pos + 1;
      layoutStages();
    }
    calcCleaningVolumes();
  });
  connect(arrangementList_, &ComboBox::click, this, [this, &st] {
    // A list with nothing chosen reports a negative index, which is not stored.
    if (arrangementList_->listIndex() < 0) return;
    st.StageArrangement = static_cast<int16_t>(arrangementList_->listIndex());
    layoutStages();
    calcCleaningVolumes();
  });
  connect(elementSizeList_, &ComboBox::click, this, [this, &st] {
    if (elementSizeList_->listIndex() < 0) return;
    st.ElementType = static_cast<int16_t>(elementSizeList_->listIndex());
    // The boxes show the stored volume of the newly chosen size through ElementLitres.
    ShowElementVolume(elementLitresBox_, elementGallonsBox_, ElementLitres(st));
  });

  for (int s = 0; s < 3; ++s) {
    const size_t i = static_cast<size_t>(s);
    // A count out of range keeps the count it had while typed, and when the
    // box is left the count it had before it was entered comes back.
    auto wireCount = [this](TextBox* box, RangeId range, int16_t* stored) {
      // The count shown is the design's: only a typed one is read.
      connect(box, &TextBox::change, this, [this, box, range, stored] {
        if (!box->showsValue())
          if (auto n = TypedCount(S(box->text()), range, BoxSeparators())) *stored = *n;
        calcCleaningVolumes();
      });
      GuardTypedBox(
          box, [range] { return range; }, kTitle, [stored] { return double(*stored); },
          [box, stored](double before) {
            *stored = static_cast<int16_t>(before);
            // showValue marks the restored text as the design's own, so the change handler does
            // not read it back.
            box->showValue(BoxNumber(*stored));
          });
    };
    wireCount(vesselBoxes_[i], RangeId::VesselsPerStage, &st.VesselsPerStage[s]);
    wireCount(elementBoxes_[i], RangeId::ElementsPerVessel, &st.ElementsPerVessel[s]);
    // A double click on a vessel volume cell opens the element panel, a tank cell opens the tank
    // panel for its own stage, and a pipework cell opens the pipework panel.
    connect(vesselVolumeCells_[i], &Label::dblClick, this, [this] { openPanel(elementPanel_); });
    connect(tankCells_[i], &Label::dblClick, this, [this, s] { openTankPanel(s); });
    connect(pipeCells_[i], &Label::dblClick, this, [this] { openPanel(pipeworkPanel_); });
  }

  // The linked boxes: only the one the user is in converts into its partner.
  connect(elementLitresBox_, &TextBox::gotFocus, this, [this] { focused_ = VolumeBox::ElementLitresBox; });
  connect(elementGallonsBox_, &TextBox::gotFocus, this, [this] { focused_ = VolumeBox::ElementGallonsBox; });
  connect(tankGallonsBox_, &TextBox::gotFocus, this, [this] { focused_ = VolumeBox::TankGallonsBox; });
  connect(tankLitresBox_, &TextBox::gotFocus, this, [this] { focused_ = VolumeBox::TankLitresBox; });
  // The litres shown are the design's: only typed litres are read, and their
  // gallons follow the number read.
  connect(elementLitresBox_, &TextBox::change, this, [this, &st] {
    if (!elementLitresBox_->showsValue()) {
      // The focus check stops a litres text written from the gallons box from writing gallons back
      // over what the user is typing.
      if (focused_ == VolumeBox::ElementLitresBox)
        elementGallonsBox_->setText(BoxShown(LitresToGallonsText(Num(elementLitresBox_->text()), "0.0")));
      // ElementType is checked against 0 to 4 before it indexes ElementVolume.
      if (st.ElementType >= 0 && st.ElementType <= 4)
        if (auto litres = TypedLitres(S(elementLitresBox_->text()), BoxSeparators())) st.ElementVolume[st.ElementType] = *litres;
    }
    calcCleaningVolumes();
  });
  connect(elementGallonsBox_, &TextBox::change, this, [this] {
    // An element holds whole litres: the gallons typed give the nearest
    // whole litre, never a fraction the litres box would refuse.
    if (focused_ == VolumeBox::ElementGallonsBox && !elementGallonsBox_->showsValue())
      elementLitresBox_->setText(BoxShown(GallonsToLitresText(Num(elementGallonsBox_->text()), "0")));
  });
  GuardTypedBox(
      elementLitresBox_, [] { return RangeId::ElementVolume; }, kTitle,
      [&st] { return double(ElementLitres(st)); },
      [this, &st](double before) {
        // Restoring writes the earlier volume back into the chosen size's slot and shows it again
        // in both boxes.
        if (st.ElementType >= 0 && st.ElementType <= 4) st.ElementVolume[st.ElementType] = static_cast<int32_t>(before);
        ShowElementVolume(elementLitresBox_, elementGallonsBox_, before);
      });
  connect(elementOkButton_, &PictureButton::click, this, [this, &st] {
    // The panel closes only on litres the element can hold.
    if (!TakeTypedBox(elementLitresBox_, RangeId::ElementVolume, kTitle)) {
      ShowElementVolume(elementLitresBox_, elementGallonsBox_, ElementLitres(st));
      return;
    }
    elementPanel_->hide();
    calcCleaningVolumes();
  });
  // A partner follows only a changed text, from the number that text reads as.
  connect(tankGallonsBox_, &TextBox::change, this, [this] {
    if (focused_ == VolumeBox::TankGallonsBox && !tankGallonsBox_->showsValue())
      tankLitresBox_->setText(BoxShown(GallonsToLitresText(Num(tankGallonsBox_->text()), "0")));
  });
  connect(tankLitresBox_, &TextBox::change, this, [this] {
    if (focused_ == VolumeBox::TankLitresBox && !tankLitresBox_->showsValue())
      tankGallonsBox_->setText(BoxShown(LitresToGallonsText(Num(tankLitresBox_->text()), "0.0")));
  });
  connect(tankOkButton_, &PictureButton::click, this, [this, &st] {
    // The tank is read in the page's unit; one out of range leaves the panel
    // open with the tank it had.
    // A tank passed through as shown keeps the volume the design holds.
    TextBox* from = st.UnitSystem == UnitsUS ? tankGallonsBox_ : tankLitresBox_;
    if (!from->showsValue()) {
      const std::optional<double> tank = TakeTypedBox(from, RangeId::CipTankVolume, kTitle);
      if (!tank) {
        openTankPanel(tankStage_);
        return;
      }
      // The accepted tank goes into page_ for the panel's stage as "0.0" text, and showCells then
      // puts it in the table.
      SetTankCell(page_, st, tankStage_, FormatNumber(*tank, "0.0"));
    }
    showCells();
    // Pressing OK turns automatic tank sizing off even when nothing was typed, so the tanks shown
    // stay fixed from then on.
    st.CipTankAuto = false;
    tankPanel_->hide();
    calcCleaningVolumes();
  });
  connect(autoCalcButton_, &PictureButton::click, this, [this, &st] {
    st.CipTankAuto = true;
    // Volumes are recalculated with automatic sizing on before the panel is hidden.
    calcCleaningVolumes();
    tankPanel_->hide();
  });

  connect(pipeMethods_[0], &OptionButton::click, this, [this] { pipeMethodChosen(0); });
  connect(pipeMethods_[1], &OptionButton::click, this, [this] { pipeMethodChosen(1); });
  connect(pipePercentScroll_, &VScroll::change, this, [this, &st] {
    pipePercentCaption_->setCaption(QString::number(pipePercentScroll_->value()) + "%");
    st.PipeworkPercent = static_cast<int16_t>(pipePercentScroll_->value());
    calcCleaningVolumes();
  });
  connect(pipeLengthBox_, &TextBox::change, this, [this, &st] {
    // The state's length changes only when EditedBoxValue gives a number; the pipework is
    // recalculated either way.
    if (const std::optional<double> m = EditedBoxValue(pipeLengthBox_, RangeId::PipeLength)) st.PipeLength = *m;
    calcPipeworkVolume();
  });
  GuardTypedBox(
      pipeLengthBox_, [] { return RangeId::PipeLength; }, kTitle, [&st] { return st.PipeLength; },
      [this, &st](double before) {
        st.PipeLength = before;
        pipeLengthBox_->showValue(BoxNumber(before));
      });
  connect(pipeLengthUnitList_, &ComboBox::click, this, [this, &st] {
    st.PipeLengthUnit = static_cast<int16_t>(pipeLengthUnitList_->listIndex());
    calcPipeworkVolume();
  });
  connect(pipeDiameterList_, &ComboBox::click, this, [this, &st] {
    st.PipeDiameterIndex = static_cast<int16_t>(pipeDiameterList_->listIndex());
    calcPipeworkVolume();
  });
  connect(pipeDiameterUnitList_, &ComboBox::click, this, [this] { diameterUnitChosen(); });
  connect(pipeworkOkButton_, &PictureButton::click, this, [this] {
    pipeworkPanel_->hide();
    calcCleaningVolumes();
  });

  connect(foulantsButton_, &PictureButton::click, this, [this] {
    // The volumes of what is shown (an open pipework panel's typed length
    // included), in litres, before the foulants page reads them.
    calcCleaningVolumes();
    Forms::show(form::Cleaning2);
    closeForm();
  });
  connect(cancelButton_, &PictureButton::click, this, [this, &st] {
    // A cancelled page marks the cleaning design as not done; onUnload still recalculates the
    // volumes as the page closes.
    st.CleaningDesigned = false;
    closeForm();
  });
  setCancelButton(cancelButton_);
}

void Cleaning1::onUnload() {
  // However the page is left, the design keeps the volumes it shows.
  calcCleaningVolumes();
}

void Cleaning1::loadFromState() {
  ProjectState& st = State();
  // 1. The pipe lists, with no pipe volume worked out until the method is set.
  page_.loading = true;
  pipeLengthUnitList_->addItems({kPipeLengthUnitItems[0], kPipeLengthUnitItems[1]});
  pipeDiameterUnitList_->addItems({kPipeDiameterUnitItems[0], kPipeDiameterUnitItems[1]});
  // A nonzero diameter unit selects the millimetre list, and 0 selects the inch list.
  if (st.PipeDiameterUnit != 0)
    for (const char* d : kMillimetreDiameters) pipeDiameterList_->addItem(d);
  else
    for (const char* d : kInchDiameters) pipeDiameterList_->addItem(d);

  // 2. The pipe.
  auto choose = [](ComboBox* c, int index) {
    // A stored index outside the list leaves the list with nothing chosen.
    if (index >= 0 && index < c->listCount()) c->setListIndex(index);
  };
  choose(pipeDiameterList_, st.PipeDiameterIndex);
  choose(pipeDiameterUnitList_, st.PipeDiameterUnit);
  pipeLengthBox_->showValue(BoxNumber(st.PipeLength));
  choose(pipeLengthUnitList_, st.PipeLengthUnit);
  choose(pipeDiameterUnitList_, st.PipeDiameterUnit);

  // 3. The pipework method.
  pipeMethods_[st.PipeworkByPercent ? 0 : 1]->setValue(true);
  page_.loading = false;

  // 4. Litres per element.
  ShowElementVolume(elementLitresBox_, elementGallonsBox_, ElementLitres(st));

  // 5. Arrangement, element size and stages.
  arrangementList_->addItems({kArrangementItems[0], kArrangementItems[1], kArrangementItems[2]});
  choose(arrangementList_, st.StageArrangement);
  elementSizeList_->addItems({kElementSizeItems[0], kElementSizeItems[1], kElementSizeItems[2]});
  choose(elementSizeList_, st.ElementType);
  layoutStages();
  // The list position is the stage count minus one.
  stageCountList_->setListIndex(CleaningStageCount(st) - 1);

  // 6. The array.
  for (int s = 0; s < 3; ++s) {
    vesselBoxes_[static_cast<size_t>(s)]->showValue(BoxNumber(st.VesselsPerStage[s]));
    elementBoxes_[static_cast<size_t>(s)]->showValue(BoxNumber(st.ElementsPerVessel[s]));
  }

  // 7. Row titles.
  const QString unit = Q(CleaningUnitWord(st.UnitSystem));
  vesselVolumeTitle_->setCaption("Vessel Volume " + unit);
  tankTitle_->setCaption("CIP Tank Volume " + unit);
  pipeworkTitle_->setCaption("Pipework " + unit);
  vesselsTitle_->setCaption("Pressure Vessels per train");
  elementsTitle_->setCaption("Elements per Vessel");

  // 8. Tanks set by hand.
  if (!st.CipTankAuto) {
    // Tanks set by hand are put into page_ stage by stage before the cells are shown.
    for (int s = 0; s < CleaningStageCount(st); ++s) ShowTankCell(page_, st, s);
    showCells();
  }

  // 9.
  calcCleaningVolumes();

  // 10. The pipework percentage.
  pipePercentScroll_->setValue(st.PipeworkPercent);
  pipePercentCaption_->setCaption(QString::number(st.PipeworkPercent) + "%");
  // An explicit pipe has its volume worked out again once the percentage is set.
  if (!st.PipeworkByPercent) calcPipeworkVolume();
}

// page_ gets the counts and pipe length from the state, and the pipe units and diameter from the
// lists as they stand.
void Cleaning1::readControls() {
  for (size_t i = 0; i < 3; ++i) {
    // The counts and the length the design holds: a box on its way to a
    // refused number is no count to work with.
    page_.vessels[i] = std::to_string(State().VesselsPerStage[static_cast<int>(i)]);
    page_.elements[i] = std::to_string(State().ElementsPerVessel[static_cast<int>(i)]);
  }
  page_.pipeLength = NumberText(State().PipeLength);
  page_.pipeLengthUnit = pipeLengthUnitList_->listIndex();
  // The diameter goes in as the list's text, not its position.
  page_.pipeDiameter = S(pipeDiameterList_->text());
  page_.pipeDiameterUnit = pipeDiameterUnitList_->listIndex();
}

// All three columns are written, including those hidden for the current stage count.
void Cleaning1::showCells() {
  for (size_t i = 0; i < 3; ++i) {
    vesselVolumeCells_[i]->setCaption(BoxShown(page_.vesselCell[i]));
    tankCells_[i]->setCaption(BoxShown(page_.tankCell[i]));
    pipeCells_[i]->setCaption(BoxShown(page_.pipeCell[i]));
    totalCells_[i]->setCaption(BoxShown(page_.totalCell[i]));
  }
}

void Cleaning1::calcPipeworkVolume() {
  readControls();
  // Only the pipework is worked out, unlike calcCleaningVolumes, but the same read, calculate and
  // show order is kept.
  CalcPipeworkVolume(page_, State());
  showCells();
}

void Cleaning1::calcCleaningVolumes() {
  readControls();
  CalcCleaningVolumes(page_, State());
  showCells();
}

void Cleaning1::layoutStages() {
  const StageLayout l = LayoutStagesFor(State());
  // Column 0 is always visible. Columns 1 and 2 show or hide their inputs and their volume cells
  // by separate flags of the layout.
  for (size_t i = 1; i < 3; ++i) {
    for (QWidget* w : {static_cast<QWidget*>(stageHeads_[i]), static_cast<QWidget*>(vesselBoxes_[i]),
                       static_cast<QWidget*>(elementBoxes_[i]), static_cast<QWidget*>(vesselVolumeCells_[i])})
      w->setVisible(l.column[i]);
    for (QWidget* w : {tankCells_[i], pipeCells_[i], totalCells_[i]}) w->setVisible(l.cells[i]);
  }
  arrangementList_->setVisible(l.arrangementList);
  seriesWarning_->setVisible(l.seriesWarning);
  // An empty picture slot leaves the schematic unchanged.
  if (Image* from = schematics_[static_cast<size_t>(l.picture)])
    schematicPicture_->setPicture(from->picturePath());
}

void Cleaning1::openPanel(Frame* panel) {
  for (Frame* f : {pipeworkPanel_, tankPanel_, elementPanel_}) f->setVisible(f == panel);
  // raise puts the open panel above the table it overlaps.
  panel->raise();
}

void Cleaning1::openTankPanel(int stage) {
  const ProjectState& st = State();
  tankStage_ = stage;
  tankStageCaption_->setCaption(QStringLiteral("Stage %1").arg(stage + 1));
  // The tank the page holds in its unit, never the cell's shown text.
  const double tank = ParseLeadingNumber(page_.tankCell[static_cast<size_t>(stage)]);
  // In US units the stored tank is gallons and the litres are derived from it; otherwise the other
  // way round. Both use showValue, so neither box is read back until typed.
  if (st.UnitSystem == UnitsUS) {
    tankGallonsBox_->showValue(BoxNumber(tank));
    tankLitresBox_->showValue(BoxShown(GallonsToLitresText(tank, "0.0")));
  } else {
    tankLitresBox_->showValue(BoxNumber(tank));
    tankGallonsBox_->showValue(BoxShown(LitresToGallonsText(tank, "0.0")));
  }
  openPanel(tankPanel_);
}

void Cleaning1::pipeMethodChosen(int k) {
  for (QWidget* w : {static_cast<QWidget*>(pipeLengthBox_), static_cast<QWidget*>(pipeLengthUnitList_),
                     static_cast<QWidget*>(pipeDiameterList_), static_cast<QWidget*>(pipeDiameterUnitList_)})
    w->setEnabled(k == 1);
  // Method 1 means an explicit pipe; any other choice stores the percentage method.
  State().PipeworkByPercent = k != 1;
  if (k == 1) calcPipeworkVolume();
}

void Cleaning1::diameterUnitChosen() {
  ProjectState& st = State();
  const int unit = pipeDiameterUnitList_->listIndex();
  // With no unit chosen, the list and the state stay unchanged.
  if (unit < 0) return;
  const int p = pipeDiameterList_->listIndex();
  pipeDiameterList_->clear();
  // The list is rebuilt by comparing the chosen text with the first unit item: a match gives the
  // inch sizes, and anything else gives millimetres.
  if (pipeDiameterUnitList_->text() != kPipeDiameterUnitItems[0])
    for (const char* d : kMillimetreDiameters) pipeDiameterList_->addItem(d);
  else
    for (const char* d : kInchDiameters) pipeDiameterList_->addItem(d);
  // The position carries over; 8 and 10 inch, which the millimetre list
  // lacks, become its largest pipe.
  const int carried = CarriedDiameterPosition(p, static_cast<int16_t>(unit));
  if (carried >= 0) {
    pipeDiameterList_->setListIndex(carried);
    st.PipeDiameterIndex = static_cast<int16_t>(carried);
  }
  // The volume is worked out from the lists' new positions before the new diameter unit is written
  // into the state.
  calcPipeworkVolume();
  st.PipeDiameterUnit = static_cast<int16_t>(unit);
}

}  // namespace scl::ui

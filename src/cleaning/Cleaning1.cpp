/*
 * Lays out and runs the page where a cleaning design's array is set: stages, arrangement, element
 * size, vessels and elements per stage, and the CIP tank and pipework volumes each stage needs.
 * onLoad builds the schematic, the selectors, a table of stage columns and three hidden pop-up
 * panels, then connects the handlers, then fills everything from the shared project state. Every
 * edit writes into State() and then goes through the same round: readControls copies the page's
 * texts into page_, CalcCleaningVolumes or CalcPipeworkVolume works on page_ and the state, and
 * showCells copies page_'s cell texts back into the table's labels. Double-clicking a cell opens
 * the panel for that quantity, and only one panel shows at a time.
 */
#include "cleaning/Cleaning1.h"

#include <QFrame>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "core/numtext.h"
#include "core/state.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {

// The number a box or caption starts with, as ParseLeadingNumber reads it from the converted text.
double Num(const QString& s) { return ParseLeadingNumber(S(s)); }

// An option button whose caption wraps over the lines of its height.
class WrappingOption : public OptionButton {
 public:
  using OptionButton::OptionButton;

 protected:
  // Draws the option itself so that a long caption can wrap: the style draws only the round
  // indicator, and the caption is drawn as word-wrapped text beside it.
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    // With the text cleared, the style's option describes only the indicator, so subElementRect
    // gives the indicator's own rectangle.
    o.text.clear();
    const QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, this);
    QStyleOptionButton mark = o;
    // The indicator is pinned to the top of the button, two pixels down, so it sits beside the
    // caption's first line rather than at the middle of several wrapped lines.
    mark.rect = QRect(indicator.left(), 2, indicator.width(), indicator.height());
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, mark);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                             QPalette::WindowText));
    // The caption starts six pixels right of the indicator and fills the rest of the button, in
    // the palette colour for enabled or disabled.
    p.drawText(rect().adjusted(indicator.right() + 6, 0, 0, 0),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
  }
  // The whole rectangle counts as a hit, so a click on any wrapped line of the caption selects the
  // option.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// Twips of the array table.
constexpr int kTitleX = 240, kTitleW = 3480;
// Stage columns are 1320 twips apart: stage 3's column starts at 3840 + 2 × 1320 = 6480.
constexpr int kColX = 3840, kColStep = 1320, kColW = 1140;
constexpr int kRowH = 315;
constexpr int kHeadY = 3720, kRow0 = 4080, kRowStep = 390;

// Stage s runs from 0 to 2; row r is a table row from 0 (vessels) to 5 (total), so row 5 sits at
// 4080 + 5 × 390 = 6030.
int ColX(int s) { return kColX + s * kColStep; }
int RowY(int r) { return kRow0 + r * kRowStep; }

// A result cell: a boxed, right-aligned, white label in stage s's column and the given row,
// created as element s of the named control array.
Label* Cell(QWidget* parent, const char* name, int s, int row, const char* caption) {
  auto* l = MakeAt<Label>(parent, name, s, ColX(s), RowY(row), kColW, kRowH);
  // The label has to paint its own background here, or the white would not show behind the boxed
  // figure.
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

// The build steps run in this order because each uses what the one before made: the handlers need
// every control, and the state is loaded only once the handlers are in place.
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
  image1_ = Make<Image>(this, "Image1", 240, 120, 5400, 3510);
  image1_->setStretch(true);
  // Images 2 to 8 are kept hidden as sources only; layoutStages copies the picture path of the
  // chosen one into Image1, which is the one shown.
  for (int i = 2; i <= 8; ++i) {
    auto* im = Make<Image>(this, QStringLiteral("Image%1").arg(i), 240, 120, 5400, 3510);
    im->setStretch(true);
    im->setPicture(AssetPath(SchematicFile(i)));
    im->hide();
    // schematics_ is indexed by the picture number itself, so entries 0 and 1 are never filled
    // here.
    schematics_[static_cast<size_t>(i)] = im;
  }

  // Selectors.
  auto selector = [this](const char* name, int y, int w) {
    auto* c = Make<ComboBox>(this, name, 5880, y, w, kRowH);
    c->setStyle(ComboBox::Style::ListOnly);
    return c;
  };
  combo1_ = selector("Combo1", 360, 2400);
  combo1_->addItems({kStageCountItems[0], kStageCountItems[1], kStageCountItems[2]});
  combo3_ = selector("Combo3", 840, 3600);
  combo2_ = selector("Combo2", 1320, 3600);
  label21_ = Make<Label>(this, "Label21", 5880, 1800, 3600, 900);
  label21_->setCaption(
      "Cleaning each stage in series is not recommended, and will lead to an inefficient clean.");
  // The series warning stays hidden until layoutStages finds the arrangement calls for it.
  SetForeColour(label21_, 0x000000C0);
  label21_->hide();

  // The table: column heads, row titles, the boxes and the cells.
  for (int s = 0; s < 3; ++s) {
    // label5_ holds four labels: elements 0 to 2 are the stage column heads, and element 3 is the
    // vessel-volume row title made below.
    label5_[static_cast<size_t>(s)] = MakeAt<Label>(this, "Label5", s, ColX(s), kHeadY, kColW, kRowH);
    label5_[static_cast<size_t>(s)]->setAlignment(Qt::AlignCenter);
    label5_[static_cast<size_t>(s)]->setCaption(QStringLiteral("Stage %1").arg(s + 1));
    SetFont(label5_[static_cast<size_t>(s)], "Arial", 10, true);
  }
  // A row title at the table's left edge. A negative index makes a plain label; any other index
  // makes that element of the named control array.
  auto title = [this](const char* name, int index, int row) {
    Label* l = index < 0 ? Make<Label>(this, name, kTitleX, RowY(row), kTitleW, kRowH)
                         : MakeAt<Label>(this, name, index, kTitleX, RowY(row), kTitleW, kRowH);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  label2_ = title("Label2", -1, 0);
  label3_ = title("Label3", -1, 1);
  label5_[3] = title("Label5", 3, 2);
  label7_ = title("Label7", -1, 3);
  label8_ = title("Label8", -1, 4);
  label9_ = title("Label9", -1, 5);
  label9_->setCaption("Total");
  SetFont(label9_, "Arial", 10, true);

  // Default array: 8, 4 and 2 vessels for stages 1 to 3, each with 6 elements per vessel;
  // loadFromState replaces these with the project's figures.
  const char* vessels[3] = {"8", "4", "2"};
  for (int s = 0; s < 3; ++s) {
    const size_t i = static_cast<size_t>(s);
    // The boxes' first texts are the page's own, not typed: no handler yet.
    text1_[i] = MakeAt<TextBox>(this, "Text1", s, ColX(s), RowY(0), kColW, kRowH);
    text1_[i]->setAlignment(Qt::AlignRight);
    text1_[i]->setText(vessels[s]);
    text3_[i] = MakeAt<TextBox>(this, "Text3", s, ColX(s), RowY(1), kColW, kRowH);
    text3_[i]->setAlignment(Qt::AlignRight);
    text3_[i]->setText("6");
    label25_[i] = Cell(this, "Label25", s, 2, "0");
    label11_[i] = Cell(this, "Label11", s, 3, "10");
    label12_[i] = Cell(this, "Label12", s, 4, "10");
    label13_[i] = Cell(this, "Label13", s, 5, "10");
    SetFont(label13_[i], "Arial", 10, true);
  }
  // Only the first stage's tank cell carries the hint, though every stage's tank cell opens the
  // tank panel.
  label11_[0]->setToolTip("Double click to manually set CIP tank volume");

  command1_ = Make<PictureButton>(this, "Command1", 7440, 6600, 1215, 495);
  command1_->setCaption("Foulants");
  command1_->setPicture(AssetPath("btn-foulants.svg"));
  command2_ = Make<PictureButton>(this, "Command2", 8760, 6600, 1215, 495);
  command2_->setCaption("Cancel");
  command2_->setPicture(AssetPath("btn-cancel.svg"));
}

// The three pop-up panels: element volume, a CIP tank set by hand, and the pipework. Each starts
// hidden and is shown through openPanel.
void Cleaning1::buildPanels() {
  auto panel = [this](const char* name, int top, int left, int w, int h, const char* caption) {
    auto* f = Make<Frame>(this, name, left, top, w, h);
    f->setCaption(caption);
    SetBackColour(f, kSysButtonFace);
    SetFont(f, "Arial", 10);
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
  frame4_ = panel("Frame4", 4680, 7320, 2760, 2040, "Element Volume");
  text2_ = box(frame4_, "Text2", 120, 330, 900);
  label(frame4_, "Label15", 1080, 330, 1620, "Litres / element");
  text7_ = box(frame4_, "Text7", 120, 780, 900);
  label(frame4_, "Label16", 1080, 780, 1620, "Gallons / element");
  command6_ = button(frame4_, "Command6", 120, 1320, "OK", "btn-ok.svg");

  // Manual CIP tank.
  frame3_ = panel("Frame3", 4680, 7560, 2580, 2280, "CIP Tank Volume");
  label17_ = label(frame3_, "Label17", 120, 300, 2280, "Stage 1");
  SetFont(label17_, "Arial", 10, true);
  text6_ = box(frame3_, "Text6", 120, 690, 900);
  label(frame3_, "Label18", 1080, 690, 1380, "Litres");
  text5_ = box(frame3_, "Text5", 120, 1080, 900);
  label(frame3_, "Label19", 1080, 1080, 1380, "Gallons");
  command3_ = button(frame3_, "Command3", 60, 1560, "OK", "btn-ok.svg");
  command4_ = button(frame3_, "Command4", 1305, 1560, "AutoCalc", "btn-autocalc.svg");

  // Pipework.
  frame2_ = panel("Frame2", 4800, 3960, 6120, 2460, "Pipework Volume");
  option2_[0] = MakeAt<WrappingOption>(frame2_, "Option2", 0, 120, 300, 4560, 840);
  option2_[0]->setCaption(
      "Set a percentage of the volume of the CIP tank for the hold-up volume in the pipework. "
      "Typical figures are 10-25%.");
  vscroll1_ = Make<VScroll>(frame2_, "VScroll1", 4800, 300, 255, 600);
  // Minimum and maximum are given the other way round, so the scroll's value runs 35 at the top to
  // 0 at the bottom, in steps of 5.
  vscroll1_->setRange(35, 0);  // the up arrow raises the percentage
  vscroll1_->setSmallChange(5);
  vscroll1_->setLargeChange(5);
  label14_ = label(frame2_, "Label14", 5160, 420, 720, "");
  option2_[1] = MakeAt<OptionButton>(frame2_, "Option2", 1, 120, 1260, 660, kRowH);
  option2_[1]->setCaption("Use");
  text4_ = box(frame2_, "Text4", 780, 1260, 660);
  combo4_ = Make<ComboBox>(frame2_, "Combo4", 1500, 1260, 1140, kRowH);
  label(frame2_, "Label20", 2700, 1260, 360, "of ");
  combo6_ = Make<ComboBox>(frame2_, "Combo6", 3060, 1260, 960, kRowH);
  combo5_ = Make<ComboBox>(frame2_, "Combo5", 4080, 1260, 960, kRowH);
  for (ComboBox* c : {combo4_, combo5_, combo6_}) c->setStyle(ComboBox::Style::ListOnly);
  command5_ = button(frame2_, "Command5", 120, 1800, "OK", "btn-ok.svg");
  // The typed pipe controls start disabled; pipeMethodChosen enables them only when the second
  // option, a pipe by length and diameter, is chosen.
  for (QWidget* w : {static_cast<QWidget*>(text4_), static_cast<QWidget*>(combo4_),
                     static_cast<QWidget*>(combo6_), static_cast<QWidget*>(combo5_)})
    w->setEnabled(false);
}

void Cleaning1::connectHandlers() {
  ProjectState& st = State();

  // A stage count outside the three items leaves StageCount and the layout as they were, but the
  // volumes are still worked out again.
  connect(combo1_, &ComboBox::click, this, [this, &st] {
    const int pos = combo1_->listIndex();
    if (pos >= 0 && pos <= 2) {
      st.StageCount = pos + 1;
      layoutStages();
    }
    calcCleaningVolumes();
  });
  connect(combo2_, &ComboBox::click, this, [this, &st] {
    if (combo2_->listIndex() < 0) return;
    st.StageArrangement = static_cast<int16_t>(combo2_->listIndex());
    layoutStages();
    calcCleaningVolumes();
  });
  connect(combo3_, &ComboBox::click, this, [this, &st] {
    if (combo3_->listIndex() < 0) return;
    st.ElementType = static_cast<int16_t>(combo3_->listIndex());
    // A new element size shows that size's litres per element, and its gallons, in the
    // element-volume panel's boxes.
    const double litres = ElementLitres(st);
    text2_->setText(Q(FormatNumber(litres, "0.00")));
    text7_->setText(Q(LitresToGallonsText(litres, "0.00")));
  });

  for (int s = 0; s < 3; ++s) {
    const size_t i = static_cast<size_t>(s);
    // Each stage's handlers capture its index, so an edit in column s changes only that stage's
    // figure in the state.
    connect(text1_[i], &TextBox::change, this, [this, &st, s, i] {
      // A count beyond the integer's range keeps the count it had.
      if (auto n = TypedCount(S(text1_[i]->text()))) st.VesselsPerStage[s] = *n;
      calcCleaningVolumes();
    });
    connect(text3_[i], &TextBox::change, this, [this, &st, s, i] {
      if (auto n = TypedCount(S(text3_[i]->text()))) st.ElementsPerVessel[s] = *n;
      calcCleaningVolumes();
    });
    connect(label25_[i], &Label::dblClick, this, [this] { openPanel(frame4_); });
    connect(label11_[i], &Label::dblClick, this, [this, s] { openTankPanel(s); });
    connect(label12_[i], &Label::dblClick, this, [this] { openPanel(frame2_); });
  }

  // The linked boxes: only the one the user is in converts into its partner.
  connect(text2_, &TextBox::gotFocus, this, [this] { focused_ = VolumeBox::Text2; });
  connect(text7_, &TextBox::gotFocus, this, [this] { focused_ = VolumeBox::Text7; });
  connect(text5_, &TextBox::gotFocus, this, [this] { focused_ = VolumeBox::Text5; });
  connect(text6_, &TextBox::gotFocus, this, [this] { focused_ = VolumeBox::Text6; });
  // Litres is the box stored in the state: the typed figure, when it reads as litres, goes to
  // ElementVolume for the current element type, but only for types 0 to 4.
  connect(text2_, &TextBox::change, this, [this, &st] {
    if (focused_ == VolumeBox::Text2)
      text7_->setText(Q(LitresToGallonsText(Num(text2_->text()), "0.0")));
    if (st.ElementType >= 0 && st.ElementType <= 4)
      if (auto litres = TypedLitres(S(text2_->text()))) st.ElementVolume[st.ElementType] = *litres;
    calcCleaningVolumes();
  });
  // The gallons box is never stored itself: it converts into the litres box, and the litres box's
  // handler stores the figure and works out the volumes.
  connect(text7_, &TextBox::change, this, [this] {
    if (focused_ == VolumeBox::Text7)
      text2_->setText(Q(GallonsToLitresText(Num(text7_->text()), "0.0")));
  });
  connect(command6_, &PictureButton::click, this, [this] {
    frame4_->hide();
    calcCleaningVolumes();
  });
  connect(text5_, &TextBox::change, this, [this] {
    if (focused_ == VolumeBox::Text5)
      text6_->setText(Q(GallonsToLitresText(Num(text5_->text()), "0")));
  });
  connect(text6_, &TextBox::change, this, [this] {
    if (focused_ == VolumeBox::Text6)
      text5_->setText(Q(LitresToGallonsText(Num(text6_->text()), "0.0")));
  });
  connect(command3_, &PictureButton::click, this, [this, &st] {
    // The OK button takes the figure from the box in the project's unit, gallons for US units and
    // litres otherwise, and writes it with one decimal into the cell of the stage that
    // openTankPanel remembered.
    const TextBox* from = st.UnitSystem == UnitsUS ? text5_ : text6_;
    SetTankCell(page_, st, tankStage_, FormatNumber(Num(from->text()), "0.0"));
    showCells();
    // A tank set by hand ends automatic sizing, and it stays ended until AutoCalc is pressed.
    st.CipTankAuto = false;
    frame3_->hide();
    calcCleaningVolumes();
  });
  connect(command4_, &PictureButton::click, this, [this, &st] {
    // AutoCalc sets automatic sizing back on before the calculation, so the tank volumes are
    // worked out again rather than kept as typed.
    st.CipTankAuto = true;
    calcCleaningVolumes();
    frame3_->hide();
  });

  connect(option2_[0], &OptionButton::click, this, [this] { pipeMethodChosen(0); });
  connect(option2_[1], &OptionButton::click, this, [this] { pipeMethodChosen(1); });
  // The scroll's position is the pipework percentage: at 15 the label reads "15%" and
  // PipeworkPercent becomes 15.
  connect(vscroll1_, &VScroll::change, this, [this, &st] {
    label14_->setCaption(QString::number(vscroll1_->value()) + "%");
    st.PipeworkPercent = static_cast<int16_t>(vscroll1_->value());
    calcCleaningVolumes();
  });
  // The typed pipe's length, length unit and diameter change only the pipework, so they run the
  // pipework calculation, not the full round.
  connect(text4_, &TextBox::change, this, [this, &st] {
    st.PipeLength = Num(text4_->text());
    calcPipeworkVolume();
  });
  connect(combo4_, &ComboBox::click, this, [this, &st] {
    st.PipeLengthUnit = static_cast<int16_t>(combo4_->listIndex());
    calcPipeworkVolume();
  });
  connect(combo6_, &ComboBox::click, this, [this, &st] {
    st.PipeDiameterIndex = static_cast<int16_t>(combo6_->listIndex());
    calcPipeworkVolume();
  });
  connect(combo5_, &ComboBox::click, this, [this] { diameterUnitChosen(); });
  connect(command5_, &PictureButton::click, this, [this] {
    frame2_->hide();
    calcCleaningVolumes();
  });

  connect(command1_, &PictureButton::click, this, [this] {
    // The volumes of what is shown (an open pipework panel's typed length
    // included), in litres, before the foulants page reads them.
    calcCleaningVolumes();
    Forms::show("Cleaning2");
    closeForm();
  });
  // Cancel marks the cleaning design as not designed; onUnload still works out the volumes as the
  // page closes.
  connect(command2_, &PictureButton::click, this, [this, &st] {
    st.CleaningDesigned = false;
    closeForm();
  });
}

// Each way of leaving the page, whether Foulants, Cancel or the frame, ends here, so the state
// always holds the volumes the table showed.
void Cleaning1::onUnload() {
  // However the page is left, the design keeps the volumes it shows.
  calcCleaningVolumes();
}

void Cleaning1::loadFromState() {
  ProjectState& st = State();
  // 1. The pipe lists, with no pipe volume worked out until the method is set.
  page_.loading = true;
  combo4_->addItems({kPipeLengthUnitItems[0], kPipeLengthUnitItems[1]});
  combo5_->addItems({kPipeDiameterUnitItems[0], kPipeDiameterUnitItems[1]});
  // A diameter unit other than 0 gets the millimetre list; otherwise the list is in inches.
  if (st.PipeDiameterUnit != 0)
    for (const char* d : kMillimetreDiameters) combo6_->addItem(d);
  else
    for (const char* d : kInchDiameters) combo6_->addItem(d);

  // 2. The pipe.
  auto choose = [](ComboBox* c, int index) {
    // A stored index outside the list leaves the list with no selection instead of failing.
    if (index >= 0 && index < c->listCount()) c->setListIndex(index);
  };
  choose(combo6_, st.PipeDiameterIndex);
  choose(combo5_, st.PipeDiameterUnit);
  text4_->setText(Q(NumberText(st.PipeLength)));
  choose(combo4_, st.PipeLengthUnit);
  choose(combo5_, st.PipeDiameterUnit);

  // 3. The pipework method.
  option2_[st.PipeworkByPercent ? 0 : 1]->setValue(true);
  // The pipework method is set while loading, so a choice that runs pipeMethodChosen does so with
  // page_.loading still raised.
  page_.loading = false;

  // 4. Litres per element.
  const double litres = ElementLitres(st);
  text2_->setText(Q(FormatNumber(litres, "0.00")));
  text7_->setText(Q(LitresToGallonsText(litres, "0.00")));

  // 5. Arrangement, element size and stages.
  combo2_->addItems({kArrangementItems[0], kArrangementItems[1], kArrangementItems[2]});
  choose(combo2_, st.StageArrangement);
  combo3_->addItems({kElementSizeItems[0], kElementSizeItems[1], kElementSizeItems[2]});
  choose(combo3_, st.ElementType);
  layoutStages();
  // The stage list shows the count CleaningStageCount gives, one less as a list position: two
  // stages selects the second item.
  combo1_->setListIndex(CleaningStageCount(st) - 1);

  // 6. The array.
  for (int s = 0; s < 3; ++s) {
    text1_[static_cast<size_t>(s)]->setText(QString::number(st.VesselsPerStage[s]));
    text3_[static_cast<size_t>(s)]->setText(QString::number(st.ElementsPerVessel[s]));
  }

  // 7. Row titles.
  const QString unit = Q(CleaningUnitWord(st.UnitSystem));
  label5_[3]->setCaption("Vessel Volume " + unit);
  label7_->setCaption("CIP Tank Volume " + unit);
  label8_->setCaption("Pipework " + unit);
  label2_->setCaption("Pressure Vessels per train");
  label3_->setCaption("Elements per Vessel");

  // 8. Tanks set by hand.
  if (!st.CipTankAuto) {
    // A tank set by hand is shown as stored, stage by stage, before the calculation, which then
    // works from those cells.
    for (int s = 0; s < CleaningStageCount(st); ++s) ShowTankCell(page_, st, s);
    showCells();
  }

  // 9.
  calcCleaningVolumes();

  // 10. The pipework percentage.
  vscroll1_->setValue(st.PipeworkPercent);
  label14_->setCaption(QString::number(st.PipeworkPercent) + "%");
  // The percentage method already got its volumes from the calculation above; a typed pipe is
  // worked out once more from the restored length and diameter.
  if (!st.PipeworkByPercent) calcPipeworkVolume();
}

// Takes the table's and pipe panel's texts as typed into page_, with the units as list positions
// (-1 when none is chosen), for the calculations to read.
void Cleaning1::readControls() {
  for (size_t i = 0; i < 3; ++i) {
    page_.vessels[i] = S(text1_[i]->text());
    page_.elements[i] = S(text3_[i]->text());
  }
  page_.pipeLength = S(text4_->text());
  page_.pipeLengthUnit = combo4_->listIndex();
  page_.pipeDiameter = S(combo6_->text());
  page_.pipeDiameterUnit = combo5_->listIndex();
}

// Writes page_'s four result rows, vessel, tank, pipework and total, into each stage's cells.
void Cleaning1::showCells() {
  for (size_t i = 0; i < 3; ++i) {
    label25_[i]->setCaption(Q(page_.vesselCell[i]));
    label11_[i]->setCaption(Q(page_.tankCell[i]));
    label12_[i]->setCaption(Q(page_.pipeCell[i]));
    label13_[i]->setCaption(Q(page_.totalCell[i]));
  }
}

void Cleaning1::calcPipeworkVolume() {
  readControls();
  CalcPipeworkVolume(page_, State());
  showCells();
}

// The round that every edit ends in: read the page, work out all the volumes against the state,
// and show them.
void Cleaning1::calcCleaningVolumes() {
  readControls();
  CalcCleaningVolumes(page_, State());
  showCells();
}

// Stage 1's column always shows. For stages 2 and 3, the inputs and the vessel cell follow
// l.column, while the tank, pipework and total cells follow l.cells.
void Cleaning1::layoutStages() {
  const StageLayout l = LayoutStagesFor(State());
  for (size_t i = 1; i < 3; ++i) {
    for (QWidget* w : {static_cast<QWidget*>(label5_[i]), static_cast<QWidget*>(text1_[i]),
                       static_cast<QWidget*>(text3_[i]), static_cast<QWidget*>(label25_[i])})
      w->setVisible(l.column[i]);
    for (QWidget* w : {label11_[i], label12_[i], label13_[i]}) w->setVisible(l.cells[i]);
  }
  combo2_->setVisible(l.arrangementList);
  label21_->setVisible(l.seriesWarning);
  // A picture number with no hidden image behind it leaves the schematic as it was.
  if (Image* from = schematics_[static_cast<size_t>(l.picture)])
    image1_->setPicture(from->picturePath());
}

// Shows the given panel, hides the other two and brings it to the front, so only one panel is ever
// open.
void Cleaning1::openPanel(Frame* panel) {
  for (Frame* f : {frame2_, frame3_, frame4_}) f->setVisible(f == panel);
  panel->raise();
}

// tankStage_ keeps the stage so that the panel's OK button writes its figure back into the right
// column.
void Cleaning1::openTankPanel(int stage) {
  const ProjectState& st = State();
  tankStage_ = stage;
  label17_->setCaption(QStringLiteral("Stage %1").arg(stage + 1));
  // The cell's caption is read as a figure in the project's unit and put into that unit's box as
  // it is, with the other box given its conversion to one decimal.
  const double tank = Num(label11_[static_cast<size_t>(stage)]->caption());
  if (st.UnitSystem == UnitsUS) {
    text5_->setText(Q(NumberText(tank)));
    text6_->setText(Q(GallonsToLitresText(tank, "0.0")));
  } else {
    text6_->setText(Q(NumberText(tank)));
    text5_->setText(Q(LitresToGallonsText(tank, "0.0")));
  }
  openPanel(frame3_);
}

// Option 0 sets the pipework by percentage and option 1 by a typed pipe. Only option 1 enables the
// pipe controls and works out the pipework straight away.
void Cleaning1::pipeMethodChosen(int k) {
  for (QWidget* w : {static_cast<QWidget*>(text4_), static_cast<QWidget*>(combo4_),
                     static_cast<QWidget*>(combo6_), static_cast<QWidget*>(combo5_)})
    w->setEnabled(k == 1);
  State().PipeworkByPercent = k != 1;
  if (k == 1) calcPipeworkVolume();
}

void Cleaning1::diameterUnitChosen() {
  ProjectState& st = State();
  const int unit = combo5_->listIndex();
  if (unit < 0) return;
  const int p = combo6_->listIndex();
  // The diameter's position is kept before the list is emptied, so the new list can select the
  // same size.
  combo6_->clear();
  // The list is chosen by the unit's text: anything other than the first unit item gives the
  // millimetre sizes.
  if (combo5_->text() != kPipeDiameterUnitItems[0])
    for (const char* d : kMillimetreDiameters) combo6_->addItem(d);
  else
    for (const char* d : kInchDiameters) combo6_->addItem(d);
  // The position carries over; 8 and 10 inch, which the millimetre list
  // lacks, become its largest pipe.
  const int carried = CarriedDiameterPosition(p, static_cast<int16_t>(unit));
  if (carried >= 0) {
    combo6_->setListIndex(carried);
    st.PipeDiameterIndex = static_cast<int16_t>(carried);
  }
  // The calculation reads the diameter unit from the list through readControls; the state's unit
  // is updated after it.
  calcPipeworkVolume();
  st.PipeDiameterUnit = static_cast<int16_t>(unit);
}

}  // namespace scl::ui

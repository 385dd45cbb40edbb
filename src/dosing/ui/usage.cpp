#include "dosing/ui/usage.h"

#include <QEvent>
#include <algorithm>

#include "core/enums.h"
#include "core/numtext.h"
#include "core/ui/typed_box.h"
#include "core/state.h"
#include "core/tables.h"
#include "platform/msgbox.h"
#include "platform/qtext.h"
#include "platform/units.h"

namespace scl::ui {

namespace {


constexpr quint32 kRed = 0x000000FF;
constexpr quint32 kBlack = 0x00000000;
constexpr quint32 kLightYellow = 0x0080FFFF;  // RGB 255, 255, 128

constexpr int kBandH = 375;    // every table row is a band this high
constexpr int kBandLeft = 480;
constexpr int kBandW = 9375;
constexpr int kTextTop = 60;   // a cell's text inside its band
constexpr int kTextH = 285;
constexpr int kColumnLines[4] = {2400, 4440, 6360, 8160};

// Cell columns: left edge and width; the numeric columns are right-aligned.
struct Column {
  int x, w;
  bool right;
};
constexpr Column kColumns[5] = {
    {600, 1700, false},   // chemical
    {2640, 1720, false},  // product
    {4560, 1575, true},   // dose rate or application, ends at 6135
    {6600, 1335, true},   // per period or per clean, 6600 to 7935
    {8400, 1215, true},   // per year, 8400 to 9615
};

// Enquiry rows from top to bottom, with their places and comment labels.
struct EnquiryRowPlace {
  int row, top;
  const char* caption;
  const char* comment;
};
constexpr EnquiryRowPlace kEnquiryPlaces[kEnquiryRows] = {
    {EnqAntiscalant, 3120, "Label56", "Label57"},
    {EnqCoagulant, 3480, "Label55", "Label58"},
    {EnqBiocide, 3840, "Label54", "Label59"},
    {EnqDechlor, 4200, "Label53", "Label73"},
    {EnqPrimaryCleaner, 4920, "Label51", "Label71"},
    {EnqSecondaryCleaner, 5280, "Label50", "Label72"},
    {EnqPrecleanBiocide, 5640, "Label52", nullptr},
};

Label* MakeText(QWidget* parent, const QString& name, int x, int y, int w, const QString& caption,
                bool right = false) {
  auto* l = Make<Label>(parent, name, x, y, w, kTextH);
  l->setCaption(caption);
  l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return l;
}

// A boxed band; the header's is light yellow.
void MakeBand(QWidget* parent, const QString& name, int x, int y, int w, bool header) {
  auto* band = Make<Shape>(parent, name, x, y, w, kBandH);
  band->setBorderColour(kBlack);
  if (header) band->setFillColour(kLightYellow);
  else band->setTransparentFill();
  band->lower();
}

void HeaderFont(Label* l) {
  QFont f = DesignFont("MS Sans Serif", 9.75, true);
  f.setUnderline(true);
  l->setFont(f);
}

void TitleFont(QWidget* w, bool underline = false) {
  QFont f = DesignFont("MS Sans Serif", 12, true);
  f.setUnderline(underline);
  w->setFont(f);
}

void Paint(Label* l, bool red) { SetForeColour(l, red ? kRed : kBlack); }

// The two usage tables. Each has a title, a header band and one band per row, 360 twips apart,
// the column heads, its rows (a chemical's caption and four cells) and the column lines.
struct HeadCell {
  const char* name;  // nullptr: no head
  int x, w;
  const char* caption;
  bool right;
};
struct UsageRow {
  const char* name;
  const char* caption;
  int cells[4];  // LabelN of the product, dose or application, per period or clean, per year
};
struct UsageTable {
  const char* titleName;
  const char* title;
  int titleTop;
  int headerTop;
  int headerShape;  // ShapeN of the header band; the rows' bands follow it
  HeadCell heads[5];
  int rowCount;
  UsageRow rows[5];
};
constexpr UsageTable kOnlineTable = {
    "Label60", "Online Chemicals", 360, 960, 1,
    {{"Label17", kColumns[0].x, kColumns[0].w, "Chemical", false},
     {"Label18", kColumns[1].x, kColumns[1].w, "Product", false},
     {"Label19", kColumns[2].x, kColumns[2].w, "Dose Rate", true},
     {"Label30", kColumns[4].x, kColumns[4].w, "Per Year", true}},
    5,
    {{"Label1", "Anitscalant", {9, 27, 39, 47}},
     {"Label2", "Coagulant", {10, 26, 38, 46}},
     {"Label3", "Biocide", {11, 25, 37, 45}},
     {"Label4", "Dechlorination", {12, 24, 36, 44}},
     {"Label5", "Acid", {13, 23, 35, 43}}}};
constexpr UsageTable kCleaningTable = {
    "Label61", "Cleaning Chemicals", 3480, 4080, 7,
    {{"Label63", kColumns[0].x, kColumns[0].w, "Chemical", false},
     {"Label62", kColumns[1].x, kColumns[1].w, "Product", false},
     {"Label64", kColumns[2].x, kColumns[2].w, "Application", true},
     {"Label29", 6380, 1555, "Per Clean/Train", true},
     {"Label28", kColumns[4].x, kColumns[4].w, "Per Year", true}},
    3,
    {{"Label7", "Alkaline Cleaner", {15, 21, 33, 41}},
     {"Label8", "Acidic Cleaner", {16, 20, 32, 40}},
     {"Label6", "CIP Biocide", {14, 22, 34, 42}}}};

// Builds a table and keeps its cells by row; the period list, when asked for, stands in the
// header band over the per-period column.
void BuildUsageTable(QWidget* parent, const UsageTable& t, std::array<Label*, 4>* cells,
                     ComboBox** periodList = nullptr) {
  auto* title = MakeText(parent, t.titleName, 3480, t.titleTop, 3600, t.title);
  TitleFont(title);
  title->setFixedHeight(Px(375));
  auto rowTop = [&t](int i) { return t.headerTop + 360 * (i + 1); };
  MakeBand(parent, QString("Shape%1").arg(t.headerShape), kBandLeft, t.headerTop, kBandW, true);
  for (int i = 0; i < t.rowCount; ++i)
    MakeBand(parent, QString("Shape%1").arg(t.headerShape + 1 + i), kBandLeft, rowTop(i), kBandW, false);
  for (const HeadCell& h : t.heads)
    if (h.name) HeaderFont(MakeText(parent, h.name, h.x, t.headerTop + kTextTop, h.w, h.caption, h.right));
  if (periodList) {
    *periodList = Make<ComboBox>(parent, "Combo3", 6360, t.headerTop, 1815, kBandH);
    (*periodList)->setStyle(ComboBox::Style::ListOnly);
    SetBackColour(*periodList, kLightYellow);
  }
  for (int i = 0; i < t.rowCount; ++i) {
    const UsageRow& r = t.rows[i];
    const int y = rowTop(i) + kTextTop;
    MakeText(parent, r.name, kColumns[0].x, y, kColumns[0].w, r.caption);
    for (int c = 0; c < 4; ++c)
      cells[i][c] = MakeText(parent, QString("Label%1").arg(r.cells[c]), kColumns[c + 1].x, y,
                             kColumns[c + 1].w, QString(), kColumns[c + 1].right);
  }
  for (int x : kColumnLines) {
    auto* line = Make<LineShape>(parent, QString(), 0, 0, 0, 0);
    line->setLine(x, t.headerTop, x, rowTop(t.rowCount - 1) + kBandH);
  }
}

}  // namespace

ChemUseSum2::ChemUseSum2() : Form("ChemUseSum2", FormKind::MdiMaximised) {}

void ChemUseSum2::buildTables() {
  BuildUsageTable(this, kOnlineTable, online_.data(), &periodList_);
  BuildUsageTable(this, kCleaningTable, cleaning_.data());

  enquiryButton_ = Make<PictureButton>(this, "Command2", 6840, 6120, 1335, 615);
  enquiryButton_->setCaption("Enquiry");
  enquiryButton_->setPicture(AssetPath("btn-enquiry.svg"));
  enquiryButton_->setToolTip("Chemical Quotation Enquiry");
  closeButton_ = Make<PictureButton>(this, "Command1", 8400, 6120, 1335, 615);
  closeButton_->setCaption("Close");
  closeButton_->setPicture(AssetPath("btn-close.svg"));
}

void ChemUseSum2::buildEnquiry() {
  enquiryFrame_ = Make<Frame>(this, "Frame1", 0, 0, 10095, 7335);
  enquiryFrame_->setBorder(false);
  SetBackColour(enquiryFrame_, kWhite);
  enquiryFrame_->setAutoFillBackground(true);

  auto* heading = MakeText(enquiryFrame_, "Label48", 2520, 480, 5000, "Chemical Quotation Enquiry");
  TitleFont(heading, true);
  heading->setFixedHeight(Px(375));
  MakeText(enquiryFrame_, "Label49", 600, 1080, 8000,
           "Generate a chemical enquiry based on the following volumes");

  enquiryModes_[0] = MakeAt<OptionButton>(enquiryFrame_, "Option1", 0, 600, 1440, 2640, 315);
  enquiryModes_[0]->setCaption("Sufficient chemical for");
  periodCountBox_ = Make<TextBox>(enquiryFrame_, "Text1", 3360, 1440, 375, 315);
  periodCountBox_->setAlignment(Qt::AlignRight);
  periodCountBox_->setText("1");
  periodUnit_ = Make<ComboBox>(enquiryFrame_, "Combo1", 3960, 1440, 1575, 315);
  periodUnit_->setStyle(ComboBox::Style::ListOnly);
  enquiryModes_[1] = MakeAt<OptionButton>(enquiryFrame_, "Option1", 1, 600, 1800, 2640, 315);
  enquiryModes_[1]->setCaption("Use the volumes below");
  enquiryModes_[0]->setValue(true);

  auto* online = MakeText(enquiryFrame_, "Label69", 2400, 2400, 3600, "Online Chemicals");
  TitleFont(online);
  online->setFixedHeight(Px(375));
  MakeBand(enquiryFrame_, "Shape11", kBandLeft, 2760, kBandW - 240, true);
  HeaderFont(MakeText(enquiryFrame_, "Label65", 600, 2760 + kTextTop, 1600, "Product"));
  HeaderFont(MakeText(enquiryFrame_, "Label66", 2280, 2760 + kTextTop, 1000, "Quantity"));
  HeaderFont(MakeText(enquiryFrame_, "Label67", 3360, 2760 + kTextTop, 1815, "Pack Size"));
  HeaderFont(MakeText(enquiryFrame_, "Label68", 5760, 2760 + kTextTop, 3000, "Comment"));
  auto* cleaning = MakeText(enquiryFrame_, "Label70", 2400, 4560, 3600, "Cleaning Chemicals");
  TitleFont(cleaning);
  cleaning->setFixedHeight(Px(375));

  for (const EnquiryRowPlace& p : kEnquiryPlaces) {
    const size_t r = static_cast<size_t>(p.row);
    caption_[r] = MakeText(enquiryFrame_, p.caption, 600, p.top + 30, 1600, QString());
    quantityBoxes_[r] = MakeAt<TextBox>(enquiryFrame_, "Text2", p.row, 2280, p.top, 735, 315);
    quantityBoxes_[r]->setAlignment(Qt::AlignRight);
    quantityBoxes_[r]->setText("0");
    packLists_[r] = MakeAt<ComboBox>(enquiryFrame_, "Combo2", p.row, 3360, p.top, 1815, 315);
    packLists_[r]->setStyle(ComboBox::Style::ListOnly);
    if (p.comment) comment_[r] = MakeText(enquiryFrame_, p.comment, 5760, p.top + 30, 4200, "-");
  }

  deliveryTerms_ = Make<ComboBox>(enquiryFrame_, "Combo4", 480, 6360, 2295, 315);
  deliveryTerms_->setStyle(ComboBox::Style::ListOnly);
  destinationBox_ = Make<TextBox>(enquiryFrame_, "Text3", 3000, 6360, 3255, 315);
  destinationBox_->setText("Destination");
  destinationBox_->hide();
  confirmButton_ = Make<PictureButton>(enquiryFrame_, "Command3", 8280, 6360, 1335, 615);
  confirmButton_->setCaption("Confirm");
  confirmButton_->setPicture(AssetPath("btn-confirm.svg"));
  confirmButton_->setToolTip("Stores the enquiry for the quotation request");

  enquiryFrame_->hide();
}

void ChemUseSum2::onLoad() {
  setCaption("Chemical Usage Summary");
  setDesignSize(10650, 9705);
  SetBackColour(this, kWhite);
  setAutoFillBackground(true);
  SetFont(this, "MS Sans Serif", 9.75, true);

  buildTables();
  buildEnquiry();

  // Reactions.
  connect(periodList_, &ComboBox::click, this, [this] { periodChosen(); });
  connect(enquiryButton_, &PictureButton::click, this, [this] { enquiryFrame_->show(); });
  connect(closeButton_, &PictureButton::click, this, [this] { closeForm(); });
  setCancelButton(closeButton_);
  connect(confirmButton_, &PictureButton::click, this, [this] { storeEnquiry(); });
  for (OptionButton* o : enquiryModes_)
    connect(o, &OptionButton::click, this, [this] { calcEnquiryQuantities(); });
  connect(periodCountBox_, &TextBox::change, this, [this] { calcEnquiryQuantities(); });
  // A box left out of range shows again what it held before it was entered.
  auto guard = [this](TextBox* box, RangeId id, std::function<std::optional<QString>(double)> rule = {}) {
    GuardTypedBox(
        box, [id] { return id; }, "Chemical Usage",
        [box] { return BoxTextNumber(box->text()).value_or(0.0); },
        [box](double before) { box->setText(BoxNumber(before)); }, rule);
  };
  // A period whose quantities would lie beyond their range is refused at the
  // period, naming the largest that fits; so is a unit that makes it so.
  guard(periodCountBox_, RangeId::EnquiryPeriodCount, [this](double periods) { return periodRefusal(periods); });
  connect(periodUnit_, &ComboBox::click, this, [this] {
    if (!loading_ && periodUnit_->listIndex() != shownPeriodUnit_) {
      if (const std::optional<double> n = BoxTextNumber(periodCountBox_->text()))
        if (const std::optional<QString> no = periodRefusal(*n)) {
          MsgBox(*no, MsgStyle::ExclamationOk, "Chemical Usage");
          periodUnit_->setListIndex(shownPeriodUnit_);
          return;
        }
    }
    shownPeriodUnit_ = periodUnit_->listIndex();
    enquiryModes_[0]->setValue(true);
    calcEnquiryQuantities();
  });
  for (int r = 0; r < kEnquiryRows; ++r) {
    connect(packLists_[r], &ComboBox::click, this, [this] { calcEnquiryQuantities(); });
    connect(quantityBoxes_[r], &TextBox::change, this, [this] { calcEnquiryQuantities(); });
    guard(quantityBoxes_[r], RangeId::EnquiryQuantity);
    quantityBoxes_[r]->installEventFilter(this);
  }
  periodCountBox_->installEventFilter(this);
  connect(deliveryTerms_, &ComboBox::click, this, [this] { termsChosen(); });

  showUsage();
}

bool ChemUseSum2::eventFilter(QObject* watched, QEvent* event) {
  // A click into the period count computes the quantities; a click into a
  // quantity box lets the user type them.
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == periodCountBox_) enquiryModes_[0]->setValue(true);
    else if (std::find(quantityBoxes_.begin(), quantityBoxes_.end(), watched) != quantityBoxes_.end())
      enquiryModes_[1]->setValue(true);
  }
  return Form::eventFilter(watched, event);
}

void ChemUseSum2::showUsage() {
  const ProjectState& st = State();
  loading_ = true;
  view_ = UsageView{};  // the amounts are 0 until the rows are worked out

  // Delivery terms, then the destination.
  deliveryTerms_->clear();
  deliveryTerms_->addItems({"ex-works", "C&F", "CIF", "FOB Port", "Delivered"});
  const int terms = st.DeliveryTerms >= 0 && st.DeliveryTerms <= 4 ? st.DeliveryTerms : 0;
  deliveryTerms_->setListIndex(terms);
  destinationBox_->setText(Q(st.DeliveryDestination));

  // Period.
  periodList_->clear();
  periodList_->addItems({"Per Day", "Per Week", "Per Month", "Per Quarter"});
  const int period = st.SummaryPeriod >= 1 && st.SummaryPeriod <= 4 ? st.SummaryPeriod : 3;
  periodList_->setListIndex(period - 1);

  Move(enquiryFrame_, 120, 0);
  enquiryFrame_->raise();

  // Worked out after the period step, so that the per-period figures are
  // those of the period the list shows, also when the stored one lay outside
  // the list.
  view_ = ComputeUsage(st, Tables());

  // The tables.
  const OnlineRowView* rows[5] = {&view_.antiscalant, &view_.coagulant, &view_.biocide,
                                  &view_.dechlor, &view_.ph};
  for (int i = 0; i < 5; ++i) {
    const OnlineRowView& row = *rows[i];
    online_[i][0]->setCaption(Q(row.product.text));
    Paint(online_[i][0], row.product.red);
    online_[i][1]->setCaption(BoxShown(row.dose));
    online_[i][2]->setCaption(BoxShown(row.perPeriod));
    online_[i][3]->setCaption(BoxShown(row.perYear));
  }
  const CleaningRowView* cleaning[3] = {&view_.primary, &view_.secondary, &view_.cip};
  for (int i = 0; i < 3; ++i) {
    const CleaningRowView& row = *cleaning[i];
    cleaning_[i][0]->setCaption(Q(row.product.text));
    Paint(cleaning_[i][0], row.product.red);
    cleaning_[i][1]->setCaption(BoxShown(row.application));
    cleaning_[i][2]->setCaption(BoxShown(row.perClean));
    cleaning_[i][3]->setCaption(BoxShown(row.perYear));
  }

  // The enquiry's captions, pack lists and the rows that do not apply.
  for (int r = 0; r < kEnquiryRows; ++r) {
    if (view_.caption[r]) caption_[r]->setCaption(BoxShown(*view_.caption[r]));
    packLists_[r]->clear();
    for (const std::string& item : view_.packItems[r]) packLists_[r]->addItem(BoxShown(item));
    if (view_.packChosen[r] >= 0) packLists_[r]->setListIndex(view_.packChosen[r]);
  }
  packLists_[EnqCoagulant]->setEnabled(view_.coagulantPackEnabled);
  // The row's comment goes with it: no dash is left standing for a hidden row.
  for (QWidget* w :
       {static_cast<QWidget*>(caption_[EnqDechlor]), static_cast<QWidget*>(quantityBoxes_[EnqDechlor]),
        static_cast<QWidget*>(packLists_[EnqDechlor]), static_cast<QWidget*>(comment_[EnqDechlor])})
    w->setVisible(view_.dechlorRowVisible);
  for (int r : {EnqPrimaryCleaner, EnqSecondaryCleaner, EnqPrecleanBiocide}) {
    caption_[r]->setVisible(view_.cleaningRowsVisible);
    quantityBoxes_[r]->setVisible(view_.cleaningRowsVisible);
    packLists_[r]->setVisible(view_.cleaningRowsVisible);
    if (comment_[r]) comment_[r]->setVisible(view_.cleaningRowsVisible);
  }

  // The unit list, then the stored count and unit; choosing the unit puts
  // the enquiry on "Sufficient chemical for".
  periodUnit_->clear();
  periodUnit_->addItems({"Days", "Weeks", "Months", "Years"});
  periodUnit_->setListIndex(1);
  // A negative count (stored by older versions) counts as 0, and shows so.
  periodCountBox_->setText(QString::number(std::max<int>(st.EnquiryPeriodCount, 0)));
  const int unit = st.EnquiryPeriodUnit >= 0 && st.EnquiryPeriodUnit <= 3 ? st.EnquiryPeriodUnit : 2;
  periodUnit_->setListIndex(unit);
  shownPeriodUnit_ = unit;

  loading_ = false;
  calcEnquiryQuantities();
}

void ChemUseSum2::periodChosen() {
  const int index = periodList_->listIndex();
  if (index < 0) return;
  ProjectState& st = State();
  st.SummaryPeriod = static_cast<int16_t>(index + 1);
  const int days = SummaryPeriodDays(st.SummaryPeriod);
  const UsageAmounts& a = view_.amounts;
  // Every online row, with or without figures of its own.
  const double daily[5] = {a.dailyAntiscalantKg, a.dailyCoagulantKg, a.dailyBiocideKg,
                           a.dailyDechlorKg, a.dailyPhChemicalKg};
  for (int i = 0; i < 5; ++i) online_[i][2]->setCaption(BoxShown(UsageFigure(daily[i], days, st.UnitSystem)));
}

void ChemUseSum2::termsChosen() {
  const int index = deliveryTerms_->listIndex();
  if (index < 0) return;
  destinationBox_->setVisible(index > 0);
  State().DeliveryTerms = static_cast<int16_t>(index);
}

std::optional<QString> ChemUseSum2::periodRefusal(double periods) const {
  const std::optional<std::string> no = EnquiryPeriodRefusal(enquiryControls(), periods, view_.amounts, State(), Tables());
  if (!no) return std::nullopt;
  return Q(*no);
}

EnquiryControls ChemUseSum2::enquiryControls() const {
  EnquiryControls c;
  c.sufficientFor = enquiryModes_[0]->value();
  c.periodText = S(periodCountBox_->text());
  c.periodUnit = periodUnit_->listIndex();
  c.seps = BoxSeparators();
  for (int r = 0; r < kEnquiryRows; ++r) {
    c.quantityText[r] = S(quantityBoxes_[r]->text());
    c.packChosen[r] = packLists_[r]->listIndex();
  }
  return c;
}

void ChemUseSum2::calcEnquiryQuantities() {
  if (loading_ || calculating_) return;
  calculating_ = true;
  const EnquiryUpdate u = CalcEnquiryQuantities(enquiryControls(), view_.amounts, State(), Tables());
  for (int r = 0; r < kEnquiryRows; ++r) {
    if (u.quantityText[r]) quantityBoxes_[r]->setText(BoxShown(*u.quantityText[r]));
    if (u.comment[r] && comment_[r]) comment_[r]->setCaption(BoxShown(*u.comment[r]));
  }
  calculating_ = false;
}

void ChemUseSum2::storeEnquiry() {
  // A count or quantity out of range is refused: the enquiry stays open to
  // be corrected and nothing is stored.
  if (const std::optional<std::string> no = StoreEnquiry(State(), enquiryControls(), S(destinationBox_->text()))) {
    MsgBox(Q(*no), MsgStyle::ExclamationOk, "Chemical Usage");
    return;
  }
  // What the quantities were confirmed for: typed ones stay the design's
  // only while it needs the same chemicals.
  State().EnquiryConfirmedFor = EnquiryBasis(State(), Tables());
  enquiryFrame_->hide();
  closeForm();
}

}  // namespace scl::ui

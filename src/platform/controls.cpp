/*
 * Widgets that give Qt controls the behaviour the designs expect, each reporting through click,
 * dblClick, change or gotFocus signals. Values set from code pass through a setting_ or showing_
 * flag, or blocked signals, to decide which signals they raise; an afterDouble_ flag keeps the
 * release that ends a double click from also counting as a click. Helpers build array control
 * names, find bundled assets and decode pictures at the screen's pixel density, which
 * PictureButton and Image use for drawing. Lines and shapes are mouse-transparent widgets that
 * paint themselves.
 */
#include "platform/controls.h"

#include <QAbstractItemView>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace scl::ui {

QString ArrayName(const QString& name, int index) {
  // "Option" with index 2 gives "Option_2".
  return name + QLatin1Char('_') + QString::number(index);
}

QString AssetPath(const QString& file) {
  const QString p = QStringLiteral(":/assets/") + file;
  // An empty result for a missing asset lets callers test isEmpty, and LoadPicture returns a null
  // pixmap for it.
  return QFile::exists(p) ? p : QString();
}

QPixmap LoadPicture(const QString& path, QSize logicalSize, qreal dpr) {
  if (path.isEmpty()) return QPixmap();
  QImageReader r(path);
  // Decoding at the target size keeps pictures sharp: a 32x32 logical size at ratio 2 is read as
  // 64x64 and then reported as 32x32. An invalid or empty size reads the picture at its natural
  // size.
  if (logicalSize.isValid() && !logicalSize.isEmpty()) r.setScaledSize(logicalSize * dpr);
  QImage img = r.read();
  if (img.isNull()) return QPixmap();
  QPixmap pm = QPixmap::fromImage(img);
  pm.setDevicePixelRatio(dpr);
  return pm;
}

int ArrayIndexOf(const QWidget* w) {
  const QVariant v = w->property("arrayIndex");
  // -1 for a widget with no "arrayIndex" property.
  return v.isValid() ? v.toInt() : -1;
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
  // textEdited comes only from the user's typing, so only typing discards the value shown by
  // showValue.
  connect(this, &QLineEdit::textEdited, this, [this] {
    shownValue_.reset();
    emit change();
  });
}

void TextBox::setText(const QString& t) {
  // showValue sets showing_ around its own setText call, so the value it records survives that
  // call; any other setText discards it.
  if (!showing_) shownValue_.reset();
  QLineEdit::setText(t);
  // change is emitted on every call, even when the text is unchanged.
  emit change();
}

void TextBox::clear() { setText(QString()); }

void TextBox::showValue(const QString& t) {
  shownValue_ = t;
  showing_ = true;
  setText(t);
  showing_ = false;
}

void TextBox::select(int start, int length) {
  const int len = text().length();
  start = std::clamp(start, 0, len);
  // With text "abcde", select(3, 10) selects "de" and a negative start becomes 0.
  length = std::clamp(length, 0, len - start);
  setSelection(start, length);
}

void TextBox::focusInEvent(QFocusEvent* e) {
  // Qt selects the whole text of a line edit reached by Tab; a box here
  // selects on receiving the focus only what its window asks for
  // (setSelectOnFocus), so typing into a box reached by Tab inserts.
  const Qt::FocusReason r = e->reason();
  if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason) {
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&plain);
    return;
  }
  QLineEdit::focusInEvent(e);
}

void TextBox::fireGotFocus() {
  // A positive selectOnFocus_ selects that many leading characters; zero or less leaves the
  // selection as Qt set it.
  if (selectOnFocus_ > 0) select(0, selectOnFocus_);
  emit gotFocus();
}

MultiLineTextBox::MultiLineTextBox(QWidget* parent) : QPlainTextEdit(parent) {
  // Tab moves the focus on instead of inserting a tab character.
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { emit change(); });
}

void MultiLineTextBox::setText(const QString& t) {
  QString s = t;
  // "\r\n" is replaced before lone "\r", so "a\r\nb" becomes "a\nb" rather than "a\n\nb".
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(s);
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
  setStyle(Style::Editable);
  setInsertPolicy(QComboBox::NoInsert);
  // activated is raised for the user's choice; setting_ keeps choices made by this class's own
  // code from counting as a click.
  connect(this, &QComboBox::activated, this, [this](int) {
    if (!setting_) emit click();
  });
}

void ComboBox::setStyle(Style s) {
  style_ = s;
  // The index is restored after the change of editability, under setting_, so a style change
  // raises no click.
  const int idx = currentIndex();
  setting_ = true;
  QPointer<QLineEdit> oldEdit = s == Style::ListOnly ? lineEdit() : nullptr;
  setEditable(s == Style::Editable);
  if (oldEdit) {
    // Qt only schedules the edit a list no longer has for deletion, and that
    // edit passes its focus on to the list: when it was finally destroyed,
    // after the window had given the list the focus, it took the focus away
    // with it and the window was left with none. It goes now, handing on
    // nothing.
    oldEdit->setFocusProxy(nullptr);
    delete oldEdit.data();
  }
  if (s == Style::Editable) {
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // the text is what the user types, not completed
    // Change is the typing; choosing an item from the list is a click.
    if (lineEdit() != connectedEdit_) {
      connectedEdit_ = lineEdit();
      connect(lineEdit(), &QLineEdit::textEdited, this, [this] { emit change(); });
    }
  }
  setCurrentIndex(idx);
  setting_ = false;
}

void ComboBox::addItem(const QString& text) { addItems({text}); }

void ComboBox::addItems(const QStringList& texts) {
  // QComboBox chooses item 0 as soon as the first item arrives; the lists
  // here keep what they had chosen (nothing, on a new list).
  const int idx = currentIndex();
  const QString edit = isEditable() ? currentText() : QString();
  // blockSignals returns the earlier state, which is restored rather than cleared, so a caller
  // that had blocked signals keeps them blocked.
  const bool blocked = blockSignals(true);
  QComboBox::addItems(texts);
  setCurrentIndex(idx);
  // An editable list with nothing chosen keeps its typed text: "abc" is still shown after the
  // items arrive.
  if (isEditable() && idx < 0) setEditText(edit);
  blockSignals(blocked);
}

void ComboBox::clear() {
  const bool blocked = blockSignals(true);
  // With signals blocked, clearing raises neither change nor click.
  QComboBox::clear();
  setCurrentIndex(-1);
  if (isEditable()) setEditText(QString());
  blockSignals(blocked);
}

void ComboBox::setListIndex(int i) {
  // Out-of-range indexes mean no choice: with three items, 3 gives -1.
  if (i < -1 || i >= count()) i = -1;
  setting_ = true;
  setCurrentIndex(i);
  if (i < 0 && isEditable()) setEditText(QString());
  setting_ = false;
  // Emitted after setting_ is reset, and only when an item is chosen.
  if (i >= 0) emit click();
}

QString ComboBox::text() const {
  // An editable box returns the typed text even when no item matches it.
  if (isEditable()) return currentText();
  return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void ComboBox::setText(const QString& t) {
  if (style_ == Style::Editable) {
    setting_ = true;
    // Exact match is case-sensitive; without a match no item is chosen, but the text is still
    // shown and change is emitted.
    const int i = findText(t, Qt::MatchExactly);
    if (i >= 0) setCurrentIndex(i);
    else setCurrentIndex(-1);
    setEditText(t);
    setting_ = false;
    emit change();
    return;
  }
  // MatchFixedString ignores letter case; a text not in the list clears the choice without a
  // click.
  setListIndex(findText(t, Qt::MatchFixedString));
}

// ---------------------------------------------------------------- Label

Label::Label(QWidget* parent) : QLabel(parent) {
  // Plain text: markup in a caption is shown literally.
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTransparent(true);
}

QString Label::ShownText(const QString& c) {
  QString out;
  out.reserve(c.size());
  for (int i = 0; i < c.size(); ++i) {
    if (c[i] == QLatin1Char('&')) {
      // "Save && &Close" shows as "Save & Close"; a trailing single "&" is dropped.
      if (i + 1 < c.size() && c[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;  // a single "&" marks the access key and is not shown
    }
    out += c[i];
  }
  return out;
}

void Label::setCaption(const QString& designCaption) {
  caption_ = designCaption;
  setText(ShownText(designCaption));
}

void Label::setTransparent(bool t) {
  setAutoFillBackground(!t);
  setAttribute(Qt::WA_TranslucentBackground, t);
  // Turning translucency on also turns the system background off; an opaque
  // label needs it back, or it paints black.
  setAttribute(Qt::WA_NoSystemBackground, t);
}

Label* MakeLabel(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& caption,
                 Qt::Alignment align) {
  return MakeLabelAt(parent, name, -1, x, y, w, h, caption, align);
}

Label* MakeLabelAt(QWidget* parent, const QString& name, int index, int x, int y, int w, int h, const QString& caption,
                   Qt::Alignment align) {
  Label* l = index < 0 ? Make<Label>(parent, name, x, y, w, h) : MakeAt<Label>(parent, name, index, x, y, w, h);
  l->setCaption(caption);
  l->setAlignment(align);
  return l;
}

void Label::mousePressEvent(QMouseEvent* e) {
  // A new press ends any double-click state, so the next release can click again.
  afterDouble_ = false;
  QLabel::mousePressEvent(e);
}

void Label::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  // A double click raises press, release (click), double click, release; skipping that last
  // release gives one click and one dblClick.
  if (afterDouble_) {
    afterDouble_ = false;
    return;
  }
  // Releasing outside the label after pressing inside it is not a click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit click();
}

void Label::mouseDoubleClickEvent(QMouseEvent* e) {
  afterDouble_ = true;
  if (e->button() == Qt::LeftButton) emit dblClick();
}

// ---------------------------------------------------------------- Frame

Frame::Frame(QWidget* parent) : QGroupBox(parent) {}

void Frame::setBorder(bool on) {
  // No style sheet here: one on the frame would restyle its children and drop
  // the window's font from them. paintEvent draws nothing for a frame without
  // a border, and the children are placed absolutely, so the style's margins
  // do not matter.
  border_ = on;
  setFlat(!on);
  if (!on) setTitle(QString());
  update();
}

void Frame::paintEvent(QPaintEvent*) {
  // Drawn here rather than by the style, whose group box puts the whole
  // caption above its border and the border where the first row of controls
  // stands.
  if (!border_) return;
  QPainter p(this);
  const QFontMetrics fm(font());
  const QString caption = title();
  // The border starts half a text line down, so its top edge runs through the middle of the
  // caption.
  const int top = caption.isEmpty() ? 0 : fm.height() / 2;
  QRect captionRect;
  if (!caption.isEmpty()) captionRect = QRect(6, 0, fm.horizontalAdvance(caption) + 4, fm.height());
  QRegion clip(rect());
  // The caption's rectangle is cut out of the border, leaving a gap where the text stands.
  clip -= captionRect;
  p.setClipRegion(clip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0, 0, 0, 27));
  p.setBrush(QColor(0, 0, 0, 3));
  // The half-pixel insets put the antialiased one-pixel outline on pixel centres, so it stays
  // sharp.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, top + 0.5, -0.5, -0.5), 2, 2);
  p.setClipping(false);
  p.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::WindowText));
  p.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
  // toggled, not clicked: a choice made by code runs the handler too.
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    // toggled also fires for the button being switched off; only the one switched on raises click,
    // so a change within a group raises one click.
    if (on) emit click();
  });
}

void OptionButton::setCaption(const QString& c) {
  // Buttons keep the access key: "&&" becomes "&&" for Qt (one shown "&").
  setText(c);
}

// -1 when the button is not part of a control array.
int OptionButton::index() const { return ArrayIndexOf(this); }

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
  // Fires on both checking and unchecking, and for changes made by code.
  connect(this, &QCheckBox::toggled, this, [this](bool) { emit click(); });
}

void CheckBox::setCaption(const QString& c) { setText(c); }

// ---------------------------------------------------------------- VScroll

VScroll::VScroll(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setObjectName(QStringLiteral("up"));
  down_->setObjectName(QStringLiteral("down"));
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    // The arrows never take the focus; clicking one gives it to the scroll control, so the arrow
    // keys work afterwards.
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lay->addWidget(b);
  }
  connect(up_, &QToolButton::clicked, this, [this] {
    setFocus(Qt::MouseFocusReason);
    stepUp();
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    setFocus(Qt::MouseFocusReason);
    stepDown();
  });
}

void VScroll::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

int VScroll::clamp(int v) const {
  // The range may run either way: with top 100 and bottom 0, values are kept between 0 and 100.
  const int lo = std::min(top_, bottom_), hi = std::max(top_, bottom_);
  return std::clamp(v, lo, hi);
}

void VScroll::setRange(int minTop, int maxBottom) {
  top_ = minTop;
  bottom_ = maxBottom;
  // Re-clamping the current value emits change only if the new range moves it.
  setValue(value_);
}

void VScroll::setValue(int v) {
  v = clamp(v);
  if (v == value_) return;
  value_ = v;
  emit change();
}

void VScroll::stepToward(int target, int amount) {
  if (value_ == target) return;
  const int dir = target > value_ ? 1 : -1;
  int v = value_ + dir * amount;
  // The step stops at the target: value 95 stepping 10 toward 100 gives 100, not 105.
  if ((dir > 0 && v > target) || (dir < 0 && v < target)) v = target;
  setValue(v);
}

// Up moves toward top_ whatever its sign, so with top_ above bottom_ it raises the value.
void VScroll::stepUp() { stepToward(top_, small_); }
void VScroll::stepDown() { stepToward(bottom_, small_); }

void VScroll::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up: stepUp(); break;
    case Qt::Key_Down: stepDown(); break;
    case Qt::Key_PageUp: stepToward(top_, large_); break;
    case Qt::Key_PageDown: stepToward(bottom_, large_); break;
    // Keys not handled here go to the base class; handled ones are consumed.
    default: QWidget::keyPressEvent(e); return;
  }
}

// ---------------------------------------------------------------- PictureButton

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] { emit click(); });
}

void PictureButton::setCaption(const QString& c) {
  caption_ = c;
  setText(c);
  // A picture button's text is not shown, so its accessible name is not updated from the caption.
  if (!hasPicture()) setAccessibleName(Label::ShownText(c));
}

void PictureButton::setPicture(const QString& resourcePath) {
  // A missing file leaves the button drawing itself as a plain text button.
  picturePath_ = QFile::exists(resourcePath) ? resourcePath : QString();
  cache_ = QPixmap();
  update();
}

void PictureButton::paintEvent(QPaintEvent* e) {
  if (picturePath_.isEmpty()) {
    QPushButton::paintEvent(e);
    return;
  }
  const qreal dpr = devicePixelRatioF();
  // The cached picture is decoded again when the size or the pixel ratio changes.
  if (cache_.isNull() || cache_.size() != size() * dpr)
    cache_ = LoadPicture(picturePath_, size(), dpr);
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Pressed, the picture shifts one pixel down and right.
  const QPoint at = isDown() ? QPoint(1, 1) : QPoint(0, 0);
  p.drawPixmap(at, cache_);
  if (hasFocus()) {
    QPen pen(QColor(0, 0, 0, 110));
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawRect(rect().adjusted(3, 3, -4, -4));
  }
  // A disabled button is shown washed out by a translucent white layer.
  if (!isEnabled()) p.fillRect(rect(), QColor(255, 255, 255, 150));
}

// ---------------------------------------------------------------- ClickArea

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
}

// The base class is not called; the area only tracks clicks, with the same double-click rule as
// Label.
void ClickArea::mousePressEvent(QMouseEvent*) { afterDouble_ = false; }

void ClickArea::mouseReleaseEvent(QMouseEvent* e) {
  if (afterDouble_) {  // the release that ends a double click
    afterDouble_ = false;
    return;
  }
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit click();
}

void ClickArea::mouseDoubleClickEvent(QMouseEvent* e) {
  afterDouble_ = true;
  if (e->button() == Qt::LeftButton) emit dblClick();
}

// ---------------------------------------------------------------- Image

Image::Image(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Image::setPicture(const QString& path) {
  path_ = QFile::exists(path) ? path : QString();
  // The file path is kept so refresh can decode again at a target size instead of scaling a
  // pixmap.
  picture_ = path_.isEmpty() ? QPixmap() : LoadPicture(path_, QSize(), 1.0);
  refresh();
}

void Image::setPicture(const QPixmap& p) {
  path_.clear();
  picture_ = p;
  refresh();
}

void Image::setStretch(bool s) {
  stretch_ = s;
  refresh();
}

void Image::refresh() {
  if (picture_.isNull()) {
    clear();
    return;
  }
  const qreal dpr = devicePixelRatioF();
  if (stretch_ && !size().isEmpty()) {
    if (!path_.isEmpty()) {
      // Stretching ignores the aspect ratio; a picture from a file is decoded at the widget's
      // size.
      setPixmap(LoadPicture(path_, size(), dpr));
      return;
    }
    QPixmap scaled = picture_.scaled(size() * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    setPixmap(scaled);
  } else if (!path_.isEmpty()) {
    // Unstretched file pictures keep their natural logical size but are decoded at the screen's
    // density.
    setPixmap(LoadPicture(path_, picture_.size(), dpr));
  } else {
    setPixmap(picture_);
  }
}

void Image::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  // Only a stretched picture depends on the widget's size.
  if (stretch_) refresh();
}

void Image::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit click();
}

// ---------------------------------------------------------------- lines and shapes

LineShape::LineShape(QWidget* parent) : QWidget(parent) {
  // Lines and shapes let mouse clicks through to what lies beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
}

void LineShape::setLine(int x1, int y1, int x2, int y2) {
  const QPoint a(Px(x1), Px(y1)), b(Px(x2), Px(y2));
  // End points are converted with Px, and the box is padded by two pixels on each side so the
  // stroke around them is not cut off at the widget's edge.
  const QRect box = QRect(a, b).normalized().adjusted(-2, -2, 2, 2);
  setGeometry(box);
  // The end points are stored relative to the widget's own corner, where paintEvent draws them.
  a_ = a - box.topLeft();
  b_ = b - box.topLeft();
  update();
}

void LineShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour_, width_));
  p.drawLine(a_, b_);
}

Shape::Shape(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
}

void Shape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(border_, borderWidth_));
  p.setBrush(filled_ ? QBrush(fill_) : Qt::NoBrush);
  // Insetting by half the pen width keeps the stroke inside the widget: a width of 3 insets 2
  // pixels.
  const int half = (borderWidth_ + 1) / 2;
  QRect r = rect().adjusted(half, half, -half, -half);
  if (kind_ == Kind::Square || kind_ == Kind::Circle || kind_ == Kind::RoundedSquare) {
    // Square kinds use a centred square whose side is the shorter side of the box.
    const int s = std::min(r.width(), r.height());
    r = QRect(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
  }
  switch (kind_) {
    case Kind::Rectangle:
    case Kind::Square: p.drawRect(r); break;
    case Kind::Oval:
    case Kind::Circle: p.drawEllipse(r); break;
    // Every kind not listed above is drawn as a rounded rectangle with corner radius 8.
    default: p.drawRoundedRect(r, 8, 8); break;
  }
}

// ---------------------------------------------------------------- DatePicker

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  // Dates show day first, as 05/03/2024 for 5 March 2024.
  setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  setDate(QDate::currentDate());
  connect(this, &QDateEdit::dateChanged, this, [this](const QDate&) {
    // dateChanged fires for both the user and code; setValue sets setting_ so only the user's
    // changes raise change.
    if (!setting_) emit change();
  });
}

void DatePicker::setValue(const QDate& d) {
  setting_ = true;
  setDate(d);
  setting_ = false;
}

}  // namespace scl::ui

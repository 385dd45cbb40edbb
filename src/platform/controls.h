#pragma once
// The controls the windows are built from, with the events the designs use.
// Each is a Qt widget named as the design names it (objectName), placed in
// twips with Make<T>(parent, "Name", x, y, w, h) or Place(). Elements of a
// control array are named "Name_i" (ArrayName("Option1", 0) = "Option1_0")
// and carry their index (arrayIndex()).
//
// Events are Qt signals named after the design's events:
//   every control that takes the focus: gotFocus(), lostFocus() (run by the
//     forms layer, program-level: not when a message box or another
//     application takes the focus; lost-focus before the form's deactivation)
//   TextBox: change() on every setText (also to the same text) and on every
//     edit by the user; selectOnFocus(n) selects the first n characters when
//     the box gets the focus.
//   ComboBox: starts with list index -1 (nothing chosen), also after items
//     are added; click() when the user picks an item and whenever code sets
//     the list index (0 or above), also to the index it already has; change()
//     when the editable text is typed in or set (choosing an item from the
//     list is a click only).
//   Label: setCaption shows "&&" as one "&" (a single "&" marks an access key
//     and is not shown); click(), dblClick().
//   Frame: hiding it hides its controls (they are its children).
//   OptionButton: click() whenever it becomes the chosen one, by the user or
//     by code (setValue(true)); buttons in the same container exclude each
//     other.
//   CheckBox: value 0/1; click() whenever its value changes, by user or code.
//   VScroll: a spin control made from a vertical scroll bar. min() is the
//     value at the top, max() the value at the bottom; min may exceed max.
//     The up arrow moves toward min(), the down arrow toward max(); values
//     outside the range are clamped. change() whenever the value changes.
//   PictureButton: a button with a picture (or, without one, its caption);
//     click().
//   ClickArea: an invisible area over a picture; click() and dblClick() (a
//     double click runs click() first, then dblClick()).
//   Image: a picture, stretched or not; click().
//   LineShape, Shape: drawn lines and rectangles/ovals; never take the mouse.
//   DatePicker: a date with a calendar drop-down; change() when the user
//     changes the date (not when code sets it).
// Tooltips are QWidget::setToolTip.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <optional>

#include "platform/units.h"

class QToolButton;

namespace scl::ui {

// A control that has the got-focus and lost-focus events; the forms layer
// runs them.
class Focusable {
 public:
  virtual ~Focusable() = default;
  virtual void fireGotFocus() = 0;
  virtual void fireLostFocus() = 0;
};

QString ArrayName(const QString& name, int index);

// A picture of the program's own (":/assets/<file>"), or an empty path when
// the resource is not there. Pictures are read at the size they are shown
// (vector pictures stay sharp).
QString AssetPath(const QString& file);
QPixmap LoadPicture(const QString& path, QSize logicalSize, qreal devicePixelRatio);

// Creates a control of type T named `name` on `parent` at (x, y), w x h twips.
template <class T>
T* Make(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  T* c = new T(parent);
  c->setObjectName(name);
  Place(c, x, y, w, h);
  c->show();
  return c;
}
// The same for an element of a control array ("Name_index").
template <class T>
T* MakeAt(QWidget* parent, const QString& name, int index, int x, int y, int w, int h) {
  T* c = Make<T>(parent, ArrayName(name, index), x, y, w, h);
  c->setProperty("arrayIndex", index);
  return c;
}
int ArrayIndexOf(const QWidget* w);  // -1 when not an array element
// Element `index` of a control array on `parent` (nullptr when absent).
template <class T>
T* Element(const QWidget* parent, const QString& name, int index) {
  return parent->findChild<T*>(ArrayName(name, index));
}

// ---------------------------------------------------------------- TextBox
class TextBox : public QLineEdit, public Focusable {
  Q_OBJECT
 public:
  explicit TextBox(QWidget* parent = nullptr);
  // Sets the text and fires change(), whether or not the text differs.
  void setText(const QString& t);
  void clear();
  // Shows a stored value (setText), remembering the text: until the text is
  // edited or set otherwise the box shows that value, and leaving the box
  // stores nothing (a value shown rounded must not come back rounded).
  void showValue(const QString& t);
  bool showsValue() const { return shownValue_ && text() == *shownValue_; }
  // The text the box holds is the stored value's (shown by other means).
  void markShown() { shownValue_ = text(); }
  // Select the first n characters whenever the box gets the focus (0: off).
  void setSelectOnFocus(int n) { selectOnFocus_ = n; }
  // SelStart / SelLength as the designs use them.
  void select(int start, int length);
  void setLocked(bool locked) { setReadOnly(locked); }
  void fireGotFocus() override;
  void fireLostFocus() override { emit lostFocus(); }
 signals:
  void change();
  void gotFocus();
  void lostFocus();

 protected:
  void focusInEvent(QFocusEvent* e) override;

 private:
  int selectOnFocus_ = 0;
  std::optional<QString> shownValue_;
  bool showing_ = false;
};

// A text box of several lines.
class MultiLineTextBox : public QPlainTextEdit, public Focusable {
  Q_OBJECT
 public:
  explicit MultiLineTextBox(QWidget* parent = nullptr);
  QString text() const { return toPlainText(); }
  // Line ends as the files hold them are accepted ("\r\n" or "\n").
  void setText(const QString& t);
  void fireGotFocus() override { emit gotFocus(); }
  void fireLostFocus() override { emit lostFocus(); }
 signals:
  void change();
  void gotFocus();
  void lostFocus();
};

// ---------------------------------------------------------------- ComboBox
class ComboBox : public QComboBox, public Focusable {
  Q_OBJECT
 public:
  enum class Style { Editable, ListOnly };
  explicit ComboBox(QWidget* parent = nullptr);
  void setStyle(Style s);
  Style style() const { return style_; }

  // Adds items without choosing one: the list index stays as it was (-1 on
  // a new list).
  void addItem(const QString& text);
  void addItems(const QStringList& texts);
  void clear();  // empties the list and the text; index -1

  int listIndex() const { return currentIndex(); }
  // Sets the list index (-1 clears the choice) and fires click() for 0 and
  // above, also when the index does not change.
  void setListIndex(int i);
  int listCount() const { return count(); }
  QString list(int i) const { return itemText(i); }

  // The text: the edit text of an editable combo, the chosen item's text of
  // a list-only one.
  QString text() const;
  // Editable: sets the edit text (fires change()). List-only: chooses the
  // item with that text (fires click()); a text not in the list chooses none.
  void setText(const QString& t);

  void fireGotFocus() override { emit gotFocus(); }
  void fireLostFocus() override { emit lostFocus(); }
 signals:
  void click();
  void change();
  void gotFocus();
  void lostFocus();

 private:
  Style style_ = Style::Editable;
  bool setting_ = false;
  QPointer<QLineEdit> connectedEdit_;
};

// ---------------------------------------------------------------- Label
class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr);
  // The caption as the design writes it: "&&" shows one "&".
  void setCaption(const QString& designCaption);
  QString caption() const { return caption_; }
  // Transparent background (the default) or opaque in the given colour.
  void setTransparent(bool t);
  static QString ShownText(const QString& designCaption);
 signals:
  void click();
  void dblClick();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QString caption_;
  bool afterDouble_ = false;
};

// A label placed as the designs place them, showing the design's caption
// ("&&" shows one "&") with the given alignment. The designs' labels stand at
// the top left; a label of one line beside a box is centred on its height.
Label* MakeLabel(QWidget* parent, const QString& name, int x, int y, int w, int h, const QString& caption = {},
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
// The same for element `index` of a control array ("Name_index"); a negative
// index makes a plain label, for tables that mix the two.
Label* MakeLabelAt(QWidget* parent, const QString& name, int index, int x, int y, int w, int h,
                   const QString& caption = {}, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);

// ---------------------------------------------------------------- Frame
// A frame with a caption on its border, or without border and caption. The
// border runs through the middle of the caption's line, as the designs
// expect: controls placed 240 twips below the frame's top stand clear of it.
class Frame : public QGroupBox {
  Q_OBJECT
 public:
  explicit Frame(QWidget* parent = nullptr);
  void setCaption(const QString& designCaption) { setTitle(Label::ShownText(designCaption)); }
  void setBorder(bool on);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool border_ = true;
};

// ---------------------------------------------------------------- OptionButton
class OptionButton : public QRadioButton, public Focusable {
  Q_OBJECT
 public:
  explicit OptionButton(QWidget* parent = nullptr);
  void setCaption(const QString& designCaption);
  bool value() const { return isChecked(); }
  void setValue(bool on) { setChecked(on); }
  int index() const;
  void fireGotFocus() override { emit gotFocus(); }
  void fireLostFocus() override { emit lostFocus(); }
 signals:
  void click();  // became the chosen button (user or code)
  void gotFocus();
  void lostFocus();
};

// ---------------------------------------------------------------- CheckBox
class CheckBox : public QCheckBox, public Focusable {
  Q_OBJECT
 public:
  explicit CheckBox(QWidget* parent = nullptr);
  void setCaption(const QString& designCaption);
  int value() const { return isChecked() ? 1 : 0; }
  void setValue(int v) { setChecked(v != 0); }
  void fireGotFocus() override { emit gotFocus(); }
  void fireLostFocus() override { emit lostFocus(); }
 signals:
  void click();
  void gotFocus();
  void lostFocus();
};

// ---------------------------------------------------------------- VScroll
class VScroll : public QWidget, public Focusable {
  Q_OBJECT
 public:
  explicit VScroll(QWidget* parent = nullptr);
  // min: the value at the top; max: the value at the bottom (either may be
  // the larger). The value is clamped into the new range.
  void setRange(int minTop, int maxBottom);
  int min() const { return top_; }
  int max() const { return bottom_; }
  void setSmallChange(int s) { small_ = s; }
  void setLargeChange(int l) { large_ = l; }
  int value() const { return value_; }
  // Sets the value, clamped into the range; change() when it changed.
  void setValue(int v);
  // The arrows, as a click on them does.
  void stepUp();
  void stepDown();
  void fireGotFocus() override { emit gotFocus(); }
  void fireLostFocus() override { emit lostFocus(); }
 signals:
  void change();
  void gotFocus();
  void lostFocus();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int clamp(int v) const;
  void stepToward(int target, int amount);
  int top_ = 0, bottom_ = 32767, value_ = 0, small_ = 1, large_ = 1;
  QToolButton* up_;
  QToolButton* down_;
};

// ---------------------------------------------------------------- PictureButton
class PictureButton : public QPushButton, public Focusable {
  Q_OBJECT
 public:
  explicit PictureButton(QWidget* parent = nullptr);
  void setCaption(const QString& designCaption);
  // The picture (a resource path such as ":/assets/buttons/ok.png"); an empty
  // or missing picture shows the caption instead. Stretched over the button.
  void setPicture(const QString& resourcePath);
  bool hasPicture() const { return !picturePath_.isEmpty(); }
  void fireGotFocus() override { emit gotFocus(); }
  void fireLostFocus() override { emit lostFocus(); }
 signals:
  void click();
  void gotFocus();
  void lostFocus();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString picturePath_;
  QPixmap cache_;
  QString caption_;
};

// ---------------------------------------------------------------- ClickArea
class ClickArea : public QWidget {
  Q_OBJECT
 public:
  explicit ClickArea(QWidget* parent = nullptr);
 signals:
  void click();
  void dblClick();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  bool afterDouble_ = false;
};

// ---------------------------------------------------------------- Image
class Image : public QLabel {
  Q_OBJECT
 public:
  explicit Image(QWidget* parent = nullptr);
  // A picture file or resource; vector pictures are drawn sharp at any size.
  void setPicture(const QString& resourcePath);
  void setPicture(const QPixmap& p);
  QPixmap picture() const { return picture_; }
  QString picturePath() const { return path_; }
  void setStretch(bool s);
 signals:
  void click();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refresh();
  QPixmap picture_;
  QString path_;
  bool stretch_ = false;
};

// ---------------------------------------------------------------- lines and shapes
// A line from (x1, y1) to (x2, y2) in twips of the parent; it places itself.
class LineShape : public QWidget {
  Q_OBJECT
 public:
  explicit LineShape(QWidget* parent = nullptr);
  void setLine(int x1, int y1, int x2, int y2);
  void setColour(quint32 colourNumber) { colour_ = ColourFromNumber(colourNumber); update(); }
  void setWidthPx(int w) { width_ = w; update(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPoint a_, b_;
  QColor colour_ = Qt::black;
  int width_ = 1;
};

class Shape : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Rectangle, Square, Oval, Circle, RoundedRectangle, RoundedSquare };
  explicit Shape(QWidget* parent = nullptr);
  void setKind(Kind k) { kind_ = k; update(); }
  void setBorderColour(quint32 n) { border_ = ColourFromNumber(n); update(); }
  void setFillColour(quint32 n) { fill_ = ColourFromNumber(n); filled_ = true; update(); }
  void setTransparentFill() { filled_ = false; update(); }
  void setBorderWidthPx(int w) { borderWidth_ = w; update(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Kind kind_ = Kind::Rectangle;
  QColor border_ = Qt::black, fill_ = Qt::white;
  bool filled_ = false;
  int borderWidth_ = 1;
};

// ---------------------------------------------------------------- DatePicker
class DatePicker : public QDateEdit, public Focusable {
  Q_OBJECT
 public:
  explicit DatePicker(QWidget* parent = nullptr);
  QDate value() const { return date(); }
  // Sets the date without firing change(): change() is the user's.
  void setValue(const QDate& d);
  void fireGotFocus() override { emit gotFocus(); }
  void fireLostFocus() override { emit lostFocus(); }
 signals:
  void change();
  void gotFocus();
  void lostFocus();

 private:
  bool setting_ = false;
};

}  // namespace scl::ui

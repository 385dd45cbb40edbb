// The controls' events as the windows rely on them, and the porting traps
// each control handles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "platform/commondialog.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/units.h"
#include "support/qt_print.h"
#include "support/scope_end.h"

using namespace scl::ui;

TEST(Units, TwipsFontsAndColours) {
  EXPECT_EQ(Px(1440), 96);
  EXPECT_EQ(Px(15), 1);
  EXPECT_EQ(Px(7), 0);
  EXPECT_EQ(Px(8), 1);
  QWidget parent;
  QWidget child(&parent);
  Place(&child, 240, 360, 2865, 975);
  EXPECT_EQ(child.geometry(), QRect(16, 24, 191, 65));
  EXPECT_EQ(MapFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(MapFontFamily("MS Sans Serif"), "Liberation Sans");
  EXPECT_EQ(MapFontFamily("Times New Roman"), "Liberation Serif");
  const QFont f = DesignFont("Arial", 8.25, true);
  EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.25);
  EXPECT_TRUE(f.bold());
  EXPECT_EQ(ColourFromNumber(0x00C0C0C0), QColor(192, 192, 192));
  EXPECT_EQ(ColourFromNumber(0x000000FF), QColor(255, 0, 0));  // &H00BBGGRR&: red in the low byte
  EXPECT_EQ(ColourFromNumber(0x00FF0000), QColor(0, 0, 255));
}

TEST(ComboBox, StartsWithNothingChosenAndSettingTheIndexFiresClick) {
  for (auto style : {ComboBox::Style::Editable, ComboBox::Style::ListOnly}) {
    ComboBox c;
    c.setStyle(style);
    QSignalSpy click(&c, &ComboBox::click);
    c.addItem("C");
    c.addItems({"F"});
    EXPECT_EQ(c.listIndex(), -1);
    EXPECT_EQ(c.text(), "");
    EXPECT_EQ(click.count(), 0);
    c.setListIndex(1);
    c.setListIndex(1);  // the same index again: click again
    EXPECT_EQ(click.count(), 2);
    EXPECT_EQ(c.text(), "F");
    c.addItem("K");  // adding keeps the choice
    EXPECT_EQ(c.listIndex(), 1);
    c.setListIndex(-1);
    EXPECT_EQ(c.listIndex(), -1);
    EXPECT_EQ(click.count(), 2);
    c.setListIndex(7);  // outside the list: nothing chosen
    EXPECT_EQ(c.listIndex(), -1);
  }
  ComboBox edit;
  edit.addItems({"Europe + Middle East", "Continental America"});
  QSignalSpy change(&edit, &ComboBox::change);
  edit.setText("Europe");  // a text typed by hand stays as typed
  EXPECT_EQ(edit.text(), "Europe");
  EXPECT_EQ(edit.listIndex(), -1);
  edit.setText("Continental America");
  EXPECT_EQ(edit.listIndex(), 1);
  EXPECT_EQ(change.count(), 2);
  edit.setListIndex(0);  // a choice from the list is no change of the text
  EXPECT_EQ(edit.text(), "Europe + Middle East");
  EXPECT_EQ(change.count(), 2);
  QTest::keyClicks(edit.lineEdit(), "x");  // typing is
  EXPECT_EQ(change.count(), 3);

  ComboBox list;
  list.setStyle(ComboBox::Style::ListOnly);
  list.addItems({"Sulfuric Acid", "Hydrochloric Acid"});
  QSignalSpy listClick(&list, &ComboBox::click);
  list.setText("Hydrochloric Acid");
  EXPECT_EQ(list.listIndex(), 1);
  EXPECT_EQ(listClick.count(), 1);
}

// A list made list-only keeps the focus it is given once the program's
// event loop has deleted what the change left behind.
TEST(ComboBox, AListOnlyListKeepsTheFocusOnceTheEventLoopHasRun) {
  QWidget window;
  auto* list = new ComboBox(&window);
  list->setStyle(ComboBox::Style::ListOnly);
  auto* after = new ComboBox(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  list->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), list);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(list->findChild<QLineEdit*>(), nullptr);
  EXPECT_NE(after->lineEdit(), nullptr);  // an editable list keeps its edit
}

TEST(Label, DoubledAmpersandShowsOne) {
  Label l;
  l.setCaption("Stiff && Davies Index");
  EXPECT_EQ(l.text(), "Stiff & Davies Index");
  l.setCaption("S&&DI");
  EXPECT_EQ(l.text(), "S&DI");
  l.setCaption("&File");
  EXPECT_EQ(l.text(), "File");
  EXPECT_EQ(l.caption(), "&File");
}

TEST(Label, OpaqueAgainAfterTransparent) {
  QWidget parent;
  SetBackColour(&parent, 0xFF0000);  // blue
  parent.resize(100, 60);
  Label l(&parent);
  l.setGeometry(0, 0, 50, 20);
  auto corner = [&] { return parent.grab().toImage().pixelColor(45, 15); };
  EXPECT_EQ(corner(), QColor(Qt::blue));  // see-through by default
  l.setTransparent(false);
  SetBackColour(&l, 0xFFFFFF);
  EXPECT_EQ(corner(), QColor(Qt::white));
  l.setTransparent(true);
  EXPECT_EQ(corner(), QColor(Qt::blue));
}

TEST(TextBox, ChangeFiresOnEverySetAndFocusSelectsTheFirstCharacters) {
  TextBox t;
  QSignalSpy change(&t, &TextBox::change);
  t.setText("7.5");
  t.setText("7.5");
  EXPECT_EQ(change.count(), 2);
  QTest::keyClicks(&t, "0");
  EXPECT_EQ(change.count(), 3);
  t.setText("123456789012345");
  change.clear();
  t.setSelectOnFocus(10);
  t.fireGotFocus();
  EXPECT_EQ(t.selectedText(), "1234567890");
  t.setText("12");
  t.fireGotFocus();
  EXPECT_EQ(t.selectedText(), "12");
}

TEST(OptionButton, ReactsToAChoiceMadeByCode) {
  QWidget box;
  auto* a = MakeAt<OptionButton>(&box, "Option1", 0, 0, 0, 1500, 300);
  auto* b = MakeAt<OptionButton>(&box, "Option1", 1, 0, 400, 1500, 300);
  EXPECT_EQ(a->objectName(), "Option1_0");
  EXPECT_EQ(b->index(), 1);
  QSignalSpy ca(a, &OptionButton::click), cb(b, &OptionButton::click);
  a->setValue(true);
  b->setValue(true);
  EXPECT_FALSE(a->value());
  EXPECT_EQ(ca.count(), 1);
  EXPECT_EQ(cb.count(), 1);
  box.show();
  QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(6, a->height() / 2));
  EXPECT_EQ(ca.count(), 2);
  EXPECT_EQ(box.findChild<OptionButton*>("Option1_1"), b);
}

TEST(Frame, HidingItHidesItsControls) {
  QWidget form;
  auto* fr = Make<Frame>(&form, "Frame2", 0, 0, 3000, 2000);
  auto* t = Make<TextBox>(fr, "Text43", 100, 300, 800, 300);
  form.show();
  EXPECT_TRUE(t->isVisible());
  fr->hide();
  EXPECT_FALSE(t->isVisible());
}

TEST(Frame, ControlsInAFrameWithoutBorderKeepTheWindowsFont) {
  QWidget form;
  form.setFont(QFont("Liberation Sans", 11));
  auto* fr = Make<Frame>(&form, "Frame1", 0, 0, 3000, 2000);
  fr->setBorder(false);
  auto* o = Make<OptionButton>(fr, "Option1_0", 100, 300, 1200, 300);
  form.show();
  EXPECT_EQ(o->font().pointSizeF(), 11);
  EXPECT_EQ(o->font().family(), QString("Liberation Sans"));
}

TEST(Frame, BorderRunsThroughTheCaptionAboveTheFirstRowOfControls) {
  // Designs place a frame's first controls 240 twips below its top: the
  // border must lie above them, through the caption's line, not on them.
  QWidget form;
  form.setAutoFillBackground(true);
  form.setPalette(QPalette(Qt::white));
  auto* fr = Make<Frame>(&form, "Frame5", 0, 0, 2775, 2295);
  fr->setCaption("Application");
  form.resize(fr->size());
  const QImage img = form.grab().toImage();
  // The first row from the top, in the middle of the frame (right of the
  // caption), that is not the background.
  const int x = img.width() * 3 / 4;
  int border = -1;
  for (int y = 0; y < img.height() && border < 0; ++y)
    if (img.pixelColor(x, y) != QColor(Qt::white)) border = y;
  ASSERT_GE(border, 0);
  EXPECT_LT(border, Px(240) - 4);
  // The caption stands on that line, above the first row of controls.
  const QFontMetrics fm(fr->font());
  EXPECT_LE(fm.height(), Px(240));
  EXPECT_NEAR(border, fm.height() / 2, 1);

  // Without a border nothing is drawn.
  fr->setBorder(false);
  const QImage none = form.grab().toImage();
  for (int y = 0; y < none.height(); y += 3)
    ASSERT_EQ(none.pixelColor(x, y), QColor(Qt::white)) << y;
}

TEST(VScroll, TopValueAboveBottomValueStepsUpwardAndClamps) {
  struct Case {
    int top, bottom, start, afterUp, afterDown, setHigh, setLow;
  };
  // Up moves toward the top value, down toward the bottom value; any value
  // is clamped into the range, whichever end is the larger.
  const Case cases[] = {
      {120, 40, 80, 81, 80, 120, 40},  // top above bottom (a pH x 10 spin)
      {40, 120, 80, 79, 80, 120, 40},  // the usual direction
  };
  for (const Case& c : cases) {
    VScroll s;
    s.setRange(c.top, c.bottom);
    s.setValue(c.start);
    QSignalSpy change(&s, &VScroll::change);
    s.stepUp();
    EXPECT_EQ(s.value(), c.afterUp);
    s.stepDown();
    EXPECT_EQ(s.value(), c.afterDown);
    s.setValue(500);
    EXPECT_EQ(s.value(), c.setHigh);
    s.setValue(-3);
    EXPECT_EQ(s.value(), c.setLow);
    EXPECT_EQ(change.count(), 4);
    s.setValue(c.setLow);  // unchanged: no change event
    EXPECT_EQ(change.count(), 4);
  }
  VScroll s;
  s.setRange(120, 40);
  s.setValue(120);
  s.stepUp();  // at the top already
  EXPECT_EQ(s.value(), 120);
  QTest::mouseClick(s.findChild<QToolButton*>("down"), Qt::LeftButton);
  EXPECT_EQ(s.value(), 119);
  s.setRange(100, 110);  // a new range clamps the value
  EXPECT_EQ(s.value(), 110);
}

TEST(ClickArea, DoubleClickRunsClickFirst) {
  ClickArea a;
  a.resize(50, 50);
  QStringList log;
  QObject::connect(&a, &ClickArea::click, [&] { log << "click"; });
  QObject::connect(&a, &ClickArea::dblClick, [&] { log << "dbl"; });
  // A double click: the first click, then the double click (whose release
  // is no second click).
  QTest::mouseClick(&a, Qt::LeftButton);
  QTest::mouseDClick(&a, Qt::LeftButton);
  EXPECT_EQ(log, QStringList({"click", "dbl"}));
  QTest::mouseClick(&a, Qt::LeftButton);
  EXPECT_EQ(log, QStringList({"click", "dbl", "click"}));
}

TEST(DatePicker, ChangeIsTheUsersOnly) {
  DatePicker d;
  QSignalSpy change(&d, &DatePicker::change);
  d.setValue(QDate(2024, 2, 29));
  EXPECT_EQ(change.count(), 0);
  d.setDate(QDate(2024, 3, 1));  // as the calendar does
  EXPECT_EQ(change.count(), 1);
}

// Key preview: a form sees every key first and may rewrite or swallow it.
namespace {
class KeyForm : public Form {
 public:
  KeyForm() : Form("KeyForm", FormKind::MdiChild) {}
  TextBox* a = nullptr;
  TextBox* b = nullptr;

 protected:
  void onLoad() override {
    setKeyPreview(true);
    a = Make<TextBox>(this, "Text1", 0, 0, 1500, 300);
    b = Make<TextBox>(this, "Text2", 0, 400, 1500, 300);
  }
  void onKeyPress(int& k) override {
    if (k == ',') k = '.';                                   // rewrite
    else if (k == 13) { focusNextControl(); k = 0; }         // Enter moves on
    else if (!(k >= '0' && k <= '9') && k != '.' && k != 8) k = 0;  // swallow
  }
};
}  // namespace

TEST(KeyPreview, RewritesSwallowsAndMovesTheFocus) {
  Forms::add<KeyForm>("KeyForm");
  const AtScopeEnd cleanup([] { Forms::resetForTests(); });
  auto* f = static_cast<KeyForm*>(Forms::show("KeyForm"));
  ASSERT_NE(f, nullptr);
  QApplication::setActiveWindow(f);
  f->a->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), f->a);
  QTest::keyClicks(f->a, "12,5x");
  EXPECT_EQ(f->a->text(), "12.5");
  QTest::keyClick(f->a, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f->b);
}

TEST(CommonDialog, FiltersExtensionsAndTheLastFolder) {
  const auto filters = ParseFilter("Scalora(*.scl)| *.scl|Text (*.txt)|*.txt;*.TXT");
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0].description, "Scalora(*.scl)");
  EXPECT_EQ(filters[0].patterns, QStringList({"*.scl"}));
  EXPECT_EQ(filters[1].patterns, QStringList({"*.txt", "*.TXT"}));
  EXPECT_EQ(QtNameFilters("Toray (*.rop)|*.rop").first(), "Toray (*.rop) (*.[rR][oO][pP])");
  EXPECT_TRUE(MatchesPattern("/x/PLANT.ROP", "*.rop"));
  EXPECT_TRUE(MatchesPattern("plant.rop", "*.ROP"));
  EXPECT_FALSE(MatchesPattern("plant.rop.bak", "*.rop"));
  EXPECT_TRUE(MatchesPattern("anything", "*.*"));
  EXPECT_EQ(WithDefaultExtension("/d/plant", "scl"), "/d/plant.scl");
  EXPECT_EQ(WithDefaultExtension("/d/plant.SCL", "scl"), "/d/plant.SCL");
  EXPECT_EQ(WithDefaultExtension("/d.x/plant", "scl"), "/d.x/plant.scl");

  CommonDialog d;
  d.initDir = "/start";
  d.defaultExt = "scl";
  FileDialogScript script({"/a/b/first", QString(), "/other/x.scl"});
  ASSERT_TRUE(d.showSave());
  EXPECT_EQ(d.fileName, "/a/b/first.scl");
  EXPECT_FALSE(d.showSave());  // cancel leaves the name
  EXPECT_EQ(d.fileName, "/a/b/first.scl");
  d.initDir = "/elsewhere";    // a different initial folder is taken as given
  ASSERT_TRUE(d.showOpen());
  ASSERT_EQ(script.asked().size(), 3u);
  EXPECT_EQ(script.asked()[0].startFolder, "/start");
  EXPECT_EQ(script.asked()[1].startFolder, "/a/b");  // same initial folder: the last one
  EXPECT_EQ(script.asked()[2].startFolder, "/elsewhere");
  EXPECT_TRUE(script.asked()[0].save);
  EXPECT_FALSE(script.asked()[2].save);
}

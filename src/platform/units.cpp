/*
 * Converts the units of the window designs into Qt's. Twip positions and sizes become pixels at 15
 * twips each, design font names become installed metric-compatible families, and colour numbers
 * become QColor values. Place, Move and Resize convert with Px before they touch the widget, and
 * TwipsGeometry converts back with Twips. SetBackColour and SetForeColour both go through
 * ColourFromNumber.
 */
#include "platform/units.h"

#include <QPalette>
#include <QWidget>
#include <cmath>

namespace scl::ui {

int Px(int twips) {
  // Rounds to the nearest pixel, with halves going away from zero: 22 twips is 1.47 px, giving 1,
  // and 23 twips is 1.53 px, giving 2. Twips(Px(22)) is 15, so a round trip need not keep the
  // value.
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}
int Twips(int px) { return px * kTwipsPerPixel; }

QRect PxRect(int x, int y, int w, int h) { return QRect(Px(x), Px(y), Px(w), Px(h)); }

void Place(QWidget* w, int x, int y, int width, int height) {
  w->setGeometry(PxRect(x, y, width, height));
}
void Move(QWidget* w, int x, int y) { w->move(Px(x), Px(y)); }
void Resize(QWidget* w, int width, int height) { w->resize(Px(width), Px(height)); }

QRect TwipsGeometry(const QWidget* w) {
  const QRect g = w->geometry();
  return QRect(Twips(g.x()), Twips(g.y()), Twips(g.width()), Twips(g.height()));
}

QString MapFontFamily(const QString& designFamily) {
  // Names are compared trimmed and in lower case, so " Arial " matches. An unmatched name comes
  // back exactly as given, with its spaces and case kept.
  const QString f = designFamily.trimmed().toLower();
  if (f == "arial" || f == "ms sans serif" || f == "microsoft sans serif" || f == "tahoma" ||
      f == "helvetica")
    return QStringLiteral("Liberation Sans");
  if (f == "times new roman" || f == "times" || f == "ms serif")
    return QStringLiteral("Liberation Serif");
  if (f == "courier new" || f == "courier") return QStringLiteral("Liberation Mono");
  return designFamily;
}

QFont DesignFont(const QString& family, double points, bool bold, bool italic) {
  QFont f(MapFontFamily(family));
  f.setPointSizeF(points);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

void SetFont(QWidget* w, const QString& family, double points, bool bold, bool italic) {
  w->setFont(DesignFont(family, points, bold, italic));
}

QColor ColourFromNumber(quint32 number) {
  // With the high bit set, the low byte is a system colour index read from a default-constructed
  // palette, and any index not listed gives the window colour.
  if (number & 0x80000000u) {
    const QPalette p;
    switch (number & 0xFFu) {
      case 0x05: return p.color(QPalette::Base);             // window background
      case 0x08: return p.color(QPalette::Text);             // window text
      case 0x0C: return QColor(0xAB, 0xAB, 0xAB);            // application workspace
      case 0x0F: return p.color(QPalette::Button);           // button face
      case 0x12: return p.color(QPalette::ButtonText);       // button text
      case 0x10: return p.color(QPalette::Dark);             // button shadow
      case 0x0D: return p.color(QPalette::Highlight);
      case 0x0E: return p.color(QPalette::HighlightedText);
      default: return p.color(QPalette::Window);
    }
  }
  // The top byte is ignored here: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
  return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

void SetBackColour(QWidget* w, quint32 number) {
  QPalette p = w->palette();
  const QColor c = ColourFromNumber(number);
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Button, c);
  w->setPalette(p);
  // Without auto-fill, the Window colour set above would not be painted behind the widget.
  w->setAutoFillBackground(true);
}

void SetForeColour(QWidget* w, quint32 number) {
  QPalette p = w->palette();
  const QColor c = ColourFromNumber(number);
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::ButtonText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}

}  // namespace scl::ui

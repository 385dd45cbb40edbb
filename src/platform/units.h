#pragma once
// Places, sizes, fonts and colours as the windows were designed: positions and
// sizes in twips (1440 to the logical inch, 15 to a device-independent pixel),
// fonts by the names the designs use (mapped to the metric-compatible
// Liberation fonts so text widths match the layouts), and colours as colour
// numbers &H00BBGGRR& (with the high bit set: a system colour index).
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace scl::ui {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kTwipsPerInch = 1440;

// Twips to pixels, rounded to the nearest pixel; and back.
int Px(int twips);
int Twips(int px);
QRect PxRect(int x, int y, int w, int h);  // all four in twips

// Places a widget at (x, y) with size w x h, all in twips, relative to its
// parent (a form or a frame), as the designs give them.
void Place(QWidget* w, int x, int y, int width, int height);
void Move(QWidget* w, int x, int y);
void Resize(QWidget* w, int width, int height);
// The widget's geometry back in twips.
QRect TwipsGeometry(const QWidget* w);

// The font family a design names, as installed here: "Arial" and "MS Sans
// Serif" become "Liberation Sans", "Times New Roman" "Liberation Serif",
// "Courier New" "Liberation Mono"; any other name is kept.
QString MapFontFamily(const QString& designFamily);
QFont DesignFont(const QString& family, double points, bool bold = false, bool italic = false);
// Sets the design font on a widget (children that keep the default inherit it).
void SetFont(QWidget* w, const QString& family, double points, bool bold = false,
             bool italic = false);

// A colour number: &H00BBGGRR& gives red from the low byte; a number with
// the high bit set (&H8000000F&) is a system colour by its index.
QColor ColourFromNumber(quint32 number);
// Background (and, for the windows that set it, foreground) colour of a widget.
void SetBackColour(QWidget* w, quint32 number);
void SetForeColour(QWidget* w, quint32 number);

// Colour numbers the designs use often.
inline constexpr quint32 kWhite = 0x00FFFFFF;
inline constexpr quint32 kLightGrey = 0x00C0C0C0;
inline constexpr quint32 kSysButtonFace = 0x8000000F;
inline constexpr quint32 kSysAppWorkspace = 0x8000000C;
inline constexpr quint32 kSysWindow = 0x80000005;
inline constexpr quint32 kSysWindowText = 0x80000008;

}  // namespace scl::ui

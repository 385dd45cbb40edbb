#pragma once
// Number boxes: every box the user types a number into reads it with the one
// reader of the range table (core/ranges.h), refuses a number out of range
// with a message that names the range, and brings back the value it held.
#include <QString>
#include <functional>
#include <optional>

#include "core/ranges.h"

namespace scl::ui {

class TextBox;

// The decimal and group separators of the user's locale, with which every box
// reads the number typed, shows a number and words its range message.
NumberSeparators BoxSeparators();

// A number as a box shows it, with the locale's decimal separator; and a
// text the model writes with a point (a number, a figure in a display
// format, a message) as a window shows it, with the locale's separators.
QString BoxNumber(double x);
QString BoxShown(const std::string& numberText);

// The range message with the locale's separators.
QString BoxRangeMessage(RangeId id);

// The number a box's text holds (no range), read with the locale's separators.
std::optional<double> BoxTextNumber(const QString& text);

// The number a box holds while it is typed, when it is one in range; nothing
// is said about a text on its way to a number.
std::optional<double> TypedBoxValue(const TextBox* box, RangeId id);

// The number to store from a box while it is typed: none while the box
// still shows the value it was given (TextBox::showValue), else as above.
std::optional<double> EditedBoxValue(const TextBox* box, RangeId id);

// The number of a box that is left or confirmed; when it is refused, the
// message naming the range is shown with the title and nothing is returned.
std::optional<double> TakeTypedBox(const TextBox* box, RangeId id, const QString& title);

// A box that stores its number while it is typed: the stored value it held
// when it was entered is given back to `restore` (which stores it and shows
// it) when the box is left holding a refused text. A box left showing the
// value it was given is not read at all. `stored` reads the value.
// `rule`, when given, is a further rule of the box for a number in range (one
// that stands on another box): the message it returns refuses the number as
// the range does.
void GuardTypedBox(TextBox* box, std::function<RangeId()> id, const QString& title,
                   std::function<double()> stored, std::function<void(double)> restore,
                   std::function<std::optional<QString>(double)> rule = {});

}  // namespace scl::ui

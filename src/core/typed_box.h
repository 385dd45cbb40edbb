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

// The number a box holds while it is typed, when it is one in range; nothing
// is said about a text on its way to a number.
std::optional<double> TypedBoxValue(const TextBox* box, RangeId id);

// The number of a box that is left or confirmed; when it is refused, the
// message naming the range is shown with the title and nothing is returned.
std::optional<double> TakeTypedBox(const TextBox* box, RangeId id, const QString& title);

// A box that stores its number while it is typed: the stored value it held
// when it was entered is given back to `restore` (which stores it and shows
// it) when the box is left holding a refused text. `stored` reads the value.
void GuardTypedBox(TextBox* box, std::function<RangeId()> id, const QString& title,
                   std::function<double()> stored, std::function<void(double)> restore);

}  // namespace scl::ui

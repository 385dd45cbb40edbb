/*
 * Connects the text boxes to the range table's reader and formatter, using the separators of the
 * current QLocale, which BoxSeparators looks up again on every call. The Box helpers only convert
 * between QString and std::string around those calls. A typed number can be read in three ways:
 * TypedBoxValue says nothing, EditedBoxValue also skips a box that still shows its given value,
 * and TakeTypedBox shows the refusal. GuardTypedBox uses the box's focus signals so that a refused
 * entry brings back the value stored when the box was entered.
 */
#include "core/ui/typed_box.h"

#include <QLocale>
#include <memory>

#include "platform/controls.h"
#include "platform/msgbox.h"

namespace scl::ui {

NumberSeparators BoxSeparators() {
  const QLocale locale;
  NumberSeparators seps{locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
  // The size of the groups before the last three digits, as the locale
  // writes a large number ("12,34,567" in lakhs).
  const QStringList groups = locale.toString(qlonglong(123456789)).split(locale.groupSeparator());
  // With a locale that writes "123,456,789", the second-last group "456" gives a size of 3. A
  // result of fewer than three groups keeps the default group size of NumberSeparators.
  if (groups.size() >= 3) seps.groupSize = static_cast<int>(groups.at(groups.size() - 2).size());
  return seps;
}

QString BoxNumber(double x) { return QString::fromStdString(BoxNumberText(x, BoxSeparators())); }

QString BoxShown(const std::string& numberText) {
  return QString::fromStdString(ShownNumbers(numberText, BoxSeparators()));
}

QString BoxRangeMessage(RangeId id) { return QString::fromStdString(RangeMessage(id, BoxSeparators())); }

std::optional<double> BoxTextNumber(const QString& text) { return ReadWholeText(text.toStdString(), BoxSeparators()); }

std::optional<double> TypedBoxValue(const TextBox* box, RangeId id) {
  const TypedNumber n = ReadTypedNumber(box->text().toStdString(), id, BoxSeparators());
  if (!n.ok()) return std::nullopt;
  return n.value;
}

std::optional<double> EditedBoxValue(const TextBox* box, RangeId id) {
  if (box->showsValue()) return std::nullopt;
  return TypedBoxValue(box, id);
}

std::optional<double> TakeTypedBox(const TextBox* box, RangeId id, const QString& title) {
  const TypedNumber n = ReadTypedNumber(box->text().toStdString(), id, BoxSeparators());
  if (n.ok()) return n.value;
  MsgBox(QString::fromStdString(n.refusal), MsgStyle::ExclamationOk, title);
  return std::nullopt;
}

void GuardTypedBox(TextBox* box, std::function<RangeId()> id, const QString& title,
                   std::function<double()> stored, std::function<void(double)> restore,
                   std::function<std::optional<QString>(double)> rule) {
  // Both handlers share this slot. It stays empty until the box first gets focus.
  auto before = std::make_shared<std::optional<double>>();
  QObject::connect(box, &TextBox::gotFocus, box, [before, stored] { *before = stored(); });
  QObject::connect(box, &TextBox::lostFocus, box, [=] {
    // A box that is disabled, read-only or still showing its given value is neither read nor
    // refused.
    if (!box->isEnabled() || box->isReadOnly() || box->showsValue()) return;
    const std::optional<double> v = TakeTypedBox(box, id(), title);
    if (v && !rule) return;
    if (v) {
      const std::optional<QString> no = rule(*v);
      if (!no) return;
      MsgBox(*no, MsgStyle::ExclamationOk, title);
    }
    // This is reached after a range refusal, whose message TakeTypedBox has already shown, or
    // after a rule refusal. It puts back the value held on entry, or the value stored now if the
    // box never got focus.
    restore(before->value_or(stored()));
  });
}

}  // namespace scl::ui

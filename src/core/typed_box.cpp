/*
 * Reads number boxes through ReadTypedNumber. TypedBoxValue checks quietly while the user types,
 * and TakeTypedBox shows the refusal in a message box. GuardTypedBox connects both focus signals,
 * so leaving a box with refused text puts back the value it held on entry.
 */
#include "core/typed_box.h"

#include <memory>

#include "platform/controls.h"
#include "platform/msgbox.h"

namespace scl::ui {

std::optional<double> TypedBoxValue(const TextBox* box, RangeId id) {
  const TypedNumber n = ReadTypedNumber(box->text().toStdString(), id);
  if (!n.ok()) return std::nullopt;
  return n.value;
}

std::optional<double> TakeTypedBox(const TextBox* box, RangeId id, const QString& title) {
  const TypedNumber n = ReadTypedNumber(box->text().toStdString(), id);
  if (n.ok()) return n.value;
  MsgBox(QString::fromStdString(n.refusal), MsgStyle::ExclamationOk, title);
  return std::nullopt;
}

void GuardTypedBox(TextBox* box, std::function<RangeId()> id, const QString& title,
                   std::function<double()> stored, std::function<void(double)> restore) {
  // This is shared by both handlers so the value caught on focus reaches the lost-focus handler.
  // If the box was never entered it stays empty, and the stored value at that moment is restored
  // instead.
  auto before = std::make_shared<std::optional<double>>();
  QObject::connect(box, &TextBox::gotFocus, box, [before, stored] { *before = stored(); });
  QObject::connect(box, &TextBox::lostFocus, box, [=] {
    if (!box->isEnabled() || box->isReadOnly()) return;
    if (TakeTypedBox(box, id(), title)) return;
    restore(before->value_or(stored()));
  });
}

}  // namespace scl::ui

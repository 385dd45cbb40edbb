/*
 * Every message box goes through MsgBox, which either answers it from the innermost live
 * MessageBoxScript or shows a modal QMessageBox and maps the clicked button back to a MsgAnswer.
 * Scripts form a stack through `previous_` and the file-level pointer, so a script made inside
 * another takes over and hands back when destroyed.
 */
#include "platform/msgbox.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/forms.h"

namespace scl::ui {

namespace {
// Innermost live script; while null, real boxes are shown.
MessageBoxScript* g_script = nullptr;

bool IsQuestion(MsgStyle s) {
  return s == MsgStyle::YesNo || s == MsgStyle::ExclamationYesNo || s == MsgStyle::QuestionYesNo ||
         s == MsgStyle::ExclamationYesNoCancel;
}
}  // namespace

// Pushes itself; the destructor restores `previous_`, so scripts must be destroyed in reverse
// order of creation, as stack objects are.
MessageBoxScript::MessageBoxScript() : previous_(g_script) { g_script = this; }
MessageBoxScript::MessageBoxScript(std::initializer_list<MsgAnswer> answers)
    : queue_(answers), previous_(g_script) {
  g_script = this;
}
MessageBoxScript::~MessageBoxScript() { g_script = previous_; }

QStringList MessageBoxScript::texts() const {
  QStringList out;
  for (const auto& s : shown_) out << s.text;
  return out;
}

MsgAnswer MsgBox(const QString& text, MsgStyle style, const QString& title, MsgAnswer defaultAnswer) {
  const QString t = title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title;
  if (g_script) {
    // With an empty queue a question answers No and counts as unanswered, an OK box answers Ok
    // uncounted: a script built with {Yes} facing two YesNo boxes gives Yes, then No with
    // unanswered() at 1.
    MsgAnswer a = IsQuestion(style) ? MsgAnswer::No : MsgAnswer::Ok;
    if (!g_script->queue_.empty()) {
      a = g_script->queue_.front();
      g_script->queue_.pop_front();
    } else if (IsQuestion(style)) {
      ++g_script->unanswered_;
    }
    // Records the resolved title, so an empty title is recorded as the program's title.
    g_script->shown_.push_back({text, t, style, a, defaultAnswer});
    return a;
  }
  // Over the window the user is working in, so that closing the box gives
  // the activation back to that window and to no other.
  QWidget* parent = nullptr;
  if (Form* f = Forms::active()) parent = f->window();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(parent);
  box.setWindowTitle(t);
  box.setText(text);
  switch (style) {
    case MsgStyle::ExclamationOk: box.setIcon(QMessageBox::Warning); break;
    case MsgStyle::InformationOk: box.setIcon(QMessageBox::Information); break;
    case MsgStyle::CriticalOk: box.setIcon(QMessageBox::Critical); break;
    case MsgStyle::YesNo: box.setIcon(QMessageBox::NoIcon); break;
    case MsgStyle::ExclamationYesNo: box.setIcon(QMessageBox::Warning); break;
    case MsgStyle::QuestionYesNo: box.setIcon(QMessageBox::Question); break;
    case MsgStyle::ExclamationYesNoCancel: box.setIcon(QMessageBox::Warning); break;
  }
  if (style == MsgStyle::ExclamationYesNoCancel) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The three-button box ignores `defaultAnswer`: Yes is always its default.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
  } else if (IsQuestion(style)) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(defaultAnswer == MsgAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  const int r = box.exec();
  switch (r) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    // Any other result falls back to the style's most cautious answer: Cancel, No or Ok.
    default:
      if (style == MsgStyle::ExclamationYesNoCancel) return MsgAnswer::Cancel;
      return IsQuestion(style) ? MsgAnswer::No : MsgAnswer::Ok;
  }
}

}  // namespace scl::ui

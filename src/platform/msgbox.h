#pragma once
// Message boxes: every message of Scalora goes through MsgBox, so that tests
// can answer them (MessageBoxScript) and see what was asked. A message box
// never changes which form is active.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace scl::ui {

enum class MsgStyle {
  ExclamationOk,      // exclamation icon, OK (the usual message)
  InformationOk,      // information icon, OK
  CriticalOk,         // stop icon, OK
  YesNo,              // Yes and No, no icon (the exit question)
  ExclamationYesNo,   // exclamation icon, Yes and No
  QuestionYesNo,      // question icon, Yes and No
  ExclamationYesNoCancel  // exclamation icon, Yes, No and Cancel (Yes the default, Escape is Cancel)
};
enum class MsgAnswer { Ok, Yes, No, Cancel };

// The program's title, the default title of a message box.
inline const char* const kProgramTitle = "Orlena Scalora";

// Shows a modal message box over the active window and returns the answer.
// An empty title gives the program's title. A question's default button
// (the one Enter presses) is Yes unless `defaultAnswer` says No: a question
// whose Yes loses work has No as its default.
MsgAnswer MsgBox(const QString& text, MsgStyle style = MsgStyle::ExclamationOk,
                 const QString& title = QString(), MsgAnswer defaultAnswer = MsgAnswer::Yes);

// While one exists, message boxes are not shown: each takes the next queued
// answer (OK boxes with an empty queue answer Ok; question boxes with an
// empty queue answer No and count as unanswered) and is recorded.
class MessageBoxScript {
 public:
  struct Shown {
    QString text;
    QString title;
    MsgStyle style;
    MsgAnswer answer;
    MsgAnswer defaultAnswer = MsgAnswer::Yes;  // of a question: the default button
  };
  MessageBoxScript();
  explicit MessageBoxScript(std::initializer_list<MsgAnswer> answers);
  ~MessageBoxScript();
  MessageBoxScript(const MessageBoxScript&) = delete;
  MessageBoxScript& operator=(const MessageBoxScript&) = delete;

  void answer(MsgAnswer a) { queue_.push_back(a); }
  const std::vector<Shown>& shown() const { return shown_; }
  QStringList texts() const;
  int unanswered() const { return unanswered_; }
  size_t pending() const { return queue_.size(); }
  void clear() { shown_.clear(); }

 private:
  friend MsgAnswer MsgBox(const QString&, MsgStyle, const QString&, MsgAnswer);
  std::deque<MsgAnswer> queue_;
  std::vector<Shown> shown_;
  int unanswered_ = 0;
  MessageBoxScript* previous_;
};

}  // namespace scl::ui

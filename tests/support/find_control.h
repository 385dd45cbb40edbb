#pragma once
// Finding a window and its controls by name for a window test. A window that
// is not open, or a control it does not have (a name mistyped in a test, a
// control renamed in a window), ends the test that asked, with a failure that
// names both and the line that asked; the run goes on with the next test. The
// finders never hand a null on, so nothing is used after a failed look-up.
//
// The test ends by an exception that GoogleTest catches around each test's
// body, set-up and tear-down. Call the finders from the test's own code, not
// from a slot or timer that Qt's event loop runs: an exception must not pass
// through Qt.
#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <source_location>
#include <stdexcept>
#include <string>

#include "platform/forms.h"

namespace scl::test {

// What ends a test whose window or control is missing.
class NotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Records the failure at the line that asked, then ends the test.
[[noreturn]] inline void EndTest(const std::string& what, std::source_location at) {
  ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line())) << what;
  throw NotFound("the test ends here: " + what);
}

// The open window of that name (of class T).
template <class T = ui::Form>
T* FindWindow(const QString& name, std::source_location at = std::source_location::current()) {
  ui::Form* form = ui::Forms::find(name);
  if (!form) EndTest("no window " + name.toStdString() + " is open", at);
  T* window = qobject_cast<T*>(form);
  if (!window) EndTest("the window " + name.toStdString() + " is no " + T::staticMetaObject.className(), at);
  return window;
}

// The control of that name (of class T) anywhere inside `parent`.
template <class T = QWidget>
T* FindControl(const QObject* parent, const QString& name,
               std::source_location at = std::source_location::current()) {
  if (!parent) EndTest("no window to look for " + name.toStdString() + " in", at);
  T* control = parent->findChild<T*>(name);
  if (!control)
    EndTest(parent->objectName().toStdString() + " has no " + T::staticMetaObject.className() + " named " +
                name.toStdString(),
            at);
  return control;
}

// The control of that name (of class T) in the open window `window`.
template <class T = QWidget>
T* FindControl(const QString& window, const QString& name,
               std::source_location at = std::source_location::current()) {
  return FindControl<T>(FindWindow(window, at), name, at);
}

// Overloads for a window named by a literal, which would otherwise be taken
// for the pointer of the first overload.
template <class T = QWidget>
T* FindControl(const char* window, const QString& name,
               std::source_location at = std::source_location::current()) {
  return FindControl<T>(QString::fromUtf8(window), name, at);
}

}  // namespace scl::test

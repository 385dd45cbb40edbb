#pragma once
// Every window of Scalora, registered by name with the forms layer, so that
// any window opens any other with Forms::show("Name") and the main window
// enables the commands whose windows exist.
#include <QStringList>

namespace scl {

// Registers every window (idempotent) and gives the splash the desktop it
// starts over. The program calls it before the splash; window tests call it
// before showing a window.
void RegisterForms();

// The names of the program's own windows, sorted: the registry may also hold
// windows that tests add for themselves.
QStringList ProgramWindowNames();

}  // namespace scl

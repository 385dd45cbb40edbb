#pragma once
// Edits made in the dosing, summary and cleaning windows count as unsaved
// work: after any event of such a window (a control's change, click or
// lost focus, and its unload) the design as the project file would hold it
// is compared with what it was; a difference clears ProjectSaved. Whatever
// handler stored the value, and however it did, the Exit question then knows
// of it. An event that stores nothing new leaves ProjectSaved as it was.
#include <QObject>
#include <string>

namespace scl {

namespace ui {
class Form;
}

// Watches one open window; it lives as the window's child.
class UnsavedEditsWatch : public QObject {
  Q_OBJECT
 public:
  explicit UnsavedEditsWatch(ui::Form* form);

 public slots:
  // Clears ProjectSaved when the design differs from the one last seen.
  void check();
  // Takes the design as it stands as the one last seen (the window has been
  // activated: what other windows or a save did meanwhile is not its edit).
  void retake();

 private:
  std::string seen_;
};

// Watches a window from now on (called once its controls exist).
void CountEditsAsUnsaved(ui::Form* form);

}  // namespace scl

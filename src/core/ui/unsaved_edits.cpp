/*
 * Detects unsaved work by comparing project-file images. Each watch keeps the image it last saw.
 * After any edit-like signal from any child of its form, it rebuilds the image; a difference
 * clears ProjectSaved and becomes the new image. Activating the form retakes the image, so changes
 * made elsewhere are not counted as this form's edit.
 */
#include "core/ui/unsaved_edits.h"

#include <QMetaMethod>

#include "core/project_file.h"
#include "core/state.h"
#include "platform/forms.h"

namespace scl {

namespace {

std::string SavedImage() { return ProjectFileBytes(State()); }

// The events after which a window may have stored something.
bool IsEditEvent(const QMetaMethod& m) {
  if (m.methodType() != QMetaMethod::Signal) return false;
  const QByteArray n = m.name();
  return n == "change" || n == "click" || n == "dblClick" || n == "lostFocus" ||
         n == "valueChanged";
}

}  // namespace

UnsavedEditsWatch::UnsavedEditsWatch(ui::Form* form) : QObject(form), seen_(SavedImage()) {
  const int checkSlot = metaObject()->indexOfSlot("check()");
  const QMetaMethod slot = metaObject()->method(checkSlot);
  for (QObject* o : form->findChildren<QObject*>()) {
    // The watch is itself a child of the form, so it is skipped.
    if (o == this) continue;
    const QMetaObject* mo = o->metaObject();
    // Starting after QObject's own methods connects only the signals that the control's classes
    // declare.
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i)
      if (IsEditEvent(mo->method(i))) connect(o, mo->method(i), this, slot);
  }
  connect(form, &ui::Form::unloaded, this, &UnsavedEditsWatch::check);
  connect(form, &ui::Form::activated, this, &UnsavedEditsWatch::retake);
}

void UnsavedEditsWatch::check() {
  std::string now = SavedImage();
  if (now == seen_) return;
  State().ProjectSaved = 0;
  seen_ = std::move(now);
}

void UnsavedEditsWatch::retake() { seen_ = SavedImage(); }

void CountEditsAsUnsaved(ui::Form* form) {
  if (form) new UnsavedEditsWatch(form);
}

}  // namespace scl

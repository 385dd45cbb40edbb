/*
 * Lists in plain words what a user could not read or reach in a window: named, visible controls
 * lying outside their parent, and texts needing more room than their control gives. Glitches walks
 * every descendant of the root once, checks its position, then measures its text by kind (label,
 * combo box, line edit, button, group box) with the control's own font. An empty list means
 * nothing was found.
 */
#pragma once
// Window tests: what of a window the user cannot read or reach.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include "platform/controls.h"

namespace scl::ui {

// What of a window the user cannot read or reach: texts cut off by their
// control's edge, and controls standing outside their window or frame.
inline QStringList Glitches(QWidget* root) {
  QStringList out;
  // Formats one report with the control's name, the text, and the pixels needed and available.
  auto cut = [&out](const QWidget* w, const QString& text, int needs, int has) {
    out << QString("%1 cuts \"%2\" (needs %3 px, has %4)").arg(w->objectName(), text).arg(needs).arg(has);
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // Unnamed controls are skipped, since a report names the control.
    if (!w->isVisibleTo(root) || w->objectName().isEmpty()) continue;
    const QFontMetrics fm(w->font());
    QWidget* parent = w->parentWidget();
    // Background pictures and rules across a window are cut by it on purpose.
    if (!qobject_cast<Image*>(w) && !qobject_cast<LineShape*>(w) &&
        !qobject_cast<QAbstractScrollArea*>(parent) && !w->size().isEmpty() &&
        !parent->rect().contains(w->geometry()))
      out << w->objectName() + " lies outside " + parent->objectName();
    if (auto* l = qobject_cast<QLabel*>(w); l && !qobject_cast<Image*>(w) && !l->text().isEmpty()) {
      const QRect r = l->contentsRect();
      const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
      // The 100000 px height lets the text wrap freely at the label's width, so the returned
      // height is what the wrapped text really takes, compared next with the contents height.
      const QRect need = fm.boundingRect(QRect(0, 0, r.width(), 100000), flags, l->text());
      if (need.width() > r.width()) cut(w, l->text(), need.width(), r.width());
      else if (need.height() > r.height()) cut(w, l->text(), need.height(), r.height());
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->currentText().isEmpty()) {
      QStyleOptionComboBox opt;
      opt.initFrom(c);
      opt.editable = c->isEditable();
      // The edit field leaves out the arrow, so the text is measured against the part that shows
      // it.
      const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
      if (fm.horizontalAdvance(c->currentText()) > field.width())
        cut(w, c->currentText(), fm.horizontalAdvance(c->currentText()), field.width());
    } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(parent)) {
      // Line edits inside a combo box are skipped by the branch above; the room here is the
      // contents minus text margins and a further 4 px.
      const int has = e->contentsRect().marginsRemoved(e->textMargins()).width() - 4;
      if (fm.horizontalAdvance(e->text()) > has) cut(w, e->text(), fm.horizontalAdvance(e->text()), has);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
      auto* picture = qobject_cast<PictureButton*>(w);
      // A button showing a picture is never reported; otherwise both its size hint and its text
      // plus 8 px must exceed its width.
      if (!(picture && picture->hasPicture()) && b->sizeHint().width() > b->width() &&
          fm.horizontalAdvance(b->text()) + 8 > b->width())
        cut(w, b->text(), b->sizeHint().width(), b->width());
    } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
      // The title is counted as needing 16 px more than its text.
      if (fm.horizontalAdvance(g->title()) + 16 > g->width())
        cut(w, g->title(), fm.horizontalAdvance(g->title()) + 16, g->width());
    }
  }
  return out;
}

}  // namespace scl::ui

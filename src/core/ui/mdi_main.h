#pragma once
// The frame MDImain: the program's one top-level window, with the toolbar,
// the menu bar that shows the active child's menus, and the client area that
// holds every other window.
#include "platform/forms.h"

class QMdiArea;
class QMenuBar;
class QToolButton;

namespace scl {

class MDImain : public ui::Form {
  Q_OBJECT
 public:
  MDImain();
  QMdiArea* area() const { return area_; }
  QMenuBar* menuBar() const { return menuBar_; }
  // The frame's size as designed, grown to hold the main window whole below
  // the menu bar and the toolbar, and the largest design window maximised
  // (the frame opens at it, within the screen).
  QSize designedSize() const;
  static constexpr int kLargestWindowWidth = 11520, kLargestWindowHeight = 9960;  // twips
  // The toolbar's save button (the main window's refresh sets it).
  void setSaveEnabled(bool on);

  // The toolbar's new projection: asks before replacing unsaved work, clears
  // the analysis's first fifteen ions and the project header, then opens the
  // plant window.
  static void NewProjection();

 protected:
  void onLoad() override;
  bool onQueryUnload() override;
  void onUnload() override;

 private:
  QToolButton* toolButton(const char* name, const QString& icon, const QString& tip);
  void showMenusOf(ui::Form* f);

  QMdiArea* area_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  QWidget* toolbar_ = nullptr;
};

}  // namespace scl

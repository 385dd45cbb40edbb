#pragma once
// The main window MainScl: the home child of the frame, with the menus, the
// picture buttons of the design steps and the process diagram whose
// containers open the dosing and cleaning windows. It holds no design data;
// its refresh shows what RefreshMainWindow makes of the state.
//
// Commands open windows by name, each named through core/ui/form_names.h. A
// command whose window is not part of the program (not registered in the
// form list) is disabled; registering the window enables it, with no change
// here.
#include "core/main_refresh.h"
#include "platform/forms.h"

class QAction;
class QMenu;

namespace scl {

class MainScl : public ui::Form {
  Q_OBJECT
 public:
  MainScl();

  // Brings what the main window and the frame show into line with State().
  void refresh();
  void apply(const MainWindowView& v);
  // The recent-file items only (after a read or a save under a new name).
  void updateRecentItems();

  static void RefreshIfOpen();
  static void UpdateRecentItemsIfOpen();

 protected:
  void onLoad() override;
  void onActivate() override { refresh(); }

 private:
  QAction* item(QMenu* menu, const char* name, const QString& caption);
  void buildMenus();
  void buildButtons();
  void buildDiagram();
};

}  // namespace scl

#include "app/form_list.h"

#include "app/DesktopEnvironment.h"

#include "core/ui/about_windows.h"
#include "core/ui/file_commands.h"
#include "core/ui/main_scl.h"
#include "core/ui/mdi_main.h"
#include "core/ui/preferences.h"
#include "core/ui/splash.h"
#include "core/state.h"
#include "core/tables.h"
#include "core/ui/unsaved_edits.h"
#include "cleaning/ui/cleaning_array.h"
#include "cleaning/ui/cleaning_selection.h"
#include "dosing/ui/biocide.h"
#include "dosing/ui/dosing_sets.h"
#include "dosing/ui/usage.h"
#include "dosing/ui/coagulant.h"
#include "dosing/ui/dechlor.h"
#include "dosing/usage.h"
#include "entry/ui/importers.h"
#include "entry/ui/plant_info.h"
#include "entry/ui/feed_water.h"
#include "entry/feed_water.h"
#include "entry/ui/brine_water.h"
#include "projection/ui/projection.h"
#include "projection/projection_display.h"
#include "report/ui/print_window.h"
#include "platform/forms.h"
#include "platform/system.h"

// One line per window: Add<Class>("Name"), with the window's header included
// above. Keep the list in the order of the subsystems.

namespace scl {

namespace {

QStringList& Names() {
  static QStringList names;
  return names;
}

template <class T>
void Add(const char* name) {
  ui::Forms::add<T>(name);
  Names() << name;
}

}  // namespace

QStringList ProgramWindowNames() {
  RegisterForms();
  QStringList names = Names();
  names.sort();
  return names;
}

void RegisterForms() {
  static bool done = false;
  if (done) return;
  done = true;
  using ui::Forms;
  ui::InitPlatform();
  // The start-up sequence works over the user's desktop.
  static DesktopEnvironment desktop;
  frmSplash::SetDesktop(&desktop);
  // Application core
  Add<frmSplash>("frmSplash");
  Add<MDImain>("MDImain");
  Add<MainScl>("MainScl");
  Add<Preferences>("Preferences");
  Add<frmabout>("frmabout");
  Add<Contacts>("Contacts");
  // Water and plant data entry
  Add<ui::PlantInfo>("PlantInfo");
  Add<ui::RawWater>("RawWater");
  Add<ui::newbrineWater>("newbrineWater");
  Add<ui::ImportData>("ImportData");
  // A project read leaves the dosed feed empty: work it out from the analysis
  // read, with the design's balancing ions, as the analysis window would;
  // then the projection, as its window and hand-over would leave it, so that
  // the reopened design prints what it printed (where it cannot be projected
  // as it stands, the print window says so); then whether the enquiry the
  // file holds is the design's. A save never changes the design; it works
  // out, on a copy, what its file opens to (the projection too, when it had
  // been run), to write the bytes that design writes again.
  InstallDesignWork(
      [](ProjectState& s) {
        RecalcAfterLoad(s);
        WorkOutOpenedProjection(s);
        TakeEnquiryAsRead(s, Tables());
      },
      &WorkOutReadDesign);
  // Scaling projection
  Add<Calculated>("Calculated");
  // Whichever window or command opens the projection, an analysis it refuses
  // is refused before the window shows.
  Forms::setShowGate("Calculated", [] { return Calculated::MayProject(); });
  // Pretreatment dosing and chemical summaries
  Add<ui::Coagulant>("Coagulant");
  Add<ChemDoseSumm>("ChemDoseSumm");
  Add<ui::Biocide>("Biocide");
  Add<ui::Dechlor>("Dechlor");
  Add<ui::ChemUseSum2>("ChemUseSum2");
  // Membrane cleaning design
  Add<ui::Cleaning1>("Cleaning1");
  Add<ui::Cleaning2>("Cleaning2");
  // Report builder
  Add<newprint>("newprint");

  // The windows whose stored changes count as unsaved work through the
  // watch (the others clear ProjectSaved as they open or activate).
  QObject::connect(&Forms::instance(), &Forms::formLoaded, [](ui::Form* f) {
    static const QStringList watched = {"Coagulant", "Biocide",  "Dechlor",  "ChemDoseSumm",
                                        "ChemUseSum2", "Cleaning1", "Cleaning2"};
    if (watched.contains(f->formName())) CountEditsAsUnsaved(f);
    // An imported water replaces what the other open windows show, as a read
    // does: none of them may store its old figures over it.
    if (auto* import = qobject_cast<ui::ImportData*>(f))
      QObject::connect(import, &ui::ImportData::imported, import, [import] {
        DiscardDesignWindows(import);
        MainScl::RefreshIfOpen();
      });
  });
}

}  // namespace scl

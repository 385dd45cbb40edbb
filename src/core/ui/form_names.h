#pragma once
// The windows the shell (the frame, the main window, the start-up and the
// file commands) and the windows themselves open or look up by name. Most stand above the shell and
// are registered by the program's form list (app/form_list), so the shell
// can only name them; a command whose window is not registered is disabled
// without a word. So every name the shell passes is written here, once, as
// a constant whose text is its identifier: a misspelt use does not compile,
// and the program's tests check each name here against the registry.
//
// One X(...) per window. A window the shell comes to open is added here and
// named through its constant, never as a string of its own.
#define SCL_SHELL_FORMS(X)                                                      \
  X(MDImain) X(MainScl) X(frmSplash) X(Preferences) X(Contacts) X(frmabout)     \
  X(PlantInfo) X(RawWater) X(ImportData) X(Calculated) X(ChemDoseSumm)          \
  X(ChemUseSum2) X(Coagulant) X(Biocide) X(Dechlor) X(Cleaning1) X(Cleaning2)  \
  X(newbrineWater) X(newprint)

namespace scl::form {

#define SCL_FORM_NAME(name) inline constexpr char name[] = #name;
SCL_SHELL_FORMS(SCL_FORM_NAME)
#undef SCL_FORM_NAME

// Every name above, for the check against the registry.
#define SCL_FORM_ENTRY(name) name,
inline constexpr const char* kShellForms[] = {SCL_SHELL_FORMS(SCL_FORM_ENTRY)};
#undef SCL_FORM_ENTRY

}  // namespace scl::form

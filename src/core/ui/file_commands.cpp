#include "core/ui/file_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/ui/form_names.h"
#include "core/ui/main_scl.h"
#include "core/project_file.h"
#include "core/project_name.h"
#include "core/recent_files.h"
#include "core/state.h"
#include "platform/commondialog.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/system.h"

namespace scl {

namespace {

std::vector<std::function<void()>>& LoadedHandlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}

DesignRework& SavedDesignRework() {
  static DesignRework rework;
  return rework;
}

// The design windows on show open again from the design as it now stands,
// each where it was, the active one last so that it stays in front.
void ReopenDesignWindows() {
  static const QStringList kept = {form::MDImain,     form::MainScl,  form::frmSplash,
                                   form::Preferences, form::Contacts, form::frmabout};
  QStringList shown;
  ui::Form* active = ui::Forms::active();
  for (ui::Form* f : ui::Forms::openForms())
    if (f != active && !kept.contains(f->formName()) && f->outerWindow()->isVisible())
      shown.append(f->formName());
  if (active && !kept.contains(active->formName())) shown.append(active->formName());
  if (shown.isEmpty()) return;
  DiscardDesignWindows();
  for (const QString& name : shown) ui::Forms::show(name);
}

std::string ToStd(const QString& s) { return s.toStdString(); }

QString RecentListPath() { return ui::DataFile(QString::fromLatin1(kRecentListFileName)); }

// The project file the design on screen was last read from or saved to, as
// it stood then: a save over it asks first when another save has changed it
// since.
struct KnownFile {
  std::string path;
  std::optional<FileStamp> stamp;
};
KnownFile& Known() {
  static KnownFile known;
  return known;
}

enum class Overwrite { Go, Elsewhere, Cancel };

// A save found, under the file's lock, that another save changed the file
// since it was read or saved here, and wrote nothing.
Overwrite AskAboutAnotherSave(const std::string& path) {
  // No, the default, keeps both designs.
  const QString text = QStringLiteral("The project \"") + ShownPath(path) +
                       QStringLiteral("\" has been changed by another save since it was opened or last saved here.\n\n"
                                      "Yes replaces it with this design (the other save's work is lost), No saves "
                                      "this design under another name, Cancel saves nothing.");
  switch (ui::MsgBox(text, ui::MsgStyle::ExclamationYesNoCancel, QStringLiteral("Replace the project ?"),
                     ui::MsgAnswer::No)) {
    case ui::MsgAnswer::Yes: return Overwrite::Go;
    case ui::MsgAnswer::No: return Overwrite::Elsewhere;
    default: return Overwrite::Cancel;
  }
}

void Tell(const std::string& error, const QString& fallback) {
  ui::MsgBox(error.empty() ? fallback : QString::fromStdString(error), ui::MsgStyle::ExclamationOk);
}

// The file image of the design that holds no work of the user's.
std::optional<std::string>& UntouchedImage() {
  static std::optional<std::string> image;
  return image;
}

// What follows a read that worked, whichever route read it.
void AfterRead(const FileResult& r) {
  // What the open windows hold is the previous design's.
  DiscardDesignWindows();
  TellReadNotes(r.notes);
  RunProjectLoadedHandlers();
  MainScl::UpdateRecentItemsIfOpen();
  // Whichever route read it, the captions name the design just read.
  MainScl::RefreshIfOpen();
}

// Reads a project. Every route keeps what the file holds, the coagulant
// included: the same file gives the same design whichever way it is opened.
bool Load(const std::string& path) {
  // Taken before the read: a save that comes between makes the next save
  // ask, never slip through.
  const std::optional<FileStamp> stamp = StampOf(path);
  const FileResult r = LoadProject(State(), path, ToStd(RecentListPath()));
  if (!r) return TellOpenFailure(path, r);
  Known() = {path, stamp};
  AfterRead(r);
  return true;
}

enum class Saved { Yes, No, Elsewhere };

Saved SaveTo(const std::string& path) {
  const std::vector<std::string> lost = TextsAProjectFileCannotHold(State());
  if (!GoOnDespiteLostCharacters(lost)) return Saved::No;
  // The file as it was read or last saved here: the save compares it with
  // the file it holds locked, so that no other save slips in between.
  std::optional<FileStamp> readAs = path == Known().path ? Known().stamp : std::nullopt;
  FileResult r;
  for (;;) {
    r = SaveProject(State(), path, SavedDesignRework(), readAs);
    if (!r.changedElsewhere) break;
    switch (AskAboutAnotherSave(path)) {
      case Overwrite::Go: break;
      case Overwrite::Elsewhere: return Saved::Elsewhere;
      case Overwrite::Cancel: return Saved::No;
    }
    // Yes replaces the content the user was told of; a save that came
    // after it asks again.
    readAs = r.stamp;
  }
  // What a save that worked wrote is this copy's; so is what one that failed
  // left of the file it had read (as it was, or cut short by this save).
  if (r.ok) Known() = {path, r.stamp ? r.stamp : StampOf(path)};
  else if (r.stamp && path == Known().path) Known() = {path, r.stamp};
  if (!r && r.offerSaveAs) {
    // Nothing was written: the design can still go to another file.
    const QString ask = QString::fromStdString(r.error) +
                        QStringLiteral("\n\nSave the project under another name?");
    if (ui::MsgBox(ask, ui::MsgStyle::ExclamationYesNo) == ui::MsgAnswer::Yes) return Saved::Elsewhere;
    return Saved::No;
  }
  if (!r) {
    Tell(r.error, QStringLiteral("The project could not be saved as \"") + ShownPath(path) +
                      QStringLiteral("\"."));
    return Saved::No;
  }
  // The design is now what the file holds: texts whose characters the file
  // could not keep read "?" where they did, in every window and caption.
  if (!lost.empty()) {
    ReopenDesignWindows();
    MainScl::RefreshIfOpen();
  }
  return Saved::Yes;
}

}  // namespace

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString ShownPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

void TakeProjectFileAsRead(const std::string& path, const std::optional<FileStamp>& stamp) {
  Known() = {path, stamp};
}

QString OpenFailureText(const QString& path, const std::string& error) {
  // Whatever went wrong, the message names the file it was about.
  QString why = QString::fromStdString(error);
  if (!why.contains(path))
    why = QStringLiteral("The project \"") + path + QStringLiteral("\" could not be opened.") +
          (why.isEmpty() ? QString() : QStringLiteral("\n") + why);
  return why;
}

bool TellOpenFailure(const std::string& path, const FileResult& read) {
  FileResult r = read;
  KeptCopyFacts facts = FactsOfKeptCopy(r.keptCopy);
  // A kept copy that has gone since the read found it was retired by a save
  // that worked: the project is read again, a few times at most, and then no
  // copy is named.
  for (int again = 0; !r.keptCopy.empty() && !facts.there && again < kReadsWhileCopiesGo; ++again) {
    const std::optional<FileStamp> stamp = StampOf(path);
    r = LoadProject(State(), path, ToStd(RecentListPath()));
    if (r) {
      Known() = {path, stamp};
      AfterRead(r);
      return true;
    }
    facts = FactsOfKeptCopy(r.keptCopy);
  }
  if (!facts.there) r.keptCopy.clear();
  const QString failure = OpenFailureText(ShownPath(path), r.error);
  if (r.keptCopy.empty()) {
    ui::MsgBox(failure, ui::MsgStyle::ExclamationOk);
    return false;
  }
  const QString copy = QString::fromStdString(r.keptCopy);
  const QString cutShort = failure + QStringLiteral("\n\nA save of this project by ") +
                           QString::fromStdString(facts.savedBy) +
                           QStringLiteral(" was cut short. Its content before that save, of ") +
                           QString::fromStdString(facts.date) + QStringLiteral(", is kept in \"") + copy +
                           QStringLiteral("\"");
  if (!facts.readable) {
    ui::MsgBox(cutShort + QStringLiteral(", which you may not read: ") + QString::fromStdString(facts.savedBy) +
                   QStringLiteral(" may open it and save it back into the project."),
               ui::MsgStyle::ExclamationOk);
    return false;
  }
  const QString ask = cutShort + QStringLiteral(".\nOpen that content? Saving it then puts it back into the project.");
  if (ui::MsgBox(ask, ui::MsgStyle::ExclamationYesNo) != ui::MsgAnswer::Yes) return false;
  const std::optional<FileStamp> stamp = StampOf(path);
  const FileResult kept = LoadKeptCopy(State(), path, r.keptCopy, ToStd(RecentListPath()));
  if (!kept) {
    ui::MsgBox(OpenFailureText(copy, kept.error), ui::MsgStyle::ExclamationOk);
    return false;
  }
  Known() = {path, stamp};
  AfterRead(kept);
  return true;
}

void TellReadNotes(const std::vector<std::string>& notes) {
  for (const std::string& note : notes) Tell(note, {});
}

void TakeUntouchedDesign() { UntouchedImage() = ProjectFileBytes(State()); }

namespace {
// Work that no file holds: not saved, and not the untouched start-up or New
// design.
bool HoldsUnsavedWork() {
  const ProjectState& s = State();
  if (s.ProjectSaved == 1) return false;
  return !(UntouchedImage() && *UntouchedImage() == ProjectFileBytes(s));
}
}  // namespace

bool MayReplaceDesign() {
  if (!HoldsUnsavedWork()) return true;
  // Yes is the default: it loses nothing.
  switch (ui::MsgBox(QStringLiteral("This project has not been saved.\nDo you want to save it first?"),
                     ui::MsgStyle::ExclamationYesNoCancel, QStringLiteral("Save the project ?"))) {
    case ui::MsgAnswer::Yes: return SaveProjectCommand();
    case ui::MsgAnswer::No: return true;
    default: return false;
  }
}

void DiscardDesignWindows(ui::Form* keep) {
  static const QStringList kept = {form::MDImain,     form::MainScl,  form::frmSplash,
                                   form::Preferences, form::Contacts, form::frmabout};
  QList<ui::Form*> gone;
  for (ui::Form* f : ui::Forms::openForms())
    if (f != keep && !kept.contains(f->formName())) gone.append(f);
  // The active one last: the frame hands the activation on as a window
  // goes, and it must not land on a window that goes next.
  std::stable_partition(gone.begin(), gone.end(),
                        [](ui::Form* f) { return f != ui::Forms::active(); });
  for (ui::Form* f : gone) ui::Forms::discard(f);
  // A closed window hands the activation to the main window; a discarded one
  // does not, and the menu bar would stay as empty as the window that went.
  if (!gone.isEmpty() && !ui::Forms::active() && ui::Forms::find(form::MainScl))
    ui::Forms::show(form::MainScl);
}

void AddProjectLoadedHandler(std::function<void()> handler) {
  LoadedHandlers().push_back(std::move(handler));
}

void InstallDesignWork(DesignRework afterRead, DesignRework afterSave) {
  AddProjectLoadedHandler([afterRead = std::move(afterRead)] { afterRead(State()); });
  SavedDesignRework() = std::move(afterSave);
}

void RunProjectLoadedHandlers() {
  for (const auto& h : LoadedHandlers()) h();
}

bool GoOnDespiteLostCharacters(const std::vector<std::string>& fields) {
  if (fields.empty()) return true;
  QString names;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) names += i + 1 == fields.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
    names += QStringLiteral("\"") + QString::fromStdString(fields[i]) + QStringLiteral("\"");
  }
  const QString text = names + (fields.size() == 1 ? QStringLiteral(" holds") : QStringLiteral(" hold")) +
                       QStringLiteral(" characters that cannot be kept in the file: each of them would be "
                                      "saved as \"?\".\n\nSave all the same?");
  // Yes writes "?" over the characters: No is the default.
  return ui::MsgBox(text, ui::MsgStyle::ExclamationYesNo, QString(), ui::MsgAnswer::No) ==
         ui::MsgAnswer::Yes;
}

QString ProjectFolder() {
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty() || !QFileInfo(docs).isDir()) docs = QDir::homePath();
  return docs;
}

namespace {

// The program's one file dialog, set up for a project file in the project
// folder.
ui::CommonDialog& ProjectFileDialog(const QString& filter, bool overwritePrompt) {
  ui::CommonDialog& dlg = ui::ProgramDialog();
  dlg.defaultExt = QStringLiteral("scl");
  dlg.filter = filter;
  dlg.filterIndex = 1;
  dlg.initDir = ProjectFolder();
  dlg.dialogTitle.clear();
  dlg.overwritePrompt = overwritePrompt;
  dlg.fileMustExist = false;
  return dlg;
}

}  // namespace

bool OpenProject(OpenRoute route) {
  if (!MayReplaceDesign()) return false;
  ui::CommonDialog& dlg = ProjectFileDialog(QStringLiteral("Scalora(*.scl)| *.scl"), false);
  bool loaded = false;
  if (dlg.showOpen()) loaded = Load(PathBytes(dlg.fileName));
  if (route == OpenRoute::Menu) MainScl::RefreshIfOpen();
  return loaded;
}

bool OpenRecentProject(int k) {
  if (k < 0 || k > 3) return false;
  const std::string entry = State().RecentProjectFiles[k];
  bool loaded = false;
  const QString path = ShownPath(entry);
  std::error_code ec;
  if (entry != kEmptyRecentEntry && !std::filesystem::exists(entry, ec)) {
    // A file moved or deleted since: offer to drop its dead entry.
    const QString ask = QStringLiteral("The file \"") + path +
                        QStringLiteral("\" cannot be found.\nRemove it from the list of recent files?");
    if (ui::MsgBox(ask, ui::MsgStyle::ExclamationYesNo) == ui::MsgAnswer::Yes) {
      ProjectState& s = State();
      // Kept in memory when it cannot be written.
      RemoveRecentProjectFromFile(s, entry, ToStd(RecentListPath()));
      MainScl::UpdateRecentItemsIfOpen();
    }
  } else if (entry != kEmptyRecentEntry && MayReplaceDesign()) {
    loaded = Load(entry);
  }
  MainScl::RefreshIfOpen();
  return loaded;
}

bool SaveProjectCommand() {
  const std::string name = State().ProjectFileName.text();
  if (!HasProjectFile(name)) return SaveProjectAs();
  switch (SaveTo(name)) {
    case Saved::Yes: break;
    case Saved::Elsewhere: return SaveProjectAs();
    case Saved::No: return false;
  }
  State().ProjectSaved = 1;
  return true;
}

bool SaveProjectAs() {
  ui::CommonDialog& dlg = ProjectFileDialog(QStringLiteral("Scalora (*.scl)| *.scl"), true);
  if (!dlg.showSave()) return false;
  const std::string path = PathBytes(dlg.fileName);
  switch (SaveTo(path)) {
    case Saved::Yes: break;
    case Saved::Elsewhere: return SaveProjectAs();
    case Saved::No: return false;
  }
  ProjectState& s = State();
  s.ProjectFileName = path;
  AddRecentProjectToFile(s, path, ToStd(RecentListPath()));  // kept in memory when it cannot be written
  s.ProjectSaved = 1;
  MainScl::UpdateRecentItemsIfOpen();
  return true;
}

bool MayLeave() {
  // Work that would be lost: the question New and Open ask, with the same
  // answers (Yes leaves only once the work is saved; Cancel and Escape stay).
  if (HoldsUnsavedWork()) return MayReplaceDesign();
  return ui::MsgBox(QStringLiteral("Do you really want to leave ?"), ui::MsgStyle::YesNo,
                    QStringLiteral("Exit ?")) == ui::MsgAnswer::Yes;
}

bool ExitCommand() {
  if (!MayLeave()) return false;
  ui::Forms::endProgram();
  return true;
}

}  // namespace scl

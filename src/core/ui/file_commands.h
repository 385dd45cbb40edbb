#pragma once
// The commands that open, save and leave a project: the main window's File
// menu and the frame's toolbar share them. They work on State(), ask through
// the platform's dialogs and message boxes, and never leave a design half
// read or a file half written.
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/project_file.h"
#include "core/safe_file.h"

namespace scl {

namespace ui {
class Form;
}

// Where an Open came from. Every route reads the same design from the same
// file and the captions show it at once; the menu also refreshes the main
// window after a cancel.
enum class OpenRoute { Menu, Toolbar };

// Before a command replaces the design on screen (Open, a recent entry,
// New): when it holds unsaved work, asks whether to save it first. Yes saves
// as Save does. True when the design may go: nothing to lose, No, or Yes and
// the save worked; false on Cancel or when the save failed or was cancelled,
// and then everything stays as it was.
bool MayReplaceDesign();
// Takes the design as it stands as one that holds no work of the user's
// (the start-up design, a New one): replacing it unchanged asks nothing.
void TakeUntouchedDesign();

// Asks before replacing unsaved work, shows the Open dialog and reads the
// chosen project. False when cancelled or when the file could not be read
// (the user has been told; the design, ProjectFileName and the recent list
// are unchanged).
bool OpenProject(OpenRoute route);
// Asks before replacing unsaved work, reads recent entry k (0..3) and
// refreshes the main window.
bool OpenRecentProject(int k);

// A path as the file system names it: the bytes it gave, which need not be
// UTF-8 (a file dialog's QString becomes the bytes of the name it shows). A
// path is shown, never converted back: ShownPath is for messages only.
std::string PathBytes(const QString& path);
QString ShownPath(const std::string& path);

// The project file that start-up read (before the read, as StampOf gave it):
// a save over it asks first once another save has changed it.
void TakeProjectFileAsRead(const std::string& path, const std::optional<FileStamp>& stamp);

// What File > Open tells the user of a project that could not be read (the
// message names the file), and of the notes of one that was read.
QString OpenFailureText(const QString& path, const std::string& error);
// Tells the user that the project at path could not be read. When a backup
// holds its content before a save that was cut short, the message names it
// and asks whether to open that content (as the project, not yet saved); true
// when it was opened.
bool TellOpenFailure(const std::string& path, const FileResult& r);
void TellReadNotes(const std::vector<std::string>& notes);
// Saves under ProjectFileName; without a project file (HasProjectFile) it is
// Save As. When another save has changed the file since it was read or last
// saved here, asks first: Yes replaces it, No is Save As, Cancel saves
// nothing. ProjectSaved becomes 1 only after a save that worked.
bool SaveProjectCommand();
// Asks for a name (and before replacing a file; and, for the project file the
// design came from, as Save asks when another save changed it), saves, and
// puts the file at the head of the recent list.
bool SaveProjectAs();
// Before the program ends (Exit, the toolbar's exit button, the frame's
// close): with unsaved work, the question MayReplaceDesign asks, with its
// answers; without, "Do you really want to leave ?" (Yes or No). True when
// the program may end.
bool MayLeave();
// Exit: asks as MayLeave does and ends the program when it may.
bool ExitCommand();

// Before a project read or a New takes over: every open window that shows
// the design (all but the frame, the main window and the windows of the
// user's own settings) is removed without storing anything from it, so that
// no stale list or box is written over the design that comes next.
// `keep`, when given, is left open (the window that brought the new design).
void DiscardDesignWindows(ui::Form* keep = nullptr);

// Work that follows every project read by the shell (File menu, toolbar,
// recent entries and the command line at start-up), in the order added:
// windows of later subsystems add theirs once, at registration.
void AddProjectLoadedHandler(std::function<void()> handler);
void RunProjectLoadedHandlers();

// What a read and a save do to the design beyond the file. Both lie in the
// subsystems above core, so the program installs them once, at start:
// RegisterForms (app/form_list.cpp) gives the analysis worked out
// (RecalcAfterLoad) as the work after every read (a project loaded handler)
// and, for a save, the work that finds what the written file opens to, on a
// copy, with the projection run again when it had been (WorkOutReadDesign;
// see SaveProject: the open design never changes). Until then a read leaves
// the dosed feed empty and a save writes the design as it stands.
void InstallDesignWork(DesignRework afterRead, DesignRework afterSave);

// Before a save that would lose characters: names the fields and says that
// those characters cannot be kept in the file (they become "?"); true when
// the user goes on (or nothing would be lost), false when the save is
// cancelled.
bool GoOnDespiteLostCharacters(const std::vector<std::string>& fields);

// The folder the file dialogs open in at first.
QString ProjectFolder();

}  // namespace scl

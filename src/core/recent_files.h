#pragma once
// The list of the four most recently used project files and its file
// "saved.dat" in the per-user data folder: four records of one quoted text
// each, newest first, "Empty" for a free slot.
//
// The file is Windows-1252, which cannot hold every character a folder name
// may have. A path it can hold is written as it stands, as it always was; any
// other path (and one that itself begins with "file:") is written as a
// "file://" address whose bytes outside letters, digits and "/-._~" are
// %-escaped UTF-8, which the reader turns back into the path. So an entry
// always reopens the file it names, and lists written before read as before.
#include <optional>
#include <string>
#include <string_view>

#include "core/state.h"

namespace scl {

inline constexpr const char* kRecentListFileName = "saved.dat";
inline constexpr const char* kEmptyRecentEntry = "Empty";

// Puts a path at the head of RecentProjectFiles (entries 0..3; entry 4
// receives the entry pushed off the end). A path already in the list moves to
// the head instead of standing twice; texts are compared exactly.
void AddRecentProject(ProjectState& s, const std::string& path);

// Takes entry k (0..3) out of the list: the entries after it move up and the
// last slot becomes free ("Empty").
void RemoveRecentProject(ProjectState& s, int k);

// The file's content for entries 0..3 (Windows-1252, CR LF).
std::string RecentListBytes(const ProjectState& s);

// Replaces the file with entries 0..3. False when it cannot be written; the
// list in memory stays as it is.
bool WriteRecentList(const ProjectState& s, const std::string& file);

// A change of the list that another running copy of the program may share:
// under a lock of the file's folder (which every copy takes for the read, the
// change and the write together), the list is read again from the file, the
// change is made to what is there (so an entry the other copy added is kept),
// the file rewritten and the list in memory becomes that list. When the file
// cannot be read (there is none yet) the list in memory is the base; when it
// cannot be written the list in memory still takes the change (false).
bool AddRecentProjectToFile(ProjectState& s, const std::string& path, const std::string& file);
// Takes the entry naming `path` out of the list in the same way.
bool RemoveRecentProjectFromFile(ProjectState& s, const std::string& path, const std::string& file);

// Reads up to four entries into RecentProjectFiles(0..3) in order, stopping
// at the end of the text. An entry that the file does not fill, or fills with
// an empty text, is a free slot ("Empty"), never an empty path. Returns false
// when the text is damaged (a quoted entry never closed); the entries read
// before that are kept.
bool ReadRecentList(ProjectState& s, const std::string& bytes);

// The first bytes of a list file: a quoted entry, or nothing (an empty list).
bool StartsAsARecentList(std::string_view head);
// The list file's bytes (see ReadDataFile): nullopt when it cannot be read, is
// larger than kMaxSettingsFileBytes or does not start as a list.
std::optional<std::string> ReadRecentListFile(const std::string& file);

}  // namespace scl

#pragma once
// The project file (".scl"): the whole design in 72 records of field-list
// text, "Version 3" written; versions 1, 2 and 3 read. One extra record after
// record 72 (which readers of version 3 never reach) holds the dechlorination
// ratio and point, the pre-clean biocide, the water source as typed, the
// ions that balance the analysis and, when known, what the quotation enquiry
// was confirmed for; a file without it gives those their start-up values (a
// record that ends after the water source: chloride and sodium; one that ends
// before the enquiry's: none known), and its manual CIP tank
// volumes are taken in the opening user's unit (files with it hold litres).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/safe_file.h"
#include "core/state.h"

namespace scl {

struct FileResult {
  FileResult(bool ok = false, std::string error = {}, std::vector<std::string> notes = {})
      : ok(ok), error(std::move(error)), notes(std::move(notes)) {}
  bool ok = false;
  std::string error;  // a sentence for the user when !ok
  // Values of a loaded file that were not taken (each a sentence for the
  // user); the load itself succeeded.
  std::vector<std::string> notes;
  // A project that could not be read but whose content before a save that
  // was cut short is kept in a backup: that backup's path (see KeptCopiesOf).
  std::string keptCopy;
  // A save refused before the file was touched, which Save As can make.
  bool offerSaveAs = false;
  // A save that found the file changed by another save since this copy read
  // or saved it (see SaveCheck): nothing was written.
  bool changedElsewhere = false;
  // The file as a save found it changed, or as it left it; see SaveCheck.
  std::optional<FileStamp> stamp;
  explicit operator bool() const { return ok; }
};

// The raw-water source list, by WaterSourceIndex 0..6 ("Unknown" outside).
inline constexpr int kWaterSourceCount = 7;
std::string WaterSourceListText(int index);

// A feed concentration in mg/l as a project file gives it back: written x 1000
// with 15 significant digits and divided again. The limits of an analysis are
// checked on it, so that no design is taken that its file would refuse.
double FeedAsFileHolds(double mgl);

// The version-3 file's bytes (Windows-1252, CR LF). Reads the state only.
std::string ProjectFileBytes(const ProjectState& s);

// The fields of the design whose text holds characters that the file's
// Windows-1252 cannot keep (they would be written as "?"), named as the
// windows name them, in file order; empty when the file keeps every text.
std::vector<std::string> TextsAProjectFileCannotHold(const ProjectState& s);

// The work the program does on a design just read before anyone sees it (the
// feed analysis worked out; the projection run again when it had been run):
// it lies in the subsystems above, so the caller gives it.
using DesignRework = std::function<void(ProjectState&)>;

// Writes the design to path safely (see core/safe_file.h): on failure the old
// file is untouched and the result names the file and says why. A save
// never changes the design: only a text whose characters the file cannot
// keep reads afterwards as the file holds it. The bytes written are the
// design's; where a value worked out from numbers of more than 15 digits
// would work out a last digit apart from the file, they are the bytes the
// file's own design, read and worked out again by `rework`, writes, so that
// opening the file and saving it gives the same bytes (taken only when that
// design is read with no note and is the same design to far more digits
// than any window shows). ProjectFileName, the recent list, ProjectSaved and
// ProjectionDone keep their values: the caller sets ProjectSaved (and, for
// Save As, ProjectFileName and the recent list) when the result is ok.
// A design the reader would refuse is not written: the result says why, and
// the design and the file stay as they were.
// `readAs`, when given, is the file as this copy last read or saved it: a
// save that finds it otherwise, under the file's lock, writes nothing and
// says so (changedElsewhere, with the stamp found). The result's stamp is
// otherwise the file as the save left it.
FileResult SaveProject(ProjectState& s, const std::string& path, const DesignRework& rework = {},
                       const std::optional<FileStamp>& readAs = std::nullopt);

// Reads a project of version 1, 2 or 3 into a copy of the state and takes the
// loading steps there (temperature unit words, concentrate pH into
// PhByRecovery, analyses divided by 1000 into RawAnalysis and FeedAnalysis,
// DosedAnalysis cleared, RawTDS, TemperatureC, FlowUnit, water source).
// Every field is checked against its row: a code outside its table or with
// a fraction (a flow unit, a mark of a concentrate entered by hand, a
// temperature unit other than "C" or "F" included) takes its start-up value,
// with a note; a flag field that holds no flag refuses the file. Every number a window types or sets has its range
// in core/ranges.h (a whole number's fraction included): one outside it is
// not taken, it gets its start-up value and a note names the range (one
// between two steps of its range takes the nearer step, a powder's
// dechlorination tank above 40 % takes 40, as the windows would make them);
// so does a temperature outside 0..100 degrees Celsius or a pump count above
// two a train. A feed or dosed pH (and the pH of a concentrate entered by hand)
// outside 4..12 is not taken: the value stays as it was and a note says so.
// A text where a number belongs refuses the file, naming record and field.
// An analysis the analysis windows would refuse (a negative value, or
// dissolved solids of 1,000,000 mg/l or more in the feed or in a concentrate
// entered by hand) refuses the whole file with a message naming the value.
// Only when the whole file was read is the copy committed, with
// ProjectFileName := path, the path at the head of the recent list,
// ProjectSaved 1 and ProjectionDone 0. A foreign, short or damaged file
// changes nothing and gives an error.
//
// LoadProjectBytes does this on a file's bytes already read; LoadProject also
// reads the file (under a shared lock: never while a save is writing it; a
// file larger than kMaxProjectFileBytes, or one that does not start with a
// version, is refused before it is read whole) and, after a successful load,
// adds the path to the recent list file recentListFile as it stands then
// (when not empty; a list that cannot be written is kept in memory only; see
// AddRecentProjectToFile). A file that is refused and has a backup of a save
// cut short names in keptCopy the newest that reads as a project (or the
// newest, when this user may not open it), unless that copy is older than
// the last save that worked (KeptBeforeTheLastSave): the message then says
// what that copy is, and none is offered. A file cut short with no copy to
// be found, of another user's, says that its owner's save keeps its old
// content in the owner's own data folder.
FileResult LoadProjectBytes(ProjectState& s, std::string_view bytes, const std::string& path);
FileResult LoadProject(ProjectState& s, const std::string& path, const std::string& recentListFile);

// The first bytes of a project file: its version, quoted or not.
bool StartsAsAProject(std::string_view head);
// LoadProjectBytes on a file read by ReadDataFile (with StartsAsAProject and
// kMaxProjectFileBytes), a refusal of the read given as the message for it.
FileResult LoadProjectRead(ProjectState& s, const DataFileRead& read, const std::string& path);
// How often an open reads a project again when a kept copy it found is gone
// when read: a save that worked retired it, and the project may be whole.
inline constexpr int kReadsWhileCopiesGo = 3;

// What an open tells of a kept copy: the user whose save was cut short,
// when (local time, "YYYY-MM-DD HH:MM"), and whether this user may read it;
// nothing of a copy that is gone (`there` false).
struct KeptCopyFacts {
  bool there = false;
  std::string savedBy;
  std::string date;
  bool readable = false;
};
KeptCopyFacts FactsOfKeptCopy(const std::string& copy);

// Opens the content a backup of `path` holds as the project `path`, with
// ProjectSaved 0: a save puts it back into the project file (and then the
// backups go).
FileResult LoadKeptCopy(ProjectState& s, const std::string& path, const std::string& copy,
                        const std::string& recentListFile);

}  // namespace scl

#pragma once
// Importers of analyses from other RO design programs' output: Hydranautics
// ".des" files, Dow projection pages saved as HTML, Toray CAROL ".ROP" files,
// and projection text pasted from the clipboard (a Dow projection, or text
// copied from one of our own PDF reports).
//
// Each file parser takes the file's bytes (Windows-1252); the paste parsers
// take the clipboard's text in UTF-8 and read it in the same code page, so
// that every position counts one character. Each returns what it found,
// which values it could not find, and whether the text is refused.
// Nothing touches the project state until ApplyImport commits a result; a
// refused result, or one from a file that ended before its last field, is
// never committed, so cancelling or refusing an import changes nothing.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"
#include "core/value.h"

namespace scl {

enum class ImportFormat {
  HydranauticsDes,     // ".des"
  DowProjectionHtml,   // ".html"
  CarolRop,            // ".ROP"
  DowProjectionText,   // "Paste Dow Projection"
  OwnProjectionText,   // "Paste Scalora PDF"
};

// What sets the importers apart, in one place: whether the text comes from a
// file (after which the project has no file name, so that Save waits for
// Save As), whether a slot of the analysis the file leaves without a value
// becomes 0, whether a feed pH below 1 is set to 7 with a message, and the
// ions the format has no place for, which keep the design's values.
struct ImporterFacts {
  ImportFormat format;
  bool fromFile;
  bool zeroFill;
  bool phRule;
  std::array<int, 4> kept;  // IonIndex values, the first keptCount of them
  int keptCount;
};
const ImporterFacts& FactsOf(ImportFormat format);

enum class ImportStatus {
  Found,       // the values below may be committed
  Refused,     // not the expected program's output
  EndedEarly,  // the file ended before its last field
};

// The values an import found; an empty optional is a value the import does
// not set (or could not find), which keeps the state's value.
struct ImportedValues {
  std::optional<Value> PlantName;
  std::optional<double> TemperatureEntered;
  std::optional<std::string> TemperatureUnit;  // "C" or "F"
  std::optional<double> FeedPh;
  std::optional<double> DosedPh;
  std::optional<int> PhCorrection;
  std::optional<int> AcidType;
  std::optional<double> Recovery;
  std::optional<double> PermeateFlow;
  // The unit the flow was given in (FlowUnitCode 1..4), when the import names
  // one; without it the flow is taken in the plant's unit.
  std::optional<int> FlowUnit;
  std::array<std::optional<double>, 16> Ions{};  // mg/l by IonIndex 0..15
};

struct ImportResult {
  ImportFormat format = ImportFormat::HydranauticsDes;
  ImportStatus status = ImportStatus::Found;
  std::string refusal;  // why the text was refused (status other than Found)
  ImportedValues values;
  std::vector<std::string> notFound;  // names of the values that could not be found
  std::vector<std::string> notes;     // further things the user should be told
};

// The five parsers. Positions inside the text are 64-bit: pages of any length
// are read. A file or text is read as UTF-8 when it is valid UTF-8 holding
// characters beyond ASCII, otherwise as Windows-1252 (pasted text is UTF-8).
// A value that is not finite or lies outside what the windows accept counts
// as not found: a feed or dosed pH outside 4..12 (a feed pH below 1 from a
// page or pasted text is left to the pH rule), a recovery that is not 1..99
// once rounded to a whole percent, a permeate flow of 0 or less. An empty
// numeric field, or a cut of a page or pasted text that starts with no
// number, is not found either. A page's or pasted text's numbers may group
// thousands: a point or a comma is read as the number itself shows it, or
// else as the document's other numbers do (see DecimalSignOf); a number that
// stays ambiguous ("4,166" where nothing settles it) is not found, and a note
// gives its text. A file or pasted text in which no analysis value could be
// read is refused. A page's or pasted text's permeate flow is taken with the
// unit written after it (see FlowUnitOfWord; MGD is taken as USGPD); under a
// unit not among them the flow is not taken, with a note. A project name
// longer than kMaxImportedTitle characters is cut, with a note.
// A ".des" or ".ROP" is one stream of fields whatever its split into lines,
// and nothing after its last field is read. A comma inside a number splits
// it in two and moves every later field one place on: a file whose fields a
// comma put back explains is refused, naming the two fields and the number
// as written, and so is one whose fields show signs of being moved in many
// places, or that holds a code with a fraction. One odd field alone refuses
// nothing: a whole code outside its table reads as no code, and a number
// where the project name belongs is not taken; each with a note naming the
// field.
ImportResult ParseDesFile(std::string_view bytes);
ImportResult ParseRopFile(std::string_view bytes);
ImportResult ParseProjectionHtml(std::string_view bytes);
ImportResult ParseProjectionText(std::string_view text);     // key word " Dow "
ImportResult ParseOwnProjectionText(std::string_view text);  // key word " Orlena "

// The last step of every parser (the rules above).
void SettleImport(ImportResult& r);

// Reading a file to import, with the guards of the project reader: only a
// regular file (a folder, a pipe or a device is never opened for reading, so
// the window never waits on one), at most kMaxImportFileBytes, and text: a
// file whose first bytes hold a zero byte is refused before it is read
// whole. `bytes` is the whole file when it was taken; otherwise `refusal`
// says why, naming the file.
inline constexpr std::size_t kMaxImportFileBytes = std::size_t{16} << 20;
struct ImportFileRead {
  std::optional<std::string> bytes;
  std::string refusal;
};
ImportFileRead ReadImportFile(const std::string& path);

// The longest project title an import writes, in characters.
inline constexpr std::size_t kMaxImportedTitle = 100;

// The texts of the messages the import window shows.
inline constexpr const char* kNotDowProjection = "This file is not a Dow projection.";
inline constexpr const char* kNotOwnProjection = "This text is not a Scalora projection.";
inline constexpr const char* kNoAnalysisRead =
    "No value of a water analysis could be read. Nothing has been imported.";
inline constexpr const char* kPhResetMessage =
    "The pH value is not valid, and has been reset to 7.0. This usually happens because a full "
    "water analysis has not been input.";

struct ApplyOutcome {
  bool committed = false;
  std::string refusal;  // why nothing was committed
  bool phReset = false; // the pH rule set FeedPh to 7 (show kPhResetMessage)
  // Values left as they were on committing (to be reported with the
  // result's notFound): a temperature without a unit of its own that the
  // project's unit makes unusable.
  std::vector<std::string> notFound;
  // Further things the user should be told: the analysis values that the
  // format does not carry and that the design therefore keeps.
  std::vector<std::string> notes;
};

// Commits a result to the state with the closing steps of its importer:
// the found values (a permeate flow with its unit); for ".des" and ".ROP" a RawAnalysis slot 0..15 without a
// value becomes 0; for the HTML page and pasted text a FeedPh below 1 becomes
// 7; BrineFixed := 0; FeedAnalysis 0..15 := RawAnalysis
// 0..15; TemperatureC from TemperatureEntered and TemperatureUnit; after a
// file import ProjectFileName is empty, so that Save waits for Save As.
// ProjectSaved and ProjectionDone keep their values.
// Refused here, changing nothing: a refused or cut-short result, a negative
// concentration, or an analysis whose dissolved solids would reach
// 1,000,000 mg/l.
ApplyOutcome ApplyImport(ProjectState& s, const ImportResult& result);

// Ion names as the analysis windows show them, by IonIndex 0..15.
const char* IonDisplayName(int ion);

}  // namespace scl

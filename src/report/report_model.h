#pragma once
// The report's numbers and texts, worked out from the project state: the
// sections and their gates, the page frame's date, the "Project Details"
// block, the antiscalant projection page, the scaling-potential page and the
// proposed PDF name. The pages in report_pages.cpp only lay these texts out.
//
// Texts are built from pieces with nothing added between them: "\t" steps to
// the next tab stop and "\r" ends a line. Numbers joined without a display
// format are in their plain text form.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/tables.h"

namespace scl::report {

inline constexpr char TAB = '\t';
inline constexpr char CR = '\r';

// ---------------------------------------------------------------- sections

enum class Section {
  Summary = 1,
  Dechlorination,
  Coagulant,
  Biocide,
  AntiscalantProjection,
  ScalingPotential,
  ProjectionGraph,
  CleaningInstructions,
  QuotationRequest
};

struct SectionInfo {
  Section section;
  const char* box;      // the print window's check box
  const char* caption;  // its caption
};

// How many sections a report has.
inline constexpr int kReportSectionCount = 9;

// The sections in the order the report prints them, with the print window's
// box of each.
const std::array<SectionInfo, kReportSectionCount>& ReportSections();

// Whether the section's design exists (a section whose gate fails is not
// offered).
bool SectionGate(Section s, const ProjectState& st);

// The quotation request is ticked at opening when the enquiry's rows 0 to 4
// (antiscalant to secondary cleaner) hold quantities.
bool QuotationTickedAtOpening(const ProjectState& st);

// What the print window says under its boxes when sections are left out.
// The projection's three pages (while ProjectionDone is not 1): which pages,
// why, and what brings them back.
std::optional<std::string> ProjectionPagesNote(const ProjectState& st);
// The quotation request, when its enquiry is not the design's (SettleEnquiry
// says NeedsConfirming): what sets them apart and what brings it back.
std::string QuotationNote(const ProjectState& st, const BuiltinTables& t);

// ---------------------------------------------------------------- page frame

// "dd-mmm-yyyy  h:mm": two-digit day, English month abbreviation, 24-hour
// clock without a leading zero.
std::string ReportDateText(int year, int month, int day, int hour, int minute);

// A value joined to a text without a display format.
std::string PlainText(const Value& v);

// The supplier's two offices, four lines each (street; town and postcode;
// "Phone: ..."; "Fax:   ...").
struct ContactColumns {
  std::array<std::string, 4> first;
  std::array<std::string, 4> second;
};
const ContactColumns& SupplierContacts();

// The lines of the "Project Details" block after its heading and empty line,
// each ending with CR; the block's last empty line is the last entry.
std::vector<std::string> ProjectDetailsLines(const ProjectState& st);

// ---------------------------------------------------------------- projection page

// The product's figures at the design recovery.
struct ProductFigures {
  double levelNeeded = 0;    // D, mg/l in the concentrate
  bool workable = false;     // false: "XX", every rate 0
  double feedDose = 0;       // mg/l
  double productRate = 0;    // kg/h
  double dailyProduct = 0;   // kg/day
  double solutionRate = 0;   // l/h of dosed solution
};
// A level that is no dose (LevelIsDose: the 999 of a product that cannot
// treat the water) is unworkable; so is a Recovery of 0 or below (or 100 and above),
// where the concentration factor and the feed flow cannot be formed: the
// page prints "XX" and zero rates instead of dividing by zero.
ProductFigures ComputeProductFigures(const ProjectState& st, const BuiltinTables& t);

// The analysis block's paragraph (ends with CR).
std::string AnalysisParagraph(const ProjectState& st);
std::string MembraneText(int membraneType);

// The 19 rows of the analysis table: header, 16 ions, TDS, pH; five cells each.
std::vector<std::array<std::string, 5>> AnalysisTableRows(const ProjectState& st);
// One row as the composer's table-row text.
std::string AnalysisTableRowText(const std::array<std::string, 5>& cells);
inline constexpr const char* kAnalysisTableFormat = "<2000|>+2200|>+2200|>2200|<2200;";

// The "Product Choice" body lines (without heading), each ending with CR
// except where two texts run on as one printed line: returned as texts to
// print in order. A design concentrate beyond reach ends them with an empty
// line and the sentence that says so.
std::vector<std::string> ProductChoiceTexts(const ProjectState& st, const BuiltinTables& t);

// The pH correction's chemical and dose, mg/l of the 100 % chemical as every
// window gives it ("37.20ppm 100% H2SO4"); both empty for no known chemical.
struct PhDoseTexts {
  std::string chemical;
  std::string amount;
};
PhDoseTexts PhCorrectionDoseTexts(const ProjectState& st);

// The "pH Correction" body (without heading), or nothing without pH
// correction.
std::optional<std::string> PhCorrectionText(const ProjectState& st);

// ---------------------------------------------------------------- scaling potential

struct ScalingSection {
  std::string heading;
  std::string body;  // printed after the heading and two line ends
};

// Levels of an ion the feed does not hold that the product would tolerate in
// the feed; nullopt where the level cannot be formed (no calcium or sulphate
// in the concentrate, a search that does not end).
struct ToleratedLevels {
  std::optional<double> barium, strontium, fluoride, phosphate;
};
ToleratedLevels ComputeToleratedLevels(const ProjectState& st, const BuiltinTables& t);

// The tolerated saturations of barium and strontium sulphate, kept between 1
// and the product's highest value.
double ToleratedBariumSaturation(double dose, double factor, double exponent, double highest);
double ToleratedStrontiumSaturation(double dose, double factor, double rate, double highest);

// Doublings of the phosphate search before it gives up.
inline constexpr int kPhosphateSearchLimit = 40;

std::vector<ScalingSection> ScalingPotentialSections(const ProjectState& st,
                                                     const BuiltinTables& t);

inline constexpr const char* kDisclaimer1 =
    "While every effort has been made to ensure the accuracy of this program, no warranty, "
    "expressed or implied, is given";
inline constexpr const char* kDisclaimer2 =
    " as actual application of the products is outside the control of Orlena Technologies.";

// ---------------------------------------------------------------- PDF export

// The proposed PDF file: the project file's base name with ".pdf" in the
// project's folder, numbered 1, 2, ... while the name is taken. Without a
// project file (HasProjectFile) the design's title made a file name
// (FileNameFromTitle), or "Unknown" when it has none, in `fallbackFolder`.
// Either separator is taken in the project path, and the proposal keeps the
// one it found. The file's name, number included, has at most
// kMaxFileNameBytes bytes (a longer base loses its tail).
inline constexpr size_t kMaxFileNameBytes = 255;
std::string ProposePdfPath(const std::string& projectFile, const std::string& title,
                           const std::string& fallbackFolder,
                           const std::function<bool(const std::string&)>& exists);

// A design's title as a file name (UTF-8 in and out): the characters that
// some file system refuses (/ \ : * ? " < > | and control characters) become
// blanks, runs of blanks one, and no blank or dot is left at either end; at
// most kFileNameChars characters and kFileNameBytes bytes, cut after the last
// whole word that ends in them (or inside a longer first word); a name that the Windows systems keep
// for a device (CON, NUL, COM1 ...) gets an underscore after it. Empty when
// nothing is left.
inline constexpr size_t kFileNameChars = 80;
inline constexpr size_t kFileNameBytes = 240;
std::string FileNameFromTitle(const std::string& title);

// The report's own title (the PDF file's title, the print job's name): the
// design's title on one line, or the program's name when it has none.
std::string ReportTitle(const ProjectState& st);

}  // namespace scl::report

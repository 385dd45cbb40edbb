#pragma once
// The scaling projection: the concentrate at every whole recovery 0..99 %, its
// twelve scaling indices and their untreated limits, the per-recovery data
// file, and the antiscalant level each of the nine products needs.
//
// One run, in this order: the concentrate (ProjectConcentrate), the scaling
// indices and limits (CalcScalingIndices), the data file (WriteDataFile) and
// the dose model (CalcAntiscalantDoses). RunProjection does all four. Every
// run starts from the current state alone: the working copy of the product
// table is reset from the built-in one and every row 0..99 is rewritten, so
// two runs on the same state give the same tables whatever was shown between.
#include <filesystem>
#include <optional>
#include <string>

#include "core/checked_array.h"
#include "core/state.h"

namespace scl {

// The projection's working tables, by whole recovery percent (rows 0..99 are
// filled by every run, row 100 is never used). Concentrations in mg/l by
// IonIndex; ion products and solubility products in molar units.
struct ProjectionTables {
  Arr2<double, 0, 100, 0, 17> BrineByRecovery;
  Arr<double, 0, 100> TdsByRecovery;  // sum of all 18 slots 0..17
  Arr<double, 0, 100> LsiByRecovery;
  Arr<double, 0, 100> SdiByRecovery;
  Arr<double, 0, 100> IpCaSO4, KspCaSO4;
  Arr<double, 0, 100> IpBaSO4, KspBaSO4;
  Arr<double, 0, 100> IpSrSO4, KspSrSO4;
  Arr<double, 0, 100> IpCaF2, KspCaF2;
  Arr<double, 0, 100> IpCaPO4, KspCaPO4, PhcCaPO4;
  Arr<double, 0, 100> IpMgOH2, KspMgOH2;
};

// Concentrate, dissolved solids, ionic strength and pH at recoveries 0..99
// (or the fixed concentrate while BrineFixed is 1). Sets DosedPh to FeedPh
// first when there is no pH correction. Each ion takes the log-mean form while
// it rises with the recovery; from the first recovery where that form would
// fall (a loosely rejected ion at a high recovery), it grows from the recovery
// before by ((101 - i) / (100 - i)) ^ rejection, so no projected slot ever
// falls with the recovery or goes below zero. CO2 is never projected. The
// concentrate pH conserves the dosed feed's total alkalinity
// (HCO3 + 2 CO3 + OH - H, below 0 for an acid water), the part that is not
// carbonate concentrated as the bicarbonate is. From the first recovery
// beyond reach (ReachOf) the ionic strength is held.
void ProjectConcentrate(ProjectState& s, ProjectionTables& t);

// The twelve scaling values and untreated limits, CcppByRecovery and the
// working ion-product tables at recoveries 0..99. Needs ProjectConcentrate.
void CalcScalingIndices(ProjectState& s, ProjectionTables& t);

// The text of "data.csv": a header of 24 quoted names and one record per
// recovery 0..99, CR LF line ends, full stops; a value without a finite
// number is an empty field.
std::string DataFileText(const ProjectState& s, const ProjectionTables& t);

// What became of the data file at a projection.
struct DataFileOutcome {
  bool written = false;
  std::string path;           // the file (empty when no folder was given)
  std::string reason;         // why it was not written, a phrase ("the disk is full")
  bool earlierLeft = false;   // not written, and an earlier projection's file is still there
};

// Replaces folder/"data.csv" whole through the safe writer. A file that
// cannot be written leaves no earlier projection's figures behind in its
// place: the earlier file (and any copy of it the writer kept) is removed,
// or, where it cannot be removed, emptied; a link stays, with the file it
// names emptied. Nothing else is disturbed.
DataFileOutcome WriteDataFile(const ProjectState& s, const ProjectionTables& t,
                              const std::filesystem::path& folder);

// The note the projection window shows for a data file that was not
// written, naming the file, why and whether an earlier one is left; nothing
// for one that was, or where no folder was given.
std::optional<std::string> DataFileNote(const DataFileOutcome& o);

inline constexpr const char* kDataFileName = "data.csv";

// The antiscalant level each product needs in the concentrate at recoveries
// 0..99 (AntiscalantDose, 999 or more where the product cannot treat the
// water) and each product's highest workable recovery (AntiscalantMaxRecovery).
// Sets the silica limit (term 8 of index 9) of every product but 4 in the
// working AntiscalantData as it goes.
void CalcAntiscalantDoses(ProjectState& s, const ProjectionTables& t);

// The level the dose model gives a product that cannot treat the water (or
// that the coagulant rules out): 999, or more once other rules add to it.
// Once a product's own level (the coagulant aside) is no dose at a recovery,
// it is at least 999 at every higher recovery too, and its maximum recovery
// is the one below the first such recovery: the windows and pages that read
// a level and the Maximise button that reads the maximum always agree.
inline constexpr double kUntreatableLevel = 999.0;
// The one rule by which every window and page decides whether the level at
// the design recovery is a dose: any level below kUntreatableLevel is one,
// whatever its size (at 98 % a minimum feed dose of 2 mg/l is 100 mg/l in the
// concentrate). A level that is not a number is none.
inline bool LevelIsDose(double level) { return level < kUntreatableLevel; }

// The dissolved solids of an analysis as the tables and pages show them, mg/l:
// the sum of ions 0..15 (carbon dioxide and carbonate are not counted).
double ShownDissolvedSolids(const Arr<double, 0, 17>& row);
double ShownDissolvedSolids(const Analysis& a);

// Dissolved solids (mg/l) from which a concentrate is beyond reach: no RO
// plant's pressure makes such a concentrate.
inline constexpr double kReachableTdsLimit = 140000.0;
inline bool ConcentrateBeyondReach(double tds) { return tds >= kReachableTdsLimit; }
// Ionic strength from which a concentrate is beyond reach: past it the
// activity coefficients grow above 1 and the solubility products fall below
// 0, so the projection's chemistry ends there.
inline constexpr double kReachableIonicStrength = 2.0;

// Whether a concentrate (slots 0..17) is beyond reach, and by which measure,
// the first that applies: its ions 0..15 (the solids the tables show), all
// 18 slots (carbon dioxide and carbonate included), or its ionic strength,
// worked out as the projection works it out. From the first recovery beyond
// reach the projected concentrate keeps the last ionic strength within
// reach, and at a recovery beyond reach no product is offered: the dose
// model gives every product kUntreatableLevel.
struct ConcentrateReach {
  enum class Limit { Within, ShownSolids, AllSolids, IonicStrength };
  Limit limit = Limit::Within;
  double shownSolids = 0, allSolids = 0, ionicStrength = 0;
  bool beyond() const { return limit != Limit::Within; }
};
ConcentrateReach ReachOf(const Arr<double, 0, 17>& row);

// The design concentrate as the state holds it after a projection: ions
// 0..15 from BrineAnalysis, carbon dioxide and carbonate as the projection
// has them at the design row (from BrineAnalysis for a fixed concentrate).
Arr<double, 0, 17> DesignConcentrateRow(const ProjectState& s);

// The one sentence that the projection window and the report print for a
// design concentrate (DesignConcentrateRow) beyond reach, naming the measure
// that puts it there; nothing for one within reach.
std::optional<std::string> BeyondReachNote(const ProjectState& s);

struct RunResult {
  bool dataFileWritten = false;  // false also when no folder was given
  DataFileOutcome dataFile;
};

// One whole run: resets ProjectState::AntiscalantData from the built-in table,
// then the concentrate, the scaling indices, the data file (only when a folder
// is given; its failure does not stop the run) and the dose model.
RunResult RunProjection(ProjectState& s, ProjectionTables& t,
                        const std::optional<std::filesystem::path>& dataFolder);

// The selected product's limits at the row shown: term 8 of iron, manganese,
// aluminium and silica of that product become the untreated limits of the
// row; product 4's silica is at least 240. Other products are not touched.
// A product outside 1..9 or a row outside 0..99 changes nothing.
void PublishProductLimits(ProjectState& s, int product, int row);

}  // namespace scl

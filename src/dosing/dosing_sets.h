#pragma once
// The dosing sets of the chemical dosing summary: for each dosed chemical the
// rate of tank solution the plant needs, the pumps that deliver it under the
// chosen arrangement (a set per train, a common set for the plant, or a pump
// per train fed from a common tank), their ratings and smallest flows, and the
// tank capacities for 1, 7 and 30 days; plus the texts of the summary grid and
// the acid and caustic strengths on offer. The window only shows these texts.
//
// Every figure is worked out from the project state and the settings of the
// chemical's frame (tank strength, pump count, arrangement), passed in; the
// state is read, never written.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/state.h"

namespace scl {

enum DosingArrangementCode : int { ArrangeSetPerTrain = 0, ArrangeCommonSet = 1, ArrangePumpPerTrain = 2 };

// How rates and volumes are shown: in US units a rate in l/h becomes US
// gallons per day (UsGallonsPerDay, as every window and page shows it) and a
// volume in litres US gallons (x 0.264).
struct DosingUnits {
  bool us = false;
  double volumeFactor = 1.0;
  std::string rateUnit = "l/hour";
  // A rate in l/h in the shown unit.
  double rate(double litresPerHour) const { return us ? UsGallonsPerDay(litresPerHour) : litresPerHour; }
};
DosingUnits DosingUnitsFor(int unitSystem);

// A rate in l/h as shown: x rate factor, "0.000", the unit right after it.
std::string DosingRateText(double litresPerHour, const DosingUnits& u);
// The tank that a rate in l/h fills in a number of days, "0", no unit.
std::string CapacityText(double litresPerHour, int days, const DosingUnits& u);

// The factor from the plant's flow unit to m3/h (0 for an unknown unit).
double FlowToM3hFor(int flowUnit);
// The RO feed flow in m3/h; 0 while the recovery is not above 0.
double FeedFlowM3h(const ProjectState& s, double flowToM3h);
// Litres of tank solution per hour for the whole plant: feed flow (m3/h) x
// dose (mg/l of the product as delivered) x flow factor, as product of the
// given specific gravity made up at the tank strength (%). 0 when the
// gravity or the strength is not above 0.
double SolutionRate(double feedM3h, double dose, double flowFactor, double specificGravity,
                    double strengthPct);
// Litres of tank solution per hour for the whole plant while a chemical dosed
// at `dose` mg/l on the RO feed (times `flowFactor`) is made up at the tank
// strength: the one rate the windows, the dosing summary and the report show.
// 0 without a feed flow, a gravity or a strength.
double PlantSolutionRate(const ProjectState& s, double dose, double flowFactor, double specificGravity,
                         double strengthPct);
// The coagulant's at its minimum, average and maximum dose, dosed into the
// flow to the media filters (the RO feed and the filter loss); the feed flow
// converted with the caller's factor, or with the plant's flow unit's.
std::array<double, 3> CoagulantSolutionRates(const ProjectState& s, double specificGravity, double strengthPct,
                                             double flowToM3h);
std::array<double, 3> CoagulantSolutionRates(const ProjectState& s, double specificGravity, double strengthPct);
// The number of trains the figures divide by: TrainCount, at least 1.
int TrainsOf(const ProjectState& s);

// The result lines of one frame for the arrangement that is set.
struct DosingSetLines {
  bool common = false;     // the rating line, both flow lines and the pump-count spin are shown
  std::string pumpLine;    // the pump line (the pump count alone for a common set)
  std::string ratingLine;  // common set only
  std::string oneTrainLine;
  std::string allPumpsLine;
  std::array<std::string, 3> capacity;  // 1, 7 and 30 days
};
// The lines of a dosing set for a plant rate R (l/h), N trains and P pumps of
// a common set. A set per train fills one train's tank (R / N); the other two
// arrangements fill the plant's tank (R). An unknown arrangement shows as a
// set per train.
inline constexpr std::string_view kMinimumFlowOneTrain = "Minimum pump flow, one pump and one train = ";
inline constexpr std::string_view kMinimumFlowAllPumps = "Minimum pump flow, all pumps and one train = ";
DosingSetLines LayOutDosingSet(double plantRate, int arrangement, int trains, int pumps, const DosingUnits& u,
                               std::string_view oneTrainText = kMinimumFlowOneTrain,
                               std::string_view allPumpsText = kMinimumFlowAllPumps);

// ---- Product codes as this window reads them: a code outside its list
// counts as none (0), and a pH correction other than 1 or 2 as none.
int CoagulantCodeOf(const ProjectState& s);
int BiocideCodeOf(const ProjectState& s);
int DechlorCodeOf(const ProjectState& s);
int PhCorrectionOf(const ProjectState& s);

// ---- The flow lines above the grid.
struct DosingFlowLines {
  std::string permeate;          // "Permeate Flowrate - 100.0 m3/hour"
  std::string feed;              // "Feed Flowrate - 133.3 m3/hour"
  bool perTrain = false;         // more than one train: the two lines below are shown
  std::string permeatePerTrain;  // "... per train."
  std::string feedPerTrain;
};
DosingFlowLines MakeDosingFlowLines(const ProjectState& s);

// ---- Antiscalant.
struct AntiscalantFeed {
  bool valid = false;      // a projection has been run and the product can treat the water
  bool treatable = false;  // the product can treat the water, projected or not
  double dose = 0.0;       // feed dose, mg/l
  double level = 0.0;      // the level the concentrate needs, mg/l
  int product = 0;         // AntiscalantProductIndex, 0 for none
};
// The antiscalant's feed dose at the design recovery, for every window and
// page: the level the concentrate needs over the concentration factor
// 100 / (100 - Recovery). Treatable when the recovery lies above 0 and below
// 100 with its row within the tables (DesignRecoveryRow), the product is one
// of the products and the level is a dose (LevelIsDose); valid when treatable
// and ProjectionDone is not 0.
AntiscalantFeed AntiscalantFeedDose(const ProjectState& s);
double AntiscalantRate(const ProjectState& s, double flowToM3h, int strengthPct);
std::string AntiscalantDoseCell(const ProjectState& s);                                   // "3.0mg/l" or "n/a"
std::string AntiscalantRateCell(const ProjectState& s, double flowToM3h, int strengthPct);  // "0.35l/hour"
DosingSetLines AntiscalantDosingSet(const ProjectState& s, double flowToM3h, int arrangement, int strengthPct,
                                    int pumps);

// ---- Biocide.
// The days between two applications: the leading number of the interval as
// typed, in hours (x 0.04166666), days or weeks.
double BiocideIntervalDays(const ProjectState& s);
// Applications in a number of days at an interval: the whole number nearest
// to days / interval + 0.4999, a half to the even neighbour.
double BiocideApplications(int days, double intervalDays);
struct BiocideDosingSetResult {
  DosingSetLines lines;
  std::string doseCell;  // "50mg/l"
  std::string rateCell;  // the plant's rate, "5.429l/hour"
};
// Intermittent capacities are "0.0"; without an interval above 0 they read
// "n/a" (the number of applications has no value then).
BiocideDosingSetResult BiocideDosingSet(const ProjectState& s, double flowToM3h, int arrangement,
                                        int strengthPct, int pumps);

// ---- Coagulant: always a common set, rated for the maximum dose.
struct CoagulantDosingSetResult {
  std::string gridRate;    // rate text at the maximum dose
  std::string pumpCount;   // P
  std::string ratingLine;  // " dosing pumps each rated at " ...
  // [dose column: min, avg, max][row: one pump one train, all pumps one
  // train, one pump all trains, all pumps all trains], "0.00", no unit.
  std::array<std::array<std::string, 4>, 3> flows;
  std::array<std::array<std::string, 3>, 3> capacity;  // [dose column][1, 7, 30 days]
};
CoagulantDosingSetResult CoagulantDosingSet(const ProjectState& s, double flowToM3h, int strengthPct, int pumps);

// ---- Dechlorination.
double DechlorDose(const ProjectState& s);        // mg/l of the product as delivered
double DechlorFlowFactor(const ProjectState& s);  // 1 + filter loss before the media filters
double DechlorRate(const ProjectState& s, double flowToM3h, int strengthPct);
std::string DechlorDoseCell(const ProjectState& s);
std::string DechlorRateCell(const ProjectState& s, double flowToM3h, int strengthPct);  // "0.824l/hour"
DosingSetLines DechlorDosingSet(const ProjectState& s, double flowToM3h, int arrangement, int strengthPct,
                                int pumps);

// ---- pH correction: the acid and caustic strengths on offer.
enum PhChemicalCode : int { PhSulphuricAcid = 1, PhHydrochloricAcid = 2, PhCausticSoda = 3 };
struct StrengthRow {
  int kind = 0;         // PhChemicalCode, 0 for an empty row
  float strength = 0;   // % w/w
  float gravity = 0;    // specific gravity
};
inline constexpr int kFirstStrengthRow = 1;
inline constexpr int kLastStrengthRow = 19;
// Rows 0..30; 1..19 filled (sulphuric acid 1..6, caustic soda 7..13,
// hydrochloric acid 14..19), the others empty.
const Arr<StrengthRow, 0, 30>& PhStrengthTable();
// The pH chemical of the design (sulphuric acid also when none is dosed) and
// the first row of its group.
int PhChemicalKind(const ProjectState& s);
int StrengthRowOffset(int kind);
// The strength list: "98%w/w H2SO4", ... for each row of the kind in order.
std::vector<std::string> StrengthListItems(int kind);
// The item to select for a stored row: stored - offset when it lies in the
// list, else the first.
int StrengthListIndex(int storedRow, int offset, int itemCount);
struct PhDosingSetResult {
  DosingSetLines lines;
  std::string concCell;  // "100%"
  std::string rateCell;  // "1.479l/hour"
};
// `row` is the strength row (selected item + offset); a row that is not one
// of the table's gives no dose.
PhDosingSetResult PhCorrectionDosingSet(const ProjectState& s, double flowToM3h, int row, int arrangement,
                                        int strengthPct, int pumps);

// ---- The other grid cells.
std::string CoagulantProductCell(const ProjectState& s);
std::string BiocideProductCell(const ProjectState& s);
std::string DechlorProductCell(const ProjectState& s);
std::string PhProductCell(const ProjectState& s);
std::string AntiscalantProductCell(const ProjectState& s);
// The dose cells of a chemical that is not chosen read 0: nothing is dosed.
std::string BiocideDoseCell(const ProjectState& s);
std::string CoagulantDoseCell(const ProjectState& s);  // the average dose
std::string PhDoseCell(const ProjectState& s);
std::string StrengthCell(double strengthPct);           // "100%"

}  // namespace scl

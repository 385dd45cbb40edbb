#pragma once
// What the projection window shows at the design recovery, worked out from
// the state and the projection's tables: the set-up of an activation, the
// dose and flow texts, the pump rate, the scaling bars, the hand-over to the
// reports and the two analysis tables. The window only puts these on screen.
#include <optional>
#include <string>

#include "core/state.h"
#include "projection/projection.h"

namespace scl {

// The set-up of an activation, before the projection runs: Recovery becomes a
// whole 1..99, AntiscalantTankConc a multiple of 5 in 5..100 and
// AntiscalantProduct a whole 1..9 (a project file or an import can bring any
// value); outside "Europe + Middle East" product 5 becomes 3; the project is
// marked changed and the projection done.
void PrepareActivation(ProjectState& s);

// The concentrate level and feed dose texts for a level needed in the
// concentrate: "0.0" and "0.00" while the level is a dose (LevelIsDose),
// "N.A." for both otherwise.
struct DoseTexts {
  std::string brineLevel;  // mg/l in the concentrate
  std::string feedDose;    // mg/l in the feed
};
DoseTexts MakeDoseTexts(double level, double recovery);

// The feed flow for a permeate flow at a recovery, "0" above 1000 and "0.00"
// otherwise; nothing when the recovery is not above 0.
std::optional<std::string> FeedFlowText(double permeateFlow, double recovery);

// Litres of dosing solution per hour for a feed dose (mg/l), a feed flow in
// the plant's unit with its factor to m3/h, the strength of the solution (%)
// and the product's specific gravity. 0 when strength or gravity is not
// positive.
double PumpRateLitresPerHour(double feedDose, double feedFlow, double flowToM3h,
                             double strengthPct, double specificGravity);
double MillilitresPerMinute(double litresPerHour);

// One scaling bar: the value as a percentage of the product's limit, kept
// within 0..120, its colour and its width in twips.
struct ScalingBar {
  double percent = 0;
  int red = 0, green = 0, blue = 0;
  double widthTwips = 0;
};
ScalingBar MakeScalingBar(double value, double limit);

// Products 2 and 4 cannot be used with coagulant product 1.
bool CoagulantBlocksProduct(int product, int coagulantProduct);

// BrineAnalysis 0..15 := the concentrate at the design recovery's row.
void CopyDesignConcentrate(ProjectState& s, const ProjectionTables& t);

// The pH the design's feed was dosed to: DosedPh with a pH correction,
// FeedPh without one.
double DesignDosedPh(const ProjectState& s);

// What the window hands to the project state for the reports: the design
// concentrate, and as AdjustedFeedPh the pH the feed was dosed to
// (DesignDosedPh). DosedPh, the user's target that every projection starts
// from, is left as it is.
void HandOver(ProjectState& s, const ProjectionTables& t);

// What follows a read of the design from its file before anyone sees it: the
// feed analysis worked out from the values read and, when the design had been
// projected (ProjectionDone 1) and its analysis is one the projection takes
// (CheckProjectedAnalysis), the projection run again from them (without the
// data file) and handed over as the projection window hands it over.
void WorkOutReadDesign(ProjectState& s);

// What keeps a design from being projected as it stands: no calcium or no
// bicarbonate (the main window offers no Calculate), or an analysis that the
// analysis every door into the projection refuses (CheckProjectedAnalysis).
enum class ProjectionBlock { NoAnalysis, Refused };
std::optional<ProjectionBlock> WhatBlocksTheProjection(const ProjectState& s);

// Whether an activation of the projection window would keep the design's
// recovery, product and tank strength as they stand (PrepareActivation
// would change none of them).
bool ActivationKeepsTheChoices(const ProjectState& s);

// After a project is read, once its analysis is worked out (RecalcAfterLoad):
// the projection worked out as an activation of the projection window and its
// hand-over leave it (the tables, the design concentrate, the adjusted feed's
// pH, the product's limits at the design recovery, the dissolved solids of
// the analysis table), ProjectionDone 1, so that the reports print the
// design as it was saved without the window being shown. The data file is
// not written: it is the projection window's, and holds the run it showed
// last. Nothing the user chose changes, ProjectSaved included: when the
// design cannot be projected (WhatBlocksTheProjection) or the window would
// change a choice (ActivationKeepsTheChoices), nothing is worked out and
// ProjectionDone stays 0. True when the projection was worked out.
bool WorkOutOpenedProjection(ProjectState& s);

// The values of the water-analysis table and the saturation-index table at a
// row; sets DosedTDS and BrineTDS. Columns: 0 raw, 1 feed (balanced),
// 2 dosed, 3 reject.
struct AnalysisTables {
  double ions[4][16] = {};  // by column and IonIndex 0..15
  double co2Raw = 0, co2Dosed = 0, co2Reject = 0;
  double phRaw = 0, phDosed = 0, phReject = 0;
  double tds[4] = {};
  double ionicStrength[4] = {};
  bool stiffDavies = false;  // captions "S&DI" instead of "LSI"
  double carbonateIndex[4] = {};
  // Saturation table rows: 0 CaSO4, 1 BaSO4, 2 SrSO4, 3 CaF, 4 Ca PO4, 5 CCPP,
  // 6 MgOH; columns raw, balanced, dosed, reject.
  double saturation[7][4] = {};
};
AnalysisTables FillAnalysisTables(ProjectState& s, int row);

}  // namespace scl

#pragma once
// Coagulant dosing ahead of the media filters: the choice of product and
// doses from the raw-water source (typical figures) or from the source with
// the turbidity and colour classes (estimate), the warning about direct
// filtration, the typical sentence per source, the flows and pump rates the
// coagulant window shows, and the numbers and texts of the report's
// coagulant section. The window (ui/coagulant.h) and the report page
// (report/ui/coagulant_page.h) only show what is worked out here.
#include <array>
#include <optional>
#include <string>

#include "core/state.h"
#include "core/tables.h"

namespace scl {

// How the product and doses are arrived at (CoagulantMode).
enum CoagulantModeCode : int { CoagulantTypical = 0, CoagulantEstimate = 1, CoagulantOwnChoice = 2 };

// A class list with no entry chosen.
inline constexpr int kNoClass = -1;

// The raw-water sources in the order of every source list (WaterSourceCode).
const std::array<std::string, 7>& CoagulantWaterSources();
// The product list: "No Coagulant" and the four products (CoagulantCode).
const std::array<std::string, 5>& CoagulantProductEntries();
// The name of products 1..4; "" for any other code.
std::string CoagulantProductName(int code);

inline constexpr const char* kCoagulantWarning =
    "High turbidity and color water's may not be suitable for direct filtration. Additional "
    "pretreatment steps may be necessary to avoid excessive backwashing. Please consult your "
    "Orlena Technologies representative for further advice.";

// What the dose selection does to the warning.
enum class CoagulantWarning { Unchanged, Shown, Hidden };

// The dose selection: reads CoagulantMode and WaterSourceIndex from the
// design and the two class lists' selections (kNoClass when a list has
// none); where a table row applies it writes CoagulantProduct and the three
// CoagulantDose together. Returns what becomes of the warning.
CoagulantWarning ApplyCoagulantDoseTable(ProjectState& s, int turbidityClass, int colourClass);

// Whether a projection made with coagulant product `a` holds for product `b`:
// product 1 rules some antiscalants out, so only a move to or from it
// matters. The dose tables pass through other products on the way (choosing
// the estimate takes the "<2 NTU" row before the class the user then picks),
// so the window compares the product that ends the user's action with the
// one the projection ran with, never each product on the way.
bool CoagulantsAlikeForProjection(int a, int b);

// The typical sentence of a source; nothing for a value outside 0..6.
std::optional<std::string> TypicalCoagulantText(int source);

// ---------------------------------------------------------------- window figures

// The RO feed flow in the plant's own unit, 100 x PermeateFlow / Recovery;
// nothing while the recovery is not above 0.
std::optional<double> CoagulantFeedFlow(const ProjectState& s);
// FlowUnitNames(FlowUnit), or "" for a unit outside the names.
std::string CoagulantFlowUnitName(const ProjectState& s);

// The flow captions: the feed flow to the RO ("0.00") and the flow to the
// filters with `lossPct` added ("0.00" followed directly by the unit). Both
// are empty while the feed flow cannot be formed.
struct CoagulantFlowTexts {
  std::string feed;
  std::string filters;
};
CoagulantFlowTexts CoagulantFlows(const ProjectState& s, double lossPct);

// The three dosing-pump rates in l/h of tank solution for the minimum,
// average and maximum dose, at tank strength `strength` % w/v: dose x Q x
// (100 / strength) / (SG x 1000), Q being the flow to the filters in m3/h.
// Nothing when they cannot be formed (no feed flow, a strength or specific
// gravity not above 0, a product outside the table).
std::optional<std::array<double, 3>> CoagulantPumpRatesLph(const ProjectState& s,
                                                           const BuiltinTables& t, int strength);

// What the rate table shows.
struct CoagulantRateView {
  bool shown = false;                  // the heading, column heads and rates
  std::string heading;                 // Label19
  std::optional<std::array<std::string, 3>> rates;  // Label28(0..2); nothing: left as they are
};
CoagulantRateView CoagulantRates(const ProjectState& s, const BuiltinTables& t, int strength);

inline constexpr const char* kPumpRateHeadingMetric = "      Pump Rate      Litres/hour";
inline constexpr const char* kPumpRateHeadingUS = "      Pump Rate      USGPD";

// ---------------------------------------------------------------- report section

// The coagulant section's figures. Texts carry their own line ends ("\r").
struct CoagulantReport {
  // The opening block after the title and its empty line.
  std::string opening;
  // The pump-rate table: header and the minimum, average and maximum rows,
  // each the document's table-row text (column formats, then the cells).
  std::array<std::string, 4> tableRows;
  // The design block's three groups in print order (maximum, average,
  // minimum): the underlined title and the plant rate of the product as
  // delivered, l/h (its kilograms over its specific gravity).
  struct Group {
    std::string title;
    double rate = 0;
  };
  std::array<Group, 3> groups;
  double strength = 100;  // % w/v the design block works with
  int pumps = 1;          // pumps of the coagulant's common set
  // A feed flow and a tank strength to design for; without them the design
  // block has no figures to print.
  bool designed = true;
};
inline constexpr const char* kCoagulantTableFormat = "<500|>+2200|>+2200|>2200|<2200;";
CoagulantReport CoagulantReportFigures(const ProjectState& s);

}  // namespace scl

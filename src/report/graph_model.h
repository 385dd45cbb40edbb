#pragma once
// The numbers and texts of the report's "Projection Graph" page: eleven bars,
// each the concentrate's value of a scaling quantity at the design recovery
// as a share of what the chosen antiscalant tolerates, the "Product Choice"
// lines and the "Acid Dosing" lines. graph_page.h lays them out.
//
// Positions are fractions of the page width (across) or height (down); the
// chart's are measured from its top T.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/tables.h"

namespace scl::report {

inline constexpr const char* kSaturationTitle = "Saturation Indicies";
inline constexpr int kSaturationRows = 11;
// The axis runs from 0 % to 120 % of each limit.
inline constexpr double kSaturationRatioCap = 1.2;

struct SaturationBar {
  std::string label;
  double value = 0;  // the quantity in the concentrate at the design recovery
  double limit = 0;  // the most of it the product handles
  double ratio = 0;  // value / limit, kept within 0 .. 1.2
};

// Row 0's label: "S&DI" from a concentrate of 10000 mg/l up, the point from
// which the projection stores the Stiff and Davies index there; "LSI" below.
std::string SaturationIndexLabel(double brineTds);

// The eleven rows, top to bottom: S&DI or LSI, CaSO4, BaSO4, SrSO4, Fe, Mn,
// Al, SiO2, CaPO4, MgOH, CaCO3. A value below its limit's zero (a water that
// dissolves the scale) draws no bar, as the axis starts at 0 %; a value at
// 1.2 times its limit or above ends at 120 %. A limit that is not positive
// (or a product code outside 1..9) gives no ratio to draw: 0.
std::array<SaturationBar, kSaturationRows> SaturationBars(const ProjectState& st);

// The ratio of a value to its limit as the chart draws it.
double SaturationRatio(double value, double limit);

// Chart geometry.
double RowTop(int k);                   // 0.03 + 0.035 k of the height below T
inline constexpr double kBarHeight = 0.025;   // of the height
inline constexpr double kLabelRight = 0.19;   // labels end here, across
inline constexpr double kAxisLeft = 0.2;      // 0 %
inline constexpr double kAxisRight = 0.9;     // 120 %
inline constexpr double kFrameTop = 0.02;     // below T
inline constexpr double kFrameBottom = 0.415; // below T; the axis labels' tops
inline constexpr double kBoxTop = -0.02;      // the chart's outer box, below T
inline constexpr double kBoxBottom = 0.44;
inline constexpr double kChartGap = 275;      // twips from the project block to T
double BarEnd(double ratio);            // across: 0.2 + 0.7 x ratio / 1.2
double AxisPosition(int step);          // across: step 0..6 of 20 %
const std::array<std::string, 7>& AxisLabels();  // "0%" .. "120%"

// The "Product Choice" lines after its heading and empty line: the product
// and its dosed strength, the dose and the pump rate, the usage; each ends
// with a line end. Metric texts exactly for the region "Europe + Middle
// East", US texts for any other.
std::vector<std::string> GraphProductChoiceLines(const ProjectState& st, const BuiltinTables& t);

// The "Acid Dosing" lines after its heading and empty line, without the two
// closing line ends; nothing without a pH correction.
std::optional<std::string> AcidDosingText(const ProjectState& st);

}  // namespace scl::report

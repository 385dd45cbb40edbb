/*
 * Builds the figures of the report's saturation graph and the text lines printed beside it.
 * SaturationBars compares eleven rows of scaling values or concentrate ions, taken at the current
 * recovery row, with the chosen antiscalant's highest limits, giving one capped ratio per row.
 * RowTop, BarEnd and AxisPosition turn rows, ratios and the seven axis ticks into page fractions.
 * GraphProductChoiceLines and AcidDosingText write the product and acid lines in the region's
 * units.
 */
#include "report/graph_model.h"

#include <algorithm>
#include <cmath>

#include "core/enums.h"
#include "core/numtext.h"
#include "report/report_model.h"

namespace scl::report {

namespace {

std::string Tabs(int n) { return std::string(static_cast<size_t>(n), TAB); }

std::string F2(double x) { return FormatNumber(x, "0.00"); }

int ProductCode(const ProjectState& st) { return AntiscalantProductIndex(st.AntiscalantProduct.num()); }

}  // namespace

std::string SaturationIndexLabel(double brineTds) { return brineTds >= 10000 ? "S&DI" : "LSI"; }

double SaturationRatio(double value, double limit) {
  // A limit that is zero, negative, NaN or infinite, or a value that is not finite, gives 0.
  // Otherwise the ratio is clamped: value 3 with limit 2 gives 1.5, kept only if within
  // kSaturationRatioCap, and a negative value draws nothing.
  if (!(limit > 0) || !std::isfinite(value) || !std::isfinite(limit)) return 0;
  return std::clamp(value / limit, 0.0, kSaturationRatioCap);
}

std::array<SaturationBar, kSaturationRows> SaturationBars(const ProjectState& st) {
  // Each row holds a label, a flag choosing between ScalingValue and BrineAnalysis, the index to
  // read, and which antiscalant limit to compare with.
  struct Row {
    const char* label;
    bool scaling;  // a ScalingValue index, else an ion of the concentrate
    int index;
    int limit;  // ScalantIndex of the limit
  };
  static const Row kRows[kSaturationRows] = {
      {nullptr, true, SiLsi, SiLsi},         {"CaSO4", true, SiCaSO4, SiCaSO4},
      {"BaSO4", true, SiBaSO4, SiBaSO4},     {"SrSO4", true, SiSrSO4, SiSrSO4},
      {"Fe", false, Fe, SiFe},               {"Mn", false, Mn, SiMn},
      {"Al", false, Al, SiAl},               {"SiO2", false, SiO2, SiSiO2},
      {"CaPO4", true, SiCaPO4, SiCaPO4},     {"MgOH", true, SiMgOH2, SiMgOH2},
      {"CaCO3", true, SiCcpp, SiCcpp},
  };
  const int r = RecoveryRow(st.Recovery.num());
  const int p = ProductCode(st);
  std::array<SaturationBar, kSaturationRows> bars;
  for (int k = 0; k < kSaturationRows; ++k) {
    const Row& row = kRows[k];
    SaturationBar& b = bars[static_cast<size_t>(k)];
    // Only the first row has no fixed label, so its caption follows the concentrate TDS.
    b.label = row.label ? row.label : SaturationIndexLabel(st.BrineTDS.num());
    b.value = row.scaling ? st.ScalingValue(r, row.index).num() : st.BrineAnalysis[row.index].num();
    // With product code 0 every limit is 0, so every ratio and bar is 0.
    b.limit = p ? st.AntiscalantData(p, row.limit, TermHighest) : 0;
    b.ratio = SaturationRatio(b.value, b.limit);
  }
  return bars;
}

// Row k starts 3.5 % further down than row k-1, so the eleventh row (k = 10) starts at 0.38.
double RowTop(int k) { return 0.03 + 0.035 * k; }

// A ratio of 0 ends at kAxisLeft and a ratio equal to the cap ends at kAxisRight.
double BarEnd(double ratio) { return kAxisLeft + (kAxisRight - kAxisLeft) * ratio / kSaturationRatioCap; }

// Six equal steps span the axis, so steps 0 to 6 match the seven entries of AxisLabels.
double AxisPosition(int step) { return kAxisLeft + (kAxisRight - kAxisLeft) / 6 * step; }

const std::array<std::string, 7>& AxisLabels() {
  static const std::array<std::string, 7> kLabels = {"0%",  "20%",  "40%", "60%",
                                                     "80%", "100%", "120%"};
  return kLabels;
}

std::vector<std::string> GraphProductChoiceLines(const ProjectState& st, const BuiltinTables& t) {
  const ProductFigures f = ComputeProductFigures(st, t);
  const int p = ProductCode(st);
  const double conc = st.AntiscalantTankConc.num();
  const std::string name = p ? t.AntiscalantName[p] : std::string();
  // When the product figures are not workable, the dose is shown as the placeholder "XX ppm".
  const std::string dose = f.workable ? F2(f.feedDose) + "ppm" : "XX ppm";
  std::string rate, usage;
  // Only the European region shows litres per hour and kilograms; every other region gets US
  // gallons per day and pounds.
  if (st.Region == kRegionEurope) {
    rate = F2(f.solutionRate) + " l/hour";
    usage = F2(f.dailyProduct) + " kg per day";
  } else {
    rate = F2(UsGallonsPerDay(f.solutionRate)) + "USGPD";
    usage = F2(kPoundsPerKg * f.dailyProduct) + " lb per day";
  }
  return {
      // Two blanks, as on the projection page: the tab after this long
      // caption would leave the value all but touching it.
      "Tarox Choice:" + Tabs(3) + name + Tabs(3) + "Dosed Solution Strength:  " +
          FormatNumber(conc, "0") + "%" + CR,
      "Dosage:" + Tabs(3) + dose + Tabs(3) + "Pump Rate:" + Tabs(1) + rate + CR,
      "Usage:" + Tabs(3) + usage + CR,
  };
}

std::optional<std::string> AcidDosingText(const ProjectState& st) {
  const double correction = st.PhCorrection.num();
  // A correction that is zero, negative or NaN means no acid is dosed, so no acid text is printed.
  if (!(correction > 0)) return std::nullopt;
  const PhDoseTexts d = PhCorrectionDoseTexts(st);
  return "Chemical choice:" + Tabs(2) + d.chemical + CR + "Dosage:" + Tabs(3) + d.amount;
}

}  // namespace scl::report

#include "dosing/coagulant_model.h"

#include <algorithm>

#include "core/enums.h"
#include "core/numtext.h"
#include "dosing/dosing_sets.h"

namespace scl {

namespace {

struct DoseRow {
  int16_t product;
  double min, avg, max;
};

// Typical figures by source 0..6.
constexpr DoseRow kTypical[7] = {
    {0, 0, 0, 0},       // Unknown
    {1, 0.1, 0.5, 2},   // Well Water
    {4, 0.5, 2, 4},     // Open Seawater
    {1, 0.1, 1, 3},     // Municipal Supply
    {2, 1, 2, 5},       // Surface Water
    {4, 0.5, 4, 6},     // Treated Effluent
    {4, 1, 6, 10},      // Waste Water
};

// Estimates by source 1..6 (row 0 unused) and test A, B, C.
constexpr DoseRow kEstimate[7][3] = {
    {},
    {{1, 0.1, 1, 5}, {1, 0.1, 1, 5}, {4, 0.5, 2, 5}},     // Well Water
    {{1, 0.1, 0.5, 3}, {2, 1, 2, 5}, {4, 2, 4, 5}},       // Open Seawater
    {{1, 0.1, 1, 3}, {1, 0.1, 1, 3}, {4, 0.2, 2, 5}},     // Municipal Supply
    {{1, 1, 2, 5}, {2, 0.5, 2, 5}, {4, 2, 4, 10}},        // Surface Water
    {{2, 0.5, 2, 5}, {2, 1, 4, 10}, {4, 1, 5, 10}},       // Treated Effluent
    {{2, 0.5, 2, 5}, {2, 1, 4, 10}, {4, 1, 5, 10}},       // Waste Water
};

void Apply(ProjectState& s, const DoseRow& r) {
  s.CoagulantProduct = r.product;
  s.CoagulantDose[1] = r.min;
  s.CoagulantDose[2] = r.avg;
  s.CoagulantDose[3] = r.max;
}

double FlowUnitFactor(int unit) { return FlowToM3PerHour(1.0, unit); }

}  // namespace

const std::array<std::string, 7>& CoagulantWaterSources() {
  static const std::array<std::string, 7> names = {
      "Unknown",       "Well Water",       "Open Seawater", "Municipal Supply",
      "Surface Water", "Treated Effluent", "Waste Water"};
  return names;
}

const std::array<std::string, 5>& CoagulantProductEntries() {
  static const std::array<std::string, 5> names = {
      "No Coagulant", "Floccor 6300", "Floccor 6400", "Floccor 6500", "Floccor 6600"};
  return names;
}

std::string CoagulantProductName(int code) {
  if (code < 1 || code > 4) return {};
  return CoagulantProductEntries()[static_cast<size_t>(code)];
}

CoagulantWarning ApplyCoagulantDoseTable(ProjectState& s, int turbidity, int colour) {
  const int source = s.WaterSourceIndex;
  switch (s.CoagulantMode) {
    case CoagulantTypical:
      if (source >= 0 && source <= 6) Apply(s, kTypical[source]);
      return CoagulantWarning::Hidden;
    case CoagulantEstimate: {
      // Three tests, each on its own; with both lists chosen exactly one
      // holds, and the last one that holds decides.
      const bool tests[3] = {turbidity == 0 && colour == 0, turbidity == 1 && colour == 0,
                             turbidity == 2 || colour == 1};
      CoagulantWarning warning = CoagulantWarning::Unchanged;
      for (int k = 0; k < 3; ++k) {
        if (!tests[k]) continue;
        if (source >= 1 && source <= 6) Apply(s, kEstimate[source][k]);
        warning = k == 2 ? CoagulantWarning::Shown : CoagulantWarning::Hidden;
      }
      return warning;
    }
    case CoagulantOwnChoice:
      return CoagulantWarning::Hidden;
    default:
      return CoagulantWarning::Unchanged;
  }
}

bool CoagulantsAlikeForProjection(int a, int b) { return (a == 1) == (b == 1); }

std::optional<std::string> TypicalCoagulantText(int source) {
  if (source < 0 || source > 6) return std::nullopt;
  if (source == 0) return std::string("No Coagulant ");
  const DoseRow& r = kTypical[source];
  return "Typical coagulant application is " + NumberText(r.avg) + "mg/l of " +
         CoagulantProductName(r.product);
}

// ---------------------------------------------------------------- window figures

std::optional<double> CoagulantFeedFlow(const ProjectState& s) {
  const double recovery = s.Recovery.num();
  if (!(recovery > 0)) return std::nullopt;
  return 100.0 * s.PermeateFlow.num() / recovery;
}

std::string CoagulantFlowUnitName(const ProjectState& s) {
  if (s.FlowUnit < 0 || s.FlowUnit > 8) return {};
  return s.FlowUnitNames[s.FlowUnit];
}

CoagulantFlowTexts CoagulantFlows(const ProjectState& s, double lossPct) {
  const auto f = CoagulantFeedFlow(s);
  if (!f) return {};
  return {FormatNumber(*f, "0.00"),
          FormatNumber(*f * (1 + lossPct / 100.0), "0.00") + CoagulantFlowUnitName(s)};
}

std::optional<std::array<double, 3>> CoagulantPumpRatesLph(const ProjectState& s,
                                                           const BuiltinTables& t, int strength) {
  const auto f = CoagulantFeedFlow(s);
  const int product = s.CoagulantProduct;
  if (!f || strength <= 0 || product < 0 || product > 5) return std::nullopt;
  const double sg = t.CoagulantSG[product];
  if (!(sg > 0)) return std::nullopt;
  return CoagulantSolutionRates(s, sg, strength);
}

CoagulantRateView CoagulantRates(const ProjectState& s, const BuiltinTables& t, int strength) {
  CoagulantRateView v;
  const bool us = s.UnitSystem == UnitsUS;
  v.heading = us ? kPumpRateHeadingUS : kPumpRateHeadingMetric;
  v.shown = s.CoagulantProduct > 0;
  if (!v.shown) return v;
  std::array<std::string, 3> texts;
  if (const auto rates = CoagulantPumpRatesLph(s, t, strength)) {
    for (size_t i = 0; i < 3; ++i)
      texts[i] = FormatNumber(us ? UsGallonsPerDay((*rates)[i]) : (*rates)[i], "0.000");
  }
  // Without a feed flow the rates cannot be formed: the cells are cleared
  // rather than left showing figures of an earlier design.
  v.rates = texts;
  return v;
}

// ---------------------------------------------------------------- report section

CoagulantReport CoagulantReportFigures(const ProjectState& s) {
  constexpr char CR = '\r';
  CoagulantReport r;
  const std::string unit = CoagulantFlowUnitName(s);
  // The windows keep the strength within 5..100 and the pumps at 1 or more.
  // A strength of 0 (or below) leaves nothing to divide by: the rates read
  // "n/a" rather than figures of a strength nobody chose; above 100 reads as
  // the window would store it.
  const int strength = std::min<int>(s.CoagulantTankConc, 100);
  const bool strengthKnown = strength > 0;
  r.strength = strength;
  r.pumps = std::max<int>(s.PumpCount[PumpCoagulant], 1);
  // Without a recovery above 0 there is no feed flow: its figures read "n/a".
  const std::optional<double> feedFlow = CoagulantFeedFlow(s);
  const double feed = feedFlow.value_or(0.0);
  r.designed = feedFlow && strengthKnown;
  auto flowText = [&](double factor) {
    return feedFlow ? FormatNumber(feed * factor, "0.00") + unit : std::string("n/a");
  };
  const double lossFactor = 1 + s.FilterLossPct / 100.0;
  const double ff = FlowUnitFactor(s.FlowUnit);

  std::string& o = r.opening;
  // A blank between each label and its text, none after a label alone.
  auto labelled = [](const char* label, const std::string& text) {
    return label + (text.empty() ? std::string() : " " + text);
  };
  // The source as the plant information names it (typed or picked), as every page does.
  o += labelled("Water Source :", s.WaterSourceText.text()) + CR;
  o += labelled("Coagulant Selected:", CoagulantProductName(s.CoagulantProduct)) + CR + CR;
  switch (s.CoagulantMode) {
    case CoagulantTypical:
      o += "The coagulant selection and dose rate has been based on typical figures for this "
           "type of water.";
      break;
    case CoagulantEstimate:
      o += "The coagulant selection and dose rate has been based on typical figures for this "
           "water source, color and turbidity.";
      break;
    case CoagulantOwnChoice:
      o += "The coagulant selection and dose rate has been manually entered.";
      break;
    default:
      break;
  }
  o += std::string(2, CR);
  o += "The average coagulant dose has been set at " + NumberText(s.CoagulantDose[2]) + "mg/l." + CR;
  o += "The minimum coagulant dose has been set at " + NumberText(s.CoagulantDose[1]) + "mg/l." + CR;
  o += "The maximum coagulant dose has been set at " + NumberText(s.CoagulantDose[3]) + "mg/l." + CR;
  o += std::string(2, CR);
  o += "The feed flow rate to the RO system is " + flowText(1) + CR;
  o += "A loss of " + std::to_string(s.FilterLossPct) +
       "% has been allowed across the media filters, therefore the average feed flow to the RO "
       "will be " +
       flowText(lossFactor) + CR + CR;
  if (strength < 100)
    o += "The coagulant will be diluted to a strength of " + std::to_string(strength) +
         "% w/v on site." + CR + CR;

  // k(i): kg/h at each dose, with the filter loss added to the feed flow.
  std::array<double, 4> k{};
  for (int i = 1; i <= 3; ++i) k[i] = s.CoagulantDose[i] * lossFactor * feed * ff / 1000;
  // The pump rates are those of the coagulant window and the dosing summary:
  // litres of solution, the product's specific gravity taken in.
  const int product = s.CoagulantProduct;
  const double sg = product >= 1 && product <= 4 ? Tables().CoagulantSG[product] : 0.0;
  r.designed = r.designed && sg > 0;
  const std::array<double, 3> solution =
      r.designed ? CoagulantSolutionRates(s, sg, strength) : std::array<double, 3>{};
  const std::array<double, 3> asDelivered =
      r.designed ? CoagulantSolutionRates(s, sg, 100) : std::array<double, 3>{};

  const bool metric = s.Region == kRegionEurope;
  auto row = [](const std::array<std::string, 5>& cells) {
    std::string t = kCoagulantTableFormat;
    for (size_t i = 0; i < cells.size(); ++i) t += (i ? "|" : "") + cells[i];
    return t + ";";
  };
  r.tableRows[0] = row({" ", "Dose", "Pump Rate", "Useage", " "});
  for (int i = 1; i <= 3; ++i) {
    const double daily = 24 * k[i];
    std::string rate = "n/a", usage = "n/a";
    if (metric) {
      if (r.designed) rate = FormatNumber(solution[static_cast<size_t>(i - 1)], "0.00") + " l/hour";
      if (feedFlow) usage = FormatNumber(daily, "0.00") + " kg/day";
    } else {
      if (r.designed) rate = FormatNumber(UsGallonsPerDay(solution[static_cast<size_t>(i - 1)]), "0.00") + " USGPD";
      if (feedFlow) usage = FormatNumber(kPoundsPerKg * daily, "0.00") + "lb/day";
    }
    r.tableRows[static_cast<size_t>(i)] =
        row({" ", NumberText(s.CoagulantDose[i]) + "mg/l", rate, usage, " "});
  }

  r.groups = {{{"Maximum Dose.", asDelivered[2]}, {"Average Dose.", asDelivered[1]}, {"Minimum Dose.", asDelivered[0]}}};
  return r;
}

}  // namespace scl

/*
 * Works out dechlorination figures from the project state: the flow to treat, the window's
 * dosing-pump rate from its live control values, and the report section's figures and texts.
 * DechlorFlow is the shared base. It takes the RO feed flow and adds the filter loss when dosing
 * is before the media filters. DechlorSolutionRate and DechlorSection both convert that flow to
 * m3/h and divide by 0.3 for Vodovizav 30. DechlorSectionTexts then formats DechlorSection's
 * figures into lines ended by carriage returns; the state is only read.
 */
#include "dosing/dechlor_model.h"

#include <array>

#include "core/numtext.h"
#include "core/ranges.h"
#include "dosing/biocide_model.h"

namespace scl {

namespace {

// Indexed by product code, none, Vodovizav 30 and the powder in that order.
constexpr std::array<const char*, kDechlorProductCount> kItems = {
    "No dechlorination", "Vodovizav 30", "Sodium Metabisulphite Powder"};

// Vodovizav 30 is delivered as a 30 % solution.
constexpr double kVodovizavStrength = 0.3;

}  // namespace

std::string DechlorListItem(int code) {
  // A negative or too large code gives an empty item instead of reading past the array.
  if (code < 0 || code >= kDechlorProductCount) return {};
  return kItems[static_cast<size_t>(code)];
}

double DechlorProductFactor(int product) {
  // Example: Vodovizav gives 1 / 0.3 ≈ 3.33, so 1 kg of bisulphite needs 3.33 kg of product; every
  // other code, none included, gives 1.
  return product == kDechlorVodovizav ? 1.0 / kVodovizavStrength : 1.0;
}

int DechlorMaxStrength(int entry) {
  // The powder has its own tank-strength range; every other entry, none and -1 included, uses the
  // general one. The upper bound is truncated to int.
  return static_cast<int>(
      RangeOf(entry == kDechlorPowder ? RangeId::DechlorPowderTankStrength : RangeId::DechlorTankStrength).high);
}

std::optional<double> DechlorFlow(const ProjectState& s, int point) {
  std::optional<double> q = RoFeedFlow(s);
  // Only the before-filters point adds the loss: a feed of 133.33 with a 5 % loss gives 140.00. A
  // missing feed flow stays nullopt.
  if (q && point == kDechlorBeforeFilters) *q *= 1.0 + s.FilterLossPct / 100.0;
  return q;
}

std::string FlowUnitName(const ProjectState& s) {
  if (!s.FlowUnitNames.inRange(s.FlowUnit)) return {};
  return s.FlowUnitNames[s.FlowUnit];
}

std::string DechlorFlowText(const ProjectState& s, int point) {
  const std::optional<double> q = DechlorFlow(s, point);
  // "n/a" stands alone: a unit after it would read as part of the word.
  return q ? FormatNumber(*q, "0.00") + FlowUnitName(s) : std::string("n/a");
}

std::optional<double> DechlorSolutionRate(const ProjectState& s, const DechlorRateInputs& in) {
  const std::optional<double> q = DechlorFlow(s, in.point);
  // The negated comparison also rejects a NaN strength, not only zero or a negative one.
  if (!q || !(in.strength > 0.0)) return std::nullopt;
  // Example: 100 m3/h, 1 mg/l chlorine, ratio 2 and a 10 % tank give 100 x 1 x 2 x 10 / 1000 = 2,
  // then 6.67 for Vodovizav 30.
  double rate = FlowToM3PerHour(*q, s.FlowUnit) * in.chlorine * in.ratio * (100.0 / in.strength) /
                1000.0;
  if (in.entry == kDechlorVodovizav) rate /= kVodovizavStrength;
  return rate;
}

std::string DechlorPumpRateText(const ProjectState& s, const DechlorRateInputs& in) {
  const std::optional<double> rate = DechlorSolutionRate(s, in);
  if (!rate) return "n/a";
  // Only UnitsUS switches to USGPD; any other unit system shows litres per hour.
  if (s.UnitSystem == UnitsUS) return FormatNumber(UsGallonsPerDay(*rate), "0.00") + " USGPD";
  return FormatNumber(*rate, "0.00") + " litres/hour";
}

std::string DechlorRatioText(double ratio) {
  return NumberText(ratio) + "mg/l per 1mg/l free Cl2";
}


DechlorSectionFigures DechlorSection(const ProjectState& s) {
  DechlorSectionFigures f;
  f.metric = s.UnitSystem == UnitsMetric;
  f.flow = DechlorFlow(s, s.DechlorPoint);
  // The dose is worked out even without a flow, so the opening text can always show it.
  f.dose = s.DechlorRatio * s.FreeChlorine;
  if (f.flow) {
    // Example: a dose of 2 mg/l on 100 m3/h gives r = 0.2 kg/h and daily = 4.8 kg.
    double r = f.dose * FlowToM3PerHour(*f.flow, s.FlowUnit) / 1000.0;
    if (s.DechlorProduct == kDechlorVodovizav) r /= kVodovizavStrength;
    f.rate = r;
    f.daily = 24.0 * r;
  }
  const double tank = s.DechlorTankConc;
  // The pump rate needs both a rate and a tank strength above 0; the 100 / tank step turns pure
  // product into tank solution.
  if (f.rate && tank > 0.0)
    f.pumpRate = f.metric ? *f.rate * 100.0 / tank : UsGallonsPerDay(*f.rate * 100.0 / tank);
  // usage follows daily, so it is nullopt exactly when the flow is.
  if (f.daily) f.usage = f.metric ? *f.daily : kPoundsPerKg * *f.daily;
  return f;
}

namespace {

// Every line of the section text ends with this carriage return alone, with no line feed.
constexpr char kCR = '\r';

std::string Fixed2(const std::optional<double>& v) {
  return v ? FormatNumber(*v, "0.00") : std::string("n/a");
}

// A figure with its unit, or "n/a" alone.
std::string Fixed2(const std::optional<double>& v, const std::string& unit) {
  return v ? FormatNumber(*v, "0.00") + unit : std::string("n/a");
}

}  // namespace

DechlorSectionText DechlorSectionTexts(const ProjectState& s) {
  const DechlorSectionFigures f = DechlorSection(s);
  const std::string n = FlowUnitName(s);
  DechlorSectionText t;
  std::string& o = t.opening;
  o += "The feed water contains " + NumberText(s.FreeChlorine) + "mg/l of free chlorine." + kCR +
       kCR;
  o += "A ratio of " + NumberText(s.DechlorRatio) +
       "mg of sodium bisulphite to 1mg/l of free chlorine has been selected." + kCR;
  o += "Therefore " + FormatNumber(f.dose, "0.00") +
       "mg/l of sodium bisulphite will be required." + kCR + kCR;
  const std::string plant = " With a permeate flowrate of " + s.PermeateFlow.text() + n +
                            " and a system recovery of " + s.Recovery.text();
  // A dosing point other than before or after the filters adds no flow sentence, leaving only the
  // two line ends.
  if (s.DechlorPoint == kDechlorBeforeFilters)
    o += "The water will be dechlorinated before the media filters." + plant +
         "%, and allowing for a water loss across the filters of " +
         std::to_string(s.FilterLossPct) + "%, the flowrate to be dechlorinated is " +
         Fixed2(f.flow, n);
  else if (s.DechlorPoint == kDechlorAfterFilters)
    o += "The water will be dechlorinated after the media filters." + plant +
         "% the flowrate to be dechlorinated is " + Fixed2(f.flow, n);
  o += std::string(2, kCR);
  if (s.DechlorProduct == kDechlorVodovizav) o += "The system will use Vodovizav 30.";
  else if (s.DechlorProduct == kDechlorPowder)
    o += "The system will use a solution of sodium metabisulphite.";
  o += std::string(2, kCR);
  // A full-strength tank (100 % or more) gets no dilution sentence and skips its three line ends
  // too.
  if (s.DechlorTankConc < 100)
    o += "The delivered product will be diluted to a strength of " +
         std::to_string(s.DechlorTankConc) + "% w/v on site." + std::string(3, kCR);

  // Any product other than Vodovizav 30, none included, is named as the powder in the usage text.
  const std::string product =
      s.DechlorProduct == kDechlorVodovizav ? "Vodovizav 30." : "Sodium metabisulphite powder.";
  if (f.metric) {
    t.pumpRate = Fixed2(f.pumpRate, " l/hour") + kCR;
    t.usage = f.usage ? Fixed2(f.usage) + " kg per day of " + product : std::string("n/a");
  } else {
    t.pumpRate = Fixed2(f.pumpRate, "USGPD") + kCR;
    t.usage = f.usage ? Fixed2(f.usage) + " lb per day of " + product : std::string("n/a");
  }
  t.usage += std::string(2, kCR);
  // designRate is r before the tank dilution, but it is set only when a pump rate exists, that is
  // with a flow and a tank strength above 0.
  if (f.pumpRate) t.designRate = f.rate;
  return t;
}

}  // namespace scl

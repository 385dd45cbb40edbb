/*
 * Holds the biocide rules and texts that the biocide window and the reports share. Product codes
 * are indices into the list items, and water sources are indices into the source names. Choosing a
 * product or applying a recommendation writes its programme into ProjectState. The other functions
 * only read the state. Intermittent schedules are checked by BiocideScheduleDoses before any rate
 * or daily amount is formed. BiocideSection gathers the figures, which may each be absent when the
 * feed flow, tank strength or gravity cannot be known. BiocideSectionTexts turns those figures
 * into report text.
 */
#include "dosing/biocide_model.h"

#include <array>
#include <cmath>

#include "core/numtext.h"
#include "core/tables.h"
#include "dosing/dosing_sets.h"
#include "entry/feed_water.h"

namespace scl {

namespace {

// A product's code is its index in the list.
constexpr std::array<const char*, kBiocideProductCount> kListItems = {
    "No Biocide", "Biozan KQ5", "Biozan KQ20", "Biozan MT2"};

constexpr std::array<const char*, kWaterSourceNames> kSources = {
    "Unknown",       "Well Water",       "Open Seawater", "Municipal Supply",
    "Surface Water", "Treated Effluent", "Waste Water"};

constexpr int kSourceTreatedEffluent = 5;

// Days between applications by source (rows 0..6) and temperature band
// (below 12, 12 to below 25, 25 and above); 0 means no recommendation.
constexpr int kDays[kWaterSourceNames][3] = {
    {0, 0, 0},     // Unknown
    {0, 0, 0},     // Well Water
    {14, 10, 3},   // Open Seawater
    {30, 30, 14},  // Municipal Supply
    {14, 7, 4},    // Surface Water
    {7, 3, 1},     // Treated Effluent
    {7, 3, 1},     // Waste Water
};

bool metricRegion(const ProjectState& s) { return s.Region == kRegionEurope; }

}  // namespace

std::string BiocideListItem(int code) {
  if (code < 0 || code >= kBiocideProductCount) return {};
  return kListItems[static_cast<size_t>(code)];
}

std::string BiocideProductName(int code) {
  // Codes outside KQ5 to MT2, including the list's "No Biocide" entry, give an empty name, so no
  // product is named.
  if (code < kBiocideKQ5 || code > kBiocideMT2) return {};
  return kListItems[static_cast<size_t>(code)];
}

std::optional<int> BiocideCodeForItem(std::string_view text) {
  for (int i = 0; i < kBiocideProductCount; ++i)
    if (text == kListItems[static_cast<size_t>(i)]) return i;
  return std::nullopt;
}

std::optional<BiocideProductRule> BiocideRuleFor(int code) {
  switch (code) {
    // KQ5 and KQ20 are dosed intermittently and undiluted, at 200 and 50 mg/l. MT2 is neither, at
    // 3 mg/l.
    case kBiocideKQ5: return BiocideProductRule{200, true, true};
    case kBiocideKQ20: return BiocideProductRule{50, true, true};
    case kBiocideMT2: return BiocideProductRule{3, false, false};
    default: return std::nullopt;
  }
}

bool BiocideIsUndiluted(int code) { return code == kBiocideKQ5 || code == kBiocideKQ20; }

std::optional<double> BiocideGravity(int code) {
  const auto& sg = Tables().BiocideSG;
  if (!sg.inRange(code)) return std::nullopt;
  const double g = sg[code];
  // A gravity that is zero, negative or not a number counts as unknown.
  if (!(g > 0.0)) return std::nullopt;
  return g;
}

void ChooseBiocideProduct(ProjectState& s, int code) {
  if (code < 0 || code >= kBiocideProductCount) return;
  s.BiocideProduct = static_cast<int16_t>(code);
  const std::optional<BiocideProductRule> rule = BiocideRuleFor(code);
  if (!rule) return;
  // The intermittent case is stored as the number 1, the continuous case as a Boolean false. Both
  // read the same through truthy and num.
  s.BiocideIntermittent = rule->intermittent ? Value(1) : Value::boolean(false);
  s.BiocideDose = rule->dose;
  // Only undiluted products reset the tank to 100 %. MT2 keeps the strength it had.
  if (rule->undiluted) s.BiocideTankConc = 100;
}

std::string WaterSourceName(int index) {
  if (index < 0 || index >= kWaterSourceNames) return {};
  return kSources[static_cast<size_t>(index)];
}

std::optional<BiocideRecommendation> RecommendBiocide(int waterSource,
                                                      const Value& temperatureC) {
  if (waterSource < 0 || waterSource >= kWaterSourceNames) return std::nullopt;
  const double t = temperatureC.num();
  // Temperatures below 12 fall in band 0, from 12 to below 25 in band 1, and 25 and above in band
  // 2. An empty temperature counts as 0, so it falls in band 0.
  const int band = t < 25.0 ? (t < 12.0 ? 0 : 1) : 2;
  BiocideRecommendation r;
  // For example, Surface Water at 20 degrees gives band 1, so one application every 7 days.
  r.days = kDays[waterSource][band];
  if (r.days == 0) {
    r.text = kNoBiocideRecommendation;
    return r;
  }
  r.text = "Apply 50mg/l of Biozan KQ20 for 60 minutes every " + std::to_string(r.days);
  // One day is "day" for treated effluent only; waste water keeps its "days".
  r.text += (r.days == 1 && waterSource == kSourceTreatedEffluent) ? " day" : " days";
  return r;
}

void ApplyRecommendedProgramme(ProjectState& s, int days) {
  // Interval unit 1 is days. Own choice 0 makes the report say the choice rests on the water
  // source and temperature.
  s.BiocideIntervalUnit = 1;
  s.BiocideMinutes = kRecommendedMinutes;
  s.BiocideInterval = days;
  s.BiocideDose = kRecommendedDose;
  s.BiocideProduct = kBiocideKQ20;
  s.BiocideIntermittent = 1;
  s.BiocideTankConc = 100;
  s.BiocideOwnChoice = 0;
}

bool BiocideScheduleDoses(const ProjectState& s) {
  // A continuous programme always passes. An intermittent one needs positive minutes, a positive
  // interval and a unit from 0 to 2, which also keeps the index into kUnitMinutes in range.
  if (!s.BiocideIntermittent.truthy()) return true;
  const int unit = s.BiocideIntervalUnit;
  return s.BiocideMinutes > 0 && s.BiocideInterval.num() > 0 && unit >= 0 && unit <= 2;
}

bool BiocideDoses(const ProjectState& s) {
  return s.BiocideProduct >= kBiocideKQ5 && s.BiocideProduct <= kBiocideMT2 &&
         BiocideScheduleDoses(s);
}

double BiocideDosingShare(const ProjectState& s) {
  if (!BiocideDoses(s)) return 0.0;
  if (!s.BiocideIntermittent.truthy()) return 1.0;
  static constexpr double kUnitMinutes[] = {60, 1440, 10080};
  // For example, 60 minutes every 7 days gives 60 / (7 × 1440), which is about 0.006 of the time.
  return s.BiocideMinutes / (s.BiocideInterval.num() * kUnitMinutes[s.BiocideIntervalUnit]);
}

double BiocideDailyKg(const ProjectState& s, double feedM3h) {
  // mg/l is g per m3, so m3/h × mg/l × 24 / 1000 gives kg per day. For example, 100 m3/h at 50
  // mg/l continuously gives 120 kg.
  return feedM3h * s.BiocideDose * 24 / 1000 * BiocideDosingShare(s);
}

std::optional<double> RoFeedFlow(const ProjectState& s) {
  const double rec = s.Recovery.num();
  if (!(rec > 0.0)) return std::nullopt;
  // Recovery is a percentage. For example, a permeate flow of 75 at 75 % recovery gives a feed of
  // 100 in the same flow unit. A recovery that is not positive gives none.
  return 100.0 * s.PermeateFlow.num() / rec;
}

std::optional<double> BiocideProductFlow(const ProjectState& s, double dose) {
  const std::optional<double> feed = RoFeedFlow(s);
  if (!feed) return std::nullopt;
  // For example, a dose in mg/l times a feed in m3/h divided by 1000 gives kg of product per hour.
  return dose * FlowToM3PerHour(*feed, s.FlowUnit) / 1000.0;
}

std::optional<double> BiocideTankStrength(const ProjectState& s) {
  const double t = s.BiocideTankConc.num();
  if (!(t > 0.0)) return std::nullopt;
  return t;
}

std::string BiocidePumpRateLine(const ProjectState& s, std::string_view doseText, const NumberSeparators& seps) {
  // A dose text that cannot be read counts as 0.
  const double dose = ReadWholeText(doseText, seps).value_or(0.0);
  const std::optional<double> p = BiocideProductFlow(s, dose);
  const std::optional<double> tank = BiocideTankStrength(s);
  const std::optional<double> sg = BiocideGravity(s.BiocideProduct);
  const bool metric = metricRegion(s);
  std::string number = "n/a";
  // The rate is "n/a" unless the feed flow, the tank strength and the gravity are all known.
  if (p && tank && sg) {
    const double r = PlantSolutionRate(s, dose, 1.0, *sg, *tank);
    number = FormatNumber(metric ? r : UsGallonsPerDay(r), "0.00");
  }
  if (metric) return "Pump Rate:  " + number + (number == "n/a" ? "" : " l/hour");
  return "Pump Rate:" + number + (number == "n/a" ? "" : "USGPD") + "\r";
}

BiocideSectionFigures BiocideSection(const ProjectState& s) {
  BiocideSectionFigures f;
  f.metric = metricRegion(s);
  f.feedFlow = RoFeedFlow(s);
  f.rate = BiocideProductFlow(s, s.BiocideDose);
  // Only a value of 0 counts as continuous, and that includes an empty value or a Boolean false.
  f.continuous = s.BiocideIntermittent.num() == 0.0;
  // A continuous programme uses its daily amount; an intermittent one its
  // amount per application, and without minutes or an interval it doses
  // nothing, so it has none.
  if (f.rate && f.continuous) f.perShot = BiocideDailyKg(s, FlowToM3PerHour(*f.feedFlow, s.FlowUnit));
  else if (f.rate && BiocideScheduleDoses(s)) f.perShot = *f.rate * s.BiocideMinutes / 60.0;
  // The rates the biocide window and the dosing summary show: litres of
  // solution, the product's specific gravity taken in.
  const std::optional<double> tank = BiocideTankStrength(s);
  const std::optional<double> sg = BiocideGravity(s.BiocideProduct);
  if (f.rate && tank && sg) {
    const double lph = PlantSolutionRate(s, s.BiocideDose, 1.0, *sg, *tank);
    f.pumpRate = f.metric ? lph : UsGallonsPerDay(lph);
    // This is the same rate with the product taken at full strength, as delivered.
    f.asDelivered = PlantSolutionRate(s, s.BiocideDose, 1.0, *sg, 100.0);
  }
  // Outside Europe the amount is shown in pounds.
  if (f.perShot) f.usage = f.metric ? *f.perShot : kPoundsPerKg * *f.perShot;
  return f;
}

namespace {

constexpr char kCR = '\r';

// A figure with its unit, or "n/a" alone.
std::string Fixed2(const std::optional<double>& v, const std::string& unit) {
  return v ? FormatNumber(*v, "0.00") + unit : std::string("n/a");
}

}  // namespace

BiocideSectionText BiocideSectionTexts(const ProjectState& s) {
  const BiocideSectionFigures f = BiocideSection(s);
  const std::string product = BiocideProductName(s.BiocideProduct);
  BiocideSectionText t;
  std::string& o = t.opening;
  // A blank between each label and its text, none after a label alone.
  auto labelled = [](const char* label, const std::string& text) {
    // For example, an empty text gives "Water Source :" with no trailing blank.
    return label + (text.empty() ? std::string() : " " + text);
  };
  // The source as the plant information names it (typed or picked), as every page does.
  o += labelled("Water Source :", s.WaterSourceText.text()) + kCR;
  o += labelled("Biocide Selected:", product) + kCR + kCR;
  o += BiocideChoiceSentence(s.BiocideOwnChoice) + kCR + kCR;
  o += "A dose of " + std::to_string(s.BiocideDose) + "mg/l of " + product +
       " has been recommended." + kCR;
  if (s.BiocideIntermittent.num() == 0.0)
    o += "This should be applied continuously.";
  else if (!BiocideScheduleDoses(s))
    o += "No dosing time and interval have been set.";
  else
    o += "This should be applied for " + std::to_string(s.BiocideMinutes) + " minutes every " +
         s.BiocideInterval.text() + BiocideIntervalUnitText(s.BiocideIntervalUnit);
  o += std::string(2, kCR);
  const std::string unit =
      s.FlowUnitNames.inRange(s.FlowUnit) ? s.FlowUnitNames[s.FlowUnit] : std::string();
  o += "The feed flow rate to the RO system is " + Fixed2(f.feedFlow, unit) + kCR + kCR;
  // The dilution sentence appears only below 100 %.
  if (s.BiocideTankConc.num() < 100)
    o += "The biocide will be diluted to a strength of " + s.BiocideTankConc.text() +
         "% on site." + kCR + kCR;

  const char* per = f.continuous ? " per day." : " per application.";
  if (f.metric) {
    t.pumpRate = Fixed2(f.pumpRate, " l/hour") + kCR;
    t.usage = Fixed2(f.usage, std::string(" kg") + per);
  } else {
    t.pumpRate = Fixed2(f.pumpRate, "USGPD") + kCR;
    t.usage = Fixed2(f.usage, std::string(" lb") + per);
  }
  t.usage += std::string(2, kCR);
  t.designRate = f.asDelivered;
  t.strength = s.BiocideTankConc.num();
  return t;
}

std::string BiocideChoiceSentence(const Value& ownChoice) {
  // Values other than 0 and 1 give an empty sentence.
  const double v = ownChoice.num();  // empty counts as 0
  if (v == 0.0)
    return "The biocide selection and dose rate has been based on the water source and "
           "temperature.";
  if (v == 1.0) return "The biocide selection and dose rate have been manually set.";
  return {};
}

std::optional<std::string> BiocideScheduleRefusal(double minutes, double interval, int intervalUnit) {
  // Unit 0 is hours, 2 is weeks, and any other unit counts as days. For example, 90 minutes every
  // 1 hour is refused because 60 < 90. An interval exactly as long as the dosing time is allowed.
  const double perUnit = intervalUnit == 0 ? 60.0 : intervalUnit == 2 ? 10080.0 : 1440.0;
  if (!(interval * perUnit < minutes)) return std::nullopt;
  return "The dosing interval must be at least the dosing time: " + NumberText(minutes) + " minutes every " +
         NumberText(interval) + BiocideIntervalUnitText(intervalUnit) + " would dose for longer than the interval";
}

std::string BiocideIntervalUnitText(int unit) {
  switch (unit) {
    case 0: return " hours";
    case 1: return " days";
    case 2: return " weeks";
    // An unknown unit adds no word after the number.
    default: return {};
  }
}

}  // namespace scl

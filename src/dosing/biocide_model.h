#pragma once
// The plant's online biocide programme: which product is dosed into the RO
// feed, at which dose, continuously or in intermittent shots, and to which
// strength it is diluted in its tank; the recommended programme worked out
// from the raw-water source and the feed temperature; the dosing-pump rate
// and the figures of the report's biocide section.
//
// The programme lives in the project state:
//   BiocideProduct       0 none, 1 "Biozan KQ5", 2 "Biozan KQ20", 3 "Biozan MT2"
//   BiocideDose          whole mg/l of the product as supplied, on the RO feed flow
//   BiocideIntermittent  0 (or false, or empty) continuous, 1 intermittent
//   BiocideMinutes       minutes of one intermittent application
//   BiocideInterval      one application every this many BiocideIntervalUnit
//                        (a number, or the typed text of one: read it with num())
//   BiocideIntervalUnit  0 hours, 1 days, 2 weeks
//   BiocideTankConc      % w/v in the dosing tank, 5..100 (100 undiluted)
//   BiocideOwnChoice     0 the recommended programme, 1 the user's own settings
// Readers take the variables as they stand; nothing here has to run first.
#include <optional>
#include <string>
#include <string_view>

#include "core/ranges.h"
#include "core/state.h"
#include "core/value.h"

namespace scl {

// ---- Products
inline constexpr int kBiocideNone = 0, kBiocideKQ5 = 1, kBiocideKQ20 = 2, kBiocideMT2 = 3;
inline constexpr int kBiocideProductCount = 4;  // list items, codes 0..3

// The window's product list item for a code 0..3 ("No Biocide", "Biozan KQ5",
// "Biozan KQ20", "Biozan MT2"); "" for any other code.
std::string BiocideListItem(int code);
// The product's own name for a code 1..3; "" for none or any other code (what
// the report and the summaries print).
std::string BiocideProductName(int code);
// The code of a list item's exact text, nullopt for any other text.
std::optional<int> BiocideCodeForItem(std::string_view text);

// What choosing a product sets: its dose and mode; KQ5 and KQ20 are dosed
// undiluted, so their tank strength is fixed at 100 %.
struct BiocideProductRule {
  int dose = 0;             // mg/l
  bool intermittent = false;
  bool undiluted = false;   // tank strength fixed at 100 %
};
// The rule of a code 1..3; nullopt for "No Biocide" and any other code (they
// leave dose, mode and tank strength as they are).
std::optional<BiocideProductRule> BiocideRuleFor(int code);
// True for the products that are never diluted (KQ5, KQ20).
bool BiocideIsUndiluted(int code);

// The note shown in place of the tank-strength control for those products.
inline constexpr const char* kBiocideDilutionNote =
    "Dilution of Biozan KQ5 and Biozan KQ20 is not recommended. Please contact your Orlena "
    "representative for information";

// Specific gravity, kg/l, of a product code (BiocideSG); nullopt when the
// code lies outside the table or its gravity is not above 0.
std::optional<double> BiocideGravity(int code);

// Applies the product rules of a chosen product to the state: product, mode,
// dose and, for KQ5/KQ20, tank strength 100. "No Biocide" stores only the
// product. A code outside 0..3 changes nothing. Does not touch
// BiocideOwnChoice (the caller decides).
void ChooseBiocideProduct(ProjectState& s, int code);

// ---- Water sources
inline constexpr int kWaterSourceNames = 7;
// "Unknown", "Well Water", "Open Seawater", "Municipal Supply", "Surface
// Water", "Treated Effluent", "Waste Water" for 0..6; "" for any other index.
std::string WaterSourceName(int index);

// ---- Recommendation
inline constexpr int kRecommendedDose = 50;      // mg/l of Biozan KQ20
inline constexpr int kRecommendedMinutes = 60;
inline constexpr const char* kNoBiocideRecommendation = "No Biocide Recommendation. ";

struct BiocideRecommendation {
  int days = 0;      // 0: no recommendation for this source
  std::string text;  // caption of the recommended-programme option
};
// The recommendation for a source 0..6 and a temperature in degrees Celsius
// (empty counts as 0); nullopt for a source outside 0..6, where nothing is
// shown or stored.
std::optional<BiocideRecommendation> RecommendBiocide(int waterSource, const Value& temperatureC);

// Stores the recommended programme of `days` days: 50 mg/l Biozan KQ20 for
// 60 minutes every `days` days, intermittent, undiluted, BiocideOwnChoice 0.
void ApplyRecommendedProgramme(ProjectState& s, int days);

// ---- The schedule
// Whether the programme doses anything at all: a product 1..3, dosed
// continuously or, when intermittent, for minutes above 0 every interval
// above 0 in a known unit (0 hours, 1 days, 2 weeks). A programme that doses
// nothing uses 0 kg and has no figures of its own ("n/a").
bool BiocideDoses(const ProjectState& s);
// The schedule part of that test alone: continuous, or minutes, interval and
// unit that dose.
bool BiocideScheduleDoses(const ProjectState& s);
// The share of the time the biocide is dosed: 1 when continuous, minutes over
// the interval when intermittent, 0 when the programme doses nothing.
double BiocideDosingShare(const ProjectState& s);
// The daily average of product used, kg, at the RO feed flow `feedM3h`
// (m3/h): never rounded, so that every summary derives the same figures.
double BiocideDailyKg(const ProjectState& s, double feedM3h);

// ---- Flows and the pump rate
// The RO feed flow in the plant's unit, 100 x PermeateFlow / Recovery;
// nullopt while Recovery is not above 0.
std::optional<double> RoFeedFlow(const ProjectState& s);

// Product flow in kg/h for a dose in mg/l on the RO feed flow; nullopt while
// the feed flow cannot be worked out.
std::optional<double> BiocideProductFlow(const ProjectState& s, double dose);

// The tank strength, % w/v, when it is above 0 (nullopt otherwise).
std::optional<double> BiocideTankStrength(const ProjectState& s);

// The biocide window's pump-rate line for the dose box's text: the metric
// line "Pump Rate:  0.00 l/hour" when Region is the European one, otherwise
// "Pump Rate:0.00USGPD\r". The text is read as every box reads numbers, with
// the separators given (core/ranges.h); one that is no number counts as a
// dose of 0. "n/a", without a unit, stands for the number when the recovery,
// the tank strength or the product's gravity leaves nothing to divide by.
std::string BiocidePumpRateLine(const ProjectState& s, std::string_view doseText, const NumberSeparators& seps = {});

// ---- The report's biocide section
struct BiocideSectionFigures {
  std::optional<double> feedFlow;   // plant unit
  std::optional<double> rate;       // k, kg/h while dosed
  std::optional<double> perShot;    // kg per application (a = k x minutes / 60), or per day when continuous
  std::optional<double> pumpRate;   // l/hour of solution (metric) or USGPD, as the window shows it
  std::optional<double> asDelivered;  // l/h of the product as delivered (kg/h over its gravity)
  std::optional<double> usage;      // kg (metric) or lb per application, or per day when continuous
  bool metric = true;
  bool continuous = false;
};
BiocideSectionFigures BiocideSection(const ProjectState& s);

// The section's texts, each line ending with a carriage return. A number
// that cannot be worked out (no recovery, no tank strength) reads "n/a".
struct BiocideSectionText {
  std::string opening;   // "Water Source :" down to the dilution sentence
  std::string pumpRate;  // the value after "Pump Rate:", with its line end
  std::string usage;     // the value after "Usage:", with the two closing line ends
  // The rate (l/h of the product as delivered) and strength the dosing pump
  // design block is fed with; nullopt while the pump rate cannot be worked out.
  std::optional<double> designRate;
  double strength = 100;
};
BiocideSectionText BiocideSectionTexts(const ProjectState& s);

// The sentences chosen by a code ("" for any other value).
std::string BiocideChoiceSentence(const Value& ownChoice);
std::string BiocideIntervalUnitText(int unit);  // " hours", " days", " weeks"

// An application lasts no longer than the interval between applications: the
// interval, in its unit (0 hours, 1 days, 2 weeks), is at least the dosing
// time in minutes. The message when it is not, naming both.
std::optional<std::string> BiocideScheduleRefusal(double minutes, double interval, int intervalUnit);

}  // namespace scl

#pragma once
// Dechlorination: the flow to be treated, the dosing-pump rate of the
// dechlorination chemical, the chlorine entry's reading and clean-up, and the
// figures of the report's dechlorination section.
//
// The design lives in the project state:
//   DechlorProduct   0 none, 1 "Vodovizav 30" (a 30 % solution), 2 "Sodium
//                    Metabisulphite Powder"
//   FreeChlorine     mg/l of chlorine in the water to be treated
//   DechlorRatio     mg/l of sodium bisulphite per 1 mg/l of chlorine, 1.8..2.4
//   DechlorPoint     0 dosed before the media filters, 1 after them
//   DechlorTankConc  % w/v in the dosing tank, 5..100, at most 40 for the powder
#include <optional>
#include <string>
#include <string_view>

#include "core/state.h"
#include "entry/refusal.h"

namespace scl {

inline constexpr int kDechlorNone = 0, kDechlorVodovizav = 1, kDechlorPowder = 2;
// Product as supplied per unit of sodium bisulphite: Vodovizav 30 is a 30 %
// solution (1 / 0.3), the powder counts as 100 %. Every summary uses this one
// factor, so that its figures agree.
double DechlorProductFactor(int product);
inline constexpr int kDechlorProductCount = 3;
inline constexpr int kDechlorBeforeFilters = 0, kDechlorAfterFilters = 1;

// The window's list item of a code 0..2; "" for any other code.
std::string DechlorListItem(int code);
// The highest tank strength, %, for a chosen list entry.
int DechlorMaxStrength(int entry);

// The flow to be treated, in the plant's flow unit: the RO feed flow
// 100 x PermeateFlow / Recovery, with the filter loss added when the point is
// before the filters. nullopt while Recovery is not above 0.
std::optional<double> DechlorFlow(const ProjectState& s, int point);
// That flow as "0.00" followed directly by the unit's name ("133.33m3/hour");
// "n/a" in place of the number when there is no flow to show.
std::string DechlorFlowText(const ProjectState& s, int point);

// The name of the plant's flow unit ("" for a unit outside the table).
std::string FlowUnitName(const ProjectState& s);

// What the window's pump rate is worked out from: its controls as they stand.
struct DechlorRateInputs {
  int entry = -1;         // selected list entry; -1 while the list shows typed text
  int point = 1;          // dosing point of the option selected
  double chlorine = 0;    // mg/l, the chlorine box read as a number
  double ratio = 1.8;     // scroll position / 10
  double strength = 100;  // %, tank strength
};
// The solution rate in l/h: Q x C x ratio x (100 / S) / 1000, divided by 0.3
// for "Vodovizav 30"; nullopt while the flow or the strength leaves nothing to
// work with.
std::optional<double> DechlorSolutionRate(const ProjectState& s, const DechlorRateInputs& in);
// The rate label: "0.00 USGPD" in US units (UnitSystem 1), else
// "0.00 litres/hour"; "n/a" in place of the number when there is no rate.
std::string DechlorPumpRateText(const ProjectState& s, const DechlorRateInputs& in);

// The ratio label: the ratio as plain text followed by
// "mg/l per 1mg/l free Cl2" ("2mg/l per 1mg/l free Cl2").
std::string DechlorRatioText(double ratio);


// ---- The report's dechlorination section
struct DechlorSectionFigures {
  std::optional<double> flow;      // Q, plant unit
  double dose = 0;                 // D = ratio x chlorine, mg/l
  std::optional<double> rate;      // r, kg/h (after / 0.3 for Vodovizav 30)
  std::optional<double> daily;     // m = 24 r, kg/day
  std::optional<double> pumpRate;  // l/hour (metric) or USGPD
  std::optional<double> usage;     // kg/day (metric) or lb/day
  bool metric = true;
};
DechlorSectionFigures DechlorSection(const ProjectState& s);

// The section's texts, each line ending with a carriage return; a number that
// cannot be worked out (no recovery, no tank strength) reads "n/a".
struct DechlorSectionText {
  std::string opening;   // "The feed water contains " down to the dilution sentence
  std::string pumpRate;  // the value after "Pump Rate:", with its line end
  std::string usage;     // the value after "Usage:" with the product's name and
                         // the closing line ends
  // The rate r the dosing pump design block is fed with; nullopt while the
  // pump rate cannot be worked out.
  std::optional<double> designRate;
};
DechlorSectionText DechlorSectionTexts(const ProjectState& s);

}  // namespace scl

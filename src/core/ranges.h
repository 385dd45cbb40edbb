#pragma once
// The one table of what every number of the design may hold, and the one
// reader of numbers the user types. Every box the user types a number into,
// the project-file reader and the importers' commit step use it, so that a
// value refused in one place is refused in every other.
#include <optional>
#include <string>
#include <string_view>

namespace scl {

enum class RangeId {
  PermeateFlow,        // the plant's permeate flow, in its flow unit
  TrainCount,
  TemperatureC,        // the feed temperature typed in Celsius ...
  TemperatureF,        // ... or in Fahrenheit
  FeedPh,
  DosedPh,
  CoagulantDose,       // mg/l
  FreeChlorine,        // mg/l
  BiocideDose,         // mg/l, a whole number
  BiocideMinutes,      // a whole number
  BiocideInterval,     // in its unit (hours, days or weeks)
  VesselsPerStage,
  ElementsPerVessel,
  ElementVolume,       // litres per element, a whole number
  CipTankVolume,       // in the unit shown (litres or US gallons)
  CleaningVolume,      // litres
  PipeLength,          // in its unit (feet or metres)
  PipeworkPercent,
  CleansPerYear,
  EnquiryQuantity,
  EnquiryPeriodCount,
  // The further values a project file holds, each as its window keeps it.
  Recovery,                 // whole percent
  FilterLoss,               // whole percent of the RO feed lost across the media filters
  AntiscalantTankStrength,  // percent, in each chemical's dosing tank
  CoagulantTankStrength,
  BiocideTankStrength,
  DechlorTankStrength,
  PhTankStrength,
  PumpCount,                // pumps of one dosing set (the window also keeps it to two a train)
  DechlorRatio,             // mg of bisulphite per mg/l of chlorine
  Count
};

// The dissolved solids a concentrate entered by hand may hold: its ionic
// strength then stays where every activity coefficient and constant of its
// evaluation is a finite number (near 1,000,000 mg/l they overflow).
inline constexpr double kMaxEnteredConcentrateSolids = 500000.0;
inline constexpr const char* kConcentrateSolidsMessage =
    "The total dissolved solids of a concentrate must be below 500,000 mg/l";

// How a value is whole. A count (trains, vessels) refuses a fraction; a whole
// measure (a dose in whole mg/l) takes the nearest whole number, a half going
// to the even neighbour.
enum class WholeKind { No, Count16, Count32, Measure16, Measure32 };

struct NumberRange {
  const char* what;      // "The number of trains", for the message
  double low, high;
  bool aboveLow;         // true: the low end itself is refused ("above 0")
  WholeKind whole;
  const char* unit;      // after the high end in the message, or ""
};

const NumberRange& RangeOf(RangeId id);

// The temperature's range in its unit ("C", any other unit is Fahrenheit).
RangeId TemperatureRange(std::string_view unit);

// "The number of trains must be a whole number from 1 to 100".
std::string RangeMessage(RangeId id);

// Whether a value (already whole, for a whole kind) lies in the range.
bool InRange(RangeId id, double x);

// A number typed into a box: blanks at either end are dropped, a decimal
// comma reads as a point (a text holding both is no number), a line break
// inside the number is refused, never skipped. The whole text must be one
// number in the range; a whole measure is rounded before the check.
struct TypedNumber {
  double value = 0;
  std::string refusal;  // empty when the value is taken
  bool ok() const { return refusal.empty(); }
};
TypedNumber ReadTypedNumber(std::string_view text, RangeId id);

// The number a text holds when it is one number (blanks at either end, a
// decimal comma as above); no range. nullopt otherwise.
std::optional<double> ReadWholeText(std::string_view text);

// Thousands with commas, as the messages write them: 1000000 -> "1,000,000".
std::string GroupedNumber(double x);

}  // namespace scl

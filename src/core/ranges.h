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
  PermeateFlow,        // the plant's permeate flow in m3/hour (FlowRange gives each unit's)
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
  PermeateFlowM3PerDay,  // the permeate flow in the plant's other units
  PermeateFlowUSGPM,
  PermeateFlowUSGPD,
  IonConcentration,      // one ion of an analysis typed by hand, mg/l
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
  DechlorPowderTankStrength,  // the tank strength of the powder, made up at 40 % at most
  Count
};

// The dissolved solids a concentrate entered by hand may hold: its ionic
// strength then stays where every activity coefficient and constant of its
// evaluation is a finite number (near 1,000,000 mg/l they overflow).
inline constexpr double kMaxEnteredConcentrateSolids = 500000.0;
inline constexpr const char* kConcentrateSolidsMessage =
    "The total dissolved solids of a concentrate must be below 500,000 mg/l";

// How a value is whole: a count (trains, vessels) or a whole measure (a dose
// in whole mg/l), held in an integer of 16 or 32 bits. Either refuses a
// fraction.
enum class WholeKind { No, Count16, Count32, Measure16, Measure32 };

struct NumberRange {
  RangeId id;            // the row's own id: the table is checked against it
  const char* what;      // "The number of trains", for the message
  double low, high;
  bool aboveLow;         // true: the low end itself is refused ("above 0")
  WholeKind whole;
  const char* unit;      // after the high end in the message, or ""
  bool orZero = false;   // true: 0 is taken too, below a low end above 0
  // The control that sets the value moves by this step, and a window brings a
  // value between two steps to the nearer one: the values lie on the whole
  // multiples of it. 0: on no steps.
  double step = 0;
};

const NumberRange& RangeOf(RangeId id);

// Whether a value lies on a step of its range (every value of a range without
// steps does).
bool OnStep(RangeId id, double x);
// The step nearest a value (a value halfway between two steps goes to the
// even multiple of the step), held within the range's ends: the value a
// window that keeps the range brings it to. The value itself for a range
// without steps; a value that is no number stays none.
double NearestStep(RangeId id, double x);

// The temperature's range in its unit ("C", any other unit is Fahrenheit),
// and the one conversion of a temperature in its unit to degrees Celsius.
RangeId TemperatureRange(std::string_view unit);
double TemperatureToC(double entered, std::string_view unit);
// The same temperature in the unit `to`: what a temperature box shows when
// its unit is picked with a figure on screen (15 "C" is 59 "F"). Rounded to
// three decimals, or to as many more as keep it inside the range of `to`,
// so a temperature in its unit's range is always one in the other's.
double TemperatureInUnit(double entered, std::string_view from, std::string_view to);

// The unit picks of one temperature box: each pick of the other unit shows
// the same temperature in it (TemperatureInUnit), and a pick straight back,
// with the figure left as it was shown, gives back the figure it came from
// rather than a rounded copy of it (60 "F", 15.556 "C", 60 "F").
class TemperatureUnitPicks {
 public:
  // The figure to show in `to` for the figure `shown` in `from`.
  double figureIn(double shown, std::string_view from, std::string_view to);

 private:
  bool picked_ = false;
  double before_ = 0, after_ = 0;
  RangeId beforeUnit_ = RangeId::TemperatureC;
};

// The permeate flow's range in a flow unit (FlowUnitCode 1 to 4).
RangeId FlowRange(int flowUnit);

// Whether the separator `g` stands in `whole`, a run of digits, and only
// between groups of three digits after a first group of one to three that
// does not start with 0 ("1,234,567"; not "1,23,4", not "0,500", not "1234").
bool GroupedInThousands(std::string_view whole, char g);
// The same where the groups before the last three digits hold `size` digits
// each (2 for lakhs: "1,00,000"); a size of 3 is GroupedInThousands.
bool GroupedBy(std::string_view whole, char g, int size);

// A number's digits holding two kinds of separator (a point and a comma, or
// a locale's group mark and one of them): they read by their places. The
// later kind is the decimal separator and stands once; the other stands only
// between groups of three digits before it ("1.234,5", "1,234.5"). The
// decimal separator, or nullopt when they stand otherwise ("1,23.4",
// "1.2,3,4"). The one rule of the typed boxes and the importers. A locale
// that groups otherwise (lakhs) gives its group mark and group size, which
// then stand for that mark as well.
std::optional<char> DecimalOfTwoSeparators(std::string_view digits, std::string_view marks = ".,",
                                           char localeGroup = '\0', int localeGroupSize = 3);

// The separators a typed number is read and a number shown with: those of
// the user's locale in the windows; a point and a comma otherwise (files,
// notes). `groupSize` is the size of the groups before the last three digits
// (2 where the locale groups in lakhs).
//
// A locale's separator is also read in the form a keyboard types it: a blank
// for a no-break or narrow no-break space, an apostrophe for a right single
// quotation mark. Where the locale's separators are not on a Latin keyboard
// at all (an Arabic decimal separator), a point is read as the decimal
// separator and a comma as the group separator besides the locale's own.
struct NumberSeparators {
  std::string decimal = ".";
  std::string group = ",";
  int groupSize = 3;
};

// "The number of trains must be a whole number from 1 to 100", its numbers
// written with the separators given; a range with steps adds them ("... to
// 100 % in steps of 5").
std::string RangeMessage(RangeId id, const NumberSeparators& seps = {});

// The range's two ends as the notes and the pH messages write them: "2 to 12".
std::string RangeEndsText(RangeId id);

// Whether a value lies in the range (a whole kind: and is whole).
bool InRange(RangeId id, double x);

// A number typed into a box: blanks at either end are dropped, a line break
// inside the number is refused, never skipped. A point and a comma together
// read by their places (the last one is the decimal separator); one of them
// alone is the group separator when it is the locale's and stands between
// groups of three digits ("1,500" is 1500 where the group separator is a
// comma), and otherwise the decimal separator when it stands once ("2,5" is
// 2.5 everywhere). The whole text must be one number in the range.
struct TypedNumber {
  double value = 0;
  std::string refusal;  // empty when the value is taken
  bool ok() const { return refusal.empty(); }
};
TypedNumber ReadTypedNumber(std::string_view text, RangeId id, const NumberSeparators& seps = {});

// The number a text holds when it is one number, read as above; no range.
// nullopt otherwise.
std::optional<double> ReadWholeText(std::string_view text, const NumberSeparators& seps = {});

// ---------------------------------------------------------------- codes

// A code taken from a value of the design (a product, a unit, an option, a
// list position): the value when it is exactly one of the whole numbers lo
// to hi of its table; nothing for a fraction, a number outside the table or
// no number. Every window, page and file takes a code by this rule: none
// rounds a code into a table, so that no two of them read a value as
// different products.
std::optional<int> TableCode(double value, int lo, int hi);

// A row of a table that is shown whatever the value (the recovery a window
// scrolls to, the stage count a page works with): the whole number nearest
// the value (a half to the even neighbour), held within lo..hi; `none` for a
// value that is no finite number.
int NearestRowWithin(double value, int lo, int hi, int none);

// Thousands grouped, as the messages write them: 1000000 -> "1,000,000"
// (with a German locale's separators "1.000.000").
std::string GroupedNumber(double x, const NumberSeparators& seps = {});

// A number as a box shows it: no grouping, the decimal separator given.
std::string BoxNumberText(double x, const NumberSeparators& seps);

// A text the model wrote with a point (a figure in a display format, a
// message, a caption) as a window or a page shows it: every decimal point
// between two digits becomes the decimal separator given, and every comma
// that groups thousands (a digit before it, three digits and no further digit
// after it) the group separator given. Other points and commas stay.
std::string ShownNumbers(std::string_view text, const NumberSeparators& seps);

}  // namespace scl

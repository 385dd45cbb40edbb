#include "core/ranges.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/numtext.h"

namespace scl {

namespace {

// Limits that every real plant lies well inside: a typed value beyond them is
// a slip of the keyboard or a paste gone wrong, and taking it would carry
// numbers no window or page can show through every later sum.
constexpr std::array<NumberRange, static_cast<std::size_t>(RangeId::Count)> kRanges = {{
    {RangeId::PermeateFlow, "The permeate flowrate", 0.01, 1e9, false, WholeKind::No, " m3/hour"},
    {RangeId::TrainCount, "The number of trains", 1, 100, false, WholeKind::Count16, ""},
    // Liquid water at the feed: above freezing, at most boiling.
    {RangeId::TemperatureC, "The temperature", 0, 100, true, WholeKind::No, " degrees Celsius"},
    {RangeId::TemperatureF, "The temperature", 32, 212, true, WholeKind::No, " degrees Fahrenheit"},
    // Acid-mine and plating-rinse waters reach the membranes at pH 2.5 to 3.5.
    {RangeId::FeedPh, "pH", 2, 12, false, WholeKind::No, ""},
    {RangeId::DosedPh, "The dosed pH", 4, 12, false, WholeKind::No, ""},
    {RangeId::CoagulantDose, "A coagulant dose", 0.001, 1000, false, WholeKind::No, " mg/l", true},
    {RangeId::FreeChlorine, "The free chlorine", 0.001, 100, false, WholeKind::No, " mg/l", true},
    {RangeId::BiocideDose, "The biocide dose", 0, 10000, false, WholeKind::Measure32, " mg/l"},
    {RangeId::BiocideMinutes, "The dosing time", 0, 1440, false, WholeKind::Measure32, " minutes"},
    {RangeId::BiocideInterval, "The dosing interval", 0, 1000, true, WholeKind::No, ""},
    {RangeId::VesselsPerStage, "The number of vessels", 0, 1000, false, WholeKind::Count16, ""},
    {RangeId::ElementsPerVessel, "The number of elements per vessel", 0, 20, false, WholeKind::Count16, ""},
    {RangeId::ElementVolume, "The volume of an element", 0, 1000, false, WholeKind::Measure32, " litres"},
    {RangeId::CipTankVolume, "The CIP tank volume", 0, 1000000, false, WholeKind::No, ""},
    {RangeId::CleaningVolume, "The cleaning volume", 0, 10000000, false, WholeKind::No, " litres"},
    {RangeId::PipeLength, "The pipe length", 0, 10000, false, WholeKind::No, ""},
    // The cleaning pages' spins: what they cannot show they would change.
    {RangeId::PipeworkPercent, "The pipework allowance", 0, 35, false, WholeKind::Measure16, " %"},
    {RangeId::CleansPerYear, "The number of cleans per year", 1, 18, false, WholeKind::Count16, ""},
    {RangeId::EnquiryQuantity, "An enquiry quantity", 0, 1000000, false, WholeKind::No, ""},
    {RangeId::EnquiryPeriodCount, "The number of periods", 0, 1000, false, WholeKind::Measure16, ""},
    // 0.01 m3/hour in the other units (rounded up to a figure that is at least it).
    {RangeId::PermeateFlowM3PerDay, "The permeate flowrate", 0.24, 1e9, false, WholeKind::No, " m3/day"},
    {RangeId::PermeateFlowUSGPM, "The permeate flowrate", 0.045, 1e9, false, WholeKind::No, " USGPM"},
    {RangeId::PermeateFlowUSGPD, "The permeate flowrate", 64, 1e9, false, WholeKind::No, " USGPD"},
    {RangeId::IonConcentration, "A concentration", 0, 1000000, false, WholeKind::No, " mg/l"},
    {RangeId::Recovery, "The recovery", 1, 99, false, WholeKind::Count16, " %"},
    // A whole percent below 100: at 100 % the filters would lose as much as
    // the RO is fed, and no plant is run that way.
    {RangeId::FilterLoss, "The filter loss", 0, 99, false, WholeKind::Count32, " %"},
    // A tank strength is set by a spin from 5 to 100 %, which keeps a whole
    // percent; the projection window brings the antiscalant's to a step of 5.
    {RangeId::AntiscalantTankStrength, "The antiscalant tank strength", 5, 100, false, WholeKind::No, " %", false, 5},
    {RangeId::CoagulantTankStrength, "The coagulant tank strength", 5, 100, false, WholeKind::Measure16, " %"},
    {RangeId::BiocideTankStrength, "The biocide tank strength", 5, 100, false, WholeKind::Measure32, " %"},
    {RangeId::DechlorTankStrength, "The dechlorination tank strength", 5, 100, false, WholeKind::Measure16, " %"},
    {RangeId::PhTankStrength, "The pH correction tank strength", 5, 100, false, WholeKind::Measure16, " %"},
    // Two a train at most, and trains number at most 100.
    {RangeId::PumpCount, "The number of pumps of a dosing set", 1, 200, false, WholeKind::Count16, ""},
    // The dechlorination window's spin moves by a tenth.
    {RangeId::DechlorRatio, "The dechlorination ratio", 1.8, 2.4, false, WholeKind::No, "", false, 0.1},
    {RangeId::DechlorPowderTankStrength, "The tank strength of sodium metabisulphite powder", 5, 40, false,
     WholeKind::Measure16, " %"},
}};

// Every row names its id: a row out of its place is a fault of the build.
constexpr bool RowsInIdOrder() {
  for (std::size_t i = 0; i < kRanges.size(); ++i)
    if (static_cast<std::size_t>(kRanges[i].id) != i) return false;
  return true;
}
static_assert(RowsInIdOrder(), "each row of the range table stands at its own RangeId");

// The separators as single characters: a locale's group separator that is
// neither a point nor a comma (a space of some kind, an apostrophe) is read
// as the mark '_', which no number holds otherwise.
struct Marks {
  char decimal, group;
};

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Separator(char c) { return c == '.' || c == ',' || c == '_'; }

std::string Replaced(std::string t, std::string_view from, std::string_view to) {
  if (from.empty()) return t;
  for (std::size_t at = t.find(from); at != std::string::npos; at = t.find(from, at + to.size()))
    t.replace(at, from.size(), to);
  return t;
}

bool SpaceLike(std::string_view s) { return s == " " || s == "\u00a0" || s == "\u202f"; }
bool ApostropheLike(std::string_view s) { return s == "'" || s == "\u2019"; }
bool OnLatinKeyboard(std::string_view s) { return s == "." || s == "," || SpaceLike(s) || ApostropheLike(s); }

// The text with the locale's separators, in every form a user types them,
// turned into the marks the reading below works with: a point or a comma
// stays itself, any other group separator becomes '_' (which no number holds
// otherwise), any other decimal separator a point.
struct Marked {
  std::string text;
  Marks marks;
};
Marked MarkSeparators(std::string t, const NumberSeparators& seps) {
  std::string decimal = seps.decimal, group = seps.group;
  if (!OnLatinKeyboard(decimal) || !OnLatinKeyboard(group)) {
    // Separators no Latin keyboard has (U+066B, U+066C): a point and a comma
    // stand for them, and the locale's own read as those.
    t = Replaced(t, decimal, ".");
    t = Replaced(t, group, ",");
    decimal = ".";
    group = ",";
  }
  Marks m{'.', '_'};
  if (decimal == ",") m.decimal = ',';
  else if (decimal != ".") t = Replaced(t, decimal, ".");
  if (group == "." || group == ",") {
    m.group = group[0];
  } else if (SpaceLike(group)) {
    for (const char* blank : {" ", "\u00a0", "\u202f"}) t = Replaced(t, blank, "_");
  } else if (ApostropheLike(group)) {
    for (const char* quote : {"'", "\u2019"}) t = Replaced(t, quote, "_");
  } else {
    t = Replaced(t, group, "_");
  }
  return {std::move(t), m};
}

}  // namespace

bool GroupedBy(std::string_view whole, char g, int size) {
  std::size_t start = 0, group = 0;
  const std::size_t first = static_cast<std::size_t>(size);
  while (true) {
    const std::size_t end = std::min(whole.find(g, start), whole.size());
    const std::string_view part = whole.substr(start, end - start);
    for (char c : part)
      if (!Digit(c)) return false;
    const bool last = end == whole.size();
    if (group == 0) {
      if (part.empty() || part.size() > (last ? 3 : first) || part[0] == '0') return false;
    } else if (part.size() != (last ? 3 : first)) {
      return false;
    }
    ++group;
    if (last) return group > 1;
    start = end + 1;
  }
}

bool GroupedInThousands(std::string_view whole, char g) { return GroupedBy(whole, g, 3); }

std::optional<char> DecimalOfTwoSeparators(std::string_view digits, std::string_view marks, char localeGroup,
                                           int localeGroupSize) {
  const std::size_t last = digits.find_last_of(marks);
  if (last == std::string_view::npos) return std::nullopt;
  const char decimal = digits[last];
  const std::string_view whole = digits.substr(0, last);
  const std::size_t other = whole.find_first_of(marks);
  if (other == std::string_view::npos || whole.find(decimal) != std::string_view::npos) return std::nullopt;
  const char group = whole[other];
  for (const char c : whole)
    if (c != group && !Digit(c)) return std::nullopt;
  for (const char c : digits.substr(last + 1))
    if (!Digit(c)) return std::nullopt;
  const bool localeGrouping = group == localeGroup && localeGroupSize != 3 && localeGroupSize > 0 &&
                              GroupedBy(whole, group, localeGroupSize);
  if (!GroupedInThousands(whole, group) && !localeGrouping) return std::nullopt;
  return decimal;
}

const NumberRange& RangeOf(RangeId id) { return kRanges.at(static_cast<std::size_t>(id)); }

RangeId TemperatureRange(std::string_view unit) {
  return unit == "C" ? RangeId::TemperatureC : RangeId::TemperatureF;
}

double TemperatureToC(double entered, std::string_view unit) {
  return unit == "C" ? entered : (entered - 32.0) * 5.0 / 9.0;
}

double TemperatureInUnit(double entered, std::string_view from, std::string_view to) {
  const RangeId range = TemperatureRange(to);
  if (TemperatureRange(from) == range || !std::isfinite(entered)) return entered;
  const double c = TemperatureToC(entered, from);
  const double x = to == "C" ? c : c * 9.0 / 5.0 + 32.0;
  // A figure as a box shows it, so what is shown reads back as what is held.
  std::string pattern = "0.000";
  for (int decimals = 3; decimals <= 12; ++decimals, pattern += '0') {
    const double rounded = ParseLeadingNumber(FormatNumber(x, pattern));
    if (InRange(range, rounded)) return rounded;
  }
  return x;
}

double TemperatureUnitPicks::figureIn(double shown, std::string_view from, std::string_view to) {
  const RangeId fromUnit = TemperatureRange(from), toUnit = TemperatureRange(to);
  if (fromUnit == toUnit) return shown;
  const bool back = picked_ && shown == after_ && beforeUnit_ == toUnit;
  const double figure = back ? before_ : TemperatureInUnit(shown, from, to);
  picked_ = true;
  before_ = shown;
  beforeUnit_ = fromUnit;
  after_ = figure;
  return figure;
}

RangeId FlowRange(int flowUnit) {
  switch (flowUnit) {
    case 2: return RangeId::PermeateFlowM3PerDay;
    case 3: return RangeId::PermeateFlowUSGPM;
    case 4: return RangeId::PermeateFlowUSGPD;
    default: return RangeId::PermeateFlow;
  }
}

std::string BoxNumberText(double x, const NumberSeparators& seps) {
  return Replaced(NumberText(x), ".", seps.decimal);
}

std::string GroupedNumber(double x, const NumberSeparators& seps) {
  std::string t = NumberText(x);
  const std::size_t sign = !t.empty() && t[0] == '-' ? 1 : 0;
  std::size_t end = t.find_first_of(".E");
  if (end == std::string::npos) end = t.size();
  if (end < t.size() && t[end] == '.') t.replace(end, 1, seps.decimal);
  const std::size_t size = seps.groupSize > 0 ? static_cast<std::size_t>(seps.groupSize) : 3;
  for (std::size_t i = end, step = 3; i > sign + step; i -= step, step = size) t.insert(i - step, seps.group);
  return t;
}

std::string ShownNumbers(std::string_view text, const NumberSeparators& seps) {
  std::string out;
  out.reserve(text.size());
  auto digitAt = [&](std::size_t i) { return i < text.size() && Digit(text[i]); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool afterDigit = i > 0 && Digit(text[i - 1]);
    if (c == '.' && afterDigit && digitAt(i + 1)) out += seps.decimal;
    else if (c == ',' && afterDigit && digitAt(i + 1) && digitAt(i + 2) && digitAt(i + 3) && !digitAt(i + 4))
      out += seps.group;
    else out += c;
  }
  return out;
}

std::string RangeMessage(RangeId id, const NumberSeparators& seps) {
  const NumberRange& r = RangeOf(id);
  std::string m = std::string(r.what) + " must be " + (r.orZero ? "0 or " : "") +
                  (r.whole == WholeKind::No ? "a number " : "a whole number ");
  if (r.aboveLow) m += "above " + GroupedNumber(r.low, seps) + " and at most " + GroupedNumber(r.high, seps);
  else m += "from " + GroupedNumber(r.low, seps) + " to " + GroupedNumber(r.high, seps);
  m += r.unit;
  if (r.step > 0) m += " in steps of " + GroupedNumber(r.step, seps);
  return m;
}

double NearestStep(RangeId id, double x) {
  const NumberRange& r = RangeOf(id);
  if (!(r.step > 0) || !std::isfinite(x)) return x;
  // A step below 1 is counted in its parts of a whole (tenths), so that each
  // step is the nearest double to its decimal value (1.9, not 19 x 0.1).
  const double parts = r.step < 1 ? std::round(1 / r.step) : 0;
  const double nearest = parts > 0 ? RoundHalfEven(x * parts) / parts : RoundHalfEven(x / r.step) * r.step;
  return std::clamp(nearest, r.low, r.high);
}

bool OnStep(RangeId id, double x) { return NearestStep(id, x) == x; }

std::optional<int> TableCode(double value, int lo, int hi) {
  if (!(value >= lo && value <= hi) || value != std::floor(value)) return std::nullopt;
  return static_cast<int>(value);
}

int NearestRowWithin(double value, int lo, int hi, int none) {
  if (!std::isfinite(value)) return none;
  return static_cast<int>(std::clamp(RoundHalfEven(value), static_cast<double>(lo), static_cast<double>(hi)));
}

std::string RangeEndsText(RangeId id) {
  const NumberRange& r = RangeOf(id);
  return NumberText(r.low) + " to " + NumberText(r.high);
}

bool InRange(RangeId id, double x) {
  const NumberRange& r = RangeOf(id);
  if (!std::isfinite(x) || x > r.high) return false;
  if (r.orZero && x == 0) return true;
  if (r.aboveLow ? !(x > r.low) : !(x >= r.low)) return false;
  return r.whole == WholeKind::No || x == std::floor(x);
}

std::optional<double> ReadWholeText(std::string_view text, const NumberSeparators& seps) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // A line break inside the number (a paste across lines) is no number: it is
  // never skipped, so "12<line break>5" does not become 125.
  if (text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  if (text.find('_') != std::string_view::npos) return std::nullopt;
  const Marked marked = MarkSeparators(std::string(text), seps);
  const Marks locale = marked.marks;
  std::string t = marked.text;
  // Groups of three digits, or of the locale's own size where its separator
  // groups them so (lakhs).
  auto grouped = [&](std::string_view whole, char g) {
    return GroupedInThousands(whole, g) || (g == locale.group && seps.groupSize != 3 && seps.groupSize > 0 &&
                                            GroupedBy(whole, g, seps.groupSize));
  };

  // The separators stand in the digits before any exponent, after any sign.
  const std::size_t first = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  std::size_t digitsEnd = t.find_first_of("eE", first);
  if (digitsEnd == std::string::npos) digitsEnd = t.size();
  std::string kinds;  // the separators used, in the order they first stand
  for (std::size_t i = first; i < digitsEnd; ++i) {
    if (!Separator(t[i])) continue;
    if (kinds.find(t[i]) == std::string::npos) kinds += t[i];
  }
  std::optional<char> decimal, group;
  if (kinds.size() == 2) {
    decimal = DecimalOfTwoSeparators(std::string_view(t).substr(first, digitsEnd - first), kinds, locale.group,
                                     seps.groupSize);
    if (!decimal) return std::nullopt;
    group = kinds[0] == *decimal ? kinds[1] : kinds[0];
  } else if (kinds.size() == 1) {
    const char s = kinds[0];
    const std::string_view digits = std::string_view(t).substr(first, digitsEnd - first);
    if (s == locale.group && grouped(digits, s)) group = s;
    else decimal = s;
  } else if (kinds.size() > 2) {
    return std::nullopt;
  }
  std::size_t at = std::string::npos;
  if (decimal) {
    at = t.find(*decimal, first);
    if (*decimal == '_' || at != t.rfind(*decimal, digitsEnd - 1)) return std::nullopt;
    if (group && !grouped(std::string_view(t).substr(first, at - first), *group)) return std::nullopt;
  }
  if (group) {
    // The group separators stand only before the decimal separator.
    const std::size_t end = at == std::string::npos ? digitsEnd : at;
    t.erase(std::remove(t.begin() + static_cast<std::ptrdiff_t>(first), t.begin() + static_cast<std::ptrdiff_t>(end), *group),
            t.begin() + static_cast<std::ptrdiff_t>(end));
  }
  if (decimal) t[t.find(*decimal, first)] = '.';
  if (!IsNumericText(t)) return std::nullopt;
  return ParseLeadingNumber(t);
}

TypedNumber ReadTypedNumber(std::string_view text, RangeId id, const NumberSeparators& seps) {
  const std::optional<double> v = ReadWholeText(text, seps);
  TypedNumber out;
  if (v) out.value = *v;
  // A whole quantity typed with a fraction is refused as a count is: it is
  // never rounded to a value the user did not type. The value must also lie
  // in the range as a file writes it (15 significant digits), or the box
  // would take what a saved project cannot give back (32.00000000000001
  // degrees Fahrenheit is written as 32).
  if (!v || !InRange(id, out.value) || !InRange(id, ParseLeadingNumber(NumberText(out.value))))
    out.refusal = RangeMessage(id, seps);
  return out;
}

}  // namespace scl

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
    {"The permeate flowrate", 0, 1e9, true, WholeKind::No, ""},
    {"The number of trains", 1, 100, false, WholeKind::Count16, ""},
    {"The temperature", 0, 100, false, WholeKind::No, " degrees Celsius"},
    {"The temperature", 32, 212, false, WholeKind::No, " degrees Fahrenheit"},
    {"pH", 4, 12, false, WholeKind::No, ""},
    {"The dosed pH", 4, 12, false, WholeKind::No, ""},
    {"A coagulant dose", 0, 1000, false, WholeKind::No, " mg/l"},
    {"The free chlorine", 0, 100, false, WholeKind::No, " mg/l"},
    {"The biocide dose", 0, 10000, false, WholeKind::Measure32, " mg/l"},
    {"The dosing time", 0, 1440, false, WholeKind::Measure32, " minutes"},
    {"The dosing interval", 0, 1000, true, WholeKind::No, ""},
    {"The number of vessels", 0, 1000, false, WholeKind::Count16, ""},
    {"The number of elements per vessel", 0, 20, false, WholeKind::Count16, ""},
    {"The volume of an element", 0, 1000, false, WholeKind::Measure32, " litres"},
    {"The CIP tank volume", 0, 1000000, false, WholeKind::No, ""},
    {"The cleaning volume", 0, 10000000, false, WholeKind::No, " litres"},
    {"The pipe length", 0, 10000, false, WholeKind::No, ""},
    {"The pipework allowance", 0, 100, false, WholeKind::Measure16, " %"},
    {"The number of cleans per year", 0, 365, false, WholeKind::Count16, ""},
    {"An enquiry quantity", 0, 1000000, false, WholeKind::No, ""},
    {"The number of periods", 0, 1000, false, WholeKind::Measure16, ""},
    {"The recovery", 1, 99, false, WholeKind::Count16, " %"},
    // A whole percent below 100: at 100 % the filters would lose as much as
    // the RO is fed, and no plant is run that way.
    {"The filter loss", 0, 99, false, WholeKind::Count32, " %"},
    {"The antiscalant tank strength", 0, 100, true, WholeKind::No, " %"},
    {"The coagulant tank strength", 0, 100, true, WholeKind::No, " %"},
    {"The biocide tank strength", 0, 100, true, WholeKind::No, " %"},
    {"The dechlorination tank strength", 0, 100, true, WholeKind::No, " %"},
    {"The pH correction tank strength", 0, 100, true, WholeKind::No, " %"},
    // Two a train at most, and trains number at most 100.
    {"The number of pumps of a dosing set", 1, 200, false, WholeKind::Count16, ""},
    {"The dechlorination ratio", 1.8, 2.4, false, WholeKind::No, ""},
}};

bool IsCount(WholeKind w) { return w == WholeKind::Count16 || w == WholeKind::Count32; }
bool IsMeasure(WholeKind w) { return w == WholeKind::Measure16 || w == WholeKind::Measure32; }

}  // namespace

const NumberRange& RangeOf(RangeId id) { return kRanges.at(static_cast<std::size_t>(id)); }

RangeId TemperatureRange(std::string_view unit) {
  return unit == "C" ? RangeId::TemperatureC : RangeId::TemperatureF;
}

std::string GroupedNumber(double x) {
  std::string t = NumberText(x);
  const std::size_t sign = !t.empty() && t[0] == '-' ? 1 : 0;
  std::size_t end = t.find_first_of(".E");
  if (end == std::string::npos) end = t.size();
  for (std::size_t i = end; i > sign + 3; i -= 3) t.insert(i - 3, ",");
  return t;
}

std::string RangeMessage(RangeId id) {
  const NumberRange& r = RangeOf(id);
  std::string m = std::string(r.what) + " must be " + (r.whole == WholeKind::No ? "a number " : "a whole number ");
  if (r.aboveLow) m += "above " + GroupedNumber(r.low) + " and at most " + GroupedNumber(r.high);
  else m += "from " + GroupedNumber(r.low) + " to " + GroupedNumber(r.high);
  return m + r.unit;
}

bool InRange(RangeId id, double x) {
  const NumberRange& r = RangeOf(id);
  if (!std::isfinite(x) || x > r.high) return false;
  if (r.aboveLow ? !(x > r.low) : !(x >= r.low)) return false;
  return r.whole == WholeKind::No || x == std::floor(x);
}

std::optional<double> ReadWholeText(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string t(text);
  // A line break inside the number (a paste across lines) is no number: it is
  // never skipped, so "12<line break>5" does not become 125.
  if (t.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  const bool comma = t.find(',') != std::string::npos;
  if (comma && t.find('.') != std::string::npos) return std::nullopt;
  if (comma) std::replace(t.begin(), t.end(), ',', '.');
  if (!IsNumericText(t)) return std::nullopt;
  return ParseLeadingNumber(t);
}

TypedNumber ReadTypedNumber(std::string_view text, RangeId id) {
  const std::optional<double> v = ReadWholeText(text);
  TypedNumber out;
  if (!v) {
    out.refusal = RangeMessage(id);
    return out;
  }
  out.value = *v;
  if (IsMeasure(RangeOf(id).whole)) out.value = RoundHalfEven(out.value);
  if (!InRange(id, out.value) || (IsCount(RangeOf(id).whole) && out.value != std::floor(out.value)))
    out.refusal = RangeMessage(id);
  return out;
}

}  // namespace scl

#include "core/project_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <ctime>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/fieldlist.h"
#include "core/numtext.h"
#include "core/ranges.h"
#include "core/recent_files.h"
#include "core/safe_file.h"

namespace scl {

namespace {

constexpr const char* kWaterSources[kWaterSourceCount] = {
    "Unknown", "Well Water", "Open Seawater", "Municipal Supply", "Surface Water", "Treated Effluent",
    "Waste Water"};

const char* const kNotAProject = "The file is not a Scalora project file.";
const char* const kDamaged =
    "The project file is incomplete or damaged; it ends before all of the design could be read.";

// The whole number a value rounds to, when it is a finite number. A number
// beyond the range of a whole number is held at the end of that range (still
// outside every code table), so that no conversion ever overflows.
std::optional<long long> Rounded(const Value& v) {
  const double x = v.num();
  if (!std::isfinite(x)) return std::nullopt;
  constexpr double kEnd = 4611686018427387904.0;  // 2^62, exact in a double
  return static_cast<long long>(std::clamp(RoundHalfEven(x), -kEnd, kEnd));
}

// A code of a table: a whole number from lo to hi ("0.5" is none).
bool InRange(const Value& v, long long lo, long long hi) {
  const auto n = Rounded(v);
  return n && *n >= lo && *n <= hi && static_cast<double>(*n) == v.num();
}

// Water source words of versions 1 and 2 (English and Spanish).
std::optional<int16_t> WaterSourceFromText(const std::string& t) {
  struct Word { const char* en; const char* es; int16_t index; };
  static const Word words[] = {
      {"Well Water", "Pozo", 1},           {"Open Seawater", "Agua de Mar", 2},
      {"Municipal Supply", "Suministro Municipal", 3}, {"Surface Water", "Aguas Superficiales", 4},
      {"Treated Effluent", "Efluente Industrial", 5},  {"Waste Water", "Agua Residual", 6}};
  for (const auto& w : words)
    if (t == w.en || t == w.es) return w.index;
  return std::nullopt;
}

// FlowUnit from the file's flow-unit field: a number (or text that reads
// wholly as one) rounded; otherwise the unit words. nullopt: leave FlowUnit.
std::optional<long long> FlowUnitFromField(const Value& v) {
  if (v.isText()) {
    const std::string t = v.text();
    if (IsNumericText(t)) return Rounded(Value(ParseLeadingNumber(t)));
    if (t == "m3/hour" || t == "m3/hora") return 1;
    if (t == "m3/day" || t == "m3/dia") return 2;
    if (t == "USGPM") return 3;
    if (t == "USGPD") return 4;
    return std::nullopt;
  }
  return Rounded(v);
}

void NormaliseTemperatureUnit(ProjectState& t) {
  if (!t.TemperatureUnit.isText()) return;
  const std::string u = t.TemperatureUnit.text();
  if (u == "Cent") t.TemperatureUnit = "C";
  else if (u == "Fahr") t.TemperatureUnit = "F";
}

// A field's text as a message quotes it: its printable start, at most
// kQuotedChars characters, with "..." where the field goes on (a zero byte,
// a line break or a megabyte of text never reaches the message).
constexpr std::size_t kQuotedChars = 40;
std::string QuotedPart(const std::string& utf8) {
  std::string out;
  std::size_t at = 0, chars = 0;
  while (at < utf8.size() && chars < kQuotedChars) {
    const auto b = static_cast<unsigned char>(utf8[at]);
    if (b < 0x20 || b == 0x7F) break;
    std::size_t len = 1;
    while (at + len < utf8.size() && (static_cast<unsigned char>(utf8[at + len]) & 0xC0) == 0x80) ++len;
    if (b >= 0x80 && b < 0xC0) break;  // no character starts here
    if (len == 2 && b == 0xC2 && static_cast<unsigned char>(utf8[at + 1]) < 0xA0) break;  // a C1 control
    out.append(utf8, at, len);
    at += len;
    ++chars;
  }
  return "\"" + out + (at < utf8.size() ? "...\"" : "\"");
}

// A value of the file that cannot be a value of the design at all (a text
// where a number belongs, a whole number beyond its type): the file is
// refused with the record and the field named, since it does not end early.
class FieldValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the fields of the file one after another and knows where it stands:
// records are counted from 1 (the version is field 1 of record 1).
class Fields {
 public:
  explicit Fields(FieldListReader& r) : r_(r) {}
  void record(int n) {
    record_ = n;
    field_ = 0;
  }
  bool atEnd() const { return r_.atEnd(); }
  // The text ended right after the last field read, or after the comma that
  // announces another field, with no line end: every record of a whole file
  // ends with one, so the file was cut inside a record.
  bool cutInARecord() const {
    return r_.lastEnded() == FieldListReader::Ended::TextEnd ||
           (r_.lastEnded() == FieldListReader::Ended::Comma && r_.atEnd());
  }
  Value next() {
    ++field_;
    return r_.next();
  }
  void skip() { (void)next(); }
  std::string text() {
    ++field_;
    return r_.nextText();
  }
  // A flag field holds #TRUE# or #FALSE#; anything else is no flag.
  bool boolean() {
    const Value v = next();
    if (!v.isBoolean()) throw Refused(v, "a flag (#TRUE# or #FALSE#)");
    return v.truthy();
  }
  // A number field: empty reads as 0; a text that is not wholly a number, or
  // a date, is refused.
  double number() { return Number(next()); }
  // A value field that holds a number (kept as read, empty included).
  Value numberValue() {
    const Value v = next();
    (void)Number(v);
    return v;
  }
  // A number field that may also hold a Boolean.
  Value numberOrBoolean() {
    const Value v = next();
    if (!v.isBoolean()) (void)Number(v);
    return v;
  }
  // A whole-number field of a code: a fraction is rounded to the nearest
  // whole number, and a code outside its table is replaced later.
  int16_t i16() {
    const Value v = next();
    return Fit<int16_t>(v, Number(v));
  }
  // A whole-number field of a quantity, into its variable. The number as the
  // file holds it is kept (asRead) for the range check, so that a fraction
  // is refused there rather than rounded quietly.
  template <class Int>
  void into(Int& x) {
    const Value v = next();
    const double read = Number(v);
    x = Fit<Int>(v, read);
    asRead_[&x] = read;
  }
  // The number the file held for a variable read by `into`, or its value.
  double asRead(const void* variable, double value) const {
    const auto at = asRead_.find(variable);
    return at == asRead_.end() ? value : at->second;
  }

 private:
  // A number beyond the variable's type is no value of the design at all.
  template <class Int>
  Int Fit(const Value& v, double x) const {
    if constexpr (sizeof(Int) == sizeof(int16_t)) {
      if (const auto n = ToInt16(x)) return *n;
      throw Refused(v, "a whole number from -32,768 to 32,767");
    } else {
      if (const auto n = ToInt32(x)) return *n;
      throw Refused(v, "a whole number from -2,147,483,648 to 2,147,483,647");
    }
  }
  double Number(const Value& v) {
    if (v.isDate() || (v.isText() && !IsNumericText(v.text()))) throw Refused(v, "a number");
    return v.num();
  }
  FieldValueError Refused(const Value& v, const char* belongs) const {
    const std::string shown = v.isText()    ? QuotedPart(v.text())
                              : v.isDate()  ? std::string("a date")
                              : v.isEmpty() ? std::string("nothing")
                                            : NumberText(v.num());
    return FieldValueError("Record " + std::to_string(record_) + " of the project file holds " + shown +
                           " in field " + std::to_string(field_) + ", where " + belongs +
                           " belongs. The project has not been opened.");
  }
  FieldListReader& r_;
  // Where the reader stands: the version, field 1 of record 1, has been read.
  int record_ = 1, field_ = 1;
  std::map<const void*, double> asRead_;
};

// A code outside its table, or with a fraction, is not taken: it gets its
// start-up value, and a note names it with what the file held.
class CodeCheck {
 public:
  CodeCheck(std::vector<std::string>& notes, const Fields& read) : notes_(notes), read_(read) {}
  template <class Int>
  void operator()(Int& x, long long lo, long long hi, Int startup, const char* name) {
    const double held = read_.asRead(&x, static_cast<double>(x));
    if (held >= static_cast<double>(lo) && held <= static_cast<double>(hi) && held == std::floor(held)) return;
    note(name, NumberText(held), lo, hi, NumberText(static_cast<double>(startup)));
    x = startup;
  }
  void operator()(Value& v, long long lo, long long hi, const Value& startup, const char* name) {
    if (InRange(v, lo, hi)) return;
    note(name, v.isEmpty() ? std::string("nothing") : v.isText() ? "\"" + v.text() + "\"" : NumberText(v.num()), lo,
         hi, startup.isEmpty() ? std::string("nothing") : startup.text());
    v = startup;
  }

 private:
  void note(const char* name, const std::string& held, long long lo, long long hi, const std::string& startup) {
    notes_.push_back(std::string("The ") + name + " in the file (" + held + ") is none of the whole numbers " +
                     std::to_string(lo) + " to " + std::to_string(hi) + " and has not been taken; it is set to " +
                     startup + ".");
  }
  std::vector<std::string>& notes_;
  const Fields& read_;
};

// A feed value (stored x 1000): a number, or text that reads wholly as one.
double ReadFeed(Fields& f) { return f.number(); }

// A feed value as the state holds it: the file's value (mg/l x 1000) divided
// by 1000, chosen among its nearest neighbours so that multiplying it by 1000
// again writes the same text. Otherwise each save would drift the last digit
// (69439619257.3236 read and written becomes 69439619257.3235).
double FeedFromFile(double x1000) {
  const std::string want = NumberText(x1000);
  const double q = x1000 / 1000;
  if (NumberText(q * 1000) == want) return q;
  double up = q, down = q;
  for (int step = 0; step < 16; ++step) {
    up = std::nextafter(up, HUGE_VAL);
    down = std::nextafter(down, -HUGE_VAL);
    if (NumberText(up * 1000) == want) return up;
    if (NumberText(down * 1000) == want) return down;
  }
  // Only a magnitude far below any concentration gets here (the thousandth
  // of a number near the smallest double loses its digits): it reads as 0.
  return std::fabs(x1000) < 1e-250 ? 0.0 : q;
}

}  // namespace

double FeedAsFileHolds(double mgl) {
  const double x1000 = mgl * 1000;
  if (!std::isfinite(x1000)) return mgl;
  return FeedFromFile(ParseLeadingNumber(NumberText(x1000)));
}

namespace {

const char* const kAnalysisNames[18] = {
    "Calcium",  "Magnesium", "Sodium",      "Potassium", "Iron",     "Manganese",
    "Barium",   "Strontium", "Aluminium",   "Chloride",  "Sulphate", "Bicarbonate",
    "Nitrate",  "Fluoride",  "Silica",      "Phosphate", "Carbon dioxide", "Carbonate"};

// The reason an analysis of the file cannot be taken, or nothing. The
// analysis windows refuse a negative concentration of the 16 entered ions and
// dissolved solids of `limit` mg/l or more (a concentrate entered by hand has a
// lower limit than the feed); `entered` false (a projected
// concentrate) checks only that the values can be summed: the projection
// itself puts a concentrate above the entry limit at a high recovery, and
// below zero for an ion a loose membrane passes, and such a design must open
// again. Carbon dioxide and carbonate are worked out, not entered: they need
// only a finite sum.
std::optional<std::string> AnalysisRefusal(const Analysis& a, const char* which, bool entered, double limit) {
  double tds = 0, all = 0, largest = -1;
  int largestIon = 0;
  for (int i = 0; i <= 17; ++i) {
    const double x = a[i].num();
    all += x;
    if (i > 15) continue;
    if (x < 0 && entered)
      return std::string("The project file's ") + which + " holds " + NumberText(x) + " mg/l of " +
             kAnalysisNames[i] + "; a concentration cannot be negative.";
    tds += x;
    if (x > largest) {
      largest = x;
      largestIon = i;
    }
  }
  if (!std::isfinite(all) && std::isfinite(tds)) {
    const int i = std::fabs(a[16].num()) >= std::fabs(a[17].num()) ? 16 : 17;
    return std::string("The project file's ") + which + " holds " + NumberText(a[i].num()) + " mg/l of " +
           kAnalysisNames[i] + ", too much to be summed.";
  }
  if (!std::isfinite(tds) || (entered && tds >= limit))
    return std::string("The project file's ") + which + " holds " + NumberText(largest) + " mg/l of " +
           kAnalysisNames[largestIon] + "; the total dissolved solids must be below " + GroupedNumber(limit) +
           " mg/l.";
  return std::nullopt;
}

// A pH the windows would refuse (outside its range in the table) is not
// taken: the value stays as it was, and a note says so.
void CheckPh(Value& read, const Value& startup, const char* name, RangeId id, std::vector<std::string>& notes) {
  if (InRange(id, read.num())) return;
  notes.push_back(std::string("The ") + name + " in the file (" + read.text() + ") is outside " + RangeEndsText(id) +
                  " and has not been taken; it is set to " + startup.text() + ".");
  read = startup;
}

// A temperature the calculations can work with: liquid water, 0 to 100
// degrees Celsius (a unit other than "C" is Fahrenheit).
bool LiquidTemperature(double entered, const std::string& unit) {
  return InRange(TemperatureRange(unit), entered);
}

// Values read from a file that index tables or divide are brought back to
// what the tables hold: a code outside its table takes its start-up value,
// with a note.
void CheckLoadedValues(ProjectState& t, std::optional<long long> flowUnit, const Fields& read,
                       std::vector<std::string>& notes) {
  ProjectState fresh;
  fresh.Region = t.Region;
  fresh.UnitSystem = t.UnitSystem;
  fresh.UserName = t.UserName;
  ApplyStartupValues(fresh);
  CodeCheck check(notes, read);

  if (flowUnit) {
    if (*flowUnit >= 1 && *flowUnit <= 4) {
      t.FlowUnit = static_cast<int16_t>(*flowUnit);
    } else {
      notes.push_back("The flow unit in the file (" + std::to_string(*flowUnit) +
                      ") is none of the whole numbers 1 to 4 and has not been taken; it is set to " +
                      std::to_string(fresh.FlowUnit) + ".");
      t.FlowUnit = fresh.FlowUnit;
    }
  }

  check(t.WaterSourceIndex, 0, kWaterSourceCount - 1, fresh.WaterSourceIndex, "water source");
  check(t.MembraneType, MembraneHighRejectionSeawater, MembraneOther, fresh.MembraneType, "membrane type");
  check(t.PhCorrection, 0, 2, fresh.PhCorrection, "pH correction");
  check(t.AcidType, 1, 2, fresh.AcidType, "acid");
  check(t.AntiscalantProduct, 1, kProductCount, fresh.AntiscalantProduct, "antiscalant product");
  // A concentrate is entered by hand (1) or projected (0, or nothing).
  if (!t.BrineFixed.isEmpty()) check(t.BrineFixed, 0, 1, Value(0), "mark of a concentrate entered by hand");

  check(t.CoagulantProduct, 0, 4, fresh.CoagulantProduct, "coagulant product");
  check(t.CoagulantMode, 0, 2, fresh.CoagulantMode, "coagulant dosing choice");
  check(t.TurbidityClass, 0, 2, fresh.TurbidityClass, "turbidity class");
  check(t.ColourClass, 0, 1, fresh.ColourClass, "colour class");
  check(t.DechlorProduct, 0, 2, fresh.DechlorProduct, "dechlorination product");
  check(t.BiocideProduct, 0, 3, fresh.BiocideProduct, "biocide product");
  check(t.BiocideIntervalUnit, 0, 2, fresh.BiocideIntervalUnit, "biocide interval unit");
  check(t.BiocideOwnChoice, 0, 1, fresh.BiocideOwnChoice, "biocide choice");  // one of two options
  // Intermittent dosing is a flag, or the 1 and 0 the biocide window keeps.
  if (!t.BiocideIntermittent.isBoolean())
    check(t.BiocideIntermittent, 0, 1, fresh.BiocideIntermittent, "intermittent biocide dosing");
  check(t.PhStrengthRow, 0, 19, fresh.PhStrengthRow, "pH correction chemical strength");
  for (int k = 1; k <= 4; ++k)
    check(t.DosingArrangement[k], 0, 2, fresh.DosingArrangement[k], "dosing arrangement");

  check(t.EnquiryMode, 0, 1, fresh.EnquiryMode, "enquiry choice");
  check(t.EnquiryPeriodUnit, 0, 3, fresh.EnquiryPeriodUnit, "enquiry period unit");
  check(t.DeliveryTerms, 0, 4, fresh.DeliveryTerms, "delivery terms");
  for (int r = 0; r <= 6; ++r)
    if (!t.EnquiryPack[r].isEmpty()) check(t.EnquiryPack[r], 0, 5, fresh.EnquiryPack[r], "enquiry pack");

  check(t.ElementType, 0, 2, fresh.ElementType, "element type");
  check(t.StageCount, 1, 3, fresh.StageCount, "number of stages");
  check(t.StageArrangement, 0, 2, fresh.StageArrangement, "stage arrangement");
  check(t.AutoSelectCleaners, 0, 1, fresh.AutoSelectCleaners, "cleaner selection");
  check(t.PrimaryFoulant, 0, 7, fresh.PrimaryFoulant, "primary foulant");
  check(t.FoulingLevel, 0, 2, fresh.FoulingLevel, "fouling level");
  check(t.CleanerPreference, 0, 2, fresh.CleanerPreference, "cleaner preference");
  check(t.PrimaryCleaner, 0, kCleanerCount, fresh.PrimaryCleaner, "primary cleaner");
  check(t.SecondaryCleaner, 0, kCleanerCount, fresh.SecondaryCleaner, "secondary cleaner");
  check(t.PipeLengthUnit, 0, 1, fresh.PipeLengthUnit, "pipe length unit");
  check(t.PipeDiameterUnit, 0, 1, fresh.PipeDiameterUnit, "pipe diameter unit");
  // The nominal-diameter list has 10 entries in inches and 8 in millimetres.
  check(t.PipeDiameterIndex, 0, t.PipeDiameterUnit == 0 ? 9 : 7, fresh.PipeDiameterIndex, "pipe diameter");
}

// A number of the file outside the range the windows keep it in is not
// taken: it gets its start-up value, and a note names the range.
class RangeNotes {
 public:
  RangeNotes(std::vector<std::string>& notes, const Fields& read) : notes_(notes), read_(read) {}
  // A number variable (for a whole-number one, the number the file held,
  // fraction and all). True when the value is taken.
  template <class T>
  bool check(T& x, RangeId id, T startup) {
    const double read = read_.asRead(&x, static_cast<double>(x));
    if (InRange(id, read)) return true;
    refuse(RangeMessage(id), NumberText(read), NumberText(static_cast<double>(startup)));
    x = startup;
    return false;
  }
  // A value: a text that is no number is no value of the range either.
  bool check(Value& v, RangeId id, const Value& startup) {
    const bool number = v.isNumber() || (v.isText() && IsNumericText(v.text()));
    if (number && InRange(id, v.num())) return true;
    refuse(RangeMessage(id),
           v.isEmpty() ? std::string("nothing") : v.isNumber() ? NumberText(v.num()) : "\"" + v.text() + "\"",
           startup.text());
    v = startup;
    return false;
  }
  // `rule` says what the value must be; `read` is the file's value.
  void refuse(const std::string& rule, const std::string& read, const std::string& startup) {
    notes_.push_back(rule + "; the file's " + read + " has not been taken and it is " +
                     (startup.empty() ? std::string("left empty.") : "set to " + startup + "."));
  }

 private:
  std::vector<std::string>& notes_;
  const Fields& read_;
};

// The numbers the windows type, brought into the ranges they keep them in.
void CheckRanges(ProjectState& t, const ProjectState& fresh, const Fields& read, std::vector<std::string>& notes) {
  RangeNotes n(notes, read);
  n.check(t.PermeateFlow, FlowRange(t.FlowUnit), fresh.PermeateFlow);
  // Recovery indexes every per-recovery table: a value the projection window
  // cannot set is never clamped into one it can.
  n.check(t.Recovery, RangeId::Recovery, fresh.Recovery);
  n.check(t.TrainCount, RangeId::TrainCount, fresh.TrainCount);
  // The dosing summary offers one pump up to two a train (the rates divide
  // by the count).
  for (int k = 0; k <= 4; ++k) {
    if (!n.check(t.PumpCount[k], RangeId::PumpCount, fresh.PumpCount[k])) continue;
    if (t.PumpCount[k] <= 2 * t.TrainCount) continue;
    n.refuse("A dosing set has at most two pumps a train (" + std::to_string(2 * t.TrainCount) + " for " +
                 std::to_string(t.TrainCount) + (t.TrainCount == 1 ? " train)" : " trains)"),
             std::to_string(t.PumpCount[k]), std::to_string(fresh.PumpCount[k]));
    t.PumpCount[k] = fresh.PumpCount[k];
  }
  n.check(t.FilterLossPct, RangeId::FilterLoss, fresh.FilterLossPct);
  n.check(t.AntiscalantTankConc, RangeId::AntiscalantTankStrength, fresh.AntiscalantTankConc);
  n.check(t.CoagulantTankConc, RangeId::CoagulantTankStrength, fresh.CoagulantTankConc);
  n.check(t.BiocideTankConc, RangeId::BiocideTankStrength, fresh.BiocideTankConc);
  n.check(t.DechlorTankConc, RangeId::DechlorTankStrength, fresh.DechlorTankConc);
  n.check(t.PhTankConc, RangeId::PhTankStrength, fresh.PhTankConc);
  n.check(t.DechlorRatio, RangeId::DechlorRatio, fresh.DechlorRatio);
  for (int k = 1; k <= 3; ++k) n.check(t.CoagulantDose[k], RangeId::CoagulantDose, fresh.CoagulantDose[k]);
  n.check(t.FreeChlorine, RangeId::FreeChlorine, fresh.FreeChlorine);
  n.check(t.BiocideDose, RangeId::BiocideDose, fresh.BiocideDose);
  n.check(t.BiocideMinutes, RangeId::BiocideMinutes, fresh.BiocideMinutes);
  // No interval (a continuous dose) is kept as none.
  if (!t.BiocideInterval.isEmpty()) n.check(t.BiocideInterval, RangeId::BiocideInterval, fresh.BiocideInterval);
  for (int s = 0; s <= 2; ++s) {
    n.check(t.VesselsPerStage[s], RangeId::VesselsPerStage, fresh.VesselsPerStage[s]);
    n.check(t.ElementsPerVessel[s], RangeId::ElementsPerVessel, fresh.ElementsPerVessel[s]);
    // Litres whatever the unit shown: the cleaning volume's range holds every
    // tank typed in either unit.
    n.check(t.CipTankVolume[s], RangeId::CleaningVolume, fresh.CipTankVolume[s]);
    n.check(t.CleaningVolume[s], RangeId::CleaningVolume, fresh.CleaningVolume[s]);
  }
  for (int k = 0; k <= 3; ++k) n.check(t.ElementVolume[k], RangeId::ElementVolume, fresh.ElementVolume[k]);
  n.check(t.PipeLength, RangeId::PipeLength, fresh.PipeLength);
  n.check(t.PipeworkPercent, RangeId::PipeworkPercent, fresh.PipeworkPercent);
  n.check(t.CleansPerYear, RangeId::CleansPerYear, fresh.CleansPerYear);
  n.check(t.EnquiryPeriodCount, RangeId::EnquiryPeriodCount, fresh.EnquiryPeriodCount);
  // A quantity not worked out yet is empty; one typed holds a number.
  for (int r = 0; r <= 6; ++r)
    if (!t.EnquiryQty[r].isEmpty()) n.check(t.EnquiryQty[r], RangeId::EnquiryQuantity, fresh.EnquiryQty[r]);
}

// Record 1 of every version: the fields before the water source (which
// versions 1 and 2 hold as its text, version 3 as its list position) ...
void ReadRecordOneHead(Fields& r, ProjectState& t, Value& flowUnit) {
  t.PlantName = r.next();
  t.PreparedBy = r.next();
  t.PermeateFlow = r.numberValue();
  flowUnit = r.next();
}

// ... and the fields from the membrane type to the concentrate fix.
void ReadRecordOneMiddle(Fields& r, ProjectState& t) {
  t.MembraneType = r.numberValue();
  t.PhCorrection = r.numberValue();
  t.AcidType = r.numberValue();
  r.skip();
  t.FeedPh = r.numberValue();
  r.into(t.CoagulantProduct);
  t.DosedPh = r.numberValue();
  r.skip();
  t.AntiscalantProduct = r.numberValue();
  t.TemperatureEntered = r.numberValue();
  t.TemperatureUnit = r.next();
  t.Recovery = r.numberValue();
  t.BrineFixed = r.numberValue();
}

// Versions 1 and 2: record 1 (20 fields after the version), then the feed
// values x 1000 and the concentrate values of ions 0..last.
void ReadOldVersion(Fields& r, ProjectState& t, int lastIon, Value& flowUnit,
                    Arr<std::optional<double>, 0, 17>& feed) {
  ReadRecordOneHead(r, t, flowUnit);
  t.WaterSourceText = r.next();
  ReadRecordOneMiddle(r, t);
  const Value brinePh = r.numberValue();
  t.UserNote = r.next();

  NormaliseTemperatureUnit(t);
  for (int i = 0; i <= 99; ++i) t.PhByRecovery[i] = brinePh;
  for (int i = 0; i <= lastIon; ++i) {
    r.record(2 + i);
    feed[i] = ReadFeed(r);
  }
  for (int i = 0; i <= lastIon; ++i) {
    r.record(3 + lastIon + i);
    t.BrineAnalysis[i] = r.numberValue();
  }
  if (auto idx = WaterSourceFromText(t.WaterSourceText.text())) t.WaterSourceIndex = *idx;
}

void ReadVersion3(Fields& r, ProjectState& t, Value& flowUnit,
                  Arr<std::optional<double>, 0, 17>& feed) {
  // Record 1 (its field 1, the version, has been read)
  ReadRecordOneHead(r, t, flowUnit);
  r.into(t.WaterSourceIndex);
  ReadRecordOneMiddle(r, t);
  t.PhByRecovery[1] = r.numberValue();
  t.UserNote = r.next();
  t.PerTrainFlow = r.boolean();
  r.into(t.TrainCount);
  // Records 2-37
  for (int i = 0; i <= 17; ++i) {
    r.record(2 + i);
    feed[i] = ReadFeed(r);
  }
  for (int i = 0; i <= 17; ++i) {
    r.record(20 + i);
    // A number as every other number field holds it: "4,166" or "12 mg/l"
    // refuses the file rather than giving its leading number.
    t.BrineAnalysis[i] = r.numberValue();
  }
  // Record 38
  r.record(38);
  t.PhChemicalDose = r.numberValue();
  r.into(t.PhTankConc);
  r.into(t.PhStrengthRow);
  // Records 39-45
  for (int row = 0; row <= 6; ++row) {
    r.record(39 + row);
    t.EnquiryQty[row] = r.numberValue();
    t.EnquiryPack[row] = r.numberValue();
  }
  // Record 46
  r.record(46);
  r.into(t.EnquiryMode);
  r.into(t.EnquiryPeriodCount);
  r.into(t.EnquiryPeriodUnit);
  r.into(t.DeliveryTerms);
  t.DeliveryDestination = r.text();
  // Record 47
  r.record(47);
  r.into(t.CoagulantProduct);
  for (int k = 1; k <= 3; ++k) t.CoagulantDose[k] = r.number();
  r.into(t.FilterLossPct);
  r.into(t.CoagulantMode);
  r.into(t.CoagulantTankConc);
  r.into(t.TurbidityClass);
  r.into(t.ColourClass);
  // Record 48
  r.record(48);
  r.skip();
  r.into(t.DechlorProduct);
  r.skip();
  t.FreeChlorine = r.number();
  r.into(t.DechlorTankConc);
  // Record 49
  r.record(49);
  r.into(t.BiocideProduct);
  r.into(t.BiocideDose);
  r.into(t.BiocideMinutes);
  t.BiocideInterval = r.numberValue();
  r.into(t.BiocideIntervalUnit);
  t.BiocideIntermittent = r.numberOrBoolean();
  t.BiocideTankConc = r.numberValue();
  t.BiocideOwnChoice = r.numberValue();
  // Record 50
  r.record(50);
  t.ProjectionDate = r.next();
  t.AntiscalantTankConc = r.numberValue();
  r.into(t.TrainCount);
  t.PerTrainFlow = r.boolean();
  // Records 51-59
  for (int k = 0; k <= 4; ++k) {
    r.record(51 + k);
    r.into(t.PumpCount[k]);
  }
  for (int k = 1; k <= 4; ++k) {
    r.record(55 + k);
    r.into(t.DosingArrangement[k]);
  }
  // Records 60-62
  for (int s = 0; s <= 2; ++s) {
    r.record(60 + s);
    r.into(t.VesselsPerStage[s]);
    r.into(t.ElementsPerVessel[s]);
    t.CipTankVolume[s] = r.number();
    t.CleaningVolume[s] = r.number();
  }
  // Record 63
  r.record(63);
  r.into(t.ElementType);
  for (int k = 0; k <= 3; ++k) r.into(t.ElementVolume[k]);
  // Record 64
  r.record(64);
  t.CleaningDesigned = r.boolean();
  r.into(t.PrimaryFoulant);
  t.StageCount = r.numberValue();
  r.skip();
  r.into(t.CleansPerYear);
  r.into(t.StageArrangement);
  r.into(t.AutoSelectCleaners);
  r.into(t.CleanerPreference);
  r.into(t.FoulingLevel);
  r.into(t.PrimaryCleaner);
  r.into(t.SecondaryCleaner);
  t.CipTankAuto = r.boolean();
  t.PipeLength = r.number();
  r.into(t.PipeLengthUnit);
  r.into(t.PipeDiameterIndex);
  r.into(t.PipeDiameterUnit);
  r.into(t.PipeworkPercent);
  t.PipeworkByPercent = r.boolean();
  // Records 65-72
  for (int k = 0; k <= 7; ++k) {
    r.record(65 + k);
    t.SecondaryFoulants[k] = r.boolean();
  }

  NormaliseTemperatureUnit(t);
  for (int i = 0; i <= 99; ++i) t.PhByRecovery[i] = t.PhByRecovery[1];
  // The file holds the index only; the text follows it.
  t.WaterSourceText = WaterSourceListText(
      t.WaterSourceIndex >= 0 && t.WaterSourceIndex < kWaterSourceCount ? t.WaterSourceIndex : 0);
}

// One record after the last record of version 3 holds what was added
// since: a reader of version 3 stops after record 72 and never sees it. It
// starts with its own tag so that nothing else at the end of a file is taken
// for it. Manual CIP tank volumes in a file that holds it are litres.
constexpr const char* kExtraRecordTag = "Extra 1";

void WriteExtraRecord(FieldListWriter& w, const ProjectState& s) {
  w.text(kExtraRecordTag);
  w.number(s.DechlorRatio);
  w.integer(s.DechlorPoint);
  w.integer(s.PrecleanBiocide);
  w.value(s.WaterSourceText);
  // The ions that balance the analysis: a reader that knows only the fields
  // before them stops before them.
  w.integer(s.BalancingAnion);
  w.integer(s.BalancingCation);
  // What the quotation enquiry was confirmed for, when it is known: a design
  // opened again keeps its typed quantities only while they fit it.
  if (!s.EnquiryConfirmedFor.empty()) w.text(s.EnquiryConfirmedFor);
  w.endRecord();
}

// Reads the extra record when the file holds one (true); a file that ends,
// or goes on with anything else, holds none.
bool ReadExtraRecord(Fields& r, ProjectState& t) {
  if (r.atEnd()) return false;
  r.record(73);
  const Value tag = r.next();
  if (!tag.isText() || tag.text() != kExtraRecordTag) return false;
  t.DechlorRatio = FieldNumber(r.numberValue());  // empty reads as 0, no ratio
  r.into(t.DechlorPoint);
  r.into(t.PrecleanBiocide);
  t.WaterSourceText = r.next();
  // Files written before the balancing ions were kept end here: theirs are
  // chloride and sodium, as the window chose at every opening then.
  t.BalancingAnion = t.BalancingCation = 0;
  if (!r.atEnd()) t.BalancingAnion = r.i16();
  if (!r.atEnd()) t.BalancingCation = r.i16();
  t.EnquiryConfirmedFor.clear();
  if (!r.atEnd()) t.EnquiryConfirmedFor = r.text();
  return true;
}

// The values of the extra record: checked when read, and their start-up
// values (never the previous design's) when the file does not hold them.
void SettleExtraValues(ProjectState& t, bool read, const ProjectState& fresh, const Fields& fields,
                       std::vector<std::string>& notes) {
  if (!read) {
    t.DechlorRatio = fresh.DechlorRatio;
    t.DechlorPoint = fresh.DechlorPoint;
    t.PrecleanBiocide = fresh.PrecleanBiocide;
    t.BalancingAnion = fresh.BalancingAnion;
    t.BalancingCation = fresh.BalancingCation;
    t.EnquiryConfirmedFor = fresh.EnquiryConfirmedFor;
    return;
  }
  CodeCheck check(notes, fields);
  check(t.DechlorPoint, 0, 1, fresh.DechlorPoint, "dechlorination point");
  check(t.PrecleanBiocide, 0, 2, fresh.PrecleanBiocide, "pre-clean biocide");
  check(t.BalancingAnion, 0, 1, fresh.BalancingAnion, "balancing anion");
  check(t.BalancingCation, 0, 1, fresh.BalancingCation, "balancing cation");
}

// Manual CIP tank volumes were kept in the display unit of whoever saved the
// file until the extra record came; such a file is read in the unit of the
// user who opens it (the unit it was most likely saved in), as litres.
void TankVolumesToLitres(ProjectState& t) {
  if (t.UnitSystem != UnitsUS) return;
  for (int s = 0; s <= 2; ++s) {
    // A volume beyond what litres can hold stays the largest number.
    const double litres = t.CipTankVolume[s] * kLitresPerUsGallon;
    t.CipTankVolume[s] = std::isfinite(litres) ? litres : std::copysign(kLargestNumber, litres);
  }
}

}  // namespace

std::string WaterSourceListText(int index) {
  return index >= 0 && index < kWaterSourceCount ? kWaterSources[index] : kWaterSources[0];
}

namespace {

// A dosed pH that is the feed pH doses nothing (no pH correction, or one
// with no range at that feed pH). An acid feed (pH 2 to 4) then lies below
// the range every dosed pH is read in: it is written at the nearer end of
// that range, which doses nothing either and reads back without a note.
Value DosedPhToWrite(const ProjectState& s) {
  const double dosed = s.DosedPh.num();
  const NumberRange& range = RangeOf(RangeId::DosedPh);
  if (s.DosedPh.isEmpty() || InRange(RangeId::DosedPh, dosed) || dosed != s.FeedPh.num() || !std::isfinite(dosed))
    return s.DosedPh;
  return Value(std::clamp(dosed, range.low, range.high));
}

}  // namespace

std::string ProjectFileBytes(const ProjectState& s) {
  FieldListWriter w;
  auto rec = [&] { w.endRecord(); };

  // The concentrate pH at the design recovery; none when Recovery does not
  // round into the tables (the field is then left empty).
  Value brinePh;
  if (const auto row = DesignRecoveryRow(s.Recovery.num())) brinePh = s.PhByRecovery[*row];

  // Record 1
  w.text("Version 3");
  w.value(s.PlantName);
  w.value(s.PreparedBy);
  w.value(s.PermeateFlow);
  w.integer(s.FlowUnit);
  w.integer(s.WaterSourceIndex);
  w.value(s.MembraneType);
  w.value(s.PhCorrection);
  w.value(s.AcidType);
  w.empty();
  w.value(s.FeedPh);
  w.integer(s.CoagulantProduct);
  w.value(DosedPhToWrite(s));
  w.empty();
  w.value(s.AntiscalantProduct);
  w.value(s.TemperatureEntered);
  w.value(s.TemperatureUnit);
  w.value(s.Recovery);
  w.value(s.BrineFixed);
  w.value(brinePh);
  w.value(s.UserNote);
  w.boolean(s.PerTrainFlow);
  w.integer(s.TrainCount);
  rec();
  // Records 2-19: the feed analysis x 1000; 20-37: the concentrate.
  for (int i = 0; i <= 17; ++i) {
    w.number(s.RawAnalysis[i].num() * 1000);
    rec();
  }
  for (int i = 0; i <= 17; ++i) {
    w.value(s.BrineAnalysis[i]);
    rec();
  }
  // Record 38
  w.value(s.PhChemicalDose);
  w.integer(s.PhTankConc);
  w.integer(s.PhStrengthRow);
  rec();
  // Records 39-45
  for (int row = 0; row <= 6; ++row) {
    w.value(s.EnquiryQty[row]);
    w.value(s.EnquiryPack[row]);
    rec();
  }
  // Record 46
  w.integer(s.EnquiryMode);
  w.integer(s.EnquiryPeriodCount);
  w.integer(s.EnquiryPeriodUnit);
  w.integer(s.DeliveryTerms);
  w.text(s.DeliveryDestination);
  rec();
  // Record 47
  w.integer(s.CoagulantProduct);
  for (int k = 1; k <= 3; ++k) w.number(s.CoagulantDose[k]);
  w.integer(s.FilterLossPct);
  w.integer(s.CoagulantMode);
  w.integer(s.CoagulantTankConc);
  w.integer(s.TurbidityClass);
  w.integer(s.ColourClass);
  rec();
  // Record 48
  w.empty();
  w.integer(s.DechlorProduct);
  w.empty();
  w.number(s.FreeChlorine);
  w.integer(s.DechlorTankConc);
  rec();
  // Record 49
  w.integer(s.BiocideProduct);
  w.integer(s.BiocideDose);
  w.integer(s.BiocideMinutes);
  w.value(s.BiocideInterval);
  w.integer(s.BiocideIntervalUnit);
  w.value(s.BiocideIntermittent);
  w.value(s.BiocideTankConc);
  w.value(s.BiocideOwnChoice);
  rec();
  // Record 50
  w.value(s.ProjectionDate);
  w.value(s.AntiscalantTankConc);
  w.integer(s.TrainCount);
  w.boolean(s.PerTrainFlow);
  rec();
  // Records 51-59
  for (int k = 0; k <= 4; ++k) {
    w.integer(s.PumpCount[k]);
    rec();
  }
  for (int k = 1; k <= 4; ++k) {
    w.integer(s.DosingArrangement[k]);
    rec();
  }
  // Records 60-62
  for (int st = 0; st <= 2; ++st) {
    w.integer(s.VesselsPerStage[st]);
    w.integer(s.ElementsPerVessel[st]);
    w.number(s.CipTankVolume[st]);
    w.number(s.CleaningVolume[st]);
    rec();
  }
  // Record 63
  w.integer(s.ElementType);
  for (int k = 0; k <= 3; ++k) w.integer(s.ElementVolume[k]);
  rec();
  // Record 64
  w.boolean(s.CleaningDesigned);
  w.integer(s.PrimaryFoulant);
  w.value(s.StageCount);
  w.empty();
  w.integer(s.CleansPerYear);
  w.integer(s.StageArrangement);
  w.integer(s.AutoSelectCleaners);
  w.integer(s.CleanerPreference);
  w.integer(s.FoulingLevel);
  w.integer(s.PrimaryCleaner);
  w.integer(s.SecondaryCleaner);
  w.boolean(s.CipTankAuto);
  w.number(s.PipeLength);
  w.integer(s.PipeLengthUnit);
  w.integer(s.PipeDiameterIndex);
  w.integer(s.PipeDiameterUnit);
  w.integer(s.PipeworkPercent);
  w.boolean(s.PipeworkByPercent);
  rec();
  // Records 65-72
  for (int k = 0; k <= 7; ++k) {
    w.boolean(s.SecondaryFoulants[k]);
    rec();
  }
  WriteExtraRecord(w, s);
  return w.bytes();
}

std::vector<std::string> TextsAProjectFileCannotHold(const ProjectState& s) {
  std::vector<std::string> out;
  auto check = [&](const char* name, const Value& v) {
    if (v.isText() && !Cp1252CanHold(v.text()) &&
        std::find(out.begin(), out.end(), name) == out.end())
      out.push_back(name);
  };
  check("Project Title", s.PlantName);
  check("Prepared By", s.PreparedBy);
  check("Temperature unit", s.TemperatureUnit);
  check("Notes", s.UserNote);
  for (int row = 0; row <= 6; ++row) {
    check("Quotation enquiry quantity", s.EnquiryQty[row]);
    check("Quotation enquiry pack", s.EnquiryPack[row]);
  }
  if (!Cp1252CanHold(s.DeliveryDestination)) out.push_back("Delivery destination");
  // Plant Information's water source may be typed; the last record keeps it.
  check("Water Source", s.WaterSourceText);
  return out;
}

namespace {

// Whether two project files hold the same design: the same fields, texts
// and flags alike, numbers alike to far more digits than any window or page
// shows (the file keeps 15).
bool SameDesignInFiles(std::string_view a, std::string_view b) {
  FieldListReader ra = FieldListReader::FromBytes(a), rb = FieldListReader::FromBytes(b);
  try {
    while (!ra.atEnd() && !rb.atEnd()) {
      const Value x = ra.next(), y = rb.next();
      if (x.isNumber() && y.isNumber()) {
        const double p = x.num(), q = y.num();
        if (p == q) continue;
        if (!(std::fabs(p - q) <= 1e-9 * std::max({1.0, std::fabs(p), std::fabs(q)}))) return false;
      } else if (!(x == y)) {
        return false;
      }
    }
  } catch (const FieldListError&) {
    return false;
  }
  return ra.atEnd() && rb.atEnd();
}

// A text as the file's characters keep it ("?" for what they cannot hold).
void KeepAsWritten(Value& v) {
  if (v.isText() && !Cp1252CanHold(v.text())) v = Cp1252ToUtf8(Utf8ToCp1252(v.text()));
}

}  // namespace

FileResult SaveProject(ProjectState& s, const std::string& path, const DesignRework& rework,
                       const std::optional<FileStamp>& readAs) {
  // The file holds the design as it stands. Numbers keep 15 digits, so a
  // value worked out from numbers with more (an analysis typed in meq/l) may
  // work out a last digit apart once the file is read: the bytes are those
  // the file's own design writes again once read and worked out, so that a
  // save after opening it gives the same bytes. Such bytes are taken only
  // when they are read with no note and hold the same design; otherwise the
  // design is written as it stands.
  const std::string asItStands = ProjectFileBytes(s);
  std::string bytes = asItStands;
  for (int round = 0; round < 4; ++round) {
    ProjectState t = s;
    const FileResult read = LoadProjectBytes(t, bytes, {});
    if (!read.ok && round == 0) {
      // Never a file that Open refuses: the numbers as written break a limit
      // that the design itself kept (a sum of 999999.9999999999 mg/l is
      // written as 1000000).
      std::string why = read.error;
      const std::string tail = " The project has not been opened.";
      if (why.size() >= tail.size() && why.compare(why.size() - tail.size(), tail.size(), tail) == 0)
        why.erase(why.size() - tail.size());
      return {false, "The project \"" + path + "\" has not been saved, since the file would not open again: " + why};
    }
    if (!read.ok || !read.notes.empty()) {
      bytes = asItStands;
      break;
    }
    t.ProjectionDone = s.ProjectionDone;
    if (rework) rework(t);
    std::string again = ProjectFileBytes(t);
    if (again == bytes) break;
    bytes = std::move(again);
  }
  if (bytes != asItStands && !SameDesignInFiles(bytes, asItStands)) bytes = asItStands;
  std::string why;
  SaveCheck check;
  check.readAs = readAs;
  if (!WriteFileReplacing(path, bytes, &why, true, &check)) {
    FileResult res{false, "The project \"" + path + "\" could not be saved: " + why + "."};
    res.offerSaveAs = why == kFolderTakesNoKeptCopy;
    res.changedElsewhere = check.changed;
    res.stamp = check.leftAs;
    return res;
  }
  // The design stays as it is; only a text whose characters the file cannot
  // keep now reads as the file holds it, as the user was told before.
  for (Value* v : {&s.PlantName, &s.PreparedBy, &s.TemperatureUnit, &s.UserNote, &s.WaterSourceText}) KeepAsWritten(*v);
  for (int row = 0; row <= 6; ++row) {
    KeepAsWritten(s.EnquiryQty[row]);
    KeepAsWritten(s.EnquiryPack[row]);
  }
  if (!Cp1252CanHold(s.DeliveryDestination)) s.DeliveryDestination = Cp1252ToUtf8(Utf8ToCp1252(s.DeliveryDestination));
  FileResult saved{true, {}};
  saved.stamp = check.leftAs;
  return saved;
}

FileResult LoadProjectBytes(ProjectState& s, std::string_view bytes, const std::string& path) {
  FieldListReader r = FieldListReader::FromBytes(bytes);
  ProjectState t = s;  // everything the file does not hold keeps its value
  Value flowUnit;
  Arr<std::optional<double>, 0, 17> feed;

  Value version;
  try {
    version = r.next();
  } catch (const FieldListError&) {
    return {false, kNotAProject};
  }
  const std::string v = version.isText() ? version.text() : std::string();
  bool extra = false;
  Fields f(r);
  try {
    if (v == "Version 1" || v == "Version 2") ReadOldVersion(f, t, v == "Version 1" ? 14 : 17, flowUnit, feed);
    else if (v == "Version 3") ReadVersion3(f, t, flowUnit, feed);
    else return {false, kNotAProject};
    if (v == "Version 3") extra = ReadExtraRecord(f, t);
    if (f.cutInARecord()) return {false, kDamaged};
  } catch (const FieldValueError& e) {
    // A field cut short ("#TRU") is no value because the file ends there.
    return {false, f.cutInARecord() ? kDamaged : e.what()};
  } catch (const FieldListError&) {
    return {false, kDamaged};
  } catch (const std::out_of_range&) {
    return {false, kDamaged};
  }

  // Loading steps, on the copy.
  for (int i = 0; i <= 17; ++i) {
    if (feed[i]) t.RawAnalysis[i] = FeedFromFile(*feed[i]);
    t.FeedAnalysis[i] = t.RawAnalysis[i];
    t.DosedAnalysis[i] = 0;
  }
  double tds = 0;
  for (int i = 0; i <= 17; ++i) tds += t.RawAnalysis[i].num();
  t.RawTDS = tds;
  std::vector<std::string> notes;
  CheckLoadedValues(t, FlowUnitFromField(flowUnit), f, notes);
  // A value that is not taken gets its start-up value: the design that was
  // open before has nothing to do with the file.
  ProjectState fresh;
  fresh.Region = t.Region;
  fresh.UnitSystem = t.UnitSystem;
  ApplyStartupValues(fresh);
  // The unit is "C" or "F": any other word ("c") would make the temperature
  // Fahrenheit without saying so.
  if (const std::string unit = t.TemperatureUnit.text(); unit != "C" && unit != "F") {
    notes.push_back("The temperature unit in the file (\"" + unit + "\") is neither C nor F; the temperature is set to " +
                    fresh.TemperatureEntered.text() + " " + fresh.TemperatureUnit.text() + ".");
    t.TemperatureEntered = fresh.TemperatureEntered;
    t.TemperatureUnit = fresh.TemperatureUnit;
  }
  // No temperature at all is none a window gives either.
  if (t.TemperatureEntered.isEmpty() || !LiquidTemperature(t.TemperatureEntered.num(), t.TemperatureUnit.text())) {
    notes.push_back("The temperature in the file (" +
                    (t.TemperatureEntered.isEmpty() ? std::string("nothing")
                                                    : t.TemperatureEntered.text() + " " + t.TemperatureUnit.text()) +
                    ") has not been taken: " + RangeMessage(TemperatureRange(t.TemperatureUnit.text())) +
                    "; it is set to " +
                    fresh.TemperatureEntered.text() + " " + fresh.TemperatureUnit.text() + ".");
    t.TemperatureEntered = fresh.TemperatureEntered;
    t.TemperatureUnit = fresh.TemperatureUnit;
  }
  const double temp = t.TemperatureEntered.num();
  t.TemperatureC = TemperatureToC(temp, t.TemperatureUnit.text());
  SettleExtraValues(t, extra, fresh, f, notes);
  if (v == "Version 3" && !extra) TankVolumesToLitres(t);
  CheckRanges(t, fresh, f, notes);

  // What the analysis windows would not accept is never computed with.
  const bool brineFixed = t.BrineFixed.num() == 1;
  if (auto why = AnalysisRefusal(t.RawAnalysis, "feed analysis", true, 1000000.0))
    return {false, *why + " The project has not been opened.", {}};
  if (auto why = AnalysisRefusal(t.BrineAnalysis, "concentrate analysis", brineFixed, kMaxEnteredConcentrateSolids))
    return {false, *why + " The project has not been opened.", {}};
  CheckPh(t.FeedPh, fresh.FeedPh, "feed pH", RangeId::FeedPh, notes);
  CheckPh(t.DosedPh, fresh.DosedPh, "dosed pH", RangeId::DosedPh, notes);
  if (brineFixed) {
    Value brinePh = t.PhByRecovery[1];
    CheckPh(brinePh, fresh.PhByRecovery[1], "concentrate pH", RangeId::FeedPh, notes);
    if (!(brinePh == t.PhByRecovery[1]))
      for (int i = 0; i <= 99; ++i) t.PhByRecovery[i] = fresh.PhByRecovery[i];
  }

  t.ProjectFileName = path;
  if (!path.empty()) AddRecentProject(t, path);
  t.ProjectSaved = 1;
  t.ProjectionDone = 0;
  s = std::move(t);
  return {true, {}, std::move(notes)};
}

bool StartsAsAProject(std::string_view head) {
  if (!head.empty() && head.front() == '"') head.remove_prefix(1);
  return head.substr(0, 8) == "Version ";
}

FileResult LoadProjectRead(ProjectState& s, const DataFileRead& read, const std::string& path) {
  FileResult res;
  switch (read.refusal) {
    case DataFileRead::Refusal::None: res = LoadProjectBytes(s, *read.bytes, path); break;
    case DataFileRead::Refusal::TooLarge:
      res = {false, "The file \"" + path + "\" is larger than any project file can be (" +
                        std::to_string(kMaxProjectFileBytes >> 20) + " MB)."};
      break;
    case DataFileRead::Refusal::NotOfItsKind: res = {false, kNotAProject}; break;
    case DataFileRead::Refusal::CutShort:
      res = {false, "A save of the project \"" + path + "\" was cut short: the file holds no whole project."};
      break;
    case DataFileRead::Refusal::CannotOpen:
      // A disk that failed is named as the disk's failure.
      if (std::optional<std::string> disk = DiskFailure(read.errorNumber))
        return {false, "The file \"" + path + "\" could not be read: " + *disk + "."};
      return {false, "The file \"" + path + "\" could not be opened for reading."};
    case DataFileRead::Refusal::Busy:
      return {false, "The project \"" + path + "\" could not be opened: " + kBusyWithAnotherCopy + "."};
  }
  if (!res.ok) {
    // A save that was cut short may have kept the content before it: the
    // newest kept copy that reads as a project. One this user may not open
    // is named all the same, and no older one: an older one may be older
    // than a save that worked. A copy older than the last save that worked
    // is not offered: it is said what it is.
    const std::vector<std::string> copies = KeptCopiesOf(path);
    std::string stale;
    for (const std::string& copy : copies) {
      if (KeptBeforeTheLastSave(path, copy)) {
        if (stale.empty()) stale = copy;
        continue;
      }
      const DataFileRead kept = ReadDataFile(copy, kMaxProjectFileBytes, StartsAsAProject);
      ProjectState scratch = s;
      if (kept.refusal == DataFileRead::Refusal::CannotOpen ||
          (kept.bytes && LoadProjectBytes(scratch, *kept.bytes, {}).ok)) {
        res.keptCopy = copy;
        break;
      }
    }
    if (res.keptCopy.empty() && !stale.empty()) {
      const KeptCopyFacts facts = FactsOfKeptCopy(stale);
      res.error += "\n\nA copy of the project's content kept by a save of " + facts.savedBy + " on " + facts.date +
                   ", which was cut short, is in \"" + stale +
                   "\"; the project has been saved since, so that copy is older than its last saved content.";
    }
    struct stat st {};
    if (res.keptCopy.empty() && stale.empty() && read.refusal == DataFileRead::Refusal::CutShort &&
        ::stat(path.c_str(), &st) == 0 && st.st_uid != ::geteuid()) {
      // Only the owner's own save keeps the content before it away from
      // the file's folder, in the owner's own data folder.
      const std::string owner = UserName(st.st_uid);
      res.error += "\n\nNo copy of its content before that save is kept beside it: the save was " + owner +
                   "'s, whose file it is, and " + owner + "'s own data folder keeps that content; " + owner +
                   " may open the project and save it back.";
    }
  }
  return res;
}

KeptCopyFacts FactsOfKeptCopy(const std::string& copy) {
  KeptCopyFacts facts;
  struct stat st {};
  if (::stat(copy.c_str(), &st) != 0) return facts;
  facts.readable = ::access(copy.c_str(), R_OK) == 0;
  facts.savedBy = UserName(st.st_uid);
  struct tm when {};
  char text[32] = "";
  if (::localtime_r(&st.st_mtim.tv_sec, &when)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &when);
  facts.date = text;
  return facts;
}

FileResult LoadProject(ProjectState& s, const std::string& path, const std::string& recentListFile) {
  FileResult res = LoadProjectRead(s, ReadDataFile(path, kMaxProjectFileBytes, StartsAsAProject), path);
  if (res.ok && !recentListFile.empty()) AddRecentProjectToFile(s, path, recentListFile);
  return res;
}

FileResult LoadKeptCopy(ProjectState& s, const std::string& path, const std::string& copy,
                        const std::string& recentListFile) {
  const DataFileRead read = ReadDataFile(copy, kMaxProjectFileBytes, StartsAsAProject);
  if (!read.bytes) return {false, "The kept copy \"" + copy + "\" could not be read."};
  FileResult res = LoadProjectBytes(s, *read.bytes, path);
  if (!res.ok) return res;
  s.ProjectSaved = 0;  // the project file itself does not hold it yet
  if (!recentListFile.empty()) AddRecentProjectToFile(s, path, recentListFile);
  return res;
}

}  // namespace scl

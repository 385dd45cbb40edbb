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
// wholly as one) rounded to a whole number, as versions 1 and 2 take it;
// otherwise the unit words. nullopt: leave FlowUnit.
std::optional<double> FlowUnitFromField(const Value& v) {
  auto rounded = [](double x) -> std::optional<double> {
    if (!std::isfinite(x)) return std::nullopt;
    return RoundHalfEven(x);
  };
  if (v.isText()) {
    const std::string t = v.text();
    if (IsNumericText(t)) return rounded(ParseLeadingNumber(t));
    if (t == "m3/hour" || t == "m3/hora") return 1;
    if (t == "m3/day" || t == "m3/dia") return 2;
    if (t == "USGPM") return 3;
    if (t == "USGPD") return 4;
    return std::nullopt;
  }
  return rounded(v.num());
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
  // The version, read before the records, is field 1 of record 1.
  void versionRead() { ++field_; }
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
  void operator()(Int& x, int lo, int hi, Int startup, const char* name) {
    const double held = read_.asRead(&x, static_cast<double>(x));
    if (TableCode(held, lo, hi)) return;
    note(name, NumberText(held), lo, hi, NumberText(static_cast<double>(startup)));
    x = startup;
  }
  void operator()(Value& v, int lo, int hi, const Value& startup, const char* name) {
    if (TableCode(v.num(), lo, hi)) return;
    note(name, v.isEmpty() ? std::string("nothing") : v.isText() ? "\"" + v.text() + "\"" : NumberText(v.num()), lo,
         hi, startup.isEmpty() ? std::string("nothing") : startup.text());
    v = startup;
  }

 private:
  void note(const char* name, const std::string& held, int lo, int hi, const std::string& startup) {
    notes_.push_back(std::string("The ") + name + " in the file (" + held + ") is none of the whole numbers " +
                     std::to_string(lo) + " to " + std::to_string(hi) + " and has not been taken; it is set to " +
                     startup + ".");
  }
  std::vector<std::string>& notes_;
  const Fields& read_;
};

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
void CheckLoadedValues(ProjectState& t, std::optional<double> flowUnit, const Fields& read,
                       std::vector<std::string>& notes) {
  ProjectState fresh;
  fresh.Region = t.Region;
  fresh.UnitSystem = t.UnitSystem;
  fresh.UserName = t.UserName;
  ApplyStartupValues(fresh);
  CodeCheck check(notes, read);

  if (flowUnit) {
    if (const auto unit = TableCode(*flowUnit, FlowM3PerHour, FlowUSGPD)) {
      t.FlowUnit = static_cast<int16_t>(*unit);
    } else {
      notes.push_back("The flow unit in the file (" + NumberText(*flowUnit) +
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
  // A value between two steps of its range takes the nearer step, as the
  // window that sets it would make it.
  template <class T>
  bool check(T& x, RangeId id, T startup) {
    const double read = read_.asRead(&x, static_cast<double>(x));
    if (InRange(id, read)) return onStep(x, id, read);
    refuse(RangeMessage(id), NumberText(read), NumberText(static_cast<double>(startup)));
    x = startup;
    return false;
  }
  // A value: a text that is no number is no value of the range either.
  bool check(Value& v, RangeId id, const Value& startup) {
    const bool number = v.isNumber() || (v.isText() && IsNumericText(v.text()));
    if (number && InRange(id, v.num())) return onStep(v, id, v.num());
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
  template <class T>
  bool onStep(T& x, RangeId id, double read) {
    if (OnStep(id, read)) return true;
    const double step = NearestStep(id, read);
    refuse(RangeMessage(id), NumberText(read), NumberText(step));
    x = static_cast<T>(step);
    return false;
  }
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
  // Sodium metabisulphite powder is made up at 40 % at most; the start-up
  // strength is the strongest it may have.
  if (t.DechlorProduct == 2)
    n.check(t.DechlorTankConc, RangeId::DechlorPowderTankStrength,
            static_cast<int16_t>(RangeOf(RangeId::DechlorPowderTankStrength).high));
  else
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

// ---------------------------------------------------------------- the records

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

// The concentrate pH at the design recovery; none when Recovery does not
// round into the tables (the field is then left empty). A file read puts it
// into PhByRecovery(1), and from there into every recovery.
Value ConcentratePhToWrite(const ProjectState& s) {
  if (const auto row = DesignRecoveryRow(s.Recovery.num())) return s.PhByRecovery[*row];
  return {};
}

// The records of the file and their fields, in file order: the one list the
// writer writes and the reader reads, so that no field is written that is not
// read back into the same variable. `Design` is the state (const when it is
// written) and `io` the writer or the reader; each call is one field, in the
// form its variable is written in:
//   record(n)        record n starts (its fields are counted from 1)
//   version()        the text "Version 3"
//   value(v)         a dynamic value in the form of the kind it holds
//   number(v)        a dynamic value that holds a number (or nothing)
//   numberOrFlag(v)  the same, or a flag
//   writtenAs(v, f)  a number read into v, written as f(design) gives it
//   text(t)          a text, always quoted
//   integer(i)       a small or long integer
//   real(x)          a number
//   flag(b)          #TRUE# or #FALSE#
//   unused()         a field written empty and skipped when read
//   flowUnit(u)      the flow unit (versions 1 and 2 may hold its words)
//   feed(i, v)       a feed concentration, written x 1000
//   tag(t), trailingInteger(i): the extra record's tag and the fields that
//                    files written before them end without

// Record 1 of every version: the fields before the water source (which
// versions 1 and 2 hold as its text, version 3 as its list position) ...
template <class Design, class Io>
void RecordOneHead(Design& s, Io& io) {
  io.value(s.PlantName);
  io.value(s.PreparedBy);
  io.number(s.PermeateFlow);
  io.flowUnit(s.FlowUnit);
}

// ... and the fields from the membrane type to the concentrate fix.
template <class Design, class Io>
void RecordOneMiddle(Design& s, Io& io) {
  io.number(s.MembraneType);
  io.number(s.PhCorrection);
  io.number(s.AcidType);
  io.unused();
  io.number(s.FeedPh);
  io.integer(s.CoagulantProduct);
  io.writtenAs(s.DosedPh, &DosedPhToWrite);
  io.unused();
  io.number(s.AntiscalantProduct);
  io.number(s.TemperatureEntered);
  io.value(s.TemperatureUnit);
  io.number(s.Recovery);
  io.number(s.BrineFixed);
}

// Versions 1 and 2, which are read only: record 1 (20 fields after the
// version), then the feed values x 1000 and the concentrate values of ions
// 0..lastIon.
template <class Design, class Io>
void OldVersionRecords(Design& s, Io& io, int lastIon) {
  io.record(1);
  io.version();
  RecordOneHead(s, io);
  io.value(s.WaterSourceText);
  RecordOneMiddle(s, io);
  io.number(s.PhByRecovery[1]);
  io.value(s.UserNote);
  for (int i = 0; i <= lastIon; ++i) {
    io.record(2 + i);
    io.feed(i, s.RawAnalysis[i]);
  }
  for (int i = 0; i <= lastIon; ++i) {
    io.record(3 + lastIon + i);
    io.number(s.BrineAnalysis[i]);
  }
}

// Version 3: records 1 to 72.
template <class Design, class Io>
void Version3Records(Design& s, Io& io) {
  io.record(1);
  io.version();
  RecordOneHead(s, io);
  io.integer(s.WaterSourceIndex);
  RecordOneMiddle(s, io);
  io.writtenAs(s.PhByRecovery[1], &ConcentratePhToWrite);
  io.value(s.UserNote);
  io.flag(s.PerTrainFlow);
  io.integer(s.TrainCount);
  // Records 2-19: the feed analysis x 1000; 20-37: the concentrate, each a
  // number as every other number field holds it ("4,166" or "12 mg/l"
  // refuses the file rather than giving its leading number).
  for (int i = 0; i <= 17; ++i) {
    io.record(2 + i);
    io.feed(i, s.RawAnalysis[i]);
  }
  for (int i = 0; i <= 17; ++i) {
    io.record(20 + i);
    io.number(s.BrineAnalysis[i]);
  }
  io.record(38);
  io.number(s.PhChemicalDose);
  io.integer(s.PhTankConc);
  io.integer(s.PhStrengthRow);
  for (int row = 0; row <= 6; ++row) {
    io.record(39 + row);
    io.number(s.EnquiryQty[row]);
    io.number(s.EnquiryPack[row]);
  }
  io.record(46);
  io.integer(s.EnquiryMode);
  io.integer(s.EnquiryPeriodCount);
  io.integer(s.EnquiryPeriodUnit);
  io.integer(s.DeliveryTerms);
  io.text(s.DeliveryDestination);
  io.record(47);
  io.integer(s.CoagulantProduct);
  for (int k = 1; k <= 3; ++k) io.real(s.CoagulantDose[k]);
  io.integer(s.FilterLossPct);
  io.integer(s.CoagulantMode);
  io.integer(s.CoagulantTankConc);
  io.integer(s.TurbidityClass);
  io.integer(s.ColourClass);
  io.record(48);
  io.unused();
  io.integer(s.DechlorProduct);
  io.unused();
  io.real(s.FreeChlorine);
  io.integer(s.DechlorTankConc);
  io.record(49);
  io.integer(s.BiocideProduct);
  io.integer(s.BiocideDose);
  io.integer(s.BiocideMinutes);
  io.number(s.BiocideInterval);
  io.integer(s.BiocideIntervalUnit);
  io.numberOrFlag(s.BiocideIntermittent);
  io.number(s.BiocideTankConc);
  io.number(s.BiocideOwnChoice);
  io.record(50);
  io.value(s.ProjectionDate);
  io.number(s.AntiscalantTankConc);
  io.integer(s.TrainCount);
  io.flag(s.PerTrainFlow);
  for (int k = 0; k <= 4; ++k) {
    io.record(51 + k);
    io.integer(s.PumpCount[k]);
  }
  for (int k = 1; k <= 4; ++k) {
    io.record(55 + k);
    io.integer(s.DosingArrangement[k]);
  }
  for (int st = 0; st <= 2; ++st) {
    io.record(60 + st);
    io.integer(s.VesselsPerStage[st]);
    io.integer(s.ElementsPerVessel[st]);
    io.real(s.CipTankVolume[st]);
    io.real(s.CleaningVolume[st]);
  }
  io.record(63);
  io.integer(s.ElementType);
  for (int k = 0; k <= 3; ++k) io.integer(s.ElementVolume[k]);
  io.record(64);
  io.flag(s.CleaningDesigned);
  io.integer(s.PrimaryFoulant);
  io.number(s.StageCount);
  io.unused();
  io.integer(s.CleansPerYear);
  io.integer(s.StageArrangement);
  io.integer(s.AutoSelectCleaners);
  io.integer(s.CleanerPreference);
  io.integer(s.FoulingLevel);
  io.integer(s.PrimaryCleaner);
  io.integer(s.SecondaryCleaner);
  io.flag(s.CipTankAuto);
  io.real(s.PipeLength);
  io.integer(s.PipeLengthUnit);
  io.integer(s.PipeDiameterIndex);
  io.integer(s.PipeDiameterUnit);
  io.integer(s.PipeworkPercent);
  io.flag(s.PipeworkByPercent);
  for (int k = 0; k <= 7; ++k) {
    io.record(65 + k);
    io.flag(s.SecondaryFoulants[k]);
  }
}

// One record after the last record of version 3 holds what was added
// since: a reader of version 3 stops after record 72 and never sees it. It
// starts with its own tag so that nothing else at the end of a file is taken
// for it. Manual CIP tank volumes in a file that holds it are litres.
constexpr const char* kExtraRecordTag = "Extra 1";

template <class Design, class Io>
void ExtraRecord(Design& s, Io& io) {
  io.record(73);
  if (!io.tag(kExtraRecordTag)) return;
  io.real(s.DechlorRatio);  // empty reads as 0, no ratio
  io.integer(s.DechlorPoint);
  io.integer(s.PrecleanBiocide);
  io.value(s.WaterSourceText);
  // The ions that balance the analysis: files written before they were kept
  // end here, and theirs are chloride and sodium, as the window chose at
  // every opening then.
  io.trailingInteger(s.BalancingAnion);
  io.trailingInteger(s.BalancingCation);
  // What the quotation enquiry was confirmed for, when it is known: a design
  // opened again keeps its typed quantities only while they fit it.
  io.trailingText(s.EnquiryConfirmedFor);
}

// Writes the fields of the list.
class RecordWriter {
 public:
  explicit RecordWriter(const ProjectState& s) : s_(s) {}
  void record(int) {
    if (started_) w_.endRecord();
    started_ = true;
  }
  void version() { w_.text("Version 3"); }
  void value(const Value& v) { w_.value(v); }
  void number(const Value& v) { w_.value(v); }
  void numberOrFlag(const Value& v) { w_.value(v); }
  void writtenAs(const Value&, Value (*rule)(const ProjectState&)) { w_.value(rule(s_)); }
  void text(const std::string& t) { w_.text(t); }
  void integer(long long i) { w_.integer(i); }
  void real(double x) { w_.number(x); }
  void flag(bool b) { w_.boolean(b); }
  void unused() { w_.empty(); }
  void flowUnit(int16_t unit) { w_.integer(unit); }
  void feed(int, const Value& mgl) { w_.number(mgl.num() * 1000); }
  bool tag(const char* t) {
    w_.text(t);
    return true;
  }
  void trailingInteger(int16_t i) { w_.integer(i); }
  // Written only when known: a file without it reads as one whose enquiry
  // was confirmed for nothing known.
  void trailingText(const std::string& t) {
    if (!t.empty()) w_.text(t);
  }
  std::string bytes() {
    if (started_) w_.endRecord();
    started_ = false;
    return w_.bytes();
  }

 private:
  const ProjectState& s_;
  FieldListWriter w_;
  bool started_ = false;
};

// Reads the fields of the list into the design, and keeps the two fields
// whose values the loading steps work out: the flow unit and the feed.
class RecordReader {
 public:
  explicit RecordReader(Fields& f) : f_(f) {}
  void record(int n) { f_.record(n); }
  void version() { f_.versionRead(); }
  void value(Value& v) { v = f_.next(); }
  void number(Value& v) { v = f_.numberValue(); }
  void numberOrFlag(Value& v) { v = f_.numberOrBoolean(); }
  void writtenAs(Value& v, Value (*)(const ProjectState&)) { v = f_.numberValue(); }
  void text(std::string& t) { t = f_.text(); }
  template <class Int>
  void integer(Int& i) {
    f_.into(i);
  }
  void real(double& x) { x = f_.number(); }
  void flag(bool& b) { b = f_.boolean(); }
  void unused() { f_.skip(); }
  void flowUnit(int16_t&) { flowUnit_ = f_.next(); }
  // A feed value (stored x 1000): a number, or text that reads wholly as one.
  void feed(int ion, Value&) { feed_[ion] = f_.number(); }
  // A file that ends, or goes on with anything else, holds no such record.
  bool tag(const char* t) {
    if (f_.atEnd()) return false;
    const Value v = f_.next();
    held_ = v.isText() && v.text() == t;
    return held_;
  }
  void trailingInteger(int16_t& i) { i = f_.atEnd() ? int16_t{0} : f_.i16(); }
  void trailingText(std::string& t) { t = f_.atEnd() ? std::string() : f_.text(); }

  const Value& flowUnitField() const { return flowUnit_; }
  const Arr<std::optional<double>, 0, 17>& feed() const { return feed_; }
  bool heldTheTag() const { return held_; }

 private:
  Fields& f_;
  Value flowUnit_;
  Arr<std::optional<double>, 0, 17> feed_;
  bool held_ = false;
};

// Versions 1 and 2 after their fields: temperature words, the concentrate pH
// at every recovery, the water source from its words.
void SettleOldVersion(ProjectState& t) {
  NormaliseTemperatureUnit(t);
  for (int i = 0; i <= 99; ++i) t.PhByRecovery[i] = t.PhByRecovery[1];
  if (auto idx = WaterSourceFromText(t.WaterSourceText.text())) t.WaterSourceIndex = *idx;
}

// Version 3 after record 72: as versions 1 and 2, the water source text from
// its list position (the extra record may hold the text typed).
void SettleVersion3(ProjectState& t) {
  NormaliseTemperatureUnit(t);
  for (int i = 0; i <= 99; ++i) t.PhByRecovery[i] = t.PhByRecovery[1];
  t.WaterSourceText = WaterSourceListText(
      t.WaterSourceIndex >= 0 && t.WaterSourceIndex < kWaterSourceCount ? t.WaterSourceIndex : 0);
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

std::string ProjectFileBytes(const ProjectState& s) {
  RecordWriter w(s);
  Version3Records(s, w);
  ExtraRecord(s, w);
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
std::string AsWritten(const std::string& t) { return Cp1252CanHold(t) ? t : Cp1252ToUtf8(Utf8ToCp1252(t)); }

// Walks the records and makes every text of them what the file gives back.
class TextsAsWritten {
 public:
  void record(int) {}
  void version() {}
  void value(Value& v) { keep(v); }
  void number(Value& v) { keep(v); }
  void numberOrFlag(Value& v) { keep(v); }
  void writtenAs(Value& v, Value (*)(const ProjectState&)) { keep(v); }
  void text(std::string& t) { t = AsWritten(t); }
  template <class Int>
  void integer(Int&) {}
  void real(double&) {}
  void flag(bool&) {}
  void unused() {}
  void flowUnit(int16_t&) {}
  void feed(int, Value&) {}
  bool tag(const char*) { return true; }
  void trailingInteger(int16_t&) {}
  void trailingText(std::string&) {}

 private:
  static void keep(Value& v) {
    if (v.isText()) v = AsWritten(v.text());
  }
};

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
  TextsAsWritten keep;
  Version3Records(s, keep);
  ExtraRecord(s, keep);
  FileResult saved{true, {}};
  saved.stamp = check.leftAs;
  return saved;
}

FileResult LoadProjectBytes(ProjectState& s, std::string_view bytes, const std::string& path) {
  FieldListReader r = FieldListReader::FromBytes(bytes);
  ProjectState t = s;  // everything the file does not hold keeps its value

  Value version;
  try {
    version = r.next();
  } catch (const FieldListError&) {
    return {false, kNotAProject};
  }
  const std::string v = version.isText() ? version.text() : std::string();
  Fields f(r);
  RecordReader io(f);
  try {
    if (v == "Version 1" || v == "Version 2") {
      OldVersionRecords(t, io, v == "Version 1" ? 14 : 17);
      SettleOldVersion(t);
    } else if (v == "Version 3") {
      Version3Records(t, io);
      SettleVersion3(t);
      ExtraRecord(t, io);
    } else {
      return {false, kNotAProject};
    }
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
  const bool extra = io.heldTheTag();
  for (int i = 0; i <= 17; ++i) {
    if (const auto x1000 = io.feed()[i]) t.RawAnalysis[i] = FeedFromFile(*x1000);
    t.FeedAnalysis[i] = t.RawAnalysis[i];
    t.DosedAnalysis[i] = 0;
  }
  double tds = 0;
  for (int i = 0; i <= 17; ++i) tds += t.RawAnalysis[i].num();
  t.RawTDS = tds;
  std::vector<std::string> notes;
  CheckLoadedValues(t, FlowUnitFromField(io.flowUnitField()), f, notes);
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

namespace {

// What an open of `path` says of a read that did not take it, without its
// kept copies.
FileResult RefusalOfRead(ProjectState& s, const DataFileRead& read, const std::string& path) {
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
  return res;
}

}  // namespace

FileResult LoadProjectRead(ProjectState& s, const DataFileRead& first, const std::string& path) {
  DataFileRead read = first;
  for (int round = 0;; ++round) {
    FileResult res = RefusalOfRead(s, read, path);
    if (res.ok || read.refusal == DataFileRead::Refusal::Busy) return res;
    // A save that was cut short may have kept the content before it: the
    // newest kept copy that reads as a project. One this user may not open
    // is named all the same, and no older one: an older one may be older
    // than a save that worked. A copy older than the last save that worked
    // is not offered: it is said what it is. A copy that is gone when it is
    // read is no copy: the project is read again, and after a few rounds
    // nothing is offered.
    bool gone = false;
    std::string stale;
    for (const std::string& copy : KeptCopiesOf(path)) {
      if (KeptBeforeTheLastSave(path, copy)) {
        if (stale.empty()) stale = copy;
        continue;
      }
      const DataFileRead kept = ReadDataFile(copy, kMaxProjectFileBytes, StartsAsAProject);
      ProjectState scratch = s;
      if (kept.refusal == DataFileRead::Refusal::CannotOpen && !FactsOfKeptCopy(copy).there) {
        gone = true;
        break;
      }
      if (kept.refusal == DataFileRead::Refusal::CannotOpen ||
          (kept.bytes && LoadProjectBytes(scratch, *kept.bytes, {}).ok)) {
        res.keptCopy = copy;
        break;
      }
    }
    const std::string named = res.keptCopy.empty() ? stale : res.keptCopy;
    const KeptCopyFacts facts = FactsOfKeptCopy(named);
    if (gone || (!named.empty() && !facts.there)) {
      if (round + 1 < kReadsWhileCopiesGo) {
        read = ReadDataFile(path, kMaxProjectFileBytes, StartsAsAProject);
        continue;
      }
      res.keptCopy.clear();
      stale.clear();
    }
    if (res.keptCopy.empty() && !stale.empty()) {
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
    return res;
  }
}

KeptCopyFacts FactsOfKeptCopy(const std::string& copy) {
  KeptCopyFacts facts;
  struct stat st {};
  if (copy.empty() || ::stat(copy.c_str(), &st) != 0) return facts;
  facts.there = true;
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

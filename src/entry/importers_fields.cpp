// The two importers whose files are field streams of the field-list text
// form: Hydranautics ".des" (74 fields) and Toray CAROL ".ROP" (55 fields).
//
// A file is read as one stream of fields whatever its split into lines: a
// line end counts as a comma, a quoted text keeps its commas, line breaks and
// any double quote inside it, and nothing after the format's last field is
// read. One table per format names what each field is; it drives both the
// reading and the checks of a file.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/fieldlist.h"
#include "core/numtext.h"
#include "core/ranges.h"
#include "entry/feed_water.h"
#include "entry/importers.h"

namespace scl {

namespace {

using Written = FieldListReader::Written;

// What a field of a format is. A used number goes to its target and must lie
// in its range of core/ranges (a temperature in its unit's, a flow in any
// unit's); a code must be one of its table's whole numbers.
enum class Role { Unused, Name, UnitCode, TemperatureCode, PhCode, Number };
enum class Target { None, Temperature, FeedPh, DosedPh, Recovery, PermeateFlow, Ion };

struct FieldRole {
  int field = 0;
  Role role = Role::Unused;
  Target target = Target::None;
  // An ion's concentration, or the ion a unit code converts (-1: a triplet
  // the import does not read).
  int ion = -1;
  // An ion's concentration: the field of its unit code; 0 when it is taken
  // in mg/l whatever its code.
  int unitField = 0;
};

FieldRole NameAt(int k) { return {k, Role::Name}; }
FieldRole CodeAt(int k, Role code, int ion = -1) { return {k, code, Target::None, ion}; }
FieldRole NumberAt(int k, Target target) { return {k, Role::Number, target}; }
FieldRole IonAt(int k, int ion, int unitField = 0) { return {k, Role::Number, Target::Ion, ion, unitField}; }

// A .des ion triplet: its unit code, a field that is not used, the
// concentration converted by that code.
void Triplet(std::vector<FieldRole>& rows, int first, int ion, bool alwaysMgL = false) {
  rows.push_back(CodeAt(first, Role::UnitCode, ion));
  if (ion >= 0) rows.push_back(IonAt(first + 2, ion, alwaysMgL ? 0 : first));
}

struct PhCode {
  std::optional<int> correction, acid;
};

struct Format {
  ImportFormat id;
  int count;                     // fields read
  std::vector<FieldRole> rows;   // the used fields, in field order
  std::array<PhCode, 4> phCodes; // the pH-correction code 0..3
  bool recoveryAsFraction;       // .ROP: 0.45 is 45 %
  std::vector<int> zeroedIons;   // set to 0, not read
  std::vector<FieldRole> byField;  // rows by field 1..count, Unused where none

  const FieldRole& at(int k) const { return byField[static_cast<std::size_t>(k)]; }
  void index() {
    byField.assign(static_cast<std::size_t>(count) + 1, FieldRole{});
    for (int k = 1; k <= count; ++k) byField[static_cast<std::size_t>(k)].field = k;
    for (const FieldRole& r : rows) byField[static_cast<std::size_t>(r.field)] = r;
  }
  int temperatureCodeField() const {
    for (const FieldRole& r : rows)
      if (r.role == Role::TemperatureCode) return r.field;
    return 0;
  }
};

const Format& Des() {
  static const Format f = [] {
    Format d{ImportFormat::HydranauticsDes, 74, {}, {}, false, {Mn, Al}, {}};
    auto& r = d.rows;
    r = {NameAt(2), NumberAt(5, Target::Temperature), CodeAt(6, Role::TemperatureCode),
         NumberAt(10, Target::FeedPh), IonAt(12, Fe)};
    Triplet(r, 13, Ca);
    Triplet(r, 16, Mg);
    Triplet(r, 19, Na);
    Triplet(r, 22, K);
    Triplet(r, 25, -1);
    Triplet(r, 28, Ba);
    Triplet(r, 31, Sr);
    Triplet(r, 34, -1);
    Triplet(r, 37, HCO3);
    Triplet(r, 40, SO4);
    Triplet(r, 43, Cl);
    Triplet(r, 46, F);
    Triplet(r, 49, NO3);
    Triplet(r, 52, SiO2, true);  // silica is taken in mg/l whatever its code
    r.push_back(NumberAt(58, Target::DosedPh));
    r.push_back(CodeAt(65, Role::PhCode));
    r.push_back(NumberAt(73, Target::Recovery));
    r.push_back(NumberAt(74, Target::PermeateFlow));
    // 0 sulphuric acid, 1 hydrochloric acid, 2 none, 3 caustic.
    d.phCodes = {PhCode{1, 1}, PhCode{1, 2}, PhCode{0, {}}, PhCode{2, {}}};
    d.index();
    return d;
  }();
  return f;
}

const Format& Rop() {
  static const Format f = [] {
    Format d{ImportFormat::CarolRop, 55, {}, {}, true, {}, {}};
    d.rows = {NameAt(2),     IonAt(8, Ca),    IonAt(9, Mg),    IonAt(10, Na),  IonAt(11, K),
              IonAt(13, Ba), IonAt(14, Sr),   IonAt(15, Cl),   IonAt(16, SO4), IonAt(17, NO3),
              IonAt(18, HCO3), IonAt(20, F),  IonAt(21, SiO2), IonAt(24, PO4), CodeAt(27, Role::PhCode),
              NumberAt(40, Target::Temperature), NumberAt(44, Target::Recovery), NumberAt(48, Target::DosedPh),
              NumberAt(55, Target::FeedPh)};
    // 0 none, 1 sulphuric acid, 2 hydrochloric acid, 3 caustic.
    d.phCodes = {PhCode{0, {}}, PhCode{1, 1}, PhCode{1, 2}, PhCode{2, {}}};
    d.index();
    return d;
  }();
  return f;
}

std::string LowerIonName(int ion) {
  std::string name = IonDisplayName(ion);
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

// "calcium", "the feed pH", "the calcium unit code": the field in a message.
std::string What(const FieldRole& r) {
  switch (r.role) {
    case Role::Unused: return "not used";
    case Role::Name: return "the project name";
    case Role::TemperatureCode: return "the temperature unit code";
    case Role::PhCode: return "the pH-correction code";
    case Role::UnitCode:
      return r.ion < 0 ? "the unit code of an ion that is not read" : "the " + LowerIonName(r.ion) + " unit code";
    case Role::Number: break;
  }
  switch (r.target) {
    case Target::Temperature: return "the feed temperature";
    case Target::FeedPh: return "the feed pH";
    case Target::DosedPh: return "the pH after correction";
    case Target::Recovery: return "the recovery";
    case Target::PermeateFlow: return "the permeate flow";
    case Target::Ion: return LowerIonName(r.ion);
    case Target::None: break;
  }
  return "not used";
}

// The name a value not found is reported by.
const char* NotFoundName(const FieldRole& r) {
  switch (r.target) {
    case Target::Temperature: return "Temperature";
    case Target::FeedPh: return "Feed pH";
    case Target::DosedPh: return "pH after correction";
    case Target::Recovery: return "Recovery";
    case Target::PermeateFlow: return "Permeate flow";
    case Target::Ion: return IonDisplayName(r.ion);
    case Target::None: break;
  }
  return "";
}

// The codes a code field takes, as a message lists them.
std::string CodeList(Role role, ImportFormat format) {
  switch (role) {
    case Role::UnitCode: return "0 mg/l, 1 mg/l as CaCO3, 2 meq/l";
    case Role::TemperatureCode: return "0 Celsius, 1 Fahrenheit";
    case Role::PhCode:
      return format == ImportFormat::CarolRop ? "0 none, 1 sulphuric acid, 2 hydrochloric acid, 3 caustic"
                                              : "0 sulphuric acid, 1 hydrochloric acid, 2 none, 3 caustic";
    default: return "";
  }
}

int HighestCode(Role role) { return role == Role::TemperatureCode ? 1 : role == Role::UnitCode ? 2 : 3; }

// ------------------------------------------------------------ the fields

// A field as the file holds it, and the field of the file it starts at (a
// comma put back joins two).
struct Cell {
  Written w;
  int from = 0;
};
// Fields 1.. of a stream (cells[0] is none). A stream may run past the
// format's last field: a comma put back pulls the fields after it in.
struct Stream {
  std::vector<Cell> cells;
  const Written* at(int k) const {
    return k < static_cast<int>(cells.size()) ? &cells[static_cast<std::size_t>(k)].w : nullptr;
  }
  int size() const { return static_cast<int>(cells.size()) - 1; }
};

// A file read with a few fields past its format's last, for the commas put
// back. `endedEarly` when it ends, or a quoted text is never closed, before
// the format's last field.
constexpr int kCommasPutBack = 24;  // at most, in one file: the fields read past the last
struct FileFields {
  Stream s;
  bool endedEarly = false;
};

FileFields ReadFields(std::string_view bytes, int count) {
  FieldListReader reader(ForeignTextToUtf8(bytes), FieldListReader::Source::Foreign);
  FileFields out;
  out.s.cells.emplace_back();
  try {
    while (out.s.size() < count + kCommasPutBack && !reader.atEnd())
      out.s.cells.push_back(Cell{reader.nextWritten(), out.s.size() + 1});
  } catch (const FieldListError&) {
    // A quoted text never closed: the fields before it stand.
  }
  out.endedEarly = out.s.size() < count;
  return out;
}

// A field used as a number: a number or a text that is one number; an empty
// field or any other text is no value.
std::optional<double> FieldValue(const Value& v) {
  if (v.isEmpty() || (v.isText() && !IsNumericText(v.text()))) return std::nullopt;
  return FieldNumber(v);
}

// Written with a leading zero, as no program writes a number: "02", the
// decimals that "0,02" leaves in the field after it.
bool LeadingZero(const Written& w) {
  return !w.quoted && w.value.isNumber() && w.text.size() >= 2 && w.text[0] == '0' &&
         std::isdigit(static_cast<unsigned char>(w.text[1]));
}

std::optional<int> CodeOf(const Written* w, Role role) {
  if (!w) return std::nullopt;
  const auto x = FieldValue(w->value);
  return x ? TableCode(*x, 0, HighestCode(role)) : std::nullopt;
}

// The unit a .des temperature is given in by its code: "C", "F", or none.
std::optional<std::string> TemperatureUnitOf(const Stream& s, const Format& fmt) {
  const int k = fmt.temperatureCodeField();
  if (!k) return std::string("C");  // a .ROP gives degrees Celsius
  const auto code = CodeOf(s.at(k), Role::TemperatureCode);
  if (!code) return std::nullopt;
  return std::string(*code == 0 ? "C" : "F");
}

// Whether a used number lies in its range. A temperature is checked in the
// unit the stream's code gives it; without a stream, in either unit.
bool NumberFits(const FieldRole& r, double x, const Stream* s, const Format& fmt) {
  if (!std::isfinite(x)) return false;
  switch (r.target) {
    case Target::Ion: return InRange(RangeId::IonConcentration, x);
    case Target::FeedPh: return InRange(RangeId::FeedPh, x);
    case Target::DosedPh: return InRange(RangeId::DosedPh, x);
    case Target::Recovery:
      return InRange(RangeId::Recovery, RoundHalfEven(fmt.recoveryAsFraction ? 100.0 * x : x));
    case Target::PermeateFlow:
      for (int unit = FlowM3PerHour; unit <= FlowUSGPD; ++unit)
        if (InRange(FlowRange(unit), x)) return true;
      return false;
    case Target::Temperature:
      if (const auto unit = s ? TemperatureUnitOf(*s, fmt) : std::nullopt)
        return InRange(TemperatureRange(*unit), x);
      return InRange(RangeId::TemperatureC, x) || InRange(RangeId::TemperatureF, x);
    case Target::None: break;
  }
  return true;
}

// An ion left empty: the form writes a value it has not as an empty field,
// and an analysis may leave out every ion that was not measured. It holds
// no value, and is no sign of a moved field.
bool IonLeftEmpty(const FieldRole& r, const Written* w) {
  return r.target == Target::Ion && w && !w->quoted && w->text.empty();
}

// Whether field k holds what its role lets it hold: a name that is no
// number, a whole code of its table, a number in its range, and in no field
// a number written with a leading zero. A field the stream does not reach
// holds nothing.
bool FitsAt(int k, const Written* w, const Stream* s, const Format& fmt) {
  const FieldRole& r = fmt.at(k);
  if (!w) return r.role == Role::Unused;
  if (LeadingZero(*w)) return false;
  switch (r.role) {
    case Role::Unused: return true;
    case Role::Name: return w->quoted || !w->value.isNumber();
    case Role::UnitCode:
    case Role::TemperatureCode:
    case Role::PhCode: return CodeOf(w, r.role).has_value();
    case Role::Number: {
      if (IonLeftEmpty(r, w)) return true;
      const auto x = FieldValue(w->value);
      return x && NumberFits(r, *x, s, fmt);
    }
  }
  return true;
}

// The fields 1..count of a stream that hold what their role does not let
// them hold.
std::vector<int> Odd(const Stream& s, const Format& fmt) {
  std::vector<int> odd;
  for (int k = 1; k <= fmt.count; ++k)
    if (!FitsAt(k, s.at(k), &s, fmt)) odd.push_back(k);
  return odd;
}

// ------------------------------------------------- a comma inside a number

bool Digits(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Fields p and p + 1 as one number with the comma between them put back: a
// whole number joined with the digits of the field after it ("411" and "5"
// are "411,5", read 411.5; read as thousands, "10" and "800" are 10800).
// None where the two cannot be one number so read.
std::optional<Written> Joined(const Written* a, const Written* b, bool thousands) {
  if (!a || !b || a->quoted || b->quoted || !Digits(a->text) || !Digits(b->text)) return std::nullopt;
  Written w;
  w.text = a->text + "," + b->text;
  if (thousands && !GroupedInThousands(w.text, ',')) return std::nullopt;
  w.value = Value(ParseLeadingNumber(a->text + (thousands ? "" : ".") + b->text));
  return w;
}

// How far the analysis of a stream is from balancing: the difference of its
// cations' and anions' charge over their sum (0 balanced, 1 all of one sign).
double Imbalance(const Stream& s, const Format& fmt);

// What reading a file one way costs: the fields that then hold what they
// may not, and the commas put back. Fewer odd fields first, then fewer
// commas.
struct Cost {
  int odd = 0;
  int joins = 0;
  auto operator<=>(const Cost&) const = default;
  Cost operator+(const Cost& o) const { return {odd + o.odd, joins + o.joins}; }
};

// A comma put back: where, and what the two fields held.
struct Comma {
  int field = 0;  // the field of the file the number starts at
  FieldRole role; // of the field the number is read into
  std::string first, second;
};

// What putting commas back makes of a file's fields.
struct CommaFinding {
  std::vector<Comma> commas;  // in the order put back
  bool explains = false;      // every field then holds what it may hold
};

// THE COMMA TEST. A comma inside a number splits it in two and moves every
// later field one place on; the fields then show it together (codes outside
// their tables or with fractions, texts or nothing where used numbers
// belong, a number where the name belongs, values outside their ranges, a
// number written with a leading zero). The test reads the fields again with
// commas put back: wherever the format reads a number, the field there may
// be joined with the digits of the field after it ("411" and "5" are
// "411,5"). Of every way of putting commas back it takes the one that leaves
// the fewest fields showing a sign, and of those the one with the fewest
// commas (a file written with decimal commas holds one in every number with
// decimals). The commas explain the file when that way leaves no field
// showing a sign, where the file as written shows some, and they mend a
// field they moved, not only the fields they join. A comma put back
// moves every field after it, and the codes, pH values and ranges of the
// fields read do not fit fields moved for nothing: so one odd value alone
// is not taken for a comma.
//
// Where several places explain the signs equally (a .ROP holds its ions in a
// row, and any ion in range may stand in any ion's field), the fields cannot
// tell which number held the comma. The one named is then a place whose
// digits after the comma are not all zeros (such a put-back changes no
// number, it only drops a field, and these files are full of fields of 0),
// then the place whose analysis balances best (a moved ion leaves the
// analysis out of balance), then the first. This only chooses the place a
// message names, never whether the file is refused.
CommaFinding PutCommasBack(const Stream& written, const Format& fmt) {
  const int n = fmt.count, m = written.size();
  // best[k][i]: the least cost of fields k..n read from the written field i
  // on, each field from one written field or, where a number belongs, from
  // two joined (a temperature in either unit). Index m + 1 stands for the
  // end of the file: the fields from there on hold nothing.
  std::vector<std::vector<Cost>> best(static_cast<std::size_t>(n) + 2,
                                      std::vector<Cost>(static_cast<std::size_t>(m) + 2, Cost{}));
  auto at = [&](int k, int i) -> Cost& { return best[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]; };
  auto oddIf = [&](int k, const Written* w) { return Cost{FitsAt(k, w, nullptr, fmt) ? 0 : 1, 0}; };
  // The better reading of two joined fields (decimal or thousands), if any.
  auto join = [&](int k, int i) -> std::optional<std::pair<Cost, Written>> {
    if (fmt.at(k).role != Role::Number) return std::nullopt;
    std::optional<std::pair<Cost, Written>> out;
    for (const bool thousands : {false, true})
      if (auto w = Joined(written.at(i), written.at(i + 1), thousands)) {
        const Cost c = oddIf(k, &*w) + Cost{0, 1};
        if (!out || c < out->first) out.emplace(c, std::move(*w));
      }
    return out;
  };
  for (int k = n; k >= 1; --k)
    for (int i = m + 1; i >= 1; --i) {
      Cost c = oddIf(k, written.at(i)) + at(k + 1, std::min(i + 1, m + 1));
      if (const auto j = i < m ? join(k, i) : std::nullopt) c = std::min(c, j->first + at(k + 1, i + 2));
      at(k, i) = c;
    }
  CommaFinding found;
  const Cost optimum = at(1, 1);
  if (optimum.odd > 0 || optimum.joins == 0) return found;

  // The stream read along an optimal path whose first comma is put back at
  // p, and the commas on it; none where no optimal path puts it there.
  auto along = [&](int p, bool thousands) -> std::optional<std::pair<Stream, std::vector<Comma>>> {
    Cost before{};
    for (int k = 1; k < p; ++k) before = before + oddIf(k, written.at(k));
    auto first = fmt.at(p).role == Role::Number ? Joined(written.at(p), written.at(p + 1), thousands) : std::nullopt;
    if (!first || before + oddIf(p, &*first) + Cost{0, 1} + at(p + 1, p + 2) != optimum) return std::nullopt;
    Stream t;
    t.cells.assign(written.cells.begin(), written.cells.begin() + p);
    std::vector<Comma> commas;
    auto put = [&](int k, int i, Written w) {
      commas.push_back(Comma{written.cells[static_cast<std::size_t>(i)].from, fmt.at(k), written.at(i)->text,
                             written.at(i + 1)->text});
      t.cells.push_back(Cell{std::move(w), written.cells[static_cast<std::size_t>(i)].from});
    };
    put(p, p, std::move(*first));
    int i = p + 2;
    for (int k = p + 1; k <= n && i <= m; ++k) {
      if (oddIf(k, written.at(i)) + at(k + 1, std::min(i + 1, m + 1)) == at(k, i)) {
        t.cells.push_back(written.cells[static_cast<std::size_t>(i)]);
        ++i;
      } else {
        const auto j = join(k, i);
        put(k, i, j->second);
        i += 2;
      }
    }
    return std::make_pair(std::move(t), std::move(commas));
  };
  // Of the optimal paths, the one named: digits after the first comma that
  // are not all zeros, then the better balance, then the first place.
  std::optional<std::tuple<bool, double, int>> bestRank;
  for (int p = 1; p <= n; ++p)
    for (const bool thousands : {false, true}) {
      auto path = along(p, thousands);
      // The range of a temperature checked in the unit its code gives.
      if (!path || !Odd(path->first, fmt).empty()) continue;
      const std::string& after = path->second.front().second;
      const std::tuple<bool, double, int> rank{after.find_first_not_of('0') == std::string::npos,
                                               Imbalance(path->first, fmt), p};
      if (bestRank && rank >= *bestRank) continue;
      bestRank = rank;
      found.commas = std::move(path->second);
    }
  // Commas that mend only the fields they join (the last field joined with
  // one after it) explain nothing: a comma shows in the fields it moves.
  const std::vector<int> odd = Odd(written, fmt);
  found.explains = !found.commas.empty() && std::any_of(odd.begin(), odd.end(), [&](int k) {
    return std::none_of(found.commas.begin(), found.commas.end(), [k](const Comma& c) { return c.role.field == k; });
  });
  return found;
}

// This many fields or more showing signs that no comma explains: the fields
// stand moved from their places by something else (a comma at the end of
// every line, a blank line after every line). Fewer are the file's own odd
// values, each read as the format reads it.
constexpr std::size_t kManyOddFields = 4;

// ------------------------------------------------------------ messages

// A text as a message quotes it: in double quotes, cut after 24 characters.
std::string Quoted(const std::string& t) {
  std::string text = t;
  constexpr std::size_t kLongest = 24;  // characters
  std::size_t chars = 0, at = 0;
  while (at < text.size() && chars < kLongest) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    ++chars;
  }
  if (at < text.size()) text = text.substr(0, at) + "...";
  return "\"" + text + "\"";
}

// What a field holds, as a message says it: `holds "02"`, `is empty`.
std::string Holds(const Written* w) {
  if (!w) return "is missing";
  if (w->text.empty() && !w->quoted) return "is empty";
  return "holds " + Quoted(w->text);
}

// "Field 14 (strontium)".
std::string FieldName(int k, const FieldRole& r) { return "Field " + std::to_string(k) + " (" + What(r) + ")"; }

std::string CommaMessage(const CommaFinding& found) {
  const Comma& c = found.commas.front();
  const std::string value = c.role.target == Target::Ion ? "the " + What(c.role) + " value" : What(c.role);
  std::string why = FieldName(c.field, c.role) + " and field " + std::to_string(c.field + 1) + " hold " +
                    Quoted(c.first) + " and " + Quoted(c.second) + ": a comma inside " + value + " " +
                    Quoted(c.first + "," + c.second) + "?";
  if (const std::size_t more = found.commas.size() - 1; more > 0)
    why += " The fields show " + std::to_string(more) + (more == 1 ? " more comma" : " more commas") +
           " after it.";
  return why + " Nothing has been imported.";
}

ImportResult Refused(ImportFormat format, ImportStatus status, std::string why) {
  ImportResult r;
  r.format = format;
  r.status = status;
  r.refusal = std::move(why);
  return r;
}

// The refusal of a file that ends before its last field, whose fields show
// commas inside numbers or stand moved from their places, or that holds a
// code with a fraction (no program writes one); nothing otherwise.
std::optional<ImportResult> Unreadable(const FileFields& f, const Format& fmt) {
  if (f.endedEarly)
    return Refused(fmt.id, ImportStatus::EndedEarly,
                   "The file ended before all of its " + std::to_string(fmt.count) +
                       " values were read. Nothing has been imported.");
  const std::vector<int> odd = Odd(f.s, fmt);
  if (odd.empty()) return std::nullopt;
  const CommaFinding found = PutCommasBack(f.s, fmt);
  if (found.explains) return Refused(fmt.id, ImportStatus::Refused, CommaMessage(found));
  const int first = odd.front();
  if (odd.size() >= kManyOddFields)
    return Refused(fmt.id, ImportStatus::Refused,
                   FieldName(first, fmt.at(first)) + " " + Holds(f.s.at(first)) + ", and " +
                       std::to_string(odd.size() - 1) +
                       " more of the fields read hold what cannot stand there: the fields seem moved from their "
                       "places (by a comma at the end of every line, a blank line after every line, or a comma "
                       "inside a number?). Nothing has been imported.");
  for (const int k : odd) {
    const FieldRole& r = fmt.at(k);
    if (r.role != Role::UnitCode && r.role != Role::TemperatureCode && r.role != Role::PhCode) continue;
    if (const auto x = FieldValue(f.s.at(k)->value); x && std::isfinite(*x) && *x != std::floor(*x))
      return Refused(fmt.id, ImportStatus::Refused,
                     FieldName(k, r) + " " + Holds(f.s.at(k)) + " where a whole code (" + CodeList(r.role, fmt.id) +
                         ") belongs, as no program writes one. Nothing has been imported.");
  }
  return std::nullopt;
}

// ------------------------------------------------------------ reading

// The concentration of an ion in mg/l: the field's number converted by its
// unit code (none for a code outside the table). nullopt: no number.
struct IonRead {
  std::optional<double> mgl;
  bool unknownCode = false;
};
IonRead ReadIon(const Stream& s, const FieldRole& r) {
  IonRead out;
  const Written* w = s.at(r.field);
  const auto x = w ? FieldValue(w->value) : std::nullopt;
  if (!x) return out;
  if (!r.unitField) {
    out.mgl = *x;
    return out;
  }
  const auto code = CodeOf(s.at(r.unitField), Role::UnitCode);
  if (!code) {
    out.mgl = 0.0;  // an unknown unit code gives 0
    out.unknownCode = true;
  } else {
    out.mgl = *code == 0 ? *x : *code == 1 ? IonCaCO3ToMgl(r.ion, *x) : IonMeqToMgl(r.ion, *x);
  }
  return out;
}

double Imbalance(const Stream& s, const Format& fmt) {
  double cations = 0, anions = 0;
  for (const FieldRole& r : fmt.rows) {
    if (r.target != Target::Ion || r.ion == SiO2) continue;
    const auto mgl = ReadIon(s, r).mgl;
    if (!mgl || !std::isfinite(*mgl) || *mgl < 0) continue;
    (r.ion < Cl ? cations : anions) += IonMglToMeq(r.ion, *mgl);
  }
  const double sum = cations + anions;
  return sum > 0 && std::isfinite(sum) ? std::fabs(cations - anions) / sum : 1.0;
}

// The note on a whole code outside its table (or a field that holds no
// number), read as no code at all.
std::string NoCodeNote(const Stream& s, const Format& fmt, int k, const std::string& then) {
  const FieldRole& r = fmt.at(k);
  return FieldName(k, r) + " " + Holds(s.at(k)) + ", which is none of its codes (" + CodeList(r.role, fmt.id) +
         "): " + then + ".";
}

ImportResult Parse(std::string_view bytes, const Format& fmt) {
  const FileFields f = ReadFields(bytes, fmt.count);
  if (auto refused = Unreadable(f, fmt)) return *refused;
  const Stream& s = f.s;
  ImportResult r;
  r.format = fmt.id;
  ImportedValues& v = r.values;
  // A field that should hold a number but holds other text is left out (the
  // state keeps its value) and reported.
  auto number = [&](const FieldRole& row) {
    const auto x = FieldValue(s.at(row.field)->value);
    if (!x) r.notFound.push_back(NotFoundName(row));
    return x;
  };
  for (const FieldRole& row : fmt.rows) {
    const Written& w = *s.at(row.field);
    switch (row.role) {
      case Role::Unused:
      case Role::UnitCode: break;  // read with its ion
      case Role::Name:
        // A number where the name belongs is no name: the name is left as
        // it was, and a note says so.
        if (w.quoted || !w.value.isNumber())
          v.PlantName = w.value;
        else
          r.notes.push_back(FieldName(row.field, row) + " " + Holds(&w) +
                            ", a number where a text belongs: the project name has been left as it was.");
        break;
      case Role::TemperatureCode:
        if (const auto unit = TemperatureUnitOf(s, fmt)) {
          v.TemperatureUnit = *unit;
        } else {
          // A code that names neither unit gives no unit at all, and a
          // temperature without its unit would be read as Fahrenheit
          // whatever it was: keep the unit the project had instead, and say so.
          r.notes.push_back(
              NoCodeNote(s, fmt, row.field, "the temperature has been taken in the project's previous unit"));
        }
        break;
      case Role::PhCode:
        if (const auto code = CodeOf(&w, Role::PhCode)) {
          v.PhCorrection = fmt.phCodes[static_cast<std::size_t>(*code)].correction;
          v.AcidType = fmt.phCodes[static_cast<std::size_t>(*code)].acid;
        } else {
          r.notes.push_back(NoCodeNote(s, fmt, row.field, "the pH correction has been left as it was"));
        }
        break;
      case Role::Number:
        switch (row.target) {
          case Target::Temperature:
            v.TemperatureEntered = number(row);
            if (v.TemperatureEntered && !fmt.temperatureCodeField()) v.TemperatureUnit = "C";
            break;
          case Target::FeedPh: v.FeedPh = number(row); break;
          case Target::DosedPh: v.DosedPh = number(row); break;
          case Target::Recovery:
            // A fraction is taken to the nearest whole percent (0.29 is 29;
            // truncating 100 x 0.29 would give 28).
            if (const auto x = number(row)) v.Recovery = fmt.recoveryAsFraction ? RoundHalfEven(100.0 * *x) : *x;
            break;
          case Target::PermeateFlow: v.PermeateFlow = number(row); break;
          case Target::Ion: {
            const IonRead ion = ReadIon(s, row);
            if (!ion.mgl) r.notFound.push_back(NotFoundName(row));
            if (ion.unknownCode)
              r.notes.push_back(NoCodeNote(s, fmt, row.unitField, LowerIonName(row.ion) + " has been taken as 0"));
            v.Ions[static_cast<std::size_t>(row.ion)] = ion.mgl;
            break;
          }
          case Target::None: break;
        }
        break;
    }
  }
  // Refused when no ion was read; the ions the format sets to 0 are set,
  // not read.
  SettleImport(r);
  if (r.status == ImportStatus::Found)
    for (const int ion : fmt.zeroedIons) v.Ions[static_cast<std::size_t>(ion)] = 0.0;
  return r;
}

}  // namespace

ImportResult ParseDesFile(std::string_view bytes) { return Parse(bytes, Des()); }
ImportResult ParseRopFile(std::string_view bytes) { return Parse(bytes, Rop()); }

}  // namespace scl

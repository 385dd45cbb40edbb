// The two importers whose files are field streams of the field-list text
// form: Hydranautics ".des" (74 fields) and Toray CAROL ".ROP" (55 fields).
//
// A file is read as one stream of fields whatever its split into lines: a
// line end counts as a comma, a quoted text keeps its commas and line breaks,
// and nothing after the format's last field is read. A decimal comma
// ("300,45") splits one value in two and moves every later field one place
// on; only the fields themselves can show it, never the lines they stand on.
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/fieldlist.h"
#include "core/numtext.h"
#include "entry/feed_water.h"
#include "entry/importers.h"

namespace scl {

namespace {

using Written = FieldListReader::Written;

// What a field of a format is for, as the checks of a file need it.
enum class Kind { Unused, Text, Number, UnitCode, TemperatureCode, PhCode };

struct Role {
  Kind kind = Kind::Unused;
  std::string what;   // in a message: "Field 14 (strontium)"
  std::string value;  // in a question: "a decimal comma in the strontium value?"
};
using Roles = std::vector<Role>;  // by field, from 1

std::string LowerIonName(int ion) {
  std::string name = IonDisplayName(ion);
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

// The fields of a format: `count` of them, each unused until set.
struct RoleTable {
  Roles roles;
  explicit RoleTable(int count) : roles(static_cast<std::size_t>(count) + 1) {}
  void set(int k, Kind kind, std::string what, std::string value = {}) {
    roles[static_cast<std::size_t>(k)] = Role{kind, std::move(what), std::move(value)};
  }
  void ion(int k, int ion) { set(k, Kind::Number, LowerIonName(ion), "the " + LowerIonName(ion) + " value"); }
};

const Roles& DesRoles() {
  static const Roles roles = [] {
    RoleTable t(74);
    t.set(2, Kind::Text, "the project name");
    t.set(5, Kind::Number, "the feed temperature", "the feed temperature");
    t.set(6, Kind::TemperatureCode, "the temperature unit code");
    t.set(10, Kind::Number, "the feed pH", "the feed pH");
    t.ion(12, Fe);
    // Ion triplets: a unit code, a field not used, the concentration; two of
    // them hold ions that are not read, with unit codes all the same.
    const int triplets[][2] = {{13, Ca},  {16, Mg},   {19, Na},  {22, K},   {25, -1}, {28, Ba}, {31, Sr},
                               {34, -1},  {37, HCO3}, {40, SO4}, {43, Cl},  {46, F},  {49, NO3}, {52, SiO2}};
    for (const auto& [first, ion] : triplets) {
      if (ion < 0) {
        t.set(first, Kind::UnitCode, "the unit code of an ion that is not read");
        continue;
      }
      t.set(first, Kind::UnitCode, "the " + LowerIonName(ion) + " unit code");
      t.ion(first + 2, ion);
    }
    t.set(58, Kind::Number, "the pH after correction", "the pH after correction");
    t.set(65, Kind::PhCode, "the pH-correction code");
    t.set(73, Kind::Number, "the recovery", "the recovery");
    t.set(74, Kind::Number, "the permeate flow", "the permeate flow");
    return t.roles;
  }();
  return roles;
}

const Roles& RopRoles() {
  static const Roles roles = [] {
    RoleTable t(55);
    t.set(2, Kind::Text, "the project name");
    const int ions[][2] = {{8, Ca},  {9, Mg},   {10, Na},   {11, K},  {13, Ba},   {14, Sr}, {15, Cl},
                           {16, SO4}, {17, NO3}, {18, HCO3}, {20, F}, {21, SiO2}, {24, PO4}};
    for (const auto& [k, ion] : ions) t.ion(k, ion);
    t.set(27, Kind::PhCode, "the pH-correction code");
    t.set(40, Kind::Number, "the feed temperature", "the feed temperature");
    t.set(44, Kind::Number, "the recovery", "the recovery");
    t.set(48, Kind::Number, "the pH after correction", "the pH after correction");
    t.set(55, Kind::Number, "the feed pH", "the feed pH");
    return t.roles;
  }();
  return roles;
}

// The first `count` fields of a file (1-based; fields[0] is none), read as
// one stream. `endedEarly` when the file ends, or a quoted text is never
// closed, before the last of them.
struct Fields {
  std::vector<Written> f;
  bool endedEarly = false;
  const Written& operator[](int k) const { return f[static_cast<std::size_t>(k)]; }
  int read() const { return static_cast<int>(f.size()) - 1; }
};

Fields ReadFields(std::string_view bytes, int count) {
  FieldListReader reader(ForeignTextToUtf8(bytes));
  Fields out;
  out.f.emplace_back();
  try {
    while (out.read() < count) {
      if (reader.atEnd()) {
        out.endedEarly = true;
        break;
      }
      out.f.push_back(reader.nextWritten());
    }
  } catch (const FieldListError&) {
    out.endedEarly = true;
  }
  return out;
}

// A field used as a number: a number or a text that is one number; an empty
// field or any other text is no value.
std::optional<double> FieldValue(const Value& v) {
  if (v.isEmpty() || (v.isText() && !IsNumericText(v.text()))) return std::nullopt;
  return FieldNumber(v);
}

// "Field 14 (strontium)".
std::string FieldName(int k, const Role& role) {
  return "Field " + std::to_string(k) + " (" + (role.what.empty() ? std::string("not used") : role.what) + ")";
}

// What a field holds, as a message quotes it: `holds "02"`, or `is empty`.
std::string Holds(const Written& w) {
  if (w.text.empty() && !w.quoted) return "is empty";
  std::string text = w.text;
  constexpr std::size_t kLongest = 24;  // characters
  std::size_t chars = 0, at = 0;
  while (at < text.size() && chars < kLongest) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    ++chars;
  }
  if (at < text.size()) text = text.substr(0, at) + "...";
  return "holds \"" + text + "\"";
}

bool IsCode(Kind kind) { return kind == Kind::UnitCode || kind == Kind::TemperatureCode || kind == Kind::PhCode; }

// The codes a code field takes, as a message lists them.
const char* CodeList(Kind kind, ImportFormat format) {
  switch (kind) {
    case Kind::UnitCode: return "0 mg/l, 1 mg/l as CaCO3, 2 meq/l";
    case Kind::TemperatureCode: return "0 Celsius, 1 Fahrenheit";
    case Kind::PhCode:
      return format == ImportFormat::CarolRop ? "0 none, 1 sulphuric acid, 2 hydrochloric acid, 3 caustic"
                                              : "0 sulphuric acid, 1 hydrochloric acid, 2 none, 3 caustic";
    default: return "";
  }
}

// Written with a leading zero, as no program writes a number: "02", the
// decimals that "0,02" leaves in the field after it.
bool LeadingZero(const Written& w) {
  return !w.quoted && w.value.isNumber() && w.text.size() >= 2 && w.text[0] == '0' &&
         std::isdigit(static_cast<unsigned char>(w.text[1]));
}

// What the fields themselves show of a decimal comma, which splits a value
// in two and moves every later field one place on: a number written with a
// leading zero, or a code with a fraction. The refusal names the first such
// field; nullopt when the fields show neither.
std::optional<std::string> DecimalCommaShown(const Fields& fields, const Roles& roles, ImportFormat format) {
  for (int k = 1; k <= fields.read(); ++k) {
    const Written& w = fields[k];
    const Role& role = roles[static_cast<std::size_t>(k)];
    if (LeadingZero(w)) {
      std::string why = FieldName(k, role) + " " + Holds(w) + ", a number written with a leading zero as no "
                        "program writes one";
      if (k > 1) {
        const Role& before = roles[static_cast<std::size_t>(k - 1)];
        why += ": a decimal comma in " +
               (before.kind == Kind::Number ? before.value : "field " + std::to_string(k - 1)) + "?";
      } else {
        why += ".";
      }
      return why + " Nothing has been imported.";
    }
    if (!IsCode(role.kind)) continue;
    if (const auto x = FieldValue(w.value); x && std::isfinite(*x) && *x != std::floor(*x))
      return FieldName(k, role) + " " + Holds(w) + " where a whole code (" + CodeList(role.kind, format) +
             ") belongs: a decimal comma in a value before it? Nothing has been imported.";
  }
  return std::nullopt;
}

// The refusal of a file whose fields show a decimal comma or that ends
// before its last field, or nothing.
std::optional<ImportResult> Unreadable(ImportFormat format, const Fields& fields, const Roles& roles, int count) {
  ImportResult r;
  r.format = format;
  if (auto why = DecimalCommaShown(fields, roles, format)) {
    r.status = ImportStatus::Refused;
    r.refusal = std::move(*why);
    return r;
  }
  if (!fields.endedEarly) return std::nullopt;
  r.status = ImportStatus::EndedEarly;
  r.refusal = "The file ended before all of its " + std::to_string(count) +
              " values were read. Nothing has been imported.";
  return r;
}

// The project name. A number written where the name belongs is no name (a
// decimal comma in the field before it would put one there): the name is
// left as it was, and a note says so.
std::optional<Value> ProjectName(const Fields& f, const Roles& roles, ImportResult& r) {
  const Written& w = f[2];
  if (w.quoted || !w.value.isNumber()) return w.value;
  r.notes.push_back(FieldName(2, roles[2]) + " " + Holds(w) +
                    ", a number where a text belongs: the project name has been left as it was.");
  return std::nullopt;
}

// The note on a whole code outside its table (or a field that holds no
// number), read as no code at all.
std::string NoCodeNote(const Fields& f, const Roles& roles, int k, ImportFormat format, const std::string& then) {
  const Role& role = roles[static_cast<std::size_t>(k)];
  return FieldName(k, role) + " " + Holds(f[k]) + ", which is none of its codes (" + CodeList(role.kind, format) +
         "): " + then + ".";
}

}  // namespace

ImportResult ParseDesFile(std::string_view bytes) {
  constexpr ImportFormat kFormat = ImportFormat::HydranauticsDes;
  const Roles& roles = DesRoles();
  const Fields f = ReadFields(bytes, 74);
  if (auto refused = Unreadable(kFormat, f, roles, 74)) return *refused;
  ImportResult r;
  r.format = kFormat;
  ImportedValues& v = r.values;
  // A field that should hold a number but holds other text is left out (the
  // state keeps its value) and reported.
  auto num = [&](int k, const char* name) {
    const auto x = FieldValue(f[k].value);
    if (!x && name) r.notFound.push_back(name);
    return x;
  };
  auto code = [&](int k) { return FieldValue(f[k].value).value_or(-1); };

  v.PlantName = ProjectName(f, roles, r);
  v.TemperatureEntered = num(5, "Temperature");
  const double unitCode = code(6);
  if (unitCode == 0) {
    v.TemperatureUnit = "C";
  } else if (unitCode == 1) {
    v.TemperatureUnit = "F";
  } else {
    // A code that names neither unit gives no unit at all, and a temperature
    // without its unit would be read as Fahrenheit whatever it was: keep the
    // unit the project had instead, and say so.
    r.notes.push_back(
        NoCodeNote(f, roles, 6, kFormat, "the temperature has been taken in the project's previous unit"));
  }
  v.FeedPh = num(10, "Feed pH");
  v.Ions[Fe] = num(12, IonDisplayName(Fe));

  // An ion triplet: unit code, an unused field, the concentration.
  auto triplet = [&](int first, int ion, bool alwaysMgL) {
    const auto x = num(first + 2, IonDisplayName(ion));
    if (!x) return;
    const double unit = code(first);
    double mgl = 0.0;  // an unknown unit code gives 0
    if (alwaysMgL || unit == 0) mgl = *x;
    else if (unit == 1) mgl = IonCaCO3ToMgl(ion, *x);
    else if (unit == 2) mgl = IonMeqToMgl(ion, *x);
    else r.notes.push_back(NoCodeNote(f, roles, first, kFormat, LowerIonName(ion) + " has been taken as 0"));
    v.Ions[static_cast<std::size_t>(ion)] = mgl;
  };
  triplet(13, Ca, false);
  triplet(16, Mg, false);
  triplet(19, Na, false);
  triplet(22, K, false);
  triplet(28, Ba, false);
  triplet(31, Sr, false);
  triplet(37, HCO3, false);
  triplet(40, SO4, false);
  triplet(43, Cl, false);
  triplet(46, F, false);
  triplet(49, NO3, false);
  triplet(52, SiO2, true);
  // Refused when no ion was read; Mn and Al below are set, not read.
  SettleImport(r);
  if (r.status != ImportStatus::Found) return r;
  v.Ions[Mn] = 0.0;
  v.Ions[Al] = 0.0;

  v.DosedPh = num(58, "pH after correction");
  const double phCode = code(65);
  if (phCode == 0) {
    v.PhCorrection = 1;
    v.AcidType = 1;
  } else if (phCode == 1) {
    v.PhCorrection = 1;
    v.AcidType = 2;
  } else if (phCode == 2) {
    v.PhCorrection = 0;
  } else if (phCode == 3) {
    v.PhCorrection = 2;
  } else {
    r.notes.push_back(NoCodeNote(f, roles, 65, kFormat, "the pH correction has been left as it was"));
  }
  v.Recovery = num(73, "Recovery");
  v.PermeateFlow = num(74, "Permeate flow");
  SettleImport(r);
  return r;
}

ImportResult ParseRopFile(std::string_view bytes) {
  constexpr ImportFormat kFormat = ImportFormat::CarolRop;
  const Roles& roles = RopRoles();
  const Fields f = ReadFields(bytes, 55);
  if (auto refused = Unreadable(kFormat, f, roles, 55)) return *refused;
  ImportResult r;
  r.format = kFormat;
  ImportedValues& v = r.values;
  auto num = [&](int k, const char* name) {
    const auto x = FieldValue(f[k].value);
    if (!x) r.notFound.push_back(name);
    return x;
  };
  v.PlantName = ProjectName(f, roles, r);
  struct Slot {
    int field;
    int ion;
  };
  for (const Slot s : {Slot{8, Ca}, Slot{9, Mg}, Slot{10, Na}, Slot{11, K}, Slot{13, Ba}, Slot{14, Sr},
                       Slot{15, Cl}, Slot{16, SO4}, Slot{17, NO3}, Slot{18, HCO3}, Slot{20, F},
                       Slot{21, SiO2}, Slot{24, PO4}})
    v.Ions[static_cast<std::size_t>(s.ion)] = num(s.field, IonDisplayName(s.ion));

  const double phCode = FieldValue(f[27].value).value_or(-1);
  if (phCode == 0) {
    v.PhCorrection = 0;
  } else if (phCode == 1) {
    v.PhCorrection = 1;
    v.AcidType = 1;
  } else if (phCode == 2) {
    v.PhCorrection = 1;
    v.AcidType = 2;
  } else if (phCode == 3) {
    v.PhCorrection = 2;
  } else {
    r.notes.push_back(NoCodeNote(f, roles, 27, kFormat, "the pH correction has been left as it was"));
  }
  v.TemperatureEntered = num(40, "Temperature");
  if (v.TemperatureEntered) v.TemperatureUnit = "C";
  // The recovery is a fraction: to the nearest whole percent (0.29 is 29;
  // truncating 100 x 0.29 would give 28).
  if (const auto x = num(44, "Recovery")) v.Recovery = RoundHalfEven(100.0 * *x);
  v.DosedPh = num(48, "pH after correction");
  v.FeedPh = num(55, "Feed pH");
  SettleImport(r);
  return r;
}

}  // namespace scl

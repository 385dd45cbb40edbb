// The two importers whose files are field streams of the field-list text
// form: Hydranautics ".des" (74 fields) and Toray CAROL ".ROP" (55 fields).
#include <cmath>
#include <optional>
#include <vector>

#include "core/fieldlist.h"
#include "core/numtext.h"
#include "entry/feed_water.h"
#include "entry/importers.h"

namespace scl {

namespace {

// The fields of a file as its format lays them out in lines (1-based in
// `fields`). A line that holds more or fewer fields than its format gives it
// refuses the file, naming the line: a decimal comma ("300,45") splits one
// value in two, and every later field would take its neighbour's value.
struct FieldsRead {
  std::vector<Value> fields;
  bool endedEarly = false;
  int badLine = 0;  // 1-based; 0 when every line holds its fields
  int held = 0, wanted = 0;
};

FieldsRead ReadFields(std::string_view bytes, const std::vector<int>& perLine) {
  using Ended = FieldListReader::Ended;
  FieldListReader reader(ForeignTextToUtf8(bytes));
  FieldsRead out;
  out.fields.emplace_back();  // field 0 is none
  try {
    for (std::size_t line = 0; line < perLine.size(); ++line) {
      const int want = perLine[line];
      for (int k = 1; k <= want; ++k) {
        if (reader.atEnd()) {
          out.endedEarly = true;
          return out;
        }
        out.fields.push_back(reader.next());
        const Ended e = reader.lastEnded();
        const bool lineEnds = e == Ended::LineEnd || e == Ended::TextEnd;
        if (e == Ended::TextEnd && (k < want || line + 1 < perLine.size())) {
          out.endedEarly = true;
          return out;
        }
        if ((lineEnds && k < want) || (!lineEnds && k == want)) {
          int held = k;
          if (!lineEnds) {  // count the rest of the line
            Ended more = e;
            while (more != Ended::LineEnd && more != Ended::TextEnd && !reader.atEnd()) {
              (void)reader.next();
              more = reader.lastEnded();
              ++held;
            }
          }
          out.badLine = static_cast<int>(line) + 1;
          out.held = held;
          out.wanted = want;
          return out;
        }
      }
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

// The refusal of a file whose lines do not hold their fields, or nothing.
std::optional<ImportResult> Unreadable(ImportFormat format, const FieldsRead& read, int count, const char* kind) {
  ImportResult r;
  r.format = format;
  if (read.endedEarly) {
    r.status = ImportStatus::EndedEarly;
    r.refusal = "The file ended before all of its " + std::to_string(count) +
                " values were read. Nothing has been imported.";
    return r;
  }
  if (!read.badLine) return std::nullopt;
  r.status = ImportStatus::Refused;
  r.refusal = "Line " + std::to_string(read.badLine) + " of the file holds " + std::to_string(read.held) +
              (read.held == 1 ? " value" : " values") + " where " + kind + " has " + std::to_string(read.wanted) +
              " (a decimal comma splits a value in two), so its values cannot be told apart. Nothing has been "
              "imported.";
  return r;
}

}  // namespace

ImportResult ParseDesFile(std::string_view bytes) {
  // Nine lines of eight fields, then the recovery and the flow.
  std::vector<int> lines(9, 8);
  lines.push_back(2);
  const FieldsRead read = ReadFields(bytes, lines);
  if (auto refused = Unreadable(ImportFormat::HydranauticsDes, read, 74, "a Hydranautics file")) return *refused;
  const std::vector<Value>& f = read.fields;
  ImportResult r;
  r.format = ImportFormat::HydranauticsDes;
  ImportedValues& v = r.values;
  // A field that should hold a number but holds other text is left out (the
  // state keeps its value) and reported.
  auto num = [&](int k, const char* name) {
    const auto x = FieldValue(f[static_cast<std::size_t>(k)]);
    if (!x && name) r.notFound.push_back(name);
    return x;
  };
  auto code = [&](int k) { return FieldValue(f[static_cast<std::size_t>(k)]).value_or(-1); };

  v.PlantName = f[2];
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
    r.notes.push_back("The file's temperature unit code (" + f[6].text() +
                      ") is neither Celsius nor Fahrenheit; the temperature has been taken in the "
                      "project's previous unit.");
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
  }
  v.Recovery = num(73, "Recovery");
  v.PermeateFlow = num(74, "Permeate flow");
  SettleImport(r);
  return r;
}

ImportResult ParseRopFile(std::string_view bytes) {
  // One field a line.
  const FieldsRead read = ReadFields(bytes, std::vector<int>(55, 1));
  if (auto refused = Unreadable(ImportFormat::CarolRop, read, 55, "a CAROL file")) return *refused;
  const std::vector<Value>& f = read.fields;
  ImportResult r;
  r.format = ImportFormat::CarolRop;
  ImportedValues& v = r.values;
  auto num = [&](int k, const char* name) {
    const auto x = FieldValue(f[static_cast<std::size_t>(k)]);
    if (!x) r.notFound.push_back(name);
    return x;
  };
  v.PlantName = f[2];
  struct Slot {
    int field;
    int ion;
  };
  for (const Slot s : {Slot{8, Ca}, Slot{9, Mg}, Slot{10, Na}, Slot{11, K}, Slot{13, Ba}, Slot{14, Sr},
                       Slot{15, Cl}, Slot{16, SO4}, Slot{17, NO3}, Slot{18, HCO3}, Slot{20, F},
                       Slot{21, SiO2}, Slot{24, PO4}})
    v.Ions[static_cast<std::size_t>(s.ion)] = num(s.field, IonDisplayName(s.ion));

  const double phCode = FieldValue(f[27]).value_or(-1);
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

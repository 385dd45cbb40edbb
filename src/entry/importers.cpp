#include "entry/importers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <initializer_list>

#include "core/numtext.h"
#include "core/project_file.h"
#include "core/ranges.h"
#include "core/safe_file.h"
#include "core/fieldlist.h"
#include "entry/feed_water.h"
#include "entry/import_text.h"

namespace scl {

const char* IonDisplayName(int ion) {
  static const char* const names[16] = {
      "Calcium", "Magnesium", "Sodium",  "Potassium", "Iron",     "Manganese", "Barium", "Strontium",
      "Aluminium", "Chloride", "Sulphate", "Bicarbonate", "Nitrate", "Fluoride", "Silica", "Phosphate"};
  return ion >= 0 && ion < 16 ? names[ion] : "";
}

const ImporterFacts& FactsOf(ImportFormat format) {
  static constexpr ImporterFacts kFacts[] = {
      {ImportFormat::HydranauticsDes, true, true, false, {PO4}, 1},
      {ImportFormat::DowProjectionHtml, true, false, true, {Fe, Mn, Al, PO4}, 4},
      {ImportFormat::CarolRop, true, true, false, {Fe, Mn, Al}, 3},
      {ImportFormat::DowProjectionText, false, false, true, {Fe, Mn, Al, PO4}, 4},
      {ImportFormat::OwnProjectionText, false, false, true, {Fe, Mn, Al, PO4}, 4},
  };
  for (const ImporterFacts& f : kFacts)
    if (f.format == format) return f;
  return kFacts[0];
}

namespace {

using Pos = TextPos;

// Records the values of one import, and the names of those not found.
// The cuts are gathered first and read once all are known: the numbers the
// import reads, and nothing else of the document (no prose, no markup),
// show its decimal sign.
struct Collector {
  ImportResult r;
  DecimalSign sign = DecimalSign::Unknown;  // as the document's numbers show it
  struct Cut {
    std::string text;  // the number and what follows it in its cell or row
    std::string name;
    std::function<void(double)> store;
  };
  std::vector<Cut> cuts;
  void missing(const std::string& name) { r.notFound.push_back(name); }
  void cut(std::string_view text, std::string name, std::function<void(double)> store) {
    cuts.push_back({std::string(text), std::move(name), std::move(store)});
  }
  // Reads every cut gathered, in order, with the sign their numbers show.
  void readCuts() {
    std::string evidence;
    for (const Cut& c : cuts) evidence.append(c.text).append("\n");
    sign = DecimalSignOf(evidence);
    for (const Cut& c : cuts)
      if (const auto x = number(c.text, c.name)) c.store(*x);
    cuts.clear();
  }
  // The number a cut starts with. One that cannot be read for sure is not
  // found, and a note gives its text.
  std::optional<double> number(std::string_view cut, const std::string& name) {
    const CutNumber n = ReadCutNumber(cut, sign);
    if (!n.unclear.empty()) {
      const std::string text = "\"" + Cp1252ToUtf8(n.unclear) + "\"";
      r.notes.push_back(name + ": " +
                        (n.twoReadings ? text + " separates thousands or decimals, and the other numbers of the "
                                                "import do not show which"
                                       : text + " is no number written with one decimal sign") +
                        "; it has been left as it was.");
    }
    if (!n.value) missing(name);
    return n.value;
  }
};

void Refuse(ImportResult& r, ImportStatus status, std::string why) {
  r.status = status;
  r.refusal = std::move(why);
  r.values = ImportedValues{};
  r.notFound.clear();
  r.notes.clear();
}

// The project name of a cut: when it holds "</span>", the name stands in a
// span. Everything up to and including the first ">" (the rest of the
// opening tag) is removed from its start, and the closing tag with it, so
// that no markup reaches the title.
std::string StripOpeningSpan(std::string name) {
  if (name.find("</span>") != std::string::npos) {
    const auto gt = name.find('>');
    name.erase(0, gt + 1);
    if (const auto close = name.find("</span>"); close != std::string::npos) name.erase(close, 7);
  }
  return name;
}

// The first "</td>" at or after `from`, or when there is none the first "</TD>".
Pos FindEndTag(std::string_view text, Pos from) {
  const Pos e = FindText(text, from, "</td>");
  return e ? e : FindText(text, from, "</TD>");
}

// The value cell after a label at p: the first "<td align=" at or after p,
// however its alignment is written or quoted and whatever attributes follow.
// Its text runs from after the ">" that closes the tag up to its end tag, so
// that the value is read where it begins; a line end inside the cell is left
// out, so that a number a page breaks over two lines is read whole.
struct ValueCell {
  std::string text;
  Pos open = 0;  // where the text starts
  Pos end = 0;   // where its end tag starts
};
std::optional<ValueCell> ValueCellAfter(std::string_view text, Pos p) {
  const Pos q = p ? FindText(text, p, "<td align=") : 0;
  const Pos e = q ? FindEndTag(text, q) : 0;
  const Pos gt = e ? FindText(text, q, ">") : 0;
  if (!gt || gt > e) return std::nullopt;
  ValueCell cell{{}, gt + 1, e};
  for (const char ch : CutText(text, gt + 1, e - gt - 1))
    if (ch != '\r' && ch != '\n') cell.text += ch;
  return cell;
}

// Where the table row that holds position `at` ends: the next row's start or
// this one's end tag, or one past the text.
Pos RowEnd(std::string_view text, Pos at) {
  Pos end = static_cast<Pos>(text.size()) + 1;
  for (const char* k : {"<tr", "</tr", "<TR", "</TR"})
    if (const Pos x = FindText(text, at, k); x && x < end) end = x;
  return end;
}

// The text of the cell that follows the cell ending at `end` in the same row,
// without its blanks; empty when the row ends first.
std::string UnitCell(std::string_view text, Pos end) {
  auto first = [&](std::initializer_list<const char*> keys) {
    Pos at = 0;
    for (const char* k : keys)
      if (const Pos x = FindText(text, end, k); x && (!at || x < at)) at = x;
    return at;
  };
  const Pos cell = first({"<td", "<TD"});
  const Pos row = first({"<tr", "</tr", "<TR", "</TR"});
  if (!cell || (row && row < cell)) return {};
  const Pos open = FindText(text, cell, ">");
  const Pos close = open ? FindEndTag(text, open) : 0;
  if (!close) return {};
  std::string_view word = CutText(text, open + 1, close - open - 1);
  while (!word.empty() && std::isspace(static_cast<unsigned char>(word.front()))) word.remove_prefix(1);
  while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) word.remove_suffix(1);
  return std::string(word);
}

// The temperature unit letter after a label at p: the first "C" and the first
// "F" at or after p; "C" when it comes first (or alone). Nullopt when neither.
struct UnitLetter {
  std::string unit;
  Pos at = 0;
};
std::optional<UnitLetter> FindUnitLetter(std::string_view text, Pos p) {
  const Pos c = FindText(text, p, "C");
  const Pos f = FindText(text, p, "F");
  if (c && (!f || c <= f)) return UnitLetter{"C", c};
  if (f) return UnitLetter{"F", f};
  return std::nullopt;
}

// The permeate flow's unit as the import writes it: a known unit goes with
// the flow; without one the flow is taken in the plant's unit, and under an
// unknown one it is not taken at all (it could be 24 or 1440 times off).
void TakeFlowUnit(ImportResult& r, const std::string& word) {
  ImportedValues& v = r.values;
  if (!v.PermeateFlow || !(*v.PermeateFlow > 0)) return;  // not found: its unit does not matter
  if (word.empty()) {
    r.notes.push_back("The permeate flow has no unit in the import: it has been taken in the plant's unit.");
  } else if (const auto unit = FlowUnitOfWord(word)) {
    v.FlowUnit = unit->unit;
    *v.PermeateFlow *= unit->factor;
  } else {
    v.PermeateFlow.reset();
    r.notes.push_back("The permeate flow's unit \"" + Cp1252ToUtf8(word) +
                      "\" is none of m3/hour, m3/day, USGPM, USGPD and MGD: the flow has been left as it was.");
  }
}

}  // namespace

// What every parser does last: values the windows would not take count as not
// found, a file without any analysis value is refused, a long project name is
// cut. A feed pH below 1 is left to the pH rule of the importers that have it.
void SettleImport(ImportResult& r) {
  if (r.status != ImportStatus::Found) return;
  const bool phRule = FactsOf(r.format).phRule;
  ImportedValues& v = r.values;
  bool anyIon = false;
  for (const auto& x : v.Ions) anyIon = anyIon || x.has_value();
  // An import is a water analysis: a file or a text with its key word but
  // without one analysis value would only drop a fixed concentrate and the
  // projection, and bring plant data the user did not mean to replace.
  if (!anyIon) {
    Refuse(r, ImportStatus::Refused, kNoAnalysisRead);
    return;
  }
  auto drop = [&](std::optional<double>& x, const char* name, bool ok) {
    if (!x || (std::isfinite(*x) && ok)) return;
    x.reset();
    if (std::find(r.notFound.begin(), r.notFound.end(), name) == r.notFound.end()) r.notFound.push_back(name);
  };
  if (v.FeedPh) drop(v.FeedPh, "Feed pH", InRange(RangeId::FeedPh, *v.FeedPh) || (phRule && *v.FeedPh < 1));
  if (v.DosedPh) drop(v.DosedPh, "pH after correction", InRange(RangeId::DosedPh, *v.DosedPh));
  // The recovery is a whole percent (a half to the even neighbour, 74.5 is
  // 74), and one the projection window can set: a recovery of 0 leaves every
  // dosing window blank.
  if (v.Recovery) {
    if (std::isfinite(*v.Recovery)) *v.Recovery = RoundHalfEven(*v.Recovery);
    drop(v.Recovery, "Recovery", InRange(RangeId::Recovery, *v.Recovery));
  }
  if (v.PermeateFlow) drop(v.PermeateFlow, "Permeate flow", *v.PermeateFlow > 0);
  if (!v.PermeateFlow) v.FlowUnit.reset();
  if (v.TemperatureEntered) {
    // A temperature is taken with its unit; without one (an unknown unit
    // code) it is taken when it suits either unit, and checked again against
    // the project's unit when committed.
    const double t = *v.TemperatureEntered;
    const bool ok = v.TemperatureUnit ? TemperatureUsable(t, *v.TemperatureUnit)
                                      : TemperatureUsable(t, "C") || TemperatureUsable(t, "F");
    drop(v.TemperatureEntered, "Temperature", ok);
  }
  // A unit without its temperature would give the kept temperature a new
  // meaning.
  if (!v.TemperatureEntered) v.TemperatureUnit.reset();

  if (v.PlantName && v.PlantName->isText()) {
    const std::string name = v.PlantName->text();
    // Cut after kMaxImportedTitle characters, never inside one.
    std::size_t chars = 0, at = 0;
    while (at < name.size() && chars < kMaxImportedTitle) {
      ++at;
      while (at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) ++at;
      ++chars;
    }
    if (at < name.size()) {
      v.PlantName = Value(name.substr(0, at));
      r.notes.push_back("The project name has been cut to its first " + std::to_string(kMaxImportedTitle) +
                        " characters.");
    }
  }
}

// ---------------------------------------------------------------- HTML page

ImportResult ParseProjectionHtml(std::string_view bytes) {
  Collector c;
  c.r.format = ImportFormat::DowProjectionHtml;
  // Positions count characters: a UTF-8 page is searched in Windows-1252.
  const std::string text = JoinLinesCrLf(ImportTextToCp1252(bytes));
  if (!FindText(text, 1, " Dow ")) {
    Refuse(c.r, ImportStatus::Refused, kNotDowProjection);
    return c.r;
  }
  ImportedValues& v = c.r.values;

  // Each value stands in the cell after its label.
  struct Label {
    const char* key;
    const char* alt;
    const char* name;
    int ion;  // IonIndex, or -1 for Recovery, -2 for the feed pH
  };
  static const Label labels[] = {
      {"<td>Ca</td>", "<td>CA</td>", "Calcium", 0},       {"<td>Mg</td>", "<td>MG</td>", "Magnesium", 1},
      {"<td>Na</td>", "<td>NA</td>", "Sodium", 2},        {"<td>K</td>", "<td>k</td>", "Potassium", 3},
      {"<td>Ba</td>", "<td>BA</td>", "Barium", 6},        {"<td>Sr</td>", "<td>SR</td>", "Strontium", 7},
      {"<td>HCO3</td>", nullptr, "Bicarbonate", 11},      {"<td>Cl</td>", nullptr, "Chloride", 9},
      {"<td>SO4</td>", nullptr, "Sulphate", 10},          {"<td>NO3</td>", nullptr, "Nitrate", 12},
      {"<td>F</td>", nullptr, "Fluoride", 13},            {"<td>SiO2</td>", "<td>SIO2</td>", "Silica", 14},
      {"Recovery</td>", "RECOVERY</td>", "Recovery", -1}, {"<td>pH</td>", nullptr, "Feed pH", -2},
  };
  for (const Label& l : labels) {
    Pos p = FindText(text, 1, l.key);
    if (!p && l.alt) p = FindText(text, 1, l.alt);
    const auto cell = ValueCellAfter(text, p);
    if (!cell) {
      c.missing(l.name);
      continue;
    }
    const int ion = l.ion;
    c.cut(cell->text, l.name, [&v, ion](double x) {
      if (ion >= 0) v.Ions[static_cast<std::size_t>(ion)] = x;
      else if (ion == -1) v.Recovery = x;
      else v.FeedPh = x;
    });
  }

  // Temperature: the value cell after the label; its unit is the first "C"
  // or "F" from that cell on, in the same table row (a letter of a later row
  // is no unit of this temperature).
  {
    Pos p = FindText(text, 1, "TEMPERATURE</td>");
    if (!p) p = FindText(text, 1, "Temperature</td>");
    const auto cell = ValueCellAfter(text, p);
    std::optional<UnitLetter> letter;
    if (cell) {
      const std::string_view upToRowEnd(text.data(), static_cast<std::size_t>(RowEnd(text, cell->end) - 1));
      letter = FindUnitLetter(upToRowEnd, cell->open);
    }
    if (!letter) {
      c.missing("Temperature");
    } else {
      const std::string unit = letter->unit;
      c.cut(cell->text, "Temperature", [&v, unit](double x) {
        v.TemperatureEntered = x;
        v.TemperatureUnit = unit;
      });
    }
  }

  // Project name: from the first character after the spaces that follow
  // "Project:" up to its end tag; a cell with no name in it names none.
  {
    const Pos p = FindText(text, 1, "Project:");
    const Pos e = p ? FindEndTag(text, p) : 0;
    const Pos from = p ? PastSpaces(text, p + 8) : 0;
    if (!e || from >= e) c.missing("Project name");
    else v.PlantName = Value(Cp1252ToUtf8(StripOpeningSpan(std::string(CutText(text, from, e - from)))));
  }

  // Permeate flow: the value cell after the label. Its unit is the word
  // after the number in that cell, read as a paste's is, when it names a
  // flow unit or no cell follows in the row; otherwise the next cell's text.
  std::string flowUnit;
  {
    const Pos p = FindText(text, 1, "Permeate Flow");
    const auto cell = ValueCellAfter(text, p);
    if (!cell) {
      c.missing("Permeate flow");
    } else {
      const std::string inCell = WordAfterNumber(cell->text, 1), nextCell = UnitCell(text, cell->end);
      flowUnit = !inCell.empty() && (FlowUnitOfWord(inCell) || nextCell.empty()) ? inCell : nextCell;
      c.cut(cell->text, "Permeate flow", [&v](double x) { v.PermeateFlow = x; });
    }
  }
  c.readCuts();
  if (v.PermeateFlow) TakeFlowUnit(c.r, flowUnit);
  SettleImport(c.r);
  return c.r;
}

// ------------------------------------------------------- pasted projection

namespace {

// The row of a pasted text from `start` to the end of its line: the number
// there is read to its own end, and the row is what shows the document's
// decimal sign.
std::string_view RowFrom(std::string_view text, Pos start) {
  if (start < 1 || start > static_cast<Pos>(text.size())) return {};
  std::string_view row = text.substr(static_cast<std::size_t>(start - 1));
  return row.substr(0, std::min(row.find_first_of("\r\n"), row.size()));
}

ImportResult ParsePastedProjection(std::string_view pasted, ImportFormat format, std::string_view keyWord,
                                   const char* refusal) {
  Collector c;
  c.r.format = format;
  const std::string text = ImportTextToCp1252(pasted);
  if (!FindText(text, 1, keyWord)) {
    Refuse(c.r, ImportStatus::Refused, refusal);
    return c.r;
  }
  ImportedValues& v = c.r.values;

  // The analysis table starts at "Pass Streams"; each row is an ion's name
  // followed by the feed concentration, read to its own end whatever its
  // decimal sign.
  struct Row {
    const char* key;
    int ion;
  };
  static const Row rows[] = {
      {"Ca ", Ca},   {"Mg ", Mg},    {"Na ", Na},    {"K ", K},
      // Barium and strontium keep their decimals like the other cations:
      // 0.05 mg/l of barium decides the barium sulphate scaling.
      {"Ba ", Ba},   {"Sr ", Sr},
      {"Cl ", Cl},   {"SO4 ", SO4},  {"HCO3 ", HCO3}, {"NO3", NO3},
      {"F ", F},     {"SiO2 ", SiO2},
  };
  const Pos s = FindText(text, 1, "Pass Streams");
  for (const Row& row : rows) {
    // A copied table may part its columns with a tab or a no-break space.
    const Pos p = s ? FindLabel(text, s, row.key) : 0;
    if (!p) {
      c.missing(IonDisplayName(row.ion));
      continue;
    }
    const int ion = row.ion;
    c.cut(RowFrom(text, p + static_cast<Pos>(std::string_view(row.key).size())), IonDisplayName(ion),
          [&v, ion](double x) { v.Ions[static_cast<std::size_t>(ion)] = x; });
  }

  {  // Recovery, on the row that ends with its "%"; a whole percent.
    const Pos p = FindText(text, 1, "Recovery");
    const Pos r = p ? FindText(text, p, "%") : 0;
    if (!r) c.missing("Recovery");
    else c.cut(RowFrom(text, p + 8), "Recovery", [&v](double x) { v.Recovery = x; });
  }

  {  // Feed pH, the first "pH" of the table.
    const Pos p = s ? FindText(text, s, "pH") : 0;
    if (!p) c.missing("Feed pH");
    else c.cut(RowFrom(text, p + 2), "Feed pH", [&v](double x) { v.FeedPh = x; });
  }

  {  // Temperature: the number after the label, the unit its first letter C or F.
    Pos p = FindText(text, 1, "TEMPERATURE");
    if (!p) p = FindText(text, 1, "Temperature");
    const auto letter = p ? FindUnitLetter(text, p) : std::nullopt;
    if (!letter) {
      c.missing("Temperature");
    } else {
      const std::string unit = letter->unit;
      c.cut(CutText(text, p + 11, letter->at - p - 1), "Temperature", [&v, unit](double x) {
        v.TemperatureEntered = x;
        v.TemperatureUnit = unit;
      });
    }
  }

  {  // Project name: from after "Project:" through "Case" and the case number.
    const Pos p = FindText(text, 1, "Project:");
    const Pos k = p ? FindText(text, p, "Case") : 0;
    const Pos len = k - p - 1;
    if (!k || len < 0) c.missing("Project name");
    else v.PlantName = Value(Cp1252ToUtf8(StripOpeningSpan(std::string(CutText(text, p + 8, len)))));
  }

  Pos flowAt = 0;
  {  // Permeate flow, and the unit word after its number.
    const Pos p = FindText(text, 1, "Permeate Flow");
    if (!p) {
      c.missing("Permeate flow");
    } else {
      flowAt = p + 13;
      c.cut(RowFrom(text, flowAt), "Permeate flow", [&v](double x) { v.PermeateFlow = x; });
    }
  }
  c.readCuts();
  if (v.PermeateFlow) TakeFlowUnit(c.r, WordAfterNumber(text, flowAt));
  SettleImport(c.r);
  return c.r;
}

}  // namespace

ImportResult ParseProjectionText(std::string_view text) {
  return ParsePastedProjection(text, ImportFormat::DowProjectionText, " Dow ", kNotDowProjection);
}

ImportResult ParseOwnProjectionText(std::string_view text) {
  return ParsePastedProjection(text, ImportFormat::OwnProjectionText, " Orlena ", kNotOwnProjection);
}

// ------------------------------------------------------------- the file

ImportFileRead ReadImportFile(const std::string& path) {
  ImportFileRead out;
  const std::string named = "The file \"" + path + "\"";
  std::error_code ec;
  const auto status = std::filesystem::status(std::filesystem::path(path), ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    out.refusal = "\"" + path + "\" is not a file that can be imported (it is a folder, a device or a pipe). "
                  "Nothing has been imported.";
    return out;
  }
  const DataFileRead read = ReadDataFile(path, kMaxImportFileBytes, [](std::string_view head) {
    return head.find('\0') == std::string_view::npos;
  });
  switch (read.refusal) {
    case DataFileRead::Refusal::None: out.bytes = read.bytes; break;
    case DataFileRead::Refusal::TooLarge:
      out.refusal = named + " is larger than any file an import reads (" +
                    std::to_string(kMaxImportFileBytes >> 20) + " MB). Nothing has been imported.";
      break;
    case DataFileRead::Refusal::NotOfItsKind:
    case DataFileRead::Refusal::CutShort:  // starts with a zero byte: no text either
      out.refusal = named + " is not a text file. Nothing has been imported.";
      break;
    case DataFileRead::Refusal::CannotOpen:
    case DataFileRead::Refusal::Busy:
      out.refusal = named + " could not be read. Nothing has been imported.";
      break;
  }
  return out;
}

// ------------------------------------------------------------- committing

ApplyOutcome ApplyImport(ProjectState& s, const ImportResult& result) {
  ApplyOutcome out;
  if (result.status != ImportStatus::Found) {
    out.refusal = result.refusal;
    return out;
  }
  const ImportedValues& v = result.values;
  const ImporterFacts& facts = FactsOf(result.format);

  // Check the analysis as it would stand before changing anything.
  Analysis raw = s.RawAnalysis;
  for (int i = 0; i <= 15; ++i) {
    const auto& x = v.Ions[static_cast<std::size_t>(i)];
    if (x && (*x < 0 || !std::isfinite(*x))) {
      out.refusal = std::string("The imported analysis holds a negative concentration of ") +
                    IonDisplayName(i) + ". Nothing has been imported.";
      return out;
    }
    if (x) raw[i] = *x;
    else if (facts.zeroFill && raw[i].isEmpty()) raw[i] = 0.0;
  }
  double tds = 0.0, largest = -1.0;
  int largestIon = 0;
  // Summed as the project file will hold them, so that the design saves to
  // a file that opens.
  for (int i = 0; i <= 15; ++i) {
    tds += FeedAsFileHolds(raw[i].num());
    if (raw[i].num() > largest) largest = raw[i].num(), largestIon = i;
  }
  if (!(tds < kMaxDissolvedSolids)) {
    out.refusal = "The imported analysis would hold 1,000,000 mg/l or more of dissolved solids (" +
                  NumberText(largest) + " mg/l of " + IonDisplayName(largestIon) +
                  "). Nothing has been imported.";
    return out;
  }

  const ProjectState before = s;
  s.RawAnalysis = raw;
  if (v.PlantName) s.PlantName = *v.PlantName;
  if (v.TemperatureEntered) s.TemperatureEntered = *v.TemperatureEntered;
  if (v.TemperatureUnit) s.TemperatureUnit = *v.TemperatureUnit;
  if (!TemperatureUsable(s.TemperatureEntered.num(), s.TemperatureUnit.text())) {
    s.TemperatureEntered = before.TemperatureEntered;
    s.TemperatureUnit = before.TemperatureUnit;
    out.notFound.push_back("Temperature");
  }
  if (v.FeedPh) s.FeedPh = *v.FeedPh;
  if (v.DosedPh) s.DosedPh = *v.DosedPh;
  if (v.PhCorrection) s.PhCorrection = *v.PhCorrection;
  if (v.AcidType) s.AcidType = *v.AcidType;
  if (v.Recovery) s.Recovery = *v.Recovery;
  // A flow the plant window would refuse is not taken (the range table's),
  // nor is its unit.
  if (v.PermeateFlow) {
    if (InRange(FlowRange(v.FlowUnit ? static_cast<int>(*v.FlowUnit) : s.FlowUnit), *v.PermeateFlow)) {
      s.PermeateFlow = *v.PermeateFlow;
      if (v.FlowUnit) s.FlowUnit = static_cast<int16_t>(*v.FlowUnit);
    } else {
      out.notFound.push_back("Permeate flow");
    }
  }

  if (facts.phRule && s.FeedPh.num() < 1) {
    s.FeedPh = 7;
    out.phReset = true;
  }
  // A concentrate fixed for the previous water does not belong to the new one.
  s.BrineFixed = 0;
  for (int i = 0; i <= 15; ++i) s.FeedAnalysis[i] = s.RawAnalysis[i];
  s.TemperatureC = TemperatureToC(s.TemperatureEntered.num(), s.TemperatureUnit.text());
  // The projection starts from DosedAnalysis: work it out from the imported
  // analysis as a project load does, so that "Calculate" straight after an
  // import never projects the previous water. FeedAnalysis stays the plain
  // copy of the imported analysis, and the analysis itself stays as imported.
  const Analysis imported = s.RawAnalysis, feed = s.FeedAnalysis;
  RecalcAfterLoad(s);
  s.RawAnalysis = imported;
  s.FeedAnalysis = feed;
  if (facts.fromFile) s.ProjectFileName = std::string();
  // A new water is an edit of the design: Exit must warn before it is lost,
  // and no summary or report may go on with the old water's projection.
  s.ProjectSaved = 0;
  s.ProjectionDone = 0;
  out.committed = true;
  // The ions the format has no place for keep the previous design's values;
  // the user has to know that they are not the imported water's.
  std::string names;
  for (int i = 0; i < facts.keptCount; ++i) {
    if (i > 0) names += i + 1 == facts.keptCount ? " and " : ", ";
    names += IonDisplayName(facts.kept[static_cast<std::size_t>(i)]);
  }
  out.notes.push_back("Not in the imported analysis, kept from the design before the import: " + names + ".");
  return out;
}

}  // namespace scl

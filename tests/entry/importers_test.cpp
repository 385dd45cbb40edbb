#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "core/state.h"
#include "entry/import_text.h"
#include "entry/importers.h"
#include "support/finite_state.h"

using namespace scl;

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(SCALORA_TEST_DATA) + "/import/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A file of the readers' corpus.
std::string FoundFile(const std::string& folder, const std::string& name) {
  std::ifstream in(std::string(SCALORA_TEST_DATA) + "/../../fuzz/corpus/" + folder + "/" + name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A state as start-up leaves it, with a few values an import must keep.
ProjectState StartState() {
  ProjectState s;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitsMetric;
  ApplyStartupValues(s);
  s.ProjectFileName = "/home/user/plant.scl";
  s.BrineFixed = 1;
  s.ProjectSaved = 1;
  s.ProjectionDone = 1;
  for (int i = 0; i <= 17; ++i) s.RawAnalysis[i] = 1.5;
  s.FeedAnalysis = s.RawAnalysis;
  return s;
}

double Ion(const ProjectState& s, int i) { return s.RawAnalysis[i].num(); }

bool Contains(const std::vector<std::string>& v, const std::string& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

// ------------------------------------------------------------ text helpers

TEST(ImportText, SearchAndCutCountFromOneAndNeverFail) {
  const std::string t = "abcabc";
  EXPECT_EQ(FindText(t, 1, "bc"), 2);
  EXPECT_EQ(FindText(t, 3, "bc"), 5);
  EXPECT_EQ(FindText(t, 6, "bc"), 0);
  EXPECT_EQ(FindText(t, 0, "a"), 1);
  EXPECT_EQ(FindText(t, 99, "a"), 0);
  EXPECT_EQ(CutText(t, 2, 3), "bca");
  EXPECT_EQ(CutText(t, 5, 10), "bc");  // stops at the end of the text
  EXPECT_EQ(CutText(t, 3, -4), "");    // a negative length gives nothing
  EXPECT_EQ(CutText(t, 0, 2), "");
  EXPECT_EQ(CutText(t, 40, 2), "");
}

TEST(ImportText, ACutThatStartsWithNoNumberIsNoValue) {
  constexpr DecimalSign kPoint = DecimalSign::Point, kComma = DecimalSign::Comma, kUnknown = DecimalSign::Unknown;
  struct Case {
    const char* cut;
    DecimalSign document;
    std::optional<double> want;
    const char* unclear;  // the text a note names, or ""
  };
  const Case cases[] = {
      {"  12.5 mg", kPoint, 12.5, ""}, {" -.5", kPoint, -0.5, ""},
      {"\n 7", kPoint, 7, ""}, {":  ", kPoint, std::nullopt, ""}, {"", kPoint, std::nullopt, ""},
      {" . ", kPoint, std::nullopt, ""}, {"- x1", kPoint, std::nullopt, ""},
      {"ate: 100", kPoint, std::nullopt, ""},  // a number must start the cut
      {"0.", kPoint, 0, ""},                   // a cut that ends at the point
      {"1.5E+03 mg", kPoint, 1500, ""},
      {"600.00   2380.00", kPoint, 600, ""},  // a blank after the decimals ends the number
      // Thousands, as the number itself shows them whatever the document.
      {" 4,166.67 m3/h", kUnknown, 4166.67, ""}, {"100,000.00", kUnknown, 100000, ""},
      {"2,000,000 gpd", kUnknown, 2000000, ""},  {"1.234,5", kUnknown, 1234.5, ""},
      {"2.000.000", kUnknown, 2000000, ""},      {"1,5", kUnknown, 1.5, ""},
      {"1234,567", kUnknown, 1234.567, ""},      {"0,125", kUnknown, 0.125, ""},
      // One separator before three digits: the document decides, or nothing.
      {"4,166", kPoint, 4166, ""}, {"4,166", kComma, 4.166, ""}, {"4.166", kPoint, 4.166, ""},
      {"4,166", kUnknown, std::nullopt, "4,166"},
      // No number as written, or against the document's sign.
      {"1,23,4", kUnknown, std::nullopt, "1,23,4"}, {"1.234.5", kUnknown, std::nullopt, "1.234.5"},
      {"1,5", kPoint, std::nullopt, "1,5"},         {"1,234.5", kComma, std::nullopt, "1,234.5"},
      // A space groups thousands as a blank does, in every form a page or a
      // paste writes it; only before a group of three, so a whole number
      // never runs into the next column, and never across a line end.
      {"4 166.00", kUnknown, 4166, ""},            {"4\xA0" "166,00", kUnknown, 4166, ""},
      {"4&nbsp;166,00", kUnknown, 4166, ""},       {"4&#8239;166,00", kUnknown, 4166, ""},
      {"1 234 567,5", kUnknown, 1234567.5, ""},    {"\xA0" "7", kPoint, 7, ""},
      {"4166   20.10", kPoint, 4166, ""},          {"12  3", kPoint, 12, ""},
      {"12 3456", kPoint, 12, ""},                 {"1234 567", kPoint, 1234, ""},
      {"12\n5", kPoint, 12, ""},                   {"12\r\n5", kPoint, 12, ""},
      {"4,166 000", kUnknown, std::nullopt, "4,166"},  // no space after a separator
      // A note quotes the number as the document writes it.
      {"1\xA0" "234.5,6 mg", kUnknown, std::nullopt, "1\xA0" "234.5,6"},
  };
  for (const auto& c : cases) {
    const CutNumber n = ReadCutNumber(c.cut, c.document);
    EXPECT_EQ(n.value, c.want) << c.cut;
    EXPECT_EQ(n.unclear, c.unclear) << c.cut;
  }
}

TEST(ImportText, TheDocumentsNumbersShowItsDecimalSign) {
  struct Case {
    const char* text;
    DecimalSign sign;
  };
  const Case cases[] = {
      {"Flow 100.00 m3/h", DecimalSign::Point},
      {"Flow 4,166 and 4,166.67", DecimalSign::Point},
      {"2,000,000 gpd", DecimalSign::Point},
      {"Flow 1.234,5", DecimalSign::Comma},
      {"pH 7,60", DecimalSign::Comma},
      {"K 5.123 and 4,166", DecimalSign::Unknown},  // each could be either
      {"7.60 and 1,5", DecimalSign::Unknown},       // they disagree
      // Not numbers of the document: joined to letters, a version, a date.
      {"m3/h SO4 1.5em v6.1 1.2.3 14.12.2026 4,166", DecimalSign::Unknown},
      {"It ended in 2026. Flow 4,166", DecimalSign::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalSignOf(c.text), c.sign) << c.text;
}

TEST(ImportText, FlowUnitWordsInFullShortAndAnyCase) {
  struct Case {
    const char* word;
    std::optional<int> unit;
  };
  const Case cases[] = {{"m3/hour", 1}, {"M3/H", 1},   {"m3/day", 2}, {"m3/d", 2},  {"USGPM", 3},
                        {"gpm", 3},     {"usgpd", 4},  {"GPD", 4},    {"l/s", std::nullopt},
                        {"m3", std::nullopt}, {"", std::nullopt},
                        {"m3/hr", 1},   {"m\xB3/h", 1}, {"m\xC2\xB3/h", 1}, {"m&sup3;/d", 2}, {"M\xB3/Day", 2},
                        {"MGD", 4},     {"mgd", 4},    {"m\xB3", std::nullopt}};
  for (const auto& c : cases) {
    const auto u = FlowUnitOfWord(c.word);
    EXPECT_EQ(u ? std::optional<int>(u->unit) : std::nullopt, c.unit) << c.word;
    const bool million = std::string_view(c.word) == "MGD" || std::string_view(c.word) == "mgd";
    if (u) {
      EXPECT_EQ(u->factor, million ? 1e6 : 1) << c.word;
    }
  }
  EXPECT_EQ(WordAfterNumber("Flow  4,166.67 m3/h\r\n", 6), "m3/h");
  EXPECT_EQ(WordAfterNumber("Flow  250.00 m3/h\r\n", 6), "m3/h");
  EXPECT_EQ(WordAfterNumber("Flow 250.00\r\nRecovery", 5), "");  // the line ends first
  EXPECT_EQ(WordAfterNumber("Flow 250gpd x", 5), "gpd");
}

TEST(ImportText, LinesAreJoinedWithCrLf) {
  EXPECT_EQ(JoinLinesCrLf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(JoinLinesCrLf(""), "");
}

// --------------------------------------------------------------- HTML page

TEST(ProjectionHtml, ReadsEveryLabelledCell) {
  const ImportResult r = ParseProjectionHtml(Fixture("projection.html"));
  ASSERT_EQ(r.status, ImportStatus::Found);
  EXPECT_TRUE(r.notFound.empty());
  const auto& v = r.values;
  struct Case { int ion; double mgl; };
  const Case ions[] = {{Ca, 400}, {Mg, 80}, {Na, 300.45}, {K, 5.1},   {Ba, 0.05}, {Sr, 5.25},
                       {HCO3, 800}, {Cl, 600}, {SO4, 400}, {NO3, 10}, {F, 2},     {SiO2, 15}};
  for (const auto& c : ions) {
    ASSERT_TRUE(v.Ions[c.ion]) << c.ion;
    EXPECT_DOUBLE_EQ(*v.Ions[c.ion], c.mgl) << c.ion;
  }
  for (int i : {Fe, Mn, Al, PO4}) EXPECT_FALSE(v.Ions[i]) << i;  // left as they were
  EXPECT_DOUBLE_EQ(*v.Recovery, 75);
  EXPECT_DOUBLE_EQ(*v.FeedPh, 7.6);
  EXPECT_DOUBLE_EQ(*v.TemperatureEntered, 25);
  EXPECT_EQ(*v.TemperatureUnit, "C");
  EXPECT_EQ(v.PlantName->text(), "Harbour Café Works");  // read as Windows-1252
  EXPECT_DOUBLE_EQ(*v.PermeateFlow, 100);
}

TEST(ProjectionHtml, AlternativeLabelsFahrenheitAndSpanTitle) {
  const ImportResult r = ParseProjectionHtml(Fixture("projection_upper.html"));
  ASSERT_EQ(r.status, ImportStatus::Found);
  EXPECT_TRUE(r.notFound.empty());
  const auto& v = r.values;
  EXPECT_DOUBLE_EQ(*v.Ions[Ca], 60);
  EXPECT_DOUBLE_EQ(*v.Ions[Mg], 20);
  EXPECT_DOUBLE_EQ(*v.Ions[Na], 120);
  EXPECT_DOUBLE_EQ(*v.Ions[K], 4);
  EXPECT_DOUBLE_EQ(*v.Ions[Ba], 0.02);
  EXPECT_DOUBLE_EQ(*v.Ions[Sr], 1);
  EXPECT_DOUBLE_EQ(*v.Ions[SiO2], 12);
  EXPECT_DOUBLE_EQ(*v.Recovery, 80);
  EXPECT_DOUBLE_EQ(*v.TemperatureEntered, 77);
  EXPECT_EQ(*v.TemperatureUnit, "F");
  // The name stands in a span: both of its tags are removed.
  EXPECT_EQ(v.PlantName->text(), "North Well");
  EXPECT_DOUBLE_EQ(*v.PermeateFlow, 440);

  // A page whose cells end in capitals from some point on: the end tag in
  // capitals is taken when no "</td>" follows.
  const ImportResult upper = ParseProjectionHtml(
      "<p> Dow </p><td>Ca</td><td align=\"right\">60.00</td>\r\n"
      "<TD>Permeate Flow</TD><td align=\"center\"> 440.00</TD><TD>gpm</TD>\r\n"
      "<td>SO4</TD><td align=\"right\">9.50</TD>");
  EXPECT_DOUBLE_EQ(*upper.values.Ions[Ca], 60);
  EXPECT_DOUBLE_EQ(*upper.values.PermeateFlow, 440);
  EXPECT_FALSE(upper.values.Ions[SO4]);  // its label is "<td>SO4</td>" only
}

TEST(ProjectionHtml, MissingCellsAreReportedAndNeverCrash) {
  const ImportResult r = ParseProjectionHtml(Fixture("projection_missing.html"));
  ASSERT_EQ(r.status, ImportStatus::Found);
  const auto& v = r.values;
  EXPECT_DOUBLE_EQ(*v.Ions[Ca], 40);
  EXPECT_DOUBLE_EQ(*v.Ions[Mg], 10);
  EXPECT_DOUBLE_EQ(*v.Ions[Cl], 9);  // "<td align=right>": read after its ">"
  // The temperature's row holds no unit letter: the "C" of the calcium row
  // below is none, so the temperature is not found.
  for (const char* name : {"Sulphate", "Nitrate", "Sodium", "Feed pH", "Recovery", "Temperature",
                           "Project name", "Permeate flow"})
    EXPECT_TRUE(Contains(r.notFound, name)) << name;
  EXPECT_FALSE(Contains(r.notFound, "Chloride"));
  EXPECT_FALSE(v.Ions[SO4]);
  EXPECT_FALSE(v.Ions[NO3]);
  EXPECT_FALSE(v.TemperatureEntered);
  EXPECT_FALSE(v.PlantName);  // "Project:" right before its end tag: no name

  // Nothing found is kept as it was when committed.
  ProjectState s = StartState();
  s.FeedPh = 6.5;
  ASSERT_TRUE(ApplyImport(s, r).committed);
  EXPECT_DOUBLE_EQ(Ion(s, SO4), 1.5);
  EXPECT_DOUBLE_EQ(Ion(s, Ca), 40);
  EXPECT_DOUBLE_EQ(s.FeedPh.num(), 6.5);
  EXPECT_EQ(s.PlantName.text(), "Unknown");
}

TEST(ProjectionHtml, PageLongerThan32767CharactersImports) {
  std::string page = Fixture("projection.html");
  const auto at = page.find("<table>");
  page.insert(at, "<!-- " + std::string(70000, 'x') + " -->\r\n");
  ASSERT_GT(page.size(), 65536u);
  const ImportResult r = ParseProjectionHtml(page);
  ASSERT_EQ(r.status, ImportStatus::Found);
  EXPECT_TRUE(r.notFound.empty());
  EXPECT_DOUBLE_EQ(*r.values.Ions[Ca], 400);
  EXPECT_DOUBLE_EQ(*r.values.TemperatureEntered, 25);
}

TEST(ProjectionHtml, LineEndsOfAnyKindGiveTheSameValues) {
  std::string page = Fixture("projection.html");
  std::string lf;
  for (char ch : page)
    if (ch != '\r') lf += ch;
  const ImportResult a = ParseProjectionHtml(page), b = ParseProjectionHtml(lf);
  EXPECT_EQ(*b.values.TemperatureEntered, *a.values.TemperatureEntered);
  EXPECT_EQ(b.notFound, a.notFound);
}

TEST(ProjectionHtml, FlowWithThousandsAndEveryUnitWord) {
  const std::string page = Fixture("projection.html");  // Windows-1252, its numbers with a decimal point
  const std::string cell = "<td align=\"center\"> 100.00</td><td>m3/h</td>";
  struct Case {
    const char* value;
    const char* unit;
    std::optional<double> flow;
    std::optional<int> flowUnit;
    const char* before;  // text put before the table, or ""
  };
  const Case cases[] = {
      {" 4,166.67", "m3/h", 4166.67, FlowM3PerHour, ""},
      {" 100,000.00", "m3/d", 100000, FlowM3PerDay, ""},
      {" 2,000,000.00", "GPD", 2000000, FlowUSGPD, ""},
      {" 4,166", "m3/hr", 4166, FlowM3PerHour, ""},  // the page's decimals are points
      {" 100.00", "m\xB3/h", 100, FlowM3PerHour, ""},
      {" 100.00", "m\xC2\xB3/day", 100, FlowM3PerDay, ""},
      {" 1.50", "MGD", 1500000, FlowUSGPD, ""},
      // Prose is no evidence: its "1,5" leaves the cells' points in charge.
      {" 4,166", "m3/h", 4166, FlowM3PerHour, "<p>Ratio 1,5 (version 2.3)</p>"},
      // A cell that disagrees leaves "4,166" open: not found, named.
      {" 4,166", "m3/h", std::nullopt, std::nullopt, "Cl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.unit);
    std::string p = page;
    p.replace(p.find(cell), cell.size(),
              std::string("<td align=\"center\">") + c.value + "</td><td>" + c.unit + "</td>");
    if (std::string_view(c.before) == "Cl") p.replace(p.find("600.00"), 6, "600,00");
    else p.insert(p.find("<table>"), c.before);
    const ImportResult r = ParseProjectionHtml(p);
    ASSERT_EQ(r.status, ImportStatus::Found);
    EXPECT_EQ(r.values.PermeateFlow, c.flow);
    EXPECT_EQ(r.values.FlowUnit, c.flowUnit);
    EXPECT_DOUBLE_EQ(*r.values.Ions[Ca], 400);
    if (c.flow) {
      EXPECT_TRUE(r.notFound.empty());
    } else {
      EXPECT_TRUE(Contains(r.notFound, "Permeate flow"));
      ASSERT_EQ(r.notes.size(), 1u);
      EXPECT_EQ(r.notes[0],
                "Permeate flow: \"4,166\" separates thousands or decimals, and the other numbers of the import "
                "do not show which; it has been left as it was.");
    }
  }
  // Concentrations with thousands too.
  std::string p = page;
  p.replace(p.find("600.00"), 6, "19,350.00");
  EXPECT_DOUBLE_EQ(*ParseProjectionHtml(p).values.Ions[Cl], 19350);
}

TEST(ProjectionHtml, TheCellsDecideTheNumberStyleAndSpacesGroupThousands) {
  // Decimal commas with three places: "6,000" is 6 mg/l. Only the cells show
  // it ("0,050" cannot group thousands); the prose's "version 2.3" does not.
  const std::string commas = Fixture("projection_commas.html");
  const ImportResult r = ParseProjectionHtml(commas);
  ASSERT_EQ(r.status, ImportStatus::Found);
  const ImportResult points = ParseProjectionHtml(Fixture("projection.html"));
  for (int i = 0; i <= 15; ++i) EXPECT_EQ(r.values.Ions[i], points.values.Ions[i]) << i;
  EXPECT_EQ(r.values.FeedPh, 7.6);
  EXPECT_EQ(r.values.PermeateFlow, 100);
  EXPECT_TRUE(r.notes.empty());

  // A no-break space groups thousands however the page writes it.
  for (const char* space : {"&nbsp;", "\xA0", "&#8239;", "\xE2\x80\xAF"}) {
    std::string page = Fixture("projection.html");
    page.replace(page.find(">400.00<"), 8, std::string(">4") + space + "166,00<");
    if (std::string_view(space) == "\xE2\x80\xAF") {  // a UTF-8 page: its title in UTF-8 too
      const std::string title = "Caf\xe9";
      page.replace(page.find(title), title.size(), "Caf\xC3\xA9");
    }
    const ImportResult g = ParseProjectionHtml(page);
    ASSERT_EQ(g.status, ImportStatus::Found) << space;
    EXPECT_EQ(g.values.Ions[Ca], 4166) << space;
  }
}

// -------------------------------------------------------- pasted projection

TEST(ProjectionText, ReadsTheCutTable) {
  const ImportResult r = ParseProjectionText(Fixture("projection_paste.txt"));
  ASSERT_EQ(r.status, ImportStatus::Found);
  EXPECT_TRUE(r.notFound.empty());
  const auto& v = r.values;
  struct Case { int ion; double mgl; };
  const Case ions[] = {
      {K, 5.123},    // each number is read to its own end
      {Na, 300.456}, {Mg, 80}, {Ca, 400},  // not the "Ca" before "Pass Streams"
      {Sr, 5.25}, {Ba, 0.05},  // barium and strontium keep their decimals
      {HCO3, 800}, {NO3, 10}, {Cl, 600}, {F, 2}, {SO4, 400}, {SiO2, 15}};
  for (const auto& c : ions) {
    ASSERT_TRUE(v.Ions[c.ion]) << c.ion;
    EXPECT_DOUBLE_EQ(*v.Ions[c.ion], c.mgl) << c.ion;
  }
  for (int i : {Fe, Mn, Al, PO4}) EXPECT_FALSE(v.Ions[i]);
  EXPECT_DOUBLE_EQ(*v.FeedPh, 7.6);
  EXPECT_DOUBLE_EQ(*v.Recovery, 74);  // 74.50 rounds to the even neighbour
  EXPECT_DOUBLE_EQ(*v.TemperatureEntered, 25);
  EXPECT_EQ(*v.TemperatureUnit, "C");
  EXPECT_DOUBLE_EQ(*v.PermeateFlow, 100);
  // The title runs on through "Case" and its number.
  EXPECT_EQ(v.PlantName->text(),
            " Harbour Works                              Case: 1");
}

TEST(ProjectionText, CutEdgeCases) {
  struct Case {
    const char* text;
    double want;
    int ion;  // -1 recovery
  };
  const Case cases[] = {
      {" Dow \nPass Streams\nCa   45.678   180.20\n", 45.678, Ca},
      // Both styles in one paste: each number shows its own.
      {" Dow \nPass Streams\nCa   4.166,00   20,10\nNa   12.50\n", 4166, Ca},
      // A space groups thousands, as the paste writes it (U+00A0, U+202F).
      {" Dow \nPass Streams\nCa   4\xC2\xA0" "166.00\n", 4166, Ca},
      {" Dow \nPass Streams\nCa   4\xE2\x80\xAF" "166,00\n", 4166, Ca},
      // A whole number ends where the next column starts, a row at its line end.
      {" Dow \nPass Streams\nK   4166      20.10\n", 4166, K},
      {" Dow \nPass Streams\nCa   12\n5\n", 12, Ca},
      {" Dow \nPass Streams\nSr   12.34\n", 12.34, Sr},
      {" Dow \nPass Streams\nCl  123.45   999.00\n", 123.45, Cl},
      {" Dow \nPass Streams\nCa  40.00\nRecovery 75.5 %\n", 76, -1},
      {" Dow \nPass Streams\nCa  40.00\nRecovery 74.5 %\n", 74, -1},
      {" Dow \nPass Streams\nNa   1,190.00     4,700.00\n", 1190, Na},
      {" Dow \nPass Streams\nCl  19,350.00   76,500.00\n", 19350, Cl},
  };
  for (const auto& c : cases) {
    const ImportResult r = ParseProjectionText(c.text);
    ASSERT_EQ(r.status, ImportStatus::Found) << c.text;
    const auto& x = c.ion >= 0 ? r.values.Ions[c.ion] : r.values.Recovery;
    ASSERT_TRUE(x) << c.text;
    EXPECT_DOUBLE_EQ(*x, c.want) << c.text;
  }
}

TEST(ProjectionText, APasteWithDecimalCommasReadsEveryValueAndNotesQuoteItsText) {
  // The fixture written as a German copy of the program writes it.
  std::string commas = Fixture("projection_paste.txt");
  for (std::size_t i = 1; i + 1 < commas.size(); ++i)
    if (commas[i] == '.' && std::isdigit(static_cast<unsigned char>(commas[i - 1])) &&
        std::isdigit(static_cast<unsigned char>(commas[i + 1])))
      commas[i] = ',';
  const ImportResult points = ParseProjectionText(Fixture("projection_paste.txt"));
  const ImportResult r = ParseProjectionText(commas);
  ASSERT_EQ(r.status, ImportStatus::Found);
  EXPECT_TRUE(r.notFound.empty());
  EXPECT_TRUE(r.notes.empty());
  for (int i = 0; i <= 15; ++i) EXPECT_EQ(r.values.Ions[i], points.values.Ions[i]) << i;
  EXPECT_EQ(r.values.FeedPh, 7.6);
  EXPECT_EQ(r.values.Recovery, 74);
  EXPECT_EQ(r.values.TemperatureEntered, 25);
  EXPECT_EQ(r.values.PermeateFlow, 100);

  // A number that is none as written is named as the paste writes it.
  const ImportResult bad = ParseProjectionText(" Dow \nPass Streams\nCa   1\xC2\xA0" "234.5,6   20,10\nNa  1,50\n");
  ASSERT_EQ(bad.notes.size(), 1u);
  EXPECT_EQ(bad.notes[0], "Calcium: \"1\xC2\xA0" "234.5,6\" is no number written with one decimal sign; it has "
                          "been left as it was.");
}

TEST(ProjectionText, TemperatureUnitIsTheFirstLetterAfterTheLabel) {
  const ImportResult c = ParseProjectionText(" Dow \nPass Streams\nCa  40.00\nTemperature    25.0 C, see Fig. 1\n");
  EXPECT_DOUBLE_EQ(*c.values.TemperatureEntered, 25);
  EXPECT_EQ(*c.values.TemperatureUnit, "C");
  const ImportResult f = ParseProjectionText(" Dow \nPass Streams\nCa  40.00\nTemperature    77.0 F  Conditions\n");
  EXPECT_DOUBLE_EQ(*f.values.TemperatureEntered, 77);
  EXPECT_EQ(*f.values.TemperatureUnit, "F");
}

TEST(ProjectionText, SpanAroundTheTitleIsRemovedCaseNumberKept) {
  const ImportResult r =
      ParseProjectionText(" Dow \nProject: <span class=\"t\">Lakeside</span>   Case: 2\nPass Streams\nCa  40.00\n");
  ASSERT_TRUE(r.values.PlantName);
  EXPECT_EQ(r.values.PlantName->text(), "Lakeside   Case: 2");
}

TEST(ProjectionText, MissingHeadingsAndMarksAreReportedNotFatal) {
  // No pH row, no "%" after Recovery, no letter after the temperature;
  // calcium, the project name and the flow (read to its own end, without a
  // decimal point) alone are found.
  const ImportResult r = ParseProjectionText(
      " Dow \nPass Streams\nCa 40.00\nProject: X Case: 1\nRecovery 75\nPermeate Flow 100\nTemperature 25\n");
  ASSERT_EQ(r.status, ImportStatus::Found);
  EXPECT_EQ(r.values.PermeateFlow, 100);
  for (const char* name : {"Silica", "Feed pH", "Recovery", "Temperature"})
    EXPECT_TRUE(Contains(r.notFound, name)) << name;
  for (int i = 0; i <= 15; ++i) EXPECT_EQ(r.values.Ions[i].has_value(), i == Ca) << i;
  EXPECT_EQ(r.values.PlantName->text(), " X Case: 1");
}

TEST(ProjectionText, OwnProjectionPageWithoutTheTableReadsNothingAsZero) {
  // Our own report's projection page: its recovery row is "System Recovery:",
  // so the cut after "Recovery" holds only the colon and blanks.
  const std::string page =
      "Orlena Scalora\nProject:\t\t\tHarbour Works\nPermeate Flowrate:\t\t120m3/hour\n"
      "System Recovery:\t\t75%\nTemperature:   C\n";
  const ImportResult alone = ParseOwnProjectionText(" Orlena \n" + page);
  EXPECT_EQ(alone.status, ImportStatus::Refused);
  EXPECT_EQ(alone.refusal, kNoAnalysisRead);

  const ImportResult r = ParseOwnProjectionText(" Orlena \n" + page + "Pass Streams\nCa  40.00\n");
  ASSERT_EQ(r.status, ImportStatus::Found);
  EXPECT_FALSE(r.values.Recovery);
  EXPECT_FALSE(r.values.TemperatureEntered);
  EXPECT_FALSE(r.values.PermeateFlow);
  for (const char* name : {"Recovery", "Temperature", "Permeate flow"})
    EXPECT_TRUE(Contains(r.notFound, name)) << name;
  ProjectState s = StartState();
  s.Recovery = 75;
  const ProjectState before = s;
  ASSERT_TRUE(ApplyImport(s, r).committed);
  EXPECT_DOUBLE_EQ(s.Recovery.num(), 75);
  EXPECT_EQ(s.TemperatureEntered, before.TemperatureEntered);
}

TEST(ProjectionText, PermeateFlowComesWithItsUnit) {
  struct Case {
    const char* line;  // after "Permeate Flow"
    std::optional<double> flow;
    std::optional<int> unit;
    const char* note;  // part of the note, or ""
  };
  const Case cases[] = {
      {"   250.00 m3/h", 250, FlowM3PerHour, ""},
      {"   250.00 M3/Day", 250, FlowM3PerDay, ""},
      {"   250.00 gpm", 250, FlowUSGPM, ""},
      {"   250.00 USGPD", 250, FlowUSGPD, ""},
      {"   250.00", 250, std::nullopt, "taken in the plant's unit"},
      {"   250.00 l/s", std::nullopt, std::nullopt, "\"l/s\" is none of"},
      {"   4,166.67 m3/h", 4166.67, FlowM3PerHour, ""},
      {"   100,000.00 m3/d", 100000, FlowM3PerDay, ""},
      {"   2,000,000.00 GPD", 2000000, FlowUSGPD, ""},
      {"   250.00 m3/hr", 250, FlowM3PerHour, ""},
      {"   250.00 m\xC2\xB3/h", 250, FlowM3PerHour, ""},  // pasted text is UTF-8
      {"   2.50 MGD", 2500000, FlowUSGPD, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    for (const ImportResult& r :
         {ParseProjectionText(std::string(" Dow \nPass Streams\nCa  40.00\nPermeate Flow") + c.line + "\n"),
          ParseOwnProjectionText(std::string(" Orlena \nPass Streams\nCa  40.00\nPermeate Flow") + c.line + "\n")}) {
      ASSERT_EQ(r.status, ImportStatus::Found);
      EXPECT_EQ(r.values.PermeateFlow, c.flow);
      EXPECT_EQ(r.values.FlowUnit, c.unit);
      if (*c.note) {
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_NE(r.notes[0].find(c.note), std::string::npos) << r.notes[0];
      } else {
        EXPECT_TRUE(r.notes.empty());
      }
      // Committed into a plant in m3/day: the flow keeps its own unit.
      ProjectState s = StartState();
      s.FlowUnit = FlowM3PerDay;
      s.PermeateFlow = 6000;
      ASSERT_TRUE(ApplyImport(s, r).committed);
      EXPECT_DOUBLE_EQ(s.PermeateFlow.num(), c.flow.value_or(6000));
      EXPECT_EQ(s.FlowUnit, c.unit.value_or(FlowM3PerDay));
    }
  }
}

TEST(ProjectionText, AFlowThatStaysAmbiguousIsNotFoundAndNamed) {
  // The rows "1,50" and "40.00" disagree, so nothing settles "4,166"; the
  // prose's "2.5" is no evidence.
  const std::string text =
      "Notes: version 2.5\nPass Streams\nCa  40.00\nCl  1,50\nPermeate Flow   4,166 m3/h\nTemperature 25.0 C\n";
  for (const ImportResult& r : {ParseProjectionText(" Dow \n" + text), ParseOwnProjectionText(" Orlena \n" + text)}) {
    ASSERT_EQ(r.status, ImportStatus::Found);
    EXPECT_FALSE(r.values.PermeateFlow);
    EXPECT_FALSE(r.values.FlowUnit);
    EXPECT_TRUE(Contains(r.notFound, "Permeate flow"));
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("Permeate flow: \"4,166\" separates thousands or decimals"), std::string::npos);
    ProjectState s = StartState();
    s.PermeateFlow = 6000;
    ASSERT_TRUE(ApplyImport(s, r).committed);
    EXPECT_EQ(s.PermeateFlow, Value(6000));
  }
}

TEST(ProjectionText, OwnReportNeedsItsKeyWord) {
  const ImportResult own = ParseOwnProjectionText(Fixture("own_projection_paste.txt"));
  ASSERT_EQ(own.status, ImportStatus::Found);
  EXPECT_DOUBLE_EQ(*own.values.Ions[Ca], 400);
  EXPECT_EQ(own.values.PlantName->text().substr(0, 15), " Lakeside Works");

  const ImportResult dowAsOwn = ParseOwnProjectionText(Fixture("projection_paste.txt"));
  EXPECT_EQ(dowAsOwn.status, ImportStatus::Refused);
  EXPECT_EQ(dowAsOwn.refusal, kNotOwnProjection);
  const ImportResult ownAsDow = ParseProjectionText(Fixture("own_projection_paste.txt"));
  EXPECT_EQ(ownAsDow.status, ImportStatus::Refused);
  EXPECT_EQ(ownAsDow.refusal, kNotDowProjection);
}

// ---------------------------------- pages and pastes as other programs lay them out

namespace {

// What an import found, in one line: the ions, the plant data, then what it
// names as not found and its notes; or why it was refused.
std::string Summary(const ImportResult& r) {
  if (r.status != ImportStatus::Found) return "refused: " + r.refusal;
  static const char* const kIons[16] = {"Ca", "Mg", "Na", "K",  "Fe",   "Mn", "Ba",  "Sr",
                                        "Al", "Cl", "SO4", "HCO3", "NO3", "F", "SiO2", "PO4"};
  static const char* const kFlowUnits[5] = {"", " m3/h", " m3/d", " gpm", " gpd"};
  std::ostringstream o;
  o.imbue(std::locale::classic());
  o.precision(12);
  const ImportedValues& v = r.values;
  const char* sep = "";
  for (int i = 0; i <= 15; ++i)
    if (v.Ions[i]) o << sep << kIons[i] << ' ' << *v.Ions[i], sep = ", ";
  if (v.FeedPh) o << "; pH " << *v.FeedPh;
  if (v.Recovery) o << "; recovery " << *v.Recovery;
  if (v.TemperatureEntered) o << "; " << *v.TemperatureEntered << ' ' << v.TemperatureUnit.value_or("?");
  if (v.PermeateFlow) o << "; flow " << *v.PermeateFlow << kFlowUnits[v.FlowUnit.value_or(0)];
  if (v.PlantName) o << "; \"" << v.PlantName->text() << '"';
  for (const std::string& n : r.notFound) o << "; not found: " << n;
  for (const std::string& n : r.notes) o << "; note: " << n;
  return o.str();
}

// The text with every `from` replaced by `to`, each pair in turn; a pair
// that finds nothing fails the test.
std::string Edited(std::string text, std::initializer_list<std::pair<std::string, std::string>> edits) {
  for (const auto& [from, to] : edits) {
    EXPECT_NE(text.find(from), std::string::npos) << from;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

// A paste whose columns (runs of two or more blanks) are parted by `gap`, as
// a browser, a spreadsheet or a PDF viewer copies a table.
std::string Columns(const std::string& text, const std::string& gap) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = 0;
    while (i + run < text.size() && text[i + run] == ' ') ++run;
    if (run >= 2) out += gap, i += run;
    else out += text[i++];
  }
  return out;
}

}  // namespace

// A value is read where its page or paste writes it, whatever the layout:
// after the ">" that closes its cell's tag, after the blanks that follow a
// label, with a line end inside its cell left out and a tab or a no-break
// space parting the columns of a paste. The project's own samples read as
// they always have.
TEST(ImportLayouts, EachValueIsReadWhereItIsWritten) {
  const std::string page = Fixture("projection.html"), paste = Fixture("projection_paste.txt");
  const std::string water =
      "Ca 400, Mg 80, Na 300.45, K 5.1, Ba 0.05, Sr 5.25, Cl 600, SO4 400, HCO3 800, NO3 10, F 2, SiO2 15; pH 7.6; "
      "recovery 75; 25 C";
  const std::string harbour = water + "; flow 100 m3/h; \"Harbour Café Works\"";
  const std::string pasted =
      "Ca 400, Mg 80, Na 300.456, K 5.123, Ba 0.05, Sr 5.25, Cl 600, SO4 400, HCO3 800, NO3 10, F 2, SiO2 15; "
      "pH 7.6; recovery 74; 25 C; flow 100 m3/h; \"";
  enum Kind { Page, Paste, OwnPaste };
  struct Case {
    const char* what;
    Kind kind;
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      // The samples.
      {"page", Page, page, harbour},
      {"page with decimal commas", Page, Fixture("projection_commas.html"), harbour},
      {"page with the other labels, in F and gpm", Page, Fixture("projection_upper.html"),
       "Ca 60, Mg 20, Na 120, K 4, Ba 0.02, Sr 1, Cl 150, SO4 90, HCO3 200, NO3 1, F 0.5, SiO2 12; pH 7.2; "
       "recovery 80; 77 F; flow 440 gpm; \"North Well\""},
      {"paste", Paste, paste, pasted + " Harbour Works                              Case: 1\""},
      {"own paste", OwnPaste, Fixture("own_projection_paste.txt"),
       pasted + " Lakeside Works                              Case: 1\""},
      {"not a projection", Page, Fixture("not_dow.html"), "refused: This file is not a Dow projection."},
      // Cells written otherwise.
      {"align=right", Page, Edited(page, {{"align=\"right\"", "align=right"}}), harbour},
      {"align=\"left\"", Page, Edited(page, {{"align=\"right\"", "align=\"left\""}}), harbour},
      {"align=\"center\" with more attributes", Page,
       Edited(page, {{"align=\"right\">", "align=\"center\" valign=top class='v'>"},
                     {"align=\"center\">", "align=\"center\" valign=top class='v'>"}}),
       harbour},
      {"flow cell without its leading blank", Page, Edited(page, {{"> 100.00<", ">1250.00<"}}),
       water + "; flow 1250 m3/h; \"Harbour Café Works\""},
      {"flow cell without its leading blank, align=\"right\"", Page,
       Edited(page, {{"\"center\"> 100.00<", "\"right\">1250.00<"}}),
       water + "; flow 1250 m3/h; \"Harbour Café Works\""},
      {"five blanks before the temperature", Page, Edited(page, {{"      25.0", "     25.0"}}), harbour},
      {"temperature with its unit in its own cell", Page,
       Edited(page, {{"      25.0</td>\r\n<td width=\"50\" align=\"left\">&#176;C</td>", "25.0 &#176;C</td>"}}),
       harbour},
      {"one blank after \"Project:\"", Page, Edited(page, {{"Project:  ", "Project: "}}), harbour},
      {"no name after \"Project:\"", Page, Edited(page, {{"Harbour Caf\xe9 Works", ""}}),
       water + "; flow 100 m3/h; not found: Project name"},
      {"flow unit in the flow's cell", Page,
       Edited(page, {{"<td align=\"center\"> 100.00</td><td>m3/h</td>", "<td align=\"center\"> 440.00 gpm</td>"}}),
       water + "; flow 440 gpm; \"Harbour Café Works\""},
      {"unknown flow unit in the flow's cell", Page,
       Edited(page, {{"<td align=\"center\"> 100.00</td><td>m3/h</td>", "<td align=\"center\"> 440.00 l/s</td>"}}),
       water + "; \"Harbour Café Works\"; note: The permeate flow's unit \"l/s\" is none of m3/hour, m3/day, "
               "USGPM, USGPD and MGD: the flow has been left as it was."},
      {"a mark after the flow, its unit in the next cell", Page, Edited(page, {{"> 100.00<", "> 100.00 *<"}}),
       harbour},
      {"flow without a unit", Page, Edited(page, {{"<td>m3/h</td>", ""}}),
       water + "; flow 100; \"Harbour Café Works\"; note: The permeate flow has no unit in the import: it has "
               "been taken in the plant's unit."},
      {"line ends inside cells", Page,
       Edited(page, {{">0.05<", ">0.\r\n05<"},
                     {"<td>Ca</td><td align=\"right\">400.00<", "<td>Ca</td><td align=\"right\">400.\n50<"}}),
       Edited(harbour, {{"Ca 400,", "Ca 400.5,"}})},
      // Pastes whose columns are tabs or no-break spaces.
      {"tab paste", Paste, Columns(paste, "\t"), pasted + " Harbour Works\tCase: 1\""},
      {"no-break space paste", Paste, Columns(paste, "\xC2\xA0"), pasted + " Harbour Works\xC2\xA0" "Case: 1\""},
      {"no-break space paste in Windows-1252", Paste, Columns(paste, "\xA0"),
       pasted + " Harbour Works\xC2\xA0" "Case: 1\""},
      {"tab paste without its calcium row", Paste,
       Columns(Edited(paste, {{"Ca         400.00         1590.00           0.90\r\n", ""}}), "\t"),
       Edited(pasted, {{"Ca 400, ", ""}}) + " Harbour Works\tCase: 1\"; not found: Calcium"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = c.kind == Page    ? ParseProjectionHtml(c.text)
                           : c.kind == Paste ? ParseProjectionText(c.text)
                                             : ParseOwnProjectionText(c.text);
    EXPECT_EQ(Summary(r), c.want);
  }

  // A paste of any columns commits the new water whole: none of the old
  // water's ions stays beside the new text's.
  ProjectState spaced = StartState();
  ASSERT_TRUE(ApplyImport(spaced, ParseProjectionText(paste)).committed);
  for (const char* gap : {"\t", "\xC2\xA0"}) {
    ProjectState s = StartState();
    ASSERT_TRUE(ApplyImport(s, ParseProjectionText(Columns(paste, gap))).committed);
    EXPECT_EQ(s.RawAnalysis, spaced.RawAnalysis) << gap;
  }
}

// --------------------------------------------------------------- committing

TEST(ApplyImport, PasteCommitsWithItsClosingSteps) {
  ProjectState s = StartState();
  s.TemperatureUnit = "F";
  const ApplyOutcome o = ApplyImport(s, ParseProjectionText(Fixture("projection_paste.txt")));
  ASSERT_TRUE(o.committed);
  EXPECT_FALSE(o.phReset);
  EXPECT_DOUBLE_EQ(Ion(s, Ca), 400);
  EXPECT_DOUBLE_EQ(Ion(s, Fe), 1.5);  // not in the text: kept
  EXPECT_DOUBLE_EQ(Ion(s, PO4), 1.5);
  EXPECT_DOUBLE_EQ(Ion(s, CO2), 1.5);  // slots 16 and 17 are not touched
  for (int i = 0; i <= 15; ++i) EXPECT_EQ(s.FeedAnalysis[i], s.RawAnalysis[i]) << i;
  EXPECT_EQ(s.FeedAnalysis[CO2].num(), 1.5);
  EXPECT_EQ(s.BrineFixed.num(), 0);
  EXPECT_EQ(s.TemperatureUnit.text(), "C");
  EXPECT_DOUBLE_EQ(s.TemperatureC.num(), 25);
  EXPECT_DOUBLE_EQ(s.Recovery.num(), 74);
  // A paste uses no file: the project keeps its file name. The design has a
  // new water: it is unsaved, and the projection of the old water is stale.
  EXPECT_EQ(s.ProjectFileName.text(), "/home/user/plant.scl");
  EXPECT_EQ(s.ProjectSaved, 0);
  EXPECT_EQ(s.ProjectionDone, 0);
  // The dosed feed the projection starts from is the imported water, balanced.
  EXPECT_DOUBLE_EQ(s.DosedAnalysis[Ca].num(), 400);
  EXPECT_GT(s.DosedTDS.num(), 400);
}

TEST(ApplyImport, FileImportLeavesNoProjectFileName) {
  ProjectState s = StartState();
  ASSERT_TRUE(ApplyImport(s, ParseProjectionHtml(Fixture("projection.html"))).committed);
  EXPECT_EQ(s.ProjectFileName.text(), "");
  EXPECT_EQ(s.PlantName.text(), "Harbour Café Works");
  EXPECT_EQ(s.BrineFixed.num(), 0);
}

TEST(ApplyImport, PhRuleResetsAFeedPhBelowOne) {
  ProjectState s = StartState();
  const ApplyOutcome o =
      ApplyImport(s, ParseProjectionText(" Dow \nPass Streams\nCa 40.00\npH   0.50\n"));
  ASSERT_TRUE(o.committed);
  EXPECT_TRUE(o.phReset);
  EXPECT_DOUBLE_EQ(s.FeedPh.num(), 7);
}

TEST(ApplyImport, RefusedTextChangesNothing) {
  const ProjectState before = StartState();
  for (const ImportResult& r :
       {ParseProjectionHtml(Fixture("not_dow.html")), ParseProjectionText("no key word here"),
        ParseOwnProjectionText(Fixture("projection_paste.txt"))}) {
    ProjectState s = before;
    s.FeedPh = 0.5;  // the pH rule does not run on a refused text either
    const ApplyOutcome o = ApplyImport(s, r);
    EXPECT_FALSE(o.committed);
    EXPECT_FALSE(o.refusal.empty());
    EXPECT_EQ(s.BrineFixed, before.BrineFixed);
    EXPECT_EQ(s.FeedAnalysis, before.FeedAnalysis);
    EXPECT_EQ(s.RawAnalysis, before.RawAnalysis);
    EXPECT_EQ(s.ProjectFileName, before.ProjectFileName);
    EXPECT_EQ(s.ProjectSaved, 1);
    EXPECT_EQ(s.ProjectionDone, 1);
    EXPECT_DOUBLE_EQ(s.FeedPh.num(), 0.5);
  }
}

TEST(ApplyImport, NegativeOrHugeAnalysesAreRefused) {
  const ProjectState before = StartState();
  ProjectState s = before;
  ImportResult neg = ParseProjectionText(" Dow \nPass Streams\nCa  -40.00\n");
  ASSERT_EQ(neg.status, ImportStatus::Found);
  ApplyOutcome o = ApplyImport(s, neg);
  EXPECT_FALSE(o.committed);
  EXPECT_NE(o.refusal.find("negative concentration of Calcium"), std::string::npos);
  EXPECT_EQ(s.RawAnalysis, before.RawAnalysis);

  // 999,990 mg/l of chloride with the 1.5 mg/l kept in the other slots
  // reaches 1,000,000 mg/l of dissolved solids.
  o = ApplyImport(s, ParseProjectionText(" Dow \nPass Streams\nCl  999990.00\n"));
  EXPECT_FALSE(o.committed);
  EXPECT_NE(o.refusal.find("1,000,000 mg/l"), std::string::npos);
  EXPECT_EQ(s.RawAnalysis, before.RawAnalysis);
  EXPECT_EQ(s.BrineFixed, before.BrineFixed);

  // Just below passes.
  o = ApplyImport(s, ParseProjectionText(" Dow \nPass Streams\nCl  999970.00\n"));
  EXPECT_TRUE(o.committed);

  // Below a million only beyond the 15 digits a project file writes: the
  // saved design would not open again.
  // Calcium alone, in a CAROL file (one field a line; Ca is field 8).
  std::vector<std::string> lines;
  {
    std::istringstream in(Fixture("carol.ROP"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  for (int field : {9, 10, 11, 13, 14, 15, 16, 17, 18, 20, 21, 24}) lines[field - 1] = "0\r";
  lines[7] = "999999.9999999999\r";
  std::string rop;
  for (const std::string& line : lines) rop += line + "\n";
  ProjectState clear = before;
  for (int i = 0; i <= 17; ++i) clear.RawAnalysis[i] = 0;
  const ProjectState unchanged = clear;
  o = ApplyImport(clear, ParseRopFile(rop));
  EXPECT_FALSE(o.committed);
  EXPECT_NE(o.refusal.find("1,000,000 mg/l"), std::string::npos);
  EXPECT_TRUE(clear == unchanged);
}


// ------------------------------------------------------ Hydranautics ".des"

TEST(DesFile, ReadsTheFieldStreamWithItsUnitTriplets) {
  const ImportResult r = ParseDesFile(Fixture("hydranautics.des"));
  ASSERT_EQ(r.status, ImportStatus::Found);
  EXPECT_TRUE(r.notes.empty());
  const auto& v = r.values;
  EXPECT_EQ(v.PlantName->text(), "Harbour Café Works");  // read as Windows-1252
  EXPECT_DOUBLE_EQ(*v.TemperatureEntered, 25);
  EXPECT_EQ(*v.TemperatureUnit, "C");
  EXPECT_DOUBLE_EQ(*v.FeedPh, 7.6);
  EXPECT_DOUBLE_EQ(*v.DosedPh, 6.8);
  EXPECT_EQ(*v.PhCorrection, 1);  // code 0: sulphuric acid
  EXPECT_EQ(*v.AcidType, 1);
  EXPECT_DOUBLE_EQ(*v.Recovery, 75);
  EXPECT_DOUBLE_EQ(*v.PermeateFlow, 100);
  struct Case { int ion; double mgl; };
  const Case ions[] = {
      {Ca, 40.08},   // (1, x, 100): 100 / 50 x 40.08 / 2
      {Mg, 24.32},   // (2, x, 2): 2 x 24.32 / 2
      {Na, 300.45}, {K, 5.1}, {Fe, 0.05}, {Mn, 0}, {Al, 0}, {Ba, 0.05}, {Sr, 5.25},
      {HCO3, 800}, {SO4, 400}, {Cl, 600}, {F, 2},
      {NO3, 62.01},  // (1, x, 50): converted by its own code
      {SiO2, 10},    // (2, x, 10): silica is taken in mg/l whatever its code
  };
  for (const auto& c : ions) {
    ASSERT_TRUE(v.Ions[c.ion]) << c.ion;
    EXPECT_NEAR(*v.Ions[c.ion], c.mgl, 1e-12) << c.ion;
  }
  EXPECT_FALSE(v.Ions[PO4]);  // left as it was
}

TEST(DesFile, CodeTablesAndUnknownCodes) {
  const ImportResult f = ParseDesFile(Fixture("hydranautics_fahrenheit.des"));
  ASSERT_EQ(f.status, ImportStatus::Found);
  EXPECT_EQ(*f.values.TemperatureUnit, "F");
  EXPECT_EQ(*f.values.PhCorrection, 1);  // code 1: hydrochloric acid
  EXPECT_EQ(*f.values.AcidType, 2);
  EXPECT_DOUBLE_EQ(*f.values.Ions[Ca], 0);  // (5, x, 40): an unknown unit code gives 0

  ProjectState s = StartState();
  s.PhCorrection = 0;
  s.AcidType = 1;
  ASSERT_TRUE(ApplyImport(s, f).committed);
  EXPECT_DOUBLE_EQ(s.TemperatureC.num(), 25);  // 77 F

  // A temperature code other than 0 or 1 keeps the previous unit, and says so.
  const ImportResult u = ParseDesFile(Fixture("hydranautics_unit7.des"));
  ASSERT_EQ(u.status, ImportStatus::Found);
  EXPECT_FALSE(u.values.TemperatureUnit);
  EXPECT_EQ(u.notes, (std::vector<std::string>{
                         "Field 6 (the temperature unit code) holds \"7\", which is none of its codes (0 Celsius, 1 "
                         "Fahrenheit): the temperature has been taken in the project's previous unit."}));
  EXPECT_EQ(*u.values.PhCorrection, 2);  // code 3: caustic, acid type unchanged
  EXPECT_FALSE(u.values.AcidType);
  s = StartState();
  s.TemperatureUnit = "C";
  s.AcidType = 2;
  ASSERT_TRUE(ApplyImport(s, u).committed);
  EXPECT_EQ(s.TemperatureUnit.text(), "C");
  EXPECT_DOUBLE_EQ(s.TemperatureC.num(), 20);
  EXPECT_EQ(s.AcidType.num(), 2);
}

TEST(DesFile, TextWhereANumberBelongsIsLeftOutAndReported) {
  const ImportResult r = ParseDesFile(Fixture("hydranautics_text.des"));
  ASSERT_EQ(r.status, ImportStatus::Found);
  EXPECT_EQ(r.notFound, (std::vector<std::string>{"Feed pH", "Calcium"}));
  EXPECT_FALSE(r.values.FeedPh);
  EXPECT_FALSE(r.values.Ions[Ca]);
  EXPECT_DOUBLE_EQ(*r.values.Recovery, 80);  // a quoted number is a number
  ProjectState s = StartState();
  s.FeedPh = 6.9;
  ASSERT_TRUE(ApplyImport(s, r).committed);
  EXPECT_DOUBLE_EQ(s.FeedPh.num(), 6.9);
  EXPECT_DOUBLE_EQ(Ion(s, Ca), 1.5);
}

TEST(DesFile, CommitKeepsPhosphateAndEmptiesTheFileName) {
  ProjectState s = StartState();
  s.RawAnalysis[PO4] = 0.5;
  s.RawAnalysis[Mn] = 3;
  s.RawAnalysis[NO3] = Value();
  ASSERT_TRUE(ApplyImport(s, ParseDesFile(Fixture("hydranautics.des"))).committed);
  EXPECT_DOUBLE_EQ(Ion(s, PO4), 0.5);
  EXPECT_DOUBLE_EQ(Ion(s, Mn), 0);
  EXPECT_DOUBLE_EQ(Ion(s, Ca), 40.08);
  for (int i = 0; i <= 15; ++i) {
    EXPECT_TRUE(s.RawAnalysis[i].isNumber()) << i;
    EXPECT_EQ(s.FeedAnalysis[i], s.RawAnalysis[i]) << i;
  }
  EXPECT_EQ(s.BrineFixed.num(), 0);
  EXPECT_EQ(s.ProjectFileName.text(), "");
  EXPECT_EQ(s.ProjectSaved, 0);
  EXPECT_EQ(s.ProjectionDone, 0);
}

TEST(DesFile, ShortOrNegativeFilesCommitNothing) {
  const ProjectState before = StartState();
  const std::string des = Fixture("hydranautics.des");
  const ImportResult shortFile = ParseDesFile(des.substr(0, des.find("75,100")));
  EXPECT_EQ(shortFile.status, ImportStatus::EndedEarly);
  EXPECT_NE(shortFile.refusal.find("74"), std::string::npos);
  const ImportResult negative = ParseDesFile(Fixture("hydranautics_negative.des"));
  EXPECT_EQ(negative.status, ImportStatus::Found);
  for (const ImportResult& r : {shortFile, negative, ParseDesFile("")}) {
    ProjectState s = before;
    const ApplyOutcome o = ApplyImport(s, r);
    EXPECT_FALSE(o.committed);
    EXPECT_FALSE(o.refusal.empty());
    EXPECT_EQ(s.RawAnalysis, before.RawAnalysis);
    EXPECT_EQ(s.FeedAnalysis, before.FeedAnalysis);
    EXPECT_EQ(s.BrineFixed, before.BrineFixed);
    EXPECT_EQ(s.ProjectFileName, before.ProjectFileName);
    EXPECT_EQ(s.PlantName, before.PlantName);
  }
}

TEST(ImportFile, OnlyARegularTextFileOfBoundedSizeIsRead) {
  const std::string dir = ::testing::TempDir() + "import-file-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/x.des", zeros = dir + "/zeros.html", huge = dir + "/huge.html",
                    device = dir + "/device.des", good = dir + "/good.des";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", device);
  std::ofstream(zeros, std::ios::binary) << std::string(4096, '\0');
  { std::ofstream big(huge, std::ios::binary); big << "<html> Dow "; }
  std::filesystem::resize_file(huge, kMaxImportFileBytes + 1);  // sparse: costs no disk
  std::ofstream(good, std::ios::binary) << Fixture("hydranautics.des");
  struct Case {
    std::string path;
    const char* refusal;  // part of the refusal, or "" when the file is read
  };
  const Case cases[] = {
      {fifo, "is not a file that can be imported"}, {device, "is not a file that can be imported"},
      {dir, "is not a file that can be imported"},  {zeros, "is not a text file"},
      {huge, "is larger than any file an import reads (16 MB)"},
      {dir + "/missing.des", "could not be read"},  {good, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ImportFileRead read = ReadImportFile(c.path);
    if (!*c.refusal) {
      ASSERT_TRUE(read.bytes);
      EXPECT_EQ(*read.bytes, Fixture("hydranautics.des"));
      continue;
    }
    EXPECT_FALSE(read.bytes);
    EXPECT_NE(read.refusal.find(c.refusal), std::string::npos) << read.refusal;
    EXPECT_NE(read.refusal.find("Nothing has been imported."), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

// ------------------------------------------------------- Toray CAROL ".ROP"

TEST(RopFile, ReadsItsFieldsAndCodeTable) {
  const ImportResult r = ParseRopFile(Fixture("carol.ROP"));
  ASSERT_EQ(r.status, ImportStatus::Found);
  const auto& v = r.values;
  EXPECT_EQ(v.PlantName->text(), "Lakeside Works");
  struct Case { int ion; double mgl; };
  const Case ions[] = {{Ca, 60}, {Mg, 20}, {Na, 120}, {K, 4},  {Ba, 0.02}, {Sr, 1},  {Cl, 150},
                       {SO4, 90}, {NO3, 1}, {HCO3, 200}, {F, 0.5}, {SiO2, 12}, {PO4, 0.3}};
  for (const auto& c : ions) {
    ASSERT_TRUE(v.Ions[c.ion]) << c.ion;
    EXPECT_DOUBLE_EQ(*v.Ions[c.ion], c.mgl) << c.ion;
  }
  for (int i : {Fe, Mn, Al}) EXPECT_FALSE(v.Ions[i]);
  EXPECT_EQ(*v.PhCorrection, 1);  // code 2: hydrochloric acid
  EXPECT_EQ(*v.AcidType, 2);
  EXPECT_DOUBLE_EQ(*v.TemperatureEntered, 18.5);
  EXPECT_EQ(*v.TemperatureUnit, "C");
  EXPECT_DOUBLE_EQ(*v.Recovery, 29);  // 0.29 is 29 %, not 28
  EXPECT_DOUBLE_EQ(*v.DosedPh, 6.9);
  EXPECT_DOUBLE_EQ(*v.FeedPh, 7.4);

  const ImportResult lower = ParseRopFile(Fixture("carol_lower.rop"));
  EXPECT_DOUBLE_EQ(*lower.values.Recovery, 75);
  EXPECT_EQ(*lower.values.PhCorrection, 1);  // code 1: sulphuric acid
  EXPECT_EQ(*lower.values.AcidType, 1);
}

TEST(RopFile, CommitClearsTheFixAndEmptiesTheFileName) {
  ProjectState s = StartState();
  s.RawAnalysis[Fe] = Value();
  s.RawAnalysis[Mn] = 2;
  ASSERT_TRUE(ApplyImport(s, ParseRopFile(Fixture("carol.ROP"))).committed);
  EXPECT_EQ(s.BrineFixed.num(), 0);  // as every importer: the old concentrate is gone
  EXPECT_TRUE(s.RawAnalysis[Fe].isNumber());
  EXPECT_DOUBLE_EQ(Ion(s, Fe), 0);  // a slot without a value becomes 0
  EXPECT_DOUBLE_EQ(Ion(s, Mn), 2);
  EXPECT_DOUBLE_EQ(s.TemperatureC.num(), 18.5);
  EXPECT_EQ(s.ProjectFileName.text(), "");
  for (int i = 0; i <= 15; ++i) EXPECT_EQ(s.FeedAnalysis[i], s.RawAnalysis[i]) << i;
}

TEST(RopFile, FileThatEndsEarlyCommitsNothing) {
  const ImportResult r = ParseRopFile(Fixture("carol_short.ROP"));
  EXPECT_EQ(r.status, ImportStatus::EndedEarly);
  ProjectState s = StartState();
  const ProjectState before = s;
  EXPECT_FALSE(ApplyImport(s, r).committed);
  EXPECT_EQ(s.RawAnalysis, before.RawAnalysis);
  EXPECT_EQ(s.ProjectFileName, before.ProjectFileName);
}

// ------------------------------------ ".des" and ".ROP": any split into lines

namespace {

// One sea water as the 74 fields of a ".des" and the 55 of a ".ROP" write it;
// the project name holds a comma.
const std::vector<std::string> kSeaDes = {
    "\"HDS\"", "\"Cape Point, sea water\"", "2", "", "25", "0", "1", "0",  // 1-8: name, temperature, unit
    "0", "8.1", "0", "0.02",                                             // 9-12: feed pH, iron
    "0", "0", "411",   "0", "0", "1290", "0", "0", "10800", "0", "0", "392",  // Ca, Mg, Na, K
    "0", "0", "0",     "0", "0", "0.05", "0", "0", "8",    "0", "0", "0",     // -, Ba, Sr, -
    "0", "0", "142",   "0", "0", "2710", "0", "0", "19400",                   // HCO3, SO4, Cl
    "0", "0", "1.3",   "0", "0", "0.4",  "2", "0", "3",                       // F, NO3, SiO2 (meq/l: mg/l)
    "0", "0", "8.1", "6.9", "0", "0", "0", "0", "0", "0", "0",                // 55-65: dosed pH, pH code
    "0", "0", "0", "0", "0", "0", "0", "45", "100"};                          // 66-74: recovery, flow
const std::vector<std::string> kSeaRop = {
    "\"CAROL\"", "\"Cape Point, sea water\"", "\"ppm\"", "0", "0", "0", "0",
    "411", "1290", "10800", "392", "0", "0.05", "8", "19400", "2710", "0.4", "142", "0",  // 8-19
    "1.3", "3", "0", "0", "0.1", "0", "0", "1",                                          // 20-27: pH code
    "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",                          // 28-39
    "25", "0", "0", "0", "0.45", "0", "0", "0", "6.9", "0", "0", "0", "0", "0", "0", "8.1"};  // 40-55

ImportedValues SeaValues(bool des) {
  ImportedValues v;
  v.PlantName = Value(std::string("Cape Point, sea water"));
  v.TemperatureEntered = 25;
  v.TemperatureUnit = "C";
  v.FeedPh = 8.1;
  v.DosedPh = 6.9;
  v.PhCorrection = 1;
  v.AcidType = 1;  // sulphuric acid: code 0 of a ".des", 1 of a ".ROP"
  v.Recovery = 45;
  const std::pair<int, double> ions[] = {{Ca, 411},   {Mg, 1290}, {Na, 10800}, {K, 392},   {Ba, 0.05},
                                         {Sr, 8},     {HCO3, 142}, {SO4, 2710}, {Cl, 19400}, {F, 1.3},
                                         {NO3, 0.4}, {SiO2, 3}};
  for (const auto& [ion, mgl] : ions) v.Ions[static_cast<std::size_t>(ion)] = mgl;
  if (des) {
    v.PermeateFlow = 100;
    v.Ions[Fe] = 0.02;
    v.Ions[Mn] = 0.0;
    v.Ions[Al] = 0.0;
  } else {
    v.Ions[PO4] = 0.1;
  }
  return v;
}

// Fields laid out in lines of the sizes given (the last size repeats),
// separated by `comma` within a line, each line ended by `end`.
std::string Laid(const std::vector<std::string>& fields, const std::vector<int>& sizes,
                 const std::string& comma = ",", const std::string& end = "\r\n") {
  std::string out;
  std::size_t at = 0, line = 0;
  while (at < fields.size()) {
    const int size = sizes[std::min(line++, sizes.size() - 1)];
    for (int k = 0; k < size && at < fields.size(); ++k) out += (k ? comma : "") + fields[at++];
    out += end;
  }
  return out;
}

// The fields with field k (from 1) written otherwise.
std::vector<std::string> With(std::vector<std::string> fields, int k, const std::string& written) {
  fields[static_cast<std::size_t>(k - 1)] = written;
  return fields;
}

// The fields with each of `ks` left empty.
std::vector<std::string> Emptied(std::vector<std::string> fields, std::initializer_list<int> ks) {
  for (const int k : ks) fields = With(std::move(fields), k, "");
  return fields;
}

ImportedValues Changed(ImportedValues v, const std::function<void(ImportedValues&)>& change) {
  change(v);
  return v;
}

void ExpectSameValues(const ImportedValues& got, const ImportedValues& want) {
  EXPECT_EQ(got.PlantName, want.PlantName);
  EXPECT_EQ(got.TemperatureEntered, want.TemperatureEntered);
  EXPECT_EQ(got.TemperatureUnit, want.TemperatureUnit);
  EXPECT_EQ(got.FeedPh, want.FeedPh);
  EXPECT_EQ(got.DosedPh, want.DosedPh);
  EXPECT_EQ(got.PhCorrection, want.PhCorrection);
  EXPECT_EQ(got.AcidType, want.AcidType);
  EXPECT_EQ(got.Recovery, want.Recovery);
  EXPECT_EQ(got.PermeateFlow, want.PermeateFlow);
  EXPECT_EQ(got.FlowUnit, want.FlowUnit);
  for (std::size_t i = 0; i <= 15; ++i) EXPECT_EQ(got.Ions[i], want.Ions[i]) << i;
}

// A file of a table of cases: refused with the whole refusal given, or read
// with the values, the values not found and the notes given.
struct FieldFileCase {
  std::string name;
  ImportResult result;
  std::string refusal;  // the whole refusal, or "" when the file is read
  ImportedValues want;
  std::vector<std::string> notFound = {}, notes = {};
};

void ExpectFieldFiles(const std::vector<FieldFileCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectState s = StartState();
    const ProjectState before = s;
    const ApplyOutcome o = ApplyImport(s, c.result);
    if (!c.refusal.empty()) {
      EXPECT_NE(c.result.status, ImportStatus::Found);
      EXPECT_EQ(c.result.refusal, c.refusal);
      EXPECT_FALSE(o.committed);
      EXPECT_TRUE(s == before);
      continue;
    }
    EXPECT_EQ(c.result.status, ImportStatus::Found) << c.result.refusal;
    if (c.result.status != ImportStatus::Found) continue;
    ExpectSameValues(c.result.values, c.want);
    EXPECT_EQ(c.result.notFound, c.notFound);
    EXPECT_EQ(c.result.notes, c.notes);
    EXPECT_TRUE(o.committed) << o.refusal;
  }
}

// The fields of a fixture that quotes no comma or line break.
std::vector<std::string> FieldsOf(const std::string& file) {
  std::vector<std::string> out(1);
  for (const char c : file) {
    if (c == ',' || c == '\n') out.emplace_back();
    else if (c != '\r') out.back() += c;
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

// The fields as a program that writes decimal commas writes them.
std::vector<std::string> InCommaLocale(std::vector<std::string> fields) {
  for (std::string& f : fields)
    if (!f.empty() && f[0] != '"') std::replace(f.begin(), f.end(), '.', ',');
  return fields;
}

// The refusal of a file whose field k holds the number `written` with a
// comma inside ("411,5"); `what` is the field's name.
std::string CommaRefusal(int k, const std::string& what, const std::string& written, const std::string& more = "") {
  const std::size_t comma = written.find(',');
  const std::string value = what.rfind("the ", 0) == 0 ? what : "the " + what + " value";
  return "Field " + std::to_string(k) + " (" + what + ") and field " + std::to_string(k + 1) + " hold \"" +
         written.substr(0, comma) + "\" and \"" + written.substr(comma + 1) + "\": a comma inside " + value + " \"" +
         written + "\"?" + more + " Nothing has been imported.";
}

// A comma inside the number of a field, and the field's name in a message.
struct CommaIn {
  int field;
  const char* written;
  const char* what;
};

// The files with each comma, parsed by `parse` (the field, how it is
// written), each refused naming its comma.
std::vector<FieldFileCase> CommaCases(const std::function<ImportResult(int, const std::string&)>& parse,
                                      const std::vector<CommaIn>& commas) {
  std::vector<FieldFileCase> cases;
  for (const CommaIn& c : commas)
    cases.push_back({std::string("comma in ") + c.written, parse(c.field, c.written),
                     CommaRefusal(c.field, c.what, c.written), {}});
  return cases;
}

// The refusal of a file whose fields stand moved: `field` is the first that
// shows it, and `odd` of them hold what cannot stand there.
std::string MovedRefusal(const std::string& field, int odd) {
  return field + ", and " + std::to_string(odd - 1) +
         " more of the fields read hold what cannot stand there: the fields seem moved from their places (by a "
         "comma at the end of every line, a blank line after every line, or a comma inside a number?). Nothing "
         "has been imported.";
}

}  // namespace

// A ".des" or ".ROP" is a stream of fields: any split into lines reads the
// same values, and what follows its last field is not read. Only the fields
// themselves show a decimal comma (which splits a value in two and moves
// every later field one place on): a comma put back that explains them
// refuses the file naming the number, as do many fields moved otherwise or a
// code with a fraction; a whole code outside its table, a number where the
// name belongs or a text where a number belongs leaves that value out with a
// note; values out of range are not found. Otherwise the file is read as it
// stands.
TEST(FieldFiles, AnySplitReadsTheSameAndOnlyTheFieldsShowADecimalComma) {
  std::vector<int> eights(9, 8), triplets{12};
  eights.push_back(2);
  triplets.insert(triplets.end(), 14, 3);
  triplets.push_back(20);
  const ImportedValues des = SeaValues(true), rop = SeaValues(false);
  const std::string desFile = Laid(kSeaDes, eights), ropFile = Laid(kSeaRop, {1});
  const std::vector<FieldFileCase> cases = {
      // The splits of one file.
      {".des one field a line", ParseDesFile(Laid(kSeaDes, {1})), "", des},
      {".des all on one line", ParseDesFile(Laid(kSeaDes, {74})), "", des},
      {".des ten a line, LF ends", ParseDesFile(Laid(kSeaDes, {10}, ",", "\n")), "", des},
      {".des a line per ion triplet, blanks after commas", ParseDesFile(Laid(kSeaDes, triplets, ", ")), "", des},
      {".des nine lines of eight, then two", ParseDesFile(desFile), "", des},
      {".des nine lines of eight, LF ends", ParseDesFile(Laid(kSeaDes, eights, ",", "\n")), "", des},
      {".ROP one field a line", ParseRopFile(ropFile), "", rop},
      {".ROP on one line", ParseRopFile(Laid(kSeaRop, {55})), "", rop},
      {".ROP eight a line", ParseRopFile(Laid(kSeaRop, {8})), "", rop},
      {".ROP LF ends", ParseRopFile(Laid(kSeaRop, {1}, ",", "\n")), "", rop},
      {".ROP lone CR ends", ParseRopFile(Laid(kSeaRop, {1}, ",", "\r")), "", rop},
      // A quoted text keeps its commas and line breaks; a quoted number is a number.
      {".ROP name with a comma and a line break",
       ParseRopFile(Laid(With(kSeaRop, 2, "\"Lakeside, Works\r\nEast\""), {1})), "",
       Changed(rop, [](ImportedValues& v) { v.PlantName = Value(std::string("Lakeside, Works\r\nEast")); })},
      {".des quoted recovery", ParseDesFile(Laid(With(kSeaDes, 73, "\" 45 \""), eights)), "", des},
      // Nothing after the last field is read, nor refuses.
      {".des fields after its last", ParseDesFile(desFile + "02,1.5,\"more\"\r\n7\r\n"), "", des},
      {".ROP fields after its last", ParseRopFile(ropFile + "0\r\n02\r\n\"x\",1.5\r\n"), "", rop},
      // A decimal comma the fields show: last round's two files, and the same
      // in other splits.
      {"last round's .ROP, barium 0,02", ParseRopFile(FoundFile("rop", "decimal-comma-barium.ROP")),
       "Field 13 (barium) and field 14 hold \"0\" and \"02\": a comma inside the barium value \"0,02\"? Nothing "
       "has been imported.",
       {}},
      {"last round's .des, sodium 300,45", ParseDesFile(FoundFile("des", "decimal-comma-sodium.des")),
       "Field 21 (sodium) and field 22 hold \"300\" and \"45\": a comma inside the sodium value \"300,45\"? Nothing "
       "has been imported.",
       {}},
      {".ROP on one line, barium 0,05", ParseRopFile(Laid(With(kSeaRop, 13, "0,05"), {55})),
       "Field 13 (barium) and field 14 hold \"0\" and \"05\": a comma inside the barium value \"0,05\"? Nothing "
       "has been imported.",
       {}},
      {".des on one line, sodium 10800,5", ParseDesFile(Laid(With(kSeaDes, 21, "10800,5"), {74})),
       "Field 21 (sodium) and field 22 hold \"10800\" and \"5\": a comma inside the sodium value \"10800,5\"? "
       "Nothing has been imported.",
       {}},
      {".des unused field 1,05", ParseDesFile(Laid(With(kSeaDes, 11, "1,05"), {1})),
       // A comma in a field that is not used: nothing to put back, but the
       // fields after it stand moved.
       MovedRefusal("Field 12 (iron) holds \"05\"", 14), {}},
      {".ROP pH-correction code 1.5", ParseRopFile(Laid(With(kSeaRop, 27, "1.5"), {1})),
       "Field 27 (the pH-correction code) holds \"1.5\" where a whole code (0 none, 1 sulphuric acid, 2 "
       "hydrochloric acid, 3 caustic) belongs, as no program writes one. Nothing has been imported.",
       {}},
      // A decimal comma in the last field leaves its decimals after it: the
      // fields show nothing, and the file reads as it stands.
      {".ROP feed pH 8,1", ParseRopFile(Laid(With(kSeaRop, 55, "8,1"), {1})), "",
       Changed(rop, [](ImportedValues& v) { v.FeedPh = 8; })},
      // Whole codes outside their tables read as no code, with a note.
      {".des calcium unit code 7", ParseDesFile(Laid(With(kSeaDes, 13, "7"), eights)), "",
       Changed(des, [](ImportedValues& v) { v.Ions[Ca] = 0.0; }), {},
       {"Field 13 (the calcium unit code) holds \"7\", which is none of its codes (0 mg/l, 1 mg/l as CaCO3, 2 "
        "meq/l): calcium has been taken as 0."}},
      {".des pH-correction code 9", ParseDesFile(Laid(With(kSeaDes, 65, "9"), eights)), "",
       Changed(des, [](ImportedValues& v) {
         v.PhCorrection.reset();
         v.AcidType.reset();
       }), {},
       {"Field 65 (the pH-correction code) holds \"9\", which is none of its codes (0 sulphuric acid, 1 "
        "hydrochloric acid, 2 none, 3 caustic): the pH correction has been left as it was."}},
      {".ROP pH-correction code 4", ParseRopFile(Laid(With(kSeaRop, 27, "4"), {1})), "",
       Changed(rop, [](ImportedValues& v) {
         v.PhCorrection.reset();
         v.AcidType.reset();
       }), {},
       {"Field 27 (the pH-correction code) holds \"4\", which is none of its codes (0 none, 1 sulphuric acid, 2 "
        "hydrochloric acid, 3 caustic): the pH correction has been left as it was."}},
      // A number where the name belongs, a text where a number belongs, a
      // value out of range: left out.
      {".ROP name 2024 unquoted", ParseRopFile(Laid(With(kSeaRop, 2, "2024"), {1})), "",
       Changed(rop, [](ImportedValues& v) { v.PlantName.reset(); }), {},
       {"Field 2 (the project name) holds \"2024\", a number where a text belongs: the project name has been "
        "left as it was."}},
      {".ROP calcium n/a", ParseRopFile(Laid(With(kSeaRop, 8, "\"n/a\""), {1})), "",
       Changed(rop, [](ImportedValues& v) { v.Ions[Ca].reset(); }), {"Calcium"}},
      {".des feed pH 81", ParseDesFile(Laid(With(kSeaDes, 10, "81"), eights)), "",
       Changed(des, [](ImportedValues& v) { v.FeedPh.reset(); }), {"Feed pH"}},
      // A file that ends before its last field.
      {".des of 60 fields on one line", ParseDesFile(Fixture("hydranautics_short.des")),
       "The file ended before all of its 74 values were read. Nothing has been imported.", {}},
      {".ROP whose last quoted text is never closed", ParseRopFile(Laid(With(kSeaRop, 48, "\"6.9"), {1})),
       "The file ended before all of its 55 values were read. Nothing has been imported.", {}},
  };
  ExpectFieldFiles(cases);
}

// A comma inside a number the import reads moves the fields after it, and
// the fields then show it together: the file is refused, naming the two
// fields and the number as written. Where its halves both land where any
// number may stand, it shows nothing. One odd field alone refuses nothing,
// but a code with a fraction does.
TEST(FieldFiles, ADesFileShowsACommaInsideANumberAndOneOddFieldRefusesNothing) {
  std::vector<int> eights(9, 8);
  eights.push_back(2);
  const ImportedValues sea = SeaValues(true);
  const std::vector<std::string> brackish = FieldsOf(Fixture("hydranautics.des"));
  auto des = [&](int k, const std::string& written) { return ParseDesFile(Laid(With(kSeaDes, k, written), eights)); };
  std::vector<FieldFileCase> cases = CommaCases(des, {
      {5, "25,5", "the feed temperature"}, {10, "8,1", "the feed pH"}, {12, "0,02", "iron"},
      {15, "411,5", "calcium"},  {18, "1290,5", "magnesium"}, {21, "10800,5", "sodium"}, {24, "392,5", "potassium"},
      {30, "0,05", "barium"},    {33, "8,5", "strontium"},    {39, "142,3", "bicarbonate"}, {42, "2710,5", "sulphate"},
      {45, "19400,5", "chloride"}, {48, "1,3", "fluoride"},  {51, "0,4", "nitrate"},   {54, "3,5", "silica"},
      {58, "6,9", "the pH after correction"},
      {45, "19,400", "chloride"},  // a spreadsheet's thousands comma
  });
  const std::vector<FieldFileCase> more = {
      // Every number with decimals written with a comma: the first is named.
      {"sea water in a comma locale", ParseDesFile(Laid(InCommaLocale(kSeaDes), eights)),
       CommaRefusal(10, "the feed pH", "8,1", " The fields show 6 more commas after it."), {}},
      {"brackish water in a comma locale", ParseDesFile(Laid(InCommaLocale(brackish), eights)),
       CommaRefusal(10, "the feed pH", "7,6", " The fields show 8 more commas after it."), {}},
      // Moved by what no comma put back explains.
      {"a comma at the end of every line", ParseDesFile(Laid(kSeaDes, eights, ",", ",\r\n")),
       MovedRefusal("Field 10 (the feed pH) holds \"0\"", 9), {}},
      {"a blank line after every line", ParseDesFile(Laid(kSeaDes, eights, ",", "\r\n\r\n")),
       MovedRefusal("Field 10 (the feed pH) holds \"0\"", 9), {}},
      // Read as they stand.
      {"line ends converted twice", ParseDesFile(Laid(kSeaDes, eights, ",", "\r\r\n")), "", sea},
      {"a double quote inside the name", des(2, "\"Pump 8\" line\""), "",
       Changed(sea, [](ImportedValues& v) { v.PlantName = Value(std::string("Pump 8\" line")); })},
      {"recovery 45,5: its halves land where any number may stand", des(73, "45,5"), "",
       Changed(sea, [](ImportedValues& v) { v.PermeateFlow = 5; })},
      {"flow 100,5", des(74, "100,5"), "", sea},
      {"0,5 in a field not used, before the recovery: one value not found", des(60, "0,5"), "",
       Changed(sea, [](ImportedValues& v) { v.Recovery.reset(), v.PermeateFlow = 45; }), {"Recovery"}},
      // A comma put back before a lone 0 changes no number: that alone
      // explains nothing (a flow of 0, then more fields).
      {"flow 0, then fields after the last", ParseDesFile(Laid(With(kSeaDes, 74, "0"), eights) + "100\r\n"), "",
       Changed(sea, [](ImportedValues& v) { v.PermeateFlow.reset(); }), {"Permeate flow"}},
      // Ions not measured, left empty: each is not found, and nothing else
      // stands moved.
      {"calcium 411,5 with barium left empty", ParseDesFile(Laid(Emptied(With(kSeaDes, 15, "411,5"), {30}), eights)),
       CommaRefusal(15, "calcium", "411,5"), {}},
      {"seven ions left empty",
       ParseDesFile(Laid(Emptied(kSeaDes, {12, 24, 30, 33, 48, 51, 54}), eights)), "",
       Changed(sea, [](ImportedValues& v) { for (int i : {Fe, K, Ba, Sr, F, NO3, SiO2}) v.Ions[i].reset(); }),
       {"Iron", "Potassium", "Barium", "Strontium", "Fluoride", "Nitrate", "Silica"}},
      {"0830 in a field not used", des(3, "0830"), "", sea},
      {"01234 in a field not used", des(66, "01234"), "", sea},
      {"01.02 in a field not used", des(57, "01.02"), "", sea},
      {"pH-correction code written 01", des(65, "01"), "", Changed(sea, [](ImportedValues& v) { v.AcidType = 2; })},
      {"name 007 unquoted", des(2, "007"), "", Changed(sea, [](ImportedValues& v) { v.PlantName.reset(); }), {},
       {"Field 2 (the project name) holds \"007\", a number where a text belongs: the project name has been left "
        "as it was."}},
      {"two whole unit codes outside their table",
       ParseDesFile(Laid(With(With(kSeaDes, 13, "7"), 16, "9"), eights)), "",
       Changed(sea, [](ImportedValues& v) { v.Ions[Ca] = v.Ions[Mg] = 0.0; }), {},
       {"Field 13 (the calcium unit code) holds \"7\", which is none of its codes (0 mg/l, 1 mg/l as CaCO3, 2 "
        "meq/l): calcium has been taken as 0.",
        "Field 16 (the magnesium unit code) holds \"9\", which is none of its codes (0 mg/l, 1 mg/l as CaCO3, 2 "
        "meq/l): magnesium has been taken as 0."}},
      // No program writes a code with a fraction.
      {"temperature unit code 1.5", des(6, "1.5"),
       "Field 6 (the temperature unit code) holds \"1.5\" where a whole code (0 Celsius, 1 Fahrenheit) belongs, "
       "as no program writes one. Nothing has been imported.",
       {}},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  ExpectFieldFiles(cases);
}

TEST(FieldFiles, ARopFileShowsACommaInsideANumberAndOneOddFieldRefusesNothing) {
  const ImportedValues sea = SeaValues(false);
  const std::vector<std::string> brackish = FieldsOf(Fixture("carol.ROP"));
  auto rop = [&](int k, const std::string& written) { return ParseRopFile(Laid(With(kSeaRop, k, written), {1})); };
  std::vector<FieldFileCase> cases = CommaCases(rop, {
      {8, "411,5", "calcium"},   {9, "1290,5", "magnesium"}, {10, "10800,5", "sodium"}, {11, "392,5", "potassium"},
      {13, "0,05", "barium"},    {14, "8,5", "strontium"},   {15, "19400,5", "chloride"}, {16, "2710,5", "sulphate"},
      {17, "0,4", "nitrate"},    {18, "142,3", "bicarbonate"}, {20, "1,3", "fluoride"}, {21, "3,5", "silica"},
      {24, "0,1", "phosphate"},  {40, "25,5", "the feed temperature"}, {44, "0,45", "the recovery"},
      {48, "6,9", "the pH after correction"},
      {10, "10,800", "sodium"},  // a spreadsheet's thousands comma
  });
  const std::vector<FieldFileCase> more = {
      // Every number with decimals written with a comma: the first is named
      // (the last, the feed pH, shows nothing).
      {"sea water in a comma locale", ParseRopFile(Laid(InCommaLocale(kSeaRop), {1})),
       CommaRefusal(13, "barium", "0,05", " The fields show 5 more commas after it."), {}},
      {"brackish water in a comma locale", ParseRopFile(Laid(InCommaLocale(brackish), {1})),
       CommaRefusal(13, "barium", "0,02", " The fields show 5 more commas after it."), {}},
      // Moved by what no comma put back explains.
      {"a comma at the end of every line", ParseRopFile(Laid(kSeaRop, {1}, ",", ",\r\n")),
       MovedRefusal("Field 27 (the pH-correction code) holds \"8\"", 5), {}},
      {"a blank line after every line", ParseRopFile(Laid(kSeaRop, {1}, ",", "\r\n\r\n")),
       MovedRefusal("Field 27 (the pH-correction code) holds \"8\"", 5), {}},
      // Read as they stand.
      {"line ends converted twice", ParseRopFile(Laid(kSeaRop, {1}, ",", "\r\r\n")), "", sea},
      {"the brackish file with its line ends converted twice",
       ParseRopFile(FoundFile("rop", "line-ends-converted-twice.ROP")), "", ParseRopFile(Fixture("carol.ROP")).values},
      {"a double quote inside the name", rop(2, "\"Pump 8\" line\""), "",
       Changed(sea, [](ImportedValues& v) { v.PlantName = Value(std::string("Pump 8\" line")); })},
      {"feed pH 8,1: its halves land where any number may stand", rop(55, "8,1"), "",
       Changed(sea, [](ImportedValues& v) { v.FeedPh = 8; })},
      // Ions not measured, left empty: each is not found, and nothing else
      // stands moved.
      {"four ions left empty", ParseRopFile(Laid(Emptied(kSeaRop, {13, 14, 20, 24}), {1})), "",
       Changed(sea, [](ImportedValues& v) { for (int i : {Ba, Sr, F, PO4}) v.Ions[i].reset(); }),
       {"Barium", "Strontium", "Fluoride", "Phosphate"}},
      {"0830 in a field not used", rop(30, "0830"), "", sea},
      {"01234 in a field not used", rop(4, "01234"), "", sea},
      {"01.02 in a field not used", rop(50, "01.02"), "", sea},
      {"pH-correction code written 01", rop(27, "01"), "", sea},
      {"name 007 unquoted", rop(2, "007"), "", Changed(sea, [](ImportedValues& v) { v.PlantName.reset(); }), {},
       {"Field 2 (the project name) holds \"007\", a number where a text belongs: the project name has been left "
        "as it was."}},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  ExpectFieldFiles(cases);
}

// ------------------------------------------- what every importer lets in

namespace {

// The ".des" fixture with its project name replaced.
std::string DesNamed(const std::string& name) {
  std::string des = Fixture("hydranautics.des");
  const std::string old = "\"Harbour Caf\xe9 Works\"";
  des.replace(des.find(old), old.size(), "\"" + name + "\"");
  return des;
}

}  // namespace

TEST(Imports, ValuesOutsideTheWindowsLimitsAreNotFound) {
  struct Case {
    const char* name;
    ImportResult result;
    const char* notFound;
  };
  const std::vector<Case> cases = {
      {"des pH 318", ParseDesFile(FoundFile("des", "feed-ph-318.des")), "Feed pH"},
      {"page pH 318", ParseProjectionHtml(FoundFile("html", "feed-ph-318.html")), "Feed pH"},
      {"pasted pH 318", ParseProjectionText(FoundFile("paste", "paste-ph-318.txt")), "Feed pH"},
      {"own pasted pH 318", ParseOwnProjectionText(FoundFile("paste_own", "own-paste-ph-318.txt")),
       "Feed pH"},
      {"pasted pH 1.9", ParseProjectionText(" Dow \nPass Streams\nCa  40.00\npH   1.90\n"), "Feed pH"},
      {"recovery beyond the doubles", ParseRopFile(Laid(With(kSeaRop, 44, "1E308"), {1})), "Recovery"},
      {"recovery 100", ParseProjectionText(" Dow \nPass Streams\nCa  40.00\nRecovery 100.0 %\n"), "Recovery"},
      {"des recovery 0", ParseDesFile([] {
         std::string des = Fixture("hydranautics.des");
         des.replace(des.find("75,100"), 6, "0,100");
         return des;
       }()),
       "Recovery"},
      {"pasted recovery 0.4", ParseProjectionText(" Dow \nPass Streams\nCa  40.00\nRecovery 0.40 %\n"), "Recovery"},
      {"no flow", ParseProjectionText(" Dow \nPass Streams\nCa  40.00\nPermeate Flow   0.00 m3/h\n"),
       "Permeate flow"},
      {"boiling", ParseProjectionText(" Dow \nPass Streams\nCa  40.00\nTemperature 250.0 F\n"),
       "Temperature"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.result.status, ImportStatus::Found) << c.result.refusal;
    EXPECT_TRUE(Contains(c.result.notFound, c.notFound));
    ProjectState s = StartState();
    s.FeedPh = 6.9;
    s.Recovery = 70;
    s.TemperatureEntered = 20;
    s.TemperatureUnit = "C";
    s.PermeateFlow = 50;
    const ApplyOutcome o = ApplyImport(s, c.result);
    ASSERT_TRUE(o.committed) << o.refusal;
    EXPECT_FALSE(o.phReset);
    const std::string n = c.notFound;
    const double kept = n == "Feed pH" ? s.FeedPh.num()
                        : n == "Recovery" ? s.Recovery.num()
                        : n == "Permeate flow" ? s.PermeateFlow.num()
                                                : s.TemperatureC.num();
    EXPECT_DOUBLE_EQ(kept, n == "Feed pH" ? 6.9 : n == "Recovery" ? 70 : n == "Permeate flow" ? 50 : 20);
    scl::testing::ExpectFinite(s);
  }
}

TEST(Imports, IonsTheFormatDoesNotCarryAreNamed) {
  struct Case {
    const char* name;
    ImportResult result;
    const char* kept;
  };
  const std::vector<Case> cases = {
      {".des", ParseDesFile(Fixture("hydranautics.des")), "Phosphate"},
      {".ROP", ParseRopFile(Fixture("carol.ROP")), "Iron, Manganese and Aluminium"},
      {"page", ParseProjectionHtml(Fixture("projection.html")), "Iron, Manganese, Aluminium and Phosphate"},
      {"pasted", ParseProjectionText(Fixture("projection_paste.txt")), "Iron, Manganese, Aluminium and Phosphate"},
      {"own pasted", ParseOwnProjectionText(Fixture("own_projection_paste.txt")),
       "Iron, Manganese, Aluminium and Phosphate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectState s = StartState();
    const ApplyOutcome o = ApplyImport(s, c.result);
    ASSERT_TRUE(o.committed) << o.refusal;
    ASSERT_EQ(o.notes.size(), 1u);
    EXPECT_EQ(o.notes[0], std::string("Not in the imported analysis, kept from the design before the import: ") +
                              c.kept + ".");
  }
}

TEST(Imports, UnusableFilesRefusedTextsReadAsWrittenTitlesCut) {
  std::string junk;  // a binary file with enough separators for 74 fields
  for (int i = 0; i < 90; ++i) junk += std::string("\x8f\xff\x01\x7fjunk\0,", 10);
  std::string desNoPhRecoveryTemperature = Fixture("hydranautics.des");
  const std::string fields5to10 = ",25,0,1,0\r\n0,7.6,";
  desNoPhRecoveryTemperature.replace(desNoPhRecoveryTemperature.find(fields5to10), fields5to10.size(),
                                     ",,0,1,0\r\n0,,");
  desNoPhRecoveryTemperature.replace(desNoPhRecoveryTemperature.find("75,100"), 6, ",100");
  const std::string longName(1 << 20, 'N');
  struct Case {
    const char* name;
    ImportResult result;
    bool committed;
    std::function<void(const ImportResult&, const ProjectState&)> check;
  };
  const std::vector<Case> cases = {
      {"binary file as .des", ParseDesFile(junk), false, nullptr},
      {"binary file as .ROP", ParseRopFile(junk), false, nullptr},
      {"empty fields as .des", ParseDesFile(std::string(80, ',')), false, nullptr},
      {"page without a value", ParseProjectionHtml(" Dow \r\nProject: x</td>\r\n"), false, nullptr},
      // Committing nothing would still drop the fixed concentrate.
      {"pasted text without a value",
       ParseProjectionText(" Dow \nProject: X\nRecovery 75\nCa 40\nPermeate Flow 100\nTemperature 25\n"), false,
       nullptr},
      {"own pasted text whose only value is out of range",
       ParseOwnProjectionText(" Orlena \nPass Streams\npH   31.80\n"), false, nullptr},
      {"pasted text whose only row, the pH, has no number", ParseProjectionText(" Dow \nPass Streams\npH   x.\n"),
       false, nullptr},
      {"empty pH, recovery and temperature", ParseDesFile(desNoPhRecoveryTemperature), true,
       [](const ImportResult& r, const ProjectState& s) {
         for (const char* n : {"Feed pH", "Recovery", "Temperature"}) EXPECT_TRUE(Contains(r.notFound, n)) << n;
         EXPECT_DOUBLE_EQ(s.FeedPh.num(), 7);
         EXPECT_DOUBLE_EQ(s.Recovery.num(), 75);
         // The file's unit code (Celsius) goes with its temperature, or not at all.
         EXPECT_EQ(s.TemperatureUnit.text(), "F");
         EXPECT_DOUBLE_EQ(s.TemperatureC.num(), 15);
       }},
      {"UTF-8 .des", ParseDesFile(DesNamed("Estação Norte")), true,
       [](const ImportResult&, const ProjectState& s) { EXPECT_EQ(s.PlantName.text(), "Estação Norte"); }},
      {"Windows-1252 .des", ParseDesFile(DesNamed("Esta\xe7\xe3o Norte")), true,
       [](const ImportResult&, const ProjectState& s) { EXPECT_EQ(s.PlantName.text(), "Estação Norte"); }},
      {"UTF-8 page", ParseProjectionHtml([] {
         std::string page = Fixture("projection.html");
         const std::string from = "Harbour Caf\xe9 Works";
         page.replace(page.find(from), from.size(), "Estação Norte");
         return page;
       }()),
       true, [](const ImportResult&, const ProjectState& s) { EXPECT_EQ(s.PlantName.text(), "Estação Norte"); }},
      {"1 MB title", ParseDesFile(DesNamed(longName)), true,
       [](const ImportResult& r, const ProjectState& s) {
         EXPECT_EQ(s.PlantName.text(), std::string(kMaxImportedTitle, 'N'));
         ASSERT_EQ(r.notes.size(), 1u);
         EXPECT_NE(r.notes[0].find("cut"), std::string::npos);
       }},
      {"long pasted title, read once as UTF-8 and cut",
       ParseOwnProjectionText(" Orlena \nProject:" + std::string(120, 'e') + "ção Case: 1\nPass Streams\nCa  40.00\n"),
       true,
       [](const ImportResult& r, const ProjectState& s) {
         EXPECT_EQ(s.PlantName.text(), std::string(kMaxImportedTitle, 'e'));
         EXPECT_EQ(r.notes.size(), 1u);
       }},
      {"pasted UTF-8 title", ParseProjectionText(" Dow \nProject: Estação Case: 1\nPass Streams\nCa  40.00\n"), true,
       [](const ImportResult&, const ProjectState& s) { EXPECT_EQ(s.PlantName.text(), " Estação Case: 1"); }},
      {"long UTF-8 title cut between characters", ParseDesFile(DesNamed(std::string(99, 'a') + "çç")), true,
       [](const ImportResult&, const ProjectState& s) { EXPECT_EQ(s.PlantName.text(), std::string(99, 'a') + "ç"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectState s = StartState();
    s.RawAnalysis[Mn] = 3;
    s.TemperatureEntered = 59;
    s.TemperatureUnit = "F";
    s.TemperatureC = 15.0;
    const ProjectState before = s;
    const ApplyOutcome o = ApplyImport(s, c.result);
    EXPECT_EQ(o.committed, c.committed) << o.refusal;
    if (!c.committed) {
      EXPECT_FALSE(o.refusal.empty());
      EXPECT_TRUE(s == before);
    }
    if (c.check) c.check(c.result, s);
    scl::testing::ExpectFinite(s);
  }
}


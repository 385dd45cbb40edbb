// The report's numbers and texts, from a state and tables each test builds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>

#include "core/enums.h"
#include "core/numtext.h"
#include "core/tables.h"
#include "dosing/dosing_sets.h"
#include "dosing/usage.h"
#include "report/report_model.h"

using namespace scl;
using namespace scl::report;

namespace {

// The metric example of the projection page: 100 m3/hour, recovery 75,
// product 5 (specific gravity 1.15) needing 12 mg/l in the concentrate, the
// product dosed neat.
ProjectState Example() {
  // Every test copies this state and changes only what it checks, so the figures traced below all
  // start from 100 m3/hour of permeate at 75 recovery.
  ProjectState s;
  s.FlowUnitNames[1] = "m3/hour";
  s.FlowUnitNames[2] = "m3/day";
  s.FlowUnitNames[3] = "USGPM";
  s.FlowUnitNames[4] = "USGPD";
  // Index 1 into the names above; the project-details test switches to 2 and 4 to get m3/day and
  // USGPD.
  s.FlowUnit = 1;
  s.PermeateFlow = 100;
  s.TrainCount = 1;
  s.Recovery = 75;
  s.AntiscalantProduct = 5;
  s.AntiscalantTankConc = 100;
  // The concentrate level at recovery 75 for product 5; at 75 recovery the feed dose is 12 x (1 -
  // 0.75) = 3 mg/l.
  s.AntiscalantDose(75, 5) = 12;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitsMetric;
  // Arrangement 0 with one pump; the common dosing set test below switches to arrangement 1.
  s.DosingArrangement[ArrAntiscalant] = 0;
  s.PumpCount[PumpAntiscalant] = 1;
  // The product limits are copied from the shared tables into the state, because the scaling tests
  // read and change them through s.AntiscalantData.
  s.AntiscalantData = Tables().AntiscalantData;
  return s;
}

// The texts carry their own \r line ends, so joining with no separator lets one search span
// several lines.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x;
  return s;
}

bool Has(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

}  // namespace

// The section list sets the order of the print window's boxes and pages.
TEST(ReportSections, OrderCaptionsAndGates) {
  const auto& secs = ReportSections();
  const char* captions[] = {"Summary Page",          "Dechlorination",   "Coagulant",
                            "Biocide ",              "Antiscalant Projection",
                            "Scaling Potential",     "Projection Graph", "Cleaning Instructions",
                            "Chemical Quotation Request"};
  // Captions are compared exactly, including the trailing blank of "Biocide ".
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(secs[i].caption, captions[i]);
  EXPECT_STREQ(secs[5].box, "Check2");  // scaling potential before the graph
  EXPECT_STREQ(secs[6].box, "Check3");

  ProjectState s;  // a new project with nothing designed
  std::set<Section> open;
  // This collects the sections whose gate opens. A fresh state opens only the summary and the
  // quotation request.
  for (const auto& x : secs)
    if (SectionGate(x.section, s)) open.insert(x.section);
  EXPECT_EQ(open, (std::set<Section>{Section::Summary, Section::QuotationRequest}));
  // A finished projection, a product for each of dechlorination, coagulant and biocide, and a
  // designed cleaning together open every remaining gate.
  s.ProjectionDone = 1;
  s.DechlorProduct = 1;
  s.CoagulantProduct = 2;
  s.BiocideProduct = 3;
  s.CleaningDesigned = true;
  for (const auto& x : secs) EXPECT_TRUE(SectionGate(x.section, s)) << x.caption;
}

TEST(ReportSections, QuotationTickedOnlyByRowsZeroToFour) {
  ProjectState s;
  // A default state asks for nothing, so the quotation box starts unticked.
  EXPECT_FALSE(QuotationTickedAtOpening(s));
  // Quantities in the preclean biocide and dechlorination rows alone leave the box unticked. The
  // secondary cleaner row ticks it.
  s.EnquiryQty[EnqPrecleanBiocide] = 4;
  s.EnquiryQty[EnqDechlor] = 2;
  EXPECT_FALSE(QuotationTickedAtOpening(s));
  s.EnquiryQty[EnqSecondaryCleaner] = 1;
  EXPECT_TRUE(QuotationTickedAtOpening(s));
  s.EnquiryQty[EnqPrimaryCleaner] = -3;  // from an older version: asks for nothing
  EXPECT_TRUE(QuotationTickedAtOpening(s));
}

// What the print window says of the sections it leaves out: the projection's
// three pages by name, why, and what brings them back; the quotation request
// by what sets the design apart from its enquiry, never a change not made.
TEST(ReportSections, LeftOutSectionsSayWhyAndWhatBringsThemBack) {
  // Every projection note starts with this opening; each case adds its reason and what brings the
  // pages back.
  const std::string pages = "The Antiscalant Projection, Scaling Potential and Projection Graph pages are left out: ";
  struct Case {
    const char* what;
    double calcium, bicarbonate, feedPh;
    int16_t projectionDone;
    std::optional<std::string> note;
  };
  // Only the projected case gets no note. The other three differ in what ProjectionPagesNote sees:
  // a projection not done on a usable analysis, no calcium or bicarbonate, and bicarbonate 50 with
  // pH 2.5.
  const Case cases[] = {
      {"projected", 100, 200, 7.6, 1, std::nullopt},
      {"not projected", 100, 200, 7.6, 0,
       pages + "the projection has not been worked out for the design as it stands. Calculate brings them back."},
      {"no analysis", 0, 0, 7.6, 0,
       pages + "the design has no analysis with calcium and bicarbonate to project. Enter it in Raw Water and "
               "Calculate to bring them back."},
      {"refused by Calculate", 100, 50, 2.5, 0,
       pages + "Calculate refuses the analysis, whose bicarbonate and pH do not belong together. Correct them in "
               "Raw Water and Calculate to bring them back."},
  };
  for (const Case& c : cases) {
    ProjectState s = Example();
    s.RawAnalysis[Ca] = c.calcium;
    s.RawAnalysis[HCO3] = c.bicarbonate;
    s.FeedPh = c.feedPh;
    s.ProjectionDone = c.projectionDone;
    // An empty std::optional equals only another empty one, so the projected case checks that no
    // note is returned at all.
    EXPECT_EQ(ProjectionPagesNote(s), c.note) << c.what;
  }

  const std::string again = "confirm the quotation enquiry again in the Chemical Usage Summary.";
  ProjectState s = Example();
  s.ProjectionDone = 1;
  s.EnquiryMode = 1;
  s.EnquiryQty[EnqAntiscalant] = 4;
  // This records the basis the enquiry was confirmed for, so each change below departs from it in
  // one respect only.
  s.EnquiryConfirmedFor = EnquiryBasis(s, Tables());
  const std::pair<std::function<void(ProjectState&)>, std::string> notes[] = {
      {[](ProjectState& d) { d.EnquiryConfirmedFor.clear(); },
       "The enquiry has not been checked against this design: " + again},
      {[](ProjectState& d) { d.UnitSystem = UnitsUS; }, "The enquiry was confirmed in the other units: " + again},
      {[](ProjectState& d) { d.CoagulantProduct = 3; }, "The design's chemicals have changed: " + again},
      {[](ProjectState& d) { d.ProjectionDone = 0; },
       "Left out until the projection is worked out, as the antiscalant ordered depends on it: Calculate brings "
       "it back."},
      {[](ProjectState& d) { d.PermeateFlow = 90; }, "The design's chemical usage has changed: " + again},
  };
  // Each entry copies the confirmed state and changes one thing. It expects the enquiry to need
  // confirming and the note to name that thing. A projection that is not done gets a note of its
  // own instead of the confirm-again ending.
  for (const auto& [change, note] : notes) {
    ProjectState d = s;
    change(d);
    EXPECT_EQ(SettleEnquiry(d, Tables()), EnquiryFit::NeedsConfirming) << note;
    EXPECT_EQ(QuotationNote(d, Tables()), note);
  }
}

TEST(PageFrame, DateAndProjectDetails) {
  // Day and minute are padded to two digits and the hour is not; two blanks separate the date from
  // the time.
  EXPECT_EQ(ReportDateText(2026, 12, 4, 9, 5), "04-Dec-2026  9:05");
  EXPECT_EQ(ReportDateText(2027, 1, 31, 23, 59), "31-Jan-2027  23:59");

  struct Case {
    double flow;
    int unit, trains;
    std::string line;
  } cases[] = {
      {100, 1, 1, "Permeate Flowrate:\t\t100m3/hour\r"},
      {100, 1, 3, "Permeate Flowrate:\t\t100m3/hour  This is split into 3 trains of 33.3m3/hour\r"},
      {1000, 4, 4, "Permeate Flowrate:\t\t1000USGPD  This is split into 4 trains of 250.0USGPD\r"},
      {12.5, 2, 0, "Permeate Flowrate:\t\t12.5m3/day\r"},
  };
  // Three trains of 100 give 33.3, with one decimal, and four trains of 1000 give 250.0. A train
  // count of 0 or 1 prints no split.
  for (const Case& c : cases) {
    ProjectState s = Example();
    s.PermeateFlow = c.flow;
    s.FlowUnit = static_cast<int16_t>(c.unit);
    s.TrainCount = static_cast<int16_t>(c.trains);
    s.PlantName = "Riverside";
    const auto lines = ProjectDetailsLines(s);
    // There are always four lines, each ending in \r: project, flow, recovery and a blank line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Project:\t\t\tRiverside\r");
    EXPECT_EQ(lines[1], c.line);
    EXPECT_EQ(lines[2], "System Recovery:\t\t75%\r");
    EXPECT_EQ(lines[3], "\r");
  }
}

TEST(ProjectionPage, ProductFiguresAndTheirTexts) {
  BuiltinTables t;
  t.AntiscalantName[5] = "Tarox 2500";
  t.AntiscalantSG[5] = 1.15;

  ProjectState s = Example();
  // 3 mg/l on a feed of 100 / 0.75 = 133.3 m3/hour is 400 g/hour. That matches a productRate of
  // 0.4 and a dailyProduct of 0.4 x 24 = 9.6.
  const ProductFigures f = ComputeProductFigures(s, t);
  EXPECT_TRUE(f.workable);
  EXPECT_DOUBLE_EQ(f.feedDose, 3.0);
  EXPECT_NEAR(f.productRate, 0.4, 1e-12);
  EXPECT_NEAR(f.dailyProduct, 9.6, 1e-12);

  std::string metric = Joined(ProductChoiceTexts(s, t));
  EXPECT_TRUE(Has(metric, "Tarox Choice:\t\t\tTarox 2500\t\t\tDosed Solution Strength:  100%\r"));
  // The pump rate of 0.35 l/hour is 0.4 kg/hour of neat product divided by its specific gravity of
  // 1.15.
  EXPECT_TRUE(Has(metric, "Dosage:\t\t\t3.00mg/l\t\t\tPump Rate:\t0.35 l/hour\r"));
  EXPECT_TRUE(Has(metric, "Usage:\t\t\t9.60 kg per day\r"));

  ProjectState us = Example();
  us.Region = kRegionAmerica;
  us.UnitSystem = UnitsUS;
  const std::string usText = Joined(ProductChoiceTexts(us, t));
  // In US units, 0.348 l/hour over a day is 8.35 l, printed as 2.20 USGPD, and 9.6 kg a day prints
  // as 21.12 lb.
  EXPECT_TRUE(Has(usText, "Pump Rate:\t2.20USGPD\r"));
  EXPECT_TRUE(Has(usText, "Usage:\t\t\t21.12 lb per day\r"));

  // Two trains, one pump per train (with or without a common tank).
  for (int arr : {0, 2}) {
    for (int units : {UnitsMetric, UnitsUS}) {
      ProjectState x = units == UnitsMetric ? Example() : us;
      x.TrainCount = 2;
      x.DosingArrangement[ArrAntiscalant] = static_cast<int16_t>(arr);
      const std::string txt = Joined(ProductChoiceTexts(x, t));
      // Two trains halve the single pump's rate: 0.35 becomes 0.17 l/hour, and 2.20 becomes 1.10
      // USGPD.
      EXPECT_TRUE(Has(txt, units == UnitsMetric
                               ? "With 2 trains, each pump will deliver 0.17l/hour\r"
                               : "With 2 trains, each pump will deliver 1.10USGPD\r"))
          << txt;
    }
  }
}

// A product code names one product on the projection page, the dosing and
// usage summaries alike, or none: a code between two products names neither.
TEST(ProjectionPage, AProductCodeNamesTheSameProductOnEveryPage) {
  const struct {
    double code;
    int product;
  } cases[] = {{3, 3}, {2.7, 0}, {2.5, 0}, {0, 0}, {10, 0}};
  for (const auto& c : cases) {
    ProjectState s = Example();
    s.ProjectionDone = 1;
    s.AntiscalantProduct = c.code;
    // Every product gets a dose at recovery 75, so only the code decides whether a product is
    // named.
    for (int p = 1; p <= kProductCount; ++p) s.AntiscalantDose(75, p) = 12;
    const bool named = c.product != 0;
    const std::string name = named ? Tables().AntiscalantName[c.product] : "";
    EXPECT_EQ(AntiscalantFeedDose(s).product, c.product) << c.code;
    EXPECT_EQ(AntiscalantFeedDose(s).valid, named) << c.code;
    EXPECT_EQ(AntiscalantProductCell(s), name) << c.code;
    EXPECT_EQ(ComputeProductFigures(s, Tables()).workable, named) << c.code;
    // Every view must agree: the feed dose, the product cell, the figures and the usage summary.
    // Where no product is named, the usage summary prints "Not Calculated".
    EXPECT_EQ(ComputeUsage(s, Tables()).antiscalant.product.text, named ? name : "Not Calculated")
        << c.code;
  }
}

TEST(ProjectionPage, UnworkableDosesAndRecoveriesPrintXX) {
  BuiltinTables t;
  t.AntiscalantName[5] = "Tarox 2500";
  t.AntiscalantSG[5] = 1.15;
  struct Case {
    double level, recovery;
    bool workable;
  } cases[] = {
      {99, 75, true},    {99.5, 75, true},  {499, 75, true}, {999, 75, false}, {1500, 75, false},
      {12, 0, false},    {12, -5, false},   {12, 100, false},
  };
  // The cases put the last workable level somewhere between 499 and 999. Recoveries of 0, -5 and
  // 100 are never workable.
  for (const Case& c : cases) {
    ProjectState s = Example();
    s.Recovery = c.recovery;
    // RecoveryRow maps the case's recovery to a row of the dose table, so the level sits where the
    // figures will look for it.
    s.AntiscalantDose(RecoveryRow(c.recovery), 5) = c.level;
    s.DosingArrangement[ArrAntiscalant] = 1;
    s.PumpCount[PumpAntiscalant] = 2;
    const ProductFigures f = ComputeProductFigures(s, t);
    EXPECT_EQ(f.workable, c.workable) << c.level << " " << c.recovery;
    const std::string txt = Joined(ProductChoiceTexts(s, t));
    if (c.workable) {
      // At recovery 75 the feed dose is a quarter of the concentrate level, so 99 prints as
      // 24.75mg/l.
      EXPECT_TRUE(Has(txt, FormatNumber(c.level / 4, "0.00") + "mg/l")) << txt;
    } else {
      // An unworkable case prints XX for the dosage and zero for every rate, never a nan or inf
      // from a division.
      EXPECT_TRUE(Has(txt, "Dosage:\t\t\tXX mg/l\t\t\t")) << txt;
      EXPECT_TRUE(Has(txt, "Pump Rate:\t0.00 l/hour"));
      EXPECT_TRUE(Has(txt, "Usage:\t\t\t0.00 kg per day"));
      EXPECT_TRUE(Has(txt, "each pump will deliver 0.00l/hour"));
      EXPECT_FALSE(Has(txt, "nan"));
      EXPECT_FALSE(Has(txt, "inf"));
    }
  }
}

TEST(ProjectionPage, CommonDosingSetLines) {
  BuiltinTables t;
  t.AntiscalantName[5] = "Tarox 2500";
  t.AntiscalantSG[5] = 1.15;
  ProjectState s = Example();
  s.DosingArrangement[ArrAntiscalant] = 1;

  s.PumpCount[PumpAntiscalant] = 1;
  std::string one = Joined(ProductChoiceTexts(s, t));
  // With one pump in a common set, both single-train lines give the whole rate of 0.35 l/hour, and
  // the all-trains line is not printed.
  EXPECT_TRUE(Has(one, "comprising of one pump.\r"));
  EXPECT_FALSE(Has(one, "all trains operating"));
  EXPECT_TRUE(Has(one, "With all pumps and one train operating each pump will deliver 0.35l/hour\r"));
  EXPECT_TRUE(Has(one, "With one pump and one train operating each pump will deliver 0.35l/hour\r"));

  // Three pumps and two trains: all pumps, one train = S / 6.
  s.PumpCount[PumpAntiscalant] = 3;
  s.TrainCount = 2;
  std::string three = Joined(ProductChoiceTexts(s, t));
  // Three pumps share the full rate: 0.348 / 3 = 0.12. With one of two trains running, the rate
  // halves again to 0.06.
  EXPECT_TRUE(Has(three, "With three pumps and all trains operating, each pump will deliver 0.12l/hour\r"));
  EXPECT_TRUE(Has(three, "With all pumps and one train operating each pump will deliver 0.06l/hour\r"));

  // A pump count below 1 counts as one pump: no division by zero.
  s.PumpCount[PumpAntiscalant] = 0;
  // The pump count of 0 is read as one pump, and two trains are still set, so one train gives
  // 0.348 / 2 = 0.17.
  std::string zero = Joined(ProductChoiceTexts(s, t));
  EXPECT_TRUE(Has(zero, "comprising of one pump.\r"));
  EXPECT_TRUE(Has(zero, "With all pumps and one train operating each pump will deliver 0.17l/hour\r"));
}

TEST(ProjectionPage, AnalysisParagraphTableAndPh) {
  ProjectState s = Example();
  s.MembraneType = 0;
  // Membrane types 0 and 4 select different membrane sentences. A fixed concentrate replaces the
  // membrane sentence with one saying the analysis was entered by hand.
  std::string para = AnalysisParagraph(s);
  EXPECT_TRUE(Has(para, "typical rejections of a High Rejectin Seawater membrane\r"));
  s.MembraneType = 4;
  EXPECT_TRUE(Has(AnalysisParagraph(s), "a Low Rejection polyamide membrane.\r"));
  s.BrineFixed = 1;
  para = AnalysisParagraph(s);
  EXPECT_TRUE(Has(para, "balance the analysis. The concentrate analysis has been manually input.\r"));
  EXPECT_FALSE(Has(para, "membrane"));

  s.RawAnalysis[Na] = 10;
  s.RawAnalysis[SiO2] = 20;
  s.BrineAnalysis[PO4] = 1.234;
  s.FeedPh = 7.5;
  s.DosedPh = 6.9;          // the user's target
  s.AdjustedFeedPh = 6.85;  // handed over by the projection: the report prints it
  s.PhByRecovery[75] = 8.123;
  // The rows are a header, the 16 ions in the order below, TDS in row 17 and pH in row 18.
  const auto rows = AnalysisTableRows(s);
  ASSERT_EQ(rows.size(), 19u);
  EXPECT_EQ(rows[0], (std::array<std::string, 5>{"Ion", "Feed Water", "Adjusted Feed", "Concentrate", " "}));
  const char* order[] = {"Sodium", "Potassium", "Calcium", "Magnesium", "Iron", "Manganese",
                         "Barium", "Strontium", "Aluminium", "Chloride", "Sulfate", "Bicarbonate",
                         "Nitrate", "Fluoride", "Phosphate", "Silica"};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(rows[i + 1][0], order[i]);
    EXPECT_EQ(rows[i + 1][4], "mg/l");
  }
  // Values print with two decimals. 10 shows as 10.00, phosphate in row 15 rounds 1.234 to 1.23,
  // and TDS sums the feed ions: 10 + 20 = 30.00.
  EXPECT_EQ(rows[1][1], "10.00");
  EXPECT_EQ(rows[15][3], "1.23");
  EXPECT_EQ(rows[17][0], "TDS");
  EXPECT_EQ(rows[17][1], "30.00");
  // The adjusted column prints AdjustedFeedPh (6.85), not the target of 6.9. The concentrate pH is
  // the recovery-75 entry, 8.123, shown as 8.12.
  EXPECT_EQ(rows[18], (std::array<std::string, 5>{"pH", "7.50", "6.85", "8.12", " "}));
  // As text, a row is a layout prefix followed by its cells joined by | and ended by a semicolon.
  EXPECT_EQ(AnalysisTableRowText(rows[18]), "<2000|>+2200|>+2200|>2200|<2200;pH|7.50|6.85|8.12| ;");

  struct Ph {
    int corr, acid;
    double dose;
    std::optional<std::string> text;
  } phs[] = {
      {0, 1, 51, std::nullopt},
      {1, 1, 51, "Chemical choice:\t\tSulfuric acid\rDosage:\t\t\t51.00ppm 100% H2SO4"},
      {1, 2, 13.7, "Chemical choice:\t\tHydrochloric acid\rDosage:\t\t\t13.70ppm 100% HCl"},
      {2, 0, 25, "Chemical choice:\t\tSodium hydroxide\rDosage:\t\t\t25.00ppm 100% NaOH"},
      {1, 3, 25, "Chemical choice:\t\tDosage:\t\t\t"},
  };
  // Correction 0 gives no text. Correction 1 names the acid by its type. Correction 2 names sodium
  // hydroxide whatever the acid type. Acid type 3 leaves both the choice and the dose blank.
  for (const Ph& c : phs) {
    s.PhCorrection = c.corr;
    s.AcidType = c.acid;
    s.PhChemicalDose = c.dose;
    EXPECT_EQ(PhCorrectionText(s), c.text);
  }
}

namespace {

// A concentrate for the scaling-potential page: product 5 at recovery 75.
ProjectState ScalingExample() {
  // These are concentrate figures at recovery 75, the row that Example's dose uses, with a silica
  // limit of 140 for the silica sentence.
  ProjectState s = Example();
  s.BrineTDS = 5000;
  s.TemperatureC = 25;
  s.PhByRecovery[75] = 7.8;
  s.IonicStrength[75] = 0.08;
  s.BrineAnalysis[Ca] = 400;
  s.BrineAnalysis[HCO3] = 800;
  s.BrineAnalysis[SO4] = 1200;
  s.BrineAnalysis[SiO2] = 60;
  s.ScalingLimit(75, SiSiO2) = 140;
  return s;
}

// Throwing makes a missing heading fail the test with its name, instead of reading past the end of
// the list.
const ScalingSection& Find(const std::vector<ScalingSection>& v, const std::string& heading) {
  for (const auto& x : v)
    if (x.heading == heading) return x;
  throw std::runtime_error("no section " + heading);
}

}  // namespace

TEST(ScalingPotentialPage, SectionsInOrderWithTheirVerdictForms) {
  const BuiltinTables& t = Tables();
  ProjectState s = ScalingExample();
  s.RawAnalysis[Ba] = 0.05;
  s.RawAnalysis[Sr] = 1;
  s.RawAnalysis[F] = 0.5;
  s.RawAnalysis[PO4] = 0.2;
  // This is a reference into the state's own copy, so the limits read here are the ones
  // ScalingPotentialSections compares against.
  auto& a = s.AntiscalantData;
  // Each index: one value below its limit, one equal to it (outside).
  struct V {
    int index;
    double value;
    bool within;
    bool plural;
    const char* heading;
  } vs[] = {
      {SiCcpp, a(5, SiCcpp, TermHighest) - 1, true, true, "Calcium Carbonate Precipitation Potential (CCPP)"},
      {SiCaSO4, a(5, SiCaSO4, TermHighest), false, true, "Calcium Sulfate"},
      {SiBaSO4, a(5, SiBaSO4, TermHighest) / 2, true, true, "Barium Sulfate"},
      {SiSrSO4, a(5, SiSrSO4, TermHighest), false, false, "Strontium Sulfate"},
      {SiCaF2, a(5, SiCaF2, TermHighest) / 2, true, false, "Calcium Fluoride"},
      {SiCaPO4, a(5, SiCaPO4, TermHighest) + 1, false, false, "Calcium Phosphate"},
  };
  // Each value goes into the recovery-75 row for its index. Its verdict compares it with product
  // 5's highest value: below is within, and equal or above is outside.
  for (const V& v : vs) s.ScalingValue(75, v.index) = v.value;
  const auto secs = ScalingPotentialSections(s, t);
  const char* headings[] = {"Langelier Saturation Index (LSI)",
                            "Calcium Carbonate Precipitation Potential (CCPP)",
                            "Calcium Sulfate", "Barium Sulfate", "Strontium Sulfate",
                            "Calcium Fluoride", "Silica", "Magnesium Hydroxide", "Calcium Phosphate"};
  // There are nine headings in a fixed order: LSI first, silica seventh and magnesium hydroxide
  // eighth.
  ASSERT_EQ(secs.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(secs[i].heading, headings[i]);
  const std::string name = t.AntiscalantName[5];
  for (const V& v : vs) {
    // Three indices use "limits" and three use "limit"; each verdict ends with two \r.
    const std::string verdict = std::string("This is ") + (v.within ? "within" : "outside") +
                                (v.plural ? " the limits of " : " the limit of ") + name + "\r\r";
    EXPECT_TRUE(Has(Find(secs, v.heading).body, verdict)) << v.heading << ": " << Find(secs, v.heading).body;
  }
  EXPECT_TRUE(Has(secs[0].body, "The reject stream has a LSI of "));
  EXPECT_TRUE(Has(secs[0].body, name + " has a limit of "));
  // Silica: a solubility sentence for every product but 4.
  EXPECT_EQ(secs[6].body,
            "The reject stream has a Silica level of 60.00mg/l.\rSilica has a solubility of 140.0mg/l "
            "at this temperature and brine pH.\r\r");
  // Product 4, with its own dose and a silica highest value of 240, turns the silica section into
  // a verdict, and 60 is within it.
  s.AntiscalantProduct = 4;
  s.AntiscalantDose(75, 4) = 10;
  s.AntiscalantData(4, SiSiO2, TermHighest) = 240;
  s.ScalingValue(75, SiSiO2) = 60;
  EXPECT_TRUE(Has(ScalingPotentialSections(s, t)[6].body, "This is within the limit of " + t.AntiscalantName[4]));
  // CCPP as a whole number touching "mg/l.".
  s.ScalingValue(75, SiCcpp) = 12.6;
  // 12.6 rounds to 13, printed with no decimals.
  EXPECT_TRUE(Has(ScalingPotentialSections(s, t)[1].body, "a CCPP of 13mg/l.\r"));
}

TEST(ScalingPotentialPage, IndexNameFollowsTheConcentrateSolids) {
  ProjectState s = ScalingExample();
  // A total of exactly 10000 still names the LSI. Only a total above 10000, such as 10000.5, names
  // the S&DI.
  for (double tds : {10000.0, 10000.5}) {
    s.BrineTDS = tds;
    const auto secs = ScalingPotentialSections(s, Tables());
    const bool sdi = tds > 10000;
    EXPECT_EQ(secs[0].heading, sdi ? "Stiff and Davies Index (S&DI)" : "Langelier Saturation Index (LSI)");
    EXPECT_TRUE(Has(secs[0].body, sdi ? "has a S&DI of " : "has a LSI of "));
  }
}

TEST(ScalingPotentialPage, ToleratedLevels) {
  // Saturations stay between 1 and the product's highest value.
  EXPECT_DOUBLE_EQ(ToleratedBariumSaturation(999, 2, 0.5, 80), 80);
  // Each result is held between 1 and the last argument: 999 is capped at 80, 0.1 is raised to 1,
  // and 8 gives 16, which lies inside both bounds.
  EXPECT_DOUBLE_EQ(ToleratedBariumSaturation(0.1, 2, 0.5, 80), 1);
  EXPECT_DOUBLE_EQ(ToleratedBariumSaturation(8, 2, 0.5, 80), 16);
  EXPECT_DOUBLE_EQ(ToleratedStrontiumSaturation(999, 1, 0.1, 12), 12);
  EXPECT_DOUBLE_EQ(ToleratedStrontiumSaturation(0.5, 1, 0.1, 12), 1);  // ln < 0
  EXPECT_DOUBLE_EQ(ToleratedStrontiumSaturation(0, 1, 0.1, 12), 1);

  const BuiltinTables& t = Tables();
  ProjectState s = ScalingExample();
  ToleratedLevels lv = ComputeToleratedLevels(s, t);
  // All four levels exist for the example concentrate, which holds both calcium and sulphate.
  ASSERT_TRUE(lv.barium && lv.strontium && lv.fluoride && lv.phosphate);
  EXPECT_GT(*lv.barium, 0);
  EXPECT_GT(*lv.strontium, 0);
  EXPECT_GT(*lv.fluoride, 0);
  EXPECT_GT(*lv.phosphate, 0);
  // A dose of 999 never raises the barium or strontium level past the cap.
  s.AntiscalantDose(75, 5) = 999;
  ToleratedLevels capped = ComputeToleratedLevels(s, t);
  // The ionic strength and the sulphate in mol/l, 1200 / (1000 x ion weight), build the expected
  // barium level, with the saturation held at the product's highest value.
  const double I = 0.08, so4 = 1200 / (1000 * t.IonWeight[SO4]);
  EXPECT_NEAR(*capped.barium,
              1000 * t.IonWeight[Ba] * 6.89e-9 * std::pow(I, 0.86) *
                  s.AntiscalantData(5, SiBaSO4, TermHighest) / so4 / 4,
              1e-9);
  // A feed holding none of them prints four levels, with their decimals.
  const auto secs = ScalingPotentialSections(ScalingExample(), t);
  EXPECT_TRUE(Has(secs[3].body, "No Barium was included in the feed water analysis.\rAt these design conditions and product dose, "));
  // Barium prints with three decimals; the other three levels print with one.
  EXPECT_TRUE(Has(secs[3].body, FormatNumber(*lv.barium, "0.000") + "mg/l of barium could be tolerated\r\r"));
  EXPECT_TRUE(Has(secs[4].body, FormatNumber(*lv.strontium, "0.0") + "mg/l of strontium"));
  EXPECT_TRUE(Has(secs[5].body, FormatNumber(*lv.fluoride, "0.0") + "mg/l of fluoride"));
  EXPECT_TRUE(Has(secs[8].body, FormatNumber(*lv.phosphate, "0.0") + "mg/l of phosphate"));

  // No sulphate: barium and strontium n/a; no calcium: fluoride and
  // phosphate n/a. Nothing prints nan or inf.
  ProjectState noSo4 = ScalingExample();
  noSo4.BrineAnalysis[SO4] = 0;
  ProjectState noCa = ScalingExample();
  noCa.BrineAnalysis[Ca] = 0;
  // Sulphate gates barium and strontium, and calcium gates fluoride and phosphate. A missing level
  // prints as n/a.
  lv = ComputeToleratedLevels(noSo4, t);
  EXPECT_FALSE(lv.barium || lv.strontium);
  EXPECT_TRUE(lv.fluoride && lv.phosphate);
  lv = ComputeToleratedLevels(noCa, t);
  EXPECT_TRUE(lv.barium && lv.strontium);
  EXPECT_FALSE(lv.fluoride || lv.phosphate);
  for (const ProjectState& x : {noSo4, noCa}) {
    std::string all;
    for (const auto& sec : ScalingPotentialSections(x, t)) all += sec.body;
    EXPECT_FALSE(Has(all, "nan"));
    EXPECT_FALSE(Has(all, "inf"));
  }
  // An ionic strength the solubility products have no value for gives no
  // barium, strontium or fluoride level either.
  for (double I : {-0.01, std::nan("")}) {
    // An ionic strength of -0.01 and one of NaN both give no barium, strontium or fluoride level.
    ProjectState x = ScalingExample();
    x.IonicStrength[75] = I;
    lv = ComputeToleratedLevels(x, t);
    EXPECT_FALSE(lv.barium || lv.strontium || lv.fluoride) << I;
  }
  EXPECT_TRUE(Has(ScalingPotentialSections(noCa, t)[8].body, "dose, n/a mg/l of phosphate"));
  EXPECT_TRUE(Has(ScalingPotentialSections(noSo4, t)[3].body, "dose, n/a mg/l of barium"));

  // A phosphate search that cannot end (the concentrate's pH below every
  // trial's) stops after its bound and prints n/a.
  ProjectState acid = ScalingExample();
  // A pH of 0 lies below every trial pH, so the search stops at its bound and gives no level.
  acid.PhByRecovery[75] = 0;
  EXPECT_FALSE(ComputeToleratedLevels(acid, t).phosphate);
}

TEST(PdfExport, ProposedFileName) {
  // A taken name gets 1, then 2. Windows separators are kept. Any extension, html included,
  // becomes pdf. A design with no file, empty or "Unknown", goes to the default folder under its
  // title, or as Unknown when the title is blank.
  std::set<std::string> taken;
  // A path counts as taken when it is in the case's set, so the numbering is tested without
  // touching a disk.
  auto exists = [&](const std::string& p) { return taken.count(p) > 0; };
  struct Case {
    std::string project, title;
    std::set<std::string> taken;
    std::string expect;
  } cases[] = {
      {"/home/u/Designs/plant.scl", "Riverside", {}, "/home/u/Designs/plant.pdf"},
      {"/home/u/Designs/plant.scl", "", {"/home/u/Designs/plant.pdf", "/home/u/Designs/plant1.pdf"},
       "/home/u/Designs/plant2.pdf"},
      {"C:\\Designs\\plant.scl", "", {}, "C:\\Designs\\plant.pdf"},
      {"C:\\Designs\\plant.scl", "", {"C:\\Designs\\plant.pdf"}, "C:\\Designs\\plant1.pdf"},
      {"/home/u/web/plant.html", "", {}, "/home/u/web/plant.pdf"},
      {"Unknown", "", {}, "/home/u/Documents/Unknown.pdf"},
      // The start-up design has no file yet either.
      {"Unknown.scl", "Riverside", {}, "/home/u/Documents/Riverside.pdf"},
      // A name's bytes, its number included, stay within what a disk takes.
      {"/p/" + std::string(250, 'x') + ".scl", "", {}, "/p/" + std::string(250, 'x') + ".pdf"},
      {"/p/" + std::string(252, 'x') + ".scl", "", {"/p/" + std::string(251, 'x') + ".pdf"},
       "/p/" + std::string(250, 'x') + "1.pdf"},
      {"/p/" + std::string(250, 'x') + "\xC3\xA9.scl", "", {}, "/p/" + std::string(250, 'x') + ".pdf"},
      {"", " \t ", {"/home/u/Documents/Unknown.pdf"}, "/home/u/Documents/Unknown1.pdf"},
      {"/home/u/a.b/plant", "", {}, "/home/u/a.b/plant.pdf"},
      // A design not saved yet goes by its title.
      {"Unknown", "Riverside RO", {}, "/home/u/Documents/Riverside RO.pdf"},
      {"", "Riverside RO", {"/home/u/Documents/Riverside RO.pdf"},
       "/home/u/Documents/Riverside RO1.pdf"},
      {"Unknown", "../../etc/passwd", {}, "/home/u/Documents/etc passwd.pdf"},
  };
  for (const Case& c : cases) {
    taken = c.taken;
    // The whole file name stays within 255 bytes. 250 x plus ".pdf" fits. 252 x is cut to 251;
    // when that name is taken, it becomes 250 x plus "1". A two-byte character after 250 x would
    // make 256 bytes, so it is dropped whole. A dot inside a folder name is not an extension.
    // "../../etc/passwd" loses its separators and leading dots.
    EXPECT_EQ(ProposePdfPath(c.project, c.title, "/home/u/Documents", exists), c.expect)
        << c.project << " / " << c.title;
  }
}

TEST(PdfExport, TitleMadeAFileName) {
  // 80 one-byte characters, the longest title that is kept whole.
  const std::string eighty(80, 'x');
  // Forbidden and control characters become blanks, runs of blanks collapse, and dots and blanks
  // at the ends are removed. So "Stage 1/2: ..." becomes "Stage 1 2 North A B a b".
  struct Case {
    std::string title, expect;
  } cases[] = {
      {"Riverside RO Plant", "Riverside RO Plant"},
      // Characters some file system refuses, control characters, runs of blanks.
      {"Stage 1/2: \"North\" <A|B> a\\b*?", "Stage 1 2 North A B a b"},
      {"Two\r\nlines\tand\x7f tabs", "Two lines and tabs"},
      // Nothing at the ends that hides or loses the file.
      {"  ..hidden plant.. ", "hidden plant"},
      {"...", ""},
      {"/:*", ""},
      // Letters of every script stay.
      {"Usine d'eau — été 2026", "Usine d'eau — été 2026"},
      {"海水淡化プラント", "海水淡化プラント"},
      // At most 80 characters, after a whole word; a word longer than that is cut.
      {std::string(70, 'a') + " bbbbbbbbbbbbbbbbbbbb", std::string(70, 'a')},
      {eighty + "yyy", eighty},
      {std::string(78, 'a') + " b", std::string(78, 'a') + " b"},
      {std::string(78, 'e') + "éé", std::string(78, 'e') + "éé"},
      {std::string(79, 'e') + "éé", std::string(79, 'e') + "é"},
      // And at most 240 bytes: 80 characters of four bytes are cut after the
      // last whole word within them.
      {[] {
         // Sixteen words of four four-byte characters, each followed by a blank, make 80
         // characters but 16 x 17 = 272 bytes.
         std::string t;
         for (int w = 0; w < 16; ++w) t += "\xF0\x9F\x8C\x8A\xF0\x9F\x8C\x8A\xF0\x9F\x8C\x8A\xF0\x9F\x8C\x8A ";
         return t;
       }(),
       [] {
         std::string t;
         // Fourteen words joined by single blanks make 14 x 16 + 13 = 237 bytes; a fifteenth word
         // would make 254, over 240.
         for (int w = 0; w < 14; ++w) t += (w ? " " : "") + std::string("\xF0\x9F\x8C\x8A\xF0\x9F\x8C\x8A\xF0\x9F\x8C\x8A\xF0\x9F\x8C\x8A");
         return t;
       }()},
      // The names kept for devices.
      {"con", "con_"},
      {"NUL.plant", "NUL_.plant"},
      {"com7", "com7_"},
      {"Console", "Console"},
      {"COM0", "COM0"},
  };
  // A 91-character title is cut after its 70 a, and 83 x with no blank are cut at 80. Length
  // counts characters, not bytes, so 78 e plus two multibyte characters is kept and 79 e plus two
  // loses one. Con, com7 and NUL before an extension gain an underscore; Console and COM0 do not.
  for (const Case& c : cases) EXPECT_EQ(FileNameFromTitle(c.title), c.expect) << c.title;
}

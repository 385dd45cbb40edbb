// One quantity, one answer: every place that shows a chemical's figure gives
// the same figure, a chemical that is not dosed shows no dose, and no text
// runs a unit into "n/a" or two texts into each other. Each row is a design
// and the text that one place shows for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/enums.h"
#include "core/numtext.h"
#include "core/state.h"
#include "core/tables.h"
#include "dosing/biocide_model.h"
#include "dosing/coagulant_model.h"
#include "support/start_design.h"
#include "dosing/dechlor_model.h"
#include "dosing/dosing_sets.h"
#include "dosing/usage.h"
#include "example_waters.h"
#include "projection/projection.h"
#include "projection/projection_display.h"
#include "report/dosing_pump_block_model.h"
#include "report/graph_model.h"
#include "report/report_model.h"
#include "report/summary_model.h"

using namespace scl;
using namespace scl::report;

namespace {

constexpr double kM3h = 1.0;  // the plant's flow unit is m3/hour

// 100 m3/hour at 75 % recovery, metric, "Per Month".
ProjectState Plant(int unitSystem = UnitsMetric) {
  ProjectState s;
  s.UnitSystem = static_cast<int16_t>(unitSystem);
  s.Region = unitSystem == UnitsUS ? kRegionAmerica : kRegionEurope;
  ApplyStartupValues(s);
  s.FlowUnit = FlowM3PerHour;
  return s;
}

std::string Block(const ProjectState& s, const char* title) {
  for (const SummaryBlock& b : SummaryBlocks(s, Tables()))
    if (b.title == title) return b.body;
  return "(no block)";
}

std::string TableRow(const ProjectState& s, const std::string& chemical) {
  ProjectState asked = s;
  asked.EnquiryQty[EnqAntiscalant] = 1;  // the table is printed once anything is asked for
  const auto rows = ConsumptionTableRows(asked, Tables());
  if (rows)
    for (const std::string& r : *rows)
      if (r.find(";" + chemical + "|") != std::string::npos) return r.substr(r.find(';') + 1);
  return "(no row)";
}

// The part of `text` from `from` on, `length` characters, or "(missing)".
std::string Around(const std::string& text, const std::string& from, size_t length) {
  const size_t at = text.find(from);
  return at == std::string::npos ? "(missing: " + from + ")" : text.substr(at, length);
}

// Floccor 6500 (specific gravity 1.47) at 2, 4 and 8 mg/l from a 50 % tank.
ProjectState Floccor6500(int unitSystem) {
  ProjectState s = Plant(unitSystem);
  s.CoagulantProduct = 3;
  s.CoagulantDose[1] = 2;
  s.CoagulantDose[2] = 4;
  s.CoagulantDose[3] = 8;
  s.CoagulantTankConc = 50;
  return s;
}

// The coagulant window's three rates, the dosing summary's plant flows at
// each dose and the report's pump-rate cells.
std::string CoagulantRatesEverywhere(int unitSystem) {
  const ProjectState s = Floccor6500(unitSystem);
  const auto window = CoagulantRates(s, Tables(), 50).rates.value_or(std::array<std::string, 3>{});
  const CoagulantDosingSetResult summary = CoagulantDosingSet(s, kM3h, 50, 1);
  const CoagulantReport report = CoagulantReportFigures(s);
  std::string out = window[0] + " " + window[1] + " " + window[2] + " /";
  for (int c = 0; c < 3; ++c) out += " " + summary.flows[c][2];
  out += " /";
  for (int i = 1; i <= 3; ++i) {
    const std::string& row = report.tableRows[static_cast<size_t>(i)];
    const size_t from = row.find("mg/l|") + 5;
    out += " " + row.substr(from, row.find('|', from) - from);
  }
  return out;
}

// The biocide window's rate line, the dosing summary's plant rate and pump
// rating of a set per train, the report's pump rate and its design line.
std::string BiocideRatesEverywhere(int unitSystem, int product, int dose) {
  ProjectState s = Plant(unitSystem);
  s.TrainCount = 2;
  s.BiocideProduct = product;
  s.BiocideDose = dose;
  const BiocideDosingSetResult summary = BiocideDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 1);
  const BiocideSectionText report = BiocideSectionTexts(s);
  PumpDesignInput in;
  in.rate = report.designRate.value_or(0);
  in.strength = report.strength;
  in.trains = 2;
  in.unitSystem = unitSystem;
  std::string line = BiocidePumpRateLine(s, std::to_string(dose));
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
  std::string rate = report.pumpRate;
  rate.erase(std::remove(rate.begin(), rate.end(), '\r'), rate.end());
  return line + " / " + summary.rateCell + " " + summary.lines.pumpLine + " / " + rate + " " +
         Around(PerTrainLine(in), "deliver ", 20);
}

// A soft water at 98 % whose product needs 100 mg/l in the concentrate: its
// minimum feed dose of 2 mg/l.
ProjectState Level100At98() {
  ProjectState s = Plant();
  s.ProjectionDone = 1;
  s.Recovery = 98;
  s.AntiscalantProduct = 1;
  s.AntiscalantTankConc = 100;
  s.AntiscalantDose(98, 1) = 100;
  return s;
}

// The feed-side cells of the projection's analysis tables: the three feed
// ionic strengths, the Raw CaSO4 cell and the Dosed CCPP cell.
std::string FeedSideCells(bool fixedConcentrate) {
  ProjectState s = testwaters::MakeState(testwaters::kBrackish);
  s.Recovery = 75;
  auto t = std::make_unique<ProjectionTables>();
  RunProjection(s, *t, std::nullopt);
  if (fixedConcentrate) {
    CopyDesignConcentrate(s, *t);
    s.BrineFixed = 1;
    RunProjection(s, *t, std::nullopt);
  }
  const AnalysisTables v = FillAnalysisTables(s, 75);
  return FormatNumber(v.ionicStrength[0], "0.000") + " " + FormatNumber(v.ionicStrength[1], "0.000") +
         " " + FormatNumber(v.ionicStrength[2], "0.000") + " " +
         FormatNumber(v.saturation[0][0], "0.00") + " " + FormatNumber(v.saturation[5][2], "0.0");
}

}  // namespace

TEST(OneAnswer, EveryPlaceGivesTheSameFigure) {
  struct Case {
    const char* what;
    std::function<std::string()> shown;
    std::string expected;
  };
  const Case cases[] = {
      // An intermittent biocide's daily average is never rounded before use.
      {"usage window and summary paragraph, biocide a year",
       [] {
         ProjectState s = Plant();
         test::PutKq20(s, 60, 14, 1);
         return ComputeUsage(s, Tables()).biocide.perYear + " / " +
                Around(Block(s, "Biocide"), "require ", 15);
       },
       "173.8kg / require 173.8kg"},
      {"small programme in the usage window",
       [] {
         ProjectState s = Plant();
         s.PermeateFlow = 10;
         test::PutKq20(s, 30, 1, 2);
         return ComputeUsage(s, Tables()).biocide.perYear;
       },
       "17.4kg"},
      {"small programme in the enquiry",
       [] {
         ProjectState s = Plant();
         s.PermeateFlow = 10;
         test::PutKq20(s, 30, 1, 2);
         EnquiryControls c;
         c.periodText = "52";
         c.periodUnit = 1;  // weeks
         c.packChosen[EnqBiocide] = 2;
         const EnquiryUpdate u = CalcEnquiryQuantities(c, ComputeUsage(s, Tables()).amounts, s, Tables());
         return u.quantityText[EnqBiocide].value_or("(none)");
       },
       "1"},
      {"biocide tank for 30 days of a small programme",
       [] {
         ProjectState s = Plant();
         s.PermeateFlow = 10;
         test::PutKq20(s, 3, 1, 2);
         return BiocideDosingSet(s, kM3h, ArrangePumpPerTrain, 100, 1).lines.capacity[2];
       },
       "0.1"},
      // One factor for Vodovizav 30, and the paragraph in the table's unit.
      {"dechlorination table beside the paragraph",
       [] {
         ProjectState s = Plant();
         s.DechlorProduct = 1;
         s.DechlorPoint = 1;
         return TableRow(s, "Dechlorination") + " / " + Around(Block(s, "Dechlorination"), "require ", 16);
       },
       "Dechlorination|Vodovizav 30|576.0|7008.0| ; / require 7008.0kg"},
      {"dechlorination paragraph in US units",
       [] {
         ProjectState s = Plant(UnitsUS);
         s.DechlorProduct = 1;
         s.DechlorPoint = 1;
         return Around(Block(s, "Dechlorination"), "require ", 17);
       },
       "require 15417.6lb"},
      // What is not dosed has no dose and no pump rate.
      {"no pH correction, an old acid dose",
       [] {
         ProjectState s = Plant();
         s.PhCorrection = 0;
         s.PhChemicalDose = 40;
         return PhCorrectionDosingSet(s, kM3h, 1, ArrangeSetPerTrain, 100, 1).rateCell;
       },
       "0.000l/hour"},
      {"no biocide, the dose of an earlier one",
       [] {
         ProjectState s = Plant();
         s.BiocideProduct = 0;
         s.BiocideDose = 50;
         const BiocideDosingSetResult b = BiocideDosingSet(s, kM3h, ArrangeSetPerTrain, 100, 1);
         return BiocideProductCell(s) + " / " + b.doseCell + " / " + b.rateCell;
       },
       "Not Selected / 0mg/l / 0.000l/hour"},
      {"no coagulant, the doses of an earlier one",
       [] {
         ProjectState s = Plant();
         s.CoagulantProduct = 0;
         s.CoagulantDose[2] = 2;
         s.CoagulantDose[3] = 4;
         return CoagulantDoseCell(s) + " / " + CoagulantDosingSet(s, kM3h, 100, 1).gridRate;
       },
       "0mg/l / 0.000l/hour"},
      // The coagulant section prints "n/a" where it has nothing to divide by.
      {"coagulant section, tank strength 0",
       [] {
         ProjectState s = Plant();
         s.CoagulantProduct = 1;
         s.CoagulantDose[1] = 2;
         s.CoagulantTankConc = 0;
         return CoagulantReportFigures(s).tableRows[1];
       },
       std::string(kCoagulantTableFormat) + " |2mg/l|n/a|6.59 kg/day| ;"},
      {"coagulant section, recovery 0",
       [] {
         ProjectState s = Plant();
         s.CoagulantProduct = 1;
         s.Recovery = 0;
         return Around(CoagulantReportFigures(s).opening, "The feed flow", 43);
       },
       "The feed flow rate to the RO system is n/a\r"},
      // The projection's feed-side cells describe the feed, also with a
      // fixed concentrate.
      {"feed-side cells with a fixed concentrate", [] { return FeedSideCells(true); },
       FeedSideCells(false)},
      // An intermittent programme without minutes or an interval doses nothing.
      {"summary, intermittent without an interval",
       [] {
         ProjectState s = Plant();
         test::PutKq20(s, 60, 0, 1);
         return Block(s, "Biocide");
       },
       "Biozan KQ20 has been selected for intermittent dosing, but no dosing time and interval "
       "have been set."},
      {"usage window, intermittent without minutes",
       [] {
         ProjectState s = Plant();
         test::PutKq20(s, 0, 14, 1);
         const OnlineRowView r = ComputeUsage(s, Tables()).biocide;
         return r.dose + "|" + r.perPeriod + "|" + r.perYear;
       },
       "n/a| | "},
      {"biocide tank without minutes",
       [] {
         ProjectState s = Plant();
         test::PutKq20(s, 0, 14, 1);
         return BiocideDosingSet(s, kM3h, ArrangePumpPerTrain, 100, 1).lines.capacity[0];
       },
       "n/a"},
      {"biocide section without an interval",
       [] {
         ProjectState s = Plant();
         test::PutKq20(s, 60, 0, 1);
         const BiocideSectionText t = BiocideSectionTexts(s);
         return Around(t.opening, "has been recommended.", 66) + "|" + t.usage;
       },
       "has been recommended.\rNo dosing time and interval have been set.\r\r|n/a\r\r"},
      // "n/a" stands alone, and joined texts keep a blank between them.
      {"dechlorination window without a recovery",
       [] {
         ProjectState s = Plant();
         s.Recovery = 0;
         return DechlorFlowText(s, kDechlorAfterFilters) + "|" +
                DechlorPumpRateText(s, DechlorRateInputs{});
       },
       "n/a|n/a"},
      {"dosing summary's feed flow without a recovery",
       [] {
         ProjectState s = Plant();
         s.Recovery = 0;
         s.TrainCount = 2;
         const DosingFlowLines l = MakeDosingFlowLines(s);
         return l.feed + "|" + l.feedPerTrain;
       },
       "Feed Flowrate - n/a|Feed Flowrate - n/a per train."},
      {"dechlorination section, US usage",
       [] {
         ProjectState s = Plant(UnitsUS);
         s.DechlorProduct = 1;
         return DechlorSectionTexts(s).usage;
       },
       "42.24 lb per day of Vodovizav 30.\r\r"},
      {"dechlorination section, before the filters",
       [] {
         ProjectState s = Plant();
         s.DechlorProduct = 1;
         s.DechlorPoint = 0;
         s.FilterLossPct = 3;
         return Around(DechlorSectionTexts(s).opening, "filters.", 14) + "|" +
                Around(DechlorSectionTexts(s).opening, "filters of", 13);
       },
       "filters. With |filters of 3%"},
      {"section labels and their texts",
       [] {
         ProjectState s = Plant();
         s.CoagulantProduct = 4;
         s.BiocideProduct = kBiocideMT2;
         s.WaterSourceIndex = 2;
         s.WaterSourceText = "Open Seawater";
         return CoagulantReportFigures(s).opening.substr(0, 61) + "|" +
                BiocideSectionTexts(s).opening.substr(0, 57);
       },
       "Water Source : Open Seawater\rCoagulant Selected: Floccor 6600|"
       "Water Source : Open Seawater\rBiocide Selected: Biozan MT2"},
      {"coagulant section, the flow after the filters",
       [] {
         ProjectState s = Plant();
         s.CoagulantProduct = 1;
         s.FilterLossPct = 3;
         return Around(CoagulantReportFigures(s).opening, "will be", 21);
       },
       "will be 137.33m3/hour"},
      // The report's pump rates are the windows' litres of solution, with the
      // product's specific gravity, and US rates use one factor, 24 x 0.264.
      {"coagulant rates: window, dosing summary, report", [] { return CoagulantRatesEverywhere(UnitsMetric); },
       "0.374 0.747 1.495 / 0.37 0.75 1.49 / 0.37 l/hour 0.75 l/hour 1.49 l/hour"},
      {"coagulant rates in US units", [] { return CoagulantRatesEverywhere(UnitsUS); },
       "2.368 4.735 9.471 / 2.37 4.74 9.47 / 2.37 USGPD 4.74 USGPD 9.47 USGPD"},
      {"biocide rates: window, dosing summary, report",
       [] { return BiocideRatesEverywhere(UnitsMetric, kBiocideKQ20, 50); },
       "Pump Rate:  5.43 l/hour / 5.429l/hour 2 dosing pumps each rated at 2.714l/hour / "
       "5.43 l/hour deliver 2.71l/hour\r"},
      {"biocide rates in US units", [] { return BiocideRatesEverywhere(UnitsUS, 1, 30); },
       "Pump Rate:22.04USGPD / 22.038USGPD 2 dosing pumps each rated at 11.019USGPD / "
       "22.04USGPD deliver 11.02USGPD\r"},
      // The pH correction's dose is already of the 100 % chemical.
      {"pH-correction dose: dosing summary and both report pages",
       [] {
         ProjectState s = Plant();
         s.PhCorrection = 1;
         s.AcidType = 1;
         s.PhChemicalDose = 37.2;
         return PhDoseCell(s) + " / " + Around(*PhCorrectionText(s), "Dosage:", 30) + " / " +
                Around(*AcidDosingText(s), "Dosage:", 30);
       },
       "37.2mg/l / Dosage:\t\t\t37.20ppm 100% H2SO4 / Dosage:\t\t\t37.20ppm 100% H2SO4"},
      {"caustic dose",
       [] {
         ProjectState s = Plant();
         s.PhCorrection = 2;
         s.PhChemicalDose = 5.4;
         return PhDoseCell(s) + " / " + Around(*PhCorrectionText(s), "Dosage:", 29);
       },
       "5.4mg/l / Dosage:\t\t\t5.40ppm 100% NaOH"},
      // One rule for the antiscalant level: anything below the dose model's
      // mark for a product that cannot treat the water is a dose.
      {"antiscalant level 100 at 98 %: every window and page",
       [] {
         const ProjectState s = Level100At98();
         const std::vector<std::string> page = ProductChoiceTexts(s, Tables());
         const std::vector<std::string> graph = GraphProductChoiceLines(s, Tables());
         return MakeDoseTexts(100, 98).feedDose + " / " + AntiscalantDoseCell(s) + " / " +
                ComputeUsage(s, Tables()).antiscalant.dose + " / " + Around(Block(s, "Antiscalant"), "dose of ", 16) +
                " / " + page[1] + " / " + Around(graph[1], "Dosage:", 17);
       },
       "2.00 / 2.0mg/l / 2.0mg/l / dose of 2.00mg/l / Dosage:\t\t\t2.00mg/l\t\t\t / Dosage:\t\t\t2.00ppm"},
      // A continuous programme uses its daily amount.
      {"continuous biocide: report usage beside the usage summary's day",
       [] {
         ProjectState s = Plant();
         s.SummaryPeriod = 1;  // per day
         s.BiocideProduct = kBiocideKQ20;
         s.BiocideDose = 50;
         s.BiocideIntermittent = 0;
         s.BiocideMinutes = 60;  // left in the schedule boxes
         return BiocideSectionTexts(s).usage + "/ " + ComputeUsage(s, Tables()).biocide.perPeriod;
       },
       "160.00 kg per day.\r\r/ 160.0kg"},
      // The letter never asks for a pack the product does not have.
      {"quotation after the antiscalant lost its enquired pack",
       [] {
         ProjectState s = Plant();
         s.AntiscalantProduct = 5;
         s.EnquiryQty[EnqAntiscalant] = 1;
         s.EnquiryPack[EnqAntiscalant] = 3;  // Tarox 2500's 1100 kg IBC
         s.AntiscalantProduct = 1;          // Tarox 2100 comes in drums and pails only
         const std::string body = QuotationLetterText(s, Tables(), {}).body;
         return Around(body, "following items:", 18) + Around(body, "Please", 6);
       },
       "following items:\r\rPlease"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.shown(), c.expected);
  }
}

// The scaling page's tolerated levels are the projection window's
// saturations read backwards. A design concentrate holding c mg/l of barium,
// shown at the saturation r, holds c s / r at the saturation s the product
// tolerates (strontium alike; fluoride enters the ion product squared, so
// c sqrt(s / r)); the page brings that back to the feed by the concentration
// factor. It prints the levels for a feed that holds none of the three ions,
// and the window's saturations for one that holds them.
TEST(OneAnswer, TheScalingPageToleratesWhatTheProjectionWindowShows) {
  ProjectState s = testwaters::MakeState(testwaters::kBrackish);  // Ba 0.05, Sr 1.5, F 0.8 mg/l
  s.Recovery = 75;
  PrepareActivation(s);
  auto t = std::make_unique<ProjectionTables>();
  RunProjection(s, *t, std::nullopt);
  HandOver(s, *t);
  const AnalysisTables window = FillAnalysisTables(s, 75);
  const double shownBa = window.saturation[1][3], shownSr = window.saturation[2][3],
               shownF = window.saturation[3][3];
  ASSERT_GT(shownBa, 0);
  ASSERT_GT(shownSr, 0);
  ASSERT_GT(shownF, 0);

  const int p = static_cast<int>(s.AntiscalantProduct.num());
  const auto& a = s.AntiscalantData;
  const double dose = s.AntiscalantDose(75, p).num();
  const double sBa = ToleratedBariumSaturation(dose, a(p, SiBaSO4, TermPowFactor),
                                               a(p, SiBaSO4, TermPowExponent), a(p, SiBaSO4, TermHighest));
  const double sSr = ToleratedStrontiumSaturation(dose, a(p, SiSrSO4, TermExpFactor),
                                                  a(p, SiSrSO4, TermExpRate), a(p, SiSrSO4, TermHighest));
  const double sF = dose > a(p, SiCaF2, TermMinLevel) - 0.01 ? a(p, SiCaF2, TermHighest) : 1.0;
  const double toFeed = 0.25;  // 75 % recovery
  const double barium = s.BrineAnalysis[Ba].num() * sBa / shownBa * toFeed;
  const double strontium = s.BrineAnalysis[Sr].num() * sSr / shownSr * toFeed;
  const double fluoride = s.BrineAnalysis[F].num() * std::sqrt(sF / shownF) * toFeed;

  const ToleratedLevels lv = ComputeToleratedLevels(s, Tables());
  ASSERT_TRUE(lv.barium && lv.strontium && lv.fluoride);
  EXPECT_NEAR(*lv.barium / barium, 1.0, 1e-12);
  EXPECT_NEAR(*lv.strontium / strontium, 1.0, 1e-12);
  EXPECT_NEAR(*lv.fluoride / fluoride, 1.0, 1e-12);

  ProjectState without = s;
  for (int ion : {Ba, Sr, F}) without.RawAnalysis[ion] = 0;
  const std::vector<ScalingSection> levels = ScalingPotentialSections(without, Tables());
  const std::vector<ScalingSection> held = ScalingPotentialSections(s, Tables());
  const std::string dosed = "At these design conditions and product dose, ";
  const struct {
    const std::string& body;
    std::string text;
  } printed[] = {
      {levels[3].body, dosed + FormatNumber(barium, "0.000") + "mg/l of barium could be tolerated"},
      {levels[4].body, dosed + FormatNumber(strontium, "0.0") + "mg/l of strontium could be tolerated"},
      {levels[5].body, dosed + FormatNumber(fluoride, "0.0") + "mg/l of fluoride could be tolerated"},
      {held[3].body, "barium sulphate saturation of " + FormatNumber(100 * shownBa, "0.00") + "%."},
      {held[4].body, "Strontium Sulfate saturation of " + FormatNumber(100 * shownSr, "0.00") + "%."},
      {held[5].body, "Calcium Fluoride saturation of " + FormatNumber(100 * shownF, "0.00") + "%."},
  };
  for (const auto& x : printed) EXPECT_NE(x.body.find(x.text), std::string::npos) << x.text << "\nin\n" << x.body;
}

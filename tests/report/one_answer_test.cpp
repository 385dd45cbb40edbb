// One quantity, one answer: every place that shows a chemical's figure gives
// the same figure, a chemical that is not dosed shows no dose, and no text
// runs a unit into "n/a" or two texts into each other. Each row is a design
// and the text that one place shows for it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/enums.h"
#include "core/numtext.h"
#include "core/state.h"
#include "core/tables.h"
#include "dosing/biocide.h"
#include "dosing/coagulant.h"
#include "dosing/dechlor.h"
#include "dosing/dosing_sets.h"
#include "dosing/usage.h"
#include "projection/example_waters.h"
#include "projection/projection.h"
#include "projection/projection_display.h"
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

// Biozan KQ20 at 50 mg/l for `minutes` every `interval` (unit 0 hours,
// 1 days, 2 weeks).
void Kq20(ProjectState& s, int minutes, double interval, int unit) {
  s.BiocideProduct = kBiocideKQ20;
  s.BiocideDose = 50;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = minutes;
  s.BiocideInterval = interval;
  s.BiocideIntervalUnit = static_cast<int16_t>(unit);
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
         Kq20(s, 60, 14, 1);
         return ComputeUsage(s, Tables()).biocide.perYear + " / " +
                Around(Block(s, "Biocide"), "require ", 15);
       },
       "173.8kg / require 173.8kg"},
      {"small programme in the usage window",
       [] {
         ProjectState s = Plant();
         s.PermeateFlow = 10;
         Kq20(s, 30, 1, 2);
         return ComputeUsage(s, Tables()).biocide.perYear;
       },
       "17.4kg"},
      {"small programme in the enquiry",
       [] {
         ProjectState s = Plant();
         s.PermeateFlow = 10;
         Kq20(s, 30, 1, 2);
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
         Kq20(s, 3, 1, 2);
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
         Kq20(s, 60, 0, 1);
         return Block(s, "Biocide");
       },
       "Biozan KQ20 has been selected for intermittent dosing, but no dosing time and interval "
       "have been set."},
      {"usage window, intermittent without minutes",
       [] {
         ProjectState s = Plant();
         Kq20(s, 0, 14, 1);
         const OnlineRowView r = ComputeUsage(s, Tables()).biocide;
         return r.dose + "|" + r.perPeriod + "|" + r.perYear;
       },
       "n/a| | "},
      {"biocide tank without minutes",
       [] {
         ProjectState s = Plant();
         Kq20(s, 0, 14, 1);
         return BiocideDosingSet(s, kM3h, ArrangePumpPerTrain, 100, 1).lines.capacity[0];
       },
       "n/a"},
      {"biocide section without an interval",
       [] {
         ProjectState s = Plant();
         Kq20(s, 60, 0, 1);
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.shown(), c.expected);
  }
}

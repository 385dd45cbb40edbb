// The chemical usage summary and its quotation enquiry: the worked figures,
// the texts shown in place of values, the pack lists and the pack counts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/enums.h"
#include "core/state.h"
#include "core/tables.h"
#include "dosing/usage.h"

using namespace scl;

namespace {

// Metric units, 100 m3/hour at 75 % recovery (133.33 m3/h of feed), "Per Month".
ProjectState Plant(int unitSystem = UnitsMetric) {
  ProjectState s;
  s.UnitSystem = static_cast<int16_t>(unitSystem);
  ApplyStartupValues(s);
  s.FlowUnit = FlowM3PerHour;
  return s;
}

// A valid projection whose product needs `level` mg/l in the concentrate.
void Projected(ProjectState& s, double level) {
  s.ProjectionDone = 1;
  s.AntiscalantDose(75, 5) = level;
}

}  // namespace

TEST(Usage, OnlineRowsWorkedFigures) {
  struct Case {
    const char* what;
    int unitSystem;
    std::function<void(ProjectState&)> set;
    std::function<const OnlineRowView&(const UsageView&)> row;
    const char* product;
    const char* dose;
    const char* perMonth;
    const char* perYear;
  };
  auto coag = [](ProjectState& s) {
    s.CoagulantProduct = 1;
    s.CoagulantDose[2] = 2;
  };
  auto biocide = [](int minutes, double interval, int unit, int dose = 50) {
    return [=](ProjectState& s) {
      s.BiocideProduct = 2;
      s.BiocideDose = dose;
      if (minutes > 0) {
        s.BiocideIntermittent = 1;
        s.BiocideMinutes = minutes;
        s.BiocideInterval = interval;
        s.BiocideIntervalUnit = static_cast<int16_t>(unit);
      }
    };
  };
  auto dechlor = [](int product, int point, double chlorine = 1.0) {
    return [=](ProjectState& s) {
      s.DechlorProduct = static_cast<int16_t>(product);
      s.DechlorPoint = static_cast<int16_t>(point);
      s.FreeChlorine = chlorine;
    };
  };
  auto coagRow = [](const UsageView& v) -> const OnlineRowView& { return v.coagulant; };
  auto bioRow = [](const UsageView& v) -> const OnlineRowView& { return v.biocide; };
  auto dechlorRow = [](const UsageView& v) -> const OnlineRowView& { return v.dechlor; };
  auto asRow = [](const UsageView& v) -> const OnlineRowView& { return v.antiscalant; };
  auto phRow = [](const UsageView& v) -> const OnlineRowView& { return v.ph; };
  const Case cases[] = {
      {"coagulant", UnitsMetric, coag, coagRow, "Floccor 6300", "2mg/l", "197.8kg", "2406.1kg"},
      {"coagulant US", UnitsUS, coag, coagRow, "Floccor 6300", "2mg/l", "435.1lb", "5293.4lb"},
      {"antiscalant", UnitsMetric, [](ProjectState& s) { Projected(s, 10); }, asRow, "Tarox 2500",
       "2.5mg/l", "240.0kg", "2920.0kg"},
      {"antiscalant US", UnitsUS, [](ProjectState& s) { Projected(s, 10); }, asRow, "Tarox 2500",
       "2.5mg/l", "528.0lb", "6424.0lb"},
      {"antiscalant at 499.9", UnitsMetric, [](ProjectState& s) { Projected(s, 499.9); }, asRow,
       "Tarox 2500", "125.0mg/l", "11997.6kg", "145970.8kg"},
      {"biocide continuous", UnitsMetric, biocide(0, 0, 0), bioRow, "Biozan KQ20", "50mg/l",
       "4800.0kg", "58400.0kg"},
      // The intermittent average is not rounded before the period and the year.
      {"biocide every 14 days", UnitsMetric, biocide(60, 14, 1), bioRow, "Biozan KQ20", "50mg/l",
       "14.3kg", "173.8kg"},
      {"biocide every week", UnitsMetric, biocide(60, 1, 2), bioRow, "Biozan KQ20", "50mg/l",
       "28.6kg", "347.6kg"},
      {"biocide average below 0.05", UnitsMetric, biocide(10, 2, 2, 3), bioRow, "Biozan KQ20",
       "3mg/l", "0.1kg", "1.7kg"},
      {"Vodovizav before the filters", UnitsMetric, dechlor(1, 0), dechlorRow, "Vodovizav 30",
       "6.0mg/l", "593.3kg", "7218.2kg"},
      {"Vodovizav after the filters", UnitsMetric, dechlor(1, 1), dechlorRow, "Vodovizav 30",
       "6.0mg/l", "576.0kg", "7008.0kg"},
      {"SMBS after the filters", UnitsMetric, dechlor(2, 1), dechlorRow, "SMBS", "1.8mg/l",
       "172.8kg", "2102.4kg"},
      {"SMBS with 1.1 mg/l of chlorine", UnitsMetric, dechlor(2, 1, 1.1), dechlorRow, "SMBS",
       "1.98mg/l", "190.1kg", "2312.6kg"},
      {"sulphuric acid", UnitsMetric,
       [](ProjectState& s) {
         Projected(s, 10);
         s.PhCorrection = 1;
         s.AcidType = 1;
         s.PhChemicalDose = 40;
       },
       phRow, "H2SO4", "40.0mg/l", "3840.0kg", "46720.0kg"},
      {"hydrochloric acid", UnitsMetric,
       [](ProjectState& s) {
         Projected(s, 10);
         s.PhCorrection = 1;
         s.AcidType = 2;
         s.PhChemicalDose = 40;
       },
       phRow, "HCl", "40.0mg/l", "3840.0kg", "46720.0kg"},
      {"caustic", UnitsMetric,
       [](ProjectState& s) {
         Projected(s, 10);
         s.PhCorrection = 2;
         s.PhChemicalDose = 40;
       },
       phRow, "NaOH", "40.0mg/l", "3840.0kg", "46720.0kg"},
      {"no pH correction", UnitsMetric, [](ProjectState& s) { Projected(s, 10); }, phRow,
       "Not Required", "n/a", " ", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectState s = Plant(c.unitSystem);
    c.set(s);
    const UsageView v = ComputeUsage(s, Tables());
    const OnlineRowView& row = c.row(v);
    EXPECT_EQ(row.product.text, c.product);
    EXPECT_FALSE(row.product.red);
    EXPECT_EQ(row.dose, c.dose);
    EXPECT_EQ(row.perPeriod, c.perMonth);
    EXPECT_EQ(row.perYear, c.perYear);
  }
}

TEST(Usage, DailyAmountsAndPeriods) {
  ProjectState s = Plant();
  Projected(s, 10);
  const UsageView v = ComputeUsage(s, Tables());
  EXPECT_NEAR(v.amounts.dailyAntiscalantKg, 8.0, 1e-12);
  const std::pair<int, const char*> periods[] = {
      {1, "8.0kg"}, {2, "56.0kg"}, {3, "240.0kg"}, {4, "728.0kg"}};
  for (const auto& [period, text] : periods)
    EXPECT_EQ(UsageFigure(v.amounts.dailyAntiscalantKg, SummaryPeriodDays(period), UnitsMetric), text);
  EXPECT_EQ(SummaryPeriodDays(0), 0);
  EXPECT_EQ(SummaryPeriodDays(5), 0);
  // The plant's flow unit: 2400 m3/day is 100 m3/hour; 100 USGPM is 22.7.
  const std::tuple<int, double, double> flows[] = {
      {FlowM3PerDay, 2400, 8.0}, {FlowUSGPM, 100, 1.816}, {FlowUSGPD, 144000, 1.816}};
  for (const auto& [unit, flow, daily] : flows) {
    ProjectState u = s;
    u.FlowUnit = static_cast<int16_t>(unit);
    u.PermeateFlow = flow;
    EXPECT_NEAR(ComputeUsage(u, Tables()).amounts.dailyAntiscalantKg, daily, 1e-9) << unit;
  }
  // A row without figures shows 0.0 in its unit when a period is chosen.
  EXPECT_EQ(UsageFigure(0, 91, UnitsMetric), "0.0kg");

  // The biocide's intermittent average is held unrounded.
  s.BiocideProduct = 2;
  s.BiocideDose = 50;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = 60;
  s.BiocideInterval = 14;
  s.BiocideIntervalUnit = 1;
  EXPECT_DOUBLE_EQ(ComputeUsage(s, Tables()).amounts.dailyBiocideKg, 160.0 / 336);
  s.BiocideDose = 3;
  s.BiocideMinutes = 10;
  s.BiocideInterval = 2;
  s.BiocideIntervalUnit = 2;
  EXPECT_DOUBLE_EQ(ComputeUsage(s, Tables()).amounts.dailyBiocideKg, 9.6 * 10 / 20160);
}

TEST(Usage, TextsInPlaceOfValues) {
  // The start-up design: nothing chosen, no projection, no cleaning design.
  ProjectState s = Plant();
  const UsageView v = ComputeUsage(s, Tables());
  for (const OnlineRowView* row : {&v.antiscalant, &v.ph}) {
    EXPECT_EQ(row->product.text, "Not Calculated");
    EXPECT_TRUE(row->product.red);
    EXPECT_EQ(row->dose, " ");
    EXPECT_EQ(row->perPeriod, " ");
    EXPECT_EQ(row->perYear, " ");
  }
  EXPECT_EQ(v.caption[EnqAntiscalant], "Not Calculated");
  EXPECT_TRUE(v.packItems[EnqAntiscalant].empty());
  EXPECT_EQ(v.packChosen[EnqAntiscalant], -1);
  for (const OnlineRowView* row : {&v.coagulant, &v.biocide, &v.dechlor}) {
    EXPECT_EQ(row->product.text, "Not Selected");
    EXPECT_TRUE(row->product.red);
    EXPECT_EQ(row->dose, "n/a");
    EXPECT_EQ(row->perPeriod, " ");
    EXPECT_EQ(row->perYear, " ");
  }
  EXPECT_FALSE(v.coagulantPackEnabled);
  for (const CleaningRowView* row : {&v.primary, &v.secondary, &v.cip}) {
    EXPECT_EQ(row->product.text, "Not Calculated");
    EXPECT_TRUE(row->product.red);
    EXPECT_EQ(row->application, " ");
    EXPECT_EQ(row->perClean, " ");
    EXPECT_EQ(row->perYear, " ");
  }
  EXPECT_FALSE(v.cleaningRowsVisible);
  EXPECT_TRUE(v.dechlorRowVisible);
  EXPECT_EQ(v.amounts.dailyCoagulantKg, 0);
  EXPECT_EQ(v.amounts.dailyDechlorKg, 0);
  EXPECT_EQ(v.amounts.cleanVolumePerTrain, 0);

  // The level of a product that cannot treat the water is not calculated;
  // without pH correction the acid row reads "Not Required" in black.
  Projected(s, 999);
  EXPECT_EQ(ComputeUsage(s, Tables()).antiscalant.product.text, "Not Calculated");
  Projected(s, 10);
  const UsageView w = ComputeUsage(s, Tables());
  EXPECT_FALSE(w.ph.product.red);
  EXPECT_EQ(w.caption[EnqAntiscalant], "Tarox 2500");
  // No valid projection, even with a usable level.
  s.ProjectionDone = 0;
  EXPECT_EQ(ComputeUsage(s, Tables()).antiscalant.product.text, "Not Calculated");

  // The powder's enquiry row is hidden and its caption a single blank.
  s.DechlorProduct = 2;
  const UsageView p = ComputeUsage(s, Tables());
  EXPECT_FALSE(p.dechlorRowVisible);
  EXPECT_EQ(p.caption[EnqDechlor], " ");
}

TEST(Usage, OutOfRangeDesignsStayDefined) {
  ProjectState s = Plant();
  s.ProjectionDone = 1;
  for (double recovery : {0.0, -5.0, 100.0, 140.0}) {
    s.Recovery = recovery;
    const UsageView v = ComputeUsage(s, Tables());
    EXPECT_EQ(v.antiscalant.product.text, "Not Calculated") << recovery;
  }
  s.Recovery = 75;
  s.AntiscalantProduct = 12;
  EXPECT_EQ(ComputeUsage(s, Tables()).antiscalant.product.text, "Not Calculated");
  s.AntiscalantProduct = 5;
  // Codes outside the lists count as none.
  s.CoagulantProduct = 9;
  s.BiocideProduct = -1;
  s.DechlorProduct = 7;
  const UsageView v = ComputeUsage(s, Tables());
  EXPECT_EQ(v.coagulant.product.text, "Not Selected");
  EXPECT_EQ(v.biocide.product.text, "Not Selected");
  EXPECT_EQ(v.dechlor.product.text, "Not Selected");
  // An intermittent programme without an interval has no average.
  s.BiocideProduct = 1;
  s.BiocideDose = 200;
  s.BiocideIntermittent = 1;
  s.BiocideMinutes = 30;
  for (Value interval : {Value(), Value(0), Value(-3)}) {
    s.BiocideInterval = interval;
    const UsageView b = ComputeUsage(s, Tables());
    EXPECT_EQ(b.amounts.dailyBiocideKg, 0);
    EXPECT_EQ(b.biocide.perPeriod, " ");
    EXPECT_EQ(b.biocide.perYear, " ");
  }
}

TEST(Usage, CleaningRows) {
  struct Case {
    int unitSystem;
    int arrangement;
    int cip;
    double volume0;
    const char* perClean;
    const char* perYear;
    const char* cipPerClean;
    const char* cipPerYear;
  };
  const Case cases[] = {
      {UnitsMetric, 0, 0, 1000, "30.0kg", "240.0kg", " ", " "},
      {UnitsUS, 0, 0, 1000, "66.0lb", "528.0lb", " ", " "},
      {UnitsMetric, 1, 0, 1000, "20.0kg", "160.0kg", " ", " "},
      {UnitsMetric, 2, 0, 1000, "20.0kg", "160.0kg", " ", " "},
      // 1500 litres of solution in the first stage alone.
      {UnitsMetric, 1, 1, 1500, "30.0kg", "240.0kg", "0.9kg", "7.2kg"},
      {UnitsUS, 1, 1, 1500, "66.0lb", "528.0lb", "1.98lb", "15.8lb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unitSystem << " arrangement " << c.arrangement);
    ProjectState s = Plant(c.unitSystem);
    s.CleaningDesigned = true;
    s.CleaningVolume[0] = c.volume0;
    s.CleaningVolume[1] = 500;
    s.StageCount = 2;
    s.StageArrangement = static_cast<int16_t>(c.arrangement);
    s.FoulingLevel = 1;
    s.CleansPerYear = 4;
    s.TrainCount = 2;
    s.PrimaryCleaner = 1;
    s.SecondaryCleaner = 7;
    s.PrecleanBiocide = static_cast<int16_t>(c.cip);
    const UsageView v = ComputeUsage(s, Tables());
    for (const CleaningRowView* row : {&v.primary, &v.secondary}) {
      EXPECT_EQ(row->application, "2%");
      EXPECT_EQ(row->perClean, c.perClean);
      EXPECT_EQ(row->perYear, c.perYear);
      EXPECT_FALSE(row->product.red);
    }
    EXPECT_EQ(v.primary.product.text, "Klarion L521");
    EXPECT_EQ(v.secondary.product.text, "Klarion P673");
    EXPECT_EQ(v.cip.product.text, c.cip ? "Biozan KQ5" : "Not Selected");
    EXPECT_FALSE(v.cip.product.red);
    EXPECT_EQ(v.cip.application, c.cip ? "600mg/l" : " ");
    EXPECT_EQ(v.cip.perClean, c.cipPerClean);
    EXPECT_EQ(v.cip.perYear, c.cipPerYear);
    EXPECT_TRUE(v.cleaningRowsVisible);
  }
}

TEST(Usage, PackLists) {
  const BuiltinTables& t = Tables();
  struct Case {
    int row, unitSystem;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {51, UnitsMetric, {"20kg pail", "220kg drum", "1000kg IBC"}},
      {50, UnitsMetric, {"20kg pail", "200kg drum", "1000kg IBC"}},
      {60, UnitsMetric, {"25kg pail"}},
      {60, UnitsUS, {"45lb pail"}},
      {5, UnitsUS, {"45lb pail", "500lb drum", "2500lb tote"}},
      {1, UnitsMetric, {"23kg pail", "250kg drum"}},
      {28, UnitsUS, {"45lb pail", "100lb carboy", "350lb drum"}},
      {61, UnitsMetric, {}},
      {-1, UnitsMetric, {}},
      {5, 7, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PackListItems(c.row, c.unitSystem, t), c.items) << c.row;
  const std::tuple<int, int, const char*> kinds[] = {
      {54, UnitsMetric, " pail"}, {55, UnitsMetric, " carboy"}, {119, UnitsMetric, " carboy"},
      {120, UnitsMetric, " drum"}, {999, UnitsMetric, " drum"}, {1000, UnitsUS, " tote"},
      {1000, UnitsMetric, " IBC"}};
  for (const auto& [size, us, kind] : kinds) EXPECT_EQ(PackKind(size, us), kind) << size;

  // The coagulant list opens on its second size; the others on their first.
  ProjectState s = Plant();
  s.CoagulantProduct = 1;
  s.CoagulantDose[2] = 2;
  Projected(s, 10);
  const UsageView v = ComputeUsage(s, t);
  EXPECT_EQ(v.packChosen[EnqCoagulant], 1);
  EXPECT_TRUE(v.coagulantPackEnabled);
  for (int row : {EnqAntiscalant, EnqBiocide, EnqDechlor, EnqPrimaryCleaner, EnqSecondaryCleaner})
    EXPECT_EQ(v.packChosen[row], 0) << row;
  EXPECT_TRUE(v.packItems[EnqPrecleanBiocide].empty());
  EXPECT_EQ(v.packChosen[EnqPrecleanBiocide], -1);
}

// ---------------------------------------------------------------- enquiry

namespace {

struct Enquiry {
  ProjectState s = Plant();
  UsageAmounts a;
  EnquiryControls c;
  Enquiry() {
    c.periodUnit = 2;  // Months
    s.CleaningDesigned = true;
    s.PrimaryCleaner = 1;
    s.SecondaryCleaner = 2;
  }
  EnquiryUpdate run() const { return CalcEnquiryQuantities(c, a, s, Tables()); }
};

}  // namespace

TEST(Enquiry, WorkedFigures) {
  // 2.0 kg of antiscalant a day, a 25 kg pack, one month: 2.4 packs give 3,
  // which last 37.5 days.
  BuiltinTables t = Tables();
  t.PackSize(5, UnitsMetric, 1) = 25;
  t.PackSize(5, UnitsUS, 1) = 45;
  t.PackSize(21, UnitsMetric, 1) = 20;
  Enquiry e;
  e.a.dailyAntiscalantKg = 2.0;
  e.a.cleanVolumePerTrain = 500;
  e.c.packChosen = {0, -1, -1, 0, 0, -1, -1};
  EnquiryUpdate u = CalcEnquiryQuantities(e.c, e.a, e.s, t);
  EXPECT_EQ(u.quantityText[EnqAntiscalant], "3");
  EXPECT_EQ(u.comment[EnqAntiscalant], "37.5 days");
  // One clean in the month, 10 kg a clean, a 20 kg pack: 1 pack, 2 cleans.
  EXPECT_EQ(u.quantityText[EnqPrimaryCleaner], "1");
  EXPECT_EQ(u.comment[EnqPrimaryCleaner], "Sufficient chemical for 2 clean(s).");
  // Rows without an amount or a pack are left as they are.
  for (int row : {EnqCoagulant, EnqBiocide, EnqPrecleanBiocide, EnqDechlor}) {
    EXPECT_FALSE(u.quantityText[row]) << row;
    EXPECT_FALSE(u.comment[row]) << row;
  }

  // US units: 30 x 4.4 / 45 = 2.93 packs, box 3, comment 30.7 days.
  e.s.UnitSystem = UnitsUS;
  u = CalcEnquiryQuantities(e.c, e.a, e.s, t);
  EXPECT_EQ(u.quantityText[EnqAntiscalant], "3");
  EXPECT_EQ(u.comment[EnqAntiscalant], "30.7 days");

  // Typed volumes: nothing is written but the comments.
  e.s.UnitSystem = UnitsMetric;
  e.c.sufficientFor = false;
  e.c.quantityText[EnqAntiscalant] = "4";
  e.c.quantityText[EnqPrimaryCleaner] = "0";
  u = CalcEnquiryQuantities(e.c, e.a, e.s, t);
  for (const auto& q : u.quantityText) EXPECT_FALSE(q);
  EXPECT_EQ(u.comment[EnqAntiscalant], "50.0 days");
  EXPECT_EQ(u.comment[EnqPrimaryCleaner], "Sufficient chemical for 0 clean(s).");
}

TEST(Enquiry, PackCountsRoundUpPastOneHundredth) {
  // 30 days of a daily amount that needs exactly n packs of 23 kg.
  struct Case {
    double packsNeeded;
    const char* box;
  };
  const Case cases[] = {{2.0, "2"}, {2.02, "3"}, {2.005, "2"}, {0.0001, "0"}};
  for (const Case& c : cases) {
    Enquiry e;
    e.a.dailyAntiscalantKg = c.packsNeeded * 23 / 30;
    e.c.packChosen[EnqAntiscalant] = 0;
    EXPECT_EQ(e.run().quantityText[EnqAntiscalant], c.box) << c.packsNeeded;
  }
}

TEST(Enquiry, DaysOfSupplyAndCleansInThePeriod) {
  // With 4 cleans a year, 10 kg a clean and a 20 kg pack (half a pack a
  // clean): the cleans C come out as the box's pack count x 2 (rounded).
  struct Case {
    const char* n;
    int unit;
    const char* coagulantBox;  // 1 kg a day in 20 kg pails: D / 20 packs
    int cleans;
  };
  const Case cases[] = {
      {"1", 2, "2", 1},     // D = 30
      {"2", 3, "37", 8},    // D = 730
      {"1", 0, "1", 1},     // D = 1: C = 0.501 -> 1
      {"91", 0, "5", 1},    // D = 91
      {"93", 0, "5", 2},    // D = 93
      {"365", 0, "19", 4},  // D = 365
      {"0", 2, "0", 0},     // N = 0
      {"2.5", 2, "0", 0},   // a whole count typed with a fraction orders nothing
      {"40000", 2, "0", 0}, // beyond the range of N: nothing ordered
      {"abc", 2, "0", 0},   // not a number: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Enquiry e;
    e.s.CoagulantProduct = 1;
    e.s.FoulingLevel = 1;
    e.s.CleansPerYear = 4;
    e.a.dailyCoagulantKg = 1;
    e.a.cleanVolumePerTrain = 500;
    e.c.periodText = c.n;
    e.c.periodUnit = c.unit;
    e.c.packChosen = {-1, 0, -1, 0, 0, -1, -1};
    const EnquiryUpdate u = e.run();
    EXPECT_EQ(u.quantityText[EnqCoagulant], c.coagulantBox);
    // Whole(0.49 + C x 10 / 20)
    const std::string cleanerBox[] = {"0", "1", "1", "2", "2", "3", "3", "4", "4"};
    EXPECT_EQ(u.quantityText[EnqPrimaryCleaner], cleanerBox[c.cleans]);
    EXPECT_EQ(u.quantityText[EnqSecondaryCleaner], cleanerBox[c.cleans]);
    if (std::string(c.n) == "0") {
      EXPECT_EQ(u.comment[EnqCoagulant], "0.0 days");
    }
  }
}

TEST(Enquiry, RowConditions) {
  Enquiry e;
  e.a.dailyDechlorKg = 5;
  e.c.packChosen[EnqDechlor] = 0;
  // Only "Vodovizav 30" is calculated.
  e.s.DechlorProduct = 2;
  EXPECT_FALSE(e.run().quantityText[EnqDechlor]);
  e.s.DechlorProduct = 1;
  EXPECT_EQ(e.run().quantityText[EnqDechlor], "6");  // 150 kg in 25 kg pails
  // No pack chosen: nothing.
  e.c.packChosen[EnqDechlor] = -1;
  EXPECT_FALSE(e.run().quantityText[EnqDechlor]);
  EXPECT_FALSE(e.run().comment[EnqDechlor]);
  // No cleaning volume: the cleaner comments are left as they are; no
  // cleans a year (a damaged design) orders nothing.
  e.c.packChosen[EnqPrimaryCleaner] = 0;
  EXPECT_FALSE(e.run().comment[EnqPrimaryCleaner]);
  EXPECT_EQ(e.run().quantityText[EnqPrimaryCleaner], "0");
  e.a.cleanVolumePerTrain = 500;
  e.s.CleansPerYear = 0;
  EXPECT_EQ(e.run().quantityText[EnqPrimaryCleaner], "0");
  EXPECT_EQ(e.run().comment[EnqPrimaryCleaner], "Sufficient chemical for 0 clean(s).");
}

TEST(Enquiry, Storing) {
  ProjectState s = Plant();
  s.DeliveryTerms = 2;
  EnquiryControls c;
  c.sufficientFor = false;
  c.periodText = "2";
  c.periodUnit = 3;
  c.quantityText = {"3", "1.5", "", "2", "0", "7", "4"};
  c.packChosen = {0, 1, 0, 0, 0, -1, 0};
  StoreEnquiry(s, c, "Port Said");
  EXPECT_EQ(s.DeliveryDestination, "Port Said");
  EXPECT_EQ(s.DeliveryTerms, 2);  // stored by the terms list, not here
  const double qty[] = {3, 1.5, 0, 2, 0, 7, 4};
  const int pack[] = {1, 2, 1, 1, 1, 0, 1};
  for (int r = 0; r < 7; ++r) {
    EXPECT_TRUE(s.EnquiryQty[r].isNumber());
    EXPECT_DOUBLE_EQ(s.EnquiryQty[r].num(), qty[r]) << r;
    EXPECT_EQ(s.EnquiryPack[r].num(), pack[r]) << r;
  }
  for (int r = 7; r <= 10; ++r) EXPECT_TRUE(s.EnquiryQty[r].isEmpty());
  EXPECT_EQ(s.EnquiryMode, 1);
  EXPECT_EQ(s.EnquiryPeriodCount, 2);
  EXPECT_EQ(s.EnquiryPeriodUnit, 3);
  c.periodText = "4";
  c.sufficientFor = true;
  StoreEnquiry(s, c, "");
  EXPECT_EQ(s.EnquiryPeriodCount, 4);
  EXPECT_EQ(s.EnquiryMode, 0);
  // A count or a quantity out of its range stores nothing at all.
  const ProjectState before = s;
  for (const auto& [period, qty] : {std::pair{"1E9", "3"}, {"40000", "3"}, {"-3", "3"}, {"2.5", "3"}, {"1", "-1"},
                                    {"1", "abc"}, {"1", "1e400"}, {"1", "2\n5"}}) {
    c.periodText = period;
    c.quantityText[0] = qty;
    const auto refused = StoreEnquiry(s, c, "Elsewhere");
    ASSERT_TRUE(refused) << period << " " << qty;
    EXPECT_EQ(*refused, std::string(period) == "1" ? "An enquiry quantity must be a number from 0 to 1,000,000"
                                                   : "The number of periods must be a whole number from 0 to 1,000");
    EXPECT_TRUE(s == before);
  }
}

namespace {

// A projected design whose enquiry types 7 packs of antiscalant, confirmed.
ProjectState ConfirmedTyped() {
  ProjectState s = Plant();
  Projected(s, 10);  // 2.5 mg/l in the feed, 8 kg a day
  s.CoagulantProduct = 1;
  s.CoagulantDose[2] = 2;
  s.EnquiryMode = 1;
  s.EnquiryQty[EnqAntiscalant] = 7;
  s.EnquiryPack[EnqAntiscalant] = 1;
  s.EnquiryConfirmedFor = EnquiryBasis(s, Tables());
  return s;
}

}  // namespace

// What the enquiry was confirmed for against the design as it stands: a
// figure worked out a last digit apart is the same consumption; each change
// is named for what it is, and a design whose projection is not worked out
// does not count as another consumption of antiscalant.
TEST(Enquiry, ChangeSinceConfirmed) {
  struct Case {
    const char* what;
    std::function<void(ProjectState&)> change;
    EnquiryChange expected;
    EnquiryFit fit;
  };
  const Case cases[] = {
      {"nothing", [](ProjectState&) {}, EnquiryChange::None, EnquiryFit::Current},
      {"a consumption a last digit apart",
       [](ProjectState& s) { s.AntiscalantDose(75, 5) = 10 * (1 + 1e-13); }, EnquiryChange::None,
       EnquiryFit::Current},
      {"no confirmation known", [](ProjectState& s) { s.EnquiryConfirmedFor.clear(); }, EnquiryChange::Unconfirmed,
       EnquiryFit::NeedsConfirming},
      {"a basis of another layout", [](ProjectState& s) { s.EnquiryConfirmedFor = "another design"; },
       EnquiryChange::Unconfirmed, EnquiryFit::NeedsConfirming},
      {"the other units", [](ProjectState& s) { s.UnitSystem = UnitsUS; }, EnquiryChange::Units,
       EnquiryFit::NeedsConfirming},
      {"another coagulant", [](ProjectState& s) { s.CoagulantProduct = 2; }, EnquiryChange::Chemicals,
       EnquiryFit::NeedsConfirming},
      {"another antiscalant", [](ProjectState& s) { s.AntiscalantProduct = 3; }, EnquiryChange::Chemicals,
       EnquiryFit::NeedsConfirming},
      {"the projection not worked out", [](ProjectState& s) { s.ProjectionDone = 0; },
       EnquiryChange::AwaitsProjection, EnquiryFit::NeedsConfirming},
      {"another coagulant dose", [](ProjectState& s) { s.CoagulantDose[2] = 3; }, EnquiryChange::Usage,
       EnquiryFit::NeedsConfirming},
      {"another flow", [](ProjectState& s) { s.PermeateFlow = 120; }, EnquiryChange::Usage,
       EnquiryFit::NeedsConfirming},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectState s = ConfirmedTyped();
    c.change(s);
    EXPECT_EQ(EnquiryChangeSinceConfirmed(s, Tables()), c.expected);
    EXPECT_EQ(SettleEnquiry(s, Tables()), c.fit);
    EXPECT_EQ(s.EnquiryQty[EnqAntiscalant].num(), 7);  // typed: never worked out again
  }
  // The figures are compared to far more digits than any window shows, the
  // names and the products exactly.
  EXPECT_TRUE(SameEnquiryBasis("units 2; antiscalant a day 8", "units 2; antiscalant a day 8.0000000000008"));
  EXPECT_FALSE(SameEnquiryBasis("units 2; antiscalant a day 8", "units 2; antiscalant a day 8.001"));
  EXPECT_FALSE(SameEnquiryBasis("units 2; antiscalant 5", "units 2; coagulant 5"));
  EXPECT_FALSE(SameEnquiryBasis("units 2; antiscalant 5", "units 2; antiscalant 5; coagulant 50"));
  EXPECT_FALSE(SameEnquiryBasis("", EnquiryBasis(Plant(), Tables())));
  // Confirmed before any projection: the antiscalant was none, and a design
  // still without one is the same design.
  ProjectState s = Plant();
  s.EnquiryMode = 1;
  s.EnquiryQty[EnqBiocide] = 2;
  s.EnquiryConfirmedFor = EnquiryBasis(s, Tables());
  EXPECT_EQ(EnquiryChangeSinceConfirmed(s, Tables()), EnquiryChange::None);
}

// After a read: what the file says the enquiry was confirmed for stands as
// written (a save after the read writes the same bytes), and the enquiry is
// the design's exactly when the design needs the same chemicals and
// consumption; a file from before this was kept is taken as confirmed for the
// design as read once its consumption is known; otherwise the enquiry asks to
// be confirmed again.
TEST(Enquiry, TakenAsRead) {
  struct Case {
    const char* what;
    std::function<void(ProjectState&)> read;
    bool basisOfTheDesign;  // else as the file holds it
    EnquiryFit fit;
  };
  const Case cases[] = {
      {"confirmed for this design", [](ProjectState&) {}, false, EnquiryFit::Current},
      {"confirmed a last digit apart", [](ProjectState& s) { s.AntiscalantDose(75, 5) = 10 * (1 + 1e-13); }, false,
       EnquiryFit::Current},
      {"a file from before, projected", [](ProjectState& s) { s.EnquiryConfirmedFor.clear(); }, true,
       EnquiryFit::Current},
      {"a file from before, not projected",
       [](ProjectState& s) {
         s.EnquiryConfirmedFor.clear();
         s.ProjectionDone = 0;
       },
       false, EnquiryFit::NeedsConfirming},
      {"a file from before that asks for nothing",
       [](ProjectState& s) {
         s.EnquiryConfirmedFor.clear();
         s.EnquiryQty[EnqAntiscalant] = 0;
       },
       false, EnquiryFit::NothingAsked},
      {"confirmed for another coagulant", [](ProjectState& s) { s.CoagulantProduct = 2; }, false,
       EnquiryFit::NeedsConfirming},
      {"confirmed with a projection the read could not work out", [](ProjectState& s) { s.ProjectionDone = 0; },
       false, EnquiryFit::NeedsConfirming},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectState s = ConfirmedTyped();
    c.read(s);
    const std::string fromFile = s.EnquiryConfirmedFor;
    TakeEnquiryAsRead(s, Tables());
    EXPECT_EQ(s.EnquiryConfirmedFor, c.basisOfTheDesign ? EnquiryBasis(s, Tables()) : fromFile);
    EXPECT_EQ(SettleEnquiry(s, Tables()), c.fit);
  }
}

// The enquiry is confirmed for the antiscalant every window and page takes
// from the design: a value that names no product is none here too, never the
// product it rounds to.
TEST(Enquiry, BasisNamesTheProductEveryReaderTakes) {
  const BuiltinTables& t = Tables();
  for (const Value& product : {Value(5), Value(5.4), Value(12), Value(0), Value()}) {
    ProjectState s = Plant();
    Projected(s, 12);
    s.AntiscalantProduct = product;
    ProjectState taken = s;
    taken.AntiscalantProduct = AntiscalantProductIndex(product.num());
    EXPECT_EQ(EnquiryBasis(s, t), EnquiryBasis(taken, t)) << product.text();
  }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/chemistry.h"
#include "core/file_test_support.h"
#include "core/numtext.h"
#include "core/safe_file.h"
#include "core/tables.h"
#include "example_waters.h"
#include "projection/projection.h"

using namespace scl;
using namespace scl::testwaters;
namespace fs = std::filesystem;

namespace {

// Every table a run writes, for comparing two runs.
struct Snapshot {
  Arr2<Value, 0, 99, 0, 12> value;
  Arr2<Value, 0, 100, 0, 12> limit;
  Arr2<Value, 0, 99, 0, 10> dose;
  Arr<Value, 0, 11> maxRecovery;
  Arr<double, 0, 100> ccpp;
  Arr<Value, 0, 100> ph;
  Arr<Value, 0, 100> ionic;
  AntiscalantDataTable data;
  std::string file;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const ProjectState& s, const ProjectionTables& t) {
  return {s.ScalingValue, s.ScalingLimit, s.AntiscalantDose, s.AntiscalantMaxRecovery, s.CcppByRecovery,
          s.PhByRecovery, s.IonicStrength, s.AntiscalantData, DataFileText(s, t)};
}

// A fixed concentrate: the same analysis and pH at every recovery.
ProjectState FixedState(const Water& w, double pH) {
  ProjectState s = MakeState(w);
  s.BrineFixed = 1;
  s.BrineAnalysis = s.DosedAnalysis;
  for (int i = 0; i <= 99; ++i) s.PhByRecovery[i] = pH;
  return s;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream ss(line);
  std::string x;
  while (std::getline(ss, x, ',')) f.push_back(x);
  if (!line.empty() && line.back() == ',') f.push_back("");
  return f;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}


const char* const kHeader =
    "\"Recovery\",\"IPCaSO4\",\"kspCaSO4\",\"CaSO4 Sol\",\"IPBaSO4\",\"kspBaSO4\",\"BaSO4 Sol\","
    "\"IPSrSO4\",\"kspSrSO4\",\"SrSO4 Sol\",\"IPCaF\",\"kspCaF\",\"CaF Sol\",\"Fe\",\"Mn\",\"Al\","
    "\"Al Solubility\",\"SiO2\",\"SiO2 Solubility\",\"CCPP\",\"IP CaPO4\",\"KSP CaPO4\",\"Dow CaPO4\","
    "\"Brine pH\"";

}  // namespace

// ---------------------------------------------------------------- concentrate

TEST(Concentrate, LogMeanConcentrationFactorAtRejection099) {
  // Find an ion and membrane of the built-in table that reject exactly 0.99.
  int membrane = -1, ion = -1;
  for (int m = 0; m <= 8 && membrane < 0; ++m)
    for (int k = 0; k <= 15; ++k)
      if (Tables().MembraneRejection(m, k) == 0.99) {
        membrane = m, ion = k;
        break;
      }
  ASSERT_GE(membrane, 0) << "no ion with rejection 0.99 in the membrane table";

  ProjectState s = MakeState(kBrackish);
  s.MembraneType = membrane;
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  const double feed = s.DosedAnalysis[ion].num();
  struct Case { int recovery; double factor; };
  for (const Case c : {Case{50, 1.986137}, Case{75, 3.944548}, Case{99, 95.3948}})
    EXPECT_NEAR(t.BrineByRecovery(c.recovery, ion) / feed, c.factor, 5e-6 * c.factor) << c.recovery;
}

// A brackish well water on a loose membrane: nitrate, silica, potassium and
// then sodium, chloride and fluoride reach the recovery where the log-mean
// form would turn down.
const Water kLooseWater{
    "brackish well",
    {120, 35, 180, 6, 0, 0, 0, 0, 0, 260, 240, 280, 45, 1.1, 28, 0},
    7.6, 20, MembraneLowRejectionCA};

// The log-mean form of the concentrate, as every recovery of a well-rejecting
// membrane is projected.
double LogMeanConcentrate(double c, double rejection, int i) {
  if (i == 0) return c;
  const double r = i / 100.0;
  const double cp = (1.0 - rejection) * (-std::log(1.0 - r) / r) * c;
  return (100.0 * c - i * cp) / (100.0 - i);
}

TEST(Concentrate, LooseIonGrowsByItsRejectionFromWhereTheLogMeanFormTurns) {
  // Worked apart from the program: the log-mean form up to the recovery
  // before the turn, then x ((101 - i) / (100 - i)) ^ rejection each step.
  struct Case { int ion, recovery; double brine; };
  const Case cases[] = {
      {NO3, 83, 94.488581134303033},  {NO3, 84, 98.209498740438704},   {NO3, 85, 102.33179548957207},
      {NO3, 90, 132.49464789864598},  {NO3, 95, 206.05565869339239},   {NO3, 99, 574.51098273552009},
      {SiO2, 89, 79.753360783517977}, {SiO2, 90, 85.165639916697387},  {SiO2, 91, 91.577071056342874},
      {SiO2, 95, 137.29160368130482}, {SiO2, 99, 416.06809455254535},
      {K, 95, 28.438438791095837},    {K, 96, 33.584028019700838},     {K, 97, 41.614973649188286},
      {K, 99, 94.373072614945031},
      {Na, 97, 1339.7845544617442},   {Na, 98, 1837.0543782332497},    {Na, 99, 3151.1847319606791},
      {Cl, 97, 2014.2587943976869},   {Cl, 98, 2764.7772736358447},    {Cl, 99, 4751.1055694854349},
      {F, 97, 8.5218641301440616},    {F, 98, 11.697134619228576},     {F, 99, 20.100831255515306},
  };
  for (int membrane : {MembraneLowRejectionCA, MembraneOther}) {
    ProjectState s = MakeState(kLooseWater);
    s.MembraneType = membrane;
    ProjectionTables t;
    RunProjection(s, t, std::nullopt);
    for (const Case& c : cases)
      EXPECT_DOUBLE_EQ(t.BrineByRecovery(c.recovery, c.ion), c.brine)
          << "membrane " << membrane << " ion " << c.ion << " at " << c.recovery;
    // No slot falls with the recovery or goes below zero; CO2 stays the feed's.
    for (int k = 0; k <= 17; ++k) {
      for (int i = 1; i <= 99; ++i) {
        if (k == CO2) {
          EXPECT_EQ(t.BrineByRecovery(i, k), s.DosedAnalysis[CO2].num());
          continue;
        }
        EXPECT_GE(t.BrineByRecovery(i, k), t.BrineByRecovery(i - 1, k)) << "slot " << k << " at " << i;
      }
      EXPECT_GE(t.BrineByRecovery(0, k), 0.0);
    }
    EXPECT_GT(s.ScalingValue(99, SiSiO2).num(), s.ScalingValue(89, SiSiO2).num());
  }
}

TEST(Concentrate, WellRejectingMembraneKeepsTheLogMeanFormAtEveryRecovery) {
  for (int membrane = 0; membrane <= 6; ++membrane) {
    ProjectState s = MakeState(kLooseWater);
    s.MembraneType = membrane;
    ProjectionTables t;
    RunProjection(s, t, std::nullopt);
    for (int i = 0; i <= 99; ++i)
      for (int k = 0; k <= 17; ++k) {
        const double c = s.DosedAnalysis[k].num();
        const double expected = k == CO2 ? c : LogMeanConcentrate(c, Tables().MembraneRejection(membrane, k), i);
        ASSERT_EQ(t.BrineByRecovery(i, k), expected) << "membrane " << membrane << " slot " << k << " at " << i;
      }
  }
}

TEST(Concentrate, RecoveryZeroIsTheDosedFeedAndCarbonDioxidePasses) {
  ProjectState s = MakeState(kSurface);
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  double sum = 0;
  for (int k = 0; k <= 17; ++k) {
    EXPECT_EQ(t.BrineByRecovery(0, k), s.DosedAnalysis[k].num()) << k;
    sum += s.DosedAnalysis[k].num();
  }
  EXPECT_DOUBLE_EQ(t.TdsByRecovery[0], sum);
  for (int i = 1; i <= 99; ++i) {
    EXPECT_EQ(t.BrineByRecovery(i, CO2), s.DosedAnalysis[CO2].num());
    EXPECT_GT(t.BrineByRecovery(i, CO3), t.BrineByRecovery(i - 1, CO3));
    EXPECT_TRUE(std::isfinite(s.PhByRecovery[i].num()));
  }
}

TEST(Concentrate, NoPhCorrectionSetsDosedPhToFeedPh) {
  ProjectState s = MakeState(kBrackish);
  s.DosedPh = 6.1;
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  EXPECT_EQ(s.DosedPh.num(), kBrackish.pH);
}

TEST(Concentrate, FixedConcentrateIsUsedAtEveryRecovery) {
  ProjectState s = FixedState(kSeawater, 7.4);
  s.PhByRecovery[100] = 8;  // never written
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  for (int k = 0; k <= 17; ++k) EXPECT_EQ(t.BrineByRecovery(0, k), t.BrineByRecovery(99, k)) << k;
  for (int i = 0; i <= 99; ++i) {
    EXPECT_EQ(s.PhByRecovery[i].num(), 7.4);
    EXPECT_EQ(s.IonicStrength[i].num(), s.IonicStrength[0].num());
    EXPECT_EQ(t.TdsByRecovery[i], t.TdsByRecovery[0]);
  }
  EXPECT_GT(s.IonicStrength[0].num(), 0.5);
  EXPECT_EQ(s.PhByRecovery[100].num(), 8);
}

TEST(Concentrate, CarbonDioxideOfZeroKeepsThePhFinite) {
  // With carbonate and bicarbonate, the second constant gives the pH.
  ProjectState s = MakeState(kBrackish);
  s.DosedAnalysis[CO2] = 0;
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  for (int i : {0, 50, 99}) {
    const double I = s.IonicStrength[i].num();
    const double T = kBrackish.temperatureC;
    const double want = -std::log10(CalcK2Cond(Ionic{I}, Celsius{T})) +
                        std::log10(1.67e-5 * t.BrineByRecovery(i, CO3) / (1.64e-5 * t.BrineByRecovery(i, HCO3)));
    EXPECT_NEAR(s.PhByRecovery[i].num(), want, 1e-9) << i;
  }
  // Without carbonate either, the dosed pH stands.
  s.DosedAnalysis[CO3] = 0;
  s.PhCorrection = 1;
  s.DosedPh = 6.8;
  RunProjection(s, t, std::nullopt);
  for (int i = 0; i <= 99; ++i) EXPECT_EQ(s.PhByRecovery[i].num(), 6.8) << i;
}

TEST(Concentrate, RecoveryZeroComputesItsOwnIonicStrengthAboveTheSolidsLimit) {
  // A dosed feed above 140000 mg/l: recovery 0 has no previous value to take.
  ProjectState s = MakeState(kSeawater);
  for (int k = 0; k <= 15; ++k) s.DosedAnalysis[k] = s.DosedAnalysis[k].num() * 5;
  s.IonicStrength[0] = 12345;  // left from elsewhere
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  ASSERT_GE(t.TdsByRecovery[0], 140000);
  const double I0 = s.IonicStrength[0].num();
  EXPECT_GT(I0, 1);
  EXPECT_LT(I0, 10);
  for (int i = 1; i <= 99; ++i) EXPECT_EQ(s.IonicStrength[i].num(), I0) << i;
}

TEST(Concentrate, IonicStrengthIsHeldFromTheFirstRecoveryBeyondReach) {
  // Sea water reaches an ionic strength of 2 at 62 %, long before 140000
  // mg/l; the warm sea water dosed with acid at 56 %.
  struct Case {
    const char* what;
    ProjectState s;
    int first;
  };
  const Case cases[] = {{"seawater", MakeState(kSeawater), 62},
                        {"warm seawater, acid to 6.5", AcidDosed(kWarmSeawater, 6.5), 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectState s = c.s;
    ProjectionTables t;
    RunProjection(s, t, std::nullopt);
    int first = 0;
    while (first <= 99 && !ReachOf(t.BrineByRecovery[first]).beyond()) ++first;
    EXPECT_EQ(first, c.first);
    ASSERT_GT(first, 1);
    EXPECT_EQ(ReachOf(t.BrineByRecovery[first]).limit, ConcentrateReach::Limit::IonicStrength);
    EXPECT_LT(ShownDissolvedSolids(t.BrineByRecovery[first]), kReachableTdsLimit);
    EXPECT_GT(s.IonicStrength[first - 1].num(), s.IonicStrength[first - 2].num());
    EXPECT_LT(s.IonicStrength[first - 1].num(), kReachableIonicStrength);
    for (int i = first; i <= 99; ++i) EXPECT_EQ(s.IonicStrength[i].num(), s.IonicStrength[first - 1].num()) << i;
    // No solubility product goes below 0, however far the solids go on.
    for (int i = 0; i <= 99; ++i) EXPECT_GT(t.KspCaSO4[i], 0.0) << i;
  }
}

TEST(Concentrate, ReachByEachMeasure) {
  // Rows on both sides of each limit. Nitrate keeps the ionic strength low
  // (140000 mg/l of it is 1.3), sodium chloride raises it (41000 mg/l of
  // sodium is 1.991, 41400 is 2.013).
  using L = ConcentrateReach::Limit;
  struct Case {
    const char* what;
    double no3, na, co2;
    L limit;
  };
  const Case cases[] = {
      {"ions just below 140000", 139999.99, 0, 0, L::Within},
      {"ions at 140000", 140000, 0, 0, L::ShownSolids},
      {"carbon dioxide takes all 18 slots to 140000", 139950, 0, 50, L::AllSolids},
      {"carbon dioxide short of it", 139949, 0, 50, L::Within},
      {"ionic strength 1.991", 0, 41000, 0, L::Within},
      {"ionic strength 2.013", 0, 41400, 0, L::IonicStrength},
      {"both solids and ionic strength: the solids named", 100000, 41400, 0, L::ShownSolids},
  };
  for (const Case& c : cases) {
    Arr<double, 0, 17> row;
    for (int k = 0; k <= 17; ++k) row[k] = 0;
    row[NO3] = c.no3;
    row[Na] = c.na;
    row[Cl] = c.na * 35.46 / 22.99;
    row[CO2] = c.co2;
    EXPECT_EQ(ReachOf(row).limit, c.limit) << c.what << ": I " << ReachOf(row).ionicStrength;
  }
}

// ------------------------------------------------------------ scaling indices

TEST(ScalingLimits, SilicaAndAluminiumByPh) {
  // NaN: no worked value for that pH.
  const double none = std::nan("");
  struct Case { double pH, silica, aluminium; };
  const Case cases[] = {
      {7.0, 125, 0.7}, {7.8, 125, none}, {6.0, 181.25, 0.7}, {8.5, 189.168, none},
      {7.5, 125, 0.7}, {5.0, none, 1.230231}, {8.0, none, 0.967620},
  };
  for (const Case& c : cases) {
    ProjectState s = FixedState(kBrackish, c.pH);
    s.TemperatureC = 25;
    ProjectionTables t;
    RunProjection(s, t, std::nullopt);
    if (!std::isnan(c.silica)) {
      EXPECT_NEAR(s.ScalingLimit(40, SiSiO2).num(), c.silica, 5e-4) << c.pH;
    }
    if (!std::isnan(c.aluminium)) {
      EXPECT_NEAR(s.ScalingLimit(40, SiAl).num(), c.aluminium, 5e-6) << c.pH;
    }
  }
}

TEST(ScalingLimits, FixedLimitsAndValuesOfTheConcentrate) {
  ProjectState s = MakeState(kSurface);
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  for (int i : {0, 37, 99}) {
    for (int sc : {SiLsi, SiCcpp, SiCaPO4}) EXPECT_EQ(s.ScalingLimit(i, sc).num(), 0);
    for (int sc : {SiCaSO4, SiBaSO4, SiSrSO4, SiCaF2, SiMgOH2}) EXPECT_EQ(s.ScalingLimit(i, sc).num(), 1);
    EXPECT_EQ(s.ScalingValue(i, SiFe).num(), t.BrineByRecovery(i, Fe));
    EXPECT_EQ(s.ScalingValue(i, SiMn).num(), t.BrineByRecovery(i, Mn));
    EXPECT_EQ(s.ScalingValue(i, SiAl).num(), t.BrineByRecovery(i, Al));
    EXPECT_EQ(s.ScalingValue(i, SiSiO2).num(), t.BrineByRecovery(i, SiO2));
    EXPECT_EQ(s.ScalingValue(i, SiCcpp).num(), s.CcppByRecovery[i]);
    EXPECT_DOUBLE_EQ(s.ScalingValue(i, SiCaSO4).num(), t.IpCaSO4[i] / t.KspCaSO4[i]);
  }
  // The phosphate saturates once the concentrate's pH passes its saturation pH.
  EXPECT_LT(t.PhcCaPO4[99], s.PhByRecovery[99].num());
  EXPECT_GT(t.IpCaPO4[99], 0);
  EXPECT_DOUBLE_EQ(s.ScalingValue(99, SiCaPO4).num(), std::log10(t.IpCaPO4[99] / t.KspCaPO4[99]));
}

TEST(ScalingIndices, WaterKwAt25DegreesIsPkw1400412) {
  ProjectState s = FixedState(kBrackish, 7.0);
  s.TemperatureC = 25;
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  const double mg = kBrackish.ions[Mg];
  const double oh = std::sqrt(t.IpMgOH2[10] / (4.11e-5 * mg));
  const double pKw = -std::log10(oh * 1e-7);
  EXPECT_NEAR(pKw, 14.00412, 5e-6);
}

TEST(ScalingIndices, IronManganeseShareOfTheLimit) {
  struct Case { double fe, mn; bool hard; double feLimit, mnLimit; };
  const Case cases[] = {
      {0.3, 0.1, false, 3.0, 1.0},
      {0.3, 0.1, true, 0.75, 0.25},
      {0.3, 0.0, false, 4.0, 4.0},
      {0.0, 0.0, true, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    ProjectState s = FixedState(kBrackish, c.hard ? 8.8 : 6.5);
    if (c.hard) {
      s.BrineAnalysis[Ca] = 1000;
      s.BrineAnalysis[HCO3] = 3000;
    }
    s.BrineAnalysis[Fe] = c.fe;
    s.BrineAnalysis[Mn] = c.mn;
    ProjectionTables t;
    RunProjection(s, t, std::nullopt);
    ASSERT_EQ(s.CcppByRecovery[20] > 500, c.hard) << s.CcppByRecovery[20];
    EXPECT_DOUBLE_EQ(s.ScalingLimit(20, SiFe).num(), c.feLimit) << c.fe << " " << c.mn;
    EXPECT_DOUBLE_EQ(s.ScalingLimit(20, SiMn).num(), c.mnLimit) << c.fe << " " << c.mn;
  }
}

TEST(ScalingIndices, PrecipitationPotentialIsFlatOnceAbove1600) {
  ProjectState s = MakeState(kBrackish);
  for (int k : {Ca, HCO3}) s.DosedAnalysis[k] = s.DosedAnalysis[k].num() * 4;
  s.DosedAnalysis[CO3] = s.DosedAnalysis[CO3].num() * 40;
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  int first = -1;
  for (int i = 0; i <= 99 && first < 0; ++i)
    if (s.CcppByRecovery[i] > 1600) first = i;
  ASSERT_GT(first, 0) << "the water never passes 1600 mg/l";
  // Every recovery up to the first value above 1600 is computed ...
  for (int i = 0; i <= first; ++i) {
    const auto& r = t.BrineByRecovery[i];
    const double pH = s.PhByRecovery[i].num();
    const Ionic I{s.IonicStrength[i].num()};
    const Celsius T{kBrackish.temperatureC};
    EXPECT_DOUBLE_EQ(s.CcppByRecovery[i], CalcCcpp(pH, r[Ca], CcppAlkalinity(pH, r[HCO3], r[CO3], I, T), I, T)) << i;
  }
  // ... and every one after it keeps that value.
  for (int i = first + 1; i <= 99; ++i) EXPECT_EQ(s.CcppByRecovery[i], s.CcppByRecovery[first]) << i;
}

TEST(ScalingIndices, CausticDosingRaisesThePrecipitationPotential) {
  // The brackish water dosed with caustic: its carbonate and hydroxide are
  // alkalinity too, so the dose never lowers the precipitation potential of
  // the feed and it never passes what the water's calcium can drop (120 mg/l
  // is 299.4 mg/l as CaCO3 at recovery 0). Counting the bicarbonate alone
  // gave 51.0, 78.8, 99.3, 77.1 and 0 at recovery 0.
  ProjectState plain = MakeState(kBrackish);
  ProjectionTables t;
  RunProjection(plain, t, std::nullopt);
  const double undosed = plain.CcppByRecovery[0];
  for (double pH : {9.0, 9.5, 10.0, 10.5, 11.0}) {
    ProjectState s = MakeState(kBrackish);
    s.PhCorrection = 2;
    s.DosedPh = pH;
    RecalcAfterLoad(s);
    RunProjection(s, t, std::nullopt);
    const double at0 = s.CcppByRecovery[0];
    EXPECT_GT(at0, undosed) << pH;
    EXPECT_LE(at0, 120 * 2.495) << pH;
    EXPECT_GT(s.CcppByRecovery[75], 500) << pH;  // iron and manganese share the lower limit
    EXPECT_DOUBLE_EQ(s.ScalingLimit(75, SiFe).num() + s.ScalingLimit(75, SiMn).num(), 1.0) << pH;
  }
}

TEST(ScalingIndices, WaterWithoutPhosphate) {
  ProjectState s = MakeState(kBrackish);
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  for (int i : {0, 60, 99}) {
    EXPECT_EQ(t.PhcCaPO4[i], 0);
    EXPECT_EQ(t.IpCaPO4[i], 0);
    EXPECT_EQ(s.ScalingValue(i, SiCaPO4).num(), 0);
    EXPECT_GT(t.KspCaPO4[i], 0);
  }
}

TEST(ScalingIndices, NoIonsGivesSaturationsOfZeroAndNothingNotFinite) {
  ProjectState s = MakeState(kBrackish);
  for (int k = 0; k <= 17; ++k) s.DosedAnalysis[k] = 0;
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  for (int i = 0; i <= 99; ++i) {
    for (int sc = 1; sc <= 12; ++sc) {
      EXPECT_TRUE(std::isfinite(s.ScalingValue(i, sc).num())) << i << " " << sc;
      EXPECT_TRUE(std::isfinite(s.ScalingLimit(i, sc).num())) << i << " " << sc;
    }
    for (int sc : {SiCaSO4, SiBaSO4, SiSrSO4, SiCaF2}) EXPECT_EQ(s.ScalingValue(i, sc).num(), 0);
    EXPECT_TRUE(std::isfinite(s.PhByRecovery[i].num()));
    for (int p = 1; p <= 9; ++p) EXPECT_TRUE(std::isfinite(s.AntiscalantDose(i, p).num()));
  }
  const std::string text = DataFileText(s, t);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find("inf"), std::string::npos);
}

TEST(ScalingIndices, ExtremeFixedConcentrateComputesItsOwnRecoveryZero) {
  // Ionic strength far above 100 and 50: recovery 0 takes nothing from
  // element -1, and the later recoveries carry recovery 0's values.
  ProjectState s = FixedState(kSeawater, 7.0);
  s.BrineAnalysis[Cl] = 19350 + 955000;  // about 990000 mg/l in all
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  const double I = s.IonicStrength[0].num();
  ASSERT_GE(I, 100);
  const auto& r = t.BrineByRecovery[0];
  EXPECT_DOUBLE_EQ(t.LsiByRecovery[0], CalcLsi(7.0, r[Ca], r[HCO3], Celsius{s.TemperatureC.num()}, t.TdsByRecovery[0]));
  // Its figures are worked out at the end of the activity model's reach.
  EXPECT_DOUBLE_EQ(t.KspCaPO4[0], CalcKspCaPO4(r[Ca], r[PO4], 7.0, Ionic{kReachableIonicStrength},
                                               Celsius{s.TemperatureC.num()}));
  for (int i = 1; i <= 99; ++i) {
    EXPECT_EQ(t.LsiByRecovery[i], t.LsiByRecovery[0]);
    EXPECT_EQ(t.KspCaPO4[i], t.KspCaPO4[0]);
    EXPECT_EQ(t.IpCaPO4[i], t.IpCaPO4[0]);
  }
  for (int i = 0; i <= 99; ++i)
    for (int sc = 1; sc <= 12; ++sc) EXPECT_TRUE(std::isfinite(s.ScalingValue(i, sc).num()));
}

TEST(ScalingIndices, CarbonateIndexSwitchesToStiffDaviesAt10000) {
  ProjectState s = MakeState(kSeawater);
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  for (int i = 0; i <= 99; ++i) {
    const double want = t.TdsByRecovery[i] < 10000 ? t.LsiByRecovery[i] : t.SdiByRecovery[i];
    EXPECT_EQ(s.ScalingValue(i, SiLsi).num(), want) << i;
  }
  ProjectState b = MakeState(kBrackish);
  RunProjection(b, t, std::nullopt);
  EXPECT_LT(t.TdsByRecovery[0], 10000);
  EXPECT_EQ(b.ScalingValue(0, SiLsi).num(), t.LsiByRecovery[0]);
}

// ------------------------------------------------------------------ dose model

namespace {

// A state whose scaling tables the dose model reads directly: every index at
// its limit, no iron or manganese, a working product table with a flat curve
// of 10 mg/l for CaSO4 (index 2) up to 100.
struct DoseCase {
  ProjectState s;
  ProjectionTables t;
  DoseCase(double salinity) {
    s.AntiscalantData = Tables().AntiscalantData;
    for (int i = 0; i <= 99; ++i) {
      t.TdsByRecovery[i] = salinity;
      for (int sc = 1; sc <= 12; ++sc) {
        s.ScalingLimit(i, sc) = sc == SiSiO2 ? 150 : 1;
        s.ScalingValue(i, sc) = s.ScalingLimit(i, sc);
      }
    }
    for (int p = 1; p <= 9; ++p) {
      for (int k = 1; k <= 8; ++k) s.AntiscalantData(p, SiCaSO4, k) = 0;
      s.AntiscalantData(p, SiCaSO4, TermExpFactor) = 10;
      s.AntiscalantData(p, SiCaSO4, TermHighest) = 100;
    }
  }
  double Dose(int i, int p) const { return s.AntiscalantDose(i, p).num(); }
};

}  // namespace

TEST(DoseModel, NothingAboveItsLimitGivesTheMinimumLevel) {
  DoseCase c(2000);
  CalcAntiscalantDoses(c.s, c.t);
  for (int p = 1; p <= 9; ++p) {
    EXPECT_DOUBLE_EQ(c.Dose(75, p), 4 * Tables().AntiscalantMinDose[p]) << p;
    EXPECT_DOUBLE_EQ(c.Dose(0, p), Tables().AntiscalantMinDose[p]) << p;
    EXPECT_EQ(c.s.AntiscalantMaxRecovery[p].num(), 99);
  }
  // A brackish minimum of 2 mg/l at recovery 75 is a level of 8 mg/l.
  for (int p = 1; p <= 9; ++p)
    if (Tables().AntiscalantMinDose[p] == 2) {
      EXPECT_DOUBLE_EQ(c.Dose(75, p), 8);
    }
}

TEST(DoseModel, SalinityClassChoosesTheMinimum) {
  DoseCase at(15000);
  CalcAntiscalantDoses(at.s, at.t);
  DoseCase sea(30000);
  CalcAntiscalantDoses(sea.s, sea.t);
  // The sea water's level, mg/l in the concentrate, by product: at 65 % the
  // product's sea-water minimum over the factor 100 / 35 (1.5 mg/l: 4.29);
  // at 66 % the larger of its two minimums over 100 / 34 (2 mg/l: 5.88).
  const struct {
    double at65, at66;
  } sea65and66[] = {
      {4.2857142857, 5.8823529412}, {4.2857142857, 5.8823529412}, {2.8571428571, 5.8823529412},
      {4.2857142857, 5.8823529412}, {2.8571428571, 6.4705882353}, {3.5714285714, 7.3529411765},
      {6.4285714286, 8.0882352941}, {7.1428571429, 8.8235294118}, {2.8571428571, 5.8823529412},
  };
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(at.Dose(40, p), 0) << p;  // exactly 15000 takes no minimum
    EXPECT_NEAR(sea.Dose(65, p), sea65and66[p - 1].at65, 1e-9) << p;
    EXPECT_NEAR(sea.Dose(66, p), sea65and66[p - 1].at66, 1e-9) << p;
  }
}

TEST(DoseModel, LevelMaximumRecoveryAndRules) {
  // An index above its limit at recovery 30 and beyond, above every
  // product's highest value from recovery 80.
  DoseCase c(15000);
  for (int i = 30; i <= 99; ++i) c.s.ScalingValue(i, SiCaSO4) = i >= 80 ? 100.5 : 100;
  CalcAntiscalantDoses(c.s, c.t);
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(c.Dose(29, p), 0);
    EXPECT_DOUBLE_EQ(c.Dose(30, p), 10);   // exactly the highest value still counts as handled
    EXPECT_EQ(c.Dose(80, p), 999);
    EXPECT_EQ(c.s.AntiscalantMaxRecovery[p].num(), 79) << p;
  }

  // Coagulant 1 makes the flagged products unworkable everywhere, without
  // touching their maximum recovery.
  DoseCase g(15000);
  g.s.CoagulantProduct = 1;
  CalcAntiscalantDoses(g.s, g.t);
  for (int p = 1; p <= 9; ++p) {
    const bool flagged = Tables().CoagulantIncompatible[p] == 1;
    EXPECT_EQ(g.Dose(10, p) >= 999, flagged) << p;
    EXPECT_EQ(g.s.AntiscalantMaxRecovery[p].num(), 99);
  }
}

TEST(DoseModel, IronAndManganeseWithAHighPrecipitationPotential) {
  struct Case { double ccpp, feMn, factor; };
  const Case cases[] = {{600, 0.5, 1}, {600, 1.0, 2}, {600, 0.75, 1.5}, {500, 1.0, 1}, {600, 1.01, 1},
                        {600, 0.4999, 1}};
  for (const Case& k : cases) {
    DoseCase c(15000);
    c.s.ScalingValue(50, SiCaSO4) = 2;
    c.s.CcppByRecovery[50] = k.ccpp;
    c.t.BrineByRecovery(50, Fe) = k.feMn * 0.6;
    c.t.BrineByRecovery(50, Mn) = k.feMn - k.feMn * 0.6;
    CalcAntiscalantDoses(c.s, c.t);
    for (int p = 1; p <= 9; ++p) {
      const double want = (p == 2 || p == 4) ? 10 : 10 * k.factor;
      EXPECT_NEAR(c.Dose(50, p), want, 1e-9) << p << " ccpp " << k.ccpp << " M " << k.feMn;
    }
  }
}

TEST(DoseModel, SilicaAboveItsLimitStopsEveryProductButFour) {
  DoseCase c(15000);
  auto& as = c.s.AntiscalantData;
  for (int k = 1; k <= 8; ++k) as(4, SiSiO2, k) = 0;
  as(4, SiSiO2, TermExpFactor) = 5;
  as(4, SiSiO2, TermHighest) = 240;
  c.s.ScalingValue(60, SiSiO2) = 151;
  CalcAntiscalantDoses(c.s, c.t);
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(c.Dose(60, p), p != 4 ? 999 : 5) << p;
    EXPECT_EQ(c.s.AntiscalantMaxRecovery[p].num(), p != 4 ? 59 : 99) << p;
    if (p != 4) {
      EXPECT_EQ(c.s.AntiscalantData(p, SiSiO2, TermHighest), 150);  // the limit of row 99
    }
  }
}

// Once a product's level is no dose at a recovery, it is none at every higher
// recovery, and its maximum recovery is the one below: what the window and
// the pages show at any recovery agrees with the maximum. A concentrate that
// shows 140000 mg/l of dissolved solids or more takes no product.
TEST(DoseModel, NoProductFromTheFirstRecoveryItCannotTreat) {
  constexpr int kNone = 100;
  struct Case {
    const char* what;
    std::function<void(DoseCase&)> set;
    std::function<int(int)> firstUntreatable;  // by product; kNone: every level a dose
  };
  auto every = [](int first) { return [first](int) { return first; }; };
  const Case cases[] = {
      // The calcium carbonate index turns from Langelier to Stiff and Davies
      // at 10000 mg/l: above every product's highest value from 38 %, well
      // within it again from 45 %.
      {"index back within reach at the switch to Stiff and Davies",
       [](DoseCase& c) {
         for (int i = 38; i <= 99; ++i) c.s.ScalingValue(i, SiLsi) = i < 45 ? 3.2 : 1.6;
       },
       every(38)},
      // The iron and manganese factor (2 x 1 mg/l) takes a level of 600 to
      // 1200 at recovery 50 only, for every product but 2 and 4.
      {"a level made 999 or more by the iron and manganese rule",
       [](DoseCase& c) {
         for (int p = 1; p <= 9; ++p) c.s.AntiscalantData(p, SiCaSO4, TermExpFactor) = 600;
         c.s.ScalingValue(50, SiCaSO4) = 2;
         c.s.CcppByRecovery[50] = 600;
         c.t.BrineByRecovery(50, Fe) = 0.6;
         c.t.BrineByRecovery(50, Mn) = 0.4;
       },
       [](int p) { return p == 2 || p == 4 ? kNone : 50; }},
      // An index beyond the product with an iron and manganese factor just
      // under 1, which would take 999 to 998.999.
      {"an index beyond the product, iron and manganese factor under 1",
       [](DoseCase& c) {
         c.s.ScalingValue(50, SiCaSO4) = 100.5;
         c.s.CcppByRecovery[50] = 600;
         c.t.BrineByRecovery(50, Fe) = 0.4999995;
       },
       every(50)},
      // The concentrate reaches beyond reach at recovery 80 by each measure
      // in turn, the others within reach (nitrate: 140000 mg/l of it is an
      // ionic strength of 1.3).
      {"ions 0..15 reach 140000 mg/l",
       [](DoseCase& c) {
         for (int i = 0; i <= 99; ++i) c.t.BrineByRecovery(i, NO3) = i < 80 ? 139999.99 : 140000;
       },
       every(80)},
      {"all 18 slots reach 140000 mg/l, the ions 0..15 do not",
       [](DoseCase& c) {
         for (int i = 0; i <= 99; ++i) {
           c.t.BrineByRecovery(i, NO3) = i < 80 ? 139899.99 : 139900;
           c.t.BrineByRecovery(i, CO2) = 50;
           c.t.BrineByRecovery(i, CO3) = 50;
         }
       },
       every(80)},
      {"the ionic strength reaches 2 (1.991 below, 2.013 from 80)",
       [](DoseCase& c) {
         for (int i = 0; i <= 99; ++i) {
           const double na = i < 80 ? 41000 : 41400;
           c.t.BrineByRecovery(i, Na) = na;
           c.t.BrineByRecovery(i, Cl) = na * 35.46 / 22.99;
         }
       },
       every(80)},
      {"a concentrate within reach whose indices every product handles", [](DoseCase& c) {
         for (int i = 10; i <= 99; ++i) c.s.ScalingValue(i, SiCaSO4) = 100;
       },
       every(kNone)},
  };
  // Within reach nothing moves. The level, mg/l in the concentrate, by
  // product: the larger of the flat curve's 10 mg/l (from 10 %, where the
  // CaSO4 index stands above its limit) and the product's brackish minimum
  // (2, 2, 2, 2, 2.2, 2.5, 2.75, 3 and 2 mg/l in the feed) times
  // 100 / (100 - recovery); worked apart from the program.
  const struct {
    int recovery;
    double level[9];
  } withinReach[] = {
      {5, {2.1052631579, 2.1052631579, 2.1052631579, 2.1052631579, 2.3157894737, 2.6315789474, 2.8947368421,
           3.1578947368, 2.1052631579}},
      {10, {10, 10, 10, 10, 10, 10, 10, 10, 10}},
      {70, {10, 10, 10, 10, 10, 10, 10, 10, 10}},
      {71, {10, 10, 10, 10, 10, 10, 10, 10.3448275862, 10}},
      {73, {10, 10, 10, 10, 10, 10, 10.1851851852, 11.1111111111, 10}},
      {76, {10, 10, 10, 10, 10, 10.4166666667, 11.4583333333, 12.5, 10}},
      {79, {10, 10, 10, 10, 10.4761904762, 11.9047619048, 13.0952380952, 14.2857142857, 10}},
      {80, {10, 10, 10, 10, 11, 12.5, 13.75, 15, 10}},
      {81, {10.5263157895, 10.5263157895, 10.5263157895, 10.5263157895, 11.5789473684, 13.1578947368,
            14.4736842105, 15.7894736842, 10.5263157895}},
      {90, {20, 20, 20, 20, 22, 25, 27.5, 30, 20}},
      {99, {200, 200, 200, 200, 220, 250, 275, 300, 200}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DoseCase c(2000);
    k.set(c);
    CalcAntiscalantDoses(c.s, c.t);
    for (int p = 1; p <= 9; ++p) {
      const int first = k.firstUntreatable(p);
      EXPECT_EQ(c.s.AntiscalantMaxRecovery[p].num(), first == kNone ? 99 : first - 1) << "product " << p;
      for (int i = 0; i <= 99; ++i)
        EXPECT_EQ(LevelIsDose(c.Dose(i, p)), i < first) << "product " << p << " at " << i;
    }
    if (k.firstUntreatable(1) == kNone) {
      for (const auto& row : withinReach)
        for (int p = 1; p <= 9; ++p)
          EXPECT_NEAR(c.Dose(row.recovery, p), row.level[p - 1], 1e-9) << "product " << p << " at " << row.recovery;
    }
  }
}

// Through the whole projection: on every example water, each product's level
// is a dose exactly up to its maximum recovery. The warm sea water's
// concentrate reaches an ionic strength of 2 (at 56 %) long before product 9
// meets an index it cannot handle: its maximum stops below that recovery,
// while the projected figures past it stay as projected, in the data file
// too. The brackish water reaches it only at 99 %, the surface water never.
TEST(DoseModel, LevelsAgreeWithTheMaximumOnRealWaters) {
  struct Case {
    const char* what;
    ProjectState s;
    bool reachesTheLimit;
  };
  const Case cases[] = {{"warm seawater, acid to 6.5", AcidDosed(kWarmSeawater, 6.5), true},
                        {"seawater", MakeState(kSeawater), true},
                        {"brackish", MakeState(kBrackish), true},
                        {"surface", MakeState(kSurface), false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ProjectState s = k.s;
    ProjectionTables t;
    RunProjection(s, t, std::nullopt);
    int beyond = 0;  // the first recovery whose concentrate is beyond reach
    while (beyond <= 99 && !ReachOf(t.BrineByRecovery[beyond]).beyond()) ++beyond;
    EXPECT_EQ(beyond <= 99, k.reachesTheLimit) << beyond;
    for (int p = 1; p <= 9; ++p) {
      const int best = static_cast<int>(s.AntiscalantMaxRecovery[p].num());
      EXPECT_LT(best, beyond) << "product " << p;
      for (int i = 0; i <= 99; ++i)
        EXPECT_EQ(LevelIsDose(s.AntiscalantDose(i, p).num()), i <= best) << "product " << p << " at " << i;
    }
  }

  ProjectState s = AcidDosed(kWarmSeawater, 6.5);
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  int beyond = 0;
  while (!ReachOf(t.BrineByRecovery[beyond]).beyond()) ++beyond;
  ASSERT_EQ(beyond, 56);
  EXPECT_EQ(s.AntiscalantMaxRecovery[9].num(), beyond - 1);
  // Product 9 handles every index there: only the concentrate stops it.
  for (int sc = 1; sc <= kLevelIndexCount; ++sc) {
    const double V = s.ScalingValue(beyond, sc).num(), L = s.ScalingLimit(beyond, sc).num();
    const double highest = sc == SiSiO2 ? L : s.AntiscalantData(9, sc, TermHighest);
    EXPECT_TRUE(V <= L || V <= highest) << "index " << sc << ": " << V;
  }
  EXPECT_LT(s.AntiscalantDose(beyond - 1, 9).num(), 100);
  // The data file keeps the projected figures past it: no empty field, and
  // the concentrate goes on growing.
  const auto lines = SplitLines(DataFileText(s, t));
  for (int i = beyond; i <= 99; ++i)
    for (const std::string& f : SplitFields(lines[static_cast<size_t>(i) + 1]))
      EXPECT_FALSE(f.empty()) << "record " << i;
  EXPECT_GT(ShownDissolvedSolids(t.BrineByRecovery[99]), 10 * kReachableTdsLimit);
  EXPECT_EQ(lines[static_cast<size_t>(beyond) + 1].substr(0, 3), std::to_string(beyond) + ",");
}

TEST(DoseModel, PrecipitationPotentialCurveBySalinity) {
  for (double salinity : {15000.0, 15001.0}) {
    DoseCase c(salinity);
    for (int p = 1; p <= 9; ++p) {
      auto& as = c.s.AntiscalantData;
      for (int k = 1; k <= 8; ++k) as(p, SiCcpp, k) = 0;
      as(p, SiCcpp, TermExpFactor) = 3;   // curve: 3 mg/l
      as(p, SiCcpp, TermSeaFactor) = 0.5;  // power law: 0.5 x V^1
      as(p, SiCcpp, TermSeaExponent) = 1;
      as(p, SiCcpp, TermHighest) = 1000;
    }
    c.s.ScalingLimit(20, SiCcpp) = 0;
    c.s.ScalingValue(20, SiCcpp) = 40;
    CalcAntiscalantDoses(c.s, c.t);
    const double minSea = Tables().AntiscalantMinDoseSea[6] * 100 / 80;
    const double want = salinity > 15000 ? std::max(20.0, minSea) : 3.0;
    EXPECT_DOUBLE_EQ(c.Dose(20, 6), want) << salinity;
  }
}

// -------------------------------------------------------------------- the run

TEST(Run, TwoRunsInARowAreIdenticalWhateverWasShownBetween) {
  for (const Water* w : {&kBrackish, &kSurface, &kSeawater}) {
    ProjectState s = MakeState(*w);
    ProjectionTables t;
    RunProjection(s, t, std::nullopt);
    const Snapshot first = Take(s, t);
    // Show other products at other recoveries, as the window does.
    for (int p = 1; p <= 9; ++p) PublishProductLimits(s, p, 10 * p);
    s.Recovery = 42;
    RunProjection(s, t, std::nullopt);
    EXPECT_TRUE(Take(s, t) == first) << w->name;
  }
}

TEST(Run, NothingIsLeftFromAnEarlierRun) {
  ProjectState reused = MakeState(kSeawater);
  ProjectionTables tr;
  RunProjection(reused, tr, std::nullopt);
  // Another water in the same state and tables.
  const ProjectState fresh0 = MakeState(kSurface);
  reused.DosedAnalysis = fresh0.DosedAnalysis;
  reused.RawAnalysis = fresh0.RawAnalysis;
  reused.FeedAnalysis = fresh0.FeedAnalysis;
  reused.FeedPh = fresh0.FeedPh;
  reused.TemperatureC = fresh0.TemperatureC;
  reused.MembraneType = fresh0.MembraneType;
  RunProjection(reused, tr, std::nullopt);

  ProjectState fresh = fresh0;
  ProjectionTables tf;
  RunProjection(fresh, tf, std::nullopt);
  EXPECT_TRUE(Take(reused, tr) == Take(fresh, tf));
}

TEST(Run, PublishedLimitsOfTheShownProduct) {
  ProjectState s = MakeState(kSurface);
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  const AntiscalantDataTable before = s.AntiscalantData;
  PublishProductLimits(s, 3, 70);
  for (int sc : {SiFe, SiMn, SiAl, SiSiO2})
    EXPECT_EQ(s.AntiscalantData(3, sc, TermHighest), s.ScalingLimit(70, sc).num()) << sc;
  for (int p : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(s.AntiscalantData[p] == before[p]) << p;

  // Product 4's silica is at least 240.
  for (double limit : {180.0, 300.0}) {
    s.ScalingLimit(70, SiSiO2) = limit;
    PublishProductLimits(s, 4, 70);
    EXPECT_EQ(s.AntiscalantData(4, SiSiO2, TermHighest), std::max(limit, 240.0));
  }
  // Nothing outside the tables is touched.
  const AntiscalantDataTable now = s.AntiscalantData;
  PublishProductLimits(s, 0, 70);
  PublishProductLimits(s, 10, 70);
  PublishProductLimits(s, 3, 100);
  EXPECT_TRUE(s.AntiscalantData == now);
}

TEST(Run, RecoveryRowRoundsHalfToEven) {
  struct Case { double recovery; int row; };
  for (const Case c : {Case{74.5, 74}, Case{75.5, 76}, Case{75, 75}, Case{0, 0}, Case{150, 99}, Case{-3, 0}})
    EXPECT_EQ(RecoveryRow(c.recovery), c.row) << c.recovery;
}

// ------------------------------------------------------------------- data file

namespace {

void CheckDataFile(const std::string& text) {
  const auto lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[0], kHeader);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const auto fields = SplitFields(lines[n]);
    ASSERT_EQ(fields.size(), 24u) << "line " << n + 1;
    if (n > 0) {
      EXPECT_EQ(fields[0], std::to_string(n - 1));
      for (const auto& f : fields) EXPECT_EQ(f.find_first_not_of("0123456789.E+-"), std::string::npos) << f;
    }
  }
  // Every line ends with CR LF and no line feed stands alone.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  std::size_t lf = 0, crlf = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ++lf;
      if (i > 0 && text[i - 1] == '\r') ++crlf;
    }
  EXPECT_EQ(lf, 101u);
  EXPECT_EQ(crlf, 101u);
}

}  // namespace

TEST(DataFile, HeaderLinesAndFields) {
  const scl::testing::TempDir dir;
  const fs::path folder = dir.path();
  ProjectState s = MakeState(kSurface);
  ProjectionTables t;
  EXPECT_TRUE(RunProjection(s, t, folder).dataFileWritten);
  const std::string text = ReadFile(folder / "data.csv");
  CheckDataFile(text);
  EXPECT_EQ(text, DataFileText(s, t));
  // The "Sol" columns are the quotients, equal to the scaling values.
  const auto row10 = SplitFields(SplitLines(text)[11]);
  EXPECT_NEAR(std::stod(row10[3]), s.ScalingValue(10, SiCaSO4).num(), 1e-12 * s.ScalingValue(10, SiCaSO4).num());
  EXPECT_EQ(row10[23], NumberText(s.PhByRecovery[10].num()));
  // Nothing but data.csv is left in the folder.
  int files = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    ++files;
    EXPECT_EQ(e.path().filename(), "data.csv");
  }
  EXPECT_EQ(files, 1);
}

TEST(DataFile, EmptyPhIsAnEmptyField) {
  ProjectState s = FixedState(kBrackish, 7.5);
  s.PhByRecovery[3] = Value();
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  const auto fields = SplitFields(SplitLines(DataFileText(s, t))[4]);
  ASSERT_EQ(fields.size(), 24u);
  EXPECT_EQ(fields[23], "");
}

TEST(DataFile, SameBytesUnderAGermanLocale) {
  ProjectState s = MakeState(kSeawater);
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  const std::string plain = DataFileText(s, t);

  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  const std::locale oldGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
  const scl::testing::TempDir dir;
  const fs::path folder = dir.path();
  ProjectState g = MakeState(kSeawater);
  ProjectionTables tg;
  const bool written = RunProjection(g, tg, folder).dataFileWritten;
  const std::string text = ReadFile(folder / "data.csv");
  std::locale::global(oldGlobal);
  std::setlocale(LC_ALL, saved.c_str());

  EXPECT_TRUE(written);
  CheckDataFile(text);
  EXPECT_EQ(text, plain);
}

TEST(DataFile, ReplacedWholeAndAFailureDoesNotDisturbTheRun) {
  const scl::testing::TempDir dir;
  const fs::path folder = dir.path();
  ProjectState a = MakeState(kSeawater);
  ProjectionTables t;
  RunProjection(a, t, folder);
  ProjectState b = MakeState(kBrackish);
  RunProjection(b, t, folder);
  EXPECT_EQ(ReadFile(folder / "data.csv"), DataFileText(b, t));

  // A folder that cannot be made: a plain file stands in its place.
  const fs::path blocked = folder / "blocked";
  std::ofstream(blocked) << "x";
  ProjectState c = MakeState(kBrackish);
  ProjectionTables tc;
  EXPECT_FALSE(RunProjection(c, tc, blocked / "sub").dataFileWritten);
  EXPECT_TRUE(Take(c, tc) == Take(b, t));
  // A target that cannot be replaced leaves the run as it is too.
  fs::remove(folder / "data.csv");
  fs::create_directory(folder / "data.csv");
  ProjectState d = MakeState(kBrackish);
  EXPECT_FALSE(RunProjection(d, tc, folder).dataFileWritten);
  EXPECT_TRUE(Take(d, tc) == Take(b, t));
}

namespace {

// Runs `work` in a child process, so that what it changes of the process (a
// file-size limit, the user it acts as) ends with it; true when it returned true.
bool InAChild(const std::function<bool()>& work) {
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    const bool ok = work();
    std::fflush(stderr);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Every file the safe writer writes from here on goes to a disk that is full.
void WriteToAFullDisk() {
  testhooks::beforeContent = [](int fd) {
    const int full = ::open("/dev/full", O_WRONLY);
    ::dup2(full, fd);
    ::close(full);
  };
}

}  // namespace

// A data file that cannot be written leaves no earlier design's figures in
// its place, and says why: the sea water's file goes when the brackish
// water's cannot be written under a file-size limit or on a full disk. A
// link the user put there stays, with the file it names emptied. Nothing of
// the projection itself depends on the file.
TEST(DataFile, OneNotWrittenLeavesNoEarlierDesignsFile) {
  struct Case {
    const char* what;
    bool link;
    std::function<void()> fault;  // run in the child before the projection
    const char* reason;
  };
  const Case cases[] = {
      {"a file-size limit", false,
       [] {
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit small{4096, 4096};
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       "the file is larger than this disk or this user may hold"},
      {"a full disk", false,
       WriteToAFullDisk,
       "the disk is full"},
      {"a full disk, through a link", true,
       WriteToAFullDisk,
       "the disk is full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const scl::testing::TempDir dir;
    const fs::path folder = dir.path();
    const fs::path elsewhere = folder / "kept" / "sea.csv";
    ProjectState sea = MakeState(kSeawater);
    ProjectionTables t;
    if (c.link) {
      fs::create_directories(elsewhere.parent_path());
      fs::create_symlink(elsewhere, folder / "data.csv");
    }
    ASSERT_TRUE(RunProjection(sea, t, folder).dataFileWritten);
    ASSERT_GT(fs::file_size(folder / "data.csv"), 4096u);

    EXPECT_TRUE(InAChild([&] {
      c.fault();
      ProjectState brackish = MakeState(kBrackish);
      ProjectionTables tb;
      const RunResult r = RunProjection(brackish, tb, folder);
      ProjectState alone = MakeState(kBrackish);
      ProjectionTables ta;
      RunProjection(alone, ta, std::nullopt);
      const bool said = !r.dataFileWritten && !r.dataFile.written && r.dataFile.reason == c.reason &&
                        !r.dataFile.earlierLeft && r.dataFile.path == (folder / "data.csv").string() &&
                        DataFileNote(r.dataFile) ==
                            "The data file \"data.csv\" was not written (" + std::string(c.reason) +
                                "); no earlier one is left in its place.";
      if (!said) std::fprintf(stderr, "said: %s\n", DataFileNote(r.dataFile).value_or("nothing").c_str());
      return said && Take(brackish, tb) == Take(alone, ta);
    }));
    if (c.link) {
      EXPECT_TRUE(fs::is_symlink(folder / "data.csv"));
      EXPECT_EQ(fs::file_size(elsewhere), 0u);
      EXPECT_EQ(Entries(folder), (std::vector<std::string>{"data.csv", "kept"}));
    } else {
      EXPECT_EQ(Entries(folder), std::vector<std::string>{});
    }
  }
}

// Where the earlier file can be neither replaced, removed nor emptied (its
// folder and the file are another user's), the note says that it still
// holds an earlier projection. Where it can at least be emptied, it is.
TEST(DataFile, AnEarlierFileThatCannotBeRemovedIsSaid) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to act as another user";
  constexpr uid_t kNobody = 65534;
  for (const bool fileWritable : {false, true}) {
    SCOPED_TRACE(fileWritable ? "the file may be written" : "the file may not be written");
    const scl::testing::TempDir dir;
    const fs::path folder = dir.path();
    ProjectState sea = MakeState(kSeawater);
    ProjectionTables t;
    ASSERT_TRUE(RunProjection(sea, t, folder).dataFileWritten);
    const std::string before = ReadFile(folder / "data.csv");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((folder / "data.csv").c_str(), fileWritable ? 0666 : 0644);
    EXPECT_TRUE(InAChild([&] {
      if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) return false;
      ProjectState brackish = MakeState(kBrackish);
      ProjectionTables tb;
      const RunResult r = RunProjection(brackish, tb, folder);
      const std::optional<std::string> note = DataFileNote(r.dataFile);
      std::fprintf(stderr, "said: %s\n", note.value_or("nothing").c_str());
      return !r.dataFile.written && r.dataFile.earlierLeft == !fileWritable && note &&
             note->find(fileWritable ? "no earlier one is left in its place."
                                     : "the one there still holds an earlier projection, which could not be "
                                       "removed.") != std::string::npos;
    }));
    EXPECT_EQ(ReadFile(folder / "data.csv"), fileWritable ? std::string() : before);
  }
}

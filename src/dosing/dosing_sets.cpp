/*
 * Works out, for each dosed chemical, the litres per hour of tank solution the whole plant needs
 * and turns it into the dosing summary's texts: pump lines, ratings, flows, tank capacities and
 * grid cells. Every rate goes through SolutionRate on the RO feed flow from FeedFlowM3h, with each
 * chemical supplying its dose, flow factor and specific gravity. LayOutDosingSet then splits that
 * rate by trains and pumps under the arrangement. Coagulant, biocide, dechlorination and pH codes
 * are read through the *CodeOf functions, so a code outside its list counts as none and yields a
 * zero rate.
 */
#include "dosing/dosing_sets.h"

#include <charconv>
#include <cmath>

#include "core/numtext.h"
#include "core/ranges.h"
#include "core/tables.h"
#include "dosing/biocide_model.h"
#include "projection/projection.h"

namespace scl {

namespace {

// The shortest text that reads back as the same single-precision number
// (34.6 as "34.6", not its double expansion).
std::string SingleText(float x) {
  // 32 bytes hold any shortest float text; to_chars writes no terminator, so the string is cut at
  // r.ptr.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, r.ptr);
}

// An element of a constant table, 0 outside its bounds.
template <class A>
double At(const A& a, int i) {
  // The bounds come from the table type's lo and hi, so an unknown product reads a gravity of 0,
  // which SolutionRate turns into a rate of 0.
  return i >= A::lo && i <= A::hi ? static_cast<double>(a[i]) : 0.0;
}

std::string PrefixedRate(std::string_view prefix, double lph, const DosingUnits& u) {
  return std::string(prefix) + DosingRateText(lph, u);
}

}  // namespace

DosingUnits DosingUnitsFor(int unitSystem) {
  if (unitSystem == UnitsUS) return {true, kUsGallonsPerLitre, "USGPD"};
  return {false, 1.0, "l/hour"};
}

std::string DosingRateText(double litresPerHour, const DosingUnits& u) {
  // No space separates number and unit: 0.5 l/h shows as "0.500l/hour".
  return FormatNumber(u.rate(litresPerHour), "0.000") + u.rateUnit;
}

std::string CapacityText(double litresPerHour, int days, const DosingUnits& u) {
  // Example: 0.5 l/h over 7 days is 0.5 x 24 x 7 = 84 litres, or about 22 US gallons; no unit text
  // is appended.
  return FormatNumber(litresPerHour * 24.0 * days * u.volumeFactor, "0");
}

double FlowToM3hFor(int flowUnit) { return FlowToM3PerHour(1.0, flowUnit); }

double FeedFlowM3h(const ProjectState& s, double flowToM3h) {
  const std::optional<double> feed = RoFeedFlow(s);  // in the plant's unit
  // A missing feed flow, when recovery is not above 0, gives 0, so every rate built on it is 0
  // rather than missing.
  return feed ? *feed * flowToM3h : 0.0;
}

double SolutionRate(double feedM3h, double dose, double flowFactor, double specificGravity, double strengthPct) {
  if (!(specificGravity > 0) || !(strengthPct > 0)) return 0.0;
  // m3/h x mg/l x 0.001 is kg/h of product, and sg x strength / 100 is kg of product in a litre of
  // solution. Example: 100 m3/h at 3 mg/l is 0.3 kg/h; at sg 1.1 and 50 % that is 0.3 / 0.55 =
  // 0.545 l/h.
  return feedM3h * dose * flowFactor * 0.001 / (specificGravity * 0.01 * strengthPct);
}

double PlantSolutionRate(const ProjectState& s, double dose, double flowFactor, double specificGravity,
                         double strengthPct) {
  return SolutionRate(FeedFlowM3h(s, FlowToM3hFor(s.FlowUnit)), dose, flowFactor, specificGravity, strengthPct);
}

std::array<double, 3> CoagulantSolutionRates(const ProjectState& s, double specificGravity, double strengthPct,
                                             double flowToM3h) {
  const double F = 1.0 + s.FilterLossPct / 100.0;  // dosed into the flow to the media filters
  std::array<double, 3> R{};
  // Dose entries 1..3 are the minimum, average and maximum, giving R[0..2]; entry 0 is not read.
  for (size_t c = 0; c < 3; ++c)
    R[c] = SolutionRate(FeedFlowM3h(s, flowToM3h), s.CoagulantDose[static_cast<int>(c) + 1], F, specificGravity,
                        strengthPct);
  return R;
}

std::array<double, 3> CoagulantSolutionRates(const ProjectState& s, double specificGravity, double strengthPct) {
  return CoagulantSolutionRates(s, specificGravity, strengthPct, FlowToM3hFor(s.FlowUnit));
}

int TrainsOf(const ProjectState& s) { return s.TrainCount >= 1 ? s.TrainCount : 1; }

DosingSetLines LayOutDosingSet(double R, int arrangement, int trains, int pumps, const DosingUnits& u,
                               std::string_view oneTrainText, std::string_view allPumpsText) {
  // Train and pump counts below 1 count as one, so the divisions below stay finite.
  const int N = trains >= 1 ? trains : 1;
  const int P = pumps >= 1 ? pumps : 1;
  DosingSetLines out;
  double tank = R;  // the plant's tank
  // Common set: P pumps share the plant rate. Example: R = 6 l/h, N = 2 and P = 3 give a rating of
  // 2, a oneTrainText line of 3 and an allPumpsText line of 1, with the tank sized on 6.
  if (arrangement == ArrangeCommonSet) {
    out.common = true;
    out.pumpLine = std::to_string(P);
    out.ratingLine = PrefixedRate(" dosing pumps each rated at ", R / P, u);
    out.oneTrainLine = PrefixedRate(oneTrainText, R / N, u);
    out.allPumpsLine = PrefixedRate(allPumpsText, R / P / N, u);
  } else {
    // Other arrangements show N pumps at R / N each and leave the common-set lines empty. A set
    // per train sizes each train's tank on R / N, while a pump per train keeps the plant's tank at
    // R.
    out.pumpLine = std::to_string(N) + PrefixedRate(" dosing pumps each rated at ", R / N, u);
    if (arrangement != ArrangePumpPerTrain) tank = R / N;  // each train's own tank
  }
  const int days[3] = {1, 7, 30};
  for (int i = 0; i < 3; ++i) out.capacity[i] = CapacityText(tank, days[i], u);
  return out;
}

// ---------------------------------------------------------------- codes

int CoagulantCodeOf(const ProjectState& s) { return TableCode(s.CoagulantProduct, 0, 4).value_or(0); }
// TableCode keeps the code within the list's range; anything outside reads 0, none.
int BiocideCodeOf(const ProjectState& s) { return TableCode(s.BiocideProduct, 0, 3).value_or(0); }
int DechlorCodeOf(const ProjectState& s) { return TableCode(s.DechlorProduct, 0, 2).value_or(0); }
int PhCorrectionOf(const ProjectState& s) { return TableCode(s.PhCorrection.num(), 0, 2).value_or(0); }

// ---------------------------------------------------------------- flow lines

DosingFlowLines MakeDosingFlowLines(const ProjectState& s) {
  // Only flow units 0..8 are looked up; any other leaves the unit empty.
  const std::string unit =
      s.FlowUnit >= 0 && s.FlowUnit <= 8 ? s.FlowUnitNames[s.FlowUnit] : std::string();
  const double permeate = s.PermeateFlow.num();
  const double recovery = s.Recovery.num();
  const bool feedKnown = recovery > 0;
  // "n/a" stands without the unit.
  auto feed = [&](double p) {
    // Example: a permeate of 100 at 75 % recovery shows "133.3 m3/hour"; a recovery not above 0
    // shows "n/a" with no unit.
    return feedKnown ? FormatNumber(100.0 * p / recovery, "0.0") + " " + unit : std::string("n/a");
  };
  DosingFlowLines l;
  l.permeate = "Permeate Flowrate - " + FormatNumber(permeate, "0.0") + " " + unit;
  l.feed = "Feed Flowrate - " + feed(permeate);
  // Per-train lines appear only above one train. The permeate is split before the feed is derived,
  // so the per-train feed is 100 x (permeate / trains) / recovery.
  l.perTrain = s.TrainCount > 1;
  if (l.perTrain) {
    const double perTrain = permeate / s.TrainCount;
    l.permeatePerTrain = "Permeate Flowrate - " + FormatNumber(perTrain, "0.0") + " " + unit + " per train.";
    l.feedPerTrain = "Feed Flowrate - " + feed(perTrain) + " per train.";
  }
  return l;
}

// ---------------------------------------------------------------- antiscalant

AntiscalantFeed AntiscalantFeedDose(const ProjectState& s) {
  AntiscalantFeed f;
  const double recovery = s.Recovery.num();
  f.product = AntiscalantProductIndex(s.AntiscalantProduct.num());
  const std::optional<int> row = DesignRecoveryRow(recovery);
  // Outside these conditions the dose, level and both flags keep their zero values, though the
  // product index is kept.
  if (!(recovery > 0 && recovery < 100) || !row || f.product == 0) return f;
  f.level = s.AntiscalantDose(*row, f.product).num();
  // Dividing by the concentration factor 100 / (100 - R): a level of 12 mg/l at 75 % recovery
  // gives 12 / 4 = 3 mg/l on the feed.
  f.dose = f.level / (100.0 / (100.0 - recovery));
  f.treatable = LevelIsDose(f.level);
  // AntiscalantRate uses the dose whether or not these flags hold; only the dose cell waits for
  // valid.
  f.valid = s.ProjectionDone != 0 && f.treatable;
  return f;
}

double AntiscalantRate(const ProjectState& s, double flowToM3h, int strengthPct) {
  // A product outside the table has no dose, and no gravity is read for it.
  const AntiscalantFeed f = AntiscalantFeedDose(s);
  if (f.dose == 0) return 0.0;
  const double sg = At(Tables().AntiscalantSG, f.product);
  return SolutionRate(FeedFlowM3h(s, flowToM3h), f.dose, 1.0, sg, strengthPct);
}

std::string AntiscalantDoseCell(const ProjectState& s) {
  const AntiscalantFeed f = AntiscalantFeedDose(s);
  // "n/a" stands without the unit, as the other dose cells of the row.
  return f.valid ? FormatNumber(f.dose, "0.0") + "mg/l" : std::string("n/a");
}

std::string AntiscalantRateCell(const ProjectState& s, double flowToM3h, int strengthPct) {
  const DosingUnits u = DosingUnitsFor(s.UnitSystem);
  // Unlike DosingRateText, this cell shows two decimals.
  return FormatNumber(u.rate(AntiscalantRate(s, flowToM3h, strengthPct)), "0.00") + u.rateUnit;
}

DosingSetLines AntiscalantDosingSet(const ProjectState& s, double flowToM3h, int arrangement, int strengthPct,
                                    int pumps) {
  return LayOutDosingSet(AntiscalantRate(s, flowToM3h, strengthPct), arrangement, TrainsOf(s), pumps,
                         DosingUnitsFor(s.UnitSystem));
}

// ---------------------------------------------------------------- biocide

double BiocideIntervalDays(const ProjectState& s) {
  const double typed = ParseLeadingNumber(s.BiocideInterval.text());
  switch (s.BiocideIntervalUnit) {
    // 0.04166666 is about 1/24, so 12 hours gives 0.5 days. A unit code outside 0..2 gives 0 days,
    // which makes intermittent capacities read "n/a".
    case 0: return typed * 0.04166666;
    case 1: return typed;
    case 2: return typed * 7;
    default: return 0.0;
  }
}

double BiocideApplications(int days, double intervalDays) {
  if (!(intervalDays > 0)) return 0.0;
  // Adding 0.4999 before rounding to the nearest takes any fraction up: 7 days every 2 days gives
  // 3.5 + 0.4999, so 4, while 30 days every 0.5 days stays 60.
  return RoundHalfEven(days / intervalDays + 0.4999);
}

BiocideDosingSetResult BiocideDosingSet(const ProjectState& s, double flowToM3h, int arrangement,
                                        int strengthPct, int pumps) {
  BiocideDosingSetResult out;
  const DosingUnits u = DosingUnitsFor(s.UnitSystem);
  const int product = BiocideCodeOf(s);
  // Without a product nothing is dosed, whatever dose an earlier choice left.
  const double dose = product != 0 ? s.BiocideDose : 0.0;
  out.doseCell = BiocideDoseCell(s);

  const double Q = FeedFlowM3h(s, flowToM3h);
  // mg/l x m3/h is g/h, and x 24 / 1000 gives kg a day: 50 mg/l on 100 m3/h is 120 kg a day.
  const double M = 24.0 * dose * Q / 1000.0;  // kg a day
  const bool intermittent = s.BiocideIntermittent.truthy();
  // kg an application, unrounded: a small programme still needs a tank.
  double A = 0.0;
  // A is the share of M dosed in one run of BiocideMinutes: at 120 kg a day and 30 minutes, 5 kg/h
  // x 0.5 = 2.5 kg.
  if (product != 0 && intermittent) A = M / 24.0 * s.BiocideMinutes / 60.0;
  // Intermittent dosing without minutes or an interval doses nothing.
  const double I = s.BiocideMinutes > 0 ? BiocideIntervalDays(s) : 0.0;
  // An unknown gravity becomes 0, which makes Rb 0 and every capacity "0" or "0.0".
  const double sg = BiocideGravity(product).value_or(0.0);
  const double Rb = PlantSolutionRate(s, dose, 1.0, sg, strengthPct);

  const int N = TrainsOf(s);
  out.lines = LayOutDosingSet(Rb, arrangement, N, pumps, u, "Pump flow, one pump and one train = ",
                              "Pump flow, all pumps and one train = ");
  // K matches LayOutDosingSet's tank: the plant's tank for a common set or a pump per train, and
  // one train's share otherwise.
  const double K = arrangement == ArrangeCommonSet || arrangement == ArrangePumpPerTrain ? 1.0 : N;
  const double solution = sg * 0.01 * strengthPct;  // kg of product in a litre of solution
  const int days[3] = {1, 7, 30};
  // These cells replace the capacities LayOutDosingSet gave, because a biocide tank depends on
  // continuous or intermittent dosing.
  for (int i = 0; i < 3; ++i) {
    std::string& cell = out.lines.capacity[i];
    if (!(solution > 0)) {
      cell = intermittent ? "0.0" : "0";
    } else if (!intermittent) {
      cell = FormatNumber(M * days[i] / solution / K * u.volumeFactor, "0");
    } else if (I > 0) {
      // Example: 2.5 kg a run at sg 1.0 and 20 % (0.2 kg/l) is 12.5 l; 7 days at one run a day
      // gives 87.5 l when K = 1.
      cell = FormatNumber(A / solution / K * u.volumeFactor * BiocideApplications(days[i], I), "0.0");
    } else {
      cell = "n/a";
    }
  }
  out.rateCell = DosingRateText(Rb, u);
  return out;
}

// ---------------------------------------------------------------- coagulant

CoagulantDosingSetResult CoagulantDosingSet(const ProjectState& s, double flowToM3h, int strengthPct, int pumps) {
  CoagulantDosingSetResult out;
  const DosingUnits u = DosingUnitsFor(s.UnitSystem);
  const double sg = At(Tables().CoagulantSG, CoagulantCodeOf(s));
  const int N = TrainsOf(s);
  const int P = pumps >= 1 ? pumps : 1;
  // Without a product the doses an earlier choice left are not dosed.
  const bool chosen = CoagulantCodeOf(s) != 0;
  std::array<double, 3> R{};
  if (chosen) R = CoagulantSolutionRates(s, sg, strengthPct, flowToM3h);

  // The grid rate and the pump rating use the maximum dose, R[2].
  out.gridRate = DosingRateText(R[2], u);
  out.pumpCount = std::to_string(P);
  out.ratingLine = " dosing pumps each rated at " + DosingRateText(R[2] / P, u);
  const int days[3] = {1, 7, 30};
  for (int c = 0; c < 3; ++c) {
    // Each dose column gives R / N, R / (P x N), R and R / P, in the order of the flows rows.
    const double flows[4] = {R[c] / N, R[c] / (static_cast<double>(P) * N), R[c], R[c] / P};
    for (int r = 0; r < 4; ++r) out.flows[c][r] = FormatNumber(u.rate(flows[r]), "0.00");
    // Coagulant tanks are sized on the plant rate, not split by trains.
    for (int d = 0; d < 3; ++d) out.capacity[c][d] = CapacityText(R[c], days[d], u);
  }
  return out;
}

// ---------------------------------------------------------------- dechlorination

double DechlorDose(const ProjectState& s) {
  switch (DechlorCodeOf(s)) {
    // Example: 0.5 mg/l of chlorine at ratio 2 gives 1 mg/l as powder and 3.33 mg/l as Vodovizav
    // 30.
    case 1: return s.FreeChlorine * s.DechlorRatio / 0.3;  // a 30 % solution
    case 2: return s.FreeChlorine * s.DechlorRatio;
    default: return 0.0;
  }
}

double DechlorFlowFactor(const ProjectState& s) {
  // Point 0 is before the media filters, so the flow lost across them is dosed too.
  return s.DechlorPoint == 0 ? 1.0 + s.FilterLossPct / 100.0 : 1.0;
}

double DechlorRate(const ProjectState& s, double flowToM3h, int strengthPct) {
  // The gravity is fixed at 1, so the tank strength alone turns kg of product into litres.
  return SolutionRate(FeedFlowM3h(s, flowToM3h), DechlorDose(s), DechlorFlowFactor(s), 1.0, strengthPct);
}

std::string DechlorDoseCell(const ProjectState& s) {
  switch (DechlorCodeOf(s)) {
    // Vodovizav 30 shows one decimal because its dose is a division by 0.3; the powder's dose
    // shows as plain text.
    case 1: return FormatNumber(DechlorDose(s), "0.0") + "mg/l";
    case 2: return NumberText(DechlorDose(s)) + "mg/l";
    default: return "n/a";
  }
}

std::string DechlorRateCell(const ProjectState& s, double flowToM3h, int strengthPct) {
  return DosingRateText(DechlorRate(s, flowToM3h, strengthPct), DosingUnitsFor(s.UnitSystem));
}

DosingSetLines DechlorDosingSet(const ProjectState& s, double flowToM3h, int arrangement, int strengthPct,
                                int pumps) {
  return LayOutDosingSet(DechlorRate(s, flowToM3h, strengthPct), arrangement, TrainsOf(s), pumps,
                         DosingUnitsFor(s.UnitSystem));
}

// ---------------------------------------------------------------- pH correction

const Arr<StrengthRow, 0, 30>& PhStrengthTable() {
  // Built on the first call; rows 1..19 come from the list below, and every other row keeps kind
  // 0.
  static const Arr<StrengthRow, 0, 30> table = [] {
    Arr<StrengthRow, 0, 30> t;
    const StrengthRow rows[19] = {
        {1, 98.0f, 1.84f},  {1, 96.0f, 1.84f},  {1, 77.0f, 1.7f},   {1, 50.0f, 1.4f},   {1, 40.0f, 1.3f},
        {1, 34.6f, 1.26f},  {3, 100.0f, 1.0f},  {3, 50.0f, 1.52f},  {3, 47.0f, 1.48f},  {3, 32.0f, 1.35f},
        {3, 27.5f, 1.3f},   {3, 22.5f, 1.24f},  {3, 15.0f, 1.16f},  {2, 36.0f, 1.183f}, {2, 34.0f, 1.173f},
        {2, 32.0f, 1.163f}, {2, 30.0f, 1.153f}, {2, 28.0f, 1.143f}, {2, 27.0f, 1.14f},
    };
    // rows is 0-based while the table's rows start at 1, hence r - 1.
    for (int r = kFirstStrengthRow; r <= kLastStrengthRow; ++r) t[r] = rows[r - 1];
    return t;
  }();
  return table;
}

int PhChemicalKind(const ProjectState& s) {
  const int ph = PhCorrectionOf(s);
  // Caustic soda for correction 2 and hydrochloric acid only for an acid correction with AcidType
  // 2; everything else, no correction included, falls to sulphuric acid.
  if (ph == 2) return PhCausticSoda;
  if (ph == 1 && s.AcidType.num() == 2) return PhHydrochloricAcid;
  return PhSulphuricAcid;
}

int StrengthRowOffset(int kind) {
  switch (kind) {
    // Each offset is the first row of its group, so the selected item plus the offset is the row:
    // caustic item 2 is row 9, 47 %.
    case PhHydrochloricAcid: return 14;
    case PhCausticSoda: return 7;
    default: return 1;
  }
}

std::vector<std::string> StrengthListItems(int kind) {
  static const char* const names[4] = {"", "H2SO4", "HCl", "NaOH"};
  std::vector<std::string> items;
  if (kind < 1 || kind > 3) return items;
  const auto& t = PhStrengthTable();
  // Rows are filtered by kind in table order, so item k is row offset + k because each group's
  // rows are contiguous; SingleText gives "34.6%w/w H2SO4", not a long double expansion.
  for (int r = kFirstStrengthRow; r <= kLastStrengthRow; ++r)
    if (t[r].kind == kind) items.push_back(SingleText(t[r].strength) + "%w/w " + names[kind]);
  return items;
}

int StrengthListIndex(int storedRow, int offset, int itemCount) {
  const int k = storedRow - offset;
  // A stored row outside the kind's group, as after a change of chemical, selects the first item.
  return k >= 0 && k < itemCount ? k : 0;
}

PhDosingSetResult PhCorrectionDosingSet(const ProjectState& s, double flowToM3h, int row, int arrangement,
                                        int strengthPct, int pumps) {
  PhDosingSetResult out;
  const DosingUnits u = DosingUnitsFor(s.UnitSystem);
  double dose = 0.0, sg = 0.0;
  // Without a correction the dose of an earlier one is not dosed.
  if (PhCorrectionOf(s) != 0 && row >= kFirstStrengthRow && row <= kLastStrengthRow) {
    const StrengthRow& r = PhStrengthTable()[row];
    const float fraction = r.strength / 100.0f;  // held at single precision
    // The pure-chemical dose becomes product as delivered: 10 mg/l with row 3 (77 %, sg 1.7) gives
    // 10 / 0.77 ≈ 12.99 mg/l.
    if (fraction > 0) dose = s.PhChemicalDose.num() / fraction;
    sg = r.gravity;
  }
  // Without a correction or a valid row, dose and sg stay 0, so R is 0.
  const double R = SolutionRate(FeedFlowM3h(s, flowToM3h), dose, 1.0, sg, strengthPct);
  out.lines = LayOutDosingSet(R, arrangement, TrainsOf(s), pumps, u);
  out.concCell = StrengthCell(strengthPct);
  out.rateCell = DosingRateText(R, u);
  return out;
}

// ---------------------------------------------------------------- grid cells

std::string CoagulantProductCell(const ProjectState& s) {
  static const char* const names[5] = {"Not Selected", "Floccor 6300", "Floccor 6400", "Floccor 6500",
                                       "Floccor 6600"};
  // CoagulantCodeOf keeps the code within 0..4, one per name here.
  return names[CoagulantCodeOf(s)];
}

std::string BiocideProductCell(const ProjectState& s) {
  const int product = BiocideCodeOf(s);
  return product == 0 ? std::string("Not Selected") : BiocideProductName(product);
}

std::string DechlorProductCell(const ProjectState& s) {
  static const char* const names[3] = {"Not Selected", "Vodovizav 30", "SMBS"};
  // DechlorCodeOf keeps the code within 0..2, one per name here.
  return names[DechlorCodeOf(s)];
}

std::string PhProductCell(const ProjectState& s) {
  switch (PhCorrectionOf(s)) {
    case 1: return s.AcidType.num() == 2 ? "HCl" : "H2SO4";
    case 2: return "NaOH";
    default: return "Not Required";
  }
}

std::string AntiscalantProductCell(const ProjectState& s) {
  const int p = AntiscalantProductIndex(s.AntiscalantProduct.num());
  // No product gives an empty cell rather than "Not Selected".
  return p != 0 ? Tables().AntiscalantName[p] : std::string();
}

std::string BiocideDoseCell(const ProjectState& s) {
  return NumberText(BiocideCodeOf(s) != 0 ? s.BiocideDose : 0) + "mg/l";
}

std::string CoagulantDoseCell(const ProjectState& s) {
  // Of the three coagulant doses, index 2 is the average.
  return NumberText(CoagulantCodeOf(s) != 0 ? s.CoagulantDose[2] : 0.0) + "mg/l";
}

std::string PhDoseCell(const ProjectState& s) {
  // Unlike the biocide and coagulant cells, which show 0mg/l, no correction shows "n/a".
  if (PhCorrectionOf(s) == 0) return "n/a";
  return FormatNumber(s.PhChemicalDose.num(), "0.0") + "mg/l";
}

std::string StrengthCell(double strengthPct) { return NumberText(strengthPct) + "%"; }

}  // namespace scl

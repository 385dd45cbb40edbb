/*
 * Works out what the projection window shows and hands on, apart from its controls: the clamped
 * design choices an activation starts from, the dose, flow and pump-rate figures, the scaling-bar
 * colours and widths, and the two analysis tables. PrepareActivation and ActivationKeepsTheChoices
 * share SettledChoices, so WorkOutOpenedProjection projects an opened design only when showing the
 * window would change none of its choices. HandOver copies the concentrate at the design recovery
 * out of the projection tables into the state and sets AdjustedFeedPh; WorkOutOpenedProjection and
 * WorkOutReadDesign end their runs with it. FillAnalysisTables reads the state after a run, and
 * with a fixed concentrate it projects the feed row again on a copy.
 */
#include "projection/projection_display.h"

#include "entry/feed_water.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/chemistry.h"
#include "core/numtext.h"
#include "core/ranges.h"
#include "core/tables.h"
#include "projection/projection.h"

namespace scl {

namespace {

// Maps NaN and infinities to 0, so a failed division or logarithm shows as 0 in a cell rather than
// as a non-number.
double Finite(double x) { return std::isfinite(x) ? x : 0.0; }

// Ion product over solubility product. A zero, negative, NaN or infinite ksp gives 0 (NaN fails
// ksp > 0), and so does a quotient that is not finite.
double Ratio(double ionProduct, double ksp) {
  if (!(ksp > 0.0) || !std::isfinite(ksp)) return 0.0;
  return Finite(ionProduct / ksp);
}

// Turns mg/l into mol/l by dividing by 1000 times the ion's weight: 400 mg/l at a weight of 40
// gives 0.01. An ion with no positive weight counts as 0, which makes every ratio that uses it 0.
double Molar(const Analysis& a, int ion) {
  const double w = Tables().IonWeight[ion];
  return w > 0.0 ? a[ion].num() / (1000.0 * w) : 0.0;
}

// Saturation ratio of CaSO4, BaSO4, SrSO4 (rows 0..2) or CaF2 (row 3) in an
// analysis at ionic strength I.
double SaltSaturation(int saltRow, const Analysis& a, double I, double T) {
  // Rows 0..3 match the saturation table's rows in FillAnalysisTables. Any row above 2 is taken as
  // CaF2, whose ion product squares fluoride.
  switch (saltRow) {
    case 0: return Ratio(Molar(a, Ca) * Molar(a, SO4), CalcKspCaSO4(Ionic{I}, Celsius{T}));
    case 1: return Ratio(Molar(a, Ba) * Molar(a, SO4), CalcKspBaSO4(Ionic{I}, Celsius{T}));
    case 2: return Ratio(Molar(a, Sr) * Molar(a, SO4), CalcKspSrSO4(Ionic{I}, Celsius{T}));
    default: {
      const double f = Molar(a, F);
      return Ratio(Molar(a, Ca) * f * f, CalcKspCaF2(Ionic{I}, Celsius{T}));
    }
  }
}

// Mg(OH)2 saturation ratio of an analysis at a pH and ionic strength I.
double MagnesiumHydroxide(const Analysis& a, double pH, double I, double T) {
  // The ion product takes magnesium in mg/l as stored, together with the pH; the solubility
  // product depends only on ionic strength and temperature.
  return Ratio(CalcIpMgOH2(a[Mg].num(), pH, Celsius{T}), CalcKspMgOH2(Ionic{I}, Celsius{T}));
}

}  // namespace

namespace {

// The recovery, tank strength and product an activation works with.
struct Choices {
  Value recovery, tankConc, product;
};
// Both PrepareActivation and ActivationKeepsTheChoices call this, so what an activation would
// store and the test of whether it changes anything use the same clamps.
Choices SettledChoices(const ProjectState& s) {
  Choices c;
  // The window shows a recovery and a product whatever the design holds.
  c.recovery = NearestRowWithin(s.Recovery.num(), 1, kLastRecoveryRow, 75);
  const double conc = s.AntiscalantTankConc.num();
  // A NaN or infinite strength becomes 100, the top of the window's dilution range; a finite one
  // is snapped by NearestStep to the tank-strength range.
  c.tankConc = std::isfinite(conc) ? NearestStep(RangeId::AntiscalantTankStrength, conc) : 100.0;
  c.product = NearestRowWithin(s.AntiscalantProduct.num(), 1, kProductCount, 5);
  // Applied after the clamp, so a design outside kRegionEurope that arrives with product 5 is
  // stored as 3.
  if (s.Region != kRegionEurope && c.product.num() == 5.0) c.product = 3;
  return c;
}

// Records the coagulant the projection was worked out with, next to the flag that says a
// projection was worked out.
void MarkProjected(ProjectState& s) {
  s.ProjectionDone = 1;
  s.ProjectionCoagulant = s.CoagulantProduct;
}

}  // namespace

// Clears ProjectSaved even when the clamps leave every choice as it was; WorkOutOpenedProjection
// calls MarkProjected alone so that a saved project stays saved.
void PrepareActivation(ProjectState& s) {
  const Choices c = SettledChoices(s);
  s.Recovery = c.recovery;
  s.AntiscalantTankConc = c.tankConc;
  s.AntiscalantProduct = c.product;
  s.ProjectSaved = 0;
  MarkProjected(s);
}

std::optional<ProjectionBlock> WhatBlocksTheProjection(const ProjectState& s) {
  // A zero calcium or bicarbonate reading blocks before the fuller CheckProjectedAnalysis runs.
  if (s.RawAnalysis[Ca].num() == 0 || s.RawAnalysis[HCO3].num() == 0) return ProjectionBlock::NoAnalysis;
  if (CheckProjectedAnalysis(s)) return ProjectionBlock::Refused;
  return std::nullopt;
}

bool ActivationKeepsTheChoices(const ProjectState& s) {
  // Compared as values: a number held as text would be stored as a number.
  const Choices c = SettledChoices(s);
  return c.recovery == s.Recovery && c.tankConc == s.AntiscalantTankConc && c.product == s.AntiscalantProduct;
}

bool WorkOutOpenedProjection(ProjectState& s) {
  // Returns before anything is written, so a blocked design, or one whose choices would change,
  // keeps ProjectionDone and ProjectSaved as they were.
  if (WhatBlocksTheProjection(s) || !ActivationKeepsTheChoices(s)) return false;
  MarkProjected(s);
  // RunProjection gets no data folder (nullopt), so this run writes no data file.
  auto t = std::make_unique<ProjectionTables>();
  RunProjection(s, *t, std::nullopt);
  HandOver(s, *t);
  // PublishProductLimits and FillAnalysisTables run after HandOver so that they read the brine
  // analysis just copied. The tables FillAnalysisTables returns are dropped; only the DosedTDS and
  // BrineTDS it sets are kept.
  const int row = RecoveryRow(s.Recovery.num());
  PublishProductLimits(s, AntiscalantProductIndex(s.AntiscalantProduct.num()), row);
  (void)FillAnalysisTables(s, row);
  return true;
}

// The feed dose is the concentrate level times the share not recovered: a level of 12 at 75 %
// recovery gives 12 × 25 / 100 = 3.00.
DoseTexts MakeDoseTexts(double level, double recovery) {
  if (LevelIsDose(level))
    return {FormatNumber(level, "0.0"), FormatNumber(level * (100.0 - recovery) / 100.0, "0.00")};
  return {"N.A.", "N.A."};
}

// Feed flow is permeate flow divided by the recovery as a fraction: 750 at 75 % gives "1000.00",
// and 1500 at 75 % gives "2000". A zero, negative or NaN recovery gives no text.
std::optional<std::string> FeedFlowText(double permeateFlow, double recovery) {
  if (!(recovery > 0.0)) return std::nullopt;
  return FormatNumber(100.0 * permeateFlow / recovery, permeateFlow > 1000.0 ? "0" : "0.00");
}

double PumpRateLitresPerHour(double feedDose, double feedFlow, double flowToM3h,
                             double strengthPct, double specificGravity) {
  // Strength as a fraction times specific gravity. Worked through: dose 3, flow 100 with factor 1,
  // strength 50 % and gravity 1.2 give 3 × 100 × 0.001 / 0.6 = 0.5 l/h.
  const double divisor = strengthPct * 0.01 * specificGravity;
  if (!(divisor > 0.0)) return 0.0;
  return Finite(feedDose * feedFlow * 0.001 * flowToM3h / divisor);
}

double MillilitresPerMinute(double litresPerHour) { return litresPerHour * 1000.0 / 60.0; }

ScalingBar MakeScalingBar(double value, double limit) {
  ScalingBar b;
  // A zero limit gives an empty bar. A negative value clamps to 0, and anything above 120 % stops
  // at 120.
  double pct = limit != 0.0 ? Finite(100.0 * value / limit) : 0.0;
  pct = std::clamp(pct, 0.0, 120.0);
  b.percent = pct;
  if (pct > 100.0) {
    b.red = 192, b.green = 0, b.blue = 0;  // dark red
  } else if (pct >= 90.0) {
    b.red = 255, b.green = 128, b.blue = 0;  // orange, 90 % included
  } else {
    b.red = 128, b.green = 255, b.blue = 128;  // light green
  }
  // 48.15 twips per percent: 100 % is 4815 twips wide and the 120 % cap is 5778.
  b.widthTwips = pct * 48.15;
  return b;
}

bool CoagulantBlocksProduct(int product, int coagulantProduct) {
  return (product == 2 || product == 4) && coagulantProduct == 1;
}

void CopyDesignConcentrate(ProjectState& s, const ProjectionTables& t) {
  const int row = RecoveryRow(s.Recovery.num());
  // Copies ions 0..15 only, from the projection tables' row for the design recovery, so it must
  // follow a run that filled those tables.
  for (int k = 0; k <= 15; ++k) s.BrineAnalysis[k] = t.BrineByRecovery(row, k);
}

double DesignDosedPh(const ProjectState& s) {
  // A PhCorrection of exactly 0 means no correction, so the feed's own pH stands.
  return s.PhCorrection.num() == 0.0 ? s.FeedPh.num() : s.DosedPh.num();
}

void HandOver(ProjectState& s, const ProjectionTables& t) {
  CopyDesignConcentrate(s, t);
  s.AdjustedFeedPh = DesignDosedPh(s);
}

void WorkOutReadDesign(ProjectState& s) {
  // Runs in every case, so the feed analysis is worked out even when nothing is projected.
  RecalcAfterLoad(s);
  // An analysis every door into the projection refuses is not projected here either.
  if (s.ProjectionDone != 1 || CheckProjectedAnalysis(s)) return;
  ProjectionTables t;
  RunProjection(s, t, std::nullopt);
  HandOver(s, t);
}

namespace {

// What the projection holds for the feed at 0 % recovery: its ionic strength,
// its scaling values and its precipitation potential.
struct FeedRow {
  double ionicStrength = 0;
  Arr<double, 0, kScalingIndexCount> scaling;
  double ccpp = 0;
};

// With a fixed concentrate every row of the projection holds the concentrate,
// row 0 too; the feed-side cells still describe the feed, so its row is then
// projected from the feed on a copy of the design.
FeedRow FeedRowOf(const ProjectState& s) {
  // Compared with exactly 1.0; any other value reads the state itself.
  const bool fixed = s.BrineFixed.num() == 1.0;
  std::unique_ptr<ProjectState> copy;
  const ProjectState* from = &s;
  if (fixed) {
    // The caller's state is not touched: only the copy has BrineFixed cleared and is projected
    // again with ProjectConcentrate and CalcScalingIndices.
    copy = std::make_unique<ProjectState>(s);
    copy->BrineFixed = 0;
    auto t = std::make_unique<ProjectionTables>();
    ProjectConcentrate(*copy, *t);
    CalcScalingIndices(*copy, *t);
    from = copy.get();
  }
  FeedRow f;
  f.ionicStrength = from->IonicStrength[0].num();
  // Scaling indices run from 1 to kScalingIndexCount; element 0 is not filled.
  for (int sc = 1; sc <= kScalingIndexCount; ++sc) f.scaling[sc] = from->ScalingValue(0, sc).num();
  f.ccpp = from->CcppByRecovery[0];
  return f;
}

}  // namespace

AnalysisTables FillAnalysisTables(ProjectState& s, int row) {
  AnalysisTables v;
  row = std::clamp(row, 0, 99);
  const double T = s.TemperatureC.num();
  // Taken once, before the loops, because with a fixed concentrate this projects a whole copy of
  // the state.
  const FeedRow feedRow = FeedRowOf(s);
  const double I0 = feedRow.ionicStrength;
  const double IR = s.IonicStrength[row].num();
  const double feedPh = s.FeedPh.num();
  const double dosedPh = s.DosedPh.num();
  const double brinePh = s.PhByRecovery[row].num();

  // 1. Water analysis, with the four sums.
  const Analysis* columns[4] = {&s.RawAnalysis, &s.FeedAnalysis, &s.DosedAnalysis, &s.BrineAnalysis};
  for (int c = 0; c < 4; ++c) {
    double sum = 0.0;
    for (int k = 0; k <= 15; ++k) {
      v.ions[c][k] = (*columns[c])[k].num();
      sum += v.ions[c][k];
    }
    v.tds[c] = sum;
  }
  // The dosed and reject sums go back into the state; WorkOutOpenedProjection calls this only for
  // these two values.
  s.DosedTDS = v.tds[2];
  s.BrineTDS = v.tds[3];
  v.co2Raw = s.RawAnalysis[CO2].num();
  v.co2Dosed = s.DosedAnalysis[CO2].num();
  v.co2Reject = s.DosedAnalysis[CO2].num();  // CO2 passes the membrane
  v.phRaw = feedPh;
  v.phDosed = dosedPh;
  v.phReject = brinePh;

  // 2. Calcium carbonate index: Stiff and Davies above 10000 mg/l.
  const double dosedTds = v.tds[2], brineTds = v.tds[3];
  // Decided once from the reject's solids, so all four columns use the same index: with 12000 mg/l
  // in the reject every column uses Stiff and Davies, even a raw water of 500 mg/l.
  v.stiffDavies = brineTds > 10000.0;
  struct Arg { double pH; const Analysis* a; double I; double tds; };
  // Raw, feed and dosed columns use the feed's ionic strength and the dosed solids; only the
  // reject uses its row's ionic strength and solids. Raw and feed both take the feed pH.
  const Arg args[4] = {{feedPh, &s.RawAnalysis, I0, dosedTds},
                       {feedPh, &s.FeedAnalysis, I0, dosedTds},
                       {dosedPh, &s.DosedAnalysis, I0, dosedTds},
                       {brinePh, &s.BrineAnalysis, IR, brineTds}};
  for (int c = 0; c < 4; ++c) {
    const double ca = (*args[c].a)[Ca].num(), hco3 = (*args[c].a)[HCO3].num();
    v.carbonateIndex[c] = Finite(v.stiffDavies ? CalcStiffDavies(args[c].pH, ca, hco3, Celsius{T}, Ionic{args[c].I})
                                               : CalcLsi(args[c].pH, ca, hco3, Celsius{T}, args[c].tds));
  }

  // 3. Ionic strength row.
  v.ionicStrength[0] = v.ionicStrength[1] = v.ionicStrength[2] = I0;
  v.ionicStrength[3] = IR;

  // 4. Saturation indices.
  const int scalant[4] = {SiCaSO4, SiBaSO4, SiSrSO4, SiCaF2};
  for (int r = 0; r < 4; ++r) {
    // Column 0 reads the projection's feed row. Columns 1 and 2 are computed here from the
    // balanced and dosed analyses at the feed's ionic strength. Column 3 reads the projection at
    // the design row.
    v.saturation[r][0] = feedRow.scaling[scalant[r]];
    v.saturation[r][1] = SaltSaturation(r, s.FeedAnalysis, I0, T);
    v.saturation[r][2] = SaltSaturation(r, s.DosedAnalysis, I0, T);
    v.saturation[r][3] = s.ScalingValue(row, scalant[r]).num();
  }
  const double rawCa = s.RawAnalysis[Ca].num(), rawPo4 = s.RawAnalysis[PO4].num();
  // Calcium and phosphate always come from the raw analysis at the feed's ionic strength; only the
  // pH varies. Returns log10 of the saturation ratio, or 0 when either the ion product or the
  // ratio is not positive.
  auto phosphate = [&](double pH, double* ionProduct) {
    const double ip = CalcIpCaPO4(rawCa, rawPo4, pH, Ionic{I0}, Celsius{T});
    const double k = CalcKspCaPO4(rawCa, rawPo4, pH, Ionic{I0}, Celsius{T});
    if (ionProduct) *ionProduct = ip;
    const double q = Ratio(ip, k);
    return ip > 0.0 && q > 0.0 ? Finite(LogBase10(q)) : 0.0;
  };
  double ipRaw = 0.0;
  v.saturation[4][0] = phosphate(feedPh, &ipRaw);
  // The balanced column repeats the raw value while the raw ion product is positive; otherwise it
  // falls back to the projection's feed row.
  v.saturation[4][1] = ipRaw > 0.0 ? v.saturation[4][0] : feedRow.scaling[SiCaPO4];
  v.saturation[4][2] = phosphate(dosedPh, nullptr);
  v.saturation[4][3] = s.ScalingValue(row, SiCaPO4).num();

  // The raw water's CCPP, from its own pH and alkalinity, is shown for both raw and balanced. The
  // dosed column takes the feed row's value and the reject takes the design row's.
  const double rawAlk = CcppAlkalinity(feedPh, s.RawAnalysis[HCO3].num(), s.RawAnalysis[CO3].num(), Ionic{I0}, Celsius{T});
  const double ccpp = Finite(CalcCcpp(feedPh, rawCa, rawAlk, Ionic{I0}, Celsius{T}));
  v.saturation[5][0] = ccpp;
  v.saturation[5][1] = ccpp;
  v.saturation[5][2] = feedRow.ccpp;
  v.saturation[5][3] = s.CcppByRecovery[row];

  v.saturation[6][0] = feedRow.scaling[SiMgOH2];
  v.saturation[6][1] = MagnesiumHydroxide(s.FeedAnalysis, feedPh, I0, T);
  v.saturation[6][2] = MagnesiumHydroxide(s.DosedAnalysis, dosedPh, I0, T);
  v.saturation[6][3] = s.ScalingValue(row, SiMgOH2).num();
  return v;
}

}  // namespace scl

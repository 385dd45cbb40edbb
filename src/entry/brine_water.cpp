/*
 * Evaluates a concentrate analysis and applies the concentrate window's commands to the project
 * state. EvaluateBrine turns the sixteen mg/l concentrations, a pH and a temperature into unit
 * rows, totals, ionic strength, carbonate species, saturations and indices. FormatBrine renders
 * that result as the window's texts, and RecalcBrine runs it on ProjectState, writing back the
 * ionic strength and alkalinity. The entry functions check typed text before storing it in
 * BrineAnalysis or PhByRecovery(1), and return a Refusal instead of storing when a check fails.
 * BrineOk, BrineClear and BrineAutobalance edit the stored state in place.
 */
#include "entry/brine_water.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/chemistry.h"
#include "core/numtext.h"
#include "core/ranges.h"
#include "core/tables.h"
#include "entry/feed_water.h"

namespace scl {

namespace {

// Converts mg/l to mol/l by dividing by 1000 times the ion's weight, so 40 mg/l at weight 40 gives
// 0.001. An ion with no positive weight counts as 0 rather than dividing by zero.
double Molar(double c, int ion) {
  const double mw = Tables().IonWeight[ion];
  return mw > 0 ? c / (1000.0 * mw) : 0.0;
}

// When ToInt32 yields no value, positive totals clamp to the int32 maximum and all others, NaN
// included (the comparison fails), clamp to the minimum.
int32_t WholeTotal(double x) {
  if (const auto v = ToInt32(x)) return *v;
  return x > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

// A saturation as a fraction of its solubility product; 0 when either ion is
// missing (or the product is not positive).
double Saturation(double product, double ksp) { return ksp > 0 ? product / ksp : 0.0; }

}  // namespace

BrineEvaluation EvaluateBrine(const Analysis& brine, double pH, double T) {
  BrineEvaluation e;
  std::array<double, 16> c{};
  // The unit rows and the dissolved solids cover all 16 ions.
  for (int i = 0; i <= 15; ++i) {
    c[i] = brine[i].num();
    e.mgl[i] = c[i];
    e.caco3[i] = IonMglToCaCO3(i, c[i]);
    e.meq[i] = IonMglToMeq(i, c[i]);
    e.tds += c[i];
  }
  for (int i = 0; i <= 8; ++i) {
    e.cationCaCO3 += e.caco3[i];
    e.cationMeq += e.meq[i];
  }
  // Ion 14 is left out of the anion totals.
  for (int i : {9, 10, 11, 12, 13, 15}) {
    e.anionCaCO3 += e.caco3[i];
    e.anionMeq += e.meq[i];
  }
  e.totalCations = WholeTotal(e.cationCaCO3);
  e.totalAnions = WholeTotal(e.anionCaCO3);

  // Ionic strength over calcium to silica (phosphate not counted), in mol
  // per kg of water.
  double sum = 0.0;
  for (int i = 0; i <= 14; ++i) {
    const double z = Tables().IonCharge[i];
    sum += z * z * Molar(c[i], i);
  }
  // Scales the half sum of z squared times molarity by 10^6/(10^6 - tds) to put it per kg of
  // water. At or above kMaxDissolvedSolids the ionic strength stays 0.
  if (e.tds < kMaxDissolvedSolids) e.ionicStrength = 0.5 * sum * 1000000.0 / (1000000.0 - e.tds);
  const double I = e.ionicStrength;

  const double k2 = CalcK2Cond(Ionic{I}, Celsius{T});
  const double H = std::pow(10.0, -pH);
  const double hco3 = Tables().IonCharge[HCO3] > 0 ? Molar(c[HCO3], HCO3) / Tables().IonCharge[HCO3] : 0.0;
  // Alkalinity is bicarbonate's molar amount scaled by 1 + 2·k2/[H+], and co3 divides it by 2 +
  // [H+]/k2. A non-positive [H+] or k2 leaves the value 0.
  e.alkalinity = H > 0 ? hco3 * (1.0 + 2.0 * k2 / H) : 0.0;
  e.co3 = k2 > 0 ? e.alkalinity / (2.0 + H / k2) : 0.0;
  e.co2 = e.caco3[HCO3] * std::pow(10.0, 6.3 - pH);

  const double ca = Molar(c[Ca], Ca), so4 = Molar(c[SO4], SO4);
  // Each saturation is computed only when both of its ions are present, so a missing ion leaves
  // the field at its default 0.
  if (c[Ca] > 0 && c[SO4] > 0) e.satCaSO4 = Saturation(ca * so4, CalcKspCaSO4(Ionic{I}, Celsius{T}));
  if (c[Ba] > 0 && c[SO4] > 0) e.satBaSO4 = Saturation(Molar(c[Ba], Ba) * so4, CalcKspBaSO4(Ionic{I}, Celsius{T}));
  if (c[Sr] > 0 && c[SO4] > 0) e.satSrSO4 = Saturation(Molar(c[Sr], Sr) * so4, CalcKspSrSO4(Ionic{I}, Celsius{T}));
  if (c[Ca] > 0 && c[F] > 0) {
    const double f = Molar(c[F], F);
    e.satCaF2 = Saturation(ca * f * f, CalcKspCaF2(Ionic{I}, Celsius{T}));
  }
  if (c[Ca] > 0 && c[HCO3] > 0) {
    const double alk = CcppAlkalinity(pH, c[HCO3], 60000.0 * e.co3, Ionic{I}, Celsius{T});
    e.ccpp = CalcCcpp(pH, c[Ca], alk, Ionic{I}, Celsius{T});
  }
  // LSI and Stiff–Davies are computed even when calcium or bicarbonate is 0.
  e.lsi = CalcLsi(pH, c[Ca], c[HCO3], Celsius{T}, e.tds);
  e.stiffDavies = CalcStiffDavies(pH, c[Ca], c[HCO3], Celsius{T}, Ionic{I});
  return e;
}

BrineTexts FormatBrine(const BrineEvaluation& e) {
  BrineTexts t;
  for (int i = 0; i <= 15; ++i) {
    const IonRowTexts row = FormatIonRow(i, e.mgl[i], false);
    t.mgl[i] = row.mgl;
    t.caco3[i] = row.caco3;
    t.meq[i] = row.meq;
  }
  t.tds = FormatNumber(e.tds, "0.00");
  t.cationCaCO3 = FormatNumber(e.cationCaCO3, "0.00");
  t.cationMeq = FormatNumber(e.cationMeq, "0.00");
  t.anionCaCO3 = FormatNumber(e.anionCaCO3, "0.00");
  t.anionMeq = FormatNumber(e.anionMeq, "0.00");
  t.ionicStrength = FormatNumber(e.ionicStrength, "0.000");
  t.alkalinity = FormatNumber(e.alkalinity, "0.00E+00");
  t.co3 = FormatNumber(e.co3, "0.00E+00");
  t.co2 = FormatNumber(e.co2, "0.00") + " ppm";
  t.satCaSO4 = FormatNumber(e.satCaSO4, "0.00%");
  t.satBaSO4 = FormatNumber(e.satBaSO4, "0.00%");
  t.satSrSO4 = FormatNumber(e.satSrSO4, "0.00%");
  t.satCaF2 = FormatNumber(e.satCaF2, "0.00%");
  t.ccpp = FormatNumber(e.ccpp, "0.0");
  t.lsi = FormatNumber(e.lsi, "0.00");
  t.stiffDavies = FormatNumber(e.stiffDavies, "0.00");
  return t;
}

BrineEvaluation RecalcBrine(ProjectState& s) {
  // The pH comes from PhByRecovery(1), the slot that OpenBrine and BrinePhEntry fill.
  const BrineEvaluation e = EvaluateBrine(s.BrineAnalysis, s.PhByRecovery[1].num(), s.TemperatureC.num());
  s.IonicStrength[1] = e.ionicStrength;
  s.BrineAlkalinity = e.alkalinity;
  return e;
}

BrineBalance ShowBrineBalance(int32_t tc, int32_t ta, std::string_view anionChoice,
                              std::string_view cationChoice) {
  BrineBalance b;
  // A positive excess means cations exceed anions. The anion amount is the excess over the chosen
  // ion's divisor, and the cation amount is the negated excess over its divisor, so one of the two
  // comes out negative.
  const double excessCations = static_cast<double>(tc) - ta;
  if (anionChoice == "Chloride") b.anionAmount = FormatNumber(excessCations / 1.41, "0.0");
  else if (anionChoice == "Sulphate") b.anionAmount = FormatNumber(excessCations / 1.04, "0.0");
  if (cationChoice == "Sodium") b.cationAmount = FormatNumber(-excessCations / 2.13, "0.0");
  else if (cationChoice == "Calcium") b.cationAmount = FormatNumber(-excessCations / 2.49, "0.0");
  b.showCationList = tc < ta;
  // With a zero or negative total the frame stays Keep. Otherwise a ratio strictly inside
  // 0.98..1.02 hides it: 1000 against 990 gives about 1.010 (Hide), and 1000 against 970 gives
  // about 1.031 (Show).
  if (tc <= 0 || ta <= 0) return b;
  const double r = static_cast<double>(tc) / ta;
  b.frame = r > 0.98 && r < 1.02 ? BrineBalance::Frame::Hide : BrineBalance::Frame::Show;
  return b;
}

void OpenBrine(ProjectState& s) {
  s.ProjectSaved = 0;
  s.ProjectionDone = 0;
  // Slot 1 takes the pH of the recovery's row. The window edits this slot, and BrineOk later
  // spreads it to every row.
  s.PhByRecovery[1] = s.PhByRecovery[RecoveryRow(s.Recovery.num())];
}

std::optional<Refusal> BrineIonEntry(ProjectState& s, int ion, BrineUnit unit, std::string_view text,
                                     const NumberSeparators& seps) {
  // An ion index outside 0..15 is ignored without a refusal.
  if (ion < 0 || ion > 15) return std::nullopt;
  // The same refusals as the feed-water analysis: a text that is no number,
  // a negative concentration, or solids the evaluation has no value for.
  const auto x = ReadWholeText(text, seps);
  // Text that reads as no number becomes NaN, so the range check refuses it like an out-of-range
  // value. CaCO3 and meq entries are turned back into mg/l before any check.
  const double mgl = !x                         ? std::nan("")
                     : unit == BrineUnit::MgL   ? *x
                     : unit == BrineUnit::CaCO3 ? IonCaCO3ToMgl(ion, *x)
                                                : IonMeqToMgl(ion, *x);
  if (!InRange(RangeId::IonConcentration, mgl))
    return Refusal{RangeMessage(RangeId::IonConcentration, seps), kBrineWindowTitle};
  // The solids limit is tested with the new value in place of the ion's stored one. The negated
  // comparison also refuses a NaN total.
  double tds = mgl;
  for (int i = 0; i <= 15; ++i)
    if (i != ion) tds += s.BrineAnalysis[i].num();
  if (!(tds < kMaxEnteredConcentrateSolids))
    return Refusal{ShownNumbers(kConcentrateSolidsMessage, seps), kBrineWindowTitle};
  s.BrineAnalysis[ion] = mgl;
  return std::nullopt;
}

std::optional<Refusal> BrinePhEntry(ProjectState& s, std::string_view text, const NumberSeparators& seps) {
  const double ph = ReadWholeText(text, seps).value_or(std::nan(""));
  if (auto refused = CheckFeedPh(ph)) return refused;
  s.PhByRecovery[1] = ph;
  return std::nullopt;
}

std::vector<Refusal> BrineOk(ProjectState& s, double tc, double ta) {
  std::vector<Refusal> out;
  // BrineFixed is set before any check, so the analysis counts as fixed even when messages are
  // returned.
  s.BrineFixed = 1;
  // A zero total on either side is reported as incomplete instead of forming the ratio. For
  // example, 100 against 90 gives 1.11, which is outside 0.95..1.05 and warns of imbalance.
  if (tc != 0 && ta != 0) {
    const double r = tc / ta;
    if (r < 0.95 || r > 1.05)
      out.push_back({"The analysis does not balance.  Please check the water analysis", "Imbalance"});
  } else {
    out.push_back({"Incomplete analysis", "Incomplete Analysis"});
  }
  struct Minimum {
    int ion;
    const char* name;
  };
  for (const Minimum m : {Minimum{Ca, "Calcium"}, Minimum{HCO3, "Bicarbonate"}, Minimum{SO4, "Sulphate"}}) {
    if (s.BrineAnalysis[m.ion].num() == 0) {
      out.push_back({std::string("There must be at least 0.1mg/l of ") + m.name, "Raw Water Error"});
      // The ion is raised to 0.1 mg/l after its message is queued, so the messages follow the
      // order calcium, bicarbonate, sulphate.
      s.BrineAnalysis[m.ion] = 0.1;
    }
  }
  const Value ph = s.PhByRecovery[1];
  // Every recovery row 0..99 takes the window's pH, row 1 included.
  for (int r = 0; r <= 99; ++r) s.PhByRecovery[r] = ph;
  return out;
}

void BrineClear(ProjectState& s) { s.BrineFixed = 0; }

void BrineAutobalance(ProjectState& s, double tc, double ta, std::string_view anionChoice,
                      std::string_view cationChoice) {
  auto add = [&](int ion, double amount) { s.BrineAnalysis[ion] = s.BrineAnalysis[ion].num() + amount; };
  // Only the short side is raised, by the difference over the same divisor ShowBrineBalance uses.
  // Equal totals, or a list text naming no known ion, change nothing.
  if (tc > ta) {
    if (anionChoice == "Chloride") add(Cl, (tc - ta) / 1.41);
    else if (anionChoice == "Sulphate") add(SO4, (tc - ta) / 1.04);
  } else if (ta > tc) {
    if (cationChoice == "Sodium") add(Na, (ta - tc) / 2.13);
    else if (cationChoice == "Calcium") add(Ca, (ta - tc) / 2.49);
  }
}

}  // namespace scl

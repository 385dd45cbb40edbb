#include "projection/projection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <system_error>

#include "core/chemistry.h"
#include "core/fieldlist.h"
#include "core/numtext.h"
#include "core/ranges.h"
#include "core/safe_file.h"
#include "core/tables.h"

namespace scl {

namespace {

constexpr int kLastRow = 99;

// Nothing that is not a finite number is stored in a table.
double Finite(double x) { return std::isfinite(x) ? x : 0.0; }

// A saturation ratio; a solubility product of 0 (no ions at all) gives 0.
double Ratio(double ionProduct, double ksp) {
  if (!(ksp > 0.0) || !std::isfinite(ksp)) return 0.0;
  return Finite(ionProduct / ksp);
}

// Ionic strength (mol per kg of water) of one concentrate row, ions 0..15.
double RowIonicStrength(const Arr<double, 0, 17>& row, double tds) {
  // z^2 / (1000 w) of each ion, worked out once: every row of every run
  // reads them, twice.
  static const auto kFactor = [] {
    const BuiltinTables& tb = Tables();
    std::array<double, 16> f{};
    for (int k = 0; k <= 15; ++k) {
      const double w = tb.IonWeight[k], z = tb.IonCharge[k];
      f[k] = w > 0.0 ? z * z / (1000.0 * w) : 0.0;
    }
    return f;
  }();
  double sum = 0.0;
  for (int k = 0; k <= 15; ++k) sum += kFactor[k] * row[k];
  // Molality correction for the water the solids displace. A concentrate of
  // 1000000 mg/l or more has no water left to correct for; it keeps molarity.
  const double water = 1000000.0 - tds;
  const double factor = water > 0.0 ? 1000000.0 / water : 1.0;
  return Finite(0.5 * sum * factor);
}

// Concentrate pH from the carbonate system at ionic strength I. Carbon
// dioxide passes the membrane (its slot is held) while the total alkalinity
// HCO3 + 2 CO3 + OH - H is concentrated: its carbonate part as the slots
// are, the rest (`strong`, mol/l, below 0 for an acid water) as the caller
// concentrated it. With x = CO2 K1' the hydrogen activity h satisfies
//   x/h + 2 x K2'/h^2 + Kw/h - h = alkalinity,
// whose left side falls as h rises: one root, found by Newton steps on the
// pH kept inside a bracket. Where OH and H are small beside the carbonate
// alkalinity it is HCO3/CO2 with K1' while carbonate is small and moves
// smoothly on as carbonate grows; for an acid water it falls as the acid
// concentrates. Without carbon dioxide the carbonate/bicarbonate pair sets
// the pH; without either, the dosed feed's pH stands.
double ConcentratePh(const Arr<double, 0, 17>& row, double I, double T, double kw, double strong,
                     double fallback) {
  const double k1 = CalcK1Cond(Ionic{I}, Celsius{T});
  const double k2 = CalcK2Cond(Ionic{I}, Celsius{T});
  if (!(k1 > 0.0) || !(k2 > 0.0) || !std::isfinite(k1) || !std::isfinite(k2)) return fallback;
  const double hco3 = 1.64e-5 * row[HCO3];
  const double co2 = 1.61e-5 * row[CO2];
  const double co3 = 1.67e-5 * row[CO3];

  if (!(co2 > 0.0)) {
    if (co3 > 0.0 && hco3 > 0.0) {
      const double pH = -std::log10(k2) + std::log10(co3 / hco3);
      return std::isfinite(pH) ? pH : fallback;
    }
    return fallback;
  }

  const double alk = hco3 + 2.0 * co3 + strong;
  const double x = co2 * k1;
  if (!std::isfinite(alk) || !std::isfinite(x)) return fallback;
  // F = left side - alkalinity at the pH whose 10^pH is a, rising with the
  // pH; and its slope in the pH.
  auto F = [&](double a, double* slope) {
    const double h = 1.0 / a;
    const double carbonate = x * a, twice = 2.0 * x * k2 * a * a, hydroxide = kw * a;
    *slope = std::log(10.0) * (carbonate + 2.0 * twice + hydroxide + h);
    return carbonate + twice + hydroxide - h - alk;
  };
  // Start where the carbonate alone would put it (the root without OH and
  // H), then Newton steps. Each trial narrows a bracket (F < 0 at lo, F > 0
  // at hi); a step that leaves it halves it instead, and no step is longer
  // than 2 while one end is still open.
  const double A = hco3 + 2.0 * co3;
  const double h0 = A > 0.0 ? (x + std::sqrt(x * x + 8.0 * A * x * k2)) / (2.0 * A) : 0.0;
  double u = -std::log10(h0);
  // The start's 10^pH is the hydrogen activity's inverse: no power needed.
  double a = 1.0 / h0;
  if (!std::isfinite(u) || !std::isfinite(a) || !(h0 > 0.0)) u = 7.0, a = 1e7;
  constexpr double kOpen = std::numeric_limits<double>::infinity();
  double lo = -kOpen, hi = kOpen, slope;
  for (int k = 0; k < 200; ++k) {
    if (k > 0) a = std::pow(10.0, u);
    const double f = F(a, &slope);
    if (f == 0.0 || !std::isfinite(f)) break;
    if (f < 0.0) lo = u;
    else hi = u;
    double next = u - f / slope;
    const double tol = 4.0 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(u));
    // Converged: Newton's error after a step of 1e-9 is of the order of its
    // square, below the last digits. The bracket is closed here: a step that
    // rounds to nothing lands on the end just set.
    if (std::fabs(next - u) <= 1e-9 && next >= lo && next <= hi) {
      u = next;
      break;
    }
    if (!(next > lo && next < hi) || !std::isfinite(next)) {
      next = std::isfinite(lo) && std::isfinite(hi) ? 0.5 * (lo + hi) : f < 0.0 ? u + 2.0 : u - 2.0;
    } else if (!std::isfinite(lo) || !std::isfinite(hi)) {
      next = std::clamp(next, u - 2.0, u + 2.0);
    }
    u = next;
    if (hi - lo <= tol) break;
  }
  return std::isfinite(u) ? u : fallback;
}

// The log-mean concentration factor at recovery i (1..99).
double LogMeanFactor(int i) {
  const double r = i / 100.0;
  return -std::log(1.0 - r) / r;
}

// Grows one slot of the concentrate from recovery i - 1 to i (i >= 1), for a
// feed concentration c, with cf = LogMeanFactor(i): the log-mean form while
// it rises with the recovery;
// from the first recovery where that form would fall (a loosely rejected ion
// at a high recovery), by ((101 - i) / (100 - i)) ^ rejection from the
// recovery before. `constant` remembers that the slot has left the log-mean
// form.
inline double GrowSlot(double c, double before, double rejection, int i, double cf, bool& constant) {
  if (!constant) {
    // The permeate at the log-mean factor of a complete rejection. For a
    // loosely rejected ion it overstates the permeate, and from some
    // recovery on the concentrate would fall with the recovery.
    const double cp = (1.0 - rejection) * cf * c;
    const double logMean = (100.0 * c - i * cp) / (100.0 - i);
    if (!(logMean < before)) return logMean;
    constant = true;
  }
  return before * std::pow((101.0 - i) / (100.0 - i), rejection);
}

}  // namespace

ConcentrateReach ReachOf(const Arr<double, 0, 17>& row) {
  ConcentrateReach r;
  r.shownSolids = ShownDissolvedSolids(row);
  for (int k = 0; k <= 17; ++k) r.allSolids += row[k];
  r.ionicStrength = RowIonicStrength(row, r.allSolids);
  if (ConcentrateBeyondReach(r.shownSolids)) r.limit = ConcentrateReach::Limit::ShownSolids;
  else if (ConcentrateBeyondReach(r.allSolids)) r.limit = ConcentrateReach::Limit::AllSolids;
  else if (r.ionicStrength >= kReachableIonicStrength) r.limit = ConcentrateReach::Limit::IonicStrength;
  return r;
}

void ProjectConcentrate(ProjectState& s, ProjectionTables& t) {
  if (s.PhCorrection.num() == 0.0) s.DosedPh = s.FeedPh;

  const BuiltinTables& tb = Tables();
  const bool fixed = s.BrineFixed.num() == 1.0;
  const int membrane = NearestRowWithin(s.MembraneType.num(), 0, MembraneOther, 0);
  const double T = s.TemperatureC.num();
  const double dosedPh = Finite(s.DosedPh.num());

  Arr<double, 0, 17> feed;
  Arr<double, 0, 17> brine;
  Arr<double, 0, 17> rejection;
  for (int k = 0; k <= 17; ++k) {
    feed[k] = Finite(s.DosedAnalysis[k].num());
    brine[k] = Finite(s.BrineAnalysis[k].num());
    rejection[k] = tb.MembraneRejection(membrane, k);
  }

  // The dosed feed's alkalinity that is not carbonate (OH - H at its pH),
  // concentrated as the bicarbonate is: `unit` is the bicarbonate's
  // concentration factor, a slot of 1 grown as the bicarbonate grows.
  const double hDosed = std::pow(10.0, -dosedPh);
  const double kw = CalcKw(Celsius{T});
  const double strongFeed = Finite(kw / hDosed - hDosed);
  double unit = 1.0;
  bool unitConstant = false;

  // Per slot: whether the concentrate has left the log-mean form.
  bool constantRejection[18] = {};
  for (int i = 0; i <= kLastRow; ++i) {
    auto& row = t.BrineByRecovery[i];
    if (fixed) {
      row = brine;
    } else if (i == 0) {
      row = feed;
    } else {
      const auto& before = t.BrineByRecovery[i - 1];
      const double cf = LogMeanFactor(i);
      for (int k = 0; k <= 17; ++k)
        if (k != CO2) row[k] = GrowSlot(feed[k], before[k], rejection[k], i, cf, constantRejection[k]);
      row[CO2] = feed[CO2];  // carbon dioxide passes the membrane
      unit = GrowSlot(1.0, unit, rejection[HCO3], i, cf, unitConstant);
    }
    double tds = 0.0;
    for (int k = 0; k <= 17; ++k) tds += row[k];
    t.TdsByRecovery[i] = tds;

    // From the first recovery beyond reach the projected concentrate keeps
    // the last ionic strength computed within reach: the chemistry ends
    // there. Recovery 0 and a fixed concentrate always compute their own.
    const ConcentrateReach reach = ReachOf(row);
    double I = reach.ionicStrength;
    if (!fixed && i > 0 && reach.beyond()) I = s.IonicStrength[i - 1].num();
    s.IonicStrength[i] = I;

    if (!fixed)
      s.PhByRecovery[i] =
          ConcentratePh(row, std::min(I, kReachableIonicStrength), T, kw, strongFeed * unit, dosedPh);
  }
}

void CalcScalingIndices(ProjectState& s, ProjectionTables& t) {
  const BuiltinTables& tb = Tables();
  const double T = s.TemperatureC.num();

  for (int i = 0; i <= kLastRow; ++i) {
    for (int sc : {SiLsi, SiCcpp, SiCaPO4}) s.ScalingLimit(i, sc) = 0;
    for (int sc : {SiCaSO4, SiBaSO4, SiSrSO4, SiCaF2, SiMgOH2}) s.ScalingLimit(i, sc) = 1;
  }

  auto molar = [&](const Arr<double, 0, 17>& row, int ion) {
    const double w = tb.IonWeight[ion];
    return w > 0.0 ? row[ion] / (1000.0 * w) : 0.0;
  };

  for (int i = 0; i <= kLastRow; ++i) {
    const auto& row = t.BrineByRecovery[i];
    // Past an ionic strength of 2 the activity model gives coefficients
    // above 1 and solubility products below 0; a concentrate there (a feed
    // or a fixed concentrate, which keep their own) is beyond reach, and its
    // figures are worked out at the end of the model's reach.
    const double heldI = s.IonicStrength[i].num();
    const double I = std::min(heldI, kReachableIonicStrength);
    const double pH = s.PhByRecovery[i].num();
    const double tds = t.TdsByRecovery[i];
    const double ca = row[Ca], hco3 = row[HCO3], po4 = row[PO4];

    // 1, 2: the two calcium carbonate indices. Above an ionic strength of 100
    // the Langelier index keeps the previous recovery's value.
    t.LsiByRecovery[i] = (heldI < 100.0 || i == 0) ? Finite(CalcLsi(pH, ca, hco3, Celsius{T}, tds))
                                                : t.LsiByRecovery[i - 1];
    t.SdiByRecovery[i] = Finite(CalcStiffDavies(pH, ca, hco3, Celsius{T}, Ionic{I}));

    // 3: silica limit.
    double v = 75.0 + 2.0 * T;
    if (pH < 7.0) v *= 1.0 + 0.45 * (7.0 - pH);
    else if (pH > 7.8) v *= 0.00996 * std::exp(0.591 * pH);
    s.ScalingLimit(i, SiSiO2) = Finite(v);

    // 4: precipitation potential; flat once above 1600 mg/l.
    if (i > 0 && s.CcppByRecovery[i - 1] > 1600.0) s.CcppByRecovery[i] = s.CcppByRecovery[i - 1];
    else
      s.CcppByRecovery[i] =
          Finite(CalcCcpp(pH, ca, CcppAlkalinity(pH, hco3, row[CO3], Ionic{I}, Celsius{T}), Ionic{I}, Celsius{T}));
    const double ccpp = s.CcppByRecovery[i];

    // 5: aluminium limit.
    double a = 0.2;
    if (pH > 7.5) a = 3e-6 * std::exp(1.4946 * pH);
    else if (pH < 6.0) a = pH > 0.0 ? 5.602 - 3.027 * std::log(pH) : 0.2;
    s.ScalingLimit(i, SiAl) = Finite(0.5 + a);

    // 6: iron and manganese share one limit.
    const double total = ccpp > 500.0 ? 1.0 : 4.0;
    s.ScalingLimit(i, SiFe) = total;
    s.ScalingLimit(i, SiMn) = total;
    const double fe = row[Fe], mn = row[Mn];
    if (fe + mn > 0.0) {
      if (mn > 0.0) s.ScalingLimit(i, SiMn) = total * mn / (fe + mn);
      if (fe > 0.0) s.ScalingLimit(i, SiFe) = total * fe / (fe + mn);
    }

    // 7: sulphates and fluoride.
    const double mCa = molar(row, Ca), mSO4 = molar(row, SO4), mF = molar(row, F);
    t.IpCaSO4[i] = Finite(mCa * mSO4);
    t.KspCaSO4[i] = Finite(CalcKspCaSO4(Ionic{I}, Celsius{T}));
    t.IpBaSO4[i] = Finite(molar(row, Ba) * mSO4);
    t.KspBaSO4[i] = Finite(CalcKspBaSO4(Ionic{I}, Celsius{T}));
    t.IpSrSO4[i] = Finite(molar(row, Sr) * mSO4);
    t.KspSrSO4[i] = Finite(CalcKspSrSO4(Ionic{I}, Celsius{T}));
    t.IpCaF2[i] = Finite(mCa * mF * mF);
    t.KspCaF2[i] = Finite(CalcKspCaF2(Ionic{I}, Celsius{T}));

    // 8: calcium phosphate; at an ionic strength of 50 or more the previous
    // recovery's values stand (recovery 0 computes its own).
    if (heldI < 50.0 || i == 0) {
      t.PhcCaPO4[i] = po4 > 0.0 ? Finite(CalcPhcCaPO4(ca, po4, Celsius{T})) : 0.0;
      t.IpCaPO4[i] = t.PhcCaPO4[i] < pH ? Finite(CalcIpCaPO4(ca, po4, pH, Ionic{I}, Celsius{T})) : 0.0;
      t.KspCaPO4[i] = Finite(CalcKspCaPO4(ca, po4, pH, Ionic{I}, Celsius{T}));
    } else {
      t.PhcCaPO4[i] = t.PhcCaPO4[i - 1];
      t.IpCaPO4[i] = t.IpCaPO4[i - 1];
      t.KspCaPO4[i] = t.KspCaPO4[i - 1];
    }

    // 9: magnesium hydroxide.
    t.IpMgOH2[i] = Finite(CalcIpMgOH2(row[Mg], pH, Celsius{T}));
    t.KspMgOH2[i] = Finite(CalcKspMgOH2(Ionic{I}, Celsius{T}));

    // 10: the values.
    s.ScalingValue(i, SiLsi) = tds < 10000.0 ? t.LsiByRecovery[i] : t.SdiByRecovery[i];
    s.ScalingValue(i, SiCaSO4) = Ratio(t.IpCaSO4[i], t.KspCaSO4[i]);
    s.ScalingValue(i, SiBaSO4) = Ratio(t.IpBaSO4[i], t.KspBaSO4[i]);
    s.ScalingValue(i, SiSrSO4) = Ratio(t.IpSrSO4[i], t.KspSrSO4[i]);
    s.ScalingValue(i, SiCaF2) = Ratio(t.IpCaF2[i], t.KspCaF2[i]);
    s.ScalingValue(i, SiFe) = fe;
    s.ScalingValue(i, SiMn) = mn;
    s.ScalingValue(i, SiAl) = row[Al];
    s.ScalingValue(i, SiSiO2) = row[SiO2];
    s.ScalingValue(i, SiCcpp) = ccpp;
    const double ipKsp = Ratio(t.IpCaPO4[i], t.KspCaPO4[i]);
    s.ScalingValue(i, SiCaPO4) = t.IpCaPO4[i] > 0.0 && ipKsp > 0.0 ? Finite(std::log10(ipKsp)) : 0.0;
    s.ScalingValue(i, SiMgOH2) = Ratio(t.IpMgOH2[i], t.KspMgOH2[i]);
  }
}

std::string DataFileText(const ProjectState& s, const ProjectionTables& t) {
  static const char* const kHeader[24] = {
      "Recovery", "IPCaSO4",  "kspCaSO4",  "CaSO4 Sol", "IPBaSO4",       "kspBaSO4",
      "BaSO4 Sol", "IPSrSO4", "kspSrSO4",  "SrSO4 Sol", "IPCaF",         "kspCaF",
      "CaF Sol",  "Fe",       "Mn",        "Al",        "Al Solubility", "SiO2",
      "SiO2 Solubility", "CCPP", "IP CaPO4", "KSP CaPO4", "Dow CaPO4",   "Brine pH"};
  // A value without a finite number is written as an empty field.
  FieldListWriter w;
  for (const char* name : kHeader) w.text(name);
  w.endRecord();
  for (int i = 0; i <= kLastRow; ++i) {
    const auto& row = t.BrineByRecovery[i];
    w.integer(i);
    w.number(t.IpCaSO4[i]);
    w.number(t.KspCaSO4[i]);
    w.number(Ratio(t.IpCaSO4[i], t.KspCaSO4[i]));
    w.number(t.IpBaSO4[i]);
    w.number(t.KspBaSO4[i]);
    w.number(Ratio(t.IpBaSO4[i], t.KspBaSO4[i]));
    w.number(t.IpSrSO4[i]);
    w.number(t.KspSrSO4[i]);
    w.number(Ratio(t.IpSrSO4[i], t.KspSrSO4[i]));
    w.number(t.IpCaF2[i]);
    w.number(t.KspCaF2[i]);
    w.number(Ratio(t.IpCaF2[i], t.KspCaF2[i]));
    w.number(row[Fe]);
    w.number(row[Mn]);
    w.number(row[Al]);
    w.number(s.ScalingLimit(i, SiAl).num());
    w.number(row[SiO2]);
    w.number(s.ScalingLimit(i, SiSiO2).num());
    w.number(s.CcppByRecovery[i]);
    w.number(t.IpCaPO4[i]);
    w.number(t.KspCaPO4[i]);
    w.number(t.PhcCaPO4[i]);
    const Value& ph = s.PhByRecovery[i];
    if (ph.isEmpty()) w.empty();
    else w.number(ph.num());
    w.endRecord();
  }
  return w.bytes();
}

namespace {

// An earlier projection's data file at `target`, after its new content could
// not be written: removed with every copy the writer kept of it, or, where
// it cannot be removed, emptied. True when none of its figures are left.
bool ClearEarlierDataFile(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string& kept : KeptCopiesOf(target.string())) fs::remove(kept, ec);
  const fs::file_status link = fs::symlink_status(target, ec);
  if (ec || !fs::exists(link)) return true;
  const fs::file_status named = fs::status(target, ec);
  if (ec || !fs::is_regular_file(named)) return true;  // a folder or a device holds no projection
  // A link is the user's own arrangement: it stays, and the file it names
  // is emptied.
  if (!fs::is_symlink(link) && fs::remove(target, ec)) return true;
  ec.clear();
  fs::resize_file(target, 0, ec);
  return !ec;
}

}  // namespace

DataFileOutcome WriteDataFile(const ProjectState& s, const ProjectionTables& t,
                              const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  DataFileOutcome out;
  if (folder.empty()) return out;
  const fs::path target = folder / kDataFileName;
  out.path = target.string();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    out.reason = "its folder cannot be made (" + ec.message() + ")";
  } else {
    std::string why;
    // Worked out again at every projection: no need to wait for the disk.
    out.written = WriteFileReplacing(target.string(), DataFileText(s, t), &why, false);
    if (out.written) return out;
    out.reason = why.empty() ? "it could not be written" : why;
  }
  out.earlierLeft = !ClearEarlierDataFile(target);
  // The copy of the old content the writer names is gone with it.
  if (const auto kept = out.reason.find("; its old content is kept in"); kept != std::string::npos)
    out.reason.erase(kept);
  return out;
}

std::optional<std::string> DataFileNote(const DataFileOutcome& o) {
  if (o.written || o.path.empty()) return std::nullopt;
  return std::string("The data file \"") + kDataFileName + "\" was not written (" + o.reason + "); " +
         (o.earlierLeft ? "the one there still holds an earlier projection, which could not be removed."
                        : "no earlier one is left in its place.");
}

double ShownDissolvedSolids(const Arr<double, 0, 17>& row) {
  double sum = 0.0;
  for (int k = 0; k <= 15; ++k) sum += row[k];
  return sum;
}

double ShownDissolvedSolids(const Analysis& a) {
  double sum = 0.0;
  for (int k = 0; k <= 15; ++k) sum += a[k].num();
  return sum;
}

Arr<double, 0, 17> DesignConcentrateRow(const ProjectState& s) {
  Arr<double, 0, 17> row;
  for (int k = 0; k <= 15; ++k) row[k] = Finite(s.BrineAnalysis[k].num());
  if (s.BrineFixed.num() == 1.0) {
    row[CO2] = Finite(s.BrineAnalysis[CO2].num());
    row[CO3] = Finite(s.BrineAnalysis[CO3].num());
    return row;
  }
  // Carbon dioxide passes the membrane; the carbonate grows as the
  // projection grows it, step by step to the design row.
  const double rejection = Tables().MembraneRejection(NearestRowWithin(s.MembraneType.num(), 0, MembraneOther, 0), CO3);
  const double feed = Finite(s.DosedAnalysis[CO3].num());
  double co3 = feed;
  bool constant = false;
  const int design = RecoveryRow(s.Recovery.num());
  for (int i = 1; i <= design; ++i) co3 = GrowSlot(feed, co3, rejection, i, LogMeanFactor(i), constant);
  row[CO2] = Finite(s.DosedAnalysis[CO2].num());
  row[CO3] = co3;
  return row;
}

std::optional<std::string> BeyondReachNote(const ProjectState& s) {
  const ConcentrateReach reach = ReachOf(DesignConcentrateRow(s));
  const char* const tail = ", beyond what the projection, and an RO plant, can reach.";
  switch (reach.limit) {
    case ConcentrateReach::Limit::Within:
      return std::nullopt;
    case ConcentrateReach::Limit::ShownSolids:
      return "At this recovery the concentrate would hold " + FormatNumber(reach.shownSolids, "0") +
             " mg/l of dissolved solids" + tail;
    case ConcentrateReach::Limit::AllSolids:
      return "At this recovery the concentrate would hold " + FormatNumber(reach.allSolids, "0") +
             " mg/l of dissolved solids, its carbon dioxide and carbonate included" + tail;
    case ConcentrateReach::Limit::IonicStrength:
      return "At this recovery the concentrate would reach an ionic strength of " +
             FormatNumber(reach.ionicStrength, "0.00") +
             ", beyond what the projection's chemistry can reach.";
  }
  return std::nullopt;
}

void CalcAntiscalantDoses(ProjectState& s, const ProjectionTables& t) {
  const BuiltinTables& tb = Tables();
  auto& as = s.AntiscalantData;
  const double salinity = t.TdsByRecovery[1];  // the feed's salinity class
  const bool coagulant1 = s.CoagulantProduct == 1;

  int maxRecovery[kProductCount + 1];
  std::fill(std::begin(maxRecovery), std::end(maxRecovery), -1);
  // Whether the product's own level was no dose at a lower recovery: a
  // concentrate only grows with the recovery, so it stays beyond the product.
  bool untreatable[kProductCount + 1] = {};

  for (int i = 0; i <= kLastRow; ++i) {
    const double toBrine = 100.0 / (100.0 - i);
    const double feM = t.BrineByRecovery(i, Fe) + t.BrineByRecovery(i, Mn);
    const double ccpp = s.CcppByRecovery[i];
    const bool beyondReach = ReachOf(t.BrineByRecovery[i]).beyond();
    // The indices and their untreated limits, the same for every product.
    double value[kLevelIndexCount + 1], limit[kLevelIndexCount + 1];
    for (int sc = 1; sc <= kLevelIndexCount; ++sc) {
      value[sc] = s.ScalingValue(i, sc).num();
      limit[sc] = s.ScalingLimit(i, sc).num();
    }
    for (int p = 1; p <= kProductCount; ++p) {
      // Silica above its untreated limit is beyond every product but 4.
      if (p != 4) as(p, SiSiO2, TermHighest) = limit[SiSiO2];

      double D = 0.0;
      bool indexBeyond = false;  // an index above the highest value the product handles
      for (int sc = 1; sc <= kLevelIndexCount; ++sc) {
        const double V = value[sc], L = limit[sc];
        if (!(V > L)) continue;
        double d;
        if (V > as(p, sc, TermHighest)) {
          d = kUntreatableLevel;
          indexBeyond = true;
        } else {
          d = as(p, sc, TermExpFactor) * std::exp(as(p, sc, TermExpRate) * V) +
              as(p, sc, TermPowFactor) * std::pow(V, as(p, sc, TermPowExponent));
          if (sc == SiCcpp && salinity > 15000.0)
            d = as(p, sc, TermSeaFactor) * std::pow(V, as(p, sc, TermSeaExponent));
          if (!std::isfinite(d)) {  // no level the curve can give
            d = kUntreatableLevel;
            indexBeyond = true;
          }
        }
        if (d < as(p, sc, TermMinLevel)) d = as(p, sc, TermMinLevel);
        if (d > D) D = d;
      }
      // The product's factor scales its level once.
      D *= tb.AntiscalantDoseFactor[p];

      // The rules that follow the indices. A product that cannot treat this
      // concentrate stays at 999 or more whatever they do (an iron and
      // manganese factor just under 1 would take 999 below it).
      const bool unworkable = indexBeyond || beyondReach || untreatable[p];
      const bool ironAndManganese =
          ccpp > 500.0 && feM > 0.499999 && feM < 1.0000000001 && p != 2 && p != 4;
      const double minBrackish = tb.AntiscalantMinDose[p] * toBrine;
      const double minSea = tb.AntiscalantMinDoseSea[p] * toBrine;
      auto settle = [&](double level) {
        if (ironAndManganese) level *= 2.0 * feM;
        if (salinity < 15000.0 && level < minBrackish) level = minBrackish;
        if (salinity > 15000.0 && level < minSea) level = minSea;
        if (salinity > 15000.0 && i > 65 && level < minBrackish) level = minBrackish;
        if (unworkable && level < kUntreatableLevel) level = kUntreatableLevel;
        return level;
      };
      // The product's own level; the coagulant rules some products out on
      // top of it without moving their maximum recovery.
      const double own = settle(D);
      const double ruledOut = coagulant1 ? kUntreatableLevel * tb.CoagulantIncompatible[p] : 0.0;
      s.AntiscalantDose(i, p) = Finite(ruledOut != 0.0 ? settle(D + ruledOut) : own);

      if (!LevelIsDose(own)) {
        untreatable[p] = true;
        // Found at recovery 0, -1 still reads as not found; recovery 1 then sets 0.
        if (maxRecovery[p] == -1) maxRecovery[p] = i - 1;
      }
    }
  }
  for (int p = 1; p <= kProductCount; ++p)
    s.AntiscalantMaxRecovery[p] = maxRecovery[p] == -1 ? 99 : maxRecovery[p];
}

RunResult RunProjection(ProjectState& s, ProjectionTables& t,
                        const std::optional<std::filesystem::path>& dataFolder) {
  RunResult result;
  s.AntiscalantData = Tables().AntiscalantData;
  ProjectConcentrate(s, t);
  CalcScalingIndices(s, t);
  if (dataFolder) {
    try {
      result.dataFile = WriteDataFile(s, t, *dataFolder);
    } catch (...) {
      // The file is a by-product; the run goes on, and says the file is missing.
      result.dataFile = {false, (*dataFolder / kDataFileName).string(), "it could not be written", false};
      try {
        result.dataFile.earlierLeft = !ClearEarlierDataFile(*dataFolder / kDataFileName);
      } catch (...) {
        result.dataFile.earlierLeft = true;
      }
    }
    result.dataFileWritten = result.dataFile.written;
  }
  CalcAntiscalantDoses(s, t);
  return result;
}

void PublishProductLimits(ProjectState& s, int product, int row) {
  if (product < 1 || product > kProductCount || row < 0 || row > kLastRow) return;
  auto& as = s.AntiscalantData;
  const double silica = s.ScalingLimit(row, SiSiO2).num();
  as(product, SiSiO2, TermHighest) = product == 4 ? (silica > 240.0 ? silica : 240.0) : silica;
  as(product, SiAl, TermHighest) = s.ScalingLimit(row, SiAl).num();
  as(product, SiFe, TermHighest) = s.ScalingLimit(row, SiFe).num();
  as(product, SiMn, TermHighest) = s.ScalingLimit(row, SiMn).num();
}

}  // namespace scl

#include "core/chemistry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace scl {

namespace {

// Activity coefficients of singly, doubly and triply charged ions by the
// Davies form with the constant 0.3.
struct Davies {
  double dv, g1, g2, g3;
};

// A projection asks for the coefficients of one ionic strength several
// times for each recovery (conditional constants, precipitation potential,
// phosphate), and of the same one at every recovery past the model's reach:
// the last one is kept.
Davies DaviesCoefficients(double I) {
  thread_local double lastI = -1;
  thread_local Davies last{};
  if (I == lastI) return last;
  const double r = std::sqrt(I);
  Davies d;
  d.dv = r / (1 + r) - 0.3 * I;
  d.g1 = std::pow(10.0, -0.51 * d.dv);
  d.g2 = std::pow(10.0, -2.04 * d.dv);
  d.g3 = std::pow(10.0, -4.59 * d.dv);
  lastI = I;
  last = d;
  return d;
}

// First and second dissociation constants of carbonic acid, and the
// precipitation potential's ion product of water, as -log10 at the absolute
// temperature TK.
double PK1(double TK) { return 17052 / TK + 215.2 * LogBase10(TK) - 0.127 * TK - 545.56; }
double PK2(double TK) { return 2904.4 / TK + 0.0238 * TK - 6.5; }
double PKw(double TK) { return 4787.3 / TK + 7.13 * LogBase10(TK) + 0.0104 * TK - 22.8; }

// The formulas hold for I >= 0 (square root and powers of I) and above
// absolute zero; outside that a function returns 0 rather than NaN. The
// absolute temperature is taken as T + 273 throughout.
bool IonicStrengthValid(double I) { return I >= 0 && std::isfinite(I); }
bool AbsoluteTemperatureValid(double T) { return T > -273 && std::isfinite(T); }

}  // namespace

double LogBase10(double x) {
  // Zero, negative and NaN arguments have no logarithm; 0 keeps every caller's
  // arithmetic finite.
  if (!(x > 0)) return 0;
  return std::log(x) / std::log(10.0);
}

double CalcLsi(double pH, double Ca, double HCO3, Celsius Tc, double TDS) {
  const double T = Tc.value;
  // Written so that a NaN argument fails the guard too.
  if (!(Ca >= 0.01) || !(HCO3 >= 0.01) || !(TDS >= 0.00001)) return 0;
  const double A = 0.044 * std::log(TDS) - 0.104;
  const double TF = 9 * T / 5 + 32;
  const double B = 3.08 * std::exp(-0.00563 * TF);
  const double C = 0.435 * std::log(Ca) - 0.4;
  const double D = 0.434 * std::log(HCO3) + 0.0028;
  const double pHs = (9.3 + A + B) - (C + D);
  return pH - pHs;
}

double CalcStiffDavies(double pH, double Ca, double HCO3, Celsius Tc, Ionic Ic) {
  const double T = Tc.value, I = Ic.value;
  if (!(Ca >= 0.01) || !(HCO3 >= 0.01) || !(I >= 0.0001)) return 0;
  const double pCa = 5 - LogBase10(2.49 * Ca);
  const double pAlk = 4.7 - LogBase10(0.819 * HCO3);
  double x;
  if (I >= 1.3)
    x = 0.5866 - 0.0095 * (I - 1.4);
  else if (I > 1)
    x = 0.5855 + 0.007333 * (I - 1);
  else if (I > 0.4)
    x = 0.5539 + 0.0632 * (I - 0.5);
  else if (I >= 0.3)
    x = 0.4843 + 0.199333 * (I - 0.1);
  else
    x = 0.4843 + 0.2485 * (I - 0.1);
  const double K = std::pow(10.0, x);
  const double pHs = pCa + pAlk + K - 0.02 * T;
  return pH - pHs;
}

double CalcPhcCaPO4(double Ca, double PO4, Celsius Tc) {
  const double T = Tc.value;
  // Each logarithm needs a positive argument.
  if (!(Ca > 0) || !(PO4 > 0) || !(T > 0)) return 0;
  return (11.755 - LogBase10(2.49 * Ca) - LogBase10(PO4) - 2 * LogBase10(T)) / 0.65;
}

double CalcIpCaPO4(double Ca, double PO4, double pH, Ionic Ic, Celsius) {
  const double I = Ic.value;
  if (!IonicStrengthValid(I)) return 0;
  const double P = PO4 * 31 / 95;
  const double Pt = 3.23e-5 * P;
  const auto g = DaviesCoefficients(I);
  const double H = std::pow(10.0, -pH);
  const double K2 = 6.31e-8 * g.g1 / g.g2;
  const double K3 = 4.17e-13 * g.g2 / g.g3;
  const double freePO4 = Pt / (1 + H / K3 + H * H / (K2 * K3));
  const double OH = 1e-14 / H;
  const double CaM = 2.5e-5 * Ca;
  return std::pow(CaM, 5) * std::pow(freePO4, 3) * OH;
}

double CalcKspCaPO4(double, double, double, Ionic Ic, Celsius Tc) {
  const double T = Tc.value, I = Ic.value;
  if (!IonicStrengthValid(I) || !AbsoluteTemperatureValid(T)) return 0;
  const auto g = DaviesCoefficients(I);
  const double TK = T + 273;
  const double logKsp = -8219.41 / TK - 1.6657 - 0.098215 * TK;
  const double Ksp = std::pow(10.0, logKsp);
  return Ksp / (std::pow(g.g2, 5) * std::pow(g.g3, 3));
}

double CalcK1Cond(Ionic Ic, Celsius Tc) {
  const double T = Tc.value, I = Ic.value;
  if (!IonicStrengthValid(I) || !AbsoluteTemperatureValid(T)) return 0;
  const double TK = T + 273;
  return std::pow(10.0, -PK1(TK)) / DaviesCoefficients(I).g1;
}

double CalcK2Cond(Ionic Ic, Celsius Tc) {
  const double T = Tc.value, I = Ic.value;
  if (!IonicStrengthValid(I) || !AbsoluteTemperatureValid(T)) return 0;
  const double TK = T + 273;
  const auto g = DaviesCoefficients(I);
  return std::pow(10.0, -PK2(TK)) * g.g1 / g.g2;
}

double CalcKspCaSO4(Ionic Ic, Celsius Tc) {
  const double T = Tc.value, I = Ic.value;
  if (!IonicStrengthValid(I)) return 0;
  const double t = T > 25 ? 25 : T;
  return (8e-5 + 0.0016 * I - 0.0002 * I * I) + t * (1e-6 + 2e-5 * I - 6e-6 * I * I);
}

double CalcKspSrSO4(Ionic Ic, Celsius) {
  const double I = Ic.value;
  if (!IonicStrengthValid(I)) return 0;
  return 2.06e-5 * std::pow(I, 0.9014);
}

double CalcKspBaSO4(Ionic Ic, Celsius) {
  const double I = Ic.value;
  if (!IonicStrengthValid(I)) return 0;
  return 6.89e-9 * std::pow(I, 0.86);
}

double CalcKspCaF2(Ionic Ic, Celsius) {
  const double I = Ic.value;
  if (!IonicStrengthValid(I)) return 0;
  return 3.252e-10 * std::pow(I, 0.411);
}

double CalcKw(Celsius Tc) {
  const double T = Tc.value;
  if (!AbsoluteTemperatureValid(T)) return 0;
  // A projection asks for it at every recovery, at one temperature: the
  // last one is kept.
  thread_local double lastT = std::numeric_limits<double>::quiet_NaN();
  thread_local double last = 0;
  if (T == lastT) return last;
  const double TK = T + 273;
  last = std::pow(10.0, -(4787.0 / TK + 7.13 * LogBase10(TK) + 0.0104 * TK - 22.8));
  lastT = T;
  return last;
}

double CalcIpMgOH2(double Mg, double pH, Celsius T) {
  const double OH = CalcKw(T) / std::pow(10.0, -pH);
  return 4.11e-5 * Mg * OH * OH;
}

double CalcKspMgOH2(Ionic Ic, Celsius) {
  const double I = Ic.value;
  if (!IonicStrengthValid(I)) return 0;
  const double g2 = DaviesCoefficients(I).g2;
  return g2 > 0 ? 2.45e-11 / g2 : 0;
}

std::string PumpCountText(long count) {
  static constexpr const char* kWords[] = {"one pump",   "two pumps",   "three pumps", "four pumps",
                                           "five pumps", "six pumps",   "seven pumps", "eight pumps",
                                           "nine pumps", "ten pumps"};
  if (count < 1 || count > 10) return {};
  return kWords[count - 1];
}

// Calcium carbonate precipitation potential. Acidity and 2*Ca - Alk are
// conserved while calcite precipitates; the precipitation potential is the
// alkalinity lost down to the pH at which the water so changed is in
// equilibrium with calcite.
//
// Brought to a trial pH t, the water holds HCO3 + 2 H2CO3 = Acy - W(t). That
// rises with t, so it is positive above one pH and nothing is carbonate below
// it. Above it both the carbonate and the alkalinity rise with t, so
// d(t) = 2 Ks/CO3(t) - Alk(t) falls from infinity: it meets the water's own
// 2*Ca - Alk at exactly one pH. Every trial pH at or below that one is "at or
// below equilibrium", every one above it is not, and a bracket of the two
// kinds closes on the equilibrium whatever step lands where.
namespace {

constexpr double kLowestPh = 2.0;

// The constants of one water and its state brought to a trial pH. These
// activity corrections (g1 squared for K1 and Kw, g2 alone for K2) are this
// method's own, not those of CalcK1Cond and CalcK2Cond.
struct CcppWater {
  double A0 = 0, Ks = 0, K1 = 0, K2 = 0, Kw = 0, Acy = 0, d0 = 0;
  int* evaluations = nullptr;

  struct Trial {
    double excess;  // d(t) - d0: at or below equilibrium when >= 0 (infinite without carbonate)
    double value;   // alkalinity lost down to this pH, mg/l as CaCO3
    bool atOrBelow() const { return excess >= 0; }
  };

  Trial at(double t) const {
    ++*evaluations;
    const double Ht = std::pow(10.0, -t);
    const double Wt = Ht - Kw / Ht;
    const double P = 1 + 2 * Ht / K1;
    const double Q = 1 + 2 * K2 / Ht;
    const double R = 2 + Ht / K2;
    const double held = Acy - Wt;
    const double alk = Q * held / P - Wt;
    Trial x{std::numeric_limits<double>::infinity(), 50000 * (A0 - alk)};
    if (held > 0) {
      const double e = 2 * Ks * R * P / (Q * held) - Q * held / P + Wt - d0;
      if (!std::isnan(e)) x.excess = e;
    }
    return x;
  }
};

struct CcppConstants {
  double Ks, K1, K2, Kw;
};

CcppConstants CcppConstantsOf(double I, double T) {
  const auto g = DaviesCoefficients(I);
  const double TK = T + 273;
  return {std::pow(10.0, -(8.03 + 0.0118 * T)) / (g.g2 * g.g2), std::pow(10.0, -PK1(TK)) / (g.g1 * g.g1),
          std::pow(10.0, -PK2(TK)) / g.g2, std::pow(10.0, -PKw(TK)) / (g.g1 * g.g1)};
}

// Two trial pHs on either side of the equilibrium: `below` at or below it,
// `above` not yet at it.
struct CcppBracket {
  double below, above;
  CcppWater::Trial belowTrial, aboveTrial;
};

// Brackets the equilibrium downward from the water's own pH (which is above
// it) in widening steps, as far as pH 2. Nothing when the water is still
// above equilibrium at pH 2; r then holds the alkalinity lost down to there.
std::optional<CcppBracket> BracketEquilibrium(const CcppWater& w, double pH, CcppWater::Trial atPh,
                                              CcppResult& r) {
  CcppBracket b{pH, pH, atPh, atPh};
  double step = 0.01;
  for (;;) {
    b.below = std::max(b.above - step, kLowestPh);
    const CcppWater::Trial x = w.at(b.below);
    if (x.atOrBelow()) {
      b.belowTrial = x;
      return b;
    }
    b.above = b.below;
    b.aboveTrial = x;
    if (b.below <= kLowestPh) {
      r.value = x.value;
      r.equilibriumPh = kLowestPh;
      r.reachedLowestPh = true;
      return std::nullopt;
    }
    step *= 2;
  }
}

// Closes the bracket by Brent's method: inverse quadratic or secant steps
// while they stay inside the bracket and shrink it fast enough, halving
// otherwise (and wherever an end has no finite excess, next to the pH below
// which nothing is carbonate). b is the best estimate, c the end on the
// other side of the equilibrium, a the estimate before b. Sets the
// equilibrium pH and the value, taken on the side still above it.
void CloseBracket(const CcppWater& w, const CcppBracket& bracket, CcppResult& r) {
  using Trial = CcppWater::Trial;
  double b = bracket.below, c = bracket.above, a = bracket.above;
  Trial fb = bracket.belowTrial, fc = bracket.aboveTrial, fa = bracket.aboveTrial;
  double d = b - a, e = d;
  for (;;) {
    if (fb.atOrBelow() == fc.atOrBelow()) {
      c = a;
      fc = fa;
      d = e = b - a;
    }
    if (std::fabs(fc.excess) < std::fabs(fb.excess)) {
      a = b, b = c, c = a;
      fa = fb, fb = fc, fc = fa;
    }
    const double tol = 2 * std::numeric_limits<double>::epsilon() * std::fabs(b) + 0.5 * kCcppPhTolerance;
    const double half = 0.5 * (c - b);
    if (std::fabs(half) <= tol || fb.excess == 0) break;
    const bool finite = std::isfinite(fa.excess) && std::isfinite(fb.excess) && std::isfinite(fc.excess);
    if (finite && std::fabs(e) >= tol && std::fabs(fa.excess) > std::fabs(fb.excess)) {
      const double sb = fb.excess / fa.excess;
      double p, q;
      if (a == c) {
        p = 2 * half * sb;
        q = 1 - sb;
      } else {
        const double qa = fa.excess / fc.excess, rb = fb.excess / fc.excess;
        p = sb * (2 * half * qa * (qa - rb) - (b - a) * (rb - 1));
        q = (qa - 1) * (rb - 1) * (sb - 1);
      }
      if (p > 0) q = -q;
      p = std::fabs(p);
      if (2 * p < std::min(3 * half * q - std::fabs(tol * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = half;
        e = d;
      }
    } else {
      d = half;
      e = d;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol ? d : (half > 0 ? tol : -tol);
    fb = w.at(b);
  }
  // The equilibrium is b itself or lies between b and c.
  const bool bAbove = !fb.atOrBelow() || fb.excess == 0;
  r.equilibriumPh = bAbove ? b : c;
  const double value = bAbove ? fb.value : fc.value;
  r.value = std::isfinite(value) && value > 0 ? value : 0.0;
}

}  // namespace

CcppResult CalcCcppDetailed(double pH, double Ca, double HCO3, Ionic Ic, Celsius Tc) {
  const double I = Ic.value, T = Tc.value;
  CcppResult r;
  if (!IonicStrengthValid(I) || !AbsoluteTemperatureValid(T) || !std::isfinite(pH) ||
      !std::isfinite(Ca) || !std::isfinite(HCO3))
    return r;
  r.equilibriumPh = pH;

  CcppWater w;
  w.evaluations = &r.evaluations;
  const CcppConstants k = CcppConstantsOf(I, T);
  w.Ks = k.Ks, w.K1 = k.K1, w.K2 = k.K2, w.Kw = k.Kw;
  w.A0 = HCO3 / 62000;

  // The water at its own pH.
  const double H = std::pow(10.0, -pH);
  const double W = H - w.Kw / H;
  w.Acy = W + (w.A0 + W) * (1 + 2 * H / w.K1) / (1 + 2 * w.K2 / H);
  w.d0 = 2 * (Ca / 40000) - w.A0;
  if (!std::isfinite(w.Acy)) return r;  // a pH so far out that 10^-pH over- or underflows

  // At or below saturation at its own pH (its equilibrium lies at or above
  // it, or its alkalinity holds no carbonate there): nothing precipitates.
  const CcppWater::Trial atPh = w.at(pH);
  if (pH <= kLowestPh || atPh.atOrBelow()) return r;

  if (const auto bracket = BracketEquilibrium(w, pH, atPh, r)) CloseBracket(w, *bracket, r);
  return r;
}

double CcppAlkalinity(double pH, double HCO3, double CO3, Ionic Ic, Celsius Tc) {
  const double I = Ic.value, T = Tc.value;
  if (!IonicStrengthValid(I) || !AbsoluteTemperatureValid(T)) return 0;
  const double H = std::pow(10.0, -pH);
  // Kw / g1^2 of CcppConstantsOf, in one power.
  const double r = std::sqrt(I);
  const double dv = r / (1 + r) - 0.3 * I;
  const double Kw = std::pow(10.0, -PKw(T + 273) + 2 * 0.51 * dv);
  const double alk = HCO3 + 62000 * (2 * CO3 / 60000 + Kw / H - H);
  return std::isfinite(alk) ? alk : 0.0;
}

double CalcCcpp(double pH, double Ca, double HCO3, Ionic I, Celsius T) {
  return CalcCcppDetailed(pH, Ca, HCO3, I, T).value;
}

}  // namespace scl

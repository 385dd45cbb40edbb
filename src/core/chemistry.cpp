#include "core/chemistry.h"

#include <cmath>

namespace scl {

namespace {

// Activity coefficients of singly, doubly and triply charged ions by the
// Davies form with the constant 0.3.
struct Davies {
  double dv, g1, g2, g3;
};

Davies DaviesCoefficients(double I) {
  const double r = std::sqrt(I);
  Davies d;
  d.dv = r / (1 + r) - 0.3 * I;
  d.g1 = std::pow(10.0, -0.51 * d.dv);
  d.g2 = std::pow(10.0, -2.04 * d.dv);
  d.g3 = std::pow(10.0, -4.59 * d.dv);
  return d;
}

// First and second dissociation constants of carbonic acid, and the ion
// product of water, as -log10 at the absolute temperature TK.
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

double CalcLsi(double pH, double Ca, double HCO3, double T, double TDS) {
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

double CalcStiffDavies(double pH, double Ca, double HCO3, double T, double I) {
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

double CalcPhcCaPO4(double Ca, double PO4, double T) {
  // Each logarithm needs a positive argument.
  if (!(Ca > 0) || !(PO4 > 0) || !(T > 0)) return 0;
  return (11.755 - LogBase10(2.49 * Ca) - LogBase10(PO4) - 2 * LogBase10(T)) / 0.65;
}

double CalcIpCaPO4(double Ca, double PO4, double pH, double I, double T) {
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

double CalcKspCaPO4(double Ca, double PO4, double pH, double I, double T) {
  if (!IonicStrengthValid(I) || !AbsoluteTemperatureValid(T)) return 0;
  const auto g = DaviesCoefficients(I);
  const double TK = T + 273;
  const double logKsp = -8219.41 / TK - 1.6657 - 0.098215 * TK;
  const double Ksp = std::pow(10.0, logKsp);
  return Ksp / (std::pow(g.g2, 5) * std::pow(g.g3, 3));
}

double CalcK1Cond(double I, double T) {
  if (!IonicStrengthValid(I) || !AbsoluteTemperatureValid(T)) return 0;
  const double TK = T + 273;
  return std::pow(10.0, -PK1(TK)) / DaviesCoefficients(I).g1;
}

double CalcK2Cond(double I, double T) {
  if (!IonicStrengthValid(I) || !AbsoluteTemperatureValid(T)) return 0;
  const double TK = T + 273;
  const auto g = DaviesCoefficients(I);
  return std::pow(10.0, -PK2(TK)) * g.g1 / g.g2;
}

double CalcKspCaSO4(double I, double T) {
  if (!IonicStrengthValid(I)) return 0;
  const double t = T > 25 ? 25 : T;
  return (8e-5 + 0.0016 * I - 0.0002 * I * I) + t * (1e-6 + 2e-5 * I - 6e-6 * I * I);
}

double CalcKspSrSO4(double I, double T) {
  if (!IonicStrengthValid(I)) return 0;
  return 2.06e-5 * std::pow(I, 0.9014);
}

double CalcKspBaSO4(double I, double T) {
  if (!IonicStrengthValid(I)) return 0;
  return 6.89e-9 * std::pow(I, 0.86);
}

std::string PumpCountText(long count) {
  static constexpr const char* kWords[] = {"one pump",   "two pumps",   "three pumps", "four pumps",
                                           "five pumps", "six pumps",   "seven pumps", "eight pumps",
                                           "nine pumps", "ten pumps"};
  if (count < 1 || count > 10) return {};
  return kWords[count - 1];
}

// Calcium carbonate precipitation potential. Acidity and 2*Ca - Alk are
// conserved while calcite precipitates; the trial pH is lowered in steps of
// 0.01 from the water's own pH until 2*Ca - Alk at equilibrium with calcite
// matches the water's within 0.1 %, or the mismatch starts to grow again.
CcppResult CalcCcppDetailed(double pH, double Ca, double HCO3, double I, double T) {
  CcppResult r;
  if (!IonicStrengthValid(I) || !AbsoluteTemperatureValid(T) || !std::isfinite(pH) ||
      !std::isfinite(Ca) || !std::isfinite(HCO3))
    return r;

  // Constants of the water. These activity corrections (g1 squared for K1 and
  // Kw, g2 alone for K2) are this method's own, not those of CalcK1Cond and
  // CalcK2Cond.
  const double CaM = Ca / 40000;
  const double A0 = HCO3 / 62000;
  const auto g = DaviesCoefficients(I);
  const double Ks = std::pow(10.0, -(8.03 + 0.0118 * T)) / (g.g2 * g.g2);
  const double TK = T + 273;
  const double K1 = std::pow(10.0, -PK1(TK)) / (g.g1 * g.g1);
  const double K2 = std::pow(10.0, -PK2(TK)) / g.g2;
  const double Kw = std::pow(10.0, -PKw(TK)) / (g.g1 * g.g1);

  // The water at its own pH.
  const double H = std::pow(10.0, -pH);
  const double W = H - Kw / H;
  const double Acy = W + (A0 + W) * (1 + 2 * H / K1) / (1 + 2 * K2 / H);
  const double d0 = 2 * CaM - A0;

  double t = pH;
  double mPrev = 0;
  double m = 0;
  double firstValue = 0;
  do {
    const double Ht = std::pow(10.0, -t);
    const double Wt = Ht - Kw / Ht;
    const double P = 1 + 2 * Ht / K1;
    const double Q = 1 + 2 * K2 / Ht;
    const double R = 2 + Ht / K2;
    const double held = Acy - Wt;
    const double alk = Q * held / P - Wt;
    const double dt = 2 * Ks * R * P / (Q * held) - Q * held / P + Wt;
    ++r.passes;
    r.value = 50000 * (A0 - alk);
    r.trialPh = t;
    if (r.passes == 1) firstValue = r.value;
    m = std::fabs(100 * (d0 - dt) / d0);
    // With d0 = 0 (HCO3 = 3.1 Ca) or Acy = Wt the mismatch has no value: the
    // water is taken as it is and the first pass's value (0 within precision)
    // stands, instead of searching on an infinite or NaN mismatch.
    if (!std::isfinite(m)) {
      r.value = std::isfinite(firstValue) ? firstValue : 0;
      r.mismatch = m;
      r.previousMismatch = mPrev;
      return r;
    }
    r.mismatch = m;
    if (m > 0.1) t = t - 0.01;
    if (mPrev == 0) mPrev = m;
    r.previousMismatch = mPrev;
    if (m > mPrev) break;
    mPrev = m;
  } while (m > 0.1 && t > 2);
  // A pH so far out that 10^-pH over- or underflows leaves nothing to report.
  if (!std::isfinite(r.value)) r.value = 0;
  return r;
}

double CalcCcpp(double pH, double Ca, double HCO3, double I, double T) {
  return CalcCcppDetailed(pH, Ca, HCO3, I, T).value;
}

}  // namespace scl

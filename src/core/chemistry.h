#pragma once
// Water-chemistry functions: stateless functions of their arguments alone.
// Concentrations in mg/l of the ion (Ca as Ca, alkalinity as HCO3, phosphate
// as PO4), temperature in degrees Celsius, ionic strength in mol/l, dissolved
// solids in mg/l. Each returns 0 where its guard fails.
//
// The argument orders differ between functions (temperature before ionic
// strength in some, after it in others), so the two travel as types of their
// own: a call that swaps them, or passes a bare number for either, does not
// compile.
#include <string>

namespace scl {

// Temperature in degrees Celsius.
struct Celsius {
  constexpr explicit Celsius(double degrees) : value(degrees) {}
  double value;
};

// Ionic strength in mol/l (or mol per kg of water, as the caller works it out).
struct Ionic {
  constexpr explicit Ionic(double molar) : value(molar) {}
  double value;
};

double CalcLsi(double pH, double Ca, double HCO3, Celsius T, double TDS);
double CalcStiffDavies(double pH, double Ca, double HCO3, Celsius T, Ionic I);
double CalcPhcCaPO4(double Ca, double PO4, Celsius T);
double CalcIpCaPO4(double Ca, double PO4, double pH, Ionic I, Celsius T);
double CalcKspCaPO4(double Ca, double PO4, double pH, Ionic I, Celsius T);
double CalcK1Cond(Ionic I, Celsius T);
double CalcK2Cond(Ionic I, Celsius T);
double CalcKspCaSO4(Ionic I, Celsius T);
double CalcKspSrSO4(Ionic I, Celsius T);
double CalcKspBaSO4(Ionic I, Celsius T);
// Conditional solubility product of calcium fluoride, (mol/l)^3; the
// temperature does not enter.
double CalcKspCaF2(Ionic I, Celsius T);

// The ion product of water, (mol/l)^2, without activity correction: the one
// that sets the hydroxide of the feed and dosed waters, of the concentrate's
// pH and of its magnesium hydroxide. (The precipitation potential keeps its
// own, with activity corrections.) 0 at or below absolute zero.
double CalcKw(Celsius T);

// Magnesium hydroxide: the ion product Mg x [OH]^2 of a water at a pH, with
// Mg in mg/l and the hydroxide of CalcKw, and its conditional solubility
// product, both in (mol/l)^3; the temperature does not enter the latter.
double CalcIpMgOH2(double Mg, double pH, Celsius T);
double CalcKspMgOH2(Ionic I, Celsius T);
double LogBase10(double x);
std::string PumpCountText(long count);

// Calcium carbonate precipitation potential, mg/l as CaCO3: the alkalinity
// lost down to the pH at which the water is in equilibrium with calcite, found
// to within kCcppPhTolerance. 0 for a water at or below saturation (or whose
// alkalinity holds no carbonate at its own pH, being all hydroxide); where that
// pH lies below 2, the alkalinity lost down to pH 2.
double CalcCcpp(double pH, double Ca, double HCO3, Ionic I, Celsius T);

inline constexpr double kCcppPhTolerance = 1e-12;

// The alkalinity CalcCcpp takes, in its unit (mg/l as HCO3 at 62000 mg per
// equivalent): the water's total alkalinity HCO3 + 2 CO3 + OH - H, from its
// bicarbonate (mg/l) and carbonate (the analysis slot, 60000 x mol/l) at its
// pH, with OH and H as the precipitation potential's own equations have
// them. A water dosed with caustic holds much of its alkalinity as carbonate
// and hydroxide; the bicarbonate alone would understate it. 0 where a guard
// of the chemistry fails.
double CcppAlkalinity(double pH, double HCO3, double CO3, Ionic I, Celsius T);

// The same, with how it was found (for tests and benchmarks of the search).
struct CcppResult {
  double value = 0.0;
  double equilibriumPh = 0.0;    // the pH it was found at; the water's own for 0
  int evaluations = 0;           // trial pHs worked out
  bool reachedLowestPh = false;  // no equilibrium above pH 2
};
CcppResult CalcCcppDetailed(double pH, double Ca, double HCO3, Ionic I, Celsius T);

}  // namespace scl

#pragma once
// Water-chemistry functions: stateless functions of their arguments alone.
// Concentrations in mg/l of the ion (Ca as Ca, alkalinity as HCO3, phosphate
// as PO4), temperature in degrees Celsius, ionic strength in mol/l, dissolved
// solids in mg/l. Each returns 0 where its guard fails. The argument orders
// differ between functions; every caller passes them in the order declared.
#include <string>

namespace scl {

double CalcLsi(double pH, double Ca, double HCO3, double T, double TDS);
double CalcStiffDavies(double pH, double Ca, double HCO3, double T, double I);
double CalcPhcCaPO4(double Ca, double PO4, double T);
double CalcIpCaPO4(double Ca, double PO4, double pH, double I, double T);
double CalcKspCaPO4(double Ca, double PO4, double pH, double I, double T);
double CalcK1Cond(double I, double T);
double CalcK2Cond(double I, double T);
double CalcKspCaSO4(double I, double T);
double CalcKspSrSO4(double I, double T);
double CalcKspBaSO4(double I, double T);
double LogBase10(double x);
std::string PumpCountText(long count);

// Calcium carbonate precipitation potential, mg/l as CaCO3: the alkalinity
// lost down to the pH at which the water is in equilibrium with calcite, found
// to within kCcppPhTolerance. 0 for a water at or below saturation (or whose
// alkalinity holds no carbonate at its own pH, being all hydroxide); where that
// pH lies below 2, the alkalinity lost down to pH 2.
double CalcCcpp(double pH, double Ca, double HCO3, double I, double T);

inline constexpr double kCcppPhTolerance = 1e-12;

// The same, with how it was found (for tests and benchmarks of the search).
struct CcppResult {
  double value = 0.0;
  double equilibriumPh = 0.0;    // the pH it was found at; the water's own for 0
  int evaluations = 0;           // trial pHs worked out
  bool reachedLowestPh = false;  // no equilibrium above pH 2
};
CcppResult CalcCcppDetailed(double pH, double Ca, double HCO3, double I, double T);

}  // namespace scl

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

// Calcium carbonate precipitation potential, mg/l as CaCO3.
double CalcCcpp(double pH, double Ca, double HCO3, double I, double T);

// The same, with the number of search passes it took (for tests and
// benchmarks of the search).
struct CcppResult {
  double value = 0.0;
  int passes = 0;
  double trialPh = 0.0;           // trial pH of the last pass
  double mismatch = 0.0;          // its mismatch, percent
  double previousMismatch = 0.0;  // the pass before's (the first pass's own on pass 1)
};
CcppResult CalcCcppDetailed(double pH, double Ca, double HCO3, double I, double T);

}  // namespace scl

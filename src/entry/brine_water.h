#pragma once
// The concentrate analysis: the evaluation the concentrate window shows after
// every entry (unit rows, totals, dissolved solids, ionic strength, carbonate
// species, saturations and indices, ionic balance), and the window's commands
// that change the state (opening, ion and pH entries, OK, Clear, Autobalance).
// The window reads its controls, calls these and shows the texts they return.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ranges.h"
#include "core/state.h"
#include "entry/refusal.h"

namespace scl {

// One evaluation of a concentrate analysis (ions 0..15 in mg/l) at a pH and a
// temperature in degrees Celsius.
struct BrineEvaluation {
  std::array<double, 16> mgl{}, caco3{}, meq{};  // each ion in its three units
  double tds = 0;             // mg/l, ions 0..15
  double cationCaCO3 = 0, cationMeq = 0;  // ions 0..8
  double anionCaCO3 = 0, anionMeq = 0;    // ions 9..13 and 15
  int32_t totalCations = 0, totalAnions = 0;  // the CaCO3 sums as whole numbers
  double ionicStrength = 0;   // mol/l, ions 0..14
  double alkalinity = 0;      // eq/l
  double co3 = 0;             // mol/l
  double co2 = 0;             // ppm
  double satCaSO4 = 0, satBaSO4 = 0, satSrSO4 = 0, satCaF2 = 0;  // fractions of saturation
  double ccpp = 0;            // mg/l as CaCO3
  double lsi = 0, stiffDavies = 0;
};

// The analysis must have dissolved solids below 1,000,000 mg/l (the molality
// factor has no value beyond); callers keep it so (BrineEntry refuses more).
BrineEvaluation EvaluateBrine(const Analysis& brine, double pH, double T);

// The evaluation as the window's boxes show it.
struct BrineTexts {
  std::array<std::string, 16> mgl, caco3, meq;  // Text1, Text2, Text3
  std::string tds;                              // Text38
  std::string cationCaCO3, cationMeq;           // Text39, Text40
  std::string anionCaCO3, anionMeq;             // Text41, Text42
  std::string ionicStrength;                    // Text8
  std::string alkalinity, co3, co2;             // Text5, Text4, Text6
  std::string satCaSO4, satBaSO4, satSrSO4, satCaF2;  // Label33..Label36
  std::string ccpp;                             // Label45
  std::string lsi, stiffDavies;                 // Label37, Label38
};
BrineTexts FormatBrine(const BrineEvaluation& e);

// The whole evaluation on the state: from BrineAnalysis, PhByRecovery(1) and
// TemperatureC; writes IonicStrength(1) and BrineAlkalinity.
BrineEvaluation RecalcBrine(ProjectState& s);

// The balance frame from the whole-number totals and the two lists' texts.
struct BrineBalance {
  std::optional<std::string> anionAmount;   // Label24, when Combo2 reads a known ion
  std::optional<std::string> cationAmount;  // Label25, when Combo3 reads a known ion
  bool showCationList = false;  // Combo3/Label25 shown (anions in excess), else Combo2/Label24
  enum class Frame { Keep, Show, Hide } frame = Frame::Keep;
};
BrineBalance ShowBrineBalance(int32_t totalCations, int32_t totalAnions, std::string_view anionChoice,
                              std::string_view cationChoice);

// Opening: clears ProjectSaved and ProjectionDone and makes the window's pH,
// PhByRecovery(1), the pH at the design recovery's row (RecoveryRow: a
// Recovery outside the rows 0..99, or not a number, is held within them; the
// state's Recovery is kept).
void OpenBrine(ProjectState& s);

// The three entry columns of an ion row.
enum class BrineUnit { MgL, CaCO3, Meq };

// The concentrate window's title, which its own refusals carry too: the feed
// window's "Raw Water Error" would send the user to the wrong analysis.
inline constexpr const char* kBrineWindowTitle = "Concentrate Water Analysis";

// An ion entry as its box is left. A text that holds no number, or a value
// out of the concentration's range, is refused with the range message; one
// that would bring the dissolved solids to their limit with the solids'
// message. Either way the row then shows the stored value again.
std::optional<Refusal> BrineIonEntry(ProjectState& s, int ion, BrineUnit unit, std::string_view text,
                                     const NumberSeparators& seps = {});

// The pH entry: a pH of the feed pH's range (both ends accepted) is stored in
// PhByRecovery(1); otherwise the feed pH's message and nothing is stored.
std::optional<Refusal> BrinePhEntry(ProjectState& s, std::string_view text, const NumberSeparators& seps = {});

// OK, with the totals as the boxes show them (two decimals): fixes the
// analysis (BrineFixed 1), warns about an unbalanced or incomplete analysis,
// raises calcium, bicarbonate and sulphate of 0 to 0.1 mg/l (each with its
// message) and copies PhByRecovery(1) to every recovery 0..99. Returns the
// messages (text and title, shown with the exclamation icon) in order.
std::vector<Refusal> BrineOk(ProjectState& s, double totalCations, double totalAnions);

// Clear: the analysis is no longer fixed.
void BrineClear(ProjectState& s);

// Autobalance on leaving the window (when the box is ticked): adds the
// balancing ion the lists name for the difference of the two totals.
void BrineAutobalance(ProjectState& s, double totalCations, double totalAnions,
                      std::string_view anionChoice, std::string_view cationChoice);

}  // namespace scl

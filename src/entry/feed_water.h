#pragma once
// The feed-water analysis: unit conversion of every ion row, totals,
// dissolved solids, ionic strength, the balancing ion, the carbonate system at
// the feed pH, the pH correction with its chemical dose, and the saturations
// and calcium carbonate indices of the raw water. The analysis window shows
// what these functions return and does no chemistry of its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ranges.h"
#include "core/state.h"
#include "entry/refusal.h"

namespace scl {

// ---- Units of one ion row (mg/l of the ion <-> mg/l as CaCO3 <-> meq/l).
// An ion without weight or charge (CO2, CO3) converts to 0.
double IonMglToCaCO3(int ion, double mgl);
double IonMglToMeq(int ion, double mgl);
double IonCaCO3ToMgl(int ion, double asCaCO3);
double IonMeqToMgl(int ion, double meq);

// The three texts of an ion row. `entered` selects the formats used once a box
// of the row has been left (three decimals for Mn, Ba and Sr); before that
// every row shows "0.00", "0.00", "0.000".
struct IonRowTexts {
  std::string mgl, caco3, meq;
};
IonRowTexts FormatIonRow(int ion, double mgl, bool entered);

// ---- Balancing ions, as the two lists name them.
enum class BalanceAnion { None, Chloride, Sulphate };
enum class BalanceCation { None, Sodium, Calcium };
// "Chloride"/"Sulphate" and "Sodium"/"Calcium"; any other text is None, which
// adds nothing.
BalanceAnion BalanceAnionFromText(std::string_view text);
BalanceCation BalanceCationFromText(std::string_view text);

// What the balance shows. The frame's visibility is left as it was when one of
// the totals is not above 0.
enum class FrameVisibility { Keep, Show, Hide };
struct BalanceResult {
  double difference = 0;       // cations - anions, mg/l as CaCO3
  bool anionSide = true;       // anion list and its amount shown (else the cation pair)
  double anionAmount = 0;      // mg/l of the balancing anion (cation excess)
  double cationAmount = 0;     // mg/l of the balancing cation (anion excess)
  double added = 0;            // what was actually added to FeedAnalysis, mg/l
  int addedTo = -1;            // IonIndex it was added to, -1 for none
  FrameVisibility frame = FrameVisibility::Keep;
  std::string anionAmountText, cationAmountText;  // "0.0"
};

// FeedAnalysis(0..15) := RawAnalysis(0..15) plus the balancing ion for the
// given totals (mg/l as CaCO3). DosedAnalysis follows at the next recalculation.
BalanceResult BalanceIons(ProjectState& s, double totalCations, double totalAnions,
                          BalanceAnion anion, BalanceCation cation);

// Carbonate species of one column, already scaled for display (CO2 x 62000,
// CO3 x 60000, H+ x 1000, OH- x 17000, all mg/l) with their texts.
struct CarbonateColumn {
  double co2 = 0, co3 = 0, h = 0, oh = 0;
  std::string co2Text, co3Text, hText, ohText;  // each ends in "ppm"
};

struct FeedWaterResult {
  double rawTds = 0;
  double cationsCaCO3 = 0, cationsMeq = 0;
  double anionsCaCO3 = 0, anionsMeq = 0;
  double ionicStrength = 0;
  BalanceResult balance;
  CarbonateColumn feed;
  // Only when a pH correction is chosen; otherwise the dosed boxes and the dose
  // line keep what they held.
  bool dosedComputed = false;
  CarbonateColumn dosed;
  // The dose line, only when a dose was worked out (a pH correction with a
  // known chemical).
  bool doseComputed = false;
  double dose = 0;
  std::string doseText;  // e.g. "49.4ppm 100% Sulfuric Acid"
  // Raw-water scaling.
  double satCaSO4 = 0, satBaSO4 = 0, satSrSO4 = 0, satCaF2 = 0;
  double lsi = 0, stiffDavies = 0, ccpp = 0;
  std::string rawTdsText, cationsCaCO3Text, cationsMeqText, anionsCaCO3Text, anionsMeqText,
      ionicStrengthText;
  std::string satCaSO4Text, satBaSO4Text, satSrSO4Text, satCaF2Text, lsiText, stiffDaviesText,
      ccppText;
};

// The whole calculation from RawAnalysis, FeedPh, DosedPh, PhCorrection,
// AcidType and TemperatureC. Writes RawTDS, DosedTDS, IonicStrength(0),
// FeedAnalysis, DosedAnalysis, RawAnalysis(16..17) and PhChemicalDose.
// Dissolved solids of 1000000 mg/l or more leave the ionic strength at 0
// rather than dividing by zero; a negative sum is also taken as 0.
FeedWaterResult RecalcRawWater(ProjectState& s, BalanceAnion anion, BalanceCation cation);

// The design's balancing ions (BalancingAnion, BalancingCation): chloride
// and sodium unless sulphate or calcium is chosen.
BalanceAnion DesignBalanceAnion(const ProjectState& s);
BalanceCation DesignBalanceCation(const ProjectState& s);

// Run after a project has been read: the calculation with the design's own
// balancing ions and pH correction, so that FeedAnalysis, DosedAnalysis and
// the dissolved solids hold what the analysis window would have left.
void RecalcAfterLoad(ProjectState& s);

// ---- Entry rules.

// Largest dissolved solids an analysis may reach, exclusive (mg/l).
inline constexpr double kMaxDissolvedSolids = 1000000.0;

// Whether ion `ion` (0..15) may take `mgl`: refused when the value is negative
// or not finite, or when the dissolved solids would reach 1000000 mg/l.
std::optional<Refusal> CheckIonEntry(const ProjectState& s, int ion, double mgl);

// The key filter of the analysis windows, on the character code of a typed
// key: control characters pass (Enter also moves to the next control, and
// the clipboard's shortcuts work); the digits, ".", ",", "/" pass, and so do
// a sign, an exponent and the separators a locale groups or splits a number
// with (a blank, an apostrophe, their typographic forms, the Arabic ones),
// which the box then reads as every box does, refusing what it cannot take;
// every other key is discarded (0).
inline constexpr int kKeyBackspace = 8, kKeyEnter = 13;
int FilterAnalysisKey(int keyAscii);

// Feed pH: accepted within the range table's FeedPh range, else the message
// "pH must be between <low> and <high>" naming that range.
std::optional<Refusal> CheckFeedPh(double ph);

// Whether a temperature read from a file is one the calculations can work
// with: the range table's, in its unit.
bool TemperatureUsable(double entered, std::string_view unit);

// ---- pH correction spin (values are ten times the dosed pH).
struct PhSpinSetup {
  bool changeRange = false;  // item 0 leaves the range as it was
  int top = 0, bottom = 0;   // the up arrow moves toward `top`
  bool changeValue = false;
  int value = 0;             // always within [top, bottom] when changeValue
};
// The range and starting value for correction mode `mode` (0 none, 1 acid,
// 2 caustic) at the feed pH, from the previously remembered DosedPh. A
// remembered value outside the range is brought to its nearer end.
PhSpinSetup PhSpinFor(int mode, double feedPh, double previousDosedPh);

// The dosed pH kept within the range of correction mode `mode` at the feed
// pH (acid: from 4 up to the feed pH less 0.1; caustic: from the feed pH plus
// 0.1 up to 11): a value inside is kept as it is, one outside goes to the
// nearer end, but never past the feed pH (a caustic above a feed pH of 10.9
// keeps the feed pH). Any other mode keeps it. RecalcRawWater applies it, so a feed pH
// changed after the correction was chosen never makes a dose negative.
double DosedPhInRange(int mode, double feedPh, double dosedPh);

// Whether correction mode `mode` (1 acid, 2 caustic) has a dosed pH to reach
// from the feed pH within 4 to 12 (the range every pH is read in). Without
// one the dosed pH is the feed pH (no dose), and the window says so with the
// text below.
bool PhCorrectionHasRange(int mode, double feedPh);
std::string NoPhCorrectionText(int mode, double feedPh);

// ---- Carbon dioxide of the analysis.

// Most carbon dioxide (mg/l) an analysis may give at its pH. A sample open to
// the air, as every analysis is taken, holds no such amount: it gives its
// carbon dioxide up to the air long before (even under pure carbon dioxide at
// the air's pressure water holds at most about 3,400 mg/l, near freezing).
// More comes only from a bicarbonate and a pH that cannot belong together (50
// mg/l of bicarbonate typed with a pH of 2.5), and would fill the
// concentrate's dissolved solids with carbon dioxide.
inline constexpr double kMaxCarbonDioxide = 10000.0;

// The carbon dioxide (mg/l) that the raw analysis' bicarbonate gives at the
// feed pH, worked out as RecalcRawWater works it out; 0 where the
// constants have no value.
double FeedCarbonDioxide(const ProjectState& s);

// The one rule of every way into the projection (the analysis window's
// Calculate, the main window's Calculate, the projection window's own
// activation, the work a save or a read does on a projected design): an
// analysis it refuses is never projected, wherever it came from (typed, read
// from a project file, imported). Refused, naming the bicarbonate, the pH
// and the carbon dioxide they give, when that carbon dioxide passes
// kMaxCarbonDioxide; numbers written with the separators given. The same
// message at every door; the analysis itself is left as it is, for the user
// to mend.
std::optional<Refusal> CheckProjectedAnalysis(const ProjectState& s, const NumberSeparators& seps = {});

// ---- The calculate command: checks, messages in their order, corrections.
struct CalcMessage {
  std::string text, title;
};
struct CalculateOutcome {
  // An analysis refused (CheckProjectedAnalysis): its one message, no other
  // check made and nothing changed; the window stays open.
  bool refused = false;
  std::vector<CalcMessage> messages;
  bool calciumRaised = false;      // Text1(0) shows 0.1
  bool bicarbonateRaised = false;  // Text1(11) shows 0.1
  bool sulphateRaised = false;
  bool recalculated = false;
  FeedWaterResult result;          // valid when recalculated
};
// `cationsShown`, `anionsShown` and `tdsShown` are the numbers read from the
// totals and dissolved-solids boxes; `temperatureShown` and `unit` those of the
// temperature box and its unit list.
CalculateOutcome RunCalculateChecks(ProjectState& s, double cationsShown, double anionsShown,
                                    double tdsShown, double temperatureShown,
                                    const std::string& unit, BalanceAnion anion,
                                    BalanceCation cation, const NumberSeparators& seps = {});

// FeedAnalysis(0..15) := RawAnalysis(0..15): the balancing ion taken out again
// when the window is left for another one.
void ResetFeedToRaw(ProjectState& s);

}  // namespace scl

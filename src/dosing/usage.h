#pragma once
// The chemical usage summary and its quotation enquiry, worked out from the
// design: each chemical's consumption per day, per chosen period and per
// year, the cleaning chemicals per clean and per year, the pack lists of the
// enquiry rows, the packs that a period of supply needs and how long the
// packs last. The window ChemUseSum2 only shows these texts.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ranges.h"
#include "core/state.h"
#include "core/tables.h"

namespace scl {

// The consumption that the summary holds while it is open (all 0 for a
// chemical that is not in use).
struct UsageAmounts {
  double dailyAntiscalantKg = 0;
  double dailyCoagulantKg = 0;  // with the filter-loss allowance
  double dailyBiocideKg = 0;    // an intermittent programme's daily average, unrounded
  double dailyPhChemicalKg = 0; // as 100 % chemical
  double dailyDechlorKg = 0;    // as supplied
  double cleanVolumePerTrain = 0;  // litres of cleaning solution for one clean of one train
};

// A product cell: its text and whether it is drawn in red.
struct UsageCell {
  std::string text;
  bool red = false;
};

struct OnlineRowView {
  UsageCell product;
  std::string dose;
  std::string perPeriod;
  std::string perYear;
};

struct CleaningRowView {
  UsageCell product;
  std::string application;
  std::string perClean;
  std::string perYear;
};

inline constexpr int kEnquiryRows = 7;  // EnquiryRow 0..6

struct UsageView {
  UsageAmounts amounts;
  // Upper table, top to bottom.
  OnlineRowView antiscalant, coagulant, biocide, dechlor, ph;
  // Lower table: first cleaner, second cleaner, CIP biocide.
  CleaningRowView primary, secondary, cip;

  // The enquiry rows by EnquiryRow: product caption (nullopt where the
  // window keeps the caption it has), pack list and the item chosen in it
  // (-1: none).
  std::array<std::optional<std::string>, kEnquiryRows> caption;
  std::array<std::vector<std::string>, kEnquiryRows> packItems;
  std::array<int, kEnquiryRows> packChosen{-1, -1, -1, -1, -1, -1, -1};
  bool coagulantPackEnabled = true;  // the coagulant's pack list
  bool dechlorRowVisible = true;     // caption, quantity and pack list of row 6
  bool cleaningRowsVisible = true;   // rows 3 to 5 and their comments
};

// Days of a SummaryPeriod (1 day, 2 week, 3 month, 4 quarter): 1, 7, 30, 91;
// 0 for any other code.
int SummaryPeriodDays(int summaryPeriod);
// Days of an EnquiryPeriodUnit (0 days .. 3 years): 1, 7, 30, 365; 0 otherwise.
int EnquiryUnitDays(int unit);

// The weight factor and unit of the unit system: kPoundsPerKg and "lb" for US units,
// 1 and "kg" otherwise.
double WeightFactor(int unitSystem);
const char* WeightUnit(int unitSystem);

// The RO feed flow in m3/h: the permeate flow in m3/h / (Recovery / 100);
// 0 while the recovery is not above 0.
double FeedFlowM3h(const ProjectState& st);

// A row's figure over `days` days: amount x days x f in "0.0" followed by u.
std::string UsageFigure(double dailyKg, int days, int unitSystem);

// The pack list of a PackSize row in the unit system: "45lb pail",
// "230kg drum", "1100kg IBC" ... for each size above 0, in pack-type order.
// Empty for a row or unit system outside the table.
std::vector<std::string> PackListItems(int packRow, int unitSystem, const BuiltinTables& t);
// The item's kind by its size: " pail", " carboy", " drum", " tote" or " IBC".
std::string PackKind(int size, int unitSystem);
// PackSize(row, unitSystem, type), 0 outside the table.
int PackSizeOf(const BuiltinTables& t, int packRow, int unitSystem, int packType);

// Everything the summary shows when it opens.
UsageView ComputeUsage(const ProjectState& st, const BuiltinTables& t);

// Product captions shared with the report.
const char* CoagulantCaption(int code);   // "Not Selected", "Floccor 6300", ...; "" outside 0..4
const char* BiocideCaption(int code);     // "Not Selected", "Biozan KQ5", ...; "" outside 0..3
const char* CipBiocideCaption(int code);  // "Not Selected", "Biozan KQ5", ...; "" outside 0..4

// ---------------------------------------------------------------- enquiry

// What the enquiry frame's controls hold.
struct EnquiryControls {
  bool sufficientFor = true;   // Option1(0) "Sufficient chemical for"; else "Use the volumes below"
  std::string periodText = "1";  // Text1
  int periodUnit = -1;         // Combo1's chosen position
  std::array<std::string, kEnquiryRows> quantityText{"0", "0", "0", "0", "0", "0", "0"};
  std::array<int, kEnquiryRows> packChosen{-1, -1, -1, -1, -1, -1, -1};
  NumberSeparators seps;       // the locale's, with which the boxes are read
};

// The boxes and comments that a recalculation writes (nullopt: left as is).
struct EnquiryUpdate {
  std::array<std::optional<std::string>, kEnquiryRows> quantityText;
  std::array<std::optional<std::string>, kEnquiryRows> comment;
};

EnquiryUpdate CalcEnquiryQuantities(const EnquiryControls& c, const UsageAmounts& a,
                                    const ProjectState& st, const BuiltinTables& t);

// A period of supply is refused where a quantity it computes would lie beyond
// the enquiry quantity's range: the message names the largest whole period
// of the unit chosen that fits. `periods` is the period count to check.
std::optional<std::string> EnquiryPeriodRefusal(const EnquiryControls& c, double periods, const UsageAmounts& a,
                                                const ProjectState& st, const BuiltinTables& t);

// Stores the enquiry as the confirm button does: the destination, each
// row's packs and pack type, the basis, the period count (to the nearest
// whole number, a half to the even one) and unit. Leaves DeliveryTerms, which
// the terms list stores as it is chosen. A period count or a quantity that is
// no number of its range (an empty quantity orders nothing) is refused: the
// message naming the range is returned and nothing is stored.
std::optional<std::string> StoreEnquiry(ProjectState& st, const EnquiryControls& c,
                                        const std::string& destination);

// ---------------------------------------------------------------- enquiry and design

// What the enquiry's quantities stand on: the product and pack row of every
// enquiry row, the daily consumption, the cleaning per clean and the unit
// system, as one text. Two designs with the same text need the same packs.
std::string EnquiryBasis(const ProjectState& st, const BuiltinTables& t);

// Whether two enquiry bases stand for the same packs: the same products,
// packs and units, and the same consumption to far more digits than any
// window shows (a design read back from its file may work a figure out a
// last digit apart).
bool SameEnquiryBasis(const std::string& a, const std::string& b);

// What sets the design apart from what its enquiry was confirmed for
// (EnquiryConfirmedFor), the first that applies: nothing; no confirmation
// known; the other unit system; other products or packs; an antiscalant
// confirmed from a projection that the design does not hold now
// (ProjectionDone not 1), so its consumption is not known; another
// consumption or cleaning.
enum class EnquiryChange { None, Unconfirmed, Units, Chemicals, AwaitsProjection, Usage };
EnquiryChange EnquiryChangeSinceConfirmed(const ProjectState& st, const BuiltinTables& t);

// After a project is read and worked out (its projection too, where it could
// be): what the file says the enquiry was confirmed for stands as the file
// holds it, so the enquiry is the design's exactly when the design needs the
// same chemicals and consumption (SameEnquiryBasis). A file that says nothing
// of it (written before this was kept) while its enquiry asks for packs is
// taken as confirmed for the design as read, once the design's consumption
// is known (its projection worked out); otherwise none is known and the
// enquiry must be confirmed again.
void TakeEnquiryAsRead(ProjectState& st, const BuiltinTables& t);

// Whether the stored enquiry is the design's as it now stands.
enum class EnquiryFit {
  NothingAsked,     // no row asks for a pack
  Current,          // the stored quantities are the design's
  NeedsConfirming,  // they are not, and cannot be worked out again
};
// Brings a confirmed enquiry up to the design as it now stands (after New or
// Open, or once its consumption changed): "Sufficient chemical for" a period
// is worked out again from the design for the period and packs it names and
// stored; quantities typed by the user (every row under "Use the volumes
// below", the rows a period does not work out under the other) stay the
// design's only while its chemicals and consumption are those they were
// confirmed for (EnquiryConfirmedFor). NeedsConfirming for typed quantities
// confirmed for anything else, and for a period that now needs more packs
// than an enquiry quantity holds (nothing is stored then).
EnquiryFit SettleEnquiry(ProjectState& st, const BuiltinTables& t);

}  // namespace scl

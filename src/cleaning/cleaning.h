#pragma once
// Membrane cleaning design: the cleaning solution of the array, the two
// cleaners chosen from the foulants, and the quantities of cleaner the
// design needs. The two cleaning pages (Cleaning1, Cleaning2) only show and
// edit what is worked out here; the report and the chemical usage summary
// read the quantities through the first block below.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ranges.h"
#include "core/state.h"

namespace scl {

// ---------------------------------------------------------------- quantities
//
// The solution volume of one train is CleaningVolume(0), plus
// CleaningVolume(1) .. CleaningVolume(StageCount - 1) when the stages are
// cleaned individually (StageArrangement 0). Each cleaner is made up at
// FoulingLevel + 1 % weight by volume, so x litres of solution take
// x * (FoulingLevel + 1) * 0.01 kg of each cleaner. CleaningVolume holds
// litres.

// StageCount as a stage count 1..3 (a damaged value is kept within them).
int CleaningStageCount(const ProjectState& st);
// Whether each stage is cleaned on its own (StageArrangement 0).
bool StagesCleanedIndividually(const ProjectState& st);
// Litres of cleaning solution for one train.
double CleaningLitresPerTrain(const ProjectState& st);
// Strength of each cleaner in the solution, % w/v: FoulingLevel + 1.
int CleaningStrengthPercent(const ProjectState& st);
// Kilograms of each cleaner for `litres` of solution.
double CleanerKgForLitres(const ProjectState& st, double litres);
// Kilograms of each cleaner (the primary and the secondary cleaner alike) for
// one clean of one train, of the whole plant (TrainCount trains, at least 1),
// and for a year of CleansPerYear cleans.
struct CleanerQuantities {
  double litresPerTrain = 0;
  int strengthPercent = 0;
  double kgPerTrain = 0;      // one clean of one train
  double kgPerPlant = 0;      // one clean of every train
  double kgPerTrainYear = 0;  // CleansPerYear cleans of one train
  double kgPerPlantYear = 0;  // CleansPerYear cleans of every train
};
CleanerQuantities CleaningQuantities(const ProjectState& st);

// ---------------------------------------------------------------- units

// Litres to US gallons on the first cleaning page (0.26417, not
// 1 / kLitresPerUsGallon); typed gallons become litres with kLitresPerUsGallon.
inline constexpr double kCleaningPageGallonsPerLitre = 0.26417;
// Litres to the US gallon in the cleaning section of the report: 3.7854 in
// its volume table, 3.785 in its per-element sentence.
inline constexpr double kReportLitresPerGallon = 3.7854;
inline constexpr double kReportElementLitresPerGallon = 3.785;

// The factor from litres to the page's display unit: US gallons in US units
// (UnitSystem 1), else litres.
double CleaningDisplayFactor(int16_t unitSystem);
// The unit word of the page's volume rows: "(gallons)" or "(litres)".
std::string CleaningUnitWord(int16_t unitSystem);

// ---------------------------------------------------------------- the array page

// The texts of the lists on the array page.
extern const std::array<const char*, 3> kStageCountItems;       // Combo1
extern const std::array<const char*, 3> kArrangementItems;      // Combo2
extern const std::array<const char*, 3> kElementSizeItems;      // Combo3
extern const std::array<const char*, 2> kPipeLengthUnitItems;   // Combo4
extern const std::array<const char*, 2> kPipeDiameterUnitItems; // Combo5
extern const std::array<const char*, 10> kInchDiameters;        // Combo6, "Inch"
extern const std::array<const char*, 8> kMillimetreDiameters;   // Combo6, "mm"
// The nominal diameter list of a diameter unit (0 inch, anything else mm).
int DiameterListCount(int16_t diameterUnit);
// The nominal diameter at a position of that list, nullopt outside it.
std::optional<double> NominalDiameter(int16_t diameterUnit, int index);
// The position a diameter keeps when the unit's list changes: the same
// position, or the list's last one when the new list is shorter.
int CarriedDiameterPosition(int position, int16_t newUnit);

// Litres per element for the element size as the design holds it (0 when
// ElementType lies outside the table).
int32_t ElementLitres(const ProjectState& st);

// What the array page shows: its text boxes as typed and its cells as
// captions. Numbers are read back from the captions, so the totals add the
// rounded figures that are shown.
struct ArrayPage {
  std::array<std::string, 3> vessels{"8", "4", "2"};   // Text1(0..2)
  std::array<std::string, 3> elements{"6", "6", "6"};  // Text3(0..2)
  std::array<std::string, 3> vesselCell{"0", "0", "0"};     // Label25
  std::array<std::string, 3> tankCell{"10", "10", "10"};    // Label11
  std::array<std::string, 3> pipeCell{"10", "10", "10"};    // Label12
  std::array<std::string, 3> totalCell{"10", "10", "10"};   // Label13
  // The pipe as the pipework panel shows it.
  std::string pipeLength = "20";  // Text4
  int pipeLengthUnit = 1;         // Combo4 position: 0 feet, 1 metres
  std::string pipeDiameter;       // the text Combo6 shows
  int pipeDiameterUnit = 1;       // Combo5 position: 0 inch, 1 mm
  bool loading = false;           // the page is loading: no pipe volume yet
};

// Sets a tank cell (in the page's unit); the design's CipTankVolume follows
// the cell in litres whenever its caption changes.
void SetTankCell(ArrayPage& page, ProjectState& st, int stage, const std::string& caption);
// Shows a stage's CipTankVolume (litres) in its tank cell in the page's unit,
// leaving the design as it is.
void ShowTankCell(ArrayPage& page, const ProjectState& st, int stage);

// Litres held by a pipe of a length in feet (lengthUnit 0) or metres (1) and
// a nominal diameter in inches (diameterUnit 0) or millimetres (1), with pi
// taken as 3.14; the page and the report size the pipework with it.
double PipeLitres(double length, int lengthUnit, double diameter, int diameterUnit);
// The same for the pipe as the page's pipework panel shows it.
double PipeLitres(const ArrayPage& page);
// Fills all three pipework cells from the pipe (nothing while loading).
void CalcPipeworkVolume(ArrayPage& page, const ProjectState& st);
// Fills the vessel, tank and pipework cells and the totals, and writes each
// stage's total into CleaningVolume(0..2) in litres (the shown gallons times
// 3.78541178 in US units). CleaningVolume is in litres at every moment, so a
// report printed or a project saved while the page is open reads litres too.
void CalcCleaningVolumes(ArrayPage& page, ProjectState& st);

// A whole count typed into a box (vessels or elements per vessel), and the
// whole litres of an element; nullopt when the box holds no number of the
// range, a fraction among them (the count then keeps its value).
std::optional<int16_t> TypedCount(const std::string& text, RangeId id, const NumberSeparators& seps = {});
std::optional<int32_t> TypedLitres(const std::string& text, const NumberSeparators& seps = {});

// The linked boxes of the element volume and manual tank panels.
std::string LitresToGallonsText(double litres, const char* format);
std::string GallonsToLitresText(double gallons, const char* format);

// Which parts of the array page are shown for the design's stages and
// arrangement.
struct StageLayout {
  std::array<bool, 3> column{true, false, false};   // head, boxes, vessel cell
  std::array<bool, 3> cells{true, false, false};    // tank, pipework, total cells
  bool arrangementList = false;                     // Combo2
  bool seriesWarning = false;                       // Label21
  int picture = 2;                                  // Image2 .. Image8
};
StageLayout LayoutStagesFor(const ProjectState& st);
// The schematic of each picture Image2 .. Image8.
const char* SchematicFile(int picture);

// ---------------------------------------------------------------- the foulants page

enum FoulantCode : int {
  FoulCarbonate = 0, FoulSulphate = 1, FoulColloidal = 2, FoulOrganic = 3,
  FoulBiological = 4, FoulIronManganese = 5, FoulSilica = 6, FoulMaintenance = 7
};
enum CleanerPreferenceCode : int { PreferOptimum = 0, PreferPowdered = 1, PreferLiquid = 2 };

// The options of the primary foulant (by FoulantCode) and the check boxes of
// the secondary foulants (by FoulantCode 0..6); the two name the iron and
// manganese fouling differently.
extern const std::array<const char*, 8> kPrimaryFoulantCaptions;
extern const std::array<const char*, 7> kSecondaryFoulantCaptions;
extern const std::array<const char*, 3> kPreferenceCaptions;
extern const std::array<const char*, 3> kFoulingLevelCaptions;
extern const std::array<const char*, 3> kPrecleanItems;

struct CleanerChoice {
  int16_t primary = 0;
  int16_t secondary = 0;
};
// The two cleaners for the foulants and the preference. `current` is the
// secondary cleaner held so far, which a primary cleaner without a partner
// (code 4) leaves as it is. A foulant or preference outside its codes keeps
// both cleaners of `current`.
CleanerChoice ChooseCleaners(int primaryFoulant, const Arr<bool, 0, 7>& secondaryFoulants,
                             int preference, CleanerChoice current);
// The same from the design, written into PrimaryCleaner and SecondaryCleaner.
void SelectCleaners(ProjectState& st);

}  // namespace scl

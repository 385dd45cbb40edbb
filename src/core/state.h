#pragma once
// The whole design: one ProjectState holds every variable that the windows
// read and write, with the kinds and bounds they were declared with. The
// running program owns one instance (State()); calculations take the state,
// or the pieces they need, as arguments so that a test builds its own.
#include <cstdint>
#include <optional>
#include <string>

#include "core/checked_array.h"
#include "core/enums.h"
#include "core/tables.h"
#include "core/value.h"

namespace scl {

using Analysis = Arr<Value, 0, 18>;  // mg/l by IonIndex

struct ProjectState {
  // ---- Plant and project header
  Value PlantName;
  Value UserNote;
  Value PreparedBy;
  Value PermeateFlow;
  int16_t FlowUnit = 0;                 // FlowUnitCode
  Arr<std::string, 0, 8> FlowUnitNames;
  int16_t TrainCount = 0;
  bool PerTrainFlow = false;
  int16_t WaterSourceIndex = 0;
  Value WaterSourceText;
  Value MembraneType;                   // MembraneTypeCode
  Value ProjectionDate;                 // a date, or empty for today

  // ---- Analyses and totals
  Analysis RawAnalysis;
  Analysis FeedAnalysis;
  Analysis DosedAnalysis;
  Analysis BrineAnalysis;
  Value RawTDS;
  Value DosedTDS;
  Value BrineTDS;
  Value BrineAlkalinity;
  Arr<Value, 0, 100> IonicStrength;
  // The ions that balance the analysis, as the feed-water window's two
  // lists hold them: anion 0 chloride, 1 sulphate; cation 0 sodium,
  // 1 calcium. Saved in the file's extra record.
  int16_t BalancingAnion = 0;
  int16_t BalancingCation = 0;

  // ---- Temperature
  Value TemperatureEntered;
  Value TemperatureUnit;                // "C" or "F"
  Value TemperatureC;

  // ---- pH
  Value FeedPh;
  Value DosedPh;                        // the user's pH target; saved
  // The adjusted feed's pH as the projection hands it to the report: the
  // pH the feed was dosed to (FeedPh without a pH correction). Never saved,
  // and never read back into DosedPh.
  Value AdjustedFeedPh;
  Value PhCorrection;                   // 0 none, 1 acid, 2 caustic
  Value AcidType;                       // 1 sulphuric, 2 hydrochloric
  Value PhChemicalDose;

  // ---- Projection and design recovery
  Value Recovery;
  Arr<Value, 0, 100> PhByRecovery;
  Arr2<Value, 0, 99, 0, kScalingIndexCount> ScalingValue;
  Arr2<Value, 0, 100, 0, kScalingIndexCount> ScalingLimit;
  Arr2<Value, 0, 99, 0, 10> AntiscalantDose;
  Arr<double, 0, 100> CcppByRecovery;
  Arr<Value, 0, 11> AntiscalantMaxRecovery;
  Value BrineFixed;
  int16_t ProjectionDone = 0;
  // The coagulant product the last projection ran with (-1 before the first).
  // Product 1 rules some antiscalants out, so a coagulant changed since makes
  // the projection stale only across that line. Never saved.
  int16_t ProjectionCoagulant = -1;
  // The projection's working copy of the dose-curve table: its term 8 limits
  // are rewritten at run time and reset from Tables() at the start of a run.
  AntiscalantDataTable AntiscalantData;

  // ---- Antiscalant choice
  Value AntiscalantProduct;
  Value AntiscalantTankConc;

  // ---- User profile, region and units
  std::string UserName;
  std::string UserEmail;
  std::string UserCompany;
  std::string Region;
  int16_t UnitSystem = 0;               // UnitSystemCode

  // ---- Project file and flags
  Value ProjectFileName;
  int16_t ProjectSaved = 0;

  // ---- Recent files and version
  Arr<std::string, 0, 5> RecentProjectFiles;
  Value ProgramVersion;

  // ---- Coagulant
  int16_t CoagulantProduct = 0;
  int16_t CoagulantMode = 0;
  Arr<double, 0, 3> CoagulantDose;
  int32_t FilterLossPct = 0;
  int16_t CoagulantTankConc = 0;
  int16_t TurbidityClass = 0;
  int16_t ColourClass = 0;

  // ---- Dechlorination
  int16_t DechlorProduct = 0;
  double DechlorRatio = 0;
  int16_t DechlorPoint = 0;
  double FreeChlorine = 0;
  int16_t DechlorTankConc = 0;

  // ---- Biocide
  int16_t BiocideProduct = 0;
  Value BiocideOwnChoice;
  Value BiocideIntermittent;
  int32_t BiocideDose = 0;
  int32_t BiocideMinutes = 0;
  Value BiocideInterval;
  int16_t BiocideIntervalUnit = 0;
  Value BiocideTankConc;

  // ---- Dosing sets and the pH-correction chemical
  Arr<int16_t, 0, 4> DosingArrangement;  // DosingArrangementIndex
  Arr<int16_t, 0, 5> PumpCount;          // PumpCountIndex
  int16_t PhTankConc = 0;
  int16_t PhStrengthRow = 0;

  // ---- Usage summary and quotation enquiry
  int16_t SummaryPeriod = 0;
  int16_t EnquiryMode = 0;
  int16_t EnquiryPeriodCount = 0;
  int16_t EnquiryPeriodUnit = 0;
  Arr<Value, 0, 10> EnquiryQty;          // EnquiryRow
  Arr<Value, 0, 10> EnquiryPack;
  int16_t DeliveryTerms = 0;
  std::string DeliveryDestination;
  // The chemicals and consumption the enquiry's typed quantities were
  // confirmed for (see dosing/usage.h); empty when none is known. Saved in
  // the file's extra record when known; a design started anew has none.
  std::string EnquiryConfirmedFor;

  // ---- Cleaning design (stage arrays: elements 0..2 are stages 1..3)
  Value StageCount;
  int16_t StageArrangement = 0;
  Arr<int16_t, 0, 3> VesselsPerStage;
  Arr<int16_t, 0, 3> ElementsPerVessel;
  int16_t ElementType = 0;
  Arr<int32_t, 0, 4> ElementVolume;
  bool CipTankAuto = false;
  Arr<double, 0, 3> CipTankVolume;     // litres, whatever the unit system
  Arr<double, 0, 3> CleaningVolume;    // litres
  double PipeLength = 0;
  int16_t PipeLengthUnit = 0;
  int16_t PipeDiameterIndex = 0;
  int16_t PipeDiameterUnit = 0;
  int16_t PipeworkPercent = 0;
  bool PipeworkByPercent = false;
  int16_t PrimaryFoulant = 0;
  Arr<bool, 0, 7> SecondaryFoulants;
  int16_t FoulingLevel = 0;
  int16_t CleansPerYear = 0;
  int16_t AutoSelectCleaners = 0;
  int16_t CleanerPreference = 0;
  int16_t PrimaryCleaner = 0;
  int16_t SecondaryCleaner = 0;
  int16_t PrecleanBiocide = 0;
  bool CleaningDesigned = false;

  // Same content in every variable (tests compare whole designs).
  bool operator==(const ProjectState&) const = default;
};

// The ShowAllProducts switch: always on.
inline constexpr bool ShowAllProducts = true;

inline const char* const kRegionEurope = "Europe + Middle East";
inline const char* const kRegionAmerica = "Continental America";

// The version the program gives itself: shown, printed and saved. It is the
// project's version in CMakeLists.txt.
extern const char* const kProgramVersion;

// Every start-up value of the design that does not come from a file: the
// values the start-up sequence gives after the profile has set Region and
// UnitSystem (and UserName, which PreparedBy takes). Leaves the profile fields,
// Region, UnitSystem and RecentProjectFiles as they are.
void ApplyStartupValues(ProjectState& s);

// Region -> UnitSystem, exactly as start-up derives it.
int16_t UnitSystemForRegion(const std::string& region);

// The running program's one state.
ProjectState& State();

// The last row of the per-recovery tables: one row for each whole percent
// of recovery from 0.
inline constexpr int kLastRecoveryRow = 99;

// The row of the per-recovery tables (0..99) that a design recovery reads:
// the nearest whole percent, a half going to the even neighbour (74.5 -> 74,
// 75.5 -> 76). None where that row lies outside the tables or the recovery
// is no number.
std::optional<int> DesignRecoveryRow(double recovery);
// The same row held within the tables (row 0 for no number), for a window or
// page that shows a row whatever the recovery, and for the concentrate pH a
// concentrate entered by hand starts from.
int RecoveryRow(double recovery);

// The antiscalant product (1..kProductCount) that a product code names, the
// same on every window and page; 0, no product, for a code that is not one
// of the products' whole numbers.
int AntiscalantProductIndex(double code);

// The most pumps a common dosing set may have: two a train (one train at
// least). The dosing summary offers 1 up to this.
int MostPumpsPerSet(int trains);
// Each pump count brought within 1 and MostPumpsPerSet(TrainCount), as the
// dosing summary's pump spins would bring it: what the plant's trains allow
// stays as it is.
void KeepPumpCountsWithinTrains(ProjectState& s);

// Flow in m3/h from a value in the given FlowUnitCode (0 for an unknown unit).
double FlowToM3PerHour(double flow, int unit);

// US gallons to the litre wherever a volume is shown in US units.
inline constexpr double kUsGallonsPerLitre = 0.264;
// Litres to the US gallon wherever typed or stored gallons become litres
// (and on the cleaning pages, litres become the gallons shown).
inline constexpr double kLitresPerUsGallon = 3.78541178;
// Pounds to the kilogram wherever a mass is shown in US units: 2.2, not
// 2.2046, on every window and page alike.
inline constexpr double kPoundsPerKg = 2.2;
// A dosing rate in litres per hour as US gallons per day: x 24 x 0.264, the
// gallon the tanks and packs are shown in, so a day of pumping fills the
// same gallons a tank holds. Every window and page shows a rate with it.
double UsGallonsPerDay(double litresPerHour);

}  // namespace scl

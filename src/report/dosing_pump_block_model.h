#pragma once
// The numbers and texts of the "Dosing Pump Design" block that the
// dechlorination, coagulant and biocide sections of the report end with: the
// delivery each dosing pump must make under the chemical's dosing
// arrangement. The drawing is in dosing_pump_block.h.
//
// The sections hand the block litres per hour (their kilograms divided by the
// product's specific gravity), so that it prints the rates the windows show.
// Every line ends with a carriage return.
#include <string>
#include <vector>

namespace scl::report {

// What a section hands the block.
struct PumpDesignInput {
  double rate = 0;        // l/h of the chemical as delivered, for the whole plant
  double strength = 100;  // % w/v of the solution in the tank; 100 dosed as delivered
  int arrangement = 0;    // 0 a set per train, 1 a common set, 2 a pump per train with a common tank
  int pumps = 1;          // pumps in a common set
  int trains = 1;         // TrainCount
  int unitSystem = 2;     // UnitSystemCode: 1 US, 2 metric
};

// "USGPD" for US units, "l/hour" otherwise.
std::string PumpDeliveryUnit(int unitSystem);

// The plant's delivery of solution: rate x 100 / strength, in US gallons per
// day (UsGallonsPerDay) for US units. A strength of 0 or below has no
// solution to deliver and gives 0.
double PlantDelivery(double rate, double strength, int unitSystem);

// The sentences of each arrangement.
inline constexpr const char* kOneSetPerTrain =
    "There is one dosing pump and chemical tank per membrane train.";
inline constexpr const char* kOnePumpPerTrain =
    "There is one dosing pump per membrane train, using a common chemical tank for all trains.";
inline constexpr const char* kCommonSet = "There is a common dosing set for all the membrane trains.";

// The three lines of a common dosing set: each of n pumps with all trains
// running, each pump with all pumps and one train, one pump with one train.
// A pump or train count below 1 counts as 1 (the windows never store less).
std::vector<std::string> CommonSetLines(const PumpDesignInput& in);

// The per-train line of arrangements 0 and 2.
std::string PerTrainLine(const PumpDesignInput& in);

// The block's body between its heading (with the empty line after it) and
// its two closing line ends: the arrangement's sentence and its lines;
// nothing for an arrangement other than 0, 1 or 2.
std::vector<std::string> PumpDesignLines(const PumpDesignInput& in);

}  // namespace scl::report

/*
 * Turns a PumpDesignInput into the lines of the dosing-pump design block. PlantDelivery converts
 * the plant's chemical rate into a solution delivery. CommonSetLines and PerTrainLine divide that
 * delivery among pumps and trains. PumpDesignLines picks the arrangement's sentence and the lines
 * that follow it.
 */
#include "report/dosing_pump_block_model.h"

#include <algorithm>

#include "core/enums.h"
#include "core/numtext.h"
#include "report/report_model.h"

namespace scl::report {

namespace {

int AtLeastOne(int n) { return std::max(1, n); }

std::string Delivery(double v, int unitSystem) {
  return FormatNumber(v, "0.00") + PumpDeliveryUnit(unitSystem) + CR;
}

}  // namespace

std::string PumpDeliveryUnit(int unitSystem) { return unitSystem == UnitsUS ? "USGPD" : "l/hour"; }

double PlantDelivery(double rate, double strength, int unitSystem) {
  // Written as a negated comparison so that a NaN strength also gives 0.
  if (!(strength > 0)) return 0;
  // For example, 2 l/h of chemical at 25 % strength is 2 x 100 / 25 = 8 l/h of solution.
  const double litresPerHour = rate * 100 / strength;
  return unitSystem == UnitsUS ? UsGallonsPerDay(litresPerHour) : litresPerHour;
}

std::vector<std::string> CommonSetLines(const PumpDesignInput& in) {
  const double v = PlantDelivery(in.rate, in.strength, in.unitSystem);
  const int n = AtLeastOne(in.pumps);
  const int t = AtLeastOne(in.trains);
  // With a delivery of 12, 3 pumps and 2 trains, the lines read 4.00, 2.00 and 6.00.
  return {
      "With " + std::to_string(n) + " pumps, each pump will deliver " + Delivery(v / n, in.unitSystem),
      "With all pumps and one train operating each pump will deliver " +
          Delivery(v / (static_cast<double>(n) * t), in.unitSystem),
      "With one pump and one train operating each pump will deliver " +
          Delivery(v / t, in.unitSystem),
  };
}

std::string PerTrainLine(const PumpDesignInput& in) {
  const double v = PlantDelivery(in.rate, in.strength, in.unitSystem);
  const int t = AtLeastOne(in.trains);
  return "With " + std::to_string(t) + " trains, each pump will deliver " +
         Delivery(v / t, in.unitSystem);
}

std::vector<std::string> PumpDesignLines(const PumpDesignInput& in) {
  std::vector<std::string> out;
  // Arrangements 0 and 2 differ only in their sentence and share the per-train line; any other
  // value leaves the vector empty.
  switch (in.arrangement) {
    case 0:
      out.push_back(std::string(kOneSetPerTrain) + CR);
      out.push_back(PerTrainLine(in));
      break;
    case 2:
      out.push_back(std::string(kOnePumpPerTrain) + CR);
      out.push_back(PerTrainLine(in));
      break;
    case 1: {
      out.push_back(std::string(kCommonSet) + CR);
      for (std::string& line : CommonSetLines(in)) out.push_back(std::move(line));
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace scl::report

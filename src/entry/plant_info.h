#pragma once
// The plant data of the project header: what the plant window shows on
// opening and what its OK stores.
#include <optional>
#include <string>

#include "core/ranges.h"
#include "core/state.h"
#include "entry/refusal.h"

namespace scl {

// Train counts the plant accepts (the range table's): the flow of one train
// divides by the count.
inline constexpr int kMinTrains = 1, kMaxTrains = 100;

// What the window shows when it opens.
struct PlantInfoView {
  std::string title, note, preparedBy, waterSourceText;
  std::string flowText;    // the total, or the flow of one train when entered per train
  std::string trainsText;  // both train boxes
  bool perTrain = false;   // "There are" chosen
  int unitIndex = -1;      // InputUnits list index, -1 for no unit
  int membraneIndex = -1;  // Combo1 list index, -1 for a type outside the list
};
PlantInfoView PlantInfoFromState(const ProjectState& s);

// What the window holds when OK is pressed.
struct PlantInfoEntry {
  std::string title, note, preparedBy, waterSourceText;
  std::string flowText;
  std::string splitTrainsText;   // Text1: "This is split into " n "trains"
  std::string sizedTrainsText;   // Text2: "There are" n "trains of this size"
  bool perTrain = false;         // Option1(1) chosen
  int unitIndex = -1;
  NumberSeparators seps;         // the locale's, with which the boxes are read
  // The flow, the trains, the unit and the per-train choice are all as the
  // window showed them: the stored flow stays as it is (the flow of one train
  // is shown rounded to 15 digits, and times the trains would not give it).
  bool flowAsShown = false;
};

// The flow box reads as every number box reads, with the entry's separators.
// Refused when it is not a number in the range of the flow's unit: a plant
// without a permeate flow has no feed flow for any figure to stand on.
std::optional<Refusal> CheckPlantFlow(const PlantInfoEntry& e);

// Stores the entry (flow, unit, trains and texts). Refused, with nothing
// stored, when the flow is refused (checked first), when the train count of
// the chosen box is not a whole number in its range, or when the flow of one
// train times the trains lies beyond the flow's range.
std::optional<Refusal> SavePlantInfo(ProjectState& s, const PlantInfoEntry& e);

// "Other": the membrane type for which the note about the concentrate shows.
bool MembraneNeedsNote(int membraneIndex);

}  // namespace scl

#pragma once
// The plant data of the project header: what the plant window shows on
// opening and what its OK stores.
#include <optional>
#include <string>

#include "core/state.h"
#include "entry/refusal.h"

namespace scl {

// Train counts the plant accepts: the flow of one train divides by the count,
// and the count is a 16-bit value.
inline constexpr int kMinTrains = 1, kMaxTrains = 32767;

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
};

// The flow box reads as the analysis boxes read numbers (a decimal comma is a
// decimal point). Refused when it does not read as a number above 0: a plant
// without a permeate flow has no feed flow for any figure to stand on.
std::optional<Refusal> CheckPlantFlow(const PlantInfoEntry& e);

// Stores the entry (flow, unit, trains and texts). Refused, with nothing
// stored, when the flow is refused (checked first) or when the train count
// read from the chosen box does not round to 1..32767.
std::optional<Refusal> SavePlantInfo(ProjectState& s, const PlantInfoEntry& e);

// "Other": the membrane type for which the note about the concentrate shows.
bool MembraneNeedsNote(int membraneIndex);

}  // namespace scl

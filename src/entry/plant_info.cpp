#include "entry/plant_info.h"

#include <cmath>

#include "core/numtext.h"
#include "entry/feed_water.h"

namespace scl {

namespace {

std::string GeneralText(const Value& v) { return v.isNumber() ? NumberText(v.num()) : v.text(); }

// The flow box is read as the analysis boxes read numbers: a decimal comma is
// a decimal point, so "12,5" is the 12.5 the box shows, not 12.
double FlowOf(const PlantInfoEntry& e) { return ReadEntryLeadingNumber(e.flowText); }

}  // namespace

PlantInfoView PlantInfoFromState(const ProjectState& s) {
  PlantInfoView v;
  v.title = s.PlantName.text();
  v.note = s.UserNote.text();
  v.preparedBy = s.PreparedBy.text();
  v.waterSourceText = s.WaterSourceText.text();
  v.flowText = GeneralText(s.PermeateFlow);
  v.perTrain = s.PerTrainFlow;
  // A per-train entry with no trains (an old or damaged file) shows the total:
  // there is no flow of one train to show.
  if (s.PerTrainFlow && s.TrainCount != 0) v.flowText = NumberText(s.PermeateFlow.num() / s.TrainCount);
  v.trainsText = std::to_string(s.TrainCount);
  v.unitIndex = s.FlowUnit >= FlowM3PerHour && s.FlowUnit <= FlowUSGPD ? s.FlowUnit - 1 : -1;
  // A list index is a whole number; a type outside the list selects nothing.
  const double m = RoundHalfEven(s.MembraneType.num());
  v.membraneIndex = m >= 0 && m <= static_cast<double>(MembraneOther) ? static_cast<int>(m) : -1;
  return v;
}

std::optional<Refusal> CheckPlantFlow(const PlantInfoEntry& e) {
  const double flow = FlowOf(e);
  if (!(flow > 0) || !std::isfinite(flow))
    return Refusal{"The permeate flowrate must be a number above 0", "Plant Information"};
  return std::nullopt;
}

std::optional<Refusal> SavePlantInfo(ProjectState& s, const PlantInfoEntry& e) {
  if (std::optional<Refusal> no = CheckPlantFlow(e)) return no;
  const double typed = ParseLeadingNumber(e.perTrain ? e.sizedTrainsText : e.splitTrainsText);
  const std::optional<int16_t> trains = ToInt16(typed);
  if (!trains || *trains < kMinTrains)
    return Refusal{"The number of trains must be a whole number from 1 to 32767",
                   "Plant Information"};

  s.PlantName = e.title;
  s.UserNote = e.note;
  s.PreparedBy = e.preparedBy;
  s.FlowUnit = static_cast<int16_t>(e.unitIndex >= 0 && e.unitIndex <= 3 ? e.unitIndex + 1 : 0);
  s.WaterSourceText = e.waterSourceText;
  const double flow = FlowOf(e);
  if (!e.perTrain) {
    s.PermeateFlow = flow;
    s.PerTrainFlow = false;
  } else {
    // The total uses the count as typed, before rounding.
    s.PermeateFlow = flow * typed;
    s.PerTrainFlow = true;
  }
  s.TrainCount = *trains;
  return std::nullopt;
}

bool MembraneNeedsNote(int membraneIndex) { return membraneIndex == MembraneOther; }

}  // namespace scl

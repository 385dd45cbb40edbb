#include "entry/plant_info.h"

#include <cmath>

#include "core/numtext.h"
#include "core/ranges.h"

namespace scl {

namespace {

std::string GeneralText(const Value& v) { return v.isNumber() ? NumberText(v.num()) : v.text(); }

constexpr const char* kTitle = "Plant Information";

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
  const TypedNumber flow = ReadTypedNumber(e.flowText, FlowRange(e.unitIndex + 1), e.seps);
  if (!flow.ok()) return Refusal{flow.refusal, kTitle};
  return std::nullopt;
}

std::optional<Refusal> SavePlantInfo(ProjectState& s, const PlantInfoEntry& e) {
  if (std::optional<Refusal> no = CheckPlantFlow(e)) return no;
  const TypedNumber trains =
      ReadTypedNumber(e.perTrain ? e.sizedTrainsText : e.splitTrainsText, RangeId::TrainCount, e.seps);
  if (!trains.ok()) return Refusal{trains.refusal, kTitle};
  const RangeId range = FlowRange(e.unitIndex + 1);
  const double flow = ReadTypedNumber(e.flowText, range, e.seps).value;
  // The flow of one train times the trains is the plant's flow: it must be
  // one the plant could have been given directly.
  const double total = e.flowAsShown ? s.PermeateFlow.num() : e.perTrain ? flow * trains.value : flow;
  if (!InRange(range, total))
    return Refusal{"The permeate flowrate of all the trains together (" + GroupedNumber(total, e.seps) +
                       ") is too large: " + RangeMessage(range, e.seps),
                   kTitle};

  s.PlantName = e.title;
  s.UserNote = e.note;
  s.PreparedBy = e.preparedBy;
  s.FlowUnit = static_cast<int16_t>(e.unitIndex >= 0 && e.unitIndex <= 3 ? e.unitIndex + 1 : 0);
  s.WaterSourceText = e.waterSourceText;
  s.PermeateFlow = total;
  s.PerTrainFlow = e.perTrain;
  s.TrainCount = static_cast<int16_t>(trains.value);
  return std::nullopt;
}

bool MembraneNeedsNote(int membraneIndex) { return membraneIndex == MembraneOther; }

}  // namespace scl

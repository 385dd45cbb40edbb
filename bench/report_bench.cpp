#include <benchmark/benchmark.h>

#include "core/state.h"
#include "core/tables.h"
#include "report/report_model.h"

// The texts of the two antiscalant pages, worked out at every rebuild of the
// print window's preview (each click of a section box).
namespace {

scl::ProjectState ReportDesign() {
  scl::ProjectState s;
  s.Region = scl::kRegionEurope;
  s.UnitSystem = scl::UnitSystemForRegion(s.Region);
  scl::ApplyStartupValues(s);
  s.ProjectionDone = 1;
  s.TemperatureC = 15;
  const double brine[16] = {468, 136, 702, 31, 0.2, 0.08, 0, 0, 0.04, 975, 1361, 1010, 39, 0, 78, 0};
  for (int i = 0; i < 16; ++i) s.BrineAnalysis[i] = brine[i];
  s.BrineTDS = 4801;
  for (int r = 0; r <= 99; ++r) {
    s.PhByRecovery[r] = 7.0 + r * 0.01;
    s.IonicStrength[r] = 0.02 + r * 0.0006;
    s.AntiscalantDose(r, 5) = 12;
  }
  return s;
}

}  // namespace

static void BM_ProjectionPageTexts(benchmark::State& state) {
  const scl::ProjectState s = ReportDesign();
  for (auto _ : state) {
    benchmark::DoNotOptimize(scl::report::AnalysisTableRows(s));
    benchmark::DoNotOptimize(scl::report::ProductChoiceTexts(s, scl::Tables()));
  }
}
BENCHMARK(BM_ProjectionPageTexts);

// The phosphate search runs on every build of the scaling-potential page of a
// feed without phosphate.
static void BM_ScalingPotentialTexts(benchmark::State& state) {
  const scl::ProjectState s = ReportDesign();
  for (auto _ : state) benchmark::DoNotOptimize(scl::report::ScalingPotentialSections(s, scl::Tables()));
}
BENCHMARK(BM_ScalingPotentialTexts);

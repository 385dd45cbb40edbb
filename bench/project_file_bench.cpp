#include <benchmark/benchmark.h>

#include "core/project_file.h"

// Writing and reading a whole design, without the disk: what Save and Open
// cost beyond the file system.
namespace {
scl::ProjectState Design() {
  scl::ProjectState s;
  s.Region = scl::kRegionEurope;
  s.UnitSystem = scl::UnitSystemForRegion(s.Region);
  scl::ApplyStartupValues(s);
  s.PlantName = "Harbour RO, phase \"2\"";
  s.UserNote = "Feed from the new intake\r\nsecond line";
  for (int i = 0; i <= 17; ++i) {
    s.RawAnalysis[i] = 10.5 * (i + 1);
    s.BrineAnalysis[i] = 42.25 * (i + 1);
  }
  return s;
}
}  // namespace

static void BM_ProjectFileWrite(benchmark::State& st) {
  const scl::ProjectState s = Design();
  for (auto _ : st) benchmark::DoNotOptimize(scl::ProjectFileBytes(s));
}
BENCHMARK(BM_ProjectFileWrite);

static void BM_ProjectFileRead(benchmark::State& st) {
  const scl::ProjectState s = Design();
  const std::string bytes = scl::ProjectFileBytes(s);
  scl::ProjectState target = s;
  for (auto _ : st) benchmark::DoNotOptimize(scl::LoadProjectBytes(target, bytes, "bench.scl"));
}
BENCHMARK(BM_ProjectFileRead);

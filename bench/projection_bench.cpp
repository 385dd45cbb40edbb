#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

#include "example_waters.h"
#include "projection/projection.h"

// One whole projection run, as every activation of the projection window does
// it: 100 recoveries, twelve indices, nine products; with and without writing
// the per-recovery data file.
namespace {

const scl::testwaters::Water* const kWaters[] = {&scl::testwaters::kBrackish, &scl::testwaters::kSurface,
                                                 &scl::testwaters::kSeawater};

void BM_ProjectionRun(benchmark::State& st) {
  const auto& water = *kWaters[st.range(0)];
  const bool withFile = st.range(1) != 0;
  const scl::ProjectState start = scl::testwaters::MakeState(water);
  scl::ProjectState s = start;
  scl::ProjectionTables t;
  // A folder of this run's own (mkdtemp), so runs at the same time never
  // write into or remove each other's files.
  std::string name = (std::filesystem::temp_directory_path() / "scalora-bench-XXXXXX").string();
  if (!::mkdtemp(name.data())) {
    st.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder = name;
  std::optional<std::filesystem::path> target;
  if (withFile) target = folder;
  for (auto _ : st) {
    auto r = scl::RunProjection(s, t, target);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(s.AntiscalantDose(75, 5));
  }
  st.SetLabel(std::string(water.name) + (withFile ? " + data.csv" : ""));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(BM_ProjectionRun)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

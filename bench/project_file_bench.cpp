#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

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

// One user's save of an existing project in a folder of their own, to the
// disk: the path every ordinary save takes.
static void BM_ProjectSaveInOwnFolder(benchmark::State& st) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "scalora-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    st.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = dir + "/p.scl";
  scl::ProjectState s = Design();
  scl::SaveProject(s, path);
  for (auto _ : st) {
    if (!scl::SaveProject(s, path).ok) st.SkipWithError("save failed");
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ProjectSaveInOwnFolder)->Unit(benchmark::kMicrosecond);

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

// One user's save in a folder of their own, beside the least a save by rename
// costs (a new file written, flushed, renamed over the old one, the folder
// flushed): the locks, the leftover check and the names cost next to nothing
// beside the disk.
namespace {
struct BenchFolder {
  std::string path;
  BenchFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "scalora-bench-XXXXXX").string();
    if (::mkdtemp(name.data())) path = name;
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

static void BM_SaveInAFolder(benchmark::State& st) {
  scl::ProjectState s = Design();
  BenchFolder dir;
  const std::string file = dir.path + "/plant.scl";
  for (auto _ : st) benchmark::DoNotOptimize(scl::SaveProject(s, file));
}
BENCHMARK(BM_SaveInAFolder)->Unit(benchmark::kMicrosecond);

static void BM_MinimalSaveByRename(benchmark::State& st) {
  const std::string bytes = scl::ProjectFileBytes(Design());
  BenchFolder dir;
  const std::string file = dir.path + "/plant.scl", temp = dir.path + "/.plant.scl.tmp";
  for (auto _ : st) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), file.c_str());
    const int folder = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
  }
}
BENCHMARK(BM_MinimalSaveByRename)->Unit(benchmark::kMicrosecond);

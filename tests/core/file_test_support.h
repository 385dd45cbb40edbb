#pragma once
// A temporary folder for tests that read and write files; removed with the
// object.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/fieldlist.h"
#include "core/state.h"

namespace scl::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("scalora-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const { return ReadFileBytes(file(name)).value_or("<missing>"); }

 private:
  std::filesystem::path path_;
};

inline std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::string(SCALORA_TEST_DATA) + "/" + name).value_or("");
}

// The state after start-up without a profile: Europe, metric units.
inline ProjectState StartupState() {
  ProjectState s;
  s.Region = kRegionEurope;
  s.UnitSystem = UnitSystemForRegion(s.Region);
  ApplyStartupValues(s);
  for (int i = 0; i <= 3; ++i) s.RecentProjectFiles[i] = "Empty";
  return s;
}

}  // namespace scl::testing

// Feeds every file of the corpus to every reader through the fuzz targets'
// own checks, so that a regression shows in an ordinary test run without a
// fuzzer. Usage: scalora_corpus_replay <corpus folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/fieldlist.h"
#include "reader_targets.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(argv[1], ec))
    if (e.is_regular_file()) files.push_back(e.path());
  if (ec || files.empty()) {
    std::fprintf(stderr, "no corpus files under %s\n", argv[1]);
    return 2;
  }
  std::sort(files.begin(), files.end());
  int failures = 0;
  for (const fs::path& f : files) {
    const auto bytes = scl::ReadFileBytes(f.string());
    if (!bytes) {
      std::fprintf(stderr, "%s: cannot be read\n", f.c_str());
      ++failures;
      continue;
    }
    for (const auto& r : scl::fuzz::AllReaders()) {
      const std::string bad = scl::fuzz::CheckReader(r.reader, *bytes);
      if (!bad.empty()) {
        std::fprintf(stderr, "%s as %s: %s\n", f.c_str(), r.name, bad.c_str());
        ++failures;
      }
    }
  }
  std::printf("%zu files x %zu readers, %d findings\n", files.size(), scl::fuzz::AllReaders().size(),
              failures);
  return failures == 0 ? 0 : 1;
}

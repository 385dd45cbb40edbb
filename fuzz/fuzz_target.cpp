// One libFuzzer target: the reader is chosen when the target is compiled
// (SCALORA_FUZZ_READER names a member of scl::fuzz::Reader).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "reader_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string bad = scl::fuzz::CheckReader(scl::fuzz::Reader::SCALORA_FUZZ_READER, bytes);
  if (!bad.empty()) {
    std::fprintf(stderr, "finding: %s\n", bad.c_str());
    std::abort();
  }
  return 0;
}

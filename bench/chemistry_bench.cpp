#include <benchmark/benchmark.h>

#include "core/numtext.h"

// Display formatting runs for every cell of every table and report page.
static void BM_FormatNumber(benchmark::State& st) {
  double x = 0.0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(scl::FormatNumber(x, "0.00"));
    x += 0.37;
  }
}
BENCHMARK(BM_FormatNumber);

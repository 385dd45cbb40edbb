#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/chemistry.h"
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

namespace {

struct Water {
  double pH, Ca, HCO3, I, T;
};

// The four reference waters of the precipitation potential: equilibrium 0.2
// and 1.4 pH below the water's own, an undersaturated water, and 1.5 below.
const Water kReferenceWaters[] = {
    {7.5, 100, 200, 0.01, 25},
    {8.0, 400, 800, 0.04, 25},
    {6.5, 20, 30, 0.002, 25},
    {8.5, 200, 300, 0.02, 25},
};

// A brackish feed concentrated at recoveries 0 to 99 %: calcium, alkalinity
// and ionic strength rise with the concentration factor 1/(1 - r), and
// because carbon dioxide passes the membrane while bicarbonate is held back,
// the pH rises by log10 of that factor. These are the waters a projection
// hands to the search, one per recovery.
std::vector<Water> ProjectedConcentrates() {
  const Water feed{7.6, 80, 180, 0.012, 20};
  std::vector<Water> waters;
  for (int pct = 0; pct <= 99; ++pct) {
    const double cf = 100.0 / (100 - pct);
    waters.push_back({feed.pH + std::log10(cf), feed.Ca * cf, feed.HCO3 * cf, feed.I * cf, feed.T});
  }
  return waters;
}

}  // namespace

static void BM_CalcCcpp_ReferenceWater(benchmark::State& st) {
  const Water& w = kReferenceWaters[st.range(0)];
  for (auto _ : st) benchmark::DoNotOptimize(scl::CalcCcpp(w.pH, w.Ca, w.HCO3, scl::Ionic{w.I}, scl::Celsius{w.T}));
  st.counters["evaluations"] = scl::CalcCcppDetailed(w.pH, w.Ca, w.HCO3, scl::Ionic{w.I}, scl::Celsius{w.T}).evaluations;
}
BENCHMARK(BM_CalcCcpp_ReferenceWater)->DenseRange(0, 3);

// One projection's worth of searches: 100 concentrates.
static void BM_CalcCcpp_HundredConcentrates(benchmark::State& st) {
  const std::vector<Water> waters = ProjectedConcentrates();
  long evaluations = 0;
  for (const Water& w : waters) evaluations += scl::CalcCcppDetailed(w.pH, w.Ca, w.HCO3, scl::Ionic{w.I}, scl::Celsius{w.T}).evaluations;
  for (auto _ : st) {
    double sum = 0;
    for (const Water& w : waters) sum += scl::CalcCcpp(w.pH, w.Ca, w.HCO3, scl::Ionic{w.I}, scl::Celsius{w.T});
    benchmark::DoNotOptimize(sum);
  }
  st.counters["evaluations"] = static_cast<double>(evaluations);
  st.SetItemsProcessed(st.iterations() * static_cast<long>(waters.size()));
}
BENCHMARK(BM_CalcCcpp_HundredConcentrates);

// The station's price history: the time of a security's first K-line request of a period (the
// history generated and cached) and of a later one (copied from the cache), with the bytes the
// cache then holds per security.
#include <benchmark/benchmark.h>

#include "station/market.h"
#include "station/price_history.h"

namespace {

using yilan::station::Market;
using yilan::station::MarketOptions;
using yilan::station::PriceHistory;

const Market& SharedMarket() {
  static const Market market(MarketOptions{7, 200, true, 3});
  return market;
}

// The oldest-listed A share of the sample, so the daily history is as long as any.
int LongestListed(const Market& m) {
  const PriceHistory probe(7, 20261211, 0);
  const int first = m.categories(yilan::station::kShanghaiMarket)[1].start;
  int best = first;
  for (int i = first; i < first + 50; ++i) {
    if (probe.ListingDate(m, i) < probe.ListingDate(m, best)) best = i;
  }
  return best;
}

// args: period, minute history days.
void BM_FirstRequest(benchmark::State& state) {
  const Market& m = SharedMarket();
  const int security = LongestListed(m);
  const int period = static_cast<int>(state.range(0));
  size_t bars = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    PriceHistory history(7, 20261211, static_cast<int>(state.range(1)));
    const auto result = history.Bars(m, security, period);
    bars = result.size();
    bytes = history.MemoryBytes();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["bars"] = static_cast<double>(bars);
  state.counters["cache_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FirstRequest)
    ->Args({5, 20})
    ->Args({6, 20})
    ->Args({1, 20})
    ->Args({1, 250})
    ->Unit(benchmark::kMillisecond);

void BM_CachedRequest(benchmark::State& state) {
  const Market& m = SharedMarket();
  const int security = LongestListed(m);
  PriceHistory history(7, 20261211, 20);
  const int period = static_cast<int>(state.range(0));
  history.Bars(m, security, period);
  for (auto _ : state) {
    const auto result = history.Bars(m, security, period);
    benchmark::DoNotOptimize(result.data());
  }
}
BENCHMARK(BM_CachedRequest)->Arg(5)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

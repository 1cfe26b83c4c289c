// The chart's bar history with 200,000 daily bars: accepting them into an empty chart (decode,
// fill-ins, merge), accepting 500 older bars in front of them, and one pushed quote on the last
// bar, which must stay far below the full recompute of the panes.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/kline_series.h"

namespace {

using yilan::analysis::KLinePush;
using yilan::analysis::KLineRecord;
using yilan::analysis::KLineSeries;
using yilan::analysis::MarketClock;

constexpr int kBars = 200000;

// Daily bars with distinct increasing dates (months of 28 days are enough for ordering).
std::vector<KLineRecord> DailyBars(int n, int first_day) {
  std::vector<KLineRecord> bars;
  bars.reserve(static_cast<size_t>(n));
  for (int k = first_day; k < first_day + n; ++k) {
    const int date = (1901 + k / 336) * 10000 + (1 + k / 28 % 12) * 100 + 1 + k % 28;
    const int32_t close = 10000 + k % 997;
    bars.push_back({date, close - 20, close + 50, close - 60, close, 1000 + k % 313, 0});
  }
  return bars;
}

MarketClock Clock() {
  MarketClock c;
  c.date = 20240315;
  return c;
}

void BM_AcceptIntoEmpty(benchmark::State& state) {
  const std::vector<KLineRecord> bars = DailyBars(kBars, 500);
  for (auto _ : state) {
    KLineSeries series(yilan::analysis::kKLineDay);
    if (series.Accept(bars, false, Clock()) != kBars) state.SkipWithError("bars dropped");
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_AcceptIntoEmpty)->Unit(benchmark::kMillisecond);

void BM_AcceptOlderInFront(benchmark::State& state) {
  const std::vector<KLineRecord> bars = DailyBars(kBars, 500);
  const std::vector<KLineRecord> older = DailyBars(500, 0);
  for (auto _ : state) {
    state.PauseTiming();
    KLineSeries series(yilan::analysis::kKLineDay);
    series.Accept(bars, false, Clock());
    state.ResumeTiming();
    if (series.Accept(older, true, Clock()) != 500) state.SkipWithError("bars dropped");
  }
}
BENCHMARK(BM_AcceptOlderInFront)->Unit(benchmark::kMillisecond);

void BM_PushOnTheLastBar(benchmark::State& state) {
  std::vector<KLineRecord> bars = DailyBars(kBars - 1, 500);
  bars.push_back({20240315, 10000, 10100, 9900, 10050, 100, 0});
  KLineSeries series(yilan::analysis::kKLineDay);
  if (series.Accept(bars, false, Clock()) != kBars) state.SkipWithError("bars dropped");
  series.SetLastCumulativeVolume(100);
  int32_t volume = 100;
  for (auto _ : state) {
    volume += 100;
    benchmark::DoNotOptimize(series.ApplyPush(KLinePush{60, 10080, volume, 100}, Clock()));
  }
}
BENCHMARK(BM_PushOnTheLastBar);

}  // namespace

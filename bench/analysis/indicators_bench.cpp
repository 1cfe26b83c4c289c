// The indicator engine over daily bars: each class alone and timed within the set, the whole
// set of 22, a pass that only sums the closes (the floor), and the update of the last bar after
// a pushed quote; the whole set and the K-line page's three panes also beside the frozen engine
// of before the speed work, timed in the same run. Counters: ns_per_bar for the full
// computations; set_over_floor is reported by the set, reference_ns_per_bar and speedup by the
// comparisons.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/indicator_factory.h"
#include "reference/indicator_factory.h"

namespace yilan::analysis {
namespace {

std::vector<KLineRecord> Bars(int n) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> step(-300, 300), wick(0, 200), volume(1000, 900000);
  std::vector<KLineRecord> bars;
  bars.reserve(n);
  int32_t close = 20000;
  for (int t = 0; t < n; ++t) {
    const int32_t open = close + step(rng) / 3;
    close = std::max(1000, close + step(rng));
    bars.push_back({20000101 + t, open, std::max(open, close) + wick(rng),
                    std::min(open, close) - wick(rng), close, volume(rng), volume(rng)});
  }
  return bars;
}

std::vector<std::unique_ptr<CTechAnalysisObj>> AllIndicators(int bars) {
  std::vector<std::unique_ptr<CTechAnalysisObj>> set;
  for (std::string_view name : AllIndicatorNames()) {
    set.push_back(CreateIndicator(name));
    set.back()->ResizeLines(bars);
  }
  return set;
}

void SetPerBar(benchmark::State& state, int bars) {
  state.counters["ns_per_bar"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * bars,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The floor: one pass that only sums the closes.
void BM_SumCloses(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto bars = Bars(n);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const KLineRecord& b : bars) sum += b.close;
    benchmark::DoNotOptimize(sum);
  }
  SetPerBar(state, n);
}
BENCHMARK(BM_SumCloses)->Arg(10000)->Arg(200000);

void BM_One(benchmark::State& state, std::string_view name) {
  const int n = static_cast<int>(state.range(0));
  const auto bars = Bars(n);
  auto ind = CreateIndicator(name);
  ind->ResizeLines(n);
  for (auto _ : state) {
    ind->Calc(bars, 0, n);
    benchmark::ClobberMemory();
  }
  SetPerBar(state, n);
}

void BM_WholeSet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto bars = Bars(n);
  auto set = AllIndicators(n);
  // The floor measured in the same run, for the ratio.
  double floor_ns = 0;
  {
    const int reps = 200;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
      int64_t sum = 0;
      for (const KLineRecord& b : bars) sum += b.close;
      benchmark::DoNotOptimize(sum);
    }
    floor_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        (static_cast<double>(reps) * n);
  }
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (auto& ind : set) ind->Calc(bars, 0, n);
    benchmark::ClobberMemory();
  }
  const double set_ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
      (static_cast<double>(state.iterations()) * n);
  SetPerBar(state, n);
  state.counters["floor_ns_per_bar"] = floor_ns;
  state.counters["set_over_floor"] = set_ns / floor_ns;
}
BENCHMARK(BM_WholeSet)->Arg(10000)->Arg(200000)->Unit(benchmark::kMicrosecond);

// A pushed quote changes the last bar; every indicator recomputes from that bar.
void BM_WholeSetLastBarUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto bars = Bars(n);
  auto set = AllIndicators(n);
  for (auto& ind : set) ind->Calc(bars, 0, n);
  int32_t tick = 0;
  for (auto _ : state) {
    bars[n - 1].close = bars[n - 1].open + (++tick & 63);
    bars[n - 1].high = std::max(bars[n - 1].high, bars[n - 1].close);
    for (auto& ind : set) ind->Calc(bars, n - 1, n);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WholeSetLastBarUpdate)->Arg(10000)->Arg(200000);

template <class Indicator>
using Maker = std::unique_ptr<Indicator> (*)(std::string_view);

// The CPU time of this thread: other engineers' builds share the machine.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One indicator timed inside the whole set, as the page computes it after the others. Alone,
// the same bars over and over let the branch predictor learn every move of the prices, which
// hides the cost of a branch on them; beside 21 other loops it cannot.
void BM_OneInSet(benchmark::State& state, std::string_view name) {
  const int n = static_cast<int>(state.range(0));
  const auto bars = Bars(n);
  auto set = AllIndicators(n);
  double total = 0;
  for (auto _ : state) {
    double seconds = 0;
    for (auto& ind : set) {
      if (ind->Name() != name) {
        ind->Calc(bars, 0, n);
        continue;
      }
      const double start = ThreadSeconds();
      ind->Calc(bars, 0, n);
      seconds = ThreadSeconds() - start;
    }
    benchmark::ClobberMemory();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["ns_per_bar"] = total * 1e9 / (static_cast<double>(state.iterations()) * n);
}

// CPU seconds per computation of `names` over `bars`, the best of `rounds` timed runs of `reps`.
// The K-line page sizes the lines, computes every bar and finds the range of the visible ones.
template <class Indicator, class Scale>
double SecondsPerRecompute(Maker<Indicator> make, std::span<const std::string_view> names,
                           const std::vector<KLineRecord>& bars, int reps, int rounds) {
  const int n = static_cast<int>(bars.size());
  std::vector<std::unique_ptr<Indicator>> set;
  for (std::string_view name : names) set.push_back(make(name));
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const double start = ThreadSeconds();
    for (int rep = 0; rep < reps; ++rep) {
      for (auto& ind : set) {
        ind->ResizeLines(n);
        ind->Calc(bars, 0, n);
        Scale scale;
        ind->CalcRange(bars, scale, std::max(0, n - 120), n, true);
      }
      benchmark::ClobberMemory();
    }
    best = std::min(best, (ThreadSeconds() - start) / reps);
  }
  return best;
}

// The engine and the frozen one on the same bars, interleaved round by round so that a load
// from elsewhere on the machine falls on both alike.
void Compare(benchmark::State& state, std::span<const std::string_view> names, int reps) {
  const int n = static_cast<int>(state.range(0));
  const auto bars = Bars(n);
  double engine = 0, frozen = 0;
  for (auto _ : state) {
    engine =
        SecondsPerRecompute<CTechAnalysisObj, ValueScale>(&CreateIndicator, names, bars, reps, 3);
    frozen =
        SecondsPerRecompute<analysis_reference::CTechAnalysisObj, analysis_reference::ValueScale>(
            &analysis_reference::CreateIndicator, names, bars, reps, 3);
    state.SetIterationTime(engine);
  }
  state.counters["ns_per_bar"] = engine * 1e9 / n;
  state.counters["reference_ns_per_bar"] = frozen * 1e9 / n;
  state.counters["speedup"] = frozen / engine;
}

// The whole set of 22, recomputed from bar 0.
void BM_WholeSetVsReference(benchmark::State& state) {
  Compare(state, AllIndicatorNames(), 20);
}
BENCHMARK(BM_WholeSetVsReference)
    ->Arg(10000)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

// The K-line page's panes as it opens: candles with their averages, volume, MACD.
void BM_ThreePaneRecomputeVsReference(benchmark::State& state) {
  static constexpr std::string_view kPanes[] = {"KLINE", "VOL", "MACD"};
  Compare(state, kPanes, 5);
}
BENCHMARK(BM_ThreePaneRecomputeVsReference)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

int RegisterEach() {
  for (std::string_view name : AllIndicatorNames()) {
    benchmark::RegisterBenchmark(("BM_One/" + std::string(name)).c_str(), BM_One, name)
        ->Arg(10000)
        ->Arg(200000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_OneInSet/" + std::string(name)).c_str(), BM_OneInSet, name)
        ->Arg(10000)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_OneVsReference/" + std::string(name)).c_str(),
                                 [name](benchmark::State& state) {
                                   const std::string_view one[] = {name};
                                   Compare(state, one, 20);
                                 })
        ->Arg(10000)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMicrosecond);
  }
  return 0;
}
const int kRegistered = RegisterEach();

}  // namespace
}  // namespace yilan::analysis

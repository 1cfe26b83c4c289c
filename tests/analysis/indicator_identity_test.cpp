// The engine against the frozen copy of it taken before its speed work: every line of every
// indicator, bit for bit, over many kinds of bars and parameters, computed from bar 0, then
// after pushed last bars and appended bars, and the value ranges the pane reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/indicator_factory.h"
#include "reference/indicator_factory.h"

namespace yilan::analysis {
namespace {

namespace frozen = analysis_reference;

struct DataSet {
  std::string name;
  std::vector<KLineRecord> bars;
};

// A random walk with wicks and volumes; `step` sets how far a close moves.
std::vector<KLineRecord> Walk(uint32_t seed, int n, int step, int floor = 1000) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> move(-step, step), wick(0, step), volume(0, 2000000);
  std::vector<KLineRecord> bars;
  bars.reserve(n);
  int32_t close = 20000;
  for (int t = 0; t < n; ++t) {
    const int32_t open = std::max(floor, close + move(rng) / 3);
    close = std::max(floor, close + move(rng));
    bars.push_back({20000101 + t, open, std::max(open, close) + wick(rng),
                    std::max(1, std::min(open, close) - wick(rng)), close, volume(rng),
                    volume(rng)});
  }
  return bars;
}

// Price gaps of ±10 % between stretches, limit moves and bars with high == low.
std::vector<KLineRecord> Gaps(uint32_t seed, int n) {
  std::vector<KLineRecord> bars = Walk(seed, n, 50);
  std::mt19937 rng(seed + 100);
  int64_t shift = 0;
  for (int t = 0; t < n; ++t) {
    if (rng() % 17 == 0) shift += (rng() % 2 ? 2000 : -1500);
    KLineRecord& b = bars[t];
    for (int32_t* f : {&b.open, &b.high, &b.low, &b.close}) {
      *f = static_cast<int32_t>(std::max<int64_t>(1, *f + shift));
    }
    if (rng() % 11 == 0) b.open = b.high = b.low = b.close;
  }
  return bars;
}

// Every field anywhere in int32: the overflow paths of every indicator.
std::vector<KLineRecord> Wild(uint32_t seed, int n) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  std::vector<KLineRecord> bars(n);
  for (KLineRecord& b : bars) {
    b = {20200101, any(rng), any(rng), any(rng), any(rng), any(rng), any(rng)};
    if (rng() % 3 == 0) std::swap(b.high, b.low);
  }
  return bars;
}

// Prices and volumes near the top of int32 that stay sound (low <= close <= high).
std::vector<KLineRecord> High(uint32_t seed, int n) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> price(2000000000, 2147483000), volume(0, INT32_MAX);
  std::vector<KLineRecord> bars(n);
  for (KLineRecord& b : bars) {
    int32_t p[4] = {price(rng), price(rng), price(rng), price(rng)};
    std::sort(p, p + 4);
    b = {20200101, p[1], p[3], p[0], p[2], volume(rng), volume(rng)};
  }
  return bars;
}

// Each bar's low barely dips below the middle of the bar before while its high soars: ratios
// of rises to falls (CR) run to billions, beyond what a line holds, while their averages go on.
std::vector<KLineRecord> OneSided(int n) {
  std::vector<KLineRecord> bars;
  int64_t middle = 100000;
  for (int t = 0; t < n; ++t) {
    const auto low = static_cast<int32_t>(middle - (t % 3 == 0 ? 1 : 0));
    const int32_t high = low + 200000 + (t * 7919) % 1000;
    const int32_t close = low + (high - low) / 2 + t % 50;
    bars.push_back({20200101, low + 10, high, low, close, 1000 + t, 0});
    middle = (int64_t{high} + low) / 2;
  }
  return bars;
}

std::vector<DataSet> DataSets() {
  std::vector<DataSet> sets;
  for (uint32_t seed : {1u, 2u, 3u}) {
    sets.push_back({"walk" + std::to_string(seed), Walk(seed, 1500, 300)});
  }
  sets.push_back({"tiny_steps", Walk(4, 800, 2)});
  sets.push_back({"gaps", Gaps(5, 1200)});
  sets.push_back(
      {"flat", std::vector<KLineRecord>(300, {20240101, 1000, 1000, 1000, 1000, 500, 9})});
  std::vector<KLineRecord> zero_volume = Walk(6, 400, 100);
  for (KLineRecord& b : zero_volume) b.volume = b.amount = 0;
  sets.push_back({"zero_volume", zero_volume});
  std::vector<KLineRecord> some_zero = Walk(7, 600, 100);
  for (size_t t = 0; t < some_zero.size(); t += 3) some_zero[t].volume = 0;
  sets.push_back({"some_zero_volume", some_zero});
  sets.push_back({"floor_touching", Walk(8, 700, 400, 1)});
  for (int n : {1, 2, 3, 5, 8, 13, 25})
    sets.push_back({"short" + std::to_string(n), Walk(9, n, 300)});
  sets.push_back({"wild", Wild(10, 900)});
  sets.push_back({"high", High(11, 700)});
  sets.push_back({"one_sided", OneSided(600)});
  return sets;
}

// The parameter sets each indicator is checked with: its defaults, then these in turn (each
// indicator takes as many values as it has parameters; KLINE and VOL grow to all of them).
const std::vector<std::vector<int32_t>>& ParamSets() {
  static const std::vector<std::vector<int32_t>> kSets = {
      {1, 1, 1, 1, 1},       {2, 3, 4, 5, 6}, {3, 2, 1, 7, 5},   {7, 5, 3, 2, 9},
      {60, 30, 90, 45, 120}, {0, 5, 0, 3, 2}, {250, 1, 33, 2, 4}};
  return kSets;
}

struct Pair {
  std::unique_ptr<CTechAnalysisObj> engine;
  std::unique_ptr<frozen::CTechAnalysisObj> reference;
};

Pair Make(std::string_view name, const std::vector<int32_t>* params) {
  Pair p{CreateIndicator(name), frozen::CreateIndicator(name)};
  if (params) {
    p.engine->ApplyParams(*params);
    p.reference->ApplyParams(*params);
  }
  return p;
}

// Every line at every bar, the range over a few windows and the readouts must agree.
void ExpectSame(const Pair& p, std::span<const KLineRecord> bars, const std::string& where) {
  ASSERT_EQ(p.engine->LineCount(), p.reference->LineCount()) << where;
  ASSERT_EQ(p.engine->BarCount(), p.reference->BarCount()) << where;
  ASSERT_EQ(p.engine->Params(), p.reference->Params()) << where;
  for (int k = 0; k < p.engine->LineCount(); ++k) {
    const auto& a = p.engine->Line(k);
    const auto& b = p.reference->Line(k);
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    ASSERT_TRUE(diff.first == a.end() && diff.second == b.end())
        << where << " line " << k << " bar " << (diff.first - a.begin()) << ": "
        << (diff.first == a.end() ? 0 : *diff.first) << " vs "
        << (diff.second == b.end() ? 0 : *diff.second);
  }
  EXPECT_EQ(p.engine->LookBack(), p.reference->LookBack()) << where;
  const int n = p.engine->BarCount();
  if (n == 0) return;
  ValueScale a;
  frozen::ValueScale b;
  for (int from : {0, n / 2, std::max(0, n - 120)}) {
    p.engine->CalcRange(bars, a, from, n, true);
    p.reference->CalcRange(bars, b, from, n, true);
    EXPECT_EQ(p.engine->Minimum(), p.reference->Minimum()) << where << " range from " << from;
    EXPECT_EQ(p.engine->Maximum(), p.reference->Maximum()) << where << " range from " << from;
    EXPECT_EQ(a.divisor, b.divisor) << where;
    EXPECT_EQ(a.decimals, b.decimals) << where;
  }
  for (int k = 0; k < p.engine->LineCount(); ++k) {
    EXPECT_EQ(p.engine->ReadoutValue(k, n - 1), p.reference->ReadoutValue(k, n - 1)) << where;
  }
}

// Full computation, then the pane's updates: the last bar changed by pushes, bars appended,
// and a recompute from a bar in the middle.
void CheckIndicator(std::string_view name, const std::vector<int32_t>* params,
                    const DataSet& data) {
  const std::string where =
      std::string(name) + " on " + data.name + " params " +
      (params ? std::to_string((*params)[0]) + "," + std::to_string((*params)[1]) + ",..."
              : std::string("default"));
  std::vector<KLineRecord> bars = data.bars;
  const int n = static_cast<int>(bars.size());
  Pair p = Make(name, params);
  const int head = std::max(1, n - 3);
  p.engine->ResizeLines(head);
  p.reference->ResizeLines(head);
  p.engine->Calc(bars, 0, head);
  p.reference->Calc(bars, 0, head);
  ASSERT_NO_FATAL_FAILURE(ExpectSame(p, {bars.data(), static_cast<size_t>(head)}, where));
  // Pushed quotes move the last bar, then new bars arrive one by one.
  for (int end = head; end <= n; ++end) {
    if (end > p.engine->BarCount()) {
      p.engine->ResizeLines(end);
      p.reference->ResizeLines(end);
    }
    for (int push = 0; push < 2; ++push) {
      KLineRecord& last = bars[end - 1];
      last.close = last.close / 2 + last.high / 2 + push;
      last.high = std::max(last.high, last.close);
      last.volume = last.volume / 2 + 1000 * push;
      p.engine->Calc(bars, end - 1, end);
      p.reference->Calc(bars, end - 1, end);
      ASSERT_NO_FATAL_FAILURE(ExpectSame(p, {bars.data(), static_cast<size_t>(end)},
                                         where + " push at " + std::to_string(end)));
    }
  }
  // A change in the middle (older bars fetched, a fill-in) recomputes from there.
  const int middle = n / 2;
  p.engine->Calc(bars, middle, n);
  p.reference->Calc(bars, middle, n);
  ASSERT_NO_FATAL_FAILURE(ExpectSame(p, bars, where + " from the middle"));
}

TEST(IndicatorIdentity, EveryLineMatchesTheFrozenEngine) {
  const std::vector<DataSet> sets = DataSets();
  for (std::string_view name : AllIndicatorNames()) {
    for (const DataSet& data : sets) {
      ASSERT_NO_FATAL_FAILURE(CheckIndicator(name, nullptr, data));
      for (const auto& params : ParamSets()) {
        ASSERT_NO_FATAL_FAILURE(CheckIndicator(name, &params, data));
      }
    }
  }
}

// A long history with the defaults and with short and long windows, computed from bar 0.
TEST(IndicatorIdentity, LongHistoryMatchesTheFrozenEngine) {
  const int n = 200000;
  const std::vector<KLineRecord> bars = Walk(12, n, 300);
  const std::vector<std::vector<int32_t>> params = {{3, 2, 5, 4, 6}, {120, 90, 250, 60, 30}};
  for (std::string_view name : AllIndicatorNames()) {
    for (int set = -1; set < static_cast<int>(params.size()); ++set) {
      Pair p = Make(name, set < 0 ? nullptr : &params[set]);
      p.engine->ResizeLines(n);
      p.reference->ResizeLines(n);
      p.engine->Calc(bars, 0, n);
      p.reference->Calc(bars, 0, n);
      ASSERT_NO_FATAL_FAILURE(
          ExpectSame(p, bars, std::string(name) + " on 200000 bars, set " + std::to_string(set)));
    }
  }
}

}  // namespace
}  // namespace yilan::analysis

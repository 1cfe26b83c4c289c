#include "analysis/tech_analysis_macd.h"

#include <algorithm>

namespace yilan::analysis {
namespace {

// Fixed smoothing constants; only the seeds and the first defined bars follow the parameters.
constexpr double kFastFactor = 0.1538;
constexpr double kSlowFactor = 0.0741;
constexpr double kSignalFactor = 0.2;

}  // namespace

CTechAnalysisMACD::CTechAnalysisMACD() {
  ResetIndicator("MACD", 3, 3, 1);
  params_ = {12, 26, 9};
  line_names_ = "DIF;MACD";
  SetRange(RangeRule::kLines, ValueUnit::kPaneUnit);
}

int32_t CTechAnalysisMACD::LookBack() const {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{params_[1]} + params_[2], INT32_MAX));
}

// Every bar depends on all bars before it; the running averages before the last bar are kept so
// that an update of the last bar continues from them instead of from bar 0.
void CTechAnalysisMACD::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int64_t p0 = params_[0], p1 = params_[1], p2 = params_[2];
  const int64_t signal_start = p1 + p2 - 2;
  int32_t* dif_line = lines_[0].data();
  int32_t* signal_line = lines_[1].data();
  int32_t* bar_line = lines_[2].data();
  // Past every seed bar the three averages only smooth, with no per-bar tests.
  const int64_t steady = std::max({p0, p1, signal_start + 1});
  auto smooth = [&](int t, State& s) {
    const double price = (2.0 * r[t].close + r[t].low + r[t].high) * 0.25;
    s.fast = (price - s.fast) * kFastFactor + s.fast;
    s.slow = (price - s.slow) * kSlowFactor + s.slow;
    const double dif = s.fast - s.slow;
    dif_line[t] = RoundHalfAway(dif);
    s.signal = (dif - s.signal) * kSignalFactor + s.signal;
    signal_line[t] = RoundHalfAway(s.signal);
    bar_line[t] = RoundHalfAway((dif - s.signal) * 2.0);
  };
  State s;
  int t = resume_.Start(first, Epoch(), s);
  for (; t < end && t < steady; ++t) {
    if (t == end - 1) resume_.KeepBeforeLast(s);
    const double price = (2.0 * r[t].close + r[t].low + r[t].high) * 0.25;
    if (t < p0 - 1) {
      s.fast += price;
    } else if (t == p0 - 1) {
      s.fast = (s.fast + price) / static_cast<double>(p0);
    } else {
      s.fast = (price - s.fast) * kFastFactor + s.fast;
    }
    if (t < p1 - 1) {
      s.slow += price;
      dif_line[t] = signal_line[t] = bar_line[t] = kUndefined;
      continue;
    }
    if (t == p1 - 1) {
      s.slow = (s.slow + price) / static_cast<double>(p1);
      const double dif = s.fast - s.slow;
      dif_line[t] = RoundHalfAway(dif);
      signal_line[t] = bar_line[t] = kUndefined;
      s.signal = dif;
      continue;
    }
    s.slow = (price - s.slow) * kSlowFactor + s.slow;
    const double dif = s.fast - s.slow;
    dif_line[t] = RoundHalfAway(dif);
    if (t < signal_start) {
      s.signal += dif;
      signal_line[t] = bar_line[t] = kUndefined;
      continue;
    }
    if (t == signal_start) {
      s.signal = (s.signal + dif) / static_cast<double>(p2);
    } else {
      s.signal = (dif - s.signal) * kSignalFactor + s.signal;
    }
    signal_line[t] = RoundHalfAway(s.signal);
    bar_line[t] = RoundHalfAway((dif - s.signal) * 2.0);
  }
  for (; t < end - 1; ++t) smooth(t, s);
  if (t == end - 1) {
    resume_.KeepBeforeLast(s);
    smooth(t, s);
  }
  resume_.KeepEnd(end, Epoch(), s);
}

}  // namespace yilan::analysis

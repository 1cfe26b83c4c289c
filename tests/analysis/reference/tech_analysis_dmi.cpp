/*
 * Computes DMI in hundredths from each bar's true range and directional movement against the bar
 * before. Calc keeps the last n movements in a ring so that three window sums slide, and forms +DI
 * and -DI as shares of the summed range. DirectionalIndex turns each pair into DX, which ADX
 * averages once and then smooths; ADXR averages each ADX with the one n bars earlier. Bars before
 * first are read back from the lines, so an earlier call must already have filled them.
 */
#include "reference/tech_analysis_dmi.h"

#include <algorithm>
#include <cstdlib>

namespace yilan::analysis_reference {
namespace {

struct Movement {
  int64_t range;  // true range
  int64_t up;
  int64_t down;
};

// Differences of int32 prices are taken in 64 bits: they cannot overflow there.
Movement MovementOf(const KLineRecord& bar, const KLineRecord& prev) {
  const int64_t a = std::llabs(int64_t{bar.high} - prev.close);
  const int64_t b = std::llabs(int64_t{bar.high} - bar.low);
  const int64_t c = std::llabs(int64_t{bar.low} - prev.close);
  Movement m{std::max({a, b, c}), std::max<int64_t>(0, int64_t{bar.high} - prev.high),
             std::max<int64_t>(0, int64_t{prev.low} - bar.low)};
  // Only the larger movement counts: a high up 5 and a low down 3 give up 5 and down 0; equal
  // movements, both zero included, give neither.
  if (m.down < m.up) {
    m.down = 0;
  } else if (m.up < m.down) {
    m.up = 0;
  } else {
    m.up = m.down = 0;
  }
  return m;
}

// DX is |+DI - -DI| / |+DI + -DI| in hundredths, truncated: 3000 and 1000 give 20000000 / 4000 =
// 5000; a zero total gives 0.
int32_t DirectionalIndex(int32_t plus, int32_t minus) {
  const int64_t total = std::llabs(int64_t{plus} + minus);
  if (total == 0) return 0;
  return static_cast<int32_t>((std::llabs(int64_t{plus} - minus) * 10000) / total);
}

}  // namespace

CTechAnalysisDMI::CTechAnalysisDMI() {
  ResetIndicator("DMI", 1, 4, 2);
  params_ = {7};
  line_names_ = "+DI;-DI;ADX;ADXR";
  reference_values_ = {2000, 5000};
  SetRange(RangeRule::kFixed, ValueUnit::kHundredths);
  SetFixedRange();
}

void CTechAnalysisDMI::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  int32_t* plus = lines_[0].data();
  int32_t* minus = lines_[1].data();
  int32_t* adx = lines_[2].data();
  int32_t* adxr = lines_[3].data();
  // The first window needs n movements, each taken against a previous bar, so +DI and -DI start at
  // bar n.
  const int start = std::max(first, n);
  for (int t = first; t < std::min(end, start); ++t) {
    plus[t] = minus[t] = adx[t] = adxr[t] = kUndefined;
  }
  if (start >= end) return;
  // Window sums of integers in double are exact, so they slide.
  ring_.resize(3 * static_cast<size_t>(n));
  double* ring = ring_.data();  // range, up, down of bar k at 3 × ((k - first bar) mod n)
  double sum_range = 0, sum_up = 0, sum_down = 0;
  int slot = 0;
  for (int k = start - n + 1; k <= start; ++k, slot += 3) {
    const Movement m = MovementOf(r[k], r[k - 1]);
    ring[slot] = static_cast<double>(m.range);
    ring[slot + 1] = static_cast<double>(m.up);
    ring[slot + 2] = static_cast<double>(m.down);
    sum_range += ring[slot];
    sum_up += ring[slot + 1];
    sum_down += ring[slot + 2];
  }
  slot = 0;  // the oldest bar of the window
  const int64_t n2 = 2 * int64_t{n}, n3 = 3 * int64_t{n};
  for (int t = start; t < end; ++t) {
    if (t > start) {
      const Movement in = MovementOf(r[t], r[t - 1]);
      const double range = static_cast<double>(in.range);
      const double up = static_cast<double>(in.up);
      const double down = static_cast<double>(in.down);
      sum_range += range - ring[slot];
      sum_up += up - ring[slot + 1];
      sum_down += down - ring[slot + 2];
      ring[slot] = range;
      ring[slot + 1] = up;
      ring[slot + 2] = down;
      slot += 3;
      if (slot == 3 * n) slot = 0;
    }
    if (sum_range != 0) {
      // Example: an up sum of 30 over a range sum of 120 gives 2500, that is 25.00.
      plus[t] = Truncate(1.0 / sum_range * sum_up * 10000.0);
      minus[t] = Truncate(1.0 / sum_range * sum_down * 10000.0);
    } else {
      plus[t] = minus[t] = 0;
    }
    // DX is first known at bar n, so the first ADX, at 2n, averages the DX of bars n + 1 to 2n.
    // Later bars use (n - 1) × the previous ADX plus DX, over n.
    if (t < n2) {
      adx[t] = kUndefined;
    } else if (t == n2) {
      double sum = 0;
      for (int k = t - n + 1; k <= t; ++k) sum += DirectionalIndex(plus[k], minus[k]);
      adx[t] = Truncate(sum / n);
    } else {
      adx[t] = Truncate(
          (static_cast<double>(n - 1) * adx[t - 1] + DirectionalIndex(plus[t], minus[t])) / n);
    }
    // ADXR needs the ADX of bar t - n, which is first defined at 2n, so ADXR starts at 3n.
    adxr[t] = t < n3 ? kUndefined : Truncate((adx[t - n] + adx[t]) * 0.5);
  }
}

}  // namespace yilan::analysis_reference

#include "analysis/tech_analysis_dmi.h"

#include <algorithm>
#include <cstdlib>

namespace yilan::analysis {
namespace {

struct Movement {
  int64_t range;  // true range
  int64_t up;
  int64_t down;
};

// Differences of int32 prices are taken in 64 bits: they cannot overflow there.
[[gnu::always_inline]] inline Movement MovementOf(const KLineRecord& bar, const KLineRecord& prev) {
  const int64_t a = std::llabs(int64_t{bar.high} - prev.close);
  const int64_t b = std::llabs(int64_t{bar.high} - bar.low);
  const int64_t c = std::llabs(int64_t{bar.low} - prev.close);
  const int64_t up = std::max<int64_t>(0, int64_t{bar.high} - prev.high);
  const int64_t down = std::max<int64_t>(0, int64_t{prev.low} - bar.low);
  // Only the larger move counts, neither when they tie; selects, not branches: which one is
  // larger changes from bar to bar.
  return {std::max({a, b, c}), down < up ? up : 0, up < down ? down : 0};
}

int32_t DirectionalIndex(int32_t plus, int32_t minus) {
  const int64_t total = std::llabs(int64_t{plus} + minus);
  if (total == 0) return 0;
  // Below 2^46 over at most 2^32: within the exact range of WholeQuotient.
  return static_cast<int32_t>(
      WholeQuotient(std::llabs(int64_t{plus} - minus) * 10000, static_cast<double>(total)));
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
  // ADX chains from bar to bar: the previous value stays in a register rather than making a
  // round trip through the line. Below 2^21 bars (n - 1) × ADX + DI is a whole number under
  // 2^52, exact in double, and the truncated double quotient of such a number by n is its
  // integer quotient; the integer form keeps the int/double conversions off the chain.
  const bool whole = n < (1 << 21);
  const double keep = static_cast<double>(n - 1);
  int32_t adx_prev = start > 0 ? adx[start - 1] : 0;
  // Past bar 3n every line is defined and ADX only smooths: those bars run without the tests
  // of the first ones.
  const int64_t steady = std::max<int64_t>(start + 1, n3 + 1);
  int t = start;
  for (; t < end && (t < steady || !whole); ++t) {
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
      plus[t] = Truncate(1.0 / sum_range * sum_up * 10000.0);
      minus[t] = Truncate(1.0 / sum_range * sum_down * 10000.0);
    } else {
      plus[t] = minus[t] = 0;
    }
    if (t < n2) {
      adx[t] = kUndefined;
    } else if (t == n2) {
      double sum = 0;
      for (int k = t - n + 1; k <= t; ++k) sum += DirectionalIndex(plus[k], minus[k]);
      adx[t] = Truncate(sum / n);
    } else if (whole) {
      adx[t] = static_cast<int32_t>(
          ((n - 1) * int64_t{adx_prev} + DirectionalIndex(plus[t], minus[t])) / n);
    } else {
      adx[t] = Truncate((keep * adx_prev + DirectionalIndex(plus[t], minus[t])) / n);
    }
    adx_prev = adx[t];
    adxr[t] = t < n3 ? kUndefined : Truncate((adx[t - n] + adx[t]) * 0.5);
  }
  constexpr uint32_t kSmallIndex = 1u << 14;
  // ceil(2^64 / n) for n >= 2; unused for n = 1.
  const uint64_t reciprocal = n > 1 ? ~uint64_t{0} / static_cast<uint64_t>(n) + 1 : 0;
  for (; t < end; ++t) {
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
    int32_t p = 0, m = 0;
    if (sum_range != 0) {
      const double per_range = 1.0 / sum_range;
      p = Truncate(per_range * sum_up * 10000.0);
      m = Truncate(per_range * sum_down * 10000.0);
    }
    plus[t] = p;
    minus[t] = m;
    const int32_t index = DirectionalIndex(p, m);
    const int64_t numerator = (n - 1) * int64_t{adx_prev} + index;
    int32_t a;
    if (static_cast<uint32_t>(adx_prev | index) < kSmallIndex && n > 1) [[likely]] {
      // The usual case, both within [0, 2^14): the numerator is below n × 2^14, and its
      // product with n below 2^64, so the high half of numerator × ceil(2^64 / n) is the
      // quotient. A multiplication instead of a division on the chain from bar to bar.
      a = static_cast<int32_t>(
          (static_cast<unsigned __int128>(static_cast<uint64_t>(numerator)) * reciprocal) >> 64);
    } else {
      a = static_cast<int32_t>(numerator / n);
    }
    adx[t] = a;
    adxr[t] = Truncate((adx[t - n] + a) * 0.5);
    adx_prev = a;
  }
}

}  // namespace yilan::analysis

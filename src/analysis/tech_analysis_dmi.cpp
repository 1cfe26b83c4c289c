#include "analysis/tech_analysis_dmi.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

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
  // Only the larger move counts, neither when they tie; masks, not selects (which the compiler
  // makes branches of): which one is larger changes from bar to bar.
  return {std::max({a, b, c}), up & Mask(down < up), down & Mask(up < down)};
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
  // Runs of bars in two passes: the directional lines and each bar's index first (two bars per
  // division), then ADX, whose chain from bar to bar then overlaps with far more bars of the
  // first pass than in one loop.
  constexpr int kRun = 256;
  int32_t run_index[kRun];
  auto slide = [&](int k) __attribute__((always_inline)) {
    const Movement in = MovementOf(r[k], r[k - 1]);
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
  };
  // A sum of ranges of 0 gives quotients that are not used.
  auto directional = [&](int k, bool defined, double p_quotient, double m_quotient)
      __attribute__((always_inline)) {
    int32_t p = 0, m = 0;
    if (defined) {
      p = Truncate(p_quotient);
      m = Truncate(m_quotient);
    }
    plus[k] = p;
    minus[k] = m;
  };
  while (t < end) {
    const int to = std::min(end, t + kRun);
    int k = t;
    for (; k + 2 <= to; k += 2) {
      slide(k);
      const double range0 = sum_range, up0 = sum_up, down0 = sum_down;
      slide(k + 1);
      const DoublePair per_range = 1.0 / DoublePair{range0, sum_range};
      const DoublePair p_quotient = per_range * DoublePair{up0, sum_up} * 10000.0;
      const DoublePair m_quotient = per_range * DoublePair{down0, sum_down} * 10000.0;
      directional(k, range0 != 0, p_quotient[0], m_quotient[0]);
      directional(k + 1, sum_range != 0, p_quotient[1], m_quotient[1]);
    }
    if (k < to) {
      slide(k);
      const double per_range = 1.0 / sum_range;
      directional(k, sum_range != 0, per_range * sum_up * 10000.0, per_range * sum_down * 10000.0);
      run_index[k - t] = DirectionalIndex(plus[k], minus[k]);
    }
    // The index of each bar from its lines, two bars per division, apart from the divisions of
    // the lines: each pass then keeps more bars in flight. A total of 0 gives a quotient that is
    // not used.
    const int pairs_end = t + ((to - t) & ~1);  // an odd last bar has its index already
    for (k = t; k < pairs_end; k += 2) {
      const int64_t p0 = plus[k], m0 = minus[k], p1 = plus[k + 1], m1 = minus[k + 1];
      const int64_t total0 = std::llabs(p0 + m0), total1 = std::llabs(p1 + m1);
      const DoublePair index = DoublePair{static_cast<double>(std::llabs(p0 - m0) * 10000),
                                          static_cast<double>(std::llabs(p1 - m1) * 10000)} /
                               DoublePair{static_cast<double>(total0), static_cast<double>(total1)};
      run_index[k - t] = total0 == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(index[0]));
      run_index[k + 1 - t] = total1 == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(index[1]));
    }
    for (k = t; k < to; ++k) {
      const int32_t index = run_index[k - t];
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
      adx[k] = a;
      adxr[k] = Truncate((adx[k - n] + a) * 0.5);
      adx_prev = a;
    }
    t = to;
  }
}

}  // namespace yilan::analysis

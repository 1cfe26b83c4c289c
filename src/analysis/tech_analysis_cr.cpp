#include "analysis/tech_analysis_cr.h"

#include <algorithm>

namespace yilan::analysis {
namespace {

// Below 2^40 in magnitude: with a period below 2^11 an average's numerator stays below 2^52.
bool Small(int64_t v) {
  constexpr int64_t kSmall = int64_t{1} << 40;
  return v < kSmall && v > -kSmall;
}

// Below 2^34 in magnitude: a dividend ShortDivisor takes.
bool Short(int64_t v) {
  constexpr int64_t kShort = int64_t{1} << 34;
  return static_cast<uint64_t>(v + (kShort - 1)) < static_cast<uint64_t>(2 * kShort - 1);
}

}  // namespace

CTechAnalysisCR::CTechAnalysisCR() {
  ResetIndicator("CR", 5, 5, 0);
  params_ = {26, 10, 20, 40, 62};
  line_names_ = "CR;A;B;C;D";
  SetRange(RangeRule::kLines, ValueUnit::kHundredths);
}

// CR itself is computed per window, but its averages run from the first CR bar on. CR can leave
// the int32 range (a window whose lows barely dip below the middle gives a huge ratio): the
// line then holds the undefined value while the averages go on with the whole value, kept in 64
// bits and mixed in 128 bits, and come back as soon as they fit again.
void CTechAnalysisCR::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  State s;
  const int start = resume_.Start(first, Epoch(), s);
  double up = 0, down = 0;
  bool window_ready = false;
  auto up_down = [&](int k, int64_t& u, int64_t& d) {
    const int64_t mid = (int64_t{r[k - 1].high} + r[k - 1].low) / 2;
    u = std::max<int64_t>(0, r[k].high - mid);
    d = std::max<int64_t>(0, mid - r[k].low);
  };
  // The window's rises and falls, oldest at `slot`, so that each bar's are worked out once.
  ring_.resize(2 * static_cast<size_t>(n));
  int64_t* ring = ring_.data();
  int slot = 0;
  int32_t* cr_line = lines_[0].data();
  int32_t* average_line[4];
  int64_t period[4], seed_bar[4];
  double next_period[4];
  for (int j = 0; j < 4; ++j) {
    average_line[j] = lines_[j + 1].data();
    period[j] = params_[j + 1];
    seed_bar[j] = period[j] + n - 1;
    next_period[j] = static_cast<double>(period[j] + 1);
  }
  const int64_t last_seed = std::max({seed_bar[0], seed_bar[1], seed_bar[2], seed_bar[3]});
  const bool quick_window = n < (1 << 19);
  const bool quick_periods = std::max({period[0], period[1], period[2], period[3]}) < (1 << 11);
  const ShortDivisor divisor[4] = {ShortDivisor(period[0] + 1), ShortDivisor(period[1] + 1),
                                   ShortDivisor(period[2] + 1), ShortDivisor(period[3] + 1)};
  const bool short_divisors =
      divisor[0].Usable() && divisor[1].Usable() && divisor[2].Usable() && divisor[3].Usable();
  const DoublePair next_period01 = {next_period[0], next_period[1]};
  const DoublePair next_period23 = {next_period[2], next_period[3]};
  // The four averages of bar t from its CR.
  auto averages = [&](int t, int64_t cr) __attribute__((always_inline)) {
    if (t > last_seed && quick_periods && Small(cr) && Small(s.average[0]) && Small(s.average[1]) &&
        Small(s.average[2]) && Small(s.average[3])) {
      // Every average smooths and every numerator is a whole number below 2^52: the four
      // quotients of WholeQuotient in two vector divisions.
      int64_t a[4];
      for (int j = 0; j < 4; ++j) a[j] = 2 * cr + (period[j] - 1) * s.average[j];
      if (short_divisors && Short(a[0]) && Short(a[1]) && Short(a[2]) && Short(a[3])) {
        // The usual sizes: multiplications instead of divisions on the four chains.
        for (int j = 0; j < 4; ++j) {
          s.average[j] = divisor[j].Divide(a[j]);
          average_line[j][t] = Narrow(s.average[j]);
        }
        return;
      }
      const DoublePair q01 =
          DoublePair{static_cast<double>(a[0]), static_cast<double>(a[1])} / next_period01;
      const DoublePair q23 =
          DoublePair{static_cast<double>(a[2]), static_cast<double>(a[3])} / next_period23;
      s.average[0] = static_cast<int64_t>(q01[0]);
      s.average[1] = static_cast<int64_t>(q01[1]);
      s.average[2] = static_cast<int64_t>(q23[0]);
      s.average[3] = static_cast<int64_t>(q23[1]);
      for (int j = 0; j < 4; ++j) average_line[j][t] = Narrow(s.average[j]);
      return;
    }
    for (int j = 0; j < 4; ++j) {
      const int64_t m = period[j];
      int32_t& out = average_line[j][t];
      if (t < seed_bar[j]) {
        out = kUndefined;
        continue;
      }
      if (t == seed_bar[j]) {
        s.average[j] = TruncateWide(s.cr_sum / static_cast<double>(m));
      } else {
        constexpr int64_t kSmall = int64_t{1} << 40;
        const bool small =
            cr < kSmall && cr > -kSmall && s.average[j] < kSmall && s.average[j] > -kSmall;
        if (small && m < (1 << 11)) {
          // Below 2^52: within the exact range of WholeQuotient.
          s.average[j] = WholeQuotient(2 * cr + (m - 1) * s.average[j], next_period[j]);
        } else if (small && m < (1 << 20)) {
          s.average[j] = (2 * cr + (m - 1) * s.average[j]) / (m + 1);  // stays below 2^61
        } else {
          s.average[j] = static_cast<int64_t>(
              (2 * static_cast<__int128>(cr) + static_cast<__int128>(m - 1) * s.average[j]) /
              (m + 1));
        }
      }
      out = Narrow(s.average[j]);
    }
  };
  // Past the seeds, with the window filled, a run of bars is taken in two passes: CR of each bar
  // first, then the averages. Apart, the division of each bar's CR and the chains of the
  // averages overlap over many more bars than in one loop.
  constexpr int kRun = 256;
  int64_t run_cr[kRun];
  for (int t = start; t < end;) {
    if (window_ready && quick_window && t > last_seed && t < end - 1) {
      const int to = std::min(end - 1, t + kRun);
      // Each rise and fall is below 2^33 and the window shorter than 2^19 bars: the sums are
      // whole numbers below 2^52, which the sums in double hold exactly, in whatever order.
      int64_t up_sum = static_cast<int64_t>(up), down_sum = static_cast<int64_t>(down);
      auto slide = [&](int k) __attribute__((always_inline)) {
        int64_t u, d;
        up_down(k, u, d);
        up_sum += u - ring[slot];
        down_sum += d - ring[slot + 1];
        ring[slot] = u;
        ring[slot + 1] = d;
        slot += 2;
        if (slot == 2 * n) slot = 0;
      };
      auto keep = [&](int k, double quotient, bool defined) __attribute__((always_inline)) {
        const int64_t cr = defined ? TruncateWide(quotient) : 0;
        cr_line[k] = Narrow(cr);
        s.cr_sum += static_cast<double>(cr);
        run_cr[k - t] = cr;
      };
      int k = t;
      for (; k + 2 <= to; k += 2) {
        // Two bars per division; a zero sum of falls gives a quotient that is not used.
        slide(k);
        const double up0 = static_cast<double>(up_sum), down0 = static_cast<double>(down_sum);
        slide(k + 1);
        const double up1 = static_cast<double>(up_sum), down1 = static_cast<double>(down_sum);
        const DoublePair q = DoublePair{up0, up1} / DoublePair{down0, down1} * 10000.0;
        keep(k, q[0], down0 != 0);
        keep(k + 1, q[1], down1 != 0);
      }
      if (k < to) {
        slide(k);
        keep(k, static_cast<double>(up_sum) / static_cast<double>(down_sum) * 10000.0,
             down_sum != 0);
      }
      up = static_cast<double>(up_sum);
      down = static_cast<double>(down_sum);
      if (quick_periods && short_divisors) {
        // The averages kept in registers; one test of all five values for the size that keeps
        // every numerator exact, one of all four numerators for the multiplications. A bar
        // outside them goes the general way.
        int64_t avg[4] = {s.average[0], s.average[1], s.average[2], s.average[3]};
        constexpr uint64_t kHalfSmall = uint64_t{1} << 39, kHalfShort = uint64_t{1} << 33;
        for (k = t; k < to; ++k) {
          const int64_t cr = run_cr[k - t];
          const uint64_t small = (static_cast<uint64_t>(cr) + kHalfSmall) |
                                 (static_cast<uint64_t>(avg[0]) + kHalfSmall) |
                                 (static_cast<uint64_t>(avg[1]) + kHalfSmall) |
                                 (static_cast<uint64_t>(avg[2]) + kHalfSmall) |
                                 (static_cast<uint64_t>(avg[3]) + kHalfSmall);
          int64_t a[4];
          for (int j = 0; j < 4; ++j) a[j] = 2 * cr + (period[j] - 1) * avg[j];
          const uint64_t short_numerators = (static_cast<uint64_t>(a[0]) + kHalfShort) |
                                            (static_cast<uint64_t>(a[1]) + kHalfShort) |
                                            (static_cast<uint64_t>(a[2]) + kHalfShort) |
                                            (static_cast<uint64_t>(a[3]) + kHalfShort);
          if (small < 2 * kHalfSmall && short_numerators < 2 * kHalfShort) [[likely]] {
            for (int j = 0; j < 4; ++j) {
              avg[j] = divisor[j].Divide(a[j]);
              average_line[j][k] = Narrow(avg[j]);
            }
          } else {
            for (int j = 0; j < 4; ++j) s.average[j] = avg[j];
            averages(k, cr);
            for (int j = 0; j < 4; ++j) avg[j] = s.average[j];
          }
        }
        for (int j = 0; j < 4; ++j) s.average[j] = avg[j];
      } else {
        for (k = t; k < to; ++k) averages(k, run_cr[k - t]);
      }
      t = to;
      continue;
    }
    if (t == end - 1) resume_.KeepBeforeLast(s);
    if (t < n) {
      cr_line[t] = kUndefined;
      for (int j = 0; j < 4; ++j) average_line[j][t] = kUndefined;
      ++t;
      continue;
    }
    int64_t u, d;
    if (!window_ready) {
      up = down = 0;
      for (int k = t - n + 1, i = 0; k <= t; ++k, i += 2) {
        up_down(k, u, d);
        ring[i] = u;
        ring[i + 1] = d;
        up += static_cast<double>(u);
        down += static_cast<double>(d);
      }
      slot = 0;
      window_ready = true;
    } else {
      up_down(t, u, d);
      up += static_cast<double>(u);
      down += static_cast<double>(d);
      up -= static_cast<double>(ring[slot]);
      down -= static_cast<double>(ring[slot + 1]);
      ring[slot] = u;
      ring[slot + 1] = d;
      slot += 2;
      if (slot == 2 * n) slot = 0;
    }
    const int64_t cr = down != 0 ? TruncateWide(up / down * 10000.0) : 0;
    cr_line[t] = Narrow(cr);
    s.cr_sum += static_cast<double>(cr);
    averages(t, cr);
    ++t;
  }
  resume_.KeepEnd(end, Epoch(), s);
}

}  // namespace yilan::analysis

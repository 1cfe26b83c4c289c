#include "reference/tech_analysis_cr.h"

#include <algorithm>

namespace yilan::analysis_reference {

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
  auto up_down = [&](int k, double& u, double& d) {
    const int64_t mid = (int64_t{r[k - 1].high} + r[k - 1].low) / 2;
    u = static_cast<double>(std::max<int64_t>(0, r[k].high - mid));
    d = static_cast<double>(std::max<int64_t>(0, mid - r[k].low));
  };
  // The window's rises and falls, oldest at `slot`, so that each bar's are worked out once.
  ring_.resize(2 * static_cast<size_t>(n));
  double* ring = ring_.data();
  int slot = 0;
  int32_t* cr_line = lines_[0].data();
  int32_t* average_line[4];
  int64_t period[4], seed_bar[4];
  for (int j = 0; j < 4; ++j) {
    average_line[j] = lines_[j + 1].data();
    period[j] = params_[j + 1];
    seed_bar[j] = period[j] + n - 1;
  }
  for (int t = start; t < end; ++t) {
    if (t == end - 1) resume_.KeepBeforeLast(s);
    if (t < n) {
      cr_line[t] = kUndefined;
      for (int j = 0; j < 4; ++j) average_line[j][t] = kUndefined;
      continue;
    }
    double u, d;
    if (!window_ready) {
      up = down = 0;
      for (int k = t - n + 1, i = 0; k <= t; ++k, i += 2) {
        up_down(k, u, d);
        ring[i] = u;
        ring[i + 1] = d;
        up += u;
        down += d;
      }
      slot = 0;
      window_ready = true;
    } else {
      up_down(t, u, d);
      up += u;
      down += d;
      up -= ring[slot];
      down -= ring[slot + 1];
      ring[slot] = u;
      ring[slot + 1] = d;
      slot += 2;
      if (slot == 2 * n) slot = 0;
    }
    const int64_t cr = down != 0 ? TruncateWide(up / down * 10000.0) : 0;
    cr_line[t] = Narrow(cr);
    s.cr_sum += static_cast<double>(cr);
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
        if (m < (1 << 20) && cr < kSmall && cr > -kSmall && s.average[j] < kSmall &&
            s.average[j] > -kSmall) {
          s.average[j] = (2 * cr + (m - 1) * s.average[j]) / (m + 1);  // stays below 2^61
        } else {
          s.average[j] = static_cast<int64_t>(
              (2 * static_cast<__int128>(cr) + static_cast<__int128>(m - 1) * s.average[j]) /
              (m + 1));
        }
      }
      out = Narrow(s.average[j]);
    }
  }
  resume_.KeepEnd(end, Epoch(), s);
}

}  // namespace yilan::analysis_reference

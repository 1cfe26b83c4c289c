#include "analysis/tech_analysis_cr.h"

#include <algorithm>

namespace yilan::analysis {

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
  for (int t = start; t < end; ++t) {
    if (t == end - 1) resume_.KeepBeforeLast(s);
    if (t < n) {
      for (auto& line : lines_) line[t] = kUndefined;
      continue;
    }
    double u, d;
    if (!window_ready) {
      up = down = 0;
      for (int k = t - n + 1; k <= t; ++k) {
        up_down(k, u, d);
        up += u;
        down += d;
      }
      window_ready = true;
    } else {
      up_down(t, u, d);
      up += u;
      down += d;
      up_down(t - n, u, d);
      up -= u;
      down -= d;
    }
    const int64_t cr = down != 0 ? TruncateWide(up / down * 10000.0) : 0;
    lines_[0][t] = Narrow(cr);
    s.cr_sum += static_cast<double>(cr);
    for (int j = 0; j < 4; ++j) {
      const int64_t m = params_[j + 1];
      const int64_t seed_bar = m + n - 1;
      int32_t& out = lines_[j + 1][t];
      if (t < seed_bar) {
        out = kUndefined;
        continue;
      }
      if (t == seed_bar) {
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

}  // namespace yilan::analysis

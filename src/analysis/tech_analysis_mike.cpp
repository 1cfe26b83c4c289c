#include "analysis/tech_analysis_mike.h"

#include <algorithm>

#include "analysis/window_extremes.h"

namespace yilan::analysis {

CTechAnalysisMIKE::CTechAnalysisMIKE() {
  ResetIndicator("MIKE", 1, 7, 0);
  axis_options_ = kAxisNone;
  params_ = {25};
  line_names_ = "MIKE";
  SetRange(RangeRule::kNone, ValueUnit::kPaneUnit);
}

void CTechAnalysisMIKE::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  const int start = std::max(first, n);
  for (int t = first; t < std::min(end, start); ++t) {
    for (auto& line : lines_) line[t] = 0;  // zeros, not the undefined value
  }
  if (start >= end) return;
  // The sum of n typical prices and the products with n leave int32 for long periods or high
  // prices; they are formed in 64 and 128 bits, and a level no int32 holds is undefined.
  auto typical = [&](int k) { return (int64_t{r[k].low} + r[k].high + r[k].close) / 3; };
  int64_t sum = 0;
  for (int k = start - n; k < start; ++k) sum += typical(k);
  using Wide = __int128;
  const Wide w = n;
  for (int t = start; t < end; ++t) {
    if (t > start) sum += typical(t - 1) - typical(t - n - 1);
    const Extremes e = ExtremesOf(r, t - n, t - 1);
    if (n < (1 << 20)) {
      // Below 2^20 bars every product stays under 2^53: 64 bits suffice and are much faster.
      const int64_t hh = e.highest, ll = e.lowest, s = sum, w64 = n;
      const int64_t levels[6] = {
          (2 * s - w64 * ll) / w64, (s + (hh - ll) * w64) / w64, ((2 * hh - ll) * w64) / w64,
          (2 * s - hh * w64) / w64, (s + (ll - hh) * w64) / w64, ((2 * ll - hh) * w64) / w64,
      };
      for (int k = 0; k < 6; ++k) lines_[k][t] = Narrow(levels[k]);
    } else {
      const Wide hh = e.highest, ll = e.lowest, s = sum;
      const Wide levels[6] = {
          (2 * s - w * ll) / w, (s + (hh - ll) * w) / w, ((2 * hh - ll) * w) / w,
          (2 * s - hh * w) / w, (s + (ll - hh) * w) / w, ((2 * ll - hh) * w) / w,
      };
      for (int k = 0; k < 6; ++k) {
        // Every level lies within a few widths of the prices, so it fits in 64 bits.
        lines_[k][t] = Narrow(static_cast<int64_t>(levels[k]));
      }
    }
    lines_[6][t] = r[t].close;
  }
}

}  // namespace yilan::analysis

#include "analysis/tech_analysis_vr.h"

#include <algorithm>

namespace yilan::analysis {

CTechAnalysisVR::CTechAnalysisVR() {
  ResetIndicator("VR", 1, 1, 0);
  params_ = {24};
  line_names_ = "VR";
  SetRange(RangeRule::kLines, ValueUnit::kHundredths);
}

void CTechAnalysisVR::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  int32_t* vr = lines_[0].data();
  const int start = std::max(first, n);
  for (int t = first; t < std::min(end, start); ++t) vr[t] = kUndefined;
  if (start >= end) return;
  if (n < (1 << 21)) {
    // Below 2^21 bars every sum (a window and one more volume) stays under 2^53: the sums in
    // double are exact, so 64-bit sums give them exactly. Each volume is added to all three
    // sums, masked to 0 where it does not belong, since the close's move is unpredictable.
    const auto share = [&](int k, int64_t& up, int64_t& down, int64_t& flat) {
      const int64_t v = r[k].volume;
      const int64_t rise = Mask(r[k].close > r[k - 1].close);
      const int64_t fall = Mask(r[k].close < r[k - 1].close);
      up = v & rise;
      down = v & fall;
      flat = v & ~(rise | fall);
    };
    int64_t up = 0, down = 0, flat = 0, u, d, f;
    for (int k = start - n + 1; k <= start; ++k) {
      share(k, u, d, f);
      up += u;
      down += d;
      flat += f;
    }
    for (int t = start; t < end; ++t) {
      if (t > start) {
        share(t, u, d, f);
        up += u;
        down += d;
        flat += f;
        share(t - n, u, d, f);
        up -= u;
        down -= d;
        flat -= f;
      }
      const double half_flat = static_cast<double>(flat) * 0.5;
      const double q = half_flat + static_cast<double>(down);
      vr[t] = q != 0 ? Truncate((half_flat + static_cast<double>(up)) * 10000.0 / q) : 0;
    }
    return;
  }
  // Volumes are whole numbers: the three sums in double are exact and slide.
  double sums[3] = {0, 0, 0};  // up, down, flat
  auto add = [&](int k, double sign) {
    const int kind = r[k].close > r[k - 1].close ? 0 : r[k].close < r[k - 1].close ? 1 : 2;
    sums[kind] += sign * r[k].volume;
  };
  for (int k = start - n + 1; k <= start; ++k) add(k, 1.0);
  for (int t = start; t < end; ++t) {
    if (t > start) {
      add(t, 1.0);
      add(t - n, -1.0);
    }
    const double q = sums[2] * 0.5 + sums[1];
    vr[t] = q != 0 ? Truncate((sums[2] * 0.5 + sums[0]) * 10000.0 / q) : 0;
  }
}

}  // namespace yilan::analysis

/*
 * Computes VR. Each bar from n on sorts the last n volumes by whether the close rose, fell or held
 * against the bar before. It then divides the rises plus half the flat volume by the falls plus
 * that half.
 */
#include "reference/tech_analysis_vr.h"

#include <algorithm>

namespace yilan::analysis_reference {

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
  // Every window bar reads its previous close, so the first full window ends at bar n and earlier
  // bars stay undefined.
  const int start = std::max(first, n);
  for (int t = first; t < std::min(end, start); ++t) vr[t] = kUndefined;
  if (start >= end) return;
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
    // Up 300, down 100 and flat 200 give 400 × 10000 / 200 = 20000; a zero divisor gives 0.
    vr[t] = q != 0 ? Truncate((sums[2] * 0.5 + sums[0]) * 10000.0 / q) : 0;
  }
}

}  // namespace yilan::analysis_reference

#include "analysis/tech_analysis_kdj.h"

#include "analysis/window_extremes.h"

namespace yilan::analysis {

CTechAnalysisKDJ::CTechAnalysisKDJ() {
  ResetIndicator("KDJ", 1, 3, 3);
  params_ = {9};
  line_names_ = "K;D;J";
  reference_values_ = {2000, 5000, 8000};
  SetRange(RangeRule::kFixed, ValueUnit::kHundredths);
  SetFixedRange();
}

void CTechAnalysisKDJ::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  int32_t* k_line = lines_[0].data();
  int32_t* d_line = lines_[1].data();
  int32_t* j_line = lines_[2].data();
  for (int t = first; t < end; ++t) {
    if (t < n - 1) {
      k_line[t] = d_line[t] = j_line[t] = kUndefined;
      continue;
    }
    if (t == n - 1) {
      k_line[t] = d_line[t] = j_line[t] = 5000;
      continue;
    }
    const Extremes e = ExtremesOf(r, t - n + 1, t);
    const int64_t range = int64_t{e.highest} - e.lowest;
    // The close lies between the lowest low and the highest high on sound bars; a close
    // outside them (or a previous value that was undefined) can give a value no int32 holds.
    const int64_t rsv = range == 0
                            ? 0
                            : TruncateWide(static_cast<double>(int64_t{r[t].close} - e.lowest) *
                                           10000.0 / static_cast<double>(range));
    const int64_t k = (rsv + 2 * int64_t{k_line[t - 1]}) / 3;
    const int64_t d = (k + 2 * int64_t{d_line[t - 1]}) / 3;
    k_line[t] = Narrow(k);
    d_line[t] = Narrow(d);
    j_line[t] = Narrow(3 * k - 2 * d);
  }
}

}  // namespace yilan::analysis

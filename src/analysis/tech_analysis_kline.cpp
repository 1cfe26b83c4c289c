#include "analysis/tech_analysis_kline.h"

#include <algorithm>

namespace yilan::analysis {

CTechAnalysisKLine::CTechAnalysisKLine() {
  ResetIndicator("KLINE", 3, 3, 0);
  axis_options_ = 27;
  grid_rows_ = 3;
  params_ = {5, 10, 20};
  line_names_ = "5PMA;10PMA;20PMA";
  for (int k = 0; k < LineCount(); ++k) line_colours_[k] = kFirstLineColour + 1 + k;
  SetRange(RangeRule::kPrice, ValueUnit::kPaneUnit);
}

void CTechAnalysisKLine::ApplyParams(std::span<const int32_t> values) {
  ApplyAverageParams(values, true);
}

void CTechAnalysisKLine::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, false)) return;
  const KLineRecord* r = records.data();
  const int lines = std::min(LineCount(), ParamCount());
  for (int k = 0; k < lines; ++k) {
    int32_t* line = lines_[k].data();
    const int n = params_[k];
    if (n < 1) {
      std::fill(line + first, line + end, kUndefined);
      continue;
    }
    const int start = std::max(first, n - 1);
    for (int t = first; t < std::min(end, start); ++t) line[t] = kUndefined;
    if (start >= end) continue;
    // The sum of n int32 closes can leave int32 (long periods, high prices); the average of
    // int32 values always fits, so the sum is kept in 64 bits.
    int64_t sum = 0;
    for (int t = start - n + 1; t <= start; ++t) sum += r[t].close;
    line[start] = static_cast<int32_t>(sum / n);
    for (int t = start + 1; t < end; ++t) {
      sum += r[t].close - int64_t{r[t - n].close};
      line[t] = static_cast<int32_t>(sum / n);
    }
  }
}

}  // namespace yilan::analysis

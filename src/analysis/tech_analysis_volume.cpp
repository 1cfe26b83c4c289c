#include "analysis/tech_analysis_volume.h"

#include <algorithm>

namespace yilan::analysis {

CTechAnalysisVolume::CTechAnalysisVolume() {
  ResetIndicator("VOL", 2, 2, 0);
  axis_options_ = 18;
  grid_rows_ = 3;
  params_ = {5, 10};
  line_names_ = "5PMA;10PMA";
  for (int k = 0; k < LineCount(); ++k) line_colours_[k] = kFirstLineColour + 1 + k;
  SetRange(RangeRule::kVolume, ValueUnit::kPaneUnit);
}

void CTechAnalysisVolume::ApplyParams(std::span<const int32_t> values) {
  ApplyAverageParams(values, false);
}

void CTechAnalysisVolume::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, false)) return;
  const KLineRecord* r = records.data();
  const int lines = std::min(LineCount(), ParamCount());
  for (int k = 0; k < lines; ++k) {
    int32_t* line = lines_[k].data();
    const int n = params_[k];
    if (n < 1) continue;  // the dialog never stores such a period; the line keeps its values
    const int start = std::max(first, n - 1);
    for (int t = first; t < std::min(end, start); ++t) line[t] = kUndefined;
    if (start >= end) continue;
    // Index volumes in lots reach 10^9 a day: the int32 sum overflows after a few bars, so it
    // is kept in 64 bits; the average itself always fits.
    int64_t sum = 0;
    for (int t = start - n + 1; t <= start; ++t) sum += r[t].volume;
    line[start] = static_cast<int32_t>(sum / n);
    for (int t = start + 1; t < end; ++t) {
      sum += r[t].volume - int64_t{r[t - n].volume};
      line[t] = static_cast<int32_t>(sum / n);
    }
  }
}

}  // namespace yilan::analysis

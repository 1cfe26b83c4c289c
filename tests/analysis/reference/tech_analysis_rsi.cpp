#include "reference/tech_analysis_rsi.h"

#include <cmath>

namespace yilan::analysis_reference {

CTechAnalysisRSI::CTechAnalysisRSI() {
  ResetIndicator("RSI", 2, 2, 3);
  params_ = {6, 12};
  line_names_ = "6RSI;12RSI";
  reference_values_ = {2000, 5000, 8000};
  SetRange(RangeRule::kFixed, ValueUnit::kHundredths);
  SetFixedRange();
}

void CTechAnalysisRSI::RebuildLineNames() {
  line_names_ = std::to_string(params_[0]) + "RSI;" + std::to_string(params_[1]) + "RSI";
}

void CTechAnalysisRSI::LoadParams(const base::SettingsStore& store, std::string_view period_name) {
  CTechAnalysisObj::LoadParams(store, period_name);
  RebuildLineNames();
}

void CTechAnalysisRSI::ApplyParams(std::span<const int32_t> values) {
  CTechAnalysisObj::ApplyParams(values);
  RebuildLineNames();
}

// The smoothed rises and falls run from bar 0; their state before the last bar is kept so that
// an update of the last bar continues from it with the values a computation from bar 0 gives.
void CTechAnalysisRSI::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  // Per line: its period, the weight of the old value and 1 / n, worked out once, not per bar.
  int64_t period[2];
  double keep_of[2], per_bar_of[2];
  int32_t* line[2];
  for (int k = 0; k < 2; ++k) {
    period[k] = params_[k];
    keep_of[k] = static_cast<double>(period[k] - 1);
    per_bar_of[k] = 1.0 / static_cast<double>(period[k]);
    line[k] = lines_[k].data();
  }
  State s;
  for (int t = resume_.Start(first, Epoch(), s); t < end; ++t) {
    if (t == end - 1) resume_.KeepBeforeLast(s);
    if (t == 0) {
      line[0][0] = line[1][0] = kUndefined;
      continue;
    }
    const int64_t d = int64_t{r[t].close} - r[t - 1].close;
    for (int k = 0; k < 2; ++k) {
      const int64_t n = period[k];
      double& up = s.rise[k];
      double& down = s.fall[k];
      int32_t& out = line[k][t];
      if (t <= n) {
        if (d > 0) up += static_cast<double>(d);
        if (d < 0) down += static_cast<double>(-d);
        if (t < n) {
          out = kUndefined;
          continue;
        }
        const double rise_sum = up, fall_sum = down;
        up = rise_sum * 10.0 / static_cast<double>(n);
        down = fall_sum * 10.0 / static_cast<double>(n);
        if (k == 1) {  // only the second line's seeds are cut to whole numbers
          up = std::trunc(up);
          down = std::trunc(down);
        }
        out = up + down == 0 ? 0
                             : Truncate((rise_sum * 100000.0 / (fall_sum + rise_sum) + 5.0) * 0.1);
        continue;
      }
      const double keep = keep_of[k];
      const double per_bar = per_bar_of[k];
      if (d > 0) {
        up = (static_cast<double>(d * 10) + keep * up) * per_bar;
        down = keep * down * per_bar;
      } else if (d < 0) {
        up = keep * up * per_bar;
        down = (static_cast<double>(-d * 10) + keep * down) * per_bar;
      } else {
        up = keep * up * per_bar;
        down = keep * down * per_bar;
      }
      out = up + down == 0 ? 0 : Truncate((up * 100000.0 / (up + down) + 5.0) * 0.1);
    }
  }
  resume_.KeepEnd(end, Epoch(), s);
}

}  // namespace yilan::analysis_reference

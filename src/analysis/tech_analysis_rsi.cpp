#include "analysis/tech_analysis_rsi.h"

#include <algorithm>
#include <cmath>

namespace yilan::analysis {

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
  // Past both seed bars both lines only smooth: the same formulas without the per-bar tests.
  const int64_t steady = std::max(period[0], period[1]) + 1;
  const double keep0 = keep_of[0], keep1 = keep_of[1];
  const double per0 = per_bar_of[0], per1 = per_bar_of[1];
  auto smooth = [&](int t, State& s) {
    const int64_t d = int64_t{r[t].close} - r[t - 1].close;
    // Masks, not selects: the compiler makes branches of these, and the direction of the close
    // is unpredictable.
    const double rise = static_cast<double>((d * 10) & Mask(d > 0));
    const double fall = static_cast<double>((-d * 10) & Mask(d < 0));
    s.rise[0] = (rise + keep0 * s.rise[0]) * per0;
    s.fall[0] = (fall + keep0 * s.fall[0]) * per0;
    s.rise[1] = (rise + keep1 * s.rise[1]) * per1;
    s.fall[1] = (fall + keep1 * s.fall[1]) * per1;
    // Both lines' quotients in one division; a zero total gives a quotient that is not used.
    const DoublePair total = {s.rise[0] + s.fall[0], s.rise[1] + s.fall[1]};
    const DoublePair q = DoublePair{s.rise[0] * 100000.0, s.rise[1] * 100000.0} / total;
    line[0][t] = total[0] == 0 ? 0 : Truncate((q[0] + 5.0) * 0.1);
    line[1][t] = total[1] == 0 ? 0 : Truncate((q[1] + 5.0) * 0.1);
  };
  State s;
  int t = resume_.Start(first, Epoch(), s);
  for (; t < end && t < steady; ++t) {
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
      // The side without a move adds 0.0, which leaves keep × value as it is (both stay >= +0),
      // so one formula without branches serves rises, falls and flat bars alike.
      const double rise = d > 0 ? static_cast<double>(d * 10) : 0.0;
      const double fall = d < 0 ? static_cast<double>(-d * 10) : 0.0;
      up = (rise + keep * up) * per_bar;
      down = (fall + keep * down) * per_bar;
      out = up + down == 0 ? 0 : Truncate((up * 100000.0 / (up + down) + 5.0) * 0.1);
    }
  }
  for (; t < end - 1; ++t) smooth(t, s);
  if (t == end - 1) {
    resume_.KeepBeforeLast(s);
    smooth(t, s);
  }
  resume_.KeepEnd(end, Epoch(), s);
}

}  // namespace yilan::analysis

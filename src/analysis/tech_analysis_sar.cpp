#include "analysis/tech_analysis_sar.h"

#include <algorithm>

#include "analysis/window_extremes.h"

namespace yilan::analysis {

CTechAnalysisSAR::CTechAnalysisSAR() {
  ResetIndicator("SAR", 1, 4, 0);
  params_ = {4};
  line_names_ = "SAR";
  line_colours_[2] = 49;
  line_colours_[3] = 50;
  SetRange(RangeRule::kPriceAndFirstLine, ValueUnit::kPaneUnit);
}

// The run (acceleration, direction, extreme) carries from bar 0 on; its state before the last
// bar is kept so that an update of the last bar continues from it with the values a computation
// from bar 0 gives.
void CTechAnalysisSAR::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  int32_t* stop = lines_[0].data();
  int32_t* flag = lines_[1].data();
  int32_t* rising = lines_[2].data();
  int32_t* falling = lines_[3].data();
  State s;
  const int start = resume_.Start(first, Epoch(), s);
  // The previous stop is carried along rather than read back: each stop follows from the last.
  int32_t last = start > 0 ? stop[start - 1] : 0;
  for (int t = start; t < end; ++t) {
    if (t == end - 1) resume_.KeepBeforeLast(s);
    int32_t st, fl;  // this bar's stop and flag
    if (t < n) {
      st = fl = kUndefined;
    } else if (s.acceleration < 0) {
      // A run starts at the lowest low (rising) or highest high (falling) of the n bars before.
      const Extremes e = ExtremesOf(r, t - n, t - 1);
      fl = s.direction;
      st = s.direction == 0 ? e.highest : e.lowest;
      s.acceleration = 0.0;
      s.extreme = e.highest;
    } else {
      int32_t m = 0;  // a running maximum starting from 0
      for (int k = t - n - 1; k <= t - 2; ++k) m = std::max(m, r[k].high);
      // Branches, not selects: predicted, they keep the acceleration off the chain of stops.
      if (m != s.extreme) {
        s.acceleration += 0.02;
        s.extreme = m;
      }
      if (s.direction == 1 && s.acceleration < 0.02) {
        s.acceleration = 0.02;
      } else if (s.acceleration > 0.2) {
        s.acceleration = 0.2;
      }
      const double prev = last;
      st = Truncate((m - prev) * s.acceleration + prev);
      fl = st <= r[t - 1].close ? 1 : 0;
      if (fl != s.direction) {
        s.direction = fl;
        s.acceleration = -1.0;
      }
    }
    stop[t] = st;
    flag[t] = fl;
    if (st == kUndefined || fl == kUndefined || st < 1) {
      rising[t] = falling[t] = kUndefined;
    } else if (fl == 0) {
      rising[t] = kUndefined;
      falling[t] = st;
    } else {
      rising[t] = st;
      falling[t] = kUndefined;
    }
    last = st;
  }
  resume_.KeepEnd(end, Epoch(), s);
}

}  // namespace yilan::analysis

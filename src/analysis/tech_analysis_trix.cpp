#include "analysis/tech_analysis_trix.h"

#include <algorithm>

namespace yilan::analysis {

CTechAnalysisTRIX::CTechAnalysisTRIX() {
  ResetIndicator("TRIX", 2, 2, 0);
  params_ = {12, 9};
  line_names_ = "TRIX;TMA";
  SetRange(RangeRule::kLines, ValueUnit::kPaneUnit);
}

// The three averages chain from bar 0; their state before the last bar is kept so that an
// update of the last bar continues from it with the values a computation from bar 0 gives.
void CTechAnalysisTRIX::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  OrderParams(1, 0);
  const KLineRecord* r = records.data();
  const int p0 = params_[0], p1 = params_[1];
  const int64_t c = int64_t{p0} + 1;
  const ShortDivisor divisor(c);
  int32_t* trix = lines_[0].data();
  int32_t* tma = lines_[1].data();
  State s;
  const int start = resume_.Start(first, Epoch(), s);
  int64_t prev = start > 0 ? trix[start - 1] : 0;  // kept in a register along the chain
  // Each average moves toward the close by at most the whole gap, so they stay within the range
  // of the closes; 64 bits only keep 2 × gap from overflowing.
  for (int t = start; t < end; ++t) {
    if (t == end - 1) resume_.KeepBeforeLast(s);
    if (t == 0) {
      s.e1 = s.e2 = r[0].close;
      trix[0] = r[0].close;
      prev = r[0].close;
      continue;
    }
    // Every numerator is below 2^33 in magnitude: with a usable divisor the three divisions
    // on the chains become multiplications.
    const bool quick = divisor.Usable();
    const int64_t x = 2 * (r[t].close - s.e1);
    const int64_t d = quick ? divisor.Divide(x) : x / c;
    const int64_t y = 2 * (s.e1 + d - s.e2);
    const int64_t e = quick ? divisor.Divide(y) : y / c;
    const int64_t z = 2 * (s.e2 + e - prev);
    trix[t] = static_cast<int32_t>(prev + (quick ? divisor.Divide(z) : z / c));
    prev = trix[t];
    s.e1 += d;
    s.e2 += e;
  }
  resume_.KeepEnd(end, Epoch(), s);
  // TMA: the average of the last p1 TRIX values from bar p0 - 1 on; bar 0 never has one.
  const int tma_start = std::max({start, p0 - 1, 1});
  for (int t = start; t < std::min(end, tma_start); ++t) tma[t] = kUndefined;
  if (tma_start >= end) return;
  double sum = 0;
  for (int k = tma_start - p1 + 1; k <= tma_start; ++k) sum += trix[k];
  tma[tma_start] = Truncate(sum / p1);
  // Two bars per division: the divider takes a pair in the time of one.
  const DoublePair per_pair = {static_cast<double>(p1), static_cast<double>(p1)};
  int t = tma_start + 1;
  for (; t + 2 <= end; t += 2) {
    DoublePair sums;
    sum += static_cast<double>(trix[t]) - trix[t - p1];
    sums[0] = sum;
    sum += static_cast<double>(trix[t + 1]) - trix[t + 1 - p1];
    sums[1] = sum;
    const DoublePair q = sums / per_pair;
    tma[t] = Truncate(q[0]);
    tma[t + 1] = Truncate(q[1]);
  }
  for (; t < end; ++t) {
    sum += static_cast<double>(trix[t]) - trix[t - p1];
    tma[t] = Truncate(sum / p1);
  }
}

}  // namespace yilan::analysis

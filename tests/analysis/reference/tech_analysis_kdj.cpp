/*
 * Computes KDJ in hundredths. RSV places the close between the window's lowest and highest values;
 * K and D are integer averages that weight the previous value twice and are carried bar to bar; J
 * = 3K - 2D. Bar n - 1 seeds K and D at 5000. A later call continues from the K and D already held
 * in the lines at start - 1.
 */
#include "reference/tech_analysis_kdj.h"

#include <algorithm>

namespace yilan::analysis_reference {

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
  for (int t = first; t < std::min(end, n); ++t) {
    if (t < n - 1) {
      k_line[t] = d_line[t] = j_line[t] = kUndefined;
    } else {
      k_line[t] = d_line[t] = j_line[t] = 5000;
    }
  }
  const int start = std::max(first, n);
  if (start >= end) return;
  int64_t k_prev = k_line[start - 1], d_prev = d_line[start - 1];
  // The extremes are computed one chunk at a time; subtracting from lets them be indexed by bar.
  for (int from = start; from < end; from += kExtremesChunk) {
    const int to = std::min(end, from + kExtremesChunk);
    extremes_.Compute(r, n, from, to);
    const int32_t* highest = extremes_.HighestFrom() - from;
    const int32_t* lowest = extremes_.LowestFrom() - from;
    for (int t = from; t < to; ++t) {
      const int64_t range = int64_t{highest[t]} - lowest[t];
      // The close lies between the lowest low and the highest high on sound bars; a close
      // outside them (or a previous value that was undefined) can give a value no int32 holds.
      const int64_t rsv = range == 0
                              ? 0
                              : TruncateWide(static_cast<double>(int64_t{r[t].close} - lowest[t]) *
                                             10000.0 / static_cast<double>(range));
      // Example: RSV 8000 with previous K and D of 5000 gives K = 18000 / 3 = 6000, D = 16000 / 3
      // = 5333 and J = 18000 - 10666 = 7334.
      const int64_t k = (rsv + 2 * k_prev) / 3;
      const int64_t d = (k + 2 * d_prev) / 3;
      k_line[t] = Narrow(k);
      d_line[t] = Narrow(d);
      j_line[t] = Narrow(3 * k - 2 * d);
      // The stored, narrowed values carry on, so an undefined K or D feeds into the next bar.
      k_prev = k_line[t];
      d_prev = d_line[t];
    }
  }
}

}  // namespace yilan::analysis_reference

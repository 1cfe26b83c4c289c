#include "analysis/tech_analysis_kdj.h"

#include <algorithm>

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
  for (int from = start; from < end; from += kExtremesChunk) {
    const int to = std::min(end, from + kExtremesChunk);
    extremes_.Compute(r, n, from, to);
    const int32_t* highest = extremes_.HighestFrom() - from;
    const int32_t* lowest = extremes_.LowestFrom() - from;
    // In runs: each bar's raw value first, two bars per division, then the chains of K and
    // D, which then overlap with far more divisions than in one loop.
    constexpr int kRun = 256;
    int64_t run_rsv[kRun];
    for (int run = from; run < to; run += kRun) {
      const int run_end = std::min(to, run + kRun);
      // The close lies between the lowest low and the highest high on sound bars; a close
      // outside them (or a previous value that was undefined) can give a value no int32 holds.
      // A range of 0 gives a quotient that is not used.
      int t = run;
      for (; t + 2 <= run_end; t += 2) {
        const int64_t range0 = int64_t{highest[t]} - lowest[t];
        const int64_t range1 = int64_t{highest[t + 1]} - lowest[t + 1];
        const DoublePair q =
            DoublePair{static_cast<double>(int64_t{r[t].close} - lowest[t]),
                       static_cast<double>(int64_t{r[t + 1].close} - lowest[t + 1])} *
            10000.0 / DoublePair{static_cast<double>(range0), static_cast<double>(range1)};
        run_rsv[t - run] = range0 == 0 ? 0 : TruncateWide(q[0]);
        run_rsv[t + 1 - run] = range1 == 0 ? 0 : TruncateWide(q[1]);
      }
      if (t < run_end) {
        const int64_t range = int64_t{highest[t]} - lowest[t];
        run_rsv[t - run] = range == 0
                               ? 0
                               : TruncateWide(static_cast<double>(int64_t{r[t].close} - lowest[t]) *
                                              10000.0 / static_cast<double>(range));
      }
      for (t = run; t < run_end; ++t) {
        const int64_t rsv = run_rsv[t - run];
        const int64_t k = (rsv + 2 * k_prev) / 3;
        const int64_t d = (k + 2 * d_prev) / 3;
        // The next bar goes on from the values as stored, kept in registers: read back from the
        // lines they would wait for the stores on the chain from bar to bar. A value no int32
        // holds, stored as undefined, takes a predicted branch rather than a select on the chain.
        k_prev = k;
        d_prev = d;
        if (Narrow(k) != k || Narrow(d) != d) [[unlikely]] {
          k_prev = Narrow(k);
          d_prev = Narrow(d);
        }
        k_line[t] = static_cast<int32_t>(k_prev);
        d_line[t] = static_cast<int32_t>(d_prev);
        j_line[t] = Narrow(3 * k - 2 * d);
      }
    }
  }
}

}  // namespace yilan::analysis

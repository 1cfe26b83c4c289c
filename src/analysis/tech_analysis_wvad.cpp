/*
 * Computes the WVAD line: from bar n − 1 on, each bar gets 100 times the mean over its last n bars
 * of (close − open) / (high − low) × volume, truncated; earlier bars get kUndefined. Calc writes
 * the term of every bar its windows cover into the member buffer terms_. OrderedWindowSums then
 * adds each window afresh, oldest term first, into the same buffer just after the terms, and the
 * sums are divided two at a time.
 */
#include "analysis/tech_analysis_wvad.h"

#include <algorithm>

#include "analysis/window_sum.h"

namespace yilan::analysis {

CTechAnalysisWVAD::CTechAnalysisWVAD() {
  ResetIndicator("WVAD", 1, 1, 1);
  params_ = {24};
  line_names_ = "WVAD";
  SetRange(RangeRule::kLines, ValueUnit::kPaneUnit);
}

void CTechAnalysisWVAD::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  int32_t* wvad = lines_[0].data();
  const int start = std::max(first, n - 1);
  for (int t = first; t < std::min(end, start); ++t) wvad[t] = kUndefined;
  if (start >= end) return;
  const int from = start - n + 1;
  const int count = end - start;
  // Terms run from `from` to end − 1 and the count sums follow them. For n = 24, first = 0, end =
  // 100 this gives start 23, from 0, 100 terms and 77 sums; the last window starts at term 76 and
  // ends at term 99, inside the buffer.
  terms_.resize(static_cast<size_t>(end - from) + static_cast<size_t>(count));
  double* term = terms_.data();
  double* sums = term + (end - from);
  // Two bars per division; a bar with high = low divides by 1 and keeps its term 0.
  int k = from;
  for (; k + 2 <= end; k += 2) {
    const int64_t range0 = int64_t{r[k].high} - r[k].low;
    const int64_t range1 = int64_t{r[k + 1].high} - r[k + 1].low;
    const DoublePair moves = {static_cast<double>(int64_t{r[k].close} - r[k].open),
                              static_cast<double>(int64_t{r[k + 1].close} - r[k + 1].open)};
    const DoublePair ranges = {range0 == 0 ? 1.0 : static_cast<double>(range0),
                               range1 == 0 ? 1.0 : static_cast<double>(range1)};
    const DoublePair volumes = {static_cast<double>(r[k].volume),
                                static_cast<double>(r[k + 1].volume)};
    // Divides before multiplying, in the same order as the single-bar loop below, so a bar gets
    // the same term whichever loop handles it.
    const DoublePair terms = moves / ranges * volumes;
    term[k - from] = range0 == 0 ? 0.0 : terms[0];
    term[k + 1 - from] = range1 == 0 ? 0.0 : terms[1];
  }
  for (; k < end; ++k) {
    const int64_t range = int64_t{r[k].high} - r[k].low;
    term[k - from] = range == 0 ? 0.0
                                : static_cast<double>(int64_t{r[k].close} - r[k].open) /
                                      static_cast<double>(range) * r[k].volume;
  }
  OrderedWindowSums(term, n, count, sums);
  // Two bars per division, as above.
  const DoublePair per_window = {static_cast<double>(n), static_cast<double>(n)};
  int t = start;
  for (; t + 2 <= end; t += 2) {
    // Multiplies by 100 before dividing by n, as the tail loop does, so pairs and single bars
    // agree.
    const DoublePair q = LoadPair(sums + (t - start)) * 100.0 / per_window;
    wvad[t] = Truncate(q[0]);
    wvad[t + 1] = Truncate(q[1]);
  }
  for (; t < end; ++t) wvad[t] = Truncate(sums[t - start] * 100.0 / n);
}

}  // namespace yilan::analysis

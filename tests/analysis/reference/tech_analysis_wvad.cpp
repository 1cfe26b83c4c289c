/*
 * Computes WVAD. Each bar contributes its close minus open over its high minus low, times its
 * volume. Each bar from n - 1 on takes the sum of the last n contributions, times 100, divided by
 * n.
 */
#include "reference/tech_analysis_wvad.h"

#include <algorithm>

#include "reference/window_sum.h"

namespace yilan::analysis_reference {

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
  // One buffer holds the terms of bars [from, end), followed by the count window sums.
  terms_.resize(static_cast<size_t>(end - from) + static_cast<size_t>(count));
  double* term = terms_.data();
  double* sums = term + (end - from);
  for (int k = from; k < end; ++k) {
    const int64_t range = int64_t{r[k].high} - r[k].low;
    // A bar with no range contributes 0 instead of dividing by zero.
    term[k - from] = range == 0 ? 0.0
                                : static_cast<double>(int64_t{r[k].close} - r[k].open) /
                                      static_cast<double>(range) * r[k].volume;
  }
  OrderedWindowSums(term, n, count, sums);
  for (int t = start; t < end; ++t) wvad[t] = Truncate(sums[t - start] * 100.0 / n);
}

}  // namespace yilan::analysis_reference

/*
 * Computes EMV and its average EMVA in hundredths. Each bar's ease-of-movement term is stored,
 * OrderedWindowSums sums every n-term window, and each sum is divided by n. EMVA then slides an
 * m-bar window over the EMV line. Its first window can reach bars before first, whose EMV must
 * come from an earlier call.
 */
#include "reference/tech_analysis_emv.h"

#include <algorithm>

#include "reference/window_sum.h"

namespace yilan::analysis_reference {

CTechAnalysisEMV::CTechAnalysisEMV() {
  ResetIndicator("EMV", 2, 2, 0);
  params_ = {14, 9};
  line_names_ = "EMV;EMVA";
  SetRange(RangeRule::kLines, ValueUnit::kHundredths);
}

// EMVA needs n + m bars; the sum is taken in 64 bits and capped at INT32_MAX.
int32_t CTechAnalysisEMV::LookBack() const {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{params_[0]} + params_[1], INT32_MAX));
}

void CTechAnalysisEMV::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0], m = params_[1];
  int32_t* emv = lines_[0].data();
  int32_t* emva = lines_[1].data();
  const int start = std::max(first, n);
  for (int t = first; t < std::min(end, start); ++t) emv[t] = emva[t] = kUndefined;
  if (start >= end) return;
  // Each bar's term, then every window summed afresh (the terms are not whole numbers).
  const int from = start - n + 1;
  const int count = end - start;
  // One buffer holds the terms of bars from to end - 1 and then one sum per output bar. For
  // example, n = 14, start = 14 and end = 20 give 19 terms and 6 sums.
  terms_.resize(static_cast<size_t>(end - from) + static_cast<size_t>(count));
  double* term = terms_.data();
  double* sums = term + (end - from);
  for (int k = from; k < end; ++k) {
    const KLineRecord& b = r[k];
    const KLineRecord& p = r[k - 1];
    double v = 0;
    // A bar with no range, or one with a zero ratio, contributes 0 instead of dividing by zero.
    if (b.high != b.low) {
      const int64_t mid_price = (int64_t{b.low} + 2 * int64_t{b.close} + b.high) / 4;
      const double ratio =
          static_cast<double>(mid_price) * b.volume / static_cast<double>(int64_t{b.high} - b.low);
      if (ratio != 0) {
        // The move is the change of the bar's midpoint from the previous bar's, with each (high +
        // low) / 2 halved by integer division.
        const int64_t move = (int64_t{b.high} + b.low) / 2 - (int64_t{p.high} + p.low) / 2;
        v = static_cast<double>(move) / ratio * 1000000000.0;
      }
    }
    term[k - from] = v;
  }
  OrderedWindowSums(term, n, count, sums);
  for (int t = start; t < end; ++t) emv[t] = Truncate(sums[t - start] / n);
  // EMVA: the average of the last m EMV values; whole numbers, so the window slides.
  const int64_t avg_start = std::max<int64_t>(start, int64_t{n} + m - 1);
  for (int t = start; t < std::min<int64_t>(end, avg_start); ++t) emva[t] = kUndefined;
  double sum = 0;
  int undefined_in_window = 0;
  auto slide = [&](int32_t v, int sign) {
    if (v == kUndefined) {
      undefined_in_window += sign;
    } else {
      sum += sign * static_cast<double>(v);
    }
  };
  for (int64_t t = avg_start; t < end; ++t) {
    if (t == avg_start) {
      for (int64_t k = t - m + 1; k <= t; ++k) slide(emv[k], 1);
    } else {
      slide(emv[t], 1);
      slide(emv[t - m], -1);
    }
    // An EMV that no int32 holds leaves its averages undefined.
    emva[t] = undefined_in_window ? kUndefined : Truncate(sum / m);
  }
}

}  // namespace yilan::analysis_reference

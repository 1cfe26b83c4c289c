/*
 * Computes DMA, the difference between the p0-bar and p1-bar averages of the close, and AMA, the
 * p0-bar average of DMA. Both averages come from sliding window sums. AMA is taken in a second
 * pass over the finished DMA line, counting undefined DMA values in its window instead of adding
 * them.
 */
#include "analysis/tech_analysis_dma.h"

#include <algorithm>

namespace yilan::analysis {

CTechAnalysisDMA::CTechAnalysisDMA() {
  ResetIndicator("DMA", 2, 2, 0);
  params_ = {10, 50};
  line_names_ = "DMA;AMA";
  SetRange(RangeRule::kLines, ValueUnit::kPaneUnit);
}

int32_t CTechAnalysisDMA::LookBack() const {
  // Adds the two periods in 64 bits and clamps the result to INT32_MAX, so large parameters cannot
  // overflow.
  return static_cast<int32_t>(std::min<int64_t>(int64_t{params_[0]} + params_[1], INT32_MAX));
}

void CTechAnalysisDMA::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  OrderParams(0, 1);
  const KLineRecord* r = records.data();
  const int p0 = params_[0], p1 = params_[1];
  int32_t* dma = lines_[0].data();
  int32_t* ama = lines_[1].data();
  // DMA needs p1 closes, so its first defined bar is p1 - 1.
  const int start = std::max(first, p1 - 1);
  for (int t = first; t < std::min(end, start); ++t) dma[t] = ama[t] = kUndefined;
  if (start >= end) return;
  // Sums of integers in double are exact, so the windows slide.
  double sum_short = 0, sum_long = 0;
  for (int k = start - p1 + 1; k <= start; ++k) {
    sum_long += r[k].close;
    if (k > start - p0) sum_short += r[k].close;
  }
  // AMA needs p0 defined DMA values, and the first of them is at p1 - 1. With 10 and 50, AMA
  // starts at bar 58 and averages the DMA of bars 49 to 58.
  const int64_t ama_start = int64_t{p0} + p1 - 2;
  double sum_dma = 0;
  int undefined_in_window = 0;
  const DoublePair periods = {static_cast<double>(p0), static_cast<double>(p1)};
  for (int t = start; t < end; ++t) {
    if (t > start) {
      sum_short += static_cast<double>(r[t].close) - r[t - p0].close;
      sum_long += static_cast<double>(r[t].close) - r[t - p1].close;
    }
    const DoublePair averages = DoublePair{sum_short, sum_long} / periods;
    dma[t] = Truncate(averages[0] - averages[1]);
  }
  // AMA after the whole DMA line, so that its averages go two bars per division.
  int t = start;
  for (; t < end && t < ama_start; ++t) ama[t] = kUndefined;
  if (t >= end) return;
  for (int k = t - p0 + 1; k <= t; ++k) {
    if (dma[k] == kUndefined) {
      ++undefined_in_window;
    } else {
      sum_dma += dma[k];
    }
  }
  // Adds (sign 1) or removes (sign -1) one DMA value, counting an undefined value instead of
  // summing it, so AMA stays undefined while any undefined value lies in the window.
  auto slide = [&](int32_t v, int sign) {
    if (v == kUndefined) {
      undefined_in_window += sign;
    } else {
      sum_dma += sign * static_cast<double>(v);
    }
  };
  // A DMA value that no int32 holds (only with negative prices) leaves AMA undefined.
  ama[t] = undefined_in_window ? kUndefined : Truncate(sum_dma / p0);
  const DoublePair per_pair = {static_cast<double>(p0), static_cast<double>(p0)};
  for (++t; t + 2 <= end; t += 2) {
    DoublePair sums;
    int undefined[2];
    for (int i = 0; i < 2; ++i) {
      slide(dma[t + i], 1);
      slide(dma[t + i - p0], -1);
      sums[i] = sum_dma;
      undefined[i] = undefined_in_window;
    }
    const DoublePair q = sums / per_pair;
    ama[t] = undefined[0] ? kUndefined : Truncate(q[0]);
    ama[t + 1] = undefined[1] ? kUndefined : Truncate(q[1]);
  }
  for (; t < end; ++t) {
    slide(dma[t], 1);
    slide(dma[t - p0], -1);
    ama[t] = undefined_in_window ? kUndefined : Truncate(sum_dma / p0);
  }
}

}  // namespace yilan::analysis

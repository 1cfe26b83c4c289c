#include "analysis/tech_analysis_emv.h"

#include <algorithm>

#include "analysis/window_sum.h"

namespace yilan::analysis {

CTechAnalysisEMV::CTechAnalysisEMV() {
  ResetIndicator("EMV", 2, 2, 0);
  params_ = {14, 9};
  line_names_ = "EMV;EMVA";
  SetRange(RangeRule::kLines, ValueUnit::kHundredths);
}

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
  terms_.resize(static_cast<size_t>(end - from) + static_cast<size_t>(count));
  double* term = terms_.data();
  double* sums = term + (end - from);
  // Two bars at a time: the divider takes a pair of divisions in the time of one. A lane whose
  // bar has no range or no ratio divides by zero, and its quotient is replaced by 0.
  auto parts = [&](int k, double& product, double& range, double& move) {
    const KLineRecord& b = r[k];
    const KLineRecord& p = r[k - 1];
    const int64_t mid_price = (int64_t{b.low} + 2 * int64_t{b.close} + b.high) / 4;
    product = static_cast<double>(mid_price) * b.volume;
    range = static_cast<double>(int64_t{b.high} - b.low);
    move = static_cast<double>((int64_t{b.high} + b.low) / 2 - (int64_t{p.high} + p.low) / 2);
  };
  int k = from;
  for (; k + 2 <= end; k += 2) {
    double p0, r0, m0, p1, r1, m1;
    parts(k, p0, r0, m0);
    parts(k + 1, p1, r1, m1);
    const DoublePair product = {p0, p1}, range = {r0, r1}, move = {m0, m1};
    const DoublePair ratio = product / range;
    const DoublePair v = move / ratio * 1000000000.0;
    for (int i = 0; i < 2; ++i) {
      term[k + i - from] = range[i] != 0 && ratio[i] != 0 ? v[i] : 0.0;
    }
  }
  for (; k < end; ++k) {
    double product, range, move;
    parts(k, product, range, move);
    double v = 0;
    if (range != 0) {
      const double ratio = product / range;
      if (ratio != 0) v = move / ratio * 1000000000.0;
    }
    term[k - from] = v;
  }
  OrderedWindowSums(term, n, count, sums);
  const DoublePair per_window = {static_cast<double>(n), static_cast<double>(n)};
  int t = start;
  for (; t + 2 <= end; t += 2) {
    const DoublePair q = LoadPair(sums + (t - start)) / per_window;
    emv[t] = Truncate(q[0]);
    emv[t + 1] = Truncate(q[1]);
  }
  for (; t < end; ++t) emv[t] = Truncate(sums[t - start] / n);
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

}  // namespace yilan::analysis

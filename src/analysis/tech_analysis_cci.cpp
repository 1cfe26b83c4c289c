#include "analysis/tech_analysis_cci.h"

#include <algorithm>
#include <cmath>

#include "analysis/window_sum.h"

namespace yilan::analysis {
namespace {

int64_t PriceSum(const KLineRecord& b) {
  return int64_t{b.high} + b.low + b.close + b.open;
}

}  // namespace

CTechAnalysisCCI::CTechAnalysisCCI() {
  ResetIndicator("CCI", 1, 1, 2);
  params_ = {14};
  line_names_ = "CCI";
  reference_values_ = {10000, -10000};
  SetRange(RangeRule::kLines, ValueUnit::kHundredths);
}

void CTechAnalysisCCI::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  int32_t* cci = lines_[0].data();
  const int start = std::max(first, n - 1);
  for (int t = first; t < std::min(end, start); ++t) cci[t] = kUndefined;
  if (start >= end) return;
  const int from = start - n + 1;
  typical_.resize(static_cast<size_t>(end - from));
  double* typical = typical_.data() - from;  // indexed by bar
  for (int k = from; k < end; ++k) typical[k] = static_cast<double>(PriceSum(r[k])) * 0.25;
  const double per_bar = 1.0 / n;
  // The mean uses the integer quarter of each bar: whole numbers, so its sum slides.
  double quarter_sum = 0;
  for (int k = from; k < start; ++k) quarter_sum += static_cast<double>(PriceSum(r[k]) / 4);
  // Means first (the sum slides bar by bar), then the deviations of sixteen windows side by
  // side, two to a vector register, each summed in its own order, so the results are those of
  // one window at a time.
  constexpr int kWindows = 16;
  alignas(16) double mean[kWindows];
  alignas(16) double deviation[kWindows];
  const DoublePair sign_bit = {-0.0, -0.0};
  for (int t = start; t < end; t += kWindows) {
    const int batch = std::min(kWindows, end - t);
    for (int i = 0; i < batch; ++i) {
      quarter_sum += static_cast<double>(PriceSum(r[t + i]) / 4);
      if (t + i > start) quarter_sum -= static_cast<double>(PriceSum(r[t + i - n]) / 4);
      mean[i] = per_bar * quarter_sum;
    }
    const double* p = typical + (t - n + 1);
    if (batch == kWindows) {
      DoublePair a[8] = {}, m[8];
      for (int k = 0; k < 8; ++k) m[k] = LoadPair(mean + 2 * k);
      for (int j = 0; j < n; ++j, ++p) {
        // |x| by clearing the sign bit, as fabs does.
        for (int k = 0; k < 8; ++k) {
          const DoublePair x = LoadPair(p + 2 * k) - m[k];
          a[k] += __builtin_bit_cast(DoublePair, __builtin_bit_cast(MaskPair, x) &
                                                     ~__builtin_bit_cast(MaskPair, sign_bit));
        }
      }
      for (int k = 0; k < 8; ++k) StorePair(deviation + 2 * k, a[k]);
    } else {
      for (int i = 0; i < batch; ++i) {
        double sum = 0;
        for (int j = 0; j < n; ++j) sum += std::fabs(p[i + j] - mean[i]);
        deviation[i] = sum;
      }
    }
    // Two bars per division; a zero deviation gives a quotient that is not used.
    int i = 0;
    for (; i + 2 <= batch; i += 2) {
      const DoublePair d = per_bar * LoadPair(deviation + i);
      const DoublePair q = (LoadPair(typical + t + i) - LoadPair(mean + i)) * 100000.0 / (d * 15.0);
      cci[t + i] = d[0] > 0 ? Truncate(q[0]) : 0;
      cci[t + i + 1] = d[1] > 0 ? Truncate(q[1]) : 0;
    }
    for (; i < batch; ++i) {
      const double d = per_bar * deviation[i];
      cci[t + i] = d > 0 ? Truncate((typical[t + i] - mean[i]) * 100000.0 / (d * 15.0)) : 0;
    }
  }
}

}  // namespace yilan::analysis

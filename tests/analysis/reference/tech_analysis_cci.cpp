#include "reference/tech_analysis_cci.h"

#include <algorithm>
#include <cmath>

namespace yilan::analysis_reference {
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
  // Means first (the sum slides bar by bar), then the deviations of four windows side by side,
  // each summed in its own order, so the results are those of one window at a time.
  double mean[4];
  for (int t = start; t < end; t += 4) {
    const int batch = std::min(4, end - t);
    for (int i = 0; i < batch; ++i) {
      quarter_sum += static_cast<double>(PriceSum(r[t + i]) / 4);
      if (t + i > start) quarter_sum -= static_cast<double>(PriceSum(r[t + i - n]) / 4);
      mean[i] = per_bar * quarter_sum;
    }
    double deviation[4] = {0, 0, 0, 0};
    const double* p = typical + (t - n + 1);
    if (batch == 4) {
      const double m0 = mean[0], m1 = mean[1], m2 = mean[2], m3 = mean[3];
      double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
      for (int j = 0; j < n; ++j) {
        a0 += std::fabs(p[j] - m0);
        a1 += std::fabs(p[j + 1] - m1);
        a2 += std::fabs(p[j + 2] - m2);
        a3 += std::fabs(p[j + 3] - m3);
      }
      deviation[0] = a0;
      deviation[1] = a1;
      deviation[2] = a2;
      deviation[3] = a3;
    } else {
      for (int i = 0; i < batch; ++i) {
        for (int j = 0; j < n; ++j) deviation[i] += std::fabs(p[i + j] - mean[i]);
      }
    }
    for (int i = 0; i < batch; ++i) {
      const double d = per_bar * deviation[i];
      cci[t + i] = d > 0 ? Truncate((typical[t + i] - mean[i]) * 100000.0 / (d * 15.0)) : 0;
    }
  }
}

}  // namespace yilan::analysis_reference

#include "analysis/tech_analysis_cci.h"

#include <algorithm>
#include <cmath>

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
  for (int t = start; t < end; ++t) {
    quarter_sum += static_cast<double>(PriceSum(r[t]) / 4);
    if (t > start) quarter_sum -= static_cast<double>(PriceSum(r[t - n]) / 4);
    const double mean = per_bar * quarter_sum;
    double deviation = 0;
    for (int k = t - n + 1; k <= t; ++k) deviation += std::fabs(typical[k] - mean);
    deviation = per_bar * deviation;
    cci[t] = deviation > 0 ? Truncate((typical[t] - mean) * 100000.0 / (deviation * 15.0)) : 0;
  }
}

}  // namespace yilan::analysis

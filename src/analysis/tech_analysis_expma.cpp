#include "analysis/tech_analysis_expma.h"

namespace yilan::analysis {

CTechAnalysisEXPMA::CTechAnalysisEXPMA() {
  ResetIndicator("EXPMA", 2, 2, 0);
  params_ = {12, 50};
  line_names_ = "EXPMA;EXPMA";
  SetRange(RangeRule::kPrice, ValueUnit::kPaneUnit);
}

void CTechAnalysisEXPMA::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  // n + 1 and 2 × (C − E) are formed in 64 bits; the average stays between its previous
  // value and the close, so it always fits in int32. Both lines in one pass, so that their
  // chains of divisions overlap.
  int32_t* e0 = lines_[0].data();
  int32_t* e1 = lines_[1].data();
  const int64_t divisor0 = int64_t{params_[0]} + 1;
  const int64_t divisor1 = int64_t{params_[1]} + 1;
  int t = first;
  if (t == 0) {
    e0[0] = e1[0] = r[0].close;
    ++t;
  }
  if (t >= end) return;
  int64_t prev0 = e0[t - 1], prev1 = e1[t - 1];
  const ShortDivisor short0(divisor0), short1(divisor1);
  if (short0.Usable() && short1.Usable()) {
    // |2 × (C − E)| < 2^33: the divisions by multiplications.
    for (; t < end; ++t) {
      const int64_t close = r[t].close;
      const int32_t v0 = static_cast<int32_t>(prev0 + short0.Divide(2 * (close - prev0)));
      const int32_t v1 = static_cast<int32_t>(prev1 + short1.Divide(2 * (close - prev1)));
      e0[t] = v0;
      e1[t] = v1;
      prev0 = v0;
      prev1 = v1;
    }
    return;
  }
  for (; t < end; ++t) {
    const int64_t close = r[t].close;
    const int32_t v0 = static_cast<int32_t>(prev0 + (2 * (close - prev0)) / divisor0);
    const int32_t v1 = static_cast<int32_t>(prev1 + (2 * (close - prev1)) / divisor1);
    e0[t] = v0;
    e1[t] = v1;
    prev0 = v0;
    prev1 = v1;
  }
}

}  // namespace yilan::analysis

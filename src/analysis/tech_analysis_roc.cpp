#include "analysis/tech_analysis_roc.h"

namespace yilan::analysis {

CTechAnalysisROC::CTechAnalysisROC() {
  ResetIndicator("ROC", 1, 1, 1);
  params_ = {12};
  line_names_ = "ROC";
  SetRange(RangeRule::kLines, ValueUnit::kHundredths);
}

void CTechAnalysisROC::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, true)) return;
  const KLineRecord* r = records.data();
  const int n = params_[0];
  int32_t* roc = lines_[0].data();
  for (int t = first; t < end; ++t) {
    if (t < n || r[t - n].close == 0) {
      roc[t] = kUndefined;
      continue;
    }
    // The int32 product (C[t] - C[t - n]) × 10000 overflows for moves beyond 214748 units
    // (about 215 yuan at the usual divisor); it is formed in 64 bits, and a rate no int32
    // holds (a tiny close n bars back) is shown as undefined.
    const int64_t base = r[t - n].close;
    // |numerator| < 2^46 and |base| < 2^31: within the exact range of WholeQuotient.
    roc[t] = Narrow(WholeQuotient((r[t].close - base) * 10000, static_cast<double>(base)));
  }
}

}  // namespace yilan::analysis

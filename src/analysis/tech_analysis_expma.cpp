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
  for (int k = 0; k < 2; ++k) {
    int32_t* e = lines_[k].data();
    // n + 1 and 2 × (C − E) are formed in 64 bits; the average stays between its previous
    // value and the close, so it always fits in int32.
    const int64_t divisor = int64_t{params_[k]} + 1;
    for (int t = first; t < end; ++t) {
      if (t == 0) {
        e[0] = r[0].close;
        continue;
      }
      const int64_t prev = e[t - 1];
      e[t] = static_cast<int32_t>(prev + (2 * (r[t].close - prev)) / divisor);
    }
  }
}

}  // namespace yilan::analysis

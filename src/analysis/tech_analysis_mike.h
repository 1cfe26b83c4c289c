// MIKE: three resistance and three support levels from the n bars before each bar, and the
// close; shown in a panel rather than as lines.
#pragma once

#include <vector>
#include "analysis/tech_analysis_obj.h"

#include "analysis/window_extremes.h"

namespace yilan::analysis {

class CTechAnalysisMIKE final : public CTechAnalysisObj {
 public:
  CTechAnalysisMIKE();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  SlidingExtremes extremes_;
  std::vector<int32_t> quotients_;  // floor quotient and remainder of each window sum
};

}  // namespace yilan::analysis

// MIKE: three resistance and three support levels from the n bars before each bar, and the
// close; shown in a panel rather than as lines.
#pragma once

#include "reference/tech_analysis_obj.h"
#include "reference/window_extremes.h"

namespace yilan::analysis_reference {

class CTechAnalysisMIKE final : public CTechAnalysisObj {
 public:
  CTechAnalysisMIKE();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  SlidingExtremes extremes_;
};

}  // namespace yilan::analysis_reference

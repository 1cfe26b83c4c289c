// KDJ: the stochastic K, its average D and J = 3K - 2D, in hundredths.
#pragma once

#include "reference/tech_analysis_obj.h"
#include "reference/window_extremes.h"

namespace yilan::analysis_reference {

class CTechAnalysisKDJ final : public CTechAnalysisObj {
 public:
  CTechAnalysisKDJ();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  SlidingExtremes extremes_;
};

}  // namespace yilan::analysis_reference

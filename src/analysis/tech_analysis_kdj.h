// KDJ: the stochastic K, its average D and J = 3K - 2D, in hundredths.
#pragma once

#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis {

class CTechAnalysisKDJ final : public CTechAnalysisObj {
 public:
  CTechAnalysisKDJ();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
};

}  // namespace yilan::analysis

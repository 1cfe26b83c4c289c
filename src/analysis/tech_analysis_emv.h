// EMV: the ease of movement over a window, and its average EMVA.
#pragma once

#include <vector>
#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis {

class CTechAnalysisEMV final : public CTechAnalysisObj {
 public:
  CTechAnalysisEMV();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;
  int32_t LookBack() const override;

 private:
  std::vector<double> terms_;  // each bar's contribution, reused between calls
};

}  // namespace yilan::analysis

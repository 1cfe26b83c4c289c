// EMV: the ease of movement over a window, and its average EMVA.
#pragma once

#include <vector>
#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisEMV final : public CTechAnalysisObj {
 public:
  CTechAnalysisEMV();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;
  int32_t LookBack() const override;

 private:
  std::vector<double> terms_;  // each bar's contribution, reused between calls
};

}  // namespace yilan::analysis_reference

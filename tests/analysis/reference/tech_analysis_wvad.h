// WVAD: the volume weighted by where the close lies between open, high and low.
#pragma once

#include <vector>
#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisWVAD final : public CTechAnalysisObj {
 public:
  CTechAnalysisWVAD();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  std::vector<double> terms_;  // each bar's contribution, reused between calls
};

}  // namespace yilan::analysis_reference

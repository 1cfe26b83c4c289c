// EXPMA: two integer exponential averages of the close drawn over the candles.
#pragma once

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisEXPMA final : public CTechAnalysisObj {
 public:
  CTechAnalysisEXPMA();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
};

}  // namespace yilan::analysis_reference

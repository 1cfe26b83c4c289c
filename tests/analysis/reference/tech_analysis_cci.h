// CCI: the commodity channel index in hundredths.
#pragma once

#include <vector>
#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisCCI final : public CTechAnalysisObj {
 public:
  CTechAnalysisCCI();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  std::vector<double> typical_;  // each bar's (H + L + C + O) × 0.25, reused between calls
};

}  // namespace yilan::analysis_reference

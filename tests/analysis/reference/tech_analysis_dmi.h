// DMI: the directional indicators +DI and -DI, their average ADX and ADXR, in hundredths.
#pragma once

#include <vector>

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisDMI final : public CTechAnalysisObj {
 public:
  CTechAnalysisDMI();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  // The movements of the last n bars as the window sums add them, so that each bar's movement
  // is worked out once; reused between calls.
  std::vector<double> ring_;
};

}  // namespace yilan::analysis_reference

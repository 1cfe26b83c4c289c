// DMI: the directional indicators +DI and -DI, their average ADX and ADXR, in hundredths.
#pragma once

#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis {

class CTechAnalysisDMI final : public CTechAnalysisObj {
 public:
  CTechAnalysisDMI();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
};

}  // namespace yilan::analysis

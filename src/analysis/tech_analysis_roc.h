// ROC: the rate of change of the close over n bars, in hundredths of a percent.
#pragma once

#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis {

class CTechAnalysisROC final : public CTechAnalysisObj {
 public:
  CTechAnalysisROC();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
};

}  // namespace yilan::analysis

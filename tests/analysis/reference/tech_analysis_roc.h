// ROC: the rate of change of the close over n bars, in hundredths of a percent.
#pragma once

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisROC final : public CTechAnalysisObj {
 public:
  CTechAnalysisROC();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
};

}  // namespace yilan::analysis_reference

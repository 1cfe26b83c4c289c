// BOLL: the Bollinger middle line and the bands w population deviations above and below it.
#pragma once

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisBOLL final : public CTechAnalysisObj {
 public:
  CTechAnalysisBOLL();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
};

}  // namespace yilan::analysis_reference

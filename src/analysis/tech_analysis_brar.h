// BRAR: the buying-pressure ratios BR (against the previous close) and AR (against the open).
#pragma once

#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis {

class CTechAnalysisBRAR final : public CTechAnalysisObj {
 public:
  CTechAnalysisBRAR();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
};

}  // namespace yilan::analysis

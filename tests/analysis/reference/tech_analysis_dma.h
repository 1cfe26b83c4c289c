// DMA: the difference of a short and a long average of the close, and its average AMA.
#pragma once

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisDMA final : public CTechAnalysisObj {
 public:
  CTechAnalysisDMA();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;
  int32_t LookBack() const override;

 private:
};

}  // namespace yilan::analysis_reference

// BRAR: the buying-pressure ratios BR (against the previous close) and AR (against the open).
#pragma once

#include <vector>

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisBRAR final : public CTechAnalysisObj {
 public:
  CTechAnalysisBRAR();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  // The four pressures of the bars in the window, oldest first from a moving slot; reused
  // between calls, so that a bar leaving the window is not worked out again.
  std::vector<double> window_;
};

}  // namespace yilan::analysis_reference

// BOLL: the Bollinger middle line and the bands w population deviations above and below it.
#pragma once

#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis {

class CTechAnalysisBOLL final : public CTechAnalysisObj {
 public:
  CTechAnalysisBOLL();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  // Bars [start, end) whose closes (from start - n + 1 on) all lie within 2^21 of `base`, the
  // lowest of them, with n below 2^19.
  void CalcNarrow(const KLineRecord* r, int n, double width, int start, int end, int32_t base);

  std::vector<double> squares_;  // each bar's total of squared deviations, a chunk at a time
};

}  // namespace yilan::analysis

// TRIX: the close smoothed three times by integer exponential averages, and its average TMA.
#pragma once

#include "reference/resume_point.h"
#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisTRIX final : public CTechAnalysisObj {
 public:
  CTechAnalysisTRIX();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  struct State {
    int64_t e1 = 0;
    int64_t e2 = 0;
  };
  ResumePoint<State> resume_;
};

}  // namespace yilan::analysis_reference

// ASI: the accumulation swing index, a running sum of each bar's swing index.
#pragma once

#include "reference/resume_point.h"
#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisASI final : public CTechAnalysisObj {
 public:
  CTechAnalysisASI();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  struct State {
    int64_t asi = 0;  // the value at the bar before, kept whole beyond the int32 range
  };
  ResumePoint<State> resume_;
};

}  // namespace yilan::analysis_reference

// OBV: the on-balance volume, a running sum of close × volume signed by the close's move.
#pragma once

#include "reference/resume_point.h"
#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisOBV final : public CTechAnalysisObj {
 public:
  CTechAnalysisOBV();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  struct State {
    int64_t obv = 0;  // the value at the bar before, kept whole beyond the int32 range
  };
  ResumePoint<State> resume_;
};

}  // namespace yilan::analysis_reference

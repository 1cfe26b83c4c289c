// SAR: the stop-and-reverse value with its direction flag, and the value split by direction for
// the two colours of the chart's circles.
#pragma once

#include "reference/resume_point.h"
#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisSAR final : public CTechAnalysisObj {
 public:
  CTechAnalysisSAR();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  struct State {
    double acceleration = -1.0;  // below 0: the next bar starts a run
    int32_t direction = 1;
    int32_t extreme = 0;
  };
  ResumePoint<State> resume_;
};

}  // namespace yilan::analysis_reference

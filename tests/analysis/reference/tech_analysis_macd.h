// MACD: DIF of a fast and a slow exponential average of the weighted price, its signal line and
// the histogram, with smoothing constants that do not follow the parameters.
#pragma once

#include "reference/resume_point.h"
#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisMACD final : public CTechAnalysisObj {
 public:
  CTechAnalysisMACD();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;
  int32_t LookBack() const override;

 private:
  struct State {
    double fast = 0;    // running sum, then the fast average
    double slow = 0;    // running sum, then the slow average
    double signal = 0;  // running sum of DIF, then the signal average
  };
  ResumePoint<State> resume_;
};

}  // namespace yilan::analysis_reference

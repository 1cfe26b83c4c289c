// CR: the energy ratio against the previous bar's middle price, and four averages of it.
#pragma once

#include <vector>

#include "analysis/resume_point.h"
#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis {

class CTechAnalysisCR final : public CTechAnalysisObj {
 public:
  CTechAnalysisCR();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
  struct State {
    double cr_sum = 0;        // CR summed from bar n on, for the seeds of the averages
    int64_t average[4] = {};  // the averages at the bar before
  };
  ResumePoint<State> resume_;
  std::vector<int64_t> ring_;  // rises and falls of the window's bars, reused between calls
};

}  // namespace yilan::analysis

// RSI: two relative strength lines in hundredths of a percent, smoothed from bar 0 on.
#pragma once

#include "reference/resume_point.h"
#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisRSI final : public CTechAnalysisObj {
 public:
  CTechAnalysisRSI();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;
  void LoadParams(const base::SettingsStore& store, std::string_view period_name) override;
  void ApplyParams(std::span<const int32_t> values) override;

 private:
  void RebuildLineNames();

  struct State {
    double rise[2] = {};  // sums of rises, then the smoothed rise U
    double fall[2] = {};  // sums of falls, then the smoothed fall D
  };
  ResumePoint<State> resume_;
};

}  // namespace yilan::analysis_reference

// Price averages drawn over the candles: one simple int32 average of the close per period.
#pragma once

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisKLine final : public CTechAnalysisObj {
 public:
  CTechAnalysisKLine();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;
  bool ParamsRequired() const override { return false; }
  void ApplyParams(std::span<const int32_t> values) override;

 private:
};

}  // namespace yilan::analysis_reference

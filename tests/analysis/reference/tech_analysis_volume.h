// Volume averages drawn over the volume bars: one simple average of the volume per period.
#pragma once

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisVolume final : public CTechAnalysisObj {
 public:
  CTechAnalysisVolume();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;
  bool ParamsRequired() const override { return false; }
  void ApplyParams(std::span<const int32_t> values) override;

 private:
};

}  // namespace yilan::analysis_reference

// VR: the volume of rising bars against the volume of falling bars, in hundredths.
#pragma once

#include "reference/tech_analysis_obj.h"

namespace yilan::analysis_reference {

class CTechAnalysisVR final : public CTechAnalysisObj {
 public:
  CTechAnalysisVR();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;

 private:
};

}  // namespace yilan::analysis_reference

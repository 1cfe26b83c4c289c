// W%R: Williams' %R of up to three periods, stored as 10000 - r so that the line rises with the
// close; the readout shows r and the pane draws its axis inverted.
#pragma once

#include "reference/tech_analysis_obj.h"
#include "reference/window_extremes.h"

namespace yilan::analysis_reference {

class CTechAnalysisWR final : public CTechAnalysisObj {
 public:
  CTechAnalysisWR();
  void Calc(std::span<const KLineRecord> records, int first, int end) override;
  bool ParamsRequired() const override { return false; }
  void LoadParams(const base::SettingsStore& store, std::string_view period_name) override;
  void ApplyParams(std::span<const int32_t> values) override;
  // The classic percentage: 10000 minus the stored value.
  int32_t ReadoutValue(int line, int bar) const override;

 private:
  SlidingExtremes extremes_;
  void RebuildLineNames();
};

}  // namespace yilan::analysis_reference

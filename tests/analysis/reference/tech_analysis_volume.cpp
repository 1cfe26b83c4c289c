/*
 * Computes the volume averages. The constructor sets two simple averages of periods 5 and 10, each
 * with its own colour, under the volume range rule. A stored profile may grow the periods into
 * more lines, and Calc then averages the volume of each line over that line's period.
 */
#include "reference/tech_analysis_volume.h"

#include <algorithm>

#include "reference/simple_average.h"

namespace yilan::analysis_reference {

CTechAnalysisVolume::CTechAnalysisVolume() {
  ResetIndicator("VOL", 2, 2, 0);
  axis_options_ = 18;
  grid_rows_ = 3;
  params_ = {5, 10};
  line_names_ = "5PMA;10PMA";
  for (int k = 0; k < LineCount(); ++k) line_colours_[k] = kFirstLineColour + 1 + k;
  SetRange(RangeRule::kVolume, ValueUnit::kPaneUnit);
}

void CTechAnalysisVolume::ApplyParams(std::span<const int32_t> values) {
  ApplyAverageParams(values, false);
}

void CTechAnalysisVolume::Calc(std::span<const KLineRecord> records, int first, int end) {
  if (!CanCalc(records, first, end, false)) return;
  // Profiles can leave lines and periods unequal in count, so only indices present in both are
  // computed.
  const int lines = std::min(LineCount(), ParamCount());
  for (int k = 0; k < lines; ++k) {
    // The dialog never stores a period below 1; such a line keeps its values.
    if (params_[k] < 1) continue;
    SimpleAverage<&KLineRecord::volume>(records, params_[k], first, end, lines_[k].data());
  }
}

}  // namespace yilan::analysis_reference

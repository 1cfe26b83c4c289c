/*
 * Builds the candle pane's price averages: one simple average of the close per parameter. The
 * parameters also decide how many lines there are.
 */
#include "reference/tech_analysis_kline.h"

#include <algorithm>

#include "reference/simple_average.h"

namespace yilan::analysis_reference {

CTechAnalysisKLine::CTechAnalysisKLine() {
  ResetIndicator("KLINE", 3, 3, 0);
  axis_options_ = 27;
  grid_rows_ = 3;
  params_ = {5, 10, 20};
  line_names_ = "5PMA;10PMA;20PMA";
  for (int k = 0; k < LineCount(); ++k) line_colours_[k] = kFirstLineColour + 1 + k;
  SetRange(RangeRule::kPrice, ValueUnit::kPaneUnit);
}

void CTechAnalysisKLine::ApplyParams(std::span<const int32_t> values) {
  // Passing true makes the line count follow the number of values.
  ApplyAverageParams(values, true);
}

void CTechAnalysisKLine::Calc(std::span<const KLineRecord> records, int first, int end) {
  // Parameters below 1 do not stop the calculation; each such line is filled with the undefined
  // value instead.
  if (!CanCalc(records, first, end, false)) return;
  const int lines = std::min(LineCount(), ParamCount());
  for (int k = 0; k < lines; ++k) {
    int32_t* line = lines_[k].data();
    if (params_[k] < 1) {
      std::fill(line + first, line + end, kUndefined);
    } else {
      SimpleAverage<&KLineRecord::close>(records, params_[k], first, end, line);
    }
  }
}

}  // namespace yilan::analysis_reference

// The values an indicator's readout shows, as named columns: what the chart's export writes for
// a pane and what yilan-calc prints, so that the two can be compared cell by cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis {

struct ReadoutColumn {
  std::string title;  // UTF-8
  int line = 0;
};

// Every line with a name, in line order. MIKE shows its levels in a panel instead of a readout
// line: its columns are the six levels, resistance (压力) before support (支撑).
std::vector<ReadoutColumn> ReadoutColumns(const CTechAnalysisObj& indicator);

// A readout value with the pane's divisor and decimals; empty for the undefined value.
std::string FormatReadoutValue(int32_t value, const ValueScale& pane);

}  // namespace yilan::analysis

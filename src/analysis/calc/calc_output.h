// The two output forms of yilan-calc: the readout's numbers as CSV, or every line's integers as
// one JSON object.
#pragma once

#include <string>
#include <vector>

#include "analysis/kline_record.h"
#include "analysis/tech_analysis_obj.h"

namespace yilan::analysis::calc {

// One column per named line, each value shown as the readout shows it with `pane`'s divisor
// and decimals (after CalcRange has set them); empty where the line is undefined.
std::string FormatReadoutCsv(const CTechAnalysisObj& indicator,
                             const std::vector<KLineRecord>& bars, const ValueScale& pane);

std::string FormatRawJson(const CTechAnalysisObj& indicator,
                          const std::vector<int32_t>& params_before);

}  // namespace yilan::analysis::calc

// Reads K-line bars from CSV text: date, open, high, low, close, volume, amount per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/kline_record.h"

namespace yilan::analysis::calc {

enum class BarUnits {
  kYuan,  // prices with decimals, multiplied by the divisor and rounded
  kRaw,   // every field the record's integer as it is
};

struct BarReadResult {
  std::vector<KLineRecord> bars;
  std::string error;  // empty on success; otherwise names the line
};

// A first line whose date field is not a number is taken as a header; blank lines are skipped.
// Dates are yyyymmdd, optionally written yyyy-mm-dd in yuan mode. With `more_columns` a line may
// hold further fields after the seventh (a K-line chart's export: its panes' values), which are
// not read.
BarReadResult ReadBars(std::string_view text, BarUnits units, int divisor,
                       bool more_columns = false);

}  // namespace yilan::analysis::calc

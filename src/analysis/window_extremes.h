// Highest high and lowest low over a window of bars, scanned afresh for each bar.
#pragma once

#include <algorithm>

#include "analysis/kline_record.h"

namespace yilan::analysis {

struct Extremes {
  int32_t highest;
  int32_t lowest;
};

// Over bars [from, to], which must not be empty.
inline Extremes ExtremesOf(const KLineRecord* r, int from, int to) {
  Extremes e{r[from].high, r[from].low};
  for (int k = from + 1; k <= to; ++k) {
    e.highest = std::max(e.highest, r[k].high);
    e.lowest = std::min(e.lowest, r[k].low);
  }
  return e;
}

}  // namespace yilan::analysis

// The figures of the two index panes of the status bar, taken from any reply header.
#pragma once

#include <cstdint>

#include "protocol/code_table.h"
#include "protocol/index_snapshot.h"

namespace yilan::protocol {

struct IndexPaneFigures {
  double value = 0;     // raw / divisor
  double change = 0;    // (raw - previous close of the main index) / divisor
  int32_t fourth = 0;   // as received
  double turnover = 0;  // raw * 0.01
  // False when the market has no main index record; the change is then 0.
  bool has_previous_close = false;

  friend bool operator==(const IndexPaneFigures&, const IndexPaneFigures&) = default;
};

struct IndexPanes {
  IndexPaneFigures shanghai;
  IndexPaneFigures shenzhen;
};

// Uses the divisor of each market's index category (1000 when unknown or 0).
IndexPanes ComputeIndexPanes(const CodeTable& table, const IndexSnapshot& snapshot);

}  // namespace yilan::protocol

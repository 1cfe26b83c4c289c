// One K-line bar as the chart holds it: seven signed 32-bit fields, 28 bytes, oldest bar first.
#pragma once

#include <cstdint>

namespace yilan::analysis {

struct KLineRecord {
  int32_t date = 0;  // yyyymmdd for daily and longer periods; see the chart for minute bars
  int32_t open = 0;
  int32_t high = 0;
  int32_t low = 0;
  int32_t close = 0;
  int32_t volume = 0;
  int32_t amount = 0;
};
static_assert(sizeof(KLineRecord) == 28);

}  // namespace yilan::analysis

// The period report's bars and cells without drawing: the K-line bars of one security for one
// period with open, high, low, close, volume and the 5-bar averages, each row coloured against
// the bar before, and the last bar kept current from the pushed quotes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/code_table.h"
#include "protocol/kline_packets.h"
#include "protocol/quote_records.h"

namespace yilan::pages {

inline constexpr int kPeriodReportColumns = 9;

// The title text of a period code (GBK): "日线报表" and so on; empty for other codes.
std::string PeriodReportTitle(int period);

struct PeriodReportCell {
  std::string text;  // with its trend marker
  int color = 0;     // display colour id, or kColorByMarker
};

class PeriodReportModel {
 public:
  void Reset(int period, int32_t price_divisor, int decimals);

  int period() const { return period_; }
  int size() const { return static_cast<int>(bars_.size()); }
  const std::vector<protocol::KLineBar>& bars() const { return bars_; }
  // Replaces the bars; missing values are filled in from the bar before.
  void SetBars(std::span<const protocol::KLineBar> bars);

  // Cell `column` of bar `bar` (0 <= bar < size()).
  PeriodReportCell Cell(int column, int bar) const;

  // Applies the update records at position 0 to the last bar, or opens a new bar. Returns the
  // index of the bar changed, -1 when none. `type` is the security's; the trading date and the
  // clock of a minute index come from the code table's market.
  int ApplyUpdate(const protocol::QuoteUpdate& update, const protocol::CodeTable& table,
                  protocol::SecurityType type);

  // The cumulative volume of the last update; -1 before the first.
  int64_t remembered_volume() const { return remembered_volume_; }

 private:
  bool SameBar(int32_t bar_date, uint32_t date, int clock, const protocol::CodeTable& table,
               protocol::SecurityType type) const;

  int period_ = 5;
  int32_t divisor_ = 1000;
  int decimals_ = 2;
  std::vector<protocol::KLineBar> bars_;
  int64_t remembered_volume_ = -1;
};

}  // namespace yilan::pages

// The rows of the tick detail and price-level tables without any drawing: the cell texts of one
// trade with its buyer or seller marker, and the day's volume summed per price. Plain C++, so
// the reply handling is tested, fuzzed and benchmarked on its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/code_record.h"
#include "protocol/panel_replies.h"

namespace yilan::protocol {
class CodeTable;
}

namespace yilan::pages {

// What the tables need to know of their security.
struct TickSecurity {
  int32_t previous_close = 0;
  int32_t divisor = 1000;
  int decimals = 2;
  // Shares per shown hand: 100, or 1 for a bond whose code begins below '7'. One unit for the
  // whole table, replies and pushes alike.
  int32_t unit = 100;
  // Clock minutes of each trading-minute index; an index past the end shows the last time.
  std::vector<int> clock;
};

// The security of `record` as the code table describes it.
TickSecurity MakeTickSecurity(const protocol::CodeTable& table, const protocol::CodeRecord& record);
// The volume unit of a code: 1 for a bond (category 3) whose code begins below '7', else 100.
int32_t TickVolumeUnit(const protocol::SecurityCode& code);

enum TickColumn : int {
  kTickTime = 0,  // 时间
  kTickPrice,     // 成交价
  kTickChange,    // 涨跌值
  kTickBid,       // 买入价
  kTickAsk,       // 卖出价
  kTickVolume,    // 现手
  kTickColumnCount
};

// "HH:MM" of a trading-minute index by the security's clock (an index past the end shows the
// last time) into `out` (at least 5 bytes); returns 5.
int TradingTimeText(const TickSecurity& security, int minute, char* out);

// The six texts of one row, in fixed buffers (no allocation per row).
struct TickRowText {
  std::array<std::array<char, 24>, kTickColumnCount> text{};
  std::array<uint8_t, kTickColumnCount> size{};

  std::string_view Cell(int column) const {
    return {text[static_cast<size_t>(column)].data(), size[static_cast<size_t>(column)]};
  }
};

// The running state of a tick table: the price that fills a record without one, the reference
// bid and ask that mark the side of each trade, and the last cumulative volume.
class TickRowBuilder {
 public:
  void SetSecurity(TickSecurity security);
  const TickSecurity& security() const { return security_; }
  // A full reply begins: the references and the last volume start at 0 and a record without a
  // price takes the previous close.
  void Reset();
  // The texts of the next trade; advances the state.
  void Next(const protocol::TickRecord& tick, TickRowText& out);
  // "HH:MM" of a trading-minute index.
  int ClockText(int minute, char* out) const;

  int32_t last_volume() const { return last_volume_; }
  int32_t reference_bid() const { return reference_bid_; }
  int32_t reference_ask() const { return reference_ask_; }

 private:
  TickSecurity security_;
  int32_t last_price_ = 0;
  int32_t last_volume_ = 0;
  int32_t reference_bid_ = 0;
  int32_t reference_ask_ = 0;
};

// The side marker of a trade against the reference bid and ask: '-' at or below the bid, ' '
// strictly between, '+' at or above the ask.
char TradeMarker(int32_t price, int32_t reference_bid, int32_t reference_ask);

// The day's volume per price, highest price first, as the price-level table keeps it.
class PriceLevelList {
 public:
  struct Level {
    int32_t price = 0;
    int64_t volume = 0;  // shares

    friend bool operator==(const Level&, const Level&) = default;
  };

  // Empties the list for a full reply; a record without a price then takes `previous_close`.
  void Reset(int32_t previous_close);
  // Adds the volume since the last record to the level of the record's price (inserted in
  // descending order when new). Returns the tick with its price filled in.
  protocol::TickRecord Add(const protocol::TickRecord& tick);

  const std::vector<Level>& levels() const { return levels_; }
  int32_t last_volume() const { return last_volume_; }
  int64_t total() const;

 private:
  std::vector<Level> levels_;
  int32_t last_price_ = 0;
  int32_t last_volume_ = 0;
};

// Index of the first level whose price is not above `price` in a list ordered by descending
// price (the place of `price`).
template <typename Level>
size_t DescendingPlace(const std::vector<Level>& levels, int32_t price) {
  size_t lo = 0, hi = levels.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (levels[mid].price > price) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The first screen row of the screen that holds the last of `rows` rows; 0 when a screen holds
// no row.
int LastScreenFirstRow(int rows, int screen);

}  // namespace yilan::pages

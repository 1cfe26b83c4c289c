// The rows of the minute detail table without any drawing: one row per minute, or per five
// minutes, with price, change, breadth counts and cumulative and per-row amounts and volumes,
// filled from reply 0x0202 and carried on by the pushed updates. Plain C++, tested and fuzzed on
// its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pages/quotes/tick_rows.h"
#include "protocol/quote_records.h"
#include "protocol/tick_detail.h"

namespace yilan::pages {

enum MinuteColumn : int {
  kMinuteTime = 0,   // 时间
  kMinutePrice,      // the security's name
  kMinuteChange,     // 涨跌值
  kMinutePercent,    // 涨跌幅
  kMinuteRising,     // 涨数
  kMinuteFalling,    // 跌数
  kMinuteCumAmount,  // 累计成交值
  kMinuteAmount,     // 成交值
  kMinuteCumVolume,  // 累计成交量
  kMinuteVolume,     // 成交量
  kMinuteColumnCount
};

struct MinuteRowText {
  std::array<std::array<char, 24>, kMinuteColumnCount> text{};
  std::array<uint8_t, kMinuteColumnCount> size{};

  std::string_view Cell(int column) const {
    return {text[static_cast<size_t>(column)].data(), size[static_cast<size_t>(column)]};
  }
};

class MinuteRows {
 public:
  struct Row {
    int minute = 0;  // the trading minute whose time the row shows
    int32_t price = 0;
    int16_t rising = 0;
    int16_t falling = 0;
    int64_t amount = 0;  // cumulative
    int64_t volume = 0;  // cumulative
    int64_t row_amount = 0;
    int64_t row_volume = 0;
    bool filled = false;  // false for a row only added to reach a later one
  };

  // `step` 1 for the 1-minute page, 5 for the 5-minute page.
  void SetSecurity(TickSecurity security, int step);
  const TickSecurity& security() const { return security_; }
  int step() const { return step_; }
  // The last trading-minute index of the day (240 for the usual sessions).
  int last_minute() const;

  // A 0x0202 reply: the rows start again. 1-minute: every record is a row; 5-minute: the
  // records of minutes 0, 5, 10, ... and the last one.
  void ApplyReply(std::span<const protocol::MinuteRecord> records);
  // Pushed records of the page's security: each lands on the row of its minute, rows being
  // added up to it; a minute past the day is ignored. Returns the rows that changed.
  std::vector<int> ApplyUpdates(std::span<const protocol::QuoteUpdate> updates);

  int size() const { return static_cast<int>(rows_.size()); }
  const Row& row(int i) const { return rows_[static_cast<size_t>(i)]; }
  void Texts(int row, MinuteRowText& out) const;
  // The row of a trading minute on this page.
  int RowOfMinute(int minute) const;

 private:
  TickSecurity security_;
  int step_ = 1;
  std::vector<Row> rows_;
  int32_t last_price_ = 0;
  int64_t last_amount_ = 0;
  int64_t last_volume_ = 0;
};

}  // namespace yilan::pages

// The cell texts of the quote panels as pure functions of a security and its quote: the
// single-stock panel with the order book, the index panel, the leading value and index range
// panels, the latest trades and the chart readout.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/code_record.h"
#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"

namespace yilan::protocol {
class CodeTable;
}

namespace yilan::pages {

// What a panel knows of its security.
struct PanelSecurity {
  protocol::CodeRecord record;
  int32_t divisor = 1000;       // price divisor of its category
  int decimals = 2;             // PriceDecimals
  int32_t trading_minutes = 1;  // per day; 1 without a valid market

  bool IsIndex() const { return protocol::CategoryOf(record.code.type) == 0; }
  bool IsBond() const { return protocol::CategoryOf(record.code.type) == 3; }
};
PanelSecurity MakePanelSecurity(const protocol::CodeTable* table,
                                const protocol::CodeRecord& record);

// The state of the single-stock panel's quote.
struct StockQuoteState {
  protocol::QuoteBlock quote;
  int32_t minute = 0;      // trading-minute index
  int32_t last_trade = 0;  // 现手
  int32_t outer = 0;       // 外盘
  int32_t inner = 0;       // 内盘
};

inline constexpr int kStockPanelRows = 28;
// The 28 cells (rows 0..13 left, 14..27 right). An empty text is drawn as the dash.
std::array<std::string, kStockPanelRows> StockPanelCells(const PanelSecurity& s,
                                                         const StockQuoteState& q);

// The latest trade volume from the cumulative volumes of the latest trades (oldest first): the
// newest non-zero one less the next non-zero one before it; the newest alone when it is the
// only one; 0 when all are 0.
int32_t LastTradeFromTicks(std::span<const int32_t> volumes);

inline constexpr int kIndexPanelRows = 17;
// Rows 0, 1 and 6..13 of the index panel (the other rows are left empty strings).
std::array<std::string, kIndexPanelRows> IndexPanelCells(const PanelSecurity& first,
                                                         const protocol::IndexBlock& b);
// A breadth cell: the figure already shown (or the new one when the cell is empty) and the new.
std::string BreadthText(const std::string& shown, int value);
// The last price and change rows of the second and third index.
std::array<std::string, 2> IndexPriceCells(const PanelSecurity& s, int32_t last);

// 领先, 涨跌, 幅度 of the leading value panel.
std::array<std::string, 3> LeadPanelCells(const PanelSecurity& s, int32_t value);
// 最高, 最低, 昨收 of the index range panel.
std::array<std::string, 3> RangePanelCells(const PanelSecurity& s, int32_t high, int32_t low);

// One trade of the latest-trades list.
struct TickTrade {
  int32_t minute = 0;
  int32_t price = 0;
  int32_t volume = 0;  // cumulative
  int32_t bid = 0;
  int32_t ask = 0;
};
struct TickRow {
  std::string time, price, volume;
  friend bool operator==(const TickRow&, const TickRow&) = default;
};

// The latest trades: each trade's own volume and the side it traded on, against the bid and
// ask quoted before it.
class TickTracker {
 public:
  void Reset(int32_t last_volume, int32_t reference_bid, int32_t reference_ask);
  void set_unit(int32_t unit) { unit_ = unit > 0 ? unit : 100; }
  // Appends a row unless the cumulative volume did not move; true when a row was added.
  bool Append(const TickTrade& t, const PanelSecurity& s, const protocol::CodeTable* table);
  const std::vector<TickRow>& rows() const { return rows_; }
  void Clear() { rows_.clear(); }

 private:
  std::vector<TickRow> rows_;
  int32_t last_volume_ = 0;
  int32_t bid_ = 0;
  int32_t ask_ = 0;
  bool has_reference_ = false;
  int32_t unit_ = 100;
};

// The value rows of the chart readout (kind 0 index trend, 1 stock trend, 2 K-line) from the
// chart's value record; reference = the record's own (K-line) or the previous close.
std::vector<std::string> ReadoutCells(int kind, std::span<const uint8_t> record,
                                      const PanelSecurity& s);

}  // namespace yilan::pages

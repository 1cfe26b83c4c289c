// The cell texts of a quote report row, as pure functions of the security and its quote.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "protocol/code_record.h"
#include "protocol/quote_records.h"

namespace yilan::pages {

// Columns of the quote report table.
enum ReportColumn : int {
  kReportName = 0,   // 名称
  kReportOpen,       // 开盘
  kReportLast,       // 成交
  kReportChange,     // 涨跌
  kReportVolume,     // 总手
  kReportLastTrade,  // 现手
  kReportHigh,       // 最高
  kReportLow,        // 最低
  kReportBid,        // 买入
  kReportAsk,        // 卖出
  kReportPercent,    // 涨幅
  kReportColumnCount
};

// A security of a report with what its cells need from the code table.
struct ReportEntry {
  protocol::CodeRecord record;
  int32_t divisor = 1000;  // price divisor of its category
  int decimals = 2;        // PriceDecimals
};

// The text of one quote cell (columns kReportOpen..kReportPercent) into `out` (at least 20
// bytes); returns its length. A last price of 0 or below (no trade yet) leaves 成交, 涨跌 and 涨幅
// empty.
int FormatReportCell(int column, const ReportEntry& entry, int32_t last_trade,
                     const protocol::QuoteBlock& quote, char* out);
std::string ReportCellText(int column, const ReportEntry& entry, int32_t last_trade,
                           const protocol::QuoteBlock& quote);

// Clamps a 64-bit intermediate into the 32-bit range the formatter takes (hostile quotes must
// not overflow the arithmetic).
int32_t Saturate32(int64_t value);

}  // namespace yilan::pages

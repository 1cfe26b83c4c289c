/*
 * Formats one quote cell of a report row from the security's code-table entry and its quote block.
 * Prices are passed with the previous close as the reference for FormatQuoteNumber. Volumes use
 * the quote's volume unit and no decimals. Differences go through Saturate32 first.
 */
#include "pages/quotes/report_cells.h"

#include <cstring>
#include <limits>

#include "pages/framework/format_quote_number.h"

namespace yilan::pages {

// Clamps to the int32 limits: 3000000000 becomes 2147483647.
int32_t Saturate32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int FormatReportCell(int column, const ReportEntry& entry, int32_t last_trade,
                     const protocol::QuoteBlock& q, char* out) {
  const int32_t c = entry.record.previous_close;
  const int32_t d = entry.divisor;
  const int p = entry.decimals;
  // A last price of zero or below means no trade, so the last, change and percent cells are
  // formatted from 0.
  const bool traded = q.last > 0;
  switch (column) {
    case kReportOpen:
      return FormatQuoteNumber(q.open, c, d, p, out);
    case kReportLast:
      return FormatQuoteNumber(traded ? q.last : 0, c, d, p, out);
    case kReportChange:
      return FormatQuoteNumber(traded ? Saturate32(int64_t{q.last} - c) : 0, 0, d, p, out);
    case kReportVolume:
      return FormatQuoteNumber(q.volume, 0, q.VolumeUnit(), 0, out);
    case kReportLastTrade:
      return FormatQuoteNumber(last_trade, 0, q.VolumeUnit(), 0, out);
    case kReportHigh:
      return FormatQuoteNumber(q.high, c, d, p, out);
    case kReportLow:
      return FormatQuoteNumber(q.low, c, d, p, out);
    case kReportBid:
      return FormatQuoteNumber(q.bid[0].price, c, d, p, out);
    case kReportAsk:
      return FormatQuoteNumber(q.ask[0].price, c, d, p, out);
    case kReportPercent:
      // Percent of the previous close with two decimals: last 10500 and close 10000 give 50000
      // over a divisor of 10000.
      return FormatQuoteNumber(traded ? Saturate32((int64_t{q.last} - c) * 100) : 0, 0, c, 2, out);
    default:
      // kReportName and unknown columns get the empty field; the copy includes its terminator, but
      // the returned length does not.
      std::memcpy(out, kEmptyField, sizeof(kEmptyField));
      return static_cast<int>(sizeof(kEmptyField) - 1);
  }
}

std::string ReportCellText(int column, const ReportEntry& entry, int32_t last_trade,
                           const protocol::QuoteBlock& quote) {
  char buffer[32];
  const int n = FormatReportCell(column, entry, last_trade, quote, buffer);
  return std::string(buffer, n);
}

}  // namespace yilan::pages

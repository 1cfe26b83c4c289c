/*
 * Formats the holdings page's cells from a row's report entry, its stored holding and its live
 * quote. BeginRow works out the row's cost including the buying fee and its market value net of
 * the selling fee, and keeps them in members that FormatCell reads, so BeginRow must run for a row
 * before its cells are formatted. Amounts become 64-bit fixed-point values through RoundAmount,
 * and FormatAmount writes them with a trend marker. On an update, only the cells driven by the
 * quote are rewritten.
 */
#include "pages/quotes/profit_loss_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "pages/framework/format_quote_number.h"
#include "pages/quotes/report_cells.h"

namespace yilan::pages {

namespace {

// Returned for rows past the holdings, so such a row reads a default holding instead of indexing
// out of range.
const tools::Holding kNoHolding;

// Copies the empty-field text with its terminator and returns its length without the terminator,
// matching the formatters' return value.
int EmptyField(char* out) {
  std::memcpy(out, kEmptyField, sizeof(kEmptyField));
  return static_cast<int>(sizeof(kEmptyField) - 1);
}

}  // namespace

int64_t RoundAmount(double value) {
  if (!std::isfinite(value)) return 0;
  // 2^63 is exact in double; anything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  const double r = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
  if (r >= kLimit) return std::numeric_limits<int64_t>::max();
  if (r <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

int FormatAmount(int64_t value, int64_t reference, int64_t divisor, int decimals, char* out) {
  if (value == 0 || divisor <= 0) return EmptyField(out);
  // The marker compares the signed value with the reference; the digits show only the magnitude.
  out[0] = value > reference ? '+' : (value == reference ? ' ' : '-');
  // |INT64_MIN| does not fit: its magnitude is taken as an unsigned number.
  const uint64_t magnitude =
      value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // snprintf writes at most 31 bytes after the marker, so the text and its terminator fit the
  // 32-byte buffer. It returns the untruncated length, which is why the result is clamped to 30.
  // For example, value 12345, divisor 100, decimals 2 and reference 0 give "+123.45" and a length
  // of 7.
  constexpr size_t kRoom = 31;
  int n;
  if (decimals <= 0) {
    n = std::snprintf(out + 1, kRoom, "%llu",
                      static_cast<unsigned long long>(magnitude / static_cast<uint64_t>(divisor)));
  } else {
    n = std::snprintf(out + 1, kRoom, "%.*f", std::min(decimals, 6),
                      static_cast<double>(magnitude) / static_cast<double>(divisor));
  }
  return 1 + std::clamp(n, 0, static_cast<int>(kRoom) - 1);
}

int FormatPercent(double percent, char* out) {
  if (!std::isfinite(percent)) return EmptyField(out);
  out[0] = percent > 0 ? '+' : (percent == 0 ? ' ' : '-');
  // Capping the magnitude keeps the "%.2f" text within the 31 bytes after the marker.
  constexpr double kLargest = 999999999.99;
  const double magnitude = std::min(std::fabs(percent), kLargest);
  const int n = std::snprintf(out + 1, 31, "%.2f", magnitude);
  return 1 + std::clamp(n, 0, 30);
}

ProfitLossModel::ProfitLossModel(std::vector<tools::FeeRule> rules)
    : ReportModel(kHoldingColumnCount), rules_(std::move(rules)) {}

void ProfitLossModel::SetHoldings(std::vector<tools::Holding> holdings) {
  holdings_ = std::move(holdings);
}

const tools::Holding& ProfitLossModel::holding(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= holdings_.size()) return kNoHolding;
  return holdings_[static_cast<size_t>(row)];
}

std::string ProfitLossModel::KeyOf(const ReportEntry& entry) {
  const int32_t lot = entry.record.second_value;
  // Lot values from -1 down to -kMaxLotNumber become N in the key; any other value gives 0.
  return tools::HoldingKeyText(entry.record.code.Chars(),
                               lot < 0 && lot >= -tools::kMaxLotNumber ? -lot : 0);
}

void ProfitLossModel::BeginRow(int row, int32_t, const protocol::QuoteBlock& quote, bool) {
  const ReportEntry& e = entry(row);
  const tools::Holding& h = holding(row);
  const protocol::SecurityType type = e.record.code.type;
  const std::string_view code = e.record.code.Chars();
  const double p = h.price;
  const double q = h.quantity;
  // The holding's price is in real units, so quote.last is divided by the entry's divisor (at
  // least 1) to match it. For example, q 1000, p 10 and a fee of 5 give a cost of 10005, and a
  // last of 10500 with divisor 1000 is 10.5. value_ stays 0 until the last price is above 0.
  cost_ = q * p + tools::TradeFee(rules_, type, code, p, q);
  const double last = static_cast<double>(quote.last) / std::max(e.divisor, 1);
  traded_ = last > 0;
  value_ = traded_ ? q * last - tools::TradeFee(rules_, type, code, last, q) : 0;
}

int ProfitLossModel::FormatCell(int column, int row, int32_t last_trade,
                                const protocol::QuoteBlock& quote, bool update, char* out) {
  const ReportEntry& e = entry(row);
  const tools::Holding& h = holding(row);
  const int32_t c = e.record.previous_close;
  const int32_t d = std::max(e.divisor, 1);
  const int p = e.decimals;
  // A snapshot states amounts in hundredths; an update in the price divisor's units.
  const int64_t unit = update ? d : 100;
  switch (column) {
    case kHoldingLast:
      return FormatQuoteNumber(traded_ ? quote.last : 0, c, d, p, out);
    case kHoldingVolume:
      return FormatQuoteNumber(quote.volume, 0, quote.VolumeUnit(), 0, out);
    case kHoldingLastTrade:
      return FormatQuoteNumber(last_trade, 0, quote.VolumeUnit(), 0, out);
    case kHoldingValue:
      if (!traded_) return EmptyField(out);
      return FormatAmount(RoundAmount(value_ * static_cast<double>(unit)), 0, unit, p, out);
    case kHoldingProfit: {
      // Example for a snapshot (unit 100, decimals 2): a value of 10500 and a cost of 10005 give n
      // = 49500, shown as "+495.00". Without a value n is 0, which shows the empty field.
      const int64_t n = value_ > 0 ? RoundAmount((value_ - cost_) * static_cast<double>(unit)) : 0;
      return FormatAmount(n, 0, unit, p, out);
    }
    case kHoldingPercent: {
      const int64_t n = value_ > 0 ? RoundAmount((value_ - cost_) * static_cast<double>(unit)) : 0;
      const int64_t k = RoundAmount(cost_ * static_cast<double>(unit));
      // In double: the cost in whole units is 0 below one yuan and would divide by zero.
      if (n == 0 || k <= 0) return EmptyField(out);
      // With n = 49500 and k = 1000500 this is about 4.95, shown as "+4.95".
      return FormatPercent(static_cast<double>(n) * 100.0 / static_cast<double>(k), out);
    }
    default:
      break;
  }
  // The cells of the user's own record keep their snapshot texts.
  if (update) return -1;
  switch (column) {
    case kHoldingPrice:
      // The buy price is scaled to quote units and marked against the previous close, like a live
      // price.
      return FormatAmount(RoundAmount(h.price * d), c, d, p, out);
    case kHoldingQuantity:
      return FormatAmount(h.quantity, 0, 1, 0, out);
    case kHoldingCost:
      return FormatAmount(RoundAmount(cost_ * 100), 0, 100, p, out);
    case kHoldingBreakEven: {
      const double price = tools::BreakEvenPrice(rules_, e.record.code.type, e.record.code.Chars(),
                                                 h.price, h.quantity);
      return FormatAmount(RoundAmount(price * d), c, d, p, out);
    }
    default:
      return EmptyField(out);
  }
}

}  // namespace yilan::pages

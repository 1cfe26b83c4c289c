/*
 * Turns a security's record and its latest quote into the display texts of the quote panels and
 * leaves all drawing to callers. MakePanelSecurity gathers the price divisor, decimal count and
 * trading minutes once. Each cell function then formats raw integer prices through
 * FormatQuoteNumber against the previous close. Changes and percentages are computed in 64 bits
 * and saturated back to 32 before formatting. TickTracker is the one stateful part: Reset seeds
 * the cumulative volume and the reference quote, then each Append turns a cumulative volume into
 * that trade's own volume and marks its side.
 */
#include "pages/quotes/panel_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "pages/framework/format_quote_number.h"
#include "pages/quotes/report_cells.h"
#include "protocol/byte_reader.h"
#include "protocol/code_table.h"

namespace yilan::pages {

namespace {

// The integer part of a double, held inside the 32-bit range (NaN counts as 0).
int32_t TruncSat(double v) {
  // v == v is false only for NaN. NaN and out-of-range values are caught before the cast, because
  // casting them would be undefined behaviour.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t I32At(std::span<const uint8_t> bytes, size_t offset) {
  // With fewer than four bytes left at offset, the field reads as 0, so a short record gives zero
  // fields instead of reading past its end.
  return offset + 4 <= bytes.size() ? static_cast<int32_t>(protocol::LoadU32(bytes.data() + offset))
                                    : 0;
}

bool IsEmptyText(const std::string& t) {
  // The empty string and kEmptyField both count as no figure shown.
  return t.empty() || t == kEmptyField;
}

}  // namespace

PanelSecurity MakePanelSecurity(const protocol::CodeTable* table,
                                const protocol::CodeRecord& record) {
  PanelSecurity s;
  s.record = record;
  // Decimals come from the code alone. The divisor and trading minutes need the table and keep the
  // struct defaults when table is null.
  s.decimals = protocol::PriceDecimals(record.code);
  if (table) {
    s.divisor = table->PriceDivisor(record.code.type);
    s.trading_minutes = table->TradingMinutes(record.code.type);
  }
  return s;
}

std::array<std::string, kStockPanelRows> StockPanelCells(const PanelSecurity& s,
                                                         const StockQuoteState& state) {
  const protocol::QuoteBlock& q = state.quote;
  const bool index = s.IsIndex();
  const int32_t c = s.record.previous_close;
  const int32_t d = s.divisor;
  const int p = s.decimals;
  const int32_t unit = q.VolumeUnit();
  // Prices are formatted against the previous close c. Volumes are formatted against 0, with the
  // quote's volume unit as divisor.
  auto price = [&](int32_t v) { return FormatQuoteNumber(v, c, d, p); };
  auto volume = [&](int32_t v) { return FormatQuoteNumber(v, 0, unit, 0); };
  // An index has no order book.
  auto book = [&](int32_t v) { return index ? 0 : v; };

  // The three visible levels are summed in 64 bits so large 32-bit volumes cannot overflow. For an
  // index, book() makes every level 0.
  int64_t asks = 0, bids = 0;
  for (int i = 0; i < 3; ++i) {
    asks += book(q.ask[i].volume);
    bids += book(q.bid[i].volume);
  }
  const int64_t diff = bids - asks;
  const bool traded = q.last > 0;

  std::array<std::string, kStockPanelRows> cells;
  // Cell 0 is (bids - asks) / (asks + bids) scaled by 10000: bids 300 and asks 100 give r = 200 *
  // 10000 / 400 = 5000, formatted with divisor 100 and 2 decimals. It stays empty for an empty or
  // balanced book, which also keeps the divisor non-zero.
  if (asks + bids != 0 && diff != 0) {
    const int32_t r =
        TruncSat(static_cast<double>(diff) * 10000.0 / static_cast<double>(asks + bids));
    cells[0] = FormatQuoteNumber(r, 0, 100, 2) + "%";
  }
  cells[1] = price(book(q.ask[2].price));
  cells[2] = price(book(q.ask[1].price));
  cells[3] = price(book(q.ask[0].price));
  cells[4] = price(book(q.bid[0].price));
  cells[5] = price(book(q.bid[0].price));
  cells[6] = price(book(q.bid[1].price));
  cells[7] = price(book(q.bid[2].price));
  cells[8] = price(traded ? q.last : 0);
  // Without a trade, cells 9 and 10 stay empty. Cell 10 formats (last - c) * 100 with c as
  // divisor: last 1050 and close 1000 give 5000 over 1000 at 2 decimals.
  if (traded) {
    cells[9] = FormatQuoteNumber(Saturate32(int64_t{q.last} - c), 0, d, p);
    cells[10] = FormatQuoteNumber(Saturate32((int64_t{q.last} - c) * 100), 0, c, 2) + "%";
  }
  cells[11] = volume(q.volume);
  cells[12] = volume(state.last_trade);
  cells[13] = volume(state.outer);
  cells[14] = volume(Saturate32(diff));
  cells[15] = volume(book(q.ask[2].volume));
  cells[16] = volume(book(q.ask[1].volume));
  cells[17] = volume(book(q.ask[0].volume));
  cells[18] = price(book(q.ask[0].price));
  cells[19] = volume(book(q.bid[0].volume));
  cells[20] = volume(book(q.bid[1].volume));
  cells[21] = volume(book(q.bid[2].volume));
  // Average price = divisor * turnover / volume, truncated into int32, and bonds take a further
  // division by 10. It is skipped for an index or when volume is 0, which also avoids dividing by
  // zero.
  if (q.volume > 0 && !index) {
    int32_t average = TruncSat(static_cast<double>(d) * q.turnover / q.volume);
    if (s.IsBond()) average /= 10;
    cells[22] = price(average);
  }
  cells[23] = price(q.open);
  cells[24] = price(q.high);
  cells[25] = price(q.low);
  const int32_t v5 = s.record.second_value;
  // Cell 26 is trading_minutes * volume * 100 / ((minute + 1) * second_value). For example, 240
  // minutes, volume 600, minute 59 and second_value 1200 give 14400000 / 72000 = 200, formatted
  // with divisor 100. Both guards keep the denominator positive.
  if (v5 >= 1 && !index && state.minute + 1 > 0) {
    const double r = static_cast<double>(s.trading_minutes) * q.volume * 100.0 /
                     ((static_cast<double>(state.minute) + 1) * v5);
    cells[26] = FormatQuoteNumber(TruncSat(r), 0, 100, 2);
  } else {
    // Otherwise the cell shows a formatted zero rather than staying empty.
    cells[26] = FormatQuoteNumber(0, 0, 1, 0);
  }
  cells[27] = volume(state.inner);
  return cells;
}

int32_t LastTradeFromTicks(std::span<const int32_t> volumes) {
  int32_t latest = 0;
  // Walks from newest to oldest and skips zeros: {100, 0, 250, 0} takes 250 as the latest, then
  // returns 250 - 100 = 150.
  for (auto it = volumes.rbegin(); it != volumes.rend(); ++it) {
    if (*it == 0) continue;
    if (latest == 0) {
      latest = *it;
    } else {
      return Saturate32(int64_t{latest} - *it);
    }
  }
  return latest;
}

std::array<std::string, kIndexPanelRows> IndexPanelCells(const PanelSecurity& s,
                                                         const protocol::IndexBlock& b) {
  const int32_t c = s.record.previous_close;
  std::array<std::string, kIndexPanelRows> cells;
  // Rows 0 and 1 use the same texts IndexPriceCells gives the other indexes.
  const auto prices = IndexPriceCells(s, b.last);
  cells[0] = prices[0];
  cells[1] = prices[1];
  cells[6] = FormatQuoteNumber(b.turnover, 0, 100, 1);
  cells[7] = FormatQuoteNumber(b.volume, 0, 1, 0);
  cells[8] = FormatQuoteNumber(b.buy_orders, 0, 1, 0);
  cells[9] = FormatQuoteNumber(b.sell_orders, 0, 1, 0);
  const int64_t buy = b.buy_orders, sell = b.sell_orders;
  // Row 10 is buy - sell followed by its signed share of all orders: buy 600 and sell 400 give 200
  // and +20.00%. It stays empty when both are 0 or they are equal, so the division never sees
  // zero.
  if (buy + sell != 0 && buy != sell) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%+.2f%%",
                  static_cast<double>(buy - sell) * 100.0 / static_cast<double>(buy + sell));
    cells[10] = FormatQuoteNumber(Saturate32(buy - sell), 0, 1, 0) + percent;
  }
  cells[11] = FormatQuoteNumber(b.open, c, s.divisor, s.decimals);
  cells[12] = FormatQuoteNumber(b.high, c, s.divisor, s.decimals);
  cells[13] = FormatQuoteNumber(b.low, c, s.divisor, s.decimals);
  return cells;
}

std::array<std::string, 2> IndexPriceCells(const PanelSecurity& s, int32_t last) {
  const int32_t c = s.record.previous_close;
  // The change is empty while last is not positive.
  return {FormatQuoteNumber(last, c, s.divisor, s.decimals),
          last > 0 ? FormatQuoteNumber(Saturate32(int64_t{last} - c), 0, s.divisor, s.decimals)
                   : std::string()};
}

std::string BreadthText(const std::string& shown, int value) {
  int first = value;
  // Text without leading digits parses as 0. An empty cell shows the new value twice.
  if (!IsEmptyText(shown)) first = static_cast<int>(std::strtol(shown.c_str(), nullptr, 10));
  char text[32];
  // Fields are left-justified to widths 4 and 3, and the second carries a space sign: first 12 and
  // value 7 give " 12   7 ".
  std::snprintf(text, sizeof text, " %-4d% -3d", first, value);
  return text;
}

std::array<std::string, 3> LeadPanelCells(const PanelSecurity& s, int32_t value) {
  const int32_t c = s.record.previous_close;
  std::array<std::string, 3> cells;
  cells[0] = FormatQuoteNumber(value, c, s.divisor, s.decimals);
  // The change and percent need a positive value; otherwise only cell 0 is set.
  if (value > 0) {
    cells[1] = FormatQuoteNumber(Saturate32(int64_t{value} - c), 0, s.divisor, s.decimals);
    cells[2] = FormatQuoteNumber(Saturate32((int64_t{value} - c) * 100), 0, c, 2) + "%";
  }
  return cells;
}

std::array<std::string, 3> RangePanelCells(const PanelSecurity& s, int32_t high, int32_t low) {
  const int32_t c = s.record.previous_close;
  return {FormatQuoteNumber(high, c, s.divisor, s.decimals),
          FormatQuoteNumber(low, c, s.divisor, s.decimals),
          FormatQuoteNumber(c, c, s.divisor, s.decimals)};
}

void TickTracker::Reset(int32_t last_volume, int32_t reference_bid, int32_t reference_ask) {
  last_volume_ = last_volume;
  bid_ = reference_bid;
  ask_ = reference_ask;
  // A zero bid and a zero ask together mean no reference yet. The first appended trade then
  // supplies its own quote.
  has_reference_ = reference_bid != 0 || reference_ask != 0;
}

bool TickTracker::Append(const TickTrade& t, const PanelSecurity& s,
                         const protocol::CodeTable* table) {
  // An unchanged cumulative volume means no new trade, so the reference quote and last volume are
  // kept too.
  if (t.volume == last_volume_) return false;
  if (!has_reference_) {
    bid_ = t.bid;
    ask_ = t.ask;
    has_reference_ = true;
  }
  TickRow row;
  // Without a code table the time reads 00:00. The % 100 keeps the hour to two digits.
  const int clock = table ? table->ClockMinutesOf(s.record.code.type, t.minute) : 0;
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d", (clock / 60) % 100, clock % 60);
  row.time = time;
  row.price = FormatQuoteNumber(t.price, s.record.previous_close, s.divisor, s.decimals);
  // The row's own volume is the rise in cumulative volume since the last trade, formatted with
  // unit_ as divisor.
  row.volume = FormatQuoteNumber(Saturate32(int64_t{t.volume} - last_volume_), 0, unit_, 0);
  if (row.volume != kEmptyField) {
    // The first character of the formatted volume becomes the side: '-' at or below the prior bid,
    // '+' at or above the prior ask, blank between.
    row.volume[0] = t.price <= bid_ ? '-' : (t.price >= ask_ ? '+' : ' ');
  }
  rows_.push_back(std::move(row));
  // Each trade's quote becomes the reference for the next, so the side is judged against the quote
  // before it.
  bid_ = t.bid;
  ask_ = t.ask;
  last_volume_ = t.volume;
  return true;
}

std::vector<std::string> ReadoutCells(int kind, std::span<const uint8_t> record,
                                      const PanelSecurity& s) {
  const int32_t d = s.divisor;
  const int p = s.decimals;
  std::vector<std::string> cells;
  cells.push_back(FormatQuoteNumber(I32At(record, 0), 0, 1, -8));
  // K-line: four prices at offsets 4 to 16 are formatted against the record's own reference at
  // offset 28, then the fields at 24 and at 36, the latter with divisor 10.
  if (kind == 2) {
    const int32_t r = I32At(record, 28);
    for (size_t offset : {4, 8, 12, 16})
      cells.push_back(FormatQuoteNumber(I32At(record, offset), r, d, p));
    cells.push_back(FormatQuoteNumber(I32At(record, 24), 0, 1, 0));
    cells.push_back(FormatQuoteNumber(I32At(record, 36), 0, 10, 0));
    return cells;
  }
  // Trend kinds use the previous close. The change cell is empty while the price is not positive,
  // and only kind 1 adds the price at offset 8.
  const int32_t r = s.record.previous_close;
  const int32_t price = I32At(record, 4);
  cells.push_back(FormatQuoteNumber(price, r, d, p));
  cells.push_back(price > 0 ? FormatQuoteNumber(Saturate32(int64_t{price} - r), 0, d, p)
                            : std::string());
  if (kind == 1) cells.push_back(FormatQuoteNumber(I32At(record, 8), r, d, p));
  cells.push_back(FormatQuoteNumber(I32At(record, 24), 0, 1, 0));
  return cells;
}

}  // namespace yilan::pages

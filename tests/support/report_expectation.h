// What the quote report shows for a security of the simulated market, worked out from the
// market itself with the report's number rules (two decimals, three for Shanghai B shares and
// codes beginning "42"; volumes in whole hands; the change in percent with its sign): the exact
// cells a test expects at a known simulated time.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "station/market.h"
#include "station/station_options.h"

namespace yilan::support {

struct ExpectedCell {
  std::string text;  // GBK, as drawn
  int color = 0;     // display colour id
  friend bool operator==(const ExpectedCell&, const ExpectedCell&) = default;
  friend void PrintTo(const ExpectedCell& c, std::ostream* os) {
    *os << '"' << c.text << "\" colour " << c.color;
  }
};

namespace report_detail {

inline constexpr char kEmpty[] = "\xA3\xAD";  // －
inline constexpr int kRise = 3, kSame = 4, kFall = 5;

inline int ColorOf(int64_t value, int64_t reference) {
  return value > reference ? kRise : (value == reference ? kSame : kFall);
}

inline std::string Fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// A price or a change, the marker dropped: its colour says the direction.
inline ExpectedCell Number(int64_t value, int64_t reference, int64_t divisor, int decimals) {
  if (value == 0) return {kEmpty, kSame};
  return {Fixed(static_cast<double>(std::llabs(value)) / static_cast<double>(divisor), decimals),
          ColorOf(value, reference)};
}

inline ExpectedCell Hands(int64_t shares, int unit, int color) {
  if (shares == 0) return {kEmpty, color};
  return {std::to_string(shares / unit), color};
}

}  // namespace report_detail

// The eleven cells of a report row: 名称 开盘 成交 涨跌 总手 现手 最高 最低 买入 卖出 涨幅.
inline std::vector<ExpectedCell> ExpectedReportRow(const station::Security& s) {
  using namespace report_detail;
  const station::LiveQuote& q = s.quote;
  const int64_t c = s.prev_close;
  const int64_t d = station::kPriceDivisor;
  const bool three = s.type == 0x12 || (s.code[0] == '4' && s.code[1] == '2');
  const int p = three ? 3 : 2;
  const int unit = s.volume_unit > 0 ? s.volume_unit : 100;
  const int64_t change = q.last == 0 ? 0 : q.last - c;
  ExpectedCell percent{std::string(" ") + kEmpty, kSame};
  if (change != 0) {
    const std::string percent_text =
        Fixed(static_cast<double>(std::llabs(change * 100)) / static_cast<double>(c), 2);
    percent = {(change > 0 ? "+" : "-") + percent_text, ColorOf(change, 0)};
  }
  const int64_t volume = std::min<int64_t>(q.volume, INT32_MAX);
  return {
      {s.name, 9},
      Number(q.open, c, d, p),
      Number(q.last, c, d, p),
      Number(change, 0, d, p),
      Hands(volume, unit, 1),
      Hands(q.last_volume, unit, 2),
      Number(q.high, c, d, p),
      Number(q.low, c, d, p),
      Number(q.bid[0].price, c, d, p),
      Number(q.ask[0].price, c, d, p),
      percent,
  };
}

// The simulated market of a station started with `options` (same seed, size and board), not yet
// advanced: a test runs it to the station's clock and compares what the client shows.
inline station::Market MarketLike(const station::StationOptions& options) {
  return station::Market(station::MarketOptions{options.seed, options.a_shares,
                                                options.growth_board, options.update_interval});
}

}  // namespace yilan::support

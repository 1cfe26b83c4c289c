/*
 * Turns the market's state into the protocol records of one security. ReplayTicks has the market
 * replay the day's trades and converts each replayed quote with TickOfQuote. MinuteRecords walks
 * the minute history and narrows its 64-bit figures to the record widths. Both return an empty
 * vector for an index outside the security list, such as the -1 of a failed Find.
 */
#include "station/tick_replay.h"

#include <algorithm>
#include <limits>

namespace yilan::station {

protocol::TickRecord TickOfQuote(const LiveQuote& q) {
  protocol::TickRecord t;
  // A minute below 0 becomes 0 and one above kTradingMinutes becomes kTradingMinutes, so the cast
  // to 16 bits never wraps.
  t.minute = static_cast<uint16_t>(std::clamp(q.minute, 0, kTradingMinutes));
  t.price = q.last;
  t.volume =
      static_cast<int32_t>(std::clamp<int64_t>(q.volume, 0, std::numeric_limits<int32_t>::max()));
  t.bid = q.bid[0].price;
  t.ask = q.ask[0].price;
  return t;
}

std::vector<protocol::MinuteRecord> MinuteRecords(const Market& market, int index) {
  std::vector<protocol::MinuteRecord> out;
  if (index < 0 || index >= static_cast<int>(market.securities().size())) return out;
  const bool is_index = market.security(index).is_index();
  const MinuteHistory& history = market.history();
  const auto clamp32 = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
  };
  const auto count16 = [](int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int16_t>::max()));
  };
  out.reserve(static_cast<size_t>(history.count()));
  for (int m = 0; m < history.count(); ++m) {
    const MinutePoint p = history.At(index, m);
    protocol::MinuteRecord r;
    r.price = p.price;
    r.volume = clamp32(p.volume);
    // An index's amount is first cut to units of 100 by integer division, e.g. 12 345 becomes 123,
    // before SaturatedIndexFigure takes it.
    r.amount = is_index ? SaturatedIndexFigure(p.amount / 100) : clamp32(p.amount);
    if (is_index) {
      const Breadth b = history.BreadthAt(index, m);
      r.rising = count16(b.rising);
      r.falling = count16(b.falling);
    }
    out.push_back(r);
  }
  return out;
}

std::vector<protocol::TickRecord> ReplayTicks(const Market& market, int index) {
  std::vector<protocol::TickRecord> ticks;
  if (index < 0 || index >= static_cast<int>(market.securities().size())) return ticks;
  market.ReplayTrades(index, [&](const LiveQuote& q) { ticks.push_back(TickOfQuote(q)); });
  return ticks;
}

}  // namespace yilan::station

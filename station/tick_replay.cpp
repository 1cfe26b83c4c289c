#include "station/tick_replay.h"

#include <algorithm>
#include <limits>

namespace yilan::station {

protocol::TickRecord TickOfQuote(const LiveQuote& q) {
  protocol::TickRecord t;
  t.minute = static_cast<uint16_t>(std::clamp(q.minute, 0, kTradingMinutes));
  t.price = q.last;
  t.volume =
      static_cast<int32_t>(std::clamp<int64_t>(q.volume, 0, std::numeric_limits<int32_t>::max()));
  t.bid = q.bid[0].price;
  t.ask = q.ask[0].price;
  return t;
}

std::vector<protocol::TickRecord> ReplayTicks(const Market& market, int index) {
  std::vector<protocol::TickRecord> ticks;
  if (index < 0 || index >= static_cast<int>(market.securities().size())) return ticks;
  market.ReplayTrades(index, [&](const LiveQuote& q) { ticks.push_back(TickOfQuote(q)); });
  return ticks;
}

}  // namespace yilan::station

// The tick records of one security's day so far, from the market's replay.
#pragma once

#include <vector>

#include "protocol/panel_replies.h"
#include "protocol/tick_detail.h"
#include "station/market.h"

namespace yilan::station {

// One record per trade of security `index` from the open up to the market's current second, in
// time order: the trading minute, the price, the cumulative volume in shares (held at the 32-bit
// limit) and the best bid and ask after the trade. Empty for an index or an unknown security.
std::vector<protocol::TickRecord> ReplayTicks(const Market& market, int index);

// One record per minute of the market's history so far (minutes 0 .. count - 1) of security
// `index`, in the units of its quote block: volume as the block's (shares; an index's in
// hands), amount in yuan (an index's in units of 100 yuan), each held at the 32-bit limit; an
// index's rising and falling counts. Empty for an unknown security.
std::vector<protocol::MinuteRecord> MinuteRecords(const Market& market, int index);

// The record of a quote as the replay writes it.
protocol::TickRecord TickOfQuote(const LiveQuote& quote);

}  // namespace yilan::station

// The station's answers to the intraday analysis requests (the index breadth trends 0x0601 ..
// 0x0603 are answered with the other index trends), all built from the market's minute
// history (and, for a stock's order-book forces and latest trades, from the replay of its day):
//   0x0401 / 0x0403  one security: latest trades, outer and inner volume, quote, and its points
//                    (0x0403 with the buying and selling force of every minute)
//   0x0402           the buying and selling force of every minute alone
//   0x0700           one index with its unweighted second line and breadth counts
// Each answer subscribes the connection to what its page follows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/analysis_replies.h"
#include "protocol/request_type.h"
#include "station/station_service.h"

namespace yilan::station {

// Whether `type` is one of the requests above.
bool IsBreadthRequest(protocol::RequestType type);

// Answers a request for which IsBreadthRequest holds; an error text when it is malformed.
std::string HandleBreadthRequest(StationService& service, ClientSession& session,
                                 std::span<const uint8_t> request, protocol::RequestType type,
                                 uint8_t sequence, std::vector<Payload>& replies);

// A stock's buying force (its three bid volumes) and selling force (its three ask volumes) at
// every point of the history so far, in shares; 0 before its first trade, and empty for an
// index or an unknown security.
std::vector<protocol::BuySellPoint> StockForcesOf(const Market& market, int security);

// The change of an index's unweighted line from the previous close at every point, in 0.01 %:
// the mean change of the members that have traded by then (0 while none has).
std::vector<int16_t> SecondLineOf(const Market& market, int index);

}  // namespace yilan::station

// The station's answers to the intraday trend requests: 0x0600 (one index, with the quote panel's
// three market indices subscribed beside it) and 0x0D00 (one reply per requested code). The
// points come from the market's minute history, so a trend always ends in the quote that the
// pushes carry.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/trend_replies.h"
#include "station/station_service.h"

namespace yilan::station {

// Points 0 .. count - 1 of a security as the trend replies carry them.
std::vector<protocol::TrendPoint> TrendPointsOf(const Market& market, int security);

// What the index pages subscribe: [the page's index, the market's composite index, its A-share
// index, its B-share index] (-1 for any the market lacks), the positions the index quote panel
// reads its three records from.
std::vector<int> IndexPageSubscription(const Market& market, int index);

// Both return an error text when the request is malformed, as StationService::Handle does.
std::string HandleIndexTrend(StationService& service, ClientSession& session,
                             std::span<const uint8_t> request, uint8_t sequence,
                             std::vector<Payload>& replies);
// 0x0601 (rising and falling counts), 0x0602 (ADL), 0x0603 (buying and selling force): the index
// trend with one breadth series, subscribed as 0x0600.
std::string HandleBreadthTrend(StationService& service, ClientSession& session,
                               std::span<const uint8_t> request, protocol::RequestType type,
                               uint8_t sequence, std::vector<Payload>& replies);
std::string HandleMultiTrend(StationService& service, ClientSession& session,
                             std::span<const uint8_t> request, uint8_t sequence,
                             std::vector<Payload>& replies);

}  // namespace yilan::station

// The station's rankings (特别报道): the securities of one category ordered by one criterion,
// and the nine boxes of the combined ranking. Pure functions of the market's state, so a frozen
// market ranks the same in a test as on the wire.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/ranking_packets.h"
#include "protocol/request_type.h"
#include "station/market.h"

namespace yilan::station {

enum class RankingCriterion {
  kChange,       // (last - previous close) / previous close
  kAmplitude,    // (high - low) / previous close
  kVolume,       // shares traded today
  kVolumeRatio,  // volume per minute over the security's usual volume per minute
  kTurnover,     // yuan traded today
  kOrderRatio,   // (bid volumes - ask volumes) / (bid volumes + ask volumes), three levels each
};

// The criterion of a ranking request type; none for the types without one.
std::optional<RankingCriterion> CriterionOf(protocol::RequestType type);

// The securities (market indices) of a category: the range of a market's category, or for
// SecurityType 0 every non-index security of both markets. Empty for an unknown category.
std::vector<int> RankingMembers(const Market& market, uint8_t category);

// The members of `category` ranked by `criterion`, best first: descending by value, securities
// without a value (no trade, no previous close, no usual volume, no orders) after the rest, ties
// by type and code so paging is stable.
std::vector<int> RankSecurities(const Market& market, uint8_t category, RankingCriterion criterion);

// The records of places [first, first + rows) of a ranking, in row order, with the market
// indices of their securities appended to `members` when given.
std::vector<protocol::RankingRecord> RankingPlaces(const Market& market, uint8_t category,
                                                   RankingCriterion criterion, int first, int rows,
                                                   std::vector<int>* members = nullptr);

// The price of a security five minutes of the minute history before its latest point (the
// first point early in the day); none when it had not traded by then.
std::optional<int32_t> FiveMinuteBase(const Market& market, int security);

// One box of the combined ranking: the best `rows` of the category for the box's bit, each with
// its last price and ranked value (percent x 100 for change, amplitude and order ratio; the
// volume ratio x 100; turnover in yuan, saturated). A box lists only securities that have its
// value; the five-minute boxes rank the change since FiveMinuteBase.
std::vector<protocol::BoxRecord> RankingBox(const Market& market, uint8_t category, uint32_t box,
                                            int rows);

}  // namespace yilan::station

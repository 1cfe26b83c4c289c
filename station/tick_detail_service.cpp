// Reply 0x0201: the day's trades of one security, replayed from the open with the market's own
// step, so the station keeps no record of any trade; reply 0x0202: its minutes from the
// market's minute history. The client then follows the security with the pushed updates.
#include <algorithm>
#include <limits>
#include <vector>

#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "protocol/tick_detail.h"
#include "station/station_service.h"
#include "station/tick_replay.h"

namespace yilan::station {

std::string StationService::HandleTickDetail(ClientSession& session,
                                             std::span<const uint8_t> request, uint8_t sequence,
                                             std::vector<Payload>& replies) {
  const std::vector<protocol::SecurityCode> codes = protocol::ReadRequestCodes(request);
  if (codes.empty()) return "tick detail request without a code";
  const int index = market_.Find(codes[0].type, codes[0].Chars());
  const std::vector<protocol::TickRecord> ticks = ReplayTicks(market_, index);
  session.subscription.assign(1, index);
  session.subscription_sequence = sequence;
  session.pushed_generation = market_.generation();
  replies.push_back(
      protocol::BuildTickDetailReply(Header(protocol::request_type::kTickDetail, sequence), ticks));
  return {};
}

std::string StationService::HandleMinuteDetail(ClientSession& session,
                                               std::span<const uint8_t> request, uint8_t sequence,
                                               std::vector<Payload>& replies) {
  const std::vector<protocol::SecurityCode> codes = protocol::ReadRequestCodes(request);
  if (codes.empty()) return "minute detail request without a code";
  const int index = market_.Find(codes[0].type, codes[0].Chars());
  const std::vector<protocol::MinuteRecord> minutes = MinuteRecords(market_, index);
  session.subscription.assign(1, index);
  session.subscription_sequence = sequence;
  session.pushed_generation = market_.generation();
  replies.push_back(protocol::BuildMinuteDetailReply(
      Header(protocol::request_type::kBigTickDetail, sequence), minutes));
  return {};
}

}  // namespace yilan::station

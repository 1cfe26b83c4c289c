#include "pages/framework/page_reply.h"

#include <algorithm>

#include "protocol/request_sequence.h"

namespace yilan::pages {

std::optional<PageReply> CompleteReply(const kernel::ClxNotification& n) {
  if (n.event != kernel::kClxReceive || n.status() != kernel::kRecvComplete ||
      n.buffer == nullptr || n.total < 0 || n.received < 0) {
    return std::nullopt;
  }
  const auto length = static_cast<size_t>(std::min(n.total, n.received));
  const std::span<const uint8_t> payload(n.buffer, length);
  auto header = protocol::ReplyHeader::Parse(payload);
  if (!header) return std::nullopt;
  return PageReply{*header, payload};
}

bool SequenceMatches(const protocol::ReplyHeader& header, std::span<const uint8_t> payload,
                     SequenceCheck check, uint8_t current) {
  switch (check) {
    case SequenceCheck::kNone:
      return true;
    case SequenceCheck::kWord:
      return header.Answers(current);
    case SequenceCheck::kLowByte:
      return payload.size() > 2 && payload[2] == current;
  }
  return false;
}

namespace {

std::optional<PageReply> Accept(const kernel::ClxNotification& n, SequenceCheck check,
                                bool (*type_ok)(protocol::RequestType, uint16_t), uint16_t want) {
  auto reply = CompleteReply(n);
  if (!reply || !type_ok(reply->header.type, want)) return std::nullopt;
  if (!SequenceMatches(reply->header, reply->payload, check,
                       protocol::RequestSequence::Global().Current())) {
    return std::nullopt;
  }
  return reply;
}

}  // namespace

std::optional<PageReply> AcceptReply(const kernel::ClxNotification& n, protocol::RequestType type,
                                     SequenceCheck check) {
  return Accept(
      n, check, [](protocol::RequestType t, uint16_t w) { return t == w; }, type);
}

std::optional<PageReply> AcceptReplyGroup(const kernel::ClxNotification& n, uint8_t group,
                                          SequenceCheck check) {
  return Accept(
      n, check, [](protocol::RequestType t, uint16_t w) { return protocol::GroupOf(t) == w; },
      group);
}

}  // namespace yilan::pages

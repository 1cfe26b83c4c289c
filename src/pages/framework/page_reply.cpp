/*
 * Turns a receive notification into a PageReply and filters it. CompleteReply checks the event and
 * status, then parses a header from the bounded payload. AcceptReply applies the sequence check of
 * the first rule whose type mask matches, comparing against the current request number.
 */
#include "pages/framework/page_reply.h"

#include <algorithm>

namespace yilan::pages {

std::optional<PageReply> CompleteReply(const kernel::ClxNotification& n) {
  if (n.event != kernel::kClxReceive || n.status() != kernel::kRecvComplete ||
      n.buffer == nullptr || n.total < 0 || n.received < 0) {
    return std::nullopt;
  }
  // Uses the smaller of the announced and received counts, so the span reaches neither past the
  // received bytes nor past the announced end. E.g. total 120 and received 200 give 120 bytes.
  const auto length = static_cast<size_t>(std::min(n.total, n.received));
  const std::span<const uint8_t> payload(n.buffer, length);
  auto header = protocol::ReplyHeader::Parse(payload);
  if (!header) return std::nullopt;
  return PageReply{*header, payload};
}

bool SequenceMatches(const PageReply& reply, SequenceCheck check, uint8_t current) {
  switch (check) {
    case SequenceCheck::kNone:
      return true;
    case SequenceCheck::kWord:
      return reply.header.Answers(current);
    case SequenceCheck::kLowByte:
      // Compares only the low byte of the 16-bit sequence, e.g. 0x0105 matches current 5.
      return static_cast<uint8_t>(reply.header.sequence) == current;
  }
  return false;
}

std::optional<PageReply> AcceptReply(const kernel::ClxNotification& n,
                                     std::span<const ReplyRule> rules, uint8_t current) {
  std::optional<PageReply> reply = CompleteReply(n);
  if (!reply) return std::nullopt;
  // Rule order matters: the first rule matching the type decides alone. A failed sequence check
  // rejects the reply without trying later rules.
  for (const ReplyRule& rule : rules) {
    if (!rule.Matches(reply->header.type)) continue;
    if (!SequenceMatches(*reply, rule.check, current)) return std::nullopt;
    return reply;
  }
  return std::nullopt;
}

}  // namespace yilan::pages

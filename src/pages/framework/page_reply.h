// The acceptance of replies: a page checks each notification once against the rules of the
// replies it asked for and hands the display objects a decoded header and a bounded view of the
// payload. Display objects read their fields through the protocol readers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kernel/clx_notification.h"
#include "protocol/reply_header.h"
#include "protocol/request_type.h"

namespace yilan::pages {

enum class SequenceCheck {
  kNone,     // any sequence (charts that take every reply of their type)
  kWord,     // the signed 16-bit echo equals the current RequestSequence
  kLowByte,  // only byte 2 of the reply equals the current RequestSequence
};

// A complete reply: its header and the whole payload (header included), valid only while the
// notification is being handled.
struct PageReply {
  protocol::ReplyHeader header;
  std::span<const uint8_t> payload;

  protocol::RequestType type() const { return header.type; }
  uint8_t group() const { return protocol::GroupOf(header.type); }
};

// One kind of reply a page takes: the types whose bits under `mask` equal `type` (0xFFFF for one
// type, 0xFF00 for a whole group), checked with `check`.
struct ReplyRule {
  protocol::RequestType type = 0;
  uint16_t mask = 0xFFFF;
  SequenceCheck check = SequenceCheck::kWord;

  static constexpr ReplyRule Type(protocol::RequestType t, SequenceCheck c = SequenceCheck::kWord) {
    return {t, 0xFFFF, c};
  }
  static constexpr ReplyRule Group(uint8_t group, SequenceCheck c = SequenceCheck::kWord) {
    return {static_cast<protocol::RequestType>(group << 8), 0xFF00, c};
  }
  constexpr bool Matches(protocol::RequestType t) const { return (t & mask) == (type & mask); }
};

// The payload of a complete reply (status 4, event 32, buffer set, at least a header long), or
// nullopt. Its length is what both the announced total and the received count cover.
std::optional<PageReply> CompleteReply(const kernel::ClxNotification& n);

// Whether the reply echoes `current` under `check`.
bool SequenceMatches(const PageReply& reply, SequenceCheck check, uint8_t current);

// CompleteReply, then the first rule whose types include the reply's must accept its sequence
// against `current`, the program's current RequestSequence.
std::optional<PageReply> AcceptReply(const kernel::ClxNotification& n,
                                     std::span<const ReplyRule> rules, uint8_t current);

}  // namespace yilan::pages

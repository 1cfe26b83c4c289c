// The acceptance rule every display object applies to a notification before taking a reply.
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
};

// The payload of a complete reply (status 4, event 32, buffer set, at least a header long), or
// nullopt. Its length is what both the announced total and the received count cover.
std::optional<PageReply> CompleteReply(const kernel::ClxNotification& n);

// Whether `header` echoes `current` under `check`.
bool SequenceMatches(const protocol::ReplyHeader& header, std::span<const uint8_t> payload,
                     SequenceCheck check, uint8_t current);

// CompleteReply, then the type must equal `type` and the sequence must match the program's
// current RequestSequence.
std::optional<PageReply> AcceptReply(const kernel::ClxNotification& n, protocol::RequestType type,
                                     SequenceCheck check);
// The same, accepting any type of the group `group` (the high byte).
std::optional<PageReply> AcceptReplyGroup(const kernel::ClxNotification& n, uint8_t group,
                                          SequenceCheck check);

}  // namespace yilan::pages

// The 28 bytes that open every reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/byte_writer.h"
#include "protocol/index_snapshot.h"
#include "protocol/request_type.h"

namespace yilan::protocol {

struct ReplyHeader {
  static constexpr size_t kSize = 28;

  RequestType type = 0;
  // The sequence byte of the request answered, widened with 0; the result word in 0x0CD0.
  int16_t sequence = 0;
  IndexSnapshot snapshot;

  // nullopt when the payload is shorter than a header.
  static std::optional<ReplyHeader> Parse(std::span<const uint8_t> payload);
  void Write(ByteWriter& writer) const;

  // True when this reply answers the request that carried `sequence`.
  bool Answers(uint8_t request_sequence) const { return sequence == request_sequence; }

  friend bool operator==(const ReplyHeader&, const ReplyHeader&) = default;
};

// The type of a reply from its first two bytes, which is all a partial message may hold.
std::optional<RequestType> PeekReplyType(std::span<const uint8_t> payload);

// Result of a password change (0x0CD0): the word at bytes 2..3, nonzero = success. nullopt when
// the payload is not such a reply.
std::optional<bool> ParsePasswordChangeResult(std::span<const uint8_t> payload);

}  // namespace yilan::protocol

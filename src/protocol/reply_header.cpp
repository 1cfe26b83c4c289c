/*
 * Reads and writes the fixed 28-byte header that opens each reply, and peeks at reply types.
 */
#include "protocol/reply_header.h"

#include "protocol/byte_reader.h"

namespace yilan::protocol {

std::optional<ReplyHeader> ReplyHeader::Parse(std::span<const uint8_t> payload) {
  if (payload.size() < kSize) return std::nullopt;
  ByteReader reader(payload);
  ReplyHeader header;
  header.type = reader.U16();
  header.sequence = reader.I16();
  header.snapshot = IndexSnapshot::Read(reader);
  return header;
}

void ReplyHeader::Write(ByteWriter& writer) const {
  writer.U16(type);
  writer.I16(sequence);
  snapshot.Write(writer);
}

std::optional<RequestType> PeekReplyType(std::span<const uint8_t> payload) {
  // Two bytes are enough, so a partly received message can still be routed.
  if (payload.size() < 2) return std::nullopt;
  return LoadU16(payload.data());
}

std::optional<bool> ParsePasswordChangeResult(std::span<const uint8_t> payload) {
  if (payload.size() < 4 || LoadU16(payload.data()) != request_type::kPasswordChangeResult) {
    return std::nullopt;
  }
  // The result word occupies the header's sequence bytes, as BuildPasswordChangeReply writes it.
  return LoadU16(payload.data() + 2) != 0;
}

}  // namespace yilan::protocol

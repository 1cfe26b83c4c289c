/*
 * Extracts the text of server and status-line message replies, rejecting other types and lengths
 * that would overrun the payload.
 */
#include "protocol/text_reply.h"

#include "protocol/byte_reader.h"
#include "protocol/request_type.h"

namespace yilan::protocol {

std::optional<std::string> ParseTextReply(std::span<const uint8_t> payload) {
  ByteReader reader(payload);
  const RequestType type = reader.U16();
  if (!reader.ok() ||
      (type != request_type::kServerMessage && type != request_type::kStatusMessage)) {
    return std::nullopt;
  }
  reader.Seek(kTextLengthOffset);
  const int32_t length = reader.I32();
  if (!reader.ok() || length <= 0 || length >= kMaxTextLength) return std::nullopt;
  // The terminator at 31 + L must lie inside the payload too.
  std::span<const uint8_t> text = reader.Bytes(static_cast<size_t>(length));
  if (!reader.ok()) return std::nullopt;
  // For L = 6 the text is bytes 32 to 36 and byte 37 (31 + L) is left out; a NUL earlier ends it
  // sooner.
  std::string_view view(reinterpret_cast<const char*>(text.data()), text.size() - 1);
  return std::string(view.substr(0, view.find('\0')));
}

}  // namespace yilan::protocol

#include "protocol/text_reply.h"

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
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
  std::string_view view(reinterpret_cast<const char*>(text.data()), text.size() - 1);
  return std::string(view.substr(0, view.find('\0')));
}

std::vector<uint8_t> BuildOperatorNotice(std::string_view gbk_text) {
  gbk_text = gbk_text.substr(0, gbk_text.find('\0'));
  if (gbk_text.size() > 0xFFFF) gbk_text = gbk_text.substr(0, 0xFFFF);
  if (gbk_text.empty()) return {};
  ByteWriter writer(gbk_text.size() + 7);
  writer.U16(request_type::kOperatorNotice);
  writer.U8(0);
  writer.U8(0);
  writer.U16(static_cast<uint16_t>(gbk_text.size()));
  writer.Text(gbk_text);
  writer.U8(0);
  return writer.Take();
}

}  // namespace yilan::protocol

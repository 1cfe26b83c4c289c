/*
 * Builds and checks the 0x0C00 operator notice: a six-byte header, the GBK text and a closing NUL.
 * The builder and the parser share the L + 7 size, and the parser accepts nothing else.
 */
#include "protocol/operator_notice.h"

#include <algorithm>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"

namespace yilan::protocol {

std::optional<std::vector<uint8_t>> BuildOperatorNotice(std::string_view gbk) {
  // Cutting at the first NUL keeps an inner NUL out of the packet, which the parser would reject.
  gbk = gbk.substr(0, gbk.find('\0'));
  if (gbk.empty() || gbk.size() > kMaxOperatorNoticeLength) return std::nullopt;
  ByteWriter writer(gbk.size() + kOperatorNoticeOverhead);
  writer.U16(request_type::kOperatorNotice);
  writer.U8(0);  // the notice carries no sequence
  writer.U8(0);
  writer.U16(static_cast<uint16_t>(gbk.size()));
  writer.Text(gbk);
  writer.U8(0);
  return writer.Take();
}

std::optional<std::string> ParseOperatorNotice(std::span<const uint8_t> packet) {
  const std::optional<RequestHeader> header = RequestHeader::Parse(packet);
  if (!header || header->type != request_type::kOperatorNotice) return std::nullopt;
  const size_t length = header->count;
  // A 5-byte text needs exactly 12 bytes here; a trailing or missing byte fails.
  if (length == 0 || packet.size() != length + kOperatorNoticeOverhead) return std::nullopt;
  ByteReader reader(packet);
  reader.Seek(RequestHeader::kSize);
  const std::span<const uint8_t> text = reader.Bytes(length);
  const uint8_t terminator = reader.U8();
  // ok() is false when the text or the NUL ran past the end of the packet.
  if (!reader.ok() || terminator != 0 || std::ranges::find(text, 0) != text.end()) {
    return std::nullopt;
  }
  return std::string(text.begin(), text.end());
}

}  // namespace yilan::protocol

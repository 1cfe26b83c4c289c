/*
 * Builds and reads the group 0x0B information packets. The request is a fixed, zero-filled buffer
 * written by position, and ParseInfoRequest reads it back in the same order: the category from the
 * type's low byte, the code for the security category, then an optional '@' address. Replies pair
 * a reply header with a counted GBK text.
 */
#include "protocol/info_packets.h"

#include <algorithm>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/request_header.h"

namespace yilan::protocol {

std::vector<uint8_t> BuildInfoRequest(int category, uint8_t sequence, const SecurityCode& code,
                                      std::string_view address_gbk) {
  std::vector<uint8_t> packet(kInfoRequestSize, 0);
  // Example: category 3 gives type 0x0B03, written low byte first (0x03), then 0x0B.
  const auto type = static_cast<RequestType>(0x0B00 + category);
  packet[0] = static_cast<uint8_t>(type & 0xFF);
  packet[1] = static_cast<uint8_t>(type >> 8);
  packet[2] = sequence;
  packet[4] = 5;
  size_t at = RequestHeader::kSize;
  if (category == kInfoSecurityCategory) {
    packet[at] = code.type;
    std::copy(code.chars.begin(), code.chars.end(), packet.begin() + static_cast<long>(at) + 1);
    at += SecurityCode::kSize;
  }
  // For category 5, '@' lands at 13 and the address fills at most bytes 14..39. Otherwise '@'
  // lands at 6 and the address ends by 32. Either way a zero byte of the buffer follows the
  // address, which is what the parser stops at.
  if (address_gbk != kInfoHome) {
    packet[at++] = '@';
    const std::string_view cut = address_gbk.substr(0, kInfoAddressMax);
    std::copy(cut.begin(), cut.end(), packet.begin() + static_cast<long>(at));
  }
  return packet;
}

std::optional<InfoRequest> ParseInfoRequest(std::span<const uint8_t> packet) {
  const std::optional<RequestHeader> header = RequestHeader::Parse(packet);
  if (!header || GroupOf(header->type) != 0x0B) return std::nullopt;
  InfoRequest request;
  // The category is the type's low byte, so 0x0B00 or 0x0B09 are refused even though their group
  // matches.
  request.category = header->type & 0xFF;
  if (request.category < kInfoFirstCategory || request.category > kInfoLastCategory) {
    return std::nullopt;
  }
  request.sequence = header->sequence;
  ByteReader reader(packet);
  reader.Seek(RequestHeader::kSize);
  if (request.category == kInfoSecurityCategory) {
    request.code.type = reader.U8();
    for (char& c : request.code.chars) c = static_cast<char>(reader.U8());
    if (!reader.ok()) return std::nullopt;
  }
  // No byte after the items, or a byte other than '@', reads as the start page, the case in which
  // the builder writes nothing.
  if (reader.Has(1) && reader.U8() == '@') {
    // At most 26 bytes are taken, then cut at the first NUL, which drops the zero padding the
    // builder leaves after the address.
    std::span<const uint8_t> rest = reader.Bytes(std::min(reader.remaining(), kInfoAddressMax));
    auto end = std::find(rest.begin(), rest.end(), uint8_t{0});
    request.address.assign(rest.begin(), end);
  } else {
    request.address = kInfoHome;
  }
  return request;
}

std::vector<uint8_t> BuildInfoReply(ReplyHeader header, std::string_view gbk) {
  ByteWriter writer(kInfoTextOffset + gbk.size());
  header.Write(writer);
  writer.U32(static_cast<uint32_t>(gbk.size()));
  writer.Text(gbk);
  return writer.Take();
}

std::optional<InfoReplyText> ReadInfoReply(std::span<const uint8_t> payload) {
  if (payload.size() < kInfoTextOffset) return std::nullopt;
  const std::optional<ReplyHeader> header = ReplyHeader::Parse(payload);
  if (!header || GroupOf(header->type) != 0x0B) return std::nullopt;
  const uint32_t announced = LoadU32(payload.data() + kInfoLengthOffset);
  // Example: an announced length of 5000 with 1200 bytes after offset 32 gives 1200 bytes of text,
  // so the first part of a longer reply still reads.
  const size_t length = std::min<size_t>(announced, payload.size() - kInfoTextOffset);
  if (length == 0) return std::nullopt;
  return InfoReplyText{*header, payload.subspan(kInfoTextOffset, length)};
}

}  // namespace yilan::protocol

/*
 * Reads the 6-byte request header and builds requests. RequestBuilder writes the type, the
 * sequence, a zero byte and a placeholder count, then appends items. Build patches the count at
 * offset 4 and pads the packet.
 */
#include "protocol/request_header.h"

#include "protocol/byte_reader.h"

namespace yilan::protocol {

std::optional<RequestHeader> RequestHeader::Parse(std::span<const uint8_t> packet) {
  ByteReader reader(packet);
  RequestHeader header;
  header.type = reader.U16();
  header.sequence = reader.U8();
  reader.Skip(1);
  header.count = reader.U16();
  // The reads are checked only once, after all of them, through the reader's state.
  if (!reader.ok()) return std::nullopt;
  return header;
}

RequestBuilder::RequestBuilder(RequestType type, uint8_t sequence) : writer_(64) {
  writer_.U16(type);
  writer_.U8(sequence);
  writer_.U8(0);
  writer_.U16(0);  // count, patched by Build
}

RequestBuilder& RequestBuilder::AddCode(const SecurityCode& code) {
  writer_.U8(code.type);
  for (char c : code.chars) writer_.U8(static_cast<uint8_t>(c));
  ++count_;
  return *this;
}

RequestBuilder& RequestBuilder::AddItemBytes(std::span<const uint8_t> bytes, uint16_t items) {
  writer_.Bytes(bytes);
  // Raw bytes count as `items` whatever their length, and the count wraps at 16 bits.
  count_ = static_cast<uint16_t>(count_ + items);
  return *this;
}

RequestBuilder& RequestBuilder::SetCount(uint16_t count) {
  // An override set here takes precedence at Build over every counted item.
  count_override_ = count;
  return *this;
}

std::vector<uint8_t> RequestBuilder::Build(size_t minimum_size) {
  writer_.PutU16At(4, count_override_.value_or(count_));
  writer_.PadTo(minimum_size);
  return writer_.Take();
}

std::vector<uint8_t> BuildCodeRequest(RequestType type, uint8_t sequence,
                                      const SecurityCode& code) {
  return RequestBuilder(type, sequence).AddCode(code).Build();
}

std::vector<SecurityCode> ReadRequestCodes(std::span<const uint8_t> packet, size_t offset) {
  std::vector<SecurityCode> codes;
  std::optional<RequestHeader> header = RequestHeader::Parse(packet);
  if (!header) return codes;
  ByteReader reader(packet);
  // The codes start at `offset`, which need not follow the header directly; an offset the reader
  // cannot seek to gives no codes.
  if (!reader.Seek(offset)) return codes;
  // Reads at most the header's count of codes, and fewer when the packet runs out of whole codes.
  for (uint16_t i = 0; i < header->count && reader.Has(SecurityCode::kSize); ++i) {
    SecurityCode code;
    code.type = reader.U8();
    for (char& c : code.chars) c = static_cast<char>(reader.U8());
    codes.push_back(code);
  }
  return codes;
}

}  // namespace yilan::protocol

/*
 * Builds and reads the 0x1400 request and reply for bond interest. The request carries one code
 * item whose type byte names the market and whose characters are NULs, and the station reads that
 * type byte back. The reply has the header padded to 28 bytes, a 16-bit record length at 28 and a
 * 32-bit record count at 30. Fixed-length records follow from 34, each holding the code, a
 * nine-byte name and the interest.
 */
#include "protocol/bond_interest.h"

#include <algorithm>
#include <cstring>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"

namespace yilan::protocol {

std::vector<uint8_t> BuildBondInterestRequest(uint8_t sequence, SecurityType market) {
  SecurityCode item;
  item.type = market;
  item.chars.fill('\0');
  return BuildCodeRequest(request_type::kBondInterest, sequence, item);
}

std::optional<SecurityType> ParseBondInterestRequest(std::span<const uint8_t> packet) {
  const auto header = RequestHeader::Parse(packet);
  if (!header || header->type != request_type::kBondInterest || header->count < 1 ||
      packet.size() < RequestHeader::kSize + SecurityCode::kSize)
    return std::nullopt;
  // The first byte after the request header is the item's type byte, which names the market.
  return packet[RequestHeader::kSize];
}

std::vector<uint8_t> BuildBondInterestReply(ReplyHeader header,
                                            std::span<const BondInterestRow> rows,
                                            uint16_t record_length) {
  header.type = request_type::kBondInterest;
  // Each record written needs 20 bytes for the code, the name and the interest, so a shorter
  // requested length is raised to 20.
  record_length = std::max<uint16_t>(record_length, kBondInterestRecordSize);
  ByteWriter w(kBondInterestRecordsOffset + rows.size() * record_length);
  header.Write(w);
  w.PadTo(28);
  w.U16(record_length);
  w.I32(static_cast<int32_t>(rows.size()));
  for (const BondInterestRow& r : rows) {
    const size_t start = w.size();
    w.U8(r.code.type);
    w.Bytes(std::span(reinterpret_cast<const uint8_t*>(r.code.chars.data()), r.code.chars.size()));
    // Cutting to eight bytes and padding with NULs to nine leaves at least one NUL in every name.
    w.FixedText(std::string_view(r.name).substr(0, kBondNameWidth - 1), kBondNameWidth, 0);
    w.I32(r.interest);
    // Pads each record to record_length with zeros; with a length of 24, four zero bytes follow
    // the interest.
    w.PadTo(start + record_length);
  }
  return w.Take();
}

std::optional<std::vector<BondInterestRow>> ParseBondInterestReply(
    std::span<const uint8_t> payload) {
  ByteReader reader(payload);
  if (reader.U16() != request_type::kBondInterest) return std::nullopt;
  reader.Seek(28);
  const size_t record_length = reader.U16();
  const int32_t count = reader.I32();
  // Reading the count needs all 34 head bytes, so ok() also fails for a payload too short to hold
  // the head.
  if (!reader.ok() || record_length < kBondInterestRecordSize) return std::nullopt;
  std::vector<BondInterestRow> rows;
  if (count <= 0) return rows;
  // Every announced record must be whole: the count comes from the wire.
  const size_t room = (payload.size() - kBondInterestRecordsOffset) / record_length;
  if (static_cast<size_t>(count) > room) return std::nullopt;
  rows.reserve(static_cast<size_t>(count));
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    const uint8_t* p = payload.data() + kBondInterestRecordsOffset + i * record_length;
    BondInterestRow row;
    row.code.type = p[0];
    std::memcpy(row.code.chars.data(), p + 1, SecurityCode::kCodeLength);
    const char* name = reinterpret_cast<const char*>(p + SecurityCode::kSize);
    // strnlen stops at nine bytes when the name holds no NUL.
    row.name.assign(name, strnlen(name, kBondNameWidth));
    row.interest = static_cast<int32_t>(LoadU32(p + SecurityCode::kSize + kBondNameWidth));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace yilan::protocol

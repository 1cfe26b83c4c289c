/*
 * Encodes and decodes the ranking request and reply and the combined box request and reply.
 * Requests are written and read field by field at fixed offsets; on reading, zero bytes and
 * item-count words are skipped. Records share ReadCode and WriteCode for their leading security
 * code. Each reply builder writes the header, its own fields, a signed count capped at 32767 and
 * the records. Each view's Of checks the fixed part, then uses RecordRun to keep only as many
 * whole records as both the count and the bytes allow.
 */
#include "protocol/ranking_packets.h"

#include <algorithm>

#include "protocol/byte_writer.h"

namespace yilan::protocol {

namespace {

// A type byte followed by one byte per code character, in the same order WriteCode writes them.
SecurityCode ReadCode(ByteReader& reader) {
  SecurityCode code;
  code.type = reader.U8();
  for (char& c : code.chars) c = static_cast<char>(reader.U8());
  return code;
}

void WriteCode(ByteWriter& writer, const SecurityCode& code) {
  writer.U8(code.type);
  for (char c : code.chars) writer.U8(static_cast<uint8_t>(c));
}

// The records of a reply: `count` announced at `count_offset`, whole records from `offset`.
std::span<const uint8_t> RecordRun(std::span<const uint8_t> payload, int count, size_t offset,
                                   size_t size) {
  // A count of zero or below, or no bytes past the fixed part, gives no records. Example: 32 + 200
  // bytes of 85-byte records hold 2 whole ones, so a count of 5 yields 2.
  if (count <= 0 || payload.size() <= offset) return {};
  const size_t present = (payload.size() - offset) / size;
  const size_t n = std::min(static_cast<size_t>(count), present);
  return payload.subspan(offset, n * size);
}

}  // namespace

std::vector<uint8_t> BuildRankingRequest(const RankingRequest& request) {
  ByteWriter w(RankingRequest::kSize);
  w.U16(request.type);
  w.U8(request.sequence);
  w.U8(0);
  // The item-count word is always 1 here; ParseRankingRequest skips it together with the zero
  // byte.
  w.U16(1);
  w.U8(request.category);
  w.U16(request.first);
  w.U16(request.rows);
  // Two trailing zero bytes bring the request to the 13 bytes of kSize.
  w.U16(0);
  return w.Take();
}

std::optional<RankingRequest> ParseRankingRequest(std::span<const uint8_t> packet) {
  if (packet.size() < RankingRequest::kSize) return std::nullopt;
  ByteReader r(packet);
  RankingRequest request;
  request.type = r.U16();
  // The type is checked before any other field is read.
  if (!IsRankingType(request.type)) return std::nullopt;
  request.sequence = r.U8();
  r.Skip(3);
  request.category = r.U8();
  request.first = r.U16();
  request.rows = r.U16();
  return request;
}

RankingRecord RankingRecord::Read(ByteReader& reader) {
  RankingRecord record;
  record.code = ReadCode(reader);
  record.last_volume = reader.I32();
  record.quote = QuoteBlock::Read(reader);
  return record;
}

void RankingRecord::Write(ByteWriter& writer) const {
  WriteCode(writer, code);
  writer.I32(last_volume);
  quote.Write(writer);
}

std::vector<uint8_t> BuildRankingReply(const ReplyHeader& header, int16_t minute,
                                       std::span<const RankingRecord> records) {
  // At most 32767 records, the largest value of the signed 16-bit count.
  const size_t n = std::min<size_t>(records.size(), 32767);
  ByteWriter w(kRankingRecordsOffset + n * RankingRecord::kSize);
  header.Write(w);
  w.I16(minute);
  w.I16(static_cast<int16_t>(n));
  for (size_t i = 0; i < n; ++i) records[i].Write(w);
  return w.Take();
}

std::optional<RankingReplyView> RankingReplyView::Of(std::span<const uint8_t> payload) {
  if (payload.size() < kRankingRecordsOffset) return std::nullopt;
  RankingReplyView view;
  view.minute_ = static_cast<int16_t>(LoadU16(payload.data() + kRankingMinuteOffset));
  const auto count = static_cast<int16_t>(LoadU16(payload.data() + kRankingCountOffset));
  // announced keeps the count as sent, clamped at 0, even when fewer records are present; size()
  // gives only what can actually be read.
  view.announced_ = std::max<int>(count, 0);
  view.records_ = RecordRun(payload, count, kRankingRecordsOffset, RankingRecord::kSize);
  return view;
}

// i must be below size(); the slice is taken from the run that Of already bounded.
RankingRecord RankingReplyView::operator[](size_t i) const {
  ByteReader reader(records_.subspan(i * RankingRecord::kSize, RankingRecord::kSize));
  return RankingRecord::Read(reader);
}

std::vector<uint8_t> BuildBoxRequest(const BoxRequest& request) {
  ByteWriter w(BoxRequest::kSize);
  // The type is fixed, so BoxRequest holds no type field of its own.
  w.U16(request_type::kRankingCombined);
  w.U8(request.sequence);
  w.U8(0);
  w.U16(kBoxRequestItems);
  w.U8(request.category);
  w.U8(0);
  w.U16(request.rows);
  w.U16(0);
  // The box bit set comes last and ends at byte 16: 2+1+1+2+1+1+2+2+4.
  w.U32(request.boxes);
  return w.Take();
}

std::optional<BoxRequest> ParseBoxRequest(std::span<const uint8_t> packet) {
  if (packet.size() < BoxRequest::kSize) return std::nullopt;
  ByteReader r(packet);
  if (r.U16() != request_type::kRankingCombined) return std::nullopt;
  BoxRequest request;
  request.sequence = r.U8();
  // Skips the zero byte and the item-count word, whose value is not compared with
  // kBoxRequestItems.
  r.Skip(3);
  request.category = r.U8();
  r.Skip(1);
  request.rows = r.U16();
  r.Skip(2);
  request.boxes = r.U32();
  return request;
}

BoxRecord BoxRecord::Read(ByteReader& reader) {
  BoxRecord record;
  record.code = ReadCode(reader);
  record.price = reader.I32();
  record.value = reader.I32();
  return record;
}

void BoxRecord::Write(ByteWriter& writer) const {
  WriteCode(writer, code);
  writer.I32(price);
  writer.I32(value);
}

std::vector<uint8_t> BuildBoxReply(const ReplyHeader& header, uint32_t box,
                                   std::span<const BoxRecord> records) {
  const size_t n = std::min<size_t>(records.size(), 32767);
  ByteWriter w(kBoxRecordsOffset + n * BoxRecord::kSize);
  header.Write(w);
  // The box bit sits at offset 28, a zero word at 32 and the count at 34, matching kBoxBitOffset,
  // kBoxCountOffset and kBoxRecordsOffset.
  w.U32(box);
  w.U16(0);
  w.I16(static_cast<int16_t>(n));
  for (size_t i = 0; i < n; ++i) records[i].Write(w);
  return w.Take();
}

std::optional<BoxReplyView> BoxReplyView::Of(std::span<const uint8_t> payload) {
  if (payload.size() < kBoxRecordsOffset) return std::nullopt;
  BoxReplyView view;
  view.box_ = LoadU32(payload.data() + kBoxBitOffset);
  const auto count = static_cast<int16_t>(LoadU16(payload.data() + kBoxCountOffset));
  // Unlike RankingReplyView, the count as sent is not kept.
  view.records_ = RecordRun(payload, count, kBoxRecordsOffset, BoxRecord::kSize);
  return view;
}

BoxRecord BoxReplyView::operator[](size_t i) const {
  ByteReader reader(records_.subspan(i * BoxRecord::kSize, BoxRecord::kSize));
  return BoxRecord::Read(reader);
}

}  // namespace yilan::protocol

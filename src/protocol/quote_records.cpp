/*
 * Encodes and decodes the quote records and the two list replies that carry them. Each record's
 * Read and Write walk the same field order, and QuoteBlock is nested inside both QuoteRow and
 * QuoteUpdate. The builders write the header, a signed 16-bit count at offset 28 and the records
 * from offset 30. The update reply can also be grown one record at a time: call
 * BeginQuoteUpdateReply first, then AppendQuoteUpdate. Parsing goes through RecordList, which
 * bounds the count by the bytes present, and copies each record out.
 */
#include "protocol/quote_records.h"

#include <algorithm>
#include <limits>

namespace yilan::protocol {
namespace {

// The count field is a signed 16-bit word, so 32767 is the most any builder here writes.
constexpr size_t kMaxRecords = std::numeric_limits<int16_t>::max();

// Every record of a list reply, copied.
template <typename Record>
std::optional<std::vector<Record>> ParseList(std::span<const uint8_t> payload) {
  // A payload shorter than the count field gives nullopt here, where RecordList::Of alone would
  // give an empty list.
  if (payload.size() < kQuoteListRecordsOffset) return std::nullopt;
  const RecordList<Record> list = RecordList<Record>::Of(payload);
  std::vector<Record> records;
  records.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) records.push_back(list[i]);
  return records;
}

}  // namespace

QuoteBlock QuoteBlock::Read(ByteReader& reader) {
  QuoteBlock q;
  q.open = reader.I32();
  q.high = reader.I32();
  q.low = reader.I32();
  q.last = reader.I32();
  q.volume = reader.I32();
  q.turnover = reader.U32();
  for (QuoteLevel& level : q.bid) {
    level.price = reader.I32();
    level.volume = reader.I32();
  }
  for (QuoteLevel& level : q.ask) {
    level.price = reader.I32();
    level.volume = reader.I32();
  }
  // Six 4-byte fields, three bid and three ask levels of 8 bytes each, and this 2-byte word make
  // the 74 bytes of kSize.
  q.volume_unit = reader.I16();
  return q;
}

void QuoteBlock::Write(ByteWriter& writer) const {
  writer.I32(open);
  writer.I32(high);
  writer.I32(low);
  writer.I32(last);
  writer.I32(volume);
  writer.U32(turnover);
  for (const QuoteLevel& level : bid) {
    writer.I32(level.price);
    writer.I32(level.volume);
  }
  for (const QuoteLevel& level : ask) {
    writer.I32(level.price);
    writer.I32(level.volume);
  }
  writer.I16(volume_unit);
}

QuoteRow QuoteRow::Read(ByteReader& reader) {
  QuoteRow row;
  // These two bytes are passed over on reading, and Write fills them with zeros; 2 + 4 + 74 gives
  // the 80 bytes of kSize.
  reader.Skip(2);
  row.last_volume = reader.I32();
  row.quote = QuoteBlock::Read(reader);
  return row;
}

void QuoteRow::Write(ByteWriter& writer) const {
  writer.Zeros(2);
  writer.I32(last_volume);
  quote.Write(writer);
}

QuoteUpdate QuoteUpdate::Read(ByteReader& reader) {
  QuoteUpdate u;
  u.position = reader.U16();
  u.minute = reader.U16();
  u.last_volume = reader.I32();
  u.outer_volume = reader.I32();
  u.inner_volume = reader.I32();
  u.quote = QuoteBlock::Read(reader);
  return u;
}

void QuoteUpdate::Write(ByteWriter& writer) const {
  writer.U16(position);
  writer.U16(minute);
  writer.I32(last_volume);
  writer.I32(outer_volume);
  writer.I32(inner_volume);
  quote.Write(writer);
}

std::vector<uint8_t> BuildQuoteSnapshotReply(const ReplyHeader& header,
                                             std::span<const QuoteRow> rows) {
  const size_t n = std::min(rows.size(), kMaxRecords);
  ByteWriter writer(kQuoteListRecordsOffset + n * QuoteRow::kSize);
  header.Write(writer);
  writer.I16(static_cast<int16_t>(n));
  for (size_t i = 0; i < n; ++i) rows[i].Write(writer);
  return writer.Take();
}

void BeginQuoteUpdateReply(ByteWriter& writer, const ReplyHeader& header) {
  header.Write(writer);
  writer.I16(0);
}

void AppendQuoteUpdate(ByteWriter& writer, const QuoteUpdate& update) {
  // The count is taken from the bytes already written, so the writer must hold only the header,
  // the count word and whole update records. After two appends the size is 30 + 180 = 210, which
  // gives 2, and the patch then writes 3.
  const size_t count = (writer.size() - kQuoteListRecordsOffset) / QuoteUpdate::kSize;
  // Once 32767 records are in, further updates are dropped without notice.
  if (count >= kMaxRecords) return;
  update.Write(writer);
  writer.PutU16At(kQuoteListCountOffset, static_cast<uint16_t>(count + 1));
}

std::vector<uint8_t> BuildQuoteUpdateReply(const ReplyHeader& header,
                                           std::span<const QuoteUpdate> updates) {
  ByteWriter writer(kQuoteListRecordsOffset + updates.size() * QuoteUpdate::kSize);
  BeginQuoteUpdateReply(writer, header);
  for (const QuoteUpdate& u : updates) AppendQuoteUpdate(writer, u);
  return writer.Take();
}

std::optional<std::vector<QuoteRow>> ParseQuoteSnapshotReply(std::span<const uint8_t> payload) {
  return ParseList<QuoteRow>(payload);
}

std::optional<std::vector<QuoteUpdate>> ParseQuoteUpdateReply(std::span<const uint8_t> payload) {
  return ParseList<QuoteUpdate>(payload);
}

}  // namespace yilan::protocol

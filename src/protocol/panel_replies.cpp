/*
 * Reads and writes the fixed-offset heads of the panel replies. Each parser places a reader over
 * the whole payload at a field's absolute offset. Each builder writes the reply header, then pads
 * with zeros up to each field, so both sides use the same offset constants. The index helpers
 * convert between QuoteBlock and IndexBlock by serializing one and reading the other back from
 * byte 0.
 */
#include "protocol/panel_replies.h"

namespace yilan::protocol {

namespace {

// A reader of the whole payload placed at `offset`.
ByteReader At(std::span<const uint8_t> payload, size_t offset) {
  ByteReader reader(payload);
  reader.Seek(offset);
  return reader;
}

}  // namespace

TickRecord TickRecord::Read(ByteReader& reader) {
  TickRecord t;
  t.minute = reader.U16();
  t.price = reader.I32();
  t.volume = reader.I32();
  t.bid = reader.I32();
  t.ask = reader.I32();
  return t;
}

void TickRecord::Write(ByteWriter& writer) const {
  writer.U16(minute);
  writer.I32(price);
  writer.I32(volume);
  writer.I32(bid);
  writer.I32(ask);
}

std::optional<AnalysisQuote> AnalysisQuote::Parse(std::span<const uint8_t> payload) {
  if (payload.size() < kSize) return std::nullopt;
  AnalysisQuote a;
  ByteReader reader = At(payload, kTicksOffset);
  // Eleven 18-byte ticks from 30 end at 30 + 198 = 228, where the minute is read.
  for (TickRecord& t : a.ticks) t = TickRecord::Read(reader);
  a.minute = reader.I16();  // follows the ticks at 228
  // The four bytes from 230 to 233 after the minute are skipped.
  reader.Seek(kOuterOffset);
  a.outer_volume = reader.I32();
  a.inner_volume = reader.I32();
  a.quote = QuoteBlock::Read(reader);
  return a;
}

std::vector<uint8_t> BuildAnalysisReply(const ReplyHeader& header, const AnalysisQuote& quote) {
  ByteWriter writer(AnalysisQuote::kSize);
  header.Write(writer);
  writer.PadTo(AnalysisQuote::kTicksOffset);
  for (const TickRecord& t : quote.ticks) t.Write(writer);
  writer.I16(quote.minute);
  writer.PadTo(AnalysisQuote::kOuterOffset);
  writer.I32(quote.outer_volume);
  writer.I32(quote.inner_volume);
  quote.quote.Write(writer);
  return writer.Take();
}

std::optional<KLineQuote> KLineQuote::Parse(std::span<const uint8_t> payload) {
  // Only the bytes before the minutes must be present; a payload that stops there still parses.
  if (payload.size() < kMinutesOffset) return std::nullopt;
  KLineQuote k;
  for (size_t i = 0; i < kHeadTickCount; ++i) {
    // A fresh reader for each volume, since they sit 18 bytes apart: the i-th is at 38 + 18i, the
    // last at 218.
    ByteReader reader = At(payload, kVolumesOffset + i * kVolumeStep);
    k.volumes[i] = reader.I32();
  }
  ByteReader reader = At(payload, kQuoteOffset);
  k.quote = QuoteBlock::Read(reader);
  const int16_t minutes = reader.I16();
  // When the reply ends with the QuoteBlock, the failed read leaves minutes at 0.
  if (reader.ok()) k.minutes = minutes;
  return k;
}

std::vector<uint8_t> BuildKLineQuoteReply(const ReplyHeader& header, const KLineQuote& quote) {
  ByteWriter writer(KLineQuote::kSize);
  header.Write(writer);
  for (size_t i = 0; i < kHeadTickCount; ++i) {
    writer.PadTo(KLineQuote::kVolumesOffset + i * KLineQuote::kVolumeStep);
    writer.I32(quote.volumes[i]);
  }
  writer.PadTo(KLineQuote::kQuoteOffset);
  quote.quote.Write(writer);
  // Minutes are always written, so the built reply has the full kSize.
  writer.I16(quote.minutes);
  return writer.Take();
}

IndexBlock IndexBlock::Read(ByteReader& reader) {
  const size_t start = reader.position();
  IndexBlock b;
  b.open = reader.I32();
  b.high = reader.I32();
  b.low = reader.I32();
  b.last = reader.I32();
  b.volume = reader.I32();
  b.turnover = reader.I32();
  b.rising = reader.I16();
  b.falling = reader.I16();
  b.count = reader.I16();
  b.buy_orders = reader.I32();
  b.sell_orders = reader.I32();
  // The fields take 6 × 4 + 3 × 2 + 2 × 4 = 38 bytes; skipping the other 16 lands on count2 at 54
  // within the block.
  reader.Skip(54 - (reader.position() - start));
  b.count2 = reader.I16();
  return b;
}

void IndexBlock::Write(ByteWriter& writer) const {
  const size_t start = writer.size();
  writer.I32(open);
  writer.I32(high);
  writer.I32(low);
  writer.I32(last);
  writer.I32(volume);
  writer.I32(turnover);
  writer.I16(rising);
  writer.I16(falling);
  writer.I16(count);
  writer.I32(buy_orders);
  writer.I32(sell_orders);
  // Zero padding here matches the 16 bytes the reader skips.
  writer.PadTo(start + 54);
  writer.I16(count2);
}

std::optional<IndexBlock> ParseIndexHead(std::span<const uint8_t> payload) {
  // The check covers the whole block: 36 + 56 = 92 bytes.
  if (payload.size() < kIndexHeadOffset + IndexBlock::kSize) return std::nullopt;
  ByteReader reader = At(payload, kIndexHeadOffset);
  return IndexBlock::Read(reader);
}

std::vector<uint8_t> BuildIndexHeadReply(const ReplyHeader& header, const IndexBlock& block) {
  ByteWriter writer(kIndexHeadOffset + IndexBlock::kSize);
  header.Write(writer);
  writer.PadTo(kIndexHeadOffset);
  block.Write(writer);
  return writer.Take();
}

IndexBlock IndexBlockOf(const QuoteBlock& quote) {
  ByteWriter writer(QuoteBlock::kSize);
  quote.Write(writer);
  // The first 56 bytes of the serialized QuoteBlock are read as the index's fields.
  ByteReader reader(writer.bytes());
  return IndexBlock::Read(reader);
}

QuoteBlock QuoteBlockOfIndex(const IndexBlock& block, int32_t adl, int16_t volume_unit) {
  ByteWriter writer(QuoteBlock::kSize);
  block.Write(writer);
  // The advance-decline value goes right after the 56-byte block, at 56; the volume unit fills the
  // last two bytes.
  writer.I32(adl);
  writer.PadTo(QuoteBlock::kSize - 2);
  writer.I16(volume_unit);
  ByteReader reader(writer.bytes());
  return QuoteBlock::Read(reader);
}

int32_t IndexAdlOf(const QuoteBlock& quote) {
  ByteWriter writer(QuoteBlock::kSize);
  quote.Write(writer);
  return static_cast<int32_t>(LoadU32(writer.bytes().data() + kIndexAdlOffset));
}

std::optional<LeadHead> LeadHead::Parse(std::span<const uint8_t> payload) {
  ByteReader reader = At(payload, kHighOffset);
  LeadHead h;
  h.high = reader.I32();
  h.low = reader.I32();
  // The high and low are required (40 bytes). The value is optional, so a 40..43-byte payload
  // gives a head without it.
  if (!reader.ok()) return std::nullopt;
  const int32_t value = reader.I32();
  if (reader.ok()) h.value = value;
  return h;
}

std::vector<uint8_t> BuildLeadReply(const ReplyHeader& header, const LeadHead& head) {
  ByteWriter writer(LeadHead::kSize);
  header.Write(writer);
  writer.PadTo(LeadHead::kHighOffset);
  writer.I32(head.high);
  writer.I32(head.low);
  // Without a value the reply is 40 bytes, which Parse reads back as no value.
  if (head.value) writer.I32(*head.value);
  return writer.Take();
}

}  // namespace yilan::protocol

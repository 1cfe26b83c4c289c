/*
 * Builds the tick and minute detail replies and derives tick records and breadth counts from
 * pushed quote updates.
 */
#include "protocol/tick_detail.h"

#include <algorithm>

namespace yilan::protocol {

std::vector<uint8_t> BuildTickDetailReply(const ReplyHeader& header,
                                          std::span<const TickRecord> ticks) {
  // Capping at 32767 keeps the int16 count cast from turning negative.
  const size_t n = std::min(ticks.size(), kMaxTickRecords);
  ByteWriter writer(kQuoteListRecordsOffset + n * TickRecord::kSize);
  header.Write(writer);
  // The header ends before offset 28; padding places the count at 28 and the records at 30.
  writer.PadTo(kQuoteListCountOffset);
  writer.I16(static_cast<int16_t>(n));
  for (size_t i = 0; i < n; ++i) ticks[i].Write(writer);
  return writer.Take();
}

// Field order here and in Write is the 16-byte layout, 4 + 4 + 4 + 2 + 2; the two must change
// together.
MinuteRecord MinuteRecord::Read(ByteReader& reader) {
  MinuteRecord m;
  m.price = reader.I32();
  m.volume = reader.I32();
  m.amount = reader.I32();
  m.rising = reader.I16();
  m.falling = reader.I16();
  return m;
}

void MinuteRecord::Write(ByteWriter& writer) const {
  writer.I32(price);
  writer.I32(volume);
  writer.I32(amount);
  writer.I16(rising);
  writer.I16(falling);
}

std::vector<uint8_t> BuildMinuteDetailReply(const ReplyHeader& header,
                                            std::span<const MinuteRecord> minutes) {
  const size_t n = std::min(minutes.size(), kMaxTickRecords);
  ByteWriter writer(kQuoteListRecordsOffset + n * MinuteRecord::kSize);
  header.Write(writer);
  writer.PadTo(kQuoteListCountOffset);
  writer.I16(static_cast<int16_t>(n));
  for (size_t i = 0; i < n; ++i) minutes[i].Write(writer);
  return writer.Take();
}

UpdateBreadth BreadthOfUpdate(const QuoteUpdate& update) {
  // The bid 1 price slot holds two counts: the low 16 bits are rising, the high 16 falling, so
  // word 0x00030005 gives 5 rising and 3 falling.
  const auto word = static_cast<uint32_t>(update.quote.bid[0].price);
  return {static_cast<int16_t>(word & 0xFFFF), static_cast<int16_t>(word >> 16)};
}

TickRecord TickOfUpdate(const QuoteUpdate& update) {
  TickRecord t;
  t.minute = update.minute;
  t.price = update.quote.last;
  t.volume = update.quote.volume;
  t.bid = update.quote.bid[0].price;
  t.ask = update.quote.ask[0].price;
  return t;
}

}  // namespace yilan::protocol

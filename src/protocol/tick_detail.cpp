#include "protocol/tick_detail.h"

#include <algorithm>

namespace yilan::protocol {

std::vector<uint8_t> BuildTickDetailReply(const ReplyHeader& header,
                                          std::span<const TickRecord> ticks) {
  const size_t n = std::min(ticks.size(), kMaxTickRecords);
  ByteWriter writer(kQuoteListRecordsOffset + n * TickRecord::kSize);
  header.Write(writer);
  writer.PadTo(kQuoteListCountOffset);
  writer.I16(static_cast<int16_t>(n));
  for (size_t i = 0; i < n; ++i) ticks[i].Write(writer);
  return writer.Take();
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

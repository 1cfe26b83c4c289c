// Reply 0x0201: every trade of one security so far today, in time order, as 18-byte tick
// records with the best bid and ask after each trade; reply 0x0202: one 16-byte record per
// trading minute from minute 0. In both the signed record count sits at offset 28 and the
// records follow from offset 30, as in the quote list replies.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"
#include "protocol/reply_header.h"

namespace yilan::protocol {

// The most records one reply carries: the count field is signed 16-bit.
inline constexpr size_t kMaxTickRecords = 32767;

// Header, count, records; records beyond kMaxTickRecords are dropped (the earliest are kept).
std::vector<uint8_t> BuildTickDetailReply(const ReplyHeader& header,
                                          std::span<const TickRecord> ticks);

// The records of a received 0x0201 reply, read in place: a negative count gives none, a count
// beyond the bytes present only the whole records present. Borrows the payload.
using TickRecordList = RecordList<TickRecord>;

// One minute of reply 0x0202: the state at the end of the minute.
struct MinuteRecord {
  static constexpr size_t kSize = 16;

  int32_t price = 0;   // last price; 0 before the first trade
  int32_t volume = 0;  // cumulative
  int32_t amount = 0;  // cumulative
  int16_t rising = 0;  // an index's members above their previous close
  int16_t falling = 0;

  static MinuteRecord Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const MinuteRecord&, const MinuteRecord&) = default;
};

// Header, count, records (at most kMaxTickRecords).
std::vector<uint8_t> BuildMinuteDetailReply(const ReplyHeader& header,
                                            std::span<const MinuteRecord> minutes);
using MinuteRecordList = RecordList<MinuteRecord>;

// The breadth counts an index's update record carries at its offsets 40 and 42, where a stock's
// carries its bid 1 price.
struct UpdateBreadth {
  int16_t rising = 0;
  int16_t falling = 0;
};
UpdateBreadth BreadthOfUpdate(const QuoteUpdate& update);

// The tick record an update record (0x0500) stands for: its minute, last price, cumulative
// volume and best bid and ask.
TickRecord TickOfUpdate(const QuoteUpdate& update);

}  // namespace yilan::protocol

// Reply 0x0201: every trade of one security so far today, in time order, as 18-byte tick
// records with the best bid and ask after each trade. The signed record count sits at offset 28
// and the records follow from offset 30, as in the quote list replies.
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

// The tick record an update record (0x0500) stands for: its minute, last price, cumulative
// volume and best bid and ask.
TickRecord TickOfUpdate(const QuoteUpdate& update);

}  // namespace yilan::protocol

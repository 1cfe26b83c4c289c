// Encoders for the replies of the main frame's packets, used by the simulated quote server and
// by tests. Every layout here mirrors a parser of this directory.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/byte_writer.h"
#include "protocol/code_record.h"
#include "protocol/code_table.h"
#include "protocol/market_info.h"
#include "protocol/reply_header.h"
#include "protocol/station_info.h"

namespace yilan::protocol {

// Sets the count and start of the first `category_count` categories from records ordered by
// category (the category nibble of their SecurityType), starts relative to the market. Records
// whose category is not below the category count are counted in the last category.
void FillCategoryRanges(MarketInfo& market, std::span<const CodeRecord> records);

// One 28-byte wire record: byte 0 unused, 1..8 name, 9..15 SecurityCode, 16..19 previous close,
// 20..23 second value, 24..27 abbreviation padded with spaces.
void WriteWireCodeRecord(ByteWriter& writer, const CodeRecord& record);

// A code-table reply (0x0102): header, record count at 28, the Shenzhen descriptor at 32, the
// Shanghai descriptor at 244, then the Shenzhen records and the Shanghai records. Descriptor
// starts are written as given: relative to their own market, as the wire wants them.
std::vector<uint8_t> BuildCodeTableReply(const ReplyHeader& header, const MarketInfo& shanghai,
                                         std::span<const CodeRecord> shanghai_records,
                                         const MarketInfo& shenzhen,
                                         std::span<const CodeRecord> shenzhen_records);
// The same from a loaded table (Shenzhen starts are made relative again).
std::vector<uint8_t> BuildCodeTableReply(const ReplyHeader& header, const CodeTable& table);

// A server message (0x0C00) or status-line message (0x0C01): L = text bytes + 1 at 28, the
// text and its NUL from 32.
std::vector<uint8_t> BuildTextReply(ReplyHeader header, RequestType type, std::string_view gbk);

// Station information (0x0CC0). Name and web text are cut to fit their fields with a NUL.
std::vector<uint8_t> BuildStationInfoReply(ReplyHeader header, const StationInfo& info);

// Password-change result (0x0CD0): the result word replaces the sequence word.
std::vector<uint8_t> BuildPasswordChangeReply(ReplyHeader header, bool success);

}  // namespace yilan::protocol

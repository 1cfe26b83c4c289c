// The heads of the replies the quote panels read: the single-security analysis replies
// (0x0401, 0x0403), the first K-line replies (0x0920, 0x09P3) of a stock, the index block that
// index trends (group 0x06) and the first K-line replies of an index carry, and the leading-
// indicator reply 0x0700. Offsets count from the first byte of the reply, header included; the
// bytes between the fields are not read and are written as zeros.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/quote_records.h"
#include "protocol/reply_header.h"

namespace yilan::protocol {

// One trade of the analysis replies: 18 bytes.
struct TickRecord {
  static constexpr size_t kSize = 18;

  uint16_t minute = 0;  // trading-minute index
  int32_t price = 0;
  int32_t volume = 0;  // cumulative
  int32_t bid = 0;     // bid 1 price after the trade
  int32_t ask = 0;     // ask 1 price after the trade

  static TickRecord Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const TickRecord&, const TickRecord&) = default;
};

inline constexpr size_t kHeadTickCount = 11;

// Replies 0x0401 and 0x0403 (316 bytes): the latest trades from offset 30 (oldest first), the
// trading-minute index at 228, outer volume at 234, inner volume at 238, the QuoteBlock at 242.
struct AnalysisQuote {
  static constexpr size_t kTicksOffset = 30;
  static constexpr size_t kMinuteOffset = 228;
  static constexpr size_t kOuterOffset = 234;
  static constexpr size_t kInnerOffset = 238;
  static constexpr size_t kQuoteOffset = 242;
  static constexpr size_t kSize = kQuoteOffset + QuoteBlock::kSize;

  std::array<TickRecord, kHeadTickCount> ticks{};
  int16_t minute = 0;
  int32_t outer_volume = 0;
  int32_t inner_volume = 0;
  QuoteBlock quote;

  // nullopt when the payload is shorter than kSize.
  static std::optional<AnalysisQuote> Parse(std::span<const uint8_t> payload);

  friend bool operator==(const AnalysisQuote&, const AnalysisQuote&) = default;
};
// The header's type says which variant.
std::vector<uint8_t> BuildAnalysisReply(const ReplyHeader& header, const AnalysisQuote& quote);

// The first K-line replies of a stock: eleven cumulative volumes 18 bytes apart from offset 38,
// the QuoteBlock at 230 and, when the reply is long enough, the number of trading minutes of the
// day so far (signed 16-bit) at 304.
struct KLineQuote {
  static constexpr size_t kVolumesOffset = 38;
  static constexpr size_t kVolumeStep = 18;
  static constexpr size_t kQuoteOffset = 230;
  static constexpr size_t kMinutesOffset = kQuoteOffset + QuoteBlock::kSize;
  static constexpr size_t kSize = kMinutesOffset + 2;

  std::array<int32_t, kHeadTickCount> volumes{};
  QuoteBlock quote;
  int16_t minutes = 0;  // 0 when the reply ends with the QuoteBlock

  // nullopt when the payload does not hold the QuoteBlock.
  static std::optional<KLineQuote> Parse(std::span<const uint8_t> payload);

  friend bool operator==(const KLineQuote&, const KLineQuote&) = default;
};
std::vector<uint8_t> BuildKLineQuoteReply(const ReplyHeader& header, const KLineQuote& quote);

// The quote of an index as the server sends it (56 bytes): an index's quote carries breadth
// counts and order totals where a stock's carries its order book.
struct IndexBlock {
  static constexpr size_t kSize = 56;

  int32_t open = 0, high = 0, low = 0, last = 0, volume = 0, turnover = 0;
  int16_t rising = 0, falling = 0, count = 0;
  int32_t buy_orders = 0, sell_orders = 0;
  int16_t count2 = 0;  // the security count again at 54; used when not 0

  static IndexBlock Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const IndexBlock&, const IndexBlock&) = default;
};

// Index trend replies (group 0x06) and the first K-line replies of an index: the block at 36.
inline constexpr size_t kIndexHeadOffset = 36;
std::optional<IndexBlock> ParseIndexHead(std::span<const uint8_t> payload);
std::vector<uint8_t> BuildIndexHeadReply(const ReplyHeader& header, const IndexBlock& block);
// The QuoteBlock of an update record read as the block of an index.
IndexBlock IndexBlockOf(const QuoteBlock& quote);
// The other way, as the server fills the QuoteBlock of an index in replies and update records:
// the index block in its first 56 bytes, the advance-decline line (i32) at 56, the volume unit at
// its usual place (72).
inline constexpr size_t kIndexAdlOffset = 56;
QuoteBlock QuoteBlockOfIndex(const IndexBlock& block, int32_t adl, int16_t volume_unit);
// The advance-decline line of an index's QuoteBlock.
int32_t IndexAdlOf(const QuoteBlock& quote);

// Reply 0x0700 as the leading-indicator panels read it: the day's high at 32, low at 36 and the
// leading value at 40.
struct LeadHead {
  static constexpr size_t kHighOffset = 32;
  static constexpr size_t kValueOffset = 40;
  static constexpr size_t kSize = kValueOffset + 4;

  int32_t high = 0;
  int32_t low = 0;
  std::optional<int32_t> value;  // none when the reply ends before it

  // nullopt when the payload does not hold the high and the low.
  static std::optional<LeadHead> Parse(std::span<const uint8_t> payload);

  friend bool operator==(const LeadHead&, const LeadHead&) = default;
};
std::vector<uint8_t> BuildLeadReply(const ReplyHeader& header, const LeadHead& head);

}  // namespace yilan::protocol

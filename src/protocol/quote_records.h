// Quote records of the report replies: the 74-byte QuoteBlock, the 80-byte snapshot row of
// reply 0x0300 and the 90-byte update record of the pushed replies 0x0500. Both replies carry a
// signed 16-bit record count at offset 28 and the records from offset 30.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/reply_header.h"

namespace yilan::protocol {

struct QuoteLevel {
  int32_t price = 0;
  int32_t volume = 0;

  friend bool operator==(const QuoteLevel&, const QuoteLevel&) = default;
};

// Prices in units of 1/divisor of the security's category, volumes in shares.
struct QuoteBlock {
  static constexpr size_t kSize = 74;

  int32_t open = 0;
  int32_t high = 0;
  int32_t low = 0;
  int32_t last = 0;  // 0 or negative: no trade yet
  int32_t volume = 0;
  uint32_t turnover = 0;
  std::array<QuoteLevel, 3> bid{};
  std::array<QuoteLevel, 3> ask{};
  int16_t volume_unit = 0;  // shares per hand; see VolumeUnit()

  // 100 when the field is 0 or negative.
  int VolumeUnit() const { return volume_unit > 0 ? volume_unit : 100; }

  static QuoteBlock Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const QuoteBlock&, const QuoteBlock&) = default;
};

// One row of the snapshot reply 0x0300, in the order of the request.
struct QuoteRow {
  static constexpr size_t kSize = 80;

  int32_t last_volume = 0;  // 现手
  QuoteBlock quote;

  static QuoteRow Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const QuoteRow&, const QuoteRow&) = default;
};

// One record of the pushed update reply 0x0500.
struct QuoteUpdate {
  static constexpr size_t kSize = 90;

  uint16_t position = 0;  // of the security in the last quote request, 0-based
  uint16_t minute = 0;    // trading-minute index of the update
  int32_t last_volume = 0;
  int32_t outer_volume = 0;  // 外盘: traded at the ask
  int32_t inner_volume = 0;  // 内盘: traded at the bid
  QuoteBlock quote;

  static QuoteUpdate Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;

  friend bool operator==(const QuoteUpdate&, const QuoteUpdate&) = default;
};

inline constexpr size_t kQuoteListCountOffset = 28;
inline constexpr size_t kQuoteListRecordsOffset = 30;

// Whole replies: the header (its type decides 0x0300 or 0x0500), the count, the records. At most
// 32767 records are written; the rest are the caller's error and are dropped.
std::vector<uint8_t> BuildQuoteSnapshotReply(const ReplyHeader& header,
                                             std::span<const QuoteRow> rows);
std::vector<uint8_t> BuildQuoteUpdateReply(const ReplyHeader& header,
                                           std::span<const QuoteUpdate> updates);
// Appends one update record to a reply begun with BeginQuoteUpdateReply and fixes its count:
// lets the station build a reply without a temporary record list.
void BeginQuoteUpdateReply(ByteWriter& writer, const ReplyHeader& header);
void AppendQuoteUpdate(ByteWriter& writer, const QuoteUpdate& update);

// The records of a received list reply, read in place: the signed count at offset 28 (negative:
// none; larger than the bytes hold: only the whole records present), the records from offset 30.
// Empty when the payload is shorter than the count field. Borrows the payload.
template <typename Record>
class RecordList {
 public:
  static RecordList Of(std::span<const uint8_t> payload) {
    RecordList list;
    if (payload.size() < kQuoteListRecordsOffset) return list;
    const auto count = static_cast<int16_t>(LoadU16(payload.data() + kQuoteListCountOffset));
    if (count <= 0) return list;
    const size_t present = (payload.size() - kQuoteListRecordsOffset) / Record::kSize;
    const size_t n = std::min(static_cast<size_t>(count), present);
    list.records_ = payload.subspan(kQuoteListRecordsOffset, n * Record::kSize);
    return list;
  }

  size_t size() const { return records_.size() / Record::kSize; }
  bool empty() const { return records_.empty(); }
  // Record `i` (below size()).
  Record operator[](size_t i) const {
    ByteReader reader(records_.subspan(i * Record::kSize, Record::kSize));
    return Record::Read(reader);
  }

 private:
  std::span<const uint8_t> records_;
};
using QuoteRowList = RecordList<QuoteRow>;
using QuoteUpdateList = RecordList<QuoteUpdate>;

// The records of a received reply as copies. A count that is negative gives none; a count larger
// than the bytes hold gives only the whole records present. nullopt when the payload is shorter
// than the count field.
std::optional<std::vector<QuoteRow>> ParseQuoteSnapshotReply(std::span<const uint8_t> payload);
std::optional<std::vector<QuoteUpdate>> ParseQuoteUpdateReply(std::span<const uint8_t> payload);

}  // namespace yilan::protocol

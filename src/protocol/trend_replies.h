// The intraday trend packets: the single-index trend 0x0600 and the multi-security trend 0x0D00
// (one reply per requested code). Both replies end in points of 8 bytes, a price and a cumulative
// volume, after a 16-bit point count. Offsets count from the first byte of the reply, header
// included; the bytes between the fields are written as zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/byte_reader.h"
#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"
#include "protocol/reply_header.h"
#include "protocol/request_type.h"
#include "protocol/security_code.h"

namespace yilan::protocol {

// One minute of a trend.
struct TrendPoint {
  static constexpr size_t kSize = 8;

  int32_t price = 0;   // 0: no trade yet
  int32_t volume = 0;  // cumulative since the open

  friend bool operator==(const TrendPoint&, const TrendPoint&) = default;
};

// Most points a trading day has.
inline constexpr size_t kTrendCapacity = 241;

// The points of a received trend reply, read in place. The count is cut to `capacity` and to the
// whole points the bytes hold; a count with its top bit set means none. Borrows the payload.
class TrendPointList {
 public:
  static TrendPointList Of(std::span<const uint8_t> payload, size_t count_offset,
                           size_t points_offset, size_t capacity = kTrendCapacity);

  size_t size() const { return points_.size() / TrendPoint::kSize; }
  bool empty() const { return points_.empty(); }
  // Point `i` (below size()).
  TrendPoint operator[](size_t i) const {
    const uint8_t* p = points_.data() + i * TrendPoint::kSize;
    return {static_cast<int32_t>(LoadU32(p)), static_cast<int32_t>(LoadU32(p + 4))};
  }

 private:
  std::span<const uint8_t> points_;
};

// Reply 0x0600: the index block at 36 (so the day's high is at 40 and its low at 44), the count
// at 110, the points from 112.
struct IndexTrendReply {
  static constexpr size_t kBlockOffset = kIndexHeadOffset;
  static constexpr size_t kHighOffset = kBlockOffset + 4;
  static constexpr size_t kLowOffset = kBlockOffset + 8;
  static constexpr size_t kCountOffset = 110;
  static constexpr size_t kPointsOffset = 112;

  IndexBlock block;
  TrendPointList points;

  // nullopt when the payload ends before the count.
  static std::optional<IndexTrendReply> Parse(std::span<const uint8_t> payload,
                                              size_t capacity = kTrendCapacity);
};
std::vector<uint8_t> BuildIndexTrendReply(const ReplyHeader& header, const IndexBlock& block,
                                          std::span<const TrendPoint> points);

// Reply 0x0D00: the position of the security in the request at 28, the count at 30, the code at
// 32, the QuoteBlock at 46 (day's high at 50, low at 54, volume unit at 118), the points from 120.
struct MultiTrendReply {
  static constexpr size_t kPositionOffset = 28;
  static constexpr size_t kCountOffset = 30;
  static constexpr size_t kCodeOffset = 32;
  static constexpr size_t kQuoteOffset = 46;
  static constexpr size_t kHighOffset = kQuoteOffset + 4;
  static constexpr size_t kLowOffset = kQuoteOffset + 8;
  static constexpr size_t kVolumeUnitOffset = kQuoteOffset + 72;
  static constexpr size_t kPointsOffset = kQuoteOffset + QuoteBlock::kSize;

  uint16_t position = 0;  // top bit set: none
  QuoteBlock quote;
  TrendPointList points;

  // nullopt when the payload ends before the first point.
  static std::optional<MultiTrendReply> Parse(std::span<const uint8_t> payload,
                                              size_t capacity = kTrendCapacity);
};
std::vector<uint8_t> BuildMultiTrendReply(const ReplyHeader& header, uint16_t position,
                                          const SecurityCode& code, const QuoteBlock& quote,
                                          std::span<const TrendPoint> points);

// Replies 0x0601 (long-short), 0x0602 (ADL) and 0x0603 (buying and selling force): the 0x0600
// head (index block at 36, count at 110) and points from 112 whose size the type gives:
// 0x0601 14 bytes (value, cumulative volume, 2 bytes unused, rising and falling counts as i16),
// 0x0602 12 (value, volume, ADL), 0x0603 16 (value, volume, buying force, selling force).
struct BreadthTrendPoint {
  int32_t value = 0;
  int32_t volume = 0;
  int32_t a = 0;  // rising count, ADL or buying force
  int32_t b = 0;  // falling count or selling force; 0 for ADL

  friend bool operator==(const BreadthTrendPoint&, const BreadthTrendPoint&) = default;
};

struct BreadthTrendReply {
  static constexpr size_t kCountOffset = IndexTrendReply::kCountOffset;
  static constexpr size_t kPointsOffset = IndexTrendReply::kPointsOffset;
  // 0 for a type that is not one of the three.
  static size_t PointSize(RequestType type);

  RequestType type = 0;
  IndexBlock block;
  // Cut to the capacity and to the whole points present; none for a count with its top bit set.
  std::span<const uint8_t> points;

  size_t size() const;
  BreadthTrendPoint operator[](size_t i) const;

  // nullopt when the type is not a breadth trend or the payload ends before the count.
  static std::optional<BreadthTrendReply> Parse(std::span<const uint8_t> payload,
                                                size_t capacity = kTrendCapacity);
};
std::vector<uint8_t> BuildBreadthTrendReply(const ReplyHeader& header, const IndexBlock& block,
                                            std::span<const BreadthTrendPoint> points);

// Reply 0x0700, the index trend with its breadth: the day's high at 32, low at 36 (and the
// leading value at 40, see LeadHead), the count at 102 and points of 14 bytes from 104: value,
// cumulative volume, the second line's change from the previous close in 0.01 % (0: as the point
// before), and two breadth counts.
struct LeadTrendPoint {
  static constexpr size_t kSize = 14;

  int32_t value = 0;
  int32_t volume = 0;
  int16_t change = 0;
  int16_t first = 0;
  int16_t second = 0;

  friend bool operator==(const LeadTrendPoint&, const LeadTrendPoint&) = default;
};

struct LeadTrendReply {
  static constexpr size_t kCountOffset = 102;
  static constexpr size_t kPointsOffset = 104;

  LeadHead head;
  // Cut to the capacity and to the whole points present; none for a count with its top bit set.
  std::span<const uint8_t> points;

  size_t size() const { return points.size() / LeadTrendPoint::kSize; }
  LeadTrendPoint operator[](size_t i) const;

  // nullopt when the payload ends before the count.
  static std::optional<LeadTrendReply> Parse(std::span<const uint8_t> payload,
                                             size_t capacity = kTrendCapacity);
};
std::vector<uint8_t> BuildLeadTrendReply(const ReplyHeader& header, const LeadHead& head,
                                         std::span<const LeadTrendPoint> points);

// Request 0x0D00: 6 + 7n bytes, the codes in the page's order.
std::vector<uint8_t> BuildMultiTrendRequest(uint8_t sequence, std::span<const SecurityCode> codes);

}  // namespace yilan::protocol

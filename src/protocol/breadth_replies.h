// The minute-by-minute replies of the intraday analysis pages: the index breadth trends
// 0x0601 (long-short counts), 0x0602 (advance-decline line) and 0x0603 (buying and selling
// force), the single-security analysis trends 0x0401 (price and volume) and 0x0403 (with the
// forces), the forces alone 0x0402, the leading-indicator trend 0x0700 and the minute detail
// 0x0202. Offsets count from the first byte of the reply, header included; bytes between the
// fields are written as zeros.
//
// Every point count is 16 bits: a count with its top bit set means none, and a list never holds
// more points than the bytes present or than a trading day has minutes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/panel_replies.h"
#include "protocol/reply_header.h"
#include "protocol/trend_replies.h"

namespace yilan::protocol {

// A minute with breadth counts (0x0601 and 0x0700, 14 bytes). `line_change` is the change of the
// unweighted second index line from the previous close in 0.01 % (0x0700 only; 0x0601 leaves it
// 0); `first` and `second` are the rising and falling member counts.
struct BreadthPoint {
  static constexpr size_t kSize = 14;

  int32_t price = 0;
  int32_t volume = 0;
  int16_t line_change = 0;
  int16_t first = 0;
  int16_t second = 0;

  static BreadthPoint Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;
  friend bool operator==(const BreadthPoint&, const BreadthPoint&) = default;
};

// A minute with the advance-decline line (0x0602, 12 bytes).
struct AdlPoint {
  static constexpr size_t kSize = 12;

  int32_t price = 0;
  int32_t volume = 0;
  int32_t adl = 0;

  static AdlPoint Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;
  friend bool operator==(const AdlPoint&, const AdlPoint&) = default;
};

// A minute with buying and selling force (0x0603 and 0x0403, 16 bytes).
struct ForcePoint {
  static constexpr size_t kSize = 16;

  int32_t price = 0;
  int32_t volume = 0;
  int32_t buy = 0;
  int32_t sell = 0;

  static ForcePoint Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;
  friend bool operator==(const ForcePoint&, const ForcePoint&) = default;
};

// The forces alone (0x0402, 8 bytes).
struct BuySellPoint {
  static constexpr size_t kSize = 8;

  int32_t buy = 0;
  int32_t sell = 0;

  static BuySellPoint Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;
  friend bool operator==(const BuySellPoint&, const BuySellPoint&) = default;
};

// One minute of the minute detail (0x0202, 16 bytes); the counts are 0 for a stock.
struct MinuteRecord {
  static constexpr size_t kSize = 16;

  int32_t price = 0;
  int32_t volume = 0;  // cumulative
  int32_t amount = 0;  // cumulative
  int16_t rising = 0;
  int16_t falling = 0;

  static MinuteRecord Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;
  friend bool operator==(const MinuteRecord&, const MinuteRecord&) = default;
};

// Points of a received reply, read in place. Borrows the payload.
template <class Point>
class PointList {
 public:
  static PointList Of(std::span<const uint8_t> payload, size_t count_offset, size_t points_offset,
                      size_t capacity = kTrendCapacity) {
    PointList list;
    if (payload.size() < count_offset + 2 || payload.size() < points_offset) return list;
    const uint16_t count = LoadU16(payload.data() + count_offset);
    if (count & 0x8000) return list;
    const size_t present = (payload.size() - points_offset) / Point::kSize;
    const size_t n = std::min({size_t{count}, present, capacity});
    list.points_ = payload.subspan(points_offset, n * Point::kSize);
    return list;
  }

  size_t size() const { return points_.size() / Point::kSize; }
  bool empty() const { return points_.empty(); }
  // Point `i` (below size()).
  Point operator[](size_t i) const {
    ByteReader reader(points_.subspan(i * Point::kSize, Point::kSize));
    if constexpr (std::is_same_v<Point, TrendPoint>) {
      const int32_t price = reader.I32();
      return {price, reader.I32()};
    } else {
      return Point::Read(reader);
    }
  }
  std::vector<Point> Copy() const {
    std::vector<Point> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
    return out;
  }

 private:
  std::span<const uint8_t> points_;
};

// Replies 0x0601 .. 0x0603: the index block at 36 (day's high at 40, low at 44), the count at
// 110, the points from 112; the header's type tells the point layout.
template <class Point>
struct IndexBreadthReply {
  static constexpr size_t kCountOffset = 110;
  static constexpr size_t kPointsOffset = 112;

  IndexBlock block;
  PointList<Point> points;

  // nullopt when the payload ends before the count.
  static std::optional<IndexBreadthReply> Parse(std::span<const uint8_t> payload) {
    if (payload.size() < kCountOffset + 2) return std::nullopt;
    const std::optional<IndexBlock> block = ParseIndexHead(payload);
    if (!block) return std::nullopt;
    return IndexBreadthReply{*block, PointList<Point>::Of(payload, kCountOffset, kPointsOffset)};
  }
};
using LongShortReply = IndexBreadthReply<BreadthPoint>;
using AdlReply = IndexBreadthReply<AdlPoint>;
using IndexForceReply = IndexBreadthReply<ForcePoint>;

std::vector<uint8_t> BuildLongShortReply(const ReplyHeader& header, const IndexBlock& block,
                                         std::span<const BreadthPoint> points);
std::vector<uint8_t> BuildAdlReply(const ReplyHeader& header, const IndexBlock& block,
                                   std::span<const AdlPoint> points);
std::vector<uint8_t> BuildIndexForceReply(const ReplyHeader& header, const IndexBlock& block,
                                          std::span<const ForcePoint> points);

// Replies 0x0401 (TrendPoint) and 0x0403 (ForcePoint): the count at 28, the analysis head of the
// quote panels (latest trades, minute, outer and inner volume, QuoteBlock with the day's high at
// 246, low at 250 and the volume unit at 314) and the points from 316.
template <class Point>
struct AnalysisTrendReply {
  static constexpr size_t kCountOffset = 28;
  static constexpr size_t kPointsOffset = AnalysisQuote::kSize;

  AnalysisQuote head;
  PointList<Point> points;

  // nullopt when the payload does not hold the head.
  static std::optional<AnalysisTrendReply> Parse(std::span<const uint8_t> payload) {
    const std::optional<AnalysisQuote> head = AnalysisQuote::Parse(payload);
    if (!head) return std::nullopt;
    return AnalysisTrendReply{*head, PointList<Point>::Of(payload, kCountOffset, kPointsOffset)};
  }
};
using StockTrendReply = AnalysisTrendReply<TrendPoint>;
using StockForceReply = AnalysisTrendReply<ForcePoint>;

std::vector<uint8_t> BuildStockTrendReply(const ReplyHeader& header, const AnalysisQuote& head,
                                          std::span<const TrendPoint> points);
std::vector<uint8_t> BuildStockForceReply(const ReplyHeader& header, const AnalysisQuote& head,
                                          std::span<const ForcePoint> points);

// Reply 0x0402: the count at 28, the forces from 30.
inline constexpr size_t kBuySellCountOffset = 28;
inline constexpr size_t kBuySellPointsOffset = 30;
inline PointList<BuySellPoint> ParseBuySellReply(std::span<const uint8_t> payload) {
  return PointList<BuySellPoint>::Of(payload, kBuySellCountOffset, kBuySellPointsOffset);
}
std::vector<uint8_t> BuildBuySellReply(const ReplyHeader& header,
                                       std::span<const BuySellPoint> points);

// Reply 0x0700: the leading head (day's high at 32, low at 36, leading value at 40), the count at
// 102, the breadth points from 104.
struct LeadTrendReply {
  static constexpr size_t kCountOffset = 102;
  static constexpr size_t kPointsOffset = 104;

  LeadHead head;
  PointList<BreadthPoint> points;

  // nullopt when the payload ends before the count.
  static std::optional<LeadTrendReply> Parse(std::span<const uint8_t> payload);
};
std::vector<uint8_t> BuildLeadTrendReply(const ReplyHeader& header, const LeadHead& head,
                                         std::span<const BreadthPoint> points);

// Reply 0x0202: the count at 28, one record per trading minute from 30.
inline constexpr size_t kMinuteDetailCountOffset = 28;
inline constexpr size_t kMinuteDetailRecordsOffset = 30;
inline PointList<MinuteRecord> ParseMinuteDetailReply(std::span<const uint8_t> payload) {
  return PointList<MinuteRecord>::Of(payload, kMinuteDetailCountOffset, kMinuteDetailRecordsOffset);
}
std::vector<uint8_t> BuildMinuteDetailReply(const ReplyHeader& header,
                                            std::span<const MinuteRecord> records);

}  // namespace yilan::protocol

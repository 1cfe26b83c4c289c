// The minute-by-minute replies of the single-security analysis page: 0x0401 (price and volume),
// 0x0403 (with the buying and selling force) and the forces alone 0x0402. (The index breadth
// trends 0x0601 .. 0x0603 and 0x0700 are read in trend_replies.h.) Offsets count from the first
// byte of the reply, header included; bytes between the fields are written as zeros.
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

// A minute with buying and selling force (0x0403, 16 bytes).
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

}  // namespace yilan::protocol

/*
 * Serializes analysis replies into bytes. Trend and force replies copy the bytes of
 * BuildAnalysisReply, then patch a 16-bit point count at a fixed offset and write the points from
 * another fixed offset. Buy/sell replies use the same count-then-points layout directly after the
 * reply header. Point lists are cut to 0x7FFF entries, so the count always matches the points
 * written.
 */
#include "protocol/analysis_replies.h"

namespace yilan::protocol {

namespace {

// Counts beyond what a 16-bit count without its top bit holds are the caller's error: cut.
template <class Point>
std::span<const Point> Capped(std::span<const Point> points) {
  // 0x7FFF is 32767, the largest value with the top bit clear; a list of 40000 points keeps only
  // its first 32767.
  return points.first(std::min<size_t>(points.size(), 0x7FFF));
}

template <class Point>
void WritePoint(ByteWriter& writer, const Point& p) {
  // TrendPoint is written inline as price then volume; if constexpr lets it go without a Write
  // member, which the other point types need.
  if constexpr (std::is_same_v<Point, TrendPoint>) {
    writer.I32(p.price);
    writer.I32(p.volume);
  } else {
    p.Write(writer);
  }
}

template <class Point>
void WriteCountedPoints(ByteWriter& writer, size_t count_offset, size_t points_offset,
                        std::span<const Point> points) {
  points = Capped(points);
  // Padding past the count's two bytes first gives PutU16At somewhere to patch; padding again
  // fills any gap before the first point.
  writer.PadTo(count_offset + 2);
  writer.PutU16At(count_offset, static_cast<uint16_t>(points.size()));
  writer.PadTo(points_offset);
  for (const Point& p : points) WritePoint(writer, p);
}

template <class Point>
std::vector<uint8_t> BuildAnalysisTrend(const ReplyHeader& header, const AnalysisQuote& head,
                                        std::span<const Point> points) {
  using Reply = AnalysisTrendReply<Point>;
  std::vector<uint8_t> bytes = BuildAnalysisReply(header, head);
  // The size hint covers the fixed part plus every point before capping.
  ByteWriter writer(Reply::kPointsOffset + points.size() * Point::kSize);
  // The header and quote bytes go first, so the count and points land at the reply's offsets after
  // them.
  writer.Bytes(bytes);
  points = Capped(points);
  writer.PutU16At(Reply::kCountOffset, static_cast<uint16_t>(points.size()));
  writer.PadTo(Reply::kPointsOffset);
  for (const Point& p : points) WritePoint(writer, p);
  return writer.Take();
}

}  // namespace

// Field order here must mirror Write: price, volume, buy, sell.
ForcePoint ForcePoint::Read(ByteReader& reader) {
  ForcePoint p;
  p.price = reader.I32();
  p.volume = reader.I32();
  p.buy = reader.I32();
  p.sell = reader.I32();
  return p;
}

void ForcePoint::Write(ByteWriter& writer) const {
  writer.I32(price);
  writer.I32(volume);
  writer.I32(buy);
  writer.I32(sell);
}

BuySellPoint BuySellPoint::Read(ByteReader& reader) {
  BuySellPoint p;
  p.buy = reader.I32();
  p.sell = reader.I32();
  return p;
}

void BuySellPoint::Write(ByteWriter& writer) const {
  writer.I32(buy);
  writer.I32(sell);
}

std::vector<uint8_t> BuildStockTrendReply(const ReplyHeader& header, const AnalysisQuote& head,
                                          std::span<const TrendPoint> points) {
  return BuildAnalysisTrend(header, head, points);
}

std::vector<uint8_t> BuildStockForceReply(const ReplyHeader& header, const AnalysisQuote& head,
                                          std::span<const ForcePoint> points) {
  return BuildAnalysisTrend(header, head, points);
}

std::vector<uint8_t> BuildBuySellReply(const ReplyHeader& header,
                                       std::span<const BuySellPoint> points) {
  // This reply has no quote block, so the count and points follow the header directly.
  ByteWriter writer(kBuySellPointsOffset + points.size() * BuySellPoint::kSize);
  header.Write(writer);
  WriteCountedPoints(writer, kBuySellCountOffset, kBuySellPointsOffset, points);
  return writer.Take();
}

}  // namespace yilan::protocol

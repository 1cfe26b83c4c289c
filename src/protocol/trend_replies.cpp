/*
 * Reads and writes the trend reply packets declared in the header beside it, and builds the
 * multi-security trend request. Each Parse first checks that the payload is long enough. It then
 * reads the fixed head fields through a ByteReader seeked to their absolute offsets. It cuts the
 * point count to the smallest of the stated count, the whole points the bytes hold and the
 * caller's capacity, and keeps the points as a span into the payload, so the payload must outlive
 * the reply. Each Build sizes a ByteWriter for the head plus its points, writes the header,
 * zero-pads up to each later field's offset and caps the count at 0x7FFF, so the count field never
 * has the top bit that readers take as "no points".
 */
#include "protocol/trend_replies.h"

#include <algorithm>

#include "protocol/byte_writer.h"
#include "protocol/request_header.h"

namespace yilan::protocol {

namespace {

// Each point is written as price then volume, 4 bytes each, which matches TrendPoint::kSize and
// the order the list's operator[] reads them back in.
void WritePoints(ByteWriter& writer, std::span<const TrendPoint> points) {
  for (const TrendPoint& p : points) {
    writer.I32(p.price);
    writer.I32(p.volume);
  }
}

// Counts above what one u16 without its top bit holds are the caller's error: cut.
uint16_t PointCount(std::span<const TrendPoint> points) {
  // For example, 40000 points give a count of 32767, and callers write only points.first(32767).
  return static_cast<uint16_t>(std::min<size_t>(points.size(), 0x7FFF));
}

}  // namespace

// Too short a payload or a flagged count yields an empty list rather than a failure, so callers
// only ever check size() or empty().
TrendPointList TrendPointList::Of(std::span<const uint8_t> payload, size_t count_offset,
                                  size_t points_offset, size_t capacity) {
  TrendPointList list;
  // points_offset equal to the payload size passes this check and leads to zero present points.
  if (payload.size() < count_offset + 2 || payload.size() < points_offset) return list;
  const uint16_t count = LoadU16(payload.data() + count_offset);
  if (count & 0x8000) return list;
  // Worked example: with 132 bytes and points at 112, the 20 remaining bytes hold 20 / 8 = 2 whole
  // points, and the last 4 bytes are ignored.
  const size_t present = (payload.size() - points_offset) / TrendPoint::kSize;
  // Worked example: a count of 300 with 250 points present and a capacity of 241 keeps 241 points.
  const size_t n = std::min({size_t{count}, present, capacity});
  // Because n never exceeds present, this subspan stays inside the payload.
  list.points_ = payload.subspan(points_offset, n * TrendPoint::kSize);
  return list;
}

// The length check reaches byte 112, where the points start, so a reply that has a count but no
// point bytes still parses, with an empty list.
std::optional<IndexTrendReply> IndexTrendReply::Parse(std::span<const uint8_t> payload,
                                                      size_t capacity) {
  if (payload.size() < kCountOffset + 2) return std::nullopt;
  ByteReader reader(payload);
  reader.Seek(kBlockOffset);
  IndexTrendReply reply;
  reply.block = IndexBlock::Read(reader);
  reply.points = TrendPointList::Of(payload, kCountOffset, kPointsOffset, capacity);
  return reply;
}

// The buffer is sized for the whole packet. For example, 3 points need 112 + 3 * 8 = 136 bytes.
std::vector<uint8_t> BuildIndexTrendReply(const ReplyHeader& header, const IndexBlock& block,
                                          std::span<const TrendPoint> points) {
  const uint16_t n = PointCount(points);
  ByteWriter writer(IndexTrendReply::kPointsOffset + n * TrendPoint::kSize);
  header.Write(writer);
  // The header, block, count and points must be written in this order, because each PadTo fills
  // zeros up to an absolute offset measured from the packet start.
  writer.PadTo(IndexTrendReply::kBlockOffset);
  block.Write(writer);
  writer.PadTo(IndexTrendReply::kCountOffset);
  writer.U16(n);
  WritePoints(writer, points.first(n));
  return writer.Take();
}

// Unlike the index trend, this reply requires the whole head up to the first point, so the quote
// block is always complete when read.
std::optional<MultiTrendReply> MultiTrendReply::Parse(std::span<const uint8_t> payload,
                                                      size_t capacity) {
  if (payload.size() < kPointsOffset) return std::nullopt;
  ByteReader reader(payload);
  MultiTrendReply reply;
  reader.Seek(kPositionOffset);
  // A position with its top bit set means none, and it is passed on unchanged.
  reply.position = reader.U16();
  reader.Seek(kQuoteOffset);
  reply.quote = QuoteBlock::Read(reader);
  reply.points = TrendPointList::Of(payload, kCountOffset, kPointsOffset, capacity);
  return reply;
}

// Here the position and count are written straight after the header with no padding, so
// header.Write must end exactly at offset 28 for them to land at 28 and 30.
std::vector<uint8_t> BuildMultiTrendReply(const ReplyHeader& header, uint16_t position,
                                          const SecurityCode& code, const QuoteBlock& quote,
                                          std::span<const TrendPoint> points) {
  const uint16_t n = PointCount(points);
  ByteWriter writer(MultiTrendReply::kPointsOffset + n * TrendPoint::kSize);
  header.Write(writer);
  writer.U16(position);
  writer.U16(n);
  writer.U8(code.type);
  // The code's characters follow its type byte as raw bytes, then zeros pad the packet up to the
  // quote block at 46.
  writer.Bytes(std::span(reinterpret_cast<const uint8_t*>(code.chars.data()), code.chars.size()));
  writer.PadTo(MultiTrendReply::kQuoteOffset);
  quote.Write(writer);
  WritePoints(writer, points.first(n));
  return writer.Take();
}

// Returning 0 for any other type makes size() 0, makes Parse return nullopt and makes the builder
// write no points.
size_t BreadthTrendReply::PointSize(RequestType type) {
  switch (type) {
    case request_type::kBreadthLongShort:
      return 14;
    case request_type::kBreadthAdl:
      return 12;
    case request_type::kBreadthBuySellForce:
      return 16;
    default:
      return 0;
  }
}

size_t BreadthTrendReply::size() const {
  const size_t step = PointSize(type);
  // The zero check keeps a reply with an unknown type from dividing by zero.
  return step == 0 ? 0 : points.size() / step;
}

// There is no bounds check, so i must be below size(). Long-short points skip bytes 8 and 9 and
// sign-extend the i16 counts at 10 and 12. ADL points read one i32 at 8 and leave b at 0. The
// force layout reads two i32 fields at 8 and 12.
BreadthTrendPoint BreadthTrendReply::operator[](size_t i) const {
  const uint8_t* p = points.data() + i * PointSize(type);
  BreadthTrendPoint point{static_cast<int32_t>(LoadU32(p)), static_cast<int32_t>(LoadU32(p + 4)), 0,
                          0};
  switch (type) {
    case request_type::kBreadthLongShort:
      point.a = static_cast<int16_t>(LoadU16(p + 10));
      point.b = static_cast<int16_t>(LoadU16(p + 12));
      break;
    case request_type::kBreadthAdl:
      point.a = static_cast<int32_t>(LoadU32(p + 8));
      break;
    default:
      point.a = static_cast<int32_t>(LoadU32(p + 8));
      point.b = static_cast<int32_t>(LoadU32(p + 12));
      break;
  }
  return point;
}

std::optional<BreadthTrendReply> BreadthTrendReply::Parse(std::span<const uint8_t> payload,
                                                          size_t capacity) {
  const auto type = PeekReplyType(payload);
  // The point layout comes from the reply type in the header, so the header decides the step used
  // for every point.
  if (!type || PointSize(*type) == 0 || payload.size() < kCountOffset + 2) return std::nullopt;
  BreadthTrendReply reply;
  reply.type = *type;
  ByteReader reader(payload);
  reader.Seek(IndexTrendReply::kBlockOffset);
  reply.block = IndexBlock::Read(reader);
  const uint16_t count = LoadU16(payload.data() + kCountOffset);
  // A count with its top bit set still returns the reply, with its block but without points.
  if ((count & 0x8000) || payload.size() < kPointsOffset) return reply;
  const size_t step = PointSize(*type);
  // Worked example: a long-short reply with 30 bytes after offset 112 holds 30 / 14 = 2 points.
  const size_t present = (payload.size() - kPointsOffset) / step;
  const size_t n = std::min({size_t{count}, present, capacity});
  reply.points = payload.subspan(kPointsOffset, n * step);
  return reply;
}

std::vector<uint8_t> BuildBreadthTrendReply(const ReplyHeader& header, const IndexBlock& block,
                                            std::span<const BreadthTrendPoint> points) {
  const size_t step = BreadthTrendReply::PointSize(header.type);
  // An unknown header type gives a step of 0, so only the head and a zero count are written.
  const auto n = static_cast<uint16_t>(step == 0 ? 0 : std::min<size_t>(points.size(), 0x7FFF));
  ByteWriter writer(BreadthTrendReply::kPointsOffset + n * step);
  header.Write(writer);
  writer.PadTo(IndexTrendReply::kBlockOffset);
  block.Write(writer);
  writer.PadTo(BreadthTrendReply::kCountOffset);
  writer.U16(n);
  for (const BreadthTrendPoint& p : points.first(n)) {
    writer.I32(p.value);
    writer.I32(p.volume);
    switch (header.type) {
      case request_type::kBreadthLongShort:
        // The two zero bytes put the counts at 10 and 12, where operator[] reads them. Values of a
        // or b outside the int16 range are narrowed here.
        writer.Zeros(2);
        writer.I16(static_cast<int16_t>(p.a));
        writer.I16(static_cast<int16_t>(p.b));
        break;
      case request_type::kBreadthAdl:
        writer.I32(p.a);
        break;
      default:
        writer.I32(p.a);
        writer.I32(p.b);
        break;
    }
  }
  return writer.Take();
}

// The fields sit at 0, 4, 8, 10 and 12, which makes up the 14 bytes of LeadTrendPoint::kSize.
LeadTrendPoint LeadTrendReply::operator[](size_t i) const {
  const uint8_t* p = points.data() + i * LeadTrendPoint::kSize;
  return {static_cast<int32_t>(LoadU32(p)), static_cast<int32_t>(LoadU32(p + 4)),
          static_cast<int16_t>(LoadU16(p + 8)), static_cast<int16_t>(LoadU16(p + 10)),
          static_cast<int16_t>(LoadU16(p + 12))};
}

std::optional<LeadTrendReply> LeadTrendReply::Parse(std::span<const uint8_t> payload,
                                                    size_t capacity) {
  if (payload.size() < kPointsOffset) return std::nullopt;
  // LeadHead::Parse alone decides whether the head is valid, and its failure makes the whole reply
  // nullopt.
  const auto head = LeadHead::Parse(payload);
  if (!head) return std::nullopt;
  LeadTrendReply reply;
  reply.head = *head;
  const uint16_t count = LoadU16(payload.data() + kCountOffset);
  // The head is kept even when the count marks no points.
  if (count & 0x8000) return reply;
  const size_t present = (payload.size() - kPointsOffset) / LeadTrendPoint::kSize;
  const size_t n = std::min({size_t{count}, present, capacity});
  reply.points = payload.subspan(kPointsOffset, n * LeadTrendPoint::kSize);
  return reply;
}

std::vector<uint8_t> BuildLeadTrendReply(const ReplyHeader& header, const LeadHead& head,
                                         std::span<const LeadTrendPoint> points) {
  const auto n = static_cast<uint16_t>(std::min<size_t>(points.size(), 0x7FFF));
  ByteWriter writer(LeadTrendReply::kPointsOffset + n * LeadTrendPoint::kSize);
  header.Write(writer);
  writer.PadTo(LeadHead::kHighOffset);
  writer.I32(head.high);
  writer.I32(head.low);
  // High, low and the optional value are written one after another from kHighOffset. A missing
  // value is written as 0.
  writer.I32(head.value.value_or(0));
  writer.PadTo(LeadTrendReply::kCountOffset);
  writer.U16(n);
  for (const LeadTrendPoint& p : points.first(n)) {
    writer.I32(p.value);
    writer.I32(p.volume);
    writer.I16(p.change);
    writer.I16(p.first);
    writer.I16(p.second);
  }
  return writer.Take();
}

// The codes are added in the order they are given, and each reply's position refers back to that
// order.
std::vector<uint8_t> BuildMultiTrendRequest(uint8_t sequence, std::span<const SecurityCode> codes) {
  RequestBuilder builder(request_type::kMultiQuote, sequence);
  for (const SecurityCode& code : codes) builder.AddCode(code);
  return builder.Build();
}

}  // namespace yilan::protocol

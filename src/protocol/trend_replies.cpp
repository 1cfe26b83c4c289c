#include "protocol/trend_replies.h"

#include <algorithm>

#include "protocol/byte_writer.h"
#include "protocol/request_header.h"

namespace yilan::protocol {

namespace {

void WritePoints(ByteWriter& writer, std::span<const TrendPoint> points) {
  for (const TrendPoint& p : points) {
    writer.I32(p.price);
    writer.I32(p.volume);
  }
}

// Counts above what one u16 without its top bit holds are the caller's error: cut.
uint16_t PointCount(std::span<const TrendPoint> points) {
  return static_cast<uint16_t>(std::min<size_t>(points.size(), 0x7FFF));
}

}  // namespace

TrendPointList TrendPointList::Of(std::span<const uint8_t> payload, size_t count_offset,
                                  size_t points_offset, size_t capacity) {
  TrendPointList list;
  if (payload.size() < count_offset + 2 || payload.size() < points_offset) return list;
  const uint16_t count = LoadU16(payload.data() + count_offset);
  if (count & 0x8000) return list;
  const size_t present = (payload.size() - points_offset) / TrendPoint::kSize;
  const size_t n = std::min({size_t{count}, present, capacity});
  list.points_ = payload.subspan(points_offset, n * TrendPoint::kSize);
  return list;
}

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

std::vector<uint8_t> BuildIndexTrendReply(const ReplyHeader& header, const IndexBlock& block,
                                          std::span<const TrendPoint> points) {
  const uint16_t n = PointCount(points);
  ByteWriter writer(IndexTrendReply::kPointsOffset + n * TrendPoint::kSize);
  header.Write(writer);
  writer.PadTo(IndexTrendReply::kBlockOffset);
  block.Write(writer);
  writer.PadTo(IndexTrendReply::kCountOffset);
  writer.U16(n);
  WritePoints(writer, points.first(n));
  return writer.Take();
}

std::optional<MultiTrendReply> MultiTrendReply::Parse(std::span<const uint8_t> payload,
                                                      size_t capacity) {
  if (payload.size() < kPointsOffset) return std::nullopt;
  ByteReader reader(payload);
  MultiTrendReply reply;
  reader.Seek(kPositionOffset);
  reply.position = reader.U16();
  reader.Seek(kQuoteOffset);
  reply.quote = QuoteBlock::Read(reader);
  reply.points = TrendPointList::Of(payload, kCountOffset, kPointsOffset, capacity);
  return reply;
}

std::vector<uint8_t> BuildMultiTrendReply(const ReplyHeader& header, uint16_t position,
                                          const SecurityCode& code, const QuoteBlock& quote,
                                          std::span<const TrendPoint> points) {
  const uint16_t n = PointCount(points);
  ByteWriter writer(MultiTrendReply::kPointsOffset + n * TrendPoint::kSize);
  header.Write(writer);
  writer.U16(position);
  writer.U16(n);
  writer.U8(code.type);
  writer.Bytes(std::span(reinterpret_cast<const uint8_t*>(code.chars.data()), code.chars.size()));
  writer.PadTo(MultiTrendReply::kQuoteOffset);
  quote.Write(writer);
  WritePoints(writer, points.first(n));
  return writer.Take();
}

std::vector<uint8_t> BuildMultiTrendRequest(uint8_t sequence, std::span<const SecurityCode> codes) {
  RequestBuilder builder(request_type::kMultiQuote, sequence);
  for (const SecurityCode& code : codes) builder.AddCode(code);
  return builder.Build();
}

}  // namespace yilan::protocol

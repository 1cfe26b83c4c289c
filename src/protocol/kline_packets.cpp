/*
 * Encodes and decodes the K-line requests and replies and the history-day trend packets.
 * KLineKindOf maps a type to its reply layout. Plain replies carry a count and bars. Opening
 * replies put either an index head block or a stock quote with a minute trend before them. Every
 * bar list is followed by a separate column of amounts, one per bar. Parsers clamp announced
 * counts to the bytes present, and builders clamp counts to 32767 so they fit the signed 16-bit
 * fields.
 */
#include "protocol/kline_packets.h"

#include <algorithm>

#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"
#include "protocol/request_header.h"

namespace yilan::protocol {
namespace {

// A count field as the client reads it: 0 or a set top bit means nothing.
size_t CountOf(int16_t value) {
  // Example: 0xFFFF (-1) and 0 both give 0; 250 gives 250.
  return value > 0 ? static_cast<size_t>(value) : 0;
}

// Reads up to `count` records from `offset`, cut to the records the payload holds, and the
// amounts column when it follows them in full.
void ReadBars(std::span<const uint8_t> payload, size_t offset, size_t count, KLineReply& reply) {
  if (offset > payload.size()) return;
  // The column is there only when the reply holds it for every record its count announces.
  const size_t room = payload.size() - offset;
  // The amounts count only when the room holds every announced record plus 4 amount bytes each.
  // For example, with 24-byte records, count 10 and 250 bytes of room: 250 / 28 = 8 < 10 drops the
  // amounts, while 250 / 24 = 10 bars are still read.
  const bool amounts = count > 0 && room / (KLineBar::kWireSize + 4) >= count;
  // Bars are cut to the whole records present, so a short reply gives fewer bars instead of
  // failing.
  count = std::min(count, room / KLineBar::kWireSize);
  reply.bars.resize(count);
  const uint8_t* p = payload.data() + offset;
  for (KLineBar& bar : reply.bars) {
    bar.date = static_cast<int32_t>(LoadU32(p));
    bar.open = static_cast<int32_t>(LoadU32(p + 4));
    bar.high = static_cast<int32_t>(LoadU32(p + 8));
    bar.low = static_cast<int32_t>(LoadU32(p + 12));
    bar.close = static_cast<int32_t>(LoadU32(p + 16));
    bar.volume = static_cast<int32_t>(LoadU32(p + 20));
    p += KLineBar::kWireSize;
  }
  reply.has_amounts = amounts;
  if (!reply.has_amounts) return;
  // p now sits just past the last bar read, where the amounts column begins.
  for (KLineBar& bar : reply.bars) {
    bar.amount = static_cast<int32_t>(LoadU32(p));
    p += 4;
  }
}

void WriteBars(ByteWriter& writer, const std::vector<KLineBar>& bars) {
  for (const KLineBar& bar : bars) {
    writer.I32(bar.date);
    writer.I32(bar.open);
    writer.I32(bar.high);
    writer.I32(bar.low);
    writer.I32(bar.close);
    writer.I32(bar.volume);
  }
  // The amounts follow all bars as one column, not inside each record, which is the layout
  // ReadBars expects. The builder always writes it.
  for (const KLineBar& bar : bars) writer.I32(bar.amount);
}

int16_t WireCount(size_t n) {
  // Counts above 32767 are clamped, never wrapped into a negative value that CountOf would read as
  // zero.
  return static_cast<int16_t>(std::min<size_t>(n, 32767));
}

}  // namespace

std::optional<KLineKind> KLineKindOf(RequestType type) {
  if (GroupOf(type) != kKLineGroup) return std::nullopt;
  // The first daily type is tested before its low four bits, so it is an opening reply whatever
  // those bits say.
  if (type == request_type::kDailyKLineFirst) return KLineKind::kOpening;
  // In the low four bits, 1 or 2 means plain and 3 means opening. Any other value is not a K-line
  // type.
  switch (type & 0x0F) {
    case 1:
    case 2:
      return KLineKind::kPlain;
    case 3:
      return KLineKind::kOpening;
    default:
      return std::nullopt;
  }
}

std::vector<uint8_t> BuildKLineRequest(const KLineRequest& request) {
  ByteWriter writer(KLineRequest::kSize);
  writer.U16(request.type);
  writer.U8(request.sequence);
  writer.U8(0);
  writer.I16(request.count);
  writer.U8(request.code.type);
  for (char c : request.code.chars) writer.U8(static_cast<uint8_t>(c));
  return writer.Take();
}

std::optional<KLineRequest> ParseKLineRequest(std::span<const uint8_t> packet) {
  // The size is checked up front, so the fixed reads below cannot run short. The byte after the
  // sequence is read and ignored.
  if (packet.size() < KLineRequest::kSize) return std::nullopt;
  ByteReader reader(packet);
  KLineRequest request;
  request.type = reader.U16();
  if (!KLineKindOf(request.type)) return std::nullopt;
  request.sequence = reader.U8();
  reader.U8();
  request.count = reader.I16();
  request.code.type = reader.U8();
  for (char& c : request.code.chars) c = static_cast<char>(reader.U8());
  return request;
}

std::vector<uint8_t> BuildKLineReply(const ReplyHeader& header, const KLineReply& reply) {
  ByteWriter writer;
  ReplyHeader h = header;
  h.type = reply.type;
  // Bars past 32767 are dropped, so the count written matches the records that follow.
  const size_t n = std::min<size_t>(reply.bars.size(), 32767);
  const std::vector<KLineBar> bars(reply.bars.begin(), reply.bars.begin() + static_cast<long>(n));
  // The layout is chosen from reply.type, not from reply.kind. Plain types get only the header and
  // the count before the bars.
  if (KLineKindOf(reply.type) != KLineKind::kOpening) {
    h.Write(writer);
    writer.I16(WireCount(n));
  } else if (reply.index) {
    h.Write(writer);
    writer.PadTo(kIndexHeadOffset);
    reply.index_block.Write(writer);
    writer.PadTo(KLineReply::kIndexCountOffset);
    writer.I16(WireCount(n));
  } else {
    // The quote's minute count is replaced by the clamped trend size, so the head announces
    // exactly the points written below.
    KLineQuote head = reply.head;
    const size_t m = std::min<size_t>(reply.trend.size(), 32767);
    head.minutes = WireCount(m);
    std::vector<uint8_t> bytes = BuildKLineQuoteReply(h, head);
    writer.Bytes(bytes);
    // ParseKLineReply reads the minute count and then this bar count as consecutive 16-bit fields
    // from kStockTrendCountOffset.
    writer.I16(WireCount(n));
    for (size_t i = 0; i < m; ++i) {
      writer.I32(reply.trend[i].price);
      writer.I32(reply.trend[i].volume);
    }
  }
  WriteBars(writer, bars);
  return writer.Take();
}

// The payload does not tell an index from a stock, so the caller's `index` selects which opening
// layout is read.
std::optional<KLineReply> ParseKLineReply(std::span<const uint8_t> payload, bool index) {
  const std::optional<ReplyHeader> header = ReplyHeader::Parse(payload);
  if (!header) return std::nullopt;
  const std::optional<KLineKind> kind = KLineKindOf(header->type);
  if (!kind) return std::nullopt;
  KLineReply reply;
  reply.type = header->type;
  reply.kind = *kind;
  if (*kind == KLineKind::kPlain) {
    // Only the header and count must be present. The bars are then clamped to what follows.
    if (payload.size() < KLineReply::kPlainRecordsOffset) return std::nullopt;
    ByteReader reader(payload);
    reader.Seek(KLineReply::kPlainCountOffset);
    ReadBars(payload, KLineReply::kPlainRecordsOffset, CountOf(reader.I16()), reply);
    return reply;
  }
  reply.index = index;
  if (index) {
    if (payload.size() < KLineReply::kIndexRecordsOffset) return std::nullopt;
    // A head block that fails to parse leaves the default block, and the bars are still read.
    if (auto block = ParseIndexHead(payload)) reply.index_block = *block;
    ByteReader reader(payload);
    reader.Seek(KLineReply::kIndexCountOffset);
    ReadBars(payload, KLineReply::kIndexRecordsOffset, CountOf(reader.I16()), reply);
    return reply;
  }
  if (payload.size() < KLineReply::kStockTrendOffset) return std::nullopt;
  if (auto head = KLineQuote::Parse(payload)) reply.head = *head;
  ByteReader reader(payload);
  reader.Seek(KLineReply::kStockTrendCountOffset);
  // Trend points are clamped to the whole points after kStockTrendOffset. The bar count is left to
  // ReadBars to clamp.
  const size_t room =
      (payload.size() - KLineReply::kStockTrendOffset) / KLineReply::kTrendPointSize;
  const size_t m = std::min(CountOf(reader.I16()), room);
  const size_t n = CountOf(reader.I16());
  // The head's minute count is replaced by the number of points actually read, so head and trend
  // agree.
  reply.head.minutes = static_cast<int16_t>(m);
  reply.trend.resize(m);
  const uint8_t* p = payload.data() + KLineReply::kStockTrendOffset;
  for (KLineTrendPoint& point : reply.trend) {
    point.price = static_cast<int32_t>(LoadU32(p));
    point.volume = static_cast<int32_t>(LoadU32(p + 4));
    p += KLineReply::kTrendPointSize;
  }
  // Bars begin right after the last trend point read.
  ReadBars(payload, KLineReply::kStockTrendOffset + m * KLineReply::kTrendPointSize, n, reply);
  return reply;
}

std::vector<uint8_t> BuildHistoryDayRequest(const HistoryDayRequest& request) {
  RequestBuilder builder(kHistoryDayTrend, request.sequence);
  builder.AddCode(request.code);
  ByteWriter date;
  date.I32(request.date);
  builder.AddItemBytes(date.bytes(), 1);
  return builder.Build(HistoryDayRequest::kSize);
}

std::optional<HistoryDayRequest> ParseHistoryDayRequest(std::span<const uint8_t> packet) {
  const std::optional<RequestHeader> header = RequestHeader::Parse(packet);
  if (!header || header->type != kHistoryDayTrend) return std::nullopt;
  // The header check does not cover the code and the date, so the packet must reach past the date
  // before the fixed reads below.
  if (packet.size() < HistoryDayRequest::kDateOffset + 4) return std::nullopt;
  ByteReader reader(packet);
  reader.Seek(RequestHeader::kSize);
  HistoryDayRequest request;
  request.sequence = header->sequence;
  request.code.type = reader.U8();
  for (char& c : request.code.chars) c = static_cast<char>(reader.U8());
  request.date = reader.I32();
  return request;
}

std::optional<HistoryDayTrend> HistoryDayTrend::Parse(std::span<const uint8_t> payload) {
  // Everything before the points must be present. Only the points are clamped.
  if (payload.size() < kPointsOffset) return std::nullopt;
  ByteReader reader(payload);
  reader.Seek(kDateOffset);
  HistoryDayTrend trend;
  trend.date = reader.I32();
  trend.previous_close = reader.I32();
  // Example: a count of 240 with room for 100 points reads 100 points. A negative count reads
  // none.
  const size_t n = std::min(CountOf(reader.I16()), (payload.size() - kPointsOffset) / kPointSize);
  trend.points.resize(n);
  const uint8_t* p = payload.data() + kPointsOffset;
  for (KLineTrendPoint& point : trend.points) {
    point.price = static_cast<int32_t>(LoadU32(p));
    point.volume = static_cast<int32_t>(LoadU32(p + 4));
    p += kPointSize;
  }
  return trend;
}

std::vector<uint8_t> BuildHistoryDayReply(const ReplyHeader& header, const HistoryDayTrend& trend) {
  const size_t n = std::min<size_t>(trend.points.size(), 32767);
  ByteWriter writer(HistoryDayTrend::kPointsOffset + n * HistoryDayTrend::kPointSize);
  ReplyHeader h = header;
  h.type = kHistoryDayTrend;
  h.Write(writer);
  writer.I32(trend.date);
  writer.I32(trend.previous_close);
  writer.I16(WireCount(n));
  for (size_t i = 0; i < n; ++i) {
    writer.I32(trend.points[i].price);
    writer.I32(trend.points[i].volume);
    // Each point is zero-padded to kPointSize. Parse skips these extra bytes by stepping a whole
    // kPointSize per point.
    writer.Zeros(HistoryDayTrend::kPointSize - 8);
  }
  return writer.Take();
}

}  // namespace yilan::protocol

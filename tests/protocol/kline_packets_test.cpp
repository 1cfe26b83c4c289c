// The K-line request and its three reply layouts, and the history-day trend request and reply:
// each against bytes written by hand, and the readers against counts that promise more than
// the reply holds.
#include <gtest/gtest.h>

#include <vector>

#include "hand_packets.h"
#include "protocol/kline_packets.h"
#include "protocol/request_type.h"

namespace yilan::protocol {
namespace {

using testing::HandBytes;
using Bytes = std::vector<uint8_t>;

// Writes one bar's six 32-bit fields as base, base+1 … base+5, with no amount, because replies
// carry amounts as a separate column after all the bars.
void HandBar(HandBytes& out, int32_t base) {
  for (int f = 0; f < 6; ++f) out.U32(static_cast<uint32_t>(base + f));
}

// The bar that HandBar(base) should parse into, with its amount taken from the column; layouts
// without amounts are expected to yield 0 here.
KLineBar BarOf(int32_t base, int32_t amount) {
  return {base, base + 1, base + 2, base + 3, base + 4, base + 5, amount};
}

TEST(KLineRequest, BytesAndKinds) {
  const KLineRequest request{request_type::kDailyKLineFirst, 0x7F, -35,
                             SecurityCode::Make(0x11, "600000")};
  HandBytes hand;
  // Type 0x0920 low byte first, sequence 0x7F, a zero byte, -35 as the 16-bit word 0xFFDD, then
  // the code's type byte and six characters; dropping the last of these 13 bytes leaves the code
  // incomplete, so parsing must fail.
  hand.U8(0x20).U8(0x09).U8(0x7F).U8(0).U16(0xFFDD).U8(0x11).Text("600000", 6, ' ');
  EXPECT_EQ(BuildKLineRequest(request), hand.bytes);
  EXPECT_EQ(ParseKLineRequest(hand.bytes), request);
  hand.bytes.pop_back();
  EXPECT_FALSE(ParseKLineRequest(hand.bytes));

  struct Kind {
    RequestType type;
    std::optional<KLineKind> kind;
  };
  // Only group 0x09 is a K-line: 0x0920 and 0x0933 take the opening layout, 0x0911 and 0x0991 the
  // plain one, and 0x0930 and 0x0924 none.
  const Kind kinds[] = {{0x0920, KLineKind::kOpening}, {0x0911, KLineKind::kPlain},
                        {0x0912, KLineKind::kPlain},   {0x0933, KLineKind::kOpening},
                        {0x0991, KLineKind::kPlain},   {0x0901, KLineKind::kPlain},
                        {0x0930, std::nullopt},        {0x0924, std::nullopt},
                        {0x0A13, std::nullopt},        {0x0F00, std::nullopt}};
  for (const Kind& k : kinds) EXPECT_EQ(KLineKindOf(k.type), k.kind) << std::hex << k.type;
}

// Plain layout: the 28-byte header, a 16-bit record count at byte 28, 24-byte records from byte
// 30, then one 32-bit amount per record.
TEST(KLineReply, PlainLayout) {
  HandBytes hand;
  hand.Header(0x0912, 5).U16(2);
  HandBar(hand, 100);
  HandBar(hand, 200);
  hand.U32(1111).U32(2222);
  const auto reply = ParseKLineReply(hand.bytes, false);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->kind, KLineKind::kPlain);
  EXPECT_TRUE(reply->has_amounts);
  EXPECT_EQ(reply->bars, (std::vector<KLineBar>{BarOf(100, 1111), BarOf(200, 2222)}));
  ReplyHeader header;
  header.sequence = 5;
  KLineReply copy = *reply;
  EXPECT_EQ(BuildKLineReply(header, copy), hand.bytes);
}

TEST(KLineReply, OpeningLayoutOfAStock) {
  HandBytes hand;
  hand.Header(0x0920, 6);
  while (hand.bytes.size() < 230) hand.U8(0);
  // Stock opening layout: an 18-field quote block at 230, the volume unit at 302, trend and record
  // counts at 304 and 306, then trend points, bars and amounts; the fifth quote field, at 230 + 4
  // × 4 = 246, is the volume.
  for (int f = 0; f < 18; ++f) hand.U32(static_cast<uint32_t>(5000 + f));  // the QuoteBlock
  hand.U16(100);                                                           // volume unit
  hand.U16(2).U16(1);  // two trend points, one record
  hand.U32(7001).U32(300).U32(7002).U32(800);
  HandBar(hand, 20240315);
  hand.U32(4321);
  const auto reply = ParseKLineReply(hand.bytes, false);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->kind, KLineKind::kOpening);
  EXPECT_EQ(reply->head.quote.volume, 5004);  // the day's cumulative volume at 246
  EXPECT_EQ(reply->head.minutes, 2);
  EXPECT_EQ(reply->trend, (std::vector<KLineTrendPoint>{{7001, 300}, {7002, 800}}));
  EXPECT_EQ(reply->bars, std::vector<KLineBar>{BarOf(20240315, 4321)});
  ReplyHeader header;
  header.sequence = 6;
  EXPECT_EQ(BuildKLineReply(header, *reply), hand.bytes);
}

TEST(KLineReply, OpeningLayoutOfAnIndex) {
  HandBytes hand;
  hand.Header(0x0993, 6);
  while (hand.bytes.size() < 36) hand.U8(0);
  // Index opening layout: six figures at 36 (the fourth is read as last), the record count at 110
  // and bars from 112 with no amounts; 136 bytes, short of the stock layout's 308.
  hand.U32(1).U32(2).U32(3).U32(4).U32(5).U32(6);
  while (hand.bytes.size() < 110) hand.U8(0);
  hand.U16(1);
  HandBar(hand, 20240301);
  const auto reply = ParseKLineReply(hand.bytes, true);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->index);
  EXPECT_EQ(reply->index_block.last, 4);
  EXPECT_FALSE(reply->has_amounts);
  EXPECT_EQ(reply->bars, std::vector<KLineBar>{BarOf(20240301, 0)});
  // The same bytes read as a stock's opening reply are too short.
  EXPECT_FALSE(ParseKLineReply(hand.bytes, false));
}

TEST(KLineReply, CountsAreCutToTheBytesPresent) {
  struct Row {
    const char* name;
    RequestType type;
    bool index;
    int16_t count;
    int records_written;
    bool amounts_written;
    size_t want_bars;
    bool want_amounts;
  };
  const Row rows[] = {
      {"plain exact", 0x0911, false, 3, 3, true, 3, true},
      {"plain over-counted", 0x0911, false, 30000, 3, false, 3, false},
      {"plain amounts cut", 0x0911, false, 3, 3, false, 3, false},
      {"plain negative", 0x0911, false, -3, 3, true, 0, false},
      {"plain zero", 0x0912, false, 0, 3, true, 0, false},
      {"index over-counted", 0x0920, true, 100, 2, true, 2, false},
      {"stock over-counted", 0x0943, false, 500, 4, false, 4, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HandBytes hand;
    hand.Header(r.type);
    size_t records_at = 30;
    if (KLineKindOf(r.type) == KLineKind::kOpening) {
      // The padding stops two bytes before the records for an index (record count only) and four
      // for a stock (an empty trend count, then the record count).
      records_at = r.index ? 112 : 308;
      while (hand.bytes.size() < records_at - (r.index ? 2 : 4)) hand.U8(0);
      if (!r.index) hand.U16(0);  // no trend points
    }
    hand.U16(static_cast<uint16_t>(r.count));
    for (int k = 0; k < r.records_written; ++k) HandBar(hand, 100 * (k + 1));
    if (r.amounts_written) {
      for (int k = 0; k < r.records_written; ++k) hand.U32(9);
    } else {
      // Four bytes, less than a whole amount column, so has_amounts must come out false.
      hand.U32(9);  // part of a column only
    }
    const auto reply = ParseKLineReply(hand.bytes, r.index);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->bars.size(), r.want_bars);
    EXPECT_EQ(reply->has_amounts, r.want_amounts);
  }
  // A trend point count beyond the reply leaves no room for records.
  HandBytes hand;
  hand.Header(0x0920);
  while (hand.bytes.size() < 304) hand.U8(0);
  // 0x7FFF trend points and 5 records are claimed, but the 8 bytes that follow hold one trend
  // point and leave nothing for a bar.
  hand.U16(0x7FFF).U16(5);
  hand.U32(1).U32(2);
  const auto reply = ParseKLineReply(hand.bytes, false);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->trend.size(), 1u);
  EXPECT_TRUE(reply->bars.empty());
  // Too short for the fixed part of each layout, or no K-line type at all.
  EXPECT_FALSE(ParseKLineReply(Bytes(29, 0), false));
  // A bare 28-byte header lacks the plain record count; padded to 30 it reads as zero records,
  // while a stock's opening layout needs 308.
  Bytes plain = HandBytes().Header(0x0911).bytes;
  EXPECT_FALSE(ParseKLineReply(plain, false));
  plain.resize(30, 0);
  EXPECT_TRUE(ParseKLineReply(plain, false));
  Bytes stock = HandBytes().Header(0x0933).bytes;
  stock.resize(307, 0);
  EXPECT_FALSE(ParseKLineReply(stock, false));
  Bytes other = HandBytes().Header(0x0500).bytes;
  other.resize(400, 0);
  EXPECT_FALSE(ParseKLineReply(other, false));
}

TEST(HistoryDay, RequestAndReply) {
  const HistoryDayRequest request{0x31, SecurityCode::Make(0x21, "000002"), 20240314};
  HandBytes hand;
  // Type 0x0F00, sequence 0x31, a zero byte, the word 2, the code, the date at bytes 13 to 16 and
  // three zero bytes; cutting to 16 loses the date's last byte.
  hand.U16(0x0F00).U8(0x31).U8(0).U16(2).U8(0x21).Text("000002", 6, ' ').U32(20240314);
  hand.U8(0).U8(0).U8(0);
  EXPECT_EQ(BuildHistoryDayRequest(request), hand.bytes);
  EXPECT_EQ(ParseHistoryDayRequest(hand.bytes), request);
  hand.bytes.resize(16);
  EXPECT_FALSE(ParseHistoryDayRequest(hand.bytes));

  HandBytes reply;
  // The date sits at 28, the previous close at 32 and the point count at 36, then 20-byte points
  // whose first two values form a KLineTrendPoint.
  reply.Header(0x0F00, 0x31).U32(20240314).U32(9870).U16(2);
  reply.U32(9880).U32(100).U32(0).U32(0).U32(0);
  reply.U32(9890).U32(300).U32(0).U32(0).U32(0);
  const auto trend = HistoryDayTrend::Parse(reply.bytes);
  ASSERT_TRUE(trend);
  EXPECT_EQ(trend->date, 20240314);
  EXPECT_EQ(trend->previous_close, 9870);
  EXPECT_EQ(trend->points, (std::vector<KLineTrendPoint>{{9880, 100}, {9890, 300}}));
  ReplyHeader header;
  header.sequence = 0x31;
  EXPECT_EQ(BuildHistoryDayReply(header, *trend), reply.bytes);
  // A count of 304 or more points than present is cut; the last partial point is dropped.
  reply.bytes[36] = 0x30;
  // With byte 36 at 0x30 the count becomes 0x0130 = 304; once the last byte is gone the second
  // point is incomplete, so one point remains, and 37 bytes cut the count field itself.
  reply.bytes[37] = 0x01;
  reply.bytes.resize(reply.bytes.size() - 1);
  EXPECT_EQ(HistoryDayTrend::Parse(reply.bytes)->points.size(), 1u);
  reply.bytes.resize(37);
  EXPECT_FALSE(HistoryDayTrend::Parse(reply.bytes));
}

}  // namespace
}  // namespace yilan::protocol

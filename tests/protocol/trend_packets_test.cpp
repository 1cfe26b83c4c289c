// The trend packets 0x0600 and 0x0D00: their layouts against bytes written by hand, and the
// bounded reading of their point counts (top bit set, more than the bytes hold, more than a day).
#include <gtest/gtest.h>

#include <vector>

#include "hand_packets.h"
#include "protocol/panel_replies.h"
#include "protocol/request_type.h"
#include "protocol/trend_replies.h"

namespace yilan::protocol {
namespace {

using testing::HandBytes;
using Bytes = std::vector<uint8_t>;

// Price 1000 + i and volume 50·i + 7, so Points(3) is {1000,7}, {1001,57}, {1002,107}. Every field
// differs, so a swapped or shifted field shows up in a byte comparison, and a point's price tells
// which point the reader kept.
std::vector<TrendPoint> Points(int n) {
  std::vector<TrendPoint> points;
  for (int i = 0; i < n; ++i) points.push_back({1000 + i, 50 * i + 7});
  return points;
}

// Appends zero bytes until the packet is up_to bytes long, so the next field lands at that
// absolute offset. It adds nothing once that length is reached.
void HandZeros(HandBytes& out, size_t up_to) {
  while (out.bytes.size() < up_to) out.U8(0);
}

TEST(TrendPackets, IndexTrendReplyLayout) {
  IndexBlock block{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<TrendPoint> points = Points(3);
  HandBytes hand;
  hand.Header(0x0600, 9);
  HandZeros(hand, 36);
  // The block's twelve values go out as six 32-bit fields at 36..59, three 16-bit fields at 60..65
  // and two 32-bit fields at 66..73. The twelfth sits alone at 90.
  hand.U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U16(7).U16(8).U16(9).U32(10).U32(11);
  HandZeros(hand, 90);
  hand.U16(12);
  HandZeros(hand, 110);
  // The point count is at 110, then 8 bytes per point from 112, so this reply is 112 + 3 · 8 = 136
  // bytes.
  hand.U16(3);
  for (const TrendPoint& p : points) hand.U32(p.price).U32(p.volume);

  ReplyHeader header;
  header.type = request_type::kIndexTrend;
  header.sequence = 9;
  EXPECT_EQ(BuildIndexTrendReply(header, block, points), hand.bytes);

  const auto reply = IndexTrendReply::Parse(hand.bytes);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->block, block);
  ASSERT_EQ(reply->points.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(reply->points[i], points[i]);
}

TEST(TrendPackets, MultiTrendReplyLayout) {
  QuoteBlock quote;
  quote.open = 11;
  quote.high = 22;
  quote.low = 33;
  quote.last = 44;
  quote.volume_unit = 100;
  const std::vector<TrendPoint> points = Points(2);
  const SecurityCode code = SecurityCode::Make(0x21, "000002");
  HandBytes hand;
  hand.Header(0x0D00, 4);
  // After the header come position 3, point count 2, the market byte 0x21 and the code
  // space-padded to six bytes. Open, high, low and last follow at 46, the volume unit at 118, and
  // the points from 120.
  hand.U16(3).U16(2).U8(0x21).Text("000002", 6, ' ');
  HandZeros(hand, 46);
  hand.U32(11).U32(22).U32(33).U32(44);
  HandZeros(hand, 118);
  hand.U16(100);
  for (const TrendPoint& p : points) hand.U32(p.price).U32(p.volume);

  ReplyHeader header;
  header.type = request_type::kMultiQuote;
  header.sequence = 4;
  EXPECT_EQ(BuildMultiTrendReply(header, 3, code, quote, points), hand.bytes);

  const auto reply = MultiTrendReply::Parse(hand.bytes);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->position, 3);
  EXPECT_EQ(reply->quote, quote);
  ASSERT_EQ(reply->points.size(), 2u);
  EXPECT_EQ(reply->points[1], points[1]);

  const SecurityCode codes[] = {code, SecurityCode::Make(0x11, "600001")};
  HandBytes request;
  request.U16(0x0D00)
      .U8(5)
      .U8(0)
      .U16(2)
      .U8(0x21)
      .Text("000002", 6, ' ')
      .U8(0x11)
      .Text("600001", 6, ' ');
  // Two bytes of type, the byte 5, a zero byte, the code count and seven bytes per code: 2 + 1 + 1
  // + 2 + 2 · 7 = 20.
  EXPECT_EQ(BuildMultiTrendRequest(5, codes), request.bytes);
  EXPECT_EQ(BuildMultiTrendRequest(5, codes).size(), 20u);
}

TEST(TrendPackets, PointCountsAreCutToTheBytesAndTheDay) {
  ReplyHeader header;
  header.type = request_type::kMultiQuote;
  // Both replies hold 300 points, which is 2400 bytes of points. Each case rewrites the count and
  // trims the end.
  const Bytes full = BuildMultiTrendReply(header, 0, {}, {}, Points(300));
  const Bytes index_full = BuildIndexTrendReply(header, {}, Points(300));
  struct Case {
    const char* what;
    uint16_t count;
    size_t bytes_cut;  // removed from the end of the reply
    size_t expected;
  };
  const Case cases[] = {
      {"as announced", 10, 290 * 8, 10},
      {"zero", 0, 0, 0},
      {"top bit set", 0x8005, 0, 0},
      {"all bits set (a negative count)", 0xFFFF, 0, 0},
      {"more than the bytes hold", 200, 250 * 8, 50},
      {"a half point at the end", 51, 249 * 8 + 4, 50},
      {"more than a day", 300, 0, kTrendCapacity},
  };
  // Traced cases: cutting 290 points leaves exactly 10. A count of 200 over 50 remaining points
  // reads 50. Count 51 over 50 points plus 4 bytes drops the half point. 0x8005 and 0xFFFF are
  // negative as signed 16 bits, so nothing is read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes multi = full;
    // The count goes in low byte first, so 0x8005 puts 0x05 at the offset and 0x80 after it.
    multi[MultiTrendReply::kCountOffset] = static_cast<uint8_t>(c.count);
    multi[MultiTrendReply::kCountOffset + 1] = static_cast<uint8_t>(c.count >> 8);
    multi.resize(multi.size() - c.bytes_cut);
    const auto m = MultiTrendReply::Parse(multi);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->points.size(), c.expected);
    if (c.expected > 0) {
      // Price 1000 + k marks point k, so this shows the points are taken from the front, in order.
      EXPECT_EQ(m->points[c.expected - 1].price, 1000 + int(c.expected) - 1);
    }

    Bytes index = index_full;
    index[IndexTrendReply::kCountOffset] = static_cast<uint8_t>(c.count);
    index[IndexTrendReply::kCountOffset + 1] = static_cast<uint8_t>(c.count >> 8);
    index.resize(index.size() - c.bytes_cut);
    const auto i = IndexTrendReply::Parse(index);
    ASSERT_TRUE(i.has_value());
    EXPECT_EQ(i->points.size(), c.expected);
  }
  // A smaller capacity cuts further.
  EXPECT_EQ(MultiTrendReply::Parse(full, 100)->points.size(), 100u);
  // Replies that end before their count or their first point are not read at all.
  EXPECT_FALSE(IndexTrendReply::Parse(Bytes(index_full.begin(), index_full.begin() + 111)));
  // 112 bytes end exactly where the first point would begin, so the reply parses with no points.
  // At 111 the count is cut.
  EXPECT_TRUE(IndexTrendReply::Parse(Bytes(index_full.begin(), index_full.begin() + 112)));
  EXPECT_FALSE(MultiTrendReply::Parse(Bytes(full.begin(), full.begin() + 119)));
  // The multi reply's first point starts at 120, right after the volume unit at 118.
  EXPECT_TRUE(MultiTrendReply::Parse(Bytes(full.begin(), full.begin() + 120))->points.empty());
}

TEST(TrendPackets, BreadthTrendPointsByType) {
  const std::vector<BreadthTrendPoint> points{{1000, 10, 7, -3}, {1001, 20, 300, 9}};
  struct Case {
    RequestType type;
    size_t size;
    std::vector<BreadthTrendPoint> read;  // as the reader gives them back
  };
  // Per-point sizes: 0x0601 has value, volume, a zero 16-bit field and 16-bit a and b, 4 + 4 + 2 +
  // 2 + 2 = 14. 0x0602 adds a as 32 bits, giving 12. 0x0603 adds a and b as 32 bits, giving 16.
  const Case cases[] = {
      {0x0601, 14, {{1000, 10, 7, -3}, {1001, 20, 300, 9}}},
      {0x0602, 12, {{1000, 10, 7, 0}, {1001, 20, 300, 0}}},  // one series: b is not sent
      {0x0603, 16, {{1000, 10, 7, -3}, {1001, 20, 300, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReplyHeader header;
    header.type = c.type;
    const Bytes reply = BuildBreadthTrendReply(header, {}, points);
    HandBytes hand;
    hand.Header(c.type);
    HandZeros(hand, 110);
    hand.U16(2);
    for (const BreadthTrendPoint& p : points) {
      hand.U32(p.value).U32(p.volume);
      // Here a and b are cut to 16 bits; -3 travels as 0xFFFD and reads back as -3, and 300 still
      // fits.
      if (c.type == 0x0601)
        hand.U16(0).U16(static_cast<uint16_t>(p.a)).U16(static_cast<uint16_t>(p.b));
      if (c.type == 0x0602) hand.U32(p.a);
      if (c.type == 0x0603) hand.U32(p.a).U32(p.b);
    }
    EXPECT_EQ(reply, hand.bytes);
    // 112 bytes come before the points, so 0x0601 gives 112 + 2 · 14 = 140.
    EXPECT_EQ(reply.size(), 112 + 2 * c.size);
    const auto parsed = BreadthTrendReply::Parse(reply);
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ(parsed->operator[](0), c.read[0]);
    EXPECT_EQ(parsed->operator[](1), c.read[1]);
    // Cut inside the second point: only the first is read.
    EXPECT_EQ(BreadthTrendReply::Parse(Bytes(reply.begin(), reply.end() - 1))->size(), 1u);
  }
  ReplyHeader other;
  other.type = request_type::kIndexTrend;
  // Its points start at 112 as well, so the refusal rests on the header's type.
  EXPECT_FALSE(BreadthTrendReply::Parse(BuildIndexTrendReply(other, {}, Points(2))));
}

TEST(TrendPackets, IndexQuoteBlockCarriesBreadthWhereTheIndexBlockReadsIt) {
  IndexBlock block{100, 110, 90, 105, 5000, 6000, 300, 200, 650, 12345, 23456, 650};
  // The round trip below shows the block survives the packing; last takes the block's fourth
  // value, 105.
  const QuoteBlock quote = QuoteBlockOfIndex(block, -77, 1);
  EXPECT_EQ(IndexBlockOf(quote), block);
  EXPECT_EQ(IndexAdlOf(quote), -77);
  EXPECT_EQ(quote.volume_unit, 1);
  EXPECT_EQ(quote.last, 105);
  // In an update record the ADL sits at +72 and the buying and selling forces at +46 and +50.
  QuoteUpdate update;
  update.quote = quote;
  ByteWriter w;
  update.Write(w);
  // The signed cast recovers -77 from the unsigned field. 12345 and 23456 are the block's tenth
  // and eleventh values.
  EXPECT_EQ(static_cast<int32_t>(LoadU32(w.bytes().data() + 72)), -77);
  EXPECT_EQ(LoadU32(w.bytes().data() + 46), 12345u);
  EXPECT_EQ(LoadU32(w.bytes().data() + 50), 23456u);
}

}  // namespace
}  // namespace yilan::protocol

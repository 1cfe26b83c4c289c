// Reply 0x0201: the writer and the bounded reader agree, the count is trusted only as far as the
// bytes go, and an update record stands for the tick of its last trade.
#include "protocol/tick_detail.h"

#include <gtest/gtest.h>

#include <vector>

namespace yilan::protocol {
namespace {

// Every reply here carries this head unless a test changes its type.
ReplyHeader Header() {
  ReplyHeader h;
  h.type = request_type::kTickDetail;
  h.sequence = 7;
  return h;
}

std::vector<TickRecord> Ticks(size_t n) {
  std::vector<TickRecord> ticks;
  for (size_t i = 0; i < n; ++i) {
    const auto k = static_cast<int32_t>(i);
    // Volumes grow by 100 per tick, so no two records match; the minute steps every 20 ticks.
    ticks.push_back({static_cast<uint16_t>(i / 20), 10000 + k % 7 * 10, 100 * (k + 1),
                     9990 + k % 5 * 10, 10010 + k % 3 * 10});
  }
  return ticks;
}

TEST(TickDetailReply, RecordsRoundTripAtTheirOffsets) {
  const std::vector<TickRecord> ticks = Ticks(3);
  const std::vector<uint8_t> reply = BuildTickDetailReply(Header(), ticks);
  // A 28-byte head, the 16-bit count at 28, then 18-byte records from 30.
  ASSERT_EQ(reply.size(), 30u + 3 * 18);
  EXPECT_EQ(LoadU16(reply.data() + 28), 3);
  // The second record's price sits at 30 + 18 + 2.
  EXPECT_EQ(static_cast<int32_t>(LoadU32(reply.data() + 50)), ticks[1].price);
  const TickRecordList list = TickRecordList::Of(reply);
  ASSERT_EQ(list.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(list[i], ticks[i]);
}

TEST(TickDetailReply, CountIsBelievedOnlyAsFarAsTheBytesGo) {
  std::vector<uint8_t> reply = BuildTickDetailReply(Header(), Ticks(4));
  struct Case {
    int16_t count;
    size_t cut;  // bytes removed from the end
    size_t expected;
  };
  // The number of records read is the smaller of the count and the whole records left, and a
  // negative count gives none: 32767 over four records reads 4, a one-byte cut leaves 3, and
  // cutting all 72 record bytes leaves 0.
  const Case kCases[] = {
      {4, 0, 4},      {2, 0, 2}, {0, 0, 0},     {-1, 0, 0},
      {-32768, 0, 0}, {4, 1, 3}, {32767, 0, 4}, {4, 4 * 18, 0},
  };
  for (const Case& c : kCases) {
    std::vector<uint8_t> bytes = reply;
    bytes[28] = static_cast<uint8_t>(c.count);
    // The count is stored low byte first as its 16-bit two's complement.
    bytes[29] = static_cast<uint8_t>(static_cast<uint16_t>(c.count) >> 8);
    bytes.resize(bytes.size() - c.cut);
    EXPECT_EQ(TickRecordList::Of(bytes).size(), c.expected) << c.count << " cut " << c.cut;
  }
  // Shorter than the count field: nothing.
  EXPECT_TRUE(TickRecordList::Of(std::span(reply).first(29)).empty());
}

TEST(TickDetailReply, AtMostTheSignedCountsLimitIsWritten) {
  // Five past the limit are handed in; the writer stops at kMaxTickRecords, and the last record
  // kept is still the one in that position.
  const std::vector<TickRecord> ticks = Ticks(kMaxTickRecords + 5);
  const std::vector<uint8_t> reply = BuildTickDetailReply(Header(), ticks);
  const TickRecordList list = TickRecordList::Of(reply);
  ASSERT_EQ(list.size(), kMaxTickRecords);
  EXPECT_EQ(list[kMaxTickRecords - 1], ticks[kMaxTickRecords - 1]);
}

TEST(TickDetailReply, AnUpdateRecordStandsForItsLastTrade) {
  QuoteUpdate u;
  u.position = 0;
  u.minute = 117;
  u.quote.last = 12340;
  u.quote.volume = 560000;
  u.quote.bid[0] = {12330, 500};
  u.quote.ask[0] = {12340, 800};
  // A second bid level is set so that a reader taking the wrong level would show.
  u.quote.bid[1] = {12320, 1};
  ByteWriter w;
  u.Write(w);
  // The fields at the record's offsets 2, 28, 32, 40 and 64.
  ASSERT_EQ(LoadU16(w.bytes().data() + 2), 117);
  ASSERT_EQ(LoadU32(w.bytes().data() + 28), 12340u);
  ASSERT_EQ(LoadU32(w.bytes().data() + 32), 560000u);
  ASSERT_EQ(LoadU32(w.bytes().data() + 40), 12330u);
  ASSERT_EQ(LoadU32(w.bytes().data() + 64), 12340u);
  // The tick takes the minute, last price, cumulative volume, bid 1 price and ask 1 price from the
  // update; position and the other levels are dropped.
  EXPECT_EQ(TickOfUpdate(u), (TickRecord{117, 12340, 560000, 12330, 12340}));
}

TEST(MinuteDetailReply, RecordsRoundTripAndAnUpdateCarriesBreadthWhereTheBidIs) {
  const std::vector<MinuteRecord> minutes = {{10000, 500, 5000, 3, 4}, {0, 500, 5000, -1, 7}};
  ReplyHeader h = Header();
  h.type = request_type::kBigTickDetail;
  const std::vector<uint8_t> reply = BuildMinuteDetailReply(h, minutes);
  // Minute records are 16 bytes each, after the 30-byte head.
  ASSERT_EQ(reply.size(), 30u + 2 * 16);
  const MinuteRecordList list = MinuteRecordList::Of(reply);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], minutes[0]);
  EXPECT_EQ(list[1], minutes[1]);
  // One byte off leaves only the first record whole.
  EXPECT_EQ(MinuteRecordList::Of(std::span(reply).first(reply.size() - 1)).size(), 1u);

  QuoteUpdate u;
  // Breadth comes from bid 1's price: the low half is rising and the high half falling.
  u.quote.bid[0].price = 0x0007'0123;  // rising 0x123 at 40, falling 7 at 42
  EXPECT_EQ(BreadthOfUpdate(u).rising, 0x123);
  EXPECT_EQ(BreadthOfUpdate(u).falling, 7);
}

}  // namespace
}  // namespace yilan::protocol

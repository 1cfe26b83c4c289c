// The analysis packets (0x0401 .. 0x0403): their layouts against bytes written by hand,
// and the bounded reading of every point count.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hand_packets.h"
#include "protocol/analysis_replies.h"
#include "protocol/request_type.h"

namespace yilan::protocol {
namespace {

using testing::HandBytes;
using Bytes = std::vector<uint8_t>;

void HandZeros(HandBytes& out, size_t up_to) {
  while (out.bytes.size() < up_to) out.U8(0);
}

ReplyHeader Header(RequestType type, int16_t sequence) {
  ReplyHeader header;
  header.type = type;
  header.sequence = sequence;
  return header;
}

TEST(AnalysisPackets, StockAnalysisTrendLayout) {
  AnalysisQuote head;
  head.ticks[10] = {5, 1234, 900, 1233, 1235};
  head.minute = 5;
  head.outer_volume = 400;
  head.inner_volume = 500;
  head.quote.high = 1300;
  head.quote.low = 1200;
  head.quote.volume_unit = 100;

  const std::vector<TrendPoint> points = {{1210, 100}, {1220, 300}, {1234, 900}};
  HandBytes hand;
  hand.Header(0x0401, 8);
  hand.U16(3);
  HandZeros(hand, 30 + 10 * 18);
  hand.U16(5).U32(1234).U32(900).U32(1233).U32(1235);
  hand.U16(5);
  HandZeros(hand, 234);
  hand.U32(400).U32(500);
  Bytes quote_bytes = BuildAnalysisReply(Header(request_type::kAnalysis1, 8), head);
  // The QuoteBlock's own layout is checked elsewhere; its high, low and unit sit where the
  // analysis pages read them.
  for (size_t i = 242; i < quote_bytes.size(); ++i) hand.U8(quote_bytes[i]);
  ASSERT_EQ(hand.bytes.size(), 316u);
  EXPECT_EQ(hand.bytes[246] | hand.bytes[247] << 8, 1300);
  EXPECT_EQ(hand.bytes[250] | hand.bytes[251] << 8, 1200);
  EXPECT_EQ(hand.bytes[314], 100);
  for (const TrendPoint& p : points) hand.U32(p.price).U32(p.volume);
  EXPECT_EQ(BuildStockTrendReply(Header(request_type::kAnalysis1, 8), head, points), hand.bytes);

  const auto reply = StockTrendReply::Parse(hand.bytes);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->head, head);
  EXPECT_EQ(reply->points.Copy(), points);

  const std::vector<ForcePoint> forces = {{1210, 100, 7, 8}};
  const Bytes with_forces = BuildStockForceReply(Header(request_type::kAnalysis3, 8), head, forces);
  ASSERT_EQ(with_forces.size(), 316u + 16u);
  EXPECT_EQ(with_forces[28], 1);
  EXPECT_EQ(with_forces[316 + 8], 7);
  EXPECT_EQ(with_forces[316 + 12], 8);
  EXPECT_EQ(StockForceReply::Parse(with_forces)->points.Copy(), forces);
  // The quote panels still read the head of the longer reply.
  EXPECT_EQ(AnalysisQuote::Parse(with_forces), head);
}

TEST(AnalysisPackets, BuySellLayout) {
  const std::vector<BuySellPoint> forces = {{10, 20}, {-1, 40}};
  HandBytes bs;
  bs.Header(0x0402, 2).U16(2).U32(10).U32(20).U32(0xFFFFFFFF).U32(40);
  EXPECT_EQ(BuildBuySellReply(Header(request_type::kAnalysis2, 2), forces), bs.bytes);
  EXPECT_EQ(ParseBuySellReply(bs.bytes).Copy(), forces);
}

// Every layout reads at most the whole points its bytes hold and at most a day's minutes, and
// nothing when the count's top bit is set.
TEST(AnalysisPackets, PointCountsAreBounded) {
  struct Layout {
    const char* name;
    Bytes full;  // 300 points announced and present
    size_t count_offset;
    size_t point_size;
    std::function<std::optional<size_t>(const Bytes&)> read;
  };
  const ReplyHeader header = Header(request_type::kAnalysis1, 0);
  const std::vector<ForcePoint> fp(300);
  const std::vector<TrendPoint> tp(300);
  const std::vector<BuySellPoint> sp(300);
  auto size_of = [](const auto& reply) -> std::optional<size_t> {
    if (!reply) return std::nullopt;
    return reply->points.size();
  };
  const Layout layouts[] = {
      {"0x0401", BuildStockTrendReply(header, {}, tp), 28, 8,
       [&](const Bytes& b) { return size_of(StockTrendReply::Parse(b)); }},
      {"0x0403", BuildStockForceReply(header, {}, fp), 28, 16,
       [&](const Bytes& b) { return size_of(StockForceReply::Parse(b)); }},
      {"0x0402", BuildBuySellReply(header, sp), 28, 8,
       [](const Bytes& b) { return std::optional<size_t>(ParseBuySellReply(b).size()); }},
  };
  struct Case {
    const char* what;
    uint16_t count;
    size_t points_cut;  // whole points removed from the end
    size_t half_cut;    // further bytes removed
    size_t expected;
  };
  const Case cases[] = {
      {"as announced", 10, 290, 0, 10},
      {"zero", 0, 0, 0, 0},
      {"top bit set", 0x8003, 0, 0, 0},
      {"more than the bytes hold", 200, 250, 0, 50},
      {"a part point at the end", 51, 250, 2, 49},
      {"more than a day", 300, 0, 0, kTrendCapacity},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    ASSERT_EQ(layout.read(layout.full), std::optional<size_t>(kTrendCapacity));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Bytes bytes = layout.full;
      bytes[layout.count_offset] = static_cast<uint8_t>(c.count);
      bytes[layout.count_offset + 1] = static_cast<uint8_t>(c.count >> 8);
      bytes.resize(bytes.size() - c.points_cut * layout.point_size - c.half_cut);
      EXPECT_EQ(layout.read(bytes), std::optional<size_t>(c.expected));
    }
    // A reply cut before its count reads as nothing (or not at all).
    const Bytes short_reply(layout.full.begin(),
                            layout.full.begin() + static_cast<long>(layout.count_offset + 1));
    const std::optional<size_t> n = layout.read(short_reply);
    EXPECT_TRUE(!n || *n == 0);
  }
}

}  // namespace
}  // namespace yilan::protocol

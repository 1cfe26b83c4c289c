// The station's trend answers: 0x0600 and 0x0D00 carry the minute history and the live quote,
// and set the subscription the pushes follow, with the index panel's indices where it reads them.
#include "station/trend_service.h"

#include <gtest/gtest.h>

#include <set>

#include "base/gbk_codec.h"
#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "protocol/trend_replies.h"

namespace yilan::station {
namespace {

namespace rt = protocol::request_type;
using protocol::SecurityCode;

// 15:10 is after the close, so the whole day's history is there: minutes 0 to 240, 241 points.
constexpr int kAt1510 = 15 * 3600 + 10 * 60;
constexpr int kAt1030 = 10 * 3600 + 30 * 60;

StationOptions SmallMarket(int clock_seconds) {
  StationOptions o;
  o.a_shares = 120;
  o.trading_date = 20240315;
  o.clock_seconds = clock_seconds;
  return o;
}

SecurityCode CodeOf(const Security& s) {
  return SecurityCode::Make(s.type, s.code_text());
}

// Names are stored in GBK, so the UTF-8 argument is converted before comparing; returns the first
// match or -1.
int IndexNamed(const Market& m, std::string_view utf8) {
  for (int i = 0; i < static_cast<int>(m.securities().size()); ++i)
    if (m.security(i).is_index() && m.security(i).name == base::Utf8ToGbk(utf8)) return i;
  return -1;
}

TEST(TrendService, IndexTrendCarriesTheHistoryAndSubscribesThePanelsIndices) {
  StationService service(SmallMarket(kAt1510), AccountBook::Guest());
  service.AdvanceTo(kAt1510);
  const Market& m = service.market();
  struct Case {
    const char* page;
    const char* composite;
    const char* a;
    const char* b;
  };
  // Each index page subscribes itself, its market's composite and the A and B share indices; an
  // industry page shares the Shanghai set.
  const Case cases[] = {{"上证Ａ股", "上证指数", "上证Ａ股", "上证Ｂ股"},
                        {"工业指数", "上证指数", "上证Ａ股", "上证Ｂ股"},
                        {"深证综指", "深证成指", "成份Ａ股", "成份Ｂ股"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const int index = IndexNamed(m, c.page);
    ASSERT_GE(index, 0);
    ClientSession session;
    std::vector<Payload> replies;
    ASSERT_EQ(
        service.Handle(session,
                       protocol::BuildCodeRequest(rt::kIndexTrend, 7, CodeOf(m.security(index))),
                       replies),
        "");
    ASSERT_EQ(replies.size(), 1u);
    const auto reply = protocol::IndexTrendReply::Parse(replies[0]);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(protocol::ReplyHeader::Parse(replies[0])->sequence, 7);
    const Security& s = m.security(index);
    EXPECT_EQ(reply->block.last, s.quote.last);
    EXPECT_EQ(reply->block.rising, s.quote.breadth.rising);
    EXPECT_EQ(reply->block.falling, s.quote.breadth.falling);
    // The block's count is the index's member count, alongside the rising and falling counts.
    EXPECT_EQ(reply->block.count, s.quote.breadth.members);
    EXPECT_GT(reply->block.rising + reply->block.falling, 0);
    ASSERT_EQ(reply->points.size(), 241u);
    for (size_t p = 0; p < 241; ++p) {
      const MinutePoint h = m.history().At(index, static_cast<int>(p));
      EXPECT_EQ(reply->points[p].price, h.price);
      EXPECT_EQ(reply->points[p].volume, h.volume);
    }
    // The last history point agrees with the live quote.
    EXPECT_EQ(reply->points[240].price, s.quote.last);
    // The subscription order is the page's index, then the composite, A and B, so push positions 0
    // to 3 follow it.
    const std::vector<int> expected = {index, IndexNamed(m, c.composite), IndexNamed(m, c.a),
                                       IndexNamed(m, c.b)};
    EXPECT_EQ(session.subscription, expected);
    // Pushes will reuse the request's sequence, 7.
    EXPECT_EQ(session.subscription_sequence, 7);
  }

  // A code the market does not know: an empty trend, nothing subscribed.
  ClientSession session;
  std::vector<Payload> replies;
  // An unknown code still gets a reply, just with no points.
  ASSERT_EQ(service.Handle(
                session,
                protocol::BuildCodeRequest(rt::kIndexTrend, 8, SecurityCode::Make(0x10, "999999")),
                replies),
            "");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(protocol::IndexTrendReply::Parse(replies[0])->points.empty());
  // Four unresolved slots, each -1, since an unknown index has no panel indices either.
  EXPECT_EQ(session.subscription, (std::vector<int>{-1, -1, -1, -1}));
}

TEST(TrendService, BreadthTrendsCarryTheHistorysBreadthAndSubscribeLikeTheIndexTrend) {
  StationService service(SmallMarket(kAt1510), AccountBook::Guest());
  service.AdvanceTo(kAt1510);
  const Market& m = service.market();
  const int index = IndexNamed(m, "上证Ａ股");
  for (protocol::RequestType type :
       {rt::kBreadthLongShort, rt::kBreadthAdl, rt::kBreadthBuySellForce}) {
    SCOPED_TRACE(type);
    ClientSession session;
    std::vector<Payload> replies;
    ASSERT_EQ(service.Handle(
                  session, protocol::BuildCodeRequest(type, 3, CodeOf(m.security(index))), replies),
              "");
    ASSERT_EQ(replies.size(), 1u);
    const auto reply = protocol::BreadthTrendReply::Parse(replies[0]);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->type, type);
    ASSERT_EQ(reply->size(), 241u);
    int moved = 0;
    for (size_t p = 0; p < 241; ++p) {
      const Breadth b = m.history().BreadthAt(index, static_cast<int>(p));
      const protocol::BreadthTrendPoint got = (*reply)[p];
      EXPECT_EQ(got.value, m.history().At(index, static_cast<int>(p)).price);
      // Value and volume are copied from the reply, so only the two breadth fields are compared
      // with the history: rising and falling for long-short, the ADL with 0 for ADL, and buy and
      // sell force for buy/sell force.
      const protocol::BreadthTrendPoint expected =
          type == rt::kBreadthLongShort
              ? protocol::BreadthTrendPoint{got.value, got.volume, b.rising, b.falling}
          : type == rt::kBreadthAdl
              ? protocol::BreadthTrendPoint{got.value, got.volume, static_cast<int32_t>(b.adl), 0}
              : protocol::BreadthTrendPoint{got.value, got.volume,
                                            static_cast<int32_t>(b.buy_force),
                                            static_cast<int32_t>(b.sell_force)};
      EXPECT_EQ(got, expected) << p;
      // Counts points whose first breadth field is nonzero; requiring more than 100 of 241 rules
      // out a trend of zeros.
      moved += got.a != 0;
    }
    EXPECT_GT(moved, 100);
    // Same subscription as an index trend on this page.
    EXPECT_EQ(session.subscription, IndexPageSubscription(m, index));
  }
}

TEST(TrendService, MultiTrendAnswersEveryCodeAtItsPosition) {
  StationService service(SmallMarket(kAt1510), AccountBook::Guest());
  service.AdvanceTo(kAt1510);
  const Market& m = service.market();
  const int stock = m.categories(kShenzhenMarket)[1].start + 3;
  const int index = m.MainIndexOf(kShanghaiMarket);
  // A stock, an unknown code and an index, so each kind of answer is checked in a single request.
  const SecurityCode codes[] = {CodeOf(m.security(stock)), SecurityCode::Make(0x11, "999999"),
                                CodeOf(m.security(index))};
  ClientSession session;
  std::vector<Payload> replies;
  ASSERT_EQ(service.Handle(session, protocol::BuildMultiTrendRequest(3, codes), replies), "");
  // One reply per code, in request order, each tagged with its position.
  ASSERT_EQ(replies.size(), 3u);
  // The unknown code keeps its slot as -1, so positions 0 and 2 still match the request.
  EXPECT_EQ(session.subscription, (std::vector<int>{stock, -1, index}));
  const int expected_security[] = {stock, -1, index};
  for (size_t pos = 0; pos < 3; ++pos) {
    SCOPED_TRACE(pos);
    const auto reply = protocol::MultiTrendReply::Parse(replies[pos]);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->position, pos);
    const int i = expected_security[pos];
    if (i < 0) {
      EXPECT_TRUE(reply->points.empty());
      continue;
    }
    const Security& s = m.security(i);
    EXPECT_EQ(reply->quote, ToQuoteBlock(s));
    ASSERT_EQ(reply->points.size(), 241u);
    EXPECT_EQ(reply->points[240].price, s.quote.last);
    EXPECT_EQ(reply->points[120].volume, m.history().At(i, 120).volume);
  }
  // The stock's block carries a volume unit of 100.
  EXPECT_EQ(protocol::MultiTrendReply::Parse(replies[0])->quote.volume_unit, 100);
  // The index's block holds its breadth where the index panel reads it.
  const protocol::QuoteBlock index_quote = protocol::MultiTrendReply::Parse(replies[2])->quote;
  // For an index, breadth sits in the quote block's fields where the index panel reads them.
  EXPECT_EQ(protocol::IndexBlockOf(index_quote).rising, m.security(index).quote.breadth.rising);
  EXPECT_EQ(protocol::IndexAdlOf(index_quote), m.security(index).quote.breadth.adl);
}

TEST(TrendService, PushesAfterAnIndexTrendCarryBreadthAndTheHistorysLastPoint) {
  StationService service(SmallMarket(kAt1030), AccountBook::Guest());
  service.AdvanceTo(kAt1030);
  const Market& m = service.market();
  const int index = IndexNamed(m, "上证Ａ股");
  ClientSession session;
  std::vector<Payload> replies;
  ASSERT_EQ(service.Handle(
                session, protocol::BuildCodeRequest(rt::kIndexTrend, 5, CodeOf(m.security(index))),
                replies),
            "");
  const size_t count_before = protocol::IndexTrendReply::Parse(replies[0])->points.size();
  // At 10:30 the history has minutes 0 to 60.
  EXPECT_EQ(count_before, 61u);
  // 65 seconds later a new minute has begun.
  service.AdvanceTo(kAt1030 + 65);  // into the next minute
  protocol::ByteWriter push;
  ASSERT_TRUE(service.BuildPush(session, push));
  const auto updates = protocol::ParseQuoteUpdateReply(push.bytes());
  ASSERT_TRUE(updates.has_value());
  std::set<int> positions;
  for (const protocol::QuoteUpdate& u : *updates) {
    // The index-page subscription has four entries.
    ASSERT_LT(u.position, 4);
    positions.insert(u.position);
    const int i = session.subscription[u.position];
    const Security& s = m.security(i);
    // Each push carries the newest history minute, so the client appends it to the trend.
    EXPECT_EQ(u.minute, m.history().count() - 1) << "a push at a new minute extends the trend";
    EXPECT_EQ(u.quote.last, m.history().At(i, u.minute).price);
    EXPECT_EQ(u.quote.volume, m.history().At(i, u.minute).volume);
    const protocol::IndexBlock b = protocol::IndexBlockOf(u.quote);
    EXPECT_EQ(b.rising, s.quote.breadth.rising);
    EXPECT_EQ(b.count2, s.quote.breadth.members);
    EXPECT_EQ(protocol::IndexAdlOf(u.quote), s.quote.breadth.adl);
  }
  // Position 1 is the composite, which changes every second, so at least one update is certain.
  EXPECT_TRUE(positions.contains(1)) << "the market composite moves every second";
}

}  // namespace
}  // namespace yilan::station

// The station's analysis answers (0x0401 .. 0x0403, 0x0700): each
// carries the minute history, ends in the live quote the pushes carry, and subscribes what its
// page follows.
#include "station/breadth_service.h"

#include <gtest/gtest.h>

#include <cmath>

#include "protocol/analysis_replies.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "protocol/trend_replies.h"
#include "station/trend_service.h"

namespace yilan::station {
namespace {

namespace rt = protocol::request_type;
using protocol::SecurityCode;

// Seconds since midnight: 15:10 is 54600, after the close; 10:30 is 37800, mid-morning.
constexpr int kAt1510 = 15 * 3600 + 10 * 60;
constexpr int kAt1030 = 10 * 3600 + 30 * 60;

// The clock is set here, and each test still calls AdvanceTo with the same time before reading the
// market.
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

// The session is kept next to the replies so a test can check what the request subscribed.
struct Answer {
  ClientSession session;
  std::vector<Payload> replies;
};

// Every request must be accepted (an empty error text) and get exactly one reply whose header
// echoes the type and sequence; the session's subscription_sequence takes the same sequence.
Answer Ask(StationService& service, protocol::RequestType type, const SecurityCode& code,
           uint8_t sequence = 9) {
  Answer a;
  EXPECT_EQ(service.Handle(a.session, protocol::BuildCodeRequest(type, sequence, code), a.replies),
            "");
  EXPECT_EQ(a.replies.size(), 1u);
  // Without this guard, a missing reply would crash the test instead of just failing it.
  if (!a.replies.empty()) {
    const auto header = protocol::ReplyHeader::Parse(a.replies[0]);
    EXPECT_EQ(header->type, type);
    EXPECT_EQ(header->sequence, sequence);
    EXPECT_EQ(a.session.subscription_sequence, sequence);
  }
  return a;
}

int64_t BookSum(const std::array<PriceLevel, 3>& levels) {
  int64_t sum = 0;
  for (const PriceLevel& l : levels) sum += l.volume;
  return sum;
}

TEST(BreadthService, StockAnalysisCarriesTheHistoryTheLatestTradesAndTheBook) {
  // At 10:30 the history holds part of the day, at 15:10 all of it; both must end in the live
  // quote.
  for (int clock : {kAt1030, kAt1510}) {
    SCOPED_TRACE(clock);
    StationService service(SmallMarket(clock), AccountBook::Guest());
    service.AdvanceTo(clock);
    const Market& m = service.market();
    const int stock = m.categories(kShanghaiMarket)[1].start + 5;
    const Security& s = m.security(stock);
    ASSERT_GT(s.quote.last, 0);
    const size_t count = static_cast<size_t>(m.history().count());

    const Answer plain = Ask(service, rt::kAnalysis1, CodeOf(s));
    // The session follows exactly the one stock that was asked for.
    EXPECT_EQ(plain.session.subscription, std::vector<int>{stock});
    const auto trend = protocol::StockTrendReply::Parse(plain.replies[0]);
    ASSERT_TRUE(trend);
    ASSERT_EQ(trend->points.size(), count);
    for (size_t p = 0; p < count; ++p) {
      const MinutePoint h = m.history().At(stock, static_cast<int>(p));
      EXPECT_EQ(trend->points[p].price, h.price);
      EXPECT_EQ(trend->points[p].volume, h.volume);
    }
    EXPECT_EQ(trend->points[count - 1].price, s.quote.last);
    EXPECT_EQ(trend->head.quote.last, s.quote.last);
    EXPECT_EQ(trend->head.quote.volume_unit, s.volume_unit);
    EXPECT_EQ(trend->head.outer_volume, s.quote.outer);
    EXPECT_EQ(trend->head.inner_volume, s.quote.inner);
    // minute is the index of the last point: with 241 points at 15:10 it is 240.
    EXPECT_EQ(trend->head.minute, static_cast<int16_t>(count - 1));
    // The latest trade is the last of the eleven and is the live quote.
    EXPECT_EQ(trend->head.ticks[10].price, s.quote.last);
    EXPECT_EQ(trend->head.ticks[10].volume, s.quote.volume);
    // The tick volumes are day totals; the latest equals quote.volume, so the one before it cannot
    // be larger.
    EXPECT_LE(trend->head.ticks[9].volume, trend->head.ticks[10].volume);

    // With forces: the last minute's forces are the live book's.
    const Answer forced = Ask(service, rt::kAnalysis3, CodeOf(s));
    const auto with = protocol::StockForceReply::Parse(forced.replies[0]);
    ASSERT_TRUE(with);
    ASSERT_EQ(with->points.size(), count);
    EXPECT_EQ(with->points[count - 1].buy, BookSum(s.quote.bid));
    EXPECT_EQ(with->points[count - 1].sell, BookSum(s.quote.ask));
    EXPECT_EQ(with->points[count - 1].price, s.quote.last);
    // The head with forces must be identical to the plain trend's head.
    EXPECT_EQ(with->head, trend->head);

    const Answer alone = Ask(service, rt::kAnalysis2, CodeOf(s));
    // The forces alone must match the forces carried inside the kAnalysis3 points, minute by
    // minute.
    const auto forces = protocol::ParseBuySellReply(alone.replies[0]).Copy();
    ASSERT_EQ(forces.size(), count);
    for (size_t p = 0; p < count; ++p) {
      EXPECT_EQ(forces[p].buy, with->points[p].buy);
      EXPECT_EQ(forces[p].sell, with->points[p].sell);
    }
    EXPECT_EQ(alone.session.subscription, std::vector<int>{stock});
  }
}

TEST(BreadthService, StockForcesFollowTheBookOfEachMinute) {
  StationService service(SmallMarket(kAt1030), AccountBook::Guest());
  service.AdvanceTo(kAt1030);
  const Market& m = service.market();
  const int stock = m.categories(kShenzhenMarket)[1].start + 2;
  // Independently: the book after the last trade of each minute, carried over quiet minutes.
  std::vector<protocol::BuySellPoint> expected(static_cast<size_t>(m.history().count()));
  // Each trade writes its book from its own minute to the end, so a later trade overwrites and a
  // quiet minute keeps the last book; a trade at minute 3 and the next at minute 5 leave minute 4
  // with minute 3's book.
  m.ReplayTrades(stock, [&](const LiveQuote& q) {
    for (size_t p = static_cast<size_t>(q.minute); p < expected.size(); ++p)
      expected[p] = {static_cast<int32_t>(BookSum(q.bid)), static_cast<int32_t>(BookSum(q.ask))};
  });
  EXPECT_EQ(StockForcesOf(m, stock), expected);
  // An index has no book, and -1 is no security, so both give no forces.
  EXPECT_TRUE(StockForcesOf(m, m.MainIndexOf(kShanghaiMarket)).empty());
  EXPECT_TRUE(StockForcesOf(m, -1).empty());
}

TEST(BreadthService, LeadTrendCarriesTheUnweightedLineAndTheCounts) {
  StationService service(SmallMarket(kAt1510), AccountBook::Guest());
  service.AdvanceTo(kAt1510);
  const Market& m = service.market();
  const int index = m.MainIndexOf(kShanghaiMarket);
  const Security& s = m.security(index);
  const Answer a = Ask(service, rt::kLeadIndicator, CodeOf(s));
  EXPECT_EQ(a.session.subscription, std::vector<int>{index});
  const auto reply = protocol::LeadTrendReply::Parse(a.replies[0]);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->head.high, s.quote.high);
  EXPECT_EQ(reply->head.low, s.quote.low);
  EXPECT_EQ(reply->head.value, s.quote.last);
  ASSERT_EQ(reply->size(), 241u);
  EXPECT_EQ((*reply)[240].value, s.quote.last);
  // The last point's two counts are the index's rising and falling members.
  EXPECT_EQ((*reply)[240].first, s.quote.breadth.rising);
  EXPECT_EQ((*reply)[240].second, s.quote.breadth.falling);

  // The closing line from the members' live quotes, independently of the history.
  const std::vector<int> members = m.MembersOf(index);
  ASSERT_GT(members.size(), 100u);
  double sum = 0;
  int traded = 0;
  for (int member : members) {
    const Security& ms = m.security(member);
    ASSERT_FALSE(ms.is_index());
    if (ms.quote.last <= 0) continue;
    sum += (ms.quote.last - ms.prev_close) * 10000.0 / ms.prev_close;
    ++traded;
  }
  ASSERT_GT(traded, 0);
  EXPECT_EQ((*reply)[240].change, std::llround(sum / traded));
  // SecondLineOf gives one value per minute of the full day.
  EXPECT_EQ(SecondLineOf(m, index).size(), 241u);
}

TEST(BreadthService, UnknownCodesGetEmptyAnswersAndCodelessRequestsAreRefused) {
  StationService service(SmallMarket(kAt1030), AccountBook::Guest());
  service.AdvanceTo(kAt1030);
  const SecurityCode unknown = SecurityCode::Make(0x11, "999999");
  // Each type's reply is read by its own parser; the default of false makes an unexpected type
  // fail the check.
  const auto empty = [](protocol::RequestType type, const Payload& reply) -> bool {
    switch (type) {
      case rt::kAnalysis1:
        return protocol::StockTrendReply::Parse(reply)->points.empty();
      case rt::kAnalysis2:
        return protocol::ParseBuySellReply(reply).empty();
      case rt::kAnalysis3:
        return protocol::StockForceReply::Parse(reply)->points.empty();
      case rt::kLeadIndicator:
        return protocol::LeadTrendReply::Parse(reply)->size() == 0;
      default:
        return false;
    }
  };
  for (protocol::RequestType type :
       {rt::kAnalysis1, rt::kAnalysis2, rt::kAnalysis3, rt::kLeadIndicator}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(IsBreadthRequest(type));
    // An unknown code is still answered, with one reply that carries no points.
    const Answer a = Ask(service, type, unknown);
    ASSERT_EQ(a.replies.size(), 1u);
    EXPECT_TRUE(empty(type, a.replies[0]));

    ClientSession session;
    std::vector<Payload> replies;
    // Only the type and sequence are set, with no code item; the request is refused with an error
    // text and gets no reply.
    protocol::RequestBuilder codeless(type, 1);
    EXPECT_NE(service.Handle(session, codeless.Build(), replies), "");
    EXPECT_TRUE(replies.empty());
  }
}

}  // namespace
}  // namespace yilan::station

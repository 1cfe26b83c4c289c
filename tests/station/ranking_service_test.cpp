// The station's rankings at a frozen market: the order of every criterion (descending, no value
// last, ties by code), stable paging, the subscription of the rows answered with pushes by
// position, the whole-market category, and the nine boxes of the combined ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "protocol/quote_records.h"
#include "protocol/ranking_packets.h"
#include "protocol/request_type.h"
#include "station/ranking_service.h"
#include "station/station_service.h"

namespace yilan::station {
namespace {

namespace rt = protocol::request_type;

// Builds a small station market frozen at fixed clock times and checks the ranking functions
// against values a client could recompute from the wire quote. RankSecurities gives a category's
// whole order under one criterion, and RankingPlaces gives a page of it along with the market
// indices of its rows. StationService::Handle answers ranking and box requests and stores the
// answered page in the session's subscription, so BuildPush later names rows by their place on
// that page. Each service is advanced to its time with AdvanceTo before its market is read.
// kAt1510 is 15 * 3600 + 10 * 60 = 54600 seconds.
constexpr int kAt1510 = 15 * 3600 + 10 * 60;
constexpr int kAt1030 = 10 * 3600 + 30 * 60;

// Ninety A shares keep the market small, while the first test still requires every ranked category
// it checks to have members.
StationOptions SmallMarket(int clock_seconds) {
  StationOptions o;
  o.a_shares = 90;
  o.trading_date = 20240315;
  o.clock_seconds = clock_seconds;
  return o;
}

// The value the ranking is ordered by, recomputed from the wire quote as a client would.
std::optional<double> WireValue(const Security& s, RankingCriterion c, int minute) {
  const protocol::QuoteBlock q = ToQuoteBlock(s);
  // No value for a quote without a positive last price, or for a ratio whose denominator is not
  // positive. These are the securities expected at the end of a ranking.
  if (q.last <= 0) return std::nullopt;
  switch (c) {
    case RankingCriterion::kChange:
      // Example: last 1010 against a previous close of 1000 gives 10 / 1000 = 0.01.
      return s.prev_close > 0 ? std::optional<double>((q.last - s.prev_close) * 1.0 / s.prev_close)
                              : std::nullopt;
    case RankingCriterion::kAmplitude:
      return s.prev_close > 0 ? std::optional<double>((q.high - q.low) * 1.0 / s.prev_close)
                              : std::nullopt;
    case RankingCriterion::kVolume:
      return q.volume;
    case RankingCriterion::kVolumeRatio:
      // Uses minute + 1, so minute index 0 divides the ratio by one rather than zero.
      return s.reference > 0
                 ? std::optional<double>(q.volume * 24000.0 / s.reference / (minute + 1))
                 : std::nullopt;
    case RankingCriterion::kTurnover:
      return q.turnover;
    case RankingCriterion::kOrderRatio: {
      int64_t a = 0, b = 0;
      for (int k = 0; k < 3; ++k) {
        a += q.ask[k].volume;
        b += q.bid[k].volume;
      }
      // Bid volume minus ask volume over their sum across the three levels. Bids totalling 600 and
      // asks totalling 1200 give -600 / 1800 = -1/3.
      return a + b > 0 ? std::optional<double>(double(b - a) / double(a + b)) : std::nullopt;
    }
  }
  return std::nullopt;
}

TEST(StationRanking, EveryCriterionRanksDescendingWithoutValuesLastAndTiesByCode) {
  StationService service(SmallMarket(kAt1510), AccountBook::Guest());
  service.AdvanceTo(kAt1510);
  const Market& m = service.market();
  const int minute = Market::MinuteIndexOf(kAt1510);
  const RankingCriterion all[] = {RankingCriterion::kChange,   RankingCriterion::kAmplitude,
                                  RankingCriterion::kVolume,   RankingCriterion::kVolumeRatio,
                                  RankingCriterion::kTurnover, RankingCriterion::kOrderRatio};
  // Each category must have members at this market size, and under every criterion its ranking
  // must hold exactly those members.
  for (uint8_t category : {0x11, 0x12, 0x21, 0x13, 0x24}) {
    const std::vector<int> members = RankingMembers(m, category);
    ASSERT_FALSE(members.empty()) << int(category);
    for (RankingCriterion c : all) {
      const std::vector<int> order = RankSecurities(m, category, c);
      ASSERT_EQ(std::set<int>(order.begin(), order.end()),
                std::set<int>(members.begin(), members.end()));
      // Checks each adjacent pair. A missing value never precedes a present one, present values
      // never rise, and equal or missing values fall back to type, then code.
      for (size_t i = 1; i < order.size(); ++i) {
        const Security& a = m.security(order[i - 1]);
        const Security& b = m.security(order[i]);
        const auto va = WireValue(a, c, minute);
        const auto vb = WireValue(b, c, minute);
        SCOPED_TRACE(testing::Message()
                     << "category " << int(category) << " criterion " << int(c) << " place " << i);
        ASSERT_FALSE(!va && vb) << "a security without a value ranks before one with";
        if (va && vb) {
          ASSERT_GE(*va, *vb);
        }
        if ((!va && !vb) || (va && vb && *va == *vb)) {
          ASSERT_TRUE(a.type < b.type || (a.type == b.type && a.code < b.code));
        }
      }
    }
  }
  // SecurityType 0 ranks every non-index security of both markets; an unknown category none.
  size_t non_index = 0;
  // Index securities are excluded from category 0, so the non-index count is its expected size.
  for (const Security& s : m.securities()) non_index += s.is_index() ? 0 : 1;
  EXPECT_EQ(RankingMembers(m, 0).size(), non_index);
  EXPECT_TRUE(RankingMembers(m, 0x19).empty());
  EXPECT_TRUE(RankingMembers(m, 0x31).empty());
}

TEST(StationRanking, PagesOfTheFrozenRankingJoinIntoTheWholeRanking) {
  StationService service(SmallMarket(kAt1510), AccountBook::Guest());
  service.AdvanceTo(kAt1510);
  const Market& m = service.market();
  const std::vector<int> whole = RankSecurities(m, 0x11, RankingCriterion::kChange);
  std::vector<int> joined;
  // Pages of 20 starting at place 0. The last page may be shorter.
  for (int first = 0; first < static_cast<int>(whole.size()); first += 20) {
    std::vector<int> members;
    // members receives the market index of each row, so each wire record's code can be matched to
    // the security it stands for.
    const auto records = RankingPlaces(m, 0x11, RankingCriterion::kChange, first, 20, &members);
    ASSERT_EQ(records.size(), members.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].code.Chars(), m.security(members[i]).code_text());
    }
    joined.insert(joined.end(), members.begin(), members.end());
  }
  EXPECT_EQ(joined, whole);
  // A page starting at the end of the ranking, or one asking for zero rows, yields nothing.
  EXPECT_TRUE(RankingPlaces(m, 0x11, RankingCriterion::kChange, int(whole.size()), 20).empty());
  EXPECT_TRUE(RankingPlaces(m, 0x11, RankingCriterion::kChange, 0, 0).empty());
}

TEST(StationRanking, TheAnsweredRowsAreSubscribedAndPushedByTheirPlace) {
  StationService service(SmallMarket(kAt1030), AccountBook::Guest());
  service.AdvanceTo(kAt1030);
  ClientSession session;
  protocol::RankingRequest request;
  request.type = rt::kRanking4;
  request.sequence = 33;
  request.category = 0x11;
  request.first = 20;
  request.rows = 20;
  std::vector<Payload> replies;
  // An empty string from Handle means the request was accepted. A non-empty one is the error text.
  ASSERT_EQ(service.Handle(session, protocol::BuildRankingRequest(request), replies), "");
  ASSERT_EQ(replies.size(), 1u);
  const auto view = protocol::RankingReplyView::Of(replies[0]);
  ASSERT_TRUE(view);
  EXPECT_EQ(protocol::ReplyHeader::Parse(replies[0])->type, rt::kRanking4);
  EXPECT_EQ(protocol::ReplyHeader::Parse(replies[0])->sequence, 33);
  EXPECT_EQ(view->minute(), Market::MinuteIndexOf(kAt1030));
  ASSERT_EQ(view->size(), 20u);
  std::vector<int> expected;
  // The request names no criterion. The stored subscription equals the volume ranking's places 20
  // to 39, so that is the order this request type is answered in.
  RankingPlaces(service.market(), 0x11, RankingCriterion::kVolume, 20, 20, &expected);
  EXPECT_EQ(session.subscription, expected);

  // A minute later the pushes name rows by their place on the screen.
  service.AdvanceTo(kAt1030 + 60);
  protocol::ByteWriter out;
  // A minute on, the session has changes to push. Each position indexes the subscribed page, not
  // the whole ranking, so it stays below 20.
  ASSERT_TRUE(service.BuildPush(session, out));
  const auto updates = protocol::ParseQuoteUpdateReply(out.bytes());
  ASSERT_TRUE(updates && !updates->empty());
  for (const protocol::QuoteUpdate& u : *updates) {
    ASSERT_LT(u.position, 20);
    const Security& s = service.market().security(expected[u.position]);
    EXPECT_EQ(u.quote, ToQuoteBlock(s)) << u.position;
  }
}

TEST(StationRanking, TheCombinedRequestIsAnsweredWithNineBoxes) {
  StationService service(SmallMarket(kAt1510), AccountBook::Guest());
  service.AdvanceTo(kAt1510);
  ClientSession session;
  protocol::BoxRequest request;
  request.sequence = 5;
  request.category = 0x21;
  std::vector<Payload> replies;
  ASSERT_EQ(service.Handle(session, protocol::BuildBoxRequest(request), replies), "");
  // One reply per box, carrying the bits 1 << 0 through 1 << 8 in order, each with six rows.
  ASSERT_EQ(replies.size(), 9u);
  const Market& m = service.market();
  for (size_t i = 0; i < replies.size(); ++i) {
    const uint32_t bit = 1u << i;
    const auto view = protocol::BoxReplyView::Of(replies[i]);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->box(), bit);
    EXPECT_EQ(protocol::ReplyHeader::Parse(replies[i])->sequence, 5);
    ASSERT_EQ(view->size(), 6u) << bit;
    // The three falling or worst boxes list values ascending; the other six list them descending.
    const bool ascending = bit == protocol::kBoxFall || bit == protocol::kBoxOrderRatioWorst ||
                           bit == protocol::kBoxFiveMinuteFall;
    for (size_t k = 0; k < view->size(); ++k) {
      const protocol::BoxRecord r = (*view)[k];
      EXPECT_EQ(r.code.type, 0x21);
      const int index = m.Find(r.code.type, r.code.Chars());
      ASSERT_GE(index, 0);
      // Each row's price is the security's current last price, found again through Find by type
      // and code.
      EXPECT_EQ(r.price, m.security(index).quote.last);
      if (k > 0) {
        const int32_t before = (*view)[k - 1].value;
        if (ascending) {
          EXPECT_LE(before, r.value) << bit;
        } else {
          EXPECT_GE(before, r.value) << bit;
        }
      }
    }
  }
  // The rise box's leader is the change ranking's first place, its value in percent x 100.
  const auto rise = protocol::BoxReplyView::Of(replies[0]);
  const Security& first = m.security(RankSecurities(m, 0x21, RankingCriterion::kChange)[0]);
  EXPECT_EQ((*rise)[0].code.Chars(), first.code_text());
  // Percent times 100. Last 1010 over a previous close of 1000 gives 10 * 10000 / 1000 = 100,
  // truncated toward zero by the cast.
  EXPECT_EQ((*rise)[0].value, static_cast<int32_t>((first.quote.last - first.prev_close) * 10000.0 /
                                                   first.prev_close));
}

TEST(StationRanking, ShortRequestsAreMalformed) {
  StationService service(SmallMarket(kAt1510), AccountBook::Guest());
  ClientSession session;
  std::vector<Payload> replies;
  // Default requests are built whole, then cut short to 10 and 12 bytes. Both must fail with an
  // error text and add no reply.
  std::vector<uint8_t> ranking = protocol::BuildRankingRequest({});
  ranking.resize(10);
  EXPECT_NE(service.Handle(session, ranking, replies), "");
  std::vector<uint8_t> boxes = protocol::BuildBoxRequest({});
  boxes.resize(12);
  EXPECT_NE(service.Handle(session, boxes, replies), "");
  EXPECT_TRUE(replies.empty());
}

}  // namespace
}  // namespace yilan::station

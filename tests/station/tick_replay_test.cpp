// The replay of one security's day: it trades through the live market's own step, so its last
// trade is the live quote at every time of the day, and it keeps the market's prices exactly as
// they were before the step was shared. The station's 0x0201 reply carries it and subscribes
// the connection to the security.
#include "station/tick_replay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "protocol/quote_records.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "protocol/tick_detail.h"
#include "station/station_service.h"

namespace yilan::station {
namespace {

namespace rt = protocol::request_type;

MarketOptions Small(uint64_t seed) {
  MarketOptions o;
  o.seed = seed;
  o.a_shares = 200;
  return o;
}

uint64_t Fingerprint(const Market& m) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](int64_t v) {
    for (int b = 0; b < 8; ++b) {
      h ^= static_cast<uint64_t>(v >> (8 * b)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  for (const Security& s : m.securities()) {
    const LiveQuote& q = s.quote;
    for (int64_t v : {int64_t{q.open}, int64_t{q.high}, int64_t{q.low}, int64_t{q.last}, q.volume,
                      q.turnover, int64_t{q.last_volume}, q.outer, q.inner, int64_t{q.minute}})
      mix(v);
    for (const auto* side : {&q.bid, &q.ask}) {
      for (const PriceLevel& l : *side) {
        mix(l.price);
        mix(l.volume);
      }
    }
  }
  return h;
}

// Every quote field of the whole market at two times of the day for two seeds, as the market
// produced them before its per-security step became shared with the replay.
TEST(TickReplay, TheSharedStepLeavesEveryPriceOfTheMarketAsItWas) {
  struct Case {
    uint64_t seed;
    int second;
    uint64_t fingerprint;
  };
  const Case kCases[] = {
      {1, 10 * 3600, 657894755340203406ull},
      {1, 15 * 3600 + 600, 6034535167446773729ull},
      {42, 10 * 3600, 4126762655253494391ull},
      {42, 15 * 3600 + 600, 4101800762155731829ull},
  };
  for (uint64_t seed : {1ull, 42ull}) {
    Market m(Small(seed));
    for (const Case& c : kCases) {
      if (c.seed != seed) continue;
      m.AdvanceTo(c.second);
      EXPECT_EQ(Fingerprint(m), c.fingerprint) << "seed " << seed << " at " << c.second;
    }
  }
}

// At times across the day (before the open, at the first second, in the morning, in the
// midday break, in the afternoon, after the close), for every security of two small markets:
// the replay has one record per trading second of the security, cumulative volumes grow with
// every trade, minutes never go back, and its last record is the live quote.
TEST(TickReplay, LastReplayedTradeIsTheLiveQuoteAtEveryTimeOfTheDay) {
  const int kTimes[] = {9 * 3600 + 20 * 60, kMorningOpen,  kMorningOpen + 1, 10 * 3600 + 1037,
                        12 * 3600,          13 * 3600 + 2, 14 * 3600 + 2222, 15 * 3600 + 10 * 60};
  for (uint64_t seed : {3ull, 11ull}) {
    MarketOptions options = Small(seed);
    options.a_shares = 40;
    options.update_interval = seed == 3 ? 3 : 2;
    Market m(options);
    for (int t : kTimes) {
      m.AdvanceTo(t);
      for (int i = 0; i < static_cast<int>(m.securities().size()); ++i) {
        const Security& s = m.security(i);
        const std::vector<protocol::TickRecord> ticks = ReplayTicks(m, i);
        const std::string where = "seed " + std::to_string(seed) + " at " + std::to_string(t) +
                                  " security " + std::to_string(i);
        if (s.is_index()) {
          EXPECT_TRUE(ticks.empty()) << where;
          continue;
        }
        size_t trades = 0;
        for (int64_t second = kMorningOpen; second <= t; ++second) trades += m.TradesAt(i, second);
        ASSERT_EQ(ticks.size(), trades) << where;
        if (ticks.empty()) {
          EXPECT_EQ(s.quote.last, 0) << where;
          continue;
        }
        EXPECT_EQ(ticks.back(), TickOfQuote(s.quote)) << where;
        for (size_t k = 1; k < ticks.size(); ++k) {
          ASSERT_GT(ticks[k].volume, ticks[k - 1].volume) << where << " tick " << k;
          ASSERT_GE(ticks[k].minute, ticks[k - 1].minute) << where << " tick " << k;
        }
      }
    }
  }
}

TEST(TickReplay, NothingForAnIndexOrAnUnknownSecurity) {
  Market m(Small(5));
  m.AdvanceTo(11 * 3600);
  EXPECT_TRUE(ReplayTicks(m, m.MainIndexOf(kShanghaiMarket)).empty());
  EXPECT_TRUE(ReplayTicks(m, -1).empty());
  EXPECT_TRUE(ReplayTicks(m, static_cast<int>(m.securities().size())).empty());
}

StationOptions Options() {
  StationOptions o;
  o.a_shares = 30;
  o.trading_date = 20240315;
  return o;
}

TEST(TickDetailService, ReplyCarriesTheReplayAndSubscribesTheSecurity) {
  StationService service(Options(), AccountBook::Guest());
  service.AdvanceTo(10 * 3600);
  const Market& m = service.market();
  const int index = m.categories(kShenzhenMarket)[1].start + 3;
  const Security& s = m.security(index);
  ClientSession session;
  session.subscription = {1, 2, 3};  // an earlier report's list
  std::vector<Payload> replies;
  ASSERT_EQ(
      service.Handle(session,
                     protocol::BuildCodeRequest(
                         rt::kTickDetail, 9, protocol::SecurityCode::Make(s.type, s.code_text())),
                     replies),
      "");
  ASSERT_EQ(replies.size(), 1u);
  const auto header = protocol::ReplyHeader::Parse(replies[0]);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->type, rt::kTickDetail);
  EXPECT_TRUE(header->Answers(9));
  const auto list = protocol::TickRecordList::Of(replies[0]);
  const std::vector<protocol::TickRecord> expected = ReplayTicks(m, index);
  ASSERT_GT(expected.size(), 100u);
  ASSERT_EQ(list.size(), expected.size());
  for (size_t k = 0; k < list.size(); ++k) ASSERT_EQ(list[k], expected[k]) << k;

  // The next push names that security alone, at position 0, with the request's sequence.
  EXPECT_EQ(session.subscription, std::vector<int>{index});
  service.AdvanceTo(10 * 3600 + 30);
  protocol::ByteWriter push;
  ASSERT_TRUE(service.BuildPush(session, push));
  const auto updates = protocol::ParseQuoteUpdateReply(push.bytes());
  ASSERT_TRUE(updates && updates->size() == 1);
  EXPECT_EQ((*updates)[0].position, 0);
  EXPECT_EQ((*updates)[0].quote.last, m.security(index).quote.last);
  EXPECT_TRUE(protocol::ReplyHeader::Parse(push.bytes())->Answers(9));
}

TEST(TickDetailService, UnknownCodeGetsAnEmptyListAndAMissingCodeIsAnError) {
  StationService service(Options(), AccountBook::Guest());
  service.AdvanceTo(10 * 3600);
  ClientSession session;
  std::vector<Payload> replies;
  EXPECT_EQ(service.Handle(session,
                           protocol::BuildCodeRequest(rt::kTickDetail, 4,
                                                      protocol::SecurityCode::Make(0x11, "999999")),
                           replies),
            "");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].size(), protocol::kQuoteListRecordsOffset);
  EXPECT_TRUE(protocol::TickRecordList::Of(replies[0]).empty());

  replies.clear();
  EXPECT_NE(service.Handle(session, protocol::RequestBuilder(rt::kTickDetail, 5).Build(), replies),
            "");
  EXPECT_TRUE(replies.empty());
}

// The minute reply of an index and of a stock: one record per minute so far, the last one the
// live quote in the quote block's units, the index's breadth counts, and the subscription.
TEST(TickDetailService, MinuteReplyEndsInTheLiveQuote) {
  StationService service(Options(), AccountBook::Guest());
  service.AdvanceTo(10 * 3600 + 17);
  const Market& m = service.market();
  const int index = m.MainIndexOf(kShanghaiMarket);
  const int stock = m.categories(kShenzhenMarket)[1].start + 2;
  for (int security : {index, stock}) {
    const Security& s = m.security(security);
    ClientSession session;
    std::vector<Payload> replies;
    ASSERT_EQ(service.Handle(
                  session,
                  protocol::BuildCodeRequest(rt::kBigTickDetail, 3,
                                             protocol::SecurityCode::Make(s.type, s.code_text())),
                  replies),
              "");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(protocol::ReplyHeader::Parse(replies[0])->type, rt::kBigTickDetail);
    const auto list = protocol::MinuteRecordList::Of(replies[0]);
    ASSERT_EQ(list.size(), 31u) << "minutes 0 .. 30 at 10:00:17";
    const protocol::MinuteRecord last = list[list.size() - 1];
    const protocol::QuoteBlock block = ToQuoteBlock(s);
    EXPECT_EQ(last.price, block.last);
    EXPECT_EQ(last.volume, block.volume);
    EXPECT_EQ(static_cast<uint32_t>(last.amount), block.turnover);
    if (s.is_index()) {
      EXPECT_EQ(last.rising, s.quote.breadth.rising);
      EXPECT_EQ(last.falling, s.quote.breadth.falling);
      EXPECT_GT(last.rising + last.falling, 0);
    } else {
      EXPECT_EQ(last.rising, 0);
    }
    for (size_t k = 1; k < list.size(); ++k) EXPECT_GE(list[k].volume, list[k - 1].volume) << k;
    EXPECT_EQ(session.subscription, std::vector<int>{security});
  }
}

}  // namespace
}  // namespace yilan::station

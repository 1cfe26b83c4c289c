// The minute history: what the market records minute by minute is what a market of the same seed
// shows when advanced to that minute's last second; the breadth of the indices; the volume
// reference of the code records.
#include "station/minute_history.h"

#include <gtest/gtest.h>

#include "station/market.h"

namespace yilan::station {
namespace {

constexpr int kAt1510 = 15 * 3600 + 10 * 60;

MarketOptions Small(uint64_t seed, int interval = 3) {
  MarketOptions o;
  o.seed = seed;
  o.a_shares = 120;
  o.update_interval = interval;
  return o;
}

MinutePoint LiveOf(const Security& s) {
  return {s.quote.last, s.quote.volume, s.quote.turnover};
}

TEST(MinuteHistory, EachPointIsTheMarketAdvancedToTheLastSecondOfItsMinute) {
  // Minutes around the open, the midday break and the close, and some in between.
  const int minutes[] = {0, 1, 2, 37, 119, 120, 121, 122, 180, 238, 239, 240};
  for (uint64_t seed : {1u, 7u, 2024u}) {
    SCOPED_TRACE(seed);
    Market day(Small(seed));
    day.AdvanceTo(kAt1510);
    ASSERT_EQ(day.history().count(), MinuteHistory::kCapacity);
    Market live(Small(seed));
    for (int m : minutes) {
      SCOPED_TRACE(m);
      live.AdvanceTo(m == 240 ? kAt1510 : Market::LastSecondOfMinute(m));
      ASSERT_EQ(live.history().count(), m + 1);
      int traded = 0;
      for (int i = 0; i < static_cast<int>(live.securities().size()); ++i) {
        const Security& s = live.security(i);
        // The history recorded during the whole day agrees with the market stopped here, and so
        // does the last point of the market stopped here.
        ASSERT_EQ(day.history().At(i, m), LiveOf(s)) << "security " << i;
        ASSERT_EQ(live.history().At(i, m), LiveOf(s)) << "security " << i;
        EXPECT_EQ(day.history().BreadthAt(i, m), s.is_index() ? s.quote.breadth : Breadth{});
        traded += s.quote.last > 0;
        // Earlier points were not rewritten by what came later.
        const int k = m / 2;
        ASSERT_EQ(live.history().At(i, k), day.history().At(i, k)) << "security " << i;
      }
      if (m > 0) {
        EXPECT_GT(traded, static_cast<int>(live.securities().size()) / 2);
      }
    }
  }
}

TEST(MinuteHistory, CountFollowsTheClockAndPointsCarryAcrossQuietMinutes) {
  Market m(Small(5));
  EXPECT_EQ(m.history().count(), 1) << "before the first second";
  m.AdvanceTo(9 * 3600);
  EXPECT_EQ(m.history().count(), 1);
  EXPECT_EQ(m.history().At(20, 0), MinutePoint{}) << "nothing traded before the open";
  m.AdvanceTo(12 * 3600);
  EXPECT_EQ(m.history().count(), 121) << "the midday break is point 120";
  // Minute 120 has no trading second before 13:00; it carries the close of the morning.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(m.history().At(i, 120), m.history().At(i, 119));
  // Points beyond the count, negative minutes and unknown securities read empty or the last.
  EXPECT_EQ(m.history().At(20, 200), m.history().At(20, 120));
  EXPECT_EQ(m.history().At(20, -1), MinutePoint{});
  EXPECT_EQ(m.history().At(-1, 3), MinutePoint{});
  EXPECT_EQ(m.history().At(1 << 20, 3), MinutePoint{});

  std::vector<MinutePoint> out(MinuteHistory::kCapacity);
  EXPECT_EQ(m.history().Copy(20, out), 121);
  std::vector<MinutePoint> small(5);
  EXPECT_EQ(m.history().Copy(20, small), 5);
  EXPECT_EQ(small[4], m.history().At(20, 4));
}

TEST(MinuteHistory, LastSecondOfMinuteMapsBackToItsMinute) {
  for (int m = 0; m <= 240; ++m) {
    const int64_t s = Market::LastSecondOfMinute(m);
    EXPECT_EQ(Market::MinuteIndexOf(s), m);
    EXPECT_EQ(Market::MinuteIndexOf(s + 1), std::min(m + 1, 240)) << m;
  }
}

TEST(MinuteHistory, IndexBreadthCountsTheMembersOfTheComposite) {
  // Every security trades and every index publishes each second with an interval of 1.
  Market m(Small(11, 1));
  m.AdvanceTo(10 * 3600 + 17 * 60 + 5);
  for (uint8_t market : {kShanghaiMarket, kShenzhenMarket}) {
    const Security& index = m.security(m.MainIndexOf(market));
    Breadth expected;
    const auto& ranges = m.categories(market);
    // Shanghai's composite averages every A and B share; Shenzhen's the first 40 A shares.
    const int a_count = market == kShanghaiMarket ? ranges[1].count : 40;
    const int b_count = market == kShanghaiMarket ? ranges[2].count : 0;
    auto add = [&](int first, int count) {
      for (int i = first; i < first + count; ++i) {
        const Security& s = m.security(i);
        ++expected.members;
        expected.rising += s.quote.last > s.prev_close;
        expected.falling += s.quote.last > 0 && s.quote.last < s.prev_close;
        for (size_t k = 0; k < 3; ++k) {
          expected.buy_force += s.quote.bid[k].volume / s.volume_unit;
          expected.sell_force += s.quote.ask[k].volume / s.volume_unit;
        }
      }
    };
    add(ranges[1].start, a_count);
    add(ranges[2].start, b_count);
    const Breadth& b = index.quote.breadth;
    EXPECT_EQ(b.members, expected.members);
    EXPECT_EQ(b.rising, expected.rising);
    EXPECT_EQ(b.falling, expected.falling);
    EXPECT_EQ(b.buy_force, expected.buy_force);
    EXPECT_EQ(b.sell_force, expected.sell_force);
    EXPECT_GT(b.rising + b.falling, 0);
    EXPECT_NE(b.adl, 0) << "some members moved";
  }
}

TEST(MinuteHistory, VolumeReferenceIsAnOrdinaryDaysVolumeInShares) {
  for (int interval : {1, 3}) {
    Market m(Small(3, interval));
    m.AdvanceTo(kAt1510);
    double ratio_sum = 0;
    int stocks = 0;
    for (const Security& s : m.securities()) {
      if (s.is_index()) {
        EXPECT_EQ(s.reference, 0);
        continue;
      }
      ASSERT_GT(s.reference, 0);
      ratio_sum += static_cast<double>(s.quote.volume) / s.reference;
      ++stocks;
    }
    // A whole day's volume over the reference: about 1, the 量比 of an ordinary day.
    EXPECT_NEAR(ratio_sum / stocks, 1.0, 0.15) << interval;
  }
}

}  // namespace
}  // namespace yilan::station

// The simulated market: determinism, names and abbreviations, index positions, price limits.
#include "station/market.h"

#include <gtest/gtest.h>

#include <set>

#include "base/gbk_codec.h"
#include "station/name_table.h"

namespace yilan::station {
namespace {

// 39600 seconds, 11:00.
constexpr int k1100 = 11 * 3600;

// 200 A shares; growth toggles the growth board, which changes Shenzhen's category count below.
MarketOptions Small(uint64_t seed, bool growth = true) {
  MarketOptions o;
  o.seed = seed;
  o.a_shares = 200;
  o.growth_board = growth;
  return o;
}

TEST(Market, SameSeedSameMarketWhateverTheSteps) {
  // a and b share seed 7 but reach 11:00 in different steps; c uses seed 8.
  Market a(Small(7)), b(Small(7)), c(Small(8));
  a.AdvanceTo(k1100);
  b.AdvanceTo(10 * 3600);  // reaching the same time in two steps changes nothing
  b.AdvanceTo(k1100);
  c.AdvanceTo(k1100);
  ASSERT_EQ(a.securities().size(), b.securities().size());
  int differing_from_c = 0;
  for (size_t i = 0; i < a.securities().size(); ++i) {
    const Security& x = a.securities()[i];
    const Security& y = b.securities()[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.prev_close, y.prev_close);
    EXPECT_EQ(x.quote.last, y.quote.last);
    EXPECT_EQ(x.quote.volume, y.quote.volume);
    EXPECT_EQ(x.quote.bid, y.quote.bid);
    // Counts the securities whose name or last price differs from seed 8's. More than half must
    // differ, so the seed, not fixed data, drives the market.
    if (i < c.securities().size() &&
        (x.name != c.securities()[i].name || x.quote.last != c.securities()[i].quote.last))
      ++differing_from_c;
  }
  EXPECT_GT(differing_from_c, static_cast<int>(a.securities().size()) / 2);
}

TEST(Market, IndexNamesAtTheirPositions) {
  for (bool growth : {true, false}) {
    Market m(Small(3, growth));
    struct Expect {
      uint8_t market;
      int position;
      const char* name;
      const char* abbreviation;
    };
    // Positions are counted from the start of each market's category range 0. The same positions
    // are expected with and without the growth board.
    const Expect expected[] = {
        {kShanghaiMarket, 0, "上证指数", "SZZS"}, {kShanghaiMarket, 1, "上证Ａ股", "SZAG"},
        {kShanghaiMarket, 2, "上证Ｂ股", "SZBG"}, {kShanghaiMarket, 8, "上证180", "SZ18"},
        {kShenzhenMarket, 0, "深证成指", "SZCZ"}, {kShenzhenMarket, 1, "成份Ａ股", "CFAG"},
        {kShenzhenMarket, 2, "成份Ｂ股", "CFBG"}, {kShenzhenMarket, 10, "深证综指", "SZZZ"},
    };
    for (const Expect& e : expected) {
      const Security& s = m.security(m.categories(e.market)[0].start + e.position);
      EXPECT_TRUE(s.is_index());
      EXPECT_EQ(base::GbkToUtf8(s.name), e.name);
      EXPECT_EQ(s.abbreviation, e.abbreviation);
    }
    EXPECT_EQ(m.categories(kShanghaiMarket).size(), 4u);
    // Only the growth board adds a fifth Shenzhen category.
    EXPECT_EQ(m.categories(kShenzhenMarket).size(), growth ? 5u : 4u);
    bool has_growth_index = false;
    for (const Security& s : m.securities())
      has_growth_index |= base::GbkToUtf8(s.name) == "创业指数";
    EXPECT_EQ(has_growth_index, growth);
  }
}

TEST(Market, AbbreviationsFollowThePinyinOfTheName) {
  // Words whose characters have several readings: the reading inside the word counts.
  const std::pair<std::string_view, std::string_view> words[] = {
      {"银行", "YH"}, {"长春", "CC"}, {"厦门", "XM"}, {"重庆", "CQ"}, {"重工", "ZG"},
      {"成都", "CD"}, {"有色", "YS"}, {"飞乐", "FL"}, {"长江", "CJ"}, {"浦东", "PD"},
  };
  for (const auto& [text, initials] : words) {
    bool found = false;
    // Both word tables are searched; every matching entry must have the expected initials, and at
    // least one must match.
    for (auto table : {PrefixWords(), TradeWords()})
      for (const NameWord& w : table)
        if (w.text == text) {
          EXPECT_EQ(w.initials, initials) << text;
          found = true;
        }
    EXPECT_TRUE(found) << text;
  }
  // The abbreviation keeps four characters, so "GZ" plus the literal's digits gives "GZ02".
  EXPECT_EQ(JoinWords({{"国债", "GZ"}, LiteralWord("0213")}).abbreviation, "GZ02");
  EXPECT_EQ(JoinWords({{"浦东", "PD"}, {"银行", "YH"}}).utf8, "浦东银行");

  // Every generated name is four GBK characters (or the index names), each word a table word,
  // and the abbreviation its initials.
  Market m(Small(11));
  std::set<std::string> names;
  for (const Security& s : m.securities()) {
    const std::string utf8 = base::GbkToUtf8(s.name);
    // EF BF BD is U+FFFD in UTF-8; its absence means every GBK name converted without a
    // replacement character.
    EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos);
    // At most 8 GBK bytes, which is four double-byte characters.
    EXPECT_LE(s.name.size(), 8u);
    EXPECT_GE(s.abbreviation.size(), 2u);
    EXPECT_LE(s.abbreviation.size(), 4u);
    for (char ch : s.abbreviation) EXPECT_TRUE(std::isupper(ch) || std::isdigit(ch)) << utf8;
    if (s.category() == Category::kAShare || s.category() == Category::kGrowth) {
      // Four CJK characters take 12 UTF-8 bytes at three each, so the name splits into two 6-byte
      // words at byte 6.
      ASSERT_EQ(utf8.size(), 12u);
      EXPECT_TRUE(names.insert(utf8).second) << "duplicate name " << utf8;
      std::string initials;
      for (std::string_view half :
           {std::string_view(utf8).substr(0, 6), std::string_view(utf8).substr(6)})
        for (auto table : {PrefixWords(), TradeWords()})
          for (const NameWord& w : table)
            if (w.text == half && initials.size() < 4) initials += w.initials;
      EXPECT_EQ(s.abbreviation, initials.substr(0, 4)) << utf8;
    }
  }
}

TEST(Market, PricesStayWithinTheDailyLimits) {
  for (uint64_t seed : {1u, 2u, 99u}) {
    Market m(Small(seed));
    // Holds each security's volume at the previous checkpoint, so volume is shown never to fall
    // between the four times.
    std::vector<int64_t> volume(m.securities().size(), 0);
    for (int second : {10 * 3600, 11 * 3600 + 1800, 14 * 3600, 15 * 3600}) {
      m.AdvanceTo(second);
      for (size_t i = 0; i < m.securities().size(); ++i) {
        const Security& s = m.securities()[i];
        const LiveQuote& q = s.quote;
        ASSERT_GT(q.last, 0) << i;  // everything traded since the open
        EXPECT_GE(q.volume, volume[i]);
        volume[i] = q.volume;
        if (s.is_index()) continue;
        // The limits stay within ±10% of the previous close, allowing one tick for rounding; for
        // example, a close of 10000 with tick 10 allows an up limit of at most 11010.
        EXPECT_LE(s.up_limit, s.prev_close * 1.1 + s.tick);
        EXPECT_GE(s.down_limit, s.prev_close * 0.9 - s.tick);
        EXPECT_LE(q.high, s.up_limit);
        EXPECT_GE(q.low, s.down_limit);
        EXPECT_LE(q.low, q.last);
        EXPECT_GE(q.high, q.last);
        // The last price lies on the tick grid.
        EXPECT_EQ(q.last % s.tick, 0);
        EXPECT_EQ(q.outer + q.inner, q.volume);
        // Across the three book levels, neighbouring bids fall one tick each and asks rise one
        // tick each. A zero price marks an empty level and is skipped.
        for (size_t k = 0; k + 1 < 3; ++k) {
          if (q.bid[k + 1].price) {
            EXPECT_EQ(q.bid[k].price - q.bid[k + 1].price, s.tick);
          }
          if (q.ask[k + 1].price) {
            EXPECT_EQ(q.ask[k + 1].price - q.ask[k].price, s.tick);
          }
        }
        // When both sides are quoted, the spread is exactly one tick.
        if (q.bid[0].price && q.ask[0].price) {
          EXPECT_EQ(q.ask[0].price - q.bid[0].price, s.tick);
        }
        for (const auto& level : q.ask) EXPECT_LE(level.price, s.up_limit);
      }
    }
  }
}

TEST(Market, ShanghaiBSharesTradeInThousandths) {
  Market m(Small(5));
  // Category range 2 of Shanghai; it must hold at least one security for the loop to test
  // anything.
  const CategoryRange b = m.categories(kShanghaiMarket)[2];
  ASSERT_GT(b.count, 0);
  for (int i = b.start; i < b.start + b.count; ++i) {
    EXPECT_EQ(m.security(i).tick, 1);
    EXPECT_LT(m.security(i).prev_close, 3100);  // below 3.1 dollars
  }
  // The first security of Shenzhen's range 2 moves in ticks of 10.
  EXPECT_EQ(m.security(m.categories(kShenzhenMarket)[2].start).tick, 10);
}

TEST(Market, NothingTradesOutsideTheSessions) {
  Market m(Small(4));
  m.AdvanceTo(9 * 3600);
  // The generation counter stays 0 until the first trade, and every last price stays 0.
  EXPECT_EQ(m.generation(), 0u);
  for (const Security& s : m.securities()) EXPECT_EQ(s.quote.last, 0);
  m.AdvanceTo(kMorningClose);
  const uint64_t at_close = m.generation();
  // From the morning close to just before the afternoon open the generation does not move, nor
  // after the afternoon close.
  m.AdvanceTo(kAfternoonOpen - 1);
  EXPECT_EQ(m.generation(), at_close);
  m.AdvanceTo(kAfternoonOpen + 10);
  EXPECT_GT(m.generation(), at_close);
  m.AdvanceTo(kAfternoonClose);
  const uint64_t at_end = m.generation();
  m.AdvanceTo(18 * 3600);
  EXPECT_EQ(m.generation(), at_end);
}

TEST(Market, MinuteIndexOfTheSessions) {
  // 10:00:59 is minute 30, 12:00 in the break is 120, 13:01 is 121, and anything after 15:00 stays
  // at 240.
  const std::pair<int, int> cases[] = {
      {9 * 3600, 0},         {kMorningOpen, 0}, {10 * 3600 + 59, 30},    {12 * 3600, 120},
      {13 * 3600 + 60, 121}, {15 * 3600, 240},  {15 * 3600 + 1800, 240},
  };
  for (const auto& [second, index] : cases)
    EXPECT_EQ(Market::MinuteIndexOf(second), index) << second;
}

TEST(Market, FindByTypeAndCode) {
  Market m(Small(1));
  const Security& first_a = m.security(m.categories(kShanghaiMarket)[1].start);
  EXPECT_EQ(m.Find(first_a.type, first_a.code_text()), m.categories(kShanghaiMarket)[1].start);
  // The same code with another type finds nothing and gives -1, because lookup needs both.
  EXPECT_EQ(m.Find(0x21, first_a.code_text()), -1);  // the type belongs to the key
  // Type 0x10 with code 000001 is security 0, the first position of Shanghai's index range.
  EXPECT_EQ(m.Find(0x10, "000001"), 0);
}

}  // namespace
}  // namespace yilan::station

// The stock analysis page's series: the volume ratio and its guards, full loads from the analysis
// replies, the forces alone over the points held, and pushes that update the last point, fill
// the quiet minutes and never grow past the day.
#include "pages/quotes/stock_analysis_series.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/request_type.h"

namespace yilan::pages {
namespace {

namespace rt = protocol::request_type;
using Bytes = std::vector<uint8_t>;

TEST(StockAnalysisSeries, VolumeRatioAgainstTheReference) {
  struct Case {
    const char* what;
    int64_t cumulative;
    int minute;
    int32_t reference;
    int32_t expected;
  };
  const Case cases[] = {
      {"a normal day at the close", 1000000, 240, 1000000, 99},
      {"half a normal day by the noon break", 500000, 119, 1000000, 100},
      {"twice the pace at the open", 8300, 0, 1000000, 199},
      {"no reference", 1000, 10, 0, 0},
      {"a negative reference", 1000, 10, -5, 0},
      {"a minute before the first", 1000, -1, 1000, 0},
      {"a minute far before the first", 1000, -7, 1000, 0},
      {"beyond 32 bits", int64_t{1} << 40, 0, 1, 2147483647},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeRatioAt(241, c.cumulative, c.minute, c.reference), c.expected) << c.what;
  }
}

protocol::AnalysisQuote Head() {
  protocol::AnalysisQuote head;
  head.quote.volume_unit = 100;
  return head;
}

TEST(StockAnalysisSeries, FullLoadBuildsEverySeries) {
  // Minute 1 is quiet (no price, no volume), minute 2 trades.
  const std::vector<protocol::ForcePoint> points = {
      {10000, 1000, 70, 80}, {0, 0, 71, 81}, {10100, 3000, 72, 82}};
  protocol::ReplyHeader header;
  header.type = rt::kAnalysis3;
  const Bytes bytes = protocol::BuildStockForceReply(header, Head(), points);
  const auto reply = protocol::StockForceReply::Parse(bytes);
  ASSERT_TRUE(reply);
  StockAnalysisSeries s(241, 9900, 241 * 10, 1000);
  s.Load(*reply);
  ASSERT_EQ(s.count(), 3);
  EXPECT_EQ(s.prices()[0], 10000);
  EXPECT_EQ(s.prices()[1], 10000) << "a quiet minute keeps the price before it";
  EXPECT_EQ(s.prices()[2], 10100);
  EXPECT_EQ(s.volumes()[0], 1000);
  EXPECT_EQ(s.volumes()[1], 0);
  EXPECT_EQ(s.volumes()[2], 2000);
  EXPECT_EQ(s.averages()[2], (1000 * 10000 + 2000 * 10100 + 1500) / 3000);
  EXPECT_EQ(s.buy()[1], 71);
  EXPECT_EQ(s.sell()[2], 82);
  // 240 x 3000 x 100 / (3 x 2410)
  EXPECT_EQ(s.ratios()[2], 9958);

  // The plain reply leaves the forces at 0; the forces alone then fill the points held only.
  const std::vector<protocol::TrendPoint> plain = {{10000, 1000}, {10050, 1500}};
  header.type = rt::kAnalysis1;
  const Bytes plain_bytes = protocol::BuildStockTrendReply(header, Head(), plain);
  s.Load(*protocol::StockTrendReply::Parse(plain_bytes));
  ASSERT_EQ(s.count(), 2);
  EXPECT_EQ(s.buy()[0], 0);
  EXPECT_EQ(s.buy()[2], 0) << "a new load forgets the old points";
  const std::vector<protocol::BuySellPoint> forces = {{5, 6}, {7, 8}, {9, 10}};
  header.type = rt::kAnalysis2;
  const Bytes force_bytes = protocol::BuildBuySellReply(header, forces);
  s.LoadForces(protocol::ParseBuySellReply(force_bytes));
  EXPECT_EQ(s.buy()[1], 7);
  EXPECT_EQ(s.sell()[1], 8);
  EXPECT_EQ(s.buy()[2], 0) << "beyond the points held";
}

protocol::QuoteUpdate Update(int minute, int32_t price, int32_t volume, uint32_t turnover) {
  protocol::QuoteUpdate u;
  u.minute = static_cast<uint16_t>(minute);
  u.quote.last = price;
  u.quote.volume = volume;
  u.quote.turnover = turnover;
  u.quote.bid = {{{price - 10, 100}, {price - 20, 200}, {price - 30, 300}}};
  u.quote.ask = {{{price + 10, 400}, {price + 20, 500}, {price + 30, 600}}};
  return u;
}

TEST(StockAnalysisSeries, PushesUpdateTheLastPointAndFillQuietMinutes) {
  const std::vector<protocol::TrendPoint> plain = {{10000, 1000}, {10050, 1500}};
  protocol::ReplyHeader header;
  header.type = rt::kAnalysis1;
  const Bytes bytes = protocol::BuildStockTrendReply(header, Head(), plain);
  StockAnalysisSeries s(241, 9900, 2410, 1000);
  EXPECT_FALSE(s.Apply(Update(0, 10000, 100, 1000))) << "nothing before a load";
  s.Load(*protocol::StockTrendReply::Parse(bytes));

  // An earlier minute updates the last point, not its own.
  ASSERT_TRUE(s.Apply(Update(0, 10070, 1600, 16100)));
  EXPECT_EQ(s.count(), 2);
  EXPECT_EQ(s.prices()[0], 10000);
  EXPECT_EQ(s.prices()[1], 10070);
  EXPECT_EQ(s.volumes()[1], 600);
  EXPECT_EQ(s.averages()[1], 10063);  // 1000 x 16100 / 1600, rounded
  EXPECT_EQ(s.buy()[1], 600);
  EXPECT_EQ(s.sell()[1], 1500);

  // Minute 4: minutes 2 and 3 copy the price, without volume or forces; 4 takes the record.
  ASSERT_TRUE(s.Apply(Update(4, 10090, 1900, 19000)));
  EXPECT_EQ(s.count(), 5);
  for (int j : {2, 3}) {
    EXPECT_EQ(s.prices()[static_cast<size_t>(j)], 10070) << j;
    EXPECT_EQ(s.volumes()[static_cast<size_t>(j)], 0) << j;
    EXPECT_EQ(s.buy()[static_cast<size_t>(j)], 0) << j;
    EXPECT_EQ(s.ratios()[static_cast<size_t>(j)], VolumeRatioAt(241, 1600, j, 2410)) << j;
  }
  EXPECT_EQ(s.prices()[4], 10090);
  EXPECT_EQ(s.volumes()[4], 300);
  EXPECT_EQ(s.ratios()[4], VolumeRatioAt(241, 1900, 4, 2410));

  // A minute beyond the day is not taken: the arrays never grow.
  EXPECT_FALSE(s.Apply(Update(241, 10100, 2000, 20000)));
  EXPECT_FALSE(s.Apply(Update(65535, 10100, 2000, 20000)));
  EXPECT_EQ(s.count(), 5);
  EXPECT_EQ(s.cumulative(), 1900);
  // The last minute of the day is.
  EXPECT_TRUE(s.Apply(Update(240, 10100, 2000, 20000)));
  EXPECT_EQ(s.count(), 241);
}

}  // namespace
}  // namespace yilan::pages

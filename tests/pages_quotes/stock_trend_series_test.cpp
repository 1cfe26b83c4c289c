// The day trend's series: the load rules of a past day (a price counts only where it traded or
// before the first trade) and of today's trend, the rounded average price, and the pushed quotes
// that move the newest point or extend the day.
#include "pages/quotes/stock_trend_series.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/byte_writer.h"

namespace yilan::pages {
namespace {

// Previous close given to every history day that Day builds, and today's reference passed to
// LoadToday, so a minute with no price at the open falls back to this value in both loads.
constexpr int32_t kReference = 10000;

// One minute as the tests feed it: a price, where 0 means none, and a volume that the expected
// results treat as cumulative over the day.
struct Point {
  int32_t price, volume;
};

// Date and previous close are fixed here; a test that needs another previous close overwrites it
// after the call, as the average test does with 9900.
protocol::HistoryDayTrend Day(const std::vector<Point>& points) {
  protocol::HistoryDayTrend day;
  day.date = 20240311;
  day.previous_close = kReference;
  for (const Point& p : points) day.points.push_back({p.price, p.volume});
  return day;
}

// Today's points as the first K-line reply carries them: count at 304, 8-byte points from 308.
std::vector<uint8_t> TodayBytes(const std::vector<Point>& points) {
  // The buffer is sized exactly: 304 bytes of padding, a 2-byte count, 2 more bytes up to offset
  // 308, then 8 bytes per point.
  protocol::ByteWriter w(308 + 8 * points.size());
  w.PadTo(304);
  w.I16(static_cast<int16_t>(points.size()));
  // This zero fills bytes 306 and 307 so the points begin at 308, the offset LoadToday's list is
  // told to read them from.
  w.I16(0);
  for (const Point& p : points) {
    w.I32(p.price);
    w.I32(p.volume);
  }
  return w.bytes();
}

// Series arrays keep their full capacity of 241, so comparisons are cut to the loaded count; n
// must not exceed v.size().
std::vector<int32_t> Head(const std::vector<int32_t>& v, int n) {
  return {v.begin(), v.begin() + n};
}

TEST(StockTrendSeries, PastDaysTakeOnlyTradedPricesTodayTakesEveryPrice) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    std::vector<int32_t> past;   // prices of a history-day load
    std::vector<int32_t> today;  // prices of today's load
    std::vector<int32_t> volumes;
  };
  // The expected volumes are per-minute differences of the cumulative volume: 300 then 300 gives
  // 0, and 300 then 500 gives 200. The past and today prices differ only for minutes after the
  // first trade that have a zero price or a zero volume.
  const Case cases[] = {
      {"no price at the open falls back to the previous close",
       {{0, 0}, {10100, 300}},
       {kReference, 10100},
       {kReference, 10100},
       {0, 300}},
      {"a quoted price before the first trade counts",
       {{10050, 0}, {10100, 300}},
       {10050, 10100},
       {10050, 10100},
       {0, 300}},
      {"after the first trade a price without volume is a quote, not a trade",
       {{10100, 300}, {10300, 0}, {0, 0}},
       {10100, 10100, 10100},
       {10100, 10300, 10300},
       {300, 0, 0}},
      {"a minute that repeats the cumulative volume still traded at its price",
       {{10100, 300}, {10200, 300}},
       {10100, 10200},
       {10100, 10200},
       {300, 0}},
      {"volume without a price keeps the price before on a past day",
       {{10100, 300}, {0, 500}},
       {10100, 10100},
       {10100, 0},
       {300, 200}},
  };
  // Each case is loaded twice, into fresh series of capacity 241: once as a history day and once
  // as today's reply bytes. Both loads must give the same volumes.
  for (const Case& c : cases) {
    StockTrendSeries past;
    past.Resize(241);
    past.LoadDay(Day(c.points));
    const int n = static_cast<int>(c.points.size());
    ASSERT_EQ(past.count(), n) << c.name;
    EXPECT_EQ(Head(past.prices(), n), c.past) << c.name;
    EXPECT_EQ(Head(past.volumes(), n), c.volumes) << c.name;

    StockTrendSeries today;
    today.Resize(241);
    const std::vector<uint8_t> bytes = TodayBytes(c.points);
    // The offsets 304 and 308 match what TodayBytes wrote, and kReference stands in for the
    // previous close that Day puts in the history load.
    today.LoadToday(protocol::TrendPointList::Of(bytes, 304, 308, 241), kReference);
    ASSERT_EQ(today.count(), n) << c.name;
    EXPECT_EQ(Head(today.prices(), n), c.today) << c.name;
    EXPECT_EQ(Head(today.volumes(), n), c.volumes) << c.name;
  }
}

TEST(StockTrendSeries, TheDayCarriesItsDateAndPreviousCloseAndRoundsTheAverageHalfUp) {
  StockTrendSeries s;
  s.Resize(241);
  // The first point has no price, so prices[0] takes the previous close. Here that is 9900, set on
  // the next line after Day, and it is checked below.
  protocol::HistoryDayTrend day = Day({{0, 0}, {10000, 100}, {10001, 200}, {10003, 300}});
  day.previous_close = 9900;
  s.LoadDay(day);
  EXPECT_EQ(s.date(), 20240311);
  EXPECT_EQ(s.reference(), 9900);
  // Before any volume the average is the day's previous close; then turnover / volume:
  // (100 x 10000 + 100 x 10001) / 200 = 10000.5 -> 10001; (2000100 + 100 x 10003) / 300 = 10001.
  EXPECT_EQ(Head(s.averages(), 4), (std::vector<int32_t>{9900, 10000, 10001, 10001}));
  EXPECT_EQ(s.prices()[0], 9900);
  // The cumulative is the last cumulative volume, 300. It is not a sum of the per-minute volumes
  // 0, 100, 100 and 100.
  EXPECT_EQ(s.cumulative(), 300);
}

TEST(StockTrendSeries, LoadsAreCutToTheCapacityAndCapacityIsReusedWhenUnchanged) {
  StockTrendSeries s;
  s.Resize(241);
  // The price array's address is kept so the next Resize to the same capacity can be checked to
  // reuse that storage.
  const int32_t* arrays = s.prices().data();
  // 300 points are more than the capacity of 241, so LoadDay must keep only the first 241.
  std::vector<Point> many(300, Point{10100, 0});
  s.LoadDay(Day(many));
  EXPECT_EQ(s.count(), 241);
  s.Resize(241);
  EXPECT_EQ(s.prices().data(), arrays) << "the same day's shape keeps its arrays";
  EXPECT_EQ(s.count(), 241) << "and its points";
  // A different capacity replaces the arrays, which drops the count to 0.
  s.Resize(242);
  EXPECT_EQ(s.capacity(), 242);
  EXPECT_EQ(s.count(), 0) << "new arrays hold no points";
}

// A push for one position and minute, carrying the last price, the cumulative volume and the
// cumulative turnover.
protocol::QuoteUpdate Update(uint16_t position, uint16_t minute, int32_t last, int32_t volume,
                             uint32_t turnover) {
  protocol::QuoteUpdate u;
  u.position = position;
  u.minute = minute;
  u.quote.last = last;
  u.quote.volume = volume;
  u.quote.turnover = turnover;
  return u;
}

TEST(StockTrendSeries, PushesMoveTheNewestPointOrExtendTheDay) {
  struct Case {
    const char* name;
    protocol::QuoteUpdate update;
    bool changed;
    int count;
    std::vector<int32_t> prices;
    std::vector<int32_t> volumes;
    std::vector<int32_t> averages;
    int64_t cumulative;
  };
  // Loaded: three points of 200, averages 10000, 10050 and 10066.67 rounded to 10067.
  const std::vector<int32_t> p0 = {10000, 10100, 10100}, v0 = {200, 200, 200};
  const std::vector<int32_t> a0 = {10000, 10050, 10067};
  // Traces: minute 1 lies inside the three loaded points, so it changes point 2: its volume is 200
  // + (700 − 600) = 300 and its average is 7000000 / 700 = 10000. Minute 5 fills minutes 3 and 4
  // with price 10100, average 10067 and volume 0, then gets 900 − 600 = 300 at 9270000 / 900 =
  // 10300. Without a price the cumulative stays 600, giving 6000000 / 600 = 10000. A drop to 100
  // gives 1000000 / 100 = 10000.
  const Case cases[] = {
      {"a minute inside the day moves the newest point, not its own",
       Update(0, 1, 10200, 700, 7000000),
       true,
       3,
       {10000, 10100, 10200},
       {200, 200, 300},
       {10000, 10050, 10000},
       700},
      {"a later minute fills the gap with the price and average before it",
       Update(0, 5, 10300, 900, 9270000),
       true,
       6,
       {10000, 10100, 10100, 10100, 10100, 10300},
       {200, 200, 200, 0, 0, 300},
       {10000, 10050, 10067, 10067, 10067, 10300},
       900},
      {"no price: volume and price stay, the average follows the turnover",
       Update(0, 2, 0, 900, 6000000),
       true,
       3,
       p0,
       v0,
       {10000, 10050, 10000},
       600},
      {"a later minute without a price repeats the price before it",
       Update(0, 4, 0, 900, 6000000),
       true,
       5,
       {10000, 10100, 10100, 10100, 10100},
       {200, 200, 200, 0, 0},
       {10000, 10050, 10067, 10067, 10000},
       600},
      {"a cumulative volume that went backwards takes no volume away",
       Update(0, 2, 10200, 100, 1000000),
       true,
       3,
       {10000, 10100, 10200},
       v0,
       {10000, 10050, 10000},
       100},
      {"a minute beyond the day is ignored", Update(0, 241, 10200, 700, 0), false, 3, p0, v0, a0,
       600},
      {"another position is ignored", Update(1, 2, 10200, 700, 0), false, 3, p0, v0, a0, 600},
      {"a position with its top bit set is ignored", Update(0x8000, 2, 10200, 700, 0), false, 3, p0,
       v0, a0, 600},
  };
  // Every case starts from the same fresh load with cumulative 200, 400 and 600, which gives 200
  // in each minute.
  for (const Case& c : cases) {
    StockTrendSeries s;
    s.Resize(241);
    s.LoadDay(Day({{10000, 200}, {10100, 400}, {10100, 600}}));
    ASSERT_EQ(Head(s.averages(), 3), a0);
    // Apply reports whether anything changed; ignored pushes must leave the count, the arrays and
    // the cumulative exactly as loaded.
    EXPECT_EQ(s.Apply(c.update, 0, 1.0f), c.changed) << c.name;
    ASSERT_EQ(s.count(), c.count) << c.name;
    EXPECT_EQ(Head(s.prices(), c.count), c.prices) << c.name;
    EXPECT_EQ(Head(s.volumes(), c.count), c.volumes) << c.name;
    EXPECT_EQ(Head(s.averages(), c.count), c.averages) << c.name;
    EXPECT_EQ(s.cumulative(), c.cumulative) << c.name;
  }
}

TEST(StockTrendSeries, AnEmptyDayTakesNoPush) {
  StockTrendSeries s;
  s.Resize(241);
  // Clear leaves no points. A push for minute 3 is then refused, rather than filling minutes 0 to
  // 2 as a later minute does on a loaded day.
  s.Clear(kReference);
  EXPECT_FALSE(s.Apply(Update(0, 3, 10200, 700, 0), 0, 1000.0f));
  EXPECT_EQ(s.count(), 0);
}

}  // namespace
}  // namespace yilan::pages

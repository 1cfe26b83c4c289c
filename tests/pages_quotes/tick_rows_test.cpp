// The tick detail rows, the price-level list and the price-volume chart's levels and geometry,
// without drawing: markers, units, times, filled-in prices, level insertion, sides of a trade,
// the even grid and the guards of a chart that has not been drawn yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/quotes/minute_rows.h"
#include "pages/quotes/price_volume_model.h"
#include "pages/quotes/tick_rows.h"

namespace yilan::pages {
namespace {

using protocol::TickRecord;

TickSecurity Security(int32_t previous_close, int32_t unit = 100) {
  TickSecurity s;
  s.previous_close = previous_close;
  s.unit = unit;
  // 9:30..11:30 and 13:01..15:00, as the code table gives them.
  for (int m = 0; m <= 240; ++m) s.clock.push_back(m <= 120 ? 570 + m : 780 + (m - 120));
  return s;
}

std::vector<std::string> Texts(const TickRowText& row) {
  std::vector<std::string> out;
  for (int c = 0; c < kTickColumnCount; ++c) out.emplace_back(row.Cell(c));
  return out;
}

TEST(TickRows, MarkerComparesWithTheReferenceBidAndAsk) {
  struct Case {
    int32_t price, bid, ask;
    char marker;
  };
  const Case kCases[] = {
      {10010, 10000, 10010, '+'},  // at the ask
      {10000, 10000, 10010, '-'},  // at the bid
      {10005, 10000, 10010, ' '},  // strictly between
      {10020, 10000, 10010, '+'},  // above the ask
      {9990, 10000, 10010, '-'},   // below the bid
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(TradeMarker(c.price, c.bid, c.ask), c.marker) << c.price;
  }
}

TEST(TickRows, RowsOfAReplyWithTimesPricesChangesAndSides) {
  TickRowBuilder builder;
  builder.SetSecurity(Security(10000));
  struct Case {
    TickRecord tick;
    std::vector<std::string> texts;
  };
  const Case kCases[] = {
      // The first trade is marked against its own bid and ask: at the ask.
      {{0, 10010, 500, 10000, 10010}, {"09:30", "+10.01", "+0.01", " 10.00", "+10.01", "+5"}},
      // At the last ask (10010): '+'; the references become 10000 / 10010 again.
      {{1, 10010, 800, 10000, 10010}, {"09:31", "+10.01", "+0.01", " 10.00", "+10.01", "+3"}},
      // At the reference bid: '-'.
      {{2, 10000, 1000, 9990, 10000}, {"09:32", " 10.00", " \xA3\xAD", "-9.99", " 10.00", "-2"}},
      // No price: the one before it (10000), now at the reference ask.
      {{120, 0, 1100, 9990, 10000}, {"11:30", " 10.00", " \xA3\xAD", "-9.99", " 10.00", "+1"}},
      // The first afternoon minute; below the bid.
      {{121, 9980, 1600, 9980, 9990}, {"13:01", "-9.98", "-0.02", "-9.98", "-9.99", "-5"}},
      // A minute index past the day shows the last time; strictly between the references,
      // and the volume did not move: an empty cell with the blank marker.
      {{999, 9985, 1600, 9980, 9990}, {"15:00", "-9.98", "-0.01", "-9.98", "-9.99", " \xA3\xAD"}},
  };
  TickRowText row;
  for (const Case& c : kCases) {
    builder.Next(c.tick, row);
    EXPECT_EQ(Texts(row), c.texts) << c.tick.minute;
  }
  EXPECT_EQ(builder.last_volume(), 1600);
}

TEST(TickRows, TheFirstRecordWithoutAPriceTakesThePreviousCloseAndResetStartsAgain) {
  TickRowBuilder builder;
  builder.SetSecurity(Security(12340));
  TickRowText row;
  builder.Next({5, 0, 300, 12330, 12340}, row);
  EXPECT_EQ(row.Cell(kTickPrice), " 12.34");
  builder.Next({6, 12350, 700, 12340, 12350}, row);
  builder.Reset();
  EXPECT_EQ(builder.last_volume(), 0);
  EXPECT_EQ(builder.reference_bid(), 0);
  builder.Next({7, 0, 900, 12330, 12340}, row);
  EXPECT_EQ(row.Cell(kTickPrice), " 12.34") << "after a reset the previous close again";
  EXPECT_EQ(row.Cell(kTickVolume), "+9") << "counted from 0 again";
}

TEST(TickRows, VolumeUnitOfTheCode) {
  struct Case {
    uint8_t type;
    const char* code;
    int32_t unit;
  };
  const Case kCases[] = {
      {0x11, "600000", 100}, {0x13, "010213", 1},
      {0x23, "125002", 1},   {0x13, "700001", 100},  // a bond whose code begins at '7'
      {0x22, "200002", 100},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(TickVolumeUnit(protocol::SecurityCode::Make(c.type, c.code)), c.unit) << c.code;
  }
  TickRowBuilder builder;
  builder.SetSecurity(Security(100000, 1));
  TickRowText row;
  builder.Next({0, 100010, 250, 100000, 100010}, row);
  EXPECT_EQ(row.Cell(kTickVolume), "+250");
}

TEST(TickRows, HostileVolumesSaturateInsteadOfOverflowing) {
  TickRowBuilder builder;
  builder.SetSecurity(Security(10000));
  TickRowText row;
  builder.Next({0, 10000, INT32_MAX, 10000, 10010}, row);
  builder.Next({0, 10000, INT32_MIN, 10000, 10010}, row);
  EXPECT_EQ(row.Cell(kTickVolume), "-21474836") << "the difference held at the 32-bit limit";
}

TEST(PriceLevelList, TradesAddToTheirPriceOrInsertInDescendingOrder) {
  PriceLevelList list;
  list.Reset(10000);
  const TickRecord kTicks[] = {
      {0, 10010, 100, 0, 0}, {0, 10000, 300, 0, 0},
      {0, 10020, 400, 0, 0}, {0, 10010, 1000, 0, 0},  // an existing price grows
      {0, 0, 1500, 0, 0},                             // no price: the one before
      {0, 9990, 1600, 0, 0},
  };
  for (const TickRecord& t : kTicks) list.Add(t);
  const std::vector<PriceLevelList::Level> expected = {
      {10020, 100}, {10010, 1200}, {10000, 200}, {9990, 100}};
  EXPECT_EQ(list.levels(), expected);
  EXPECT_EQ(list.total(), 1600);
  list.Reset(10000);
  EXPECT_TRUE(list.levels().empty());
  EXPECT_EQ(list.last_volume(), 0);
}

TEST(TickRows, LastScreenStartsAtAWholeScreen) {
  struct Case {
    int rows, screen, first;
  };
  const Case kCases[] = {{0, 40, 0},       {1, 40, 0}, {40, 40, 0}, {41, 40, 40},
                         {4800, 46, 4784}, {10, 0, 0}, {10, -3, 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(LastScreenFirstRow(c.rows, c.screen), c.first) << c.rows << " / " << c.screen;
  }
}

TEST(PriceVolume, SideOfATrade) {
  struct Case {
    int32_t price, bid, ask;
    bool buy;
  };
  const Case kCases[] = {
      {10000, 10000, 10000, true},   // price = bid = ask
      {10005, 10000, 10010, false},  // exactly half-way
      {10002, 10000, 10010, true},   // nearer the bid
      {10008, 10000, 10010, false},  // nearer the ask
      {10010, 10000, 10010, false},  // at the ask
      {9990, 10000, 10010, true},    // below the bid
  };
  for (const Case& c : kCases) EXPECT_EQ(IsBuyTrade(c.price, c.bid, c.ask), c.buy) << c.price;
}

TEST(PriceVolume, LevelsFromAReplyAndUpdates) {
  PriceVolumeModel m;
  const TickRecord reply[] = {
      {0, 10010, 500, 10000, 10010},   // 卖量 500 at 10010
      {0, 10000, 800, 10000, 10010},   // 买量 300 at 10000
      {0, 10010, 1000, 10000, 10010},  // 卖量 200 more at 10010
  };
  m.Feed(TickIntake::kFull, reply, 10000, 1000, 2);
  EXPECT_EQ(m.levels(), (std::vector<PriceVolumeLevel>{{10010, 0, 700}, {10000, 300, 0}}));
  EXPECT_EQ(m.largest_volume(), 700);
  EXPECT_EQ(m.largest_deviation(), 10);
  // An update that repeats the cumulative volume adds 0, but its new price gets a level.
  const TickRecord same[] = {{0, 9990, 1000, 9990, 10000}};
  m.Feed(TickIntake::kUpdate, same, 10000, 1000, 2);
  EXPECT_EQ(m.levels().size(), 3u);
  EXPECT_EQ(m.levels()[2], (PriceVolumeLevel{9990, 0, 0}));
  // A full intake without any record still empties the levels (a new security).
  m.Feed(TickIntake::kFull, {}, 20000, 1000, 2);
  EXPECT_TRUE(m.levels().empty());
  EXPECT_EQ(m.largest_deviation(), INT32_MIN);
}

TEST(PriceVolume, GridCountsAreEvenAndThePriceStepIsAtLeastOneTick) {
  struct Case {
    int height, width;
    int32_t divisor;
    int decimals;
    int rows, columns;
    double step;
  };
  const Case kCases[] = {
      {7 * 18 + 5, 10 * 18, 1000, 2, 8, 10, 10.0},  // 7 rows are drawn as 8
      {8 * 18, 9 * 18 + 17, 1000, 2, 8, 10, 10.0},  // 9 columns as 10
      {10 * 18, 10 * 18, 1000, 3, 10, 10, 1.0},     // thousandths
      {10 * 18, 10 * 18, 1, 2, 10, 10, 0.01},       // a divisor below 10^decimals
  };
  for (const Case& c : kCases) {
    PriceVolumeModel m;
    const TickRecord all_at_close[] = {{0, 10000, 100, 10000, 10000}};
    m.Feed(TickIntake::kFull, all_at_close, 10000, c.divisor, c.decimals);
    ASSERT_EQ(m.largest_deviation(), 0);
    const PriceVolumeGrid g = ComputePriceVolumeGrid({40, 30, 40 + c.width, 30 + c.height}, m);
    EXPECT_EQ(g.rows, c.rows) << c.height;
    EXPECT_EQ(g.columns, c.columns) << c.width;
    EXPECT_DOUBLE_EQ(g.price_step, c.step) << c.divisor;
    EXPECT_EQ(g.row_y.front(), 30 + c.height);
    EXPECT_EQ(g.row_y.back(), 30);
    EXPECT_EQ(g.column_x.front(), 40);
    EXPECT_EQ(g.column_x.back(), 40 + c.width);
    // The previous close sits on the middle row line.
    EXPECT_EQ(g.row_price[static_cast<size_t>(g.rows / 2)], 10000);
  }
}

TEST(PriceVolume, BarsSitOnTheirPriceAndGrowFromTheCentre) {
  PriceVolumeModel m;
  const TickRecord ticks[] = {{0, 10040, 1000, 10030, 10040},  // 卖 1000 at +4 ticks
                              {0, 9960, 1500, 9960, 9970}};    // 买 500 at -4 ticks
  m.Feed(TickIntake::kFull, ticks, 10000, 1000, 2);
  const PriceVolumeGrid g = ComputePriceVolumeGrid({40, 30, 40 + 180, 30 + 144}, m);
  ASSERT_EQ(g.rows, 8);
  EXPECT_DOUBLE_EQ(g.price_step, 10.0);
  EXPECT_EQ(g.top_price, 10040);
  EXPECT_EQ(g.bottom_price, 9960);
  // Prices on the top and bottom lines are pulled one pixel inside the plot.
  EXPECT_EQ(BarCentreY(g, 10040), 31);
  EXPECT_EQ(BarCentreY(g, 9960), 30 + 144 - 1);
  EXPECT_EQ(BarCentreY(g, 10000), 30 + 72);
  EXPECT_FALSE(BarCentreY(g, 10050).has_value()) << "outside the labelled range";
  const host::Rect sell = SellBar(g, 1000, m.largest_volume(), 100);
  EXPECT_EQ(sell.left, 41) << "the largest volume reaches the plot's edge";
  EXPECT_EQ(sell.right, g.centre_x() - 2);
  const host::Rect buy = BuyBar(g, 500, m.largest_volume(), 100);
  EXPECT_EQ(buy.left, g.centre_x() + 2);
  EXPECT_EQ(buy.right, 40 + 135);  // half-way out to the right
  EXPECT_TRUE(BuyBar(g, 0, m.largest_volume(), 100).IsEmpty());
}

TEST(PriceVolume, HitTestsFindTheNearerLevelAndAreSafeBeforeTheFirstDrawing) {
  PriceVolumeModel m;
  const TickRecord ticks[] = {
      {0, 10040, 1000, 10030, 10040}, {0, 10000, 1200, 10000, 10010}, {0, 9960, 1500, 9960, 9970}};
  m.Feed(TickIntake::kFull, ticks, 10000, 1000, 2);
  // Not drawn yet: no plot, no grid.
  EXPECT_EQ(LevelAtY(PriceVolumeGrid{}, m, 50), -1);
  PriceVolumeGrid flat;
  flat.plot = {40, 30, 220, 30};
  EXPECT_EQ(LevelAtY(flat, m, 30), -1);
  const PriceVolumeGrid g = ComputePriceVolumeGrid({40, 30, 40 + 180, 30 + 144}, m);
  EXPECT_EQ(LevelAtY(g, m, 30), 0);        // the top: 10040
  EXPECT_EQ(LevelAtY(g, m, 30 + 72), 1);   // the close
  EXPECT_EQ(LevelAtY(g, m, 30 + 144), 2);  // the bottom
  EXPECT_EQ(LevelAtY(g, m, 30 + 36), 1) << "10020 is half-way: the lower price";
  EXPECT_EQ(LevelAtY(g, m, 30 + 30), 0) << "10023 is nearer 10040";
  EXPECT_EQ(LevelAtY(g, m, 10), -1) << "above the highest level";
}

std::vector<protocol::MinuteRecord> Minutes(int n) {
  std::vector<protocol::MinuteRecord> records;
  for (int m = 0; m < n; ++m) {
    records.push_back({m == 3 ? 0 : 10000 + m * 10, 100 * (m + 1), 20000 * (m + 1),
                       static_cast<int16_t>(m), static_cast<int16_t>(2 * m)});
  }
  return records;
}

TEST(MinuteRows, RowCountsOfTheTwoPages) {
  struct Case {
    int step, records, rows;
  };
  const Case kCases[] = {{5, 241, 49}, {5, 1, 1}, {5, 2, 2},     {5, 7, 3},
                         {5, 6, 2},    {5, 0, 0}, {1, 241, 241}, {1, 1, 1}};
  for (const Case& c : kCases) {
    MinuteRows rows;
    rows.SetSecurity(Security(10000), c.step);
    rows.ApplyReply(Minutes(c.records));
    EXPECT_EQ(rows.size(), c.rows) << c.step << " x " << c.records;
  }
}

TEST(MinuteRows, FiveMinuteRowsShowTheirIntervalsDifferences) {
  MinuteRows rows;
  rows.SetSecurity(Security(10000), 5);
  rows.ApplyReply(Minutes(8));  // rows of minutes 0, 5 and 7
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows.row(1).minute, 5);
  EXPECT_EQ(rows.row(2).minute, 7);
  EXPECT_EQ(rows.row(1).row_volume, 600 - 100);
  EXPECT_EQ(rows.row(2).row_volume, 800 - 600);
  MinuteRowText t;
  rows.Texts(2, t);
  const std::vector<std::string> expected = {"09:37", "+10.07", "+0.07", "+0.70", "+7",
                                             "+14",   "+16.00", "+4.00", "+8",    "+2"};
  for (int c = 0; c < kMinuteColumnCount; ++c) EXPECT_EQ(t.Cell(c), expected[c]) << c;
}

TEST(MinuteRows, AMinuteWithoutAPriceTakesTheOneBefore) {
  MinuteRows rows;
  rows.SetSecurity(Security(10000), 1);
  rows.ApplyReply(Minutes(5));
  EXPECT_EQ(rows.row(3).price, 10020);
  // Without a previous close the percentage is empty.
  MinuteRows no_close;
  no_close.SetSecurity(Security(0), 1);
  no_close.ApplyReply(Minutes(2));
  MinuteRowText t;
  no_close.Texts(1, t);
  EXPECT_EQ(t.Cell(kMinutePercent), " \xA3\xAD");
}

protocol::QuoteUpdate Update(int minute, int32_t price, int32_t volume, uint32_t amount) {
  protocol::QuoteUpdate u;
  u.minute = static_cast<uint16_t>(minute);
  u.quote.last = price;
  u.quote.volume = volume;
  u.quote.turnover = amount;
  u.quote.bid[0].price = 5 | (6 << 16);  // an index's 5 rising and 6 falling
  return u;
}

TEST(MinuteRows, UpdatesLandOnTheirRowAddRowsWithTimesAndIgnoreMinutesPastTheDay) {
  MinuteRows rows;
  rows.SetSecurity(Security(10000), 5);
  rows.ApplyReply(Minutes(3));  // rows of minutes 0 and 2; last volume 300, amount 60000
  ASSERT_EQ(rows.size(), 2);
  const protocol::QuoteUpdate kUpdates[] = {
      Update(3, 10050, 400, 70000),    // still row 1
      Update(12, 10060, 900, 90000),   // row 3: row 2 is added on the way
      Update(13, 10070, 1000, 95000),  // row 3 again: its differences add up
      Update(9999, 1, 5000000, 1),     // past the day: ignored
  };
  EXPECT_EQ(rows.ApplyUpdates(std::span(kUpdates).first(1)), std::vector<int>{1});
  EXPECT_EQ(rows.row(1).row_volume, 300 - 100 + 100);
  EXPECT_EQ(rows.ApplyUpdates(std::span(kUpdates).subspan(1)), (std::vector<int>{2, 3}));
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows.row(2).minute, 10) << "an added row shows the time of its interval";
  EXPECT_FALSE(rows.row(2).filled);
  EXPECT_EQ(rows.row(3).row_volume, 600);
  EXPECT_EQ(rows.row(3).row_amount, 25000);
  EXPECT_EQ(rows.row(3).rising, 5);
  EXPECT_EQ(rows.row(3).falling, 6);
  MinuteRowText t;
  rows.Texts(2, t);
  EXPECT_EQ(t.Cell(kMinuteTime), "09:40");
  rows.Texts(3, t);
  EXPECT_EQ(t.Cell(kMinuteTime), "09:43");
}

}  // namespace
}  // namespace yilan::pages

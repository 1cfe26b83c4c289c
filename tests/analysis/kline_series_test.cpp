// The chart's bar history without drawing: date decoding, fill-ins, merge and cursor shift,
// the year worked out for minute bars, the zoom table and the pushed last bar of every period.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "analysis/kline_series.h"

namespace yilan::analysis {
namespace {

// Builds a bar whose open and close are both `close`, with the high 100 above it and the low 100
// below. The fields run date, open, high, low, close, volume, amount, as in every brace list
// below.
KLineRecord Day(int32_t date, int32_t close, int32_t volume = 1000, int32_t amount = 5000) {
  return {date, close, close + 100, close - 100, close, volume, amount};
}

// n daily bars in date order (months of 28 days are enough for ordering), five in seven days.
std::vector<KLineRecord> Days(int first_day, int n, int32_t close = 10000) {
  // Each bar has a different close (close + k), so a merge that puts a bar in the wrong slot shows
  // up as a wrong close.
  std::vector<KLineRecord> bars;
  int d = first_day;
  // k counts calendar days and skips two in every seven, while d advances on every step, so
  // skipped days leave gaps in the dates. With 28-day months, d = 30 gives month 2, day 3, year
  // 2000, which is 20000203. The dates stay valid and rising until d reaches 12 x 28.
  for (int k = 0; bars.size() < static_cast<size_t>(n); ++k, ++d) {
    if (k % 7 >= 5) continue;
    const int month = 1 + (d / 28) % 12;
    const int year = 2000 + d / (28 * 12);
    bars.push_back(Day(year * 10000 + month * 100 + 1 + d % 28, close + k));
  }
  return bars;
}

// Only the date of the clock is set; every other field keeps its default.
MarketClock ClockOn(int32_t date) {
  MarketClock c;
  c.date = date;
  return c;
}

// Each KLineDate is year, month, day, hour, minute, valid. A rejected value still keeps the fields
// it decoded and only clears valid. The ten-digit form carries its own year, 36 + 1990 = 2026, so
// the year passed in is ignored.
TEST(KLineDate, DecodesEveryForm) {
  struct Row {
    int64_t value;
    int current_year;
    KLineDate want;
  };
  const Row rows[] = {
      {20261211, 2027, {2026, 12, 11, 0, 0, true}},     // day, week, month
      {12311500, 2027, {2027, 12, 31, 15, 0, true}},    // minute bar: the given year
      {1040935, 2027, {2027, 1, 4, 9, 35, true}},       // 09:35 of 4 January
      {3612311500, 2000, {2026, 12, 31, 15, 0, true}},  // year - 1990 in front
      {13011500, 2027, {2027, 13, 1, 15, 0, false}},    // month 13
      {12320930, 2027, {2027, 12, 32, 9, 30, false}},   // day 32
      {12312501, 2027, {2027, 12, 31, 25, 1, false}},   // hour 25
      {12311061, 2027, {2027, 12, 31, 10, 61, false}},  // minute 61
      {12312400, 2027, {2027, 12, 31, 24, 0, true}},    // hour 24 still passes
      {0, 2027, {2027, 0, 0, 0, 0, false}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(DecodeKLineDate(r.value, r.current_year), r.want);
  }
  EXPECT_FALSE(DecodeKLineDate(-20261211, 2027).valid);
  // The key orders across New Year and beyond the 32-bit range.
  EXPECT_LT(DecodeKLineDate(12311500, 2026).SortKey(), DecodeKLineDate(1040935, 2027).SortKey());
  // The key of a minute bar exceeds int32, so keys must be held as int64.
  EXPECT_GT(DecodeKLineDate(12311500, 2026).SortKey(), std::numeric_limits<int32_t>::max());
  // Turning a key back into a date gives the same fields as decoding the wire value.
  EXPECT_EQ(DateOfSortKey(DecodeKLineDate(1040935, 2027).SortKey()),
            DecodeKLineDate(1040935, 2027));
}

// For each period 1 to 7, the test checks the name bytes, the three request codes and the volume
// divisor. Periods 0 and 9 both fall back to the same codes, with an empty name and divisor 1.
TEST(KLinePeriod, NamesRequestTypesAndVolumeDivisors) {
  struct Row {
    int period;
    const char* name_gbk;
    uint16_t plain, continuing, opening;
    int divisor;
  };
  const Row rows[] = {
      {1, "5\xB7\xD6\xD6\xD3", 0x0931, 0x0932, 0x0933, 1},
      {2, "15\xB7\xD6\xD6\xD3", 0x0941, 0x0942, 0x0943, 1},
      {3, "30\xB7\xD6\xD6\xD3", 0x0951, 0x0952, 0x0953, 1},
      {4, "60\xB7\xD6\xD6\xD3", 0x0961, 0x0962, 0x0963, 1},
      {5, "\xC8\xD5\xCF\xDF", 0x0911, 0x0912, 0x0920, 1},
      {6, "\xD6\xDC\xCF\xDF", 0x0981, 0x0982, 0x0983, 10},
      {7, "\xD4\xC2\xCF\xDF", 0x0991, 0x0992, 0x0993, 10},
      {0, "", 0x0901, 0x0902, 0x0903, 1},  // no name; the volumes are not divided
      {9, "", 0x0901, 0x0902, 0x0903, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.period);
    const KLinePeriodInfo info = KLinePeriodOf(r.period);
    EXPECT_EQ(info.name, r.name_gbk);
    EXPECT_EQ(info.plain, r.plain);
    EXPECT_EQ(info.continuing, r.continuing);
    EXPECT_EQ(info.opening, r.opening);
    EXPECT_EQ(info.volume_divisor, r.divisor);
  }
  // The count goes out negated and is clamped at -32767. A negative count becomes 0.
  EXPECT_EQ(KLineRequestCount(35), -35);
  EXPECT_EQ(KLineRequestCount(40000), -32767);  // not wrapped into a positive int16
  EXPECT_EQ(KLineRequestCount(-3), 0);
}

// The body width is checked for each pitch in kBarPitch. A pitch not in the table, such as 3,
// still gets a width, and 40 is capped at 7.
TEST(KLineZoom, PitchBodyWidthAndSteps) {
  const std::array<int, 8> widths = {1, 1, 3, 3, 5, 7, 7, 7};
  for (size_t i = 0; i < kBarPitch.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(BodyWidthOf(kBarPitch[i]), widths[i]);
  }
  EXPECT_EQ(BodyWidthOf(3), 2);
  EXPECT_EQ(BodyWidthOf(40), 7);
  struct Step {
    int index, step, want;
  };
  // Index -1 (no zoom chosen yet) goes to 2 whatever the step. Otherwise the step moves the index,
  // clamped to the range 0 to 7.
  for (const Step s : {Step{-1, 0, 2}, Step{-1, 1, 2}, Step{2, 1, 3}, Step{7, 1, 7}, Step{0, -1, 0},
                       Step{3, -1, 2}}) {
    EXPECT_EQ(ZoomIndexAfter(s.index, s.step), s.want) << s.index << " " << s.step;
  }
}

// The first reply holds the newest 120 of 220 bars. The cursor starts on the newest bar (119) but
// hidden. The reply count is handed out once and then reads 0.
TEST(KLineSeries, FirstReplyShowsNewestBarsThenOlderBarsGoInFront) {
  const std::vector<KLineRecord> all = Days(0, 220);
  KLineSeries series(kKLineDay);
  const MarketClock clock = ClockOn(20260105);
  EXPECT_EQ(series.Accept(std::span(all).subspan(100), true, clock), 120);
  EXPECT_EQ(series.size(), 120);
  EXPECT_EQ(series.cursor(), 119);
  EXPECT_FALSE(series.cursor_shown());
  EXPECT_EQ(series.TakeLastReplyCount(), 120);
  EXPECT_EQ(series.TakeLastReplyCount(), 0);

  // The user put the cursor on a bar; 100 older bars arrive.
  series.SetCursor(30, true);
  const int32_t cursor_date = series.records()[30].date;
  // The 100 older bars go in front, so the cursor moves from 30 to 30 + 100 = 130 and stays on the
  // same bar.
  EXPECT_EQ(series.Accept(std::span(all).first(100), true, clock), 100);
  ASSERT_EQ(series.size(), 220);
  EXPECT_EQ(series.cursor(), 130);
  EXPECT_EQ(series.records()[130].date, cursor_date);
  for (int i = 0; i < 220; ++i) ASSERT_EQ(series.records()[i].date, all[i].date) << i;
  EXPECT_EQ(series.TakeLastReplyCount(), 100);
}

// A reply whose dates fall inside the series replaces the bars of those dates in place. The size
// stays 30, and only slots 10 to 19 get close 777.
TEST(KLineSeries, OverlappingReplyReplacesItsDateRange) {
  std::vector<KLineRecord> all = Days(0, 30);
  KLineSeries series(kKLineDay);
  const MarketClock clock = ClockOn(20260105);
  series.Accept(all, true, clock);
  std::vector<KLineRecord> newer(all.begin() + 10, all.begin() + 20);
  for (KLineRecord& r : newer) r.close = 777;
  // Out of order on the wire: put in order, then merged.
  std::swap(newer[0], newer[9]);
  series.Accept(newer, true, clock);
  ASSERT_EQ(series.size(), 30);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(series.records()[i].date, all[i].date) << i;
    EXPECT_EQ(series.records()[i].close, i >= 10 && i < 20 ? 777 : all[i].close) << i;
  }
}

// None of the three bars is kept and an empty reply is also accepted as 0 bars. Neither reply
// overwrites the pending reply count, so it still reads 5 from the first Accept.
TEST(KLineSeries, RepliesWithoutUsableDatesChangeNothing) {
  KLineSeries series(kKLineDay);
  const MarketClock clock = ClockOn(20260105);
  series.Accept(Days(0, 5), true, clock);
  const std::vector<KLineRecord> bad = {Day(19000101, 1), Day(20261301, 1), Day(-5, 1)};
  EXPECT_EQ(series.Accept(bad, true, clock), 0);
  EXPECT_EQ(series.Accept({}, true, clock), 0);
  EXPECT_EQ(series.size(), 5);
  EXPECT_EQ(series.TakeLastReplyCount(), 5);
}

TEST(KLineSeries, FillIns) {
  KLineSeries series(kKLineDay);
  // Reset gives 9900 as the close before the first bar, so an open of 0 on the first bar can be
  // filled.
  series.Reset(kKLineDay, 9900);
  // Bar 1 has open 0 and takes the previous close. Bar 2 is all zero, so it takes 10500 (bar 1's
  // close) for every price, and its volume of -3 becomes 0. Bars 3 and 4 carry amounts that are
  // both replaced by the estimate, while bar 5's 1234 is kept.
  const std::vector<KLineRecord> bars = {
      {20260105, 0, 10600, 10400, 10500, 100, 900},           // open from the previous close
      {20260106, 0, 0, 0, 0, -3, 900},                        // open from 10500, then the rest
      {20260107, 10000, 10200, 9800, 10100, 1000, 0x140000},  // amount not sent
      {20260108, 10000, 10200, 9800, 10100, 1000, -1},
      {20260109, 10000, 10200, 9800, 10100, 1000, 1234},
  };
  series.Accept(bars, true, ClockOn(20260109));
  const auto& r = series.records();
  EXPECT_EQ(r[0].open, 9900);
  EXPECT_EQ(r[1].open, 10500);
  EXPECT_EQ(r[1].high, 10500);
  EXPECT_EQ(r[1].low, 10500);
  EXPECT_EQ(r[1].close, 10500);
  EXPECT_EQ(r[1].volume, 0);
  // (10000 + 10200 + 9800 + 10100) / 4 = 10025; x 1000 hands x 0.0001 = 1002.5.
  EXPECT_EQ(r[2].amount, 1002);
  EXPECT_EQ(r[3].amount, 1002);
  EXPECT_EQ(r[4].amount, 1234);

  // Without the amounts column every amount is estimated.
  KLineSeries plain(kKLineDay);
  // With the flag false, even the sent 1234 of the last bar is replaced by the estimate.
  plain.Accept(std::span(bars).subspan(4), false, ClockOn(20260109));
  EXPECT_EQ(plain.records()[0].amount, 1002);
}

// Minute wire dates carry no year (MMDDhhmm), so the year is worked out from the clock's date and
// from where the month falls back in the wire order. Expected years are sorted because the series
// keys come out sorted.
TEST(KLineSeries, MinuteBarsGetTheirYearAcrossNewYear) {
  struct Row {
    int period;
    std::vector<int32_t> dates;  // wire order, oldest first
    int32_t today;
    std::vector<int> years;
  };
  // In the fifth row, reading back from today (4 January 2027), the 1041000 bar is 2027, the
  // 12311500 before it is 2026, the 1031000 bar is 2026, and the first 12311500 is 2025.
  const Row rows[] = {
      // A January station still holding December's five-minute bars.
      {kKLine5Minutes, {12311450, 12311455, 12311500}, 20270104, {2026, 2026, 2026}},
      {kKLine5Minutes, {12311455, 12311500, 1040935, 1040940}, 20270104, {2026, 2026, 2027, 2027}},
      {kKLine15Minutes, {12311445, 12311500, 1040945}, 20270104, {2026, 2026, 2027}},
      {kKLine60Minutes, {12301500, 12311500, 1041030}, 20270105, {2026, 2026, 2027}},
      // Two New Years back.
      {kKLine30Minutes, {12311500, 1031000, 12311500, 1041000}, 20270104, {2025, 2026, 2026, 2027}},
      {kKLine5Minutes, {6011000, 6011005}, 20260601, {2026, 2026}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dates.back());
    std::vector<KLineRecord> bars;
    for (int32_t d : r.dates) bars.push_back({d, 100, 100, 100, 100, 1, 1});
    KLineSeries series(r.period);
    // The second New Year case is not in order on its own: it holds two blocks of one year each.
    ASSERT_EQ(series.Accept(bars, true, ClockOn(r.today)), static_cast<int>(bars.size()));
    ASSERT_EQ(series.size(), static_cast<int>(bars.size()));
    std::vector<int> years;
    for (int64_t key : series.keys()) years.push_back(DateOfSortKey(key).year);
    std::vector<int> want = r.years;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(years, want);
    EXPECT_TRUE(std::is_sorted(series.keys().begin(), series.keys().end()));
    // The wire date is kept as it came.
    for (const KLineRecord& k : series.records()) EXPECT_LT(k.date, 100000000);
  }
}

// December bars that arrive after the January ones are dated 2026 by the January clock, so they
// are placed in front.
TEST(KLineSeries, FiveMinuteBarsOfDecemberStayBeforeJanuaryBars) {
  KLineSeries series(kKLine5Minutes);
  const MarketClock clock = ClockOn(20270104);
  const std::vector<KLineRecord> january = {{1040935, 1, 1, 1, 1, 1, 1},
                                            {1040940, 1, 1, 1, 1, 1, 1}};
  const std::vector<KLineRecord> december = {{12311455, 1, 1, 1, 1, 1, 1},
                                             {12311500, 1, 1, 1, 1, 1, 1}};
  series.Accept(january, true, clock);
  series.Accept(december, true, clock);
  ASSERT_EQ(series.size(), 4);
  EXPECT_EQ(series.records()[0].date, 12311455);
  EXPECT_EQ(series.records()[3].date, 1040940);
}

// One push against a series holding a single bar. same_bar says whether the push updates that bar
// or opens a new one after it. minute_index is the push's minute of the trading day; the later
// test reads 124 as 13:04.
struct PushCase {
  const char* name;
  int period;
  int32_t last_date;  // wire date of the last bar
  int32_t today;
  int minute_index;
  bool same_bar;
};

// A 5-minute bar stamped 09:35 takes minutes 1 to 5 and opens a new bar at minute 6. Weeks join
// Wednesday with Friday and also 30 December with 1 January. A month bar a year later is a new bar
// although the month number is the same.
TEST(KLineSeries, PushUpdatesOrOpensTheLastBar) {
  const PushCase cases[] = {
      {"5m 09:35 minute 5", kKLine5Minutes, 1040935, 20270104, 5, true},
      {"5m 09:35 minute 1", kKLine5Minutes, 1040935, 20270104, 1, true},
      {"5m 09:35 minute 6", kKLine5Minutes, 1040935, 20270104, 6, false},
      {"5m 09:30 counts as minute 1", kKLine5Minutes, 1040930, 20270104, 5, true},
      {"15m 09:37 minute 15", kKLine15Minutes, 1040937, 20270104, 15, true},
      {"60m 11:30 minute 121", kKLine60Minutes, 1041130, 20270104, 121, false},
      {"60m 13:30 minute 180", kKLine60Minutes, 1041330, 20270104, 180, true},
      {"5m yesterday", kKLine5Minutes, 1031500, 20270104, 1, false},
      {"day same", kKLineDay, 20270104, 20270104, 100, true},
      {"day next", kKLineDay, 20270104, 20270105, 1, false},
      {"week Wed then Fri", kKLineWeek, 20270106, 20270108, 1, true},
      {"week Fri then Mon", kKLineWeek, 20270108, 20270111, 1, false},
      {"week across New Year", kKLineWeek, 20261230, 20270101, 1, true},
      {"month same", kKLineMonth, 20270104, 20270129, 1, true},
      {"month next", kKLineMonth, 20270129, 20270201, 1, false},
      {"month a year later", kKLineMonth, 20260105, 20270105, 1, false},
  };
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    KLineSeries series(c.period);
    const MarketClock clock = ClockOn(c.today);
    const std::vector<KLineRecord> bars = {{c.last_date, 10000, 10200, 9900, 10100, 50, 500}};
    series.Accept(bars, true, clock);
    series.SetLastCumulativeVolume(100000);
    // The cumulative volume rises by 120000 - 100000 = 20000, which is 200 at a lot of 100. The
    // same bar's volume becomes 50 + 200 = 250.
    const int changed = series.ApplyPush({c.minute_index, 10300, 120000, 100}, clock);
    if (c.same_bar) {
      ASSERT_EQ(series.size(), 1);
      // ApplyPush returns 0 when the last bar was updated, 1 when a bar was opened, and -1 when no
      // bar changed.
      EXPECT_EQ(changed, 0);
      const KLineRecord& r = series.records()[0];
      EXPECT_EQ(r.open, 10000);
      EXPECT_EQ(r.high, 10300);
      EXPECT_EQ(r.low, 9900);
      EXPECT_EQ(r.close, 10300);
      EXPECT_EQ(r.volume, 250);
      EXPECT_EQ(r.amount, 500 + 206);  // 10300 x 200 x 0.0001
    } else {
      ASSERT_EQ(series.size(), 2);
      EXPECT_EQ(changed, 1);
      const KLineRecord& r = series.records()[1];
      EXPECT_EQ(r.open, 10300);
      EXPECT_EQ(r.low, 10300);
      EXPECT_EQ(r.volume, 200);
      EXPECT_EQ(r.amount, 206);
      // The opened bar gets a key after the old one, even when the wire date of the old bar has no
      // year.
      EXPECT_GT(series.keys()[1], series.keys()[0]);
    }
    // In both branches the push's cumulative volume becomes the new reference.
    EXPECT_EQ(series.last_cumulative_volume(), 120000);
  }
}

// The last bar takes its date from the push: minute 124 rewrites 13:05 to 13:04, and minute 126
// falls outside that bar and opens 13:06. A week bar takes the clock's date.
TEST(KLineSeries, PushRewritesTheDateFromThePushTime) {
  KLineSeries minutes(kKLine5Minutes);
  const MarketClock clock = ClockOn(20270104);
  minutes.Accept(std::vector<KLineRecord>{{1041305, 1, 1, 1, 1, 1, 1}}, true, clock);
  minutes.SetLastCumulativeVolume(1);
  minutes.ApplyPush({124, 2, 2, 100}, clock);  // 13:04
  EXPECT_EQ(minutes.records().back().date, 1041304);
  minutes.ApplyPush({126, 2, 2, 100}, clock);  // 13:06 opens the next bar
  EXPECT_EQ(minutes.size(), 2);
  EXPECT_EQ(minutes.records().back().date, 1041306);

  KLineSeries weeks(kKLineWeek);
  weeks.Accept(std::vector<KLineRecord>{{20270106, 1, 1, 1, 1, 1, 1}}, true, clock);
  weeks.SetLastCumulativeVolume(1);
  weeks.ApplyPush({10, 2, 2, 100}, ClockOn(20270107));
  EXPECT_EQ(weeks.records().back().date, 20270107);
}

TEST(KLineSeries, PushVolumeRules) {
  const MarketClock clock = ClockOn(20270104);
  // Each block starts from a day bar of volume 10 on the clock's date, with no cumulative volume
  // known.
  auto fresh = [&] {
    KLineSeries s(kKLineDay);
    s.Accept(std::vector<KLineRecord>{{20270104, 100, 100, 100, 100, 10, 10}}, true, clock);
    return s;
  };
  {
    // Without a known cumulative volume the first push only learns it.
    KLineSeries s = fresh();
    EXPECT_EQ(s.ApplyPush({5, 200, 5000, 100}, clock), -1);
    EXPECT_EQ(s.records()[0].close, 100);
    EXPECT_EQ(s.last_cumulative_volume(), 5000);
    // The second push adds (5500 - 5000) / 100 = 5 to the volume of 10.
    EXPECT_EQ(s.ApplyPush({6, 200, 5500, 100}, clock), 0);
    EXPECT_EQ(s.records()[0].volume, 15);
  }
  {
    // A cumulative volume going backwards restarted: what it holds is new, nothing is taken off.
    KLineSeries s = fresh();
    s.SetLastCumulativeVolume(90000);
    // The drop from 90000 to 300 counts all 300 as new: 300 / 100 = 3, so the volume goes from 10
    // to 13.
    s.ApplyPush({6, 200, 300, 100}, clock);
    EXPECT_EQ(s.records()[0].volume, 13);
    EXPECT_EQ(s.last_cumulative_volume(), 300);
  }
  {
    // An index counts hands (lot 1); a lot of 0 is read as 1.
    KLineSeries s = fresh();
    s.SetLastCumulativeVolume(1000);
    // With the lot read as 1, (1500 - 1000) / 1 = 500 is added to 10.
    s.ApplyPush({6, 200, 1500, 0}, clock);
    EXPECT_EQ(s.records()[0].volume, 510);
  }
  {
    // Volumes and amounts stop at the int32 limit instead of wrapping.
    KLineSeries s(kKLineDay);
    const int32_t big = std::numeric_limits<int32_t>::max() - 5;
    s.Accept(std::vector<KLineRecord>{{20270104, 100, 100, 100, 100, big, big}}, true, clock);
    s.SetLastCumulativeVolume(1);
    // The sum of the existing volume or amount and the push's share exceeds int32. It saturates
    // rather than wrapping negative.
    s.ApplyPush({6, 2000000000, 2000000001, 1}, clock);
    EXPECT_EQ(s.records()[0].volume, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.records()[0].amount, std::numeric_limits<int32_t>::max());
  }
  {
    // A push before the first trade (price 0) does not move the bar.
    KLineSeries s = fresh();
    s.SetLastCumulativeVolume(1000);
    EXPECT_EQ(s.ApplyPush({6, 0, 1000, 100}, clock), -1);
    EXPECT_EQ(s.records()[0].close, 100);
  }
  {
    // A push dated before the newest bar opens no bar behind it.
    KLineSeries s(kKLineDay);
    // The bar is dated the 5th but the clock says the 4th. The push is refused, but its cumulative
    // volume of 2000 is still recorded.
    s.Accept(std::vector<KLineRecord>{{20270105, 100, 100, 100, 100, 10, 10}}, true, clock);
    s.SetLastCumulativeVolume(1000);
    EXPECT_EQ(s.ApplyPush({6, 200, 2000, 100}, clock), -1);
    EXPECT_EQ(s.size(), 1);
    EXPECT_EQ(s.records()[0].close, 100);
    EXPECT_EQ(s.last_cumulative_volume(), 2000);
  }
  {
    // No bars: nothing to update.
    KLineSeries s(kKLineDay);
    s.SetLastCumulativeVolume(1000);
    EXPECT_EQ(s.ApplyPush({6, 200, 2000, 100}, clock), -1);
    EXPECT_EQ(s.size(), 0);
  }
}

}  // namespace
}  // namespace yilan::analysis

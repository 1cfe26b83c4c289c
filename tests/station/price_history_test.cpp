// The station's price history and its K-line answers: the trading calendar, the daily history
// ending at the code table's previous close within the daily limits, weekly and monthly
// aggregation, minute bars pinned to each day, the three request kinds with the continuing
// request going on into the past, the history-day trend and the exported CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "analysis/calc/bar_csv.h"
#include "protocol/kline_packets.h"
#include "protocol/request_type.h"
#include "station/history_export.h"
#include "station/price_history.h"
#include "station/station_service.h"

namespace yilan::station {
namespace {

namespace rt = protocol::request_type;
using protocol::SecurityCode;

// 20240315 is a Friday.
constexpr uint32_t kTradingDate = 20240315;  // a Friday
// 39600 seconds, 11:00.
constexpr int kAt1100 = 11 * 3600;

// Options: 60 A shares and the clock at 11:00. minute_days becomes minute_history_days; the
// minute-bar test expects that many days of minute bars.
StationOptions Options(uint64_t seed = 7, int minute_days = 6) {
  StationOptions o;
  o.a_shares = 60;
  o.seed = seed;
  o.trading_date = kTradingDate;
  o.clock_seconds = kAt1100;
  o.minute_history_days = minute_days;
  return o;
}

// One security of each kind: an index, A shares of both markets, a thousandth-tick B share, a
// bond and a growth-board stock.
std::vector<int> Sample(const Market& m) {
  std::vector<int> picks;
  std::set<uint8_t> seen;
  for (int i = 0; i < static_cast<int>(m.securities().size()); ++i) {
    // insert succeeds only for a type not yet seen, so each pick is the first security of its type
    // in market order.
    if (seen.insert(m.security(i).type).second) picks.push_back(i);
  }
  return picks;
}

TEST(TradingCalendar, WeekdaysLessHolidays) {
  struct Row {
    uint32_t date;
    bool trading;
    uint32_t previous;
  };
  const Row rows[] = {
      {20261211, true, 20261210},   // Friday
      {20261212, false, 20261211},  // Saturday
      {20261214, true, 20261211},   // Monday after a weekend
      {20261008, true, 20260930},   // after the National Day week
      {20270104, true, 20261231},   // over New Year's Day, a Friday
      {20270101, false, 20261231}, {20240501, false, 20240430},
  };
  // For each row, the next trading day after the previous one must fall after it, and no later
  // than the date itself when that date trades.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.date);
    EXPECT_EQ(IsTradingDay(r.date), r.trading);
    EXPECT_EQ(PreviousTradingDay(r.date), r.previous);
    EXPECT_GT(NextTradingDay(r.previous), r.previous);
    EXPECT_LE(NextTradingDay(r.previous), r.trading ? r.date : 20991231u);
  }
  // With Sunday as 0: 1970-01-01 was a Thursday (4) and 2000-02-29 a Tuesday (2).
  EXPECT_EQ(WeekdayOf(19700101), 4);
  EXPECT_EQ(WeekdayOf(20000229), 2);
  // DaysOfDate and DateOfDays round-trip, including a leap day and 2100-03-01 in a year that is
  // not a leap year.
  for (uint32_t d : {19900101u, 20000229u, 20241231u, 21000301u})
    EXPECT_EQ(DateOfDays(DaysOfDate(d)), d);
}

TEST(PriceHistory, DailyBarsEndAtThePreviousCloseWithinTheLimits) {
  StationService service(Options(), AccountBook::Guest());
  const Market& m = service.market();
  PriceHistory& history = service.kline().history();
  for (int i : Sample(m)) {
    const Security& s = m.security(i);
    SCOPED_TRACE(std::string(s.code_text()));
    const std::vector<Bar> bars = history.Bars(m, i, kPeriodDay);  // before the open: no today bar
    ASSERT_GT(bars.size(), 200u);
    EXPECT_EQ(bars.back().close, s.prev_close);
    EXPECT_EQ(static_cast<uint32_t>(bars.back().date), PreviousTradingDay(kTradingDate));
    // No bar comes before the security's listing date.
    EXPECT_GE(static_cast<uint32_t>(bars.front().date), history.ListingDate(m, i));
    for (size_t k = 0; k < bars.size(); ++k) {
      const Bar& b = bars[k];
      ASSERT_TRUE(IsTradingDay(static_cast<uint32_t>(b.date))) << b.date;
      if (k > 0) {
        ASSERT_LT(bars[k - 1].date, b.date);
      }
      ASSERT_LE(b.low, std::min(b.open, b.close)) << b.date;
      ASSERT_GE(b.high, std::max(b.open, b.close)) << b.date;
      ASSERT_GT(b.low, 0) << b.date;
      ASSERT_GE(b.volume, 0) << b.date;
      for (int32_t p : {b.open, b.high, b.low, b.close}) ASSERT_EQ(p % s.tick, 0) << b.date;
      if (k > 0 && !s.is_index()) {
        const int32_t previous = bars[k - 1].close;
        // The limits are recomputed from the previous close and rounded to the tick. For example,
        // a close of 10000 with tick 10 gives up 11000 and down 9000.
        const auto up = static_cast<int32_t>(std::llround(previous * 1.1 / s.tick)) * s.tick;
        const auto down = static_cast<int32_t>(std::llround(previous * 0.9 / s.tick)) * s.tick;
        ASSERT_LE(b.high, up) << b.date;
        ASSERT_GE(b.low, down) << b.date;
      }
    }
    if (!s.is_index()) {
      // The last five days average the record's daily volume, to the hand.
      int64_t recent = 0;
      // Day volumes are in hands and the reference in shares, so five days' sum equals 5 ×
      // reference / volume_unit.
      for (size_t k = bars.size() - 5; k < bars.size(); ++k) recent += bars[k].volume;
      EXPECT_EQ(recent, int64_t{5} * s.reference / s.volume_unit);
    }
  }
}

TEST(PriceHistory, SameSeedSameHistoryOtherSeedAnother) {
  StationService a(Options(7), AccountBook::Guest());
  StationService b(Options(7), AccountBook::Guest());
  StationService c(Options(8), AccountBook::Guest());
  const int i = Sample(a.market())[1];
  EXPECT_EQ(a.kline().history().Bars(a.market(), i, kPeriodDay),
            b.kline().history().Bars(b.market(), i, kPeriodDay));
  // Period 2 is compared too, so minute bars are also fixed by the seed.
  EXPECT_EQ(a.kline().history().Bars(a.market(), i, 2), b.kline().history().Bars(b.market(), i, 2));
  EXPECT_NE(a.kline().history().Bars(a.market(), i, kPeriodDay),
            c.kline().history().Bars(c.market(), i, kPeriodDay));
}

TEST(PriceHistory, TheCacheKeepsTheRecentlyAskedSecuritiesOnly) {
  StationService service(Options(), AccountBook::Guest());
  const Market& m = service.market();
  // Same seed, trading date and minute days as Options(), so both histories must equal the
  // service's; only the bounded one is limited to three securities.
  PriceHistory bounded(7, kTradingDate, 6);
  bounded.set_capacity(3);
  PriceHistory reference(7, kTradingDate, 6);
  const std::vector<int> picks = Sample(m);
  ASSERT_GE(picks.size(), 5u);
  // In the second round the securities evicted in the first are built again, and the rebuilt bars
  // must still match the reference.
  for (int round = 0; round < 2; ++round) {
    for (int i : picks) {
      ASSERT_EQ(bounded.Bars(m, i, kPeriodDay), reference.Bars(m, i, kPeriodDay));
      ASSERT_EQ(bounded.Bars(m, i, 3), reference.Bars(m, i, 3));
      EXPECT_LE(bounded.cached_securities(), 3u);
    }
  }
  // The unbounded history keeps one entry per sampled security.
  EXPECT_EQ(reference.cached_securities(), picks.size());
  EXPECT_LT(bounded.MemoryBytes(), reference.MemoryBytes());
}

TEST(PriceHistory, TodayIsTheLiveQuoteAndWeeksAndMonthsAggregateTheDays) {
  StationService service(Options(), AccountBook::Guest());
  // The options set the clock, but the market trades only through AdvanceTo; without this call, no
  // today bar exists, as the previous test shows.
  service.AdvanceTo(kAt1100);
  const Market& m = service.market();
  PriceHistory& history = service.kline().history();
  for (int i : Sample(m)) {
    const Security& s = m.security(i);
    SCOPED_TRACE(std::string(s.code_text()));
    const std::vector<Bar> days = history.Bars(m, i, kPeriodDay);
    ASSERT_GT(s.quote.last, 0);
    const Bar& today = days.back();
    EXPECT_EQ(static_cast<uint32_t>(today.date), kTradingDate);
    EXPECT_EQ(today.close, s.quote.last);
    EXPECT_EQ(today.high, s.quote.high);
    // The bar's volume is in hands, the quote's in shares.
    EXPECT_EQ(today.volume, s.quote.volume / s.volume_unit);
    EXPECT_EQ(days[days.size() - 2].close, s.prev_close);

    for (int period : {kPeriodWeek, kPeriodMonth}) {
      const std::vector<Bar> bars = history.Bars(m, i, period);
      size_t k = 0;
      for (const Bar& bar : bars) {
        // Each aggregated bar is rebuilt from the days: begin with the next unused day, then fold
        // in every later day up to the bar's date. The open stays the first day's; high, low,
        // close, volume, amount and date follow the folded days.
        Bar sum = days[k];
        for (++k; k < days.size() && days[k].date <= bar.date; ++k) {
          sum.high = std::max(sum.high, days[k].high);
          sum.low = std::min(sum.low, days[k].low);
          sum.close = days[k].close;
          sum.volume += days[k].volume;
          sum.amount += days[k].amount;
          sum.date = days[k].date;
        }
        ASSERT_EQ(sum, bar) << bar.date;
        // For months, the next unused day must fall in a different yyyymm. For example, 20240229 /
        // 100 is 202402, so a month bar cannot end early.
        if (period == kPeriodMonth && k < days.size()) {
          ASSERT_NE(days[k].date / 100, bar.date / 100);
        }
      }
      // Every day is used exactly once, and the last week or month bar ends today.
      EXPECT_EQ(k, days.size());
      EXPECT_EQ(bars.back().date, today.date);
    }
  }
}

TEST(PriceHistory, MinuteBarsArePinnedToEachDayAndDatedAtTheEndOfTheirInterval) {
  StationService service(Options(7, 6), AccountBook::Guest());
  const Market& m = service.market();
  PriceHistory& history = service.kline().history();
  struct Period {
    int code;
    int per_day;
    std::vector<int32_t> first_times;  // hhmm of the day's first bars
  };
  // A session has 240 minutes, so 5-, 15-, 30- and 60-minute bars give 48, 16, 8 and 4 a day. Hour
  // bars end at 10:30 and 11:30, then 14:00 and 15:00 across the midday break.
  const Period periods[] = {{1, 48, {935, 940}},
                            {2, 16, {945, 1000}},
                            {3, 8, {1000, 1030}},
                            {4, 4, {1030, 1130, 1400, 1500}}};
  for (int i : Sample(m)) {
    SCOPED_TRACE(std::string(m.security(i).code_text()));
    const std::vector<Bar> days = history.Bars(m, i, kPeriodDay);
    for (const Period& p : periods) {
      SCOPED_TRACE(p.code);
      const std::vector<Bar> bars = history.Bars(m, i, p.code);
      // There are six days of minute bars from minute_days 6, and no today bar, because this
      // service is never advanced.
      ASSERT_EQ(bars.size(), 6u * static_cast<size_t>(p.per_day));
      for (size_t d = 0; d < 6; ++d) {
        const Bar& day = days[days.size() - 6 + d];
        const auto first = bars.begin() + static_cast<long>(d * static_cast<size_t>(p.per_day));
        const std::vector<Bar> of_day(first, first + p.per_day);
        for (size_t t = 0; t < p.first_times.size(); ++t) {
          // A minute bar's date packs mmdd × 10000 + hhmm; for example, day 20240314 with 09:35
          // gives 3140935.
          EXPECT_EQ(of_day[t].date, day.date % 10000 * 10000 + p.first_times[t]);
        }
        // Each day's minute bars open at the day's open, close at its close, and together match
        // its high, low and volume.
        EXPECT_EQ(of_day.front().open, day.open);
        EXPECT_EQ(of_day.back().close, day.close);
        int32_t high = 0, low = INT32_MAX;
        int64_t volume = 0;
        for (const Bar& b : of_day) {
          high = std::max(high, b.high);
          low = std::min(low, b.low);
          volume += b.volume;
          ASSERT_LE(b.low, std::min(b.open, b.close));
          ASSERT_GE(b.high, std::max(b.open, b.close));
        }
        EXPECT_EQ(high, day.high);
        EXPECT_EQ(low, day.low);
        EXPECT_EQ(volume, day.volume);
      }
    }
  }
}

// The fixture advances to 11:00 and shares one session across Asks, so each continuing request
// carries on from where the last request stopped.
class KLineRequests : public ::testing::Test {
 protected:
  KLineRequests() : service_(Options(), AccountBook::Guest()) { service_.AdvanceTo(kAt1100); }

  // Every K-line request must subscribe the session to just that security with the request's
  // sequence. The reply is parsed with the index layout when the security is an index.
  protocol::KLineReply Ask(uint16_t type, int16_t count, int security, uint8_t sequence = 9) {
    const Security& s = service_.market().security(security);
    std::vector<Payload> replies;
    EXPECT_EQ(
        service_.Handle(session_,
                        protocol::BuildKLineRequest(
                            {type, sequence, count, SecurityCode::Make(s.type, s.code_text())}),
                        replies),
        "");
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_EQ(session_.subscription, std::vector<int>{security});
    EXPECT_EQ(session_.subscription_sequence, sequence);
    const auto reply = protocol::ParseKLineReply(replies.at(0), s.is_index());
    EXPECT_TRUE(reply.has_value());
    EXPECT_EQ(protocol::ReplyHeader::Parse(replies.at(0))->sequence, sequence);
    // Falls back to an empty reply when parsing fails, so the caller's comparisons fail rather
    // than throw.
    return reply.value_or(protocol::KLineReply{});
  }

  StationService service_;
  ClientSession session_;
};

TEST_F(KLineRequests, OpeningThenContinuingRequestsWalkIntoThePast) {
  const Market& m = service_.market();
  const int stock = m.categories(kShanghaiMarket)[1].start;
  const std::vector<Bar> all =
      service_.kline().history().Bars(service_.market(), stock, kPeriodDay);

  // A count of -50 asks for the newest 50 bars.
  const protocol::KLineReply opening = Ask(rt::kDailyKLineFirst, -50, stock);
  EXPECT_EQ(opening.kind, protocol::KLineKind::kOpening);
  EXPECT_TRUE(opening.has_amounts);
  EXPECT_EQ(opening.head.quote.last, m.security(stock).quote.last);
  EXPECT_EQ(opening.head.quote.volume, m.security(stock).quote.volume);
  ASSERT_EQ(opening.bars, std::vector<Bar>(all.end() - 50, all.end()));

  // The continuing request picks up where the opening one stopped: the 30 bars before the newest
  // 50.
  const protocol::KLineReply older = Ask(rt::kDailyKLineNext2, -30, stock, 10);
  EXPECT_EQ(older.kind, protocol::KLineKind::kPlain);
  ASSERT_EQ(older.bars, std::vector<Bar>(all.end() - 80, all.end() - 50));
  // A count beyond what is left returns every older bar; the next continuing request then gets
  // none.
  const protocol::KLineReply oldest = Ask(rt::kDailyKLineNext2, -30000, stock, 11);
  ASSERT_EQ(oldest.bars, std::vector<Bar>(all.begin(), all.end() - 80));
  EXPECT_TRUE(Ask(rt::kDailyKLineNext2, -30, stock, 12).bars.empty());

  // A count of 0 asks for the newest 500.
  EXPECT_EQ(Ask(rt::kDailyKLineFirst, 0, stock).bars, std::vector<Bar>(all.end() - 500, all.end()));
  // A plain request starts again from the newest bar.
  EXPECT_EQ(Ask(rt::kDailyKLineNext1, -10, stock).bars,
            std::vector<Bar>(all.end() - 10, all.end()));
  // After the plain request restarted at the newest 10, the continuing one takes the 5 before
  // them.
  EXPECT_EQ(Ask(rt::kDailyKLineNext2, -5, stock).bars,
            std::vector<Bar>(all.end() - 15, all.end() - 10));

  // Each period has its own place.
  const std::vector<Bar> five = service_.kline().history().Bars(service_.market(), stock, 1);
  EXPECT_EQ(Ask(rt::kMinute5KLineFirst, -20, stock).bars,
            std::vector<Bar>(five.end() - 20, five.end()));
  // The daily continuation goes on from 15 to 20, untouched by the 5-minute request made in
  // between.
  EXPECT_EQ(Ask(rt::kDailyKLineNext2, -5, stock).bars,
            std::vector<Bar>(all.end() - 20, all.end() - 15));
  EXPECT_EQ(Ask(rt::kMinute5KLineNext2, -20, stock).bars,
            std::vector<Bar>(five.end() - 40, five.end() - 20));
}

TEST_F(KLineRequests, TodayComesFromTheMarketsMinuteHistory) {
  const Market& m = service_.market();
  const int stock = m.categories(kShanghaiMarket)[1].start;
  const Security& s = m.security(stock);
  // Minute 0 at 09:30 through minute 90 at 11:00 gives 91 points.
  ASSERT_EQ(m.history().count(), 91);  // 09:30 .. 11:00

  // The opening reply carries the day's trend so far.
  const protocol::KLineReply opening = Ask(rt::kMinute5KLineFirst, -1000, stock);
  ASSERT_EQ(opening.trend.size(), 91u);
  EXPECT_EQ(opening.trend.back().price, s.quote.last);
  EXPECT_EQ(opening.trend.back().volume, s.quote.volume);
  EXPECT_EQ(opening.head.minutes, 91);

  // Today's five-minute bars: 09:35 .. 11:00, the last one closing at the live price.
  std::vector<Bar> today;
  for (const Bar& b : opening.bars) {
    if (b.date / 10000 == static_cast<int32_t>(kTradingDate % 10000)) today.push_back(b);
  }
  // From 09:35 to 11:00 is 90 minutes, which makes 18 five-minute bars.
  ASSERT_EQ(today.size(), 18u);
  EXPECT_EQ(today.front().date % 10000, 935);
  EXPECT_EQ(today.back().date % 10000, 1100);
  EXPECT_EQ(today.back().close, s.quote.last);
  int64_t hands = 0;
  for (const Bar& b : today) {
    hands += b.volume;
    EXPECT_LE(b.low, std::min(b.open, b.close));
    EXPECT_GE(b.high, std::max(b.open, b.close));
    EXPECT_LE(b.high, s.quote.high);
    EXPECT_GE(b.low, s.quote.low);
  }
  EXPECT_LE(hands, s.quote.volume / s.volume_unit);
  // The summed hands may fall short of the day's volume in hands by at most 18, one hand for each
  // bar.
  EXPECT_GE(hands, s.quote.volume / s.volume_unit - 18);
  // Dated in order after the history's last day.
  EXPECT_LT(opening.bars[opening.bars.size() - 19].date, today.front().date);

  // The history-day trend of today is the same minute history.
  std::vector<Payload> replies;
  service_.Handle(session_,
                  protocol::BuildHistoryDayRequest(
                      {23, SecurityCode::Make(s.type, s.code_text()), int32_t{kTradingDate}}),
                  replies);
  const auto trend = protocol::HistoryDayTrend::Parse(replies.at(0));
  ASSERT_TRUE(trend.has_value());
  EXPECT_EQ(trend->previous_close, s.prev_close);
  // The history-day trend for today has the same points as the opening reply's trend.
  EXPECT_EQ(trend->points, opening.trend);
}

TEST_F(KLineRequests, EveryPeriodAndTheIndexLayout) {
  const Market& m = service_.market();
  const int stock = m.categories(kShenzhenMarket)[1].start;
  const int index = m.MainIndexOf(kShanghaiMarket);
  const uint16_t bases[] = {0x0930, 0x0940, 0x0950, 0x0960, 0x0980, 0x0990};
  for (int security : {stock, index}) {
    for (uint16_t base : bases) {
      SCOPED_TRACE(base);
      // Each base gives its period through the first-request type (base | 3). Both kinds 3 and 1
      // must return the newest n bars.
      const int period = PeriodOfRequestType(base | 3);
      const std::vector<Bar> all =
          service_.kline().history().Bars(service_.market(), security, period);
      ASSERT_FALSE(all.empty());
      // Up to 12 bars, fewer if the history is shorter; the count is sent negative.
      const auto n = static_cast<int16_t>(std::min<size_t>(12, all.size()));
      for (int kind : {3, 1}) {
        const protocol::KLineReply reply = Ask(static_cast<uint16_t>(base | kind), -n, security);
        EXPECT_EQ(reply.bars, std::vector<Bar>(all.end() - n, all.end()));
      }
    }
  }
  const protocol::KLineReply reply = Ask(rt::kDailyKLineFirst, -3, index);
  // An index reply carries an index block whose last price, like its final bar's close, is the
  // live index value.
  EXPECT_TRUE(reply.index);
  EXPECT_EQ(reply.index_block.last, m.security(index).quote.last);
  EXPECT_EQ(reply.bars.back().close, m.security(index).quote.last);
  // An unknown security or a period code 0 gets no bars.
  std::vector<Payload> replies;
  // The first request has period code 0 and the second an unknown code. Each still gets one reply,
  // but with no bars.
  service_.Handle(session_,
                  protocol::BuildKLineRequest({0x0901, 3, -5, SecurityCode::Make(0x11, "600000")}),
                  replies);
  service_.Handle(session_,
                  protocol::BuildKLineRequest({0x0911, 4, -5, SecurityCode::Make(0x11, "999999")}),
                  replies);
  ASSERT_EQ(replies.size(), 2u);
  for (const Payload& p : replies) EXPECT_TRUE(protocol::ParseKLineReply(p, false)->bars.empty());
  // After the unknown security, the subscription holds -1.
  EXPECT_EQ(session_.subscription, std::vector<int>{-1});
  // A truncated K-line payload is refused with an error.
  EXPECT_NE(service_.Handle(session_, std::vector<uint8_t>{0x11, 0x09, 1, 0, 0xFF}, replies), "");
}

TEST_F(KLineRequests, HistoryDayTrend) {
  const Market& m = service_.market();
  const int stock = m.categories(kShanghaiMarket)[1].start;
  const Security& s = m.security(stock);
  const std::vector<Bar> all =
      service_.kline().history().Bars(service_.market(), stock, kPeriodDay);
  // The day fourth from the end; its previous close is the close of the bar before it.
  const Bar& day = all[all.size() - 4];
  std::vector<Payload> replies;
  service_.Handle(
      session_,
      protocol::BuildHistoryDayRequest({21, SecurityCode::Make(s.type, s.code_text()), day.date}),
      replies);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(session_.subscription, std::vector<int>{stock});
  EXPECT_EQ(session_.subscription_sequence, 21);
  const auto trend = protocol::HistoryDayTrend::Parse(replies[0]);
  ASSERT_TRUE(trend.has_value());
  EXPECT_EQ(trend->date, day.date);
  EXPECT_EQ(trend->previous_close, all[all.size() - 5].close);
  // 241 points, one for each minute index 0 through 240.
  ASSERT_EQ(trend->points.size(), 241u);
  EXPECT_EQ(trend->points.front().price, day.open);
  EXPECT_EQ(trend->points.back().price, day.close);
  // The trend's cumulative volume is in shares, so the day's hands are multiplied by volume_unit;
  // the loop below checks that it never decreases.
  EXPECT_EQ(trend->points.back().volume, day.volume * s.volume_unit);
  int32_t high = 0;
  for (size_t k = 0; k < trend->points.size(); ++k) {
    high = std::max(high, trend->points[k].price);
    if (k > 0) {
      ASSERT_GE(trend->points[k].volume, trend->points[k - 1].volume);
    }
  }
  EXPECT_EQ(high, day.high);

  // A day outside the history: the date, no points.
  replies.clear();
  // 20240316 falls after the trading date, so it is outside the history.
  service_.Handle(
      session_,
      protocol::BuildHistoryDayRequest({22, SecurityCode::Make(s.type, s.code_text()), 20240316}),
      replies);
  EXPECT_TRUE(protocol::HistoryDayTrend::Parse(replies.at(0))->points.empty());
}

TEST(HistoryExport, TheCsvIsWhatTheCalculatorReads) {
  StationService service(Options(), AccountBook::Guest());
  service.AdvanceTo(kAt1100);
  // Five-minute, daily and monthly bars; the code is given in lowercase.
  for (int period : {1, kPeriodDay, kPeriodMonth}) {
    std::string error;
    const std::string csv = ExportHistory(service, "sh600000", period, error);
    ASSERT_EQ(error, "");
    const auto read = analysis::calc::ReadBars(csv, analysis::calc::BarUnits::kRaw, 1000);
    ASSERT_EQ(read.error, "");
    // Lookup ignores the case of the prefix, so "SH600000" finds the same security as the exported
    // "sh600000".
    const int i = FindExportCode(service.market(), "SH600000");
    const std::vector<Bar> bars = service.kline().history().Bars(service.market(), i, period);
    ASSERT_EQ(read.bars.size(), bars.size());
    for (size_t k = 0; k < bars.size(); ++k) {
      const analysis::KLineRecord& r = read.bars[k];
      ASSERT_EQ((Bar{r.date, r.open, r.high, r.low, r.close, r.volume, r.amount}), bars[k]);
    }
  }
  // 000001 is an index in Shanghai and a stock in Shenzhen.
  const Market& m = service.market();
  // A bare 000001 resolves to the Shanghai index, while sz000001 gives the Shenzhen stock. An
  // unknown prefix, or only five digits, gives -1.
  EXPECT_TRUE(m.security(FindExportCode(m, "000001")).is_index());
  EXPECT_FALSE(m.security(FindExportCode(m, "sz000001")).is_index());
  EXPECT_EQ(FindExportCode(m, "XX000001"), -1);
  EXPECT_EQ(FindExportCode(m, "12345"), -1);
  std::string error;
  // An unknown code returns an empty CSV and sets error.
  EXPECT_EQ(ExportHistory(service, "999999", kPeriodDay, error), "");
  EXPECT_NE(error, "");
}

// Runs a shell command through popen and collects its standard output. A non-zero exit status
// fails the test, but the output is still returned; if the pipe cannot be opened, the result is
// empty.
std::string RunShell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

TEST(HistoryExport, TheProgramWritesWhatTheStationServesAndTheCalculatorTakesIt) {
  const std::string station = std::string(YILAN_BIN_DIR) + "/yilan-station";
  const std::string options = " --seed 11 --date 20240315 --clock 15:10 --shares 60";
  // These options match the command-line flags: seed 11, the same date, 15:10 (54600 seconds) and
  // 60 shares, so both sides simulate the same day.
  StationOptions o;
  o.seed = 11;
  o.trading_date = 20240315;
  o.clock_seconds = 15 * 3600 + 600;
  o.a_shares = 60;
  StationService service(o, AccountBook::Guest());
  service.AdvanceTo(o.clock_seconds);
  for (const int period : {2, kPeriodDay, kPeriodWeek}) {
    SCOPED_TRACE(period);
    const std::string csv = RunShell(station + " --export-history SZ000001 --period " +
                                     std::to_string(period) + options);
    std::string error;
    // The program's output must equal the in-process export byte for byte.
    EXPECT_EQ(csv, ExportHistory(service, "SZ000001", period, error));
    // Today's bar closes at the close of the simulated day.
    const int i = FindExportCode(service.market(), "SZ000001");
    // Looks for the newline before the final one (starting at size - 2 skips the trailing newline)
    // to cut out the last line.
    const std::string last_line = csv.substr(csv.rfind('\n', csv.size() - 2) + 1);
    // The last price, surrounded by commas, must appear in that line as one of its fields.
    EXPECT_NE(last_line.find("," + std::to_string(service.market().security(i).quote.last) + ","),
              std::string::npos)
        << last_line;
  }
  // The exported CSV is piped into the calculator, whose MACD output must name the lines DIF and
  // MACD.
  const std::string json = RunShell(station + " --export-history SZ000001" + options + " | " +
                                    YILAN_BIN_DIR + "/yilan-calc MACD --raw");
  EXPECT_NE(json.find("\"line_names\": \"DIF;MACD\""), std::string::npos) << json.substr(0, 200);
  // Exporting an unknown code makes the program exit with status 2; its error output is discarded.
  EXPECT_EQ(RunShell(station + " --export-history 999999" + options + " 2>/dev/null; echo $?"),
            "2\n");
}

}  // namespace
}  // namespace yilan::station

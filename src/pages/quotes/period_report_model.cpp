/*
 * Holds the K-line bars of one security and period and derives each report cell from them. Reset
 * fixes the period, divisor and decimals and drops the bars. SetBars then loads a history and
 * patches its non-positive values. ApplyUpdate folds pushed quotes into the last bar or opens a
 * new one: SameBar decides whether the update's time falls in the last bar's interval, day, week
 * or month, and remembered_volume_ turns cumulative volumes into increments. Cell only reads the
 * stored bars and colours a row by its close against the previous close.
 */
#include "pages/quotes/period_report_model.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/gbk_codec.h"
#include "pages/framework/format_quote_number.h"

namespace yilan::pages {
namespace {

// Given as a cell colour, it makes the table colour the text by its trend marker.
constexpr int kColorByTrend = -1;  // the table's kColorByMarker
constexpr int kTimeColor = 7;
constexpr int kVolumeColor = 2;

// Codes 1 to 4 are minute bars of the returned length; every other code gives 0, which means day,
// week or month bars.
int MinutesOfPeriod(int period) {
  switch (period) {
    case 1:
      return 5;
    case 2:
      return 15;
    case 3:
      return 30;
    case 4:
      return 60;
    default:
      return 0;
  }
}

// Clamps to 0..INT32_MAX, so negative sums become 0.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// Days since 1970-01-01 in the Gregorian calendar, counting from March so the leap day ends the
// year: DaysOf(1970, 1, 1) = 0 and DaysOf(1970, 1, 5) = 4.
int64_t DaysOf(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// Weeks start on Monday; 1970-01-01 was a Thursday.
int64_t WeekOf(uint32_t date) {
  // date is yyyymmdd. Adding 3 puts Thursday 1970-01-01 at day 3 of week 0, so Monday 1970-01-05,
  // day 4, opens week 1: (4 + 3) / 7 = 1.
  return (DaysOf(static_cast<int>(date / 10000), static_cast<int>(date / 100 % 100),
                 static_cast<int>(date % 100)) +
          3) /
         7;
}

}  // namespace

std::string PeriodReportTitle(int period) {
  static constexpr const char* kTitles[] = {"5分钟线报表",  "15分钟线报表", "30分钟线报表",
                                            "60分钟线报表", "日线报表",     "周线报表",
                                            "月线报表"};
  // Codes outside 1..7 give an empty title. The titles are converted to GBK.
  if (period < 1 || period > 7) return {};
  return base::Utf8ToGbk(kTitles[period - 1]);
}

void PeriodReportModel::Reset(int period, int32_t price_divisor, int decimals) {
  period_ = period;
  divisor_ = price_divisor;
  decimals_ = decimals;
  bars_.clear();
  // -1 tells ApplyUpdate that no update has been seen, so the first cumulative volume is not read
  // as an increment.
  remembered_volume_ = -1;
}

void PeriodReportModel::SetBars(std::span<const protocol::KLineBar> bars) {
  bars_.assign(bars.begin(), bars.end());
  for (size_t i = 0; i < bars_.size(); ++i) {
    protocol::KLineBar& b = bars_[i];
    // Each fill reads the bar before, which is already patched, so a run of missing opens takes
    // the last good close. The first bar's open stays as given. High falls back to open, low to
    // high and close to open.
    if (b.open <= 0 && i > 0) b.open = bars_[i - 1].close;
    if (b.high <= 0) b.high = b.open;
    if (b.low <= 0) b.low = b.high;
    if (b.close <= 0) b.close = b.open;
    if (b.volume < 0) b.volume = 0;
  }
}

PeriodReportCell PeriodReportModel::Cell(int column, int bar) const {
  const auto i = static_cast<size_t>(bar);
  const protocol::KLineBar& b = bars_[i];
  // The first bar compares with its own close, so it shows no change.
  const int32_t previous = i > 0 ? bars_[i - 1].close : b.close;
  // The row's colour: every price rises against 0 and falls against a reference above the high.
  auto price = [&](int32_t v) {
    // An unchanged close leaves each price equal to its reference, so it carries no trend.
    int32_t reference = v;
    if (b.close > previous) {
      reference = 0;
    } else if (b.close < previous) {
      reference = Saturate(int64_t{b.high} + 1000);
    }
    return PeriodReportCell{FormatQuoteNumber(v, reference, divisor_, decimals_), kColorByTrend};
  };
  auto average = [&](auto field) {
    // Averages the five bars ending at this one; the first four bars show their own value. Closes
    // 10, 11, 12, 13 and 14 give 60 / 5 = 12.
    if (i < 4) return static_cast<int64_t>(field(b));
    int64_t sum = 0;
    for (size_t k = i - 4; k <= i; ++k) sum += field(bars_[k]);
    return sum / 5;
  };
  switch (column) {
    case 0: {
      char text[16];
      // The stamp prints as a raw integer: yyyymmdd for daily bars, mmddhhmm for minute bars.
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(b.date));
      return {text, kTimeColor};
    }
    case 1: {
      const int64_t change = int64_t{b.close} - previous;
      // The change is clamped into int32 before formatting.
      const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(
          change, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
      return {FormatQuoteNumber(clamped, 0, divisor_, decimals_), kColorByTrend};
    }
    case 2:
      return price(b.open);
    case 3:
      return price(b.high);
    case 4:
      return price(b.low);
    case 5:
      return price(b.close);
    case 6:
      return {FormatQuoteNumber(b.volume, 0, 1, 0), kVolumeColor};
    case 7: {
      const auto v = average([](const protocol::KLineBar& x) { return int64_t{x.close}; });
      return {FormatQuoteNumber(static_cast<int32_t>(v), 0, divisor_, decimals_), kVolumeColor};
    }
    case 8: {
      const auto v = average([](const protocol::KLineBar& x) { return int64_t{x.volume}; });
      return {FormatQuoteNumber(static_cast<int32_t>(v), 0, 1, 0), kVolumeColor};
    }
    default:
      return {};
  }
}

bool PeriodReportModel::SameBar(int32_t bar_date, uint32_t date, int clock,
                                const protocol::CodeTable& table,
                                protocol::SecurityType type) const {
  const int g = MinutesOfPeriod(period_);
  if (g > 0) {
    // Minute bars carry month, day, hour and minute; the slot of a time is the g-minute interval
    // of the trading day that holds it (an interval ends on its last minute).
    const auto stamp = static_cast<uint32_t>(bar_date);
    // date % 10000 is the trading date's mmdd, compared with the stamp's leading mmdd.
    if (stamp / 10000 != date % 10000) return false;
    auto slot = [&](int clock_minutes) {
      // Indexes below 1 count as 1, so with g = 5, indexes 1 to 5 fall in slot 0 and index 6 in
      // slot 1.
      const int index = std::max(1, table.MinuteIndexOf(type, clock_minutes));
      return (index - 1) / g;
    };
    // mmddhhmm becomes hh * 60 + mm clock minutes.
    const int bar_clock = static_cast<int>(stamp / 100 % 100 * 60 + stamp % 100);
    return slot(bar_clock) == slot(clock);
  }
  const auto day = static_cast<uint32_t>(bar_date);
  switch (period_) {
    case 6:
      return WeekOf(day) == WeekOf(date);
    case 7:
      // Month bars compare yyyymm.
      return day / 100 == date / 100;
    default:
      return day == date;
  }
}

int PeriodReportModel::ApplyUpdate(const protocol::QuoteUpdate& update,
                                   const protocol::CodeTable& table, protocol::SecurityType type) {
  // Updates at positions other than 0 change nothing and leave remembered_volume_ alone.
  if (update.position != 0) return -1;
  const protocol::MarketInfo* market = table.ValidMarket(type);
  const int32_t last = update.quote.last;
  const int64_t volume = update.quote.volume;
  if (market == nullptr || last <= 0) return -1;
  // Index volumes count as they are. Other volumes are divided by the quote's unit, or by 100 when
  // the unit is not positive.
  const int unit =
      protocol::IsIndex(type) ? 1 : (update.quote.volume_unit > 0 ? update.quote.volume_unit : 100);
  const uint32_t date = market->date;
  const int clock = table.ClockMinutesOf(type, update.minute);
  // Minute bars stamp mmdd * 10000 + hhmm; clock 570 adds 9 * 100 + 30 = 930. Other periods stamp
  // the date.
  const int32_t stamp =
      MinutesOfPeriod(period_) > 0
          ? static_cast<int32_t>(date % 10000 * 10000 +
                                 static_cast<uint32_t>(clock / 60 * 100 + clock % 60))
          : static_cast<int32_t>(date);
  // A cumulative volume going backwards restarted: what it holds is new.
  const int64_t added = remembered_volume_ < 0         ? -1
                        : volume >= remembered_volume_ ? volume - remembered_volume_
                                                       : volume;
  int changed = -1;
  // An update inside the last bar restamps it, moves the close, widens high and low and adds the
  // new volume.
  if (!bars_.empty() && SameBar(bars_.back().date, date, clock, table, type)) {
    protocol::KLineBar& b = bars_.back();
    b.date = stamp;
    b.close = last;
    b.high = std::max(b.high, last);
    b.low = std::min(b.low, last);
    // The increment is divided by unit with the remainder dropped: 250 at unit 100 adds 2.
    if (added > 0) b.volume = Saturate(int64_t{b.volume} + added / unit);
    changed = size() - 1;
  } else {
    protocol::KLineBar b;
    b.date = stamp;
    b.open = b.high = b.low = b.close = last;
    // With no earlier update, the whole cumulative volume goes into the new bar.
    b.volume = Saturate((added < 0 ? volume : added) / unit);
    bars_.push_back(b);
    changed = size() - 1;
  }
  // Both branches store the volume, so the next update measures its increment from here.
  remembered_volume_ = volume;
  return changed;
}

}  // namespace yilan::pages

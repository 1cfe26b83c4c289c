#include "analysis/kline_series.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace yilan::analysis {
namespace {

constexpr int64_t kYearScale = 100000000;  // month, day, hour, minute below it
constexpr int32_t kAmountNotSent = 0x140000;

bool IsMinuteForm(int32_t value) {
  return value >= 0 && value < kYearScale && value / 10000 <= 1899;
}

// The sort key of a date field, without the year for a date that has none (month, day, hour,
// minute); -1 when the date does not decode or its year is not above 1900. The same rules as
// DecodeKLineDate, in integer steps: this runs once for every bar of a reply.
int64_t KeyWithoutYear(int32_t value) {
  if (value < 0) return -1;
  int year = 0;
  int32_t rest = value;  // month, day, hour, minute
  if (value >= kYearScale) {
    year = value / kYearScale + 1990;
    rest = value % kYearScale;
  } else if (value / 10000 > 1899) {
    year = value / 10000;
    const int month = value / 100 % 100;
    const int day = value % 100;
    if (year <= 1900 || month < 1 || month > 12 || day < 1 || day > 31) return -1;
    return int64_t{value} * 10000;
  }
  const int month = rest / 1000000;
  const int day = rest / 10000 % 100;
  const int hour = rest / 100 % 100;
  const int minute = rest % 100;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 60) return -1;
  return int64_t{year} * kYearScale + rest;
}

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Turnover in the unit of the amounts: price (1/1000 yuan) x hands x 0.0001, truncated.
int64_t AmountOf(double price, int64_t hands) {
  const double v = price * static_cast<double>(hands) * 0.0001;
  if (!(v < 9.0e18 && v > -9.0e18)) return v > 0 ? std::numeric_limits<int64_t>::max() : 0;
  return static_cast<int64_t>(v);
}

int64_t DaysOf(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int WeekdayOfDays(int64_t days) {
  return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 0 Sunday; 1970-01-01 was a Thursday
}

}  // namespace

int KLinePeriodMinutes(int period) {
  switch (period) {
    case kKLine5Minutes:
      return 5;
    case kKLine15Minutes:
      return 15;
    case kKLine30Minutes:
      return 30;
    case kKLine60Minutes:
      return 60;
    default:
      return 0;
  }
}

KLinePeriodInfo KLinePeriodOf(int period) {
  static constexpr const char* kNames[] = {
      "5\xB7\xD6\xD6\xD3",  "15\xB7\xD6\xD6\xD3", "30\xB7\xD6\xD6\xD3",  // 5分钟 15分钟 30分钟
      "60\xB7\xD6\xD6\xD3", "\xC8\xD5\xCF\xDF",   "\xD6\xDC\xCF\xDF",    // 60分钟 日线 周线
      "\xD4\xC2\xCF\xDF"};                                               // 月线
  static constexpr uint16_t kBases[] = {0x0930, 0x0940, 0x0950, 0x0960, 0, 0x0980, 0x0990};
  KLinePeriodInfo info;
  const bool known = period >= 1 && period <= 7;
  if (known) info.name = kNames[period - 1];
  if (period == kKLineDay) {
    info.plain = 0x0911;
    info.continuing = 0x0912;
    info.opening = 0x0920;
  } else {
    const uint16_t base = known ? kBases[period - 1] : 0x0900;
    info.plain = base | 1;
    info.continuing = base | 2;
    info.opening = base | 3;
  }
  // Codes outside the table keep the divisor of a day rather than none at all.
  info.volume_divisor = period == kKLineWeek || period == kKLineMonth ? 10 : 1;
  return info;
}

int16_t KLineRequestCount(int bars) {
  return static_cast<int16_t>(-std::clamp(bars, 0, 32767));
}

int64_t KLineDate::SortKey() const {
  return ((int64_t{year} * 100 + month) * 100 + day) * 10000 + hour * 100 + minute;
}

KLineDate DecodeKLineDate(int64_t value, int current_year) {
  KLineDate d;
  if (value < 0) return d;
  if (value >= kYearScale) {
    d.year = static_cast<int>(value / kYearScale + 1990);
    value %= kYearScale;
    d.month = static_cast<int>(value / 1000000);
    d.day = static_cast<int>(value / 10000 % 100);
    d.hour = static_cast<int>(value / 100 % 100);
    d.minute = static_cast<int>(value % 100);
  } else if (value / 10000 > 1899) {
    d.year = static_cast<int>(value / 10000);
    d.month = static_cast<int>(value / 100 % 100);
    d.day = static_cast<int>(value % 100);
  } else {
    d.year = current_year;
    d.month = static_cast<int>(value / 1000000);
    d.day = static_cast<int>(value / 10000 % 100);
    d.hour = static_cast<int>(value / 100 % 100);
    d.minute = static_cast<int>(value % 100);
  }
  d.valid = d.day >= 1 && d.day <= 31 && d.month >= 1 && d.month <= 12 && d.hour >= 0 &&
            d.hour <= 24 && d.minute >= 0 && d.minute <= 60;
  return d;
}

KLineDate DateOfSortKey(int64_t key) {
  KLineDate d;
  d.minute = static_cast<int>(key % 100);
  d.hour = static_cast<int>(key / 100 % 100);
  d.day = static_cast<int>(key / 10000 % 100);
  d.month = static_cast<int>(key / 1000000 % 100);
  d.year = static_cast<int>(key / kYearScale);
  d.valid = true;
  return d;
}

int BodyWidthOf(int pitch) {
  static constexpr std::array<int, 5> kWidths = {1, 2, 3, 5, 7};
  for (size_t i = 0; i < kWidths.size(); ++i) {
    if (kWidths[i] >= pitch) return kWidths[i == 0 ? 0 : i - 1];
  }
  return kWidths.back();
}

int ZoomIndexAfter(int index, int step) {
  if (index < 0) return kDefaultZoomIndex;
  return std::clamp(index + step, 0, static_cast<int>(kBarPitch.size()) - 1);
}

int MarketClock::MinuteIndexOf(int m) const {
  if (m <= morning_open) return 0;
  if (m <= morning_close) return m - morning_open;
  const int morning = morning_close - morning_open;
  if (m <= afternoon_open) return morning;
  if (m <= afternoon_close) return morning + (m - afternoon_open);
  return morning + (afternoon_close - afternoon_open);
}

int MarketClock::ClockMinutesOf(int minute_index) const {
  int m = morning_open + minute_index;
  if (m > morning_close) m = afternoon_open + (m - morning_close);
  return std::min(m, afternoon_close);
}

void KLineSeries::Reset(int period, int32_t previous_close) {
  period_ = period;
  previous_close_ = previous_close;
  records_.clear();
  keys_.clear();
  cursor_ = -1;
  cursor_shown_ = false;
  last_cumulative_volume_ = 0;
  last_reply_count_ = 0;
}

void KLineSeries::SetCursor(int bar, bool shown) {
  cursor_ = records_.empty() ? -1 : std::clamp(bar, -1, size() - 1);
  cursor_shown_ = shown && cursor_ >= 0;
}

int KLineSeries::Accept(std::span<const KLineRecord> bars, bool has_amounts,
                        const MarketClock& clock) {
  // 1. Records whose date does not decode are dropped; each kept one gets its sort key, which
  // for a date without a year still lacks the year (added below).
  std::vector<KLineRecord> kept;
  std::vector<int64_t> keys;
  kept.reserve(bars.size());
  keys.reserve(bars.size());
  for (const KLineRecord& r : bars) {
    const int64_t key = KeyWithoutYear(r.date);
    if (key < 0) continue;
    kept.push_back(r);
    keys.push_back(key);
  }
  if (kept.empty()) return 0;
  const size_t n = kept.size();

  // 2. Dates without a year are stamped walking from the newest bar back, one year earlier at
  // each step back over New Year.
  int year = clock.Year();
  const int64_t newest = kept.back().date;
  if (IsMinuteForm(newest) && clock.Month() < newest / 1000000) --year;
  for (size_t i = n; i-- > 0;) {
    const int32_t v = kept[i].date;
    if (!IsMinuteForm(v)) continue;
    keys[i] += int64_t{year} * kYearScale;
    if (i > 0 && IsMinuteForm(kept[i - 1].date) && v < kept[i - 1].date) {
      year = std::max(1990, year - 1);
    }
  }

  // 3. Fill-ins.
  int32_t previous = previous_close_;
  for (KLineRecord& r : kept) {
    if (r.open <= 0) r.open = previous;
    if (r.high <= 0) r.high = r.open;
    if (r.low <= 0) r.low = r.high;
    if (r.close <= 0) r.close = r.open;
    if (r.volume < 0) r.volume = 0;
    if (!has_amounts) r.amount = 0;
    if (r.amount <= 0 || r.amount == kAmountNotSent) {
      const int64_t average = (int64_t{r.open} + r.high + r.low + r.close) / 4;
      r.amount = Saturate(AmountOf(static_cast<double>(average), r.volume));
    }
    previous = r.close;
  }

  // A block out of order is put in order first, so the merge below sees one date range.
  if (!std::is_sorted(keys.begin(), keys.end())) {
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<KLineRecord> r2(n);
    std::vector<int64_t> k2(n);
    for (size_t i = 0; i < n; ++i) {
      r2[i] = kept[order[i]];
      k2[i] = keys[order[i]];
    }
    kept.swap(r2);
    keys.swap(k2);
  }

  // 4. Merge: the held bars before the block, the block, the held bars after it.
  const int64_t first = keys.front();
  const int64_t last = keys.back();
  const auto before =
      static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), first) - keys_.begin());
  const auto after =
      static_cast<size_t>(std::upper_bound(keys_.begin(), keys_.end(), last) - keys_.begin());
  const int64_t cursor_key =
      cursor_shown_ && cursor_ >= 0 ? keys_[static_cast<size_t>(cursor_)] : -1;
  const int old_size = size();
  if (records_.empty()) {
    records_.swap(kept);
    keys_.swap(keys);
  } else if (after - before == n) {
    // As many bars as they replace: the arrays keep their length and place.
    std::copy(kept.begin(), kept.end(), records_.begin() + static_cast<long>(before));
    std::copy(keys.begin(), keys.end(), keys_.begin() + static_cast<long>(before));
  } else {
    const auto from = static_cast<long>(before);
    const auto to = static_cast<long>(after);
    records_.erase(records_.begin() + from, records_.begin() + to);
    records_.insert(records_.begin() + from, kept.begin(), kept.end());
    keys_.erase(keys_.begin() + from, keys_.begin() + to);
    keys_.insert(keys_.begin() + from, keys.begin(), keys.end());
  }

  // 5. A shown cursor stays on its bar (or moves by the bars added when its bar was replaced);
  // a hidden one goes to the newest bar.
  if (cursor_key >= 0) {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), cursor_key);
    cursor_ = it != keys_.end() && *it == cursor_key
                  ? static_cast<int>(it - keys_.begin())
                  : std::clamp(cursor_ + size() - old_size, 0, size() - 1);
  } else {
    cursor_ = size() - 1;
    cursor_shown_ = false;
  }
  last_reply_count_ = static_cast<int>(n);
  return last_reply_count_;
}

int KLineSeries::TakeLastReplyCount() {
  const int n = last_reply_count_;
  last_reply_count_ = 0;
  return n;
}

bool KLineSeries::SameBar(const KLineDate& last, int32_t push_date, int minute_index,
                          const MarketClock& clock) const {
  const int y = push_date / 10000;
  const int m = push_date / 100 % 100;
  const int d = push_date % 100;
  const bool same_day = last.year == y && last.month == m && last.day == d;
  const int g = KLinePeriodMinutes(period_);
  if (g > 0) {
    if (!same_day) return false;
    int index = clock.MinuteIndexOf(last.hour * 60 + last.minute);
    if (index == 0) index = 1;
    return (index + g - 1) / g * g >= minute_index;
  }
  if (period_ == kKLineWeek) {
    const int64_t last_days = DaysOf(last.year, last.month, last.day);
    const int64_t days = DaysOf(y, m, d);
    return days < last_days + 7 && WeekdayOfDays(days) >= WeekdayOfDays(last_days);
  }
  if (period_ == kKLineMonth) return last.year == y && last.month == m;
  return same_day;
}

int KLineSeries::ApplyPush(const KLinePush& push, const MarketClock& clock) {
  if (last_cumulative_volume_ == 0 || records_.empty() || push.price <= 0) {
    // Without a starting volume, bars or a trade, the push only tells the day's volume so far.
    last_cumulative_volume_ = push.cumulative_volume;
    return -1;
  }
  const int push_clock = clock.ClockMinutesOf(push.minute_index);
  const int lot = push.lot_size > 0 ? push.lot_size : 1;
  // A cumulative volume going backwards is a counter that restarted: what it holds is new.
  const int64_t increase = push.cumulative_volume >= last_cumulative_volume_
                               ? int64_t{push.cumulative_volume} - last_cumulative_volume_
                               : std::max<int32_t>(push.cumulative_volume, 0);
  const int64_t hands = increase / lot;
  const int g = KLinePeriodMinutes(period_);
  KLineDate stamp{clock.Year(), clock.Month(), clock.date % 100, 0, 0, true};
  int32_t wire_date = clock.date;
  if (g > 0) {
    stamp.hour = push_clock / 60;
    stamp.minute = push_clock % 60;
    wire_date = ((stamp.month * 100 + stamp.day) * 100 + stamp.hour) * 100 + stamp.minute;
  }
  const KLineDate last = DateOfSortKey(keys_.back());
  int changed = size() - 1;
  if (SameBar(last, clock.date, push.minute_index, clock)) {
    KLineRecord& r = records_.back();
    r.close = push.price;
    r.high = std::max(r.high, push.price);
    r.low = std::min(r.low, push.price);
    r.volume = Saturate(int64_t{r.volume} + hands);
    r.amount = Saturate(int64_t{r.amount} + AmountOf(push.price, hands));
    r.date = wire_date;
    keys_.back() = stamp.SortKey();
  } else if (stamp.SortKey() < keys_.back()) {
    // A push from before the newest bar (a history that runs past the market's date) opens
    // nothing: the bars stay in date order.
    last_cumulative_volume_ = push.cumulative_volume;
    return -1;
  } else {
    KLineRecord r;
    r.date = wire_date;
    r.open = r.high = r.low = r.close = push.price;
    r.volume = Saturate(hands);
    r.amount = Saturate(AmountOf(push.price, hands));
    records_.push_back(r);
    keys_.push_back(stamp.SortKey());
    changed = size() - 1;
  }
  last_cumulative_volume_ = push.cumulative_volume;
  return changed;
}

}  // namespace yilan::analysis

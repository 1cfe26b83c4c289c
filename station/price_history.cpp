/*
 * Produces a deterministic past for every security: daily bars generated backwards from the
 * record's previous close, weekly and monthly bars merged from them, and minute bars taken from an
 * intraday path drawn for each recent day. Every draw comes from StepRandom seeded with the seed,
 * a salt and the security, so a history dropped from the cache is rebuilt with the same bars. Bars
 * starts from the cached history and adds today's bar or minute bars, taken from the live quote
 * and the market's MinuteHistory, to a copy, so the cache holds only days before the trading date.
 * The free calendar functions work on YYYYMMDD integers.
 */
#include "station/price_history.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "station/step_random.h"

namespace yilan::station {
namespace {

// Separate salts for the daily history, the intraday paths and the listing date, each passed to
// StepRandom together with the seed and the security.
constexpr uint64_t kHistorySalt = 0x4157'0003;
constexpr uint64_t kPathSalt = 0x9A7E'0004;
constexpr uint64_t kListingSalt = 0x11A7'0005;
// The first trading day of each exchange; nothing is listed earlier.
constexpr uint32_t kShanghaiOpening = 19901219;
constexpr uint32_t kShenzhenOpening = 19910403;
// Hands a day for an index, whose record carries no reference volume.
constexpr int64_t kIndexDailyHands = 12'000'000;

// Clamps into [0, INT32_MAX]: a negative value becomes 0, and a larger sum stops at the int32
// limit.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// Rounds to the nearest multiple of the tick: 10234.6 with tick 10 is 1023.46 ticks, which rounds
// to 1023 and gives 10230.
int32_t ToTick(double price, int32_t tick) {
  const double ticks = std::round(price / tick);
  return Saturate(static_cast<int64_t>(ticks) * tick);
}

// The default is no limit at all: anything from 0 up to the int32 maximum.
struct Limits {
  int32_t down = 0;
  int32_t up = std::numeric_limits<int32_t>::max();
};

// The daily price limits after a close of `previous`; indices have none.
Limits LimitsAfter(const Security& s, int32_t previous) {
  if (s.is_index()) return {s.tick, std::numeric_limits<int32_t>::max()};
  // Ten percent each way, rounded to the tick, with the lower limit never under one tick: after a
  // close of 10000 with tick 10 the range is 9000 to 11000.
  return {std::max(s.tick, ToTick(previous * 0.9, s.tick)), ToTick(previous * 1.1, s.tick)};
}

// The position of a minute period in cache.minutes, counted from the 5-minute period.
int MinutePeriodSlot(int period) {
  return period - kPeriod5Minutes;
}

// Minute bars carry month, day, hour and minute.
int32_t MinuteStamp(uint32_t date, int clock_minutes) {
  // MMDD times 10000 plus HHMM: clock minute 570 adds 930, so the bar reads as month, day and
  // 09:30.
  return static_cast<int32_t>(date % 10000 * 10000 +
                              static_cast<uint32_t>(clock_minutes / 60 * 100) +
                              static_cast<uint32_t>(clock_minutes % 60));
}

// Keeps the open of `into`, takes the later bar's date and close, widens the high and the low, and
// adds volume and amount with saturation.
Bar Merge(const Bar& into, const Bar& next) {
  Bar b = into;
  b.date = next.date;
  b.high = std::max(b.high, next.high);
  b.low = std::min(b.low, next.low);
  b.close = next.close;
  b.volume = Saturate(int64_t{b.volume} + next.volume);
  b.amount = Saturate(int64_t{b.amount} + next.amount);
  return b;
}

// Day 3, a Sunday, falls in week 0 and day 4, a Monday, in week 1, so every week runs Monday to
// Sunday.
int64_t WeekOf(uint32_t date) {
  return (DaysOfDate(date) + 3) / 7;  // weeks start on Monday; 1970-01-01 was a Thursday
}

// Appends `day` to period bars whose last bar it may extend.
void Aggregate(std::vector<Bar>& bars, const Bar& day, int period) {
  if (!bars.empty()) {
    const uint32_t last = static_cast<uint32_t>(bars.back().date);
    const uint32_t d = static_cast<uint32_t>(day.date);
    // Two bars merge when they share the week, or, for any other period, the YYYYMM part, so days
    // must arrive in date order.
    const bool same = period == kPeriodWeek ? WeekOf(last) == WeekOf(d) : last / 100 == d / 100;
    if (same) {
      bars.back() = Merge(bars.back(), day);
      return;
    }
  }
  bars.push_back(day);
}

// Only fixed month-day holidays are known, the same every year: New Year's Day, May 1 to 3 and
// October 1 to 7.
bool IsHoliday(uint32_t date) {
  const uint32_t md = date % 10000;
  return md == 101 || (md >= 501 && md <= 503) || (md >= 1001 && md <= 1007);
}

}  // namespace

int64_t DaysOfDate(uint32_t date) {
  // Days from civil (proleptic Gregorian).
  int64_t y = date / 10000;
  const int64_t m = date / 100 % 100;
  const int64_t d = date % 100;
  // Years are counted from March so that the leap day falls at the end; January and February
  // belong to the year before.
  y -= m <= 2;
  // An era is a 400-year cycle of 146097 days; subtracting 399 makes the division round down for
  // negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The offset 719468 makes the result count days from 1970-01-01, which WeekOf and WeekdayOf rely
  // on.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysOfDate, back to YYYYMMDD, using the same March-based years and 400-year eras.
uint32_t DateOfDays(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  return static_cast<uint32_t>(y * 10000 + m * 100 + d);
}

int WeekdayOf(uint32_t date) {
  const int64_t days = DaysOfDate(date);
  // 0 is Sunday and 6 is Saturday: day 0 is a Thursday, hence the +4, and the +7 keeps a negative
  // day count from giving a negative remainder.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

uint32_t AddDays(uint32_t date, int days) {
  return DateOfDays(DaysOfDate(date) + days);
}

// Any weekday that is not one of the fixed holidays.
bool IsTradingDay(uint32_t date) {
  const int w = WeekdayOf(date);
  return w != 0 && w != 6 && !IsHoliday(date);
}

// Both searches move at least one day, so the given date is never returned even when it is a
// trading day.
uint32_t PreviousTradingDay(uint32_t date) {
  do {
    date = AddDays(date, -1);
  } while (!IsTradingDay(date));
  return date;
}

uint32_t NextTradingDay(uint32_t date) {
  do {
    date = AddDays(date, 1);
  } while (!IsTradingDay(date));
  return date;
}

// Minutes per bar for the four minute periods; any other period gives 0, which Bars takes as a
// day, week or month request.
int PeriodMinutes(int period) {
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

int PeriodOfRequestType(uint16_t type) {
  if (type == protocol::request_type::kDailyKLineFirst) return kPeriodDay;
  // Otherwise bits 4 to 7 of the type choose the period: 0x30 gives period 1 (5 minutes), 0x80 the
  // week, and unknown values give 0.
  switch ((type >> 4) & 0x0F) {
    case 3:
      return 1;
    case 4:
      return 2;
    case 5:
      return 3;
    case 6:
      return 4;
    case 1:
      return kPeriodDay;
    case 8:
      return kPeriodWeek;
    case 9:
      return kPeriodMonth;
    default:
      return 0;
  }
}

int ClockMinutesOfIndex(int minute_index) {
  const int morning = (kMorningClose - kMorningOpen) / 60;
  // Indices 0..120 are 09:30..11:30 and 121..240 are 13:01..15:00: index 120 is clock minute 690,
  // index 121 is 781, and index 240 is 900.
  if (minute_index <= morning) return kMorningOpen / 60 + minute_index;
  return kAfternoonOpen / 60 + (minute_index - morning);
}

int32_t EstimatedAmount(const Security& security, int64_t price_sum_of_four, int64_t hands) {
  // An index's level is no price: its hands are taken at a typical 10 yuan a share.
  if (security.is_index()) return Saturate(hands);
  // Prices in 1/1000 yuan, hands of `unit` shares: 1000 yuan.
  const int64_t unit = security.volume_unit;
  // The average of the four prices, in yuan per share, times the shares traded, then expressed in
  // thousands: a four-price sum of 40000 (10 yuan) with 500 hands of 100 shares gives 500000 yuan,
  // stored as 500.
  const double yuan = static_cast<double>(price_sum_of_four) / 4.0 / 1000.0 *
                      static_cast<double>(hands) * static_cast<double>(unit);
  return Saturate(static_cast<int64_t>(yuan / 1000.0));
}

// A negative minute_history_days counts as zero, so BuildMinutes then builds no days.
PriceHistory::PriceHistory(uint64_t seed, uint32_t trading_date, int minute_history_days)
    : seed_(seed),
      trading_date_(trading_date),
      minute_history_days_(std::max(0, minute_history_days)) {}

uint32_t PriceHistory::ListingDate(const Market& market, int security) const {
  const Security& s = market.security(security);
  const uint32_t opening = (s.type & 0xF0) == kShanghaiMarket ? kShanghaiOpening : kShenzhenOpening;
  uint32_t date = opening;
  // Indices are listed on their exchange's first trading day; every other security draws its own
  // date.
  if (!s.is_index()) {
    StepRandom r(seed_, kListingSalt, static_cast<uint64_t>(security));
    // Listed between one and twenty-five years before the trading date.
    const int days = 365 + static_cast<int>(r.Uniform() * 365 * 24);
    // Goes back from the trading date by 365 days plus up to 24 × 365 more, but never before the
    // exchange opened; a weekend or holiday then moves forward to the next trading day.
    date = std::max(opening, AddDays(trading_date_, -days));
  }
  if (!IsTradingDay(date)) date = NextTradingDay(date);
  return date;
}

// Each access stamps its entry with a rising counter; once capacity_ entries exist, a linear scan
// finds the smallest stamp and drops that entry before the new one is built.
PriceHistory::Cache& PriceHistory::CacheOf(const Market& market, int security) {
  auto found = cache_.find(security);
  if (found == cache_.end()) {
    // A client walking the whole market would otherwise keep every history: the least
    // recently asked one makes room, and is generated again, the same, if asked again.
    if (cache_.size() >= capacity_) {
      auto oldest = cache_.begin();
      for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->second.last_used < oldest->second.last_used) oldest = it;
      }
      cache_.erase(oldest);
    }
    // BuildDaily fills a new entry at once; its minute bars wait until a minute period is first
    // asked for.
    found = cache_.try_emplace(security).first;
    BuildDaily(market, security, found->second);
  }
  found->second.last_used = ++uses_;
  return found->second;
}

void PriceHistory::BuildDaily(const Market& market, int security, Cache& cache) const {
  const Security& s = market.security(security);
  const uint32_t listing = ListingDate(market, security);
  std::vector<uint32_t> days;
  // Collects every trading day from the listing date up to the day before the trading date, newest
  // first, then reverses them into date order; a listing on or after the trading date leaves no
  // days and an empty history.
  for (uint32_t d = PreviousTradingDay(trading_date_); d >= listing; d = PreviousTradingDay(d)) {
    days.push_back(d);
  }
  std::reverse(days.begin(), days.end());
  const size_t n = days.size();
  if (n == 0) return;
  std::vector<Bar>& bars = cache.daily;
  bars.resize(n);

  // Backwards from the last close: each step draws the day's change and finds the close before
  // it, within the limits that close allows. A slow pull towards today's level keeps decades of
  // history in a plausible range.
  StepRandom r(seed_, kHistorySalt, static_cast<uint64_t>(security));
  // Daily volatility is 1.4% for indices and 2.2% otherwise; the anchor is the log of today's
  // level, held at ten ticks or more, the same floor that every generated close keeps.
  const double sigma = s.is_index() ? 0.014 : 0.022;
  const double anchor = std::log(static_cast<double>(std::max(s.prev_close, s.tick * 10)));
  const int32_t floor_price = s.tick * 10;
  int32_t close = std::max(s.prev_close, floor_price);
  const int64_t unit = std::max<int64_t>(1, s.volume_unit);
  const double base_hands = s.is_index()
                                ? static_cast<double>(kIndexDailyHands)
                                : std::max<double>(1.0, static_cast<double>(s.reference) / unit);
  // Walks from the newest bar backwards: `close` holds bar k's close, and `previous`, the close of
  // the day before, becomes the close of the next iteration.
  for (size_t k = n; k-- > 0;) {
    Bar& b = bars[k];
    b.date = static_cast<int32_t>(days[k]);
    // Going back in time, a close above the anchor gives a positive pull, a larger change and so a
    // lower previous close, which draws the series back towards today's level.
    const double pull = 0.004 * (std::log(static_cast<double>(close)) - anchor);
    const double change = std::clamp(pull + r.Normal() * sigma, -0.095, 0.095);
    int32_t previous = std::max(floor_price, ToTick(close / (1.0 + change), s.tick));
    // Keep the day's close inside the limits of the close before it.
    for (int guard = 0; guard < 64; ++guard) {
      const Limits l = LimitsAfter(s, previous);
      if (close > l.up) {
        previous += s.tick;
      } else if (close < l.down && previous > floor_price) {
        previous -= s.tick;
      } else {
        break;
      }
    }
    const Limits l = LimitsAfter(s, previous);
    // The open stays within 0.8% noise of the previous close and inside that day's limits.
    const int32_t open =
        std::clamp(ToTick(previous * (1.0 + r.Normal() * 0.008), s.tick), l.down, l.up);
    const int32_t top = std::max(open, close);
    const int32_t bottom = std::min(open, close);
    b.open = open;
    b.close = close;
    // The high lies up to a noisy 1.2% above the higher of open and close and never below it; the
    // low lies likewise below the lower one, and never under one tick unless that price itself is.
    b.high = std::clamp(ToTick(top * (1.0 + std::abs(r.Normal()) * 0.012), s.tick), top,
                        std::max(top, l.up));
    b.low = std::clamp(ToTick(bottom * (1.0 - std::abs(r.Normal()) * 0.012), s.tick),
                       std::min(bottom, std::max(l.down, s.tick)), bottom);
    // Bigger moves make busier days: a 5% change scales the lognormal volume by 0.8 + 0.3 = 1.1,
    // and a flat day by 0.8.
    const double busy = std::exp(r.Normal() * 0.35 - 0.06) * (0.8 + 6.0 * std::abs(change));
    b.volume = Saturate(static_cast<int64_t>(base_hands * busy));
    close = previous;
  }
  // The last five days average the record's reference volume (shares a day), to the hand.
  if (!s.is_index() && s.reference > 0) {
    // With a reference of 1,000,000 shares a day, 100 shares a hand and five days, the target is
    // 50000 hands, split in proportion to the drawn volumes.
    const size_t recent = std::min<size_t>(5, n);
    const int64_t target = int64_t{s.reference} * static_cast<int64_t>(recent) / unit;
    int64_t sum = 0;
    for (size_t k = n - recent; k < n; ++k) sum += bars[k].volume;
    int64_t assigned = 0;
    for (size_t k = n - recent; k < n; ++k) {
      // The last of these days takes the remainder, so before saturation they sum to the target
      // exactly.
      const int64_t v = k + 1 == n ? target - assigned
                        : sum > 0  ? bars[k].volume * target / sum
                                   : target / static_cast<int64_t>(recent);
      bars[k].volume = Saturate(v);
      assigned += v;
    }
  }
  // Amounts and the weekly and monthly bars are derived only once the volumes are final, in date
  // order as Aggregate needs.
  for (Bar& b : bars) {
    b.amount = EstimatedAmount(s, int64_t{b.open} + b.high + b.low + b.close, b.volume);
    Aggregate(cache.weekly, b, kPeriodWeek);
    Aggregate(cache.monthly, b, kPeriodMonth);
  }
}

DayPath PriceHistory::MakePath(const Market& market, int security, const Bar& day) const {
  const Security& s = market.security(security);
  // Seeded with the bar's date as well as the security, so each day has its own path, and the same
  // one every time it is made.
  StepRandom r(seed_, kPathSalt ^ static_cast<uint64_t>(day.date), static_cast<uint64_t>(security));
  DayPath path;
  constexpr int last = DayPath::kPoints - 1;
  // Waypoints: the open at 0, the high and the low at two inner minutes, the close at the end.
  int at_high = 1 + static_cast<int>(r.Next() % (last - 1));
  // The low's minute is drawn like the high's, from 1 to last - 1; when both match, the low moves
  // one minute earlier, or to minute 2 when the high is at 1.
  int at_low = 1 + static_cast<int>(r.Next() % (last - 1));
  if (at_low == at_high) at_low = at_high == 1 ? 2 : at_high - 1;
  struct Waypoint {
    int minute;
    int32_t price;
  };
  std::array<Waypoint, 4> points = {Waypoint{0, day.open}, Waypoint{at_high, day.high},
                                    Waypoint{at_low, day.low}, Waypoint{last, day.close}};
  std::sort(points.begin(), points.end(),
            [](const Waypoint& a, const Waypoint& b) { return a.minute < b.minute; });
  // The noise scale is 30% of the day's range, and at least one tick.
  const double wiggle = std::max<double>(s.tick, (day.high - day.low) * 0.3);
  for (size_t w = 0; w + 1 < points.size(); ++w) {
    const Waypoint a = points[w];
    const Waypoint b = points[w + 1];
    const int span = b.minute - a.minute;
    // A bridge: the walk's end is taken out so that the noise is zero at both waypoints.
    std::vector<double> walk(static_cast<size_t>(span) + 1, 0.0);
    for (size_t t = 1; t < walk.size(); ++t) walk[t] = walk[t - 1] + r.Normal();
    for (int t = a.minute; t <= b.minute; ++t) {
      const double f = static_cast<double>(t - a.minute) / span;
      // Subtracting f times the walk's end makes the noise 0 at both waypoints; dividing by
      // sqrt(span + 1) scales it to the segment's length.
      const double noise = (walk[static_cast<size_t>(t - a.minute)] - f * walk.back()) * wiggle /
                           std::sqrt(span + 1.0);
      const double p = a.price + (b.price - a.price) * f + noise;
      // Each price is clamped into the day's low..high; the two waypoints are then set exactly, so
      // the path passes through the open, high, low and close.
      path.price[static_cast<size_t>(t)] = std::clamp(ToTick(p, s.tick), day.low, day.high);
    }
    path.price[static_cast<size_t>(a.minute)] = a.price;
    path.price[static_cast<size_t>(b.minute)] = b.price;
  }
  // Volume: busy after the open and before the close, split so that the minutes add up.
  std::array<double, DayPath::kPoints> weight{};
  double total = 0;
  for (int t = 0; t < DayPath::kPoints; ++t) {
    // The shape is 2.5 at the first minute, fades over about 20 minutes, and rises again by up to
    // 0.8 over the last 25 minutes.
    const double shape = 1.0 + 1.5 * std::exp(-t / 20.0) + 0.8 * std::exp(-(last - t) / 25.0);
    weight[static_cast<size_t>(t)] = shape * std::exp(r.Normal() * 0.5);
    total += weight[static_cast<size_t>(t)];
  }
  int64_t assigned = 0;
  for (int t = 0; t < DayPath::kPoints; ++t) {
    const auto i = static_cast<size_t>(t);
    // Each minute takes its share rounded down; the last minute takes what is left, so the minutes
    // add up to the day's volume.
    const int64_t v =
        t == last ? day.volume - assigned : static_cast<int64_t>(day.volume * weight[i] / total);
    path.volume[i] = Saturate(v);
    assigned += path.volume[i];
  }
  return path;
}

void PriceHistory::BuildMinutes(const Market& market, int security, Cache& cache) const {
  // The flag is set before building, so minute bars are built once per cache entry, even for a
  // history with no days.
  cache.minutes_built = true;
  const Security& s = market.security(security);
  // Only the newest minute_history_days_ daily bars get minute bars.
  const size_t days = std::min(cache.daily.size(), static_cast<size_t>(minute_history_days_));
  for (size_t slot = 0; slot < cache.minutes.size(); ++slot) {
    cache.minutes[slot].reserve(
        days * static_cast<size_t>(kTradingMinutes / PeriodMinutes(static_cast<int>(slot) + 1)));
  }
  for (size_t k = cache.daily.size() - days; k < cache.daily.size(); ++k) {
    const Bar& day = cache.daily[k];
    const DayPath path = MakePath(market, security, day);
    for (size_t slot = 0; slot < cache.minutes.size(); ++slot) {
      const int g = PeriodMinutes(static_cast<int>(slot) + 1);
      // Each interval is (a, a + g]: with g = 5 the bars cover points 0..5, 6..10 and so on; the
      // first also takes point 0, the open's volume, and each bar is dated at the clock time of
      // its end.
      for (int a = 0; a < kTradingMinutes; a += g) {
        const int b = a + g;
        Bar bar;
        bar.date = MinuteStamp(static_cast<uint32_t>(day.date), ClockMinutesOfIndex(b));
        bar.open = path.price[static_cast<size_t>(a)];
        bar.high = bar.low = bar.open;
        int64_t hands = a == 0 ? path.volume[0] : 0;
        double yuan_sum = a == 0 ? static_cast<double>(path.price[0]) * path.volume[0] : 0.0;
        for (int t = a + 1; t <= b; ++t) {
          const auto i = static_cast<size_t>(t);
          bar.high = std::max(bar.high, path.price[i]);
          bar.low = std::min(bar.low, path.price[i]);
          hands += path.volume[i];
          yuan_sum += static_cast<double>(path.price[i]) * path.volume[i];
        }
        bar.close = path.price[static_cast<size_t>(b)];
        bar.volume = Saturate(hands);
        // Price in 1/1000 yuan times hands times shares per hand, divided by 1000 for yuan and by
        // 1000 again for thousands of yuan; indices carry their hands as the amount.
        bar.amount = s.is_index() ? bar.volume
                                  : Saturate(static_cast<int64_t>(
                                        yuan_sum * static_cast<double>(s.volume_unit) / 1e6));
        cache.minutes[slot].push_back(bar);
      }
    }
  }
}

std::optional<Bar> PriceHistory::TodayBar(const Market& market, int security) const {
  const Security& s = market.security(security);
  const LiveQuote& q = s.quote;
  // No bar before the first trade; a quote that has no open or no low falls back on the last
  // price.
  if (q.last <= 0) return std::nullopt;
  Bar b;
  b.date = static_cast<int32_t>(trading_date_);
  b.open = q.open > 0 ? q.open : q.last;
  b.high = std::max(q.high, q.last);
  b.low = q.low > 0 ? std::min(q.low, q.last) : q.last;
  b.close = q.last;
  // Shares become hands and yuan become thousands of yuan, as in the historical bars.
  b.volume = Saturate(q.volume / std::max<int64_t>(1, s.volume_unit));
  b.amount = Saturate(q.turnover / 1000);
  return b;
}

void PriceHistory::AppendTodayMinutes(const Market& market, int security, int g,
                                      std::vector<Bar>& bars) const {
  const Security& s = market.security(security);
  const MinuteHistory& today = market.history();
  const int count = std::min(today.count(), DayPath::kPoints);
  const int64_t unit = std::max<int64_t>(1, s.volume_unit);
  // With g = 5 and 13 points, the intervals are 0..5, 6..10 and 11..12; the last one is still
  // running and is dated at index 15, 09:45.
  for (int a = 0; a < count; a += g) {
    // The interval (a, a + g], the first one with the open at point 0; the running one ends at
    // the latest point but is dated, like the others, at the end of its interval.
    const int b = std::min(a + g, count - 1);
    Bar bar;
    bar.date = MinuteStamp(trading_date_, ClockMinutesOfIndex(a + g));
    const MinutePoint start = a == 0 ? MinutePoint{} : today.At(security, a);
    const MinutePoint end = today.At(security, b);
    for (int t = a == 0 ? 0 : a + 1; t <= b; ++t) {
      const int32_t p = today.At(security, t).price;
      if (p <= 0) continue;
      if (bar.open == 0) bar.open = bar.high = bar.low = p;
      bar.high = std::max(bar.high, p);
      bar.low = std::min(bar.low, p);
    }
    if (bar.open == 0) continue;  // nothing traded yet
    // The interval opens where the one before closed, as the historical bars do.
    if (a > 0 && start.price > 0) {
      bar.open = start.price;
      bar.high = std::max(bar.high, start.price);
      bar.low = std::min(bar.low, start.price);
    }
    bar.close = end.price;
    // Volume and amount are differences of the cumulative figures: shares become hands and yuan
    // become thousands, while an index's volume, already in hands, also stands for its amount.
    bar.volume = Saturate((end.volume - start.volume) / unit);
    bar.amount = s.is_index() ? bar.volume : Saturate((end.amount - start.amount) / 1000);
    bars.push_back(bar);
  }
}

std::vector<Bar> PriceHistory::Bars(const Market& market, int security, int period) {
  Cache& cache = CacheOf(market, security);
  const int g = PeriodMinutes(period);
  if (g > 0) {
    // Minute bars are built on first use and kept; the returned vector is a copy, so today's bars
    // never enter the cache.
    if (!cache.minutes_built) BuildMinutes(market, security, cache);
    std::vector<Bar> bars = cache.minutes[static_cast<size_t>(MinutePeriodSlot(period))];
    AppendTodayMinutes(market, security, g, bars);
    return bars;
  }
  std::vector<Bar> bars = period == kPeriodWeek    ? cache.weekly
                          : period == kPeriodMonth ? cache.monthly
                                                   : cache.daily;
  // Today's bar extends the week or month of the last historical bar when it falls in the same
  // one, and otherwise starts a new bar.
  if (const std::optional<Bar> today = TodayBar(market, security)) {
    if (period == kPeriodDay) {
      bars.push_back(*today);
    } else {
      Aggregate(bars, *today, period);
    }
  }
  return bars;
}

std::optional<Bar> PriceHistory::DailyBar(const Market& market, int security, uint32_t date) {
  const std::vector<Bar>& daily = CacheOf(market, security).daily;
  // A binary search over the date-ordered bars; a date without a bar, such as the trading date
  // itself or a day off, gives nothing.
  auto it = std::lower_bound(daily.begin(), daily.end(), date, [](const Bar& b, uint32_t d) {
    return static_cast<uint32_t>(b.date) < d;
  });
  if (it == daily.end() || static_cast<uint32_t>(it->date) != date) return std::nullopt;
  return *it;
}

int32_t PriceHistory::PreviousClose(const Market& market, int security, uint32_t date) {
  const std::vector<Bar>& daily = CacheOf(market, security).daily;
  auto it = std::lower_bound(daily.begin(), daily.end(), date, [](const Bar& b, uint32_t d) {
    return static_cast<uint32_t>(b.date) < d;
  });
  // Gives the close of the last bar before `date`; with none before it, the first bar's open, or
  // the record's previous close when there are no bars at all. A date after the last bar gets the
  // last historical close.
  if (it == daily.begin())
    return it == daily.end() ? market.security(security).prev_close : it->open;
  return std::prev(it)->close;
}

// Only a historical day that has a daily bar gets a path.
std::optional<DayPath> PriceHistory::PathOf(const Market& market, int security, uint32_t date) {
  const std::optional<Bar> day = DailyBar(market, security, date);
  if (!day) return std::nullopt;
  return MakePath(market, security, *day);
}

// Counts the capacity of each cached bar vector, and nothing for the cache's own nodes.
size_t PriceHistory::MemoryBytes() const {
  size_t bytes = 0;
  for (const auto& [security, cache] : cache_) {
    bytes +=
        (cache.daily.capacity() + cache.weekly.capacity() + cache.monthly.capacity()) * sizeof(Bar);
    for (const auto& m : cache.minutes) bytes += m.capacity() * sizeof(Bar);
  }
  return bytes;
}

}  // namespace yilan::station

// The price history the station serves: a trading calendar, a listing date per security and a
// daily history generated backwards from the security's previous close, so that the last
// historical close is the previous close of the code table. Weekly and monthly bars aggregate
// the days; minute bars come from a per-day intraday path pinned to the day's open, high, low
// and close. Everything is a function of the seed, the security and the trading date; each
// security's history is generated on its first request and kept.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "protocol/kline_packets.h"
#include "station/market.h"

namespace yilan::station {

using Bar = protocol::KLineBar;

// Civil dates as yyyymmdd.
int64_t DaysOfDate(uint32_t date);  // days since 1970-01-01
uint32_t DateOfDays(int64_t days);
int WeekdayOf(uint32_t date);  // 0 Sunday .. 6 Saturday
uint32_t AddDays(uint32_t date, int days);

// Weekdays less a fixed holiday table.
bool IsTradingDay(uint32_t date);
uint32_t PreviousTradingDay(uint32_t date);  // the trading day strictly before
uint32_t NextTradingDay(uint32_t date);      // the trading day strictly after

// Period codes as the K-line requests name them: 1..4 five to sixty minutes, 5 day, 6 week,
// 7 month.
inline constexpr int kPeriod5Minutes = 1;
inline constexpr int kPeriod60Minutes = 4;
inline constexpr int kPeriodDay = 5;
inline constexpr int kPeriodWeek = 6;
inline constexpr int kPeriodMonth = 7;
// Minutes per bar of a minute period, 0 for the others.
int PeriodMinutes(int period);
// The period of a K-line request type (period nibble of the subtype; 0x0920 is the day); 0 when
// the nibble names none.
int PeriodOfRequestType(uint16_t type);

// Clock minutes of a trading-minute index (0 = 09:30, 120 = 11:30, 121 = 13:01, 240 = 15:00).
int ClockMinutesOfIndex(int minute_index);

// One day's intraday path: the price at each trading-minute index (0 is the open, 240 the close)
// and the volume of each minute (index 0: the opening auction), in hands.
struct DayPath {
  static constexpr int kPoints = kTradingMinutes + 1;
  std::array<int32_t, kPoints> price{};
  std::array<int32_t, kPoints> volume{};
};

class PriceHistory {
 public:
  // `minute_history_days`: how many trading days before the trading date have minute bars.
  // The market is passed to every call, since the station's service may be copied with it.
  PriceHistory(uint64_t seed, uint32_t trading_date, int minute_history_days);

  uint32_t trading_date() const { return trading_date_; }
  uint32_t ListingDate(const Market& market, int security) const;

  // Every bar of the period, oldest first, with today's: the live quote for days, weeks and
  // months, the market's minute history for the minute periods.
  std::vector<Bar> Bars(const Market& market, int security, int period);
  // The historical daily bar of `date`, none when it is not a trading day of the history.
  std::optional<Bar> DailyBar(const Market& market, int security, uint32_t date);
  // The close of the trading day before `date`, or the bar's open for the listing day.
  int32_t PreviousClose(const Market& market, int security, uint32_t date);
  // The intraday path of a historical day; none when the day is not in the history.
  std::optional<DayPath> PathOf(const Market& market, int security, uint32_t date);

  // Bytes held by the generated histories (for the station's reports and benchmarks).
  size_t MemoryBytes() const;
  size_t cached_securities() const { return cache_.size(); }

  // At most this many securities keep their history (about 300 KB each with 20 minute days).
  static constexpr size_t kDefaultCapacity = 400;
  void set_capacity(size_t securities) { capacity_ = std::max<size_t>(1, securities); }

 private:
  struct Cache {
    std::vector<Bar> daily;  // up to the day before the trading date
    std::vector<Bar> weekly;
    std::vector<Bar> monthly;
    std::array<std::vector<Bar>, 4> minutes;  // 5, 15, 30, 60
    bool minutes_built = false;
    uint64_t last_used = 0;
  };
  Cache& CacheOf(const Market& market, int security);
  void BuildDaily(const Market& market, int security, Cache& cache) const;
  void BuildMinutes(const Market& market, int security, Cache& cache) const;
  DayPath MakePath(const Market& market, int security, const Bar& day) const;
  std::optional<Bar> TodayBar(const Market& market, int security) const;
  void AppendTodayMinutes(const Market& market, int security, int g, std::vector<Bar>& bars) const;

  uint64_t seed_;
  uint32_t trading_date_;
  int minute_history_days_;
  size_t capacity_ = kDefaultCapacity;
  uint64_t uses_ = 0;
  std::unordered_map<int, Cache> cache_;
};

// The amount of a bar in 1000 yuan from its average price and its volume in hands.
int32_t EstimatedAmount(const Security& security, int64_t price_sum_of_four, int64_t hands);

}  // namespace yilan::station

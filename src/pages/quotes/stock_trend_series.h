// The minute series of the day trend beside a K-line chart: prices, minute volumes and average
// prices of one trading day, loaded from a past day's trend (0x0F00) or from today's trend inside
// the first K-line reply, and moved on by the pushed quotes. Plain data for CDrawStockTrend.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "protocol/kline_packets.h"
#include "protocol/quote_records.h"
#include "protocol/trend_replies.h"

namespace yilan::pages {

class StockTrendSeries {
 public:
  // Arrays of `capacity` points (1 .. 1441). They are only reallocated when the capacity changes.
  void Resize(int capacity);
  // No points; `reference` is the previous close the empty day falls back to.
  void Clear(int32_t reference);

  // A past (or today's) day from the history-day reply: its date and previous close come with it.
  // A price is taken only where it traded or before the first trade of the day.
  void LoadDay(const protocol::HistoryDayTrend& day);
  // Today's points from the first K-line reply, against the security's previous close.
  void LoadToday(const protocol::TrendPointList& points, int32_t previous_close);
  // The records of a push at `position`; `price_divisor` scales the turnover into an average
  // price. Returns whether a point changed.
  bool Apply(const protocol::QuoteUpdate& update, uint16_t position, float price_divisor);

  int capacity() const { return static_cast<int>(prices_.size()); }
  int count() const { return count_; }
  int32_t date() const { return date_; }
  void set_date(int32_t date) { date_ = date; }
  int32_t reference() const { return reference_; }
  int64_t cumulative() const { return cumulative_; }
  const std::vector<int32_t>& prices() const { return prices_; }
  const std::vector<int32_t>& volumes() const { return volumes_; }
  const std::vector<int32_t>& averages() const { return averages_; }

 private:
  // Point i of a full load from its price P and cumulative volume V.
  void Take(int i, int32_t price, int32_t volume, bool strict);
  // The volume since the last cumulative figure; a figure that went backwards restarts the count
  // without taking volume away.
  int32_t VolumeSince(int32_t cumulative);
  int32_t AverageOf(uint32_t turnover, float price_divisor) const;

  std::vector<int32_t> prices_, volumes_, averages_;
  int count_ = 0;
  int32_t date_ = 0;
  int32_t reference_ = 0;
  int64_t cumulative_ = 0;  // L
  double turnover_ = 0;     // T, of the full load
};

}  // namespace yilan::pages

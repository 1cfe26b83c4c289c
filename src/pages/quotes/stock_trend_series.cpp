/*
 * Keeps a day's minute series in three parallel arrays of equal capacity, with count_ points in
 * use. LoadDay and LoadToday clear the series and replay each point through Take, which turns
 * cumulative volumes into per-minute volumes and keeps a running turnover from which the average
 * price is derived. Apply then moves the series on from pushed quotes. It either updates the
 * newest point or pads flat points up to the pushed minute. cumulative_, the last cumulative
 * volume seen, is shared by all three paths, and Apply refuses to work until a load has put at
 * least one point in place.
 */
#include "pages/quotes/stock_trend_series.h"

#include <algorithm>
#include <cmath>

namespace yilan::pages {

namespace {

// The value saturates at the int32 limits instead of overflowing. For example, 3e9 becomes
// 2147483647.
int32_t Clamp32(double v) {
  return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

void StockTrendSeries::Resize(int capacity) {
  // For example, a capacity of 0 gives 1 point and 2000 gives 1441. A new size also empties the
  // series, but the reference and the cumulative volume are kept.
  const size_t n = static_cast<size_t>(std::clamp(capacity, 1, 1441));
  if (prices_.size() == n) return;
  for (auto* v : {&prices_, &volumes_, &averages_}) v->assign(n, 0);
  count_ = 0;
}

void StockTrendSeries::Clear(int32_t reference) {
  reference_ = reference;
  count_ = 0;
  cumulative_ = 0;
  turnover_ = 0;
  for (auto* v : {&prices_, &volumes_, &averages_}) std::fill(v->begin(), v->end(), 0);
}

int32_t StockTrendSeries::VolumeSince(int32_t cumulative) {
  // For example, with cumulative_ 1000, a figure of 1500 gives 500. A later figure of 1200 gives 0
  // and resets the base to 1200, so a following 1300 gives 100.
  const int64_t since = int64_t{cumulative} - cumulative_;
  cumulative_ = cumulative;
  return since > 0 ? Clamp32(static_cast<double>(since)) : 0;
}

void StockTrendSeries::Take(int i, int32_t price, int32_t volume, bool strict) {
  const size_t k = static_cast<size_t>(i);
  // This is read before VolumeSince moves cumulative_, so it tells whether any volume was seen
  // before this point.
  const bool traded_before = cumulative_ >= 1;
  // A zero volume figure is treated as no figure: the minute gets 0 and cumulative_ stays.
  volumes_[k] = volume != 0 ? VolumeSince(volume) : 0;
  // In strict mode (history days), a non-zero price counts only if this minute carried a volume
  // figure or nothing has traded yet. Otherwise, any traded volume or any non-zero price counts.
  const bool take =
      strict ? price != 0 && (volume != 0 || !traded_before) : volumes_[k] != 0 || price != 0;
  // A price that is not taken repeats the previous point, and for the first point it is the
  // reference.
  prices_[k] = take ? price : (i > 0 ? prices_[k - 1] : reference_);
  turnover_ += static_cast<double>(volumes_[k]) * prices_[k];
  // For example, a first minute with cumulative 100 at price 1000 and a second with cumulative 400
  // at 1040 give turnover 100×1000 + 300×1040 = 412000. Divided by 400 and rounded, the average is
  // 1030. Before any volume, the average is the reference.
  averages_[k] = cumulative_ != 0
                     ? Clamp32(std::floor(turnover_ / static_cast<double>(cumulative_) + 0.5))
                     : reference_;
}

void StockTrendSeries::LoadDay(const protocol::HistoryDayTrend& day) {
  Clear(day.previous_close);
  date_ = day.date;
  // Points beyond the capacity are dropped.
  count_ = static_cast<int>(std::min(day.points.size(), prices_.size()));
  for (int i = 0; i < count_; ++i) {
    const protocol::KLineTrendPoint& p = day.points[static_cast<size_t>(i)];
    Take(i, p.price, p.volume, true);
  }
}

void StockTrendSeries::LoadToday(const protocol::TrendPointList& points, int32_t previous_close) {
  Clear(previous_close);
  count_ = static_cast<int>(std::min(points.size(), prices_.size()));
  for (int i = 0; i < count_; ++i) {
    const protocol::TrendPoint p = points[static_cast<size_t>(i)];
    Take(i, p.price, p.volume, false);
  }
}

int32_t StockTrendSeries::AverageOf(uint32_t turnover, float price_divisor) const {
  // Until any volume has been seen, the average is the previous close.
  if (cumulative_ == 0) return reference_;
  // For example, a turnover of 5000 with divisor 100 over a cumulative 400 gives 500000 / 400 =
  // 1250.
  return Clamp32(std::floor(
      static_cast<double>(price_divisor) * turnover / static_cast<double>(cumulative_) + 0.5));
}

bool StockTrendSeries::Apply(const protocol::QuoteUpdate& update, uint16_t position,
                             float price_divisor) {
  // An empty series, a position with bit 0x8000 set, or a push for another position leaves the
  // series unchanged and returns false.
  if (count_ < 1 || (update.position & 0x8000) || update.position != position) return false;
  const int m = update.minute;
  // A minute beyond the day would grow the series past its arrays.
  if (m >= capacity()) return false;
  const int32_t price = update.quote.last;
  const int32_t volume = update.quote.volume;
  if (m < count_) {
    // The pushed minute may lag behind the series: the newest point takes it.
    const size_t j = static_cast<size_t>(count_) - 1;
    // A zero price leaves the newest price and volume alone, but the average is still recomputed
    // from the turnover.
    if (price != 0) {
      prices_[j] = price;
      // The new volume is added to what the newest point already holds, since the same minute can
      // be pushed several times.
      volumes_[j] = Clamp32(static_cast<double>(volumes_[j]) + VolumeSince(volume));
    }
    averages_[j] = AverageOf(update.quote.turnover, price_divisor);
    return true;
  }
  // Minutes skipped by the push get flat points. For example, with count_ 10 and m 12, points 10
  // to 12 copy point 9's price and average with zero volume, and point 12 then takes the push. k-1
  // is valid because count_ is at least 1.
  for (int i = count_; i <= m; ++i) {
    const size_t k = static_cast<size_t>(i);
    prices_[k] = prices_[k - 1];
    averages_[k] = averages_[k - 1];
    volumes_[k] = 0;
  }
  const size_t k = static_cast<size_t>(m);
  if (price != 0) {
    prices_[k] = price;
    volumes_[k] = VolumeSince(volume);
  }
  averages_[k] = AverageOf(update.quote.turnover, price_divisor);
  count_ = m + 1;
  return true;
}

}  // namespace yilan::pages

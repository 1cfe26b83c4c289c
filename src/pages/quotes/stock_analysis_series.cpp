/*
 * StockAnalysisSeries holds six arrays sized once to capacity_ (clamped to 1..1441), with count_,
 * cumulative_ and turnover_ as running state. The full loads clear everything and fill each point
 * through Take, which turns cumulative volumes into minute volumes and accumulates turnover for
 * the average. LoadForces overwrites only the buy and sell values of points already held. Apply
 * moves the series on with a pushed quote, revising the last point or filling gap minutes before
 * writing the new one. It needs a prior full load, since it refuses while count_ is 0.
 */
#include "pages/quotes/stock_analysis_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace yilan::pages {

namespace {

int32_t Clamp32(double v) {
  // The value is clamped while still a double, because converting an out-of-range double to
  // int32_t is undefined.
  return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

int32_t VolumeRatioAt(int capacity, int64_t cumulative, int minute, int32_t reference) {
  if (reference <= 0 || minute < 0) return 0;
  // For example, capacity 241, cumulative 12000, minute 59 and reference 100 give 240 × 12000 ×
  // 100 / (60 × 100) = 48000, a ratio of 480.00.
  const double ratio = static_cast<double>(capacity - 1) * static_cast<double>(cumulative) * 100.0 /
                       (static_cast<double>(minute + 1) * reference);
  return Clamp32(std::trunc(ratio));
}

protocol::BuySellPoint ForcesOfUpdate(const protocol::QuoteUpdate& update) {
  int64_t buy = 0, sell = 0;
  // The level volumes are summed in 64 bits and clamped only at the end.
  for (size_t k = 0; k < update.quote.bid.size(); ++k) {
    buy += update.quote.bid[k].volume;
    sell += update.quote.ask[k].volume;
  }
  return {Clamp32(static_cast<double>(buy)), Clamp32(static_cast<double>(sell))};
}

StockAnalysisSeries::StockAnalysisSeries(int capacity, int32_t previous_close, int32_t reference,
                                         int32_t price_divisor)
    : capacity_(std::clamp(capacity, 1, 1441)),
      previous_close_(previous_close),
      reference_(reference),
      price_divisor_(price_divisor) {
  for (auto* v : {&prices_, &volumes_, &averages_, &ratios_, &buy_, &sell_})
    v->assign(static_cast<size_t>(capacity_), 0);
}

void StockAnalysisSeries::Clear() {
  count_ = 0;
  cumulative_ = 0;
  turnover_ = 0;
  for (auto* v : {&prices_, &volumes_, &averages_, &ratios_, &buy_, &sell_})
    std::fill(v->begin(), v->end(), 0);
}

void StockAnalysisSeries::Take(int i, int32_t price, int64_t volume) {
  const size_t k = static_cast<size_t>(i);
  // A zero volume means no cumulative figure: the minute volume is 0 and cumulative_ keeps its
  // last value. For example, cumulative_ 1000 followed by volume 1500 gives a minute volume of
  // 500.
  if (volume != 0) {
    volumes_[k] = Clamp32(static_cast<double>(volume - cumulative_));
    cumulative_ = volume;
  } else {
    volumes_[k] = 0;
  }
  if (volumes_[k] != 0 || price != 0) {
    prices_[k] = price;
  } else {
    // A point with no price and no volume carries the previous point's price, or the previous
    // close at point 0.
    prices_[k] = i > 0 ? prices_[k - 1] : previous_close_;
  }
  turnover_ += static_cast<double>(volumes_[k]) * prices_[k];
  // The average is turnover divided by cumulative volume, rounded. It is the previous close while
  // nothing has traded.
  averages_[k] =
      cumulative_ != 0 ? Clamp32(std::floor(turnover_ / cumulative_ + 0.5)) : previous_close_;
  ratios_[k] = VolumeRatioAt(capacity_, cumulative_, i, reference_);
}

template <class Point>
void StockAnalysisSeries::LoadPoints(const protocol::PointList<Point>& points) {
  Clear();
  // Points beyond capacity_ are dropped.
  count_ = static_cast<int>(std::min(points.size(), static_cast<size_t>(capacity_)));
  for (int i = 0; i < count_; ++i) {
    const Point p = points[static_cast<size_t>(i)];
    Take(i, p.price, p.volume);
    // Only ForcePoint carries forces; trend points leave them at the 0 that Clear wrote.
    if constexpr (std::is_same_v<Point, protocol::ForcePoint>) {
      buy_[static_cast<size_t>(i)] = p.buy;
      sell_[static_cast<size_t>(i)] = p.sell;
    }
  }
}

void StockAnalysisSeries::Load(const protocol::StockTrendReply& reply) {
  LoadPoints(reply.points);
}

void StockAnalysisSeries::Load(const protocol::StockForceReply& reply) {
  LoadPoints(reply.points);
}

void StockAnalysisSeries::LoadForces(const protocol::PointList<protocol::BuySellPoint>& forces) {
  // Forces past count_ are ignored, so calling this before a full load changes nothing.
  const size_t n = std::min(forces.size(), static_cast<size_t>(count_));
  for (size_t i = 0; i < n; ++i) {
    const protocol::BuySellPoint f = forces[i];
    buy_[i] = f.buy;
    sell_[i] = f.sell;
  }
}

int32_t StockAnalysisSeries::AverageOf(uint32_t turnover) const {
  if (cumulative_ == 0) return previous_close_;
  // The update's turnover is scaled by the price divisor, which passes through float first, then
  // divided by the cumulative volume and rounded.
  return Clamp32(std::floor(static_cast<double>(static_cast<float>(price_divisor_)) * turnover /
                                static_cast<double>(cumulative_) +
                            0.5));
}

bool StockAnalysisSeries::Apply(const protocol::QuoteUpdate& update) {
  if (count_ <= 0) return false;
  const int m = update.minute;
  // A minute beyond the day would grow the series past its arrays.
  if (m >= capacity_) return false;
  const protocol::BuySellPoint forces = ForcesOfUpdate(update);
  const int32_t price = update.quote.last;
  const int64_t volume = update.quote.volume;
  // A zero last price leaves the price, the volume and cumulative_ alone, but still refreshes the
  // average, the forces and the ratio. For example, a minute volume of 300 with cumulative_ 5000
  // and an update volume of 5200 becomes 500.
  auto set = [&](int j) {
    const size_t k = static_cast<size_t>(j);
    if (price != 0) {
      prices_[k] = price;
      volumes_[k] = Clamp32(static_cast<double>(volumes_[k]) + (volume - cumulative_));
      cumulative_ = volume;
    }
    averages_[k] = AverageOf(update.quote.turnover);
    buy_[k] = forces.buy;
    sell_[k] = forces.sell;
    ratios_[k] = VolumeRatioAt(capacity_, cumulative_, j, reference_);
  };
  // Any minute already covered revises the last point, not point m.
  if (m < count_) {
    set(count_ - 1);
    return true;
  }
  // Gap minutes copy the price and the average, with zero volume and zero forces.
  for (int j = count_; j < m; ++j) {
    const size_t k = static_cast<size_t>(j);
    prices_[k] = prices_[k - 1];
    averages_[k] = averages_[k - 1];
    volumes_[k] = 0;
    buy_[k] = 0;
    sell_[k] = 0;
    ratios_[k] = VolumeRatioAt(capacity_, cumulative_, j, reference_);
  }
  const size_t k = static_cast<size_t>(m);
  prices_[k] = prices_[k - 1];
  volumes_[k] = 0;
  set(m);
  // For example, with count_ 10 and m 12, points 10 and 11 are copies, point 12 is set, and count_
  // becomes 13.
  count_ = m + 1;
  return true;
}

}  // namespace yilan::pages

// The series of one stock's intraday analysis page, minute by minute: prices, minute volumes,
// average prices, volume ratios and the buying and selling force, loaded from the analysis
// replies (0x0401, 0x0403, 0x0402) and moved on by pushed updates. Plain data for the page's
// composite chart to hand to its panes.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/analysis_replies.h"
#include "protocol/quote_records.h"

namespace yilan::pages {

// The volume ratio of point `minute` in hundredths: (capacity - 1) x L x 100 / ((minute + 1) x
// V5), truncated, where L is the cumulative volume so far and V5 the security's volume reference.
// 0 for a reference not above 0 or a minute below 0, which would divide by zero or flip its sign.
int32_t VolumeRatioAt(int capacity, int64_t cumulative, int minute, int32_t reference);

// A stock's buying force (its three bid volumes) and selling force (its three ask volumes) as an
// update record carries them.
protocol::BuySellPoint ForcesOfUpdate(const protocol::QuoteUpdate& update);

class StockAnalysisSeries {
 public:
  // `capacity` points of the day, the security's previous close, its volume reference and the
  // price divisor of its market.
  StockAnalysisSeries(int capacity, int32_t previous_close, int32_t reference,
                      int32_t price_divisor);

  // A full load; the forces stay 0 with 0x0401.
  void Load(const protocol::StockTrendReply& reply);
  void Load(const protocol::StockForceReply& reply);
  // 0x0402: the forces alone, over the points already held.
  void LoadForces(const protocol::PointList<protocol::BuySellPoint>& forces);
  // A pushed record: a minute below the count updates the last point, a later one extends the
  // series with copies of the previous point. Minutes beyond the day are ignored. Returns whether
  // anything changed.
  bool Apply(const protocol::QuoteUpdate& update);
  void Clear();

  int count() const { return count_; }
  int capacity() const { return capacity_; }
  const std::vector<int32_t>& prices() const { return prices_; }
  const std::vector<int32_t>& volumes() const { return volumes_; }
  const std::vector<int32_t>& averages() const { return averages_; }
  const std::vector<int32_t>& ratios() const { return ratios_; }
  const std::vector<int32_t>& buy() const { return buy_; }
  const std::vector<int32_t>& sell() const { return sell_; }
  int64_t cumulative() const { return cumulative_; }

 private:
  template <class Point>
  void LoadPoints(const protocol::PointList<Point>& points);
  // Point i from its price and cumulative volume V (rule of the full loads).
  void Take(int i, int32_t price, int64_t volume);
  int32_t AverageOf(uint32_t turnover) const;

  int capacity_;
  int32_t previous_close_;
  int32_t reference_;
  int32_t price_divisor_;
  int count_ = 0;
  int64_t cumulative_ = 0;  // L: the cumulative volume so far
  double turnover_ = 0;     // T: the running turnover of the full load
  std::vector<int32_t> prices_, volumes_, averages_, ratios_, buy_, sell_;
};

}  // namespace yilan::pages

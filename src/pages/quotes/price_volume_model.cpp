/*
 * Keeps, for each traded price, the volume bought and sold, and turns those levels into pixel
 * geometry for the chart. Feed sorts each tick record to a side with IsBuyTrade and adds the
 * volume change since the previous record to its price's level, inserting new levels so the list
 * stays highest price first. Summarise then refreshes the largest volume and the largest deviation
 * from the previous close. ComputePriceVolumeGrid reads those summaries to size a grid centred on
 * the previous close. BarCentreY, BuyBar and SellBar place bars in that grid, and LevelAtY maps a
 * pixel row back to a level; a default grid gives them nothing to find.
 */
#include "pages/quotes/price_volume_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "pages/quotes/tick_rows.h"

namespace yilan::pages {

namespace {

// Saturates a 64-bit sum into the int32 range, so a large volume change pins a side at INT32_MAX
// instead of wrapping.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Halves round toward positive infinity: 2.5 gives 3 and -2.5 gives -2. NaN fails the first
// comparison and gives INT32_MIN; values past either end give that end.
int32_t RoundHalfUp(double value) {
  const double r = std::floor(value + 0.5);
  if (!(r >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// Exact matches are checked before distance, so with bid and ask both 1000 a trade at 1000 is a
// buy. Distances are taken in 64 bits; a price of 1005 between bid 1000 and ask 1010 is equally
// near both and counts as a sell.
bool IsBuyTrade(int32_t price, int32_t bid, int32_t ask) {
  if (price == bid) return true;
  if (price == ask) return false;
  return std::llabs(int64_t{price} - bid) < std::llabs(int64_t{price} - ask);
}

void PriceVolumeModel::Clear() {
  levels_.clear();
  last_volume_ = 0;
  // Resets the largest volume, smallest volume and deviation to their empty values together with
  // the levels.
  Summarise();
}

int PriceVolumeModel::Find(int32_t price) const {
  // DescendingPlace gives the index where the price sits or would be inserted; only an exact match
  // there counts.
  const size_t at = DescendingPlace(levels_, price);
  return at < levels_.size() && levels_[at].price == price ? static_cast<int>(at) : -1;
}

void PriceVolumeModel::Feed(TickIntake intake, std::span<const protocol::TickRecord> ticks,
                            int32_t previous_close, int32_t divisor, int decimals) {
  // The previous close, divisor and decimals are replaced on every intake, updates included; a
  // divisor of 0 or below falls back to 1000.
  previous_close_ = previous_close;
  divisor_ = divisor > 0 ? divisor : 1000;
  decimals_ = std::clamp(decimals, 0, 6);
  if (intake == TickIntake::kFull) {
    levels_.clear();
    last_volume_ = 0;
  }
  for (const protocol::TickRecord& t : ticks) {
    // Each record's volume is treated as a running total. With last_volume_ at 0 and records of
    // 100 and 150, the levels receive 100 and then 50. last_volume_ survives an update intake, so
    // pushed records continue from the previous feed; a falling total adds a negative amount.
    const int64_t d = int64_t{t.volume} - last_volume_;
    const bool buy = IsBuyTrade(t.price, t.bid, t.ask);
    const size_t at = DescendingPlace(levels_, t.price);
    // A new price gets a zero level at the search index, which keeps the list sorted; the side is
    // bound only after the insert, which can move the elements.
    if (at == levels_.size() || levels_[at].price != t.price) {
      levels_.insert(levels_.begin() + static_cast<std::ptrdiff_t>(at),
                     PriceVolumeLevel{t.price, 0, 0});
    }
    int32_t& side = buy ? levels_[at].buy : levels_[at].sell;
    side = Clamp32(int64_t{side} + d);
    last_volume_ = t.volume;
  }
  Summarise();
}

void PriceVolumeModel::Summarise() {
  // With no levels the deviation is INT32_MIN, which ComputePriceVolumeGrid raises to 0. Otherwise
  // one pass takes each side's extremes and the largest distance of a level's price from the
  // previous close, computed in 64 bits and then saturated.
  if (levels_.empty()) {
    largest_volume_ = smallest_volume_ = 0;
    largest_deviation_ = std::numeric_limits<int32_t>::min();
    return;
  }
  int32_t largest_buy = std::numeric_limits<int32_t>::min(), largest_sell = largest_buy;
  int32_t smallest_buy = std::numeric_limits<int32_t>::max(), smallest_sell = smallest_buy;
  int64_t deviation = 0;
  for (const PriceVolumeLevel& l : levels_) {
    largest_buy = std::max(largest_buy, l.buy);
    largest_sell = std::max(largest_sell, l.sell);
    smallest_buy = std::min(smallest_buy, l.buy);
    smallest_sell = std::min(smallest_sell, l.sell);
    deviation = std::max<int64_t>(deviation, std::llabs(int64_t{l.price} - previous_close_));
  }
  largest_volume_ = std::max(largest_buy, largest_sell);
  smallest_volume_ = std::max(smallest_buy, smallest_sell);
  largest_deviation_ = Clamp32(deviation);
}

void ComputeGridLines(PriceVolumeGrid& g, int row_spacing, int column_spacing, int fixed_rows,
                      int fixed_columns) {
  const int width = g.plot.Width();
  const int height = g.plot.Height();
  // A fixed count above 0 takes precedence over spacing; otherwise the count is size / spacing, or
  // 0 when the spacing is not positive. For example, a width of 100 with spacing 18 gives 5
  // columns.
  g.columns = fixed_columns > 0 ? fixed_columns : (column_spacing > 0 ? width / column_spacing : 0);
  g.rows = fixed_rows > 0 ? fixed_rows : (row_spacing > 0 ? height / row_spacing : 0);
  g.column_x.clear();
  g.row_y.clear();
  if (g.columns < 1 || g.rows < 1) return;
  g.column_x.resize(static_cast<size_t>(g.columns) + 1);
  // Lines sit at rounded fractions of the size, and the last is pinned to the far edge so rounding
  // leaves no gap. Six columns over a width of 100 put lines at left + 0, 17, 33, 50, 67, 83, and
  // then at right.
  for (int i = 0; i < g.columns; ++i) {
    g.column_x[static_cast<size_t>(i)] =
        g.plot.left + RoundHalfUp(i * (static_cast<double>(width) / g.columns));
  }
  g.column_x.back() = g.plot.right;
  g.row_y.resize(static_cast<size_t>(g.rows) + 1);
  // Rows count up from the bottom, so row_y falls as j rises and row_y[0] is plot.bottom.
  for (int j = 0; j < g.rows; ++j) {
    g.row_y[static_cast<size_t>(j)] =
        g.plot.bottom - RoundHalfUp(j * (static_cast<double>(height) / g.rows));
  }
  g.row_y.back() = g.plot.top;
}

PriceVolumeGrid ComputePriceVolumeGrid(const host::Rect& plot, const PriceVolumeModel& model) {
  PriceVolumeGrid g;
  g.plot = plot;
  ComputeGridLines(g, PriceVolumeGrid::kSpacing, PriceVolumeGrid::kSpacing, 0, 0);
  // Even counts put the previous close and the zero of the volume scale on grid lines.
  if (g.rows % 2 != 0 || g.columns % 2 != 0) {
    ComputeGridLines(g, PriceVolumeGrid::kSpacing, PriceVolumeGrid::kSpacing,
                     g.rows % 2 != 0 ? g.rows + 1 : g.rows,
                     g.columns % 2 != 0 ? g.columns + 1 : g.columns);
  }
  if (!g.drawable()) return g;
  // One price tick as the smallest step, in floating point: an integer divisor / 10^decimals
  // would be 0 for a divisor below 10^decimals.
  const double tick = static_cast<double>(model.divisor()) / std::pow(10.0, model.decimals());
  const double deviation = std::max<double>(0, model.largest_deviation());
  // The row step covers the largest deviation on each side of the close but never goes below one
  // tick. For example, divisor 1000 with decimals 2 gives a tick of 10. A deviation of 150 over 6
  // rows gives a step of 50 and row prices from close - 150 to close + 150.
  g.price_step = std::max(2.0 * deviation / g.rows, tick);
  const double half = (g.rows / 2) * g.price_step;
  g.top_price = RoundHalfUp(model.previous_close() + half);
  g.bottom_price = RoundHalfUp(model.previous_close() - half);
  // per_price is pixels per price unit over the labelled range; the bar height is the largest of
  // 7, 5, 3 and 2 that is strictly below it, otherwise 1. A 108-pixel plot over a range of 300
  // gives about 0.36, so bars are 1 pixel tall.
  const double per_price =
      static_cast<double>(plot.Height()) / (static_cast<double>(g.top_price) - g.bottom_price + 1);
  g.bar_height = 1;
  for (int h : {7, 5, 3, 2, 1}) {
    if (h < per_price) {
      g.bar_height = h;
      break;
    }
  }
  // Half of the columns span the largest volume on each side of the centre line.
  g.volume_step = 2.0 * model.largest_volume() / g.columns;
  g.row_price.resize(static_cast<size_t>(g.rows) + 1);
  for (int j = 0; j <= g.rows; ++j) {
    g.row_price[static_cast<size_t>(j)] =
        RoundHalfUp(model.previous_close() - g.rows * g.price_step / 2 + j * g.price_step);
  }
  return g;
}

std::optional<int> BarCentreY(const PriceVolumeGrid& g, int32_t price) {
  if (!g.drawable() || g.row_price.size() < 2 || g.price_step <= 0) return std::nullopt;
  if (price < g.row_price.front() || price > g.row_price.back()) return std::nullopt;
  size_t j = 0;
  for (size_t k = 0; k + 1 < g.row_price.size(); ++k) {
    if (price >= g.row_price[k] && price <= g.row_price[k + 1]) {
      // The nearer line; on a tie the lower one.
      j = (int64_t{price} - g.row_price[k] <= int64_t{g.row_price[k + 1]} - price) ? k : k + 1;
      break;
    }
  }
  const int s = j == 0 ? g.row_y[0] - g.row_y[1] : g.row_y[j - 1] - g.row_y[j];
  const int y =
      g.row_y[j] + RoundHalfUp(s * (static_cast<double>(g.row_price[j]) - price) / g.price_step);
  return std::clamp(y, g.plot.top + 1, std::max(g.plot.top + 1, g.plot.bottom - 1));
}

host::Rect BuyBar(const PriceVolumeGrid& g, int32_t v, int32_t largest, int y) {
  if (v <= 0 || largest <= 0) return {};
  const double w = g.plot.Width();
  // Volumes map linearly from -largest .. largest across the plot width, so 0 lands on the centre
  // and largest on the right edge. For example, width 200, largest 1000 and volume 500 give x =
  // left + 150; the bar runs from 2 pixels right of the centre line to x.
  int x = g.plot.left + static_cast<int>((static_cast<double>(v) + largest) * w / (2.0 * largest));
  x = std::clamp(x, g.plot.left + 1, std::max(g.plot.left + 1, g.plot.right - 1));
  const int top = y - g.bar_height / 2;
  return {g.centre_x() + 2, top, x, top + g.bar_height};
}

host::Rect SellBar(const PriceVolumeGrid& g, int32_t v, int32_t largest, int y) {
  if (v <= 0 || largest <= 0) return {};
  const double w = g.plot.Width();
  // The mirror of BuyBar: volume 500 of 1000 over a width of 200 gives x = left + 50, and the bar
  // runs from x to 2 pixels left of the centre line.
  int x = g.plot.left + static_cast<int>((static_cast<double>(largest) - v) * w / (2.0 * largest));
  x = std::clamp(x, g.plot.left + 1, std::max(g.plot.left + 1, g.plot.right - 1));
  const int top = y - g.bar_height / 2;
  return {x, top, g.centre_x() - 2, top + g.bar_height};
}

int LevelAtY(const PriceVolumeGrid& g, const PriceVolumeModel& model, int y) {
  const auto& levels = model.levels();
  if (levels.empty() || g.plot.Height() <= 0 || g.top_price == g.bottom_price) return -1;
  // Inverts the vertical scale: plot.bottom maps to bottom_price and plot.top to top_price,
  // linearly in between; NaN or a result outside int32 finds nothing.
  const double p = g.bottom_price + static_cast<double>(g.plot.bottom - y) / g.plot.Height() *
                                        (static_cast<double>(g.top_price) - g.bottom_price);
  if (!(p > std::numeric_limits<int32_t>::min() && p < std::numeric_limits<int32_t>::max())) {
    return -1;
  }
  const auto price = static_cast<int32_t>(p);  // truncated
  // Levels descend: the first at or below p and the one above it hold p.
  const size_t at = DescendingPlace(levels, price);
  // Below the lowest level, or above the highest (no match at index 0), no pair of levels brackets
  // the price.
  if (at == levels.size()) return -1;
  if (levels[at].price == price) return static_cast<int>(at);
  if (at == 0) return -1;
  const int64_t below = int64_t{price} - levels[at].price;
  const int64_t above = int64_t{levels[at - 1].price} - price;
  // On a tie the lower price.
  return static_cast<int>(below <= above ? at : at - 1);
}

}  // namespace yilan::pages

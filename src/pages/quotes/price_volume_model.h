// The data and geometry of the price-volume chart without any drawing: the volume bought and
// sold at each price of the day, highest price first, kept by binary search; the even grid of
// the plot, the price and volume scales, bar heights, bar places and hit tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/geometry.h"
#include "protocol/panel_replies.h"

namespace yilan::pages {

struct PriceVolumeLevel {
  int32_t price = 0;
  int32_t buy = 0;   // 买量, shares
  int32_t sell = 0;  // 卖量, shares

  friend bool operator==(const PriceVolumeLevel&, const PriceVolumeLevel&) = default;
};

// The side of a trade: 买量 at the bid (also when the bid is the ask), 卖量 at the ask, else the
// nearer of the two, 卖量 exactly half-way.
bool IsBuyTrade(int32_t price, int32_t bid, int32_t ask);

enum class TickIntake {
  kFull,    // reply 0x0201: the levels start again
  kUpdate,  // pushed records: added to the levels
};

class PriceVolumeModel {
 public:
  // Takes tick records in. A full intake empties the levels first, even when it brings no
  // record (so a new security never shows the last one's levels).
  void Feed(TickIntake intake, std::span<const protocol::TickRecord> ticks, int32_t previous_close,
            int32_t divisor, int decimals);
  void Clear();

  const std::vector<PriceVolumeLevel>& levels() const { return levels_; }
  int32_t previous_close() const { return previous_close_; }
  int32_t divisor() const { return divisor_; }
  int decimals() const { return decimals_; }
  int32_t largest_volume() const { return largest_volume_; }
  int32_t smallest_volume() const { return smallest_volume_; }
  // Largest |price - previous close|; INT32_MIN with no level.
  int32_t largest_deviation() const { return largest_deviation_; }
  int32_t last_volume() const { return last_volume_; }
  // The index of the level of `price`, or -1.
  int Find(int32_t price) const;

 private:
  void Summarise();

  std::vector<PriceVolumeLevel> levels_;
  int32_t previous_close_ = 0;
  int32_t divisor_ = 1000;
  int decimals_ = 2;
  int32_t last_volume_ = 0;
  int32_t largest_volume_ = 0;
  int32_t smallest_volume_ = 0;
  int32_t largest_deviation_ = INT32_MIN;
};

// The plot's grid and scales for one drawing.
struct PriceVolumeGrid {
  static constexpr int kSpacing = 18;

  host::Rect plot;
  int rows = 0;
  int columns = 0;
  std::vector<int> row_y;     // rows + 1, from the bottom line (0) to the top line
  std::vector<int> column_x;  // columns + 1, from the left
  std::vector<int32_t> row_price;
  double price_step = 0;  // price units per row
  double volume_step = 0;
  int32_t top_price = 0;
  int32_t bottom_price = 0;
  int bar_height = 1;

  bool drawable() const { return rows > 0 && columns > 0; }
  int centre_x() const { return column_x.empty() ? plot.left : column_x[column_x.size() / 2]; }
};

// Row and column lines with the given spacing or fixed counts (a count below 1 leaves no lines).
void ComputeGridLines(PriceVolumeGrid& grid, int row_spacing, int column_spacing, int fixed_rows,
                      int fixed_columns);
// The whole grid for drawing: 18-pixel spacing, odd counts made even, then the scales.
PriceVolumeGrid ComputePriceVolumeGrid(const host::Rect& plot, const PriceVolumeModel& model);

// The y of a level's bar centre, or nullopt when the price lies outside the labelled range.
std::optional<int> BarCentreY(const PriceVolumeGrid& grid, int32_t price);
// Bar rectangles of a level's two sides (empty when the side has no volume).
host::Rect BuyBar(const PriceVolumeGrid& grid, int32_t volume, int32_t largest, int y);
host::Rect SellBar(const PriceVolumeGrid& grid, int32_t volume, int32_t largest, int y);

// The level nearest to the price at pixel row `y` (on a tie the lower price), or -1. Safe
// before the first drawing: a plot without height or a grid without range finds nothing.
int LevelAtY(const PriceVolumeGrid& grid, const PriceVolumeModel& model, int y);

// Price as an integer rounded half up from a double.
int32_t RoundHalfUp(double value);

}  // namespace yilan::pages

// CurveGeometry: where the point columns, grid columns and row lines of a chart's plot fall, and
// the conversions between values and pixels that every curve chart shares. Plain arithmetic,
// computed once per geometry change and only looked up while drawing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/geometry.h"

namespace yilan::pages {

// The value that marks a point without data in every series.
inline constexpr int32_t kCurveNoValue = 0x7FFFFFFF;

// How the row count may come out: any count, or an even one so that a middle line exists.
inline constexpr int kRowModeAny = 1;
inline constexpr int kRowModeEven = 2;

struct CurveRowSizing {
  int mode = kRowModeAny;
  int pitch = 18;
  int count = 0;
  // Set: the count is given and the pitch follows; clear: the pitch is given.
  bool count_given = false;
};

struct CurveValueRange {
  int32_t max = 0;
  int32_t min = 0;
};

// A point index and the value at a pixel.
struct CurvePosition {
  int index = -1;
  int32_t value = 0;
};

class CurveGeometry {
 public:
  // The object rectangle shrunk by the insets; a right or bottom edge that comes out negative
  // collapses that dimension to 0.
  static host::Rect PlotOf(const host::Rect& object, const host::Rect& insets);

  // Recomputes everything for a plot. `points` below 2 is taken as 2 (one point has no step).
  // The sizing's derived member (count or pitch) is written back.
  void Compute(const host::Rect& plot, int points, CurveRowSizing& rows);

  const host::Rect& plot() const { return plot_; }
  int points() const { return static_cast<int>(columns_.size()); }
  int grid_count() const { return static_cast<int>(grid_.size()) - 1; }
  // Zero when the plot is empty; the chart then draws nothing.
  int rows() const { return rows_; }
  double step() const { return step_; }

  // -1 outside 0..points-1, and for every index while there are no rows.
  int PointX(int i) const;
  // -1 outside 0..grid_count, and while there are no rows.
  int GridX(int k) const;
  // Row line j (0 at the bottom, rows() at the top); -1 outside 0..rows().
  int RowY(int j) const;

  // y of value v on the scale [min, max]: at or beyond an edge it is kept `inner` pixels inside
  // the plot. -1 when max equals min or there are no rows.
  int ValueY(int32_t v, int32_t min, int32_t max, int inner) const;
  // Height of a bar of value v from base b reaching the plot height at m (rounded half up).
  int BarHeight(int32_t v, int32_t b, int32_t m) const;
  // Length of a signed bar of value v where s reaches the full plot height (rounded half up,
  // negative for negative values).
  int SignedBarLength(int32_t v, int32_t s) const;

  // The point index (rounded toward minus infinity) and value at a pixel; index -1 while there
  // are no rows.
  CurvePosition PositionAt(int x, int y, int32_t min, int32_t max) const;
  // The pixel of a (fractional) point index and a value; (-1, -1) when max equals min or there
  // are no rows.
  host::Point PixelOf(double index, int32_t value, int32_t min, int32_t max) const;
  // The point under x, kept to 0..points-1; -1 outside the plot or while there are no rows.
  int PointAt(int x) const;
  // The columns to repaint when points a..b-1 changed, full plot height, kept inside the plot.
  host::Rect DirtyColumns(int a, int b) const;

  // --- scale helpers over points [first, last) of a series, kept to the series
  // Largest and smallest value, skipping gaps; the largest is folded with `running_max`. With no
  // value the smallest stays kCurveNoValue.
  static CurveValueRange RangeOf(std::span<const int32_t> series, int first, int last,
                                 int32_t running_max);
  // Largest |value - centre| folded with `running`.
  static int64_t MaxDistance(std::span<const int32_t> series, int first, int last, int32_t centre,
                             int64_t running);
  // max / rows, 0 without rows.
  static double ValuePerRow(int32_t max, int rows);

 private:
  host::Rect plot_;
  double step_ = 0;
  int rows_ = 0;
  std::vector<int> columns_;
  std::vector<int> grid_;
  std::vector<int> row_lines_;
};

}  // namespace yilan::pages

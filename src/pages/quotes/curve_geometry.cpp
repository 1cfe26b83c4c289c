/*
 * Computes the pixel layout of a curve plot and converts between values and pixels. Compute must
 * run first: it stores the plot, the x of each point, the grid columns and the row lines. While
 * Compute has left no rows, the lookups that test the row count return -1, an empty point or an
 * empty rect. BarHeight and SignedBarLength use only the stored plot height. The static helpers
 * scan part of a series for its range or for its largest distance from a centre, first clamping
 * the index range to the series.
 */
#include "pages/quotes/curve_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace yilan::pages {

namespace {

// Half up in single precision; the clamp keeps the conversion defined for far-off values
// without changing any result that can land on a plot.
int RoundHalfUp(float f) {
  // For example, 2.5 gives 3 and -2.5 gives -2.
  const float r = std::floor(f + 0.5f);
  return static_cast<int>(std::clamp(r, -1.0e9f, 1.0e9f));
}

// The part of [first, last) that lies in a series of `size` values.
void KeepTo(int size, int& first, int& last) {
  // With size 10, [-3, 15) becomes [0, 10), and a last below first becomes first, giving an empty
  // range.
  first = std::clamp(first, 0, size);
  last = std::clamp(last, first, size);
}

}  // namespace

// Insets are subtracted side by side; a right or bottom edge below 0 collapses that axis to zero
// width at 0.
host::Rect CurveGeometry::PlotOf(const host::Rect& object, const host::Rect& insets) {
  host::Rect plot{object.left + insets.left, object.top + insets.top, object.right - insets.right,
                  object.bottom - insets.bottom};
  if (plot.right < 0) plot.left = plot.right = 0;
  if (plot.bottom < 0) plot.top = plot.bottom = 0;
  return plot;
}

void CurveGeometry::Compute(const host::Rect& plot, int points, CurveRowSizing& rows) {
  plot_ = plot;
  // At least two points, so the step's divisor n - 1 is never zero.
  const int n = std::max(2, points);
  const int width = plot.Width();
  const int height = plot.Height();

  // Point columns: a running sum in double precision, each x rounded half up.
  columns_.assign(static_cast<size_t>(n), 0);
  // Points span width - 2 pixels starting one pixel inside the left edge: width 62 and 31 points
  // give step 2 and x at left+1, left+3 up to left+61. The clamp keeps an x rounded onto the right
  // edge inside the plot.
  step_ = width > 2 ? static_cast<double>(width - 2) / (n - 1) : 0.0;
  double sum = plot.left + 1;
  for (int i = 0; i < n; ++i, sum += step_) {
    int x = static_cast<int>(sum + 0.5);
    if (x >= plot.right) x = plot.right - 1;
    columns_[static_cast<size_t>(i)] = x;
  }

  // One grid column every 30 points, at least one so both edges exist.
  const int g = std::max(1, n / 30);
  grid_.assign(static_cast<size_t>(g) + 1, 0);
  grid_.front() = plot.left;
  for (int k = 1; k < g; ++k) grid_[static_cast<size_t>(k)] = columns_[static_cast<size_t>(30 * k)];
  grid_.back() = plot.right;

  // Rows.
  rows_ = 0;
  row_lines_.clear();
  // An empty plot leaves no rows; a given count is left as given, and only a derived count is
  // reset to 0.
  if (width <= 0 || height <= 0) {
    if (!rows.count_given) rows.count = 0;
    return;
  }
  int count = 0;
  if (rows.count_given) {
    count = rows.count;
  } else {
    // A derived count is the number of whole pitches that fit: height 100 with pitch 30 gives 3,
    // and even mode drops that to 2.
    count = rows.pitch > 0 ? height / rows.pitch : 0;
  }
  if (rows.mode == kRowModeEven && count % 2 != 0) --count;
  if (count <= 0) {
    if (!rows.count_given) rows.count = 0;
    return;
  }
  // A given count fixes the pitch written back to the caller, while a derived count keeps the
  // caller's pitch.
  if (rows.count_given) {
    rows.count = count;
    rows.pitch = height / count;
  } else {
    rows.count = count;
  }
  rows_ = count;
  row_lines_.assign(static_cast<size_t>(count) + 1, 0);
  // Lines are spaced from the bottom by the float pitch so rounding spreads out: bottom 100,
  // height 100 and 3 rows give lines at 100, 67, 33 and the top.
  const float pitch = static_cast<float>(height) / static_cast<float>(count);
  row_lines_.front() = plot.bottom;
  for (int j = 1; j < count; ++j) {
    row_lines_[static_cast<size_t>(j)] =
        RoundHalfUp(static_cast<float>(plot.bottom) - static_cast<float>(j) * pitch);
  }
  row_lines_.back() = plot.top;
}

int CurveGeometry::PointX(int i) const {
  if (rows_ <= 0 || i < 0 || i >= points()) return -1;
  return columns_[static_cast<size_t>(i)];
}

int CurveGeometry::GridX(int k) const {
  if (rows_ <= 0 || k < 0 || k > grid_count()) return -1;
  return grid_[static_cast<size_t>(k)];
}

int CurveGeometry::RowY(int j) const {
  // j runs from 0 at the bottom up to rows_ at the top, inclusive.
  if (rows_ <= 0 || j < 0 || j > rows_) return -1;
  return row_lines_[static_cast<size_t>(j)];
}

// Scales v - min over max - min in 64-bit before converting to float, so a span of the whole int32
// range does not overflow. Height 100, min 0, max 200 and v 50 give bottom - 25; v 200 lands on
// the top edge and is pulled in to top + inner.
int CurveGeometry::ValueY(int32_t v, int32_t min, int32_t max, int inner) const {
  if (rows_ <= 0 || max == min) return -1;
  const float h = static_cast<float>(static_cast<int64_t>(v) - min) *
                  static_cast<float>(plot_.Height()) /
                  static_cast<float>(static_cast<int64_t>(max) - min);
  const int y = plot_.bottom - RoundHalfUp(h);
  if (y <= plot_.top) return plot_.top + inner;
  if (y >= plot_.bottom) return plot_.bottom - inner;
  return y;
}

// The height of v above base b as a share of m - b, negative for v below b: height 80, b 0, m 40
// and v 10 give 20.
int CurveGeometry::BarHeight(int32_t v, int32_t b, int32_t m) const {
  if (m == b) return 0;
  return RoundHalfUp(static_cast<float>(plot_.Height()) *
                     static_cast<float>(static_cast<int64_t>(v) - b) /
                     static_cast<float>(static_cast<int64_t>(m) - b));
}

// v as a share of scale s of the full height, with its sign kept: height 80, s 200 and v -50 give
// -20.
int CurveGeometry::SignedBarLength(int32_t v, int32_t s) const {
  if (s == 0) return 0;
  return RoundHalfUp(static_cast<float>(plot_.Height()) * static_cast<float>(v) /
                     static_cast<float>(s));
}

CurvePosition CurveGeometry::PositionAt(int x, int y, int32_t min, int32_t max) const {
  if (rows_ <= 0 || step_ <= 0) return {};
  CurvePosition p;
  // The index is floored from the first column and not clamped, so it can be negative or past the
  // last point; the value interpolates from min at the bottom to max at the top.
  p.index = static_cast<int>(std::floor((x - columns_.front()) / step_));
  const double value = min + static_cast<double>(plot_.bottom - y) / plot_.Height() *
                                 (static_cast<double>(max) - min);
  p.value = static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
  return p;
}

host::Point CurveGeometry::PixelOf(double index, int32_t value, int32_t min, int32_t max) const {
  if (rows_ <= 0 || max == min) return {-1, -1};
  // Half a step right of columns_[index], the middle of the point's slot.
  const double x = columns_.front() + (index + 0.5) * step_;
  const double y = plot_.bottom - (static_cast<double>(value) - min) * plot_.Height() /
                                      (static_cast<double>(max) - min);
  return {static_cast<int>(std::clamp(x, -1.0e9, 1.0e9)),
          static_cast<int>(std::clamp(y, -1.0e9, 1.0e9))};
}

// Unlike PositionAt, an x outside the plot gives -1 and an index past the last point is clamped to
// it; a zero step maps every x inside the plot to point 0.
int CurveGeometry::PointAt(int x) const {
  if (rows_ <= 0 || x < plot_.left || x >= plot_.right) return -1;
  if (step_ <= 0) return 0;
  const int i = static_cast<int>(std::floor((x - columns_.front()) / step_));
  return std::clamp(i, 0, points() - 1);
}

host::Rect CurveGeometry::DirtyColumns(int a, int b) const {
  if (rows_ <= 0) return {};
  const int last = points() - 1;
  // Covers points a through b - 1 in either order over the full plot height, widened one pixel
  // each side within the plot: a = 5 and b = 3 cover points 2..5.
  const int lo = std::clamp(std::min(a, b - 1), 0, last);
  const int hi = std::clamp(std::max(a, b - 1), 0, last);
  const int left = std::max(plot_.left, columns_[static_cast<size_t>(lo)] - 1);
  const int right = std::min(plot_.right, columns_[static_cast<size_t>(hi)] + 1);
  return {left, plot_.top, right, plot_.bottom};
}

CurveValueRange CurveGeometry::RangeOf(std::span<const int32_t> series, int first, int last,
                                       int32_t running_max) {
  KeepTo(static_cast<int>(series.size()), first, last);
  // max starts from running_max so it can be carried across calls, while min starts at
  // kCurveNoValue. Points equal to kCurveNoValue are skipped, so with none left the result is
  // {running_max, kCurveNoValue}.
  CurveValueRange r{running_max, kCurveNoValue};
  for (int i = first; i < last; ++i) {
    const int32_t v = series[static_cast<size_t>(i)];
    if (v == kCurveNoValue) continue;
    r.max = std::max(r.max, v);
    r.min = std::min(r.min, v);
  }
  return r;
}

int64_t CurveGeometry::MaxDistance(std::span<const int32_t> series, int first, int last,
                                   int32_t centre, int64_t running) {
  KeepTo(static_cast<int>(series.size()), first, last);
  for (int i = first; i < last; ++i) {
    // The distance is taken in 64 bits, so int32 extremes do not overflow, and folded into running
    // across calls.
    running =
        std::max<int64_t>(running, std::llabs(static_cast<int64_t>(series[static_cast<size_t>(i)]) -
                                              static_cast<int64_t>(centre)));
  }
  return running;
}

double CurveGeometry::ValuePerRow(int32_t max, int rows) {
  // Max 300 over 4 rows gives 75.0; zero or negative rows give 0.
  return rows > 0 ? static_cast<double>(max) / rows : 0.0;
}

}  // namespace yilan::pages

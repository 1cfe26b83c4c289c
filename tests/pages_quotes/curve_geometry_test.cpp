#include "pages/quotes/curve_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace yilan::pages {
namespace {

using host::Rect;
constexpr int32_t kGap = kCurveNoValue;

CurveGeometry Make(const Rect& plot, int points, CurveRowSizing rows = {}) {
  CurveGeometry g;
  g.Compute(plot, points, rows);
  return g;
}

struct ColumnCase {
  const char* name;
  Rect plot;
  int points;
  std::vector<std::pair<int, int>> x_of;  // point index, expected x
  std::vector<int> grid;
};

TEST(CurveGeometryTest, PointAndGridColumns) {
  const ColumnCase cases[] = {
      // One pixel per point: point 240 lands on right - 1.
      {"full day, 242 wide",
       {10, 20, 252, 200},
       241,
       {{0, 11}, {1, 12}, {30, 41}, {240, 251}},
       {10, 41, 71, 101, 131, 161, 191, 221, 252}},
      // Step 98/240: each x is the running sum plus one half, truncated.
      {"full day, 100 wide",
       {0, 0, 100, 50},
       241,
       {{0, 1}, {3, 2}, {5, 3}, {6, 3}, {7, 4}, {120, 50}, {239, 99}, {240, 99}},
       {}},
      // Step 0.5, exact in binary: odd points round half up.
      {"full day, 122 wide",
       {0, 0, 122, 50},
       241,
       {{0, 1}, {1, 2}, {2, 2}, {3, 3}, {239, 121}, {240, 121}},
       {0, 16, 31, 46, 61, 76, 91, 106, 122}},
      // Step 1.75: 4.5 rounds up to 5.
      {"five points, 9 wide", {0, 0, 9, 100}, 5, {{0, 1}, {1, 3}, {2, 5}, {3, 6}, {4, 8}}, {0, 9}},
      // Step 0.5, exact in binary: every other point rounds half up.
      {"five points, 4 wide", {0, 0, 4, 40}, 5, {{0, 1}, {1, 2}, {2, 2}, {3, 3}, {4, 3}}, {0, 4}},
      // One pixel wide: every x would be the right edge and is kept left of it.
      {"one pixel wide", {5, 0, 6, 40}, 3, {{0, 5}, {1, 5}, {2, 5}}, {5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CurveGeometry g = Make(c.plot, c.points);
    EXPECT_EQ(g.points(), c.points);
    for (const auto& [i, x] : c.x_of) EXPECT_EQ(g.PointX(i), x) << "point " << i;
    EXPECT_EQ(g.PointX(-1), -1);
    EXPECT_EQ(g.PointX(c.points), -1);
    if (c.grid.empty()) continue;
    ASSERT_EQ(g.grid_count() + 1, static_cast<int>(c.grid.size()));
    for (int k = 0; k <= g.grid_count(); ++k) EXPECT_EQ(g.GridX(k), c.grid[k]) << "grid " << k;
    EXPECT_EQ(g.GridX(g.grid_count() + 1), -1);
  }
}

struct RowCase {
  const char* name;
  CurveRowSizing sizing;
  int rows;
  int pitch;  // as written back or kept
  std::vector<int> lines;
};

TEST(CurveGeometryTest, RowsFromPitchOrCount) {
  const Rect plot{0, 10, 50, 100};  // 90 high
  const RowCase cases[] = {
      {"pitch 18, any count", {kRowModeAny, 18, 0, false}, 5, 18, {100, 82, 64, 46, 28, 10}},
      // An odd count in mode 2 loses its top row; the lines still span the plot, so the middle
      // line sits at the middle.
      {"pitch 18, even count", {kRowModeEven, 18, 0, false}, 4, 18, {100, 78, 55, 33, 10}},
      {"count 3 given", {kRowModeAny, 18, 3, true}, 3, 30, {100, 70, 40, 10}},
      {"count 5 given, even", {kRowModeEven, 18, 5, true}, 4, 22, {100, 78, 55, 33, 10}},
      {"pitch above height", {kRowModeAny, 91, 0, false}, 0, 91, {}},
      {"pitch 0", {kRowModeAny, 0, 0, false}, 0, 0, {}},
      {"count 1 in mode 2", {kRowModeEven, 18, 1, true}, 0, 18, {}},
      {"negative count", {kRowModeAny, 18, -4, true}, 0, 18, {}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    CurveGeometry g;
    g.Compute(plot, 241, c.sizing);
    EXPECT_EQ(g.rows(), c.rows);
    EXPECT_EQ(c.sizing.pitch, c.pitch);
    if (c.rows > 0) {
      EXPECT_EQ(c.sizing.count, c.rows);
    }
    for (int j = 0; j < static_cast<int>(c.lines.size()); ++j) EXPECT_EQ(g.RowY(j), c.lines[j]);
    EXPECT_EQ(g.RowY(c.rows + 1), -1);
    // Without rows nothing answers a position.
    if (c.rows == 0) {
      EXPECT_EQ(g.PointX(0), -1);
      EXPECT_EQ(g.GridX(0), -1);
      EXPECT_EQ(g.PointAt(20), -1);
      EXPECT_EQ(g.PixelOf(3, 5, 0, 10), (host::Point{-1, -1}));
    }
  }
}

TEST(CurveGeometryTest, PlotFromMarginsCollapsesWhenNegative) {
  EXPECT_EQ(CurveGeometry::PlotOf({0, 0, 100, 100}, {10, 5, 20, 15}), (Rect{10, 5, 80, 85}));
  // Right edge negative: left and right both 0; bottom negative: top and bottom both 0.
  EXPECT_EQ(CurveGeometry::PlotOf({0, 0, 10, 10}, {10, 5, 20, 15}), (Rect{0, 0, 0, 0}));
  EXPECT_EQ(CurveGeometry::PlotOf({0, 0, 100, 10}, {10, 5, 20, 15}), (Rect{10, 0, 80, 0}));
  // An empty plot has no rows and answers -1.
  const CurveGeometry g = Make(CurveGeometry::PlotOf({0, 0, 10, 10}, {10, 5, 20, 15}), 241);
  EXPECT_EQ(g.rows(), 0);
  EXPECT_EQ(g.PointX(0), -1);
  EXPECT_EQ(g.PositionAt(0, 0, 0, 10).index, -1);
  EXPECT_TRUE(g.DirtyColumns(0, 1).IsEmpty());
}

TEST(CurveGeometryTest, FewerThanTwoPointsIsTakenAsTwo) {
  const CurveGeometry g = Make({0, 0, 12, 90}, 1);
  EXPECT_EQ(g.points(), 2);
  EXPECT_EQ(g.PointX(0), 1);
  EXPECT_EQ(g.PointX(1), 11);
  EXPECT_EQ(g.grid_count(), 1);
}

TEST(CurveGeometryTest, ValueToPixelClampedInsideThePlot) {
  const CurveGeometry g = Make({0, 10, 50, 100}, 241);  // 90 high
  struct {
    int32_t v, min, max;
    int y;
  } cases[] = {
      {450, 0, 900, 55},
      {15, 0, 900, 98},  // 1.5 rounds up to 2
      {4, 0, 900, 99},
      {0, 0, 900, 99},  // on the bottom: one pixel inside
      {-50, 0, 900, 99},
      {900, 0, 900, 11},  // on the top: one pixel inside
      {5000, 0, 900, 11},
      // max - min does not fit 32 bits
      {0, -2000000000, 2000000000, 55},
      {2147483647, -2147483647 - 1, 2147483647, 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g.ValueY(c.v, c.min, c.max, 1), c.y) << c.v << " on " << c.min << ".." << c.max;
  }
  EXPECT_EQ(g.ValueY(5, 7, 7, 1), -1);
}

TEST(CurveGeometryTest, BarLengths) {
  const CurveGeometry g = Make({0, 10, 50, 100}, 241);  // 90 high
  EXPECT_EQ(g.BarHeight(50, 0, 100), 45);
  EXPECT_EQ(g.BarHeight(1, 0, 180), 1);  // 0.5 rounds up
  EXPECT_EQ(g.BarHeight(150, 100, 200), 45);
  EXPECT_EQ(g.BarHeight(5, 3, 3), 0);
  EXPECT_EQ(g.SignedBarLength(50, 100), 45);
  EXPECT_EQ(g.SignedBarLength(-3, 180), -1);  // -1.5 rounds up to -1
  EXPECT_EQ(g.SignedBarLength(-1, 180), 0);
  EXPECT_EQ(g.SignedBarLength(7, 0), 0);
}

TEST(CurveGeometryTest, ChartPositionsBothWays) {
  const CurveGeometry g = Make({0, 10, 242, 100}, 241);  // step 1, point 0 at x 1, 90 high
  const CurvePosition p = g.PositionAt(11, 55, 0, 900);
  EXPECT_EQ(p.index, 10);
  EXPECT_EQ(p.value, 450);
  EXPECT_EQ(g.PositionAt(0, 100, 0, 900).index, -1);  // left of point 0 rounds down
  EXPECT_EQ(g.PositionAt(0, 100, 0, 900).value, 0);
  EXPECT_EQ(g.PixelOf(10, 450, 0, 900), (host::Point{11, 55}));  // 11.5 truncated
  EXPECT_EQ(g.PixelOf(0, 100, 0, 900), (host::Point{1, 90}));
  EXPECT_EQ(g.PixelOf(0, 95, 0, 900), (host::Point{1, 90}));  // 90.5 truncated
  EXPECT_EQ(g.PixelOf(0, 100, 4, 4), (host::Point{-1, -1}));

  EXPECT_EQ(g.PointAt(0), 0);
  EXPECT_EQ(g.PointAt(11), 10);
  EXPECT_EQ(g.PointAt(241), 240);
  EXPECT_EQ(g.PointAt(242), -1);
  EXPECT_EQ(g.PointAt(-1), -1);
}

TEST(CurveGeometryTest, DirtyColumnsKeptInsideThePlot) {
  const CurveGeometry g = Make({0, 10, 100, 100}, 241);           // step 98/240
  EXPECT_EQ(g.DirtyColumns(5, 6), (Rect{2, 10, 4, 100}));         // x of point 5 is 3
  EXPECT_EQ(g.DirtyColumns(6, 5), (Rect{2, 10, 4, 100}));         // order does not matter
  EXPECT_EQ(g.DirtyColumns(5, 8), (Rect{2, 10, 5, 100}));         // x of point 7 is 4
  EXPECT_EQ(g.DirtyColumns(-1, 0), (Rect{0, 10, 2, 100}));        // before the first point
  EXPECT_EQ(g.DirtyColumns(239, 500), (Rect{98, 10, 100, 100}));  // beyond the last
}

TEST(CurveGeometryTest, ScaleHelpers) {
  const std::vector<int32_t> s{5, kGap, -3, 9};
  auto r = CurveGeometry::RangeOf(s, 0, 4, 7);
  EXPECT_EQ(r.max, 9);
  EXPECT_EQ(r.min, -3);
  r = CurveGeometry::RangeOf(s, 0, 2, 7);  // the running maximum wins, the gap is skipped
  EXPECT_EQ(r.max, 7);
  EXPECT_EQ(r.min, 5);
  r = CurveGeometry::RangeOf(s, -5, 99, -100);  // kept to the series
  EXPECT_EQ(r.max, 9);
  EXPECT_EQ(r.min, -3);
  r = CurveGeometry::RangeOf(s, 1, 2, -100);  // only a gap
  EXPECT_EQ(r.max, -100);
  EXPECT_EQ(r.min, kGap);

  const std::vector<int32_t> t{100, 130, 85};
  EXPECT_EQ(CurveGeometry::MaxDistance(t, 0, 3, 100, 20), 30);
  EXPECT_EQ(CurveGeometry::MaxDistance(t, 0, 1, 100, 20), 20);
  EXPECT_EQ(CurveGeometry::MaxDistance(t, 2, 10, 100, 0), 15);
  const std::vector<int32_t> far{-2147483647 - 1};
  EXPECT_EQ(CurveGeometry::MaxDistance(far, 0, 1, 2147483647, 0), int64_t{4294967295});

  EXPECT_DOUBLE_EQ(CurveGeometry::ValuePerRow(300, 4), 75.0);
  EXPECT_DOUBLE_EQ(CurveGeometry::ValuePerRow(301, 2), 150.5);
  EXPECT_DOUBLE_EQ(CurveGeometry::ValuePerRow(300, 0), 0.0);
}

}  // namespace
}  // namespace yilan::pages

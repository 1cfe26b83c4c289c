/*
 * Checks CDrawCurve's drawing on a host::Surface by counting exact pixels. It covers polylines,
 * bars that grow from a base, and signed bars that grow about a middle line. Each kind of drawing
 * stays inside the repaint rectangle and one pixel inside the plot. Most cases use FivePoints,
 * whose 100-high plot with scale 0..100 puts value v on row 100 - v, so every expected row can be
 * worked out by hand. The rest check the plot, row and point values that MoveTo, the row setters
 * and Describe leave behind.
 */
#include "pages/quotes/draw_curve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/surface.h"
#include "pages/framework/json_writer.h"
#include "support/test_application.h"

namespace yilan::pages {
namespace {

using host::ColorRef;
using host::Rect;

// The first colour passed to the draw calls marks rising prices and positive bars, and the second
// marks falling prices and negative bars, as the bar tests below show.
constexpr ColorRef kRed = host::RGB(255, 0, 0);
constexpr ColorRef kGreen = host::RGB(0, 255, 0);
constexpr int32_t kGap = kCurveNoValue;

class DrawCurveTest : public ::testing::Test {
 protected:
  // Every test builds its CDrawCurve only after this, so the application exists before any
  // drawing.
  void SetUp() override { support::EnsureApplication(); }

  // Rows top..bottom-1 of column x that have colour c.
  static int Column(const host::Surface& s, int x, ColorRef c, int top = 0, int bottom = 100) {
    int n = 0;
    for (int y = top; y < bottom; ++y) n += s.GetPixel(x, y) == c;
    return n;
  }
  // Sums Column over every column and the full height. Pixels that were never drawn read RGB(0, 0,
  // 0), so any count above zero comes from drawing.
  static int Count(const host::Surface& s, ColorRef c) {
    int n = 0;
    for (int x = 0; x < s.Width(); ++x) n += Column(s, x, c, 0, s.Height());
    return n;
  }
};

// A 9 x 100 plot of five points at x 1, 3, 5, 6, 8 (step 1.75), scale 0..100, bar width 1.
std::unique_ptr<CDrawCurve> FivePoints() {
  // The margins are empty, so the plot is the whole rectangle.
  auto c = std::make_unique<CDrawCurve>(Rect{0, 0, 9, 100}, Rect{});
  // SetPointCount returns false for fewer than two points, as the MoveTo test shows, so this
  // expectation guards the helper.
  EXPECT_TRUE(c->SetPointCount(5));
  c->set_scale(0, 100);
  return c;
}

TEST_F(DrawCurveTest, PolylineBreaksAtGapsAndMarksLonePoints) {
  auto c = FivePoints();
  host::Surface s(20, 110);
  // Values 10, 20 and 40 land on rows 90, 80 and 60, at x 1, 3, 6 and 8.
  const std::vector<int32_t> v{10, 20, kGap, 40, 40};
  c->DrawPolyline(s, {0, 0, 20, 110}, v, kRed, 1);
  EXPECT_EQ(s.GetPixel(1, 90), kRed);
  EXPECT_EQ(s.GetPixel(3, 80), kRed);
  EXPECT_EQ(s.GetPixel(2, 85), kRed);
  // The gap at point 2 leaves columns 4 and 5 empty: no segment 3 -> 6.
  EXPECT_EQ(Column(s, 4, kRed), 0);
  EXPECT_EQ(Column(s, 5, kRed), 0);
  for (int x = 6; x <= 8; ++x) EXPECT_EQ(s.GetPixel(x, 60), kRed) << x;
  EXPECT_EQ(Count(s, kRed), 11 + 3);  // 90..80 in columns 1..3, and 6..8 on row 60

  host::Surface lone(20, 110);
  // Point 1 has no neighbour with a value, so it can only be marked as a single pixel at x 3, row
  // 100 - 30 = 70.
  const std::vector<int32_t> one{kGap, 30, kGap, kGap, kGap};
  c->DrawPolyline(lone, {0, 0, 20, 110}, one, kRed, 1);
  EXPECT_EQ(lone.GetPixel(3, 70), kRed);
  EXPECT_EQ(Count(lone, kRed), 1);
}

TEST_F(DrawCurveTest, PolylineClampsToTheInnerMarginAndKeepsToTheRepaintColumns) {
  auto c = FivePoints();
  host::Surface s(20, 110);
  // 100 is the top edge and 0 the bottom: both are drawn one pixel inside.
  const std::vector<int32_t> v{100, 100, 0, -50, 0};
  c->DrawPolyline(s, {0, 0, 20, 110}, v, kRed, 1);
  EXPECT_EQ(s.GetPixel(1, 1), kRed);
  EXPECT_EQ(s.GetPixel(3, 1), kRed);
  EXPECT_EQ(s.GetPixel(1, 0), host::RGB(0, 0, 0));
  EXPECT_EQ(s.GetPixel(6, 99), kRed);
  EXPECT_EQ(s.GetPixel(8, 99), kRed);
  // Value -50 clamps onto the same bottom row as 0, so column 8 holds exactly one red pixel.
  EXPECT_EQ(Column(s, 8, kRed, 0, 110), 1);

  // Only segments with an end in the repaint columns are drawn.
  host::Surface part(20, 110);
  const std::vector<int32_t> w{10, 20, kGap, 40, 40};
  // The repaint rectangle starts at x 6. Only the segment from point 3 to point 4 (x 6 to 8) has
  // an end inside it, and the segment from x 1 to 3 is skipped.
  c->DrawPolyline(part, {6, 0, 9, 100}, w, kRed, 1);
  EXPECT_EQ(Column(part, 1, kRed) + Column(part, 2, kRed) + Column(part, 3, kRed), 0);
  EXPECT_EQ(part.GetPixel(7, 60), kRed);
  EXPECT_EQ(part.GetPixel(8, 60), kRed);
}

TEST_F(DrawCurveTest, PenWidthBelowOneDrawsDotted) {
  CDrawCurve c({0, 0, 40, 100}, {});
  ASSERT_TRUE(c.SetPointCount(2));  // x 1 and 39
  c.set_scale(0, 100);
  const std::vector<int32_t> v{50, 50};
  host::Surface solid(40, 100), dotted(40, 100);
  c.DrawPolyline(solid, {0, 0, 40, 100}, v, kRed, 1);
  // A pen width of 0 asks for a dotted line. The test only bounds the dot count strictly between 2
  // and the solid line's 39.
  c.DrawPolyline(dotted, {0, 0, 40, 100}, v, kRed, 0);
  EXPECT_EQ(Count(solid, kRed), 39);  // 1..39 on row 50
  const int n = Count(dotted, kRed);
  EXPECT_GT(n, 2);
  EXPECT_LT(n, 39);
  EXPECT_EQ(dotted.GetPixel(39, 50), kRed);  // the end point is always set
}

TEST_F(DrawCurveTest, FlatScaleOrMissedPlotDrawsNothing) {
  auto c = FivePoints();
  const std::vector<int32_t> v{50, 50, 50, 50, 50};
  host::Surface s(20, 110);
  // With min equal to max there is no range to map, so nothing is drawn.
  c->set_scale(50, 50);
  c->DrawPolyline(s, {0, 0, 20, 110}, v, kRed, 1);
  c->set_scale(0, 100);
  // The plot ends at x 9, so a repaint rectangle from x 9 to 20 holds none of its points.
  c->DrawPolyline(s, {9, 0, 20, 110}, v, kRed, 1);
  c->DrawBars(s, {0, 0, 20, 110}, v, 60, 60, kRed, kGreen);
  c->DrawBars(s, {0, 0, 20, 110}, v, 60, 40, kRed, kGreen);  // maximum below the base
  // DrawSignedBars gets 0 where the signed-bar test passes 100, so every bar has length 0.
  c->DrawSignedBars(s, {0, 0, 20, 110}, v, 0, 50, kRed, kGreen);
  EXPECT_EQ(Count(s, kRed) + Count(s, kGreen), 0);
}

TEST_F(DrawCurveTest, BarsFromTheBaseTakeTheColourOfThePriceStep) {
  auto c = FivePoints();
  host::Surface s(20, 110);
  // Column 3's price falls from 10 to 9 and is drawn in the fall colour. Columns 5 and 8 stay at
  // or above the price before them.
  const std::vector<int32_t> vol{0, 50, 100, 0, 25};
  const std::vector<int32_t> price{10, 9, 11, 11, 11};
  c->DrawBars(s, {0, 0, 20, 110}, vol, 0, 100, kRed, kGreen, price);
  EXPECT_EQ(Column(s, 1, kRed) + Column(s, 1, kGreen), 0);  // equal to the base
  EXPECT_EQ(Column(s, 3, kGreen), 50);                      // 50..99, the price fell
  EXPECT_EQ(s.GetPixel(3, 49), host::RGB(0, 0, 0));
  EXPECT_EQ(Column(s, 5, kRed), 99);  // full height: 1..99
  EXPECT_EQ(Column(s, 6, kRed) + Column(s, 6, kGreen), 0);
  EXPECT_EQ(Column(s, 8, kRed), 25);  // 75..99, an unchanged price counts as rising
  EXPECT_EQ(Count(s, kRed) + Count(s, kGreen), 50 + 99 + 25);

  // Without the price every bar is in the rise colour; bars far outside the repaint columns
  // are skipped.
  host::Surface one(20, 110);
  // Here the repaint rectangle is only column 5. The call has no price series, so the rise colour
  // is used.
  c->DrawBars(one, {5, 0, 6, 100}, vol, 0, 100, kRed, kGreen);
  EXPECT_EQ(Column(one, 5, kRed), 99);
  EXPECT_EQ(Column(one, 6, kRed), 0);  // value 0
  EXPECT_EQ(Column(one, 8, kRed), 0);  // 8 - 1 is right of the repaint columns
  EXPECT_EQ(Column(one, 3, kRed), 0);
}

TEST_F(DrawCurveTest, SignedBarsGrowFromTheMiddleLine) {
  auto c = FivePoints();
  host::Surface s(20, 110);
  const std::vector<int32_t> v{0, 40, -20, kGap, 200};
  // The bars grow from row 50. Value 40 reaches 40 rows up and value -20 reaches 20 rows down, and
  // each count includes row 50 itself.
  c->DrawSignedBars(s, {0, 0, 20, 110}, v, 100, 50, kRed, kGreen);
  EXPECT_EQ(Column(s, 1, kRed) + Column(s, 1, kGreen), 0);
  EXPECT_EQ(Column(s, 3, kRed), 41);  // 10..50
  EXPECT_EQ(s.GetPixel(3, 10), kRed);
  EXPECT_EQ(s.GetPixel(3, 9), host::RGB(0, 0, 0));
  EXPECT_EQ(Column(s, 5, kGreen), 21);  // 50..70
  EXPECT_EQ(s.GetPixel(5, 70), kGreen);
  EXPECT_EQ(Column(s, 6, kRed) + Column(s, 6, kGreen), 0);  // gap
  EXPECT_EQ(Column(s, 8, kRed), 50);                        // clamped: 1..50
  EXPECT_EQ(s.GetPixel(8, 0), host::RGB(0, 0, 0));
}

TEST_F(DrawCurveTest, MoveKeepsTheMarginsAndRecomputes) {
  // Margins {10, 5, 20, 15} trim left and top and shrink right and bottom, giving a plot 80 high.
  // The default pitch of 18 then gives 4 rows.
  CDrawCurve c({0, 0, 100, 100}, {10, 5, 20, 15});
  EXPECT_EQ(c.plot(), (Rect{10, 5, 80, 85}));
  EXPECT_EQ(c.rows(), 4);  // 80 / 18
  EXPECT_EQ(c.point_count(), 241);
  // The new plot is 180 high, and 180 / 18 gives 10 rows. Point 0 and point 240 sit one pixel
  // inside the plot's left and right edges.
  EXPECT_TRUE(c.MoveTo({50, 50, 312, 250}, nullptr));
  EXPECT_EQ(c.plot(), (Rect{60, 55, 292, 235}));
  EXPECT_EQ(c.rows(), 10);
  EXPECT_EQ(c.PointX(0), 61);
  EXPECT_EQ(c.PointX(240), 291);
  // The margins are larger than this rectangle, so the plot collapses to empty and positions
  // answer -1.
  EXPECT_TRUE(c.MoveTo({0, 0, 10, 10}, nullptr));
  EXPECT_EQ(c.plot(), (Rect{0, 0, 0, 0}));
  EXPECT_EQ(c.rows(), 0);
  EXPECT_EQ(c.PointX(0), -1);
  EXPECT_EQ(c.ChartPosition(0, 0).index, -1);

  CDrawCurve even({0, 0, 50, 90}, {});
  even.set_row_mode(kRowModeEven);
  even.SetRowPitch(18);  // 5 rows lowered to 4
  EXPECT_EQ(even.rows(), 4);
  // In even mode the odd count 3 is lowered to 2, and the pitch is rewritten as 90 / 2 = 45.
  even.SetRowCount(3, true);
  EXPECT_EQ(even.rows(), 2);
  EXPECT_EQ(even.row_pitch(), 45);
  // A rejected count leaves the earlier 241 points in place.
  EXPECT_FALSE(even.SetPointCount(1));
  EXPECT_EQ(even.point_count(), 241);
}

TEST_F(DrawCurveTest, DescribeGivesThePlotAndItsRows) {
  auto c = FivePoints();
  JsonWriter out;
  // Rows 5 comes from 100 / 18 with the default pitch. The scale fields repeat set_scale, and the
  // other fields keep their defaults.
  c->Describe(out);
  EXPECT_EQ(out.str(),
            R"({"class":"CDrawCurve","rect":[0,0,9,100],"visible":true,"flags":0,)"
            R"("plot":[0,0,9,100],"points":5,"grid_columns":1,"row_mode":1,"rows":5,)"
            R"("row_pitch":18,"value_max":100,"value_min":0,"price_divisor":1000,"decimals":2})");
}

}  // namespace
}  // namespace yilan::pages

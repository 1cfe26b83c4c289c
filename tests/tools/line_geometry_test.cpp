// The geometry of the line drawings: clipping with open ends, each kind's segments and handles,
// hit tests, dragging level handles, anchors that coincide, and stored properties as untrusted
// text.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tools/line_geometry.h"

namespace yilan::tools {
namespace {

// The 100 by 100 plot every case is clipped against; points on its far edges count as inside, as
// the "grown edge" case shows by keeping (50, 100) as it is.
const PlotRect kPlot{0, 0, 100, 100};

// Builds a shape whose open flags and levels are the kind's defaults, so each case starts where a
// drawing with nothing stored would; the distance stays at the shape's own default, which the
// dragging test shows is 20.
DrawingShape Shape(DrawingKind kind, PixelPoint p1, PixelPoint p2) {
  DrawingShape s;
  s.kind = kind;
  s.p1 = p1;
  s.p2 = p2;
  const DrawingProperties d = DefaultProperties(kind);
  s.left_open = d.left_open;
  s.right_open = d.right_open;
  s.levels = d.levels;
  return s;
}

// The third field is the empty flag; a default-built Segment, as kEmpty below, is the empty one.
Segment Seg(double ax, double ay, double bx, double by) {
  return {{ax, ay}, {bx, by}, false};
}

// Emptiness is asserted first, and an empty wanted segment returns here, so the coordinates of an
// empty result are never compared; the ends are compared in order, so a reversed segment fails.
void ExpectSegment(const Segment& got, const Segment& want, const std::string& what) {
  ASSERT_EQ(got.empty, want.empty) << what;
  if (want.empty) return;
  EXPECT_NEAR(got.a.x, want.a.x, 1e-9) << what;
  EXPECT_NEAR(got.a.y, want.a.y, 1e-9) << what;
  EXPECT_NEAR(got.b.x, want.b.x, 1e-9) << what;
  EXPECT_NEAR(got.b.y, want.b.y, 1e-9) << what;
}

// Open ends extend along P→Q: (10, 10)→(50, 50) with the right end open runs on to (100, 100), and
// with the left end open runs back to (0, 0); coincident anchors give the lone point only if it is
// inside, and NaN or infinite input gives an empty segment.
TEST(LineGeometry, ClipSegmentWithOpenEnds) {
  const Segment kEmpty;
  struct Case {
    const char* what;
    PixelPoint p, q;
    bool left, right;
    Segment want;
  } cases[] = {
      {"inside", {10, 10}, {50, 50}, false, false, Seg(10, 10, 50, 50)},
      {"right open runs to the edge", {10, 10}, {50, 50}, false, true, Seg(10, 10, 100, 100)},
      {"left open runs back to the edge", {10, 10}, {50, 50}, true, false, Seg(0, 0, 50, 50)},
      {"both open", {20, 10}, {40, 10}, true, true, Seg(0, 10, 100, 10)},
      {"an end outside is cut", {50, 50}, {150, 50}, false, false, Seg(50, 50, 100, 50)},
      {"the grown edge counts", {50, 100}, {50, 50}, false, false, Seg(50, 100, 50, 50)},
      {"both ends outside, crossing", {-50, 50}, {150, 50}, false, false, Seg(0, 50, 100, 50)},
      {"both outside on one side", {-50, 50}, {-10, 50}, false, false, kEmpty},
      {"one side, right open", {-50, 50}, {-10, 50}, false, true, Seg(0, 50, 100, 50)},
      {"the line misses the plot", {-10, 150}, {150, 110}, true, true, kEmpty},
      {"vertical line", {30, 20}, {30, 40}, true, false, Seg(30, 0, 30, 40)},
      // Anchors that coincide have no direction: the point alone, open or not.
      {"one point inside", {30, 30}, {30, 30}, true, true, Seg(30, 30, 30, 30)},
      {"one point outside", {130, 30}, {130, 30}, true, true, kEmpty},
      {"not a number", {NAN, 30}, {10, 10}, true, true, kEmpty},
      {"infinite", {INFINITY, 30}, {10, 10}, false, false, kEmpty},
  };
  for (const Case& c : cases) {
    ExpectSegment(ClipSegment(c.p, c.q, kPlot, c.left, c.right), c.want, c.what);
  }
}

TEST(LineGeometry, SegmentsAndHandlesOfEachKind) {
  // Anchors (20, 80) and (60, 40): up and to the right on screen.
  const PixelPoint p1{20, 80}, p2{60, 40};
  {
    // A trend line has one segment and a handle on each anchor; opening its right end carries (20,
    // 80)→(60, 40), slope −1, on to where it meets y 0 at x 100.
    DrawingShape s = Shape(DrawingKind::kTrendLine, p1, p2);
    ASSERT_EQ(HandleCount(s), 2);
    ExpectSegment(SegmentOf(s, 1, kPlot), Seg(20, 80, 60, 40), "trend");
    s.right_open = true;
    ExpectSegment(SegmentOf(s, 1, kPlot), Seg(20, 80, 100, 0), "trend right open");
    EXPECT_EQ(HandlePoint(s, 2, kPlot), p2);
  }
  {
    // Top and bottom run between the anchors' x at each anchor's y, and a level t sits at y = 80 +
    // t·(40 − 80), so 0.25 gives 70 and 0.75 gives 50; handle 3, the diagonal, has no point, and
    // handle 5, the 0.5 level, sits at the middle x 40 and y 60.
    const DrawingShape s = Shape(DrawingKind::kGoldenLines, p1, p2);
    ASSERT_EQ(HandleCount(s), 6);  // three default levels
    ExpectSegment(SegmentOf(s, 1, kPlot), Seg(20, 80, 60, 80), "golden top");
    ExpectSegment(SegmentOf(s, 2, kPlot), Seg(20, 40, 60, 40), "golden bottom");
    ExpectSegment(SegmentOf(s, 3, kPlot), Seg(20, 80, 60, 40), "golden diagonal");
    ExpectSegment(SegmentOf(s, 4, kPlot), Seg(20, 70, 60, 70), "golden 0.25");
    ExpectSegment(SegmentOf(s, 6, kPlot), Seg(20, 50, 60, 50), "golden 0.75");
    EXPECT_FALSE(HandlePoint(s, 3, kPlot));
    EXPECT_EQ(HandlePoint(s, 5, kPlot), (PixelPoint{40, 60}));
  }
  {
    // The order is box sides 0 to 3, level horizontals 4 to 6, verticals 7 to 9, fans to (X2,
    // Y(t)) 10 to 12, fans to (X(t), Y2) 13 to 15, then the diagonal; four lines per level plus
    // the box and the diagonal make 17.
    const DrawingShape s = Shape(DrawingKind::kGannLines, p1, p2);
    ASSERT_EQ(HandleCount(s), 4 * 3 + 5);
    const std::vector<Segment> all = Segments(s, kPlot);
    ExpectSegment(all[0], Seg(20, 80, 60, 80), "gann box top");
    ExpectSegment(all[3], Seg(20, 40, 20, 80), "gann box left");
    ExpectSegment(all[4], Seg(20, 70, 60, 70), "gann horizontal 0.25");
    ExpectSegment(all[7], Seg(30, 80, 30, 40), "gann vertical 0.25");
    // Fans start at P1 and run on to the plot edge: Gann lines start right open.
    ExpectSegment(all[10], Seg(20, 80, 100, 60), "gann fan to (X2, Y(0.25))");
    // The fan through (30, 40) has direction (10, −40) and, open to the right, stops at y 0 with x
    // 40; the fan at 10 likewise runs from (20, 80) through (60, 70) on to (100, 60).
    ExpectSegment(all[13], Seg(20, 80, 40, 0), "gann fan to (X(0.25), Y2)");
    ExpectSegment(all[16], Seg(20, 80, 60, 40), "gann diagonal last");
    EXPECT_TRUE(HandlePoint(s, 2, kPlot));
    EXPECT_FALSE(HandlePoint(s, 3, kPlot));
    // Without levels: the box and the diagonal.
    DrawingShape none = s;
    // Clearing the levels leaves the four box sides and the diagonal, which moves up to number 5.
    none.levels = {};
    ASSERT_EQ(HandleCount(none), 5);
    ExpectSegment(SegmentOf(none, 5, kPlot), Seg(20, 80, 60, 40), "gann without levels");
  }
  {
    // Four handles: two for the base, handle 3 at distance D along the normal from the base's
    // middle, and one per level at t·D; with D 20 and t 0.5, handle 3 sits at (40, 70) and handle
    // 4 at (40, 60).
    DrawingShape s = Shape(DrawingKind::kParallelLines, {20, 50}, {60, 50});
    s.levels = {0.5};
    ASSERT_EQ(HandleCount(s), 4);
    ExpectSegment(SegmentOf(s, 1, kPlot), Seg(0, 50, 100, 50), "parallel base, both open");
    // The normal of a rightward line points down the screen.
    EXPECT_EQ(HandlePoint(s, 3, kPlot), (PixelPoint{40, 70}));
    EXPECT_EQ(HandlePoint(s, 4, kPlot), (PixelPoint{40, 60}));
    ExpectSegment(SegmentOf(s, 3, kPlot), Seg(0, 70, 100, 70), "parallel at D");
    ExpectSegment(SegmentOf(s, 4, kPlot), Seg(0, 60, 100, 60), "parallel at D/2");
    s.distance = 80;  // handle 3 below the plot: no point, and its line is not drawn
    EXPECT_FALSE(HandlePoint(s, 3, kPlot));
    EXPECT_TRUE(SegmentOf(s, 3, kPlot).empty);
  }
  {
    // The sides run from P1 as top, right, bottom, left, each starting where the last ended; the
    // even handles carry no segment, and 4 and 8 sit at the middles of the right and left sides.
    const DrawingShape s = Shape(DrawingKind::kRect, p1, p2);
    ASSERT_EQ(HandleCount(s), 8);
    ExpectSegment(SegmentOf(s, 1, kPlot), Seg(20, 80, 60, 80), "rect top");
    ExpectSegment(SegmentOf(s, 3, kPlot), Seg(60, 80, 60, 40), "rect right");
    ExpectSegment(SegmentOf(s, 5, kPlot), Seg(60, 40, 20, 40), "rect bottom");
    ExpectSegment(SegmentOf(s, 7, kPlot), Seg(20, 40, 20, 80), "rect left");
    for (int n : {2, 4, 6, 8}) EXPECT_TRUE(SegmentOf(s, n, kPlot).empty) << n;
    EXPECT_EQ(HandlePoint(s, 4, kPlot), (PixelPoint{60, 60}));
    EXPECT_EQ(HandlePoint(s, 8, kPlot), (PixelPoint{20, 60}));
  }
}

// HitTest answers a handle number, −1 for the line between the handles, or 0 for a miss; the
// handle area takes (23, 77), three pixels off on each axis and 4.24 away, but not (24, 80), only
// 4 away, so no round area fits both.
TEST(LineGeometry, HitTests) {
  const DrawingShape trend = Shape(DrawingKind::kTrendLine, {20, 80}, {60, 40});
  struct Case {
    PixelPoint at;
    int hit;
  } cases[] = {
      {{20, 80}, 1},
      {{23, 77}, 1},
      {{24, 80}, -1},  // beyond the handle, yet on the line
      // 1.41 and 2.83 pixels off the line hit it; 4.24 does not.
      {{62, 42}, 2},
      {{40, 60}, -1},
      {{41, 61}, -1},
      {{42, 62}, -1},
      {{43, 63}, 0},
      {{90, 10}, 0},  // on the line's extension, outside its x and y ranges
      {{50, 90}, 0},
  };
  // Distances from this line are |x + y − 100| / √2, so (42, 62) is 4 / √2 ≈ 2.83 away and hits,
  // while (43, 63) is 6 / √2 ≈ 4.24 away and misses.
  for (const Case& c : cases) {
    EXPECT_EQ(HitTest(trend, kPlot, c.at), c.hit) << c.at.x << "," << c.at.y;
  }
  // Anchors that coincide: the handle, and nothing divides by their distance.
  const DrawingShape dot = Shape(DrawingKind::kParallelLines, {40, 40}, {40, 40});
  // With both anchors at (40, 40) the anchor still hits as handle 1, while handle 3 has no point
  // because the normal needs a direction.
  EXPECT_EQ(HitTest(dot, kPlot, {40, 40}), 1);
  EXPECT_EQ(HitTest(dot, kPlot, {50, 50}), 0);
  EXPECT_FALSE(HandlePoint(dot, 3, kPlot));
  for (const Segment& s : Segments(dot, kPlot)) {
    EXPECT_TRUE(s.empty || (std::isfinite(s.a.x) && std::isfinite(s.b.y)));
  }
  // A segment of no length measures the plain distance to its point: (3, 4) away gives 5.
  EXPECT_DOUBLE_EQ(DistanceFromLine({43, 44}, Seg(40, 40, 40, 40)), 5);
}

TEST(LineGeometry, DraggingLevelHandles) {
  // Dragging a golden level sets t = (y − 80) / (40 − 80): y 50 gives 0.75 in levels[1], the 0.5
  // slot, while y 30 would give 1.25 and y 80 would give 0, and both of those drags are refused.
  DrawingShape golden = Shape(DrawingKind::kGoldenLines, {20, 80}, {60, 40});
  EXPECT_TRUE(DragLevelHandle(golden, 5, {40, 50}));  // the 0.5 level to y 50
  EXPECT_DOUBLE_EQ(golden.levels[1], 0.75);
  EXPECT_FALSE(DragLevelHandle(golden, 5, {40, 30})) << "beyond the anchors' y";
  EXPECT_FALSE(DragLevelHandle(golden, 5, {40, 80})) << "on an anchor's y";

  DrawingShape parallel = Shape(DrawingKind::kParallelLines, {20, 50}, {60, 50});
  // A level handle sets t to its offset from the base over D, so y 80, 30 below the base at 50,
  // gives 30 / 20 = 1.5; handle 3 sets D itself, signed by the normal, so y 30 gives −20.
  parallel.levels = {0.5};
  EXPECT_TRUE(DragLevelHandle(parallel, 4, {40, 80}));  // 30 of D = 20
  EXPECT_DOUBLE_EQ(parallel.levels[0], 1.5);
  EXPECT_TRUE(DragLevelHandle(parallel, 3, {40, 30}));  // above the line: negative
  EXPECT_DOUBLE_EQ(parallel.distance, -20);
  // Handle 3 on the line P1P2: D = 0, and the level handles no longer change anything.
  EXPECT_TRUE(DragLevelHandle(parallel, 3, {10, 50}));
  EXPECT_DOUBLE_EQ(parallel.distance, 0);
  // With D at 0 a level drag has nothing to divide by, so it is refused and levels[0] keeps 1.5.
  EXPECT_FALSE(DragLevelHandle(parallel, 4, {40, 70}));
  EXPECT_DOUBLE_EQ(parallel.levels[0], 1.5);
  // P1P2 of no length: no distance from it to take.
  DrawingShape dot = Shape(DrawingKind::kParallelLines, {40, 40}, {40, 40});
  // A zero-length base gives no normal, so the drag is refused and D keeps its starting 20.
  EXPECT_FALSE(DragLevelHandle(dot, 3, {40, 60}));
  EXPECT_DOUBLE_EQ(dot.distance, 20);
}

TEST(LineGeometry, BoundsKeysAndLevels) {
  DrawingShape s = Shape(DrawingKind::kTrendLine, {20, 80}, {60, 40});
  // Bounds grow the figure by one pixel on each side: x 20 to 60 gives 19 and 61, and once the
  // right end is open the clipped line reaches (100, 0), giving 101 and −1.
  EXPECT_EQ(FigureBounds(s, kPlot).left, 19);
  EXPECT_EQ(FigureBounds(s, kPlot).right, 61);
  s.right_open = true;
  const PlotRect open = FigureBounds(s, kPlot);
  EXPECT_EQ(open.right, 101);
  EXPECT_EQ(open.top, -1);
  EXPECT_EQ(StepKey(4, false), 4);
  EXPECT_EQ(StepKey(30, true), 30);
  EXPECT_EQ(StepKey(4, true), 5);
  EXPECT_EQ(StepKey(17, false), 16);
  // Packing keeps the levels above 0 in their order, drops 0, −1 and NaN and zero-fills the rest;
  // LevelsText writes each kept level with six decimals and a trailing ";".
  const std::array<double, kDrawingLevels> entered = {0.25, 0, 0.75, -1, NAN};
  const std::array<double, kDrawingLevels> packed = {0.25, 0.75};
  EXPECT_EQ(PackLevels(entered), packed);
  EXPECT_EQ(LevelsText(entered), "0.250000;0.750000;");
}

TEST(LineGeometry, StoredPropertiesAreUntrustedText) {
  using Values = std::map<std::string, std::string, std::less<>>;
  // The outer lambda returns a lookup that holds v by reference, and each lookup is used within
  // the statement where its map lives; the transparent std::less<> lets find take the string_view
  // without building a string.
  auto read = [](const Values& v) {
    return [&v](std::string_view name) -> std::optional<std::string> {
      const auto it = v.find(name);
      if (it == v.end()) return std::nullopt;
      return it->second;
    };
  };
  struct Case {
    const char* what;
    DrawingKind kind;
    Values values;
    DrawingProperties want;
  };
  DrawingProperties trend = DefaultProperties(DrawingKind::kTrendLine);
  DrawingProperties gann = DefaultProperties(DrawingKind::kGannLines);
  // Checked first so the Gann cases test something: the defaults must already be right open and
  // hold 0.75 third, which the stored levels then replace.
  ASSERT_TRUE(gann.right_open);
  ASSERT_EQ(gann.levels[2], 0.75);
  DrawingProperties styled = trend;
  styled.pen_style = 4;
  styled.pen_width = 7;
  styled.pen_color = 0x800000;
  styled.right_open = true;
  DrawingProperties gann_levels = gann;
  // Bad entries become 0 in their own slots rather than being packed out as PackLevels does, and
  // the parsed list replaces the defaults as a whole.
  gann_levels.levels = {0.382, 0, 0.618, 0, 0};
  DrawingProperties parallel = DefaultProperties(DrawingKind::kParallelLines);
  parallel.left_open = false;
  // Rejected values: style 5, width 0, colour −1 or 16777216 (past 24 bits), "yes" or a word, and
  // a width too large for an int; the accepted colour 8388608 is 0x800000.
  const Case cases[] = {
      {"nothing stored", DrawingKind::kTrendLine, {}, trend},
      {"every value",
       DrawingKind::kTrendLine,
       {{"PenStyle", "4"}, {"PenWidth", "7"}, {"PenColor", "8388608"}, {"RightOpen", "1"}},
       styled},
      {"out of range",
       DrawingKind::kTrendLine,
       {{"PenStyle", "5"}, {"PenWidth", "0"}, {"PenColor", "-1"}, {"RightOpen", "yes"}},
       trend},
      {"too wide and words",
       DrawingKind::kTrendLine,
       {{"PenStyle", "x"}, {"PenWidth", "99999999999"}, {"PenColor", "16777216"}},
       trend},
      {"levels: bad ones count as 0",
       DrawingKind::kGannLines,
       {{"Percent", "0.382;-1;0.618;nan;inf"}},
       gann_levels},
      {"empty levels keep the defaults", DrawingKind::kGannLines, {{"Percent", ""}}, gann},
      {"a trend line has no levels", DrawingKind::kTrendLine, {{"Percent", "0.5;"}}, trend},
      {"open flags from the section", DrawingKind::kParallelLines, {{"LeftOpen", "0"}}, parallel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadProperties(c.kind, read(c.values)), c.want) << c.what;
  }
  // More than twelve levels: the first twelve.
  Values many = {{"Percent", "1;2;3;4;5;6;7;8;9;10;11;12;13;14;"}};
  // Fourteen entries are offered, and slot 11 holds the twelfth value, 12.
  const DrawingProperties p = ReadProperties(DrawingKind::kGoldenLines, read(many));
  EXPECT_EQ(p.levels[11], 12);
  // Gann and golden lines read and write one shared section, and parallel lines have their own.
  EXPECT_EQ(PropertySection(DrawingKind::kGannLines), "srline");
  EXPECT_EQ(PropertySection(DrawingKind::kGoldenLines), "srline");
  EXPECT_EQ(PropertySection(DrawingKind::kParallelLines), "prline");
}

}  // namespace
}  // namespace yilan::tools

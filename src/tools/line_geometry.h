// The geometry of the line drawings a user puts on a chart — trend line, golden-section lines,
// Gann lines, parallel lines and rectangle — in pixels, without a chart or a surface: the
// segments each kind consists of, clipped to the plot with open ends; its handles; hit tests;
// and the default properties of each kind read from untrusted stored text. The chart converts
// anchors between its coordinates and pixels and hands the pixel anchors in here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::tools {

enum class DrawingKind : int {
  kTrendLine = 1,  // 直线
  kGoldenLines,    // 黄金分割线
  kGannLines,      // 上下甘线
  kParallelLines,  // 平行线
  kRect,           // 矩形
};

inline constexpr int kDrawingLevels = 12;
inline constexpr int kMinKeyStep = 4;
inline constexpr int kMaxKeyStep = 30;
inline constexpr double kHitDistance = 3;
inline constexpr int kHandleReach = 3;  // a handle is hit within ±3 pixels

struct PixelPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The plot in pixels: left and top inclusive, right and bottom exclusive.
struct PlotRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  // Inside the plot grown by one pixel on the right and bottom, where segments are clipped.
  bool Contains(PixelPoint p) const;
};

struct Segment {
  PixelPoint a, b;
  bool empty = true;
  friend bool operator==(const Segment&, const Segment&) = default;
};

struct DrawingShape {
  DrawingKind kind = DrawingKind::kTrendLine;
  PixelPoint p1, p2;  // the anchors in pixels
  bool left_open = false;
  bool right_open = false;
  std::array<double, kDrawingLevels> levels{};  // 0 = no level
  double distance = 20;                         // parallel lines: offset of handle 3 in pixels
};

// The segment from p to q on the plot: with `left_open` it starts where the line through p and q
// enters the plot on p's side, with `right_open` it ends where it leaves on q's side; an end
// outside the plot is replaced by the intersection on its side; empty when no part of it is on
// the plot. When p and q coincide the line has no direction: the segment is the point itself
// when it is on the plot (open ends cannot run anywhere), otherwise empty.
Segment ClipSegment(PixelPoint p, PixelPoint q, const PlotRect& plot, bool left_open,
                    bool right_open);

// The levels above 0 in order, as many as the kind draws.
std::vector<double> ActiveLevels(const DrawingShape& shape);
int HandleCount(const DrawingShape& shape);
// Handle `n` (1-based); none for handles without a point (and for parallel lines' offset
// handles outside the plot or when P1 and P2 coincide).
std::optional<PixelPoint> HandlePoint(const DrawingShape& shape, int n, const PlotRect& plot);
// Segment `n` (1 .. HandleCount), possibly empty.
Segment SegmentOf(const DrawingShape& shape, int n, const PlotRect& plot);
std::vector<Segment> Segments(const DrawingShape& shape, const PlotRect& plot);

// Distance of a point from the line through a segment; from the point a when the segment has
// no length.
double DistanceFromLine(PixelPoint p, const Segment& s);
// The handle under (x, y), or -n for segment n under it (within the segment's x or y range and
// less than 3 pixels from its line), or 0.
int HitTest(const DrawingShape& shape, const PlotRect& plot, PixelPoint at);

// Dragging handle `n` (n ≥ 3) of golden-section or parallel lines to `at`: the level or the
// offset it sets. False (nothing changes) when the drag cannot say: outside the anchors' y
// range for a golden level, P1P2 of no length, or an offset of 0 to divide by.
bool DragLevelHandle(DrawingShape& shape, int n, PixelPoint at);

// The bounds of the figure's ends (open ends taken at the plot's edge), normalised, grown by 1.
PlotRect FigureBounds(const DrawingShape& shape, const PlotRect& plot);

// Default properties of a kind, as stored in its section.
struct DrawingProperties {
  int pen_style = 0;              // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
  int pen_width = 1;              // 1 .. 7
  uint32_t pen_color = 0x0000FF;  // RGB(255, 0, 0) in the host's 0x00BBGGRR form
  bool left_open = false;
  bool right_open = false;
  std::array<double, kDrawingLevels> levels{};
  friend bool operator==(const DrawingProperties&, const DrawingProperties&) = default;
};

// The section of a kind's stored properties ("srline" is shared by golden-section and Gann).
std::string_view PropertySection(DrawingKind kind);
bool HasLevels(DrawingKind kind);
// The kind's properties before anything stored: golden and Gann levels 0.25, 0.5, 0.75; Gann
// right open; parallel both open.
DrawingProperties DefaultProperties(DrawingKind kind);

// Reads a kind's properties through `read` (the stored text of a value name, nullopt when
// absent) over its defaults. Stored text is untrusted: a width outside 1..7, a style outside
// 0..4, a colour that is not a 24-bit RGB value or an open flag that is neither "1" nor "0"
// keeps the default; levels are up to 12 numbers separated by ";", each not finite or below 0
// counting as 0, and replace the defaults only when at least one number is given.
using StoredValue = std::function<std::optional<std::string>(std::string_view name)>;
DrawingProperties ReadProperties(DrawingKind kind, const StoredValue& read);
// The text of "Percent": the levels above 0, each with "%lf;".
std::string LevelsText(const std::array<double, kDrawingLevels>& levels);
// The levels above 0 moved to the front in order, the rest 0 (as the property sheet keeps them).
std::array<double, kDrawingLevels> PackLevels(const std::array<double, kDrawingLevels>& levels);

// The arrow-key step after "+" (up) or "-" (down), kept within 4 .. 30.
int StepKey(int step, bool up);

}  // namespace yilan::tools

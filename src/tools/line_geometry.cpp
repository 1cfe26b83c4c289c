/*
 * Pixel geometry of chart drawings. For each DrawingKind it numbers handles and segments from 1 to
 * HandleCount, places handles and clips segments to the plot, and hit-tests a point, answering n
 * for a handle, -n for a segment or 0 for nothing. DragLevelHandle moves a level handle by
 * rewriting a level or the distance. The rest reads drawing properties from stored text, writes
 * levels back as text and packs them. A level counts only when it is finite and above 0, and every
 * function here indexes that same filtered order, so for golden and parallel lines handle 3 + k
 * belongs to the k-th active level.
 */
#include "tools/line_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "tools/holdings.h"

namespace yilan::tools {

namespace {

// These are the default levels for golden and Gann lines, as fractions of the span from P1 to P2.
constexpr std::array<double, kDrawingLevels> kGoldenDefaults = {0.25, 0.5, 0.75};

PixelPoint Lerp(PixelPoint a, PixelPoint b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double Length(PixelPoint a, PixelPoint b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The negated test also treats a NaN length as coinciding.
bool Coincide(PixelPoint a, PixelPoint b) {
  return !(Length(a, b) > 0);
}

// The parameter interval [t0, t1] of the line a + t (b - a) inside the grown plot; false when
// the line misses it. `a` and `b` differ.
bool LineInterval(PixelPoint a, PixelPoint b, const PlotRect& plot, double& t0, double& t1) {
  // Each axis bounds t to the range where the line lies between the plot's low and high edges, and
  // the intersection of the two ranges is the part inside the plot. For example, a=(0,0), b=(10,0)
  // and an x range of 2..8 give [0.2, 0.8] when y=0 lies in the plot.
  t0 = -INFINITY;
  t1 = INFINITY;
  const double lo[2] = {static_cast<double>(plot.left), static_cast<double>(plot.top)};
  const double hi[2] = {static_cast<double>(plot.right), static_cast<double>(plot.bottom)};
  const double from[2] = {a.x, a.y};
  const double d[2] = {b.x - a.x, b.y - a.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0) {
      // A line parallel to this axis either lies within the slab for every t or misses the plot
      // entirely.
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    double e0 = (lo[axis] - from[axis]) / d[axis];
    double e1 = (hi[axis] - from[axis]) / d[axis];
    if (e0 > e1) std::swap(e0, e1);
    t0 = std::max(t0, e0);
    t1 = std::min(t1, e1);
  }
  // Equal bounds, where the line only touches a corner, count as a hit.
  return t0 <= t1;
}

// The unit normal of P1P2, or none when the anchors coincide.
std::optional<PixelPoint> Normal(const DrawingShape& s) {
  const double len = Length(s.p1, s.p2);
  if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
  // The normal is (-dy, dx)/len: anchors (0,0) and (10,0) give (0,1).
  return PixelPoint{-(s.p2.y - s.p1.y) / len, (s.p2.x - s.p1.x) / len};
}

double SignedDistance(const DrawingShape& s, PixelPoint at) {
  const auto n = Normal(s);
  if (!n) return 0;
  // The distance is the dot product with the unit normal, so its sign tells which side of P1P2 the
  // point lies on; it is 0 when the anchors coincide.
  return (at.x - s.p1.x) * n->x + (at.y - s.p1.y) * n->y;
}

PixelPoint Middle(const DrawingShape& s) {
  return Lerp(s.p1, s.p2, 0.5);
}

// A line parallel to P1P2 at signed distance `d`, across the plot.
Segment ParallelAt(const DrawingShape& s, double d, const PlotRect& plot) {
  const auto n = Normal(s);
  if (!n) return {};
  const PixelPoint a{s.p1.x + n->x * d, s.p1.y + n->y * d};
  const PixelPoint b{s.p2.x + n->x * d, s.p2.y + n->y * d};
  // Both ends are open, so the parallel runs right across the plot.
  return ClipSegment(a, b, plot, true, true);
}

// Only spaces are trimmed, and the number must fill the whole text.
bool ParseInt(std::string_view text, long long& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool PlotRect::Contains(PixelPoint p) const {
  return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

Segment ClipSegment(PixelPoint p, PixelPoint q, const PlotRect& plot, bool left_open,
                    bool right_open) {
  // Any non-finite coordinate gives an empty segment.
  for (double v : {p.x, p.y, q.x, q.y}) {
    if (!std::isfinite(v)) return {};
  }
  if (Coincide(p, q)) {
    // No direction to run on in: the point alone.
    if (!plot.Contains(p)) return {};
    return {p, p, false};
  }
  double t0 = 0, t1 = 0;
  if (!LineInterval(p, q, plot, t0, t1)) return {};
  // A closed end is held at its anchor with t 0 or 1, while an open end runs to the plot edge. For
  // p=(0,5), q=(10,5) and a plot x range of 0..100, t runs from 0 to 10: with a right open end the
  // segment reaches x=100, and without it x=10.
  const double start = std::max(left_open ? t0 : 0.0, t0);
  const double end = std::min(right_open ? t1 : 1.0, t1);
  // An empty range means the closed part lies wholly outside the plot.
  if (start > end) return {};
  return {Lerp(p, q, start), Lerp(p, q, end), false};
}

std::vector<double> ActiveLevels(const DrawingShape& shape) {
  std::vector<double> out;
  if (!HasLevels(shape.kind)) return out;
  for (double l : shape.levels) {
    // Inactive levels are skipped and active ones keep their order.
    if (std::isfinite(l) && l > 0) out.push_back(l);
  }
  return out;
}

int HandleCount(const DrawingShape& shape) {
  const int n = static_cast<int>(ActiveLevels(shape).size());
  switch (shape.kind) {
    case DrawingKind::kTrendLine:
      return 2;
    case DrawingKind::kGoldenLines:
    case DrawingKind::kParallelLines:
      // Handles 1 and 2 are the anchors and 3 is the diagonal or the distance line, followed by
      // one handle per active level.
      return 3 + n;
    case DrawingKind::kGannLines:
      // Gann lines have 4 box sides, then 4 groups of one line per level, then the diagonal: with
      // 3 levels that makes 17.
      return 4 * n + 5;
    case DrawingKind::kRect:
      // A rectangle has 8 handles, its corners and side middles, but only the odd ones carry a
      // segment.
      return 8;
  }
  return 0;
}

std::optional<PixelPoint> HandlePoint(const DrawingShape& s, int n, const PlotRect& plot) {
  if (n < 1 || n > HandleCount(s)) return std::nullopt;
  const std::vector<double> levels = ActiveLevels(s);
  const double x1 = s.p1.x, y1 = s.p1.y, x2 = s.p2.x, y2 = s.p2.y;
  switch (s.kind) {
    case DrawingKind::kRect: {
      const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
      // The handles go round from (x1,y1): odd numbers are corners and even numbers are side
      // middles.
      const PixelPoint points[8] = {{x1, y1}, {mx, y1}, {x2, y1}, {x2, my},
                                    {x2, y2}, {mx, y2}, {x1, y2}, {x1, my}};
      return points[n - 1];
    }
    case DrawingKind::kGoldenLines:
      // The golden diagonal has no handle point of its own.
      if (n == 3) return std::nullopt;
      // The level handle sits at fraction l along P1P2: l=0.5 puts it at the midpoint.
      if (n > 3) return Lerp(s.p1, s.p2, levels[static_cast<size_t>(n - 4)]);
      break;
    case DrawingKind::kParallelLines: {
      if (n < 3) break;
      const auto normal = Normal(s);
      if (!normal) return std::nullopt;
      // Handles are measured from the middle of P1P2 along the normal: with distance 20 and level
      // 0.5, the handle lies 10 px away.
      const double d = n == 3 ? s.distance : levels[static_cast<size_t>(n - 4)] * s.distance;
      const PixelPoint m = Middle(s);
      const PixelPoint h{m.x + normal->x * d, m.y + normal->y * d};
      // A handle outside the plot is not placed, so it can be neither drawn at nor hit.
      if (!std::isfinite(h.x) || !std::isfinite(h.y) || !plot.Contains(h)) return std::nullopt;
      return h;
    }
    case DrawingKind::kGannLines:
      // For Gann lines only the anchors can be grabbed.
      if (n > 2) return std::nullopt;
      break;
    case DrawingKind::kTrendLine:
      break;
  }
  return n == 1 ? s.p1 : s.p2;
}

Segment SegmentOf(const DrawingShape& s, int n, const PlotRect& plot) {
  if (n < 1 || n > HandleCount(s)) return {};
  const std::vector<double> levels = ActiveLevels(s);
  const double x1 = s.p1.x, y1 = s.p1.y, x2 = s.p2.x, y2 = s.p2.y;
  // y_at and x_at give the coordinate at fraction l from anchor 1 to anchor 2: y1=100, y2=200 and
  // l=0.25 give 125.
  const auto y_at = [&](double l) { return y1 + (y2 - y1) * l; };
  const auto x_at = [&](double l) { return x1 + (x2 - x1) * l; };
  const auto plain = [&](PixelPoint a, PixelPoint b) {
    return ClipSegment(a, b, plot, false, false);
  };
  const auto open = [&](PixelPoint a, PixelPoint b) {
    return ClipSegment(a, b, plot, s.left_open, s.right_open);
  };
  switch (s.kind) {
    case DrawingKind::kTrendLine:
      return open(s.p1, s.p2);
    case DrawingKind::kGoldenLines:
      // Golden lines are horizontals at y1 and y2, then the diagonal, then one horizontal per
      // level, each spanning x1 to x2.
      if (n == 1) return plain({x1, y1}, {x2, y1});
      if (n == 2) return plain({x1, y2}, {x2, y2});
      if (n == 3) return plain(s.p1, s.p2);
      return plain({x1, y_at(levels[static_cast<size_t>(n - 4)])},
                   {x2, y_at(levels[static_cast<size_t>(n - 4)])});
    case DrawingKind::kGannLines: {
      const PixelPoint box[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
      // Segments 1 to 4 are the box's top, right, bottom and left sides.
      if (n <= 4) return plain(box[n - 1], box[n]);
      const int count = static_cast<int>(levels.size());
      // k / count picks the group and k % count the level: with count 3, n=12 gives k=7, so group
      // 2 and level 1. With no active levels HandleCount is 5, so k can only be 0 and the diagonal
      // returns before the modulo is reached.
      const int k = n - 5;  // 0-based after the box
      if (k == 4 * count) return plain(s.p1, s.p2);
      const double l = levels[static_cast<size_t>(k % count)];
      switch (k / count) {
        case 0:
          return plain({x1, y_at(l)}, {x2, y_at(l)});
        case 1:
          return plain({x_at(l), y1}, {x_at(l), y2});
        case 2:
          // Only the fan lines from P1 follow the open flags, and Gann lines default to a right
          // open end.
          return open(s.p1, {x2, y_at(l)});
        default:
          return open(s.p1, {x_at(l), y2});
      }
    }
    case DrawingKind::kParallelLines:
      // Segments 1 and 2 are both the base line, one per anchor handle.
      if (n <= 2) return open(s.p1, s.p2);
      // The parallels ignore the open flags and always cross the whole plot.
      return ParallelAt(s, n == 3 ? s.distance : levels[static_cast<size_t>(n - 4)] * s.distance,
                        plot);
    case DrawingKind::kRect:
      switch (n) {
        case 1:
          return plain({x1, y1}, {x2, y1});
        case 3:
          return plain({x2, y1}, {x2, y2});
        case 5:
          return plain({x2, y2}, {x1, y2});
        case 7:
          return plain({x1, y2}, {x1, y1});
        // Even numbers are side-middle handles and have no segment.
        default:
          return {};
      }
  }
  return {};
}

std::vector<Segment> Segments(const DrawingShape& shape, const PlotRect& plot) {
  std::vector<Segment> out;
  // There is one entry per handle number, empty where there is no segment, so element n-1 is
  // SegmentOf(shape, n).
  for (int n = 1; n <= HandleCount(shape); ++n) out.push_back(SegmentOf(shape, n, plot));
  return out;
}

double DistanceFromLine(PixelPoint p, const Segment& s) {
  const double len = Length(s.a, s.b);
  // A segment of zero length is measured as its single point.
  if (!(len > 0)) return Length(p, s.a);
  // The cross product divided by the length is the perpendicular distance to the whole line
  // through a and b.
  return std::fabs((s.b.x - s.a.x) * (p.y - s.a.y) - (s.b.y - s.a.y) * (p.x - s.a.x)) / len;
}

int HitTest(const DrawingShape& shape, const PlotRect& plot, PixelPoint at) {
  const int count = HandleCount(shape);
  for (int n = 1; n <= count; ++n) {
    const auto h = HandlePoint(shape, n, plot);
    // Handles are compared at their rounded pixel, within a square of kHandleReach, and they win
    // over segments.
    if (h && std::fabs(at.x - std::floor(h->x + 0.5)) <= kHandleReach &&
        std::fabs(at.y - std::floor(h->y + 0.5)) <= kHandleReach)
      return n;
  }
  for (int n = 1; n <= count; ++n) {
    const Segment s = SegmentOf(shape, n, plot);
    if (s.empty) continue;
    const bool in_x = at.x >= std::min(s.a.x, s.b.x) && at.x <= std::max(s.a.x, s.b.x);
    const bool in_y = at.y >= std::min(s.a.y, s.b.y) && at.y <= std::max(s.a.y, s.b.y);
    // The point needs to lie only within the segment's x span or its y span, so horizontal and
    // vertical segments can still be hit.
    if ((in_x || in_y) && DistanceFromLine(at, s) < kHitDistance) return -n;
  }
  return 0;
}

bool DragLevelHandle(DrawingShape& s, int n, PixelPoint at) {
  // Only level handles move here; anchor handles 1 and 2 are refused.
  if (n < 3 || n > HandleCount(s)) return false;
  if (s.kind == DrawingKind::kGoldenLines) {
    if (n == 3) return false;
    const double lo = std::min(s.p1.y, s.p2.y), hi = std::max(s.p1.y, s.p2.y);
    // The drag must stay strictly between the anchors' y values, which keeps a golden level within
    // (0, 1).
    if (!(at.y > lo && at.y < hi)) return false;
    // With p1.y=100, p2.y=200 and at.y=150, l is 0.5.
    const double l = (s.p1.y - at.y) / (s.p1.y - s.p2.y);
    // The n-3rd level above 0 is the one dragged.
    int seen = 0;
    for (double& level : s.levels) {
      // Only active levels are counted, matching the order of ActiveLevels.
      if (std::isfinite(level) && level > 0 && ++seen == n - 3) {
        level = l;
        return true;
      }
    }
    return false;
  }
  // Parallel lines need distinct anchors for a normal to exist.
  if (s.kind != DrawingKind::kParallelLines || !Normal(s)) return false;
  const double d = SignedDistance(s, at);
  if (n == 3) {
    // The sign of the distance records which side of the base line the parallel lies on.
    s.distance = d;
    return true;
  }
  // With distance 0 every level sits on the base line and no ratio can be formed.
  if (s.distance == 0) return false;
  // With distance 20, a drag to 10 px gives level 0.5; a drag across the base line gives a
  // negative ratio.
  const double l = d / s.distance;
  // A level at or below 0 would stop being a level; keep the handle where it was instead.
  if (!(l > 0) || !std::isfinite(l)) return false;
  int seen = 0;
  for (double& level : s.levels) {
    if (std::isfinite(level) && level > 0 && ++seen == n - 3) {
      level = l;
      return true;
    }
  }
  return false;
}

PlotRect FigureBounds(const DrawingShape& s, const PlotRect& plot) {
  PixelPoint a = s.p1, b = s.p2;
  // Open ends stretch the bounds to where the line leaves the plot.
  if ((s.left_open || s.right_open) && !Coincide(a, b)) {
    const Segment whole = ClipSegment(s.p1, s.p2, plot, s.left_open, s.right_open);
    if (!whole.empty) {
      if (s.left_open) a = whole.a;
      if (s.right_open) b = whole.b;
    }
  }
  const auto lo = [](double v, double w) { return static_cast<int>(std::floor(std::min(v, w))); };
  const auto hi = [](double v, double w) { return static_cast<int>(std::ceil(std::max(v, w))); };
  // The bounds are rounded outward and then grown by one pixel: x values of 10.4 and 20.2 give 9
  // and 22.
  return {lo(a.x, b.x) - 1, lo(a.y, b.y) - 1, hi(a.x, b.x) + 1, hi(a.y, b.y) + 1};
}

std::string_view PropertySection(DrawingKind kind) {
  switch (kind) {
    case DrawingKind::kTrendLine:
      return "trendline";
    case DrawingKind::kGoldenLines:
    case DrawingKind::kGannLines:
      // Golden and Gann lines share one property section.
      return "srline";
    case DrawingKind::kParallelLines:
      return "prline";
    case DrawingKind::kRect:
      return "dwrect";
  }
  return {};
}

bool HasLevels(DrawingKind kind) {
  return kind == DrawingKind::kGoldenLines || kind == DrawingKind::kGannLines ||
         kind == DrawingKind::kParallelLines;
}

DrawingProperties DefaultProperties(DrawingKind kind) {
  DrawingProperties p;
  if (kind == DrawingKind::kGoldenLines || kind == DrawingKind::kGannLines)
    p.levels = kGoldenDefaults;
  // Gann lines default to a right open end, and parallel lines to both ends open.
  if (kind == DrawingKind::kGannLines) p.right_open = true;
  if (kind == DrawingKind::kParallelLines) p.left_open = p.right_open = true;
  return p;
}

DrawingProperties ReadProperties(DrawingKind kind, const StoredValue& read) {
  DrawingProperties p = DefaultProperties(kind);
  long long v = 0;
  // Each property keeps its default unless it is present and in range: style 0..4, width 1..7,
  // colour up to 0xFFFFFF.
  if (auto t = read("PenStyle"); t && ParseInt(*t, v) && v >= 0 && v <= 4)
    p.pen_style = static_cast<int>(v);
  if (auto t = read("PenWidth"); t && ParseInt(*t, v) && v >= 1 && v <= 7)
    p.pen_width = static_cast<int>(v);
  if (auto t = read("PenColor"); t && ParseInt(*t, v) && v >= 0 && v <= 0xFFFFFF)
    p.pen_color = static_cast<uint32_t>(v);
  for (auto [name, flag] : {std::pair{"LeftOpen", &p.left_open}, {"RightOpen", &p.right_open}}) {
    // Only exactly "1" or "0" changes a flag.
    if (auto t = read(name); t && (*t == "1" || *t == "0")) *flag = *t == "1";
  }
  if (HasLevels(kind)) {
    if (auto t = read("Percent")) {
      std::array<double, kDrawingLevels> levels{};
      int count = 0;
      std::string_view text = *t;
      // At most kDrawingLevels items are read. A bad item, or one at or below 0, becomes 0 in its
      // own slot: "1;;0.5" gives 1, 0 and 0.5.
      while (!text.empty() && count < kDrawingLevels) {
        const size_t semi = text.find(';');
        const std::string_view item = text.substr(0, semi);
        const double l = ParseDecimal(item);
        levels[static_cast<size_t>(count++)] = std::isfinite(l) && l > 0 ? l : 0;
        // A trailing ";", as LevelsText writes, ends the loop with nothing more to read.
        if (semi == std::string_view::npos) break;
        text.remove_prefix(semi + 1);
      }
      // An empty "Percent" reads no items and keeps the default levels.
      if (count > 0) p.levels = levels;
    }
  }
  return p;
}

std::string LevelsText(const std::array<double, kDrawingLevels>& levels) {
  std::string out;
  for (double l : levels) {
    if (!(std::isfinite(l) && l > 0)) continue;
    char text[64];
    // "%lf" writes six decimals, so 0.25 becomes "0.250000;"; inactive levels are left out.
    std::snprintf(text, sizeof text, "%lf;", l);
    out += text;
  }
  return out;
}

std::array<double, kDrawingLevels> PackLevels(const std::array<double, kDrawingLevels>& levels) {
  std::array<double, kDrawingLevels> out{};
  size_t n = 0;
  for (double l : levels) {
    // Active levels move to the front in order and the rest become 0: with three slots, {0, 0.5,
    // 0.25} gives {0.5, 0.25, 0}.
    if (std::isfinite(l) && l > 0) out[n++] = l;
  }
  return out;
}

int StepKey(int step, bool up) {
  // The step moves by one and stays within kMinKeyStep..kMaxKeyStep.
  return std::clamp(step + (up ? 1 : -1), kMinKeyStep, kMaxKeyStep);
}

}  // namespace yilan::tools

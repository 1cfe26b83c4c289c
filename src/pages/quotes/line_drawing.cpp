/*
 * Implements line drawings on a curve chart. Each CDrawLineShape holds two anchors, each a point
 * key, an offset beyond it and a value, so the figure stays with its bars when the chart scrolls
 * or reloads. Anchors are turned into pixels through the chart for hit tests, drags, key nudges,
 * painting and the JSON description. Kept drawings rebuild a shape without a chart.
 * LineDrawingFactory makes the shapes for tools 1 to 5, with properties read from a settings
 * store.
 */
#include "pages/quotes/line_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/settings_store.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "pages/framework/json_writer.h"

namespace yilan::pages {

namespace {

constexpr int kHandleHalf = 2;  // handles are 5 × 5 pixels

tools::PlotRect PlotOf(const CDrawCurve& chart) {
  const host::Rect& r = chart.plot();
  return {r.left, r.top, r.right, r.bottom};
}

tools::PixelPoint P(host::Point p) {
  return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Rounds halves upward: 2.5 gives 3, and -2.5 gives -2.
host::Point Rounded(tools::PixelPoint p) {
  return {static_cast<int>(std::floor(p.x + 0.5)), static_cast<int>(std::floor(p.y + 0.5))};
}

// Any code outside 1 to 4, 0 included, draws solid.
host::PenStyle PenStyleOf(int style) {
  switch (style) {
    case 1:
      return host::PenStyle::kDash;
    case 2:
      return host::PenStyle::kDot;
    case 3:
      return host::PenStyle::kDashDot;
    case 4:
      return host::PenStyle::kDashDotDot;
    default:
      return host::PenStyle::kSolid;
  }
}

// Only names present in the kind's section reach ReadProperties, so absent names keep the defaults
// it applies.
tools::DrawingProperties StoredProperties(base::SettingsStore& store, tools::DrawingKind kind) {
  const std::string section(tools::PropertySection(kind));
  return tools::ReadProperties(kind, [&](std::string_view name) -> std::optional<std::string> {
    if (!store.HasValue(section, name)) return std::nullopt;
    return store.ReadText(section, name);
  });
}

}  // namespace

CDrawLineShape::CDrawLineShape(tools::DrawingKind kind, const tools::DrawingProperties& properties,
                               const CDrawCurve& chart, host::Point p)
    : kind_(kind), properties_(properties), chart_(&chart) {
  // Both anchors start at the press point; dragging handle 2 afterwards stretches the figure out.
  a1_ = a2_ = AnchorAt(chart, P(p));
}

// A restored shape has no chart_ until HitTest, HandleAt or Drag sets it, so OnKey takes no key
// before then.
CDrawLineShape::CDrawLineShape(const tools::KeptDrawing& kept)
    : kind_(kept.kind),
      properties_(kept.properties),
      a1_(kept.a1),
      a2_(kept.a2),
      distance_(kept.distance) {}

CDrawLineShape::Anchor CDrawLineShape::AnchorAt(const CDrawCurve& chart,
                                                tools::PixelPoint p) const {
  const host::Point at = Rounded(p);
  const CurvePosition pos = chart.ChartPosition(at.x, at.y);
  // The index between points, from the pixels of the first and the last point (neighbours
  // alone are rounded to whole pixels and would drift across a wide chart).
  const int last = std::max(chart.point_count() - 1, 1);
  const double x0 = chart.PixelOf(0, pos.value).x;
  const double xl = chart.PixelOf(last, pos.value).x;
  // Example: with 100 points, x0 = 10 and xl = 505, a press at 257.5 gives 247.5 × 99 / 495 =
  // 49.5. A chart with one point still uses last = 1; equal end pixels give index 0.
  const double index = xl != x0 ? (p.x - x0) * last / (xl - x0) : 0;
  return tools::AnchorOfIndex(chart.PointKeys(), index, pos.value);
}

double CDrawLineShape::IndexOf(const CDrawCurve& chart, const Anchor& a) const {
  // Not placed: far outside any plot (callers ask Placed first where it matters).
  return tools::IndexOfAnchor(chart.PointKeys(), a).value_or(-tools::kMaxAnchorOffset);
}

bool CDrawLineShape::Placed(const CDrawCurve& chart) const {
  const std::vector<int64_t>* keys = chart.PointKeys();
  // Both anchors must resolve to the chart's keys, or the shape is neither drawn nor hit.
  return tools::IndexOfAnchor(keys, a1_) && tools::IndexOfAnchor(keys, a2_);
}

tools::DrawingShape CDrawLineShape::Shape(const CDrawCurve& chart) const {
  tools::DrawingShape s;
  s.kind = kind_;
  s.p1 = P(chart.PixelOf(IndexOf(chart, a1_), a1_.value));
  s.p2 = P(chart.PixelOf(IndexOf(chart, a2_), a2_.value));
  s.left_open = properties_.left_open;
  s.right_open = properties_.right_open;
  s.levels = properties_.levels;
  s.distance = distance_;
  return s;
}

bool CDrawLineShape::HitTest(const CDrawCurve& chart, host::Point p) const {
  // Remembers the chart for later key nudges, which have no chart argument.
  chart_ = &chart;
  if (!Placed(chart)) return false;
  return tools::HitTest(Shape(chart), PlotOf(chart), P(p)) != 0;
}

int CDrawLineShape::HandleAt(const CDrawCurve& chart, host::Point p) const {
  chart_ = &chart;
  // Stored as the start point of a body drag, which Drag measures its deltas from.
  last_point_ = p;
  if (!Placed(chart)) return 0;
  const int hit = tools::HitTest(Shape(chart), PlotOf(chart), P(p));
  // Negative hits become 0, which Drag treats as moving the whole figure.
  return hit > 0 ? hit : 0;
}

void CDrawLineShape::MoveBy(const CDrawCurve& chart, double dx, double dy, bool second_only) {
  if (!Placed(chart)) return;
  const tools::DrawingShape s = Shape(chart);
  // With second_only set, only the second anchor moves, which stretches the figure instead of
  // shifting it.
  if (!second_only) a1_ = AnchorAt(chart, {s.p1.x + dx, s.p1.y + dy});
  a2_ = AnchorAt(chart, {s.p2.x + dx, s.p2.y + dy});
}

void CDrawLineShape::Drag(CDrawCurve& chart, int handle, host::Point p) {
  chart_ = &chart;
  if (!Placed(chart)) return;
  const tools::PlotRect plot = PlotOf(chart);
  tools::DrawingShape s = Shape(chart);
  const bool bounded =
      kind_ == tools::DrawingKind::kGannLines || kind_ == tools::DrawingKind::kParallelLines;
  // For these kinds, a pointer outside the plot ignores that move entirely.
  if (bounded && !plot.Contains(P(p))) return;
  if (handle <= 0) {
    // Moves by the step since the last point, then advances it, so each step counts once.
    MoveBy(chart, p.x - last_point_.x, p.y - last_point_.y, false);
    last_point_ = p;
    return;
  }
  if (kind_ == tools::DrawingKind::kRect) {
    // Corners and edges: the matching sides follow the pointer.
    tools::PixelPoint a = s.p1, b = s.p2;
    // Handles run clockwise from the top-left corner: 1, 3, 5 and 7 are corners, and 2, 4, 6 and 8
    // are the top, right, bottom and left edges.
    const bool left = handle == 1 || handle == 7 || handle == 8;
    const bool right = handle == 3 || handle == 4 || handle == 5;
    const bool top = handle == 1 || handle == 2 || handle == 3;
    const bool bottom = handle == 5 || handle == 6 || handle == 7;
    if (left) a.x = p.x;
    if (right) b.x = p.x;
    if (top) a.y = p.y;
    if (bottom) b.y = p.y;
    a1_ = AnchorAt(chart, a);
    a2_ = AnchorAt(chart, b);
    return;
  }
  if (handle == 1) {
    a1_ = AnchorAt(chart, P(p));
  } else if (handle == 2) {
    a2_ = AnchorAt(chart, P(p));
  } else if (tools::DragLevelHandle(s, handle, P(p))) {
    properties_.levels = s.levels;
    distance_ = s.distance;
  }
}

void CDrawLineShape::Release(CDrawCurve& chart, int handle, host::Point p) {
  // A release is handled as a final drag to the release point.
  Drag(chart, handle, p);
}

int CDrawLineShape::OnKey(unsigned vk) {
  // With Ctrl held, the arrow keys move only the second anchor.
  const bool stretch = host::IsKeyDown(host::VK_CONTROL);
  const auto move = [&](int dx, int dy) {
    // Without a chart, the key is reported as not taken.
    if (!chart_) return 0;
    MoveBy(*chart_, dx, dy, stretch);
    return 1;
  };
  switch (vk) {
    case host::VK_LEFT:
      return move(-key_step_, 0);
    case host::VK_RIGHT:
      return move(key_step_, 0);
    case host::VK_UP:
      return move(0, -key_step_);
    case host::VK_DOWN:
      return move(0, key_step_);
    case host::VK_ADD:
    case 187:
      // Only the step changes; nothing moves until the next arrow key.
      key_step_ = tools::StepKey(key_step_, true);
      return 1;
    case host::VK_SUBTRACT:
    case 189:
      key_step_ = tools::StepKey(key_step_, false);
      return 1;
    default:
      return 0;
  }
}

void CDrawLineShape::Draw(host::Surface& surface, const CDrawCurve& chart, bool selected) const {
  if (!Placed(chart)) return;
  const tools::DrawingShape s = Shape(chart);
  const tools::PlotRect plot = PlotOf(chart);
  const host::Pen old_pen = surface.SelectPen(
      {PenStyleOf(properties_.pen_style), properties_.pen_width, properties_.pen_color});
  const host::BkMode old_mode = surface.SetBkMode(host::BkMode::kTransparent);
  // The segments come already clipped to the plot; empty ones are skipped.
  for (const tools::Segment& seg : tools::Segments(s, plot)) {
    if (seg.empty) continue;
    const host::Point a = Rounded(seg.a), b = Rounded(seg.b);
    surface.MoveTo(a.x, a.y);
    surface.LineTo(b.x, b.y);
    // LineTo leaves out its end point.
    surface.LineTo(b.x + 1, b.y);
  }
  surface.SetBkMode(old_mode);
  surface.SelectPen(old_pen);
  if (!selected) return;
  // Handles are inverted squares; handles outside the plot are left out.
  for (int n = 1; n <= tools::HandleCount(s); ++n) {
    const auto h = tools::HandlePoint(s, n, plot);
    if (!h || !plot.Contains(*h)) continue;
    const host::Point c = Rounded(*h);
    surface.InvertRect(
        {c.x - kHandleHalf, c.y - kHandleHalf, c.x + kHandleHalf + 1, c.y + kHandleHalf + 1});
  }
}

host::Rect CDrawLineShape::Area(const CDrawCurve& chart) const {
  if (!Placed(chart)) return {};
  const tools::DrawingShape s = Shape(chart);
  const tools::PlotRect plot = PlotOf(chart);
  tools::PlotRect b = tools::FigureBounds(s, plot);
  // Parallel lines run across the plot; Gann fans run to its edge.
  if (kind_ == tools::DrawingKind::kParallelLines || kind_ == tools::DrawingKind::kGannLines)
    b = {plot.left, plot.top, plot.right + 1, plot.bottom + 1};
  // The margin covers the handle squares and the pen: a 2-pixel pen adds 5 pixels on each side.
  const int grow = kHandleHalf + properties_.pen_width + 1;
  host::Rect r{b.left - grow, b.top - grow, b.right + grow, b.bottom + grow};
  // Clipped to the chart's own rectangle.
  return r.Intersect(chart.position());
}

void CDrawLineShape::Describe(JsonWriter& out, const CDrawCurve& chart) const {
  const tools::DrawingShape s = Shape(chart);
  out.Key("kind").Int(static_cast<int>(kind_));
  out.Key("anchors").BeginArray();
  const bool placed = Placed(chart);
  for (const Anchor& a : {a1_, a2_}) {
    // An anchor whose bars the chart does not hold has no index yet.
    out.BeginArray();
    // Written with two decimals, e.g. 49.50, or null while the chart lacks the anchor's key.
    const std::optional<double> i = tools::IndexOfAnchor(chart.PointKeys(), a);
    if (i) {
      char index[32];
      std::snprintf(index, sizeof index, "%.2f", *i);
      out.Raw(index);
    } else {
      out.Null();
    }
    out.Int(a.value).EndArray();
  }
  out.EndArray();
  out.Key("pixels").BeginArray();
  if (placed) {
    for (const tools::PixelPoint& p : {s.p1, s.p2}) {
      const host::Point r = Rounded(p);
      out.BeginArray().Int(r.x).Int(r.y).EndArray();
    }
  }
  out.EndArray();
  out.Key("pen").BeginArray();
  out.Int(properties_.pen_style).Int(properties_.pen_width).Int(properties_.pen_color);
  out.EndArray();
  out.Key("left_open").Bool(properties_.left_open);
  out.Key("right_open").Bool(properties_.right_open);
  out.Key("levels").BeginArray();
  // Levels are written with three decimals.
  for (double l : tools::ActiveLevels(s)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", l);
    out.Raw(text);
  }
  out.EndArray();
  out.Key("key_step").Int(key_step_);
  // The lasting anchors: the point's key (a bar's date key, or a minute) and the part of a
  // point beyond it.
  out.Key("keys").BeginArray();
  for (const Anchor& a : {a1_, a2_}) {
    char offset[32];
    std::snprintf(offset, sizeof offset, "%.2f", a.offset);
    out.BeginArray().Raw(std::to_string(a.key)).Raw(offset).EndArray();
  }
  out.EndArray();
}

bool CDrawLineShape::Keep(tools::KeptDrawing& out) const {
  out.kind = kind_;
  out.a1 = a1_;
  out.a2 = a2_;
  out.properties = properties_;
  out.distance = distance_;
  // Every shape can be kept, so this always reports success.
  return true;
}

CurveDrawingFactory LineDrawingFactory(base::SettingsStore* store) {
  return [store](int tool, const CDrawCurve& chart, host::Point p) -> NewCurveDrawing {
    // Tool numbers are cast straight to DrawingKind; any other number gives an empty result.
    if (tool < 1 || tool > 5) return {};
    const auto kind = static_cast<tools::DrawingKind>(tool);
    // Without a store, the global settings supply the properties.
    base::SettingsStore& s = store ? *store : base::Settings();
    return {std::make_unique<CDrawLineShape>(kind, StoredProperties(s, kind), chart, p), 2};
  };
}

std::unique_ptr<CurveDrawing> RestoreLineDrawing(const tools::KeptDrawing& kept) {
  return std::make_unique<CDrawLineShape>(kept);
}

}  // namespace yilan::pages

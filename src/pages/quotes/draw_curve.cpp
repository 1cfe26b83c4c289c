#include "pages/quotes/draw_curve.h"

#include <algorithm>

#include "host/surface.h"
#include "pages/framework/json_writer.h"

namespace yilan::pages {

CDrawCurve::CDrawCurve(const host::Rect& position, const host::Rect& margins)
    : CDrawObj(position), margins_(margins) {
  CDrawCurve::RecomputeGeometry();
}

bool CDrawCurve::MoveTo(const host::Rect& rect, CBasePageView* page) {
  if (!CDrawObj::MoveTo(rect, page)) return false;
  RecomputeGeometry();
  return true;
}

bool CDrawCurve::SetPointCount(int n) {
  if (n < 2) return false;
  point_count_ = n;
  RecomputeGeometry();
  return true;
}

void CDrawCurve::SetRowPitch(int pitch) {
  rows_.pitch = pitch;
  rows_.count_given = false;
  RecomputeGeometry();
}

void CDrawCurve::SetRowCount(int count, bool count_given) {
  rows_.count = count;
  rows_.count_given = count_given;
  RecomputeGeometry();
}

int CDrawCurve::PointX(int i) const {
  return geometry_.PointX(i);
}

int CDrawCurve::GridX(int k) const {
  return geometry_.GridX(k);
}

CurvePosition CDrawCurve::ChartPosition(int x, int y) const {
  return geometry_.PositionAt(x, y, value_min_, value_max_);
}

host::Point CDrawCurve::PixelOf(double index, int32_t value) const {
  return geometry_.PixelOf(index, value, value_min_, value_max_);
}

int CDrawCurve::PointAt(int x) const {
  return geometry_.PointAt(x);
}

void CDrawCurve::RecomputeGeometry() {
  geometry_.Compute(CurveGeometry::PlotOf(position(), margins_), point_count_, rows_);
}

void CDrawCurve::DrawPolyline(host::Surface& surface, const host::Rect& clip,
                              std::span<const int32_t> series, host::ColorRef color,
                              int pen_width) const {
  const host::Rect& p = plot();
  if (value_max_ == value_min_ || rows() <= 0 || !clip.Intersects(p)) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  surface.SelectPen(pen_width < 1 ? host::Pen{host::PenStyle::kDot, 1, color}
                                  : host::Pen{host::PenStyle::kSolid, pen_width, color});
  // Whether a point is to be repainted is judged at the plot's vertical middle.
  const int middle = (p.top + p.bottom) / 2;
  const size_t n = std::min(series.size(), static_cast<size_t>(geometry_.points()));
  bool have_previous = false;
  host::Point previous;
  for (size_t i = 0; i < n; ++i) {
    const int32_t v = series[i];
    if (v == kCurveNoValue) {
      have_previous = false;
      continue;
    }
    const host::Point here{geometry_.PointX(static_cast<int>(i)),
                           geometry_.ValueY(v, value_min_, value_max_, inner_margin_)};
    const bool here_shown = clip.Contains({here.x, middle});
    if (have_previous && (here_shown || clip.Contains({previous.x, middle}))) {
      surface.MoveTo(previous.x, previous.y);
      surface.LineTo(here.x, here.y);
    }
    // LineTo leaves out its end, and a lone point has no segment at all.
    if (here_shown) surface.SetPixel(here.x, here.y, color);
    previous = here;
    have_previous = true;
  }
}

void CDrawCurve::DrawBars(host::Surface& surface, const host::Rect& clip,
                          std::span<const int32_t> series, int32_t base, int32_t max,
                          host::ColorRef rise, host::ColorRef fall,
                          std::span<const int32_t> second) const {
  const host::Rect& p = plot();
  if (rows() <= 0 || max <= base) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  const int bar_width = std::max(1, p.Width() / geometry_.points());
  const int foot = p.bottom - inner_margin_;
  const size_t n = std::min(series.size(), static_cast<size_t>(geometry_.points()));
  for (size_t i = 0; i < n; ++i) {
    const int32_t v = series[i];
    if (v == base || v == kCurveNoValue) continue;
    const int x = geometry_.PointX(static_cast<int>(i));
    if (x + bar_width < clip.left || x - bar_width >= clip.right) continue;
    int top = p.bottom - geometry_.BarHeight(v, base, max);
    if (top <= p.top) top = p.top + inner_margin_;
    if (top >= p.bottom) top = p.bottom - inner_margin_;
    bool falling = false;
    if (i > 0 && i < second.size() && second[i] != kCurveNoValue &&
        second[i - 1] != kCurveNoValue) {
      falling = second[i] < second[i - 1];
    }
    surface.SelectPen({host::PenStyle::kSolid, bar_width, falling ? fall : rise});
    surface.MoveTo(x, foot);
    surface.LineTo(x, std::min(foot, top) - 1);
  }
}

void CDrawCurve::DrawSignedBars(host::Surface& surface, const host::Rect& clip,
                                std::span<const int32_t> series, int32_t scale, int middle_y,
                                host::ColorRef rise, host::ColorRef fall) const {
  const host::Rect& p = plot();
  if (rows() <= 0 || scale == 0) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  const int bar_width = std::max(1, p.Width() / geometry_.points());
  const size_t n = std::min(series.size(), static_cast<size_t>(geometry_.points()));
  for (size_t i = 0; i < n; ++i) {
    const int32_t v = series[i];
    if (v == 0 || v == kCurveNoValue) continue;
    const int x = geometry_.PointX(static_cast<int>(i));
    if (x < clip.left || x >= clip.right) continue;
    const int far = std::clamp(middle_y - geometry_.SignedBarLength(v, scale),
                               p.top + inner_margin_, p.bottom - inner_margin_);
    surface.SelectPen({host::PenStyle::kSolid, bar_width, v > 0 ? rise : fall});
    surface.MoveTo(x, middle_y);
    surface.LineTo(x, v > 0 ? far - 1 : far + 1);
  }
}

void CDrawCurve::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  DescribeCurve(out);
  out.EndObject();
}

void CDrawCurve::DescribeCurve(JsonWriter& out) const {
  const host::Rect& p = plot();
  out.Key("plot").RectArray(p.left, p.top, p.right, p.bottom);
  out.Key("points").Int(point_count_);
  out.Key("grid_columns").Int(geometry_.grid_count());
  out.Key("row_mode").Int(rows_.mode);
  out.Key("rows").Int(rows());
  out.Key("row_pitch").Int(rows_.pitch);
  out.Key("value_max").Int(value_max_);
  out.Key("value_min").Int(value_min_);
  out.Key("price_divisor").Int(price_divisor_);
  out.Key("decimals").Int(decimals_);
}

}  // namespace yilan::pages

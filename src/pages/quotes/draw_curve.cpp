/*
 * Shared base for curve charts. It turns its position, margins, point count and row sizing into a
 * CurveGeometry, recomputed on every change to any of them. Derived charts draw through its
 * primitives: polylines, rising bars, signed bars, grids and three kinds of value axis. Each
 * primitive works only on the points and rows a repaint clip reaches, found by binary search over
 * the point columns. The base also keeps the user's line drawings: presses make or pick one, drags
 * and releases reshape it, keys edit or delete it. Each finished change is saved to a settings
 * store under a name set by KeepDrawings.
 */
#include "pages/quotes/draw_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/draw_table.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/line_drawing.h"
#include "tools/drawing_store.h"

namespace yilan::pages {

namespace {

constexpr int kGridColor = 24;
constexpr int kGridColumnColor = 25;
constexpr int kVolumeLabelColor = 2;
constexpr int kLabelFont = 20;
constexpr unsigned kDeleteKey = 46;

// Stops at 10^18, the largest power of ten an int64 holds.
int64_t Pow10(int n) {
  int64_t p = 1;
  for (int i = 0; i < n && i < 18; ++i) p *= 10;
  return p;
}

// Rounded half up, kept inside the 64-bit range.
int64_t RoundHalfUp(double v) {
  // v == v fails only for NaN, which becomes 0. Other values are clamped just inside the int64
  // range before the cast.
  if (!(v == v)) return 0;
  return static_cast<int64_t>(std::floor(std::clamp(v, -9.0e18, 9.0e18) + 0.5));
}

}  // namespace

// The integer part is value / divisor cut toward zero; the decimals come from |value| % divisor. A
// divisor below 1 counts as 1, and at most 9 decimals are shown.
AxisLabel PriceAxisLabel(int64_t value, int32_t divisor, int decimals) {
  const int64_t d = std::max<int32_t>(divisor, 1);
  AxisLabel label;
  label.integer = std::to_string(value / d);
  if (decimals <= 0) return label;
  decimals = std::min(decimals, 9);
  const int64_t scale = Pow10(decimals);
  const int64_t rest = (value < 0 ? -value : value) % d;
  int64_t digits = 0;
  // Divisor smaller than the decimal scale: the remainder is scaled up exactly. For 12345 with
  // divisor 100 and 3 decimals, the remainder 45 becomes 450.
  if (d < scale) {
    digits = rest * (scale / d);
  } else {
    // Divisor at least the scale: the remainder is rounded half up to `decimals` digits. For 12345
    // with divisor 1000 and 2 decimals, (345 + 5) / 10 = 35. A remainder of 999 would give 100; it
    // is held at 99 so the carry never reaches the integer part.
    const int64_t step = d / scale;
    digits = (rest + step / 2) / step;
    if (digits >= scale) digits = scale - 1;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%0*lld", decimals, static_cast<long long>(digits));
  label.decimals = text;
  return label;
}

// Distance of t from c in percent, without a sign. For t = 1050 and c = 1000 it gives "5.00%", and
// the middle row drops the "%". A non-positive c gives an empty label.
std::string PercentAxisLabel(double t, int32_t c, bool middle) {
  if (c <= 0) return {};
  char text[48];
  const double pct = std::fabs(t - c) / c * 100;
  std::snprintf(text, sizeof text, middle ? "%.2f" : "%.2f%%", std::min(pct, 1e12));
  return text;
}

CDrawCurve::CDrawCurve(const host::Rect& position, const host::Rect& margins)
    : CDrawObj(position), margins_(margins) {
  // The geometry is valid from construction on, before any point count or data is given.
  CDrawCurve::RecomputeGeometry();
  // Every chart takes the user's line drawings; a chart may set a factory of its own.
  set_drawing_factory(LineDrawingFactory());
}

bool CDrawCurve::MoveTo(const host::Rect& rect, CBasePageView* page) {
  if (!CDrawObj::MoveTo(rect, page)) return false;
  RecomputeGeometry();
  return true;
}

bool CDrawCurve::SetPointCount(int n) {
  // Counts below 2 are refused and the previous count stays.
  if (n < 2) return false;
  point_count_ = n;
  RecomputeGeometry();
  return true;
}

void CDrawCurve::SetRowPitch(int pitch) {
  // A given pitch makes the row count the derived member; Compute writes that count back into
  // rows_.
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

std::pair<int, int> CDrawCurve::PointsBetween(int n, int left, int right) const {
  // Binary search for the first point whose x is at least `x`. This expects PointX to grow with
  // the index.
  auto first_from = [&](int x) {
    int lo = 0, hi = n;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (geometry_.PointX(mid) < x)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  };
  return {first_from(left), first_from(right)};
}

void CDrawCurve::DrawPolyline(host::Surface& surface, const host::Rect& clip,
                              std::span<const int32_t> series, host::ColorRef color,
                              int pen_width) const {
  const host::Rect& p = plot();
  // A flat scale or a plot without rows draws nothing, as ValueY would give -1.
  if (value_max_ == value_min_ || rows() <= 0 || !clip.Intersects(p)) return;
  // Whether a point is to be repainted is judged at the plot's vertical middle.
  const int middle = (p.top + p.bottom) / 2;
  // A clip that does not cover the plot's middle row draws nothing. Each point's column is tested
  // at that middle row below.
  if (middle < clip.top || middle >= clip.bottom) return;
  const size_t n = std::min(series.size(), static_cast<size_t>(geometry_.points()));
  // The points in the clip's columns and their neighbours: no other segment is drawn.
  const auto [first_shown, end_shown] = PointsBetween(static_cast<int>(n), clip.left, clip.right);
  if (first_shown >= end_shown) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  // A pen width below 1 draws a dotted 1-pixel line.
  surface.SelectPen(pen_width < 1 ? host::Pen{host::PenStyle::kDot, 1, color}
                                  : host::Pen{host::PenStyle::kSolid, pen_width, color});
  bool have_previous = false;
  host::Point previous;
  // One point on each side of the clip's range is taken as well, so segments that cross the clip's
  // left and right edges are drawn.
  const size_t last = std::min(n, static_cast<size_t>(end_shown) + 1);
  for (size_t i = static_cast<size_t>(std::max(first_shown - 1, 0)); i < last; ++i) {
    const int32_t v = series[i];
    // A gap breaks the line: no segment joins the points on either side of it.
    if (v == kCurveNoValue) {
      have_previous = false;
      continue;
    }
    const host::Point here{geometry_.PointX(static_cast<int>(i)),
                           geometry_.ValueY(v, value_min_, value_max_, inner_margin_)};
    const bool here_shown = clip.Contains({here.x, middle});
    // A segment is drawn when either of its ends lies in the clip's columns.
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
  if (rows() <= 0 || max <= base || !clip.Intersects(p)) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  // Bars are as wide as one point's share of the plot, at least 1; a 480-pixel plot with 240
  // points gives 2.
  const int bar_width = std::max(1, p.Width() / geometry_.points());
  const int foot = p.bottom - inner_margin_;
  const size_t n = std::min(series.size(), static_cast<size_t>(geometry_.points()));
  // The search is widened by one bar width on both sides, because a wide pen reaches beyond its
  // column.
  const auto [first, end] =
      PointsBetween(static_cast<int>(n), clip.left - bar_width, clip.right + bar_width);
  for (size_t i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i) {
    const int32_t v = series[i];
    // Bars only rise from the base: a value below it (a volume going backwards) has none.
    if (v <= base || v == kCurveNoValue) continue;
    const int x = geometry_.PointX(static_cast<int>(i));
    if (x + bar_width < clip.left || x - bar_width >= clip.right) continue;
    int top = p.bottom - geometry_.BarHeight(v, base, max);
    // Tops are kept inner_margin_ inside the plot at either edge.
    if (top <= p.top) top = p.top + inner_margin_;
    if (top >= p.bottom) top = p.bottom - inner_margin_;
    bool falling = false;
    // A bar is drawn in the fall colour when the second series dropped from the point before. Both
    // values must be present; otherwise the rise colour is used.
    if (i > 0 && i < second.size() && second[i] != kCurveNoValue &&
        second[i - 1] != kCurveNoValue) {
      falling = second[i] < second[i - 1];
    }
    surface.SelectPen({host::PenStyle::kSolid, bar_width, falling ? fall : rise});
    surface.MoveTo(x, foot);
    // LineTo leaves out its end, so the line goes one pixel past the top to include it.
    surface.LineTo(x, std::min(foot, top) - 1);
  }
}

void CDrawCurve::DrawSignedBars(host::Surface& surface, const host::Rect& clip,
                                std::span<const int32_t> series, int32_t scale, int middle_y,
                                host::ColorRef rise, host::ColorRef fall) const {
  const host::Rect& p = plot();
  if (rows() <= 0 || scale == 0 || !clip.Intersects(p)) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  const int bar_width = std::max(1, p.Width() / geometry_.points());
  const size_t n = std::min(series.size(), static_cast<size_t>(geometry_.points()));
  const auto [first, end] = PointsBetween(static_cast<int>(n), clip.left, clip.right);
  for (size_t i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i) {
    const int32_t v = series[i];
    if (v == 0 || v == kCurveNoValue) continue;
    const int x = geometry_.PointX(static_cast<int>(i));
    if (x < clip.left || x >= clip.right) continue;
    // Positive values go up from middle_y and negative ones down; the far end is kept
    // inner_margin_ inside the plot. Zero and gaps draw nothing.
    const int far = std::clamp(middle_y - geometry_.SignedBarLength(v, scale),
                               p.top + inner_margin_, p.bottom - inner_margin_);
    surface.SelectPen({host::PenStyle::kSolid, bar_width, v > 0 ? rise : fall});
    surface.MoveTo(x, middle_y);
    // One pixel past the far end, since LineTo leaves out its end.
    surface.LineTo(x, v > 0 ? far - 1 : far + 1);
  }
}

void CDrawCurve::Draw(host::Surface& surface, const host::Rect& clip) {
  // The base draws only the line drawings; derived charts draw their data.
  DrawDrawings(surface, clip);
}

void CDrawCurve::DrawDrawings(host::Surface& surface, const host::Rect& clip) const {
  for (const auto& d : drawings_) {
    if (d->Area(*this).Intersects(clip)) d->Draw(surface, *this, d.get() == selected_);
  }
}

int CDrawCurve::OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) {
  // With no drawing selected, keys go to the base object.
  if (!selected_) return CDrawObj::OnKey(vk, repeat, flags, page);
  // The drawing whose sheet is open stays until the sheet has handed its values back.
  if (editing_) return 0;
  if (vk == kDeleteKey) {
    // The area is taken before the drawing is erased, because erasing destroys it.
    const host::Rect area = selected_->Area(*this);
    std::erase_if(drawings_, [&](const auto& d) { return d.get() == selected_; });
    selected_ = nullptr;
    Repaint(page, area);
    SaveDrawings();
    return 1;
  }
  // A key may move or change the drawing, so both its old and new areas are repainted.
  const host::Rect before = selected_->Area(*this);
  const int taken = selected_->OnKey(vk);
  if (taken) {
    Repaint(page, before);
    Repaint(page, selected_->Area(*this));
    SaveDrawings();
  }
  return taken;
}

void CDrawCurve::AddDrawing(std::unique_ptr<CurveDrawing> drawing) {
  if (drawing) drawings_.push_back(std::move(drawing));
}

int CDrawCurve::PressAt(host::Point p, CBasePageView* page) {
  // A non-zero tool mode with a factory places a new drawing. A non-zero tool can only come from a
  // page, so page is set wherever it is used below.
  const int tool = page ? static_cast<int>(page->tool_mode()) : 0;
  if (tool != 0 && factory_) {
    NewCurveDrawing made = factory_(tool, *this, p);
    if (made.drawing) {
      CurveDrawing* old = selected_;
      selected_ = made.drawing.get();
      selected_handle_ = made.handle;
      drawings_.push_back(std::move(made.drawing));
      if (old) Repaint(page, old->Area(*this));
      Repaint(page, selected_->Area(*this));
      // A drawing is placed once per tool choice: the page goes back to selecting.
      page->SetToolMode(ToolMode::kSelect);
      SaveDrawings();
      return 1;
    }
  }
  // Newest first: later drawings are drawn over earlier ones, so the one on top wins a press.
  for (auto it = drawings_.rbegin(); it != drawings_.rend(); ++it) {
    if (!(*it)->HitTest(*this, p)) continue;
    CurveDrawing* old = selected_;
    selected_ = it->get();
    selected_handle_ = selected_->HandleAt(*this, p);
    if (old && old != selected_) Repaint(page, old->Area(*this));
    Repaint(page, selected_->Area(*this));
    return 1;
  }
  if (selected_) {
    Repaint(page, selected_->Area(*this));
    selected_ = nullptr;
  }
  // A press on no drawing clears the selection and returns the point index plus one, or 0 outside
  // the plot or with no point there.
  if (!plot().Contains(p)) return 0;
  const int i = PointAt(p.x);
  return i < 0 ? 0 : i + 1;
}

bool CDrawCurve::DragTo(host::Point p, CBasePageView* page) {
  // false tells the caller the drag is not a drawing's, so it may use the drag itself, as the
  // breadth trend does for its cursor.
  if (!selected_) return false;
  const host::Rect before = selected_->Area(*this);
  selected_->Drag(*this, selected_handle_, p);
  // One rectangle for both positions: a drag repaints no more of the chart than it touched.
  last_drawing_repaint_ = before.Union(selected_->Area(*this));
  Repaint(page, last_drawing_repaint_);
  return true;
}

bool CDrawCurve::ReleaseAt(host::Point p, CBasePageView* page) {
  if (!selected_) return false;
  const host::Rect before = selected_->Area(*this);
  selected_->Release(*this, selected_handle_, p);
  last_drawing_repaint_ = before.Union(selected_->Area(*this));
  Repaint(page, last_drawing_repaint_);
  SaveDrawings();
  return true;
}

void CDrawCurve::TakePresses() {
  takes_presses_ = true;
  // The page passes drags on only to resizable objects.
  add_flags(kObjResizable);
}

int CDrawCurve::HitHandle(int x, int y, CBasePageView* page, bool press) {
  // Without TakePresses every pointer event is left to the base object.
  if (!takes_presses_) return CDrawObj::HitHandle(x, y, page, press);
  if (!press) return 0;
  PressAt({x, y}, page);
  // A drawing placed or picked follows the drag; a press beside the drawings is only a
  // selection of the chart.
  return selected_ ? 1 : 0;
}

void CDrawCurve::MoveHandle(int handle, int x, int y, CBasePageView* page) {
  if (!takes_presses_) return CDrawObj::MoveHandle(handle, x, y, page);
  DragTo({x, y}, page);
}

void CDrawCurve::ReleaseHandle(int handle, int x, int y, CBasePageView* page) {
  if (!takes_presses_) return CDrawObj::ReleaseHandle(handle, x, y, page);
  ReleaseAt({x, y}, page);
}

void CDrawCurve::OnDoubleClick(int handle, CBasePageView* page) {
  if (!takes_presses_) return CDrawObj::OnDoubleClick(handle, page);
  DoubleClickSelected(page);
}

void CDrawCurve::KeepDrawings(base::SettingsStore* store, std::string name) {
  // A null store or empty name stops saving but keeps the drawings in memory.
  if (!store || name.empty()) {
    kept_store_ = nullptr;
    kept_name_.clear();
    return;
  }
  // The same store and name again keeps the current drawings and selection; otherwise they are
  // replaced by what the store holds.
  if (store == kept_store_ && name == kept_name_) return;
  kept_store_ = store;
  kept_name_ = std::move(name);
  selected_ = nullptr;
  selected_handle_ = 0;
  drawings_.clear();
  for (const tools::KeptDrawing& kept : tools::LoadKeptDrawings(*kept_store_, kept_name_)) {
    drawings_.push_back(RestoreLineDrawing(kept));
  }
}

void CDrawCurve::SaveDrawings() {
  if (!kept_store_ || kept_name_.empty()) return;
  std::vector<tools::KeptDrawing> kept;
  for (const auto& d : drawings_) {
    tools::KeptDrawing k;
    // Drawings whose Keep returns false are not saved.
    if (d->Keep(k)) kept.push_back(k);
  }
  // The newest are kept when there are more than the store takes.
  const size_t drop =
      kept.size() > tools::kMaxKeptDrawings ? kept.size() - tools::kMaxKeptDrawings : 0;
  tools::SaveKeptDrawings(*kept_store_, kept_name_, std::span(kept).subspan(drop));
}

bool CDrawCurve::DoubleClickSelected(CBasePageView* page) {
  if (!selected_) return false;
  const host::Rect before = selected_->Area(*this);
  // While the drawing handles its double click, editing_ makes OnKey take no keys, so the drawing
  // cannot be deleted or changed under it.
  editing_ = true;
  const bool done = selected_->OnDoubleClick(*this, page);
  editing_ = false;
  if (!done) return false;
  Repaint(page, before.Union(selected_->Area(*this)));
  SaveDrawings();
  return true;
}

void CDrawCurve::Repaint(CBasePageView* page, const host::Rect& r) {
  if (page && !r.IsEmpty()) page->Invalidate(r);
}

// The font is looked up on each call and stored in a mutable member, so the returned reference
// outlives the call.
const host::Font& CDrawCurve::LabelFont() const {
  const PageFrame* frame = Frame();
  host::Font f = frame ? frame->GetFont(kLabelFont) : host::Font();
  label_font_ = f.IsNull() ? host::Font::System() : f;
  return label_font_;
}

const host::Font& CDrawCurve::SmallLabelFont() const {
  const host::Font& base = LabelFont();
  // The companion font is rebuilt only when the label font it was made from has changed.
  if (small_font_.IsNull() || !(small_font_of_ == base)) {
    small_font_ = host::Font::Create(CDrawTable::CompanionFontDesc(base.Desc()));
    small_font_of_ = base;
  }
  return small_font_;
}

namespace {

// Horizontal grid lines on every row line, and the grid columns solid and dotted in turn.
// Lines wholly outside `clip` are passed over (a repaint of a few columns crosses few of them).
void DrawGrid(host::Surface& surface, const CurveGeometry& g, host::ColorRef row_color,
              host::ColorRef column_color, bool dotted_rows, const host::Rect& clip) {
  const host::Rect& p = g.plot();
  const bool rows_reached = p.left < clip.right && p.right > clip.left;
  const bool columns_reached = p.top < clip.bottom && p.bottom > clip.top;
  // The final MoveTo leaves the surface's current position at the last line's end even when
  // clipped lines were skipped. A partial repaint ends where a full one would.
  std::optional<host::Point> end;  // where the last line ends, drawn or not
  surface.SelectPen({host::PenStyle::kSolid, 1, row_color});
  for (int j = 0; j <= g.rows(); ++j) {
    // With dotted rows, only the bottom line (row 0) stays solid.
    if (dotted_rows && j == 1) surface.SelectPen({host::PenStyle::kDot, 1, row_color});
    const int y = g.RowY(j);
    end = host::Point{p.right, y};
    if (!rows_reached || y < clip.top || y >= clip.bottom) continue;
    surface.MoveTo(p.left, y);
    surface.LineTo(p.right, y);
  }
  for (int k = 0; k <= g.grid_count(); ++k) {
    surface.SelectPen(
        {k % 2 == 0 ? host::PenStyle::kSolid : host::PenStyle::kDot, 1, column_color});
    const int x = g.GridX(k);
    end = host::Point{x, p.bottom};
    if (!columns_reached || x < clip.left || x >= clip.right) continue;
    surface.MoveTo(x, p.top);
    surface.LineTo(x, p.bottom);
  }
  if (end) surface.MoveTo(end->x, end->y);
}

// Whether a label `height` high centred on `y` may reach into the repaint (a row either way).
bool LabelRowReached(const host::Rect& clip, int y, int height) {
  // Allows a full label height on either side of y, more than half, so a label touching the clip
  // is never skipped.
  return y + height > clip.top && y - height < clip.bottom;
}

// An integer-and-decimals label whose decimals end at `right`, centred on `y`.
void DrawSplitLabel(host::Surface& surface, const AxisLabel& label, int right, int y,
                    const host::Font& big, const host::Font& small) {
  // The decimals, in the small font, end at `right`; the integer part in the big font ends where
  // the decimals begin.
  int x = right;
  if (!label.decimals.empty()) {
    surface.SelectFont(small);
    const host::Size size = surface.TextExtent(label.decimals);
    x -= size.cx;
    surface.TextOut(x, y - size.cy / 2, label.decimals);
  }
  surface.SelectFont(big);
  const host::Size size = surface.TextExtent(label.integer);
  surface.TextOut(x - size.cx, y - size.cy / 2, label.integer);
}

}  // namespace

void CDrawCurve::DrawValueAxis(host::Surface& surface, const host::Rect& clip, double first,
                               double step, const ValueAxisStyle& style) const {
  const int rows = this->rows();
  if (rows <= 0 || !clip.Intersects(position())) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  const host::Rect& p = plot();
  surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kGridColor)});
  const bool rows_reached = p.left < clip.right && p.right > clip.left;
  for (int j = 0; j <= rows; ++j) {
    if (style.dotted && j == 1)
      surface.SelectPen({host::PenStyle::kDot, 1, DisplayColor(kGridColor)});
    const int y = geometry_.RowY(j);
    // A row line wholly outside the repaint draws nothing.
    if (!rows_reached || y < clip.top || y >= clip.bottom) continue;
    surface.MoveTo(p.left, y);
    surface.LineTo(p.right, y);
  }
  // Labels only where the repaint reaches the margins.
  if (step == 0 || clip.left >= p.left) return;
  char format[16];
  // Builds a format such as "%+.2lf" for signed labels with 2 decimals.
  std::snprintf(format, sizeof format, style.signs ? "%%+.%dlf" : "%%.%dlf",
                std::clamp(style.decimals, 0, 9));
  surface.SelectFont(style.small_font ? SmallLabelFont() : LabelFont());
  surface.SetTextColor(style.color);
  surface.SetBkMode(host::BkMode::kTransparent);
  for (int j = 0; j <= rows; ++j) {
    if ((j == 0 && !style.bottom_label) || (j == rows && !style.top_label)) continue;
    // Row j shows first + j * step, divided by the style's divisor when that is non-zero. The
    // value is clamped to ±1e15 so the text fits its buffer.
    double v = first + j * step;
    if (style.divisor != 0) v /= style.divisor;
    char text[64];
    std::snprintf(text, sizeof text, format, std::clamp(v, -1e15, 1e15));
    const host::Size size = surface.TextExtent(text);
    if (!LabelRowReached(clip, geometry_.RowY(j), size.cy)) continue;
    surface.TextOut(p.left - 2 - size.cx, geometry_.RowY(j) - size.cy / 2, text);
  }
}

std::vector<AxisLabel> CDrawCurve::TrendPriceLabels(int32_t centre, double per_row) const {
  const int rows = this->rows();
  std::vector<AxisLabel> labels(static_cast<size_t>(std::max(rows + 1, 0)));
  for (int j = 0; j <= rows; ++j) {
    // The middle row (rows / 2) carries the centre. With 8 rows, 10 per row and centre 1000, row 0
    // is 960 and row 8 is 1040. Negative values leave their label empty.
    const double t = centre - rows * per_row / 2 + j * per_row;
    const int64_t v = RoundHalfUp(t);
    if (v >= 0) labels[static_cast<size_t>(j)] = PriceAxisLabel(v, price_divisor_, decimals_);
  }
  return labels;
}

std::vector<std::string> CDrawCurve::TrendPercentLabels(int32_t centre, double per_row) const {
  const int rows = this->rows();
  std::vector<std::string> labels(static_cast<size_t>(std::max(rows + 1, 0)));
  for (int j = 0; j <= rows; ++j) {
    const double t = centre - rows * per_row / 2 + j * per_row;
    labels[static_cast<size_t>(j)] = PercentAxisLabel(t, centre, j == rows / 2);
  }
  return labels;
}

std::vector<AxisLabel> CDrawCurve::VolumeLabels(double per_row) const {
  const int rows = this->rows();
  std::vector<AxisLabel> labels(static_cast<size_t>(std::max(rows + 1, 0)));
  // Only the inner rows are labelled; row 0 and the top row stay empty.
  if (rows <= 1) return labels;
  for (int j = 1; j < rows; ++j)
    labels[static_cast<size_t>(j)] =
        PriceAxisLabel(RoundHalfUp(j * per_row), price_divisor_, decimals_);
  return labels;
}

void CDrawCurve::DrawTrendPriceAxis(host::Surface& surface, const host::Rect& clip, int32_t centre,
                                    double per_row, host::ColorRef below, host::ColorRef at,
                                    host::ColorRef above, bool percent) const {
  const int rows = this->rows();
  if (rows <= 0 || !clip.Intersects(position())) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  const host::Rect& p = plot();
  DrawGrid(surface, geometry_, DisplayColor(kGridColor), DisplayColor(kGridColumnColor), false,
           clip);
  // The previous close's line is drawn thicker.
  surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kGridColor)});
  // The middle row is drawn as two lines, inner_margin_ above and below it.
  const int middle_y = geometry_.RowY(rows / 2);
  for (int dy : {-inner_margin_, inner_margin_}) {
    surface.MoveTo(p.left, middle_y + dy);
    surface.LineTo(p.right, middle_y + dy);
  }
  // Labels only where the repaint reaches the margins.
  if (clip.left >= p.left && clip.right <= p.right) return;
  surface.SetBkMode(host::BkMode::kTransparent);
  const host::Font& big = LabelFont();
  const host::Font& small = SmallLabelFont();
  const std::vector<AxisLabel> labels = TrendPriceLabels(centre, per_row);
  const std::vector<std::string> percents =
      percent ? TrendPercentLabels(centre, per_row) : std::vector<std::string>{};
  // Row 0 is at the bottom, so rows under the middle take `below` and rows over it take `above`.
  auto color_of = [&](int j) { return j < rows / 2 ? below : (j == rows / 2 ? at : above); };
  // The decimals of every row in the small font first, then the integer parts and percentages
  // in the big one: one font change per pass instead of two per row.
  std::vector<int> integer_right(static_cast<size_t>(rows + 1), p.left - 2);
  surface.SelectFont(small);
  const int small_cy = surface.TextExtent("0").cy;
  // Percentages go in the right margin only when asked for and only when the clip reaches that
  // margin.
  const bool left = clip.left < p.left, right = percent && clip.right > p.right;
  for (int j = 0; j <= rows; ++j) {
    const AxisLabel& label = labels[static_cast<size_t>(j)];
    if (!left || !LabelRowReached(clip, geometry_.RowY(j), small_cy)) continue;
    // Labels with an empty part are left to the second pass, where an integer alone ends at p.left
    // - 2.
    if (label.integer.empty() || label.decimals.empty()) continue;
    surface.SetTextColor(color_of(j));
    const int width = surface.TextExtent(label.decimals).cx;
    integer_right[static_cast<size_t>(j)] -= width;
    surface.TextOut(p.left - 2 - width, geometry_.RowY(j) - small_cy / 2, label.decimals);
  }
  surface.SelectFont(big);
  const int big_cy = surface.TextExtent("0").cy;
  for (int j = 0; j <= rows; ++j) {
    if (!LabelRowReached(clip, geometry_.RowY(j), big_cy)) continue;
    surface.SetTextColor(color_of(j));
    const int y = geometry_.RowY(j) - big_cy / 2;
    const AxisLabel& label = labels[static_cast<size_t>(j)];
    if (left && !label.integer.empty()) {
      const int width = surface.TextExtent(label.integer).cx;
      surface.TextOut(integer_right[static_cast<size_t>(j)] - width, y, label.integer);
    }
    if (right && !percents[static_cast<size_t>(j)].empty())
      surface.TextOut(p.right + 2, y, percents[static_cast<size_t>(j)]);
  }
}

void CDrawCurve::DrawVolumeAxis(host::Surface& surface, const host::Rect& clip,
                                double per_row) const {
  const int rows = this->rows();
  if (rows <= 0 || !clip.Intersects(position())) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  const host::Rect& p = plot();
  DrawGrid(surface, geometry_, DisplayColor(kGridColor), DisplayColor(kGridColumnColor), false,
           clip);
  // Volume labels need at least two rows, as only the inner rows carry one, and the clip must
  // reach the left margin.
  if (rows <= 1 || clip.left >= p.left) return;
  surface.SetBkMode(host::BkMode::kTransparent);
  surface.SetTextColor(DisplayColor(kVolumeLabelColor));
  const host::Font& big = LabelFont();
  const host::Font& small = SmallLabelFont();
  const std::vector<AxisLabel> labels = VolumeLabels(per_row);
  const int height = big.Metrics().height;
  for (int j = 1; j < rows; ++j) {
    if (!LabelRowReached(clip, geometry_.RowY(j), height)) continue;
    DrawSplitLabel(surface, labels[static_cast<size_t>(j)], p.left - 2, geometry_.RowY(j), big,
                   small);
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
  // The drawings array is written only when there are drawings.
  if (!drawings_.empty()) {
    out.Key("drawings").BeginArray();
    for (const auto& d : drawings_) {
      out.BeginObject();
      d->Describe(out, *this);
      out.Key("selected").Bool(d.get() == selected_);
      out.EndObject();
    }
    out.EndArray();
  }
}

}  // namespace yilan::pages

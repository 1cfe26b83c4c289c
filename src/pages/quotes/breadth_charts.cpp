/*
 * Line charts of one or two value series, with a strip of the current values along their top.
 * CDrawIndicatorChart holds the series, widens its value range as data arrives, and repaints only
 * the changed columns and strip texts while the range and extra layout stay the same. Subclasses
 * pick the strip texts, the axis style and an extra drawing under the lines. The ADL and
 * long-short charts show a signed count and long-short adds a zero line; volume ratio shows
 * hundredths; buy-sell draws two series plus bars of their difference.
 */
#include "pages/quotes/breadth_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "host/surface.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"

namespace yilan::pages {

namespace {

constexpr int kGridColor = 24;
constexpr int kEdgeColor = 25;
constexpr int kLabelColor = 8;
constexpr int kValueColor = 37;
constexpr int kBuyColor = 35;
constexpr int kSellColor = 36;
constexpr int kRiseColor = 3;
constexpr int kFallColor = 5;
constexpr int kZeroLineColor = 51;
constexpr int kStripBackColor = 52;
constexpr int kStripFont = 22;
constexpr int kStripHeight = 14;
// Space between two texts of the strip.
constexpr int kStripGap = 4;

std::string Format(const char* format, long v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Integer division truncates toward zero, and a divisor of 0 or 1 leaves the value as it is. For
// example, 12345 with divisor 100 gives 123.
long Divided(int32_t v, int32_t divisor) {
  return divisor > 1 ? static_cast<long>(v / divisor) : static_cast<long>(v);
}

std::string Fixed(double v) {
  char text[48];
  // Clamping to ±1e15 keeps the "%.4f" text well inside 48 bytes.
  std::snprintf(text, sizeof text, "%.4f", std::clamp(v, -1e15, 1e15));
  return text;
}

}  // namespace

// The strip height is added to the top margin, so the plot starts below the strip.
CDrawIndicatorChart::CDrawIndicatorChart(const host::Rect& position, const host::Rect& margins,
                                         int strip, int series_count)
    : CDrawCurve(position, {margins.left, margins.top + strip, margins.right, margins.bottom}),
      series_count_(series_count) {
  set_number_format(1, 0);
  CDrawIndicatorChart::RecomputeGeometry();
}

void CDrawIndicatorChart::RecomputeGeometry() {
  CDrawCurve::RecomputeGeometry();
  // The value one axis row spans. For example, a range of 100..400 over 6 rows gives 50. It is 0
  // without a range or rows.
  per_row_ =
      has_range_ && rows() > 0 ? (static_cast<double>(value_max()) - value_min()) / rows() : 0;
}

int32_t CDrawIndicatorChart::ValueAt(int k, int i) const {
  const std::span<const int32_t> s = data_.Series(k);
  // kCurveNoValue for an index outside the shown count or the series.
  if (i < 0 || i >= data_.count || static_cast<size_t>(i) >= s.size()) return kCurveNoValue;
  return s[static_cast<size_t>(i)];
}

void CDrawIndicatorChart::SetData(const CurveSeriesSet& data, CBasePageView* page) {
  // Empty data clears the series, the range and the strip point. The scale is set to int32
  // max..min and the whole chart repaints.
  if (data.count <= 0) {
    data_ = {};
    ++data_changes_;
    DataChanged();
    has_range_ = false;
    strip_point_ = -1;
    set_scale(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min());
    RecomputeGeometry();
    strip_marked_ = StripLayout();
    Repaint(page, position());
    return;
  }
  data_ = data;
  // The count is cut to the chart's points. The range only grows: it starts from the held range
  // and scans only points from first_changed on. For example, a held range of 10..20 with new
  // points 5 and 15 gives 5..20.
  data_.count = std::min<int32_t>(data.count, point_count());
  ++data_changes_;
  DataChanged();
  int32_t lo = has_range_ ? value_min() : std::numeric_limits<int32_t>::max();
  int32_t hi = has_range_ ? value_max() : std::numeric_limits<int32_t>::min();
  bool any = has_range_;
  for (int k = 0; k < series_count_; ++k) {
    for (int i = std::max(data.first_changed, 0); i < data_.count; ++i) {
      const int32_t v = ValueAt(k, i);
      if (v == kCurveNoValue) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      any = true;
    }
  }
  // A flat series gets a range of its own around it, so that it (and a zero line) are drawn.
  if (any && lo == hi) {
    // For example, all points at 7 give 6..8. The limit checks keep this from overflowing int32.
    lo = lo > std::numeric_limits<int32_t>::min() ? lo - 1 : lo;
    hi = hi < std::numeric_limits<int32_t>::max() - 1 ? hi + 1 : hi;
  }
  // After each data change the strip follows the last point.
  strip_point_ = data_.count - 1;
  const int64_t key = ExtraLayoutKey();
  const bool same =
      any && has_range_ && lo == value_min() && hi == value_max() && key == extra_key_;
  has_range_ = any;
  extra_key_ = key;
  // Same range and same extra key means unchanged geometry. Only the columns from the point before
  // the first change to the end are repainted, plus the strip texts that changed.
  if (same) {
    // A changed point moves the segment from the point before it, which reaches into that column.
    Repaint(page, geometry().DirtyColumns(data.first_changed - 1, data_.count));
    RepaintStripChanges(page);
    return;
  }
  if (any) set_scale(lo, hi);
  RecomputeGeometry();
  // The key is taken again after RecomputeGeometry, because the buy-sell bar layout depends on the
  // plot.
  extra_key_ = ExtraLayoutKey();
  strip_marked_ = StripLayout();
  Repaint(page, position());
}

void CDrawIndicatorChart::SetStripPoint(int i, CBasePageView* page) {
  // An index out of range, -1 among them, selects the last point. Nothing repaints when the point
  // is unchanged.
  const int point = i >= 0 && i < data_.count ? i : data_.count - 1;
  if (point == strip_point_) return;
  strip_point_ = point;
  RepaintStripChanges(page);
}

host::Rect CDrawIndicatorChart::StripRect() const {
  const host::Rect& pos = position();
  // From 10 pixels inside the plot's left to 30 pixels short of its right, never narrower than
  // empty, and kStripHeight tall at the chart's top.
  return {plot().left + 10, pos.top, std::max(plot().left + 10, plot().right - 30),
          pos.top + kStripHeight};
}

std::vector<CDrawIndicatorChart::StripPiece> CDrawIndicatorChart::StripLayout() const {
  const PageFrame* frame = Frame();
  host::Font font = frame ? frame->GetFont(kStripFont) : host::Font();
  if (font.IsNull()) font = host::Font::System();
  return StripPieces(font);
}

const std::vector<CDrawIndicatorChart::StripPiece>& CDrawIndicatorChart::StripPieces(
    const host::Font& font) const {
  const host::FontDesc& desc = font.Desc();
  // The cached pieces are reused only while the font, point, data change count, divisor and
  // decimals all match.
  if (strip_cache_ && strip_cache_->font == desc && strip_cache_->point == strip_point_ &&
      strip_cache_->data == data_changes_ && strip_cache_->divisor == price_divisor() &&
      strip_cache_->decimals == decimals())
    return strip_cache_->pieces;
  std::vector<StripPiece> pieces;
  // Texts are laid end to end from 0 with kStripGap between them; each piece keeps its left x and
  // its right edge. For example, widths 20 and 30 give 0..20 and 24..54.
  int x = 0;
  for (StripText& t : StripValues(strip_point_)) {
    const int width = font.TextExtentUtf8(t.text).cx;
    t.x = x;
    pieces.push_back({std::move(t), x + width});
    x += width + kStripGap;
  }
  strip_cache_ =
      StripCache{desc, strip_point_, data_changes_, price_divisor(), decimals(), std::move(pieces)};
  return strip_cache_->pieces;
}

void CDrawIndicatorChart::RepaintStripChanges(CBasePageView* page) {
  std::vector<StripPiece> now = StripLayout();
  const host::Rect strip = StripRect();
  // Pieces are compared by position, and a text added or removed counts as changed. The union of
  // the changed extents, clipped to the strip, is repainted once, and the new layout is kept for
  // the next comparison.
  const size_t n = std::max(now.size(), strip_marked_.size());
  // One area from the first changed text to the last: the captions between two changed values
  // cost less to draw again than a repaint of their own.
  host::Rect area;
  for (size_t i = 0; i < n; ++i) {
    const StripPiece* was = i < strip_marked_.size() ? &strip_marked_[i] : nullptr;
    const StripPiece* is = i < now.size() ? &now[i] : nullptr;
    if (was && is && *was == *is) continue;
    // Both extents, with a pixel either side for glyphs that overhang their advance.
    for (const StripPiece* p : {was, is}) {
      if (!p) continue;
      const host::Rect r{strip.left + p->text.x - 1, strip.top, strip.left + p->right + 2,
                         strip.bottom};
      area = area.Union(r);
    }
  }
  if (!area.IsEmpty()) Repaint(page, area.Intersect(strip));
  strip_marked_ = std::move(now);
}

std::vector<StripText> CDrawIndicatorChart::StripTexts(const host::Surface& surface) const {
  std::vector<StripText> texts;
  // Widths are measured with the surface's current font, which Draw has set to the strip font, so
  // they match what is drawn.
  for (const StripPiece& p : StripPieces(surface.CurrentFont())) texts.push_back(p.text);
  return texts;
}

ValueAxisStyle CDrawIndicatorChart::AxisStyle() const {
  ValueAxisStyle style;
  style.signs = true;
  style.color = DisplayColor(kLabelColor);
  return style;
}

void CDrawIndicatorChart::Draw(host::Surface& surface, const host::Rect& clip) {
  // Nothing is drawn when the chart is hidden, has no rows or lies outside the clip. The guard
  // restores the surface state after the border lines.
  if (!visible() || rows() <= 0 || !Reaches(clip)) return;
  {
    host::SurfaceStateGuard guard(surface);
    surface.SetRop2(host::RasterOp::kCopyPen);
    const host::Rect& pos = position();
    surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kGridColor)});
    surface.MoveTo(pos.left, pos.top);
    surface.LineTo(pos.right, pos.top);
    surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kEdgeColor)});
    for (int x : {plot().left, plot().right}) {
      surface.MoveTo(x, pos.top);
      surface.LineTo(x, pos.bottom);
    }
  }
  DrawValueAxis(surface, clip, value_min(), per_row_, AxisStyle());
  // Lines need a count, a range and DrawsData. The extra drawing (bars or zero line) goes first,
  // under the polylines, and each series is cut to the shown count.
  if (data_.count > 0 && has_range_ && DrawsData()) {
    DrawExtra(surface, clip);
    const size_t n = static_cast<size_t>(data_.count);
    auto first = [n](std::span<const int32_t> s) { return s.first(std::min(n, s.size())); };
    if (series_count_ == 1) {
      DrawPolyline(surface, clip, first(data_.Series(0)), DisplayColor(kValueColor), 1);
    } else {
      DrawPolyline(surface, clip, first(data_.Series(0)), DisplayColor(kBuyColor), 1);
      DrawPolyline(surface, clip, first(data_.Series(1)), DisplayColor(kSellColor), 1);
    }
  }
  // The strip.
  const host::Rect strip = StripRect();
  if (strip.Intersects(clip)) {
    host::SurfaceStateGuard guard(surface);
    surface.FillRect(strip, DisplayColor(kStripBackColor));
    const PageFrame* frame = Frame();
    host::Font font = frame ? frame->GetFont(kStripFont) : host::Font();
    surface.SelectFont(font.IsNull() ? host::Font::System() : font);
    surface.SetBkMode(host::BkMode::kTransparent);
    const std::vector<StripText> texts = StripTexts(surface);
    for (size_t i = 0; i < texts.size(); ++i) {
      const StripText& t = texts[i];
      const int left = strip.left + t.x;
      // Texts after the strip's right edge are not drawn.
      if (left >= strip.right) break;
      // A text the repaint cannot reach (its advance ends where the gap to the next begins;
      // glyphs may overhang a pixel or two) is passed over.
      const int right =
          i + 1 < texts.size() ? strip.left + texts[i + 1].x - kStripGap : strip.right;
      if (right + 2 <= clip.left || left - 2 >= clip.right) continue;
      surface.SetTextColor(DisplayColor(t.color));
      surface.TextOutUtf8(left, strip.top, t.text);
    }
  }
  DrawDrawings(surface, clip);
}

void CDrawIndicatorChart::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  DescribeCurve(out);
  out.Key("count").Int(data_.count);
  // Without a range the minimum and maximum read 0.
  out.Key("minimum").Int(has_range_ ? value_min() : 0);
  out.Key("maximum").Int(has_range_ ? value_max() : 0);
  out.Key("value_per_row").String(Fixed(per_row_));
  out.Key("strip_point").Int(strip_point_);
  out.Key("strip").BeginArray();
  for (const StripText& t : StripValues(strip_point_)) out.String(t.text);
  out.EndArray();
  out.EndObject();
}

// --- the four charts

CDrawAdlChart::CDrawAdlChart(const host::Rect& position, const host::Rect& margins)
    : CDrawIndicatorChart(position, margins, 15, 1) {}

// A count shown as it is: divided by a price divisor it would always read "+0".
std::vector<StripText> CDrawAdlChart::StripValues(int point) const {
  const int32_t v = ValueAt(0, point);
  if (v == kCurveNoValue) return {};
  return {{Format("%+ld", v), kValueColor, 0}};
}

CDrawLongShortChart::CDrawLongShortChart(const host::Rect& position, const host::Rect& margins)
    : CDrawIndicatorChart(position, margins, 15, 1) {}

std::vector<StripText> CDrawLongShortChart::StripValues(int point) const {
  const int32_t v = ValueAt(0, point);
  if (v == kCurveNoValue) return {};
  return {{Format("%+ld", v), kValueColor, 0}};
}

void CDrawLongShortChart::DrawExtra(host::Surface& surface, const host::Rect&) const {
  // The zero line is drawn only when the range includes 0, and it is skipped when its pixel row is
  // negative.
  if (value_min() > 0 || value_max() < 0) return;
  const int y = PixelOf(0, 0).y;
  if (y < 0) return;
  host::SurfaceStateGuard guard(surface);
  surface.SetRop2(host::RasterOp::kCopyPen);
  surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kZeroLineColor)});
  surface.MoveTo(plot().left + inner_margin(), y);
  surface.LineTo(plot().right, y);
}

CDrawVolumeRatioChart::CDrawVolumeRatioChart(const host::Rect& position, const host::Rect& margins)
    : CDrawIndicatorChart(position, margins, 17, 1) {
  // Values are hundredths: 125 shows as "+1.25" in the strip.
  set_number_format(100, 2);
}

std::vector<StripText> CDrawVolumeRatioChart::StripValues(int point) const {
  const int32_t v = ValueAt(0, point);
  if (v == kCurveNoValue) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f", v * 0.01);
  return {{text, kValueColor, 0}};
}

ValueAxisStyle CDrawVolumeRatioChart::AxisStyle() const {
  ValueAxisStyle style = CDrawIndicatorChart::AxisStyle();
  style.divisor = 100;
  style.decimals = 2;
  return style;
}

CDrawBuySellChart::CDrawBuySellChart(const host::Rect& position, const host::Rect& margins)
    : CDrawIndicatorChart(position, margins, 15, 2) {}

void CDrawBuySellChart::DataChanged() {
  // Recomputed on every data change. Each difference is buy minus sell, clamped into int32, and is
  // missing where either value is missing. Min and max start at 0, so their span always includes
  // 0: differences 30 and 10 give 0..30.
  differences_.assign(static_cast<size_t>(std::max(count(), 0)), kCurveNoValue);
  difference_min_ = difference_max_ = 0;
  for (int i = 0; i < count(); ++i) {
    const int32_t b = ValueAt(0, i);
    const int32_t s = ValueAt(1, i);
    if (b == kCurveNoValue || s == kCurveNoValue) continue;
    const int32_t d =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{b} - s, -2147483647, 2147483646));
    differences_[static_cast<size_t>(i)] = d;
    difference_max_ = std::max<int64_t>(difference_max_, d);
    difference_min_ = std::min<int64_t>(difference_min_, d);
  }
}

std::optional<CDrawBuySellChart::Bars> CDrawBuySellChart::BarLayout() const {
  const int64_t dmax = difference_max_, dmin = difference_min_;
  // Equal extremes, such as all differences 0, give no bars.
  if (dmax == dmin) return std::nullopt;
  const double h = plot().Height();
  // The zero row sits above the plot bottom by h times (0.25 - 0.5·dmin/(dmax-dmin)). For example,
  // dmin 0 puts it at a quarter of the height; dmin -30 with dmax 30 puts it at half. The scale is
  // twice the span, capped at int32 max.
  const double middle = plot().bottom - h * (0.25 - 0.5 * static_cast<double>(dmin) /
                                                        static_cast<double>(dmax - dmin));
  Bars bars;
  bars.middle_y = static_cast<int>(std::floor(middle + 0.5));
  bars.scale = static_cast<int32_t>(std::min<int64_t>(2 * (dmax - dmin), 2147483647));
  return bars;
}

int64_t CDrawBuySellChart::ExtraLayoutKey() const {
  const std::optional<Bars> bars = BarLayout();
  if (!bars) return -1;
  // Packs the zero row into the high bits and the scale into the low bits, or -1 without bars. A
  // changed key forces a full repaint in SetData.
  return (static_cast<int64_t>(bars->middle_y) << 32) ^ static_cast<uint32_t>(bars->scale);
}

void CDrawBuySellChart::DrawExtra(host::Surface& surface, const host::Rect& clip) const {
  const std::optional<Bars> bars = BarLayout();
  if (!bars) return;
  DrawSignedBars(surface, clip, differences_, bars->scale, bars->middle_y, DisplayColor(kRiseColor),
                 DisplayColor(kFallColor));
}

std::vector<StripText> CDrawBuySellChart::StripValues(int point) const {
  const int32_t b = ValueAt(0, point);
  const int32_t s = ValueAt(1, point);
  // The strip needs both values and a bar layout. With b 5000, s 3000 and divisor 100 it reads 50,
  // 30 and +20.
  if (b == kCurveNoValue || s == kCurveNoValue || !BarLayout()) return {};
  const int32_t divisor = price_divisor();
  return {{"Buy", kBuyColor, 0},
          {Format("%ld", Divided(b, divisor)), kBuyColor, 0},
          {"Sell", kSellColor, 0},
          {Format("%ld", Divided(s, divisor)), kSellColor, 0},
          {"Diff", kValueColor, 0},
          {Format("%+ld", Divided(static_cast<int32_t>(
                                      std::clamp<int64_t>(int64_t{b} - s, -2147483647, 2147483647)),
                                  divisor)),
           kValueColor, 0}};
}

ValueAxisStyle CDrawBuySellChart::AxisStyle() const {
  ValueAxisStyle style = CDrawIndicatorChart::AxisStyle();
  // Divisor 0 when the price divisor is 1 or less.
  style.divisor = price_divisor() > 1 ? price_divisor() : 0;
  return style;
}

}  // namespace yilan::pages

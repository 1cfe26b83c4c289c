/*
 * Keeps the day's price, volume and indicator series of one breadth trend and feeds them to three
 * child panes. It creates those panes but hands them to the page to own and draw. A reply of the
 * object's own request type refills the series from scratch through LoadTrend. Pushed quote
 * updates extend or amend the series through TakeUpdate. Both paths end in GiveData, which gives
 * every pane the same count, first changed point, reference and day range. The cursor is shared:
 * presses, drags and keys move it, and MoveCursor keeps the indicator's strip point, the readout
 * table and the XOR line drawn in Draw in step.
 */
#include "pages/quotes/draw_breadth_trend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/gbk_codec.h"
#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "protocol/byte_writer.h"
#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"
#include "protocol/trend_replies.h"

namespace yilan::pages {

namespace {

namespace rt = protocol::request_type;

// Both margin sets leave 70 pixels left and right, and all three panes span the same left and
// right edges. So with equal point counts their point columns fall on the same x, which lets the
// cursor take its x from the volume pane alone.
constexpr host::Rect kPriceMargins{70, 10, 70, 10};
constexpr host::Rect kLowerMargins{70, 0, 70, 0};
constexpr int kTimeStrip = 20;
constexpr int kOverlaps = 10;
constexpr int kReadoutOffset = 40;
constexpr int kTimeFont = 21;
constexpr int kTimeColor = 8;
constexpr int kCursorColor = 32;
constexpr int kCaptionFont = 3;
constexpr int kCaptionColor = 8;

// Any value that is not ADL or long-short, kBuySell included, gets the buying-and-selling chart.
std::unique_ptr<CDrawIndicatorChart> MakeChart(BreadthIndicator indicator) {
  switch (indicator) {
    case BreadthIndicator::kAdl:
      return std::make_unique<CDrawAdlChart>(host::Rect{}, kLowerMargins);
    case BreadthIndicator::kLongShort:
      return std::make_unique<CDrawLongShortChart>(host::Rect{}, kLowerMargins);
    case BreadthIndicator::kBuySell:
      break;
  }
  return std::make_unique<CDrawBuySellChart>(host::Rect{}, kLowerMargins);
}

const char* IndicatorName(BreadthIndicator indicator) {
  switch (indicator) {
    case BreadthIndicator::kAdl:
      return "adl";
    case BreadthIndicator::kLongShort:
      return "long_short";
    case BreadthIndicator::kBuySell:
      break;
  }
  return "buy_sell";
}

// Clamped one short of both int32 ends: the difference never equals kCurveNoValue, which would
// read as a gap, and its negation still fits in int32.
int32_t Difference(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} - b,
                                                  std::numeric_limits<int32_t>::min() + 1,
                                                  std::numeric_limits<int32_t>::max() - 1));
}

// Hours are taken modulo 100 so the text always fits the buffer; 570 minutes gives "09:30".
std::string TimeLabel(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 100, minutes % 60);
  return text;
}

}  // namespace

std::optional<BreadthIndicator> BreadthIndicatorOfKind(int32_t kind) {
  switch (kind) {
    case 21:
    case 30:
      return BreadthIndicator::kAdl;
    case 22:
    case 31:
      return BreadthIndicator::kLongShort;
    case 23:
    case 32:
      return BreadthIndicator::kBuySell;
    default:
      return std::nullopt;
  }
}

protocol::RequestType BreadthRequestType(BreadthIndicator indicator) {
  switch (indicator) {
    case BreadthIndicator::kAdl:
      return rt::kBreadthAdl;
    case BreadthIndicator::kLongShort:
      return rt::kBreadthLongShort;
    case BreadthIndicator::kBuySell:
      break;
  }
  return rt::kBreadthBuySellForce;
}

BreadthPaneRects BreadthTrendLayout(const host::Rect& r, float volume_share,
                                    float indicator_share) {
  // The panes share what is left after the time strip and 10 pixels of overlap; a rectangle under
  // 30 pixels high leaves 0. Every top is kept at or below r.top, so a large share squeezes the
  // pane above it instead of leaving the rectangle.
  const double usable = std::max(0, r.Height() - kTimeStrip - kOverlaps);
  const int indicator_bottom = std::max(r.top, r.bottom - kTimeStrip);
  // For a rectangle 0..400 with the default shares: usable is 370 and the indicator pane ends at
  // 380. Its height is floor(103.6 + 0.5) = 104, so it starts at 276. The volume pane is
  // floor(88.8 + 0.5) = 89 high and starts at 187.
  const int indicator_height = static_cast<int>(std::floor(usable * indicator_share + 0.5));
  const int indicator_top = std::max(r.top, indicator_bottom - indicator_height);
  // Rounded as well: a share the page took from a row's height must give that height back, and a
  // float share cut toward zero loses a pixel.
  const int volume_height = static_cast<int>(std::floor(usable * volume_share + 0.5));
  const int volume_top = std::max(r.top, indicator_top - volume_height);
  BreadthPaneRects panes;
  panes.indicator = {r.left, indicator_top, r.right, indicator_bottom};
  panes.volume = {r.left, volume_top, r.right, indicator_top};
  // The price pane runs 9 pixels into the volume pane (to 196 in the example), but never below the
  // indicator pane's top.
  panes.price = {r.left, r.top, r.right, std::min(indicator_top, volume_top + 9)};
  return panes;
}

CDrawBreadthTrend::CDrawBreadthTrend(const host::Rect& position,
                                     const protocol::CodeRecord& security,
                                     BreadthIndicator indicator, const TrendTimeAxis& axis,
                                     int32_t divisor, int decimals)
    : CDrawObj(position), security_(security), indicator_(indicator), axis_(axis) {
  // The page passes drags on only to resizable objects; the cursor needs them.
  add_flags(kObjResizable);
  price_owned_ = std::make_unique<CDrawIndexCurve>(host::Rect{}, kPriceMargins, true);
  volume_owned_ = std::make_unique<CDrawVolumeBars>(host::Rect{}, kLowerMargins);
  indicator_owned_ = MakeChart(indicator);
  readout_owned_ = std::make_unique<ReadoutTable>();
  // The raw pointers are what this object works through; they stay usable after the Take... calls
  // have moved ownership to the page.
  price_ = price_owned_.get();
  volume_ = volume_owned_.get();
  chart_ = indicator_owned_.get();
  readout_ = readout_owned_.get();
  price_->set_number_format(divisor, decimals);
  volume_->set_number_format(1, 0);
  chart_->set_number_format(1, 0);
  for (CDrawCurve* pane : {static_cast<CDrawCurve*>(price_), static_cast<CDrawCurve*>(volume_),
                           static_cast<CDrawCurve*>(chart_)})
    pane->SetPointCount(axis_.capacity);
  // Arrays at the day's capacity, once.
  const size_t capacity = static_cast<size_t>(std::max(axis_.capacity, 0));
  // Every series is sized once, to the axis capacity (a negative capacity gives empty series).
  // Loads and updates only write inside this size.
  prices_.assign(capacity, 0);
  volumes_.assign(capacity, 0);
  first_.assign(capacity, 0);
  // Only buying-and-selling force has a second series, and an empty second_ is how the rest of the
  // class tells the one-series indicators apart.
  if (indicator_ == BreadthIndicator::kBuySell) second_.assign(capacity, 0);
  // No page yet, so the panes are placed without any invalidation.
  Layout(nullptr);
}

std::string CDrawBreadthTrend::Caption() const {
  switch (indicator_) {
    case BreadthIndicator::kAdl:
      return base::Utf8ToGbk("ＡＤＬ");
    case BreadthIndicator::kLongShort:
      return base::Utf8ToGbk("多空指标");
    case BreadthIndicator::kBuySell:
      break;
  }
  return base::Utf8ToGbk("买卖力道");
}

void CDrawBreadthTrend::SetShares(float volume_share, float indicator_share, CBasePageView* page) {
  // A negative share is ignored and the current one stays; shares above 1 are cut to 1.
  if (volume_share >= 0) volume_share_ = std::min(volume_share, 1.0f);
  if (indicator_share >= 0) indicator_share_ = std::min(indicator_share, 1.0f);
  Layout(page);
}

bool CDrawBreadthTrend::MoveTo(const host::Rect& rect, CBasePageView* page) {
  if (!CDrawObj::MoveTo(rect, page)) return false;
  // The panes follow only when the base class accepted the new rectangle.
  Layout(page);
  return true;
}

void CDrawBreadthTrend::Layout(CBasePageView* page) {
  const BreadthPaneRects panes = BreadthTrendLayout(position(), volume_share_, indicator_share_);
  price_->MoveTo(panes.price, page);
  volume_->MoveTo(panes.volume, page);
  chart_->MoveTo(panes.indicator, page);
  const host::Rect& r = position();
  // The readout keeps its own size and is pinned kReadoutOffset pixels below the object's top left
  // corner.
  const host::Rect& ro = readout_->position();
  readout_->MoveTo(
      {r.left, r.top + kReadoutOffset, r.left + ro.Width(), r.top + kReadoutOffset + ro.Height()},
      page);
}

void CDrawBreadthTrend::OnReply(const PageReply& reply, CBasePageView* page) {
  if (reply.type() == request_type()) {
    LoadTrend(reply, page);
  } else if (reply.type() == rt::kQuoteUpdate) {
    TakeUpdate(reply, page);
  }
}

void CDrawBreadthTrend::LoadTrend(const PageReply& reply, CBasePageView* page) {
  // The parse is limited to the series capacity, and a reply that parses to another indicator's
  // type is dropped. So a full load replaces the whole day.
  const auto trend = protocol::BreadthTrendReply::Parse(reply.payload, prices_.size());
  if (!trend || trend->type != request_type()) return;
  count_ = static_cast<int>(std::min(trend->size(), prices_.size()));
  last_volume_ = 0;
  for (int i = 0; i < count_; ++i) {
    const size_t k = static_cast<size_t>(i);
    const protocol::BreadthTrendPoint p = (*trend)[k];
    // The reply's volume is treated as a running total. A point's volume is its increase over the
    // last nonzero total, and a 0 total leaves the point at 0 without moving the base. For
    // example, totals 100, 0, 250 give 100, 0, 150.
    volumes_[k] = 0;
    if (p.volume != 0) {
      volumes_[k] = static_cast<int32_t>(int64_t{p.volume} - last_volume_);
      last_volume_ = p.volume;
    }
    // A point with neither volume nor value carries the price before it, or the previous close for
    // point 0, so the curve has no drop to 0.
    if (volumes_[k] != 0 || p.value != 0) {
      prices_[k] = p.value;
    } else {
      prices_[k] = i == 0 ? security_.previous_close : prices_[k - 1];
    }
    switch (indicator_) {
      case BreadthIndicator::kAdl:
        first_[k] = p.a;
        break;
      case BreadthIndicator::kLongShort:
        first_[k] = Difference(p.a, p.b);
        break;
      case BreadthIndicator::kBuySell:
        first_[k] = p.a;
        second_[k] = p.b;
        break;
    }
  }
  // A cursor past the reloaded day is pulled back to the last point; with no points it becomes -1
  // and hides.
  if (cursor_ >= count_) MoveCursor(count_ - 1, page);
  // Index 0: after a full load every point may have changed.
  GiveData(0, trend->block.high, trend->block.low, page);
}

void CDrawBreadthTrend::TakeUpdate(const PageReply& reply, CBasePageView* page) {
  // Needs a loaded day: new points copy from the point before them, and the volume base comes from
  // the load.
  if (count_ < 1) return;
  const protocol::QuoteUpdateList records = protocol::QuoteUpdateList::Of(reply.payload);
  if (records.empty()) return;
  const int before = count_;
  const int capacity = static_cast<int>(prices_.size());
  int last_minute = -1;
  int32_t high = 0, low = 0;
  for (size_t n = 0; n < records.size(); ++n) {
    const protocol::QuoteUpdate u = records[n];
    // Records with the top bit of their position set, or for another subscription, are skipped. So
    // are minutes past the series capacity.
    if ((u.position & 0x8000) || u.position != static_cast<uint16_t>(subscription())) continue;
    const int m = u.minute;
    if (m >= capacity) continue;
    const size_t k = static_cast<size_t>(m);
    const int32_t volume = u.quote.volume;
    // Since count_ is at least 1, a new point always has a point before it (k - 1 is valid).
    const bool new_point = m >= count_;
    if (!new_point) {
      prices_[k] = u.quote.last;
      // An existing minute, the last one or an earlier one, grows by the rise of the running total
      // since the last accepted record.
      volumes_[k] += static_cast<int32_t>(int64_t{volume} - last_volume_);
    } else {
      // Minutes without a push carry the price and the indicator before them, trade nothing
      // and have no buying or selling force.
      for (int i = count_; i < m; ++i) {
        const size_t g = static_cast<size_t>(i);
        prices_[g] = prices_[g - 1];
        volumes_[g] = 0;
        first_[g] = indicator_ == BreadthIndicator::kBuySell ? 0 : first_[g - 1];
        if (!second_.empty()) second_[g] = 0;
      }
      prices_[k] = u.quote.last;
      volumes_[k] = static_cast<int32_t>(int64_t{volume} - last_volume_);
      // Gaps are filled first. With count_ 5 and a push for minute 8, points 5 to 7 copy point 4's
      // price and carry volume 0, point 8 takes the push, and count_ becomes 9.
      count_ = m + 1;
    }
    const protocol::IndexBlock block = protocol::IndexBlockOf(u.quote);
    switch (indicator_) {
      case BreadthIndicator::kAdl:
        first_[k] = protocol::IndexAdlOf(u.quote);
        break;
      case BreadthIndicator::kLongShort:
        // The record's counts give the live value; a record without them keeps the value the
        // point had (a new point that of the point before), never a false 0.
        if (block.rising != 0 || block.falling != 0) {
          first_[k] = int32_t{block.rising} - block.falling;
        } else if (new_point) {
          first_[k] = first_[k - 1];
        }
        break;
      case BreadthIndicator::kBuySell:
        first_[k] = block.buy_orders;
        second_[k] = block.sell_orders;
        break;
    }
    // The volume base, the minute and the day range all come from the last accepted record.
    last_volume_ = volume;
    last_minute = m;
    high = u.quote.high;
    low = u.quote.low;
  }
  // No accepted record: nothing changed and nothing is redrawn.
  if (last_minute < 0) return;
  // The repaint starts at the old last point, because its segment to the next point may have
  // changed. before - 1 is never negative here.
  GiveData(before - 1, high, low, page);
  // Only the last accepted minute is checked against the cursor.
  if (last_minute == cursor_) RefreshReadout(page);
}

void CDrawBreadthTrend::GiveData(int first_changed, int32_t high, int32_t low,
                                 CBasePageView* page) {
  CurveSeriesSet price;
  price.count = count_;
  // All three series sets share the count, first changed point, reference and day range, because
  // they are copied from this one.
  price.first_changed = std::max(first_changed, 0);
  price.reference = security_.previous_close;
  price.day_high = high;
  price.day_low = low;
  price.series_count = 1;
  price.series[0] = prices_;
  price_->SetData(price, page);
  CurveSeriesSet volume = price;
  volume.series_count = 2;
  volume.series[0] = volumes_;
  // The volume pane gets the prices as its second series.
  volume.series[1] = prices_;
  volume_->SetData(volume, page);
  CurveSeriesSet indicator = price;
  // One series for ADL and long-short, two (buying, selling) for buying-and-selling force.
  indicator.series_count = second_.empty() ? 1 : 2;
  indicator.series[0] = first_;
  if (!second_.empty()) indicator.series[1] = second_;
  chart_->SetData(indicator, page);
  // New data moves the strip to the last point; a shown cursor keeps it on its own.
  if (cursor_ >= 0) chart_->SetStripPoint(cursor_, page);
}

host::Rect CDrawBreadthTrend::CursorRect(int n) const {
  const int x = volume_->PointX(n);
  if (x < 0) return {};
  // Three pixels wide around the 1-pixel cursor line and as tall as it is in Draw, so invalidating
  // this rectangle erases or shows the line completely.
  return {x - 1, price_->plot().top + 1, x + 2, chart_->plot().bottom};
}

void CDrawBreadthTrend::MoveCursor(int n, CBasePageView* page) {
  if (n == cursor_) return;
  if (page && cursor_ >= 0) page->Invalidate(CursorRect(cursor_));
  // The old line's rectangle is invalidated before cursor_ changes, because CursorRect needs the
  // old index. Any n below -1 becomes -1.
  cursor_ = std::max(n, -1);
  chart_->SetStripPoint(cursor_, page);
  if (cursor_ < 0) {
    readout_->Show(false, page);
    return;
  }
  if (!readout_->visible()) readout_->Show(true, page);
  if (page) page->Invalidate(CursorRect(cursor_));
  RefreshReadout(page);
}

void CDrawBreadthTrend::RefreshReadout(CBasePageView* page) {
  // The cursor may sit past count_ but still inside the series, where it reads whatever the series
  // hold.
  if (cursor_ < 0 || cursor_ >= static_cast<int>(prices_.size())) return;
  // A 40-byte record: time at offset 0, price at 4, zeros up to 24, the volume at 24, then zeros
  // up to 40.
  protocol::ByteWriter record(40);
  record.I32(axis_.ReadoutTime(cursor_));
  record.I32(prices_[static_cast<size_t>(cursor_)]);
  record.PadTo(24);
  record.I32(volumes_[static_cast<size_t>(cursor_)]);
  record.PadTo(40);
  readout_->Fill(record.bytes(), page, nullptr);
}

int CDrawBreadthTrend::OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) {
  if (active_pane_) {
    // A pane that was pressed last gets keys first (a selected drawing, for instance); only keys
    // it leaves reach the cursor.
    if (int taken = active_pane_->OnKey(vk, repeat, flags, page)) return taken;
  }
  // TrendCursorTarget turns the key into a cursor target; keys with no target are returned as not
  // taken (0).
  const std::optional<int> target = TrendCursorTarget(vk, cursor_, count_);
  if (!target) return 0;
  MoveCursor(*target, page);
  return 1;
}

CDrawCurve* CDrawBreadthTrend::PaneAt(host::Point p) const {
  // Panes are tried price first. Where the price pane overlaps the volume pane, the price pane
  // gets the press.
  for (CDrawCurve* pane : {static_cast<CDrawCurve*>(price_), static_cast<CDrawCurve*>(volume_),
                           static_cast<CDrawCurve*>(chart_)})
    if (pane->position().Contains(p)) return pane;
  return nullptr;
}

int CDrawBreadthTrend::HitHandle(int x, int y, CBasePageView* page, bool press) {
  // Only presses are handled. Returning 1 makes later drags arrive as handle 1 in MoveHandle.
  if (!press) return 0;
  const host::Point p{x, y};
  CDrawCurve* pane = PaneAt(p);
  if (!pane) return 0;
  active_pane_ = pane;
  // PressAt gives a point index plus one, so the check below maps 1..count_ back to points
  // 0..count_-1.
  const int point = pane->PressAt(p, page);
  if (point >= 1 && point <= count_) MoveCursor(point - 1, page);
  return 1;
}

void CDrawBreadthTrend::MoveHandle(int handle, int x, int y, CBasePageView* page) {
  if (handle != 1 || !active_pane_) return;
  // A drag that moves a selected drawing is the pane's; only other drags move the cursor.
  if (active_pane_->DragTo({x, y}, page)) return;
  // Points past the loaded count are ignored, so dragging over the empty part of the day leaves
  // the cursor where it was.
  const int point = active_pane_->PointAt(x);
  if (point >= 0 && point < count_) MoveCursor(point, page);
}

void CDrawBreadthTrend::Draw(host::Surface& surface, const host::Rect& clip) {
  // An axis whose morning_start is 0 draws nothing, not even the caption.
  if (!visible() || axis_.morning_start == 0) return;
  const host::Rect& r = position();
  const PageFrame* frame = Frame();
  host::SurfaceStateGuard guard(surface);
  surface.SetBkMode(host::BkMode::kTransparent);
  // Time labels on every second grid column of the volume pane.
  const host::Rect strip{r.left, r.bottom - 19, r.right, r.bottom};
  if (clip.Intersects(strip)) {
    host::Font font = frame ? frame->GetFont(kTimeFont) : host::Font();
    surface.SelectFont(font.IsNull() ? host::Font::System() : font);
    surface.SetTextColor(DisplayColor(kTimeColor));
    // Labels go on grid columns 0, 2, 4 and so on, each centred on its column; Describe lists the
    // same labels.
    for (int k = 0; k <= volume_->geometry().grid_count(); k += 2) {
      const std::string text = TimeLabel(axis_.GridLabelMinutes(k));
      const host::Size size = surface.TextExtent(text);
      surface.TextOut(volume_->GridX(k) - size.cx / 2, strip.top, text);
    }
  }
  // The indicator's caption at the top left of its pane.
  const host::Rect& pane = chart_->position();
  {
    host::Font font = frame ? frame->GetFont(kCaptionFont) : host::Font();
    surface.SelectFont(font.IsNull() ? host::Font::System() : font);
    surface.SetTextColor(DisplayColor(kCaptionColor));
    surface.TextOut(pane.left + 2, pane.top + 2, Caption());
  }
  if (cursor_ >= 0) {
    const int x = volume_->PointX(cursor_);
    if (x >= 0) {
      // The XOR pen means drawing the line twice removes it. The guard restores the raster op and
      // pen afterwards.
      surface.SetRop2(host::RasterOp::kXorPen);
      surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kCursorColor)});
      surface.MoveTo(x, price_->plot().top + 1);
      surface.LineTo(x, chart_->plot().bottom);
    }
  }
}

void CDrawBreadthTrend::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.Key("indicator").String(IndicatorName(indicator_));
  out.Key("caption").StringGbk(Caption());
  out.Key("request_type").Int(request_type());
  out.Key("capacity").Int(static_cast<int64_t>(prices_.size()));
  out.Key("count").Int(count_);
  out.Key("reference").Int(security_.previous_close);
  out.Key("last").Int(count_ > 0 ? prices_[static_cast<size_t>(count_) - 1] : 0);
  // The indicator's series at the last point: one value, or buying and selling.
  out.Key("last_values").BeginArray();
  if (count_ > 0) {
    out.Int(first_[static_cast<size_t>(count_) - 1]);
    if (!second_.empty()) out.Int(second_[static_cast<size_t>(count_) - 1]);
  }
  out.EndArray();
  // Shares are reported as integer thousandths, so 0.24 becomes 240.
  out.Key("volume_share").Int(std::lround(volume_share_ * 1000));
  out.Key("indicator_share").Int(std::lround(indicator_share_ * 1000));
  out.Key("cursor").Int(cursor_);
  out.Key("readout_shown").Bool(readout_->visible());
  out.Key("time_labels").BeginArray();
  for (int k = 0; k <= volume_->geometry().grid_count(); k += 2)
    out.String(TimeLabel(axis_.GridLabelMinutes(k)));
  out.EndArray();
  out.EndObject();
}

}  // namespace yilan::pages

/*
 * Keeps one index's intraday minute series and feeds it to a price pane, a volume pane and a
 * readout table. The object creates and positions these three children, while the page takes
 * ownership of them. Replies come in through OnReply: a full trend or a trend with breadth
 * rebuilds the arrays from cumulative volumes, while pushed quote updates patch or extend them
 * from the last loaded point. Every load ends in GiveData, which packs the series into
 * CurveSeriesSet records for both panes. One cursor index is shared by keys, presses and drags;
 * each move invalidates the old and new cursor columns and refreshes the readout.
 */
#include "pages/quotes/draw_index_trend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "protocol/byte_writer.h"
#include "protocol/quote_records.h"
#include "protocol/request_type.h"
#include "protocol/trend_replies.h"

namespace yilan::pages {

namespace {

constexpr host::Rect kPriceMargins{70, 15, 70, 10};
constexpr host::Rect kVolumeMargins{70, 0, 70, 0};
constexpr int kTimeStrip = 20;
constexpr int kReadoutOffset = 40;
constexpr int kTimeFont = 21;
constexpr int kTimeColor = 8;
constexpr int kCursorColor = 32;

}  // namespace

CDrawIndexTrend::CDrawIndexTrend(const host::Rect& position, const protocol::CodeRecord& security,
                                 float volume_share, const TrendTimeAxis& axis, int32_t divisor,
                                 int decimals)
    : CDrawObj(position), security_(security), axis_(axis), volume_share_(volume_share) {
  // The page passes drags on only to resizable objects; the cursor and the drawings need them.
  add_flags(kObjResizable);
  // Child rects start empty and Layout at the end of the constructor sizes them. The raw pointers
  // stay valid after the page takes the unique_ptrs through the Take... methods.
  price_owned_ = std::make_unique<CDrawIndexCurve>(host::Rect{}, kPriceMargins, true);
  volume_owned_ = std::make_unique<CDrawVolumeBars>(host::Rect{}, kVolumeMargins);
  readout_owned_ = std::make_unique<ReadoutTable>();
  price_ = price_owned_.get();
  volume_ = volume_owned_.get();
  readout_ = readout_owned_.get();
  price_->set_number_format(divisor, decimals);
  price_->SetPointCount(axis_.capacity);
  volume_->SetPointCount(axis_.capacity);
  // Arrays at the day's capacity, once.
  prices_.assign(static_cast<size_t>(axis_.capacity), 0);
  volumes_.assign(static_cast<size_t>(axis_.capacity), 0);
  Layout(nullptr);
}

void CDrawIndexTrend::SetVolumeShare(float share, CBasePageView* page) {
  // The share is the fraction of the height, less 35 pixels, that goes to the volume pane.
  volume_share_ = std::clamp(share, 0.0f, 1.0f);
  Layout(page);
}

bool CDrawIndexTrend::MoveTo(const host::Rect& rect, CBasePageView* page) {
  if (!CDrawObj::MoveTo(rect, page)) return false;
  Layout(page);
  return true;
}

void CDrawIndexTrend::Layout(CBasePageView* page) {
  const host::Rect& r = position();
  const int volume_bottom = r.bottom - kTimeStrip;
  // For example, a height of 235 and a share of 0.25 give floor(200 * 0.25 + 0.5) = 50. The volume
  // pane then spans the 50 pixels above the 20-pixel time strip.
  const int volume_height =
      static_cast<int>(std::floor(std::max(0, r.Height() - 35) * volume_share_ + 0.5));
  const int volume_top = volume_bottom - volume_height;
  // The price pane's rect reaches 9 pixels down into the top of the volume pane, so the two rects
  // overlap.
  price_->MoveTo({r.left, r.top, r.right, volume_top + 9}, page);
  volume_->MoveTo({r.left, volume_top, r.right, volume_bottom}, page);
  const host::Rect& ro = readout_->position();
  // The readout keeps its own size and is pinned 40 pixels below the object's top-left corner.
  readout_->MoveTo(
      {r.left, r.top + kReadoutOffset, r.left + ro.Width(), r.top + kReadoutOffset + ro.Height()},
      page);
}

void CDrawIndexTrend::OnReply(const PageReply& reply, CBasePageView* page) {
  namespace rt = protocol::request_type;
  // Reply types other than these three are ignored.
  if (reply.type() == rt::kIndexTrend) {
    LoadTrend(reply, page);
  } else if (reply.type() == rt::kLeadIndicator) {
    LoadLeadTrend(reply, page);
  } else if (reply.type() == rt::kQuoteUpdate) {
    TakeUpdate(reply, page);
  }
}

// The volume field is cumulative, so the minute volume is its difference from the last non-zero
// cumulative value of this load. For example, cumulative values 1000, 0, 1500 give 1000, 0, 500. A
// point with no volume and a zero price repeats the previous price, or the previous close at point
// 0.
void CDrawIndexTrend::LoadPoint(int i, int32_t price, int32_t volume) {
  const size_t k = static_cast<size_t>(i);
  volumes_[k] = 0;
  if (volume != 0) {
    // The subtraction is done in 64 bits before it is narrowed back to 32.
    volumes_[k] = static_cast<int32_t>(int64_t{volume} - last_volume_);
    last_volume_ = volume;
  }
  if (volumes_[k] != 0 || price != 0) {
    prices_[k] = price;
  } else {
    prices_[k] = i == 0 ? security_.previous_close : prices_[k - 1];
  }
}

void CDrawIndexTrend::LoadTrend(const PageReply& reply, CBasePageView* page) {
  // A failed parse returns early and leaves the previous series, count and cursor untouched.
  const auto trend = protocol::IndexTrendReply::Parse(reply.payload, prices_.size());
  if (!trend) return;
  count_ = static_cast<int>(trend->points.size());
  // This reset makes the first point's cumulative volume count in full as its own minute volume.
  last_volume_ = 0;
  for (int i = 0; i < count_; ++i) {
    const protocol::TrendPoint p = trend->points[static_cast<size_t>(i)];
    LoadPoint(i, p.price, p.volume);
  }
  // If the series shrank under the cursor, the cursor moves to the last point; an empty series
  // gives -1, which hides the cursor and the readout.
  if (cursor_ >= count_) MoveCursor(count_ - 1, page);
  // A first_changed of 0 tells the panes that the whole series is new.
  GiveData(0, trend->block.high, trend->block.low, page);
}

void CDrawIndexTrend::LoadLeadTrend(const PageReply& reply, CBasePageView* page) {
  const auto trend = protocol::LeadTrendReply::Parse(reply.payload, prices_.size());
  if (!trend) return;
  // These arrays are allocated once, at capacity, on the first breadth reply. Later plain trend
  // replies leave them in place, so GiveData keeps sending three series.
  if (second_.empty()) {
    second_.assign(prices_.size(), 0);
    bars_.assign(prices_.size(), 0);
  }
  count_ = static_cast<int>(trend->size());
  last_volume_ = 0;
  // The second line's change of a point that gives none (0) is that of the point before; the
  // running value lives here, the reply stays as it came.
  int32_t change = 0;
  for (int i = 0; i < count_; ++i) {
    const protocol::LeadTrendPoint p = (*trend)[static_cast<size_t>(i)];
    LoadPoint(i, p.value, p.volume);
    // A zero change after point 0 keeps the running change of the point before.
    if (p.change != 0 || i == 0) change = p.change;
    // The change is in ten-thousandths of the previous close. For example, a close of 3000000 and
    // a change of 125 give 3000000 * 1.0125 = 3037500.
    second_[static_cast<size_t>(i)] =
        static_cast<int32_t>(security_.previous_close * (1 + change * 0.0001));
    // Each bar is the first field minus the second, widened to 32 bits before the subtraction.
    bars_[static_cast<size_t>(i)] = int32_t{p.first} - p.second;
  }
  if (cursor_ >= count_) MoveCursor(count_ - 1, page);
  GiveData(0, trend->head.high, trend->head.low, page);
}

void CDrawIndexTrend::TakeUpdate(const PageReply& reply, CBasePageView* page) {
  // Updates can only patch or extend a loaded series; before any load, pushes are dropped.
  if (count_ < 1) return;
  const protocol::QuoteUpdateList records = protocol::QuoteUpdateList::Of(reply.payload);
  if (records.empty()) return;
  const int before = count_;
  const int capacity = static_cast<int>(prices_.size());
  int last_minute = -1;
  int32_t high = 0, low = 0;
  for (size_t k = 0; k < records.size(); ++k) {
    const protocol::QuoteUpdate u = records[k];
    // Records with bit 15 set, or with a position other than this object's subscription, are
    // skipped.
    if ((u.position & 0x8000) || u.position != static_cast<uint16_t>(subscription())) continue;
    const int m = u.minute;
    // Minutes past the day's capacity are dropped.
    if (m >= capacity) continue;
    const int32_t volume = u.quote.volume;
    // For a minute already present, the price is overwritten and the volume grows by the rise in
    // cumulative volume since the last accepted record.
    if (m < count_) {
      prices_[static_cast<size_t>(m)] = u.quote.last;
      volumes_[static_cast<size_t>(m)] += static_cast<int32_t>(int64_t{volume} - last_volume_);
    } else {
      // Minutes without a push carry the price before them and trade nothing.
      for (int i = count_; i < m; ++i) {
        // Here i is at least count_, which is at least 1, so i - 1 is a valid index. For example,
        // with count_ 10 and m 13, minutes 10 to 12 copy point 9's price, and minute 13 takes the
        // pushed quote.
        prices_[static_cast<size_t>(i)] = prices_[static_cast<size_t>(i) - 1];
        volumes_[static_cast<size_t>(i)] = 0;
      }
      // The second line and the bars exist only after a 0x0700 reply.
      if (!second_.empty()) {
        // Unlike the gap loop above, this loop includes m itself, so the new minute also inherits
        // the second line's value.
        for (int i = count_; i <= m; ++i) {
          second_[static_cast<size_t>(i)] = second_[static_cast<size_t>(i) - 1];
          bars_[static_cast<size_t>(i)] = 0;
        }
      }
      prices_[static_cast<size_t>(m)] = u.quote.last;
      volumes_[static_cast<size_t>(m)] = static_cast<int32_t>(int64_t{volume} - last_volume_);
      count_ = m + 1;
    }
    // last_volume_ advances for every accepted record, so the next update takes its difference
    // against the newest cumulative volume.
    last_volume_ = volume;
    last_minute = m;
    // The high and low passed on are those of the last accepted record only.
    high = u.quote.high;
    low = u.quote.low;
  }
  if (last_minute < 0) return;
  // Starting at before - 1 makes the panes redraw the last previously loaded point as well as the
  // new ones.
  GiveData(before - 1, high, low, page);
  // The readout is refreshed only when the last touched minute is under the cursor.
  if (last_minute == cursor_) RefreshReadout(page);
}

void CDrawIndexTrend::GiveData(int first_changed, int32_t high, int32_t low, CBasePageView* page) {
  CurveSeriesSet price;
  price.count = count_;
  price.first_changed = first_changed;
  price.reference = security_.previous_close;
  price.day_high = high;
  price.day_low = low;
  price.series_count = 1;
  price.series[0] = prices_;
  if (!second_.empty()) {
    price.series_count = 3;
    price.series[1] = second_;
    price.series[2] = bars_;
  }
  price_->SetData(price, page);
  // The volume set reuses the count, reference and day range, and carries the prices as its second
  // series.
  CurveSeriesSet volume = price;
  volume.series_count = 2;
  volume.series[0] = volumes_;
  volume.series[1] = prices_;
  volume_->SetData(volume, page);
}

// The rect is a 3-pixel-wide column from just under the price plot's top to the volume plot's
// bottom. It is empty when the point has no x position.
host::Rect CDrawIndexTrend::CursorRect(int n) const {
  const int x = volume_->PointX(n);
  if (x < 0) return {};
  return {x - 1, price_->plot().top + 1, x + 2, volume_->plot().bottom};
}

void CDrawIndexTrend::MoveCursor(int n, CBasePageView* page) {
  // Moving to the same index does nothing, which avoids redundant invalidation.
  if (n == cursor_) return;
  // The old column is invalidated before cursor_ changes, so the repaint redraws it without the
  // cursor.
  if (page && cursor_ >= 0) page->Invalidate(CursorRect(cursor_));
  // Any value below -1 is normalised to -1.
  cursor_ = std::max(n, -1);
  if (cursor_ < 0) {
    readout_->Show(false, page);
    return;
  }
  if (!readout_->visible()) readout_->Show(true, page);
  if (page) page->Invalidate(CursorRect(cursor_));
  RefreshReadout(page);
}

void CDrawIndexTrend::RefreshReadout(CBasePageView* page) {
  if (cursor_ < 0 || cursor_ >= static_cast<int>(prices_.size())) return;
  // The record is 40 bytes: time at offset 0, price at 4, volume at 24, and padding up to 40.
  protocol::ByteWriter record(40);
  record.I32(axis_.ReadoutTime(cursor_));
  record.I32(prices_[static_cast<size_t>(cursor_)]);
  record.PadTo(24);
  record.I32(volumes_[static_cast<size_t>(cursor_)]);
  record.PadTo(40);
  readout_->Fill(record.bytes(), page, nullptr);
}

int CDrawIndexTrend::OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) {
  // The pane last pressed gets the key first, and it wins whenever it reports the key as taken.
  if (active_pane_) {
    if (int taken = active_pane_->OnKey(vk, repeat, flags, page)) return taken;
  }
  // A key that gives no target is left unhandled and returns 0.
  const std::optional<int> target = TrendCursorTarget(vk, cursor_, count_);
  if (!target) return 0;
  MoveCursor(*target, page);
  return 1;
}

int CDrawIndexTrend::HitHandle(int x, int y, CBasePageView* page, bool press) {
  if (!press) return 0;
  const host::Point p{x, y};
  // The price pane is tested first, so it wins the 9-pixel band where the panes overlap.
  CDrawCurve* pane = price_->position().Contains(p)    ? static_cast<CDrawCurve*>(price_)
                     : volume_->position().Contains(p) ? static_cast<CDrawCurve*>(volume_)
                                                       : nullptr;
  if (!pane) return 0;
  active_pane_ = pane;
  const int point = pane->PressAt(p, page);
  // PressAt counts points from 1; a result of 0 or one past count_ leaves the cursor in place.
  if (point >= 1 && point <= count_) MoveCursor(point - 1, page);
  return 1;
}

void CDrawIndexTrend::MoveHandle(int handle, int x, int y, CBasePageView* page) {
  if (handle != 1 || !active_pane_) return;
  // When the pane takes the drag itself, the cursor stays where it is; otherwise it follows x.
  if (active_pane_->DragTo({x, y}, page)) return;
  const int point = active_pane_->PointAt(x);
  if (point >= 0 && point < count_) MoveCursor(point, page);
}

void CDrawIndexTrend::ReleaseHandle(int handle, int x, int y, CBasePageView* page) {
  if (handle == 1 && active_pane_) active_pane_->ReleaseAt({x, y}, page);
}

void CDrawIndexTrend::OnDoubleClick(int, CBasePageView* page) {
  if (active_pane_) active_pane_->DoubleClickSelected(page);
}

void CDrawIndexTrend::Draw(host::Surface& surface, const host::Rect& clip) {
  if (!visible()) return;
  const host::Rect& r = position();
  host::SurfaceStateGuard guard(surface);
  // Time labels on every second grid column of the volume pane.
  const host::Rect strip{r.left, r.bottom - 19, r.right, r.bottom};
  if (clip.Intersects(strip)) {
    const PageFrame* frame = Frame();
    host::Font font = frame ? frame->GetFont(kTimeFont) : host::Font();
    surface.SelectFont(font.IsNull() ? host::Font::System() : font);
    surface.SetTextColor(DisplayColor(kTimeColor));
    surface.SetBkMode(host::BkMode::kTransparent);
    for (int k = 0; k <= volume_->geometry().grid_count(); k += 2) {
      const int minutes = axis_.GridLabelMinutes(k);
      char text[16];
      // Taking the hours mod 100 keeps them to two digits; for example, 570 minutes prints as
      // "09:30".
      std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 100, minutes % 60);
      const host::Size size = surface.TextExtent(text);
      surface.TextOut(volume_->GridX(k) - size.cx / 2, strip.top, text);
    }
  }
  if (cursor_ >= 0) {
    const int x = volume_->PointX(cursor_);
    if (x >= 0) {
      // The XOR pen means that drawing the same line twice restores the pixels underneath.
      surface.SetRop2(host::RasterOp::kXorPen);
      surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kCursorColor)});
      surface.MoveTo(x, price_->plot().top + 1);
      surface.LineTo(x, volume_->plot().bottom);
    }
  }
}

void CDrawIndexTrend::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.Key("capacity").Int(static_cast<int64_t>(prices_.size()));
  out.Key("count").Int(count_);
  out.Key("reference").Int(security_.previous_close);
  // Reports the last loaded price, or 0 when nothing is loaded.
  out.Key("last").Int(count_ > 0 ? prices_[static_cast<size_t>(count_) - 1] : 0);
  out.Key("cursor").Int(cursor_);
  out.Key("readout_shown").Bool(readout_->visible());
  out.Key("time_labels").BeginArray();
  // Builds the same labels that Draw prints, every second grid column.
  for (int k = 0; k <= volume_->geometry().grid_count(); k += 2) {
    const int minutes = axis_.GridLabelMinutes(k);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 100, minutes % 60);
    out.String(text);
  }
  out.EndArray();
  out.EndObject();
}

}  // namespace yilan::pages

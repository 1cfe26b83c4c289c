/*
 * Shows one stock's trend as two panes it creates and lays out, a price curve over volume bars,
 * fed from one series_. The series is filled from three sources: a history-day trend reply,
 * today's trend carried in the first K-line reply, and pushed quote updates; GiveData passes its
 * arrays to both panes after each load. SetSecurity sets up the time axis, price divisor and
 * market date from the code table, and pushes are applied only while the series date equals the
 * market's date, so a loaded history day is not changed by live updates. Draw paints only the icon
 * and the date text; the panes draw themselves.
 */
#include "pages/quotes/draw_stock_trend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "protocol/code_table.h"
#include "protocol/panel_replies.h"
#include "protocol/price_format.h"
#include "protocol/request_type.h"
#include "protocol/security_code.h"

namespace yilan::pages {

namespace {

// Both panes share a 50-pixel left and a 1-pixel right margin so their points line up; IconRect
// also starts 50 pixels in.
constexpr host::Rect kPriceMargins{50, 16, 1, 10};
constexpr host::Rect kVolumeMargins{50, 0, 1, 0};
constexpr int kDateFont = 22;
constexpr int kDateColor = 19;

// Today's trend comes inside the first K-line reply of a stock: the daily 0x0920 or another
// period's opening type (low nibble 3).
bool IsOpeningKLine(protocol::RequestType type) {
  // For example, a K-line group type whose low nibble is 3 matches, while one ending in 4 does
  // not.
  return type == 0x0920 || (protocol::GroupOf(type) == protocol::kKLineGroup && (type & 0x0F) == 3);
}

}  // namespace

CDrawStockTrend::CDrawStockTrend(const host::Rect& position) : CDrawObj(position) {
  price_owned_ = std::make_unique<CDrawStockCurve>(host::Rect{}, kPriceMargins, false);
  volume_owned_ = std::make_unique<CDrawVolumeBars>(host::Rect{}, kVolumeMargins);
  price_ = price_owned_.get();
  volume_ = volume_owned_.get();
  // Volumes show unscaled until a K-line reply brings a unit.
  volume_->set_number_format(1, 0);
  // The default axis sizes the series and panes before any security is set.
  series_.Resize(axis_.capacity);
  price_->SetPointCount(axis_.capacity);
  volume_->SetPointCount(axis_.capacity);
  // No page yet, so the panes are placed without invalidating anything.
  Layout(nullptr);
}

void CDrawStockTrend::SetSecurity(const protocol::CodeRecord& entry,
                                  const protocol::CodeTable* codes, CBasePageView* page) {
  security_ = entry;
  codes_ = codes;
  TrendTimeAxis axis;
  int32_t divisor = 1000;
  // Without a loaded code table the default axis and a divisor of 1000 are used.
  if (codes && codes->HasTable()) {
    axis = TrendTimeAxis::StockAxis(*codes, entry.code.type);
    divisor = codes->PriceDivisor(entry.code.type);
  }
  price_divisor_ = static_cast<float>(divisor);
  price_->set_number_format(divisor, protocol::PriceDecimals(entry.code));
  // The series and panes are resized only when the axis or capacity actually changes; the Clear
  // below runs on every call.
  if (!(axis == axis_) || series_.capacity() != axis.capacity) {
    axis_ = axis;
    series_.Resize(axis_.capacity);
    price_->SetPointCount(axis_.capacity);
    volume_->SetPointCount(axis_.capacity);
  }
  series_.Clear(entry.previous_close);
  series_.set_date(MarketDate());
  GiveData(0, 0, 0, page);
}

int32_t CDrawStockTrend::MarketDate() const {
  const protocol::MarketInfo* market = codes_ ? codes_->ValidMarket(security_.code.type) : nullptr;
  // 0 when there is no code table or the market is not valid; an update then applies only if the
  // series date is 0 as well.
  return market ? static_cast<int32_t>(market->date) : 0;
}

bool CDrawStockTrend::MoveTo(const host::Rect& rect, CBasePageView* page) {
  if (!CDrawObj::MoveTo(rect, page)) return false;
  Layout(page);
  return true;
}

void CDrawStockTrend::Layout(CBasePageView* page) {
  const host::Rect& r = position();
  const int volume_bottom = r.bottom - 1;
  // A height under 17 gives a zero-height volume pane instead of a negative one; the volume pane
  // ends one pixel above the rectangle's bottom.
  const int volume_height =
      static_cast<int>(std::floor(std::max(0, r.Height() - 17) * kVolumeShare + 0.5));
  const int volume_top = volume_bottom - volume_height;
  // The price pane's bottom margin lies over the volume pane, so the plots meet.
  price_->MoveTo({r.left, r.top, r.right, volume_top + 9}, page);
  volume_->MoveTo({r.left, volume_top, r.right, volume_bottom}, page);
}

host::Rect CDrawStockTrend::IconRect() const {
  const host::Rect& r = position();
  // A kIconSize square 50 pixels in and 1 pixel down; Draw and Describe both use it.
  return {r.left + 50, r.top + 1, r.left + 50 + kIconSize, r.top + 1 + kIconSize};
}

std::string CDrawStockTrend::DateText() const {
  // A date of 0 gives empty text, which makes Draw skip the date; shorter dates are padded to
  // eight digits with leading zeros.
  if (series_.date() == 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%08ld", static_cast<long>(series_.date()));
  return text;
}

void CDrawStockTrend::OnReply(const PageReply& reply, CBasePageView* page) {
  // A history day replaces the series and is drawn over the whole rectangle; reply types other
  // than these three are ignored.
  if (reply.type() == protocol::kHistoryDayTrend) {
    const auto day = protocol::HistoryDayTrend::Parse(reply.payload);
    if (!day) return;
    series_.LoadDay(*day);
    GiveData(0, 0, 0, page);
    if (page) page->Invalidate(position());
  } else if (IsOpeningKLine(reply.type())) {
    LoadToday(reply, page);
  } else if (reply.type() == protocol::request_type::kQuoteUpdate) {
    TakeUpdate(reply, page);
  }
}

void CDrawStockTrend::LoadToday(const PageReply& reply, CBasePageView* page) {
  if (protocol::IsIndex(security_.code.type)) {
    // An index's opening reply has a layout of its own without a trend: only the volume labels
    // change.
    volume_->set_number_format(100, 0);
    return;
  }
  const auto head = protocol::KLineQuote::Parse(reply.payload);
  if (!head) return;
  // At most the series capacity of points is read from the reply.
  const protocol::TrendPointList points = protocol::TrendPointList::Of(
      reply.payload, protocol::KLineReply::kStockTrendCountOffset,
      protocol::KLineReply::kStockTrendOffset, static_cast<size_t>(series_.capacity()));
  // A unit of 0 or less keeps the current volume format.
  if (head->quote.volume_unit > 0) volume_->set_number_format(head->quote.volume_unit, 0);
  series_.LoadToday(points, security_.previous_close);
  // Today's trend is the market's day, whatever was shown before.
  series_.set_date(MarketDate());
  GiveData(0, head->quote.high, head->quote.low, page);
  if (page) page->Invalidate(position());
}

void CDrawStockTrend::TakeUpdate(const PageReply& reply, CBasePageView* page) {
  // Updates are skipped while the series is empty or shows a day other than the market's.
  if (series_.count() < 1 || series_.date() != MarketDate()) return;
  const protocol::QuoteUpdateList records = protocol::QuoteUpdateList::Of(reply.payload);
  const int before = series_.count();
  bool changed = false;
  int32_t high = 0, low = 0;
  for (size_t k = 0; k < records.size(); ++k) {
    const protocol::QuoteUpdate u = records[k];
    // Apply itself checks the record against the subscription and scales with the price divisor.
    if (!series_.Apply(u, static_cast<uint16_t>(subscription()), price_divisor_)) continue;
    changed = true;
    high = u.quote.high;
    low = u.quote.low;
  }
  if (changed) GiveData(before - 1, high, low, page);
}

void CDrawStockTrend::GiveData(int first_changed, int32_t high, int32_t low, CBasePageView* page) {
  CurveSeriesSet price;
  price.count = series_.count();
  price.first_changed = std::max(0, first_changed);
  // The reference comes from the series, which Clear and LoadToday set from the previous close.
  price.reference = series_.reference();
  price.day_high = high;
  price.day_low = low;
  price.series_count = 2;
  price.series[0] = series_.prices();
  price.series[1] = series_.averages();
  price_->SetData(price, page);
  CurveSeriesSet volume = price;
  volume.series[0] = series_.volumes();
  volume.series[1] = series_.prices();
  volume_->SetData(volume, page);
}

void CDrawStockTrend::Draw(host::Surface& surface, const host::Rect& clip) {
  // Nothing is drawn when the clip misses the rectangle.
  if (!visible() || !clip.Intersects(position())) return;
  host::SurfaceStateGuard guard(surface);
  const host::Rect icon = IconRect();
  surface.DrawBitmap(kIconBitmap, icon.left, icon.top);
  const std::string date = DateText();
  if (date.empty()) return;
  const PageFrame* frame = Frame();
  const host::Font font = frame ? frame->GetFont(kDateFont) : host::Font();
  surface.SelectFont(font.IsNull() ? host::Font::System() : font);
  surface.SetTextColor(DisplayColor(kDateColor));
  surface.SetBkMode(host::BkMode::kTransparent);
  host::Rect text = position();
  text.top += 2;
  text.right -= 5;
  // Right-aligned 5 pixels in from the right edge and 2 pixels down.
  surface.DrawText(date, text, host::DT_RIGHT | host::DT_SINGLELINE);
}

void CDrawStockTrend::OnDoubleClick(int, CBasePageView* page) {
  // The handle number is ignored, and with no callback set a double click does nothing.
  if (on_double_tap_) on_double_tap_(page);
}

void CDrawStockTrend::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.Key("date").Int(series_.date());
  out.Key("date_text").String(DateText());
  out.Key("capacity").Int(series_.capacity());
  out.Key("count").Int(series_.count());
  out.Key("reference").Int(series_.reference());
  const int n = series_.count();
  // The last values are 0 while the series is empty.
  out.Key("last").Int(n > 0 ? series_.prices()[static_cast<size_t>(n) - 1] : 0);
  out.Key("last_average").Int(n > 0 ? series_.averages()[static_cast<size_t>(n) - 1] : 0);
  out.Key("cumulative_volume").Int(series_.cumulative());
  // The volume pane's divisor, which set_number_format changed to the reply's volume unit.
  out.Key("volume_divisor").Int(volume_->price_divisor());
  const host::Rect icon = IconRect();
  out.Key("icon").BeginArray();
  for (int v : {icon.left, icon.top, icon.right, icon.bottom}) out.Int(v);
  out.EndArray();
  out.EndObject();
}

}  // namespace yilan::pages

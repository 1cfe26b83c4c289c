/*
 * Shows one stock's intraday analysis through panes it creates and lays out: a price curve, volume
 * bars, and two indicator charts of which the mode shows at most one, plus a readout table.
 * Analysis replies and pushed updates load series_, and GiveData then passes its arrays to every
 * pane as CurveSeriesSet views so each redraws from first_changed on. Layout reruns
 * ComputeStockAnalysisLayout whenever the position, mode or shares change. One cursor index is
 * shared by all panes: MoveCursor invalidates the old and new columns, gives the indicator charts
 * their strip point and refills the readout. The raw pane pointers keep driving the panes after
 * the Take* calls move ownership to the page.
 */
#include "pages/quotes/draw_stock_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/surface.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "protocol/analysis_replies.h"
#include "protocol/byte_writer.h"
#include "protocol/quote_records.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

namespace rt = protocol::request_type;

// Each pane has the same 70-pixel left and right margins, so a point's x is the same in every
// pane; the cursor relies on this when it takes x from the volume pane alone. Only the price pane
// keeps space above and below its plot.
constexpr host::Rect kPriceMargins{70, 10, 70, 10};
constexpr host::Rect kLowerMargins{70, 0, 70, 0};
constexpr int kTimeStrip = 20;
// Taken from the height together with the time strip before the shares apply: a 330-pixel
// composite leaves 300 usable pixels.
constexpr int kOverlaps = 10;
constexpr int kPriceOverlap = 9;
// The readout table keeps its own size and is placed this many pixels below the composite's
// top-left corner.
constexpr int kReadoutOffset = 40;
constexpr int kTimeFont = 21;
constexpr int kTimeColor = 8;
constexpr int kCursorColor = 32;
constexpr int kCaptionFont = 3;
constexpr int kCaptionColor = 8;

// Rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
int Round(double v) {
  return static_cast<int>(std::floor(v + 0.5));
}

// Minutes since midnight as HH:MM, for example 570 gives "09:30"; the hour is taken modulo 100 so
// it prints as two digits.
std::string TimeText(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 100, minutes % 60);
  return text;
}

}  // namespace

// Example: r from top 0 to bottom 330, mode '1', volume share 0.4, indicator share 0.2 gives 300
// usable, the strip from 310, the indicator pane 250 to 310, the volume pane 130 to 250 and the
// price pane 0 to 139.
StockAnalysisLayout ComputeStockAnalysisLayout(const host::Rect& r, char mode, float volume_share,
                                               float indicator_share) {
  StockAnalysisLayout out;
  // Clamped at 0 so a rectangle shorter than 30 pixels gives zero-height panes rather than
  // negative ones.
  const int usable = std::max(0, r.Height() - kTimeStrip - kOverlaps);
  const int strip_top = r.bottom - kTimeStrip;
  out.time_strip = {r.left, strip_top, r.right, r.bottom};
  const int indicator_height =
      mode == kAnalysisModePlain ? 0 : Round(usable * std::clamp(indicator_share, 0.0f, 1.0f));
  const int indicator_top = strip_top - indicator_height;
  // In mode '0', or when the share rounds to 0, the indicator rectangle stays default; Layout
  // reads it as empty and hides both indicator charts.
  if (indicator_height > 0) out.indicator = {r.left, indicator_top, r.right, strip_top};
  const int volume_height = Round(usable * std::clamp(volume_share, 0.0f, 1.0f));
  const int volume_top = indicator_top - volume_height;
  out.volume = {r.left, volume_top, r.right, indicator_top};
  // If the shares add up to more than 1, volume_top lands above r.top; the max keeps the price
  // pane from getting a negative height and leaves it empty.
  out.price = {r.left, r.top, r.right, std::max(r.top, volume_top + kPriceOverlap)};
  return out;
}

CDrawStockAnalysis::CDrawStockAnalysis(const host::Rect& position,
                                       const protocol::CodeRecord& security,
                                       const TrendTimeAxis& axis, int32_t divisor, int decimals,
                                       char mode)
    : CDrawObj(position),
      security_(security),
      axis_(axis),
      mode_(mode),
      series_(axis.capacity, security.previous_close, security.second_value, divisor) {
  // The page passes drags on only to resizable objects; the cursor needs them.
  add_flags(kObjResizable);
  // Panes start with empty rectangles; the Layout run by SetSecurity below gives them their
  // places.
  price_owned_ = std::make_unique<CDrawStockCurve>(host::Rect{}, kPriceMargins, true);
  volume_owned_ = std::make_unique<CDrawVolumeBars>(host::Rect{}, kLowerMargins);
  buy_sell_owned_ = std::make_unique<CDrawBuySellChart>(host::Rect{}, kLowerMargins);
  ratio_owned_ = std::make_unique<CDrawVolumeRatioChart>(host::Rect{}, kLowerMargins);
  readout_owned_ = std::make_unique<ReadoutTable>();
  price_ = price_owned_.get();
  volume_ = volume_owned_.get();
  buy_sell_ = buy_sell_owned_.get();
  ratio_ = ratio_owned_.get();
  readout_ = readout_owned_.get();
  // No page exists yet, so nothing is invalidated. The call also sets the panes' point counts,
  // which the initializer list does not do.
  SetSecurity(security, axis, divisor, decimals, nullptr);
}

void CDrawStockAnalysis::SetSecurity(const protocol::CodeRecord& security,
                                     const TrendTimeAxis& axis, int32_t divisor, int decimals,
                                     CBasePageView* page) {
  security_ = security;
  axis_ = axis;
  // The series is rebuilt empty, so the GiveData below hands every pane count 0 until a reply
  // loads points.
  series_ =
      StockAnalysisSeries(axis.capacity, security.previous_close, security.second_value, divisor);
  price_->set_number_format(divisor, decimals);
  // Back to the default unit of 100 until an analysis reply brings a positive one.
  SetVolumeUnit(100);
  for (CDrawCurve* pane : {static_cast<CDrawCurve*>(price_), static_cast<CDrawCurve*>(volume_),
                           static_cast<CDrawCurve*>(buy_sell_), static_cast<CDrawCurve*>(ratio_)})
    pane->SetPointCount(series_.capacity());
  // Hidden before the new data is given, because the old index may lie past the new series.
  if (cursor_ >= 0) MoveCursor(-1, page);
  GiveData(0, 0, 0, page);
  Layout(page);
}

// Only the volume and buy/sell panes format with the unit; RefreshReadout also divides the
// minute's volume by it.
void CDrawStockAnalysis::SetVolumeUnit(int32_t unit) {
  volume_unit_ = unit;
  volume_->set_number_format(unit, 0);
  buy_sell_->set_number_format(unit, 0);
}

CDrawIndicatorChart* CDrawStockAnalysis::shown_indicator() const {
  if (mode_ == kAnalysisModeBuySell) return buy_sell_;
  if (mode_ == kAnalysisModeVolumeRatio) return ratio_;
  return nullptr;
}

std::string CDrawStockAnalysis::Caption() const {
  // Both captions are raw GBK bytes; Describe writes them with StringGbk.
  if (mode_ == kAnalysisModeBuySell) return "\xC2\xF2\xC2\xF4\xC1\xA6\xB5\xC0";      // 买卖力道
  if (mode_ == kAnalysisModeVolumeRatio) return "\xC1\xBF\xB1\xC8\xD6\xB8\xB1\xEA";  // 量比指标
  return {};
}

void CDrawStockAnalysis::SetMode(char mode, CBasePageView* page) {
  // Any character other than '0', '1' or '2' falls back to plain: SetMode('3') gives mode '0'.
  if (mode != kAnalysisModePlain && mode != kAnalysisModeBuySell &&
      mode != kAnalysisModeVolumeRatio)
    mode = kAnalysisModePlain;
  mode_ = mode;
  Layout(page);
}

void CDrawStockAnalysis::SetShares(float volume_share, float indicator_share, CBasePageView* page) {
  // SetShares(-1, 0.25) keeps the volume share and sets the indicator share to 0.25; values above
  // 1 are capped at 1.
  if (volume_share >= 0) volume_share_ = std::min(volume_share, 1.0f);
  if (indicator_share >= 0) indicator_share_ = std::min(indicator_share, 1.0f);
  Layout(page);
}

bool CDrawStockAnalysis::MoveTo(const host::Rect& rect, CBasePageView* page) {
  // The panes are laid out only when the base class accepted the new rectangle.
  if (!CDrawObj::MoveTo(rect, page)) return false;
  Layout(page);
  return true;
}

void CDrawStockAnalysis::Layout(CBasePageView* page) {
  const host::Rect& r = position();
  const StockAnalysisLayout l =
      ComputeStockAnalysisLayout(r, mode_, volume_share_, indicator_share_);
  price_->MoveTo(l.price, page);
  volume_->MoveTo(l.volume, page);
  CDrawIndicatorChart* shown = shown_indicator();
  for (CDrawIndicatorChart* chart :
       {static_cast<CDrawIndicatorChart*>(buy_sell_), static_cast<CDrawIndicatorChart*>(ratio_)}) {
    // A chart is visible only when it is the mode's chart and the layout gave it height, so mode
    // '1' with an indicator share of 0 hides the buy/sell chart too.
    const bool visible = chart == shown && !l.indicator.IsEmpty();
    chart->MoveTo(
        visible ? l.indicator : host::Rect{r.left, l.time_strip.top, r.left, l.time_strip.top},
        page);
    // Show is called only when visibility actually changes.
    if (chart->visible() != visible) chart->Show(visible, page);
  }
  const host::Rect& ro = readout_->position();
  readout_->MoveTo(
      {r.left, r.top + kReadoutOffset, r.left + ro.Width(), r.top + kReadoutOffset + ro.Height()},
      page);
  // The whole composite is invalidated, since every pane may have moved.
  if (page) page->Invalidate(r);
}

void CDrawStockAnalysis::OnReply(const PageReply& reply, CBasePageView* page) {
  const protocol::RequestType type = reply.type();
  if (type == rt::kAnalysis1 || type == rt::kAnalysis3) {
    // Both carry the same head; 0x0403 adds the forces to each point.
    const auto head = protocol::AnalysisQuote::Parse(reply.payload);
    // The head is checked first, so a malformed reply leaves series_ untouched.
    if (!head) return;
    if (type == rt::kAnalysis1) {
      const auto trend = protocol::StockTrendReply::Parse(reply.payload);
      if (!trend) return;
      series_.Load(*trend);
    } else {
      const auto trend = protocol::StockForceReply::Parse(reply.payload);
      if (!trend) return;
      series_.Load(*trend);
    }
    if (head->quote.volume_unit > 0) SetVolumeUnit(head->quote.volume_unit);
    // A cursor past the new end is pulled back to the last point; with no points it moves to -1,
    // which hides it and the readout.
    if (cursor_ >= series_.count()) MoveCursor(series_.count() - 1, page);
    // A full reload hands everything over from point 0 with the day's high and low from the head.
    GiveData(0, head->quote.high, head->quote.low, page);
    if (cursor_ >= 0) RefreshReadout(page);
  } else if (type == rt::kAnalysis2) {
    // Only the force arrays change, so only the buy/sell chart gets new data.
    series_.LoadForces(protocol::ParseBuySellReply(reply.payload));
    GiveForces(0, page);
  } else if (type == rt::kQuoteUpdate) {
    TakeUpdate(reply, page);
  }
}

void CDrawStockAnalysis::TakeUpdate(const PageReply& reply, CBasePageView* page) {
  // Pushes are ignored until a full reply has loaded at least one point.
  if (series_.count() < 1) return;
  const protocol::QuoteUpdateList records = protocol::QuoteUpdateList::Of(reply.payload);
  const int before = series_.count();
  bool changed = false;
  int32_t high = 0, low = 0;
  for (size_t k = 0; k < records.size(); ++k) {
    const protocol::QuoteUpdate u = records[k];
    // A record counts only when its position equals this object's subscription and the 0x8000 bit
    // is clear.
    if ((u.position & 0x8000) || u.position != static_cast<uint16_t>(subscription())) continue;
    if (!series_.Apply(u)) continue;
    changed = true;
    // When several records apply, the high and low of the last applied one are passed on.
    high = u.quote.high;
    low = u.quote.low;
  }
  if (!changed) return;
  // Redrawing starts at the last point held before the update: with 120 points before, panes
  // redraw from index 119.
  GiveData(before - 1, high, low, page);
  // The readout is refilled only when the cursor is on the old last point or the new one, the only
  // points the update can have changed.
  if (cursor_ == series_.count() - 1 || cursor_ == before - 1) RefreshReadout(page);
}

// Every pane gets the same count, first_changed, reference and day range. The volume set carries
// volumes and prices, and the ratio set carries only the volume ratio.
void CDrawStockAnalysis::GiveData(int first_changed, int32_t high, int32_t low,
                                  CBasePageView* page) {
  CurveSeriesSet price;
  price.count = series_.count();
  // SetSecurity and replies pass 0 and updates pass at least 0, but the clamp keeps the range
  // valid for any caller.
  price.first_changed = std::max(first_changed, 0);
  price.reference = security_.previous_close;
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
  CurveSeriesSet ratio = price;
  ratio.series_count = 1;
  ratio.series[0] = series_.ratios();
  ratio_->SetData(ratio, page);
  GiveForces(first_changed, page);
}

void CDrawStockAnalysis::GiveForces(int first_changed, CBasePageView* page) {
  CurveSeriesSet forces;
  forces.count = series_.count();
  forces.first_changed = std::max(first_changed, 0);
  forces.reference = security_.previous_close;
  forces.series_count = 2;
  forces.series[0] = series_.buy();
  forces.series[1] = series_.sell();
  buy_sell_->SetData(forces, page);
  // With the cursor shown, the strip point is set again after new force data; the ratio chart
  // keeps the point MoveCursor gave it.
  if (cursor_ >= 0) buy_sell_->SetStripPoint(cursor_, page);
}

int CDrawStockAnalysis::CursorBottom() const {
  const CDrawIndicatorChart* shown = shown_indicator();
  // The cursor runs down to the bottom of the shown indicator's plot, or to the volume plot's
  // bottom when no indicator pane is visible.
  if (shown && shown->visible() && !shown->position().IsEmpty()) return shown->plot().bottom;
  return volume_->plot().bottom;
}

// A 3-pixel column around the cursor's x, used only for invalidation; a point without an x (PointX
// below 0) gives an empty rectangle.
host::Rect CDrawStockAnalysis::CursorRect(int n) const {
  const int x = volume_->PointX(n);
  if (x < 0) return {};
  return {x - 1, price_->plot().top + 1, x + 2, CursorBottom()};
}

void CDrawStockAnalysis::MoveCursor(int n, CBasePageView* page) {
  if (n == cursor_) return;
  // The old column is invalidated before cursor_ changes, since CursorRect reads the index through
  // PointX.
  if (page && cursor_ >= 0) page->Invalidate(CursorRect(cursor_));
  // Anything below -1 is clamped: MoveCursor(-5) hides the cursor like MoveCursor(-1).
  cursor_ = std::max(n, -1);
  buy_sell_->SetStripPoint(cursor_, page);
  ratio_->SetStripPoint(cursor_, page);
  if (cursor_ < 0) {
    readout_->Show(false, page);
    return;
  }
  if (!readout_->visible()) readout_->Show(true, page);
  if (page) page->Invalidate(CursorRect(cursor_));
  RefreshReadout(page);
}

void CDrawStockAnalysis::RefreshReadout(CBasePageView* page) {
  // Guarded by capacity, not count, so the readout also fills for a cursor beyond the loaded
  // points.
  if (cursor_ < 0 || cursor_ >= series_.capacity()) return;
  const size_t k = static_cast<size_t>(cursor_);
  // A 40-byte record: time, price and average as 32-bit values, padding up to 24, the volume, then
  // padding to the full length.
  protocol::ByteWriter record(40);
  record.I32(axis_.ReadoutTime(cursor_));
  record.I32(series_.prices()[k]);
  record.I32(series_.averages()[k]);
  record.PadTo(24);
  // 成交手数: the minute's volume in hands of the volume unit.
  record.I32(series_.volumes()[k] / std::max<int32_t>(volume_unit_, 1));
  record.PadTo(40);
  readout_->Fill(record.bytes(), page, nullptr);
}

int CDrawStockAnalysis::OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) {
  if (active_pane_) {
    // The pane last pressed gets the key first; a nonzero result means it used the key.
    if (int taken = active_pane_->OnKey(vk, repeat, flags, page)) return taken;
  }
  const std::optional<int> target = TrendCursorTarget(vk, cursor_, series_.count());
  // Returning 0 lets the page handle keys that do not move the cursor.
  if (!target) return 0;
  MoveCursor(*target, page);
  return 1;
}

int CDrawStockAnalysis::HitHandle(int x, int y, CBasePageView* page, bool press) {
  if (!press) return 0;
  const host::Point p{x, y};
  CDrawCurve* pane = nullptr;
  // Panes are tried in this order and the first visible one containing the point wins.
  for (CDrawCurve* c : {static_cast<CDrawCurve*>(price_), static_cast<CDrawCurve*>(volume_),
                        static_cast<CDrawCurve*>(buy_sell_), static_cast<CDrawCurve*>(ratio_)}) {
    if (c->visible() && c->position().Contains(p)) {
      pane = c;
      break;
    }
  }
  if (!pane) return 0;
  active_pane_ = pane;
  const int point = pane->PressAt(p, page);
  // PressAt counts points from 1: a result of 1 puts the cursor on index 0, and 0 or anything past
  // count leaves the cursor where it is.
  if (point >= 1 && point <= series_.count()) MoveCursor(point - 1, page);
  // Any press inside a pane returns handle 1, which MoveHandle requires, even when the cursor did
  // not move.
  return 1;
}

void CDrawStockAnalysis::MoveHandle(int handle, int x, int y, CBasePageView* page) {
  if (handle != 1 || !active_pane_) return;
  // When the pane takes the drag itself, the cursor stays put.
  if (active_pane_->DragTo({x, y}, page)) return;
  // Unlike PressAt, PointAt counts from 0.
  const int point = active_pane_->PointAt(x);
  if (point >= 0 && point < series_.count()) MoveCursor(point, page);
}

// Draws only what belongs to the composite itself: the time labels, the indicator caption and the
// cursor line. The panes draw themselves as separate display objects.
void CDrawStockAnalysis::Draw(host::Surface& surface, const host::Rect& clip) {
  if (!visible()) return;
  // Nothing without the time axis of a market.
  if (axis_.morning_start <= 0) return;
  const host::Rect& r = position();
  host::SurfaceStateGuard guard(surface);
  const PageFrame* frame = Frame();
  surface.SetBkMode(host::BkMode::kTransparent);
  const host::Rect strip{r.left, r.bottom - 19, r.right, r.bottom};
  if (clip.Intersects(strip)) {
    host::Font font = frame ? frame->GetFont(kTimeFont) : host::Font();
    surface.SelectFont(font.IsNull() ? host::Font::System() : font);
    surface.SetTextColor(DisplayColor(kTimeColor));
    // A label at every second grid line, centred on that line's x in the volume pane.
    for (int k = 0; k <= volume_->geometry().grid_count(); k += 2) {
      const std::string text = TimeText(axis_.GridLabelMinutes(k));
      const host::Size size = surface.TextExtent(text);
      surface.TextOut(volume_->GridX(k) - size.cx / 2, strip.top, text);
    }
  }
  if (const CDrawIndicatorChart* shown = shown_indicator(); shown && shown->visible()) {
    const host::Rect& pane = shown->position();
    if (clip.Intersects(pane)) {
      host::Font font = frame ? frame->GetFont(kCaptionFont) : host::Font();
      surface.SelectFont(font.IsNull() ? host::Font::System() : font);
      surface.SetTextColor(DisplayColor(kCaptionColor));
      surface.TextOut(pane.left + 2, pane.top + 2, Caption());
    }
  }
  if (cursor_ >= 0) {
    const int x = volume_->PointX(cursor_);
    if (x >= 0) {
      // The XOR pen makes a second pass over the same column erase the line.
      surface.SetRop2(host::RasterOp::kXorPen);
      surface.SelectPen({host::PenStyle::kSolid, 1, DisplayColor(kCursorColor)});
      surface.MoveTo(x, price_->plot().top + 1);
      surface.LineTo(x, CursorBottom());
    }
  }
}

// Returns a JSON snapshot. The last values are 0 while the series is empty, shares appear as
// rounded percents (0.4 gives 40), and the time labels are the same ones Draw prints.
void CDrawStockAnalysis::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.Key("code").String(security_.code.Text());
  out.Key("mode").String(std::string(1, mode_));
  out.Key("capacity").Int(series_.capacity());
  out.Key("count").Int(series_.count());
  out.Key("reference").Int(security_.previous_close);
  const int last = series_.count() - 1;
  auto at = [&](const std::vector<int32_t>& v) {
    return last >= 0 ? v[static_cast<size_t>(last)] : 0;
  };
  out.Key("last").Int(at(series_.prices()));
  out.Key("last_average").Int(at(series_.averages()));
  out.Key("last_volume_ratio").Int(at(series_.ratios()));
  out.Key("last_buy").Int(at(series_.buy()));
  out.Key("last_sell").Int(at(series_.sell()));
  out.Key("cumulative_volume").Int(series_.cumulative());
  out.Key("volume_unit").Int(volume_unit_);
  out.Key("volume_share_percent").Int(Round(volume_share_ * 100.0));
  out.Key("indicator_share_percent").Int(Round(indicator_share_ * 100.0));
  out.Key("cursor").Int(cursor_);
  out.Key("readout_shown").Bool(readout_->visible());
  out.Key("indicator").String(shown_indicator() ? shown_indicator()->ClassName() : "");
  out.Key("caption").StringGbk(Caption());
  out.Key("time_labels").BeginArray();
  for (int k = 0; k <= volume_->geometry().grid_count(); k += 2)
    out.String(TimeText(axis_.GridLabelMinutes(k)));
  out.EndArray();
  out.EndObject();
}

}  // namespace yilan::pages

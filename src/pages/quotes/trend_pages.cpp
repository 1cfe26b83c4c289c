/*
 * Builds four quote pages from the trend charts. The first is a single index's intraday page with
 * a side panel of indices. The others are a grid of six index price charts, the two main indices
 * with price and volume panes, and a paged grid of stock price and volume charts. The multi-chart
 * pages keep one TrendSlot per chart, holding prices, volumes and averages sized to the security's
 * capacity. InitialUpdate builds charts and slots, sets the grid and sends the first request;
 * OnClxNotify hands replies of the current request sequence to TakeReply. A full reply reloads one
 * slot, a quote update extends or overwrites minutes, and the charts get the points from the
 * minute before the old end on. DrawPage paints each slot's caption strip above its chart.
 */
#include "pages/quotes/trend_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/gbk_codec.h"
#include "base/settings_store.h"
#include "host/surface.h"
#include "pages/framework/draw_title.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/draw_index_trend.h"
#include "pages/quotes/index_quote_panel.h"
#include "pages/quotes/report_source.h"
#include "protocol/code_table.h"
#include "protocol/index_kind.h"
#include "protocol/quote_records.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "protocol/trend_replies.h"
#include "tools/drawing_store.h"

namespace yilan::pages {

namespace rt = protocol::request_type;

namespace {

// The chart kinds under which the drawings of an intraday price and volume chart are kept.
constexpr std::string_view kTrendChart = "T";
constexpr std::string_view kVolumeChart = "TV";
// The strip above each chart; charts are laid out below it, and the strip is invalidated after
// each reply because DrawPage paints it.
constexpr int kCaptionHeight = 30;
constexpr int kCaptionFont = 9;
constexpr int kCaptionColor = 9;
constexpr int kPriceFont = 20;
constexpr int kTitleFont = 7;
constexpr int kSelectionColor = 9;

// Virtual key codes handled by the stock grid's OnPageKey.
enum Key : unsigned {
  kEnter = 13,
  kPageUp = 33,
  kPageDown = 34,
  kLeft = 37,
  kUp = 38,
  kRight = 39,
  kDown = 40
};

// The three multi-chart pages accept full multi trends and quote updates.
constexpr ReplyRule kMultiRules[] = {ReplyRule::Type(rt::kMultiQuote),
                                     ReplyRule::Type(rt::kQuoteUpdate)};

// Null when there is no frame or the table is not loaded, so callers need one test.
const protocol::CodeTable* CodesOf(const CBasePageView& page) {
  const PageFrame* frame = page.Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  return codes && codes->HasTable() ? codes : nullptr;
}

// White when there is no frame or the number has no colour.
host::ColorRef ColorOf(const CBasePageView& page, int number) {
  const PageFrame* frame = page.Frame();
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

// The system font when there is no frame or the number has no font.
host::Font FontOf(const CBasePageView& page, int number) {
  const PageFrame* frame = page.Frame();
  host::Font f = frame ? frame->GetFont(number) : host::Font();
  return f.IsNull() ? host::Font::System() : f;
}

// A code counts only when some character is neither NUL nor a space.
bool HasCode(const protocol::SecurityCode& code) {
  for (char c : code.chars)
    if (c != '\0' && c != ' ') return true;
  return false;
}

// The page's security: its code, or for an index page whose descriptor names none the index of
// its kind.
const protocol::CodeRecord* PageSecurity(const protocol::CodeTable& codes,
                                         const PageDescriptor& d) {
  // A blank code, or one the table does not know, falls back to the index of the descriptor's
  // kind.
  if (HasCode(d.code)) {
    if (const protocol::CodeRecord* r = codes.RecordOf(d.code)) return r;
  }
  return protocol::IndexRecordOf(codes, d.kind);
}

// The three arrays are zero-filled to the category's point capacity, for example 241 on the
// default sessions, and the charts' point counts are later set from it.
TrendSlot MakeSlot(const protocol::CodeTable& codes, const protocol::CodeRecord& record) {
  TrendSlot slot;
  slot.record = record;
  slot.divisor = codes.PriceDivisor(record.code.type);
  slot.decimals = protocol::PriceDecimals(record.code);
  const size_t capacity =
      static_cast<size_t>(TrendTimeAxis::StockAxis(codes, record.code.type).capacity);
  slot.prices.assign(capacity, 0);
  slot.volumes.assign(capacity, 0);
  slot.averages.assign(capacity, 0);
  return slot;
}

// The arrays share one size, since MakeSlot assigns them together.
int Capacity(const TrendSlot& slot) {
  return static_cast<int>(slot.prices.size());
}

// A full trend: minute volumes from the cumulative ones, prices carried over minutes without
// trade, and the running average price.
void LoadSlot(TrendSlot& slot, const protocol::TrendPointList& points, bool positive_prices) {
  // Points beyond the slot's capacity are dropped.
  slot.count = static_cast<int>(std::min<size_t>(points.size(), slot.prices.size()));
  slot.last_volume = 0;
  slot.turnover = 0;
  const int32_t reference = slot.reference();
  for (int i = 0; i < slot.count; ++i) {
    const size_t k = static_cast<size_t>(i);
    const protocol::TrendPoint p = points[k];
    slot.volumes[k] = 0;
    // Volumes arrive cumulative, and 0 means no figure for the minute. Each minute gets the
    // difference from the last non-zero total, so totals 100, 0, 250 become minute volumes 100, 0,
    // 150.
    if (p.volume != 0) {
      slot.volumes[k] = static_cast<int32_t>(int64_t{p.volume} - slot.last_volume);
      slot.last_volume = p.volume;
    }
    // Index pages take a price only when it is positive. The other pages take it when the minute
    // traded or the price is non-zero. A price not taken repeats the previous minute, or the
    // reference for the first minute.
    const bool take = positive_prices ? p.price > 0 : (slot.volumes[k] != 0 || p.price != 0);
    slot.prices[k] = take ? p.price : (i == 0 ? reference : slot.prices[k - 1]);
    // The average is turnover over cumulative volume, rounded. Example: 100 at 1000 and then 150
    // at 1020 give 253000 / 250 = 1012. Before any volume it is the reference.
    slot.turnover += static_cast<double>(slot.volumes[k]) * slot.prices[k];
    slot.averages[k] =
        slot.last_volume != 0
            ? static_cast<int32_t>(std::floor(slot.turnover / slot.last_volume + 0.5))
            : reference;
  }
}

// A pushed minute of an index: a minute already held is updated in place, a later one extends
// the trend over the minutes that had no push.
void PushIndexMinute(TrendSlot& slot, int m, int32_t price, int32_t volume) {
  // Minutes outside the arrays are dropped, and so is an empty slot, which has no earlier price to
  // carry forward.
  if (m < 0 || m >= Capacity(slot) || slot.count < 1) return;
  const auto delta = static_cast<int32_t>(int64_t{volume} - slot.last_volume);
  // Example: with 10 points, minute 12 copies point 9's price into minutes 10 and 11 with zero
  // volume, sets minute 12 and makes the count 13. A minute below 10 is overwritten and its volume
  // gains the difference.
  if (m < slot.count) {
    slot.prices[static_cast<size_t>(m)] = price;
    slot.volumes[static_cast<size_t>(m)] += delta;
  } else {
    for (int i = slot.count; i < m; ++i) {
      slot.prices[static_cast<size_t>(i)] = slot.prices[static_cast<size_t>(i) - 1];
      slot.volumes[static_cast<size_t>(i)] = 0;
    }
    slot.prices[static_cast<size_t>(m)] = price;
    slot.volumes[static_cast<size_t>(m)] = delta;
    slot.count = m + 1;
  }
  // The cumulative total is kept for the next push's difference.
  slot.last_volume = volume;
}

// At most three series are kept. A negative first_changed, as before - 1 with an empty slot,
// becomes 0. Leaving high and low at 0 makes them equal, which the stock pane reads as no day
// range.
CurveSeriesSet SeriesOf(const TrendSlot& slot, int first_changed,
                        std::initializer_list<std::span<const int32_t>> series, int32_t high = 0,
                        int32_t low = 0) {
  CurveSeriesSet s;
  s.count = slot.count;
  s.first_changed = std::max(first_changed, 0);
  s.reference = slot.reference();
  s.day_high = high;
  s.day_low = low;
  for (std::span<const int32_t> one : series) {
    if (s.series_count < 3) s.series[static_cast<size_t>(s.series_count++)] = one;
  }
  return s;
}

// The integer part in display font 20 and the decimals in its small variant, right-aligned at
// `right` and vertically centred in `band`; returns the left edge.
int DrawPriceText(host::Surface& surface, const AxisLabel& label, int right, const host::Rect& band,
                  const host::Font& big, const host::Font& small) {
  // The decimals are placed first from the right and the integer part to their left; the returned
  // left edge is where the change arrow goes.
  int x = right;
  if (!label.decimals.empty()) {
    surface.SelectFont(small);
    const host::Size size = surface.TextExtent(label.decimals);
    x -= size.cx;
    surface.TextOut(x, band.top + (band.Height() - size.cy) / 2, label.decimals);
  }
  surface.SelectFont(big);
  const host::Size size = surface.TextExtent(label.integer);
  x -= size.cx;
  surface.TextOut(x, band.top + (band.Height() - size.cy) / 2, label.integer);
  return x;
}

// The caption strip of a chart cell: the name, the last price and the change with its arrow.
void DrawCaption(host::Surface& surface, const CBasePageView& page, const host::Rect& cell,
                 int chart_width, const TrendSlot& slot) {
  const host::Rect band{cell.left, cell.top, cell.right, cell.top + kCaptionHeight};
  host::SurfaceStateGuard guard(surface);
  surface.SetBkMode(host::BkMode::kTransparent);
  surface.SelectFont(FontOf(page, kCaptionFont));
  surface.SetTextColor(ColorOf(page, kCaptionColor));
  const std::string name(slot.record.name.data(), slot.record.name.size());
  const host::Size name_size = surface.TextExtent(name);
  surface.TextOut(band.left + 10, band.top + (band.Height() - name_size.cy) / 2, name);
  const int32_t last = slot.LastPrice();
  // The name is drawn even without points; the price and change need at least one point.
  if (slot.count < 1) return;
  const int32_t reference = slot.reference();
  // The same colour numbers the price panes use for rise, equal and fall.
  const int colour = last > reference ? 3 : (last == reference ? 4 : 5);
  surface.SetTextColor(ColorOf(page, colour));
  const host::Font big = FontOf(page, kPriceFont);
  // The small font for the decimals is the companion of the price font.
  const host::Font small = host::Font::Create(CDrawTable::CompanionFontDesc(big.Desc()));
  DrawPriceText(surface, PriceAxisLabel(last, slot.divisor, slot.decimals),
                band.left + chart_width / 2, band, big, small);
  const int change_right = band.left + chart_width * 15 / 16;
  // An unchanged price shows a dash instead of a change and an arrow.
  if (last == reference) {
    surface.SelectFont(big);
    const std::string dash = base::Utf8ToGbk("—　");
    const host::Size size = surface.TextExtent(dash);
    surface.TextOut(change_right - size.cx, band.top + (band.Height() - size.cy) / 2, dash);
    return;
  }
  // The size of the change, widened to 64 bits for the subtraction; its direction is shown by the
  // arrow.
  const int64_t change = std::abs(int64_t{last} - reference);
  const int left = DrawPriceText(surface, PriceAxisLabel(change, slot.divisor, slot.decimals),
                                 change_right, band, big, small);
  // A filled triangle one average character wide, pointing the way the price went.
  surface.SelectFont(big);
  const host::TextMetrics m = surface.GetTextMetrics();
  const int w = std::max(1, m.ave_char_width);
  const int text_top = band.top + (band.Height() - m.height) / 2;
  // With a text height of 20, a rise puts the base at 16 and the apex at 4, so the arrow points
  // up; a fall swaps them.
  const int base_y = text_top + m.height * (last > reference ? 8 : 2) / 10;
  const int apex_y = text_top + m.height * (last > reference ? 2 : 8) / 10;
  const host::Point triangle[] = {{left - w, base_y}, {left, base_y}, {left - w / 2, apex_y}};
  surface.SelectPen({host::PenStyle::kSolid, 1, ColorOf(page, colour)});
  surface.SelectBrush(host::Brush::Solid(ColorOf(page, colour)));
  surface.Polygon(triangle);
}

// Only the first `shown` slots are written.
void DescribeSlots(JsonWriter& out, const std::vector<TrendSlot>& slots, size_t shown) {
  out.Key("securities").BeginArray();
  for (size_t i = 0; i < std::min(shown, slots.size()); ++i) {
    const TrendSlot& s = slots[i];
    out.BeginObject();
    out.Key("code").String(s.record.code.Text());
    out.Key("market").Int(s.record.code.type);
    out.Key("count").Int(s.count);
    out.Key("capacity").Int(Capacity(s));
    out.Key("reference").Int(s.reference());
    out.Key("last").Int(s.LastPrice());
    out.EndObject();
  }
  out.EndArray();
}

}  // namespace

// One factory per page kind, each returning a new view with no setup; the views build themselves
// in InitialUpdate.
std::unique_ptr<CBasePageView> CreateDaPanPage() {
  return std::make_unique<CDaPanPageView>();
}
std::unique_ptr<CBasePageView> CreateBigMulIndexPage() {
  return std::make_unique<CBigMulIndexPageView>();
}
std::unique_ptr<CBasePageView> CreateBigMainIndexPage() {
  return std::make_unique<CBigMainIndexPageView>();
}
std::unique_ptr<CBasePageView> CreateMultiStockPage() {
  return std::make_unique<CMultiStockPageView>();
}

// --- CDaPanPageView

void CDaPanPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  const protocol::CodeTable* codes = CodesOf(*this);
  const protocol::CodeRecord* found = codes ? PageSecurity(*codes, descriptor()) : nullptr;
  if (!found) return;  // an index the table does not know: the page stays empty
  security_ = *found;
  const protocol::SecurityType type = security_.code.type;
  // The trend uses the index axis of the security's market and the market's price format.
  auto trend = std::make_unique<CDrawIndexTrend>(
      host::Rect{}, security_, 5.0f / 12.0f, TrendTimeAxis::IndexAxis(codes->ValidMarket(type)),
      codes->PriceDivisor(type), protocol::PriceDecimals(security_.code));
  trend->price_pane()->KeepDrawings(&base::Settings(),
                                    tools::KeptDrawingsName(security_.code, kTrendChart));
  trend->volume_pane()->KeepDrawings(&base::Settings(),
                                     tools::KeptDrawingsName(security_.code, kVolumeChart));
  // The panes are moved out of the trend into the page. The readout is held back until the index
  // panel has been added.
  Add(trend->TakePricePane());
  Add(trend->TakeVolumePane());
  std::unique_ptr<ReadoutTable> readout = trend->TakeReadout();
  trend_ = Add(std::move(trend));

  const host::Font font = FontOf(*this, kTitleFont);
  const host::TextMetrics m = font.Metrics();
  // The title strip is one line of the title font, its leading and two spare pixels.
  title_height_ = m.height + m.external_leading + 2;
  // The title shows the first 8 bytes of the security's name.
  title_ = Add(std::make_unique<CDrawTitle>(
      host::Rect{}, std::string(security_.name.data(), 8), font, ColorOf(*this, 9),
      host::DT_CENTER | host::DT_VCENTER | host::DT_SINGLELINE));

  // The market's composite and its A and B share indices.
  std::vector<protocol::CodeRecord> indices;
  const protocol::SecurityType market = protocol::MarketOf(type);
  if (const protocol::CodeRecord* r = codes->MainIndexRecord(market)) indices.push_back(*r);
  const bool shanghai = market == protocol::kMarketShanghai;
  for (const char* name :
       {shanghai ? "上证Ａ股" : "成份Ａ股", shanghai ? "上证Ｂ股" : "成份Ｂ股"}) {
    // Each sub-index is looked up by its GBK name under the market's type with the low four bits
    // set; a name not found is skipped.
    const int i = codes->FindSecurity(base::Utf8ToGbk(name),
                                      static_cast<protocol::SecurityType>(market | 0x0F),
                                      protocol::FindMode::ByName);
    if (const protocol::CodeRecord* r = codes->Record(i)) indices.push_back(*r);
  }
  panel_ = Add(std::make_unique<IndexQuotePanel>());
  panel_->SetupPanel(this);
  panel_->SetEntries(indices, this);
  panel_->set_subscription(1);
  ReadoutTable* shown = Add(std::move(readout));
  shown->SetupPanel(this, ReadoutKind::kIndexTrend);
  shown->SetEntries(std::span(&security_, 1), this);
  // A placeholder position; LayoutPage places the trend once the grid exists.
  trend_->MoveTo({0, 0, 1, 1}, this);

  // The side column is the panel's width, at least 120.
  const int panel_width = std::max(panel_->position().Width(), 120);
  const GridSpec columns[] = {{kGridStretch, 0, 0}, {0, panel_width, 0}};
  const GridSpec rows[] = {{kGridPercent | 60, 0, 0}, {kGridStretch, 0, 0}};
  // LayoutPage reads cells (0,0) and (0,1) as the trend column and cell (1,0) as the side column.
  const GridCell cells[] = {{0, 1, 0, 0, 1, 1}, {0, 1, 1, 0, 1, 2}, {0, 1, 0, 1, 1, 1}};
  SetGrid(2, 2, columns, rows, cells);
  RequestData();
}

// A page whose index was not found has nothing to lay out. The trend covers both left cells: a
// 500-pixel column over a 200-pixel bottom cell gives a volume share of 0.4. A zero-height column
// reports failure.
bool CDaPanPageView::LayoutPage() {
  if (!trend_) return true;
  const host::Rect top = GetCellRect(0, 0);
  const host::Rect bottom = GetCellRect(0, 1);
  const host::Rect column{top.left, top.top, top.right, bottom.bottom};
  if (column.Height() < 1) return false;
  trend_->SetVolumeShare(static_cast<float>(bottom.Height()) / column.Height(), this);
  trend_->MoveTo(column, this);
  const host::Rect side = GetCellRect(1, 0);
  // The title takes the top of the side column and the panel the rest.
  title_->MoveTo({side.left, side.top, side.right, side.top + title_height_}, this);
  panel_->MoveTo({side.left, side.top + title_height_, side.right, side.bottom}, this);
  return true;
}

void CDaPanPageView::RequestData() {
  if (!trend_) return;
  // Only once the trend exists, so an empty page sends nothing.
  SendCodeRequest(rt::kIndexTrend, security_.code);
}

std::span<const ReplyRule> CDaPanPageView::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {ReplyRule::Type(rt::kIndexTrend),
                                         ReplyRule::Type(rt::kQuoteUpdate)};
  return kRules;
}

// --- CBigMulIndexPageView

void CBigMulIndexPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  // All charts are created even when fewer slots are found; chart i is paired with slot i.
  for (size_t i = 0; i < charts_.size(); ++i) {
    charts_[i] =
        Add(std::make_unique<CDrawIndexCurve>(host::Rect{}, host::Rect{60, 10, 0, 10}, false));
    charts_[i]->TakePresses();
  }
  slots_.clear();
  if (const protocol::CodeTable* codes = CodesOf(*this)) {
    protocol::SecurityType market = protocol::MarketOf(descriptor().code.type);
    // Outside the two markets, the descriptor's kind chooses between them.
    if (market != protocol::kMarketShanghai && market != protocol::kMarketShenzhen)
      market = descriptor().kind == 33 ? protocol::kMarketShenzhen : protocol::kMarketShanghai;
    // The six indices after the market's first three, as far as the index category reaches.
    if (const protocol::MarketInfo* info = codes->ValidMarket(market)) {
      const protocol::CategoryInfo& indices = info->categories[0];
      // Category 0 of the market is read from its fourth record on. Missing records are skipped,
      // so slots_ may be shorter than charts_ and slot i need not be record 3 + i.
      for (int k = 3; k < 3 + kCharts && k < indices.count; ++k) {
        if (const protocol::CodeRecord* r = codes->Record(indices.start + k))
          slots_.push_back(MakeSlot(*codes, *r));
      }
    }
  }
  // A chart without a slot keeps no format, point count or data.
  for (size_t i = 0; i < charts_.size(); ++i) {
    if (i >= slots_.size()) continue;
    TrendSlot& s = slots_[i];
    charts_[i]->set_number_format(s.divisor, s.decimals);
    charts_[i]->SetPointCount(Capacity(s));
    charts_[i]->KeepDrawings(&base::Settings(),
                             tools::KeptDrawingsName(s.record.code, kTrendChart));
    // No series and a count of 0 clear the chart around the slot's reference; a null page defers
    // the repaint.
    charts_[i]->SetData(SeriesOf(s, 0, {}), nullptr);
  }
  const GridSpec columns[] = {
      {kGridStretch, 0, 0}, {kGridPercent | 33, 0, 0}, {kGridPercent | 33, 0, 0}};
  const GridSpec rows[] = {{kGridPercent | 50, 0, 0}, {kGridPercent | 50, 0, 0}};
  GridCell cells[kCharts];
  // Chart i sits in column i % 3 and row i / 3, so chart 4 is at column 1, row 1.
  for (int i = 0; i < kCharts; ++i) cells[i] = {0, 1, i % 3, i / 3, 1, 1};
  SetGrid(3, 2, columns, rows, cells);
  RequestData();
}

// Each chart starts below the caption strip and keeps 5 pixels free on the right; the max calls
// keep the rectangle from inverting in a tiny cell.
bool CBigMulIndexPageView::LayoutPage() {
  for (int i = 0; i < kCharts; ++i) {
    const host::Rect c = GetCellRect(i % 3, i / 3);
    charts_[static_cast<size_t>(i)]->MoveTo(
        {c.left, c.top + kCaptionHeight, std::max(c.left, c.right - 5),
         std::max(c.top + kCaptionHeight, c.bottom)},
        this);
  }
  return true;
}

void CBigMulIndexPageView::RequestData() {
  if (slots_.empty()) return;
  std::vector<protocol::SecurityCode> codes;
  for (const TrendSlot& s : slots_) codes.push_back(s.record.code);
  // One request for all slots in slot order, so a reply's position is a slot index. The new
  // sequence makes replies to older requests fail AcceptReply.
  SendRequest(protocol::BuildMultiTrendRequest(NextRequestSequence(), codes));
}

std::span<const ReplyRule> CBigMulIndexPageView::ReplyRules() const {
  return kMultiRules;
}

host::LResult CBigMulIndexPageView::OnClxNotify(host::WParam flag,
                                                const kernel::ClxNotification& n) {
  // Accepted replies are taken first; the base then still sees every notification.
  if (const auto reply = AcceptReply(n, ReplyRules(), CurrentRequestSequence())) TakeReply(*reply);
  return CBasePageView::OnClxNotify(flag, n);
}

void CBigMulIndexPageView::TakeReply(const PageReply& reply) {
  if (reply.type() == rt::kMultiQuote) {
    const auto trend = protocol::MultiTrendReply::Parse(reply.payload);
    // Positions outside the slots are ignored.
    if (!trend || trend->position >= slots_.size()) return;
    TrendSlot& s = slots_[trend->position];
    // Index trends take only positive prices.
    LoadSlot(s, trend->points, true);
    charts_[trend->position]->SetData(SeriesOf(s, 0, {s.prices}), this);
  } else if (reply.type() == rt::kQuoteUpdate) {
    const protocol::QuoteUpdateList records = protocol::QuoteUpdateList::Of(reply.payload);
    // The counts before the update give first_changed = old count - 1, since the old last minute
    // may be overwritten. Example: 100 points and an update to minute 105 redraw from point 99 on.
    std::array<int, kCharts> before{};
    for (size_t i = 0; i < slots_.size(); ++i) before[i] = slots_[i].count;
    std::array<bool, kCharts> touched{};
    for (size_t k = 0; k < records.size(); ++k) {
      const protocol::QuoteUpdate u = records[k];
      if (u.position >= slots_.size()) continue;
      TrendSlot& s = slots_[u.position];
      // Before the full reply there is no point to extend from.
      if (s.count < 1) continue;
      PushIndexMinute(s, u.minute, u.quote.last, u.quote.volume);
      touched[u.position] = true;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (!touched[i]) continue;
      // Only charts whose slot took an update are given new data.
      charts_[i]->SetData(SeriesOf(slots_[i], before[i] - 1, {slots_[i].prices}), this);
    }
  } else {
    return;
  }
  // Captions are redrawn for every cell, since the last price may have changed in any slot.
  for (int i = 0; i < kCharts; ++i) {
    const host::Rect c = GetCellRect(i % 3, i / 3);
    Invalidate({c.left, c.top, c.right, c.top + kCaptionHeight});
  }
}

void CBigMulIndexPageView::DrawPage(host::Surface& surface) {
  for (size_t i = 0; i < slots_.size() && i < charts_.size(); ++i) {
    const host::Rect c = GetCellRect(static_cast<int>(i) % 3, static_cast<int>(i) / 3);
    // The caption's price and change are placed by the chart's width, not the cell's.
    DrawCaption(surface, *this, c, charts_[i]->position().Width(), slots_[i]);
  }
}

void CBigMulIndexPageView::DescribePage(JsonWriter& out) const {
  DescribeSlots(out, slots_, slots_.size());
}

// --- CBigMainIndexPageView

void CBigMainIndexPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  for (size_t i = 0; i < 2; ++i) {
    prices_[i] =
        Add(std::make_unique<CDrawIndexCurve>(host::Rect{}, host::Rect{70, 10, 60, 10}, true));
    volumes_[i] = Add(std::make_unique<CDrawVolumeBars>(host::Rect{}, host::Rect{70, 0, 60, 0}));
    prices_[i]->TakePresses();
    volumes_[i]->TakePresses();
  }
  slots_.clear();
  if (const protocol::CodeTable* codes = CodesOf(*this)) {
    const protocol::CodeRecord* sh = codes->MainIndexRecord(protocol::kMarketShanghai);
    const protocol::CodeRecord* sz = codes->MainIndexRecord(protocol::kMarketShenzhen);
    // Both indices or neither, so a non-empty slots_ always holds the first market's index at 0
    // and the second at 1, which RequestData relies on.
    if (sh && sz) {
      slots_.push_back(MakeSlot(*codes, *sh));
      slots_.push_back(MakeSlot(*codes, *sz));
    }
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    TrendSlot& s = slots_[i];
    prices_[i]->set_number_format(s.divisor, s.decimals);
    prices_[i]->SetPointCount(Capacity(s));
    volumes_[i]->SetPointCount(Capacity(s));
    prices_[i]->SetData(SeriesOf(s, 0, {}), nullptr);
    volumes_[i]->SetData(SeriesOf(s, 0, {}), nullptr);
    prices_[i]->KeepDrawings(&base::Settings(),
                             tools::KeptDrawingsName(s.record.code, kTrendChart));
    volumes_[i]->KeepDrawings(&base::Settings(),
                              tools::KeptDrawingsName(s.record.code, kVolumeChart));
  }
  const GridSpec columns[] = {{kGridStretch, 0, 0}};
  const GridSpec rows[] = {{kGridPercent | 50, 0, 0}, {kGridPercent | 50, 0, 0}};
  const GridCell cells[] = {{0, 1, 0, 0, 1, 1}, {0, 1, 0, 1, 1, 1}};
  SetGrid(1, 2, columns, rows, cells);
  RequestData();
}

bool CBigMainIndexPageView::LayoutPage() {
  for (int i = 0; i < 2; ++i) {
    const host::Rect c = GetCellRect(0, i);
    const int t = c.top + kCaptionHeight;
    const int right = c.right - 5;
    const int bottom = c.bottom - 5;
    const int h = bottom - t;
    // Of the height below the caption, less 10, the price pane takes 60% plus 20 pixels and
    // overlaps the volume pane by 10. Example: h 110 gives p 60, prices from t to t + 80 and
    // volumes from t + 70. Smaller cells collapse both panes to an empty rectangle.
    if (h >= 10) {
      const int p = static_cast<int>(std::floor((h - 10) * 0.6 + 0.5));
      prices_[static_cast<size_t>(i)]->MoveTo({c.left, t, right, t + p + 20}, this);
      volumes_[static_cast<size_t>(i)]->MoveTo({c.left, t + p + 10, right, bottom}, this);
    } else {
      prices_[static_cast<size_t>(i)]->MoveTo({c.left, t, c.left, t}, this);
      volumes_[static_cast<size_t>(i)]->MoveTo({c.left, t, c.left, t}, this);
    }
  }
  return true;
}

void CBigMainIndexPageView::RequestData() {
  if (slots_.empty()) return;
  // Reads both slots, as InitialUpdate fills both or none.
  const protocol::SecurityCode codes[] = {slots_[0].record.code, slots_[1].record.code};
  SendRequest(protocol::BuildMultiTrendRequest(NextRequestSequence(), codes));
}

std::span<const ReplyRule> CBigMainIndexPageView::ReplyRules() const {
  return kMultiRules;
}

host::LResult CBigMainIndexPageView::OnClxNotify(host::WParam flag,
                                                 const kernel::ClxNotification& n) {
  if (const auto reply = AcceptReply(n, ReplyRules(), CurrentRequestSequence())) TakeReply(*reply);
  return CBasePageView::OnClxNotify(flag, n);
}

void CBigMainIndexPageView::TakeReply(const PageReply& reply) {
  if (reply.type() == rt::kMultiQuote) {
    const auto trend = protocol::MultiTrendReply::Parse(reply.payload);
    if (!trend || trend->position >= slots_.size()) return;
    const size_t d = trend->position;
    TrendSlot& s = slots_[d];
    // The reply's volume unit replaces the volume label format when it is positive.
    if (trend->quote.volume_unit > 0) volumes_[d]->set_number_format(trend->quote.volume_unit, 0);
    // Prices here are taken on trade or a non-zero price, not only when positive.
    LoadSlot(s, trend->points, false);
    prices_[d]->SetData(SeriesOf(s, 0, {s.prices}), this);
    // Prices go to the volume pane as a second series to choose the bar colours.
    volumes_[d]->SetData(SeriesOf(s, 0, {s.volumes, s.prices}), this);
  } else if (reply.type() == rt::kQuoteUpdate) {
    const protocol::QuoteUpdateList records = protocol::QuoteUpdateList::Of(reply.payload);
    std::array<int, 2> before{};
    for (size_t i = 0; i < slots_.size(); ++i) before[i] = slots_[i].count;
    std::array<bool, 2> touched{};
    std::array<int32_t, 2> high{}, low{};
    for (size_t k = 0; k < records.size(); ++k) {
      const protocol::QuoteUpdate u = records[k];
      // Updates for unknown positions, or slots without a full reply yet, are skipped.
      if (u.position >= slots_.size() || slots_[u.position].count < 1) continue;
      PushIndexMinute(slots_[u.position], u.minute, u.quote.last, u.quote.volume);
      touched[u.position] = true;
      // When one reply updates a position twice, the last high and low win.
      high[u.position] = u.quote.high;
      low[u.position] = u.quote.low;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (!touched[i]) continue;
      TrendSlot& s = slots_[i];
      // Both panes redraw from the minute before the old last point.
      prices_[i]->SetData(SeriesOf(s, before[i] - 1, {s.prices}, high[i], low[i]), this);
      volumes_[i]->SetData(SeriesOf(s, before[i] - 1, {s.volumes, s.prices}), this);
    }
  } else {
    return;
  }
  for (int i = 0; i < 2; ++i) {
    const host::Rect c = GetCellRect(0, i);
    Invalidate({c.left, c.top, c.right, c.top + kCaptionHeight});
  }
}

void CBigMainIndexPageView::DrawPage(host::Surface& surface) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    DrawCaption(surface, *this, GetCellRect(0, static_cast<int>(i)), prices_[i]->position().Width(),
                slots_[i]);
  }
}

void CBigMainIndexPageView::DescribePage(JsonWriter& out) const {
  DescribeSlots(out, slots_, slots_.size());
}

// --- CMultiStockPageView

void CMultiStockPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  for (size_t i = 0; i < kCells; ++i) {
    prices_[i] =
        Add(std::make_unique<CDrawStockCurve>(host::Rect{}, host::Rect{60, 10, 0, 10}, false));
    volumes_[i] = Add(std::make_unique<CDrawVolumeBars>(host::Rect{}, host::Rect{60, 0, 0, 0}));
    prices_[i]->TakePresses();
    volumes_[i]->TakePresses();
  }
  list_.clear();
  const PageFrame* frame = Frame();
  PageDescriptor d = descriptor();
  const protocol::CodeTable* codes = CodesOf(*this);
  // Only these list sources fill the list; any other leaves the page without securities.
  const int32_t source = ListSourceOf(d.param);
  if (codes && (source == kListCategory || source == kListBlock || source == kListUser ||
                source == kListAll)) {
    for (const ReportEntry& e :
         BuildReportList(frame ? frame->Codes() : nullptr, base::Settings(), d))
      list_.push_back(e.record);
  }
  slots_.assign(kCells, TrendSlot{});
  const GridSpec columns[] = {{kGridStretch, 0, 0}, {kGridPercent | 50, 0, 0}};
  const GridSpec rows[] = {{kGridPercent | 50, 0, 0}, {kGridPercent | 50, 0, 0}};
  const GridCell cells[] = {
      {0, 1, 0, 0, 1, 1}, {0, 1, 1, 0, 1, 1}, {0, 1, 0, 1, 1, 1}, {0, 1, 1, 1, 1, 1}};
  SetGrid(2, 2, columns, rows, cells);
  // The group is shown before requesting, since RequestData reads the shown group's slots.
  ShowGroup(0);
  RequestData();
}

void CMultiStockPageView::ShowGroup(int first) {
  const int n = static_cast<int>(list_.size());
  // first is kept within the list, and the group is what remains from it, at most kCells. An empty
  // list gives first 0 and an empty group.
  first_ = std::clamp(first, 0, std::max(n - 1, 0));
  group_size_ = std::clamp(n - first_, 0, kCells);
  const protocol::CodeTable* codes = CodesOf(*this);
  for (int c = 0; c < kCells; ++c) {
    const size_t k = static_cast<size_t>(c);
    // Unused cells, and every cell when there is no code table, are hidden and their slot is
    // reset.
    const bool used = c < group_size_ && codes;
    prices_[k]->Show(used, this);
    volumes_[k]->Show(used, this);
    if (!used) {
      slots_[k] = TrendSlot{};
      continue;
    }
    // Arrays are reused when the capacity stays.
    TrendSlot fresh = MakeSlot(*codes, list_[static_cast<size_t>(first_ + c)]);
    slots_[k] = std::move(fresh);
    TrendSlot& s = slots_[k];
    prices_[k]->set_number_format(s.divisor, s.decimals);
    prices_[k]->SetPointCount(Capacity(s));
    volumes_[k]->SetPointCount(Capacity(s));
    // Volumes start with a label unit of 100 until a full reply supplies one.
    volumes_[k]->set_number_format(100, 0);
    prices_[k]->SetData(SeriesOf(s, 0, {}), this);
    volumes_[k]->SetData(SeriesOf(s, 0, {}), this);
    prices_[k]->KeepDrawings(&base::Settings(),
                             tools::KeptDrawingsName(s.record.code, kTrendChart));
    volumes_[k]->KeepDrawings(&base::Settings(),
                              tools::KeptDrawingsName(s.record.code, kVolumeChart));
  }
  // A new group starts with the first cell selected.
  selected_ = 0;
  Invalidate();
}

host::Rect CMultiStockPageView::CellRect(int cell) const {
  // Cells run left to right, then top to bottom, over two columns.
  return GetCellRect(cell % 2, cell / 2);
}

bool CMultiStockPageView::LayoutPage() {
  for (int i = 0; i < kCells; ++i) {
    const host::Rect c = CellRect(i);
    const int t = c.top + kCaptionHeight;
    const int right = c.right - 5;
    const int bottom = c.bottom - 5;
    const int h = bottom - t;
    const size_t k = static_cast<size_t>(i);
    // The price pane takes 60% of the height below the caption, widened by 10 pixels above and
    // below, and overlaps the volume pane by 10. Example: h 100 gives p 60, prices from t - 10 to
    // t + 70 and volumes from t + 60.
    if (h > 0) {
      const int p = static_cast<int>(std::floor(h * 0.6 + 0.5));
      prices_[k]->MoveTo({c.left, t - 10, right, t + p + 10}, this);
      volumes_[k]->MoveTo({c.left, t + p, right, bottom}, this);
    } else {
      prices_[k]->MoveTo({c.left, t, c.left, t}, this);
      volumes_[k]->MoveTo({c.left, t, c.left, t}, this);
    }
  }
  return true;
}

void CMultiStockPageView::RequestData() {
  // Only the shown group is requested; the new sequence drops replies still due for an earlier
  // group.
  if (group_size_ < 1) return;
  std::vector<protocol::SecurityCode> codes;
  for (int c = 0; c < group_size_; ++c) codes.push_back(slots_[static_cast<size_t>(c)].record.code);
  SendRequest(protocol::BuildMultiTrendRequest(NextRequestSequence(), codes));
}

std::span<const ReplyRule> CMultiStockPageView::ReplyRules() const {
  return kMultiRules;
}

host::LResult CMultiStockPageView::OnClxNotify(host::WParam flag,
                                               const kernel::ClxNotification& n) {
  if (const auto reply = AcceptReply(n, ReplyRules(), CurrentRequestSequence())) TakeReply(*reply);
  return CBasePageView::OnClxNotify(flag, n);
}

void CMultiStockPageView::TakeReply(const PageReply& reply) {
  if (reply.type() == rt::kMultiQuote) {
    const auto trend = protocol::MultiTrendReply::Parse(reply.payload);
    // Positions index the shown group, in request order.
    if (!trend || trend->position >= group_size_) return;
    const size_t c = trend->position;
    TrendSlot& s = slots_[c];
    if (trend->quote.volume_unit > 0) volumes_[c]->set_number_format(trend->quote.volume_unit, 0);
    LoadSlot(s, trend->points, false);
    // The quote's high and low bound the price line in the stock pane.
    prices_[c]->SetData(SeriesOf(s, 0, {s.prices, s.averages}, trend->quote.high, trend->quote.low),
                        this);
    volumes_[c]->SetData(SeriesOf(s, 0, {s.volumes, s.prices}), this);
  } else if (reply.type() == rt::kQuoteUpdate) {
    const protocol::QuoteUpdateList records = protocol::QuoteUpdateList::Of(reply.payload);
    std::array<int, kCells> before{};
    for (int i = 0; i < kCells; ++i)
      before[static_cast<size_t>(i)] = slots_[static_cast<size_t>(i)].count;
    std::array<bool, kCells> touched{};
    std::array<int32_t, kCells> high{}, low{};
    for (size_t k = 0; k < records.size(); ++k) {
      const protocol::QuoteUpdate u = records[k];
      if (u.position >= group_size_) continue;
      TrendSlot& s = slots_[u.position];
      const int m = u.minute;
      // Minutes need an earlier full reply and must fit the arrays.
      if (s.count < 1 || m >= Capacity(s)) continue;
      const int32_t price = u.quote.last;
      const int32_t volume = u.quote.volume;
      // The quote's cumulative turnover times the price divisor, over the cumulative volume,
      // rounded. Example: divisor 100, turnover 50000 and volume 1000 give 5000. It is called
      // after the volume is taken, so it uses the new total.
      auto average = [&] {
        return s.last_volume != 0 ? static_cast<int32_t>(std::floor(
                                        static_cast<float>(s.divisor) *
                                            static_cast<double>(u.quote.turnover) / s.last_volume +
                                        0.5))
                                  : s.reference();
      };
      // A minute already held updates the last point; a later one extends over the quiet
      // minutes before it.
      int j = s.count - 1;
      // A later minute copies the previous price and average into the quiet minutes with zero
      // volume. The new minute starts from the previous price and zero volume, and the quote then
      // fills it in.
      if (m >= s.count) {
        for (int i = s.count; i < m; ++i) {
          s.prices[static_cast<size_t>(i)] = s.prices[static_cast<size_t>(i) - 1];
          s.averages[static_cast<size_t>(i)] = s.averages[static_cast<size_t>(i) - 1];
          s.volumes[static_cast<size_t>(i)] = 0;
        }
        j = m;
        s.prices[static_cast<size_t>(j)] = s.prices[static_cast<size_t>(j) - 1];
        s.volumes[static_cast<size_t>(j)] = 0;
        s.count = m + 1;
      }
      // A zero price changes neither price nor volume; only the average is recomputed.
      if (price != 0) {
        s.prices[static_cast<size_t>(j)] = price;
        s.volumes[static_cast<size_t>(j)] += static_cast<int32_t>(int64_t{volume} - s.last_volume);
        s.last_volume = volume;
      }
      s.averages[static_cast<size_t>(j)] = average();
      touched[u.position] = true;
      high[u.position] = u.quote.high;
      low[u.position] = u.quote.low;
    }
    for (int i = 0; i < kCells; ++i) {
      const size_t k = static_cast<size_t>(i);
      if (!touched[k]) continue;
      TrendSlot& s = slots_[k];
      // Both panes redraw from the minute before the old last point, as on the index pages.
      prices_[k]->SetData(SeriesOf(s, before[k] - 1, {s.prices, s.averages}, high[k], low[k]),
                          this);
      volumes_[k]->SetData(SeriesOf(s, before[k] - 1, {s.volumes, s.prices}), this);
    }
  } else {
    return;
  }
  for (int i = 0; i < kCells; ++i) {
    const host::Rect c = CellRect(i);
    Invalidate({c.left, c.top, c.right, c.top + kCaptionHeight});
  }
}

void CMultiStockPageView::DrawPage(host::Surface& surface) {
  for (int i = 0; i < group_size_; ++i) {
    DrawCaption(surface, *this, CellRect(i), prices_[static_cast<size_t>(i)]->position().Width(),
                slots_[static_cast<size_t>(i)]);
  }
  // The selection frame is drawn only while a group is shown.
  if (group_size_ > 0) {
    host::SurfaceStateGuard guard(surface);
    surface.SelectPen({host::PenStyle::kSolid, 1, ColorOf(*this, kSelectionColor)});
    surface.SelectBrush(host::Brush::Null());
    surface.Rectangle(CellRect(selected_));
  }
}

// Both the old and the new cell are invalidated so the frame moves.
void CMultiStockPageView::Select(int cell) {
  if (cell == selected_) return;
  Invalidate(CellRect(selected_));
  selected_ = cell;
  Invalidate(CellRect(selected_));
}

int CMultiStockPageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  const int n = static_cast<int>(list_.size());
  switch (vk) {
    case kPageUp:
      if (n == 0) return 0;
      // Page Up from the first group wraps to the last group, the largest multiple of kCells below
      // n; Page Down past the end wraps to 0. Both request the new group.
      ShowGroup(first_ == 0 ? (n - 1) / kCells * kCells : std::max(0, first_ - kCells));
      RequestData();
      return 1;
    case kPageDown:
      if (n == 0) return 0;
      ShowGroup(first_ + group_size_ >= n ? 0 : first_ + group_size_);
      RequestData();
      return 1;
    case kLeft:
      // Left and Right step through the cells; Up and Down move by a row of two and stay within
      // the shown group.
      if (selected_ > 0) Select(selected_ - 1);
      return 1;
    case kUp:
      if (selected_ >= 2) Select(selected_ - 2);
      return 1;
    case kRight:
      if (selected_ + 1 < group_size_) Select(selected_ + 1);
      return 1;
    case kDown:
      if (selected_ < 2 && selected_ + 2 < group_size_) Select(selected_ + 2);
      return 1;
    case kEnter:
      // Enter goes to the base page when no page was opened.
      if (OpenSelected()) return 1;
      break;
    default:
      break;
  }
  return CBasePageView::OnPageKey(vk, repeat, flags);
}

bool CMultiStockPageView::OpenSelected() {
  PageFrame* frame = Frame();
  const protocol::CodeTable* codes = CodesOf(*this);
  if (!frame || !codes || group_size_ < 1 || selected_ >= group_size_) return false;
  // While the code box holds text, Enter is left to the frame's code entry.
  if (!frame->CodeBoxText().empty()) return false;
  // Its own page: an index's overview or the single-security analysis.
  const protocol::CodeRecord& r = slots_[static_cast<size_t>(selected_)].record;
  PageDescriptor d;
  // The kind decides between an index's overview and the single-security page.
  d.kind = protocol::IndexKindOf(*codes, r);
  d.code = r.code;
  return frame->ShowPage(d);
}

// A double click on a shown cell selects and opens it; elsewhere it goes to the base page.
void CMultiStockPageView::OnLButtonDblClk(unsigned flags, host::Point p) {
  for (int c = 0; c < group_size_; ++c) {
    if (!CellRect(c).Contains(p)) continue;
    Select(c);
    OpenSelected();
    return;
  }
  CBasePageView::OnLButtonDblClk(flags, p);
}

void CMultiStockPageView::DescribePage(JsonWriter& out) const {
  out.Key("list_count").Int(static_cast<int64_t>(list_.size()));
  out.Key("first").Int(first_);
  out.Key("group_size").Int(group_size_);
  out.Key("selected").Int(selected_);
  // Only the shown group's slots are written.
  DescribeSlots(out, slots_, static_cast<size_t>(group_size_));
}

}  // namespace yilan::pages

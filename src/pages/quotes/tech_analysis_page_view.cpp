/*
 * Drives the technical analysis page: a K-line chart with its readout, a name panel, a day-trend
 * composite, and a right column holding the stock quote panel or, in CBigTechAnalisysPageView, an
 * index panel. InitialUpdate builds these objects and the grid. LayoutPage places them in the grid
 * cells and, on the first layout after opening or a period change, asks the chart how many bars
 * fit and sends the K-line request. Requests go through a small state machine (opening, period
 * changed, continuing, nothing), with count_ holding a negative bar count and outstanding_
 * blocking a second request before a reply. Keys change period, indicator, security, zoom and
 * history, or ask for a day's trend.
 */
#include "pages/quotes/tech_analysis_page_view.h"

#include <algorithm>

#include "analysis/indicator_factory.h"
#include "base/gbk_codec.h"
#include "base/settings_store.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/draw_stock_trend.h"
#include "pages/quotes/index_quote_panel.h"
#include "pages/quotes/kline_chart.h"
#include "pages/quotes/stock_name_panel.h"
#include "pages/quotes/stock_quote_panel.h"
#include "protocol/code_table.h"
#include "protocol/index_kind.h"
#include "protocol/kline_packets.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace rt = protocol::request_type;

namespace {

enum Key : unsigned {
  kEnter = 13,
  kPageUp = 33,
  kPageDown = 34,
  kLeft = 37,
  kUp = 38,
  kDown = 40,
  kF8 = 119,
};

constexpr int kDefaultColumnWidth = 200;

const protocol::CodeTable* CodesOf(const CBasePageView& page) {
  const PageFrame* frame = page.Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  // A code table with no table loaded counts as none, so callers see null in both cases.
  return codes && codes->HasTable() ? codes : nullptr;
}

// A count of bars as the request carries it: negative, and never beyond what 16 bits hold.
int16_t NegativeCount(int n) {
  // For example, 500 becomes -500, 40000 becomes -32767, and any negative n becomes 0.
  return static_cast<int16_t>(-std::clamp(n, 0, 32767));
}

}  // namespace

// Each period maps to a base type whose low bits 1, 3 and 2 give the three types in the struct's
// field order. For example, period 2 gives 0x0941, 0x0943 and 0x0942. Period 5 has its own triple,
// and 0 or any unknown period uses base 0x0900.
KLineRequestTypes KLineRequestTypesOf(int period) {
  if (period == 5) return {0x0911, 0x0920, 0x0912};
  protocol::RequestType base = 0x0900;
  switch (period) {
    case 1:
      base = 0x0930;
      break;
    case 2:
      base = 0x0940;
      break;
    case 3:
      base = 0x0950;
      break;
    case 4:
      base = 0x0960;
      break;
    case 6:
      base = 0x0980;
      break;
    case 7:
      base = 0x0990;
      break;
    default:
      break;
  }
  return {static_cast<protocol::RequestType>(base | 1),
          static_cast<protocol::RequestType>(base | 3),
          static_cast<protocol::RequestType>(base | 2)};
}

std::unique_ptr<CBasePageView> CreateTechAnalysisPage() {
  return std::make_unique<CTechAnalisysPageView>();
}

std::unique_ptr<CBasePageView> CreateBigTechAnalysisPage() {
  return std::make_unique<CBigTechAnalisysPageView>();
}

void CTechAnalisysPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  const protocol::CodeTable* codes = CodesOf(*this);
  const protocol::CodeRecord* found = codes ? codes->RecordOf(descriptor().code) : nullptr;
  if (!found) return;  // a security the table does not know: the page stays empty
  security_ = *found;
  // The low byte is the period and bits 16 to 23 are the indicator. For example, param 0x00030002
  // gives period 2 and indicator 3. An indicator outside 1 to 20 becomes 1.
  period_ = descriptor().param & 0xFF;
  int indicator = (descriptor().param >> 16) & 0xFF;
  if (indicator < 1 || indicator > 20) indicator = 1;
  types_ = KLineRequestTypesOf(period_);
  // The latch lets the next LayoutPage size the chart and send the first request.
  layout_latch_ = true;

  // The chart starts with an empty rect; LayoutPage gives it its place.
  chart_ = Add(std::make_unique<KLineChart>(host::Rect{}, indicator, period_));
  chart_->set_settings(&base::Settings());
  chart_->SetSecurity(security_, this);
  chart_->set_drawing_store(&base::Settings());
  name_ = Add(std::make_unique<StockNamePanel>());
  name_->SetupPanel(this);
  name_->SetEntries(std::span(&security_, 1), this);
  // The day trend: its panes first, so that the composite's icon and date are drawn over them.
  auto trend = std::make_unique<CDrawStockTrend>();
  // Add order is drawing order, so the panes are drawn before the composite that draws over them.
  Add(trend->TakePricePane());
  Add(trend->TakeVolumePane());
  trend_ = Add(std::move(trend));
  trend_->SetSecurity(security_, CodesOf(*this), this);
  // A double tap on the day trend shows or hides the quote panel.
  trend_->set_on_double_tap([this](CBasePageView*) { ToggleQuotePanel(); });
  // These two calls are virtual hooks: here they add and feed the quote panel, and in the big
  // variant the index panel.
  AddColumnObjects();
  GiveColumnSecurity();
  // The chart's readout table goes last so that it is drawn over the chart.
  ReadoutTable* readout = Add(chart_->TakeReadout());
  readout->SetupPanel(this, ReadoutKind::kKLine);
  readout->SetEntries(std::span(&security_, 1), this);
  // The request waits in the opening state until LayoutPage knows how many bars fit.
  state_ = KLineRequestState::kOpening;
  outstanding_ = false;
  // The grid comes last because ColumnWidth reads the width of a panel set up above.
  DefineGrid();
}

void CTechAnalisysPageView::DefineGrid() {
  // The right column is as wide as its panel, which is also its least width.
  const int column = ColumnWidth();
  // Column 0 stretches and column 1 is fixed. Rows are a stretched chart row and then 24% and 28%
  // rows, which LayoutPage reads as the volume and indicator cells.
  const GridSpec columns[] = {{kGridStretch, 0, 0}, {0, column, column}};
  const GridSpec rows[] = {
      {kGridStretch, 0, 0}, {kGridPercent | 24, 0, 0}, {kGridPercent | 28, 0, 0}};
  const GridCell cells[] = {
      {3, 3, 0, 0, 1, 1}, {3, 3, 1, 0, 1, 3}, {3, 3, 0, 1, 1, 1}, {3, 3, 0, 2, 1, 1}};
  SetGrid(2, 3, columns, rows, cells);
}

void CTechAnalisysPageView::AddColumnObjects() {
  quote_ = Add(std::make_unique<StockQuotePanel>());
  quote_->SetupPanel(this);
}

void CTechAnalisysPageView::GiveColumnSecurity() {
  if (quote_) quote_->SetEntries(std::span(&security_, 1), this);
}

int CTechAnalisysPageView::ColumnWidth() const {
  // Without the quote panel the column narrows to the name panel.
  const CDrawObj* panel = quote_ && quote_visible_ ? static_cast<const CDrawObj*>(quote_) : name_;
  // A panel that has no width yet gives the default of 200.
  return panel && panel->position().Width() > 0 ? panel->position().Width() : kDefaultColumnWidth;
}

int CTechAnalisysPageView::LayoutColumn(const host::Rect& column, int top) {
  if (!quote_ || !quote_visible_) return top;
  // The quote panel keeps its own height (at least 1), clipped at the column's bottom. The
  // returned bottom is where the day trend starts.
  const int height = std::max(quote_->position().Height(), 1);
  const int bottom = std::min(column.bottom, top + height);
  quote_->MoveTo({column.left, top, column.right, bottom}, this);
  return bottom;
}

void CTechAnalisysPageView::ToggleQuotePanel() {
  if (!quote_) return;
  quote_visible_ = !quote_visible_;
  quote_->Show(quote_visible_, this);
  // The new column width comes through the grid, whose layout places the column again.
  relayout_ = true;
  DefineGrid();
  relayout_ = false;
  Invalidate(ClientRect());
}

std::vector<protocol::KLineBar> CTechAnalisysPageView::ChartBars() const {
  std::vector<protocol::KLineBar> bars;
  if (!chart_) return bars;
  const auto& records = chart_->series().records();
  bars.reserve(records.size());
  // Each chart record is copied field by field into a protocol bar.
  for (const analysis::KLineRecord& r : records)
    bars.push_back({r.date, r.open, r.high, r.low, r.close, r.volume, r.amount});
  return bars;
}

bool CTechAnalisysPageView::LayoutPage() {
  if (!chart_) return true;
  // Outside the first layout after opening or a period change, and outside a toggle, the layout is
  // declined.
  if (!layout_latch_ && !relayout_) return false;
  const host::Rect top = GetCellRect(0, 0);
  const host::Rect volume = GetCellRect(0, 1);
  const host::Rect indicator = GetCellRect(0, 2);
  // The chart spans all three left rows. For example, a 500-pixel area with a 120-pixel volume row
  // and a 140-pixel indicator row gives shares of 0.24 and 0.28.
  const host::Rect area{top.left, top.top, top.right, indicator.bottom};
  if (area.Height() <= 0) return false;
  chart_->MoveTo(area, this);
  chart_->SetShares(static_cast<float>(volume.Height()) / static_cast<float>(area.Height()),
                    static_cast<float>(indicator.Height()) / static_cast<float>(area.Height()),
                    this);
  const host::Rect column = GetCellRect(1, 0);
  const int name_height = std::max(name_->position().Height(), 1);
  name_->MoveTo({column.left, column.top, column.right, column.top + name_height}, this);
  // One pixel separates the column panel from the day trend.
  const int trend_top = LayoutColumn(column, column.top + name_height) + 1;
  trend_->MoveTo({column.left, trend_top, column.right, std::max(trend_top, column.bottom)}, this);
  // BarsNeeded below 1 stops requesting altogether. Otherwise the latch is cleared, so later
  // layouts do nothing until the next period change.
  if (state_ != KLineRequestState::kNothing && !relayout_) {
    const int n = chart_->BarsNeeded();
    if (n < 1) {
      state_ = KLineRequestState::kNothing;
    } else {
      count_ = NegativeCount(n);
      outstanding_ = false;
      layout_latch_ = false;
      RequestData();
    }
  }
  return true;
}

void CTechAnalisysPageView::RequestData() {
  // No request goes out without a chart, while one is in flight, or in the nothing state.
  if (!chart_ || outstanding_ || state_ == KLineRequestState::kNothing) return;
  protocol::RequestType type = types_.continuing;
  // The opening and period-changed types are sent once each, after which every later request uses
  // the continuing type.
  if (state_ == KLineRequestState::kOpening) {
    type = types_.opening;
    state_ = KLineRequestState::kContinuing;
  } else if (state_ == KLineRequestState::kPeriodChanged) {
    type = types_.plain;
    state_ = KLineRequestState::kContinuing;
  }
  // Each request takes a new sequence. The big variant accepts only replies that match the current
  // one.
  SendRequest(protocol::BuildKLineRequest({type, NextRequestSequence(), count_, security_.code}));
  outstanding_ = true;
}

void CTechAnalisysPageView::AskFor(int needed) {
  // A zoom that needs no more bars sends nothing.
  if (needed < 1) return;
  count_ = NegativeCount(needed);
  outstanding_ = false;
  RequestData();
}

void CTechAnalisysPageView::SwitchSecurity(const protocol::CodeRecord& record) {
  if (!chart_) return;
  PageDescriptor d = descriptor();
  d.code = record.code;
  SetDescriptor(d);
  security_ = record;
  // The chart reports how many bars the new security needs, and that count becomes the opening
  // request.
  const int n = chart_->SetSecurity(security_, this);
  if (n < 1) {
    count_ = 0;
    state_ = KLineRequestState::kNothing;
  } else {
    count_ = NegativeCount(n);
    state_ = KLineRequestState::kOpening;
  }
  name_->SetEntries(std::span(&security_, 1), this);
  trend_->SetSecurity(security_, CodesOf(*this), this);
  GiveColumnSecurity();
  chart_->readout()->SetEntries(std::span(&security_, 1), this);
  // Clearing this lets the request for the new security go out even while one for the old security
  // is still in flight.
  outstanding_ = false;
  RequestData();
}

void CTechAnalisysPageView::ChangePeriod() {
  if (!chart_) return;
  // Periods cycle from 1 to 7: 7 becomes 1, 3 becomes 4, and an out-of-range period becomes 1.
  period_ = period_ >= 7 || period_ < 1 ? 1 : period_ + 1;
  PageDescriptor d = descriptor();
  // Only the low byte changes, so the indicator bits in the parameter are kept.
  d.param = (d.param & ~0xFF) | period_;
  SetDescriptor(d);
  types_ = KLineRequestTypesOf(period_);
  layout_latch_ = true;
  const int n = chart_->SetPeriod(period_, this);
  if (n < 1) {
    state_ = KLineRequestState::kNothing;
  } else {
    count_ = NegativeCount(n);
    state_ = KLineRequestState::kPeriodChanged;
  }
  outstanding_ = false;
  RequestData();
}

int CTechAnalisysPageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  // A page that found no security has no chart and uses the base routing only.
  if (!chart_) return CBasePageView::OnPageKey(vk, repeat, flags);
  PageFrame* frame = Frame();
  const std::string_view pending = frame ? frame->CodeBoxText() : std::string_view{};
  // Enter with a typed code belongs to the page (period or indicator), not to the chart.
  if (vk == kEnter && !pending.empty()) {
    // A typed "08" changes the period, as F8 does.
    if (pending == "08") {
      ChangePeriod();
      return 1;
    }
    const int index = frame->IndicatorIndexOf(pending);
    // The chart's result is returned. A code that names no indicator returns 0, which leaves Enter
    // to the frame.
    if (index >= 1) return chart_->SwitchIndicator(analysis::CreateIndicatorByIndex(index), this);
    return 0;
  }
  if (CBasePageView::OnPageKey(vk, repeat, flags)) return 1;
  switch (vk) {
    case kEnter: {
      // The trend of the day under the cursor (or of the newest bar).
      const auto& records = chart_->series().records();
      if (records.empty()) return 0;
      // A cursor of -1 means none, and the newest bar is used.
      const int bar =
          chart_->cursor() >= 0 ? chart_->cursor() : static_cast<int>(records.size()) - 1;
      SendRequest(protocol::BuildHistoryDayRequest(
          {NextRequestSequence(), security_.code, records[static_cast<size_t>(bar)].date}));
      return 1;
    }
    case kPageUp:
    case kPageDown: {
      if (!frame) return 0;
      const auto next =
          vk == kPageUp ? frame->PrevSecurity(security_) : frame->NextSecurity(security_);
      // Without a neighbouring security, the key is not consumed.
      if (!next) return 0;
      SwitchSecurity(*next);
      return 1;
    }
    case kLeft: {
      // The chart declined: its cursor is on the oldest bar of an unscrolled history.
      const int n = chart_->TakeLastReplyCount();
      // -count_ is the number of bars last asked for, so more history is asked for only when the
      // last reply was at least as large as that request. The key returns 0 either way.
      if (n >= 1 && n >= -count_) {
        count_ = NegativeCount(n);
        outstanding_ = false;
        RequestData();
      }
      return 0;
    }
    case kUp:
    case kDown:
      // Up zooms by +1 and Down by -1, and any bars the new zoom needs are requested through
      // AskFor.
      AskFor(chart_->Zoom(vk == kUp ? 1 : -1, this));
      return 1;
    case kF8:
      ChangePeriod();
      return 1;
    default:
      return 0;
  }
}

std::span<const ReplyRule> CTechAnalisysPageView::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Group(protocol::kKLineGroup),
      ReplyRule::Type(protocol::kHistoryDayTrend),
      ReplyRule::Type(rt::kQuoteUpdate),
  };
  return kRules;
}

void CTechAnalisysPageView::DescribePage(JsonWriter& out) const {
  out.Key("period").Int(period_);
  out.Key("request_state").Int(static_cast<int>(state_));
  out.Key("requested_count").Int(count_);
  out.Key("request_types").BeginArray();
  // The types are written in plain, opening, continuing order, which is not necessarily their
  // field order.
  for (protocol::RequestType t : {types_.plain, types_.opening, types_.continuing}) out.Int(t);
  out.EndArray();
}

// --- CBigTechAnalisysPageView

void CBigTechAnalisysPageView::AddColumnObjects() {
  index_ = Add(std::make_unique<IndexQuotePanel>());
  index_->SetupPanel(this);
  // The index panel is given subscription 1.
  index_->set_subscription(1);
}

void CBigTechAnalisysPageView::GiveColumnSecurity() {
  if (!index_) return;
  const protocol::CodeTable* codes = CodesOf(*this);
  // The count restarts at 0, so entries from an earlier security never remain. Index records that
  // the table lacks are skipped, so the panel may get fewer entries.
  index_count_ = 0;
  if (!codes) return;
  const protocol::SecurityType market = protocol::MarketOf(security_.code.type);
  const bool shanghai = market == protocol::kMarketShanghai;
  if (const protocol::CodeRecord* r = codes->MainIndexRecord(market)) {
    indices_[static_cast<size_t>(index_count_++)] = *r;
  }
  for (protocol::IndexKind kind : {shanghai ? 19 : 28, shanghai ? 20 : 29}) {
    if (const protocol::CodeRecord* r = protocol::IndexRecordOf(*codes, kind))
      indices_[static_cast<size_t>(index_count_++)] = *r;
  }
  index_->SetEntries(std::span(indices_.data(), static_cast<size_t>(index_count_)), this);
}

int CBigTechAnalisysPageView::ColumnWidth() const {
  // This column always follows the name panel's width, whatever the index panel shows.
  return name_ && name_->position().Width() > 0 ? name_->position().Width() : kDefaultColumnWidth;
}

int CBigTechAnalisysPageView::LayoutColumn(const host::Rect& column, int top) {
  if (!index_) return top;
  // With the day trend below it the index panel keeps its own height.
  const int bottom = trend_
                         ? std::min(column.bottom, top + std::max(index_->position().Height(), 1))
                         : column.bottom;
  index_->MoveTo({column.left, top, column.right, bottom}, this);
  return bottom;
}

int CBigTechAnalisysPageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  // These keys re-arm the automatic day-trend request, so the next reply that brings bars asks for
  // the newest bar's day again.
  if (vk == kEnter || vk == kPageUp || vk == kPageDown) auto_enter_ = false;
  return CTechAnalisysPageView::OnPageKey(vk, repeat, flags);
}

host::LResult CBigTechAnalisysPageView::OnClxNotify(host::WParam flag,
                                                    const kernel::ClxNotification& n) {
  // This page takes K-line and history-day replies only, no pushes.
  static constexpr ReplyRule kRules[] = {ReplyRule::Group(protocol::kKLineGroup),
                                         ReplyRule::Type(protocol::kHistoryDayTrend)};
  // A reply outside these rules or carrying another sequence yields nothing and is dropped.
  const std::optional<PageReply> reply = AcceptReply(n, kRules, CurrentRequestSequence());
  if (!reply) return 0;
  // The bar count before the reply is kept so that only a reply that adds bars triggers the day
  // request.
  const int before = chart_ ? chart_->series().size() : 0;
  // Every object gets the reply, including the chart, whose series grows here.
  for (size_t i = 0; i < objects().size(); ++i) objects()[i]->OnReply(*reply, this);
  (void)flag;
  // The first complete reply that brought bars shows the newest bar's day.
  if (chart_ && !auto_enter_ && reply->group() == protocol::kKLineGroup &&
      chart_->series().size() > before) {
    auto_enter_ = true;
    const auto& records = chart_->series().records();
    SendRequest(protocol::BuildHistoryDayRequest(
        {NextRequestSequence(), security_.code, records.back().date}));
  }
  return 0;
}

void CBigTechAnalisysPageView::DescribePage(JsonWriter& out) const {
  CTechAnalisysPageView::DescribePage(out);
  out.Key("auto_enter").Bool(auto_enter_);
}

}  // namespace yilan::pages

/*
 * Runs the single-security analysis page. InitialUpdate looks the descriptor's code up in the
 * frame's code table and builds the analysis composite. It adds the composite's panes, its two
 * charts and the composite itself to the page as separate objects, then the name, quote and trades
 * panels, the hidden price-volume chart and the hidden readout, all bound to one entry over
 * security_. ApplyGrid sets row shares into the grid, and LayoutPage reads the resulting cell
 * heights back into those shares. RequestData picks one of three analysis requests from the mode
 * and the have_buy_sell_ and need_buy_sell_ flags, which OnClxNotify, CycleMode and SwitchSecurity
 * keep in step.
 */
#include "pages/quotes/stock_analysis_page_view.h"

#include <algorithm>
#include <cmath>

#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/draw_price_volume.h"
#include "pages/quotes/draw_stock_analysis.h"
#include "pages/quotes/readout_table.h"
#include "pages/quotes/stock_name_panel.h"
#include "pages/quotes/stock_quote_panel.h"
#include "pages/quotes/tick_list_panel.h"
#include "protocol/code_table.h"
#include "protocol/quote_records.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

namespace rt = protocol::request_type;

enum Key : unsigned { kTab = 9, kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36 };

// Narrowest side column, for panels not yet sized.
constexpr int kMinPanelWidth = 120;

// Rounds a share to a whole percent and clamps it to 0..100. For example, 0.4 gives floor(40.5) =
// 40, and 0.28 gives floor(28.5) = 28.
int Percent(float share) {
  return std::clamp(static_cast<int>(std::floor(share * 100.0f + 0.5f)), 0, 100);
}

}  // namespace

char StockAnalysisModeOf(int32_t param) {
  // Only the low byte counts, so 0x131 and 0x31 both give the buy-sell mode. 0x30 and any
  // unmatched byte fall to the plain mode.
  const int32_t low = param & 0xFF;
  if (low == 0x31) return kAnalysisModeBuySell;
  if (low == 0x32) return kAnalysisModeVolumeRatio;
  return kAnalysisModePlain;
}

std::unique_ptr<CBasePageView> CreateStockAnalysisPage() {
  return std::make_unique<CStockAnalisysPageView>();
}

CStockAnalisysPageView::CStockAnalisysPageView() = default;
CStockAnalisysPageView::~CStockAnalisysPageView() = default;

void CStockAnalisysPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  mode_ = StockAnalysisModeOf(descriptor().param);
  const PageFrame* frame = Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  const protocol::CodeRecord* found = codes ? codes->RecordOf(descriptor().code) : nullptr;
  if (!found) return;  // a code the table does not know: the page stays empty
  security_ = *found;
  has_security_ = true;
  const protocol::SecurityType type = security_.code.type;

  // The composite starts with an empty rect and gets its real column from LayoutPage.
  auto analysis = std::make_unique<CDrawStockAnalysis>(
      host::Rect{}, security_, TrendTimeAxis::StockAxis(*codes, type), codes->PriceDivisor(type),
      protocol::PriceDecimals(security_.code), mode_);
  // The shares go in before any layout; the page argument is null here, while LayoutPage passes
  // this.
  analysis->SetShares(volume_share_, indicator_share_, nullptr);
  Add(analysis->TakePricePane());
  Add(analysis->TakeVolumePane());
  Add(analysis->TakeBuySellChart());
  Add(analysis->TakeVolumeRatioChart());
  // The readout is held back and added only after the side panels and the price-volume chart.
  std::unique_ptr<ReadoutTable> readout = analysis->TakeReadout();
  analysis_ = Add(std::move(analysis));

  // A one-element span over the member security_, not over *found. SwitchSecurity builds the same
  // span again after overwriting that member.
  const std::span<const protocol::CodeRecord> entry(&security_, 1);
  name_ = Add(std::make_unique<StockNamePanel>());
  quote_ = Add(std::make_unique<StockQuotePanel>());
  ticks_ = Add(std::make_unique<TickListPanel>());
  name_->SetupPanel(this);
  quote_->SetupPanel(this);
  ticks_->SetupPanel(this);
  name_->SetEntries(entry, this);
  quote_->SetEntries(entry, this);
  ticks_->SetEntries(entry, this);

  auto chart = std::make_unique<CDrawPriceVolume>(host::Rect{}, Margins{40, 30, 30, 40});
  chart->add_flags(kPriceVolumeAnalysisStyle);
  chart->Show(false, nullptr);
  chart_ = Add(std::move(chart));

  readout_ = Add(std::move(readout));
  readout_->SetupPanel(this, ReadoutKind::kStockTrend);
  readout_->SetEntries(entry, this);
  readout_->Show(false, nullptr);

  // The side column is as wide as the widest of the three panels' initial widths. kMinPanelWidth
  // is the floor while they are still unsized.
  panel_width_ = std::max({name_->position().Width(), quote_->position().Width(),
                           ticks_->position().Width(), kMinPanelWidth});
  ApplyGrid();
  RequestData();
}

void CStockAnalisysPageView::ApplyGrid() {
  // Column 0 stretches and column 1 is fixed at panel_width_. Row 0 stretches, and rows 1 and 2
  // take percentages. With the default shares, a non-plain page gets rows of stretch, 40% and 28%;
  // the plain mode gives row 2 zero percent.
  const GridSpec columns[] = {{kGridStretch, 0, 0}, {0, panel_width_, 0}};
  const int indicator = mode_ == kAnalysisModePlain ? 0 : Percent(indicator_share_);
  const GridSpec rows[] = {{kGridStretch, 0, 0},
                           {kGridPercent | Percent(volume_share_), 0, 0},
                           {kGridPercent | indicator, 0, 0}};
  const GridCell cells[] = {
      {0, 1, 0, 0, 1, 1}, {0, 1, 1, 0, 1, 3}, {0, 1, 0, 1, 1, 1}, {0, 1, 0, 2, 1, 1}};
  SetGrid(2, 3, columns, rows, cells);
}

host::Rect CStockAnalisysPageView::SideRect() const {
  const host::Rect side = GetCellRect(1, 0);
  // The min keeps top inside the cell when the quote panel reaches below it, which leaves an empty
  // rect.
  const int top = std::min(side.bottom, quote_->position().bottom);
  return {side.left, top, side.right, side.bottom};
}

bool CStockAnalisysPageView::LayoutPage() {
  // Without a found security there is nothing to place, and layout still reports success.
  if (!analysis_) return true;
  const host::Rect top = GetCellRect(0, 0);
  const host::Rect bottom = GetCellRect(0, 2);
  const host::Rect column{top.left, top.top, top.right, bottom.bottom};
  // A column with no height returns false before the divisions below.
  if (column.Height() < 1) return false;
  const float height = static_cast<float>(column.Height());
  // The shares follow whatever the grid gave. For example, a 500-pixel column with a 200-pixel
  // volume row gives 0.4.
  const float volume = static_cast<float>(GetCellRect(0, 1).Height()) / height;
  // Mode '0' gives the indicator row nothing: its share stays for the other modes.
  volume_share_ = volume;
  if (mode_ != kAnalysisModePlain)
    indicator_share_ = static_cast<float>(GetCellRect(0, 2).Height()) / height;
  analysis_->SetShares(volume_share_, indicator_share_, this);
  analysis_->MoveTo(column, this);

  // The side column: name and quotes at their natural heights, the rest for the trades or the
  // price-volume chart.
  const host::Rect side = GetCellRect(1, 0);
  int y = side.top;
  for (CDrawObj* panel : {static_cast<CDrawObj*>(name_), static_cast<CDrawObj*>(quote_)}) {
    // Each panel keeps its own height but is cut to what is left of the cell, so y never passes
    // side.bottom.
    const int h = std::min(panel->position().Height(), side.bottom - y);
    panel->MoveTo({side.left, y, side.right, y + h}, this);
    y += h;
  }
  // The trades panel and the chart share the rest of the column, and chart_shown_ decides which
  // one is visible.
  const host::Rect rest{side.left, y, side.right, side.bottom};
  ticks_->MoveTo(rest, this);
  chart_->MoveTo(rest, this);
  ticks_->Show(!chart_shown_, this);
  chart_->Show(chart_shown_, this);
  return true;
}

void CStockAnalisysPageView::RequestData() {
  if (!has_security_) return;
  // For example, buy-sell mode with need_buy_sell_ false sends kAnalysis3. Volume-ratio mode with
  // need_buy_sell_ true sends kAnalysis2.
  protocol::RequestType type = rt::kAnalysis1;
  if (need_buy_sell_) {
    type = rt::kAnalysis2;
  } else if (mode_ == kAnalysisModeBuySell) {
    type = rt::kAnalysis3;
  }
  // This records whether the request asked for the forces, and it is set when the request is sent,
  // not when its reply arrives.
  have_buy_sell_ = type != rt::kAnalysis1;
  SendCodeRequest(type, security_.code);
}

std::span<const ReplyRule> CStockAnalisysPageView::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Type(rt::kAnalysis1),
      ReplyRule::Type(rt::kAnalysis2),
      ReplyRule::Type(rt::kAnalysis3),
      ReplyRule::Type(rt::kTickDetail),
      ReplyRule::Group(protocol::GroupOf(rt::kQuoteUpdate)),
  };
  return kRules;
}

host::LResult CStockAnalisysPageView::OnClxNotify(host::WParam flag,
                                                  const kernel::ClxNotification& n) {
  // The reply is checked against the current request sequence before the base class dispatches it,
  // so a stale kAnalysis2 reply leaves need_buy_sell_ set.
  const std::optional<PageReply> reply = AcceptReply(n, ReplyRules(), CurrentRequestSequence());
  const host::LResult result = CBasePageView::OnClxNotify(flag, n);
  // The forces are in: later requests load the page again.
  if (reply && reply->type() == rt::kAnalysis2) need_buy_sell_ = false;
  return result;
}

void CStockAnalisysPageView::ToggleChart() {
  if (!chart_) return;
  chart_shown_ = !chart_shown_;
  ticks_->Show(!chart_shown_, this);
  chart_->Show(chart_shown_, this);
  if (chart_shown_) {
    // Tick detail is asked for only the first time the chart is shown for a security;
    // SwitchSecurity clears ticks_requested_.
    if (!ticks_requested_) {
      ticks_requested_ = true;
      SendCodeRequest(rt::kTickDetail, security_.code);
    }
  } else {
    // Hiding the chart sends the page's own request again.
    RequestData();
  }
}

void CStockAnalisysPageView::CycleMode(int direction) {
  if (!analysis_) return;
  static constexpr char kModes[] = {kAnalysisModePlain, kAnalysisModeBuySell,
                                    kAnalysisModeVolumeRatio};
  // i is the mode's offset from '0'. Adding 2 mod 3 steps back, so Home from '0' gives index 2,
  // the volume-ratio mode.
  int i = mode_ - kAnalysisModePlain;
  i = (i + (direction > 0 ? 1 : 2)) % 3;
  mode_ = kModes[i];
  // The descriptor carries the mode on: a code typed on this page opens the next one in it.
  PageDescriptor d = descriptor();
  // Only the low byte is replaced, with 0x30 + i. StockAnalysisModeOf maps that byte back to the
  // same mode.
  d.param = (d.param & ~0xFF) | (0x30 + i);
  SetDescriptor(d);
  analysis_->SetMode(mode_, this);
  ApplyGrid();
  // The forces are asked for only on entering the buy-sell mode when the last request did not
  // carry them; need_buy_sell_ makes RequestData send kAnalysis2.
  if (mode_ == kAnalysisModeBuySell && !have_buy_sell_) {
    need_buy_sell_ = true;
    RequestData();
  }
}

void CStockAnalisysPageView::SwitchSecurity(const protocol::CodeRecord& record) {
  const PageFrame* frame = Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  // Without the composite or a code table, nothing changes, not even security_.
  if (!analysis_ || !codes) return;
  security_ = record;
  PageDescriptor d = descriptor();
  d.code = record.code;
  SetDescriptor(d);
  const protocol::SecurityType type = record.code.type;
  analysis_->SetSecurity(record, TrendTimeAxis::StockAxis(*codes, type), codes->PriceDivisor(type),
                         protocol::PriceDecimals(record.code), this);
  const std::span<const protocol::CodeRecord> entry(&security_, 1);
  name_->SetEntries(entry, this);
  quote_->SetEntries(entry, this);
  ticks_->SetEntries(entry, this);
  readout_->SetEntries(entry, this);
  // The levels of the previous security go with it.
  chart_->FeedTicks(TickIntake::kFull, {}, this);
  // The chart is hidden, tick detail can be asked for again, and both force flags are cleared, so
  // the next mode change decides afresh.
  chart_shown_ = false;
  ticks_->Show(true, this);
  chart_->Show(false, this);
  ticks_requested_ = false;
  have_buy_sell_ = false;
  need_buy_sell_ = false;
  Invalidate();
  RequestData();
}

int CStockAnalisysPageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  // The base class sees each key first, and any nonzero result ends handling here.
  if (const int taken = CBasePageView::OnPageKey(vk, repeat, flags)) return taken;
  if (!analysis_) return 0;
  switch (vk) {
    case kTab:
      ToggleChart();
      return 1;
    case kPageUp:
    case kPageDown: {
      PageFrame* frame = Frame();
      if (!frame) return 0;
      const std::optional<protocol::CodeRecord> r =
          vk == kPageUp ? frame->PrevSecurity(security_) : frame->NextSecurity(security_);
      // An empty result or the same code leaves the page as it is, but the key still counts as
      // taken.
      if (r && !(r->code == security_.code)) SwitchSecurity(*r);
      return 1;
    }
    case kEnd:
      CycleMode(1);
      return 1;
    case kHome:
      CycleMode(-1);
      return 1;
    default:
      return 0;
  }
}

void CStockAnalisysPageView::OnLButtonDblClk(unsigned flags, host::Point p) {
  // A double tap on the side pane's lower part toggles it as Tab does.
  if (analysis_ && IsActive() && SideRect().Contains(p)) {
    ToggleChart();
    return;
  }
  CBasePageView::OnLButtonDblClk(flags, p);
}

void CStockAnalisysPageView::DescribePage(JsonWriter& out) const {
  // The mode is written as a one-character string.
  out.Key("mode").String(std::string(1, mode_));
  out.Key("chart_shown").Bool(chart_shown_);
  out.Key("ticks_requested").Bool(ticks_requested_);
  out.Key("have_buy_sell").Bool(have_buy_sell_);
  out.Key("need_buy_sell").Bool(need_buy_sell_);
}

}  // namespace yilan::pages

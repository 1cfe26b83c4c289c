/*
 * Builds two quote pages around one index and lays out their children on a grid. CDaPanADMPageView
 * shows a breadth trend (price, volume and indicator panes) beside a title over an index quote
 * panel, and CLeadPageView shows an index trend under a title, a lead value panel and a range
 * panel. InitialUpdate resolves the page's security from the frame's code table, creates the
 * trend, moves its panes and readout onto the page, sets the grid and sends the first request.
 * LayoutPage then maps grid cells to the children. When no table or security is found, trend_
 * stays null and later methods do nothing.
 */
#include "pages/quotes/breadth_pages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "host/surface.h"
#include "pages/framework/draw_title.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/draw_breadth_trend.h"
#include "pages/quotes/draw_index_trend.h"
#include "pages/quotes/index_quote_panel.h"
#include "pages/quotes/index_range_panel.h"
#include "pages/quotes/lead_value_panel.h"
#include "protocol/code_table.h"
#include "protocol/index_kind.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace rt = protocol::request_type;

namespace {

// Font and colour numbers passed to the frame. FontOf and ColorOf fall back when the frame yields
// nothing.
constexpr int kTitleFont = 7;
constexpr int kTitleColor = 9;
constexpr int kLeadTitleColor = 20;

// Null when the page has no frame, the frame has no code table, or the table reports no contents;
// callers then leave the page empty.
const protocol::CodeTable* CodesOf(const CBasePageView& page) {
  const PageFrame* frame = page.Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  return codes && codes->HasTable() ? codes : nullptr;
}

// With no frame, or a colour reported as kNoDisplayColor, the result is white.
host::ColorRef ColorOf(const CBasePageView& page, int number) {
  const PageFrame* frame = page.Frame();
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

// With no frame, or a null font, the system font is used.
host::Font FontOf(const CBasePageView& page, int number) {
  const PageFrame* frame = page.Frame();
  host::Font f = frame ? frame->GetFont(number) : host::Font();
  return f.IsNull() ? host::Font::System() : f;
}

// A code counts as set when any character is neither NUL nor blank, so an all-blank code falls
// back to the kind's index.
bool HasCode(const protocol::SecurityCode& code) {
  for (char c : code.chars)
    if (c != '\0' && c != ' ') return true;
  return false;
}

// The page's index: the descriptor's code when it names one the table knows, else the index of
// the page's kind.
const protocol::CodeRecord* PageSecurity(const protocol::CodeTable& codes,
                                         const PageDescriptor& d) {
  // A code the table does not know also falls through to the kind's index, which may itself be
  // null.
  if (HasCode(d.code)) {
    if (const protocol::CodeRecord* r = codes.RecordOf(d.code)) return r;
  }
  return protocol::IndexRecordOf(codes, d.kind);
}

// The market's composite index and its A and B share indices, for the index quote panel.
std::vector<protocol::CodeRecord> PanelIndices(const protocol::CodeTable& codes,
                                               protocol::SecurityType type) {
  // The main index comes first, then the A and B share indices found by name under the market; a
  // name with no record is left out, so the list may hold fewer than three.
  std::vector<protocol::CodeRecord> indices;
  const protocol::SecurityType market = protocol::MarketOf(type);
  if (const protocol::CodeRecord* r = codes.MainIndexRecord(market)) indices.push_back(*r);
  const bool shanghai = market == protocol::kMarketShanghai;
  for (const char* name :
       {shanghai ? "上证Ａ股" : "成份Ａ股", shanghai ? "上证Ｂ股" : "成份Ｂ股"}) {
    const int i = codes.FindSecurity(base::Utf8ToGbk(name),
                                     static_cast<protocol::SecurityType>(market | 0x0F),
                                     protocol::FindMode::ByName);
    if (const protocol::CodeRecord* r = codes.Record(i)) indices.push_back(*r);
  }
  return indices;
}

// The first `bytes` bytes of a record's name, short of its trailing blanks and NULs.
std::string NameHead(const protocol::CodeRecord& r, size_t bytes) {
  // Copies at most `bytes` bytes, then strips trailing NULs and blanks; with 8 bytes, "ABC" padded
  // with blanks becomes "ABC".
  std::string name(r.name.data(), std::min(bytes, r.name.size()));
  while (!name.empty() && (name.back() == '\0' || name.back() == ' ')) name.pop_back();
  return name;
}

}  // namespace

std::unique_ptr<CBasePageView> CreateDaPanADMPage() {
  return std::make_unique<CDaPanADMPageView>();
}
std::unique_ptr<CBasePageView> CreateLeadPage() {
  return std::make_unique<CLeadPageView>();
}

// --- CDaPanADMPageView

void CDaPanADMPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  // The page needs both a breadth indicator for its kind and a security; either missing leaves it
  // empty.
  const std::optional<BreadthIndicator> indicator = BreadthIndicatorOfKind(descriptor().kind);
  const protocol::CodeTable* codes = CodesOf(*this);
  const protocol::CodeRecord* found = codes ? PageSecurity(*codes, descriptor()) : nullptr;
  if (!found || !indicator) return;  // nothing to show: the page stays empty
  security_ = *found;
  const protocol::SecurityType type = security_.code.type;
  auto trend = std::make_unique<CDrawBreadthTrend>(
      host::Rect{}, security_, *indicator, TrendTimeAxis::StockAxis(*codes, type),
      codes->PriceDivisor(type), protocol::PriceDecimals(security_.code));
  // The panes and readout are moved out of the trend and added as the page's own children; the
  // readout is held back and added only after the index panel.
  Add(trend->TakePricePane());
  Add(trend->TakeVolumePane());
  Add(trend->TakeIndicatorPane());
  std::unique_ptr<ReadoutTable> readout = trend->TakeReadout();
  trend_ = Add(std::move(trend));

  const host::Font font = FontOf(*this, kTitleFont);
  const host::TextMetrics m = font.Metrics();
  // Title row height is the font's height plus its external leading plus 2 pixels, e.g. 16 + 0 + 2
  // = 18.
  title_height_ = m.height + m.external_leading + 2;
  title_ = Add(std::make_unique<CDrawTitle>(
      host::Rect{}, NameHead(security_, 8), font, ColorOf(*this, kTitleColor),
      host::DT_CENTER | host::DT_VCENTER | host::DT_SINGLELINE));

  panel_ = Add(std::make_unique<IndexQuotePanel>());
  panel_->SetupPanel(this);
  panel_->SetEntries(PanelIndices(*codes, type), this);
  panel_->set_subscription(1);
  ReadoutTable* shown = Add(std::move(readout));
  shown->SetupPanel(this, ReadoutKind::kIndexTrend);
  shown->SetEntries(std::span(&security_, 1), this);
  // Gives the trend a non-empty placeholder rectangle until LayoutPage places it.
  trend_->MoveTo({0, 0, 1, 1}, this);

  // The side column is as wide as the panel but never narrower than 120 pixels.
  const int panel_width = std::max(panel_->position().Width(), 120);
  const GridSpec columns[] = {{kGridStretch, 0, 0}, {0, panel_width, 0}};
  const GridSpec rows[] = {
      {kGridStretch, 0, 0}, {kGridPercent | 24, 0, 0}, {kGridPercent | 28, 0, 0}};
  const GridCell cells[] = {
      {0, 1, 0, 0, 1, 1}, {0, 1, 1, 0, 1, 3}, {0, 1, 0, 1, 1, 1}, {0, 1, 0, 2, 1, 1}};
  SetGrid(2, 3, columns, rows, cells);
  RequestData();
}

bool CDaPanADMPageView::LayoutPage() {
  if (!trend_) return true;
  // The three rows of column 0 are joined into one column for the trend; the side cell (1, 0)
  // holds the title and panel.
  const host::Rect top = GetCellRect(0, 0);
  const host::Rect middle = GetCellRect(0, 1);
  const host::Rect bottom = GetCellRect(0, 2);
  const host::Rect column{top.left, top.top, top.right, bottom.bottom};
  // An empty column returns false before the shares below would divide by zero.
  if (column.Height() < 1) return false;
  const float height = static_cast<float>(column.Height());
  // Each share is a row's fraction of the column, e.g. 120 and 140 of 500 give 0.24 and 0.28.
  trend_->SetShares(static_cast<float>(middle.Height()) / height,
                    static_cast<float>(bottom.Height()) / height, this);
  trend_->MoveTo(column, this);
  const host::Rect side = GetCellRect(1, 0);
  title_->MoveTo({side.left, side.top, side.right, side.top + title_height_}, this);
  panel_->MoveTo({side.left, side.top + title_height_, side.right, side.bottom}, this);
  return true;
}

void CDaPanADMPageView::RequestData() {
  if (!trend_) return;
  // The request type comes from the trend, so it follows the indicator chosen in InitialUpdate.
  SendCodeRequest(trend_->request_type(), security_.code);
}

std::span<const ReplyRule> CDaPanADMPageView::ReplyRules() const {
  // Accepts the three breadth replies and quote pushes.
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Type(rt::kBreadthLongShort), ReplyRule::Type(rt::kBreadthAdl),
      ReplyRule::Type(rt::kBreadthBuySellForce), ReplyRule::Type(rt::kQuoteUpdate)};
  return kRules;
}

void CDaPanADMPageView::DescribePage(JsonWriter& out) const {
  out.Key("security").String(security_.code.Text());
  out.Key("market").Int(security_.code.type);
}

// --- CLeadPageView

void CLeadPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  const protocol::CodeTable* codes = CodesOf(*this);
  const protocol::CodeRecord* found = codes ? PageSecurity(*codes, descriptor()) : nullptr;
  if (!found) return;
  security_ = *found;
  const protocol::SecurityType type = security_.code.type;
  auto trend = std::make_unique<CDrawIndexTrend>(
      host::Rect{}, security_, 5.0f / 12.0f, TrendTimeAxis::IndexAxis(codes->ValidMarket(type)),
      codes->PriceDivisor(type), protocol::PriceDecimals(security_.code));
  Add(trend->TakePricePane());
  Add(trend->TakeVolumePane());
  std::unique_ptr<ReadoutTable> readout = trend->TakeReadout();
  trend_ = Add(std::move(trend));

  // Two characters of the index's name, as wide as they are, right-aligned against the panel.
  const host::Font font = FontOf(*this, kTitleFont);
  const std::string name = NameHead(security_, 4);
  // The title's measured width plus the value panel's width makes the first grid column.
  title_width_ = font.TextExtent(name).cx;
  title_ =
      Add(std::make_unique<CDrawTitle>(host::Rect{}, name, font, ColorOf(*this, kLeadTitleColor),
                                       host::DT_RIGHT | host::DT_VCENTER | host::DT_SINGLELINE));
  value_ = Add(std::make_unique<LeadValuePanel>());
  value_->SetupPanel(this);
  value_->SetEntries(std::span(&security_, 1), this);
  range_ = Add(std::make_unique<IndexRangePanel>());
  range_->SetupPanel(this);
  range_->SetEntries(std::span(&security_, 1), this);
  ReadoutTable* shown = Add(std::move(readout));
  shown->SetupPanel(this, ReadoutKind::kIndexTrend);
  shown->SetEntries(std::span(&security_, 1), this);
  trend_->MoveTo({0, 0, 1, 1}, this);

  // The top row is as tall as the taller of the value and range panels.
  const int top_height = std::max(value_->position().Height(), range_->position().Height());
  const GridSpec columns[] = {{0, title_width_ + value_->position().Width(), 0},
                              {kGridStretch, 0, 0}};
  const GridSpec rows[] = {{0, top_height, 0}, {kGridPercent | 60, 0, 0}, {kGridStretch, 0, 0}};
  const GridCell cells[] = {
      {0, 1, 0, 0, 1, 1}, {0, 1, 1, 0, 1, 1}, {0, 1, 0, 1, 2, 1}, {0, 1, 0, 2, 2, 1}};
  SetGrid(2, 3, columns, rows, cells);
  RequestData();
  // Records whether the timer started, so OnDestroy kills only a timer that exists.
  timer_started_ = SetTimer(kLeadRefreshTimer, kLeadRefreshMs);
}

bool CLeadPageView::LayoutPage() {
  if (!trend_) return true;
  // Rows 1 and 2 of column 0 are joined into the chart's rectangle.
  const host::Rect upper = GetCellRect(0, 1);
  const host::Rect lower = GetCellRect(0, 2);
  const host::Rect chart{upper.left, upper.top, upper.right, lower.bottom};
  if (chart.Height() < 1) return false;
  // The volume pane's share is the lower row's fraction, e.g. 160 of 400 gives 0.4.
  trend_->SetVolumeShare(static_cast<float>(lower.Height()) / chart.Height(), this);
  trend_->MoveTo(chart, this);
  const host::Rect left = GetCellRect(0, 0);
  const host::Rect& v = value_->position();
  // The title fills its measured width at the left; the value panel and range panel keep their own
  // sizes at their cells' top-left corners.
  title_->MoveTo({left.left, left.top, left.left + title_width_, left.bottom}, this);
  value_->MoveTo({left.left + title_width_, left.top, left.left + title_width_ + v.Width(),
                  left.top + v.Height()},
                 this);
  const host::Rect right = GetCellRect(1, 0);
  const host::Rect& g = range_->position();
  range_->MoveTo({right.left, right.top, right.left + g.Width(), right.top + g.Height()}, this);
  return true;
}

void CLeadPageView::RequestData() {
  if (!trend_) return;
  SendCodeRequest(rt::kLeadIndicator, security_.code);
}

// Only lead-indicator replies and quote pushes are accepted.
std::span<const ReplyRule> CLeadPageView::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {ReplyRule::Type(rt::kLeadIndicator),
                                         ReplyRule::Type(rt::kQuoteUpdate)};
  return kRules;
}

host::LResult CLeadPageView::OnClxNotify(host::WParam flag, const kernel::ClxNotification& n) {
  // Only a reply matching the rules and the current request sequence counts; a quote push marks
  // the market as moving, and every notification still goes to the base class.
  if (const auto reply = AcceptReply(n, ReplyRules(), CurrentRequestSequence())) {
    if (reply->type() == rt::kQuoteUpdate) push_seen_ = true;
  }
  return CBasePageView::OnClxNotify(flag, n);
}

void CLeadPageView::OnTimer(unsigned id) {
  if (id != kLeadRefreshTimer) {
    CBasePageView::OnTimer(id);
    return;
  }
  // The second line and the breadth bars come only with the full reply: ask again once a
  // minute, and only while the market moves.
  if (!push_seen_) return;
  // Cleared before asking again, so the next tick requests only if a new push arrives in between.
  push_seen_ = false;
  RequestData();
}

void CLeadPageView::OnDestroy() {
  // The timer is killed only if SetTimer succeeded, and the flag is cleared so a second call does
  // nothing.
  if (timer_started_) KillTimer(kLeadRefreshTimer);
  timer_started_ = false;
  CBasePageView::OnDestroy();
}

void CLeadPageView::DescribePage(JsonWriter& out) const {
  out.Key("security").String(security_.code.Text());
  out.Key("market").Int(security_.code.type);
  // The live point's second line and breadth bar, which the index trend does not describe.
  const int last = trend_ ? trend_->count() - 1 : -1;
  const bool lead = last >= 0 && !trend_->second_line().empty();
  out.Key("second_last").Int(lead ? trend_->second_line()[static_cast<size_t>(last)] : 0);
  out.Key("bar_last").Int(lead ? trend_->bars()[static_cast<size_t>(last)] : 0);
  out.Key("push_seen").Bool(push_seen_);
  out.Key("refresh_timer").Bool(timer_started_);
}

}  // namespace yilan::pages

/*
 * Shows the period report page: a table of one security's K-line bars for one period, paged screen
 * by screen and kept current from quote pushes. InitialUpdate looks up the security, sets up the
 * table and its model, then sends the opening K-line request. request_state_ picks the opening,
 * plain or continuing request type. CPeriodReportTable owns the PeriodReportModel. Its first
 * K-line reply replaces the bars unless bars were handed in through SetBars, and quote update
 * replies go through ApplyUpdate. Only the changed row is redrawn, or the table moves to the next
 * screen when the new bar starts it.
 */
#include "pages/quotes/period_report_page_view.h"

#include <algorithm>

#include "host/virtual_keys.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "protocol/code_table.h"
#include "protocol/kline_packets.h"
#include "protocol/quote_records.h"
#include "protocol/request_type.h"

namespace yilan::pages {
namespace {

// Header, top border, group band and header band.
constexpr uint16_t kPeriodTableFlags = 0x4430;
constexpr int kCellFont = 18;
constexpr int kBorderColor = 21;
constexpr int kSeparatorColor = 22;
constexpr int kCaptionColor = 56;
constexpr int kTitleColor = 9;
constexpr int kTitleFont = 7;

struct ColumnDef {
  const char* caption;  // GBK
  uint16_t flags;
  uint16_t format;
  int color;
};

// The column order follows the model's Cell columns 0 to 8.
constexpr ColumnDef kColumns[kPeriodReportColumns] = {
    {"\xCA\xB1\xBC\xE4", 0x8300, 1, 7},               // 时间
    {"\xD5\xC7\xB5\xF8", 0x860A, 2, kColorByMarker},  // 涨跌
    {"\xBF\xAA\xC5\xCC", 0x060A, 2, kColorByMarker},  // 开盘
    {"\xD7\xEE\xB8\xDF", 0x060A, 2, kColorByMarker},  // 最高
    {"\xD7\xEE\xB5\xCD", 0x060A, 2, kColorByMarker},  // 最低
    {"\xCA\xD5\xC5\xCC", 0x060A, 2, kColorByMarker},  // 收盘
    {"\xB3\xC9\xBD\xBB\xC1\xBF", 0x060A, 2, 2},       // 成交量
    {"5\xBC\xDB", 0x060A, 2, 2},                      // 5价
    {"5\xC1\xBF", 0x060A, 2, 2},                      // 5量
};

// Falls back to white when there is no page or frame, or the colour is undefined.
host::ColorRef ColorOf(CBasePageView* page, int number) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

// The request types of a period: opening, plain, continuing.
struct PeriodTypes {
  protocol::RequestType opening, plain, continuing;
};

// Daily bars use their named request types. Other periods OR 3, 1 and 2 into a base per period,
// and codes outside 1..7 share one base.
PeriodTypes TypesOf(int period) {
  if (period == 5) {
    return {protocol::request_type::kDailyKLineFirst, protocol::request_type::kDailyKLineNext1,
            protocol::request_type::kDailyKLineNext2};
  }
  static constexpr protocol::RequestType kBases[] = {0x0930, 0x0940, 0x0950, 0x0960,
                                                     0x0900, 0x0980, 0x0990};
  const protocol::RequestType base = period >= 1 && period <= 7 ? kBases[period - 1] : 0x0900;
  return {static_cast<protocol::RequestType>(base | 3),
          static_cast<protocol::RequestType>(base | 1),
          static_cast<protocol::RequestType>(base | 2)};
}

}  // namespace

// --- the table

CPeriodReportTable::CPeriodReportTable(const host::Rect& rect) : CDrawTable(rect) {}

bool CPeriodReportTable::SetupPeriodReport(CBasePageView* page) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::Font font = frame ? frame->GetFont(kCellFont) : host::Font();
  const TablePen border{kPenInsideFrame, 1, 1, ColorOf(page, kBorderColor)};
  std::vector<TableSpec> columns;
  for (const ColumnDef& c : kColumns) {
    TableSpec s;
    s.flags = c.flags;
    s.caption = c.caption;
    s.caption_color = ColorOf(page, kCaptionColor);
    s.color_id = c.color;
    s.format = c.format;
    s.separator = TablePen{kPenDot, 1, 1, ColorOf(page, kSeparatorColor)};
    columns.push_back(std::move(s));
  }
  // One row spec is repeated, so the number of rows comes from the table height.
  TableSpec row;  // as many rows as fit
  row.caption_color = ColorOf(page, kCaptionColor);
  return Setup(kPeriodTableFlags, kPeriodReportColumns, 0, 1, font, border, columns,
               std::span<const TableSpec>(&row, 1), page);
}

void CPeriodReportTable::SetSecurity(protocol::SecurityType type, bool take_replies) {
  type_ = type;
  take_replies_ = take_replies;
}

void CPeriodReportTable::FillRow(int row, CBasePageView* page) {
  const int bar = first_bar_ + row;
  for (int c = 0; c < kPeriodReportColumns; ++c) {
    // Rows past the last bar are blanked so a short last screen keeps no stale text.
    SetCellText(c, row, bar < model_.size() ? model_.Cell(c, bar).text : std::string(), nullptr);
  }
  if (page) page->InvalidateObject(this);
}

void CPeriodReportTable::ShowFrom(int bar, CBasePageView* page) {
  // first_bar_ is clamped to a valid bar index, or to 0 when there are no bars.
  first_bar_ = std::clamp(bar, 0, std::max(0, model_.size() - 1));
  const int rows = rows_per_screen();
  for (int r = 0; r < rows; ++r) FillRow(r, nullptr);
  // 23 bars shown from 20 with 10 rows fill 3 rows.
  set_filled_rows(std::clamp(model_.size() - first_bar_, 0, rows));
  if (page) {
    set_last_drawn(position());
    page->InvalidateObject(this);
  }
}

void CPeriodReportTable::ShowLastScreen(CBasePageView* page) {
  const int rows = std::max(1, rows_per_screen());
  // Starts at the last multiple of rows that still holds a bar: 23 bars at 10 rows start at 20.
  ShowFrom(model_.size() > 0 ? rows * ((model_.size() - 1) / rows) : 0, page);
}

bool CPeriodReportTable::MoveTo(const host::Rect& rect, CBasePageView* page) {
  const bool moved = CDrawTable::MoveTo(rect, page);
  // The number of rows follows the height: the screen is laid out again.
  ShowFrom(first_bar_, page);
  return moved;
}

void CPeriodReportTable::OnReply(const PageReply& reply, CBasePageView* page) {
  if (reply.group() == protocol::kKLineGroup) {
    // False once history came from SetBars or a reply was already taken; later K-line replies are
    // then dropped.
    if (!take_replies_) return;
    const auto kline = protocol::ParseKLineReply(reply.payload, protocol::IsIndex(type_));
    if (!kline || kline->bars.empty()) return;
    // One history per page; the bars of pushes that came first give way to it.
    take_replies_ = false;
    model_.SetBars(kline->bars);
    ShowLastScreen(page);
    return;
  }
  if (reply.group() != protocol::GroupOf(protocol::request_type::kQuoteUpdate)) return;
  PageFrame* frame = page ? page->Frame() : nullptr;
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  if (codes == nullptr) return;
  const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(reply.payload);
  int changed = -1;
  // Every update is applied in order, and only the last changed index decides the redraw.
  for (size_t i = 0; i < updates.size(); ++i) {
    const int bar = model_.ApplyUpdate(updates[i], *codes, type_);
    if (bar >= 0) changed = bar;
  }
  if (changed < 0) return;
  const int rows = std::max(1, rows_per_screen());
  // The changed bar is the one just past the last row on display.
  if (changed == first_bar_ + rows) {
    // The new bar begins the screen after the one on display.
    ShowFrom(changed, page);
    return;
  }
  // A changed bar off screen is stored but drawn only when the view reaches it.
  if (changed >= first_bar_ && changed < first_bar_ + rows) {
    FillRow(changed - first_bar_, nullptr);
    set_filled_rows(std::clamp(model_.size() - first_bar_, 0, rows));
    if (page) {
      set_last_drawn(position());
      page->InvalidateObject(this);
    }
  }
}

void CPeriodReportTable::DescribeMore(JsonWriter& out) const {
  out.Key("period").Int(model_.period());
  out.Key("bars").Int(model_.size());
  out.Key("first_bar").Int(first_bar_);
  if (model_.size() > 0) {
    const protocol::KLineBar& b = model_.bars().back();
    out.Key("last_bar").BeginArray();
    for (int32_t v : {b.date, b.open, b.high, b.low, b.close, b.volume}) out.Int(v);
    out.EndArray();
  }
}

// --- the page

CStockHQReportPageView::CStockHQReportPageView() = default;
CStockHQReportPageView::~CStockHQReportPageView() = default;

std::unique_ptr<CBasePageView> CreatePeriodReportPage() {
  return std::make_unique<CStockHQReportPageView>();
}

void CStockHQReportPageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  PageFrame* frame = Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  const protocol::CodeRecord* record = codes ? codes->RecordOf(descriptor().code) : nullptr;
  // The table starts with the whole client area, and LayoutPage moves it later.
  table_ = Add(std::make_unique<CPeriodReportTable>(ClientRect()));
  table_->SetupPeriodReport(this);
  // The low byte of param is the period code.
  const int period = descriptor().param & 0xFF;
  int32_t divisor = 1000;
  if (record != nullptr) {
    has_security_ = true;
    record_ = *record;
    divisor = codes->PriceDivisor(record->code.type);
    const std::string name(record->name.begin(), record->name.end());
    if (frame) {
      SetTitle(name + "  " + PeriodReportTitle(period), frame->GetColor(kTitleColor),
               frame->GetFont(kTitleFont));
    }
  }
  // Without a record the model keeps divisor 1000 and 2 decimals.
  table_->model().Reset(period, divisor, has_security_ ? protocol::PriceDecimals(record_.code) : 2);
  // K-line replies are taken only when no bars were handed over before setup.
  table_->SetSecurity(record_.code.type, !bars_handed_);
  if (bars_handed_) table_->model().SetBars(handed_);
  table_->ShowLastScreen(this);
  // State 1 makes the next RequestData send the opening type.
  request_state_ = 1;
  request_out_ = false;
  RequestData();
}

void CStockHQReportPageView::SetBars(std::span<const protocol::KLineBar> bars) {
  // Bars are copied so that InitialUpdate can load them when SetBars comes first. Once the table
  // exists, they load at once and K-line replies stop.
  handed_.assign(bars.begin(), bars.end());
  bars_handed_ = true;
  if (table_ != nullptr) {
    table_->SetSecurity(record_.code.type, false);
    table_->model().SetBars(handed_);
    table_->ShowLastScreen(this);
  }
}

bool CStockHQReportPageView::LayoutPage() {
  // There is nothing to lay out without a table or when the page grid has columns.
  if (!table_ || grid().columns() > 0) return true;
  const host::Rect client = ClientRect();
  if (client.IsEmpty()) return true;
  return table_->MoveTo(client, this);
}

void CStockHQReportPageView::RequestData() {
  // Nothing is sent without a security, while a request is out, or in state 3.
  if (!has_security_ || request_out_ || request_state_ == 3) return;
  const PeriodTypes types = TypesOf(descriptor().param & 0xFF);
  protocol::RequestType type = types.continuing;
  // State 1 sends the opening type and state 4 the plain type, and both move to state 2. State 2
  // sends the continuing type.
  if (request_state_ == 1) {
    type = types.opening;
    request_state_ = 2;
  } else if (request_state_ == 4) {
    type = types.plain;
    request_state_ = 2;
  }
  // Two reserved bytes where the K-line page puts its count.
  SendRequest(protocol::BuildKLineRequest({type, NextRequestSequence(), 0, record_.code}));
  request_out_ = true;
}

std::span<const ReplyRule> CStockHQReportPageView::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Group(protocol::kKLineGroup),
      ReplyRule::Group(protocol::GroupOf(protocol::request_type::kQuoteUpdate)),
  };
  return kRules;
}

int CStockHQReportPageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  if (const int handled = CBasePageView::OnPageKey(vk, repeat, flags)) return handled;
  if (!table_) return 0;
  const int bars = table_->model().size();
  const int rows = std::max(1, table_->rows_per_screen());
  // The same formula as ShowLastScreen gives the start of the last screen.
  const int last_screen = bars > 0 ? rows * ((bars - 1) / rows) : 0;
  const int first = table_->first_bar();
  switch (vk) {
    case host::VK_PRIOR:
      // Page Up from the first screen wraps to the last, and Page Down past the end wraps to the
      // first.
      table_->ShowFrom(first - rows < 0 ? last_screen : first - rows, this);
      return 1;
    case host::VK_NEXT:
      table_->ShowFrom(first + rows >= bars ? 0 : first + rows, this);
      return 1;
    case host::VK_END:
      table_->ShowFrom(last_screen, this);
      return 1;
    case host::VK_HOME:
      table_->ShowFrom(0, this);
      return 1;
    case host::VK_UP:
      table_->ShowFrom(std::max(0, first - 1), this);
      return 1;
    case host::VK_DOWN:
      // Down stops at the last bar; with no bars it stays at 0.
      table_->ShowFrom(std::min(first + 1, std::max(0, bars - 1)), this);
      return 1;
    default:
      return 0;
  }
}

}  // namespace yilan::pages

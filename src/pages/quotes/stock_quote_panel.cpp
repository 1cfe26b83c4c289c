/*
 * Shows the single-stock quote panel as one value column in two groups of 14 rows. SetEntries
 * drops any previous state and resolves the security. OnReply turns an analysis reply, a first
 * K-line reply, or a quote update at the panel's subscription position into a StockQuoteState, and
 * Fill turns that state into cell texts. The first Fill after SetEntries repaints the whole panel;
 * later fills invalidate only the cells whose text changed. Replies that arrive before a security
 * is set are dropped.
 */
#include "pages/quotes/stock_quote_panel.h"

#include "base/gbk_codec.h"
#include "pages/quotes/panel_common.h"
#include "protocol/panel_replies.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

constexpr uint16_t kPanelFlags = 0x9F00;
constexpr int kCellFont = 3;

}  // namespace

StockQuotePanel::StockQuotePanel(const host::Rect& rect) : CDrawTable(rect) {}

bool StockQuotePanel::SetupPanel(CBasePageView* page) {
  using panel::RowDef;
  // Captions are written in UTF-8 here and stored as GBK.
  auto g = [](const char* utf8) { return base::Utf8ToGbk(utf8); };
  constexpr int m = kColorByMarker;
  // Order matters: the first 14 rows form the left group and the last 14 the right group, and Fill
  // writes cells by this row index.
  const std::vector<RowDef> rows = {
      {g("委比"), 0x8A00, m, true},
      {g("卖三"), 0x4A00, m},
      {g("卖二"), 0x4A00, m},
      {g("卖一"), 0x4A00, m, true},
      {g("买入"), 0x4A00, m, true},
      {g("买一"), 0x4A00, m},
      {g("买二"), 0x4A00, m},
      {g("买三"), 0x4A00, m, true},
      {g("成交"), 0x4A00, m},
      {g("涨跌"), 0x6A00, m},
      {g("幅度"), 0x8A00, m},
      {g("总手"), 0x0A00, 1},
      {g("现手"), 0x0A00, 2, true},
      {g("外盘"), 0x0A00, 49, true},
      // the right group continues the left group's lines
      {"", 0x0A00, m, true},
      {"", 0x0A00, 2},
      {"", 0x0A00, 2},
      {"", 0x0A00, 2, true},
      {g("卖出"), 0x4A00, m, true},
      {"", 0x0A00, 2},
      {"", 0x0A00, 2},
      {"", 0x0A00, 2, true},
      {g("均价"), 0x4A00, m},
      {g("开盘"), 0x4A00, m},
      {g("最高"), 0x4A00, m},
      {g("最低"), 0x4A00, m},
      {g("量比"), 0x4A00, 2, true},
      {g("内盘"), 0x0A00, 50, true},
  };
  const TableSpec column = panel::ValueColumn(page, "12345678");
  // The 14 and 2 match the two groups of 14 rows listed above.
  return Setup(kPanelFlags, 1, 14, 2, panel::Font(page, kCellFont), panel::Border(page),
               std::span<const TableSpec>(&column, 1), panel::RowSpecs(page, rows), page);
}

void StockQuotePanel::SetEntries(std::span<const protocol::CodeRecord> entries,
                                 CBasePageView* page) {
  CDrawTable::SetEntries(entries, page);
  // With the state and filled_ cleared, no text from the previous security can be compared
  // against, and the next Fill repaints everything.
  security_.reset();
  state_.reset();
  filled_ = false;
  if (!entries.empty()) security_ = panel::SecurityOf(page, entries.front());
  // Every row is shown, the empty ones as the dash.
  set_filled_rows(groups() * rows_per_group());
}

void StockQuotePanel::OnReply(const PageReply& reply, CBasePageView* page) {
  namespace rt = protocol::request_type;
  // Without a resolved security, every reply is ignored.
  if (!security_) return;
  const protocol::RequestType type = reply.type();
  StockQuoteState s;
  if (type == rt::kAnalysis1 || type == rt::kAnalysis3) {
    const auto a = protocol::AnalysisQuote::Parse(reply.payload);
    if (!a) return;
    s.quote = a->quote;
    s.minute = a->minute;
    s.outer = a->outer_volume;
    s.inner = a->inner_volume;
    std::array<int32_t, protocol::kHeadTickCount> volumes;
    for (size_t i = 0; i < volumes.size(); ++i) volumes[i] = a->ticks[i].volume;
    // Analysis replies give no last-trade figure directly, so it is derived from the volumes of
    // the head ticks.
    s.last_trade = LastTradeFromTicks(volumes);
  } else if (protocol::IsFirstKLineType(type)) {
    const auto k = protocol::KLineQuote::Parse(reply.payload);
    if (!k) return;
    s.quote = k->quote;
    // A minute count becomes a minute index. For example, 241 minutes gives minute 240, and 0
    // stays 0. K-line replies carry no outer or inner volume, so those keep the defaults of a
    // fresh state.
    s.minute = k->minutes > 0 ? k->minutes - 1 : 0;
    s.last_trade = LastTradeFromTicks(k->volumes);
  } else if (reply.group() == protocol::GroupOf(rt::kQuoteUpdate)) {
    const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(reply.payload);
    bool found = false;
    // The loop does not stop at the first match, so when several updates carry the subscription
    // position, the last one wins.
    for (size_t i = 0; i < updates.size(); ++i) {
      const protocol::QuoteUpdate u = updates[i];
      if (u.position != subscription()) continue;
      s.quote = u.quote;
      s.minute = u.minute;
      s.last_trade = u.last_volume;
      s.outer = u.outer_volume;
      s.inner = u.inner_volume;
      found = true;
    }
    if (!found) return;
  } else {
    return;
  }
  // The whole state is replaced. Fields that a reply does not carry are not kept from the previous
  // state.
  state_ = s;
  Fill(page);
}

void StockQuotePanel::Fill(CBasePageView* page) {
  const auto cells = StockPanelCells(*security_, *state_);
  // Only the cells whose text changed are repainted; the first fill paints the whole panel.
  const bool whole = !filled_;
  panel::ChangedCells changed;
  for (int row = 0; row < kStockPanelRows; ++row) {
    // After the first fill, a cell whose text is unchanged is skipped and neither redrawn nor
    // invalidated.
    if (!whole && CellText(0, row) == cells[row]) continue;
    // last_drawn is reset before each cell, so after SetCellText it holds only that cell's area,
    // which changed then collects.
    set_last_drawn({});
    // No page is passed here. The screen update comes from the Repaint or Invalidate below, once
    // for all changed cells.
    SetCellText(0, row, cells[row], nullptr);
    changed.Add(last_drawn());
  }
  filled_ = true;
  if (whole) {
    panel::Repaint(this, page);
    return;
  }
  // last_drawn goes back to the whole panel rect after its per-cell use.
  set_last_drawn(position());
  changed.Invalidate(page, position());
}

}  // namespace yilan::pages

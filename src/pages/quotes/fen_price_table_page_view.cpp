/*
 * Builds the price-level page. The table fills the client area, and the price-volume chart starts
 * hidden over the table's right part. The chart takes no replies of its own; only the table feeds
 * it. Tick detail is requested as soon as both are built. Layout moves the two together, and keys
 * the base page leaves unhandled scroll the table.
 */
#include "pages/quotes/fen_price_table_page_view.h"

#include "pages/framework/page_frame.h"
#include "pages/quotes/draw_price_volume.h"
#include "pages/quotes/fen_price_table.h"
#include "pages/quotes/stock_deal_table.h"
#include "pages/quotes/stock_deal_table_page_view.h"
#include "protocol/code_table.h"
#include "protocol/request_type.h"

namespace yilan::pages {

CFenPriceTablePageView::CFenPriceTablePageView() = default;
CFenPriceTablePageView::~CFenPriceTablePageView() = default;

std::unique_ptr<CBasePageView> CreateFenPricePage() {
  return std::make_unique<CFenPriceTablePageView>();
}

void CFenPriceTablePageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  SetSecurityTitle(*this, " \xB7\xD6\xBC\xDB\xB1\xED");  // 分价表
  table_ = Add(std::make_unique<CFenPriceTable>(ClientRect()));
  // The table is set up and given its security before the chart is made, since ChartRect depends
  // on the table's position.
  table_->SetupLevels(this);
  const PageFrame* frame = Frame();
  const protocol::CodeRecord* record = PageSecurity(*this);
  if (frame && record) table_->SetSecurity(MakeTickSecurity(*frame->Codes(), *record));
  auto chart = std::make_unique<CDrawPriceVolume>(table_->ChartRect(), Margins{40, 30, 30, 40});
  chart->add_flags(kPriceVolumeLevelPageStyle | kObjResizable | kObjMovable | kObjHandles);
  // The chart takes no replies itself, so each tick reaches it once, through
  // CFenPriceTable::TakeTicks.
  chart->set_takes_replies(false);
  // No page is passed, so hiding the chart here causes no repaint.
  chart->Show(false, nullptr);
  chart_ = Add(std::move(chart));
  table_->set_chart(chart_);
  RequestData();
}

bool CFenPriceTablePageView::LayoutPage() {
  // Layout is skipped when there is no table, when the page grid has columns, or when the client
  // rect is empty; positions then stay as they are.
  if (!table_ || grid().columns() > 0) return true;
  const host::Rect client = ClientRect();
  if (client.IsEmpty()) return true;
  table_->MoveTo(client, this);
  // The chart rect is read after the table has moved, so the chart follows the table's new size.
  if (chart_) chart_->MoveTo(table_->ChartRect(), this);
  return true;
}

void CFenPriceTablePageView::RequestData() {
  SendCodeRequest(protocol::request_type::kTickDetail, descriptor().code);
}

std::span<const ReplyRule> CFenPriceTablePageView::ReplyRules() const {
  // Accepts tick detail by its type, and every reply in the quote update's group.
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Type(protocol::request_type::kTickDetail),
      ReplyRule::Group(protocol::GroupOf(protocol::request_type::kQuoteUpdate)),
  };
  return kRules;
}

int CFenPriceTablePageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  // The base page handles keys first, and any nonzero result stops the table from scrolling.
  if (const int handled = CBasePageView::OnPageKey(vk, repeat, flags)) return handled;
  return table_ && ScrollDealTable(*table_, vk, this) ? 1 : 0;
}

}  // namespace yilan::pages

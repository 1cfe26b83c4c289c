/*
 * Builds the tick detail page, which shows a title made of the security's name plus a suffix, one
 * deal table covering the client area, and a tick detail request for the page's code.
 * InitialUpdate sets the title, then adds and sets up the table. It gives the table the security
 * only when both the frame and the code record exist, and then sends the request. The reply rules
 * let tick detail replies and the quote update group through. Keys go to the base routing first
 * and then scroll the table. PageSecurity and SetSecurityTitle are shared helpers that resolve the
 * page's code through the frame's code table.
 */
#include "pages/quotes/stock_deal_table_page_view.h"

#include "pages/framework/page_frame.h"
#include "pages/quotes/stock_deal_table.h"
#include "protocol/code_table.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

constexpr int kTitleColor = 9;
constexpr int kTitleFont = 7;

}  // namespace

// Each step guards the next: with no frame, no code table, or no record for the page's code in
// that table, the result is null.
const protocol::CodeRecord* PageSecurity(const CBasePageView& page) {
  const PageFrame* frame = page.Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  return codes ? codes->RecordOf(page.descriptor().code) : nullptr;
}

// Without a frame nothing is set. Without a record the title is the suffix alone. A colour equal
// to kNoDisplayColor falls back to white.
void SetSecurityTitle(CBasePageView& page, const char* suffix) {
  const PageFrame* frame = page.Frame();
  if (!frame) return;
  const protocol::CodeRecord* record = PageSecurity(page);
  const host::ColorRef color = frame->GetColor(kTitleColor);
  page.SetTitle((record ? record->NameText() : std::string()) + suffix,
                color == kNoDisplayColor ? host::RGB(255, 255, 255) : color,
                frame->GetFont(kTitleFont));
}

CStockDealTablePageView::CStockDealTablePageView() = default;
CStockDealTablePageView::~CStockDealTablePageView() = default;

std::unique_ptr<CBasePageView> CreateStockDealPage() {
  return std::make_unique<CStockDealTablePageView>();
}

void CStockDealTablePageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  SetSecurityTitle(*this, " \xB3\xC9\xBD\xBB\xC3\xF7\xCF\xB8");  // 成交明细
  // Add takes ownership and returns the raw pointer kept in table_. The table starts at the whole
  // client rect.
  table_ = Add(std::make_unique<CStockDealTable>(ClientRect()));
  table_->SetupDeals(this);
  const PageFrame* frame = Frame();
  const protocol::CodeRecord* record = PageSecurity(*this);
  // Dereferencing frame->Codes() relies on a non-null record, because PageSecurity only finds one
  // through this frame's code table.
  if (frame && record) table_->SetSecurity(MakeTickSecurity(*frame->Codes(), *record));
  RequestData();
}

bool CStockDealTablePageView::LayoutPage() {
  // Once the grid has columns, the grid layout places the table, so it is not moved here. An empty
  // client rect also leaves it where it is. The result is true in every case.
  if (!table_ || grid().columns() > 0) return true;
  const host::Rect client = ClientRect();
  if (!client.IsEmpty()) table_->MoveTo(client, this);
  return true;
}

void CStockDealTablePageView::RequestData() {
  SendCodeRequest(protocol::request_type::kTickDetail, descriptor().code);
}

std::span<const ReplyRule> CStockDealTablePageView::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Type(protocol::request_type::kTickDetail),
      ReplyRule::Group(protocol::GroupOf(protocol::request_type::kQuoteUpdate)),
  };
  return kRules;
}

int CStockDealTablePageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  if (const int handled = CBasePageView::OnPageKey(vk, repeat, flags)) return handled;
  // A non-zero base result wins. Otherwise the key counts as handled only when ScrollDealTable
  // took it.
  return table_ && ScrollDealTable(*table_, vk, this) ? 1 : 0;
}

}  // namespace yilan::pages

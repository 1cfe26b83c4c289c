/*
 * Builds the minute detail page. InitialUpdate sets the title by page kind and adds one table
 * filling the client area, with the security's name as a caption. It then gives the table the
 * security with step 5 for kind 54 or 1 otherwise, and requests the detail. ReplyRules lets both
 * the detail type and the quote update group reach the table. Keys the base page does not take
 * scroll the table.
 */
#include "pages/quotes/big_deal_table_page_view.h"

#include "pages/framework/page_frame.h"
#include "pages/quotes/big_deal_table.h"
#include "pages/quotes/stock_deal_table.h"
#include "pages/quotes/stock_deal_table_page_view.h"
#include "protocol/code_table.h"
#include "protocol/request_type.h"

namespace yilan::pages {

CBigDealTablePageView::CBigDealTablePageView() = default;
CBigDealTablePageView::~CBigDealTablePageView() = default;

std::unique_ptr<CBasePageView> CreateBigDealPage() {
  return std::make_unique<CBigDealTablePageView>();
}

void CBigDealTablePageView::InitialUpdate() {
  CBasePageView::InitialUpdate();
  const bool five = descriptor().kind == kFiveMinuteDealPageKind;
  SetSecurityTitle(*this, five ? "  \xC3\xBF\x35\xB7\xD6\xD6\xD3\xB3\xC9\xBD\xBB\xC3\xF7\xCF\xB8"
                               : "  \xC3\xBF\x31\xB7\xD6\xD6\xD3\xB3\xC9\xBD\xBB\xC3\xF7\xCF\xB8");
  const protocol::CodeRecord* record = PageSecurity(*this);
  table_ = Add(std::make_unique<CBigDealTable>(ClientRect()));
  table_->SetupMinutes(record ? record->NameText() : std::string(), this);
  const PageFrame* frame = Frame();
  // Without a frame or a code record the table gets no security.
  if (frame && record)
    table_->SetSecurity(MakeTickSecurity(*frame->Codes(), *record), five ? 5 : 1);
  RequestData();
}

bool CBigDealTablePageView::LayoutPage() {
  // Does nothing without a table or once grid() reports columns. An empty client area leaves the
  // table where it is.
  if (!table_ || grid().columns() > 0) return true;
  const host::Rect client = ClientRect();
  if (!client.IsEmpty()) table_->MoveTo(client, this);
  return true;
}

void CBigDealTablePageView::RequestData() {
  SendCodeRequest(protocol::request_type::kBigTickDetail, descriptor().code);
}

std::span<const ReplyRule> CBigDealTablePageView::ReplyRules() const {
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Type(protocol::request_type::kBigTickDetail),
      ReplyRule::Group(protocol::GroupOf(protocol::request_type::kQuoteUpdate)),
  };
  return kRules;
}

int CBigDealTablePageView::OnPageKey(unsigned vk, unsigned repeat, unsigned flags) {
  if (const int handled = CBasePageView::OnPageKey(vk, repeat, flags)) return handled;
  return table_ && ScrollDealTable(*table_, vk, this) ? 1 : 0;
}

}  // namespace yilan::pages

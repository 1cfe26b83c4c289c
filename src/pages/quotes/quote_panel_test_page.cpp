/*
 * Builds a page that lays out each quote panel at a fixed rectangle and feeds them one security
 * plus the main indices of the Shanghai and Shenzhen markets. InitialUpdate creates and sets up
 * the panels, collects the code records into requested_, hands the first record to the security
 * panels and the rest to the index panels, then calls RequestData. RequestData sends one report
 * request listing requested_ in order, so a pushed update's position matches the requested_ index.
 * ReplyRules names the reply groups and the one typed reply the page accepts.
 */
#include "pages/quotes/quote_panel_test_page.h"

#include "pages/framework/page_frame.h"
#include "pages/quotes/index_quote_panel.h"
#include "pages/quotes/index_range_panel.h"
#include "pages/quotes/lead_value_panel.h"
#include "pages/quotes/readout_table.h"
#include "pages/quotes/stock_name_panel.h"
#include "pages/quotes/stock_quote_panel.h"
#include "pages/quotes/support_panel.h"
#include "pages/quotes/tick_list_panel.h"
#include "protocol/code_table.h"
#include "protocol/report_request.h"
#include "protocol/request_type.h"

namespace yilan::pages {

std::unique_ptr<CBasePageView> CreateQuotePanelTestPage() {
  return std::make_unique<CQuotePanelTestPage>();
}

void CQuotePanelTestPage::InitialUpdate() {
  CBasePageView::InitialUpdate();
  // Each panel is handed to Add by unique_ptr, and the member keeps the pointer Add returns; the
  // members stay null until this runs.
  name_ = Add(std::make_unique<StockNamePanel>(host::Rect{0, 0, 200, 30}));
  stock_ = Add(std::make_unique<StockQuotePanel>(host::Rect{0, 30, 240, 330}));
  ticks_ = Add(std::make_unique<TickListPanel>(host::Rect{240, 30, 420, 330}));
  index_ = Add(std::make_unique<IndexQuotePanel>(host::Rect{420, 0, 620, 360}));
  lead_ = Add(std::make_unique<LeadValuePanel>(host::Rect{0, 340, 400, 370}));
  range_ = Add(std::make_unique<IndexRangePanel>(host::Rect{0, 370, 300, 420}));
  support_ = Add(std::make_unique<SupportPanel>(host::Rect{300, 370, 620, 430}));
  readout_ = Add(std::make_unique<ReadoutTable>(host::Rect{0, 430, 120, 600}));
  name_->SetupPanel(this);
  stock_->SetupPanel(this);
  ticks_->SetupPanel(this);
  index_->SetupPanel(this);
  lead_->SetupPanel(this);
  range_->SetupPanel(this);
  support_->SetupPanel(this);
  readout_->SetupPanel(this, ReadoutKind::kStockTrend);

  PageFrame* frame = Frame();
  const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
  // Cleared first so a repeated InitialUpdate does not append the records twice.
  requested_.clear();
  // Without a frame or code table nothing is collected, no panel gets entries and RequestData
  // sends nothing.
  if (codes) {
    // A missing record is skipped rather than left as a gap, so if the page's own code is unknown,
    // requested_[0] is the Shanghai index and the security panels show it.
    if (const protocol::CodeRecord* r = codes->RecordOf(descriptor().code))
      requested_.push_back(*r);
    for (protocol::SecurityType market : {protocol::kMarketShanghai, protocol::kMarketShenzhen}) {
      if (const protocol::CodeRecord* r = codes->MainIndexRecord(market)) requested_.push_back(*r);
    }
  }
  if (!requested_.empty()) {
    // The security panels take only position 0 of the request.
    const std::span<const protocol::CodeRecord> first(requested_.data(), 1);
    name_->SetEntries(first, this);
    stock_->SetEntries(first, this);
    ticks_->SetEntries(first, this);
    readout_->SetEntries(first, this);
    if (requested_.size() > 1) {
      // With all three records found, indices covers positions 1 and 2, while the lead and range
      // panels see only position 1.
      const auto indices = std::span<const protocol::CodeRecord>(requested_).subspan(1);
      index_->SetEntries(indices, this);
      lead_->SetEntries(indices.first(1), this);
      range_->SetEntries(indices.first(1), this);
      lead_->set_subscription(1);
      range_->set_subscription(1);
    }
  }
  RequestData();
}

void CQuotePanelTestPage::RequestData() {
  // Sends nothing when no record was found.
  if (requested_.empty()) return;
  std::vector<protocol::SecurityCode> codes;
  for (const protocol::CodeRecord& r : requested_) codes.push_back(r.code);
  SendRequest(protocol::BuildReportRequest(NextRequestSequence(), codes));
}

std::span<const ReplyRule> CQuotePanelTestPage::ReplyRules() const {
  namespace rt = protocol::request_type;
  // Static, so the span returned below stays valid after the call.
  static constexpr ReplyRule kRules[] = {
      ReplyRule::Group(protocol::GroupOf(rt::kQuoteUpdate)),
      ReplyRule::Group(protocol::GroupOf(rt::kAnalysis1)),
      ReplyRule::Group(protocol::GroupOf(rt::kIndexTrend)),
      ReplyRule::Group(protocol::GroupOf(rt::kDailyKLineFirst)),
      // The leading-indicator panels compare only the sequence byte.
      ReplyRule::Type(rt::kLeadIndicator, SequenceCheck::kLowByte),
  };
  return kRules;
}

}  // namespace yilan::pages

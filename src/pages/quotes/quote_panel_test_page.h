// CQuotePanelTestPage: a page that shows every quote panel for one security until the analysis
// pages that place them exist. It asks for the quotes of its security and of the two main
// indices (positions 0, 1 and 2 of the quote request), so the panels follow the pushed updates.
#pragma once

#include <memory>
#include <vector>

#include "pages/framework/base_page_view.h"

namespace yilan::pages {

class StockQuotePanel;
class StockNamePanel;
class IndexQuotePanel;
class LeadValuePanel;
class IndexRangePanel;
class TickListPanel;
class SupportPanel;
class ReadoutTable;

class CQuotePanelTestPage : public CBasePageView {
 public:
  const char* ClassName() const override { return "CQuotePanelTestPage"; }
  void InitialUpdate() override;
  void RequestData() override;
  // The updates of the quote request, and the replies the panels read when placed on the
  // analysis pages.
  std::span<const ReplyRule> ReplyRules() const override;

  StockQuotePanel* stock() const { return stock_; }
  StockNamePanel* name() const { return name_; }
  IndexQuotePanel* index() const { return index_; }
  LeadValuePanel* lead() const { return lead_; }
  IndexRangePanel* range() const { return range_; }
  TickListPanel* ticks() const { return ticks_; }
  SupportPanel* support() const { return support_; }
  ReadoutTable* readout() const { return readout_; }

 private:
  std::vector<protocol::CodeRecord> requested_;
  StockQuotePanel* stock_ = nullptr;
  StockNamePanel* name_ = nullptr;
  IndexQuotePanel* index_ = nullptr;
  LeadValuePanel* lead_ = nullptr;
  IndexRangePanel* range_ = nullptr;
  TickListPanel* ticks_ = nullptr;
  SupportPanel* support_ = nullptr;
  ReadoutTable* readout_ = nullptr;
};

std::unique_ptr<CBasePageView> CreateQuotePanelTestPage();

}  // namespace yilan::pages

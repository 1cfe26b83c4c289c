// CStockDealTablePageView: the tick detail page (kind 97), "<name> 成交明细". One table of every
// trade of the security today, two groups of rows side by side, kept live by the pushed
// updates; Page Up, Page Down, End and Home turn its screens.
#pragma once

#include <memory>

#include "pages/framework/base_page_view.h"

namespace yilan::pages {

class CStockDealTable;

inline constexpr int32_t kStockDealPageKind = 97;

class CStockDealTablePageView : public CBasePageView {
 public:
  CStockDealTablePageView();
  ~CStockDealTablePageView() override;

  const char* ClassName() const override { return "CStockDealTablePageView"; }

  void InitialUpdate() override;
  bool LayoutPage() override;
  // Always asks the station: a kept copy of an earlier reply would carry an old sequence.
  void RequestData() override;
  // 0x0201 and the pushed updates that answer the latest request.
  std::span<const ReplyRule> ReplyRules() const override;
  int OnPageKey(unsigned vk, unsigned repeat, unsigned flags) override;

  CStockDealTable* table() const { return table_; }

 private:
  CStockDealTable* table_ = nullptr;
};

std::unique_ptr<CBasePageView> CreateStockDealPage();

// The record of the page's security in the frame's code table, or null.
const protocol::CodeRecord* PageSecurity(const CBasePageView& page);
// Sets "<name><suffix>" (GBK) as the page's title in display colour 9 and display font 7.
void SetSecurityTitle(CBasePageView& page, const char* suffix);

}  // namespace yilan::pages

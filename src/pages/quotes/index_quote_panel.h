// IndexQuotePanel: an index with its change, two more indices, turnover, volume, orders, order
// ratio, open, high and low, and the market breadth (rising, flat, falling) whose first figure
// stays that of the first reply. Fed by the index trend and K-line replies and quote updates.
#pragma once

#include <optional>

#include "pages/framework/draw_table.h"
#include "pages/quotes/panel_values.h"

namespace yilan::pages {

class IndexQuotePanel : public CDrawTable {
 public:
  explicit IndexQuotePanel(const host::Rect& rect = {});
  const char* ClassName() const override { return "IndexQuotePanel"; }
  bool SetupPanel(CBasePageView* page);
  // Up to three index records; rows 0, 2, 4 and 11..13 take their names.
  void SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) override;
  void OnReply(const kernel::ClxNotification& n, CBasePageView* page) override;
  void ApplyReply(std::span<const uint8_t> payload, CBasePageView* page);

 private:
  void FillBlock(IndexBlock block, std::span<const uint8_t> payload, CBasePageView* page);

  std::vector<PanelSecurity> securities_;
};

}  // namespace yilan::pages

// IndexQuotePanel: an index with its change, two more indices, turnover, volume, orders, order
// ratio, open, high and low, and the market breadth (rising, flat, falling) whose first figure
// stays that of the first reply. Fed by the index trend and K-line replies and quote updates.
#pragma once

#include <optional>
#include <vector>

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
  // Takes the index block of the index trend (group 0x06) and first K-line replies, and the
  // updates at its subscription position and at positions 2 and 3 (the other two indices).
  void OnReply(const PageReply& reply, CBasePageView* page) override;

 private:
  void FillBlock(protocol::IndexBlock block, const protocol::ReplyHeader& header,
                 CBasePageView* page);

  std::vector<PanelSecurity> securities_;
};

}  // namespace yilan::pages

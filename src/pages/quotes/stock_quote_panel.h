// StockQuotePanel: the single-stock quote panel with the three best bid and ask levels, order
// ratio, last price, change, volumes, average price and volume ratio, in two groups of 14 rows.
// Fed by the single-security analysis replies, the first K-line replies and the quote updates.
#pragma once

#include <optional>

#include "pages/framework/draw_table.h"
#include "pages/quotes/panel_values.h"

namespace yilan::pages {

class StockQuotePanel : public CDrawTable {
 public:
  explicit StockQuotePanel(const host::Rect& rect = {});

  const char* ClassName() const override { return "StockQuotePanel"; }

  // Builds the 28 rows; called once by the page.
  bool SetupPanel(CBasePageView* page);
  void SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) override;
  // Takes the analysis replies 0x0401 and 0x0403, the first K-line replies and the updates at
  // its subscription position.
  void OnReply(const PageReply& reply, CBasePageView* page) override;

  const std::optional<StockQuoteState>& state() const { return state_; }

 private:
  void Fill(CBasePageView* page);

  std::optional<PanelSecurity> security_;
  std::optional<StockQuoteState> state_;
  bool filled_ = false;  // the cells hold a state's texts
};

}  // namespace yilan::pages

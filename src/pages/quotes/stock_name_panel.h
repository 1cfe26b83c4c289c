// StockNamePanel: one row whose caption is the security's name and whose cell is its code.
#pragma once

#include "pages/framework/draw_table.h"

namespace yilan::pages {

class StockNamePanel : public CDrawTable {
 public:
  explicit StockNamePanel(const host::Rect& rect = {});
  const char* ClassName() const override { return "StockNamePanel"; }
  bool SetupPanel(CBasePageView* page);
  void SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) override;
};

}  // namespace yilan::pages

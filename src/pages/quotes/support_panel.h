// SupportPanel: the support and resistance levels of the MIKE indicator, three of each.
#pragma once

#include <span>

#include "pages/framework/draw_table.h"

namespace yilan::pages {

class SupportPanel : public CDrawTable {
 public:
  explicit SupportPanel(const host::Rect& rect = {});
  const char* ClassName() const override { return "SupportPanel"; }
  bool SetupPanel(CBasePageView* page);
  // Row 0 the resistance levels 初级, 中级, 强力, row 1 the support levels; the cursor goes to
  // row 1 when the price is above, else row 0.
  void Fill(std::span<const int32_t, 6> values, int32_t reference, int32_t divisor, int decimals,
            bool price_above, CBasePageView* page);
};

}  // namespace yilan::pages

// LeadValuePanel: the leading value of the leading-indicator page with its change and percent,
// in three side-by-side groups of one row. Fed by reply 0x0700 and the quote updates.
#pragma once

#include <optional>

#include "pages/framework/draw_table.h"
#include "pages/quotes/panel_values.h"

namespace yilan::pages {

class LeadValuePanel : public CDrawTable {
 public:
  explicit LeadValuePanel(const host::Rect& rect = {});
  const char* ClassName() const override { return "LeadValuePanel"; }
  bool SetupPanel(CBasePageView* page);
  void SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) override;
  void OnReply(const kernel::ClxNotification& n, CBasePageView* page) override;
  void ApplyReply(std::span<const uint8_t> payload, CBasePageView* page);

 private:
  std::optional<PanelSecurity> security_;
};

}  // namespace yilan::pages

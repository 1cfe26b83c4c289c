// IndexRangePanel: the day's high and low of the index and its previous close, in two groups
// of two rows. Fed by reply 0x0700 and the quote updates.
#pragma once

#include <optional>

#include "pages/framework/draw_table.h"
#include "pages/quotes/panel_values.h"

namespace yilan::pages {

class IndexRangePanel : public CDrawTable {
 public:
  explicit IndexRangePanel(const host::Rect& rect = {});
  const char* ClassName() const override { return "IndexRangePanel"; }
  bool SetupPanel(CBasePageView* page);
  void SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) override;
  void OnReply(const kernel::ClxNotification& n, CBasePageView* page) override;
  void ApplyReply(std::span<const uint8_t> payload, CBasePageView* page);

 private:
  std::optional<PanelSecurity> security_;
};

}  // namespace yilan::pages

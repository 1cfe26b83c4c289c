// LeadValuePanel: the leading value of the leading-indicator page with its change and percent,
// in three side-by-side groups of one row.
#pragma once

#include "pages/quotes/lead_page_panel.h"

namespace yilan::pages {

class LeadValuePanel : public LeadPagePanel {
 public:
  explicit LeadValuePanel(const host::Rect& rect = {}) : LeadPagePanel(rect) {}
  const char* ClassName() const override { return "LeadValuePanel"; }
  bool SetupPanel(CBasePageView* page);

 protected:
  std::optional<std::array<std::string, 3>> Cells(const PanelSecurity& security,
                                                  const protocol::LeadHead& figures) const override;
};

}  // namespace yilan::pages

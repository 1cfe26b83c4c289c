// IndexRangePanel: the day's high and low of the index and its previous close, in two groups
// of two rows.
#pragma once

#include "pages/quotes/lead_page_panel.h"

namespace yilan::pages {

class IndexRangePanel : public LeadPagePanel {
 public:
  explicit IndexRangePanel(const host::Rect& rect = {}) : LeadPagePanel(rect) {}
  const char* ClassName() const override { return "IndexRangePanel"; }
  bool SetupPanel(CBasePageView* page);

 protected:
  std::optional<std::array<std::string, 3>> Cells(const PanelSecurity& security,
                                                  const protocol::LeadHead& figures) const override;
};

}  // namespace yilan::pages

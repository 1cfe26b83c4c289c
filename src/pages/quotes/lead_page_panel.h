// LeadPagePanel: the shared part of the two small index panels of the leading-indicator page
// (LeadValuePanel and IndexRangePanel): three value rows about one index, fed by the head of
// reply 0x0700 and by the updates at the panel's subscription position.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "pages/framework/draw_table.h"
#include "pages/quotes/panel_common.h"
#include "pages/quotes/panel_values.h"
#include "protocol/panel_replies.h"

namespace yilan::pages {

class LeadPagePanel : public CDrawTable {
 public:
  using CDrawTable::CDrawTable;

  void SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) override;
  // Reply 0x0700 gives high, low and the leading value; an update record gives its high, low and
  // last price. The panel's three rows are refilled and repainted.
  void OnReply(const PageReply& reply, CBasePageView* page) override;

 protected:
  struct Layout {
    std::array<panel::RowDef, 3> rows;
    int font;
    const char* width_template;
    int groups;
    int rows_per_group;
  };
  bool SetupLayout(CBasePageView* page, const Layout& layout);
  // The three cell texts, or nullopt when the figures lack what this panel shows.
  virtual std::optional<std::array<std::string, 3>> Cells(
      const PanelSecurity& security, const protocol::LeadHead& figures) const = 0;

 private:
  std::optional<PanelSecurity> security_;
};

}  // namespace yilan::pages

/*
 * Builds the shared three-row index panel. SetupLayout turns a subclass's Layout into one value
 * column and three row specs. SetEntries fixes the panel's security from the first entry. OnReply
 * collects high, low and value figures from a lead reply or from quote updates, then has the
 * subclass's Cells turn them into the three row texts.
 */
#include "pages/quotes/lead_page_panel.h"

#include <vector>

#include "protocol/request_type.h"

namespace yilan::pages {

bool LeadPagePanel::SetupLayout(CBasePageView* page, const Layout& layout) {
  // The three row definitions are copied into a vector, the form that panel::RowSpecs is given.
  const std::vector<panel::RowDef> rows(layout.rows.begin(), layout.rows.end());
  const TableSpec column = panel::ValueColumn(page, layout.width_template);
  return Setup(0x9000, 1, layout.rows_per_group, layout.groups, panel::Font(page, layout.font),
               panel::Border(page), std::span<const TableSpec>(&column, 1),
               panel::RowSpecs(page, rows), page);
}

void LeadPagePanel::SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) {
  CDrawTable::SetEntries(entries, page);
  // Reset first, so an empty entry list leaves no security and OnReply then ignores every reply.
  security_.reset();
  if (!entries.empty()) security_ = panel::SecurityOf(page, entries.front());
  set_filled_rows(3);
}

void LeadPagePanel::OnReply(const PageReply& reply, CBasePageView* page) {
  namespace rt = protocol::request_type;
  if (!security_) return;
  std::optional<protocol::LeadHead> figures;
  if (reply.type() == rt::kLeadIndicator) {
    figures = protocol::LeadHead::Parse(reply.payload);
  } else if (reply.group() == protocol::GroupOf(rt::kQuoteUpdate)) {
    const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(reply.payload);
    // The loop never breaks, so when several updates share the subscription position, the last one
    // wins.
    for (size_t i = 0; i < updates.size(); ++i) {
      const protocol::QuoteUpdate u = updates[i];
      if (u.position == subscription()) figures = {u.quote.high, u.quote.low, u.quote.last};
    }
  }
  if (!figures) return;
  const auto cells = Cells(*security_, *figures);
  // Figures this panel cannot show leave the rows as they were, and nothing is repainted.
  if (!cells) return;
  for (int row = 0; row < 3; ++row) SetCellText(0, row, (*cells)[row], nullptr);
  panel::Repaint(this, page);
}

}  // namespace yilan::pages

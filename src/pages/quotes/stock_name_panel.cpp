#include "pages/quotes/stock_name_panel.h"

#include "pages/quotes/panel_common.h"

namespace yilan::pages {

StockNamePanel::StockNamePanel(const host::Rect& rect) : CDrawTable(rect) {}

bool StockNamePanel::SetupPanel(CBasePageView* page) {
  const std::vector<TableSpec> rows = panel::RowSpecs(page, {{"", 0x8300, 16}}, 9, 0);
  const TableSpec column = panel::ValueColumn(page, "123456");
  return Setup(0x9000, 1, 1, 1, panel::Font(page, 7), panel::Border(page),
               std::span<const TableSpec>(&column, 1), rows, page);
}

void StockNamePanel::SetEntries(std::span<const protocol::CodeRecord> entries,
                                CBasePageView* page) {
  CDrawTable::SetEntries(entries, page);
  if (entries.empty()) return;
  panel::SetRowCaption(*this, 0, entries.front().NameText());
  set_filled_rows(1);
  SetCellText(0, 0, entries.front().code.Text(), page);
}

}  // namespace yilan::pages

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
  if (!entries.empty() && !row_specs().empty()) {
    // The caption column is measured when the table is set up, so the table is set up again
    // with the name as the caption: renaming the row alone would leave the column as wide as
    // the empty caption it was built with.
    std::vector<TableSpec> rows = row_specs();
    rows.front().caption = entries.front().NameText();
    const std::vector<TableSpec> columns = column_specs();
    Setup(0x9000, this->columns(), 1, 1, cell_font(), border(), columns, rows, page);
  }
  CDrawTable::SetEntries(entries, page);
  if (entries.empty()) return;
  set_filled_rows(1);
  SetCellText(0, 0, entries.front().code.Text(), page);
}

}  // namespace yilan::pages

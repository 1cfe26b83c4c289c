/*
 * Sets up and fills the support and resistance table. It has a header over four columns (a caption
 * column and three level columns) and two rows captioned in GBK. SetupPanel must run before Fill.
 * Fill writes the six values, the first three to row 0 and the rest to row 1, each formatted
 * against the reference. It then moves the cursor and repaints the panel.
 */
#include "pages/quotes/support_panel.h"

#include "base/gbk_codec.h"
#include "pages/framework/format_quote_number.h"
#include "pages/quotes/panel_common.h"

namespace yilan::pages {

SupportPanel::SupportPanel(const host::Rect& rect) : CDrawTable(rect) {}

bool SupportPanel::SetupPanel(CBasePageView* page) {
  const char* captions[] = {"项目", "初 级", "中 级", "强 力"};
  std::vector<TableSpec> columns(4);
  for (int i = 0; i < 4; ++i) {
    TableSpec& s = columns[i];
    s.caption = base::Utf8ToGbk(captions[i]);
    s.caption_color = panel::Color(page, 56);
    // The caption column and the value columns differ in flags, format and colour: the values are
    // coloured by marker.
    s.flags = i == 0 ? 0x8300 : 0x461C;
    s.format = i == 0 ? 1 : 2;
    s.color_id = i == 0 ? 9 : kColorByMarker;
  }
  TableSpec row;
  row.flags = 0x800;
  // The cursor marks the row the price has passed.
  if (!Setup(kTableHeader | kTableCursor, 4, 2, 1, panel::Font(page, 18), panel::Border(page, 21),
             columns, std::span<const TableSpec>(&row, 1), page)) {
    return false;
  }
  // Both rows are marked as filled so their captions show before any values arrive.
  set_filled_rows(2);
  SetCellText(0, 0, base::Utf8ToGbk("压力"), nullptr);
  SetCellText(0, 1, base::Utf8ToGbk("支撑"), nullptr);
  return true;
}

void SupportPanel::Fill(std::span<const int32_t, 6> values, int32_t reference, int32_t divisor,
                        int decimals, bool price_above, CBasePageView* page) {
  for (int i = 0; i < 6; ++i) {
    // Column i%3+1 and row i/3: for example, i=4 goes to column 2, row 1, and i=0 to column 1, row
    // 0.
    SetCellText(i % 3 + 1, i / 3, FormatQuoteNumber(values[i], reference, divisor, decimals),
                nullptr);
  }
  // The cursor stays in the caption column and only its row changes.
  SetCursor(0, price_above ? 1 : 0, page);
  panel::Repaint(this, page);
}

}  // namespace yilan::pages

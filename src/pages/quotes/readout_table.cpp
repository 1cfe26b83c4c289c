/*
 * Shows the values under a chart cursor as one column of alternating caption and value rows.
 * SetupPanel picks the captions by kind and builds the table hidden. SetEntries records the
 * security whose formatting Fill passes to ReadoutCells. Fill writes those texts into the value
 * rows and paints.
 */
#include "pages/quotes/readout_table.h"

#include "base/gbk_codec.h"
#include "pages/quotes/panel_common.h"

namespace yilan::pages {

ReadoutTable::ReadoutTable(const host::Rect& rect) : CDrawTable(rect) {}

bool ReadoutTable::SetupPanel(CBasePageView* page, ReadoutKind kind) {
  // Stored first because Fill later picks the cell layout by it.
  kind_ = kind;
  std::vector<const char*> captions;
  switch (kind) {
    case ReadoutKind::kIndexTrend:
      captions = {"时　　间", "指　　数", "涨　　跌", "成交手数"};
      break;
    case ReadoutKind::kStockTrend:
      captions = {"时　　间", "最 新 价", "涨　　跌", "均　　价", "成交手数"};
      break;
    case ReadoutKind::kKLine:
      captions = {"时　　间", "开　　盘", "最　　高", "最　　低",
                  "收　　盘", "成 交 量", "成 交 额"};
      break;
  }
  std::vector<panel::RowDef> rows;
  for (const char* c : captions) {
    // Captions are converted to GBK for the table.
    rows.push_back({base::Utf8ToGbk(c), 0x0800, kColorByMarker});  // caption row, cell not drawn
    rows.push_back({"", 0x0A00, kColorByMarker});                  // value row
  }
  const TableSpec column = panel::ValueColumn(page, "12345678", 0x300);
  if (!Setup(0x9F42, 1, 0, 1, panel::Font(page, 17), panel::Border(page, 21),
             std::span<const TableSpec>(&column, 1), panel::RowSpecs(page, rows, 33), page)) {
    return false;
  }
  set_filled_rows(static_cast<int>(rows.size()));
  Show(false, page);
  return true;
}

void ReadoutTable::SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) {
  // The filled-row count from SetupPanel is saved and restored around the base call so it is kept.
  const int filled = filled_rows();
  CDrawTable::SetEntries(entries, page);
  set_filled_rows(filled);
  // An empty span keeps the previous record.
  if (!entries.empty()) record_ = entries.front();
}

void ReadoutTable::Fill(std::span<const uint8_t> record, CBasePageView* page,
                        host::Surface* surface) {
  const auto cells =
      ReadoutCells(static_cast<int>(kind_), record, panel::SecurityOf(page, record_));
  for (size_t i = 0; i < cells.size(); ++i) {
    // Value i goes to row 2i+1, the value row under caption i.
    SetCellText(0, static_cast<int>(2 * i + 1), cells[i], nullptr);
  }
  if (surface) {
    Draw(*surface, position());
  } else {
    panel::Repaint(this, page);
  }
}

}  // namespace yilan::pages

/*
 * Lays out the quote report grid from a column table and keeps the cell texts in a ReportModel,
 * copying into the drawn cells only the cells a reply changed. SetupReport or SetupColumns comes
 * first, SetReportEntries for each screen, then OnReply for each reply. A snapshot repaints the
 * whole table once; an update repaints one area per changed row, each covering that row's changed
 * cells with room for their triangles.
 */
#include "pages/quotes/report_table.h"

#include "pages/framework/base_page_view.h"
#include "pages/framework/page_frame.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

constexpr uint16_t kReportTableFlags =
    kTableHeader | kTableCursor | kTableRowSpecs | kTableGroupBand | kTableHeaderBand;
// The font number and display colour numbers asked of the frame.
constexpr int kCellFont = 18;
constexpr int kBorderColor = 21;
constexpr int kCaptionColor = 56;
constexpr int kNameColor = 9;

using ColumnDef = CReportTable::ColumnDef;

// 名称 stretches; every other column takes 9 percent of the width.
constexpr ColumnDef kColumns[kReportColumnCount] = {
    {"\xC3\xFB\xB3\xC6", 0x8300, 1, kNameColor},      // 名称
    {"\xBF\xAA\xC5\xCC", 0x4609, 2, kColorByMarker},  // 开盘
    {"\xB3\xC9\xBD\xBB", 0x4609, 2, kColorByMarker},  // 成交
    {"\xD5\xC7\xB5\xF8", 0x6609, 2, kColorByMarker},  // 涨跌
    {"\xD7\xDC\xCA\xD6", 0x0609, 2, 1},               // 总手
    {"\xCF\xD6\xCA\xD6", 0x0609, 2, 2},               // 现手
    {"\xD7\xEE\xB8\xDF", 0x4609, 2, kColorByMarker},  // 最高
    {"\xD7\xEE\xB5\xCD", 0x4609, 2, kColorByMarker},  // 最低
    {"\xC2\xF2\xC8\xEB", 0x4609, 2, kColorByMarker},  // 买入
    {"\xC2\xF4\xB3\xF6", 0x4609, 2, kColorByMarker},  // 卖出
    {"\xD5\xC7\xB7\xF9", 0x8609, 2, kColorByMarker},  // 涨幅
};

// Falls back to white when there is no page or frame, or the frame reports kNoDisplayColor for the
// number.
host::ColorRef ColorOf(CBasePageView* page, int number) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

}  // namespace

// A null model becomes the quote report's own ReportModel; a subclass passes one that formats its
// own cells.
CReportTable::CReportTable(const host::Rect& rect, std::unique_ptr<ReportModel> model)
    : CDrawTable(rect), model_(model ? std::move(model) : std::make_unique<ReportModel>()) {}

CReportTable::~CReportTable() = default;

bool CReportTable::SetupReport(CBasePageView* page) {
  return SetupColumns(page, kColumns);
}

// Each definition becomes one column spec sharing the caption colour; a single row spec serves all
// 20 rows, which form one group.
bool CReportTable::SetupColumns(CBasePageView* page, std::span<const ColumnDef> defs) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::Font font = frame ? frame->GetFont(kCellFont) : host::Font();
  const TablePen border{kPenInsideFrame, 1, 1, ColorOf(page, kBorderColor)};
  std::vector<TableSpec> columns;
  for (const ColumnDef& c : defs) {
    TableSpec s;
    s.flags = c.flags;
    s.caption = c.caption;
    s.caption_color = ColorOf(page, kCaptionColor);
    s.color_id = c.color;
    s.format = c.format;
    columns.push_back(std::move(s));
  }
  TableSpec row;
  row.flags = kSpecPercent;  // 0 percent: the rows share the height equally
  row.format = 2;
  row.caption_color = ColorOf(page, kCaptionColor);
  return Setup(kReportTableFlags, static_cast<int>(columns.size()), kRowsPerScreen, 1, font, border,
               columns, std::span<const TableSpec>(&row, 1), page);
}

// The model and the drawn table take the same entries in the same order, so model rows match table
// rows; changed_ is cleared so last_repainted is empty until a reply comes.
void CReportTable::SetReportEntries(std::span<const ReportEntry> entries, CBasePageView* page) {
  model_->SetEntries(entries);
  std::vector<protocol::CodeRecord> records;
  records.reserve(entries.size());
  for (const ReportEntry& e : entries) records.push_back(e.record);
  SetEntries(records, page);
  changed_.clear();
}

void CReportTable::OnReply(const PageReply& reply, CBasePageView* page) {
  constexpr uint8_t kSnapshotGroup = protocol::GroupOf(protocol::request_type::kReport);
  constexpr uint8_t kUpdateGroup = protocol::GroupOf(protocol::request_type::kQuoteUpdate);
  // An ignored reply leaves changed_ holding the previous reply's cells.
  if (reply.group() != kSnapshotGroup && reply.group() != kUpdateGroup) return;
  changed_.clear();
  if (reply.group() == kSnapshotGroup) {
    model_->ApplySnapshot(reply.payload, changed_);
    // The rows the snapshot filled are repainted whole.
    set_filled_rows(model_->filled_rows());
    for (const ReportCellRef& c : changed_) {
      SetCellText(c.column, c.row, model_->Cell(c.column, c.row), nullptr);
    }
    if (page) {
      // The whole table position is invalidated once, however many cells changed.
      set_last_drawn(position());
      page->InvalidateObject(this);
    }
    return;
  }
  // ApplyUpdate appends the changed cells of one record together, so each row's cells arrive
  // consecutively.
  model_->ApplyUpdate(reply.payload, changed_);
  // One repaint per row, covering the row's changed cells (their triangles sit left of the
  // text and the cursor frame outside the cell).
  host::Rect area;
  int area_row = -1;
  // flush invalidates the gathered area, then resets last_drawn to the table's position so later
  // full repaints cover the whole table.
  auto flush = [&] {
    if (page && !area.IsEmpty()) {
      set_last_drawn(area);
      page->InvalidateObject(this);
      set_last_drawn(position());
    }
    area = {};
  };
  for (const ReportCellRef& c : changed_) {
    SetCellText(c.column, c.row, model_->Cell(c.column, c.row), nullptr);
    // A new row first flushes the area gathered for the previous row.
    if (c.row != area_row) {
      flush();
      area_row = c.row;
    }
    // The cell is widened by 2 on each side and extended left by its own height for the triangle:
    // a 20-high cell starting at x 100 starts at 78.
    host::Rect cell = GetCellRect(c.column, c.row);
    if (cell.IsEmpty()) continue;
    const int height = cell.Height();
    cell = cell.Inflated(2, 2);
    cell.left -= height;
    area = area.IsEmpty() ? cell : area.Union(cell);
  }
  // The last row's area is flushed after the loop.
  flush();
}

}  // namespace yilan::pages

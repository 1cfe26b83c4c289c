/*
 * Draws a ranking as a CDrawTable of 20 rows and keeps the texts in a RankingModel. SetupRanking
 * must run first: it builds the ten fixed report columns plus the ranking column of the model's
 * kind. OnReply feeds ranking replies to the model, rebuilds the visible entries and writes the
 * reported cells. Pushed quote updates also go to the model, and only the cells it reports are
 * redrawn. The model can hold more rows than the 20 shown; cells below them are kept but not
 * drawn.
 */
#include "pages/quotes/ranking_table.h"

#include <algorithm>
#include <cstring>

#include "pages/framework/base_page_view.h"
#include "pages/framework/page_frame.h"
#include "protocol/code_table.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

constexpr uint16_t kRankingTableFlags =
    kTableHeader | kTableCursor | kTableRowSpecs | kTableGroupBand | kTableHeaderBand;
constexpr int kCellFont = 18;
constexpr int kBorderColor = 21;
constexpr int kCaptionColor = 56;
constexpr int kNameColor = 9;
constexpr int kSteadyColor = 4;

// One column's caption, table flags, format and color number, which SetupRanking copies into a
// TableSpec.
struct ColumnDef {
  const char* caption;
  uint16_t flags;
  uint16_t format;
  int color;
};

// The report's first ten columns; 现手 is narrower to leave room for the ranking column.
constexpr ColumnDef kColumns[kReportColumnCount - 1] = {
    {"\xC3\xFB\xB3\xC6", 0x8300, 1, kNameColor},      // 名称
    {"\xBF\xAA\xC5\xCC", 0x4609, 2, kColorByMarker},  // 开盘
    {"\xB3\xC9\xBD\xBB", 0x4609, 2, kColorByMarker},  // 成交
    {"\xD5\xC7\xB5\xF8", 0x6609, 2, kColorByMarker},  // 涨跌
    {"\xD7\xDC\xCA\xD6", 0x0609, 2, 1},               // 总手
    {"\xCF\xD6\xCA\xD6", 0x0607, 2, 2},               // 现手
    {"\xD7\xEE\xB8\xDF", 0x4609, 2, kColorByMarker},  // 最高
    {"\xD7\xEE\xB5\xCD", 0x4609, 2, kColorByMarker},  // 最低
    {"\xC2\xF2\xC8\xEB", 0x4609, 2, kColorByMarker},  // 买入
    {"\xC2\xF4\xB3\xF6", 0x4609, 2, kColorByMarker},  // 卖出
};

// kVolumeRatio and kTurnover take a fixed color, and every other kind colors by marker like the
// price columns.
ColumnDef RankingColumn(RankingKind kind) {
  const char* caption = RankingColumnCaption(kind);
  switch (kind) {
    case RankingKind::kVolumeRatio:
      return {caption, 0x0609, 2, kSteadyColor};
    case RankingKind::kTurnover:
      return {caption, 0x060B, 2, kSteadyColor};
    default:
      return {caption, 0x860B, 2, kColorByMarker};
  }
}

// Falls back to white when there is no page, no frame, or no display color for the number.
host::ColorRef ColorOf(CBasePageView* page, int number) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

}  // namespace

CRankingTable::CRankingTable(RankingKind kind, const host::Rect& rect)
    : CDrawTable(rect), model_(kind) {}

bool CRankingTable::SetupRanking(CBasePageView* page) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::Font font = frame ? frame->GetFont(kCellFont) : host::Font();
  const TablePen border{kPenInsideFrame, 1, 1, ColorOf(page, kBorderColor)};
  std::vector<TableSpec> columns;
  auto add = [&](const ColumnDef& c) {
    TableSpec s;
    s.flags = c.flags;
    s.caption = c.caption;
    s.caption_color = ColorOf(page, kCaptionColor);
    s.color_id = c.color;
    s.format = c.format;
    columns.push_back(std::move(s));
  };
  // Order matters: the ten fixed columns take indices 0 to 9, and the ranking column lands at 10,
  // matching kRankingColumn.
  for (const ColumnDef& c : kColumns) add(c);
  add(RankingColumn(model_.kind()));
  TableSpec row;
  // One row spec serves the whole group.
  row.flags = kSpecPercent;  // 0 percent: the rows share the height equally
  row.format = 2;
  row.caption_color = ColorOf(page, kCaptionColor);
  return Setup(kRankingTableFlags, kReportColumnCount, kRowsPerScreen, 1, font, border, columns,
               std::span<const TableSpec>(&row, 1), page);
}

void CRankingTable::OnReply(const PageReply& reply, CBasePageView* page) {
  constexpr uint8_t kUpdateGroup = protocol::GroupOf(protocol::request_type::kQuoteUpdate);
  changed_.clear();
  // Ranking replies are tested before the group check, so they never reach the update path.
  if (protocol::IsRankingType(reply.type())) {
    PageFrame* frame = page ? page->Frame() : nullptr;
    const protocol::CodeTable* codes = frame ? frame->Codes() : nullptr;
    // A payload that is no ranking reply leaves the table untouched.
    if (model_.ApplyReply(reply.payload, codes, changed_) < 0) return;
    // One entry per row; a code the table does not know keeps its place with the code alone.
    const int rows = std::min(model_.row_count(), kRowsPerScreen);
    std::vector<protocol::CodeRecord> entries(static_cast<size_t>(rows));
    // A row with no entry gets a default record that carries only the code from the reply.
    for (int i = 0; i < rows; ++i) {
      if (model_.entry(i)) {
        entries[i] = model_.entry(i)->record;
      } else {
        entries[i].code = model_.code(i);
      }
    }
    SetEntries(entries, nullptr);
    set_filled_rows(rows);
    for (const ReportCellRef& c : changed_) {
      // Reported cells below the visible rows stay in the model only.
      if (c.row < rows) SetCellText(c.column, c.row, model_.Cell(c.column, c.row), nullptr);
    }
    // max(rows, 1) keeps row 0 a valid cursor when the reply is empty; a cursor outside the new
    // rows goes back to the top.
    if (cursor_row() < 0 || cursor_row() >= std::max(rows, 1)) SetCursor(0, 0, nullptr);
    if (page) {
      set_last_drawn(position());
      page->InvalidateObject(this);
    }
    return;
  }
  // Anything that is neither a ranking reply nor a quote update is ignored.
  if (reply.group() != kUpdateGroup) return;
  model_.ApplyUpdate(reply.payload, changed_);
  for (const ReportCellRef& c : changed_) {
    // Rows past the screen are updated in the model but not drawn.
    if (c.row >= kRowsPerScreen) continue;
    SetCellText(c.column, c.row, model_.Cell(c.column, c.row), nullptr);
    host::Rect cell = GetCellRect(c.column, c.row);
    if (cell.IsEmpty() || !page) continue;
    // The triangle sits left of the text and the cursor frame outside the cell.
    cell = cell.Inflated(2, 2);
    // Widening to the left by the inflated height covers the triangle: a cell at x 100..160 with
    // height 20 inflates to 98..162 and height 24, so left becomes 74.
    cell.left -= cell.Height();
    set_last_drawn(cell);
    page->InvalidateObject(this);
  }
  // Restores the full table as the drawn area after the per-cell invalidations.
  set_last_drawn(position());
}

}  // namespace yilan::pages

/*
 * Builds and feeds a minute detail table. SetupMinutes defines the ten columns of kColumns with
 * the frame's font and colours. A detail reply replaces every row of MinuteRows, shows them and
 * scrolls to the last screen. Pushed quote updates of position 0 change or add rows, and the table
 * jumps to the new end only when it was already showing the last screen.
 */
#include "pages/quotes/big_deal_table.h"

#include <vector>

#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/stock_deal_table.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

constexpr int kCellFont = 18;
constexpr int kBorderColor = 21;
constexpr int kCaptionColor = 56;
constexpr int kSeparatorColor = 22;

// A null caption takes the name passed to SetupMinutes. color is a display colour number or
// kColorByMarker.
struct ColumnDef {
  const char* caption;  // null: the security's name
  uint16_t flags;
  uint16_t format;
  int color;
};

// Captions are GBK byte strings.
constexpr ColumnDef kColumns[kMinuteColumnCount] = {
    {"\xCA\xB1\xBC\xE4", 0x8300, 1, 7},                          // 时间
    {nullptr, 0x060B, 2, kColorByMarker},                        // the name
    {"\xD5\xC7\xB5\xF8\xD6\xB5", 0x860B, 2, kColorByMarker},     // 涨跌值
    {"\xD5\xC7\xB5\xF8\xB7\xF9", 0x860A, 2, kColorByMarker},     // 涨跌幅
    {"\xD5\xC7\xCA\xFD", 0x0606, 2, 3},                          // 涨数
    {"\xB5\xF8\xCA\xFD", 0x0606, 2, 5},                          // 跌数
    {"\xC0\xDB\xBC\xC6\xB3\xC9\xBD\xBB\xD6\xB5", 0x060C, 2, 6},  // 累计成交值
    {"\xB3\xC9\xBD\xBB\xD6\xB5", 0x060C, 2, 6},                  // 成交值
    {"\xC0\xDB\xBC\xC6\xB3\xC9\xBD\xBB\xC1\xBF", 0x060C, 2, 1},  // 累计成交量
    {"\xB3\xC9\xBD\xBB\xC1\xBF", 0x060C, 2, 2},                  // 成交量
};

// Falls back to white when there is no page, no frame, or the frame reports kNoDisplayColor.
host::ColorRef ColorOf(CBasePageView* page, int number) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

}  // namespace

CBigDealTable::CBigDealTable(const host::Rect& rect) : CDrawTable(rect) {}

bool CBigDealTable::SetupMinutes(std::string_view name, CBasePageView* page) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::Font font = frame ? frame->GetFont(kCellFont) : host::Font();
  const TablePen border{kPenInsideFrame, 1, 1, ColorOf(page, kBorderColor)};
  std::vector<TableSpec> columns;
  for (const ColumnDef& c : kColumns) {
    TableSpec s;
    s.flags = c.flags;
    s.caption = c.caption ? std::string(c.caption) : std::string(name);
    s.caption_color = ColorOf(page, kCaptionColor);
    s.color_id = c.color;
    s.format = c.format;
    s.separator = {kPenDot, 1, 1, ColorOf(page, kSeparatorColor)};
    columns.push_back(std::move(s));
  }
  TableSpec row;
  row.format = 2;
  return Setup(kDealTableFlags, kMinuteColumnCount, 0, 1, font, border, columns,
               std::span<const TableSpec>(&row, 1), page);
}

void CBigDealTable::ShowRow(int row, CBasePageView* page) {
  // held is the number of rows the table holds now, found as cells divided by columns. A row
  // beyond them adds just enough rows: with 5 held, row 7 adds 3.
  const int held = columns() > 0 ? cell_count() / columns() : 0;
  if (row >= held) AddRows(row + 1 - held);
  MinuteRowText text;
  rows_.Texts(row, text);
  for (int c = 0; c < kMinuteColumnCount; ++c) SetCellText(c, row, text.Cell(c), page);
}

void CBigDealTable::OnReply(const PageReply& reply, CBasePageView* page) {
  if (reply.type() == protocol::request_type::kBigTickDetail) {
    const protocol::MinuteRecordList list = protocol::MinuteRecordList::Of(reply.payload);
    std::vector<protocol::MinuteRecord> records(list.size());
    for (size_t i = 0; i < list.size(); ++i) records[i] = list[i];
    rows_.ApplyReply(records);
    set_filled_rows(rows_.size());
    // Cells are set with a null page, and the scroll to the last screen follows.
    for (int r = 0; r < rows_.size(); ++r) ShowRow(r, nullptr);
    ScrollTo(page, 0, LastScreenFirstRow(rows_.size(), ScreenRows(*this)));
  } else if (reply.type() == protocol::request_type::kQuoteUpdate) {
    const protocol::QuoteUpdateList list = protocol::QuoteUpdateList::Of(reply.payload);
    std::vector<protocol::QuoteUpdate> updates;
    for (size_t i = 0; i < list.size(); ++i) {
      const protocol::QuoteUpdate u = list[i];
      // Only updates of position 0 apply to this table.
      if (u.position == 0) updates.push_back(u);
    }
    const std::vector<int> changed = rows_.ApplyUpdates(updates);
    if (changed.empty()) return;
    const int screen = ScreenRows(*this);
    // following is taken before the filled row count changes: it means the table was showing the
    // last screen of the old rows. Only then does it move to the new last screen, so a reader of
    // earlier rows stays where they are.
    const bool following = first_row() == LastScreenFirstRow(filled_rows(), screen);
    set_filled_rows(rows_.size());
    for (int r : changed) ShowRow(r, page);
    if (following && first_row() != LastScreenFirstRow(rows_.size(), screen)) {
      ScrollTo(page, 0, LastScreenFirstRow(rows_.size(), screen));
    }
  }
}

void CBigDealTable::DescribeMore(JsonWriter& out) const {
  out.Key("step").Int(rows_.step());
}

}  // namespace yilan::pages

/*
 * Fills a tick table of two row groups. SetupDeals builds the columns from kColumns with colours
 * and a font from the page's frame. OnReply sends a tick-detail reply to FillFromTicks, which
 * rebuilds every row through builder_ and scrolls to the last screen. It sends quote updates to
 * AppendTicks, which adds rows after the filled ones and follows them only if the table was
 * already showing its last screen. builder_ carries state from row to row: it is reset before a
 * full fill, and its last volume is compared on each append.
 */
#include "pages/quotes/stock_deal_table.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/virtual_keys.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "protocol/request_type.h"
#include "protocol/tick_detail.h"

namespace yilan::pages {

namespace {

constexpr int kCellFont = 18;
constexpr int kBorderColor = 21;
constexpr int kCaptionColor = 56;
constexpr int kSeparatorColor = 22;
constexpr int kTimeColor = 7;

struct ColumnDef {
  const char* caption;
  uint16_t flags;
  uint16_t format;
  int color;
};

constexpr ColumnDef kColumns[kTickColumnCount] = {
    {"\xCA\xB1\xBC\xE4", 0x8300, 1, kTimeColor},              // 时间
    {"\xB3\xC9\xBD\xBB\xBC\xDB", 0x0611, 2, kColorByMarker},  // 成交价
    {"\xD5\xC7\xB5\xF8\xD6\xB5", 0x8611, 2, kColorByMarker},  // 涨跌值
    {"\xC2\xF2\xC8\xEB\xBC\xDB", 0x0611, 2, kColorByMarker},  // 买入价
    {"\xC2\xF4\xB3\xF6\xBC\xDB", 0x0611, 2, kColorByMarker},  // 卖出价
    {"\xCF\xD6\xCA\xD6", 0x0611, 2, kColorByMarker},          // 现手
};

host::ColorRef ColorOf(CBasePageView* page, int number) {
  // Falls back to white when there is no page or frame, or when the frame reports kNoDisplayColor.
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

}  // namespace

std::vector<protocol::TickRecord> ReplyTicks(std::span<const uint8_t> payload) {
  const protocol::TickRecordList list = protocol::TickRecordList::Of(payload);
  std::vector<protocol::TickRecord> ticks(list.size());
  for (size_t i = 0; i < list.size(); ++i) ticks[i] = list[i];
  return ticks;
}

std::vector<protocol::TickRecord> PushedTicks(std::span<const uint8_t> payload) {
  std::vector<protocol::TickRecord> ticks;
  const protocol::QuoteUpdateList list = protocol::QuoteUpdateList::Of(payload);
  for (size_t i = 0; i < list.size(); ++i) {
    const protocol::QuoteUpdate u = list[i];
    // Only records of position 0 become ticks; the others are skipped.
    if (u.position == 0) ticks.push_back(protocol::TickOfUpdate(u));
  }
  return ticks;
}

int ScreenRows(const CDrawTable& table) {
  // Negative counts count as 0, so a screen is never negative.
  return std::max(0, table.groups()) * std::max(0, table.rows_per_group());
}

bool ScrollDealTable(CDrawTable& table, unsigned vk, CBasePageView* page) {
  const int screen = ScreenRows(table);
  const int rows = table.filled_rows();
  int first = table.first_row();
  switch (vk) {
    case host::VK_PRIOR:
      // For example, with screen 40 and first 0, Page Up gives -40, which wraps to the last
      // screen's first row.
      first -= screen;
      if (first < 0) first = LastScreenFirstRow(rows, screen);
      break;
    case host::VK_NEXT:
      // For example, with screen 40, 100 rows and first 80, Page Down gives 120, which is not
      // below 100, so it wraps to 0. A zero screen always goes to 0.
      first = screen > 0 && first + screen < rows ? first + screen : 0;
      break;
    case host::VK_END:
      first = LastScreenFirstRow(rows, screen);
      break;
    case host::VK_HOME:
      first = 0;
      break;
    default:
      return false;
  }
  table.ScrollTo(page, 0, first);
  return true;
}

CStockDealTable::CStockDealTable(const host::Rect& rect) : CDrawTable(rect) {}

bool CStockDealTable::SetupDeals(CBasePageView* page) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  // Without a frame, the default font is used.
  const host::Font font = frame ? frame->GetFont(kCellFont) : host::Font();
  const TablePen border{kPenInsideFrame, 1, 1, ColorOf(page, kBorderColor)};
  std::vector<TableSpec> columns;
  for (const ColumnDef& c : kColumns) {
    TableSpec s;
    s.flags = c.flags;
    s.caption = c.caption;
    s.caption_color = ColorOf(page, kCaptionColor);
    s.color_id = c.color;
    s.format = c.format;
    s.separator = {kPenDot, 1, 1, ColorOf(page, kSeparatorColor)};
    columns.push_back(std::move(s));
  }
  // A single row spec with format 2.
  TableSpec row;
  row.format = 2;
  return Setup(kDealTableFlags, kTickColumnCount, 0, 2, font, border, columns,
               std::span<const TableSpec>(&row, 1), page);
}

void CStockDealTable::EnsureRows(int rows) {
  // Rows held are cells divided by columns, and zero columns count as none. The table only grows
  // here and never shrinks.
  const int held = columns() > 0 ? cell_count() / columns() : 0;
  if (rows > held) AddRows(rows - held);
}

void CStockDealTable::OnReply(const PageReply& reply, CBasePageView* page) {
  if (reply.type() == protocol::request_type::kTickDetail) {
    FillFromTicks(ReplyTicks(reply.payload), page);
  } else if (reply.type() == protocol::request_type::kQuoteUpdate) {
    AppendTicks(PushedTicks(reply.payload), page);
  }
}

void CStockDealTable::FillFromTicks(std::span<const protocol::TickRecord> ticks,
                                    CBasePageView* page) {
  // The reset keeps the builder's state from earlier rows out of the new fill.
  builder_.Reset();
  const int n = static_cast<int>(ticks.size());
  EnsureRows(n);
  set_filled_rows(n);
  // Each column is measured once, with its longest text.
  TickRowText widest;
  TickRowText row;
  for (int i = 0; i < n; ++i) {
    builder_.Next(ticks[static_cast<size_t>(i)], row);
    for (int c = 0; c < kTickColumnCount; ++c) {
      StoreCellText(c, i, row.Cell(c));
      const auto k = static_cast<size_t>(c);
      if (row.size[k] > widest.size[k]) {
        widest.text[k] = row.text[k];
        widest.size[k] = row.size[k];
      }
    }
  }
  for (int c = 0; c < kTickColumnCount; ++c) {
    if (!widest.Cell(c).empty()) FitColumnText(c, widest.Cell(c));
  }
  ScrollTo(page, 0, LastScreenFirstRow(n, ScreenRows(*this)));
}

bool CStockDealTable::AppendTicks(std::span<const protocol::TickRecord> ticks,
                                  CBasePageView* page) {
  // A batch whose first volume equals the builder's last volume is dropped whole as a repeat, and
  // so is an empty batch.
  if (ticks.empty() || ticks.front().volume == builder_.last_volume()) return false;
  const int screen = ScreenRows(*this);
  const int rows = filled_rows();
  // A table showing its last screen keeps showing it as rows arrive.
  const bool following = first_row() == LastScreenFirstRow(rows, screen);
  EnsureRows(rows + static_cast<int>(ticks.size()));
  TickRowText row;
  int r = rows;
  for (const protocol::TickRecord& t : ticks) {
    builder_.Next(t, row);
    // The filled row count is raised before each row's text is set.
    set_filled_rows(r + 1);
    for (int c = 0; c < kTickColumnCount; ++c) SetCellText(c, r, row.Cell(c), page);
    ++r;
  }
  // The table scrolls only when it was following and the last screen has moved.
  if (following && LastScreenFirstRow(r, screen) != first_row()) {
    ScrollTo(page, 0, LastScreenFirstRow(r, screen));
  }
  return true;
}

void CStockDealTable::DescribeMore(JsonWriter& out) const {
  out.Key("unit").Int(builder_.security().unit);
  long long hands = 0;
  // Sums the volume column over the filled rows.
  for (int row = 0; row < filled_rows(); ++row) {
    // Skipping the first character drops the marker. strtoll stops at the first non-digit, and a
    // cell of one character or none adds nothing.
    const std::string text = GetCellText(kTickVolume, row);
    // The marker, then the number; an empty cell counts nothing.
    if (text.size() > 1) hands += std::strtoll(text.c_str() + 1, nullptr, 10);
  }
  out.Key("volume_hands").Int(hands);
}

}  // namespace yilan::pages

/*
 * Fills the price-level table from tick detail replies and pushed quote updates. Each tick goes
 * into the level list, which a full reply first resets to the previous close. The rows are then
 * rebuilt from the levels, and the records the list returns are passed on to the chart. A full
 * reply also scrolls to the last screen of rows. A double click toggles the chart, and the dump
 * adds the unit, the hands summed from the volume cells, and the level prices.
 */
#include "pages/quotes/fen_price_table.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "pages/framework/base_page_view.h"
#include "pages/framework/format_quote_number.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_frame.h"
#include "pages/quotes/draw_price_volume.h"
#include "pages/quotes/stock_deal_table.h"
#include "protocol/request_type.h"

namespace yilan::pages {

namespace {

constexpr int kCellFont = 18;
constexpr int kBorderColor = 21;
constexpr int kCaptionColor = 56;
constexpr int kSeparatorColor = 22;
constexpr int kVolumeColor = 2;

// Looks up a frame colour by its number. With no page, no frame, or a colour equal to
// kNoDisplayColor, it falls back to white.
host::ColorRef ColorOf(CBasePageView* page, int number) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::ColorRef c = frame ? frame->GetColor(number) : kNoDisplayColor;
  return c == kNoDisplayColor ? host::RGB(255, 255, 255) : c;
}

}  // namespace

CFenPriceTable::CFenPriceTable(const host::Rect& rect) : CDrawTable(rect) {}

bool CFenPriceTable::SetupLevels(CBasePageView* page) {
  PageFrame* frame = page ? page->Frame() : nullptr;
  const host::Font font = frame ? frame->GetFont(kCellFont) : host::Font();
  const TablePen border{kPenInsideFrame, 1, 1, ColorOf(page, kBorderColor)};
  std::vector<TableSpec> columns(kColumns);
  columns[0].caption = "\xB3\xC9\xBD\xBB\xBC\xDB";  // 成交价
  columns[0].color_id = kColorByMarker;
  columns[1].caption = "\xB7\xD6\xCA\xD6";  // 分手
  columns[1].color_id = kVolumeColor;
  // Every column shares the same flags, format, caption colour and dotted separator; the columns
  // differ only in their caption and colour id.
  for (TableSpec& s : columns) {
    s.flags = 0x0632;
    s.format = 2;
    s.caption_color = ColorOf(page, kCaptionColor);
    s.separator = {kPenDot, 1, 1, ColorOf(page, kSeparatorColor)};
  }
  // The table takes one row spec, with only its format set.
  TableSpec row;
  row.format = 2;
  return Setup(kDealTableFlags, kColumns, 0, kGroups, font, border, columns,
               std::span<const TableSpec>(&row, 1), page);
}

host::Rect CFenPriceTable::ChartRect() const {
  const host::Rect& p = position();
  // The chart takes the table's right two fifths. For a table from 0 to 500 wide, that is 300 to
  // 500, with its top fixed at 40. The bottom is kept at no less than 40, so the rect never turns
  // upside down when the table ends above y = 40.
  return {p.left + p.Width() * 3 / 5, 40, p.right, std::max(40, p.bottom)};
}

void CFenPriceTable::OnReply(const PageReply& reply, CBasePageView* page) {
  // A tick detail reply replaces every level. A quote update adds only its pushed ticks, and an
  // update with no ticks is dropped, so nothing is rebuilt or sent to the chart.
  if (reply.type() == protocol::request_type::kTickDetail) {
    TakeTicks(TickIntake::kFull, ReplyTicks(reply.payload), page);
  } else if (reply.type() == protocol::request_type::kQuoteUpdate) {
    const std::vector<protocol::TickRecord> ticks = PushedTicks(reply.payload);
    if (!ticks.empty()) TakeTicks(TickIntake::kUpdate, ticks, page);
  }
}

void CFenPriceTable::TakeTicks(TickIntake intake, std::span<const protocol::TickRecord> ticks,
                               CBasePageView* page) {
  // Resetting on a full reply keeps a repeated tick detail reply from adding its volume twice.
  if (intake == TickIntake::kFull) levels_.Reset(security_.previous_close);
  std::vector<protocol::TickRecord> taken;
  taken.reserve(ticks.size());
  // The chart gets what Add returns for each tick, in order, rather than the raw records.
  for (const protocol::TickRecord& t : ticks) taken.push_back(levels_.Add(t));
  RebuildRows(page);
  if (intake == TickIntake::kFull) {
    // After a full load the view jumps to the first row of the last screen.
    ScrollTo(page, 0, LastScreenFirstRow(filled_rows(), ScreenRows(*this)));
  }
  // The chart hears of each reply once, from here.
  if (chart_) chart_->FeedTicks(intake, taken, page);
}

void CFenPriceTable::RebuildRows(CBasePageView* page) {
  const auto& levels = levels_.levels();
  const int n = static_cast<int>(levels.size());
  // Rows held are cells divided by columns. The table only grows here, and set_filled_rows marks
  // how many rows the levels use.
  const int held = cell_count() / kColumns;
  if (n > held) AddRows(n - held);
  set_filled_rows(n);
  // Each column is measured once, with its longest text.
  std::string widest[kColumns];
  char text[24];
  auto store = [&](int column, int row, int length) {
    const std::string_view cell(text, static_cast<size_t>(length));
    StoreCellText(column, row, cell);
    // The widest text is kept per column by byte length, so FitColumnText runs once per column
    // instead of once per cell.
    if (cell.size() > widest[column].size()) widest[column].assign(cell);
  };
  for (int i = 0; i < n; ++i) {
    const PriceLevelList::Level& l = levels[static_cast<size_t>(i)];
    store(0, i,
          FormatQuoteNumber(l.price, security_.previous_close, security_.divisor,
                            security_.decimals, text));
    // The level volume is 64-bit, but the formatter takes int32, so it is clamped. For example,
    // 3,000,000,000 shows as 2,147,483,647.
    const auto volume = static_cast<int32_t>(std::clamp<int64_t>(
        l.volume, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // The divisor is the unit, raised to at least 1 so that a unit of 0 never divides by zero. The
    // reference is 0.
    store(1, i, FormatQuoteNumber(volume, 0, std::max(1, security_.unit), 0, text));
  }
  for (int c = 0; c < kColumns; ++c) {
    if (!widest[c].empty()) FitColumnText(c, widest[c]);
  }
  // Without a page, only the cell texts change and nothing is repainted.
  if (page) {
    set_last_drawn(position());
    page->InvalidateObject(this);
  }
}

void CFenPriceTable::OnDoubleClick(int, CBasePageView* page) {
  // The handle is ignored, as the table names no cell.
  if (chart_) chart_->Show(!chart_->visible(), page);
}

void CFenPriceTable::DescribeMore(JsonWriter& out) const {
  out.Key("unit").Int(security_.unit);
  long long hands = 0;
  // Skips the first character of each volume cell and reads the rest as an integer. A cell one
  // character long or empty adds nothing.
  for (int row = 0; row < filled_rows(); ++row) {
    const std::string text = GetCellText(1, row);
    if (text.size() > 1) hands += std::strtoll(text.c_str() + 1, nullptr, 10);
  }
  out.Key("volume_hands").Int(hands);
  out.Key("prices").BeginArray();
  for (const PriceLevelList::Level& l : levels_.levels()) out.Int(l.price);
  out.EndArray();
}

}  // namespace yilan::pages

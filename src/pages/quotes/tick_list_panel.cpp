#include "pages/quotes/tick_list_panel.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "pages/quotes/panel_common.h"
#include "protocol/panel_replies.h"
#include "protocol/request_type.h"

namespace yilan::pages {

TickListPanel::TickListPanel(const host::Rect& rect) : CDrawTable(rect) {}

bool TickListPanel::SetupPanel(CBasePageView* page) {
  std::vector<TableSpec> columns(3);
  const char* widths[] = {"12345", "123456", "123456"};
  const uint16_t flags[] = {0x8300, 0x4A00, 0x1A00};
  const uint16_t formats[] = {0, 1, 2};
  const int colors[] = {7, kColorByMarker, 2};
  for (int i = 0; i < 3; ++i) {
    columns[i] = panel::ValueColumn(page, widths[i], flags[i], formats[i]);
    columns[i].color_id = colors[i];
  }
  TableSpec row;
  return Setup(0x0F00, 3, 0, 1, panel::Font(page, 3), panel::Border(page), columns,
               std::span<const TableSpec>(&row, 1), page);
}

void TickListPanel::SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) {
  CDrawTable::SetEntries(entries, page);
  security_.reset();
  ticks_.Clear();
  stored_ = 0;
  PageFrame* frame = page ? page->Frame() : nullptr;
  codes_ = frame ? frame->Codes() : nullptr;
  if (!entries.empty()) security_ = panel::SecurityOf(page, entries.front());
}

void TickListPanel::OnReply(const PageReply& reply, CBasePageView* page) {
  namespace rt = protocol::request_type;
  if (!security_) return;
  if (reply.type() == rt::kAnalysis1 || reply.type() == rt::kAnalysis3) {
    const auto a = protocol::AnalysisQuote::Parse(reply.payload);
    if (!a) return;
    ticks_.set_unit(a->quote.volume_unit);
    // With the last slot filled the first trade only gives the volume before the list.
    const bool skip_first = a->ticks.back().volume != 0;
    const protocol::TickRecord& first = a->ticks.front();
    ticks_.Clear();
    stored_ = 0;
    ticks_.Reset(skip_first ? first.volume : 0, first.bid, first.ask);
    for (size_t i = skip_first ? 1 : 0; i < a->ticks.size(); ++i) {
      const protocol::TickRecord& r = a->ticks[i];
      if (r.volume != 0)
        ticks_.Append({r.minute, r.price, r.volume, r.bid, r.ask}, *security_, codes_);
    }
  } else if (reply.group() == protocol::GroupOf(rt::kQuoteUpdate)) {
    const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(reply.payload);
    bool any = false;
    for (size_t i = 0; i < updates.size(); ++i) {
      const protocol::QuoteUpdate u = updates[i];
      if (u.position != subscription()) continue;
      ticks_.set_unit(u.quote.volume_unit);
      any |= ticks_.Append(
          {u.minute, u.quote.last, u.quote.volume, u.quote.bid[0].price, u.quote.ask[0].price},
          *security_, codes_);
    }
    if (!any) return;
    ShowRows(page, false);
    return;
  } else {
    return;
  }
  ShowRows(page, true);
}

void TickListPanel::ShowRows(CBasePageView* page, bool whole) {
  const auto& rows = ticks_.rows();
  const int n = static_cast<int>(rows.size());
  const int lines = rows_per_group();
  // A full list moving down by fewer rows than it shows: the rows still in view keep their
  // texts (stored rows never change), so their pixels move and only the rows that come into
  // view are painted, with nothing to compare.
  const int next_first = std::max(0, n - lines);
  const bool full_move = !whole && page && filled_rows() >= first_row() + lines &&
                         next_first > first_row() && next_first - first_row() < lines;
  // What each line shows before: only the cells whose text changes are repainted.
  constexpr std::string_view kNone = "\x01";
  std::vector<std::string> before;
  if (!whole && !full_move) {
    before.reserve(static_cast<size_t>(std::max(lines, 0)) * 3);
    for (int slot = 0; slot < lines; ++slot) {
      const int row = first_row() + slot;
      for (int c = 0; c < 3; ++c)
        before.push_back(row < filled_rows() ? GetCellText(c, row) : std::string(kNone));
    }
  }
  if (cell_count() < n * columns()) AddRows(n - cell_count() / std::max(1, columns()));
  // Rows once stored never change: a push stores only the new ones.
  for (int r = whole ? 0 : std::min(stored_, n); r < n; ++r) {
    StoreCellText(0, r, rows[r].time);
    StoreCellText(1, r, rows[r].price);
    StoreCellText(2, r, rows[r].volume);
  }
  stored_ = n;
  set_filled_rows(n);
  // The newest rows stay in view.
  const int old_first = first_row();
  ScrollTo(whole ? page : nullptr, 0, std::max(0, n - lines));
  if (whole || !page) {
    panel::Repaint(this, page);
    return;
  }
  if (full_move) {
    if (!MoveRowPixels(first_row() - old_first, page)) panel::Repaint(this, page);
    set_last_drawn(position());
    return;
  }
  // New trades move the rows up: their pixels move with them and only the rows that came into
  // view are painted (each row's texts never change once stored).
  const int moved = first_row() - old_first;
  const bool pixels_moved = moved > 0 && moved < lines && MoveRowPixels(moved, page);
  if (pixels_moved) {
    for (int slot = 0; slot + moved < lines; ++slot)
      for (int c = 0; c < 3; ++c)
        before[static_cast<size_t>(slot * 3 + c)] =
            std::move(before[static_cast<size_t>((slot + moved) * 3 + c)]);
  }
  // One repaint covering the changed cells.
  host::Rect area;
  for (int slot = 0; slot < (pixels_moved ? lines - moved : lines); ++slot) {
    const int row = first_row() + slot;
    for (int c = 0; c < 3; ++c) {
      const std::string& was = before[static_cast<size_t>(slot * 3 + c)];
      if (row >= n) {
        if (was != kNone) {
          panel::Repaint(this, page);
          return;
        }
        continue;
      }
      if (CellText(c, row) == was) continue;
      // A copy: the cell's own text is about to be assigned to it.
      const std::string now(CellText(c, row));
      set_last_drawn({});
      SetCellText(c, row, now, nullptr);
      if (!last_drawn().IsEmpty()) area = area.IsEmpty() ? last_drawn() : area.Union(last_drawn());
    }
  }
  set_last_drawn(position());
  // Nothing of a cell is drawn outside the panel: the repaint stays off the neighbours.
  page->Invalidate(area.Intersect(position()));
}

bool TickListPanel::MoveTo(const host::Rect& rect, CBasePageView* page) {
  const bool moved = CDrawTable::MoveTo(rect, page);
  if (moved) ScrollTo(page, 0, std::max(0, filled_rows() - rows_per_group()));
  return moved;
}

}  // namespace yilan::pages

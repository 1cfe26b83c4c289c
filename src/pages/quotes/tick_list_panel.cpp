#include "pages/quotes/tick_list_panel.h"

#include "pages/framework/page_reply.h"
#include "pages/quotes/panel_common.h"
#include "pages/quotes/report_model.h"
#include "protocol/request_sequence.h"

namespace yilan::pages {

namespace {
constexpr size_t kTradesOffset = 30;
constexpr size_t kTradeSize = 18;

int32_t I32(std::span<const uint8_t> p, size_t offset) {
  return offset + 4 <= p.size() ? static_cast<int32_t>(protocol::LoadU32(p.data() + offset)) : 0;
}
}  // namespace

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
  PageFrame* frame = page ? page->Frame() : nullptr;
  codes_ = frame ? frame->Codes() : nullptr;
  if (!entries.empty()) security_ = panel::SecurityOf(page, entries.front());
}

void TickListPanel::OnReply(const kernel::ClxNotification& n, CBasePageView* page) {
  const auto reply = CompleteReply(n);
  if (!reply || !SequenceMatches(reply->header, reply->payload, SequenceCheck::kWord,
                                 protocol::RequestSequence::Global().Current())) {
    return;
  }
  ApplyReply(reply->payload, page);
}

void TickListPanel::ApplyReply(std::span<const uint8_t> payload, CBasePageView* page) {
  const auto type = protocol::PeekReplyType(payload);
  if (!type || !security_) return;
  if (*type == 0x0401 || *type == 0x0403) {
    if (payload.size() < 316) return;
    ticks_.set_unit(static_cast<int16_t>(protocol::LoadU16(payload.data() + 314)));
    const bool skip_first = I32(payload, 216) != 0;
    ticks_.Clear();
    ticks_.Reset(skip_first ? I32(payload, 36) : 0, I32(payload, 40), I32(payload, 44));
    for (size_t i = skip_first ? 1 : 0; i < 11; ++i) {
      const size_t at = kTradesOffset + i * kTradeSize;
      TickTrade t;
      t.minute = protocol::LoadU16(payload.data() + at);
      t.price = I32(payload, at + 2);
      t.volume = I32(payload, at + 6);
      t.bid = I32(payload, at + 10);
      t.ask = I32(payload, at + 14);
      if (t.volume != 0) ticks_.Append(t, *security_, codes_);
    }
  } else if (protocol::GroupOf(*type) == 0x05) {
    const auto updates = protocol::ParseQuoteUpdateReply(payload);
    if (!updates) return;
    bool any = false;
    for (const protocol::QuoteUpdate& u : *updates) {
      if (u.position != subscription()) continue;
      ticks_.set_unit(u.quote.volume_unit);
      any |= ticks_.Append(
          {u.minute, u.quote.last, u.quote.volume, u.quote.bid[0].price, u.quote.ask[0].price},
          *security_, codes_);
    }
    if (!any) return;
  } else {
    return;
  }
  ShowRows(page);
}

void TickListPanel::ShowRows(CBasePageView* page) {
  const auto& rows = ticks_.rows();
  const int n = static_cast<int>(rows.size());
  if (cell_count() < n * columns()) AddRows(n - cell_count() / std::max(1, columns()));
  for (int r = 0; r < n; ++r) {
    SetCellText(0, r, rows[r].time, nullptr);
    SetCellText(1, r, rows[r].price, nullptr);
    SetCellText(2, r, rows[r].volume, nullptr);
  }
  set_filled_rows(n);
  // The newest rows stay in view.
  ScrollTo(page, 0, std::max(0, n - rows_per_group()));
  panel::Repaint(this, page);
}

bool TickListPanel::MoveTo(const host::Rect& rect, CBasePageView* page) {
  const bool moved = CDrawTable::MoveTo(rect, page);
  if (moved) ScrollTo(page, 0, std::max(0, filled_rows() - rows_per_group()));
  return moved;
}

}  // namespace yilan::pages

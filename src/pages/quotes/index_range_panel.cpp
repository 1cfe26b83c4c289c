#include "pages/quotes/index_range_panel.h"

#include "host/gbk_codec.h"
#include "pages/framework/page_reply.h"
#include "pages/quotes/panel_common.h"
#include "pages/quotes/report_model.h"
#include "protocol/request_sequence.h"

namespace yilan::pages {

IndexRangePanel::IndexRangePanel(const host::Rect& rect) : CDrawTable(rect) {}

bool IndexRangePanel::SetupPanel(CBasePageView* page) {
  auto g = [](const char* utf8) { return host::Utf8ToGbk(utf8); };
  const std::vector<panel::RowDef> rows = {
      {g("最高"), 0x4A00, kColorByMarker},
      {g("最低"), 0x4A00, kColorByMarker},
      {g("昨收"), 0x4A00, kColorByMarker},
  };
  const TableSpec column = panel::ValueColumn(page, "123456");
  return Setup(0x9000, 1, 2, 2, panel::Font(page, 3), panel::Border(page),
               std::span<const TableSpec>(&column, 1), panel::RowSpecs(page, rows), page);
}

void IndexRangePanel::SetEntries(std::span<const protocol::CodeRecord> entries,
                                 CBasePageView* page) {
  CDrawTable::SetEntries(entries, page);
  security_.reset();
  if (!entries.empty()) security_ = panel::SecurityOf(page, entries.front());
  set_filled_rows(3);
}

void IndexRangePanel::OnReply(const kernel::ClxNotification& n, CBasePageView* page) {
  const auto reply = CompleteReply(n);
  if (!reply || !SequenceMatches(reply->header, reply->payload, SequenceCheck::kLowByte,
                                 protocol::RequestSequence::Global().Current())) {
    return;
  }
  ApplyReply(reply->payload, page);
}

void IndexRangePanel::ApplyReply(std::span<const uint8_t> payload, CBasePageView* page) {
  const auto type = protocol::PeekReplyType(payload);
  if (!type || !security_) return;
  std::optional<std::pair<int32_t, int32_t>> range;
  if (*type == 0x0700 && payload.size() >= 40) {
    range = {static_cast<int32_t>(protocol::LoadU32(payload.data() + 32)),
             static_cast<int32_t>(protocol::LoadU32(payload.data() + 36))};
  } else if (protocol::GroupOf(*type) == 0x05) {
    const int count = QuoteListRecordCount(payload, protocol::QuoteUpdate::kSize);
    for (int i = 0; i < count; ++i) {
      const size_t at = protocol::kQuoteListRecordsOffset + static_cast<size_t>(i) * 90;
      if (protocol::LoadU16(payload.data() + at) == subscription()) {
        range = {static_cast<int32_t>(protocol::LoadU32(payload.data() + at + 20)),
                 static_cast<int32_t>(protocol::LoadU32(payload.data() + at + 24))};
      }
    }
  }
  if (!range) return;
  const auto cells = RangePanelCells(*security_, range->first, range->second);
  for (int row = 0; row < 3; ++row) SetCellText(0, row, cells[row], nullptr);
  panel::Repaint(this, page);
}

}  // namespace yilan::pages

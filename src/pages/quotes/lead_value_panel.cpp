#include "pages/quotes/lead_value_panel.h"

#include "host/gbk_codec.h"
#include "pages/framework/page_reply.h"
#include "pages/quotes/panel_common.h"
#include "pages/quotes/report_model.h"
#include "protocol/request_sequence.h"

namespace yilan::pages {

LeadValuePanel::LeadValuePanel(const host::Rect& rect) : CDrawTable(rect) {}

bool LeadValuePanel::SetupPanel(CBasePageView* page) {
  auto g = [](const char* utf8) { return host::Utf8ToGbk(utf8); };
  const std::vector<panel::RowDef> rows = {
      {g("领先"), 0x4A00, kColorByMarker},
      {g("涨跌"), 0x6A00, kColorByMarker},
      {g("幅度"), 0x8A00, kColorByMarker},
  };
  const TableSpec column = panel::ValueColumn(page, "1234567");
  return Setup(0x9000, 1, 1, 3, panel::Font(page, 7), panel::Border(page),
               std::span<const TableSpec>(&column, 1), panel::RowSpecs(page, rows), page);
}

void LeadValuePanel::SetEntries(std::span<const protocol::CodeRecord> entries,
                                CBasePageView* page) {
  CDrawTable::SetEntries(entries, page);
  security_.reset();
  if (!entries.empty()) security_ = panel::SecurityOf(page, entries.front());
  set_filled_rows(3);
}

void LeadValuePanel::OnReply(const kernel::ClxNotification& n, CBasePageView* page) {
  const auto reply = CompleteReply(n);
  // These panels compare only the sequence byte.
  if (!reply || !SequenceMatches(reply->header, reply->payload, SequenceCheck::kLowByte,
                                 protocol::RequestSequence::Global().Current())) {
    return;
  }
  ApplyReply(reply->payload, page);
}

void LeadValuePanel::ApplyReply(std::span<const uint8_t> payload, CBasePageView* page) {
  const auto type = protocol::PeekReplyType(payload);
  if (!type || !security_) return;
  std::optional<int32_t> value;
  if (*type == 0x0700 && payload.size() >= 44) {
    value = static_cast<int32_t>(protocol::LoadU32(payload.data() + 40));
  } else if (protocol::GroupOf(*type) == 0x05) {
    const int count = QuoteListRecordCount(payload, protocol::QuoteUpdate::kSize);
    for (int i = 0; i < count; ++i) {
      const size_t at = protocol::kQuoteListRecordsOffset + static_cast<size_t>(i) * 90;
      if (protocol::LoadU16(payload.data() + at) == subscription()) {
        value = static_cast<int32_t>(protocol::LoadU32(payload.data() + at + 28));
      }
    }
  }
  if (!value) return;
  const auto cells = LeadPanelCells(*security_, *value);
  for (int row = 0; row < 3; ++row) SetCellText(0, row, cells[row], nullptr);
  panel::Repaint(this, page);
}

}  // namespace yilan::pages

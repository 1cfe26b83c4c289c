#include "pages/quotes/index_quote_panel.h"

#include "host/gbk_codec.h"
#include "pages/framework/page_reply.h"
#include "pages/quotes/panel_common.h"
#include "pages/quotes/report_model.h"
#include "protocol/byte_reader.h"
#include "protocol/request_sequence.h"

namespace yilan::pages {

IndexQuotePanel::IndexQuotePanel(const host::Rect& rect) : CDrawTable(rect) {
  set_subscription(1);
}

bool IndexQuotePanel::SetupPanel(CBasePageView* page) {
  auto g = [](const char* utf8) { return host::Utf8ToGbk(utf8); };
  constexpr int m = kColorByMarker;
  const std::vector<panel::RowDef> rows = {
      {"", 0x4A00, m},
      {g("涨　　跌"), 0x6A00, m, true},
      {"", 0x4A00, m},
      {g("涨　　跌"), 0x6A00, m, true},
      {"", 0x4A00, m},
      {g("涨　　跌"), 0x6A00, m, true},
      {g("成交总额"), 0x0A00, 6},
      {g("成交手数"), 0x0A00, 1, true},
      {g("委买手数"), 0x0A00, 49},
      {g("委卖手数"), 0x0A00, 50, true},
      {g("委比"), 0x0A00, m, true},
      {g("开盘"), 0x4A00, m},
      {g("最高"), 0x4A00, m},
      {g("最低"), 0x4A00, m, true},
      {g("上涨家数"), 0x0A00, 49},
      {g("平盘家数"), 0x0A00, 4},
      {g("下跌家数"), 0x0A00, 50},
  };
  const TableSpec column = panel::ValueColumn(page, "1234567890");
  return Setup(0x9F00, 1, 17, 1, panel::Font(page, 3), panel::Border(page),
               std::span<const TableSpec>(&column, 1), panel::RowSpecs(page, rows), page);
}

void IndexQuotePanel::SetEntries(std::span<const protocol::CodeRecord> entries,
                                 CBasePageView* page) {
  CDrawTable::SetEntries(entries, page);
  securities_.clear();
  for (size_t i = 0; i < entries.size() && i < 3; ++i) {
    securities_.push_back(panel::SecurityOf(page, entries[i]));
    panel::SetRowCaption(*this, static_cast<int>(2 * i), entries[i].NameText());
  }
  if (!entries.empty()) {
    // The first four bytes of the first index's name before 开盘, 最高, 最低.
    const std::string head = std::string(entries[0].name.data(), 4);
    const char* names[] = {"开盘", "最高", "最低"};
    for (int k = 0; k < 3; ++k)
      panel::SetRowCaption(*this, 11 + k, head + host::Utf8ToGbk(names[k]));
  }
  set_filled_rows(kIndexPanelRows);
}

void IndexQuotePanel::OnReply(const kernel::ClxNotification& n, CBasePageView* page) {
  const auto reply = CompleteReply(n);
  if (!reply || !SequenceMatches(reply->header, reply->payload, SequenceCheck::kWord,
                                 protocol::RequestSequence::Global().Current())) {
    return;
  }
  ApplyReply(reply->payload, page);
}

void IndexQuotePanel::ApplyReply(std::span<const uint8_t> payload, CBasePageView* page) {
  const auto type = protocol::PeekReplyType(payload);
  if (!type || securities_.empty() || payload.size() < protocol::ReplyHeader::kSize) return;
  const uint8_t group = protocol::GroupOf(*type);
  if (*type == 0x0920 || (group == 0x09 && (*type & 0x0F) == 3) || group == 0x06) {
    if (const auto block = IndexBlock::Parse(payload, 36)) FillBlock(*block, payload, page);
    return;
  }
  if (group != 0x05) return;
  const int count = QuoteListRecordCount(payload, protocol::QuoteUpdate::kSize);
  for (int i = 0; i < count; ++i) {
    const size_t at = protocol::kQuoteListRecordsOffset + static_cast<size_t>(i) * 90;
    const uint16_t position = protocol::LoadU16(payload.data() + at);
    if (position == subscription()) {
      if (const auto block = IndexBlock::Parse(payload, at + 16)) FillBlock(*block, payload, page);
    } else if ((position == 2 || position == 3) && securities_.size() > position - 1u) {
      const int32_t last = static_cast<int32_t>(protocol::LoadU32(payload.data() + at + 28));
      const auto cells = IndexPriceCells(securities_[position - 1], last);
      const int row = 2 * (position - 1);
      SetCellText(0, row, cells[0], nullptr);
      SetCellText(0, row + 1, cells[1], nullptr);
      panel::Repaint(this, page);
    }
  }
}

void IndexQuotePanel::FillBlock(IndexBlock b, std::span<const uint8_t> payload,
                                CBasePageView* page) {
  // Last, volume and turnover come from the header's figures of the first index's market.
  const size_t figures = protocol::IsShanghai(securities_[0].record.code.type) ? 16 : 4;
  b.last = static_cast<int32_t>(protocol::LoadU32(payload.data() + figures));
  b.volume = static_cast<int32_t>(protocol::LoadU32(payload.data() + figures + 4));
  b.turnover = static_cast<int32_t>(protocol::LoadU32(payload.data() + figures + 8));
  const auto cells = IndexPanelCells(securities_[0], b);
  for (int row : {0, 1, 6, 7, 8, 9, 10, 11, 12, 13}) SetCellText(0, row, cells[row], nullptr);
  const int count = b.count2 != 0 ? b.count2 : b.count;
  const int values[3] = {b.rising, std::max(0, count - b.rising - b.falling), b.falling};
  for (int k = 0; k < 3; ++k) {
    SetCellText(0, 14 + k, BreadthText(GetCellText(0, 14 + k), values[k]), nullptr);
  }
  panel::Repaint(this, page);
}

}  // namespace yilan::pages

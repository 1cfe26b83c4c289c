#include "pages/quotes/stock_quote_panel.h"

#include "host/gbk_codec.h"
#include "pages/framework/page_reply.h"
#include "pages/quotes/panel_common.h"
#include "protocol/byte_reader.h"
#include "protocol/request_sequence.h"

namespace yilan::pages {

namespace {

constexpr uint16_t kPanelFlags = 0x9F00;
constexpr int kCellFont = 3;

std::optional<protocol::QuoteBlock> BlockAt(std::span<const uint8_t> payload, size_t offset) {
  if (offset > payload.size() || payload.size() - offset < protocol::QuoteBlock::kSize) {
    return std::nullopt;
  }
  protocol::ByteReader r(payload.subspan(offset, protocol::QuoteBlock::kSize));
  return protocol::QuoteBlock::Read(r);
}

int32_t I32(std::span<const uint8_t> p, size_t offset) {
  return offset + 4 <= p.size() ? static_cast<int32_t>(protocol::LoadU32(p.data() + offset)) : 0;
}
int16_t I16(std::span<const uint8_t> p, size_t offset) {
  return offset + 2 <= p.size() ? static_cast<int16_t>(protocol::LoadU16(p.data() + offset)) : 0;
}

}  // namespace

StockQuotePanel::StockQuotePanel(const host::Rect& rect) : CDrawTable(rect) {}

bool StockQuotePanel::SetupPanel(CBasePageView* page) {
  using panel::RowDef;
  auto g = [](const char* utf8) { return host::Utf8ToGbk(utf8); };
  constexpr int m = kColorByMarker;
  const std::vector<RowDef> rows = {
      {g("委比"), 0x8A00, m, true},
      {g("卖三"), 0x4A00, m},
      {g("卖二"), 0x4A00, m},
      {g("卖一"), 0x4A00, m, true},
      {g("买入"), 0x4A00, m, true},
      {g("买一"), 0x4A00, m},
      {g("买二"), 0x4A00, m},
      {g("买三"), 0x4A00, m, true},
      {g("成交"), 0x4A00, m},
      {g("涨跌"), 0x6A00, m},
      {g("幅度"), 0x8A00, m},
      {g("总手"), 0x0A00, 1},
      {g("现手"), 0x0A00, 2, true},
      {g("外盘"), 0x0A00, 49, true},
      // the right group continues the left group's lines
      {"", 0x0A00, m, true},
      {"", 0x0A00, 2},
      {"", 0x0A00, 2},
      {"", 0x0A00, 2, true},
      {g("卖出"), 0x4A00, m, true},
      {"", 0x0A00, 2},
      {"", 0x0A00, 2},
      {"", 0x0A00, 2, true},
      {g("均价"), 0x4A00, m},
      {g("开盘"), 0x4A00, m},
      {g("最高"), 0x4A00, m},
      {g("最低"), 0x4A00, m},
      {g("量比"), 0x4A00, 2, true},
      {g("内盘"), 0x0A00, 50, true},
  };
  const TableSpec column = panel::ValueColumn(page, "12345678");
  return Setup(kPanelFlags, 1, 14, 2, panel::Font(page, kCellFont), panel::Border(page),
               std::span<const TableSpec>(&column, 1), panel::RowSpecs(page, rows), page);
}

void StockQuotePanel::SetEntries(std::span<const protocol::CodeRecord> entries,
                                 CBasePageView* page) {
  CDrawTable::SetEntries(entries, page);
  security_.reset();
  state_.reset();
  if (!entries.empty()) security_ = panel::SecurityOf(page, entries.front());
  // Every row is shown, the empty ones as the dash.
  set_filled_rows(groups() * rows_per_group());
}

void StockQuotePanel::OnReply(const kernel::ClxNotification& n, CBasePageView* page) {
  const auto reply = CompleteReply(n);
  if (!reply || !SequenceMatches(reply->header, reply->payload, SequenceCheck::kWord,
                                 protocol::RequestSequence::Global().Current())) {
    return;
  }
  ApplyReply(reply->payload, page);
}

void StockQuotePanel::ApplyReply(std::span<const uint8_t> payload, CBasePageView* page) {
  const auto type = protocol::PeekReplyType(payload);
  if (!type || !security_) return;
  const uint8_t group = protocol::GroupOf(*type);
  StockQuoteState s;
  if (*type == 0x0401 || *type == 0x0403) {
    const auto block = BlockAt(payload, 242);
    if (!block) return;
    s.quote = *block;
    s.minute = I16(payload, 228);
    s.outer = I32(payload, 234);
    s.inner = I32(payload, 238);
    s.last_trade = LastTradeFromTicks(payload, 36);
  } else if (*type == 0x0920 || (group == 0x09 && (*type & 0x0F) == 3)) {
    const auto block = BlockAt(payload, 230);
    if (!block) return;
    s.quote = *block;
    const int16_t minute = I16(payload, 304);
    s.minute = minute > 0 ? minute - 1 : 0;
    s.last_trade = LastTradeFromTicks(payload, 38);
  } else if (group == 0x05) {
    bool found = false;
    const auto updates = protocol::ParseQuoteUpdateReply(payload);
    if (!updates) return;
    for (const protocol::QuoteUpdate& u : *updates) {
      if (u.position != subscription()) continue;
      s.quote = u.quote;
      s.minute = u.minute;
      s.last_trade = u.last_volume;
      s.outer = u.outer_volume;
      s.inner = u.inner_volume;
      found = true;
    }
    if (!found) return;
  } else {
    return;
  }
  state_ = s;
  Fill(page);
}

void StockQuotePanel::Fill(CBasePageView* page) {
  const auto cells = StockPanelCells(*security_, *state_);
  for (int row = 0; row < kStockPanelRows; ++row) SetCellText(0, row, cells[row], nullptr);
  panel::Repaint(this, page);
}

}  // namespace yilan::pages

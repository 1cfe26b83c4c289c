/*
 * Fills the index quote panel. SetEntries stores up to three index securities and names their
 * rows; the replies then fill the single value column. Index trend replies, first K-line replies
 * and an update at the panel's own subscription position fill the main block through FillBlock.
 * Updates at positions 2 and 3 rewrite only the price and change rows of the second and third
 * index. Until SetEntries stores a security, every reply is ignored.
 */
#include "pages/quotes/index_quote_panel.h"

#include "base/gbk_codec.h"
#include "pages/quotes/panel_common.h"
#include "protocol/panel_replies.h"
#include "protocol/request_type.h"

namespace yilan::pages {

IndexQuotePanel::IndexQuotePanel(const host::Rect& rect) : CDrawTable(rect) {
  // The panel's own index is expected at update position 1; positions 2 and 3 belong to the other
  // two indices.
  set_subscription(1);
}

bool IndexQuotePanel::SetupPanel(CBasePageView* page) {
  auto g = [](const char* utf8) { return base::Utf8ToGbk(utf8); };
  constexpr int m = kColorByMarker;
  // Seventeen rows, matching the 17 given to Setup below. Rows 0 to 5 are three name-and-change
  // pairs, one per index.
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
  // Index i names row 2*i, so the names go to rows 0, 2 and 4. Entries past the third are ignored.
  for (size_t i = 0; i < entries.size() && i < 3; ++i) {
    securities_.push_back(panel::SecurityOf(page, entries[i]));
    panel::SetRowCaption(*this, static_cast<int>(2 * i), entries[i].NameText());
  }
  if (!entries.empty()) {
    // The first four bytes of the first index's name before 开盘, 最高, 最低.
    const std::string head = std::string(entries[0].name.data(), 4);
    const char* names[] = {"开盘", "最高", "最低"};
    for (int k = 0; k < 3; ++k)
      panel::SetRowCaption(*this, 11 + k, head + base::Utf8ToGbk(names[k]));
  }
  // Every panel row counts as filled, even with fewer than three entries.
  set_filled_rows(kIndexPanelRows);
}

void IndexQuotePanel::OnReply(const PageReply& reply, CBasePageView* page) {
  // This check also guarantees that securities_[0] exists when FillBlock runs.
  if (securities_.empty()) return;
  if (protocol::IsFirstKLineType(reply.type()) || reply.group() == 0x06) {
    if (const auto block = protocol::ParseIndexHead(reply.payload)) {
      FillBlock(*block, reply.header, page);
    }
    return;
  }
  if (reply.group() != protocol::GroupOf(protocol::request_type::kQuoteUpdate)) return;
  const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(reply.payload);
  for (size_t i = 0; i < updates.size(); ++i) {
    const protocol::QuoteUpdate u = updates[i];
    if (u.position == subscription()) {
      FillBlock(protocol::IndexBlockOf(u.quote), reply.header, page);
    } else if ((u.position == 2 || u.position == 3) && securities_.size() > u.position - 1u) {
      const auto cells = IndexPriceCells(securities_[u.position - 1], u.quote.last);
      const int row = 2 * (u.position - 1);
      SetCellText(0, row, cells[0], nullptr);
      SetCellText(0, row + 1, cells[1], nullptr);
      panel::Repaint(this, page);
    }
  }
}

void IndexQuotePanel::FillBlock(protocol::IndexBlock b, const protocol::ReplyHeader& header,
                                CBasePageView* page) {
  // Last, volume and turnover come from the header's figures of the first index's market.
  const protocol::IndexSnapshot::Market& figures =
      protocol::IsShanghai(securities_[0].record.code.type) ? header.snapshot.shanghai
                                                            : header.snapshot.shenzhen;
  // These header figures overwrite whatever the reply block carried for last, volume and turnover.
  b.last = figures.value;
  b.volume = figures.fourth;
  b.turnover = figures.turnover;
  const auto cells = IndexPanelCells(securities_[0], b);
  // Rows 2 to 5 belong to the other indices and are left alone here; rows 14 to 16 are filled
  // below.
  for (int row : {0, 1, 6, 7, 8, 9, 10, 11, 12, 13}) SetCellText(0, row, cells[row], nullptr);
  // count2 is preferred when it is nonzero.
  const int count = b.count2 != 0 ? b.count2 : b.count;
  // The flat figure is the remainder, floored at 0. For example, a count of 1000 with 600 rising
  // and 450 falling gives 0 rather than -50.
  const int values[3] = {b.rising, std::max(0, count - b.rising - b.falling), b.falling};
  for (int k = 0; k < 3; ++k) {
    // BreadthText gets the cell's current text together with the new value.
    SetCellText(0, 14 + k, BreadthText(GetCellText(0, 14 + k), values[k]), nullptr);
  }
  panel::Repaint(this, page);
}

}  // namespace yilan::pages

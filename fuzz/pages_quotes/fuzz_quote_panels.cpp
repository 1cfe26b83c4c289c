// The quote panels' reading of replies on arbitrary bytes: each reply the panels take (analysis
// 0x0401/0x0403, first K-line, index trend head, leading indicator 0x0700, updates 0x0500) is
// read and turned into the panels' cells. Nothing is read past the input, nothing overflows, and
// every cell is short enough for the panels' fields.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "pages/quotes/panel_values.h"
#include "protocol/panel_replies.h"
#include "protocol/quote_records.h"

namespace {

using namespace yilan;

void CheckCell(const std::string& cell) {
  // The longest panel text: an order difference with its percentage.
  if (cell.size() > 40) std::abort();
}

template <size_t N>
void CheckCells(const std::array<std::string, N>& cells) {
  for (const std::string& c : cells) CheckCell(c);
}

std::vector<pages::PanelSecurity> Securities() {
  std::vector<pages::PanelSecurity> list;
  for (protocol::SecurityType type : {0x11, 0x10, 0x13, 0x22}) {
    for (int32_t close : {0, -1000, 10000, 2147483647}) {
      pages::PanelSecurity s;
      s.record.code = protocol::SecurityCode::Make(type, "600000");
      s.record.previous_close = close;
      s.record.second_value = close == 10000 ? 100000 : close;
      s.trading_minutes = close == 0 ? 1 : 240;
      s.divisor = close == -1000 ? 0 : 1000;
      list.push_back(s);
    }
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<pages::PanelSecurity> securities = Securities();
  // Copied so that a read past the end is caught by the sanitizers.
  const std::vector<uint8_t> copy(data, data + size);
  const std::span<const uint8_t> payload(copy);

  std::vector<pages::StockQuoteState> states;
  std::vector<pages::TickTrade> trades;
  if (const auto a = protocol::AnalysisQuote::Parse(payload)) {
    pages::StockQuoteState s{a->quote, a->minute, 0, a->outer_volume, a->inner_volume};
    std::array<int32_t, protocol::kHeadTickCount> volumes;
    for (size_t i = 0; i < volumes.size(); ++i) volumes[i] = a->ticks[i].volume;
    s.last_trade = pages::LastTradeFromTicks(volumes);
    states.push_back(s);
    for (const protocol::TickRecord& t : a->ticks) {
      trades.push_back({t.minute, t.price, t.volume, t.bid, t.ask});
    }
  }
  if (const auto k = protocol::KLineQuote::Parse(payload)) {
    states.push_back({k->quote, k->minutes > 0 ? k->minutes - 1 : 0,
                      pages::LastTradeFromTicks(k->volumes), 0, 0});
  }
  std::vector<protocol::IndexBlock> blocks;
  if (const auto b = protocol::ParseIndexHead(payload)) blocks.push_back(*b);
  std::vector<protocol::LeadHead> heads;
  if (const auto l = protocol::LeadHead::Parse(payload)) heads.push_back(*l);
  const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(payload);
  for (size_t i = 0; i < updates.size(); ++i) {
    const protocol::QuoteUpdate u = updates[i];
    states.push_back({u.quote, u.minute, u.last_volume, u.outer_volume, u.inner_volume});
    blocks.push_back(protocol::IndexBlockOf(u.quote));
    heads.push_back({u.quote.high, u.quote.low, u.quote.last});
    trades.push_back(
        {u.minute, u.quote.last, u.quote.volume, u.quote.bid[0].price, u.quote.ask[0].price});
  }

  for (const pages::PanelSecurity& s : securities) {
    for (const pages::StockQuoteState& state : states) CheckCells(pages::StockPanelCells(s, state));
    for (const protocol::IndexBlock& b : blocks) {
      CheckCells(pages::IndexPanelCells(s, b));
      CheckCell(pages::BreadthText(" 12   12", b.rising));
    }
    for (const protocol::LeadHead& h : heads) {
      CheckCells(pages::RangePanelCells(s, h.high, h.low));
      if (h.value) CheckCells(pages::LeadPanelCells(s, *h.value));
    }
    pages::TickTracker ticks;
    ticks.Reset(0, 0, 0);
    size_t appended = 0;
    for (const pages::TickTrade& t : trades) appended += ticks.Append(t, s, nullptr) ? 1 : 0;
    if (ticks.rows().size() != appended) std::abort();
    for (const pages::TickRow& row : ticks.rows()) {
      CheckCell(row.time);
      CheckCell(row.price);
      CheckCell(row.volume);
    }
  }
  return 0;
}

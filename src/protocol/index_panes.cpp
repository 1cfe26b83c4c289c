/*
 * Turns the raw index figures of a reply header into the two status-bar panes. Value and change
 * are scaled by each market's index-category price divisor, and change is measured against the
 * previous close of that market's main index record.
 */
#include "protocol/index_panes.h"

namespace yilan::protocol {

namespace {

IndexPaneFigures FiguresOf(const CodeTable& table, SecurityType market,
                           const IndexSnapshot::Market& raw) {
  const double divisor = table.PriceDivisor(MakeSecurityType(market, kCategoryIndex));
  IndexPaneFigures figures;
  figures.value = raw.value / divisor;
  figures.fourth = raw.fourth;
  figures.turnover = raw.turnover * 0.01;
  if (const CodeRecord* main_index = table.MainIndexRecord(market)) {
    // Example: with divisor 1000, a raw value of 3050000 against a previous close of 3000000 gives
    // a change of 50.0.
    figures.change = (static_cast<double>(raw.value) - main_index->previous_close) / divisor;
    figures.has_previous_close = true;
  }
  return figures;
}

}  // namespace

IndexPanes ComputeIndexPanes(const CodeTable& table, const IndexSnapshot& snapshot) {
  return {FiguresOf(table, kMarketShanghai, snapshot.shanghai),
          FiguresOf(table, kMarketShenzhen, snapshot.shenzhen)};
}

}  // namespace yilan::protocol

// The cells of the holdings page: for each holding the live quote, the buy price and quantity
// the user recorded, the cost with its fees, the market value net of selling fees, the price
// that breaks even and the profit or loss in money and in percent. Plain C++ over the report
// model, so the arithmetic can be tested and fuzzed without a window.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pages/quotes/report_model.h"
#include "tools/fee_rules.h"
#include "tools/holdings.h"

namespace yilan::pages {

enum ProfitLossColumn : int {
  kHoldingName = 0,   // 名称
  kHoldingLast,       // 成交
  kHoldingVolume,     // 总手
  kHoldingLastTrade,  // 现手
  kHoldingPrice,      // 买入价
  kHoldingQuantity,   // 买入量
  kHoldingCost,       // 买入金额
  kHoldingValue,      // 市值
  kHoldingBreakEven,  // 不亏价
  kHoldingProfit,     // 盈亏
  kHoldingPercent,    // 盈亏比
  kHoldingColumnCount
};

// Rounds half away from zero into 64 bits; 0 for a value that is not finite, the nearest end
// for one beyond the range. Amounts of money are kept in 64 bits so a holding worth more than
// 21 million yuan does not wrap.
int64_t RoundAmount(double value);

// FormatQuoteNumber for 64-bit values: the trend marker of `value` against `reference`, then
// |value| / divisor with `decimals` decimals (0: the integer quotient). 0 or a divisor not above
// 0 gives the empty field. `out` holds at least 32 bytes; returns the length.
int FormatAmount(int64_t value, int64_t reference, int64_t divisor, int decimals, char* out);

// A percentage with two decimals after the marker of its sign, its magnitude held below one
// thousand million.
int FormatPercent(double percent, char* out);

class ProfitLossModel : public ReportModel {
 public:
  explicit ProfitLossModel(std::vector<tools::FeeRule> rules);

  // The entries with the holding of each (aligned; a missing holding counts as 0 and 0).
  void SetHoldings(std::vector<tools::Holding> holdings);
  const tools::Holding& holding(int row) const;
  const std::vector<tools::FeeRule>& rules() const { return rules_; }

  // The key a row's holding is stored under: the code without trailing spaces, followed by
  // the lot marker "-N" when the entry's second reference value is -N.
  static std::string KeyOf(const ReportEntry& entry);

 protected:
  void BeginRow(int row, int32_t last_trade, const protocol::QuoteBlock& quote,
                bool update) override;
  int FormatCell(int column, int row, int32_t last_trade, const protocol::QuoteBlock& quote,
                 bool update, char* out) override;

 private:
  std::vector<tools::FeeRule> rules_;
  std::vector<tools::Holding> holdings_;
  // What the cells of the row being formatted share.
  double cost_ = 0;   // K: quantity × price + the buying fee
  double value_ = 0;  // V: quantity × last − the selling fee, 0 before the first trade
  bool traded_ = false;
};

}  // namespace yilan::pages

/*
 * Works out trading costs from fee rules matched by exchange and code prefix. The rules come from
 * the stored list through ParseFeeRule, or from the built-in defaults when no stored item parses.
 * FindFeeRule returns the first matching rule in list order, so an earlier, shorter prefix hides a
 * later, longer one. TradeFee prices a single trade. BreakEvenPrice solves for the sell price that
 * recovers the buy and the fees of both trades.
 */
#include "tools/fee_rules.h"

#include <algorithm>
#include <cmath>

#include "tools/holdings.h"
#include "tools/stored_list.h"

namespace yilan::tools {

const std::vector<FeeRule>& DefaultFeeRules() {
  static const std::vector<FeeRule> kRules = {
      {'1', "0", 0.004, 0.0035, 5, 0, 5},
      {'1', "45", 0, 0.003, 5, 0, 5},
      {'1', "46", 0, 0.025, 5, 0, 5},
      {'1', "40", 0, 0.003, 5, 0, 5},
      {'2', "600", 0.004, 0.0035, 10, 0.001, 5},
      {'2', "5005", 0, 0.0035, 10, 0.001, 5},
      {'2', "550", 0, 0.0035, 10, 0.001, 5},
      {'2', "5000", 0, 0.0025, 5, 0.001, 5},
  };
  return kRules;
}

bool ParseFeeRule(std::string_view key, std::string_view value, FeeRule& rule) {
  if (key.empty() || value.empty()) return false;
  rule = FeeRule{};
  rule.exchange = key[0];
  // The key is the exchange character followed by up to kPatternWidth pattern characters: "2600"
  // gives exchange '2' and pattern "600".
  rule.pattern = std::string(key.substr(1, FeeRule::kPatternWidth));
  // The pattern is NUL-terminated text: anything after a NUL is not part of it.
  rule.pattern.resize(std::min(rule.pattern.size(), rule.pattern.find('\0')));
  double* const fields[] = {&rule.tax_rate, &rule.commission_rate, &rule.minimum_commission,
                            &rule.fee_per_share, &rule.fee_per_trade};
  size_t from = 0;
  for (double* field : fields) {
    // Fields are separated by ';' in the order of `fields`; any missing trailing fields stay 0,
    // because `from` passes value.size() once the last field has been read.
    if (from > value.size()) break;
    const size_t semi = std::min(value.find(';', from), value.size());
    const double v = ParseDecimal(value.substr(from, semi - from));
    // A negative or non-finite fee would turn a cost into a gain or poison every sum.
    *field = std::isfinite(v) && v > 0 ? v : 0;
    from = semi + 1;
  }
  return true;
}

std::vector<FeeRule> LoadFeeRules(const base::SettingsStore& store) {
  std::vector<FeeRule> rules;
  for (const StoredItem& item : ReadStoredList(store, kFeeRuleList)) {
    FeeRule rule;
    if (ParseFeeRule(item.key, item.item, rule)) rules.push_back(std::move(rule));
  }
  // The defaults are used only when no stored item parses; an item with an empty key or value is
  // skipped by ParseFeeRule.
  if (rules.empty()) rules = DefaultFeeRules();
  return rules;
}

char ExchangeOf(protocol::SecurityType type) {
  // Shanghai types match '2' rules and Shenzhen types match '1' rules; any other type matches no
  // rule, and TradeFee gives 0 for it.
  if (protocol::IsShanghai(type)) return '2';
  if (protocol::IsShenzhen(type)) return '1';
  return 0;
}

int FindFeeRule(std::span<const FeeRule> rules, protocol::SecurityType type,
                std::string_view code) {
  const char exchange = ExchangeOf(type);
  if (exchange == 0) return -1;
  for (size_t i = 0; i < rules.size(); ++i) {
    const FeeRule& r = rules[i];
    // An empty pattern matches every code of its exchange.
    if (r.exchange == exchange && code.substr(0, r.pattern.size()) == r.pattern)
      return static_cast<int>(i);
  }
  return -1;
}

double TradeFee(std::span<const FeeRule> rules, protocol::SecurityType type, std::string_view code,
                double price, double quantity) {
  const int index = FindFeeRule(rules, type, code);
  if (index < 0) return 0;
  const FeeRule& r = rules[static_cast<size_t>(index)];
  const double amount = quantity * price;
  // With tax rate 0.004, commission rate 0.0035, a minimum of 10, 0.001 per share and 5 per trade,
  // 1000 shares at 10 cost 40 + 1 + 5 + max(35, 10) = 81.
  return r.tax_rate * amount + r.fee_per_share * quantity + r.fee_per_trade +
         std::max(r.commission_rate * amount, r.minimum_commission);
}

double BreakEvenPrice(std::span<const FeeRule> rules, protocol::SecurityType type,
                      std::string_view code, double price, double quantity) {
  // A price or quantity that is non-positive or NaN gives 0.
  if (!(price > 0) || !(quantity > 0)) return 0;
  FeeRule r;  // every rate 0 when no rule matches
  if (const int index = FindFeeRule(rules, type, code); index >= 0)
    r = rules[static_cast<size_t>(index)];
  const double a = r.tax_rate, c = r.commission_rate, m = r.minimum_commission;
  const double amount = quantity * price;
  double buy_commission = c * amount;
  if (buy_commission < m) buy_commission = m;
  // The buy with its fees, and the per-share and per-trade parts of the sell.
  const double total =
      amount + a * amount + 2 * r.fee_per_share * quantity + 2 * r.fee_per_trade + buy_commission;
  double numerator = total;
  // In the general case the sell commission is a rate, and the price p solves p·q·(1 − a − c) =
  // total.
  double denominator = (1 - a - c) * quantity;
  if (buy_commission <= m) {
    // While the sell's commission stays at its minimum, it is a fixed fee, not a rate.
    const double threshold = c > 0 ? m * (1 + a) / c + m : total;
    // Example: tax 0, commission rate 0.003, minimum 5, no per-share or per-trade fee, 100 shares
    // at 10. The buy commission of 3 rises to 5, total is 1005 and the threshold is about 1671.7,
    // so the price is (1005 + 5) / 100 = 10.10.
    if (threshold >= total) {
      // Solving p·q·(1 − a) − m = total gives this numerator and denominator.
      numerator = total + m;
      denominator = (1 - a) * quantity;
    }
  }
  // A tax and commission rate that sum to 1 or more leave no positive denominator and give 0; a
  // quotient that is not finite also gives 0.
  if (!(denominator > 0)) return 0;
  const double result = numerator / denominator;
  return std::isfinite(result) ? result : 0;
}

}  // namespace yilan::tools

// The trading fees the holdings page charges: an ordered list of rules, each for one exchange
// and a prefix of code characters, read from the stored list "委托费用" or, when that gives no
// rule, the eight built-in rules. Plain arithmetic, in double precision throughout.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/security_code.h"

namespace yilan::base {
class SettingsStore;
}

namespace yilan::tools {

inline constexpr std::string_view kFeeRuleList = "委托费用";

struct FeeRule {
  static constexpr size_t kPatternWidth = 6;

  char exchange = 0;    // '1' Shenzhen, '2' Shanghai
  std::string pattern;  // a prefix of code characters, at most kPatternWidth; empty matches all
  double tax_rate = 0;  // a share of the trade amount, without minimum
  double commission_rate = 0;
  double minimum_commission = 0;
  double fee_per_share = 0;
  double fee_per_trade = 0;

  friend bool operator==(const FeeRule&, const FeeRule&) = default;
};

// The built-in rules, in the order they are tried.
const std::vector<FeeRule>& DefaultFeeRules();

// The rule of one stored item: the key is the exchange character followed by the pattern (cut
// to six characters); the value holds up to five numbers separated by ";" (tax rate, commission
// rate, minimum commission, fee per share, fee per trade). A missing, malformed, negative or
// non-finite number counts as 0. False (no rule) when the key or the value is empty.
bool ParseFeeRule(std::string_view key, std::string_view value, FeeRule& rule);

// The rules of "委托费用", or the built-in rules when it gives none.
std::vector<FeeRule> LoadFeeRules(const base::SettingsStore& store);

// The exchange character of a security type: '2' for Shanghai, '1' for Shenzhen, 0 otherwise.
char ExchangeOf(protocol::SecurityType type);

// The first rule whose exchange is the security's and whose pattern starts `code`; its index
// in `rules`, or -1 when none matches.
int FindFeeRule(std::span<const FeeRule> rules, protocol::SecurityType type, std::string_view code);

// The fee of one trade of `quantity` shares at `price`: tax and per-share and per-trade fees
// plus the larger of the commission and its minimum. 0 when no rule matches.
double TradeFee(std::span<const FeeRule> rules, protocol::SecurityType type, std::string_view code,
                double price, double quantity);

// The price at which selling `quantity` shares bought at `price` returns the cost with every
// fee of both trades; 0 when the price or quantity is not above 0 or the fees leave nothing.
double BreakEvenPrice(std::span<const FeeRule> rules, protocol::SecurityType type,
                      std::string_view code, double price, double quantity);

}  // namespace yilan::tools

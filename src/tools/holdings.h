// The user's holdings, the stored list "浮动盈亏": each key is the six code characters of a
// security, optionally followed by "-" and a lot number so that one security can be held in
// several lots; each value is the buy price per share, ";", and the quantity in shares.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::base {
class SettingsStore;
}

namespace yilan::tools {

inline constexpr std::string_view kHoldingsList = "浮动盈亏";
inline constexpr int kMaxLotNumber = 99999;

struct HoldingKey {
  std::string code;  // the code characters before "-" (1 to 6 of them)
  int lot = 0;       // 0 for the code alone, otherwise 1..kMaxLotNumber

  friend bool operator==(const HoldingKey&, const HoldingKey&) = default;
};

struct Holding {
  double price = 0;      // currency units per share; 0 when absent or not a finite number
  int32_t quantity = 0;  // shares; 0 when absent or not an integer of 32 bits

  friend bool operator==(const Holding&, const Holding&) = default;
};

// The leading decimal number of `text` (spaces before it skipped, a "+" allowed), as strtod
// would read it; 0 when there is none.
double ParseDecimal(std::string_view text);

// A key: nullopt when the code part is empty or longer than six characters, or when a lot
// marker is not a whole number in 1..kMaxLotNumber (such a key could not be told apart from
// another).
std::optional<HoldingKey> ParseHoldingKey(std::string_view key);
// The key of a holding: the code without trailing spaces, then "-N" for lot N above 0.
std::string HoldingKeyText(std::string_view code, int lot);

// A value: the text up to the first ";" is the price, the text after it up to the next ";" the
// quantity; missing or malformed parts are 0.
Holding ParseHolding(std::string_view value);
// The value of a holding: the shortest decimal text that reads back as the same price, ";",
// the quantity.
std::string HoldingText(const Holding& holding);

// The holding stored under `key` (0 and 0 when there is none).
Holding ReadHolding(const base::SettingsStore& store, std::string_view key);

struct HoldingItem {
  HoldingKey key;
  Holding holding;

  friend bool operator==(const HoldingItem&, const HoldingItem&) = default;
};

// Every holding of the list whose key parses, in list order.
std::vector<HoldingItem> ReadHoldings(const base::SettingsStore& store);
// Rewrites the list with `items`; false when the store could not be saved.
bool WriteHoldings(base::SettingsStore& store, std::span<const HoldingItem> items);

}  // namespace yilan::tools

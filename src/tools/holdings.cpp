/*
 * Reads and writes the stored holdings list, turning each key into a HoldingKey and each value
 * into a Holding and back into text. Malformed parts fall back to nullopt or 0 rather than
 * failing. ReadHoldings drops every item whose key does not parse. WriteHoldings formats every
 * item and passes the whole list to WriteStoredList, so reading and then writing the list leaves
 * out those dropped keys.
 */
#include "tools/holdings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/settings_store.h"
#include "tools/stored_list.h"

namespace yilan::tools {

double ParseDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0;
  // from_chars skips no blanks and takes no "+", so both are stepped over first. It reads only the
  // leading number: "12.5元" gives 12.5.
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  // A number out of range, such as "1e999", makes from_chars fail, so it reads as 0. The words
  // "inf" and "nan" do parse, which is why callers check isfinite.
  if (ec != std::errc()) return 0;
  return value;
}

std::optional<HoldingKey> ParseHoldingKey(std::string_view key) {
  // With no "-", dash is npos and the whole key is the code: "600000" gives lot 0, while
  // "600000-2" gives code "600000" and lot 2.
  const size_t dash = key.find('-');
  HoldingKey out;
  out.code = std::string(key.substr(0, dash));
  while (!out.code.empty() && out.code.back() == ' ') out.code.pop_back();
  // Only trailing spaces are cut, so leading spaces count toward the six characters.
  if (out.code.empty() || out.code.size() > 6) return std::nullopt;
  if (dash != std::string_view::npos) {
    const std::string_view lot = key.substr(dash + 1);
    int n = 0;
    const auto [end, ec] = std::from_chars(lot.data(), lot.data() + lot.size(), n);
    // from_chars accepts a leading minus, so a "-" after the dash is refused here as well as by n
    // < 1. Trailing text such as "-2a" is refused by the end check.
    if (ec != std::errc() || end != lot.data() + lot.size() || lot.empty() || lot[0] == '-' ||
        n < 1 || n > kMaxLotNumber)
      return std::nullopt;
    out.lot = n;
  }
  return out;
}

std::string HoldingKeyText(std::string_view code, int lot) {
  std::string key(code);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\0')) key.pop_back();
  if (lot > 0) key += "-" + std::to_string(lot);
  return key;
}

Holding ParseHolding(std::string_view value) {
  Holding h;
  const size_t semi = value.find(';');
  // Without a ";" the whole value is the price and the quantity stays 0.
  const double price = ParseDecimal(value.substr(0, semi));
  h.price = std::isfinite(price) ? price : 0;
  if (semi != std::string_view::npos) {
    std::string_view q = value.substr(semi + 1);
    // Anything after a second ";" is ignored.
    q = q.substr(0, q.find(';'));
    while (!q.empty() && q.front() == ' ') q.remove_prefix(1);
    while (!q.empty() && q.back() == ' ') q.remove_suffix(1);
    if (!q.empty() && q.front() == '+') q.remove_prefix(1);
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(q.data(), q.data() + q.size(), n);
    // Trailing text or a value beyond 32 bits leaves the quantity 0: "10.5;100x" gives price 10.5
    // and quantity 0.
    if (ec == std::errc() && end == q.data() + q.size()) h.quantity = n;
  }
  return h;
}

std::string HoldingText(const Holding& holding) {
  char buffer[64];
  const double price = std::isfinite(holding.price) ? holding.price : 0;
  // to_chars with no format writes the shortest text that reads back exactly: 12.3 gives "12.3".
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, price);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  return text + ";" + std::to_string(holding.quantity);
}

Holding ReadHolding(const base::SettingsStore& store, std::string_view key) {
  return ParseHolding(store.ReadText(kHoldingsList, key));
}

std::vector<HoldingItem> ReadHoldings(const base::SettingsStore& store) {
  std::vector<HoldingItem> items;
  for (const StoredItem& i : ReadStoredList(store, kHoldingsList)) {
    if (auto key = ParseHoldingKey(i.key)) items.push_back({*key, ParseHolding(i.item)});
  }
  return items;
}

bool WriteHoldings(base::SettingsStore& store, std::span<const HoldingItem> items) {
  std::vector<StoredItem> stored;
  stored.reserve(items.size());
  for (const HoldingItem& i : items)
    stored.push_back({HoldingKeyText(i.key.code, i.key.lot), HoldingText(i.holding)});
  return WriteStoredList(store, kHoldingsList, stored);
}

}  // namespace yilan::tools

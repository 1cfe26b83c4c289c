/*
 * Reads and writes stored lists in the settings store and turns their items into securities. A
 * list's keys come from splitting "AllItem", but only while "ItemNum" is above 0; each key names a
 * text value. Security items are six code characters followed by a decimal type. They are parsed
 * by ParseSecurityItem and resolved against the code table. Block names come from the "Block" list
 * and are cut by GBK bytes.
 */
#include "tools/stored_list.h"

#include <charconv>

#include "base/gbk_codec.h"
#include "base/settings_store.h"
#include "protocol/code_table.h"

namespace yilan::tools {

std::vector<std::string> SplitItemKeys(std::string_view all_items) {
  std::vector<std::string> keys;
  size_t from = 0;
  while (from < all_items.size()) {
    const size_t semi = all_items.find(';', from);
    // A missing ";" or an empty key ends the split; e.g. "a;;b;" gives only "a".
    if (semi == std::string_view::npos || semi == from) break;
    keys.emplace_back(all_items.substr(from, semi - from));
    from = semi + 1;
  }
  return keys;
}

std::vector<std::string> ReadStoredListKeys(const base::SettingsStore& store,
                                            std::string_view list) {
  // The count only gates reading; how many keys come back depends on "AllItem" alone.
  if (store.ReadInt(list, kItemCountName, 0) <= 0) return {};
  return SplitItemKeys(store.ReadText(list, kAllItemsName));
}

std::vector<StoredItem> ReadStoredList(const base::SettingsStore& store, std::string_view list) {
  std::vector<StoredItem> items;
  for (std::string& key : ReadStoredListKeys(store, list)) {
    std::string item = store.ReadText(list, key);
    items.push_back({std::move(key), std::move(item)});
  }
  return items;
}

bool WriteStoredList(base::SettingsStore& store, std::string_view list,
                     std::span<const StoredItem> items) {
  base::SettingsStore::Batch batch(store);
  bool ok = store.WriteInt(list, kItemCountName, static_cast<int>(items.size()));
  std::string all;
  for (const StoredItem& i : items) {
    // The write comes before "&& ok", so it still runs after an earlier failure.
    ok = store.WriteText(list, i.key, i.item) && ok;
    all += i.key;
    all += ';';
  }
  ok = store.WriteText(list, kAllItemsName, all) && ok;
  // Flush runs even after a failed write; the result is true only when every write and the flush
  // succeed.
  return store.Flush() && ok;
}

protocol::SecurityCode ParseSecurityItem(std::string_view item) {
  protocol::SecurityType type = 0;
  // The type is read only when text follows the six code characters.
  if (item.size() >= 7) {
    const std::string_view digits = item.substr(6);
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill the rest of the item; e.g. "00000112x" has "12x" after the code, so it
    // keeps type 0.
    if (ec == std::errc() && end == digits.data() + digits.size() && value >= 0 && value <= 255) {
      type = static_cast<protocol::SecurityType>(value);
    }
  }
  return protocol::SecurityCode::Make(type, item.substr(0, std::min<size_t>(item.size(), 6)));
}

std::string SecurityItemText(const protocol::SecurityCode& code) {
  // Builds the form ParseSecurityItem reads back: the code followed by the type in decimal, e.g.
  // "000001" with type 2 gives "0000012".
  return std::string(code.Chars()) + std::to_string(code.type);
}

std::vector<protocol::CodeRecord> ResolveSecurityList(const protocol::CodeTable& table,
                                                      std::span<const StoredItem> items) {
  std::vector<protocol::CodeRecord> records;
  records.reserve(items.size());
  for (const StoredItem& i : items) {
    const protocol::SecurityCode code = ParseSecurityItem(i.item);
    const int index = table.FindSecurity(code.Chars(), code.type, protocol::FindMode::ByCode);
    // An empty code would match the start of the range: such items name nothing.
    if (index < 0 || code.Text().empty()) continue;
    // Each record is copied into the result.
    records.push_back(*table.Record(index));
  }
  return records;
}

std::optional<std::string> BlockListName(const base::SettingsStore& store, int position) {
  if (position < 1) return std::nullopt;
  const std::vector<std::string> keys = ReadStoredListKeys(store, kBlockList);
  if (position > static_cast<int>(keys.size())) return std::nullopt;
  // The name is converted to GBK before the cut, so the 5-byte limit counts GBK bytes.
  std::string name = base::Utf8ToGbk(store.ReadText(kBlockList, keys[position - 1]));
  if (name.size() > 5) {
    name.resize(5);
    // Cutting must not leave half of a double-byte character behind.
    size_t lead = 0;
    // A byte of 0x81 or above starts a two-byte character. When the last one would run past the
    // end it is dropped; e.g. three two-byte characters cut to 5 bytes lose the last lead byte and
    // end at 4.
    for (size_t i = 0; i < name.size();) {
      lead = i;
      i += static_cast<unsigned char>(name[i]) >= 0x81 ? 2 : 1;
      if (i > name.size()) name.resize(lead);
    }
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  // A name made only of spaces or NUL bytes counts as no block.
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace yilan::tools

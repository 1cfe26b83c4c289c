// Stored lists in the settings store: one section per list, "ItemNum" with the number of items,
// "AllItem" with the item keys each followed by ";", and one text value per key. The user's own
// stocks ("自选股"), the block index ("Block") and each block's securities use this form; every
// page that shows such a list reads it through here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/code_record.h"
#include "protocol/security_code.h"

namespace yilan::base {
class SettingsStore;
}
namespace yilan::protocol {
class CodeTable;
}

namespace yilan::tools {

inline constexpr std::string_view kUserStockList = "自选股";
inline constexpr std::string_view kBlockList = "Block";
inline constexpr std::string_view kItemCountName = "ItemNum";
inline constexpr std::string_view kAllItemsName = "AllItem";

struct StoredItem {
  std::string key;   // UTF-8, as the store names the value
  std::string item;  // the value under the key

  friend bool operator==(const StoredItem&, const StoredItem&) = default;
};

// The keys of "AllItem" in order: taken up to each ";", stopping at the first key that is empty
// or has no ";" after it.
std::vector<std::string> SplitItemKeys(std::string_view all_items);

// The keys of a list; none when "ItemNum" is absent or not above 0.
std::vector<std::string> ReadStoredListKeys(const base::SettingsStore& store,
                                            std::string_view list);
// The keys with their items (a key without a value gives an empty item).
std::vector<StoredItem> ReadStoredList(const base::SettingsStore& store, std::string_view list);
// Writes "ItemNum", each item under its key and "AllItem". Values the list no longer names stay
// in the section. False when the store could not be saved.
bool WriteStoredList(base::SettingsStore& store, std::string_view list,
                     std::span<const StoredItem> items);

// A security item: the first 6 characters are the code (padded with spaces when shorter), and
// from the seventh character on the SecurityType in decimal (0, both markets, when absent or
// not a number in 0..255).
protocol::SecurityCode ParseSecurityItem(std::string_view item);
// The item of a security: its 6 code characters and its type in decimal.
std::string SecurityItemText(const protocol::SecurityCode& code);

// The records of a security list in list order; items the code table does not know are skipped.
std::vector<protocol::CodeRecord> ResolveSecurityList(const protocol::CodeTable& table,
                                                      std::span<const StoredItem> items);

// The list name of block `position` (1-based) of "Block": its item cut to 5 bytes of GBK text
// without trailing spaces; nullopt when there is no such block.
std::optional<std::string> BlockListName(const base::SettingsStore& store, int position);

}  // namespace yilan::tools

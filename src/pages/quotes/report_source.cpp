/*
 * Turns the list source bits of a page descriptor into report rows. A market category and the
 * whole table come from ranges of the code table, the user's stocks and a named block from stored
 * lists resolved against it, and the holdings from parsed holding keys. MakeReportEntry pairs each
 * record with its price divisor and decimal count. Without a loaded table, or for any other source
 * value, the list is empty.
 */
#include "pages/quotes/report_source.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/gbk_codec.h"
#include "base/settings_store.h"
#include "protocol/code_table.h"
#include "tools/holdings.h"
#include "tools/stored_list.h"

namespace yilan::pages {

namespace {

// FromRange stops at the first position the table has no record for, so a range running past the
// table's end yields only the records present.
std::vector<ReportEntry> FromRange(const protocol::CodeTable& table, protocol::SecurityRange range,
                                   bool skip_indices) {
  std::vector<ReportEntry> list;
  list.reserve(range.count);
  for (int i = range.start; i < range.start + range.count; ++i) {
    const protocol::CodeRecord* r = table.Record(i);
    if (!r) break;
    // With skip_indices set, records whose type has category 0 are left out.
    if (skip_indices && protocol::CategoryOf(r->code.type) == 0) continue;
    list.push_back(MakeReportEntry(table, *r));
  }
  return list;
}

// FromRecords keeps the resolved records' order, duplicates included.
std::vector<ReportEntry> FromRecords(const protocol::CodeTable& table,
                                     const std::vector<protocol::CodeRecord>& records) {
  std::vector<ReportEntry> list;
  list.reserve(records.size());
  for (const auto& r : records) list.push_back(MakeReportEntry(table, r));
  return list;
}

}  // namespace

ReportEntry MakeReportEntry(const protocol::CodeTable& table, const protocol::CodeRecord& record) {
  return {record, table.PriceDivisor(record.code.type), protocol::PriceDecimals(record.code)};
}

std::vector<ReportEntry> BuildReportList(const protocol::CodeTable* table,
                                         const base::SettingsStore& store,
                                         PageDescriptor& descriptor) {
  if (!table || !table->HasTable()) return {};
  switch (ListSourceOf(descriptor.param)) {
    case kListCategory:
      return FromRange(*table, table->MarketRange(descriptor.code.type), false);
    case kListAll:
      // Every security from position 0 onward, records of category 0 excluded.
      return FromRange(*table, {0, table->size()}, true);
    case kListUser:
      return FromRecords(*table, tools::ResolveSecurityList(
                                     *table, tools::ReadStoredList(store, tools::kUserStockList)));
    case kListBlock: {
      // A nonzero type byte names a block by position: the code text is cleared and the stored
      // block name copied in, so with no name it stays all NULs and the list below is empty.
      if (descriptor.code.type != 0) {
        const auto name = tools::BlockListName(store, descriptor.code.type);
        descriptor.code.chars.fill('\0');
        if (name) std::memcpy(descriptor.code.chars.data(), name->data(), name->size());
      }
      const std::string_view chars = descriptor.code.Chars();
      // The text up to the first NUL, with trailing spaces trimmed, is converted from GBK to UTF-8
      // to name the stored list: "AB  " followed by NULs gives "AB".
      const std::string gbk(chars.substr(0, std::min(chars.find('\0'), chars.size())));
      std::string name = gbk;
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (name.empty()) return {};
      return FromRecords(*table, tools::ResolveSecurityList(
                                     *table, tools::ReadStoredList(store, base::GbkToUtf8(name))));
    }
    case kListHoldings: {
      // Keys are code characters, optionally followed by "-" and a lot number; a lot marks its
      // entry with the second reference value -N, so each lot finds its own holding again.
      std::vector<ReportEntry> list;
      // Keys that ParseHoldingKey rejects are skipped.
      for (const std::string& text : tools::ReadStoredListKeys(store, tools::kHoldingsList)) {
        const auto key = tools::ParseHoldingKey(text);
        if (!key) continue;
        // A hit counts only when the record's code text equals the key's code exactly.
        const int index = table->FindSecurity(key->code, 0, protocol::FindMode::ByCode);
        const protocol::CodeRecord* record = index >= 0 ? table->Record(index) : nullptr;
        // A shorter code would find the first security it starts; that is not the holding.
        if (!record || record->code.Text() != key->code) continue;
        ReportEntry entry = MakeReportEntry(*table, *record);
        // A negative value from the wire on a plain key would read as a lot of its own.
        int32_t& marker = entry.record.second_value;
        // Lot 3 gives -3; a plain key keeps a wire value of 7 as 7 and turns -5 into 0, so only
        // lots carry negative markers.
        marker = key->lot > 0 ? -key->lot : std::max(marker, 0);
        list.push_back(entry);
      }
      return list;
    }
    default:
      return {};
  }
}

}  // namespace yilan::pages

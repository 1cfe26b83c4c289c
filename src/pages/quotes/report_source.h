// The securities of a quote report, from the list source in the page parameter (bits 0x0F00):
// a market category, a sector block, the user's stocks, every security in code order, or the
// holdings of the profit-and-loss page.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/framework/page_descriptor.h"
#include "pages/quotes/report_cells.h"

namespace yilan::base {
class SettingsStore;
}
namespace yilan::protocol {
class CodeTable;
}

namespace yilan::pages {

inline constexpr int32_t kListSourceMask = 0x0F00;
inline constexpr int32_t kListCategory = 0x100;
inline constexpr int32_t kListBlock = 0x200;
inline constexpr int32_t kListUser = 0x300;
inline constexpr int32_t kListIndex = 0x400;
inline constexpr int32_t kListAll = 0x500;
inline constexpr int32_t kListHoldings = 0x700;

constexpr int32_t ListSourceOf(int32_t param) {
  return param & kListSourceMask;
}

// What the cells of a record need from the code table.
ReportEntry MakeReportEntry(const protocol::CodeTable& table, const protocol::CodeRecord& record);

// The list of `descriptor`. For a block named by its position in "Block" (a type byte other
// than 0) the block's list name is first written into the descriptor's code text (at most 5
// bytes, then NULs). Without a code table, or for an unknown source, the list is empty.
std::vector<ReportEntry> BuildReportList(const protocol::CodeTable* table,
                                         const base::SettingsStore& store,
                                         PageDescriptor& descriptor);

}  // namespace yilan::pages

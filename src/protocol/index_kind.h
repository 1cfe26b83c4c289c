// Index kinds: the numbers of the market-overview pages of the indices (also page kinds).
#pragma once

#include <cstdint>

#include "protocol/code_record.h"
#include "protocol/code_table.h"

namespace yilan::protocol {

using IndexKind = int32_t;

inline constexpr IndexKind kFirstIndexKind = 16;
inline constexpr IndexKind kLastIndexKind = 35;
// The single-security analysis page, which also serves an index without an overview kind.
inline constexpr IndexKind kSingleSecurityKind = 96;

// The index record of a kind (16..35): found by name in the kind's market, else at the kind's
// fixed position in the market's index category. nullptr with no table, for a kind outside
// 16..35, or when neither finds a record.
const CodeRecord* IndexRecordOf(const CodeTable& table, IndexKind kind);

// The overview kind of an index record: by name first, else by the position of the first record
// with the same code characters within its market's index category; 96 for anything else.
IndexKind IndexKindOf(const CodeTable& table, const CodeRecord& record);

}  // namespace yilan::protocol

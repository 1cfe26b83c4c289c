// Code-table replies from the network: a load either succeeds with a table whose every range
// lies inside it, or fails and leaves the previous table untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/code_table.h"
#include "protocol/index_kind.h"
#include "protocol/reply_writer.h"

using namespace yilan::protocol;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// An abbreviation as the wire can carry it again: up to its NUL, trailing spaces dropped.
std::string_view WireAbbreviation(const CodeRecord& record) {
  std::string_view text(record.abbreviation.data());
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  // Raw input, then the same bytes with a code-table type so the loader goes past the type.
  std::vector<uint8_t> typed(input.begin(), input.end());
  if (typed.size() >= 2) {
    typed[0] = 0x02;
    typed[1] = 0x01;
  }
  for (std::span<const uint8_t> payload : {input, std::span<const uint8_t>(typed)}) {
    CodeTable table;
    const CodeTableLoadStatus status = table.Load(payload);
    Check((status == CodeTableLoadStatus::kLoaded) == table.HasTable());
    if (!table.HasTable()) continue;

    for (int type = 0; type < 0x30; ++type) {
      const SecurityRange range = table.MarketRange(static_cast<SecurityType>(type));
      Check(range.start >= 0 && range.count >= 0 && range.start + range.count <= table.size());
      table.FindSecurity("1", static_cast<SecurityType>(type), FindMode::ByCode);
      table.FindSecurity("ab", static_cast<SecurityType>(type), FindMode::ByAbbreviation);
      table.MinuteIndexOf(static_cast<SecurityType>(type), 720);
      table.ClockMinutesOf(static_cast<SecurityType>(type), 121);
    }
    for (const CodeRecord& record : table.records()) {
      table.NextSecurity(record);
      table.PrevSecurity(record);
      IndexKindOf(table, record);
      if (table.size() > 64) break;
    }
    for (IndexKind kind = kFirstIndexKind; kind <= kLastIndexKind; ++kind) {
      IndexRecordOf(table, kind);
    }

    // What loaded once loads again through the encoder, to the same table. The wire pads
    // abbreviations with spaces, so only their text up to a NUL survives.
    CodeTable again;
    Check(again.Load(BuildCodeTableReply({}, table)) == CodeTableLoadStatus::kLoaded);
    Check(again.size() == table.size());
    Check(again.Shanghai() == table.Shanghai() && again.Shenzhen() == table.Shenzhen());
    for (int i = 0; i < table.size(); ++i) {
      const CodeRecord& a = *again.Record(i);
      const CodeRecord& b = *table.Record(i);
      Check(a.code == b.code && a.name == b.name && a.previous_close == b.previous_close &&
            a.second_value == b.second_value);
      Check(WireAbbreviation(a) == WireAbbreviation(b));
    }

    // A failing load keeps the table that is in use.
    const CodeRecord first = table.size() > 0 ? *table.Record(0) : CodeRecord{};
    const int before = table.size();
    Check(table.Load(payload.first(100)) != CodeTableLoadStatus::kLoaded);
    Check(table.HasTable() && table.size() == before);
    if (before > 0) Check(*table.Record(0) == first);
  }
  return 0;
}

#include "protocol/index_kind.h"

#include <array>
#include <string>
#include <vector>

#include "base/gbk_codec.h"

namespace yilan::protocol {

namespace {

struct KindEntry {
  IndexKind kind;
  const char* name;  // UTF-8 here; compared in GBK
  SecurityType market;
  int position;  // in the market's index category; -1 when looked up by name only
};

constexpr std::array<KindEntry, 20> kKinds = {{
    {16, "上证180", kMarketShanghai, 8},  {17, "上证指数", kMarketShanghai, 0},
    {18, "上证指数", kMarketShanghai, 0}, {19, "上证Ａ股", kMarketShanghai, 1},
    {20, "上证Ｂ股", kMarketShanghai, 2}, {21, "上证指数", kMarketShanghai, 0},
    {22, "上证指数", kMarketShanghai, 0}, {23, "上证指数", kMarketShanghai, 0},
    {24, "上证指数", kMarketShanghai, 3}, {25, "深证综指", kMarketShenzhen, 10},
    {26, "深证成指", kMarketShenzhen, 0}, {27, "深证成指", kMarketShenzhen, 0},
    {28, "成份Ａ股", kMarketShenzhen, 1}, {29, "成份Ｂ股", kMarketShenzhen, 2},
    {30, "深证成指", kMarketShenzhen, 0}, {31, "深证成指", kMarketShenzhen, 0},
    {32, "深证成指", kMarketShenzhen, 0}, {33, "深证成指", kMarketShenzhen, 3},
    {34, "上证指数", kMarketShanghai, 0}, {35, "创业指数", kMarketShenzhen, -1},
}};

struct NameKind {
  const char* name;
  IndexKind kind;
};

constexpr std::array<NameKind, 9> kKindsByName = {{
    {"上证180", 16},
    {"上证指数", 17},
    {"上证Ａ股", 19},
    {"上证Ｂ股", 20},
    {"深证综指", 25},
    {"深证成指", 26},
    {"成份Ａ股", 28},
    {"成份Ｂ股", 29},
    {"创业指数", 35},
}};

struct PositionKind {
  int position;
  IndexKind kind;
};
constexpr std::array<PositionKind, 4> kShanghaiPositions = {{{0, 17}, {1, 19}, {2, 20}, {8, 16}}};
constexpr std::array<PositionKind, 4> kShenzhenPositions = {{{0, 26}, {1, 28}, {2, 29}, {10, 25}}};

// The names as the code table holds them (GBK), converted once.
const std::vector<std::string>& GbkNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> result;
    for (const NameKind& entry : kKindsByName) result.push_back(base::Utf8ToGbk(entry.name));
    return result;
  }();
  return names;
}

const std::string& GbkNameOf(const char* utf8_name) {
  for (size_t i = 0; i < kKindsByName.size(); ++i) {
    if (std::string_view(kKindsByName[i].name) == utf8_name) return GbkNames()[i];
  }
  static const std::string empty;
  return empty;
}

// Compares an 8-byte record name the way FindSecurity does: the text space padded, stopping at
// a NUL of the record after the first byte.
bool NameMatches(const CodeRecord& record, const std::string& gbk_name) {
  std::array<char, CodeRecord::kNameWidth> query;
  query.fill(' ');
  std::copy_n(gbk_name.begin(), std::min(gbk_name.size(), query.size()), query.begin());
  for (size_t i = 0; i < query.size(); ++i) {
    if (i > 0 && record.name[i] == '\0') return true;
    if (query[i] != record.name[i]) return false;
  }
  return true;
}

}  // namespace

const CodeRecord* IndexRecordOf(const CodeTable& table, IndexKind kind) {
  if (!table.HasTable() || kind < kFirstIndexKind || kind > kLastIndexKind) return nullptr;
  const KindEntry& entry = kKinds[static_cast<size_t>(kind - kFirstIndexKind)];
  // A category nibble past the last category selects the whole market.
  const SecurityType whole_market = static_cast<SecurityType>(entry.market | 0x0F);
  const int found = table.FindSecurity(GbkNameOf(entry.name), whole_market, FindMode::ByName);
  if (found >= 0) return table.Record(found);
  if (entry.position < 0) return nullptr;
  const MarketInfo* market = table.ValidMarket(entry.market);
  if (market == nullptr || entry.position >= market->categories[0].count) return nullptr;
  return table.Record(market->categories[0].start + entry.position);
}

IndexKind IndexKindOf(const CodeTable& table, const CodeRecord& record) {
  for (size_t i = 0; i < kKindsByName.size(); ++i) {
    if (NameMatches(record, GbkNames()[i])) return kKindsByName[i].kind;
  }
  // Positions name overview pages only for indices; a stock at the same position is not one.
  if (!IsIndex(record.code.type)) return kSingleSecurityKind;
  const MarketInfo* market = table.ValidMarket(record.code.type);
  if (market == nullptr) return kSingleSecurityKind;
  const int index = table.FindSecurity(record.code.Chars(), 0, FindMode::ByCode);
  if (index < 0) return kSingleSecurityKind;
  const int position = index - market->categories[0].start;
  const auto& positions = IsShanghai(record.code.type) ? kShanghaiPositions : kShenzhenPositions;
  for (const PositionKind& entry : positions) {
    if (entry.position == position) return entry.kind;
  }
  return kSingleSecurityKind;
}

}  // namespace yilan::protocol

/*
 * Turns menu commands and function keys into page descriptors, and decides whether showing a page
 * replaces the active one. Constant tables pair command numbers with page kinds, params or ranking
 * codes. RouteMenuCommand tries the tables one after another and returns either a page to show at
 * once or a target to reach through the list chooser. FunctionKeyTarget works from the active
 * page's kind, the list nibble of its param and its code, and takes the code of an index page from
 * the code table. None of the functions keeps state, so each result depends only on its arguments.
 */
#include "shell/page_routing.h"

#include <array>

#include "host/virtual_keys.h"
#include "protocol/index_kind.h"

namespace yilan::shell {

namespace {

// Builds a descriptor; a call with only a kind gets param 0 and a default-constructed
// SecurityCode.
PageDescriptor Page(int32_t kind, int32_t param = 0, protocol::SecurityCode code = {}) {
  PageDescriptor d;
  d.kind = kind;
  d.param = param;
  d.code = code;
  return d;
}

CommandRoute Direct(int32_t kind, int32_t param) {
  // The page is shown at once, with no chooser step and a chooser param of 0.
  return {Page(kind, param), false, 0};
}

CommandRoute Chosen(int32_t kind, int32_t param, int32_t chooser_param) {
  // The page becomes the chooser's target, and the chooser opens with `chooser_param`.
  return {Page(kind, param), true, chooser_param};
}

// Pairs a menu command with the page kind it opens; RouteMenuCommand always gives these pages
// param 0.
struct IdKind {
  unsigned command;
  int32_t kind;
};

// 大盘分析: one index trend kind per command.
constexpr IdKind kIndexCommands[] = {
    {32777, 16}, {32779, 17}, {32780, 18}, {32781, 19}, {32782, 20}, {32773, 21}, {32774, 22},
    {32775, 23}, {32776, 24}, {32802, 25}, {32805, 26}, {32806, 27}, {32807, 28}, {32808, 29},
    {32809, 30}, {32810, 31}, {32811, 32}, {32812, 33}, {32895, 34}, {33102, 35},
};

// 技术分析: the seven period commands of each list, in period order (5分钟 .. 月线).
struct PeriodCommands {
  // The list nibble goes into bits 8..11 of the param, and list 4 alone picks kIndexTechKind over
  // kTechKind.
  int32_t list;  // 4 = indices (kind 52)
  std::array<unsigned, 7> commands;
};
// Slot i gives period i + 1: command 32898 sits in slot 3 of list 4, so RouteMenuCommand builds
// param 0x404.
constexpr PeriodCommands kTechCommands[] = {
    {3, {32823, 32824, 32825, 32826, 32827, 32828, 32829}},
    {4, {32830, 32831, 32832, 32898, 32833, 32834, 32835}},
    {1, {32836, 32837, 32838, 32899, 32839, 32840, 32841}},
    {2, {32842, 32843, 32844, 32900, 32845, 32846, 32847}},
    {5, {32848, 32849, 32850, 32901, 32851, 32852, 32853}},
};

// 即时分析: first command of each list's three charts and the chooser's param.
struct TrendCommands {
  // `first`, `first + 1` and `first + 2` pick charts kTrendChart + 0..2; for example 32882 gives
  // list 1 and chart 0x31, so param 0x131 with chooser param 0x100.
  unsigned first;
  int32_t list;
  int32_t chooser_param;
};
// A command is looked up by range here, so the three commands after each `first` must belong to
// that entry.
constexpr TrendCommands kTrendCommands[] = {
    {32878, 3, 0x8300},
    {32881, 1, 0x100},
    {32884, 5, 0x8500},
    {32887, 2, 0x200},
};

// 特别报道: ranking codes 64..74.
constexpr std::array<unsigned, 11> kRankingCommands = {32858, 32859, 32785, 32786, 32787, 32788,
                                                       32789, 32791, 32792, 32793, 32794};

// 公告信息: kind 80 params.
struct IdParam {
  // Slot i of the ranking table stands for ranking code 64 + i, so 32785 in slot 2 is code 66.
  unsigned command;
  int32_t param;
};
// The lookup goes by command, so the params need not follow command order (33103 gives 103, 32907
// gives 102).
constexpr IdParam kInfoCommands[] = {{32795, 97},  {32796, 98},  {32797, 99}, {32894, 100},
                                     {32798, 101}, {33103, 103}, {32907, 102}};

// Covers kReportKind through 118, which includes kHoldingsReportKind (115).
bool IsReportKind(int32_t kind) {
  return kind >= kReportKind && kind <= 118;
}

// F1 acts on these index trends (not on 24, 33 and 34); F2 on every index page.
bool IsDealIndexKind(int32_t kind) {
  // A subset of the IsIndexKind range 16..35.
  return (kind >= 16 && kind <= 23) || (kind >= 25 && kind <= 32) || kind == 35;
}

// When the table has no record for the kind, the page gets a default code and not a failure.
protocol::SecurityCode IndexCodeOf(const protocol::CodeTable& codes, int32_t kind) {
  const protocol::CodeRecord* r = protocol::IndexRecordOf(codes, kind);
  return r ? r->code : protocol::SecurityCode{};
}

}  // namespace

// With fewer than three pages, the result is true for a page of the same kind or for one index
// kind after another, and `previous` otherwise. From three pages on, `previous` is not used.
bool ReplacesActivePage(int page_count, const PageDescriptor& active, const PageDescriptor& next,
                        bool previous) {
  if (page_count < 3) {
    if (active.kind == next.kind || (IsIndexKind(active.kind) && IsIndexKind(next.kind))) {
      return true;
    }
    return previous;
  }
  // From three pages on, the next page replaces the active one except in the cases below, where
  // the active page is kept so that going back returns to it.
  if (next.kind == kStockReportKind) return false;
  if (next.kind == kInfoKind && next.param == kInfoSecurity) return false;
  if (next.kind == kStockAnalysisKind) {
    if (active.kind == kRankingKind) return false;
    if (active.kind == kReportKind || active.kind == kHoldingsReportKind) {
      // For example, an active report with param 0x300 is list 3, so a stock analysis page opened
      // from it is kept above it.
      const int32_t list = ListOf(active.param);
      if (list == 2 || list == 3 || list == 7) return false;
    }
  }
  return true;
}

// The tables and the switch are tried in a fixed order and the first match wins. A command none of
// them knows gives no route.
std::optional<CommandRoute> RouteMenuCommand(unsigned command, const PageDescriptor& active) {
  for (const IdKind& e : kIndexCommands) {
    if (e.command == command) return Direct(e.kind, 0);
  }
  // Report and multi-stock pages open list 3 and list 5 at once; list 1 and list 2 go through the
  // chooser, whose param equals the list param.
  switch (command) {
    case 32814:
      return Direct(kReportKind, 0x300);
    case 32817:
      return Direct(kReportKind, 0x500);
    case 32815:
      return Chosen(kReportKind, 0x100, 0x100);
    case 32818:
      return Chosen(kReportKind, 0x200, 0x200);
    case 32854:
      return Direct(kMultiStockKind, 0x300);
    case 32857:
      return Direct(kMultiStockKind, 0x500);
    case 32855:
      return Chosen(kMultiStockKind, 0x100, 0x100);
    case 32856:
      return Chosen(kMultiStockKind, 0x200, 0x200);
    default:
      break;
  }
  for (const TrendCommands& e : kTrendCommands) {
    if (command >= e.first && command < e.first + 3) {
      // For example, 32886 lies in the range of 32884: the offset is 2, so the chart is
      // kTrendChart + 2 and the param is 5 * 0x100 + 0x32 = 0x532.
      const int32_t chart = kTrendChart + static_cast<int32_t>(command - e.first);
      return Chosen(kStockAnalysisKind, e.list * 0x100 + chart, e.chooser_param);
    }
  }
  for (const PeriodCommands& e : kTechCommands) {
    for (size_t i = 0; i < e.commands.size(); ++i) {
      if (e.commands[i] != command) continue;
      // Periods count from 1, so slot 0 gives period 1 and slot 6 gives period 7.
      const int32_t period = static_cast<int32_t>(i) + 1;
      const int32_t kind = e.list == 4 ? kIndexTechKind : kTechKind;
      return Chosen(kind, e.list * 0x100 + period, 0x600);
    }
  }
  for (size_t i = 0; i < kRankingCommands.size(); ++i) {
    if (kRankingCommands[i] != command) continue;
    // The slot gives the code: 32791 is slot 7, so the code is 71, which falls in the unnamed
    // range below.
    const int32_t code = 64 + static_cast<int32_t>(i);
    // The unnamed rankings have no request of their own: no page.
    if (code >= 68 && code <= 71) return std::nullopt;
    // In place only on a category list: the list nibble, not bit 0x100, which the user list
    // (0x300) has too and which would rank SecurityType 0.
    if ((active.kind == kRankingKind || IsReportKind(active.kind)) && ListOf(active.param) == 1) {
      // Keeps everything above the low byte of the active param (the list among it) and the active
      // code, and puts the ranking code into the low byte. For example, active param 0x140 with
      // command 32786 (slot 3, code 67) gives 0x143.
      return CommandRoute{Page(kRankingKind, (active.param & ~0xFF) | code, active.code), false, 0};
    }
    // Away from a category list, the ranking opens on list 1 (0x100 + code) after the chooser has
    // picked with param 0x100.
    return Chosen(kRankingKind, 0x100 + code, 0x100);
  }
  for (const IdParam& e : kInfoCommands) {
    if (e.command == command) return Direct(kInfoKind, e.param);
  }
  return std::nullopt;
}

// A code found in the ring moves one place and wraps, so 74 forward gives 64 and 64 backward gives
// 74. A code outside both ranges gives the first ring entry going forward and the last going
// backward.
int NextRankingCode(int code, int direction) {
  static constexpr std::array<int, 7> kRing = {64, 65, 66, 67, 72, 73, 74};
  if (code >= 68 && code <= 71) return direction > 0 ? 72 : 67;
  for (size_t i = 0; i < kRing.size(); ++i) {
    if (kRing[i] != code) continue;
    const size_t n = kRing.size();
    // Stepping back adds n - 1 modulo n instead of subtracting 1, which keeps the size_t index
    // from wrapping below zero at i = 0.
    return kRing[(i + (direction > 0 ? 1 : n - 1)) % n];
  }
  return direction > 0 ? kRing.front() : kRing.back();
}

// Visits each kind of the index range at most once, wrapping at either end. When only the starting
// kind has a record, the last step comes back to it and returns it. When no kind has one, the
// result is none.
std::optional<int32_t> StepIndexKind(const protocol::CodeTable& codes, int32_t kind,
                                     int direction) {
  constexpr int32_t kCount = protocol::kLastIndexKind - protocol::kFirstIndexKind + 1;
  int32_t k = kind;
  for (int i = 0; i < kCount; ++i) {
    k += direction > 0 ? 1 : -1;
    if (k > protocol::kLastIndexKind) k = protocol::kFirstIndexKind;
    if (k < protocol::kFirstIndexKind) k = protocol::kLastIndexKind;
    if (protocol::IndexRecordOf(codes, k) != nullptr) return k;
  }
  return std::nullopt;
}

std::optional<PageDescriptor> FunctionKeyTarget(unsigned vk, const PageDescriptor& active,
                                                const protocol::CodeTable& codes) {
  // Every key rule below is chosen from the active kind alone; the param's list nibble and the
  // active code are only carried into the target.
  const int32_t kind = active.kind;
  const int32_t list = ListOf(active.param);
  switch (vk) {
    case host::VK_F1:
      // An index trend's own descriptor carries no code, so the index code comes from the code
      // table.
      if (IsDealIndexKind(kind)) return Page(kIndexMinuteDealsKind, 0, IndexCodeOf(codes, kind));
      // F1 and F2 switch between the index minute-deals and five-minute-deals pages and keep the
      // code.
      if (kind == kIndexFiveMinuteDealsKind) return Page(kIndexMinuteDealsKind, 0, active.code);
      if (kind == kStockAnalysisKind || kind == kPriceLevelsKind) {
        return Page(kStockDealsKind, active.param, active.code);
      }
      if (kind == kTechKind) return Page(kStockReportKind, active.param, active.code);
      if (kind == kIndexTechKind) return Page(kIndexTechReportKind, active.param, active.code);
      return std::nullopt;
    case host::VK_F2:
      if (IsIndexKind(kind)) {
        return Page(kIndexFiveMinuteDealsKind, 0, IndexCodeOf(codes, kind));
      }
      if (kind == kIndexMinuteDealsKind) return Page(kIndexFiveMinuteDealsKind, 0, active.code);
      if (kind == kStockAnalysisKind || kind == kStockDealsKind) {
        return Page(kPriceLevelsKind, active.param, active.code);
      }
      if (kind == kTechKind) return Page(kStockReportKind, active.param, active.code);
      if (kind == kIndexTechKind) return Page(kIndexTechReportKind, active.param, active.code);
      return std::nullopt;
    case host::VK_F3:
      if (kind == kMenuKind) return std::nullopt;
      // F3 and F4 open the fixed kinds 18 and 27, both in the IsIndexKind range, from any page but
      // the menu.
      return Page(18);
    case host::VK_F4:
      if (kind == kMenuKind) return std::nullopt;
      return Page(27);
    case host::VK_F5:
      if (IsIndexKind(kind)) {
        // For example, the param is 0x400 + 5 + 0x10000 = 0x10405: list 4, the daily period and
        // MACD in the high bits.
        return Page(kIndexTechKind, 0x400 + kDailyPeriod + kMacdParam, IndexCodeOf(codes, kind));
      }
      if (kind == kIndexTechKind) {
        // Leads back to the trend kind protocol::IndexKindOf gives for the code's record, or to
        // stock analysis when the code is not in the table.
        const protocol::CodeRecord* r = codes.RecordOf(active.code);
        const int32_t target = r ? protocol::IndexKindOf(codes, *r) : kStockAnalysisKind;
        // An index trend as well keeps the list of the K-line page.
        return Page(target, list * 0x100 + kTrendChart, active.code);
      }
      if (kind == kStockAnalysisKind) {
        // With list 1, for example, the K-line param is 0x100 + 5 + 0x10000 = 0x10105.
        return Page(kTechKind, list * 0x100 + kDailyPeriod + kMacdParam, active.code);
      }
      if (kind == kTechKind)
        return Page(kStockAnalysisKind, list * 0x100 + kTrendChart, active.code);
      return std::nullopt;
    case host::VK_F6:
      if (kind == kMenuKind) return std::nullopt;
      return Page(kReportKind, 0x300);
    case host::VK_F7:
      // Pairs each of 16..24 with the kind 9 above it, so 20 and 29 lead to each other; 34 and 35
      // have no pair.
      if (kind >= 16 && kind <= 24) return Page(kind + 9);
      if (kind >= 25 && kind <= 33) return Page(kind - 9);
      return std::nullopt;
    case host::VK_F10:
      // The range covers kinds 96 through 100, from stock analysis to the stock report.
      if (kind >= kStockAnalysisKind && kind <= kStockReportKind) {
        return Page(kInfoKind, kInfoSecurity, active.code);
      }
      return std::nullopt;
    case host::VK_END:
    case host::VK_HOME: {
      const int direction = vk == host::VK_END ? 1 : -1;
      if (IsIndexKind(kind)) {
        if (std::optional<int32_t> k = StepIndexKind(codes, kind, direction)) return Page(*k);
        return std::nullopt;
      }
      if (kind == kRankingKind) {
        // The low byte of a ranking param holds the ranking code: param 0x142 (code 66) with End
        // becomes 0x143.
        const int code = NextRankingCode(active.param & 0xFF, direction);
        return Page(kRankingKind, (active.param & ~0xFF) | code, active.code);
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace yilan::shell

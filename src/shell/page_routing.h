// The rules of page navigation that need no window: which page a menu command, a function key
// or a short code names, and whether showing a page replaces the active one or keeps it for
// going back.
#pragma once

#include <cstdint>
#include <optional>

#include "pages/framework/page_descriptor.h"
#include "protocol/code_table.h"

namespace yilan::shell {

using pages::PageDescriptor;

// Page kinds the routing names.
inline constexpr int32_t kMenuKind = 1;
inline constexpr int32_t kIndexTechKind = 52;
inline constexpr int32_t kIndexMinuteDealsKind = 53;
inline constexpr int32_t kIndexFiveMinuteDealsKind = 54;
inline constexpr int32_t kIndexTechReportKind = 55;
inline constexpr int32_t kInfoKind = 80;
inline constexpr int32_t kStockAnalysisKind = 96;
inline constexpr int32_t kStockDealsKind = 97;
inline constexpr int32_t kPriceLevelsKind = 98;
inline constexpr int32_t kTechKind = 99;
inline constexpr int32_t kStockReportKind = 100;
inline constexpr int32_t kReportKind = 114;
inline constexpr int32_t kHoldingsReportKind = 115;
inline constexpr int32_t kMultiStockKind = 256;
inline constexpr int32_t kRankingKind = 272;
inline constexpr int32_t kChooserKind = 288;

// Kind 80 parameters.
inline constexpr int32_t kInfoSecurity = 96;  // 个股资料 of the code
inline constexpr int32_t kInfoTrading = 101;  // 金融资讯: the trading module's window
// The indicator number of "MACD" as the F5 switch puts it into the high bits of a K-line param.
inline constexpr int32_t kMacdParam = 1 << 16;
inline constexpr int32_t kDailyPeriod = 5;
inline constexpr int32_t kTrendChart = 0x30;

// The list selector of a param (bits 8..11): 1 category, 2 block, 3 user, 4 index, 5 code order.
constexpr int32_t ListOf(int32_t param) {
  return (param >> 8) & 0xF;
}
constexpr bool IsIndexKind(int32_t kind) {
  return kind >= 16 && kind <= 35;
}

// Whether showing `next` destroys the active page (true) or keeps it for going back. With fewer
// than three pages only a page of the same kind (or index trend for index trend) is replaced;
// otherwise `previous`, the frame's last decision, stays in force.
bool ReplacesActivePage(int page_count, const PageDescriptor& active, const PageDescriptor& next,
                        bool previous);

// What a menu command asks for: a page shown at once, or a target shown after the list chooser
// (kind 288 with `chooser_param`) has picked its subject.
struct CommandRoute {
  PageDescriptor page;
  bool through_chooser = false;
  int32_t chooser_param = 0;
};

// The page route of a menu command, or none for commands that are not page commands. `active`
// is the active page's descriptor (the ranking commands switch a ranking or report in place).
std::optional<CommandRoute> RouteMenuCommand(unsigned command, const PageDescriptor& active);

// The next / previous ranking code of End / Home on a ranking page: 64..67 and 72..74 in a
// ring; the unnamed 68..71 step out to 72 and 67.
int NextRankingCode(int code, int direction);

// The next / previous index trend kind in 16..35 that has an index record, wrapping; none when
// no kind has one.
std::optional<int32_t> StepIndexKind(const protocol::CodeTable& codes, int32_t kind, int direction);

// The page of a function key (F1..F7, F10, End, Home) pressed on a page showing `active`;
// none when the key has no rule there.
std::optional<PageDescriptor> FunctionKeyTarget(unsigned vk, const PageDescriptor& active,
                                                const protocol::CodeTable& codes);

}  // namespace yilan::shell

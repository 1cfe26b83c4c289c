/*
 * Answers whether a 16-bit packet type appears in the program's packet table, by a linear search
 * over one fixed array of the request type constants.
 */
#include "protocol/request_type.h"

#include <algorithm>
#include <array>

namespace yilan::protocol {

namespace rt = request_type;

namespace {
// Every type IsKnownPacketType accepts; a new constant in request_type.h stays unknown until it is
// listed here. kOperatorNotice is absent yet still known, since it shares 0x0C00 with
// kServerMessage.
constexpr std::array kKnownTypes = {
    rt::kInitialization,
    rt::kCodeTable,
    rt::kTickDetail,
    rt::kBigTickDetail,
    rt::kReport,
    rt::kAnalysis1,
    rt::kAnalysis2,
    rt::kAnalysis3,
    rt::kQuoteUpdate,
    rt::kIndexTrend,
    rt::kBreadthLongShort,
    rt::kBreadthAdl,
    rt::kBreadthBuySellForce,
    rt::kLeadIndicator,
    rt::kRanking1,
    rt::kRanking2,
    rt::kRanking3,
    rt::kRanking4,
    rt::kRanking8,
    rt::kRanking9,
    rt::kRankingCombined,
    rt::kDailyKLineFirst,
    rt::kDailyKLineNext1,
    rt::kDailyKLineNext2,
    rt::kMinute5KLineNext1,
    rt::kMinute5KLineNext2,
    rt::kMinute5KLineFirst,
    rt::kMinute15KLineNext1,
    rt::kMinute15KLineNext2,
    rt::kMinute15KLineFirst,
    rt::kMinute30KLineNext1,
    rt::kMinute30KLineNext2,
    rt::kMinute30KLineFirst,
    rt::kMinute60KLineNext1,
    rt::kMinute60KLineNext2,
    rt::kMinute60KLineFirst,
    rt::kWeeklyKLineNext1,
    rt::kWeeklyKLineNext2,
    rt::kWeeklyKLineFirst,
    rt::kMonthlyKLineNext1,
    rt::kMonthlyKLineNext2,
    rt::kMonthlyKLineFirst,
    rt::kInfoShanghaiExchange,
    rt::kInfoShenzhenExchange,
    rt::kInfoBroker2,
    rt::kInfoBroker1,
    rt::kInfoSecurity,
    rt::kInfoFinance,
    rt::kInfoEmergencyNotice,
    rt::kInfoGrowthBoard,
    rt::kServerMessage,
    rt::kStatusMessage,
    rt::kStationInfo,
    rt::kPasswordChangeResult,
    rt::kChatLine,
    rt::kMultiQuote,
    rt::kChartData,
    rt::kBondInterest,
    rt::kKeepAlive,
};
}  // namespace

bool IsKnownPacketType(RequestType type) {
  // A linear scan of a few dozen entries; the order of the array does not matter, and a duplicate
  // entry would only repeat a match.
  return std::find(kKnownTypes.begin(), kKnownTypes.end(), type) != kKnownTypes.end();
}

}  // namespace yilan::protocol

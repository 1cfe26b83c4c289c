// Packet types: the group in the high byte, the variant in the low byte.
#pragma once

#include <cstdint>

namespace yilan::protocol {

using RequestType = uint16_t;

constexpr uint8_t GroupOf(RequestType type) {
  return static_cast<uint8_t>(type >> 8);
}
constexpr uint8_t VariantOf(RequestType type) {
  return static_cast<uint8_t>(type & 0xFF);
}

namespace request_type {

inline constexpr RequestType kInitialization = 0x0101;  // Q: code table and station information
inline constexpr RequestType kCodeTable = 0x0102;       // R: code table and market descriptors
inline constexpr RequestType kTickDetail = 0x0201;      // 成交明细 of one security
inline constexpr RequestType kBigTickDetail = 0x0202;   // tick detail for the large deal table
inline constexpr RequestType kReport = 0x0300;          // quote report rows
inline constexpr RequestType kAnalysis1 = 0x0401;       // single-security intraday analysis
inline constexpr RequestType kAnalysis2 = 0x0402;
inline constexpr RequestType kAnalysis3 = 0x0403;
inline constexpr RequestType kQuoteUpdate = 0x0500;          // R: pushed updates, 90-byte records
inline constexpr RequestType kIndexTrend = 0x0600;           // index intraday trend
inline constexpr RequestType kBreadthLongShort = 0x0601;     // 多空
inline constexpr RequestType kBreadthAdl = 0x0602;           // ADL
inline constexpr RequestType kBreadthBuySellForce = 0x0603;  // 买卖力道
inline constexpr RequestType kLeadIndicator = 0x0700;        // 领先指标
inline constexpr RequestType kRanking1 = 0x0801;             // 特别报道, one per ranking kind
inline constexpr RequestType kRanking2 = 0x0802;
inline constexpr RequestType kRanking3 = 0x0803;
inline constexpr RequestType kRanking4 = 0x0804;
inline constexpr RequestType kRanking8 = 0x0808;
inline constexpr RequestType kRanking9 = 0x0809;
inline constexpr RequestType kRankingCombined = 0x080A;

// K-line data: 0x09P3 is the first request of period P, 0x09P1 and 0x09P2 the follow-ups; the
// daily period uses 0x0920, 0x0911 and 0x0912.
inline constexpr RequestType kDailyKLineFirst = 0x0920;
inline constexpr RequestType kDailyKLineNext1 = 0x0911;
inline constexpr RequestType kDailyKLineNext2 = 0x0912;
inline constexpr RequestType kMinute5KLineNext1 = 0x0931;
inline constexpr RequestType kMinute5KLineNext2 = 0x0932;
inline constexpr RequestType kMinute5KLineFirst = 0x0933;
inline constexpr RequestType kMinute15KLineNext1 = 0x0941;
inline constexpr RequestType kMinute15KLineNext2 = 0x0942;
inline constexpr RequestType kMinute15KLineFirst = 0x0943;
inline constexpr RequestType kMinute30KLineNext1 = 0x0951;
inline constexpr RequestType kMinute30KLineNext2 = 0x0952;
inline constexpr RequestType kMinute30KLineFirst = 0x0953;
inline constexpr RequestType kMinute60KLineNext1 = 0x0961;
inline constexpr RequestType kMinute60KLineNext2 = 0x0962;
inline constexpr RequestType kMinute60KLineFirst = 0x0963;
inline constexpr RequestType kWeeklyKLineNext1 = 0x0981;
inline constexpr RequestType kWeeklyKLineNext2 = 0x0982;
inline constexpr RequestType kWeeklyKLineFirst = 0x0983;
inline constexpr RequestType kMonthlyKLineNext1 = 0x0991;
inline constexpr RequestType kMonthlyKLineNext2 = 0x0992;
inline constexpr RequestType kMonthlyKLineFirst = 0x0993;

inline constexpr RequestType kInfoShanghaiExchange = 0x0B01;  // 上海证交所信息
inline constexpr RequestType kInfoShenzhenExchange = 0x0B02;  // 深圳证交所信息
inline constexpr RequestType kInfoBroker2 = 0x0B03;           // 券商信息2
inline constexpr RequestType kInfoBroker1 = 0x0B04;           // 券商信息1
inline constexpr RequestType kInfoSecurity = 0x0B05;          // 个股资料
inline constexpr RequestType kInfoFinance = 0x0B06;           // 财经信息
inline constexpr RequestType kInfoEmergencyNotice = 0x0B07;   // 紧急公告
inline constexpr RequestType kInfoGrowthBoard = 0x0B08;       // 创业板公告信息

inline constexpr RequestType kServerMessage = 0x0C00;         // R: message text shown to the user
inline constexpr RequestType kOperatorNotice = 0x0C00;        // Q: notice text sent to the server
inline constexpr RequestType kStatusMessage = 0x0C01;         // R: status-line message
inline constexpr RequestType kStationInfo = 0x0CC0;           // R: station information after login
inline constexpr RequestType kPasswordChangeResult = 0x0CD0;  // R
inline constexpr RequestType kChatLine = 0x0CE1;              // R: ignored
inline constexpr RequestType kMultiQuote = 0x0D00;            // quotes of several securities
inline constexpr RequestType kChartData = 0x0F00;             // chart data of one security
inline constexpr RequestType kBondInterest = 0x1400;          // 国债利息表
inline constexpr RequestType kKeepAlive = 0xDFFF;             // R: ignored

// The item count of a quote report request that asks for the whole list (the codes still follow).
inline constexpr uint16_t kReportFullListCount = 0x7D00;

}  // namespace request_type

// K-line periods as the middle digit P of the types 0x09P1..0x09P3.
enum class KLinePeriod : uint8_t {
  kDay = 0x2,  // the daily types are irregular, see KLineRequestType
  kMinute5 = 0x3,
  kMinute15 = 0x4,
  kMinute30 = 0x5,
  kMinute60 = 0x6,
  kWeek = 0x8,
  kMonth = 0x9,
};

// The K-line type of a period: `step` 0 is the first request, 1 and 2 the follow-ups.
constexpr RequestType KLineRequestType(KLinePeriod period, int step) {
  if (period == KLinePeriod::kDay) {
    return step == 0 ? request_type::kDailyKLineFirst
                     : static_cast<RequestType>(request_type::kDailyKLineNext1 + (step - 1));
  }
  const int variant = step == 0 ? 3 : step;
  return static_cast<RequestType>(0x0900 | (static_cast<int>(period) << 4) | variant);
}

// True for every type of the packet table, in either direction.
bool IsKnownPacketType(RequestType type);

}  // namespace yilan::protocol

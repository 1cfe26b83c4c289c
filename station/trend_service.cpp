/*
 * Answers the trend requests and sets the pushes that follow them. Each handler reads the
 * request's codes and resolves them through Market::Find. It then replaces the session's
 * subscription via Subscribe and fills its points from the market's minute history, one point per
 * minute so far. The index handlers subscribe the four positions of IndexPageSubscription;
 * HandleMultiTrend subscribes every kept code in request order. A code that is not found still
 * gets a reply, with a default block and no points; only a request without codes returns an error
 * text.
 */
#include "station/trend_service.h"

#include <algorithm>
#include <limits>

#include "base/gbk_codec.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"

namespace yilan::station {
namespace {

namespace rt = protocol::request_type;

// More codes than any page shows are not answered.
constexpr size_t kMultiTrendLimit = 64;

// Saturates at both ends: a negative figure becomes 0 and 3 000 000 000 becomes 2 147 483 647.
int32_t Wire32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// Names are compared after conversion to GBK, and only within the exchange's first category; -1
// when no security there carries the name.
int FindIndexByName(const Market& market, uint8_t exchange, std::string_view utf8) {
  const std::string gbk = base::Utf8ToGbk(utf8);
  const CategoryRange& indices = market.categories(exchange)[0];
  for (int i = indices.start; i < indices.start + indices.count; ++i)
    if (market.security(i).name == gbk) return i;
  return -1;
}

// Replaces any earlier subscription of the session with this list, in this order, together with
// the request's sequence and the market's current generation.
void Subscribe(const StationService& service, ClientSession& session, std::vector<int> securities,
               uint8_t sequence) {
  session.subscription = std::move(securities);
  session.subscription_sequence = sequence;
  session.pushed_generation = service.market().generation();
}

}  // namespace

// Does no range check on security; every caller here passes only a found one (>= 0).
std::vector<protocol::TrendPoint> TrendPointsOf(const Market& market, int security) {
  const MinuteHistory& history = market.history();
  std::vector<protocol::TrendPoint> points(static_cast<size_t>(history.count()));
  for (int m = 0; m < history.count(); ++m) {
    const MinutePoint p = history.At(security, m);
    points[static_cast<size_t>(m)] = {p.price, Wire32(p.volume)};
  }
  return points;
}

std::vector<int> IndexPageSubscription(const Market& market, int index) {
  // An unknown page index still yields four positions, so the panel's slots keep their places.
  if (index < 0) return {-1, -1, -1, -1};
  // The exchange is the high four bits of the type, e.g. type 0x12 gives 0x10.
  const uint8_t exchange = market.security(index).type & 0xF0;
  const bool shanghai = exchange == kShanghaiMarket;
  return {index, market.MainIndexOf(exchange),
          FindIndexByName(market, exchange, shanghai ? "上证Ａ股" : "成份Ａ股"),
          FindIndexByName(market, exchange, shanghai ? "上证Ｂ股" : "成份Ｂ股")};
}

std::string HandleIndexTrend(StationService& service, ClientSession& session,
                             std::span<const uint8_t> request, uint8_t sequence,
                             std::vector<Payload>& replies) {
  const std::vector<protocol::SecurityCode> codes = protocol::ReadRequestCodes(request);
  if (codes.empty()) return "trend request without a code";
  const Market& market = service.market();
  const int index = market.Find(codes[0].type, codes[0].Chars());
  // Subscribed before the reply is built, also for an unknown code.
  Subscribe(service, session, IndexPageSubscription(market, index), sequence);
  protocol::IndexBlock block;
  std::vector<protocol::TrendPoint> points;
  if (index >= 0) {
    block = protocol::IndexBlockOf(ToQuoteBlock(market.security(index)));
    points = TrendPointsOf(market, index);
  }
  replies.push_back(
      protocol::BuildIndexTrendReply(service.Header(rt::kIndexTrend, sequence), block, points));
  return {};
}

std::string HandleBreadthTrend(StationService& service, ClientSession& session,
                               std::span<const uint8_t> request, protocol::RequestType type,
                               uint8_t sequence, std::vector<Payload>& replies) {
  const std::vector<protocol::SecurityCode> codes = protocol::ReadRequestCodes(request);
  if (codes.empty()) return "trend request without a code";
  const Market& market = service.market();
  const int index = market.Find(codes[0].type, codes[0].Chars());
  Subscribe(service, session, IndexPageSubscription(market, index), sequence);
  protocol::IndexBlock block;
  std::vector<protocol::BreadthTrendPoint> points;
  if (index >= 0) {
    block = protocol::IndexBlockOf(ToQuoteBlock(market.security(index)));
    const MinuteHistory& history = market.history();
    points.resize(static_cast<size_t>(history.count()));
    // Unlike Wire32 this keeps the sign, so a negative ADL passes through; only values beyond the
    // int32 range are held at its bounds.
    const auto signed32 = [](int64_t v) {
      return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    };
    for (int m = 0; m < history.count(); ++m) {
      const MinutePoint p = history.At(index, m);
      const Breadth b = history.BreadthAt(index, m);
      protocol::BreadthTrendPoint& out = points[static_cast<size_t>(m)];
      out.value = p.price;
      out.volume = Wire32(p.volume);
      if (type == rt::kBreadthLongShort) {
        // Counts are capped from above only, e.g. 40 000 becomes 32 767.
        out.a = std::min(b.rising, int32_t{std::numeric_limits<int16_t>::max()});
        out.b = std::min(b.falling, int32_t{std::numeric_limits<int16_t>::max()});
      } else if (type == rt::kBreadthAdl) {
        out.a = signed32(b.adl);
      } else {
        out.a = Wire32(b.buy_force);
        out.b = Wire32(b.sell_force);
      }
    }
  }
  replies.push_back(
      protocol::BuildBreadthTrendReply(service.Header(type, sequence), block, points));
  return {};
}

std::string HandleMultiTrend(StationService& service, ClientSession& session,
                             std::span<const uint8_t> request, uint8_t sequence,
                             std::vector<Payload>& replies) {
  std::vector<protocol::SecurityCode> codes = protocol::ReadRequestCodes(request);
  if (codes.empty()) return "trend request without a code";
  // Codes past the 64th are dropped before the lookup, so they are neither subscribed nor
  // answered.
  if (codes.size() > kMultiTrendLimit) codes.resize(kMultiTrendLimit);
  const Market& market = service.market();
  std::vector<int> securities;
  securities.reserve(codes.size());
  for (const protocol::SecurityCode& code : codes)
    securities.push_back(market.Find(code.type, code.Chars()));
  // Unknown codes stay in the list as -1, so position pos of the subscription matches position pos
  // of the request.
  Subscribe(service, session, securities, sequence);
  for (size_t pos = 0; pos < codes.size(); ++pos) {
    const int i = securities[pos];
    protocol::QuoteBlock quote;
    std::vector<protocol::TrendPoint> points;
    if (i >= 0) {
      quote = ToQuoteBlock(market.security(i));
      points = TrendPointsOf(market, i);
    }
    // One reply per requested code, tagged with its position; an unknown code gets a default quote
    // and no points.
    replies.push_back(protocol::BuildMultiTrendReply(service.Header(rt::kMultiQuote, sequence),
                                                     static_cast<uint16_t>(pos), codes[pos], quote,
                                                     points));
  }
  return {};
}

}  // namespace yilan::station

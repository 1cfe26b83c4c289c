/*
 * Answers K-line and history-day trend requests. Each handler parses the packet and looks the code
 * up in the station's market. It then points the session's push subscription at that security and
 * fills a reply from the generated PriceHistory, or from the market's live minute history for
 * today. K-line paging state lives in the session's kline_marks, keyed by security and period, so
 * that repeated continuing requests walk backwards through the bars. Once a packet parses, a reply
 * is always appended, even for an unknown code.
 */
#include "station/kline_service.h"

#include <algorithm>

#include "protocol/kline_packets.h"
#include "protocol/panel_replies.h"
#include "station/station_service.h"

namespace yilan::station {
namespace {

// Replaces whatever list the session held with this single security, -1 included when the code was
// not found, and tags it with the request's sequence and the market's current generation.
void Subscribe(ClientSession& session, const Market& market, int security, uint8_t sequence) {
  session.subscription.assign(1, security);
  session.subscription_sequence = sequence;
  session.pushed_generation = market.generation();
}

}  // namespace

KLineService::KLineService(uint64_t seed, uint32_t trading_date, int minute_history_days)
    : history_(seed, trading_date, minute_history_days) {}

std::string KLineService::HandleKLine(ClientSession& session, const StationService& station,
                                      std::span<const uint8_t> packet,
                                      std::vector<std::vector<uint8_t>>& replies) {
  const Market& market = station.market();
  const std::optional<protocol::KLineRequest> request = protocol::ParseKLineRequest(packet);
  if (!request) return "K-line request shorter than its 13 bytes";
  // -1 when the code is unknown; the handler still subscribes and still sends a reply, only
  // without bars or quote.
  const int security = market.Find(request->code.type, request->code.Chars());
  Subscribe(session, market, security, request->sequence);

  protocol::KLineReply reply;
  reply.type = request->type;
  reply.kind = *protocol::KLineKindOf(request->type);
  reply.index = protocol::IsIndex(request->code.type);
  const int period = PeriodOfRequestType(request->type);
  // The client sends -n; a positive count is read the same way. The period report asks with a
  // count of 0 and gets a screenful of the newest bars.
  const size_t wanted = request->count == 0
                            ? KLineService::kDefaultBars
                            : static_cast<size_t>(std::abs(static_cast<int>(request->count)));
  // A request type with no period (PeriodOfRequestType gives 0) or an unknown code gets no bars.
  if (security >= 0 && period != 0) {
    const std::vector<Bar> bars = history_.Bars(market, security, period);
    const auto key = std::make_pair(security, period);
    size_t end = bars.size();
    // A low nibble of 2 marks a continuing request, which pages backwards from the oldest bar
    // already sent for this security and period.
    const bool continuing = (request->type & 0x0F) == 2;
    if (continuing) {
      if (auto it = session.kline_marks.oldest.find(key); it != session.kline_marks.oldest.end()) {
        end = std::min(it->second, bars.size());
      }
    }
    // Example: with 1200 bars and 500 wanted, the first request gives bars 700..1200, continuing
    // ones then give 200..700 and 0..200, and after that an empty reply once the mark is 0.
    const size_t begin = end - std::min(end, wanted);
    reply.bars.assign(bars.begin() + static_cast<long>(begin),
                      bars.begin() + static_cast<long>(end));
    // A fresh request always resets the mark to its window's start; a continuing one that came
    // back empty leaves the mark where it was.
    if (!continuing || !reply.bars.empty()) session.kline_marks.oldest[key] = begin;
  }
  if (reply.kind == protocol::KLineKind::kOpening && security >= 0) {
    const Security& s = market.security(security);
    const protocol::QuoteBlock quote = ToQuoteBlock(s);
    if (reply.index) {
      // An index's quote block carries its breadth where a stock's carries the order book.
      reply.index_block = protocol::IndexBlockOf(quote);
    } else {
      reply.head.quote = quote;
      // The day's trend so far, one point a trading minute.
      const MinuteHistory& today = market.history();
      reply.trend.reserve(static_cast<size_t>(today.count()));
      for (int m = 0; m < today.count(); ++m) {
        const MinutePoint p = today.At(security, m);
        // Minute volume is 64-bit in the history but 32-bit in the reply, so it saturates at
        // INT32_MAX.
        reply.trend.push_back(
            {p.price, static_cast<int32_t>(std::min<int64_t>(p.volume, INT32_MAX))});
      }
    }
  }
  replies.push_back(
      protocol::BuildKLineReply(station.Header(request->type, request->sequence), reply));
  return {};
}

std::string KLineService::HandleHistoryDay(ClientSession& session, const StationService& station,
                                           std::span<const uint8_t> packet,
                                           std::vector<std::vector<uint8_t>>& replies) {
  const Market& market = station.market();
  const std::optional<protocol::HistoryDayRequest> request =
      protocol::ParseHistoryDayRequest(packet);
  if (!request) return "history-day request ends before its date";
  const int security = market.Find(request->code.type, request->code.Chars());
  Subscribe(session, market, security, request->sequence);
  protocol::HistoryDayTrend trend;
  trend.date = request->date;
  if (security >= 0) {
    const auto date = static_cast<uint32_t>(request->date);
    // Used for any day but the trading date; the branch below overwrites it with the security's
    // live previous close.
    trend.previous_close = history_.PreviousClose(market, security, date);
    if (date == history_.trading_date()) {
      trend.previous_close = market.security(security).prev_close;
      const MinuteHistory& today = market.history();
      for (int m = 0; m < today.count(); ++m) {
        const MinutePoint p = today.At(security, m);
        trend.points.push_back(
            {p.price, static_cast<int32_t>(std::min<int64_t>(p.volume, INT32_MAX))});
      }
    } else if (const std::optional<DayPath> path = history_.PathOf(market, security, date)) {
      trend.points.reserve(DayPath::kPoints);
      int64_t cumulative = 0;
      // Path volumes are in units and are scaled by volume_unit (at least 1). With unit 100 and
      // volumes 3 then 5, the cumulative points are 300 and 800.
      const int64_t unit = std::max<int64_t>(1, market.security(security).volume_unit);
      for (size_t i = 0; i < DayPath::kPoints; ++i) {
        // Cumulative volume in shares, as the live quote counts it.
        cumulative += int64_t{path->volume[i]} * unit;
        trend.points.push_back(
            {path->price[i], static_cast<int32_t>(std::min<int64_t>(cumulative, INT32_MAX))});
      }
    }
  }
  // The reply header carries kHistoryDayTrend rather than the request's own type.
  replies.push_back(protocol::BuildHistoryDayReply(
      station.Header(protocol::kHistoryDayTrend, request->sequence), trend));
  return {};
}

}  // namespace yilan::station

/*
 * Answers the analysis and lead-indicator requests. HandleBreadthRequest reads the first code,
 * resolves it in the market and hands it to AnswerStock or AnswerLead. Both subscribe the session
 * to that security and build their reply from the minute history, the replayed ticks and trades,
 * StockForcesOf and SecondLineOf. Counts too large for the wire fields are clamped to the field's
 * range.
 */
#include "station/breadth_service.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "protocol/request_header.h"
#include "protocol/trend_replies.h"
#include "station/tick_replay.h"
#include "station/trend_service.h"

namespace yilan::station {
namespace {

namespace rt = protocol::request_type;

// Saturates at the int32 limits, so an oversized volume stays at the maximum instead of wrapping.
int32_t Wire32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int16_t Wire16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// Replaces any earlier subscription of the session and marks the market's current generation as
// already pushed to it.
void Subscribe(const StationService& service, ClientSession& session, std::vector<int> securities,
               uint8_t sequence) {
  session.subscription = std::move(securities);
  session.subscription_sequence = sequence;
  session.pushed_generation = service.market().generation();
}

bool IsIndex(const Market& market, int i) {
  return i >= 0 && market.security(i).is_index();
}

// The head the quote panels read: the latest 11 trades (oldest first), the minute, outer and
// inner volume and the quote.
protocol::AnalysisQuote AnalysisHeadOf(const Market& market, int security) {
  protocol::AnalysisQuote head;
  // An unknown security (-1) leaves the head at its defaults.
  if (security < 0) return head;
  const Security& s = market.security(security);
  const std::vector<protocol::TickRecord> ticks = ReplayTicks(market, security);
  const size_t n = std::min(ticks.size(), protocol::kHeadTickCount);
  // Copies the last n ticks into the end of the array: with fewer trades than the head holds, the
  // leading slots stay default and the newest trade is always last.
  std::copy(ticks.end() - static_cast<long>(n), ticks.end(),
            head.ticks.end() - static_cast<long>(n));
  // The last minute index of the history; -1 while the history is empty.
  head.minute = static_cast<int16_t>(market.history().count() - 1);
  head.outer_volume = Wire32(s.quote.outer);
  head.inner_volume = Wire32(s.quote.inner);
  head.quote = ToQuoteBlock(s);
  return head;
}

void AnswerStock(StationService& service, ClientSession& session, int security,
                 protocol::RequestType type, uint8_t sequence, std::vector<Payload>& replies) {
  const Market& market = service.market();
  Subscribe(service, session, {security}, sequence);
  const protocol::ReplyHeader header = service.Header(type, sequence);
  std::vector<protocol::TrendPoint> points;
  // An unknown security leaves the points empty, so every reply below carries none.
  if (security >= 0) points = TrendPointsOf(market, security);
  if (type == rt::kAnalysis2) {
    replies.push_back(protocol::BuildBuySellReply(header, StockForcesOf(market, security)));
    return;
  }
  const protocol::AnalysisQuote head = AnalysisHeadOf(market, security);
  if (type == rt::kAnalysis1) {
    replies.push_back(protocol::BuildStockTrendReply(header, head, points));
    return;
  }
  const std::vector<protocol::BuySellPoint> forces = StockForcesOf(market, security);
  // One combined point per trend point; minutes beyond the forces (an index has none) get zero
  // buying and selling.
  std::vector<protocol::ForcePoint> with_forces(points.size());
  for (size_t m = 0; m < points.size(); ++m) {
    const protocol::BuySellPoint f = m < forces.size() ? forces[m] : protocol::BuySellPoint{};
    with_forces[m] = {points[m].price, points[m].volume, f.buy, f.sell};
  }
  replies.push_back(protocol::BuildStockForceReply(header, head, with_forces));
}

// 0x0700: the index with its unweighted second line and its rising and falling counts.
void AnswerLead(StationService& service, ClientSession& session, int index, uint8_t sequence,
                std::vector<Payload>& replies) {
  const Market& market = service.market();
  const MinuteHistory& history = market.history();
  Subscribe(service, session, {index}, sequence);
  // Anything that is not a known index gets no points and a default head.
  const int count = IsIndex(market, index) ? history.count() : 0;
  protocol::LeadHead head;
  std::vector<protocol::LeadTrendPoint> points(static_cast<size_t>(count));
  if (count > 0) {
    const LiveQuote& q = market.security(index).quote;
    head = {q.high, q.low, q.last};
    // SecondLineOf returns one entry per history minute, the same count as the loop below.
    const std::vector<int16_t> line = SecondLineOf(market, index);
    for (int m = 0; m < count; ++m) {
      const MinutePoint p = history.At(index, m);
      const Breadth b = history.BreadthAt(index, m);
      points[static_cast<size_t>(m)] = {p.price, Wire32(p.volume), line[static_cast<size_t>(m)],
                                        Wire16(b.rising), Wire16(b.falling)};
    }
  }
  replies.push_back(
      protocol::BuildLeadTrendReply(service.Header(rt::kLeadIndicator, sequence), head, points));
}

}  // namespace

bool IsBreadthRequest(protocol::RequestType type) {
  switch (type) {
    case rt::kAnalysis1:
    case rt::kAnalysis2:
    case rt::kAnalysis3:
    case rt::kLeadIndicator:
      return true;
    default:
      return false;
  }
}

std::string HandleBreadthRequest(StationService& service, ClientSession& session,
                                 std::span<const uint8_t> request, protocol::RequestType type,
                                 uint8_t sequence, std::vector<Payload>& replies) {
  const std::vector<protocol::SecurityCode> codes = protocol::ReadRequestCodes(request);
  // Only the first code is used. An unresolved code still gets an empty answer instead of an error
  // text.
  if (codes.empty()) return "analysis request without a code";
  const int security = service.market().Find(codes[0].type, codes[0].Chars());
  switch (type) {
    case rt::kAnalysis1:
    case rt::kAnalysis2:
    case rt::kAnalysis3:
      AnswerStock(service, session, security, type, sequence, replies);
      break;
    default:
      AnswerLead(service, session, security, sequence, replies);
      break;
  }
  return {};
}

std::vector<protocol::BuySellPoint> StockForcesOf(const Market& market, int security) {
  std::vector<protocol::BuySellPoint> forces;
  if (security < 0 || security >= static_cast<int>(market.securities().size()) ||
      IsIndex(market, security))
    return forces;
  const int count = market.history().count();
  forces.resize(static_cast<size_t>(count));
  // Each trade sets its minute's forces; minutes without a trade keep the previous book.
  int filled = 0;
  protocol::BuySellPoint last;
  market.ReplayTrades(security, [&](const LiveQuote& q) {
    // Trades outside the history's range go to its first or last minute.
    const int minute = std::clamp(q.minute, 0, count - 1);
    for (; filled < minute; ++filled) forces[static_cast<size_t>(filled)] = last;
    int64_t buy = 0, sell = 0;
    for (size_t k = 0; k < q.bid.size(); ++k) {
      buy += q.bid[k].volume;
      sell += q.ask[k].volume;
    }
    last = {Wire32(buy), Wire32(sell)};
    // A later trade in the same minute overwrites it, so each minute shows the book after its last
    // trade.
    forces[static_cast<size_t>(minute)] = last;
  });
  // Example with 5 minutes and trades at minutes 1 and 3: minute 0 stays zero, minutes 1 and 2
  // hold the first book, minutes 3 and 4 the second.
  for (; filled < count; ++filled) forces[static_cast<size_t>(filled)] = last;
  return forces;
}

std::vector<int16_t> SecondLineOf(const Market& market, int index) {
  const MinuteHistory& history = market.history();
  const int count = history.count();
  std::vector<double> sum(static_cast<size_t>(count), 0.0);
  std::vector<int> traded(static_cast<size_t>(count), 0);
  for (int member : market.MembersOf(index)) {
    const int32_t prev = market.security(member).prev_close;
    // A member without a positive previous close is left out of every minute.
    if (prev <= 0) continue;
    for (int m = 0; m < count; ++m) {
      const int32_t price = history.At(member, m).price;
      // A price of 0 marks a minute before the member's first trade, which is not counted.
      if (price <= 0) continue;
      // Change in 0.01 %: previous close 1000 and price 1050 give 50 × 10000 / 1000 = 500, that is
      // 5.00 %.
      sum[static_cast<size_t>(m)] += (price - prev) * 10000.0 / prev;
      ++traded[static_cast<size_t>(m)];
    }
  }
  std::vector<int16_t> line(static_cast<size_t>(count), 0);
  for (size_t m = 0; m < line.size(); ++m)
    if (traded[m] > 0) line[m] = Wire16(std::llround(sum[m] / traded[m]));
  return line;
}

}  // namespace yilan::station

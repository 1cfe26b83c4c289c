// The station's ranking answer over 1,000 securities (one category of a 1,000-share market),
// as a ratio to a 20-code quote answer (0x0300) in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "protocol/ranking_packets.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "station/station_service.h"

namespace {

using namespace yilan;
using Clock = std::chrono::steady_clock;

// Both answers come from the same service and session in each iteration. Manual time reports the
// ranking answer alone, and the counter compares the two summed times.
void BM_RankingAnswerAgainstQuoteAnswer(benchmark::State& state) {
  station::StationOptions options;
  options.a_shares = 1000;
  options.trading_date = 20240315;
  // 14 * 3600 = 50 400 seconds, so the market is advanced to 14:00 before any request.
  options.clock_seconds = 14 * 3600;
  station::StationService service(options, station::AccountBook::Guest());
  service.AdvanceTo(options.clock_seconds);
  const station::Market& m = service.market();
  const int first = m.categories(station::kShanghaiMarket)[1].start;
  // Category 1 of Shanghai must hold exactly 1000 securities. When it does not, SkipWithError is
  // called and the state loop then runs no iteration.
  if (m.categories(station::kShanghaiMarket)[1].count != 1000) {
    state.SkipWithError("unexpected market");
  }
  protocol::RequestBuilder builder(protocol::request_type::kReport, 1);
  // The quote request carries the first 20 securities of that category.
  for (int i = first; i < first + 20; ++i) {
    const station::Security& s = m.security(i);
    builder.AddCode(protocol::SecurityCode::Make(s.type, s.code_text()));
  }
  const std::vector<uint8_t> quotes = builder.Build();
  protocol::RankingRequest r;
  r.type = protocol::request_type::kRanking1;
  r.sequence = 1;
  r.category = 0x11;
  // The request's first and rows fields are set to 500 and 20.
  r.first = 500;
  r.rows = 20;
  const std::vector<uint8_t> ranking = protocol::BuildRankingRequest(r);

  station::ClientSession session;
  std::vector<station::Payload> replies;
  Clock::duration ranking_time{}, quote_time{};
  for (auto _ : state) {
    // The replies are cleared before t0, so the vector does not grow across iterations and the
    // clearing is outside both timed spans.
    replies.clear();
    const auto t0 = Clock::now();
    service.Handle(session, ranking, replies);
    const auto t1 = Clock::now();
    service.Handle(session, quotes, replies);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(replies.data());
    ranking_time += t1 - t0;
    quote_time += t2 - t1;
    // Only t1 - t0 is given to the library, so the reported time per iteration is the ranking
    // answer's.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["ranking_to_quotes_ratio"] = std::chrono::duration<double>(ranking_time).count() /
                                              std::chrono::duration<double>(quote_time).count();
}
BENCHMARK(BM_RankingAnswerAgainstQuoteAnswer)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

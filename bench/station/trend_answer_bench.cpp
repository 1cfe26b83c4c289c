// The station's answer to the index trend request 0x0600 for an index with a full day of
// minutes, against its answer to a quote request 0x0300 for 20 codes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "protocol/report_request.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "station/station_service.h"

namespace {

using namespace yilan;

// Both requests go to the same service and session in each iteration. The per-request means and
// the ratio all come from the summed nanoseconds.
void BM_IndexTrendAnswerToQuoteAnswerRatio(benchmark::State& state) {
  station::StationOptions options;
  // 15 * 3600 + 10 * 60 = 54 600 seconds, which is 15:10, so the service is advanced to that time
  // before the trend request.
  options.clock_seconds = 15 * 3600 + 10 * 60;
  station::StationService service(options, station::AccountBook::Guest());
  service.AdvanceTo(options.clock_seconds);
  const station::Market& m = service.market();
  // The trend request is for the main index of the Shanghai market.
  const station::Security& index = m.security(m.MainIndexOf(station::kShanghaiMarket));
  const auto trend =
      protocol::BuildCodeRequest(protocol::request_type::kIndexTrend, 1,
                                 protocol::SecurityCode::Make(index.type, index.code_text()));
  std::vector<protocol::SecurityCode> codes;
  const int first = m.categories(station::kShanghaiMarket)[1].start;
  // The 20 codes are the first securities of category 1 of Shanghai.
  for (int i = first; i < first + 20; ++i)
    codes.push_back(protocol::SecurityCode::Make(m.security(i).type, m.security(i).code_text()));
  const auto quotes = protocol::BuildReportRequest(2, codes);
  station::ClientSession session;
  std::vector<station::Payload> replies;
  double trend_ns = 0, quote_ns = 0;
  for (auto _ : state) {
    // Clearing before t0 keeps the replies from growing and leaves the clearing out of both timed
    // spans.
    replies.clear();
    const auto t0 = std::chrono::steady_clock::now();
    service.Handle(session, trend, replies);
    const auto t1 = std::chrono::steady_clock::now();
    service.Handle(session, quotes, replies);
    const auto t2 = std::chrono::steady_clock::now();
    trend_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    quote_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
    benchmark::DoNotOptimize(replies.data());
  }
  // Converted from nanoseconds to microseconds and divided by the iteration count. For example, 3
  // 000 000 ns over 1000 iterations gives 3 µs.
  state.counters["trend_us"] = trend_ns / 1000 / static_cast<double>(state.iterations());
  state.counters["quotes_us"] = quote_ns / 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = trend_ns / quote_ns;
}
BENCHMARK(BM_IndexTrendAnswerToQuoteAnswerRatio)->Unit(benchmark::kMicrosecond);

}  // namespace

// Loading a code table of 5,000 records, against a plain copy of the same bytes (target: no
// more than 10 times the copy), and FindSecurity by abbreviation over the loaded table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/code_table.h"
#include "protocol/reply_writer.h"

namespace yilan::protocol {
namespace {

// Shanghai takes numbers 0 to 2499 and Shenzhen 2500 to 4999, so the two markets together hold
// 5,000 records with no shared code or abbreviation.
constexpr int kRecordsPerMarket = 2500;

// Writes i in base 26 as four letters, most significant first, so each i below 26^4 gets its own
// text: i = 27 gives 3 → 'B' (i becomes 1), 2 → 'B' (i becomes 0), then 'A', 'A', so "AABB".
std::string AbbreviationOf(int i) {
  std::string text(4, 'A');
  for (int k = 3; k >= 0; --k, i /= 26) text[k] = static_cast<char>('A' + i % 26);
  return text;
}

// Each market: 100 indices, then A shares, 50 B shares, 50 bonds.
std::vector<CodeRecord> MarketRecords(SecurityType market, int first_number, MarketInfo& info) {
  std::vector<CodeRecord> records;
  for (int i = 0; i < kRecordsPerMarket; ++i) {
    // With 2,500 records per market: i 0–99 give category 0, 100–2399 category 1, 2400–2449
    // category 2, and 2450–2499 category 3.
    const uint8_t category = i < 100                       ? 0
                             : i < kRecordsPerMarket - 100 ? 1
                             : i < kRecordsPerMarket - 50  ? 2
                                                           : 3;
    CodeRecord r;
    const int number = first_number + i;
    r.code =
        SecurityCode::Make(MakeSecurityType(market, category), std::to_string(100000 + number));
    const std::string name = "N" + std::to_string(number);
    // Copies at most the field's size, so a longer name would be cut off.
    std::memcpy(r.name.data(), name.data(), std::min(name.size(), r.name.size()));
    const std::string abbreviation = AbbreviationOf(number);
    std::memcpy(r.abbreviation.data(), abbreviation.data(), 4);
    r.previous_close = 10000 + number;
    records.push_back(r);
  }
  info.date = 20240315;
  info.category_count = 4;
  for (CategoryInfo& c : info.categories) c = {0, 0, 0, 1000, 240, 0, 570, 690, 780, 900};
  FillCategoryRanges(info, records);
  return records;
}

std::vector<uint8_t> FiveThousandRecordReply() {
  MarketInfo shanghai;
  MarketInfo shenzhen;
  std::vector<CodeRecord> sh = MarketRecords(kMarketShanghai, 0, shanghai);
  std::vector<CodeRecord> sz = MarketRecords(kMarketShenzhen, kRecordsPerMarket, shenzhen);
  // Builds one reply holding both markets, 2 × 2,500 records, with a default header.
  return BuildCodeTableReply({}, shanghai, sh, shenzhen, sz);
}

void BM_LoadCodeTable(benchmark::State& state) {
  const std::vector<uint8_t> reply = FiveThousandRecordReply();
  std::vector<uint8_t> copy(reply.size());
  CodeTable table;
  using Clock = std::chrono::steady_clock;
  Clock::duration load_time{};
  Clock::duration copy_time{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Only the load falls between t0 and t1, and only that span is reported as the iteration time;
    // the copy is timed in the same iteration so that both sides of the ratio run under the same
    // machine load.
    const CodeTableLoadStatus status = table.Load(reply);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), reply.data(), reply.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    load_time += t1 - t0;
    copy_time += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // Anything other than all 5,000 records marks the run as failed, since the timings would
  // describe a partial load.
  if (table.size() != 2 * kRecordsPerMarket) state.SkipWithError("table did not load");
  const double records =
      static_cast<double>(table.size()) * static_cast<double>(state.iterations());
  state.counters["ns_per_record"] =
      std::chrono::duration<double, std::nano>(load_time).count() / records;
  state.counters["copy_ns_per_record"] =
      std::chrono::duration<double, std::nano>(copy_time).count() / records;
  // A ratio of the totals summed over all iterations, not an average of per-iteration ratios.
  state.counters["load_to_copy_ratio"] = std::chrono::duration<double>(load_time).count() /
                                         std::chrono::duration<double>(copy_time).count();
}
BENCHMARK(BM_LoadCodeTable)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The copy alone, for reference.
void BM_CopyCodeTableReply(benchmark::State& state) {
  const std::vector<uint8_t> reply = FiveThousandRecordReply();
  std::vector<uint8_t> copy(reply.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), reply.data(), reply.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  // kIsRate divides the record count by the elapsed time and kInvert flips the result, so the
  // counter shows time per record.
  state.counters["ns_per_record"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 2 * kRecordsPerMarket,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_CopyCodeTableReply)->Unit(benchmark::kMicrosecond);

void BM_FindSecurityByAbbreviation(benchmark::State& state) {
  CodeTable table;
  table.Load(FiveThousandRecordReply());
  // Queries spread over both markets, in lower case as typed, plus one that misses.
  std::vector<std::string> queries;
  // A step of 157 gives indices 0, 157, …, 4867: 32 queries from both markets, lowered letter by
  // letter, which works because every character is 'A' to 'Z'.
  for (int i = 0; i < 2 * kRecordsPerMarket; i += 157) {
    std::string q = AbbreviationOf(i);
    for (char& c : q) c = static_cast<char>(c - 'A' + 'a');
    queries.push_back(q);
  }
  // "zzzz" is the abbreviation of 26^4 − 1, far beyond the largest number used, 4999, so this
  // lookup always misses.
  queries.push_back("zzzz");
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.FindSecurity(queries[next], 0, FindMode::ByAbbreviation));
    // Cycles through all 33 queries in order, wrapping to the first after the last.
    next = next + 1 == queries.size() ? 0 : next + 1;
  }
  // Each iteration is one lookup, so items per second equals lookups per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindSecurityByAbbreviation);

}  // namespace
}  // namespace yilan::protocol

// The K-line packets and the history-day trend on arbitrary bytes: the request readers as the
// station reads them and the three reply layouts and the 0x0F00 reply as the client reads them.
// No read past the input; whatever a reader accepts is written back into bytes that read the
// same again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "analysis/kline_series.h"
#include "protocol/kline_packets.h"

namespace {

using namespace yilan::protocol;

void Require(bool condition) {
  if (!condition) std::abort();
}

void ReplyRoundTrip(std::span<const uint8_t> payload, bool index) {
  const auto reply = ParseKLineReply(payload, index);
  if (!reply) return;
  Require(reply->bars.size() * KLineBar::kWireSize <= payload.size());
  Require(reply->trend.size() * KLineReply::kTrendPointSize <= payload.size());
  const auto header = ReplyHeader::Parse(payload);
  Require(header.has_value());
  KLineReply copy = *reply;
  if (!copy.has_amounts) {
    for (KLineBar& bar : copy.bars) bar.amount = 0;
  }
  const auto again = ParseKLineReply(BuildKLineReply(*header, copy), index);
  Require(again.has_value());
  Require(again->bars == copy.bars);
  Require(again->trend == copy.trend);
  Require(again->bars.empty() || again->has_amounts);

  // The chart's history takes the bars twice over (the second time as if older or newer) and a
  // push, in a minute period and in the daily one: it stays in date order.
  std::vector<yilan::analysis::KLineRecord> records;
  for (const KLineBar& b : reply->bars) {
    records.push_back({b.date, b.open, b.high, b.low, b.close, b.volume, b.amount});
  }
  yilan::analysis::MarketClock clock;
  clock.date = 20270104;
  for (int period : {yilan::analysis::kKLine5Minutes, yilan::analysis::kKLineDay}) {
    yilan::analysis::KLineSeries series(period);
    series.Accept(records, reply->has_amounts, clock);
    series.SetCursor(series.size() / 2, true);
    series.Accept(records, reply->has_amounts, clock);
    series.SetLastCumulativeVolume(reply->head.quote.volume);
    if (!records.empty()) {
      const KLineBar& b = reply->bars.back();
      series.ApplyPush({b.date & 0xFF, b.close, b.volume, b.high & 0xFFFF}, clock);
    }
    Require(series.keys().size() == series.records().size());
    Require(std::is_sorted(series.keys().begin(), series.keys().end()));
    Require(series.cursor() < series.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied so that a read past the end is caught by the sanitizers.
  const std::vector<uint8_t> copy(data, data + size);
  const std::span<const uint8_t> bytes(copy);

  if (const auto request = ParseKLineRequest(bytes)) {
    Require(ParseKLineRequest(BuildKLineRequest(*request)) == request);
  }
  if (const auto request = ParseHistoryDayRequest(bytes)) {
    Require(ParseHistoryDayRequest(BuildHistoryDayRequest(*request)) == request);
  }
  ReplyRoundTrip(bytes, false);
  ReplyRoundTrip(bytes, true);
  if (const auto trend = HistoryDayTrend::Parse(bytes)) {
    Require(trend->points.size() * HistoryDayTrend::kPointSize <= size);
    const auto header = ReplyHeader::Parse(bytes);
    Require(header.has_value());
    Require(HistoryDayTrend::Parse(BuildHistoryDayReply(*header, *trend)) == trend);
  }
  return 0;
}

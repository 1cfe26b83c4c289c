// The day trend's series on arbitrary bytes read as a history-day reply, as the trend inside a
// first K-line reply and as pushed updates: nothing is read past the payload, the count never
// passes the capacity, minute volumes never go negative and the arrays keep their size.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pages/quotes/stock_trend_series.h"
#include "protocol/kline_packets.h"
#include "protocol/quote_records.h"
#include "protocol/trend_replies.h"

namespace {

using namespace yilan;

void Require(bool condition) {
  if (!condition) std::abort();
}

void Check(const pages::StockTrendSeries& s, int capacity) {
  Require(s.capacity() == capacity);
  Require(s.count() >= 0 && s.count() <= capacity);
  Require(static_cast<int>(s.prices().size()) == capacity);
  for (int i = 0; i < s.count(); ++i) Require(s.volumes()[static_cast<size_t>(i)] >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> payload(data, size);
  const protocol::QuoteUpdateList updates = protocol::QuoteUpdateList::Of(payload);
  for (int capacity : {241, 5}) {
    pages::StockTrendSeries s;
    s.Resize(capacity);
    if (const auto day = protocol::HistoryDayTrend::Parse(payload)) {
      s.LoadDay(*day);
      Check(s, capacity);
    }
    for (size_t k = 0; k < updates.size(); ++k) s.Apply(updates[k], 0, 1000.0f);
    Check(s, capacity);
    s.LoadToday(protocol::TrendPointList::Of(payload, protocol::KLineReply::kStockTrendCountOffset,
                                             protocol::KLineReply::kStockTrendOffset,
                                             static_cast<size_t>(capacity)),
                10000);
    Check(s, capacity);
    for (size_t k = 0; k < updates.size(); ++k) s.Apply(updates[k], updates[k].position, 1.0f);
    Check(s, capacity);
  }
  return 0;
}

// The stock analysis series on the station's own answers: at a frozen close the series end in
// the live quote, and the volume ratio of a normal day, against the reference the code table
// carries, comes to about 1.00.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pages/quotes/stock_analysis_series.h"
#include "protocol/analysis_replies.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "station/station_service.h"

namespace yilan::pages {
namespace {

namespace rt = protocol::request_type;

TEST(StationAnalysis, VolumeRatioOfANormalDayIsAboutOne) {
  constexpr int kAt1510 = 15 * 3600 + 10 * 60;
  station::StationOptions options;
  options.a_shares = 200;
  options.trading_date = 20240315;
  options.clock_seconds = kAt1510;
  station::StationService service(options, station::AccountBook::Guest());
  service.AdvanceTo(kAt1510);
  const station::Market& m = service.market();
  const station::CategoryRange a = m.categories(station::kShanghaiMarket)[1];
  std::vector<double> closing;
  for (const protocol::CodeRecord& r : service.shanghai_records()) {
    const int i = m.Find(r.code.type, r.code.Chars());
    if (i < a.start || i >= a.start + a.count) continue;
    station::ClientSession session;
    std::vector<station::Payload> replies;
    ASSERT_EQ(
        service.Handle(session, protocol::BuildCodeRequest(rt::kAnalysis3, 1, r.code), replies),
        "");
    ASSERT_EQ(replies.size(), 1u);
    const auto reply = protocol::StockForceReply::Parse(replies[0]);
    ASSERT_TRUE(reply);
    StockAnalysisSeries series(241, r.previous_close, r.second_value, 1000);
    series.Load(*reply);
    ASSERT_EQ(series.count(), 241);
    const station::Security& s = m.security(i);
    EXPECT_EQ(series.prices()[240], s.quote.last);
    EXPECT_EQ(series.cumulative(), s.quote.volume);
    int64_t minute_sum = 0;
    for (int32_t v : series.volumes()) minute_sum += v;
    EXPECT_EQ(minute_sum, s.quote.volume) << "the minute volumes add up to the day's";
    closing.push_back(series.ratios()[240] / 100.0);
  }
  ASSERT_GT(closing.size(), 100u);
  std::sort(closing.begin(), closing.end());
  const double median = closing[closing.size() / 2];
  EXPECT_GT(median, 0.8);
  EXPECT_LT(median, 1.25);
}

}  // namespace
}  // namespace yilan::pages

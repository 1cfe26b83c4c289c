// yilan-station over loopback: the K-line requests of a client, the continuing request going on
// into the past, the history-day trend, and the pushed updates that follow each of them with its
// sequence and the security at position 0.
#include <gtest/gtest.h>

#include "protocol/kline_packets.h"
#include "protocol/quote_records.h"
#include "protocol/request_type.h"
#include "station_harness.h"

namespace yilan::station::test {
namespace {

namespace rt = protocol::request_type;
using protocol::SecurityCode;

// The next update after `request` was answered: it echoes the request's sequence and names
// position 0.
void ExpectPushFor(TestClient& client, uint8_t sequence) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const auto push = client.ReadType(rt::kQuoteUpdate, std::chrono::seconds(20));
    ASSERT_TRUE(push.has_value());
    if (SequenceOf(*push) != sequence) continue;  // one sent before the request was read
    const auto updates = protocol::ParseQuoteUpdateReply(*push);
    ASSERT_TRUE(updates.has_value());
    ASSERT_FALSE(updates->empty());
    for (const protocol::QuoteUpdate& u : *updates) EXPECT_EQ(u.position, 0);
    return;
  }
  FAIL() << "no update echoed sequence " << int{sequence};
}

TEST(StationKLineEndToEnd, RequestsWalkIntoThePastAndSetThePushes) {
  StationProcess station({"--date", "20240315", "--quiet", "--clock", "10:00", "--speed", "30"});
  ASSERT_TRUE(station.started()) << station.Log();
  TestClient client;
  ASSERT_TRUE(client.Connect(station.port()));
  ASSERT_TRUE(client.Login("guest", "vorpa").has_value());
  const SecurityCode code = SecurityCode::Make(0x11, "600000");

  ASSERT_TRUE(
      client.SendMessage(protocol::BuildKLineRequest({rt::kDailyKLineFirst, 41, -100, code})));
  const auto opening = client.ReadType(rt::kDailyKLineFirst);
  ASSERT_TRUE(opening.has_value());
  EXPECT_EQ(SequenceOf(*opening), 41);
  const auto first = protocol::ParseKLineReply(*opening, false);
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(first->bars.size(), 100u);
  EXPECT_EQ(first->bars.back().date, 20240315);
  EXPECT_GT(first->head.minutes, 0);
  EXPECT_EQ(first->trend.size(), static_cast<size_t>(first->head.minutes));
  ExpectPushFor(client, 41);

  ASSERT_TRUE(
      client.SendMessage(protocol::BuildKLineRequest({rt::kDailyKLineNext2, 42, -50, code})));
  const auto older_reply = client.ReadType(rt::kDailyKLineNext2);
  ASSERT_TRUE(older_reply.has_value());
  const auto older = protocol::ParseKLineReply(*older_reply, false);
  ASSERT_TRUE(older.has_value());
  ASSERT_EQ(older->bars.size(), 50u);
  EXPECT_LT(older->bars.back().date, first->bars.front().date);
  ExpectPushFor(client, 42);

  const int32_t day = first->bars[first->bars.size() - 3].date;
  ASSERT_TRUE(client.SendMessage(protocol::BuildHistoryDayRequest({43, code, day})));
  const auto trend_reply = client.ReadType(protocol::kHistoryDayTrend);
  ASSERT_TRUE(trend_reply.has_value());
  const auto trend = protocol::HistoryDayTrend::Parse(*trend_reply);
  ASSERT_TRUE(trend.has_value());
  EXPECT_EQ(trend->date, day);
  ASSERT_EQ(trend->points.size(), 241u);
  EXPECT_EQ(trend->points.back().price, first->bars[first->bars.size() - 3].close);
  ExpectPushFor(client, 43);
}

}  // namespace
}  // namespace yilan::station::test

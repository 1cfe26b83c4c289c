// The station's service and connection rules at fixed simulated and real times, without sockets:
// the index figures of every reply header, the quiet of the midday break, merged pushes for a
// backlogged client, the count forms of the quote request, the housekeeping verdicts and the
// request log's lines.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "base/gbk_codec.h"
#include "protocol/code_table.h"
#include "protocol/index_panes.h"
#include "protocol/init_request.h"
#include "protocol/operator_notice.h"
#include "protocol/quote_records.h"
#include "protocol/reply_header.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "station/connection.h"
#include "station/request_log.h"
#include "station/station_service.h"

namespace yilan::station {
namespace {

namespace rt = protocol::request_type;
using protocol::SecurityCode;

// Seconds since midnight, 37800, inside the morning session; each test passes the same second to
// the options and to AdvanceTo.
constexpr int kAt1030 = 10 * 3600 + 30 * 60;

// A market with 120 A shares on a fixed trading date, its clock set to the given second, so every
// test here starts from the same simulated state.
StationOptions SmallMarket(int clock_seconds) {
  StationOptions o;
  o.a_shares = 120;
  o.trading_date = 20240315;
  o.clock_seconds = clock_seconds;
  return o;
}

// The wire code is the security's type byte plus its code text, which is how requests name a
// security.
SecurityCode CodeOf(const Security& s) {
  return SecurityCode::Make(s.type, s.code_text());
}

// A quote request for the securities [first, first + count) of the market's table.
std::vector<uint8_t> QuoteRequestFor(const Market& m, uint8_t sequence, int first, int count) {
  // Codes are added in table order, so position p of the request and of any reply or push is
  // security first + p; Build is called on an rvalue, consuming the builder.
  protocol::RequestBuilder builder(rt::kReport, sequence);
  for (int i = first; i < first + count; ++i) builder.AddCode(CodeOf(m.security(i)));
  return std::move(builder).Build();
}

TEST(StationService, IndexFiguresAreTheSumsOverEachMarketsSecurities) {
  StationService service(SmallMarket(kAt1030), AccountBook::Guest());
  service.AdvanceTo(kAt1030);
  const Market& m = service.market();
  // Taken after AdvanceTo, so the snapshot holds the 10:30 figures compared below.
  const protocol::ReplyHeader header = service.Header(rt::kReport, 1);

  // The client's own arithmetic for the panes, with the station's code table.
  ClientSession session;
  std::vector<Payload> init;
  // The initialization reply's first payload is the code table the client would load; an empty
  // string from Handle means the request was accepted.
  ASSERT_EQ(service.Handle(session, protocol::BuildInitializationRequest(0, 0), init), "");
  protocol::CodeTable table;
  ASSERT_EQ(table.Load(init.at(0)), protocol::CodeTableLoadStatus::kLoaded);
  // Computes the panes from the client's view (its code table and the header snapshot), so the
  // station's figures are checked against what the client would display.
  const protocol::IndexPanes panes = protocol::ComputeIndexPanes(table, header.snapshot);

  struct Case {
    uint8_t market;
    const protocol::IndexSnapshot::Market& figures;
    const protocol::IndexPaneFigures& pane;
  };
  const Case cases[] = {{kShanghaiMarket, header.snapshot.shanghai, panes.shanghai},
                        {kShenzhenMarket, header.snapshot.shenzhen, panes.shenzhen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.market == kShanghaiMarket ? "Shanghai" : "Shenzhen");
    int64_t hands = 0;  // 总手 as the report shows it: volume / volume unit
    int64_t yuan = 0;
    for (const Security& s : m.securities()) {
      // The type's high nibble selects the market, matching the market constants; index records
      // are skipped so no index counts towards its own sums.
      if ((s.type & 0xF0) != c.market || s.is_index()) continue;
      hands += s.quote.volume / s.volume_unit;
      yuan += s.quote.turnover;
    }
    ASSERT_GT(hands, 0) << "the morning traded";
    EXPECT_EQ(c.figures.fourth, hands);
    // The header keeps turnover in hundreds of yuan, truncated: a sum of 1234567 yuan is sent as
    // 12345.
    EXPECT_EQ(c.figures.turnover, yuan / 100);
    EXPECT_EQ(c.pane.fourth, hands);
    // The pane shows 万 yuan as a double, so the same 1234567 yuan reads 123.4567; the tolerance
    // covers rounding in the pane's arithmetic.
    EXPECT_NEAR(c.pane.turnover, static_cast<double>(yuan) / 10000, 0.01) << "万 yuan";

    // The main index's own record carries the same figures.
    const Security& main_index = m.security(m.MainIndexOf(c.market));
    const protocol::QuoteBlock block = ToQuoteBlock(main_index);
    // Dividing by the block's own volume unit gives hands, the same figure as the header's fourth
    // field.
    EXPECT_EQ(block.volume / block.VolumeUnit(), hands);
    EXPECT_EQ(static_cast<int64_t>(block.turnover), c.figures.turnover);
    EXPECT_EQ(c.figures.value, main_index.quote.last);
  }
}

TEST(StationService, IndexFiguresSaturateAtTheInt32Limit) {
  // Sums arrive as int64 and must fit the header's int32 fields.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Negative sums clamp to 0 and anything above INT32_MAX clamps to it, so 1 << 40 is sent as
  // 2147483647 rather than wrapping.
  const std::pair<int64_t, int32_t> cases[] = {
      {-5, 0},
      {0, 0},
      {123, 123},
      {kMax, INT32_MAX},
      {kMax + 1, INT32_MAX},
      {int64_t{1} << 40, INT32_MAX},
  };
  for (const auto& [sum, field] : cases) EXPECT_EQ(SaturatedIndexFigure(sum), field) << sum;
}

TEST(StationService, NothingIsPushedOutsideTheTradingSessions) {
  constexpr int kNoon = 12 * 3600;
  StationService service(SmallMarket(kNoon), AccountBook::Guest());
  service.AdvanceTo(kNoon);
  ClientSession session;
  std::vector<Payload> replies;
  // Sequence 3 subscribes the session to the 60 securities from table position 11.
  ASSERT_EQ(service.Handle(session, QuoteRequestFor(service.market(), 3, 11, 60), replies), "");
  const auto rows = protocol::ParseQuoteSnapshotReply(replies.at(0));
  ASSERT_TRUE(rows.has_value());
  // The snapshot at noon still carries the morning's prices, even though nothing trades now.
  EXPECT_GT(rows->at(0).quote.last, 0) << "the morning traded";

  protocol::ByteWriter push;
  // Checks every second of the break, not just a sample, so a single stray push would fail the
  // test.
  for (int second = kNoon + 1; second < kAfternoonOpen; ++second) {
    service.AdvanceTo(second);
    ASSERT_FALSE(service.BuildPush(session, push)) << "pushed at second " << second;
  }
  // The afternoon session trades again, from its first minute.
  service.AdvanceTo(kAfternoonOpen + 10);
  ASSERT_TRUE(service.BuildPush(session, push));
  const auto updates = protocol::ParseQuoteUpdateReply(push.bytes());
  ASSERT_TRUE(updates.has_value());
  ASSERT_FALSE(updates->empty());
  // Every update in the afternoon's first minute is stamped minute 120, so the minute count
  // continues from the morning without counting the break.
  for (const auto& u : *updates) EXPECT_EQ(u.minute, 120);
  // After the close, silence again.
  service.AdvanceTo(kAfternoonClose);
  // This push drains whatever changed up to the close; its result is ignored so the loop below
  // checks only the seconds after.
  service.BuildPush(session, push);
  for (int second = kAfternoonClose + 1; second < kAfternoonClose + 600; ++second) {
    service.AdvanceTo(second);
    ASSERT_FALSE(service.BuildPush(session, push)) << "pushed at second " << second;
  }
}

TEST(StationService, ABackloggedClientGetsOneMergedPushWithTheLatestQuotes) {
  StationService service(SmallMarket(kAt1030), AccountBook::Guest());
  service.AdvanceTo(kAt1030);
  const Market& m = service.market();
  ClientSession session;
  std::vector<Payload> replies;
  constexpr int kFirst = 11, kCount = 80;  // Shanghai A shares
  ASSERT_EQ(service.Handle(session, QuoteRequestFor(m, 77, kFirst, kCount), replies), "");
  // The market's generation at subscription time; any security whose quote stamp is greater has
  // changed since, which is what the merged push must cover.
  const uint64_t subscribed_at = m.generation();

  // Thirty seconds of trading pass while the client's queue is backed up: no push is built.
  service.AdvanceTo(kAt1030 + 30);
  protocol::ByteWriter push;
  ASSERT_TRUE(service.BuildPush(session, push));
  const auto header = protocol::ReplyHeader::Parse(push.bytes());
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->type, rt::kQuoteUpdate);
  // The push reuses the subscribing request's sequence, 77.
  EXPECT_EQ(header->sequence, 77);
  const auto updates = protocol::ParseQuoteUpdateReply(push.bytes());
  ASSERT_TRUE(updates.has_value());

  std::set<int> positions;
  for (const auto& u : *updates) {
    // Positions index the session's 80-entry subscription, not the market table.
    ASSERT_LT(u.position, kCount);
    // Each security appears once, however many times it traded in the 30 seconds.
    EXPECT_TRUE(positions.insert(u.position).second) << "position " << u.position << " twice";
    const Security& s = m.security(kFirst + u.position);
    // Compared with the quote as it stands now, so an older intermediate quote in the push would
    // fail.
    EXPECT_EQ(u.quote, ToQuoteBlock(s)) << "the latest quote, not an intermediate one";
    EXPECT_EQ(u.minute, s.quote.minute);
  }
  std::set<int> changed;
  for (int p = 0; p < kCount; ++p)
    if (m.security(kFirst + p).quote.stamp > subscribed_at) changed.insert(p);
  // The push names exactly the securities changed since subscription, no more and no fewer.
  EXPECT_EQ(positions, changed);
  EXPECT_GT(changed.size(), static_cast<size_t>(kCount) / 2) << "every security trades in 30 s";
  // After the merged push the session is up to date, so with no time advanced nothing is built.
  EXPECT_FALSE(service.BuildPush(session, push)) << "nothing new since the merged push";
}

TEST(StationService, QuoteRequestCountForms) {
  StationService service(SmallMarket(kAt1030), AccountBook::Guest());
  service.AdvanceTo(kAt1030);
  const Market& m = service.market();
  // A request for three codes from table position 11; the other cases rewrite only its count
  // field.
  const std::vector<uint8_t> three = QuoteRequestFor(m, 9, 11, 3);
  auto with_count = [&](uint16_t count, size_t extra_bytes = 0) {
    std::vector<uint8_t> r = three;
    // Bytes 4 and 5 hold the code count, low byte first, as the request log test's bytes also
    // show.
    r[4] = static_cast<uint8_t>(count);
    r[5] = static_cast<uint8_t>(count >> 8);
    // Padding is added after the codes; six bytes are fewer than the seven a code takes (type byte
    // and six characters).
    r.resize(r.size() + extra_bytes, 0x11);
    return r;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> request;
    int rows;  // -1: refused as malformed
  };
  // In full-count mode (0x7D00) the count is derived from the length: 6 header bytes plus 21 give
  // 3 codes, and 6 + 21 + 6 still gives 3, since the partial code is dropped. A count above the
  // codes present is refused.
  const Case cases[] = {
      {"the count names every code", with_count(3), 3},
      {"fewer than the codes present", with_count(2), 2},
      {"none", with_count(0), 0},
      {"more than present", with_count(4), -1},
      {"full-count mode: counted from the length", with_count(0x7D00), 3},
      {"full-count mode ignores a partial code", with_count(0x7D00, 6), 3},
      {"full-count mode with no code", std::vector<uint8_t>{0x00, 0x03, 9, 0, 0x00, 0x7D}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh session per case, so the subscription checked at the end comes from this request
    // alone.
    ClientSession session;
    std::vector<Payload> replies;
    const std::string error = service.Handle(session, c.request, replies);
    if (c.rows < 0) {
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(replies.empty());
      continue;
    }
    ASSERT_EQ(error, "");
    ASSERT_EQ(replies.size(), 1u);
    const auto rows = protocol::ParseQuoteSnapshotReply(replies[0]);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), static_cast<size_t>(c.rows));
    for (int i = 0; i < c.rows; ++i)
      EXPECT_EQ((*rows)[static_cast<size_t>(i)].quote, ToQuoteBlock(m.security(11 + i)));
    // The subscription grows only by the rows answered.
    EXPECT_EQ(session.subscription.size(), static_cast<size_t>(c.rows));
  }
}

// An operator notice is answered with nothing and recorded as one log line naming the
// connection, its text in UTF-8; a notice whose length field disagrees with its bytes closes
// the connection, as any malformed request does.
TEST(StationService, OperatorNoticeIsLoggedAndNotAnswered) {
  StationService service(SmallMarket(kAt1030), AccountBook::Guest());
  const auto notice = [](std::string_view utf8) {
    // The text is converted to GBK first, as the client would send it; value() takes the built
    // notice out of the builder's result.
    return protocol::BuildOperatorNotice(base::Utf8ToGbk(utf8)).value();
  };
  std::vector<uint8_t> overlong = notice("abc");
  // The length field is set to 4 while only three text bytes follow.
  overlong[4] = 4;
  std::vector<uint8_t> invalid_gbk = notice("ab");
  // Byte 6 is the first text byte; 0xFF there is not valid GBK, so the log shows a UTF-8
  // replacement character in its place, followed by the intact "b".
  invalid_gbk[6] = 0xFF;
  struct Case {
    const char* what;
    std::vector<uint8_t> request;
    std::string log;  // empty: refused as malformed
  };
  // Control characters and backslashes are escaped in the log line, so a notice can never break
  // the log across lines.
  const Case cases[] = {
      {"GBK text", notice("今日休市"), "operator notice from connection 7: 今日休市"},
      {"line breaks stay on one line", notice("一\r\n二\\三\x01"),
       "operator notice from connection 7: 一\\r\\n二\\\\三\\x01"},
      {"bytes that are not GBK", invalid_gbk,
       "operator notice from connection 7: \xEF\xBF\xBD"
       "b"},
      {"length beyond the packet", overlong, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClientSession session;
    // The connection number appears in the log line.
    session.connection = 7;
    std::vector<Payload> replies;
    // Preset to a value that no expected line matches, so a log left unwritten fails.
    std::string log = "unset";
    const std::string error = service.Handle(session, c.request, replies, &log);
    EXPECT_TRUE(replies.empty());
    if (c.log.empty()) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(log, c.log);
  }
  // Without a log to fill, a notice is still accepted.
  ClientSession session;
  std::vector<Payload> replies;
  // The log pointer can be omitted; a notice is then accepted without logging.
  EXPECT_EQ(service.Handle(session, notice("x"), replies), "");
  EXPECT_TRUE(replies.empty());
}

TEST(StationConnection, HousekeepingVerdictsAtFixedTimes) {
  using Clock = Connection::Clock;
  using std::chrono::seconds;
  // The idle, login and stall timeouts are set to different values so each verdict can be told
  // apart.
  StationOptions options;
  options.idle_timeout_seconds = 60;
  options.login_timeout_seconds = 10;
  options.stall_timeout_seconds = 20;
  const Clock::time_point t0{};
  struct Case {
    const char* what;
    bool logged_in;
    int received, sent, progress;  // seconds after t0
    size_t pending;
    int now;
    std::string verdict;
  };
  // The idle timeout applies only when neither receiving nor sending happened within 60 s: 70 s
  // since the last receipt and 61 s since the last send gives the verdict. Unsent bytes are
  // dropped when they have made no progress for more than 20 s (30 s here), not when they made
  // progress 10 s ago.
  const Case cases[] = {
      {"just logged in", true, 0, 0, 0, 0, 5, ""},
      {"a watcher: silent for 100 s, pushed to a second ago", true, 0, 99, 99, 0, 100, ""},
      {"a talker that gets no answers", true, 99, 0, 0, 0, 100, ""},
      {"nothing moved either way", true, 30, 39, 39, 0, 100, "idle timeout"},
      {"no login yet, within the login timeout", false, 0, 0, 0, 0, 9, ""},
      {"no login in time", false, 0, 0, 0, 0, 11, "no login within the login timeout"},
      {"unsent bytes that moved lately", true, 90, 90, 90, 500, 100, ""},
      {"unsent bytes that stopped", true, 90, 90, 70, 500, 100, "dropped: client stopped reading"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No socket (descriptor -1); only the timestamps and the queue are used.
    Connection connection(-1, "127.0.0.1:1", t0);
    connection.session().logged_in = c.logged_in;
    connection.last_received_ = t0 + seconds(c.received);
    connection.last_sent_ = t0 + seconds(c.sent);
    connection.last_progress_ = t0 + seconds(c.progress);
    const std::vector<uint8_t> unsent(c.pending, 0x55);
    // A zero pending count appends nothing, leaving the send queue empty.
    if (!unsent.empty()) connection.Append(unsent.data(), unsent.size());
    EXPECT_EQ(HousekeepingVerdict(connection, t0 + seconds(c.now), options), c.verdict);
  }
}

TEST(StationRequestLog, OneJsonLinePerRequest) {
  // Type 0x0300 from the first two bytes, low byte first; sequence 0x2A = 42; a count of 1; then
  // one seven-byte code, 13 bytes in all.
  const uint8_t report[] = {0x00, 0x03, 0x2A, 0x00, 0x01, 0x00, 0x11, '6', '0', '0', '0', '0', '0'};
  // A packet too short for a header still gets a line, with null type and sequence, and its bytes
  // in hex.
  const uint8_t one_byte[] = {0xFF};
  struct Case {
    std::span<const uint8_t> request;
    std::string line;
  };
  const Case cases[] = {
      {report,
       "{\"connection\":3,\"peer\":\"127.0.0.1:4242\",\"type\":\"0x0300\",\"sequence\":42,"
       "\"length\":13,\"hex\":\"00032a00010011363030303030\"}\n"},
      {one_byte,
       "{\"connection\":3,\"peer\":\"127.0.0.1:4242\",\"type\":null,\"sequence\":null,"
       "\"length\":1,\"hex\":\"ff\"}\n"},
      {{},
       "{\"connection\":3,\"peer\":\"127.0.0.1:4242\",\"type\":null,\"sequence\":null,"
       "\"length\":0,\"hex\":\"\"}\n"},
  };
  // Each line is one JSON object ending in a newline, with lowercase hex and the connection and
  // peer as given.
  for (const Case& c : cases) EXPECT_EQ(RequestLog::Line(3, "127.0.0.1:4242", c.request), c.line);
}

}  // namespace
}  // namespace yilan::station

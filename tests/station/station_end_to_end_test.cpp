// yilan-station driven over loopback by a plain framing client.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "base/gbk_codec.h"
#include "protocol/code_table.h"
#include "protocol/init_request.h"
#include "protocol/quote_records.h"
#include "protocol/request_header.h"
#include "protocol/request_type.h"
#include "protocol/station_info.h"
#include "protocol/text_reply.h"
#include "station/request_log.h"
#include "station_harness.h"

namespace yilan::station::test {
namespace {

namespace rt = protocol::request_type;
using protocol::SecurityCode;

// Runs the station as a separate process through StationProcess and drives it over loopback with
// TestClient, which frames requests and reads replies. Each test checks what a client actually
// receives and what the station writes to its log. Args gives every process the same trading date
// and quiet output ahead of the test's own flags, and Open connects and logs in as guest. Several
// tests read messages one at a time and so depend on the order in which the station sends them.
// Others bound their waits by loop counts and timeouts, because the station runs on its own clock.
constexpr uint32_t kDate = 20240315;

// The test's own flags follow the shared ones.
std::vector<std::string> Args(std::vector<std::string> extra) {
  std::vector<std::string> args = {"--date", std::to_string(kDate), "--quiet"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Connects and logs in as guest.
void Open(StationProcess& station, TestClient& client) {
  // A failed ASSERT in this void helper returns only from the helper. The calling test carries on,
  // and its next read or send fails instead.
  ASSERT_TRUE(station.started()) << station.Log();
  ASSERT_TRUE(client.Connect(station.port()));
  const auto reply = client.Login("guest", "vorpa");
  ASSERT_TRUE(reply.has_value());
  ASSERT_TRUE(reply->Accepted());
}

std::vector<uint8_t> QuoteRequest(uint8_t sequence, const std::vector<SecurityCode>& codes) {
  // Codes are listed in the given order. Reply rows and later pushed positions follow this order.
  protocol::RequestBuilder builder(rt::kReport, sequence);
  for (const auto& c : codes) builder.AddCode(c);
  return std::move(builder).Build();
}

TEST(StationEndToEnd, LoginAcceptedAndRefused) {
  char path[] = "/tmp/yilan-accounts-XXXXXX";
  // mkstemp creates a uniquely named file from the template. The descriptor is closed at once and
  // the file rewritten through ofstream.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The accounts file is written in UTF-8, while the cases below send the same names GBK-encoded.
  // The second case is accepted only if the station matches them across the two encodings.
  std::ofstream(path) << "# users\n王五 密码1\nguest vorpa\n";
  StationProcess station(Args({"--accounts", path, "--dynamic-addresses", "10.1.1.1:8001",
                               "--branches", "营业部7:8002|8:8003"}));
  ASSERT_TRUE(station.started()) << station.Log();
  struct Case {
    std::string user, password;
    uint8_t status;
  };
  // Status 0 is accepted and 1 refused. An empty user and password is refused like an unknown
  // user.
  const Case cases[] = {
      {"guest", "vorpa", 0}, {base::Utf8ToGbk("王五"), base::Utf8ToGbk("密码1"), 0},
      {"guest", "wrong", 1}, {"nobody", "vorpa", 1},
      {"", "", 1},
  };
  for (const Case& c : cases) {
    TestClient client;
    ASSERT_TRUE(client.Connect(station.port()));
    const auto reply = client.Login(c.user, c.password);
    ASSERT_TRUE(reply.has_value()) << base::GbkToUtf8(c.user);
    EXPECT_EQ(reply->status, c.status) << base::GbkToUtf8(c.user);
    // The dynamic addresses and the GBK-encoded branch list come with every reply, refused or
    // accepted.
    EXPECT_EQ(reply->dynamic_addresses, "10.1.1.1:8001");
    EXPECT_EQ(reply->branch_list, base::Utf8ToGbk("营业部7:8002|8:8003"));
    if (c.status != 0) {
      EXPECT_EQ(base::GbkToUtf8(reply->error_text), "用户名或密码错误");
      std::vector<uint8_t> rest;
      EXPECT_EQ(client.Read(rest), ReadResult::kClosed);  // refused logins are closed
    }
  }
  // Reached only if no assertion above ended the test early, so a failed run leaves the file
  // behind.
  unlink(path);
  EXPECT_NE(station.Log().find("login refused"), std::string::npos);
}

TEST(StationEndToEnd, TryAnotherAddressAndMalformedLogin) {
  // With --try-another, even a valid login is answered with status 2, the dynamic addresses and an
  // error text.
  StationProcess station(Args({"--try-another", "--dynamic-addresses", "h2:8001"}));
  ASSERT_TRUE(station.started());
  TestClient client;
  ASSERT_TRUE(client.Connect(station.port()));
  const auto reply = client.Login("guest", "vorpa");
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->status, 2);
  EXPECT_EQ(reply->dynamic_addresses, "h2:8001");
  EXPECT_FALSE(reply->error_text.empty());

  StationProcess plain(Args({}));
  TestClient bad;
  ASSERT_TRUE(bad.Connect(plain.port()));
  // The station still answers with a login reply, carrying a non-zero status, instead of closing
  // without one.
  ASSERT_TRUE(bad.SendMessage({10, 9, 0, 'x'}));  // user length runs past the end
  std::vector<uint8_t> payload;
  ASSERT_EQ(bad.Read(payload), ReadResult::kMessage);
  EXPECT_NE(kernel::ParseLoginReply(payload)->status, 0);
}

TEST(StationEndToEnd, FullInitializationThenShortOne) {
  StationProcess station(Args({"--message", "今日休市提示", "--status-text", "欢迎使用", "--notice",
                               "--station-name", "测试主站"}));
  TestClient client;
  Open(station, client);
  // With date 0 the full initialization arrives as four messages in this order: code table,
  // station information, server message, status message.
  ASSERT_TRUE(client.SendMessage(protocol::BuildInitializationRequest(5, 0)));

  std::vector<uint8_t> payload;
  ASSERT_EQ(client.Read(payload), ReadResult::kMessage);
  ASSERT_EQ(TypeOf(payload), rt::kCodeTable);
  EXPECT_EQ(SequenceOf(payload), 5);
  protocol::CodeTable table;
  ASSERT_EQ(table.Load(payload), protocol::CodeTableLoadStatus::kLoaded);
  for (const protocol::MarketInfo* m : {&table.Shanghai(), &table.Shenzhen()}) {
    EXPECT_EQ(m->date, kDate);
    for (int k = 0; k < m->CategoryCount(); ++k) {
      const auto& c = m->Category(k);
      EXPECT_EQ(c.price_divisor, 1000);
      EXPECT_EQ(c.trading_minutes, 240);
      // Minutes of the day: 570 is 9:30, 690 is 11:30, 780 is 13:00 and 900 is 15:00. Two sessions
      // of 120 minutes make the 240 trading minutes.
      EXPECT_EQ(c.morning_open, 570);
      EXPECT_EQ(c.morning_close, 690);
      EXPECT_EQ(c.afternoon_open, 780);
      EXPECT_EQ(c.afternoon_close, 900);
    }
  }
  EXPECT_EQ(table.Shanghai().CategoryCount(), 4);
  EXPECT_EQ(table.Shenzhen().CategoryCount(), 5);
  // Category 1 of each market must hold at least 900 securities under the default options.
  EXPECT_GE(table.Shanghai().Category(1).count, 900);
  EXPECT_GE(table.Shenzhen().Category(1).count, 900);

  struct Named {
    protocol::SecurityType market;
    int position;
    const char* name;
  };
  // Positions count from each market's range start in the code table, so these fix the names of
  // records at known places.
  const Named named[] = {
      {0x10, 0, "上证指数"}, {0x10, 1, "上证Ａ股"}, {0x10, 2, "上证Ｂ股"}, {0x10, 8, "上证180"},
      {0x20, 0, "深证成指"}, {0x20, 1, "成份Ａ股"}, {0x20, 2, "成份Ｂ股"}, {0x20, 10, "深证综指"},
  };
  for (const Named& n : named) {
    const auto range = table.MarketRange(n.market);
    const auto* record = table.Record(range.start + n.position);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(base::GbkToUtf8(record->NameText()), n.name);
  }
  // Names are looked up GBK-encoded, abbreviations as plain ASCII.
  EXPECT_GE(table.FindSecurity(base::Utf8ToGbk("创业指数"), 0x20, protocol::FindMode::ByName), 0);
  EXPECT_GE(table.FindSecurity("SZZS", 0x10, protocol::FindMode::ByAbbreviation), 0);

  ASSERT_EQ(client.Read(payload), ReadResult::kMessage);
  ASSERT_EQ(TypeOf(payload), rt::kStationInfo);
  const auto info = protocol::StationInfo::Parse(payload);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(base::GbkToUtf8(info->name), "测试主站");
  EXPECT_EQ(info->web_text, "y.cn;m.cn");
  EXPECT_EQ(info->flags, protocol::kStationEmergencyNotice | protocol::kStationFirstAddress |
                             protocol::kStationSecondAddress);
  // This client is the only connection, so the count is 1.
  EXPECT_EQ(info->connections, 1);
  EXPECT_GT(info->total_visitors, 0);

  ASSERT_EQ(client.Read(payload), ReadResult::kMessage);
  ASSERT_EQ(TypeOf(payload), rt::kServerMessage);
  EXPECT_EQ(base::GbkToUtf8(*protocol::ParseTextReply(payload)), "今日休市提示");
  ASSERT_EQ(client.Read(payload), ReadResult::kMessage);
  ASSERT_EQ(TypeOf(payload), rt::kStatusMessage);
  EXPECT_EQ(base::GbkToUtf8(*protocol::ParseTextReply(payload)), "欢迎使用");

  // Asking with the station's own trading day: the tables are current, only the information.
  ASSERT_TRUE(client.SendMessage(protocol::BuildInitializationRequest(6, kDate)));
  // With the station's own date the code table is skipped; only the station information comes
  // back, echoing sequence 6.
  ASSERT_EQ(client.Read(payload), ReadResult::kMessage);
  EXPECT_EQ(TypeOf(payload), rt::kStationInfo);
  EXPECT_EQ(SequenceOf(payload), 6);
  // Another day's date gets the whole table again.
  ASSERT_TRUE(client.SendMessage(protocol::BuildInitializationRequest(7, kDate - 1)));
  // A date one less than the station's no longer matches, so the code table is sent again with
  // sequence 7.
  const auto again = client.ReadType(rt::kCodeTable);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(SequenceOf(*again), 7);
}

TEST(StationEndToEnd, WithoutGrowthBoardShenzhenHasFourCategories) {
  // Without the growth board, Shenzhen loses one category and the name looked up below disappears
  // from the table.
  StationProcess station(Args({"--no-growth-board", "--shares", "100"}));
  TestClient client;
  Open(station, client);
  ASSERT_TRUE(client.SendMessage(protocol::BuildInitializationRequest(0, 0)));
  const auto payload = client.ReadType(rt::kCodeTable);
  ASSERT_TRUE(payload.has_value());
  protocol::CodeTable table;
  ASSERT_EQ(table.Load(*payload), protocol::CodeTableLoadStatus::kLoaded);
  EXPECT_EQ(table.Shenzhen().CategoryCount(), 4);
  EXPECT_LT(table.FindSecurity(base::Utf8ToGbk("创业指数"), 0x20, protocol::FindMode::ByName), 0);
}

TEST(StationEndToEnd, SnapshotThenPushedUpdatesForTwoClients) {
  // Speed 30 and a push interval of 50 make the market move and push often enough for the bounded
  // loops below.
  StationProcess station(Args({"--speed", "30", "--push-interval", "50", "--clock", "10:00"}));
  TestClient a, b;
  Open(station, a);
  Open(station, b);
  const std::vector<SecurityCode> a_codes = {SecurityCode::Make(0x11, "600000"),
                                             SecurityCode::Make(0x10, "000001"),
                                             SecurityCode::Make(0x21, "999998")};
  const std::vector<SecurityCode> b_codes = {SecurityCode::Make(0x21, "000001")};
  ASSERT_TRUE(a.SendMessage(QuoteRequest(41, a_codes)));
  ASSERT_TRUE(b.SendMessage(QuoteRequest(200, b_codes)));

  const auto snapshot = a.ReadType(rt::kReport);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(SequenceOf(*snapshot), 41);
  const auto header = protocol::ReplyHeader::Parse(*snapshot);
  // Besides the rows, the reply header carries a positive snapshot value for each market.
  EXPECT_GT(header->snapshot.shanghai.value, 0);
  EXPECT_GT(header->snapshot.shenzhen.value, 0);
  const auto rows = protocol::ParseQuoteSnapshotReply(*snapshot);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 3u);
  const auto& stock = (*rows)[0].quote;
  EXPECT_GT(stock.last, 0);
  EXPECT_LE(stock.low, stock.last);
  EXPECT_GE(stock.high, stock.last);
  // A tick is 10 price units, which with the code table's divisor of 1000 is 0.01.
  EXPECT_EQ(stock.ask[0].price - stock.bid[0].price, 10);  // one tick apart
  EXPECT_EQ(stock.bid[0].price - stock.bid[1].price, 10);
  EXPECT_EQ(stock.VolumeUnit(), 100);
  EXPECT_GT((*rows)[1].quote.last, 0);          // the index
  EXPECT_EQ((*rows)[2], protocol::QuoteRow{});  // unknown code: an empty row

  const auto b_snapshot = b.ReadType(rt::kReport);
  ASSERT_TRUE(b_snapshot.has_value());
  EXPECT_EQ(SequenceOf(*b_snapshot), 200);

  // Updates echo each client's own request and name only its own positions.
  int a_updates = 0;
  int32_t volume_before = stock.volume;
  // At most 30 pushes are read, stopping once position 0 has been updated twice. A push may carry
  // only the index row.
  for (int round = 0; round < 30 && a_updates < 2; ++round) {
    const auto update = a.ReadType(rt::kQuoteUpdate);
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(SequenceOf(*update), 41);
    const auto updates = protocol::ParseQuoteUpdateReply(*update);
    ASSERT_TRUE(updates.has_value());
    for (const auto& u : *updates) {
      // Position 2, the unknown code, is never pushed.
      ASSERT_LT(u.position, 2);
      // 10:00 is 600 minutes into the day, 30 after the 570-minute morning open, so minute indices
      // start at 30.
      EXPECT_GE(u.minute, 30);  // 10:00 and later
      if (u.position == 0) {
        // Volume never falls between pushes, and the outer and inner volumes add up to it exactly.
        EXPECT_GE(u.quote.volume, volume_before);
        EXPECT_EQ(u.outer_volume + u.inner_volume, u.quote.volume);
        volume_before = u.quote.volume;
        ++a_updates;
      }
    }
  }
  EXPECT_GE(a_updates, 2);
  const auto b_update = b.ReadType(rt::kQuoteUpdate);
  ASSERT_TRUE(b_update.has_value());
  EXPECT_EQ(SequenceOf(*b_update), 200);
  const auto b_updates = protocol::ParseQuoteUpdateReply(*b_update);
  ASSERT_TRUE(b_updates.has_value());
  ASSERT_FALSE(b_updates->empty());
  // b asked for one code, so every row it is pushed is position 0, echoing its own sequence 200
  // rather than a's 41.
  for (const auto& u : *b_updates) EXPECT_EQ(u.position, 0);
}

TEST(StationEndToEnd, MalformedInputClosesOnlyThatConnection) {
  StationProcess station(Args({}));
  TestClient good, bad_frame, bad_request;
  Open(station, good);
  Open(station, bad_frame);
  Open(station, bad_request);
  ASSERT_TRUE(
      bad_frame.SendRaw({0xFD, 0xFD, 0xFD, 0xFD, 'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z', 0}));
  // Validly framed, but the body holds a single byte where five codes were announced, so the
  // request itself is rejected.
  ASSERT_TRUE(bad_request.SendMessage({0x00, 0x03, 1, 0, 5, 0, 0x11}));  // 5 codes announced
  std::vector<uint8_t> payload;
  EXPECT_EQ(bad_frame.Read(payload), ReadResult::kClosed);
  EXPECT_EQ(bad_request.Read(payload), ReadResult::kClosed);
  // The third connection is still served after the other two were closed.
  ASSERT_TRUE(good.SendMessage(QuoteRequest(9, {SecurityCode::Make(0x11, "600000")})));
  EXPECT_TRUE(good.ReadType(rt::kReport).has_value());
  const std::string log = station.Log();
  EXPECT_NE(log.find("malformed frame"), std::string::npos) << log;
  EXPECT_NE(log.find("bad request"), std::string::npos) << log;
  // Log lines name each client by its loopback address and port.
  EXPECT_NE(log.find("127.0.0.1:"), std::string::npos) << log;
}

// What one client sees of a fault: it logs in as guest and asks for the initialization, unless
// the case measures the login itself.
void CutCodeTable(StationProcess& station) {
  // The code table (message 2) is cut in the middle and the connection closed.
  TestClient client;
  Open(station, client);
  ASSERT_TRUE(client.SendMessage(protocol::BuildInitializationRequest(0, 0)));
  std::vector<uint8_t> payload;
  EXPECT_EQ(client.Read(payload), ReadResult::kClosed);
  // More than 1000 bytes of an unfinished frame were received, so the cut fell inside the code
  // table and not before it.
  EXPECT_GT(client.partial_bytes(), 1000u);
}

// The counterpart of CutCodeTable: the same request, with a code table that arrives and loads
// completely.
void CodeTableArrivesWhole(StationProcess& station) {
  TestClient client;
  Open(station, client);
  ASSERT_TRUE(client.SendMessage(protocol::BuildInitializationRequest(0, 0)));
  const auto table = client.ReadType(rt::kCodeTable);
  ASSERT_TRUE(table.has_value());
  protocol::CodeTable loaded;
  EXPECT_EQ(loaded.Load(*table), protocol::CodeTableLoadStatus::kLoaded);
}

TEST(StationEndToEnd, FaultModes) {
  struct Case {
    std::string form;
    std::string logged;  // the station's report of the fault; empty when it reports none
    int log_lines;       // how many times the report appears in the end
    // Runs the client side against a station started with this fault form, before the log is
    // checked.
    std::function<void(StationProcess&)> client;
  };
  const Case cases[] = {
      {"cut:2", "fault: cutting message 2", 2,
       [](StationProcess& station) {
         CutCodeTable(station);
         CutCodeTable(station);  // every connection is cut
       }},
      {"cut-once:2", "fault: cutting message 2", 1,
       [](StationProcess& station) {
         CutCodeTable(station);
         CodeTableArrivesWhole(station);  // the reconnection succeeds
       }},
      {"garble:2", "fault: garbled frame for message 2", 1,
       [](StationProcess& station) {
         TestClient client;
         Open(station, client);
         ASSERT_TRUE(client.SendMessage(protocol::BuildInitializationRequest(0, 0)));
         std::vector<uint8_t> payload;
         // A garbled frame reads as a broken frame, not as a message or a close.
         EXPECT_EQ(client.Read(payload), ReadResult::kBrokenFrame);
       }},
      {"junk:2", "fault: junk message before message 2", 1,
       [](StationProcess& station) {
         // A well-framed message of random bytes arrives before the station information.
         TestClient client;
         Open(station, client);
         // With the station's own date the reply is only the station information, so the first
         // message read is the junk and the second the information.
         ASSERT_TRUE(client.SendMessage(protocol::BuildInitializationRequest(0, kDate)));
         std::vector<uint8_t> junk, info;
         ASSERT_EQ(client.Read(junk), ReadResult::kMessage);
         ASSERT_EQ(client.Read(info), ReadResult::kMessage);
         EXPECT_EQ(TypeOf(info), rt::kStationInfo);
       }},
      {"delay:300", "", 0,
       [](StationProcess& station) {
         // Only a lower bound: a loaded machine makes the reply later, never earlier.
         TestClient client;
         ASSERT_TRUE(client.Connect(station.port()));
         const auto start = std::chrono::steady_clock::now();
         const auto reply = client.Login("guest", "vorpa");
         ASSERT_TRUE(reply.has_value());
         EXPECT_TRUE(reply->Accepted());
         EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Each case starts a fresh station, so a once-only fault and the log counts start from
    // nothing.
    StationProcess station(Args({"--fault", c.form}));
    ASSERT_TRUE(station.started()) << station.Log();
    c.client(station);
    const std::string log = station.Log();
    if (c.logged.empty()) {
      // A form that reports nothing must leave no fault line at all in the log.
      EXPECT_EQ(log.find("fault:"), std::string::npos) << log;
      continue;
    }
    int lines = 0;
    // Counts every occurrence, resuming the search one character after each match.
    for (size_t at = log.find(c.logged); at != std::string::npos; at = log.find(c.logged, at + 1))
      ++lines;
    EXPECT_EQ(lines, c.log_lines) << log;
  }
}

TEST(StationEndToEnd, LoginTimeoutClosesSilentConnections) {
  StationProcess station(Args({"--login-timeout", "1"}));
  ASSERT_TRUE(station.started());
  TestClient client;
  ASSERT_TRUE(client.Connect(station.port()));
  std::vector<uint8_t> payload;
  // The timeout is one second. The five-second read leaves room for scheduling but still fails if
  // the station never closes.
  EXPECT_EQ(client.Read(payload, std::chrono::seconds(5)), ReadResult::kClosed);
  EXPECT_NE(station.Log().find("no login"), std::string::npos);
}

// The codes of every security of the station's code table, from its initialization reply.
std::vector<SecurityCode> AllCodes(TestClient& client) {
  // Returns an empty list on any failure, and the callers' size assertions then report it.
  if (!client.SendMessage(protocol::BuildInitializationRequest(0, 0))) return {};
  // The whole code table is large, so this read gets a 60-second bound.
  const auto payload = client.ReadType(rt::kCodeTable, std::chrono::seconds(60));
  protocol::CodeTable table;
  if (!payload || table.Load(*payload) != protocol::CodeTableLoadStatus::kLoaded) return {};
  std::vector<SecurityCode> codes;
  // Codes are taken in table order, from record 0 to size - 1.
  for (int i = 0; i < table.size(); ++i) codes.push_back(table.Record(i)->code);
  return codes;
}

// Reads `watcher`'s pushed updates until the station's log holds `event` (under a generous
// bound), then one more update: the watcher is served while, and after, another client is
// dropped. Returns the updates read.
int WatchUntilLogged(StationProcess& station, TestClient& watcher, const std::string& event) {
  int updates = 0;
  // The drop's timing depends on the machine, so the whole wait is bounded at 120 seconds and each
  // update at 30.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (station.Log().find(event) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "never logged \"" << event << "\"\n" << station.Log();
      return updates;
    }
    // Each turn requires an update, so the watcher must go on being served while the other client
    // backs up.
    if (!watcher.ReadType(rt::kQuoteUpdate, std::chrono::seconds(30))) {
      ADD_FAILURE() << "the watcher got no update while another client backed up";
      return updates;
    }
    ++updates;
  }
  EXPECT_TRUE(watcher.ReadType(rt::kQuoteUpdate, std::chrono::seconds(30)).has_value())
      << "the watcher is still served after the drop";
  // Counts the final update read after the event as well.
  return updates + 1;
}

// Reads whatever the station had queued for a client until the stream ends.
ReadResult Drain(TestClient& client) {
  std::vector<uint8_t> payload;
  for (;;) {
    const ReadResult r = client.Read(payload, std::chrono::seconds(30));
    // Stops at the first close, broken frame or other non-message result and returns it.
    if (r != ReadResult::kMessage) return r;
  }
}

// A market that changes every security in every push round, and a small receive buffer on the
// client that never reads, so its backlog grows at once.
const std::vector<std::string> kBusyMarket = {
    "--clock", "10:00",           "--speed", "60",     "--update-interval",
    "1",       "--push-interval", "20",      "--quiet"};
// Passed to Connect as the receive buffer size in bytes, so the sleeper's side fills after a few
// KB and the station's queue takes the rest.
constexpr int kTinyReceiveBuffer = 4096;

TEST(StationEndToEnd, AClientThatNeverReadsOverflowsItsQueueAndIsDroppedAlone) {
  std::vector<std::string> args = kBusyMarket;
  // The queue limit is 65536 bytes. One round's update for 2000 securities at 90 bytes each is 30
  // + 2000 * 90 = 180030 bytes, nearly three times the limit.
  args.insert(args.end(), {"--max-queue", "65536"});
  StationProcess station(Args(args));
  TestClient watcher, sleeper;
  Open(station, watcher);
  ASSERT_TRUE(sleeper.Connect(station.port(), kTinyReceiveBuffer));
  ASSERT_TRUE(sleeper.Login("guest", "vorpa").has_value());
  // The sleeper reads the code table once and then never reads again.
  const std::vector<SecurityCode> all = AllCodes(sleeper);
  ASSERT_GT(all.size(), 2000u);
  // Every security: one round's update is larger than the whole queue allowed.
  ASSERT_TRUE(sleeper.SendMessage(QuoteRequest(1, all)));
  ASSERT_TRUE(watcher.SendMessage(QuoteRequest(2, {SecurityCode::Make(0x11, "600000")})));
  // The watcher's snapshot shows it is served before the sleeper backs up.
  ASSERT_TRUE(watcher.ReadType(rt::kReport).has_value());

  EXPECT_GE(WatchUntilLogged(station, watcher, "dropped: client too slow"), 1);
  const ReadResult end = Drain(sleeper);
  // The station may close the sleeper between frames or in the middle of one.
  EXPECT_TRUE(end == ReadResult::kClosed || end == ReadResult::kBrokenFrame);
  // The drop is for queue size, so the stall-timeout report must not appear.
  EXPECT_EQ(station.Log().find("stopped reading"), std::string::npos) << station.Log();
}

TEST(StationEndToEnd, ABackedUpClientGetsMergedPushesUntilTheStallTimeoutDropsIt) {
  // With 300 securities a round adds about 27 KB, so a client whose every push were queued would
  // pass the 1 MiB limit within a second or two; since pushes wait while its backlog is over a
  // quarter of the limit, its queue stays small and only the stall timeout ends it.
  std::vector<std::string> args = kBusyMarket;
  // A 1 MiB limit, a quarter of which is 262144 bytes, and a five-second stall timeout.
  args.insert(args.end(), {"--max-queue", "1048576", "--stall-timeout", "5"});
  StationProcess station(Args(args));
  TestClient watcher, sleeper;
  Open(station, watcher);
  ASSERT_TRUE(sleeper.Connect(station.port(), kTinyReceiveBuffer));
  ASSERT_TRUE(sleeper.Login("guest", "vorpa").has_value());
  const std::vector<SecurityCode> all = AllCodes(sleeper);
  ASSERT_GT(all.size(), 400u);
  ASSERT_TRUE(sleeper.SendMessage(
      QuoteRequest(1, std::vector<SecurityCode>(all.begin() + 20, all.begin() + 320))));
  ASSERT_TRUE(watcher.SendMessage(QuoteRequest(2, {SecurityCode::Make(0x11, "600000")})));
  ASSERT_TRUE(watcher.ReadType(rt::kReport).has_value());

  EXPECT_GE(WatchUntilLogged(station, watcher, "dropped: client stopped reading"), 1);
  // The backlog never reached the limit, so the size drop must not have fired.
  EXPECT_EQ(station.Log().find("too slow"), std::string::npos) << station.Log();
  const ReadResult end = Drain(sleeper);
  EXPECT_TRUE(end == ReadResult::kClosed || end == ReadResult::kBrokenFrame);
}

TEST(StationEndToEnd, MaxConnectionsRefusesTheNextUntilOneLeaves) {
  StationProcess station(Args({"--max-connections", "1"}));
  auto first = std::make_unique<TestClient>();
  Open(station, *first);
  TestClient refused;
  ASSERT_TRUE(refused.Connect(station.port()));
  std::vector<uint8_t> payload;
  // Over the limit, the connection is accepted and then closed before any login.
  EXPECT_EQ(refused.Read(payload), ReadResult::kClosed);
  EXPECT_NE(station.Log().find("refused: too many connections"), std::string::npos);
  // The first is still served.
  ASSERT_TRUE(first->SendMessage(QuoteRequest(4, {SecurityCode::Make(0x11, "600000")})));
  EXPECT_TRUE(first->ReadType(rt::kReport).has_value());

  // Once it has gone, a newcomer is let in (the station notices the close in its own time).
  first.reset();
  bool admitted = false;
  // Up to 200 attempts 100 ms apart, about 20 seconds, because the slot frees only once the
  // station sees the close.
  for (int attempt = 0; attempt < 200 && !admitted; ++attempt) {
    TestClient next;
    ASSERT_TRUE(next.Connect(station.port()));
    const auto reply = next.Login("guest", "vorpa");
    admitted = reply.has_value() && reply->Accepted();
    if (!admitted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(admitted) << station.Log();
}

TEST(StationEndToEnd, RequestLogShowsEachRequestAsSent) {
  StationProcess station(Args({}));
  TestClient a, b;
  Open(station, a);
  Open(station, b);
  // Connection numbers follow connect order: a is 1 and b is 2.
  const std::vector<uint8_t> init = protocol::BuildInitializationRequest(5, kDate);
  const std::vector<uint8_t> quotes =
      QuoteRequest(41, {SecurityCode::Make(0x11, "600000"), SecurityCode::Make(0x21, "000001")});
  ASSERT_TRUE(a.SendMessage(init));
  ASSERT_TRUE(a.ReadType(rt::kStationInfo).has_value());
  ASSERT_TRUE(b.SendMessage(quotes));
  ASSERT_TRUE(b.ReadType(rt::kReport).has_value());
  ASSERT_TRUE(a.SendMessage({0x01}));  // too short for a header: logged, then the line is closed
  EXPECT_EQ(Drain(a), ReadResult::kClosed);

  const std::vector<std::string> lines = station.Requests();
  // One line per request in arrival order, the short request included.
  ASSERT_EQ(lines.size(), 3u);
  // The peer is the client's own port; everything else is fixed.
  auto without_peer = [](std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    const size_t start = line.find(",\"peer\":\"");
    const size_t end = line.find("\",", start + 9);
    if (start != std::string::npos && end != std::string::npos) line.erase(start, end + 1 - start);
    return line;
  };
  auto expected = [&](int connection, const std::vector<uint8_t>& request) {
    // Builds the expected line with a placeholder peer, which without_peer strips the same way.
    // Only fields fixed by the connection number and the request remain.
    return without_peer(RequestLog::Line(connection, "x", request));
  };
  EXPECT_EQ(without_peer(lines[0]), expected(1, init));
  EXPECT_EQ(without_peer(lines[1]), expected(2, quotes));
  EXPECT_EQ(without_peer(lines[2]), expected(1, {0x01}));
  // The raw line also records the type in hex, the echoed sequence and the request's byte length.
  EXPECT_NE(lines[1].find("\"type\":\"0x0300\",\"sequence\":41,\"length\":20,"), std::string::npos)
      << lines[1];
}

}  // namespace
}  // namespace yilan::station::test

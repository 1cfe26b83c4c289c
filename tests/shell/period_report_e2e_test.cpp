// End to end: the period report page (kind 100) with yilan-station and the headless client. At a
// clock frozen after the close it holds the station's newest 500 daily bars, today's last; Home
// shows the oldest of them. With a running clock the pushes move today's bar.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "station/station_service.h"

namespace {

using namespace yilan::shell::testing;

// The share count given both to the station and to the in-process service in StationBars, so that
// both build the same market and the bars can be compared.
constexpr int kShares = 80;

// Returns the dump from the first object of class cls through to the end of the text, so later
// searches may also match fields of objects that follow it; returns an empty string when no such
// object exists.
std::string ObjectOf(const std::string& dump, const std::string& cls) {
  const size_t at = dump.find("{\"class\":\"" + cls + "\"");
  return at == std::string::npos ? std::string() : dump.substr(at);
}

// Reads the first integer after the key, so "\"bars\":500" gives 500; gives -1 when the key is
// missing.
long long IntField(const std::string& object, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(object, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

std::vector<long long> LastBar(const std::string& object) {
  std::vector<long long> v;
  std::smatch m;
  // An array that is missing gives an empty vector, which the size checks in the tests then
  // reject.
  if (!std::regex_search(object, m, std::regex("\"last_bar\":\\[([-0-9,]*)\\]"))) return v;
  const std::string list = m[1];
  static const std::regex kNumber("-?[0-9]+");
  for (auto i = std::sregex_iterator(list.begin(), list.end(), kNumber);
       i != std::sregex_iterator(); ++i) {
    v.push_back(std::stoll(i->str()));
  }
  return v;
}

// The first cell of the first row on screen.
std::string FirstTime(const std::string& object) {
  std::smatch m;
  if (!std::regex_search(object, m, std::regex("\"rows\":\\[\\[\\{\"text\":\"([0-9]+)\""))) {
    return {};
  }
  return m[1];
}

// Builds a service with the same date, share count and clock as the station, then reads the daily
// bars of 600000 in market 0x11, as the station itself would hold them.
std::vector<yilan::station::Bar> StationBars(int clock_seconds) {
  yilan::station::StationOptions o;
  o.a_shares = kShares;
  o.trading_date = 20240315;
  o.clock_seconds = clock_seconds;
  yilan::station::StationService service(o, yilan::station::AccountBook::Guest());
  // Advancing to the clock lets today's bar take in the trading up to that time.
  service.AdvanceTo(clock_seconds);
  const int i = service.market().Find(0x11, "600000");
  return service.kline().history().Bars(service.market(), i, yilan::station::kPeriodDay);
}

TEST(PeriodReportEndToEnd, FrozenAfterTheCloseTheTableHoldsTheStationsBars) {
  Station station({"--quiet", "--clock", "15:10", "--freeze", "--date", "20240315", "--shares",
                   std::to_string(kShares)});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "show 100 5 11:600000\nwait-reply 0x0920 20000\ndump report.json\nshot report.png\n"
      "key Home\ndump home.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "period-report");
  ASSERT_EQ(run.status, 0) << run.err;
  // 15 * 3600 + 600 is 15:10, the frozen clock the station was started with.
  const std::vector<yilan::station::Bar> bars = StationBars(15 * 3600 + 600);
  // More than 500 bars means the table's window of 500 is full and does not reach back to the
  // station's oldest bar.
  ASSERT_GT(bars.size(), 500u);

  const std::string& dump = run.files.at("report.json");
  EXPECT_TRUE(Has(dump, "\"active\":{\"class\":\"CStockHQReportPageView\",\"kind\":100")) << dump;
  const std::string table = ObjectOf(dump, "CPeriodReportTable");
  ASSERT_FALSE(table.empty()) << dump;
  EXPECT_EQ(IntField(table, "bars"), 500);
  const yilan::station::Bar& today = bars.back();
  EXPECT_EQ(LastBar(table), (std::vector<long long>{today.date, today.open, today.high, today.low,
                                                    today.close, today.volume}));
  const long long rows = IntField(table, "rows_per_group");
  ASSERT_GT(rows, 0);
  // The newest of the 500 bars has index 499, and the view starts at the group that holds it; with
  // 20 rows, 20 * (499 / 20) gives 480.
  EXPECT_EQ(IntField(table, "first_bar"), rows * (499 / rows));

  const std::string home = ObjectOf(run.files.at("home.json"), "CPeriodReportTable");
  EXPECT_EQ(IntField(home, "first_bar"), 0);
  // Bar 0 of the table is the oldest of the station's newest 500, which is bars[size - 500].
  EXPECT_EQ(FirstTime(home), std::to_string(bars[bars.size() - 500].date)) << home.substr(0, 600);
}

TEST(PeriodReportEndToEnd, WithARunningClockThePushesMoveTodaysBar) {
  Station station({"--quiet", "--clock", "10:00", "--speed", "20", "--date", "20240315", "--shares",
                   std::to_string(kShares)});
  ASSERT_GT(station.port(), 0);
  // At speed 20 the clock runs on, and three further 0x0500 pushes arrive between the two dumps.
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "show 100 5 11:600000\nwait-reply 0x0920 20000\ndump before.json\n"
      "wait-next-reply 0x0500 20000\nwait-next-reply 0x0500 20000\n"
      "wait-next-reply 0x0500 20000\ndump after.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "period-report-push");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<long long> before =
      LastBar(ObjectOf(run.files.at("before.json"), "CPeriodReportTable"));
  const std::string after_table = ObjectOf(run.files.at("after.json"), "CPeriodReportTable");
  const std::vector<long long> after = LastBar(after_table);
  ASSERT_EQ(before.size(), 6u);
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(after[0], 20240315);
  EXPECT_EQ(IntField(after_table, "bars"), 500);  // the same day: no new bar
  EXPECT_EQ(after[1], before[1]);                 // the open stays
  EXPECT_GT(after[5], before[5]);                 // more volume
  // Within one day the high can only rise and the low can only fall, so both bounds are loose.
  EXPECT_GE(after[2], before[2]);
  EXPECT_LE(after[3], before[3]);
}

}  // namespace

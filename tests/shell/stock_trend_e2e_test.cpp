// The K-line page's day trend and its period report end to end with yilan-station at a clock
// frozen after the close: Enter on a past bar shows that day's trend (its last price is the
// bar's close, its date the bar's date), and F1 opens the period report with the chart's bars.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "station/station_service.h"

namespace {

using namespace yilan::shell::testing;

// The same share count goes to the station process and to the in-process copy in StationBars, so
// both hold the same history.
constexpr int kShares = 80;

// Returns the text from the first object of that class to the end of the dump. The field readers
// below take the first match after that point.
std::string ObjectOf(const std::string& dump, const std::string& cls) {
  const size_t at = dump.find("{\"class\":\"" + cls + "\"");
  return at == std::string::npos ? std::string() : dump.substr(at);
}

long long IntField(const std::string& object, const std::string& key) {
  std::smatch m;
  // A missing field reads as -1.
  if (!std::regex_search(object, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

std::string TextField(const std::string& object, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(object, m, std::regex("\"" + key + "\":\"([^\"]*)\""))) return {};
  return m[1];
}

// Collects every integer in the first "last_bar" array, in order, or returns an empty vector if
// there is none.
std::vector<long long> LastBar(const std::string& object) {
  std::vector<long long> v;
  std::smatch m;
  if (!std::regex_search(object, m, std::regex("\"last_bar\":\\[([-0-9,]*)\\]"))) return v;
  const std::string list = m[1];
  static const std::regex kNumber("-?[0-9]+");
  for (auto i = std::sregex_iterator(list.begin(), list.end(), kNumber);
       i != std::sregex_iterator(); ++i) {
    v.push_back(std::stoll(i->str()));
  }
  return v;
}

// Rebuilds the history the station serves, using the same date, share count and frozen clock
// (15:10 is 15 × 3600 + 600 seconds), for the same market code and symbol the script shows.
std::vector<yilan::station::Bar> StationBars() {
  yilan::station::StationOptions o;
  o.a_shares = kShares;
  o.trading_date = 20240315;
  o.clock_seconds = 15 * 3600 + 600;
  yilan::station::StationService service(o, yilan::station::AccountBook::Guest());
  service.AdvanceTo(o.clock_seconds);
  const int i = service.market().Find(0x11, "600000");
  return service.kline().history().Bars(service.market(), i, yilan::station::kPeriodDay);
}

TEST(StockTrendEndToEnd, EnterOnAPastBarShowsItsDayAndF1HandsTheBarsToTheReport) {
  Station station({"--quiet", "--clock", "15:10", "--freeze", "--date", "20240315", "--shares",
                   std::to_string(kShares)});
  ASSERT_TRUE(station.started()) << station.Log();
  // Each dump waits for a reply of the given type first. Every dumped file comes back in run.files
  // under its name.
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "show 99 65541 11:600000\nwait-reply 0x0920 20000\n"
      "key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Enter\n"
      "wait-reply 0x0F00 20000\ndump day.json\n"
      "key F1\nwait-reply 0x0920 20000\ndump report.json\nkey Home\ndump home.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "stock-trend");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<yilan::station::Bar> bars = StationBars();

  // The chart holds the newest bars of the station's history; the cursor is five bars back.
  const std::string& day = run.files.at("day.json");
  const std::string chart = ObjectOf(day, "KLineChart");
  ASSERT_FALSE(chart.empty()) << day;
  const long long records = IntField(chart, "records");
  const long long cursor = IntField(chart, "cursor");
  ASSERT_GT(records, 6);
  ASSERT_EQ(cursor, records - 6);
  ASSERT_GE(bars.size(), static_cast<size_t>(records));
  EXPECT_EQ(IntField(chart, "last_date"), bars.back().date);
  // Cursor is records - 6 and the chart's newest bar is bars.back(), so this picks
  // bars[bars.size() - 6].
  const yilan::station::Bar& bar = bars[bars.size() - static_cast<size_t>(records - cursor)];

  // The day trend shows that bar's day, ending at its close.
  const std::string trend = ObjectOf(day, "CDrawStockTrend");
  ASSERT_FALSE(trend.empty()) << day;
  char date[16];
  std::snprintf(date, sizeof date, "%08d", bar.date);
  EXPECT_EQ(IntField(trend, "date"), bar.date);
  EXPECT_EQ(TextField(trend, "date_text"), date);
  EXPECT_EQ(IntField(trend, "last"), bar.close);
  EXPECT_EQ(IntField(trend, "count"), 241);
  // The request carried the bar's date after the code.
  bool asked = false;
  for (const std::string& r : station.Requests()) {
    if (r.find("\"type\":\"0x0F00\"") == std::string::npos) continue;
    const size_t hex = r.find("\"hex\":\"");
    ASSERT_NE(hex, std::string::npos) << r;
    // 40 hex characters cover the first 20 bytes of the request.
    const std::string bytes = r.substr(hex + 7, 40);
    char expected[9];
    // The date is expected little-endian, low byte first. For example, 20240315 is 0x0134D7BB and
    // gives "bbd73401".
    std::snprintf(expected, sizeof expected, "%02x%02x%02x%02x", bar.date & 0xFF,
                  (bar.date >> 8) & 0xFF, (bar.date >> 16) & 0xFF, (bar.date >> 24) & 0xFF);
    // Each byte is two hex characters: offsets 0–3 are bytes 0–1, 8–11 are bytes 4–5, 12–25 are
    // bytes 6–12, and 26–33 are bytes 13–16.
    EXPECT_EQ(bytes.substr(0, 4), "000f") << r;
    EXPECT_EQ(bytes.substr(8, 4), "0200") << "two items" << r;
    EXPECT_EQ(bytes.substr(12, 14), "11363030303030") << r;
    EXPECT_EQ(bytes.substr(26, 8), expected) << r;
    asked = true;
  }
  EXPECT_TRUE(asked) << "no history-day request in the station's log";

  // F1: the period report holds exactly the chart's bars, the newest last, the oldest first.
  const std::string& report = run.files.at("report.json");
  EXPECT_TRUE(Has(report, "\"active\":{\"class\":\"CStockHQReportPageView\",\"kind\":100"))
      << report.substr(0, 400);
  const std::string table = ObjectOf(report, "CPeriodReportTable");
  ASSERT_FALSE(table.empty()) << report.substr(0, 400);
  EXPECT_EQ(IntField(table, "bars"), records);
  const yilan::station::Bar& today = bars.back();
  // last_bar lists the newest bar's date, open, high, low, close and volume, in that order.
  EXPECT_EQ(LastBar(table), (std::vector<long long>{today.date, today.open, today.high, today.low,
                                                    today.close, today.volume}));
  const auto rows = DumpTableTexts(run.files.at("home.json"), "CPeriodReportTable");
  ASSERT_GT(rows.size(), 3u);
  // After Home the first row is the oldest bar on the chart, which is records bars back from the
  // newest.
  const size_t first = bars.size() - static_cast<size_t>(records);
  for (size_t k = 0; k < rows.size() && first + k < bars.size(); ++k) {
    const yilan::station::Bar& b = bars[first + k];
    ASSERT_GE(rows[k].size(), 6u) << k;
    EXPECT_EQ(rows[k][0], std::to_string(b.date)) << k;
    char close[32];
    // Closes are stored in thousandths and shown with two decimals, so 12340 reads as "12.34".
    std::snprintf(close, sizeof close, "%.2f", b.close / 1000.0);
    EXPECT_EQ(rows[k][5], close) << k;
  }
}

}  // namespace

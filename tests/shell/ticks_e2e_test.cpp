// End to end: the tick detail page (97) and the price-level page (98, F2 from 97) with
// yilan-station and the headless client. At a clock frozen after the close the tick table holds
// every trade of the day (the replay the station answers with), its last row is 14:59 at the
// last price and its 现手 sum to the day's volume; the price levels descend and sum to it too;
// the chart shows after a double click on the table. With a running clock a push adds a row.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "e2e_harness.h"
#include "pages/framework/format_quote_number.h"
#include "report_expectation.h"
#include "station/market.h"
#include "station/tick_replay.h"

namespace {

using namespace yilan::shell::testing;

// The dump's text from the object of class `cls` on.
std::string ObjectOf(const std::string& dump, const std::string& cls) {
  const size_t at = dump.find("{\"class\":\"" + cls + "\"");
  return at == std::string::npos ? std::string() : dump.substr(at);
}

long long IntField(const std::string& object, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(object, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

// The cell texts of the table's rows on screen.
std::vector<std::vector<std::string>> Rows(const std::string& object) {
  std::vector<std::vector<std::string>> rows;
  const size_t start = object.find("\"rows\":[");
  const size_t end = object.find("\"row_text_rects\"");
  if (start == std::string::npos || end == std::string::npos) return rows;
  const std::string text = object.substr(start + 8, end - start - 8);
  static const std::regex kRow("\\[(\\{[^\\]]*)\\]");
  static const std::regex kCell("\\{\"text\":\"((?:[^\"\\\\]|\\\\.)*)\",\"color\":[0-9]+\\}");
  for (auto r = std::sregex_iterator(text.begin(), text.end(), kRow); r != std::sregex_iterator();
       ++r) {
    const std::string row = (*r)[1];
    auto& cells = rows.emplace_back();
    for (auto c = std::sregex_iterator(row.begin(), row.end(), kCell); c != std::sregex_iterator();
         ++c) {
      cells.push_back((*c)[1]);
    }
  }
  return rows;
}

std::vector<long long> Prices(const std::string& object) {
  std::vector<long long> prices;
  std::smatch m;
  if (!std::regex_search(object, m, std::regex("\"prices\":\\[([-0-9,]*)\\]"))) return prices;
  const std::string list = m[1];
  static const std::regex kNumber("-?[0-9]+");
  for (auto p = std::sregex_iterator(list.begin(), list.end(), kNumber);
       p != std::sregex_iterator(); ++p) {
    prices.push_back(std::stoll((*p)[0]));
  }
  return prices;
}

constexpr int kShares = 61;

yilan::station::Market MarketAt(int second) {
  yilan::station::StationOptions options;
  options.a_shares = kShares;
  yilan::station::Market market = yilan::support::MarketLike(options);
  market.AdvanceTo(second);
  return market;
}

TEST(TicksEndToEnd, FrozenAfterTheCloseTheTablesHoldTheWholeDay) {
  Station station({"--quiet", "--clock", "15:10", "--freeze", "--shares", std::to_string(kShares)});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "show 97 0 11:600000\nwait-reply 0x0201 20000\ndump deals.json\nshot deals.png\n"
      "key F2\nwait-reply 0x0201 20000\ndump levels.json\n"
      "dblclick 60 200\nkey Down\nwait 50\nshot levels.png\ndump chart.json\n"
      // The Shanghai index's minutes, then F2: its five-minute rows.
      "show 53 0 10:000001\nwait-reply 0x0202 20000\ndump minutes.json\n"
      "key F2\nwait-reply 0x0202 20000\ndump five.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "ticks");
  ASSERT_EQ(run.status, 0) << run.err;

  const yilan::station::Market market = MarketAt(15 * 3600 + 600);
  const int index = market.Find(0x11, "600000");
  ASSERT_GE(index, 0);
  const yilan::station::Security& s = market.security(index);
  const size_t trades = yilan::station::ReplayTicks(market, index).size();
  ASSERT_GT(trades, 4000u);

  const std::string deals = ObjectOf(run.files.at("deals.json"), "CStockDealTable");
  ASSERT_FALSE(deals.empty()) << run.files.at("deals.json");
  EXPECT_TRUE(Has(run.files.at("deals.json"), "\"active\":{\"class\":\"CStockDealTablePageView\""));
  EXPECT_EQ(IntField(deals, "filled_rows"), static_cast<long long>(trades));
  EXPECT_EQ(IntField(deals, "volume_hands") * 100, s.quote.volume);
  const auto rows = Rows(deals);
  ASSERT_FALSE(rows.empty()) << deals.substr(0, 2000);
  ASSERT_EQ(rows.back().size(), 6u);
  EXPECT_EQ(rows.back()[0], "14:59");
  const std::string last_price =
      yilan::pages::FormatQuoteNumber(s.quote.last, s.prev_close, 1000, 2).substr(1);
  EXPECT_EQ(rows.back()[1], last_price);
  // The last screen: its first row starts a whole screen.
  const long long first = IntField(deals, "first_row");
  EXPECT_EQ(first + static_cast<long long>(rows.size()), static_cast<long long>(trades));

  // F2: the price levels, highest first, summing to the day's volume; the chart hidden.
  const std::string levels = ObjectOf(run.files.at("levels.json"), "CFenPriceTable");
  ASSERT_FALSE(levels.empty()) << run.files.at("levels.json");
  const std::vector<long long> prices = Prices(levels);
  ASSERT_GT(prices.size(), 3u);
  for (size_t k = 1; k < prices.size(); ++k) EXPECT_GT(prices[k - 1], prices[k]) << k;
  EXPECT_LE(prices.front(), s.quote.high);
  EXPECT_GE(prices.back(), s.quote.low);
  EXPECT_EQ(IntField(levels, "volume_hands") * 100, s.quote.volume);
  EXPECT_TRUE(Has(ObjectOf(run.files.at("levels.json"), "CDrawPriceVolume"), "\"visible\":false"));

  // A double click on the table shows the chart; Down puts its cursor on the highest level.
  const std::string chart = ObjectOf(run.files.at("chart.json"), "CDrawPriceVolume");
  EXPECT_TRUE(Has(chart, "\"visible\":true")) << chart;
  EXPECT_EQ(IntField(chart, "cursor"), 0) << chart;
  EXPECT_EQ(IntField(chart, "rows") % 2, 0);
  EXPECT_EQ(IntField(chart, "columns") % 2, 0);

  // The index's minute pages: 241 minutes, in rows of one and of five, ending at 15:00 at the
  // index's last value.
  const yilan::station::Security& index_security =
      market.security(market.MainIndexOf(yilan::station::kShanghaiMarket));
  const std::string last_value =
      yilan::pages::FormatQuoteNumber(index_security.quote.last, index_security.prev_close, 1000, 2)
          .substr(1);
  struct Page {
    const char* file;
    long long rows;
  };
  for (const Page& p : {Page{"minutes.json", 241}, Page{"five.json", 49}}) {
    const std::string table = ObjectOf(run.files.at(p.file), "CBigDealTable");
    ASSERT_FALSE(table.empty()) << run.files.at(p.file);
    EXPECT_EQ(IntField(table, "filled_rows"), p.rows) << p.file;
    const auto minute_rows = Rows(table);
    ASSERT_FALSE(minute_rows.empty()) << p.file;
    ASSERT_EQ(minute_rows.back().size(), 10u) << p.file;
    EXPECT_EQ(minute_rows.back()[0], "15:00") << p.file;
    EXPECT_EQ(minute_rows.back()[1], last_value) << p.file;
  }
}

TEST(TicksEndToEnd, WithARunningClockAPushAddsATickRow) {
  Station station(
      {"--quiet", "--clock", "10:00", "--speed", "20", "--shares", std::to_string(kShares)});
  ASSERT_GT(station.port(), 0);
  std::string script =
      "wait-reply 0x0CC0 20000\n"
      "show 97 0 11:600000\nwait-reply 0x0201 20000\ndump before.json\n"
      "wait-next-reply 0x0500 20000\nwait-next-reply 0x0500 20000\ndump after.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "ticks-push");
  ASSERT_EQ(run.status, 0) << run.err;
  const long long before =
      IntField(ObjectOf(run.files.at("before.json"), "CStockDealTable"), "filled_rows");
  const long long after =
      IntField(ObjectOf(run.files.at("after.json"), "CStockDealTable"), "filled_rows");
  ASSERT_GT(before, 100);
  EXPECT_GT(after, before);
}

}  // namespace

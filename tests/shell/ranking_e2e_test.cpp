// End to end: the rankings and the list chooser with yilan-station and the headless client. At
// a frozen market the change ranking's 涨幅 column never increases down the rows or across
// Page Down and names the in-process ranking's securities; the nine-box request reaches the
// station byte for byte; 报价分析 分类股 goes through the category chooser to the report; and
// 技术分析 → MACD → 自选股 ends at the K-line page's descriptor with the indicator in its
// parameter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "e2e_harness.h"
#include "report_expectation.h"
#include "station/market.h"
#include "station/ranking_service.h"

namespace {

using namespace yilan::shell::testing;

// The texts of the rows of the active page's ranking table, from a dump.
std::vector<std::vector<std::string>> RankingRows(const std::string& dump) {
  return DumpTableTexts(dump, "CRankingTable");
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The 涨幅 text of a security as the page formats it: sign and two decimals, or the empty field.
std::string ChangeText(const yilan::station::Security& s) {
  if (s.quote.last <= 0 || s.prev_close == 0) return " －";
  const int64_t v = (int64_t{s.quote.last} - s.prev_close) * 100;
  if (v == 0) return " －";
  char text[32];
  std::snprintf(text, sizeof text, "%c%.2f", v > 0 ? '+' : '-',
                static_cast<double>(v < 0 ? -v : v) / s.prev_close);
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr int k1510 = 15 * 3600 + 10 * 60;

TEST(RankingEndToEnd, TheChangeRankingOfAFrozenMarketPagesInOrderAndTheBoxesAskOnce) {
  const std::string log =
      (fs::temp_directory_path() / ("yilan-ranking-log-" + std::to_string(getpid()) + ".jsonl"))
          .string();
  fs::remove(log);
  Station station({"--quiet", "--clock", "15:10", "--shares", "61", "--log-requests", log});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      // 上Ａ涨跌: the change ranking of the Shanghai A shares, four screens of 61.
      "type 61\nkey Enter\nwait-reply 0x0801 20000\ndump r0.json\nshot ranking.png\n"
      "key PageDown\nwait-reply 0x0801 20000\ndump r1.json\n"
      "key PageDown\nwait-reply 0x0801 20000\ndump r2.json\n"
      "key PageDown\nwait-reply 0x0801 20000\ndump r3.json\n"
      // 上Ａ综和: the nine boxes, one reply each.
      "type 81\nkey Enter\n"
      "wait-reply 0x080A 20000\nwait-reply 0x080A 20000\nwait-reply 0x080A 20000\n"
      "wait-reply 0x080A 20000\nwait-reply 0x080A 20000\nwait-reply 0x080A 20000\n"
      "wait-reply 0x080A 20000\nwait-reply 0x080A 20000\nwait-reply 0x080A 20000\n"
      "dump dump.json\nshot boxes.png\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "ranking");
  ASSERT_EQ(run.status, 0) << run.err;

  yilan::station::StationOptions options;
  options.a_shares = 61;
  yilan::station::Market market = yilan::support::MarketLike(options);
  market.AdvanceTo(k1510);
  const std::vector<int> order =
      yilan::station::RankSecurities(market, 0x11, yilan::station::RankingCriterion::kChange);
  ASSERT_EQ(order.size(), 61u);

  double previous = 1e300;
  bool empty_seen = false;
  size_t place = 0;
  for (const char* file : {"r0.json", "r1.json", "r2.json", "r3.json"}) {
    const auto rows = RankingRows(run.files.at(file));
    ASSERT_EQ(rows.size(), std::string(file) == "r3.json" ? 1u : 20u) << run.files.at(file);
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), 11u);
      const yilan::station::Security& s = market.security(order[place]);
      EXPECT_EQ(row[0], Trimmed(yilan::base::GbkToUtf8(s.name))) << "place " << place;
      EXPECT_EQ(row[10], ChangeText(s)) << "place " << place;
      // An unchanged price shows the empty field too, and ranks as 0; only securities without
      // a trade rank after every value.
      const bool traded = s.quote.last > 0;
      if (!traded) {
        empty_seen = true;
      } else {
        EXPECT_FALSE(empty_seen) << "a traded security after one without a trade, place " << place;
        const double v = row[10] == " －" ? 0.0 : std::stod(row[10]);
        EXPECT_LE(v, previous) << "place " << place;
        previous = v;
      }
      ++place;
    }
  }
  EXPECT_EQ(place, 61u);
  EXPECT_TRUE(Has(run.files.at("r3.json"), "\"first_place\":60,\"total\":61"))
      << run.files.at("r3.json");

  // The boxes: the combined page with its nine tables filled.
  EXPECT_TRUE(Has(run.dump,
                  "\"active\":{\"class\":\"CSpecialReportPageView11\",\"kind\":272,\"param\":330"))
      << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"box\":1,\"title\":\"今日涨幅排名\"")) << run.dump;

  // The station saw each request byte for byte.
  const std::string requests = ReadFile(log);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(requests, m,
                                std::regex("\"type\":\"0x080A\",\"sequence\":([0-9]+),"
                                           "\"length\":16,\"hex\":\"([0-9a-f]+)\"")))
      << requests;
  char expected[40];
  std::snprintf(expected, sizeof expected, "0a08%02x00f7ff110006000000ff010000",
                std::stoi(m[1].str()));
  EXPECT_EQ(m[2].str(), expected);
  ASSERT_TRUE(std::regex_search(requests, m,
                                std::regex("\"type\":\"0x0801\",\"sequence\":([0-9]+),"
                                           "\"length\":13,\"hex\":\"([0-9a-f]+)\"")))
      << requests;
  std::snprintf(expected, sizeof expected, "0108%02x00010011000014000000", std::stoi(m[1].str()));
  EXPECT_EQ(m[2].str(), expected);
  fs::remove(log);
}

const std::string kUserList =
    "--set 自选股/ItemNum=3 --set '自选股/AllItem=甲;乙;丙;' --set '自选股/甲=\"60000017\"' "
    "--set '自选股/乙=\"99999917\"' --set 自选股/丙=00000133";

TEST(RankingEndToEnd, ChooserChainsEndInTheirTargets) {
  Station station({"--quiet", "--clock", "10:00", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      // 报价分析 分类股: the category chooser; Right and Enter: 上证Ｂ股's report in its place.
      "command 32815\nwait 1\ndump chooser.json\nshot chooser.png\n"
      // A ranking opened over the chooser and left again does not redirect it.
      "type 61\nkey Enter\nwait-reply 0x0801 20000\nkey Escape\nwait 1\ndump back.json\n"
      "key Right\nkey Enter\nwait-reply 0x0300 20000\ndump report.json\n"
      // 技术分析 自选股 日线: the indicators, MACD, then the user's stocks, then the K-line page.
      "command 32827\nwait 1\ndump indicators.json\nshot indicators.png\n"
      "key Enter\nwait 1\ndump stocks.json\nkey Enter\nwait 1\ndump dump.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "chooser", WithArgs(kUserList));
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string& chooser = run.files.at("chooser.json");
  EXPECT_TRUE(Has(chooser, "\"active\":{\"class\":\"CStockPageView\",\"kind\":288,\"param\":256"))
      << chooser;
  EXPECT_TRUE(Has(chooser, "\"title\":\"选择类型\"")) << chooser;
  EXPECT_TRUE(Has(chooser,
                  "\"chooser\":{\"items\":[\"上证Ａ股\",\"上证Ｂ股\",\"深证Ａ股\","
                  "\"深证Ｂ股\",\"上证债券\",\"深证债券\"],\"current\":0"))
      << chooser;

  EXPECT_TRUE(Has(run.files.at("back.json"), "\"active\":{\"class\":\"CStockPageView\""))
      << run.files.at("back.json");
  EXPECT_TRUE(Has(run.files.at("back.json"), "\"target\":{\"kind\":272,\"param\":320"))
      << "the frame's target moved on: " << run.files.at("back.json");

  const std::string& report = run.files.at("report.json");
  EXPECT_TRUE(Has(report,
                  "\"active\":{\"class\":\"CReportPageView\",\"kind\":114,\"param\":256,"
                  "\"code\":\"\",\"security_type\":18"))
      << report;
  EXPECT_FALSE(Has(report, "{\"class\":\"CStockPageView\"")) << "the chooser was replaced";

  EXPECT_TRUE(Has(run.files.at("indicators.json"), "\"title\":\"技术分析\""));
  const std::string& stocks = run.files.at("stocks.json");
  EXPECT_TRUE(Has(stocks, "\"active\":{\"class\":\"CStockPageView\",\"kind\":288,\"param\":33541"))
      << stocks;
  EXPECT_TRUE(Has(stocks, "\"target\":{\"kind\":99,\"param\":66309")) << stocks;

  // The K-line page's descriptor: kind 99, MACD (1) in bits 16..23, the user list's daily
  // period, the chosen security.
  EXPECT_TRUE(Has(run.dump, "ShowPage 99 66309 11:600000")) << run.dump;
  EXPECT_TRUE(Has(run.dump,
                  "\"target\":{\"kind\":99,\"param\":66309,\"security_type\":17,"
                  "\"code\":\"600000\"}"))
      << run.dump;
}

}  // namespace

// End to end: the intraday trend pages with yilan-station and the headless client. After the
// close (a frozen clock) every page's charts hold what an in-process market of the same seed
// gives: point count, last price and the index half-range; with a running clock a push at a new
// minute adds a point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "base/gbk_codec.h"
#include "e2e_harness.h"
#include "station/market.h"
#include "station/station_options.h"

namespace {

using namespace yilan::shell::testing;

constexpr int kAt1510 = 15 * 3600 + 10 * 60;

// The part of a dump from the active page of `page_class` on.
std::string ActivePage(const std::string& dump, const std::string& page_class) {
  const size_t at = dump.find("\"active\":{\"class\":\"" + page_class + "\"");
  return at == std::string::npos ? std::string() : dump.substr(at);
}

// An integer field of the first object of `object_class` in `text`; -1 when absent.
long long Field(const std::string& text, const std::string& object_class, const std::string& key,
                size_t nth = 0) {
  size_t at = 0;
  for (size_t k = 0; k <= nth; ++k) {
    at = text.find("{\"class\":\"" + object_class + "\"", k == 0 ? 0 : at + 1);
    if (at == std::string::npos) return -1;
  }
  std::smatch m;
  const std::string rest = text.substr(at);
  if (!std::regex_search(rest, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

// The page's securities as its dump lists them: (count, last) per chart.
std::vector<std::pair<long long, long long>> Securities(const std::string& page) {
  std::vector<std::pair<long long, long long>> out;
  const size_t at = page.find("\"securities\":[");
  if (at == std::string::npos) return out;
  const std::string rest = page.substr(at, page.find(']', at) - at);
  static const std::regex kEntry(
      "\"count\":([0-9]+),\"capacity\":[0-9]+,\"reference\":-?[0-9]+,\"last\":(-?[0-9]+)");
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), kEntry);
       it != std::sregex_iterator(); ++it)
    out.emplace_back(std::stoll((*it)[1]), std::stoll((*it)[2]));
  return out;
}

std::string Code(const yilan::station::Security& s) {
  return std::string(s.code_text());
}

int32_t HalfRange(const yilan::station::Market& m, int i) {
  const int32_t ref = m.security(i).prev_close;
  int64_t h = 0;
  for (int k = 0; k < m.history().count(); ++k) {
    const int32_t p = m.history().At(i, k).price;
    if (p > 0) h = std::max<int64_t>(h, std::llabs(int64_t{p} - ref));
  }
  if ((h * 10000 / ref) % 100 == 0) return static_cast<int32_t>(h);
  return static_cast<int32_t>(ref * (1.0 + h * 100 / ref) / 100);
}

TEST(TrendEndToEnd, EveryTrendPageHoldsTheMarketsDayAfterTheClose) {
  Station station({"--quiet", "--clock", "15:10", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      // 上证走势 (kind 17), then the cursor on its last point.
      "command 32779\nwait-reply 0x0600 20000\ndump dapan.json\n"
      "key Left\ndump cursor.json\n"
      // Esc hides the cursor; Home, no longer the chart's, steps to the previous overview
      // page: 上证180 (kind 16).
      "key Esc\nkey Home\nwait-reply 0x0600 20000\ndump home.json\n"
      // 深证分类指数走势 (33): six replies.
      "command 32812\n"
      "wait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\n"
      "wait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\n"
      "dump mul.json\n"
      // 上证深证走势 (34): two.
      "command 32895\nwait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\ndump main.json\n"
      // 多股同列 商品顺序 (256, every security that is not an index): four.
      "command 32857\n"
      "wait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\n"
      "wait-reply 0x0D00 20000\nshot multi.png\ndump multi.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "trend");
  ASSERT_EQ(run.status, 0) << run.err;

  yilan::station::StationOptions options;
  options.a_shares = 61;
  yilan::station::Market m(yilan::station::MarketOptions{
      options.seed, options.a_shares, options.growth_board, options.update_interval});
  m.AdvanceTo(kAt1510);

  // 上证指数 with its whole day.
  const std::string dapan = ActivePage(run.files.at("dapan.json"), "CDaPanPageView");
  ASSERT_FALSE(dapan.empty());
  const int sh = m.MainIndexOf(yilan::station::kShanghaiMarket);
  EXPECT_EQ(Field(dapan, "CDrawIndexTrend", "count"), 241);
  EXPECT_EQ(Field(dapan, "CDrawIndexTrend", "last"), m.security(sh).quote.last);
  EXPECT_EQ(Field(dapan, "CDrawIndexTrend", "cursor"), -1);
  EXPECT_EQ(Field(dapan, "CDrawIndexCurve", "half_range"), HalfRange(m, sh));
  EXPECT_EQ(Field(dapan, "CDrawIndexCurve", "reference"), m.security(sh).prev_close);
  EXPECT_NE(dapan.find("\"time_labels\":[\"09:30\",\"10:30\",\"11:30\",\"14:00\",\"15:00\"]"),
            std::string::npos);
  const std::string cursor = ActivePage(run.files.at("cursor.json"), "CDaPanPageView");
  EXPECT_EQ(Field(cursor, "CDrawIndexTrend", "cursor"), 240);
  EXPECT_NE(cursor.find("\"readout_shown\":true"), std::string::npos);

  const std::string home = ActivePage(run.files.at("home.json"), "CDaPanPageView");
  ASSERT_FALSE(home.empty());
  EXPECT_NE(home.find("\"kind\":16,"), std::string::npos);
  int sh180 = -1;
  for (int i = 0; i < static_cast<int>(m.securities().size()); ++i)
    if (m.security(i).is_index() && m.security(i).name == yilan::base::Utf8ToGbk("上证180"))
      sh180 = i;
  ASSERT_GE(sh180, 0);
  EXPECT_EQ(Field(home, "CDrawIndexTrend", "count"), 241);
  EXPECT_EQ(Field(home, "CDrawIndexTrend", "last"), m.security(sh180).quote.last);

  // The six Shenzhen indices after the first three.
  const auto mul = Securities(ActivePage(run.files.at("mul.json"), "CBigMulIndexPageView"));
  ASSERT_EQ(mul.size(), 6u);
  const int sz_first = m.categories(yilan::station::kShenzhenMarket)[0].start;
  for (size_t c = 0; c < 6; ++c) {
    EXPECT_EQ(mul[c].first, 241) << c;
    EXPECT_EQ(mul[c].second, m.security(sz_first + 3 + static_cast<int>(c)).quote.last) << c;
  }

  const std::string main_page = ActivePage(run.files.at("main.json"), "CBigMainIndexPageView");
  const auto main = Securities(main_page);
  ASSERT_EQ(main.size(), 2u);
  EXPECT_EQ(main[0].second, m.security(sh).quote.last);
  EXPECT_EQ(main[1].second, m.security(m.MainIndexOf(yilan::station::kShenzhenMarket)).quote.last);
  EXPECT_EQ(Field(main_page, "CDrawIndexCurve", "half_range", 1),
            HalfRange(m, m.MainIndexOf(yilan::station::kShenzhenMarket)));

  // The first four securities that are not indices: the first Shanghai A shares.
  const std::string multi_page = ActivePage(run.files.at("multi.json"), "CMultiStockPageView");
  const auto multi = Securities(multi_page);
  ASSERT_EQ(multi.size(), 4u);
  const int sh_a = m.categories(yilan::station::kShanghaiMarket)[1].start;
  for (size_t c = 0; c < 4; ++c) {
    EXPECT_EQ(multi[c].first, 241) << c;
    EXPECT_EQ(multi[c].second, m.security(sh_a + static_cast<int>(c)).quote.last) << c;
  }
  EXPECT_NE(multi_page.find("\"code\":\"" + Code(m.security(sh_a)) + "\""), std::string::npos);
}

TEST(TrendEndToEnd, APushAtANewMinuteAddsAPoint) {
  // Twenty simulated seconds per real one: a new minute within three real seconds.
  Station station({"--quiet", "--clock", "10:30", "--speed", "20", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "command 32779\nwait-reply 0x0600 20000\ndump before.json\n"
      // However slow the machine, the station's clock has passed a minute boundary after five
      // real seconds; the first push after that carries the new minute.
      "wait 5000\nwait-next-reply 0x0500 30000\ndump after.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "trend-push");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string before = ActivePage(run.files.at("before.json"), "CDaPanPageView");
  const std::string after = ActivePage(run.files.at("after.json"), "CDaPanPageView");
  const long long n0 = Field(before, "CDrawIndexTrend", "count");
  const long long n1 = Field(after, "CDrawIndexTrend", "count");
  EXPECT_GE(n0, 61) << "10:30 is point 60";
  EXPECT_GT(n1, n0);
  EXPECT_LE(n1, 241);
  EXPECT_EQ(Field(after, "CDrawIndexCurve", "count"), n1);
  EXPECT_EQ(Field(after, "CDrawVolumeBars", "count"), n1);
  EXPECT_GT(Field(after, "CDrawIndexTrend", "last"), 0);
}

}  // namespace

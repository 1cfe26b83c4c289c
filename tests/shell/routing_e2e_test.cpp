// End to end: the menu page, the code box and the page stack with yilan-station and the
// headless client, seen in the dumps.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;

// The text of the dump's "pages" member, from its start to the "dialogs" member.
std::string Pages(const std::string& dump) {
  const size_t at = dump.find("\"pages\":");
  const size_t end = dump.find("\"dialogs\":", at);
  return at == std::string::npos ? std::string() : dump.substr(at, end - at);
}

TEST(RoutingEndToEnd, MenuPageShowsTheTreeAndEnterAndEscWalkIt) {
  Station station({"--quiet"});
  ASSERT_GT(station.port(), 0);
  // After the login (its station information has arrived, rather than after a guessed pause),
  // Enter opens 大盘分析; Esc comes back with it current; then 即时分析 > 分类股 and Esc twice.
  const ClientRun run = RunClient(station.port(),
                                  "wait-reply 0x0CC0 10000\nkey Enter\nwait 100\ndump dump.json\n"
                                  "key Escape\nkey Down\nkey Down\nkey Enter\nkey Down\nkey Enter\n"
                                  "key Escape\nkey Escape\nwait 200\ndump dump2.json\nquit\n",
                                  "menu-walk");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string first = Pages(run.dump);
  EXPECT_TRUE(Has(first,
                  "\"stack\":[{\"class\":\"CMenuPageView\",\"kind\":1,\"param\":0,"
                  "\"security_type\":0,\"code\":\"\",\"title\":\"大盘分析\"}]"))
      << first;
  EXPECT_TRUE(Has(first, "\"path\":[1],\"columns\":2,\"rows\":10")) << first;
  // Twenty entries in two columns of ten filled down the columns: entry 11 heads column 2.
  EXPECT_TRUE(Has(first, "\"columns\":2,\"rows\":10,\"cell\":[")) << first;
  EXPECT_TRUE(Has(first, "\"items\":[\"　１．上证180指数\",\"　２．上证走势\"")) << first;
  EXPECT_TRUE(Has(first, "\"１９．上证深证走势\",\"２０．创业指数走势\"]")) << first;
  EXPECT_TRUE(std::regex_search(first, std::regex("\"items\":\\[(\"[^\"]+\",){19}\"[^\"]+\"\\]")))
      << first;
  EXPECT_TRUE(Has(run.dump, "\"title_bar\":[{\"id\":0,\"style\":134221824,\"text\":\"大盘分析\"}]"))
      << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"title_bar_visible\":true")) << run.dump;

  const std::string second = Pages(run.dump2);
  EXPECT_TRUE(Has(second, "\"title\":\"弈澜网上股票交易分析系统\",\"path\":[]")) << second;
  EXPECT_TRUE(Has(second, "\"cursor\":[0,2],\"current\":2")) << "３．即时分析 is current";
  EXPECT_FALSE(Has(run.dump2, "ShowPage")) << "only sub-menus were opened";
}

TEST(RoutingEndToEnd, TypedCodesOpenPagesAndEscGoesBack) {
  Station station({"--quiet"});
  ASSERT_GT(station.port(), 0);
  // Six digits, then the abbreviation in lower case: both name 600000, whose intraday page (96)
  // the first opens and the second finds shown. Then "1": the Shanghai A-share report on top of
  // it; Esc goes back to the intraday page.
  const ClientRun run = RunClient(station.port(),
                                  "wait-reply 0x0CC0 10000\nwait 200\n"
                                  "type 600000\nkey Enter\ntype jlzy\nkey Enter\n"
                                  "type 1\nkey Enter\nwait 500\ndump dump.json\n"
                                  "key Escape\nwait 300\ndump dump2.json\nquit\n",
                                  "codes");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.dump,
                  "\"routing_requests\":[\"ShowPage 96 48 11:600000: shown\","
                  "\"ShowPage 96 48 11:600000: already shown\",\"ShowPage 114 33024 11: shown\"]"))
      << run.dump;
  const std::string pages = Pages(run.dump);
  EXPECT_TRUE(Has(pages,
                  "\"stack\":[{\"class\":\"CMenuPageView\",\"kind\":1,\"param\":0,"
                  "\"security_type\":0,\"code\":\"\",\"title\":\"弈澜网上股票交易分析系统\"},"
                  "{\"class\":\"CStockAnalisysPageView\",\"kind\":96,\"param\":48,"
                  "\"security_type\":17,\"code\":\"600000\",\"title\":\"\"},"
                  "{\"class\":\"CReportPageView\",\"kind\":114,\"param\":33024,"
                  "\"security_type\":17,\"code\":\"\""))
      << pages;
  EXPECT_TRUE(Has(pages, "\"active\":{\"class\":\"CReportPageView\",\"kind\":114")) << pages;
  EXPECT_TRUE(Has(pages, "\"code_box\":\"\"")) << "Enter clears the code box";

  const std::string back = Pages(run.dump2);
  EXPECT_TRUE(Has(back,
                  "\"stack\":[{\"class\":\"CMenuPageView\",\"kind\":1,\"param\":0,"
                  "\"security_type\":0,\"code\":\"\",\"title\":\"弈澜网上股票交易分析系统\"},"
                  "{\"class\":\"CStockAnalisysPageView\",\"kind\":96,\"param\":48,"
                  "\"security_type\":17,\"code\":\"600000\",\"title\":\"\"}],"
                  "\"active\":{\"class\":\"CStockAnalisysPageView\""))
      << back;
}

TEST(RoutingEndToEnd, SameMenuItemTwiceMakesOnePageAndMenuCommandReturns) {
  Station station({"--quiet"});
  ASSERT_GT(station.port(), 0);
  const ClientRun run = RunClient(station.port(),
                                  "wait-reply 0x0CC0 10000\ncommand 32814\ncommand 32814\n"
                                  "wait 500\ndump dump.json\ncommand 103\nwait 300\n"
                                  "dump dump2.json\nquit\n",
                                  "twice");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.dump,
                  "\"routing_requests\":[\"ShowPage 114 768: shown\","
                  "\"ShowPage 114 768: already shown\"]"))
      << run.dump;
  EXPECT_TRUE(std::regex_search(
      Pages(run.dump), std::regex("\"stack\":\\[\\{[^}]*\\},\\{\"class\":\"CReportPageView\""
                                  ",\"kind\":114,\"param\":768[^}]*\\}\\]")))
      << Pages(run.dump);
  EXPECT_TRUE(Has(Pages(run.dump2), "\"stack\":[{\"class\":\"CMenuPageView\",\"kind\":1,"))
      << Pages(run.dump2);
  EXPECT_FALSE(Has(Pages(run.dump2), "CReportPageView")) << Pages(run.dump2);
}

}  // namespace

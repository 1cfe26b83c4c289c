// End to end: the breadth pages with yilan-station and the headless client. After the close (a
// frozen clock) each of the six index breadth pages, opened by its menu command, and both
// leading-indicator pages, reached by F3 and F4, hold what an in-process market of the same seed
// gives, and the station's request log shows each page's request type; with a running clock a
// push moves the last point.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e_harness.h"
#include "station/breadth_service.h"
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

// The first match of `pattern`'s group 1 after the first object of `object_class`; "" when none.
std::string After(const std::string& text, const std::string& object_class,
                  const std::string& pattern) {
  const size_t at = text.find("{\"class\":\"" + object_class + "\"");
  if (at == std::string::npos) return {};
  std::smatch m;
  const std::string rest = text.substr(at);
  if (!std::regex_search(rest, m, std::regex(pattern))) return {};
  return m[1];
}

long long Field(const std::string& text, const std::string& object_class, const std::string& key) {
  const std::string v = After(text, object_class, "\"" + key + "\":(-?[0-9]+)");
  return v.empty() ? -1 : std::stoll(v);
}

std::string Text(const std::string& text, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("\"" + key + "\":\"([^\"]*)\""))) return {};
  return m[1];
}

long long Number(const std::string& text, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

yilan::station::Market MarketAt(int clock) {
  yilan::station::StationOptions options;
  options.a_shares = 61;
  yilan::station::Market m(yilan::station::MarketOptions{
      options.seed, options.a_shares, options.growth_board, options.update_interval});
  m.AdvanceTo(clock);
  return m;
}

// The page's index in the market, by the code and market its dump names.
int IndexOf(const yilan::station::Market& m, const std::string& page) {
  const long long market = Number(page, "market");
  const std::string code = Text(page, "security");
  if (market < 0 || code.empty()) return -1;
  return m.Find(static_cast<uint8_t>(market), code);
}

TEST(BreadthEndToEnd, EveryBreadthPageShowsTheStationsCountsAfterTheClose) {
  Station station({"--quiet", "--clock", "15:10", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  struct Page {
    const char* command;  // the menu item
    const char* type;     // its request
    const char* indicator;
  };
  const Page pages[] = {
      {"32773", "0x0602", "adl"},        {"32774", "0x0601", "long_short"},
      {"32775", "0x0603", "buy_sell"},   {"32809", "0x0602", "adl"},
      {"32810", "0x0601", "long_short"}, {"32811", "0x0603", "buy_sell"},
  };
  std::string script = "wait-reply 0x0CC0 20000\n";
  for (size_t k = 0; k < std::size(pages); ++k) {
    script += std::string("command ") + pages[k].command + "\nwait-reply " + pages[k].type +
              " 20000\ndump page" + std::to_string(k) + ".json\n";
  }
  // F3 and F4 from a breadth page: the Shanghai and Shenzhen leading indicators.
  script +=
      "key F3\nwait-reply 0x0700 20000\ndump lead_sh.json\n"
      "key F4\nwait-reply 0x0700 20000\ndump lead_sz.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "breadth");
  ASSERT_EQ(run.status, 0) << run.err;

  const yilan::station::Market m = MarketAt(kAt1510);
  const yilan::station::MinuteHistory& history = m.history();
  for (size_t k = 0; k < std::size(pages); ++k) {
    SCOPED_TRACE(pages[k].command);
    const std::string page =
        ActivePage(run.files.at("page" + std::to_string(k) + ".json"), "CDaPanADMPageView");
    ASSERT_FALSE(page.empty());
    const int i = IndexOf(m, page);
    ASSERT_GE(i, 0);
    EXPECT_EQ(m.security(i).type, k < 3 ? 0x10 : 0x20);
    EXPECT_EQ(After(page, "CDrawBreadthTrend", "\"indicator\":\"([a-z_]+)\""), pages[k].indicator);
    EXPECT_EQ(Field(page, "CDrawBreadthTrend", "count"), 241);
    EXPECT_EQ(Field(page, "CDrawBreadthTrend", "last"), m.security(i).quote.last);
    const yilan::station::Breadth b = history.BreadthAt(i, 240);
    std::string expected;
    const std::string indicator = pages[k].indicator;
    if (indicator == "adl") expected = std::to_string(b.adl);
    if (indicator == "long_short") expected = std::to_string(b.rising - b.falling);
    if (indicator == "buy_sell")
      expected = std::to_string(b.buy_force) + "," + std::to_string(b.sell_force);
    EXPECT_EQ(After(page, "CDrawBreadthTrend", "\"last_values\":\\[([-0-9,]*)\\]"), expected);
  }

  for (const char* file : {"lead_sh.json", "lead_sz.json"}) {
    SCOPED_TRACE(file);
    const std::string page = ActivePage(run.files.at(file), "CLeadPageView");
    ASSERT_FALSE(page.empty());
    const int i = IndexOf(m, page);
    ASSERT_GE(i, 0);
    EXPECT_EQ(m.security(i).type, std::string(file) == "lead_sh.json" ? 0x10 : 0x20);
    EXPECT_EQ(Field(page, "CDrawIndexTrend", "count"), 241);
    EXPECT_EQ(Field(page, "CDrawIndexTrend", "last"), m.security(i).quote.last);
    const yilan::station::Breadth b = history.BreadthAt(i, 240);
    EXPECT_EQ(Number(page, "bar_last"), b.rising - b.falling);
    // The second line's last change, carried over points that give none.
    const std::vector<int16_t> line = yilan::station::SecondLineOf(m, i);
    int16_t change = 0;
    for (size_t p = 0; p < line.size(); ++p)
      if (line[p] != 0 || p == 0) change = line[p];
    EXPECT_EQ(Number(page, "second_last"),
              static_cast<int32_t>(m.security(i).prev_close * (1 + change * 0.0001)));
  }

  // The station saw each page's request, in the order they were opened.
  std::vector<std::string> types;
  static const std::regex kType("\"type\":\"(0x0[67][0-9A-Fa-f]{2})\"");
  for (const std::string& line : station.Requests()) {
    std::smatch t;
    if (std::regex_search(line, t, kType)) types.push_back(t[1]);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"0x0602", "0x0601", "0x0603", "0x0602", "0x0601",
                                             "0x0603", "0x0700", "0x0700"}));
}

TEST(BreadthEndToEnd, APushMovesTheLastPoint) {
  // Twenty simulated seconds per real one: a new minute within three real seconds.
  Station station({"--quiet", "--clock", "10:30", "--speed", "20", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      // 上证多空指标 (kind 22).
      "command 32774\nwait-reply 0x0601 20000\ndump before.json\n"
      // However slow the machine, the station's clock has passed a minute boundary after five
      // real seconds; the first push after that carries the new minute.
      "wait 5000\nwait-next-reply 0x0500 30000\ndump after.json\n"
      // The Shanghai leading indicator the same way.
      "key F3\nwait-reply 0x0700 20000\ndump lead_before.json\n"
      "wait 5000\nwait-next-reply 0x0500 30000\ndump lead_after.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "breadth-push");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string before = ActivePage(run.files.at("before.json"), "CDaPanADMPageView");
  const std::string after = ActivePage(run.files.at("after.json"), "CDaPanADMPageView");
  const long long n0 = Field(before, "CDrawBreadthTrend", "count");
  const long long n1 = Field(after, "CDrawBreadthTrend", "count");
  EXPECT_GE(n0, 61) << "10:30 is point 60";
  EXPECT_GT(n1, n0);
  EXPECT_LE(n1, 241);
  EXPECT_EQ(Field(after, "CDrawLongShortChart", "count"), n1);
  EXPECT_EQ(Field(after, "CDrawLongShortChart", "strip_point"), n1 - 1);
  EXPECT_EQ(Field(after, "CDrawVolumeBars", "count"), n1);

  const std::string lead0 = ActivePage(run.files.at("lead_before.json"), "CLeadPageView");
  const std::string lead1 = ActivePage(run.files.at("lead_after.json"), "CLeadPageView");
  EXPECT_GT(Field(lead1, "CDrawIndexTrend", "count"), Field(lead0, "CDrawIndexTrend", "count"));
}

}  // namespace

// End to end: the quote report pages with yilan-station and the headless client. The user's
// list (F6), a category report ("1" and Enter), paging, the index panes, pushed updates, Enter
// on a row, and the dialog "设定用户自选股" (command 32800) changing the list that F6 then
// shows. The station's clock is frozen where cells are compared, so every cell is the one an
// in-process market of the same seed gives; with a running clock every pushed row is the
// market's row at one of the simulated seconds the run can have reached.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "e2e_harness.h"
#include "report_expectation.h"
#include "station/market.h"

namespace {

using namespace yilan::shell::testing;

struct Cell {
  std::string text;
  int color = 0;
};
using Rows = std::vector<std::vector<Cell>>;

// The cells of the active page's report table, row by row, from a dump.
Rows ReportRows(const std::string& dump) {
  Rows rows;
  const size_t active = dump.find("\"active\":{\"class\":\"CReportPageView\"");
  if (active == std::string::npos) return rows;
  for (const auto& row : DumpTableRows(dump, "CReportTable", active)) {
    std::vector<Cell>& cells = rows.emplace_back();
    for (const DumpCell& c : row) cells.push_back({c.text, c.color});
  }
  return rows;
}

std::vector<std::string> Names(const Rows& rows) {
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r.empty() ? std::string() : r[0].text);
  return names;
}

std::string Show(const Rows& rows) {
  std::string out;
  for (const auto& r : rows) {
    for (const Cell& c : r) out += c.text + "|";
    out += "\n";
  }
  return out;
}

// A row as a filled snapshot shows it: a name in Chinese (GB2312 characters are three bytes in
// UTF-8), prices with two decimals in 开盘, 成交, 最高, 最低, 买入, 卖出, whole hands in 总手
// and 现手, the change in percent, and the colours of rise and fall.
void ExpectQuoteRow(const std::vector<Cell>& row, const std::string& where) {
  ASSERT_EQ(row.size(), 11u) << where;
  EXPECT_TRUE(std::regex_match(row[0].text, std::regex("([\\xE4-\\xE9][\\x80-\\xBF]{2}){2,4}")))
      << where << ": name " << row[0].text;
  EXPECT_EQ(row[0].color, 9) << where;
  static const std::regex kPrice("[+ -]?[0-9]+\\.[0-9]{2}");
  for (int c : {1, 2, 6, 7, 8, 9}) {
    EXPECT_TRUE(std::regex_match(row[c].text, kPrice))
        << where << ": column " << c << " " << row[c].text;
    // Rise red (3), unchanged white (4), fall green (5).
    EXPECT_TRUE(row[c].color >= 3 && row[c].color <= 5) << where << ": column " << c;
  }
  EXPECT_TRUE(std::regex_match(row[4].text, std::regex("[0-9]+"))) << where << " " << row[4].text;
  EXPECT_NE(row[4].text, "0") << where << ": the morning's volume";
  EXPECT_EQ(row[4].color, 1) << where;
  EXPECT_EQ(row[5].color, 2) << where;
  EXPECT_TRUE(std::regex_match(row[10].text, std::regex("[+-][0-9]+\\.[0-9]{2}| －")))
      << where << ": change in percent " << row[10].text;
  // The change and the change in percent agree in direction with the last price.
  EXPECT_EQ(row[3].color, row[2].color) << where;
  EXPECT_EQ(row[10].color, row[2].color) << where;
}

// The cells a row shows for the market's security `index`, as the dump writes them.
std::vector<Cell> Expected(const yilan::station::Market& market, int index) {
  std::vector<Cell> cells;
  for (const auto& c : yilan::support::ExpectedReportRow(market.security(index)))
    cells.push_back({yilan::base::GbkToUtf8(c.text), c.color});
  return cells;
}

std::string Show(const std::vector<Cell>& row) {
  std::string out;
  for (const Cell& c : row) out += c.text + "(" + std::to_string(c.color) + ")|";
  return out;
}

// Each row against the market's securities first, first + 1, ...
void ExpectExactRows(const Rows& rows, const yilan::station::Market& market, int first,
                     const std::string& where) {
  for (size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(Show(rows[r]), Show(Expected(market, first + static_cast<int>(r))))
        << where << " row " << r;
  }
}

// The text of an index pane of the status bar, from a dump.
std::string PaneText(const std::string& dump, int id) {
  std::smatch m;
  const std::regex pane("\\{\"id\":" + std::to_string(id) +
                        ",\"style\":[0-9]+,\"text\":\"([^\"]*)\"\\}");
  return std::regex_search(dump, m, pane) ? m[1].str() : std::string();
}

// The pane as the client writes it from the reply header: the main index, its change, the
// market's turnover in 万 yuan and its volume in hands, summed over the market's securities.
std::string ExpectedPane(const yilan::station::Market& market, uint8_t market_nibble,
                         const char* name) {
  int64_t hands = 0, yuan = 0;
  for (const auto& s : market.securities()) {
    if ((s.type & 0xF0) != market_nibble || s.is_index()) continue;
    hands += s.quote.volume / s.volume_unit;
    yuan += s.quote.turnover;
  }
  const auto& index = market.security(market.MainIndexOf(market_nibble));
  const int32_t value = index.quote.last > 0 ? index.quote.last : index.prev_close;
  const double change = (static_cast<double>(value) - index.prev_close) / 1000;
  char text[160];
  std::snprintf(text, sizeof text, "%c%s;%.2f;%.2f;%.1f;%lld;",
                change > 0 ? '+' : (change < 0 ? '-' : '='), name, value / 1000.0,
                change < 0 ? -change : change, static_cast<double>(yuan / 100) * 0.01,
                static_cast<long long>(hands));
  return text;
}

// The securities the tests name: 600000 and 000001 open the A shares of the two markets. Items
// are texts: quoted, or kept as text by their leading zeros.
const std::string kUserList =
    "--set 自选股/ItemNum=3 --set '自选股/AllItem=甲;乙;丙;' --set '自选股/甲=\"60000017\"' "
    "--set '自选股/乙=\"99999917\"' --set 自选股/丙=00000133";

// The station's market at its frozen clock: 61 Shanghai A shares make four screens, the last
// holding one row.
yilan::station::Market FrozenMarket(int clock_seconds) {
  yilan::station::StationOptions options;
  options.a_shares = 61;
  yilan::station::Market market = yilan::support::MarketLike(options);
  market.AdvanceTo(clock_seconds);
  return market;
}
constexpr int k1000 = 10 * 3600;

TEST(ReportEndToEnd, UserListAndCategoryReportsShowTheMarketsExactCellsPagesAndOpenASecurity) {
  Station station({"--quiet", "--clock", "10:00", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      // 深Ａ报价, whose first row is 000001.
      "type 3\nkey Enter\nwait-reply 0x0300 20000\ndump sz.json\n"
      // 上Ａ报价, then Page Down, Page Up back, Page Up from the first screen to the last.
      "type 1\nkey Enter\nwait-reply 0x0300 20000\ndump sh1.json\n"
      "key PageDown\nwait-reply 0x0300 20000\ndump sh2.json\n"
      "key PageUp\nwait-reply 0x0300 20000\ndump sh1again.json\n"
      "key PageUp\nwait-reply 0x0300 20000\ndump shlast.json\n"
      // F6: the user's list.
      "key F6\nwait-reply 0x0300 20000\ndump dump.json\n"
      // Enter on the second row opens 000001 with the user list's trend chart (96, 0x330).
      "key Down\nkey Enter\nwait 1\ndump dump2.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "report", WithArgs(kUserList));
  ASSERT_EQ(run.status, 0) << run.err;

  const yilan::station::Market market = FrozenMarket(k1000);
  const int sh_a = market.categories(yilan::station::kShanghaiMarket)[1].start;
  const int sz_a = market.categories(yilan::station::kShenzhenMarket)[1].start;
  const Rows sz = ReportRows(run.files.at("sz.json"));
  const Rows sh1 = ReportRows(run.files.at("sh1.json"));
  const Rows sh2 = ReportRows(run.files.at("sh2.json"));
  const Rows last = ReportRows(run.files.at("shlast.json"));
  ASSERT_EQ(sz.size(), 20u) << run.files.at("sz.json");
  ASSERT_EQ(sh1.size(), 20u) << run.files.at("sh1.json");
  ASSERT_EQ(sh2.size(), 20u) << run.files.at("sh2.json");
  ASSERT_EQ(last.size(), 1u) << "61 securities: the last screen holds row 60";
  ExpectExactRows(sz, market, sz_a, "深Ａ");
  ExpectExactRows(sh1, market, sh_a, "上Ａ");
  ExpectExactRows(sh2, market, sh_a + 20, "上Ａ second screen");
  ExpectExactRows(last, market, sh_a + 60, "上Ａ last screen");
  ExpectExactRows(ReportRows(run.files.at("sh1again.json")), market, sh_a, "Page Up back");
  for (size_t i = 0; i < sh1.size(); ++i) ExpectQuoteRow(sh1[i], "上Ａ row " + std::to_string(i));

  // F6: the two known securities in the stored order; the item naming no security is skipped.
  const Rows user = ReportRows(run.dump);
  ASSERT_EQ(user.size(), 2u) << Show(user);
  EXPECT_EQ(Show(user[0]), Show(Expected(market, market.Find(0x11, "600000"))));
  EXPECT_EQ(Show(user[1]), Show(Expected(market, market.Find(0x21, "000001"))));
  EXPECT_TRUE(Has(run.dump, "\"active\":{\"class\":\"CReportPageView\",\"kind\":114,\"param\":768"))
      << run.dump;

  // The index panes: each market's main index with its turnover and volume summed over the
  // market's securities, as the reply headers carry them.
  EXPECT_EQ(PaneText(run.dump, 59146),
            ExpectedPane(market, yilan::station::kShanghaiMarket, "上证"));
  EXPECT_EQ(PaneText(run.dump, 59147),
            ExpectedPane(market, yilan::station::kShenzhenMarket, "深证"));

  // Enter opened the second row's security on the analysis page, which takes the report's place
  // on a stack of two pages.
  EXPECT_TRUE(
      std::regex_search(run.dump2, std::regex("\"ShowPage 96 816 21:000001: (shown|replaced)\"")))
      << run.dump2;
  EXPECT_TRUE(Has(run.dump2,
                  "\"active\":{\"class\":\"CStockAnalisysPageView\",\"kind\":96,"
                  "\"param\":816,\"code\":\"000001\""))
      << run.dump2;
}

TEST(ReportEndToEnd, PushedUpdatesLeaveTheMarketsRowsOfALaterSimulatedSecond) {
  // Fast simulated time, so that trades follow each other within a fraction of a real second.
  Station station({"--quiet", "--clock", "10:00", "--speed", "20", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  std::string script =
      "wait-reply 0x0CC0 20000\n"
      "type 1\nkey Enter\nwait-reply 0x0300 20000\n"
      "key F6\nwait-reply 0x0300 20000\ndump dump.json\n";
  for (int i = 0; i < 8; ++i) {
    script += "wait-next-reply 0x0500 20000\ndump update" + std::to_string(i) + ".json\n";
  }
  script += "quit\n";
  const ClientRun run = RunClient(station.port(), script, "pushes", WithArgs(kUserList));
  ASSERT_EQ(run.status, 0) << run.err;

  // Every row each security can show from 10:00 to the noon close (the run's reach, whatever
  // the machine's load), keyed by the second it was first shown.
  yilan::station::Market market = FrozenMarket(k1000);
  const int securities[] = {market.Find(0x11, "600000"), market.Find(0x21, "000001")};
  std::vector<std::map<std::string, int>> reachable(2);
  for (int second = k1000; second <= yilan::station::kMorningClose; ++second) {
    market.AdvanceTo(second);
    for (size_t k = 0; k < 2; ++k)
      reachable[k].emplace(Show(Expected(market, securities[k])), second);
  }
  const Rows user = ReportRows(run.dump);
  ASSERT_EQ(user.size(), 2u) << Show(user);
  std::vector<int> shown_at(2, k1000);
  bool changed = false;
  for (int i = -1; i < 8; ++i) {
    const std::string file = i < 0 ? "dump.json" : "update" + std::to_string(i) + ".json";
    const Rows now = ReportRows(run.files.at(file));
    ASSERT_EQ(Names(now), Names(user)) << file;
    for (size_t k = 0; k < 2; ++k) {
      const auto found = reachable[k].find(Show(now[k]));
      ASSERT_NE(found, reachable[k].end()) << file << " row " << k << ": " << Show(now[k]);
      EXPECT_GE(found->second, shown_at[k]) << file << " row " << k << " went back in time";
      shown_at[k] = found->second;
      changed |= Show(now[k]) != Show(user[k]);
    }
  }
  EXPECT_TRUE(changed) << "eight updates at twenty times real speed changed no cell";
}

// --set guesses a type from the spelling: an unquoted item that is a plain number becomes an
// integer and a quoted count a text, yet the list reader takes both as the user meant them.
TEST(ReportEndToEnd, UnquotedListItemsFromTheCommandLineShowInF6) {
  Station station({"--quiet", "--clock", "10:00", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "type 1\nkey Enter\nwait-reply 0x0300 20000\n"
      "key F6\nwait-reply 0x0300 20000\ndump dump.json\nquit\n";
  const ClientRun run =
      RunClient(station.port(), script, "unquoted",
                WithArgs("--set '自选股/ItemNum=\"2\"' --set '自选股/AllItem=甲;乙;' "
                         "--set 自选股/甲=60000017 --set 自选股/乙=00000133"));
  ASSERT_EQ(run.status, 0) << run.err;
  const yilan::station::Market market = FrozenMarket(k1000);
  const Rows user = ReportRows(run.dump);
  ASSERT_EQ(user.size(), 2u) << Show(user) << run.dump;
  EXPECT_EQ(Show(user[0]), Show(Expected(market, market.Find(0x11, "600000"))));
  EXPECT_EQ(Show(user[1]), Show(Expected(market, market.Find(0x21, "000001"))));
}

TEST(ReportEndToEnd, UserStockDialogAddsASecurityThatF6ThenShows) {
  Station station({"--quiet", "--clock", "10:00", "--freeze"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "type 3\nkey Enter\nwait-reply 0x0300 20000\ndump sz.json\n"
      "key F6\nwait-reply 0x0300 20000\ndump before.json\n"
      // By code, search 000001, add (Enter in the search box presses the hidden button 1000),
      // save; then a look at the open dialog, and close.
      "command 32800\n"
      "dialog-press 1023\ndialog-set 1022 000001\ndialog-press 1000\ndialog-press 1008\n"
      "wait 1\ndump dialog.json\n"
      "dialog-press 1034\nwait 1\ndump closed.json\n"
      // The report shown keeps its list; a new F6 page reads the stored list again.
      "type 3\nkey Enter\nwait-reply 0x0300 20000\n"
      "key F6\nwait-reply 0x0300 20000\ndump dump.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "userstocks",
                                  WithArgs("--set 自选股/ItemNum=1 --set '自选股/AllItem=甲;' "
                                           "--set '自选股/甲=\"60000017\"'"));
  ASSERT_EQ(run.status, 0) << run.err;

  const Rows sz = ReportRows(run.files.at("sz.json"));
  ASSERT_FALSE(sz.empty());
  const std::string name = sz[0][0].text;  // 000001's name
  ASSERT_EQ(ReportRows(run.files.at("before.json")).size(), 1u);

  const std::string& dialog = run.files.at("dialog.json");
  EXPECT_TRUE(Has(dialog, "{\"caption\":\"设定用户自选股\"")) << dialog;
  EXPECT_TRUE(Has(run.files.at("closed.json"), "\"dialogs\":[]")) << run.files.at("closed.json");
  EXPECT_TRUE(Has(run.files.at("closed.json"), "\"message_boxes\":[]")) << "saved: no question";

  // The stored list: two items, the new one under its name with its type.
  EXPECT_TRUE(Has(run.settings, "ItemNum = 2")) << run.settings;
  EXPECT_TRUE(Has(run.settings, "AllItem = \"甲;" + name + ";\"")) << run.settings;
  EXPECT_TRUE(Has(run.settings, name + " = \"00000133\"")) << run.settings;

  const Rows after = ReportRows(run.dump);
  ASSERT_EQ(after.size(), 2u) << Show(after);
  EXPECT_EQ(after[1][0].text, name);
  ExpectQuoteRow(after[1], "added 000001");
  yilan::station::Market market = yilan::support::MarketLike({});
  market.AdvanceTo(k1000);
  EXPECT_EQ(Show(after[1]), Show(Expected(market, market.Find(0x21, "000001"))));
}

}  // namespace

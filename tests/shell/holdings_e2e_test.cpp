// End to end: the holdings page ("8" and Enter) over holdings a user typed on the command line,
// with yilan-station. A frozen clock gives the market's exact quotes, so each cell can be worked
// out by hand from the default fees; a running clock shows pushes changing the value and the
// profit while the user's own record keeps its texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "report_expectation.h"
#include "station/market.h"

namespace {

using namespace yilan::shell::testing;

using Rows = std::vector<std::vector<std::string>>;

// The cell texts of the active page's profit-and-loss table, row by row.
Rows HoldingRows(const std::string& dump) {
  const size_t active = dump.find("\"active\":{\"class\":\"CReportPageView\",\"kind\":115");
  return DumpTableTexts(dump, "CProfitLossTable", active);
}

std::string Show(const Rows& rows) {
  std::string out;
  for (const auto& r : rows) {
    for (const auto& c : r) out += c + "|";
    out += "\n";
  }
  return out;
}

// Hundredths rounded half away from zero, with the sign's marker.
std::string Fixed(double v, bool marker = false) {
  const long long hundredths = std::llround(v * 100);
  char text[64];
  std::snprintf(text, sizeof text, "%lld.%02lld", std::llabs(hundredths) / 100,
                std::llabs(hundredths) % 100);
  return (marker ? std::string(hundredths > 0 ? "+" : hundredths < 0 ? "-" : " ") : "") + text;
}

// Shanghai "600" shares with the default fees: 0.4 % tax, 0.35 % commission of at least 10 yuan,
// 0.001 yuan a share and 5 yuan a trade.
double ShanghaiFee(double price, double quantity) {
  const double amount = price * quantity;
  return 0.004 * amount + 0.001 * quantity + 5 + std::max(0.0035 * amount, 10.0);
}

// As a user types them: no quotes inside the values (the shell needs its own around ";").
const std::string kHoldings =
    "--set 浮动盈亏/ItemNum=3 --set '浮动盈亏/AllItem=600000;600000-1;200002;' "
    "--set '浮动盈亏/600000=10.00;1000' --set '浮动盈亏/600000-1=12.5;200' "
    "--set '浮动盈亏/200002=8;500'";

constexpr int k1000 = 10 * 3600;

TEST(HoldingsEndToEnd, TypedHoldingsShowTheirRowsWithCostValueAndProfit) {
  Station station({"--quiet", "--clock", "10:00", "--freeze"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "type 8\nkey Enter\nwait-reply 0x0300 20000\ndump dump.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "holdings", WithArgs(kHoldings));
  ASSERT_EQ(run.status, 0) << run.err;
  const Rows rows = HoldingRows(run.dump);
  ASSERT_EQ(rows.size(), 3u) << run.dump;
  for (const auto& r : rows) ASSERT_EQ(r.size(), 11u) << Show(rows);

  yilan::station::Market market = yilan::support::MarketLike({});
  market.AdvanceTo(k1000);
  const auto& pf = market.security(market.Find(0x11, "600000"));
  const auto& pa = market.security(market.Find(0x22, "200002"));
  const std::string pf_last = yilan::support::ExpectedReportRow(pf)[2].text;
  // Both lots of 600000, each with its own record.
  EXPECT_EQ(rows[0][0], rows[1][0]);
  EXPECT_EQ(rows[0][1], pf_last);
  EXPECT_EQ(rows[1][1], pf_last);
  EXPECT_EQ(rows[0][4], "10.00");
  EXPECT_EQ(rows[1][4], "12.50");
  EXPECT_EQ(rows[0][5], "1000");
  EXPECT_EQ(rows[1][5], "200");
  EXPECT_EQ(rows[2][4], "8.00");
  EXPECT_EQ(rows[2][5], "500");
  EXPECT_EQ(rows[2][1], yilan::support::ExpectedReportRow(pa)[2].text);
  EXPECT_EQ(rows[2][6], "4000.00") << "no fee rule for Shenzhen B shares";

  // 1000 at 10.00: 40 tax, 1 per share, 5 per trade and 35 commission.
  EXPECT_EQ(rows[0][6], "10081.00");
  const double cost1 = 12.5 * 200 + ShanghaiFee(12.5, 200);
  EXPECT_EQ(rows[1][6], Fixed(cost1));
  ASSERT_GT(pf.quote.last, 0) << "600000 trades by 10:00";
  const double last = pf.quote.last / 1000.0;
  const double value0 = 1000 * last - ShanghaiFee(last, 1000);
  const double value1 = 200 * last - ShanghaiFee(last, 200);
  EXPECT_EQ(rows[0][7], Fixed(value0));
  EXPECT_EQ(rows[1][7], Fixed(value1));
  // Profit and percentage show their sign.
  EXPECT_EQ(rows[0][9], Fixed(value0 - 10081, true));
  EXPECT_EQ(rows[1][9], Fixed(value1 - cost1, true));
  EXPECT_EQ(rows[0][10], Fixed((value0 - 10081) * 100 / 10081, true));
  // The break-even price of 1000 at 10.00: 10087 / 992.5.
  EXPECT_EQ(rows[0][8], "10.16");
}

TEST(HoldingsEndToEnd, PushesChangeValueAndProfitWhileTheBuyPriceKeepsItsText) {
  Station station({"--quiet", "--clock", "10:00", "--speed", "20"});
  ASSERT_GT(station.port(), 0);
  std::string script =
      "wait-reply 0x0CC0 20000\n"
      "type 8\nkey Enter\nwait-reply 0x0300 20000\ndump dump.json\n";
  for (int i = 0; i < 8; ++i)
    script += "wait-next-reply 0x0500 20000\ndump update" + std::to_string(i) + ".json\n";
  script += "quit\n";
  const ClientRun run = RunClient(station.port(), script, "holdings-push", WithArgs(kHoldings));
  ASSERT_EQ(run.status, 0) << run.err;
  const Rows first = HoldingRows(run.dump);
  ASSERT_EQ(first.size(), 3u) << run.dump;
  bool value_changed = false, profit_changed = false;
  for (int i = 0; i < 8; ++i) {
    const std::string file = "update" + std::to_string(i) + ".json";
    const Rows now = HoldingRows(run.files.at(file));
    ASSERT_EQ(now.size(), 3u) << file;
    for (size_t r = 0; r < 3; ++r) {
      // The user's record and what follows from it alone keep their snapshot texts.
      for (int c : {0, 4, 5, 6, 8}) EXPECT_EQ(now[r][c], first[r][c]) << file << " row " << r;
      if (now[r][1] != first[r][1]) {
        value_changed |= now[r][7] != first[r][7];
        profit_changed |= now[r][9] != first[r][9];
      }
    }
  }
  EXPECT_TRUE(value_changed) << "eight updates at twenty times real speed changed no value";
  EXPECT_TRUE(profit_changed);
}

// The holdings dialog records two lots of a purchase, a slip of the keyboard is refused with a
// message, and the holdings page then shows the saved lots.
TEST(HoldingsEndToEnd, TheHoldingsDialogRecordsLotsThatThePageShows) {
  Station station({"--quiet", "--clock", "10:00", "--freeze"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "command 33108\n"
      "dialog-set 1040 600000\ndialog-set 1042 10.5\ndialog-set 1043 1000\ndialog-press 1044\n"
      "dialog-set 1041 1\ndialog-set 1042 9.8\ndialog-set 1043 300\ndialog-press 1044\n"
      // The same lot again: refused with a message, the list unchanged.
      "dialog-press 1044\nwait 1\ndump refused.json\n"
      "dialog-press 1048\ndialog-press 1049\nwait 1\ndump closed.json\n"
      "type 8\nkey Enter\nwait-reply 0x0300 20000\ndump dump.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "holdings-dialog");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& refused = run.files.at("refused.json");
  EXPECT_TRUE(Has(refused, "{\"caption\":\"设定浮动盈亏\"")) << refused;
  EXPECT_TRUE(Has(refused, "这一批已在持仓列表中。")) << refused;
  EXPECT_TRUE(Has(run.files.at("closed.json"), "\"dialogs\":[]")) << run.files.at("closed.json");
  EXPECT_TRUE(Has(run.settings, "AllItem = \"600000;600000-1;\"")) << run.settings;
  EXPECT_TRUE(Has(run.settings, "600000-1 = \"9.8;300\"")) << run.settings;
  const Rows rows = HoldingRows(run.dump);
  ASSERT_EQ(rows.size(), 2u) << run.dump;
  EXPECT_EQ(rows[0][4], "10.50");
  EXPECT_EQ(rows[0][5], "1000");
  EXPECT_EQ(rows[1][4], "9.80");
  EXPECT_EQ(rows[1][5], "300");
}

}  // namespace

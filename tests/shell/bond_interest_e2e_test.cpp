// End to end: Ctrl+A opens "国债利息表" and the station's table fills it; the command again asks
// once more and the rows are refreshed, not added to.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "e2e_harness.h"
#include "report_expectation.h"
#include "station/bond_interest_service.h"
#include "station/market.h"

namespace {

using namespace yilan::shell::testing;

// The rows of the tool window's list view as the dump writes them, each as its column texts.
std::vector<std::vector<std::string>> WindowRows(const std::string& dump) {
  std::vector<std::vector<std::string>> rows;
  const size_t window = dump.find("{\"caption\":\"国债利息表\"");
  if (window == std::string::npos) return rows;
  const size_t start = dump.find("\"rows\":[", window);
  const size_t end = dump.find("]]", start);
  if (start == std::string::npos || end == std::string::npos) return rows;
  const std::string text = dump.substr(start, end + 2 - start);
  static const std::regex kRow("\\[\"([^\"]*)\",\"([^\"]*)\",\"([^\"]*)\"\\]");
  for (auto r = std::sregex_iterator(text.begin(), text.end(), kRow); r != std::sregex_iterator();
       ++r)
    rows.push_back({(*r)[1], (*r)[2], (*r)[3]});
  return rows;
}

TEST(BondInterestEndToEnd, CtrlAShowsTheStationsTableAndTheCommandRefreshesIt) {
  Station station({"--quiet", "--clock", "10:00", "--freeze", "--date", "20240315"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "dump before.json\n"
      "key Ctrl+A\nwait-reply 0x1400 20000\ndump dump.json\n"
      "command 33107\nwait-reply 0x1400 20000\ndump dump2.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "bonds");
  ASSERT_EQ(run.status, 0) << run.err;

  yilan::station::StationOptions options;
  const yilan::station::Market market = yilan::support::MarketLike(options);
  std::vector<std::vector<std::string>> want;
  for (const auto& r : yilan::station::BondInterestTable(market, yilan::station::kShanghaiMarket,
                                                         20240315, options.seed)) {
    char interest[32];
    std::snprintf(interest, sizeof interest, "%10.3f", r.interest / 1000.0);
    want.push_back({yilan::base::GbkToUtf8(r.name), r.code.Text(), interest});
  }
  ASSERT_FALSE(want.empty());
  EXPECT_TRUE(WindowRows(run.files.at("before.json")).empty());
  EXPECT_FALSE(Has(run.files.at("before.json"), "国债利息表\",\"controls"));
  EXPECT_EQ(WindowRows(run.dump), want) << run.dump;
  // The second reply replaced the rows: the same table, not twice its length, in one window.
  EXPECT_EQ(WindowRows(run.dump2), want);
  const std::string& d2 = run.dump2;
  EXPECT_EQ(d2.find("{\"caption\":\"国债利息表\""), d2.rfind("{\"caption\":\"国债利息表\""));
}

}  // namespace

// End to end: the single-security analysis page (96) with yilan-station and the headless client
// at a clock frozen after the close. A code typed on the menu opens it; its volume ratio on a
// normal day is about 1.00; End asks for the buying and selling force exactly once however the
// modes cycle afterwards; F5 opens the K-line page, whose request the station logs; the function
// keys reach the tick, price-level and information pages; Page Down steps through the user's list
// the page was opened from, not through the code table.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"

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

std::string StringField(const std::string& object, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(object, m, std::regex("\"" + key + "\":\"([^\"]*)\""))) return {};
  return m[1];
}

// The request log's entries of one type, as their hex bytes.
std::vector<std::string> Logged(const Station& station, const std::string& type) {
  std::vector<std::string> out;
  for (const std::string& r : station.Requests()) {
    if (r.find("\"type\":\"" + type + "\"") == std::string::npos) continue;
    const size_t hex = r.find("\"hex\":\"");
    if (hex == std::string::npos) continue;
    out.push_back(r.substr(hex + 7, r.find('"', hex + 7) - hex - 7));
  }
  return out;
}

const std::string kStationArgs[] = {"--quiet", "--clock", "15:10", "--freeze", "--shares", "61"};

TEST(AnalysisEndToEnd, TypedCodeModesAndTheKLinePage) {
  Station station(std::vector<std::string>(std::begin(kStationArgs), std::end(kStationArgs)));
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "type 600000\nkey Enter\nwait-reply 0x0401 20000\nwait 1\ndump open.json\n"
      // '0' -> '1' asks for the forces; round the modes to '1' again: nothing more is asked.
      "key End\nwait-reply 0x0402 20000\nwait 1\ndump mode1.json\n"
      "key End\nkey End\nkey End\nwait 300\ndump cycled.json\n"
      // The tick table and the price-level table, each and back.
      "key F1\nwait-reply 0x0201 20000\ndump f1.json\nkey Esc\nwait-reply 0x0403 20000\n"
      "key F2\nwait-reply 0x0201 20000\ndump f2.json\nkey Esc\nwait-reply 0x0403 20000\n"
      "key F10\nwait 300\ndump f10.json\nkey Esc\nwait-reply 0x0403 20000\n"
      "key F3\nwait-reply 0x0700 20000\ndump f3.json\nkey Esc\nwait-reply 0x0403 20000\n"
      // A code typed on the page opens it in the page's place and mode.
      "type 600002\nkey Enter\nwait-reply 0x0403 20000\nwait 1\ndump typed.json\n"
      "show 96 49 11:600000\nwait-reply 0x0403 20000\n"
      "key F5\nwait-reply 0x0920 20000\nwait 1\ndump kline.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "analysis");
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string& open = run.files.at("open.json");
  EXPECT_TRUE(Has(open, "\"ShowPage 96 48 11:600000: shown\"")) << open.substr(0, 3000);
  const std::string page = ObjectOf(open, "CStockAnalisysPageView");
  ASSERT_FALSE(page.empty()) << open.substr(0, 3000);
  EXPECT_EQ(StringField(page, "mode"), "0");
  const std::string analysis = ObjectOf(open, "CDrawStockAnalysis");
  EXPECT_EQ(IntField(analysis, "count"), 241);
  // 量比 of a normal day: about 1.00 (in hundredths).
  const long long ratio = IntField(analysis, "last_volume_ratio");
  EXPECT_GT(ratio, 80) << analysis.substr(0, 800);
  EXPECT_LT(ratio, 125) << analysis.substr(0, 800);

  const std::string mode1 = ObjectOf(run.files.at("mode1.json"), "CStockAnalisysPageView");
  EXPECT_EQ(StringField(mode1, "mode"), "1");
  EXPECT_TRUE(Has(mode1, "\"need_buy_sell\":false")) << "cleared once the forces are in";
  EXPECT_EQ(StringField(ObjectOf(run.files.at("mode1.json"), "CDrawStockAnalysis"), "indicator"),
            "CDrawBuySellChart");
  EXPECT_NE(IntField(ObjectOf(run.files.at("mode1.json"), "CDrawStockAnalysis"), "last_buy"), 0);
  EXPECT_EQ(StringField(ObjectOf(run.files.at("cycled.json"), "CStockAnalisysPageView"), "mode"),
            "1");

  // One 0x0402 in the whole run, for 600000.
  const std::vector<std::string> forces = Logged(station, "0x0402");
  ASSERT_EQ(forces.size(), 1u);
  EXPECT_EQ(forces[0].substr(0, 4), "0204");
  EXPECT_EQ(forces[0].substr(12), "11363030303030");

  EXPECT_TRUE(Has(run.files.at("f1.json"), "\"active\":{\"class\":\"CStockDealTablePageView\""));
  EXPECT_TRUE(Has(run.files.at("f2.json"), "\"active\":{\"class\":\"CFenPriceTablePageView\""));
  EXPECT_TRUE(Has(run.files.at("f10.json"), "\"ShowPage 80 96 11:600000"));
  EXPECT_TRUE(Has(run.files.at("f3.json"), "\"active\":{\"class\":\"CLeadPageView\""));

  const std::string& typed = run.files.at("typed.json");
  EXPECT_TRUE(Has(typed, "\"ShowPage 96 49 11:600002: replaced\"")) << typed.substr(0, 3000);
  EXPECT_TRUE(Has(typed,
                  "\"active\":{\"class\":\"CStockAnalisysPageView\",\"kind\":96,"
                  "\"param\":49,\"code\":\"600002\""))
      << typed.substr(0, 3000);

  // F5: the daily K-line page with MACD (99, 0x10005), asking for its opening bars.
  const std::string& kline = run.files.at("kline.json");
  EXPECT_TRUE(
      std::regex_search(kline, std::regex("\"ShowPage 99 65541 11:600000: (shown|replaced)\"")))
      << kline.substr(0, 3000);
  EXPECT_TRUE(Has(kline, "\"active\":{\"class\":\"CTechAnalisysPageView\""));
  const std::vector<std::string> bars = Logged(station, "0x0920");
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars.back().size(), 26u);
  EXPECT_EQ(bars.back().substr(0, 4), "2009");
  EXPECT_EQ(bars.back().substr(12), "11363030303030");
}

TEST(AnalysisEndToEnd, PageDownStepsThroughTheListBelow) {
  Station station(std::vector<std::string>(std::begin(kStationArgs), std::end(kStationArgs)));
  ASSERT_GT(station.port(), 0);
  // The user's list: 600000, 600002, 000001; the code table has 600001 between the first two.
  const std::string list =
      "--set 自选股/ItemNum=3 --set '自选股/AllItem=甲;乙;丙;' --set '自选股/甲=\"60000017\"' "
      "--set '自选股/乙=\"60000217\"' --set '自选股/丙=\"00000133\"'";
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      // Over an index page, so that the list page stays below the analysis page.
      "show 16 0\nwait-reply 0x0600 20000\n"
      "key F6\nwait-reply 0x0300 20000\nkey Enter\nwait-reply 0x0401 20000\nwait 1\n"
      "dump first.json\n"
      "key PageDown\nwait-reply 0x0401 20000\nwait 1\ndump second.json\n"
      "key PageDown\nwait-reply 0x0401 20000\nwait 1\ndump third.json\n"
      "key PageDown\nwait-reply 0x0401 20000\nwait 1\ndump wrapped.json\n"
      "key PageUp\nwait-reply 0x0401 20000\nwait 1\ndump back.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "analysis-step", WithArgs(list));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::pair<const char*, const char*> steps[] = {{"first.json", "600000"},
                                                       {"second.json", "600002"},
                                                       {"third.json", "000001"},
                                                       {"wrapped.json", "600000"},
                                                       {"back.json", "000001"}};
  for (const auto& [file, code] : steps) {
    const std::string& dump = run.files.at(file);
    const std::string page = ObjectOf(dump, "CStockAnalisysPageView");
    ASSERT_FALSE(page.empty()) << file << dump.substr(0, 3000);
    EXPECT_EQ(StringField(page, "code"), code) << file;
    EXPECT_EQ(StringField(ObjectOf(dump, "CDrawStockAnalysis"), "code"), code) << file;
    EXPECT_EQ(IntField(ObjectOf(dump, "CDrawStockAnalysis"), "count"), 241) << file;
  }
  // The list page stays below the analysis page.
  EXPECT_TRUE(Has(run.files.at("back.json"), "\"class\":\"CReportPageView\""));
}

}  // namespace

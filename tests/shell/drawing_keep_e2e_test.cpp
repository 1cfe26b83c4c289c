// End to end: line drawings are kept. On the K-line page a trend line drawn with the tool stays
// on its dates and values when Left at bar 0 merges older history in front, and a restart with
// the same settings file shows it again; on the index page of six charts, the four-security
// page and the two composites' page a press and drag draw on the chart pressed, and the
// drawings are stored per security.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;

// The first drawing of a dump at or after `from`, as the chart lists it.
struct Line {
  bool found = false;
  double index1 = 0, index2 = 0;
  long value1 = 0, value2 = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string key1, offset1, key2, offset2;
  bool selected = false;
};

Line FirstLine(const std::string& dump, size_t from = 0) {
  static const std::regex kLine(
      "\"drawings\":\\[\\{\"kind\":1,\"anchors\":\\[\\[([-0-9.]+),(-?[0-9]+)\\],\\[([-0-9.]+),"
      "(-?[0-9]+)\\]\\],\"pixels\":\\[\\[(-?[0-9]+),(-?[0-9]+)\\],\\[(-?[0-9]+),(-?[0-9]+)\\]\\]"
      ",[^\\}]*\"keys\":\\[\\[(-?[0-9]+),([-0-9.]+)\\],\\[(-?[0-9]+),([-0-9.]+)\\]\\],"
      "\"selected\":(true|false)\\}");
  Line l;
  if (from == std::string::npos || from > dump.size()) return l;
  std::smatch m;
  const std::string rest = dump.substr(from);
  if (!std::regex_search(rest, m, kLine)) return l;
  l.found = true;
  l.index1 = std::stod(m[1]);
  l.value1 = std::stol(m[2]);
  l.index2 = std::stod(m[3]);
  l.value2 = std::stol(m[4]);
  l.x1 = std::stoi(m[5]);
  l.y1 = std::stoi(m[6]);
  l.x2 = std::stoi(m[7]);
  l.y2 = std::stoi(m[8]);
  l.key1 = m[9];
  l.offset1 = m[10];
  l.key2 = m[11];
  l.offset2 = m[12];
  l.selected = m[13] == "true";
  return l;
}

int Records(const std::string& dump) {
  const size_t chart = dump.find("\"KLineChart\"");
  if (chart == std::string::npos) return -1;
  const size_t at = dump.find("\"records\":", chart);
  return at == std::string::npos ? -1 : std::stoi(dump.substr(at + 10));
}

TEST(DrawingKeepEndToEnd, AKLineTrendLineStaysOnItsDatesAndComesBackAfterARestart) {
  Station station(
      {"--quiet", "--clock", "15:10", "--freeze", "--date", "20240315", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  // The line from (200, 100) to (450, 150) on the price pane; a click below it puts the cursor
  // on a bar (and takes the selection off the line), Ctrl+Home on bar 0, Left asks for older
  // bars.
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "show 99 65541 11:600000\nwait-reply 0x0920 20000\nwait 1\n"
      "command 32915\ndrag 200 100 450 150\ndump drawn.json\n"
      "click 300 240\nkey Ctrl+Home\nkey Left\nwait-reply 0x0912 20000\nwait 1\n"
      "dump older.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "drawkeep-kline");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& drawn = run.files.at("drawn.json");
  const std::string& older = run.files.at("older.json");
  const Line before = FirstLine(drawn);
  ASSERT_TRUE(before.found) << drawn;
  EXPECT_TRUE(before.selected);
  EXPECT_NEAR(before.x1, 200, 2);
  EXPECT_NEAR(before.y1, 100, 2);
  EXPECT_NEAR(before.x2, 450, 2);
  EXPECT_NEAR(before.y2, 150, 2);
  // Daily bars are keyed yyyymmdd0000.
  EXPECT_TRUE(std::regex_match(before.key1, std::regex("20[0-9]{6}0000"))) << before.key1;

  // Older history merged in front: every bar's index grew by the bars that came; the line's
  // dates and values are the same, its indices moved with its bars.
  const int records = Records(drawn);
  const int merged = Records(older);
  ASSERT_GT(records, 0);
  ASSERT_GT(merged, records) << older;
  const Line after = FirstLine(older);
  ASSERT_TRUE(after.found) << older;
  EXPECT_FALSE(after.selected);
  EXPECT_EQ(after.key1, before.key1);
  EXPECT_EQ(after.offset1, before.offset1);
  EXPECT_EQ(after.key2, before.key2);
  EXPECT_EQ(after.offset2, before.offset2);
  EXPECT_EQ(after.value1, before.value1);
  EXPECT_EQ(after.value2, before.value2);
  EXPECT_NEAR(after.index1 - before.index1, merged - records, 0.01);
  EXPECT_NEAR(after.index2 - before.index2, merged - records, 0.01);
  EXPECT_TRUE(Has(run.settings, "11600000.K5.KLINE")) << run.settings;

  // A restart with the settings file the first run left: the line is back on the same dates,
  // drawn where it was.
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() /
      ("yilan-drawkeep-settings-" + std::to_string(::getpid()) + ".conf");
  {
    std::ofstream out(settings);
    out << run.settings;
  }
  ClientOptions options;
  options.files = {{"cfg/settings.conf", settings.string()}};
  const ClientRun again = RunClient(station.port(),
                                    "wait-reply 0x0CC0 20000\n"
                                    "show 99 65541 11:600000\nwait-reply 0x0920 20000\nwait 1\n"
                                    "dump dump.json\nquit\n",
                                    "drawkeep-restart", options);
  std::filesystem::remove(settings);
  ASSERT_EQ(again.status, 0) << again.err;
  ASSERT_EQ(Records(again.dump), records);
  const Line back = FirstLine(again.dump);
  ASSERT_TRUE(back.found) << again.dump;
  EXPECT_EQ(back.key1, before.key1);
  EXPECT_EQ(back.key2, before.key2);
  EXPECT_EQ(back.value1, before.value1);
  EXPECT_EQ(back.value2, before.value2);
  EXPECT_NEAR(back.index1, before.index1, 0.01);
  EXPECT_NEAR(back.x1, before.x1, 1);
  EXPECT_NEAR(back.y1, before.y1, 1);
  EXPECT_NEAR(back.x2, before.x2, 1);
  EXPECT_NEAR(back.y2, before.y2, 1);
}

TEST(DrawingKeepEndToEnd, TheMultiChartPagesDrawOnTheChartPressed) {
  Station station({"--quiet", "--clock", "15:10", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      // 上证分类指数走势 (24): six charts; the line on the first, whose plot is left of x = 267.
      "command 32776\n"
      "wait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\n"
      "wait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\n"
      "command 32915\ndrag 100 100 200 150\ndump six.json\n"
      // 多股同列 (256): four securities; a line on the first chart, then Delete.
      "command 32857\n"
      "wait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\n"
      "wait-reply 0x0D00 20000\n"
      "command 32915\ndrag 100 80 300 120\ndump four.json\nkey Delete\ndump deleted.json\n"
      // 上证深证走势 (34): the line on the Shanghai composite above.
      "command 32895\nwait-reply 0x0D00 20000\nwait-reply 0x0D00 20000\n"
      "command 32915\ndrag 150 80 400 120\ndump main.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "drawkeep-multi");
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string& six = run.files.at("six.json");
  const size_t first_chart = six.find("\"class\":\"CDrawIndexCurve\"");
  const size_t second_chart = six.find("\"class\":\"CDrawIndexCurve\"", first_chart + 1);
  ASSERT_NE(second_chart, std::string::npos) << six;
  const Line on_six = FirstLine(six, first_chart);
  ASSERT_TRUE(on_six.found) << six;
  EXPECT_LT(six.find("\"drawings\"", first_chart), second_chart) << "on the chart pressed";
  EXPECT_EQ(six.find("\"drawings\"", second_chart), std::string::npos) << "on no other";
  EXPECT_TRUE(on_six.selected);
  EXPECT_NEAR(on_six.x1, 100, 2);
  EXPECT_NEAR(on_six.y1, 100, 2);
  EXPECT_NEAR(on_six.x2, 200, 2);
  EXPECT_NEAR(on_six.y2, 150, 2);
  // Anchored by minute: the key is the whole minute of the index.
  EXPECT_EQ(std::stoi(on_six.key1), static_cast<int>(on_six.index1));
  EXPECT_EQ(std::stoi(on_six.key2), static_cast<int>(on_six.index2));

  const std::string& four = run.files.at("four.json");
  const Line on_four = FirstLine(four, four.find("\"class\":\"CDrawStockCurve\""));
  ASSERT_TRUE(on_four.found) << four;
  EXPECT_NEAR(on_four.x1, 100, 2);
  EXPECT_NEAR(on_four.y1, 80, 2);
  EXPECT_NEAR(on_four.x2, 300, 2);
  EXPECT_NEAR(on_four.y2, 120, 2);
  EXPECT_FALSE(Has(run.files.at("deleted.json"), "\"drawings\""));

  const std::string& main = run.files.at("main.json");
  const Line on_main = FirstLine(main, main.find("\"class\":\"CDrawIndexCurve\""));
  ASSERT_TRUE(on_main.found) << main;
  EXPECT_NEAR(on_main.x1, 150, 2);
  EXPECT_NEAR(on_main.y2, 120, 2);

  // The index charts' lines are stored under their indices; the deleted one is gone from the
  // store.
  const auto count = [&run](const std::regex& r) {
    return std::distance(std::sregex_iterator(run.settings.begin(), run.settings.end(), r),
                         std::sregex_iterator());
  };
  EXPECT_EQ(count(std::regex("[0-9A-F]{2}[0-9A-Za-z_]{6}\\.T = \"v1\\|1,")), 2) << run.settings;
  EXPECT_EQ(count(std::regex("\\b10[0-9]{6}\\.T = ")), 2)
      << "a Shanghai index and the Shanghai composite: " << run.settings;
}

}  // namespace

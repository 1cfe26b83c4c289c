// End to end: the script's mouse and modified keys reach a real page through the window system's
// input, and the dump shows their effect: a click picks a report row, a drag starts where it
// presses, a double click opens the row's security, and Ctrl+F11 (but not F11) steps the frame's
// full-count counter.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;

struct Spot {
  int x = 0;
  int y = 0;
};

// The click spot of each shown row of the active report table: inside its first text.
std::vector<Spot> RowSpots(const std::string& dump) {
  std::vector<Spot> spots;
  const size_t at = dump.find("\"row_text_rects\":[");
  if (at == std::string::npos) return spots;
  const std::string tail = dump.substr(at, dump.find("]]", at) + 2 - at);
  static const std::regex kRect("\\[(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\\]");
  for (auto m = std::sregex_iterator(tail.begin(), tail.end(), kRect); m != std::sregex_iterator();
       ++m) {
    const int left = std::stoi((*m)[1]);
    const int top = std::stoi((*m)[2]);
    const int bottom = std::stoi((*m)[4]);
    spots.push_back({left + 2, (top + bottom) / 2});
  }
  return spots;
}

std::string Cursor(const std::string& dump) {
  std::smatch m;
  if (std::regex_search(dump, m, std::regex("\"cursor\":\\[(-?[0-9]+),(-?[0-9]+)\\]")))
    return std::string(m[1]) + "," + std::string(m[2]);
  return "none";
}

int FullCount(const std::string& dump) {
  std::smatch m;
  if (std::regex_search(dump, m, std::regex("\"full_count\":(-?[0-9]+)"))) return std::stoi(m[1]);
  return -1;
}

std::string At(const Spot& s) {
  return std::to_string(s.x) + " " + std::to_string(s.y);
}

const char kOpenReport[] =
    "wait-reply 0x0CC0 20000\n"
    "type 1\nkey Enter\nwait-reply 0x0300 20000\n";

TEST(AutomationEndToEnd, MouseAndModifiedKeysActOnTheReportPage) {
  Station station({"--quiet", "--clock", "10:00", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  // Where the rows are drawn, from a first run.
  const ClientRun layout =
      RunClient(station.port(), std::string(kOpenReport) + "dump rows.json\nquit\n", "layout");
  ASSERT_EQ(layout.status, 0) << layout.err;
  const std::vector<Spot> rows = RowSpots(layout.files.at("rows.json"));
  ASSERT_GE(rows.size(), 8u) << layout.files.at("rows.json");
  EXPECT_EQ(Cursor(layout.files.at("rows.json")), "0,0");

  const std::string script = std::string(kOpenReport) + "click " + At(rows[3]) +
                             "\ndump click.json\n" + "drag " + At(rows[6]) + " " + At(rows[2]) +
                             "\ndump drag.json\n" +
                             // F11 opens 财经信息; Escape comes back to the report.
                             "key F11\ndump f11.json\nkey Escape\nwait-reply 0x0300 20000\n"
                             // Ctrl+F11 reaches the F11 item too (as the shell has it).
                             "key Ctrl+F11\ndump ctrl.json\nkey Escape\nwait-reply 0x0300 20000\n"
                             "dblclick " +
                             At(rows[5]) +
                             "\ndump open.json\n"
                             // Back on the report, Enter opens the same row.
                             "key Escape\nwait-reply 0x0300 20000\ndump back.json\n"
                             "key Enter\ndump enter.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "mouse");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Cursor(run.files.at("click.json")), "0,3");
  // The press picks the row it lands on; the table's rows do not follow the pointer.
  EXPECT_EQ(Cursor(run.files.at("drag.json")), "0,6");
  EXPECT_EQ(FullCount(run.files.at("f11.json")), 0);
  EXPECT_EQ(FullCount(run.files.at("ctrl.json")), 1);
  // The double click picked row 5 and opened its security, as Enter on that row does.
  const auto opened = [](const std::string& dump) {
    std::vector<std::string> shown;
    static const std::regex kShow("\"(ShowPage 96 [^\"]*)\"");
    for (auto m = std::sregex_iterator(dump.begin(), dump.end(), kShow);
         m != std::sregex_iterator(); ++m) {
      shown.push_back((*m)[1]);
    }
    return shown;
  };
  EXPECT_EQ(Cursor(run.files.at("back.json")), "0,5");
  const std::vector<std::string> by_mouse = opened(run.files.at("open.json"));
  const std::vector<std::string> by_key = opened(run.files.at("enter.json"));
  ASSERT_EQ(by_mouse.size(), 1u) << run.files.at("open.json");
  ASSERT_EQ(by_key.size(), 2u) << run.files.at("enter.json");
  EXPECT_EQ(by_key[1], by_mouse[0]);
  EXPECT_FALSE(Has(by_mouse[0], "600000")) << by_mouse[0];
}

// Ctrl+F11 and then five steps back put the counter past five: the report's next request asks
// for the whole list, and the station's answer still fills the screen.
TEST(AutomationEndToEnd, FullListRequestsAfterCtrlF11AndFiveStepsBackAreAnswered) {
  Station station({"--quiet", "--clock", "10:00", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  std::string script = std::string(kOpenReport) + "key Ctrl+F11\nwait-reply 0x0300 20000\n";
  for (int i = 0; i < 5; ++i) script += "key Escape\ntype 1\nkey Enter\nwait-reply 0x0300 20000\n";
  script += "dump dump.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "fullcount");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FullCount(run.dump), 6);
  EXPECT_TRUE(Has(run.dump, "\"active\":{\"class\":\"CReportPageView\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"filled_rows\":20")) << run.dump;
  EXPECT_EQ(RowSpots(run.dump).size(), 20u);
}

}  // namespace

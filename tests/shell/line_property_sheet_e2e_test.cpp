// End to end: on the Shanghai index trend a trend line is drawn, a double click on it opens the
// sheet "属性", the script sets width, style and "右" through the dialog commands and presses OK;
// the dump lists the drawing's new pen and open end, the settings hold the trend line's
// defaults, and the next trend line starts with them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;

// The trend line drawn `n`-th (1-based) in a dump, as "pen,right_open".
std::string PenOfDrawing(const std::string& dump, int n) {
  const std::regex drawing(
      "\\{\"kind\":1,\"anchors\":\\[[^\\]]*\\],[^\\]]*\\]\\],\"pixels\":\\[\\[[0-9]+,[0-9]+\\],"
      "\\[[0-9]+,[0-9]+\\]\\],\"pen\":\\[([0-9]+,[0-9]+,[0-9]+)\\],\"left_open\":(true|false),"
      "\"right_open\":(true|false)");
  int i = 0;
  for (auto it = std::sregex_iterator(dump.begin(), dump.end(), drawing);
       it != std::sregex_iterator(); ++it) {
    if (++i == n) return (*it)[1].str() + "," + (*it)[2].str() + "," + (*it)[3].str();
  }
  return "none";
}

TEST(LinePropertySheetEndToEnd, TheSheetChangesThePenStoresItAndTheNextLineTakesIt) {
  Station station({"--quiet", "--clock", "15:10", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  // Width entry 3 (4 pixels), style entry 2 (dash, style 1), "右" checked; the dialog lines
  // wait for the sheet the double click opens.
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "command 32779\nwait-reply 0x0600 20000\n"
      "command 32915\ndrag 200 150 500 100\ndump before.json\n"
      "dialog-set 1151 3\ndialog-set 1136 2\ndialog-set 1127 1\n"
      "dblclick 350 125\ndump open.json\n"
      "dialog-press 1\ndump dump.json\n"
      "command 32915\ndrag 220 250 400 200\ndump dump2.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "line-sheet");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PenOfDrawing(run.files.at("before.json"), 1), "0,1,255,false,false");
  // The open sheet in the dump: its page with the chosen entries.
  const std::string& open = run.files.at("open.json");
  EXPECT_TRUE(Has(open,
                  "{\"caption\":\"属性\",\"controls\":[{\"id\":12320,\"text\":\"\","
                  "\"page\":1},{\"id\":1,\"text\":\"确定\"},{\"id\":2,\"text\":\"取消\"}],"
                  "\"pages\":[{\"caption\":\"线条风格\",\"controls\":["))
      << open;
  EXPECT_TRUE(Has(open, "{\"id\":1151,\"text\":\"4\",\"selected\":3}")) << open;
  EXPECT_TRUE(Has(open, "{\"id\":1135,\"text\":\"红色\",\"selected\":5}")) << open;
  EXPECT_TRUE(Has(open, "{\"id\":1136,\"text\":\"虚线\",\"selected\":2}")) << open;
  EXPECT_TRUE(Has(open, "{\"id\":1127,\"text\":\"右\",\"checked\":true}")) << open;
  EXPECT_FALSE(Has(open, "直线状态")) << "a trend line has no levels";
  // OK: the drawing's pen and open end, and the sheet gone.
  EXPECT_EQ(PenOfDrawing(run.dump, 1), "1,4,255,false,true") << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"dialogs\":[]")) << run.dump;
  // The kind's defaults in the settings, and the next trend line starts with them.
  for (const char* line : {"PenStyle = 1", "PenWidth = 4", "PenColor = 255", "RightOpen = \"1\"",
                           "LeftOpen = \"0\""}) {
    EXPECT_TRUE(
        std::regex_search(run.settings, std::regex("\\[trendline\\][^\\[]*" + std::string(line))))
        << line << "\n"
        << run.settings;
  }
  EXPECT_EQ(PenOfDrawing(run.dump2, 2), "1,4,255,false,true") << run.dump2;
}

}  // namespace

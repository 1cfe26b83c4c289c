// End to end: on the Shanghai index trend, the line tool (command 32915) and a press on the
// price pane place a trend line that the dump lists with its kind, anchors and pen; Delete
// removes it.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;

TEST(LineDrawingEndToEnd, TheLineToolAndADragDrawATrendLineThatDeleteRemoves) {
  Station station({"--quiet", "--clock", "15:10", "--freeze", "--shares", "61"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "command 32779\nwait-reply 0x0600 20000\ndump before.json\n"
      "command 32915\ndrag 200 150 500 100\ndump dump.json\n"
      "key Delete\ndump dump2.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "drawing");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Has(run.files.at("before.json"), "\"drawings\"")) << "none before the tool";
  // One trend line anchored at the press, selected, in the stored default pen (solid, width 1,
  // red); the tool went back to selecting.
  std::smatch m;
  const std::regex drawing(
      "\"drawings\":\\[\\{\"kind\":1,\"anchors\":\\[\\[[-0-9.]+,-?[0-9]+\\],\\[[-0-9.]+,-?[0-9]+\\]"
      "\\],\"pixels\":\\[\\[([0-9]+),([0-9]+)\\],\\[([0-9]+),([0-9]+)\\]\\],\"pen\":\\[0,1,255\\],"
      "\"left_open\":false,\"right_open\":false,\"levels\":\\[\\],\"key_step\":4,"
      "\"keys\":\\[\\[-?[0-9]+,[-0-9.]+\\],\\[-?[0-9]+,[-0-9.]+\\]\\],\"selected\":true\\}\\]");
  ASSERT_TRUE(std::regex_search(run.dump, m, drawing)) << run.dump;
  EXPECT_NEAR(std::stoi(m[1]), 200, 2);
  EXPECT_NEAR(std::stoi(m[2]), 150, 2);
  // The drag after the press carried the second anchor to the release point.
  EXPECT_NEAR(std::stoi(m[3]), 500, 2);
  EXPECT_NEAR(std::stoi(m[4]), 100, 2);
  EXPECT_TRUE(Has(run.dump, "\"tool_mode\":0")) << run.dump;
  EXPECT_FALSE(Has(run.dump2, "\"drawings\"")) << run.dump2;
}

}  // namespace

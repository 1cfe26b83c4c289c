// End to end: the operator notice typed into its dialog reaches the station, which logs its
// text and answers nothing; the request log shows the bytes as they travelled.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;

// The station writes its log line as it reads the request; a loaded machine may be slow to
// show it, so look again until a generous bound.
bool LogShows(const Station& station, const std::regex& line) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::regex_search(station.Log(), line)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(NoticeEndToEnd, TheDialogsTextReachesTheStationsLog) {
  Station station({"--quiet", "--clock", "10:00"});
  ASSERT_GT(station.port(), 0);
  // The quote request after the notice travels on the same stream: once it is answered, the
  // station has read the notice before it.
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "command 32908\n"
      "dialog-set 1171 明日 9:30 开盘\n"
      "dialog-press 1\n"
      "type 1\nkey Enter\nwait-reply 0x0300 20000\n"
      "dump dump.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "notice", WithArgs("--edition MORVEN"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.dump, "您是总第")) << "the edition shows the visitor counts\n" << run.dump;

  EXPECT_TRUE(
      LogShows(station, std::regex("operator notice from connection [0-9]+: 明日 9:30 开盘\n")))
      << station.Log();
  // 0x0C00, sequence 0, a zero byte, L = 14, the GBK text and its NUL.
  const std::string bytes = "\"hex\":\"000c00000e00c3f7c8d520393a333020bfaac5cc00\"";
  int notices = 0;
  for (const std::string& line : station.Requests()) {
    if (!Has(line, "\"type\":\"0x0C00\"")) continue;
    ++notices;
    EXPECT_TRUE(Has(line, "\"sequence\":0,\"length\":21,")) << line;
    EXPECT_TRUE(Has(line, bytes)) << line;
  }
  EXPECT_EQ(notices, 1);
}

// Without the visitor edition the command opens no dialog and nothing is sent.
TEST(NoticeEndToEnd, WithoutTheEditionNothingIsSent) {
  Station station({"--quiet", "--clock", "10:00"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 20000\n"
      "command 32908\n"
      "type 1\nkey Enter\nwait-reply 0x0300 20000\n"
      "dump dump.json\nquit\n";
  const ClientRun run = RunClient(station.port(), script, "no-notice");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Has(run.dump, "您是总第")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"dialogs\":[]")) << run.dump;
  const std::vector<std::string> requests = station.Requests();
  ASSERT_FALSE(requests.empty());
  for (const std::string& line : requests) EXPECT_FALSE(Has(line, "\"type\":\"0x0C00\"")) << line;
  EXPECT_FALSE(Has(station.Log(), "operator notice")) << station.Log();
}

}  // namespace

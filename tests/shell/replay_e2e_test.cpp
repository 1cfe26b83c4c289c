// End to end: a session recorded against yilan-station is shown again without any server, and
// the pages come out the same at the same points of the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

using namespace yilan::shell::testing;

const std::string kUserList =
    "--set 自选股/ItemNum=3 --set '自选股/AllItem=甲;乙;丙;' --set '自选股/甲=\"60000017\"' "
    "--set '自选股/乙=\"99999917\"' --set 自选股/丙=00000133";

// A report, paging, the user's list and its pushed updates.
// Without the pushes, for a replay as fast as possible: pushes answer no request, so they run
// ahead of a script that waits for them.
std::string Script(bool pushes = true) {
  std::string script =
      "wait-reply 0x0CC0 20000\n"
      "type 1\nkey Enter\nwait-reply 0x0300 20000\ndump a.json\n"
      "key PageDown\nwait-reply 0x0300 20000\ndump b.json\n"
      "key F6\nwait-reply 0x0300 20000\ndump c.json\n";
  if (!pushes) return script + "quit\n";
  for (int i = 0; i < 3; ++i)
    script += "wait-next-reply 0x0500 20000\ndump push" + std::to_string(i) + ".json\n";
  script += "quit\n";
  return script;
}

TEST(ReplayEndToEnd, AReplayedSessionShowsTheRecordedPagesAtTheSameScriptPoints) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("yilan-replay-" + std::to_string(getpid()) + ".rec");
  ClientRun recorded;
  {
    Station station({"--quiet", "--clock", "10:00", "--speed", "20", "--shares", "61"});
    ASSERT_GT(station.port(), 0);
    recorded = RunClient(station.port(), Script(), "record",
                         WithArgs(kUserList + " --record " + file.string()));
    ASSERT_EQ(recorded.status, 0) << recorded.err;
  }
  ASSERT_GT(std::filesystem::file_size(file), 8u);
  // No station any more: port 1 on loopback refuses, so anything shown comes from the file.
  for (const char* speed : {"1", "0"}) {
    SCOPED_TRACE(speed);
    const bool paced = std::string(speed) != "0";
    const ClientRun replayed =
        RunClient(1, Script(paced), std::string("replay") + speed,
                  WithArgs(kUserList + " --replay " + file.string() + " --replay-speed " + speed));
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    for (const char* dump :
         {"a.json", "b.json", "c.json", "push0.json", "push1.json", "push2.json"}) {
      if (!paced && std::string(dump).starts_with("push")) continue;
      ASSERT_TRUE(recorded.files.contains(dump)) << dump;
      ASSERT_TRUE(replayed.files.contains(dump)) << dump;
      // As fast as possible, pushes may arrive before the script's input instead of after it;
      // the pages are still those the recording showed.
      if (!paced) {
        EXPECT_TRUE(Has(replayed.files.at(dump), "\"active\":{\"class\":\"CReportPageView\""))
            << dump;
        continue;
      }
      EXPECT_EQ(replayed.files.at(dump), recorded.files.at(dump)) << dump;
    }
  }
  // 深Ａ报价 was never asked for while recording: its request goes unanswered, and the status
  // line says so.
  const ClientRun other =
      RunClient(1, "wait-reply 0x0CC0 20000\ntype 3\nkey Enter\ndump dump.json\nquit\n",
                "unanswered", WithArgs(kUserList + " --replay " + file.string()));
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_TRUE(Has(other.dump, "回放: 请求 0x0300 在记录中没有回答")) << other.dump;
  std::filesystem::remove(file);
}

// A cut-off or foreign file is refused at start with the offset of the fault.
TEST(ReplayEndToEnd, ABrokenRecordingIsRefusedWithItsOffset) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("yilan-broken-" + std::to_string(getpid()) + ".rec");
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string("YLRC\x01\x00\x00\x00\x01\x00\x00", 11);
  }
  const ClientRun run = RunClient(1, "quit\n", "broken", WithArgs("--replay " + file.string()));
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.err, "offset 8: record cut short")) << run.err;
  std::filesystem::remove(file);
}

}  // namespace

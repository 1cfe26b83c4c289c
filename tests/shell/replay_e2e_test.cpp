// End to end: a session recorded against yilan-station is shown again without any server, and
// the pages come out the same at the same points of the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "shell/info_bar_state.h"

namespace {

using namespace yilan::shell::testing;

const std::string kUserList =
    "--set 自选股/ItemNum=3 --set '自选股/AllItem=甲;乙;丙;' --set '自选股/甲=\"60000017\"' "
    "--set '自选股/乙=\"99999917\"' --set 自选股/丙=00000133";

// A report, paging, the user's list and its pushed updates. `before_dump` goes before every
// dump: a client that takes longer to get there than the recorded one did.
std::string Script(const std::string& before_dump = "") {
  const auto dump = [&](const std::string& name) { return before_dump + "dump " + name + "\n"; };
  std::string script = "wait-reply 0x0CC0 20000\n";
  script += "type 1\nkey Enter\nwait-reply 0x0300 20000\n" + dump("a.json");
  script += "key PageDown\nwait-reply 0x0300 20000\n" + dump("b.json");
  script += "key F6\nwait-reply 0x0300 20000\n" + dump("c.json");
  for (int i = 0; i < 3; ++i)
    script += "wait-next-reply 0x0500 20000\n" + dump("push" + std::to_string(i) + ".json");
  return script + "quit\n";
}

// The status bar's clock shows the machine's time from the frame's first one-second tick on, so a
// run that takes longer than a second shows it whatever the session; it is no part of the
// recording.
std::string WithoutLocalTime(const std::string& dump) {
  static const std::regex clock("(\\{\"id\":" + std::to_string(yilan::shell::kLocalTimePane) +
                                ",\"style\":[0-9]+,\"text\":\")[^\"]*\"");
  return std::regex_replace(dump, clock, "$1\"");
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
  // The recording marks the script's dumps, and the replay keeps in step with the script there:
  // as fast as possible, and with a client slower than the recorded one, pushed updates still
  // come on the same side of each dump as they did.
  struct Replay {
    const char* speed;
    const char* before_dump;
  };
  for (const Replay& r : {Replay{"1", ""}, Replay{"0", ""}, Replay{"1", "wait 800\n"}}) {
    const std::string name = std::string("replay") + r.speed + (*r.before_dump ? "-slow" : "");
    SCOPED_TRACE(name);
    const ClientRun replayed = RunClient(
        1, Script(r.before_dump), name,
        WithArgs(kUserList + " --replay " + file.string() + " --replay-speed " + r.speed));
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    for (const char* dump :
         {"a.json", "b.json", "c.json", "push0.json", "push1.json", "push2.json"}) {
      ASSERT_TRUE(recorded.files.contains(dump)) << dump;
      ASSERT_TRUE(replayed.files.contains(dump)) << dump;
      EXPECT_EQ(WithoutLocalTime(replayed.files.at(dump)),
                WithoutLocalTime(recorded.files.at(dump)))
          << dump;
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

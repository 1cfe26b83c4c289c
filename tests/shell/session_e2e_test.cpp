// End to end: yilan-station on a free loopback port and the headless client with a script.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Station {
 public:
  explicit Station(std::vector<std::string> extra) {
    out_ = fs::temp_directory_path() / ("yilan-e2e-station-" + std::to_string(getpid()) + ".out");
    std::vector<std::string> args = {std::string(YILAN_BIN_DIR) + "/yilan-station", "--listen",
                                     "127.0.0.1:0"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
      std::freopen(out_.c_str(), "w", stdout);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    for (int i = 0; i < 100 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(out_);
      std::stringstream text;
      text << in.rdbuf();
      std::smatch m;
      const std::string s = text.str();
      if (std::regex_search(s, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) {
        port_ = std::stoi(m[1]);
      }
    }
  }
  ~Station() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove(out_);
  }
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  fs::path out_;
};

struct ClientRun {
  int status = -1;
  std::string dump;
};

ClientRun RunClient(int port, const std::string& script, const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("yilan-e2e-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream s(dir / "script.txt");
    s << script;
  }
  const std::string cmd =
      "cd " + dir.string() + " && QT_QPA_PLATFORM=offscreen " + std::string(YILAN_BIN_DIR) +
      "/yilan --headless --config cfg" +
      " --set StartInfo/IP=127.0.0.1 --set StartInfo/PORT=" + std::to_string(port) +
      " --script script.txt start 2>/dev/null";
  ClientRun run;
  const int raw = std::system(cmd.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(dir / "dump.json");
  std::stringstream text;
  text << in.rdbuf();
  run.dump = text.str();
  fs::remove_all(dir);
  return run;
}

bool Has(const std::string& dump, const std::string& needle) {
  return dump.find(needle) != std::string::npos;
}

TEST(ShellEndToEnd, GuestLoginLoadsCodeTableStationAndIndexPanes) {
  Station station({"--quiet", "--station-name", "测试主站", "--notice"});
  ASSERT_GT(station.port(), 0);
  const ClientRun run = RunClient(station.port(),
                                  "wait-reply 0x0102 10000\nwait-reply 0x0CC0 10000\nwait 200\n"
                                  "dump dump.json\nquit\n",
                                  "login");
  ASSERT_EQ(run.status, 0) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"document_title\":\"测试主站\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"LoggedIn\"")) << run.dump;
  EXPECT_FALSE(Has(run.dump, "\"FirstInit\"")) << run.dump;
  EXPECT_FALSE(Has(run.dump, "\"code_table_records\":0,")) << run.dump;
  EXPECT_TRUE(std::regex_search(run.dump, std::regex("\"text\":\"[-+=]上证;[0-9]+\\.[0-9]{2};")))
      << run.dump;
  EXPECT_TRUE(std::regex_search(run.dump, std::regex("\"text\":\"[-+=]深证;[0-9]+\\.[0-9]{2};")))
      << run.dump;
  EXPECT_TRUE(Has(run.dump, "{\"caption\":\"主站信息\",\"text\":\"今日有紧急公告！")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"message_boxes\":[]")) << run.dump;
}

TEST(ShellEndToEnd, RefusedLoginShowsNoMessageBox) {
  Station station({"--quiet", "--refuse", "用户被拒绝"});
  ASSERT_GT(station.port(), 0);
  const ClientRun run = RunClient(station.port(), "wait 1500\ndump dump.json\nquit\n", "refused");
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.dump, "\"connected\":false")) << run.dump;
  EXPECT_FALSE(Has(run.dump, "\"LoggedIn\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"message_boxes\":[]")) << run.dump;
}

// Not passing yet: the second code table does not arrive in time; under investigation.
TEST(ShellEndToEnd, SilentReconnectionAfterTheStationDropsTheLine) {
  // The first connection breaks off in the middle of its third message (the station
  // information, after the login reply and the code table). The client already holds today's
  // code table, so the silent reconnection asks only for the station information, which then
  // arrives whole.
  Station station({"--quiet", "--fault", "cut-once:3", "--clock", "10:00"});
  ASSERT_GT(station.port(), 0);
  const ClientRun run = RunClient(station.port(),
                                  "wait-reply 0x0102 10000\nwait-reply 0x0CC0 3000\n"
                                  "dump dump.json\nquit\n",
                                  "reconnect");
  EXPECT_EQ(run.status, 0) << "no station information from a reconnection within 3 s";
  EXPECT_TRUE(Has(run.dump, "\"LoggedIn\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"message_boxes\":[]")) << run.dump;
}

TEST(ShellEndToEnd, BadScriptLineStopsWithStatusTwo) {
  const ClientRun run = RunClient(1, "wait 10\nfrobnicate 3\n", "badline");
  EXPECT_EQ(run.status, 2);
  const ClientRun timeout = RunClient(1, "wait-reply 0x0102 300\n", "timeout");
  EXPECT_EQ(timeout.status, 2);
}

}  // namespace

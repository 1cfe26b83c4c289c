// End to end: yilan-station on a free loopback port and the headless client with a script.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "e2e_harness.h"
#include "station_harness.h"

namespace {

using namespace yilan::shell::testing;
using yilan::station::test::StationProcess;
namespace fs = std::filesystem;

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

// The refusal ends the channel with the station's text and nothing on the screen.
TEST(ShellEndToEnd, RefusedLoginShowsNoMessageBox) {
  Station station({"--quiet", "--refuse", "用户被拒绝"});
  ASSERT_GT(station.port(), 0);
  const ClientRun run =
      RunClient(station.port(), "wait-close 10000\ndump dump.json\nquit\n", "refused");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.dump, "\"last_close_text\":\"用户被拒绝\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"connected\":false")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"dialogs\":[]")) << "the progress window is gone";
  EXPECT_FALSE(Has(run.dump, "\"LoggedIn\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"message_boxes\":[]")) << run.dump;
}

// How many times the station's log has `line`.
int Count(const std::string& log, const std::string& line) {
  int n = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

TEST(ShellEndToEnd, SilentReconnectionAfterTheStationDropsTheLine) {
  // The first connection breaks off in the middle of its third message (the station
  // information, after the login reply and the code table). The client already holds today's
  // code table, so the silent reconnection asks only for the station information, which then
  // arrives whole.
  StationProcess station({"--fault", "cut-once:3", "--clock", "10:00"});
  ASSERT_TRUE(station.started());
  const ClientRun run = RunClient(station.port(),
                                  "wait-reply 0x0102 10000\nwait-reply 0x0CC0 10000\n"
                                  "dump dump.json\nquit\n",
                                  "reconnect");
  EXPECT_EQ(run.status, 0) << "no station information from a reconnection";
  EXPECT_TRUE(Has(run.dump, "\"LoggedIn\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"message_boxes\":[]")) << run.dump;
  // The line really was cut, and the station saw a second login.
  const std::string log = station.Log();
  EXPECT_EQ(Count(log, "fault: cutting message 3"), 1) << log;
  EXPECT_EQ(Count(log, "logged in"), 2) << log;
}

// A line cut while the report page takes pushed updates: after the silent reconnection the page
// asks again, so the updates come again instead of the quotes freezing.
TEST(ShellEndToEnd, ReportPageGetsPushesAgainAfterAReconnection) {
  // Message 8 of the first connection: the login reply, the code table, the station
  // information, the report and a few updates come first.
  StationProcess station({"--fault", "cut-once:8", "--clock", "10:00", "--speed", "20",
                          "--push-interval", "50", "--shares", "61"});
  ASSERT_TRUE(station.started());
  const ClientRun run = RunClient(
      station.port(),
      "wait-reply 0x0CC0 10000\ntype 1\nkey Enter\nwait-reply 0x0300 10000\n"
      "wait-next-reply 0x0500 10000\n"
      // The reconnection's initialization ends, then the page's snapshot and updates come again.
      "wait-reply 0x0CC0 10000\nwait-reply 0x0300 10000\nwait-next-reply 0x0500 10000\n"
      "dump dump.json\nquit\n",
      "pushes");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.dump, "\"class\":\"CReportPageView\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"message_boxes\":[]")) << run.dump;
  const std::string log = station.Log();
  EXPECT_EQ(Count(log, "fault: cutting message 8"), 1) << log;
  EXPECT_EQ(Count(log, "logged in"), 2) << log;
}

// The main address is a closed port; the second stored address is a live station. A failed
// connect goes on to it, as a refused login would.
TEST(ShellEndToEnd, DownMainServerFallsBackToTheStoredAddress) {
  Station station({"--quiet"});
  ASSERT_GT(station.port(), 0);
  int closed_port = 0;
  {
    // A port nothing listens on once this station has stopped.
    Station probe({"--quiet"});
    closed_port = probe.port();
  }
  ASSERT_GT(closed_port, 0);
  const ClientRun run = RunClient(
      closed_port, "wait-reply 0x0CC0 10000\ndump dump.json\nquit\n", "fallback",
      WithArgs("--set StartInfo/NAME=S --set S/TCP/IP_DynamicAddressHQ_SERVER=127.0.0.1:" +
               std::to_string(station.port())));
  ASSERT_EQ(run.status, 0) << "not logged in at the stored address";
  EXPECT_TRUE(Has(run.dump, "\"LoggedIn\"")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"connected\":true")) << run.dump;
  EXPECT_TRUE(Has(run.dump, "\"message_boxes\":[]")) << run.dump;
}

// The close request: without QuickQuit the question " 您 确 实 想 退 出 系 统 吗  ？" decides;
// with QuickQuit the program ends at once. A program that ended writes no second dump; the long
// wait before it only bounds a shutdown that never comes.
TEST(ShellEndToEnd, ShutdownAsksUnlessQuickQuit) {
  Station station({"--quiet"});
  ASSERT_GT(station.port(), 0);
  const std::string script =
      "wait-reply 0x0CC0 10000\nanswer no\ncommand 57665\nwait 300\ndump dump.json\n"
      "answer yes\ncommand 57665\nwait 30000\ndump dump2.json\nquit\n";
  const ClientRun asked = RunClient(station.port(), script, "quit-ask");
  EXPECT_EQ(asked.status, 0);
  EXPECT_TRUE(
      Has(asked.dump, "{\"caption\":\"警告\",\"text\":\" 您 确 实 想 退 出 系 统 吗  ？\"}"))
      << asked.dump;
  EXPECT_TRUE(Has(asked.dump, "\"connected\":true")) << "'no' keeps it running";
  EXPECT_FALSE(asked.dump2_written) << "'yes' ended the program before the second dump";

  const ClientRun quick = RunClient(station.port(),
                                    "wait-reply 0x0CC0 10000\ncommand 57665\nwait 30000\n"
                                    "dump dump2.json\nquit\n",
                                    "quit-quick", WithArgs("--set System/QuickQuit=1"));
  EXPECT_EQ(quick.status, 0);
  EXPECT_FALSE(quick.dump2_written) << "QuickQuit ends without asking";
}

// Menu state, the frame's commands and the trading program's messages, seen in dumps.
TEST(ShellEndToEnd, MenuStateCommandsAndTradeMessages) {
  Station station({"--quiet"});
  ASSERT_GT(station.port(), 0);
  const ClientRun run =
      RunClient(station.port(),
                "dump dump.json\nwait-reply 0x0CC0 10000\n"
                "message 0x4DD 2 600000\nmessage 0x4DD 1\nmessage 0x4DD 0\nmessage 0x4DD 9\n"
                "command 32909\ncommand 33106\nwait 200\ndump dump2.json\nquit\n",
                "menu");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex connect_enabled("\\{\"id\":32771,\"enabled\":true");
  const std::regex disconnect_enabled("\\{\"id\":32772,\"enabled\":true");
  // Before the connection: 连接主站 enabled, 断开连接 not.
  EXPECT_TRUE(std::regex_search(run.dump, connect_enabled)) << run.dump;
  EXPECT_FALSE(std::regex_search(run.dump, disconnect_enabled)) << run.dump;
  EXPECT_TRUE(Has(run.dump, "{\"id\":32909,\"enabled\":true,\"checked\":true}"));
  EXPECT_TRUE(Has(run.dump, "\"hot_key_registered\":true"));
  EXPECT_TRUE(Has(run.dump, "\"menu_bar\":[{\"id\":106,\"style\":256,\"text\":\"大盘分析\"}"));
  // Connected: the other way round; the code list switched off by 32909 (pane 32909 lowered);
  // the trade messages asked the page routing for a code and the trading page.
  EXPECT_FALSE(std::regex_search(run.dump2, connect_enabled)) << run.dump2;
  EXPECT_TRUE(std::regex_search(run.dump2, disconnect_enabled)) << run.dump2;
  EXPECT_TRUE(Has(run.dump2, "{\"id\":32909,\"enabled\":true,\"checked\":false}"));
  EXPECT_TRUE(Has(run.dump2, "{\"id\":32909,\"style\":8192,\"text\":\"CODE\"}"));
  EXPECT_TRUE(
      Has(run.dump2, "\"routing_requests\":[\"EnterCode 600000\",\"ShowPage 96 48 11:600000"))
      << run.dump2;
  EXPECT_TRUE(Has(run.dump2, "\"ShowPage 80 101: shown\"]")) << run.dump2;
  EXPECT_TRUE(Has(run.dump2, "\"TradeDllDeclined\""));
  // The risk disclosure text is blank: no dialog, no box.
  EXPECT_TRUE(Has(run.dump2, "\"message_boxes\":[]")) << run.dump2;
  EXPECT_TRUE(Has(run.dump2, "\"dialogs\":[]")) << run.dump2;
}

// Missing display fonts: a message naming the packages, on stderr and in a message box.
TEST(ShellEndToEnd, MissingFontsAreReportedAtStartUp) {
  const fs::path conf = fs::temp_directory_path() / ("yilan-nofonts-" + std::to_string(getpid()));
  fs::create_directories(conf);
  {
    std::ofstream c(conf / "fonts.conf");
    c << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << (conf / "cache").string()
      << "</cachedir></fontconfig>\n";
  }
  const ClientRun run = RunClient(1, "dump dump.json\nquit\n", "nofonts",
                                  WithEnv("FONTCONFIG_FILE=" + (conf / "fonts.conf").string()));
  fs::remove_all(conf);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.err, "install the Debian package fonts-arphic-uming")) << run.err;
  EXPECT_TRUE(Has(
      run.dump, "\"caption\":\"弈澜网上股票交易分析系统 V3.20\",\"text\":\"缺少显示所需的中文字体"))
      << run.dump;
  EXPECT_TRUE(Has(run.dump, "fonts-arphic-uming")) << run.dump;
}

// With every font installed nothing is reported.
TEST(ShellEndToEnd, InstalledFontsGiveNoStartUpMessage) {
  const ClientRun run = RunClient(1, "dump dump.json\nquit\n", "fonts");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(Has(run.err, "Debian package")) << run.err;
  EXPECT_FALSE(Has(run.dump, "缺少显示所需的中文字体")) << run.dump;
}

TEST(ShellEndToEnd, BadScriptLineStopsWithStatusTwo) {
  const ClientRun run = RunClient(1, "wait 10\nfrobnicate 3\n", "badline");
  EXPECT_EQ(run.status, 2);
  const ClientRun timeout = RunClient(1, "wait-reply 0x0102 300\n", "timeout");
  EXPECT_EQ(timeout.status, 2);
}

}  // namespace

// The trading module and program: paths from the settings, loading on first use with the
// entry points, the window request, and the program started and ended.
#include "shell/trading_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/gbk_codec.h"
#include "host/application.h"
#include "host/window_messages.h"
#include "shell_test_app.h"

namespace yilan::shell {
namespace {

// Each test gets its own directory under the system temp folder, named after the test, with a
// fresh settings file in it; TearDown deletes the directory, so no setting carries over to the
// next test.
class TradingLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called first in every test, before any path or module is touched.
    testing::EnsureApplication();
    dir_ = std::filesystem::temp_directory_path() /
           ("yilan-trade-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clearing the directory first removes anything an earlier, interrupted run left behind, so
    // the settings file always starts empty.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<base::SettingsStore>((dir_ / "settings.ini").string());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::unique_ptr<base::SettingsStore> store_;
};

// With nothing in the settings, both paths are fixed file names in the folder that holds
// shell_window_test; once System/TradeModule and System/TradeProgram are written, those texts are
// returned exactly as written.
TEST_F(TradingLinkTest, PathsDefaultToTheProgramFolder) {
  const std::string folder = ProgramFolder();
  EXPECT_TRUE(std::filesystem::exists(folder + "/shell_window_test")) << folder;
  EXPECT_EQ(TradeModulePath(*store_), folder + "/ZUVUVU.DLL");
  EXPECT_EQ(TradeProgramPath(*store_), folder + "/ZuvUvu.exe");
  store_->WriteText("System", "TradeModule", "/opt/t/libzuvuvu.so");
  store_->WriteText("System", "TradeProgram", "/opt/t/zuvuvu");
  EXPECT_EQ(TradeModulePath(*store_), "/opt/t/libzuvuvu.so");
  EXPECT_EQ(TradeProgramPath(*store_), "/opt/t/zuvuvu");
}

TEST_F(TradingLinkTest, MissingModuleLeavesNoEntryPointsAndIsTriedOnce) {
  // The path names a file that is never created, so loading has to fail.
  store_->WriteText("System", "TradeModule", (dir_ / "none.so").string());
  CTradingLink link(*store_);
  EXPECT_FALSE(link.EnsureModule());
  EXPECT_TRUE(link.module_tried());
  EXPECT_EQ(link.create_wnd, nullptr);
  EXPECT_EQ(link.dll_version, nullptr);
  EXPECT_FALSE(link.CreateTradingWindow(nullptr, "弈澜", nullptr, 0));
  // Installing the module later changes nothing for this run.
  store_->WriteText("System", "TradeModule", FAKE_TRADING_MODULE);
  EXPECT_FALSE(link.EnsureModule());
}

// The fake module records what it is asked through its Fake* exports; a second handle to the same
// module reads those records and changes its answers.
TEST_F(TradingLinkTest, ModuleIsAskedWithVersionCallThenWindowText) {
  store_->WriteText("System", "TradeModule", FAKE_TRADING_MODULE);
  CTradingLink link(*store_);
  ASSERT_TRUE(link.EnsureModule());
  EXPECT_NE(link.create_wnd, nullptr);
  EXPECT_NE(link.wnd_number, nullptr);
  EXPECT_NE(link.filter_msg, nullptr);
  EXPECT_NE(link.process_idle, nullptr);
  EXPECT_NE(link.dll_version, nullptr);
  host::Module probe;
  ASSERT_TRUE(probe.Load(FAKE_TRADING_MODULE));
  auto set_answer = probe.ResolveAs<void (*)(int)>("FakeSetCreateAnswer");
  auto version_calls = probe.ResolveAs<int (*)()>("FakeVersionCalls");
  auto version_count = probe.ResolveAs<int (*)()>("FakeVersionCount");
  auto create_text = probe.ResolveAs<const char* (*)()>("FakeCreateText");
  ASSERT_TRUE(set_answer && version_calls && version_count && create_text);

  set_answer(0);
  // With the fake's create answer set to 0 the window request fails, yet the version entry was
  // called once first with the last argument (42), and the title reached the module GBK-encoded
  // behind an "@".
  EXPECT_FALSE(link.CreateTradingWindow(nullptr, "弈澜系统", nullptr, 42));
  EXPECT_EQ(version_calls(), 1);
  EXPECT_EQ(version_count(), 42);
  EXPECT_EQ(std::string(create_text()), "@" + base::Utf8ToGbk("弈澜系统"));
  set_answer(1);
  // Each window request calls the version entry again, so the count rises to 2.
  EXPECT_TRUE(link.CreateTradingWindow(nullptr, "弈澜系统", nullptr, 7));
  EXPECT_EQ(version_calls(), 2);
}

TEST_F(TradingLinkTest, LoopMessagesAndIdleReachTheModule) {
  CTradingLink missing(*store_);
  store_->WriteText("System", "TradeModule", (dir_ / "none.so").string());
  // Without a module, FilterMessage reports the message as not consumed and Idle has nothing to
  // call.
  missing.EnsureModule();
  EXPECT_FALSE(missing.FilterMessage({nullptr, host::WM_KEYDOWN, 0x70, 1}));
  missing.Idle();  // nothing to call

  store_->WriteText("System", "TradeModule", FAKE_TRADING_MODULE);
  CTradingLink link(*store_);
  ASSERT_TRUE(link.EnsureModule());
  host::Module probe;
  ASSERT_TRUE(probe.Load(FAKE_TRADING_MODULE));
  auto consume = probe.ResolveAs<void (*)(unsigned)>("FakeSetConsumedMessage");
  auto filter_calls = probe.ResolveAs<int (*)()>("FakeFilterCalls");
  auto last_filtered = probe.ResolveAs<unsigned (*)()>("FakeLastFiltered");
  auto idle_calls = probe.ResolveAs<int (*)()>("FakeIdleCalls");
  ASSERT_TRUE(consume && filter_calls && last_filtered && idle_calls);

  // The fake's counters keep counting across tests in the same process, so only the increase over
  // this baseline is checked.
  const int calls = filter_calls();
  EXPECT_FALSE(link.FilterMessage({nullptr, host::WM_KEYDOWN, 0x70, 1}));
  EXPECT_EQ(filter_calls(), calls + 1);
  EXPECT_EQ(last_filtered(), host::WM_KEYDOWN);
  // From here on the fake consumes WM_CHAR only, so FilterMessage returns true for that message
  // and still false for WM_KEYDOWN.
  consume(host::WM_CHAR);
  EXPECT_TRUE(link.FilterMessage({nullptr, host::WM_CHAR, 'a', 1})) << "the module consumed it";
  EXPECT_FALSE(link.FilterMessage({nullptr, host::WM_KEYDOWN, 0x70, 1}));
  // Resetting the consumed message keeps it from carrying over to later tests that load the same
  // module.
  consume(0);
  const int idles = idle_calls();
  link.Idle();
  EXPECT_EQ(idle_calls(), idles + 1);
}

TEST_F(TradingLinkTest, ProgramStartsOnceAndEnds) {
  const std::filesystem::path program = dir_ / "trade.sh";
  {
    std::ofstream s(program);
    // exec replaces the shell with sleep, so the started process stays alive long enough to be
    // seen running and then ended.
    s << "#!/bin/sh\nexec sleep 30\n";
  }
  // Without execute permission the script could not be started.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  store_->WriteText("System", "TradeProgram", program.string());
  CTradingLink link(*store_);
  EXPECT_FALSE(link.ProgramRunning());
  ASSERT_TRUE(link.StartProgram());
  EXPECT_TRUE(link.ProgramRunning());
  EXPECT_TRUE(link.StartProgram()) << "a running program is not started twice";
  link.EndProgram();
  EXPECT_FALSE(link.ProgramRunning());

  // A program that cannot start: false, nothing running, no message.
  store_->WriteText("System", "TradeProgram", (dir_ / "missing").string());
  EXPECT_FALSE(link.StartProgram());
  EXPECT_FALSE(link.ProgramRunning());
}

}  // namespace
}  // namespace yilan::shell

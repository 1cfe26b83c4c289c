/*
 * These tests check how the settings written at startup land in an INI-backed store. The fixed
 * sections are overwritten on every start, and the default server list is rewritten only when the
 * stored InitAddrCount differs from the built-in count. StartInfo values are copied into the
 * HQ_Server account and current server, and frame flags are built from the System section plus an
 * edition name. Each test gets its own empty directory in SetUp, and TearDown deletes it.
 */
#include "shell/startup_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "kernel/server_settings.h"
#include "shell/frame_flags.h"

namespace yilan::shell {
namespace {

class StartupSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is named after the running test, so tests never share a settings file.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("yilan-startup-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing first removes anything left by an earlier run that did not reach TearDown.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The store is created only after its directory exists, with its file inside that directory.
    store_ = std::make_unique<base::SettingsStore>((dir_ / "settings.ini").string());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::unique_ptr<base::SettingsStore> store_;
};

TEST_F(StartupSettingsTest, FixedSectionsAreRewrittenEveryStart) {
  // These two keys are seeded with values that differ from the fixed ones, so the checks below
  // prove the write replaces existing keys instead of skipping them.
  store_->WriteInt("Stock", "上证Ａ股", 99);
  store_->WriteText("技术指标", "　１．ＭＡＣＤ趋向指标", "edited");
  WriteFixedSections(*store_);
  EXPECT_EQ(store_->ReadInt("Stock", "上证Ａ股", 0), 17);
  EXPECT_EQ(store_->ReadInt("Stock", "深证债券", 0), 35);
  // Six names means the seeded key was overwritten in place and added no extra entry.
  EXPECT_EQ(store_->ValueNames("Stock").size(), 6u);
  EXPECT_EQ(store_->ReadText("Index", "上证180"), "1B0007");
  EXPECT_EQ(store_->ReadText("Index", "成分Ｂ指"), "399003");
  EXPECT_EQ(store_->ValueNames("Index").size(), 8u);
  EXPECT_EQ(store_->ReadText("技术指标", "　１．ＭＡＣＤ趋向指标"), "MACD");
  EXPECT_EQ(store_->ReadText("技术指标", "１４．Ｗ％Ｒ强弱指标"), "W%R");
  EXPECT_EQ(store_->ReadText("技术指标", "２０．布林线压力支撑"), "BOLL");
  EXPECT_EQ(store_->ValueNames("技术指标").size(), 20u);

  // The growth-board entry is handled on its own: true writes it as 36, and false removes the
  // value outright instead of writing zero.
  UpdateGrowthBoardEntry(*store_, true);
  EXPECT_EQ(store_->ReadInt("Stock", "创 业 板", 0), 36);
  UpdateGrowthBoardEntry(*store_, false);
  EXPECT_FALSE(store_->HasValue("Stock", "创 业 板"));
}

TEST_F(StartupSettingsTest, DefaultServerListWrittenOnceForItsCount) {
  EXPECT_EQ(DefaultServerCountString(), "19");
  EXPECT_EQ(DefaultServerEntries().size(), 19u);
  // On an empty store the call returns true, which means it wrote the list.
  ASSERT_TRUE(WriteDefaultServerList(*store_));
  EXPECT_EQ(store_->ReadInt("HQ_Server", "InitAddrCount", 0), 19);
  EXPECT_EQ(kernel::ServerCount(*store_, "HQ_Server"), 19);
  EXPECT_EQ(kernel::CurrentServer(*store_, "HQ_Server"), 0);
  // The default of -1 makes a missing key fail this check instead of passing as 0.
  EXPECT_EQ(store_->ReadInt("HQ_Server", "TCP/IP_UseProxy", -1), 0);
  const auto first = kernel::ReadServer(*store_, "HQ_Server", 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "本地模拟主站");
  EXPECT_EQ(first->address, "127.0.0.1");
  EXPECT_EQ(first->port, 8001);
  for (int n = 0; n < 19; ++n) {
    const auto s = kernel::ReadServer(*store_, "HQ_Server", n);
    ASSERT_TRUE(s) << n;
    EXPECT_EQ(s->port, 8001) << n;
  }

  // User edits survive while InitAddrCount matches.
  store_->WriteText("HQ_Server", "TCP/IP_Address0", "10.0.0.5");
  // This changes the number of servers but leaves InitAddrCount at 19, so the next call must leave
  // the list and the edited address alone.
  kernel::SetServerCount(*store_, "HQ_Server", 2);
  EXPECT_FALSE(WriteDefaultServerList(*store_));
  EXPECT_EQ(store_->ReadText("HQ_Server", "TCP/IP_Address0"), "10.0.0.5");
  // A different count rewrites the list.
  store_->WriteInt("HQ_Server", "InitAddrCount", 18);
  EXPECT_TRUE(WriteDefaultServerList(*store_));
  EXPECT_EQ(store_->ReadText("HQ_Server", "TCP/IP_Address0"), "127.0.0.1");
  EXPECT_EQ(kernel::ServerCount(*store_, "HQ_Server"), 19);
}

TEST_F(StartupSettingsTest, StartInfoSwitchesToTheOneShotAccount) {
  // Even with no StartInfo values, the call fills in the guest account, stores the password
  // encoded (hence the decode), selects TCP/IP and sets the current server to 10000.
  ApplyStartInfo(*store_);
  EXPECT_EQ(store_->ReadText("HQ_Server", "UID"), "guest");
  EXPECT_EQ(store_->ReadInt("HQ_Server", "SavePwd", 0), 1);
  EXPECT_EQ(kernel::DecodePassword(store_->ReadText("HQ_Server", "PWD")), "vorpa");
  EXPECT_EQ(store_->ReadText("System", "CurProtocol"), "TCP/IP");
  EXPECT_EQ(kernel::CurrentServer(*store_, "HQ_Server"), 10000);

  // The second call overrides the account set by the first call.
  store_->WriteText("StartInfo", "UID", "erin");
  store_->WriteText("StartInfo", "PWD", "s3");
  store_->WriteText("StartInfo", "NAME", "一次性");
  store_->WriteText("StartInfo", "IP", "127.0.0.1");
  store_->WriteText("StartInfo", "PORT", "9123");
  ApplyStartInfo(*store_);
  EXPECT_EQ(store_->ReadText("HQ_Server", "UID"), "erin");
  EXPECT_EQ(kernel::DecodePassword(store_->ReadText("HQ_Server", "PWD")), "s3");
  // The current server the kernel reads is the one-shot server.
  const auto current = kernel::ReadServer(*store_, "HQ_Server", -1);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->name, "一次性");
  EXPECT_EQ(current->address, "127.0.0.1");
  EXPECT_EQ(current->port, 9123);
}

TEST_F(StartupSettingsTest, FlagsFromSystemSection) {
  // On an empty store only ShowCodeList is set, so a missing key counts as on for that flag.
  EXPECT_EQ(FlagsFromSettings(*store_, ""), static_cast<uint32_t>(ShowCodeList));
  store_->WriteInt("System", "ShowCodeList", 0);
  store_->WriteInt("System", "AutoScrollUp", 1);
  // A value of 2 still sets LocalUser, so any non-zero value turns a flag on.
  store_->WriteInt("System", "LocalUser", 2);
  store_->WriteInt("System", "NO_WT_PROMPT", 1);
  // The edition's flags are OR-ed onto the flags read from settings, and an explicit 0 clears
  // ShowCodeList.
  EXPECT_EQ(FlagsFromSettings(*store_, "MORVEN"),
            static_cast<uint32_t>(AutoScrollUp | LocalUser | NO_WT_PROMPT | ShowVisitors));
  EXPECT_EQ(EditionFlags("MORVEN"), static_cast<uint32_t>(ShowVisitors));
  EXPECT_EQ(EditionFlags("morven"), 0u) << "the name is matched exactly";
  EXPECT_EQ(EditionFlags(""), 0u);
}

}  // namespace
}  // namespace yilan::shell

/*
 * Unit tests for Session that drive it directly, with no process or socket. ScriptedKernel plays
 * the kernel port and records every open, close, send and shutdown. RecordingView plays the view
 * and turns each call into a log line, a list entry or a counter. The SessionTest fixture gives
 * each test a fresh settings file in its own temporary directory, then feeds the session commands,
 * timer ticks and KernelEvents built by Event and Reply, and checks what the session asked of the
 * kernel and the view. Most tests start from LogIn, which stores a password, reconnects and
 * delivers the connected and logged-in events in that order.
 */
#include "shell/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../tools/code_table_fixture.h"
#include "base/gbk_codec.h"
#include "kernel/server_settings.h"
#include "protocol/reply_writer.h"
#include "protocol/request_type.h"
#include "protocol/text_reply.h"

namespace yilan::shell {
namespace {

namespace rt = protocol::request_type;

// A kernel whose answers the test scripts; it records what the session asks.
class ScriptedKernel : public KernelPort {
 public:
  // When false, OpenChannel fails at once with the slot zeroed, so the session has no channel and
  // goes down its open-failure path.
  bool open_result = true;
  // Each call's parameters are kept in order, so opened.size() counts connection attempts and
  // opened[i] shows what attempt i carried.
  std::vector<ConnectParams> opened;
  std::vector<ChannelHandle> closed;
  // Every ChannelSend payload is copied here; tests read fixed bytes of it, such as sent[1][6] for
  // the date in a second initialization.
  std::vector<std::vector<uint8_t>> sent;
  int shutdowns = 0;
  // Handles start at 100 and go up by one per successful open, which is why tests expect channel
  // 100 after the first connection and 101 after a reinitialization.
  ChannelHandle next_handle = 100;
  // Delivered during OpenChannel after the slot is set, as the real kernel connects at once.
  std::function<void(ChannelHandle)> on_open;
  // Delivered during CloseChannel, as the real kernel sends event 8 before it returns.
  std::function<void(ChannelHandle)> on_close;

  // The slot is written before on_open runs, so a callback that reads session_->channel() already
  // sees the new handle.
  bool OpenChannel(const ConnectParams& params, ChannelHandle& slot) override {
    opened.push_back(params);
    if (!open_result) {
      slot = 0;
      return false;
    }
    slot = next_handle++;
    if (on_open) on_open(slot);
    return true;
  }
  // Always reports success; the call counts only through closed and whatever on_close does
  // re-entrantly.
  bool CloseChannel(ChannelHandle channel) override {
    closed.push_back(channel);
    if (on_close) on_close(channel);
    return true;
  }
  bool ChannelSend(ChannelHandle, std::span<const uint8_t> bytes) override {
    sent.emplace_back(bytes.begin(), bytes.end());
    return true;
  }
  void ShutdownAll() override { ++shutdowns; }
  std::string LastError() const override { return {}; }
};

// Records every call as one line.
class RecordingView : public SessionView {
 public:
  // Calls that have no field of their own go into this one ordered list, so a test can check both
  // that a step happened and the order of steps.
  std::vector<std::string> log;
  bool login_ok = true;
  std::function<void(LoginFields&)> fill_login;
  // Answer to AskYesNo; the close tests set it false to keep the program running.
  bool answer_yes = true;
  // What RemainingTimeRunning reports. Tests set it true for a loss during trading, which
  // reconnects silently, and false for a loss outside trading, which ends the session.
  bool time_running = true;
  int logins = 0;
  std::vector<std::string> message_boxes;
  std::vector<std::string> message_windows;
  std::vector<unsigned> posted;
  std::vector<uint16_t> forwarded;
  int tables = 0;
  protocol::IndexPanes panes;
  int pane_updates = 0;
  std::string title;
  std::string status;
  std::vector<double> fractions;
  // Starts at a value the session never writes, so a later 0 or -1 proves SetRemainingTime was
  // called.
  int remaining = 12345;

  // fill_login runs before login_ok is returned, so a test can both fill in the fields and cancel
  // the dialog.
  bool RunLoginDialog(LoginFields& f) override {
    ++logins;
    if (fill_login) fill_login(f);
    return login_ok;
  }
  void ShowMessageBox(std::string_view text, std::string_view caption) override {
    message_boxes.push_back(std::string(caption) + "|" + std::string(text));
  }
  bool AskYesNo(std::string_view text, std::string_view caption) override {
    log.push_back("ask " + std::string(caption) + "|" + std::string(text));
    return answer_yes;
  }
  void OpenProgressWindow(std::string_view text) override {
    log.push_back("progress " + std::string(text));
  }
  void CloseProgressWindow() override { log.push_back("progress closed"); }
  void SetProgressText(std::string_view text) override {
    log.push_back("progress text " + std::string(text));
  }
  void ShowProgressBar() override { log.push_back("progress bar"); }
  void SetProgressFraction(double f) override { fractions.push_back(f); }
  void ShowMessageWindow(std::string_view text, std::string_view caption) override {
    message_windows.push_back(std::string(caption) + "|" + std::string(text));
  }
  void SetRemainingTime(int seconds) override { remaining = seconds; }
  bool RemainingTimeRunning() const override { return time_running; }
  void SetTransferProgress(uint32_t received, uint32_t total) override {
    log.push_back("pane progress " + std::to_string(received) + "/" + std::to_string(total));
  }
  void SetIndexPanes(const protocol::IndexPanes& p) override {
    panes = p;
    ++pane_updates;
    log.push_back("panes");
  }
  // Title and status arrive as GBK and are kept as UTF-8, so assertions can use plain Chinese
  // literals.
  void SetStatusText(std::string_view gbk) override { status = base::GbkToUtf8(gbk); }
  void SetTitle(std::string_view gbk) override { title = base::GbkToUtf8(gbk); }
  // Only the reply type is kept, read from the data; data too short to hold a type is recorded as
  // 0.
  void ForwardToPage(const KernelEvent& e) override {
    forwarded.push_back(protocol::PeekReplyType(e.data).value_or(0));
  }
  void CodeTableArrived() override {
    ++tables;
    log.push_back("table arrived");
  }
  void RefreshPages() override { log.push_back("refresh pages"); }
  void BondInterestReply(std::span<const uint8_t>) override { log.push_back("bond"); }
  void PostCommand(unsigned id) override { posted.push_back(id); }
  void PumpMessages() override { log.push_back("pump"); }
  void DestroyMainWindow() override { log.push_back("destroy"); }
  void StopTimer() override { log.push_back("stop timer"); }
  void EndTradingProgram() override { log.push_back("end trading"); }
  void ShowTradingPage() override { log.push_back("trading page"); }
  void EnterCodeText(std::string_view gbk) override {
    log.push_back("code " + base::GbkToUtf8(gbk));
  }

  // Needs an exact match with a whole log line, not a substring.
  bool Logged(std::string_view line) const {
    for (const std::string& l : log) {
      if (l == line) return true;
    }
    return false;
  }
};

class SessionTest : public ::testing::Test {
 protected:
  // The directory name joins the run's random seed and the test name, so tests never share a
  // settings file, and any directory left over from an earlier run is removed first.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("yilan-session-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<base::SettingsStore>((dir_ / "settings.ini").string());
    // session_ is declared after the store, kernel, view and sequence, so it is destroyed before
    // the objects it was handed.
    session_ = std::make_unique<Session>(*store_, kernel_, view_, sequence_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Stores a saved account as the session reads it: user, SavePwd set to 1, and the password in
  // its encoded form.
  void StorePassword(std::string_view user, std::string_view password) {
    store_->WriteText("HQ_Server", "UID", user);
    store_->WriteInt("HQ_Server", "SavePwd", 1);
    store_->WriteText("HQ_Server", "PWD", kernel::EncodePassword(password));
  }

  // Aims each event at the session's current channel, so it reaches the live connection unless a
  // test changes channel afterwards.
  KernelEvent Event(int kind) {
    KernelEvent e;
    e.channel = session_->channel();
    e.event = kind;
    return e;
  }

  void Deliver(int kind) { session_->OnKernelEvent(Event(kind)); }

  // A complete reply.
  void Reply(const std::vector<uint8_t>& payload) {
    // Complete status with received equal to total means the whole payload came in one event.
    KernelEvent e = Event(kEventData);
    e.status = kDataComplete;
    e.total = static_cast<uint32_t>(payload.size());
    e.received = e.total;
    e.data = payload;
    session_->OnKernelEvent(e);
  }

  // Connected, logged in, initialization sent.
  void LogIn() {
    // Reconnect rather than Connect, so the stored password is used and no dialog opens.
    StorePassword("alice", "secret");
    session_->OnCommand(kCmdReconnect);
    // If this assertion fails it only returns from LogIn, so the calling test carries on; every
    // later event then has channel 0.
    ASSERT_NE(session_->channel(), 0u);
    Deliver(kEventConnected);
    Deliver(kEventLoggedIn);
  }

  std::filesystem::path dir_;
  std::unique_ptr<base::SettingsStore> store_;
  ScriptedKernel kernel_;
  RecordingView view_;
  protocol::RequestSequence sequence_;
  std::unique_ptr<Session> session_;
};

// Writes the reply type little-endian into the first two bytes and leaves the rest zero.
// HeaderOnly(0x0CE1, 40), for example, gives p[0] = 0xE1, p[1] = 0x0C and 38 zero bytes.
std::vector<uint8_t> HeaderOnly(uint16_t type, size_t size = 28) {
  std::vector<uint8_t> p(size, 0);
  p[0] = static_cast<uint8_t>(type & 0xFF);
  p[1] = static_cast<uint8_t>(type >> 8);
  return p;
}

TEST_F(SessionTest, InitialFlags) {
  // A fresh session starts with exactly these three flags and no channel, before any command.
  EXPECT_EQ(session_->flags(), FirstInit | SavePassword | WindowStyle);
  EXPECT_EQ(session_->channel(), 0u);
}

TEST_F(SessionTest, StoredPasswordConnectsWithoutDialog) {
  StorePassword("alice", "secret");
  store_->WriteText("HQ_Server", "CurProtocol", "TCP/IP");
  session_->OnCommand(kCmdReconnect);
  EXPECT_EQ(view_.logins, 0);
  ASSERT_EQ(kernel_.opened.size(), 1u);
  const ConnectParams& p = kernel_.opened[0];
  EXPECT_EQ(p.section, "HQ_Server");
  EXPECT_EQ(p.protocol, "TCP/IP");
  EXPECT_EQ(p.user, "alice");
  EXPECT_EQ(p.password, "secret");
  EXPECT_EQ(p.login_protocol, 10);
  EXPECT_EQ(p.address_override, "");
  EXPECT_EQ(session_->channel(), 100u);

  // A second connect while the channel exists does nothing.
  session_->OnCommand(kCmdConnect);
  EXPECT_EQ(kernel_.opened.size(), 1u);
  EXPECT_EQ(view_.logins, 0);
}

// Each case sets up the store, cancels the dialog, and checks whether the dialog showed or a
// channel opened. The two always happen in opposite cases.
TEST_F(SessionTest, DialogRulesForConnect) {
  struct Case {
    const char* name;
    bool stored;
    const char* stored_pwd;  // raw stored form
    unsigned command;
    bool expect_dialog;
  };
  const std::string good = kernel::EncodePassword("pw");
  const Case cases[] = {
      {"stored, reconnect", true, good.c_str(), kCmdReconnect, false},
      {"stored, connect", true, good.c_str(), kCmdConnect, true},
      {"odd length", true, "ABC", kCmdReconnect, true},
      {"not saved", false, good.c_str(), kCmdReconnect, true},
  };
  for (const Case& c : cases) {
    // Calling SetUp again makes a new directory, store and session for each case. view_ and
    // kernel_ are not rebuilt, so the loop resets their counters by hand.
    SetUp();
    store_->WriteText("HQ_Server", "UID", "bob");
    store_->WriteInt("HQ_Server", "SavePwd", c.stored ? 1 : 0);
    store_->WriteText("HQ_Server", "PWD", c.stored_pwd);
    view_.logins = 0;
    kernel_.opened.clear();
    // A cancelled dialog leaves nothing opened, so opened.size() is 1 only where no dialog was
    // shown.
    view_.login_ok = false;  // cancel: nothing is opened
    session_->OnCommand(c.command);
    EXPECT_EQ(view_.logins, c.expect_dialog ? 1 : 0) << c.name;
    EXPECT_EQ(kernel_.opened.size(), c.expect_dialog ? 0u : 1u) << c.name;
    // The fixture's own TearDown still runs after the test; removing a directory that no longer
    // exists is not an error for std::filesystem::remove_all.
    TearDown();
  }
}

TEST_F(SessionTest, DialogAnswersAreTakenOver) {
  // Set before the dialog; the expectation at the end shows that changing the account drops it.
  session_->SetExtraAddress("\r\n@@@@1.2.3.4");
  view_.fill_login = [](LoginFields& f) {
    EXPECT_EQ(f.user, "");
    f.user = "carol";
    f.password = "pw2";
  };
  session_->OnCommand(kCmdConnect);
  ASSERT_EQ(kernel_.opened.size(), 1u);
  EXPECT_EQ(kernel_.opened[0].user, "carol");
  EXPECT_EQ(kernel_.opened[0].password, "pw2");
  EXPECT_EQ(kernel_.opened[0].address_override, "");  // cleared because the account changed
  EXPECT_EQ(session_->user_id(), "carol");
}

TEST_F(SessionTest, GuestChoiceUsesGuestAccount) {
  view_.fill_login = [](LoginFields& f) {
    f.user = "dave";
    f.password = "x";
    // Choosing guest overrides what was typed: the session connects with the guest account, not
    // with dave.
    f.guest = true;
  };
  session_->OnCommand(kCmdConnect);
  ASSERT_EQ(kernel_.opened.size(), 1u);
  EXPECT_EQ(kernel_.opened[0].user, "guest");
  EXPECT_EQ(kernel_.opened[0].password, "vorpa");
  EXPECT_TRUE(session_->Has(GuestLogin));
}

TEST_F(SessionTest, OpenFailureMessageUnlessSilent) {
  StorePassword("alice", "secret");
  kernel_.open_result = false;
  session_->OnCommand(kCmdReconnect);
  ASSERT_EQ(view_.message_boxes.size(), 1u);
  EXPECT_EQ(view_.message_boxes[0], "连接主站|连接主站失败！");
  EXPECT_EQ(session_->channel(), 0u);

  // With Silent set, the timer retries the connection. The failed open adds no second box, and the
  // tick counter moves to 1.
  session_->SetFlag(Silent, true);
  session_->OnTimer();
  EXPECT_EQ(kernel_.opened.size(), 2u);
  EXPECT_EQ(view_.message_boxes.size(), 1u);
  EXPECT_EQ(session_->tick_count(), 1);
}

TEST_F(SessionTest, LoginSequenceSendsInitialization) {
  // The sequence is advanced to 2 before login, so the packet shows whether the session reads the
  // counter or advances it.
  sequence_.Next();
  sequence_.Next();
  LogIn();
  EXPECT_TRUE(view_.Logged("progress 正在连接主站..."));
  EXPECT_TRUE(view_.Logged("progress text 正在传输初始化数据..."));
  EXPECT_TRUE(view_.Logged("progress bar"));
  EXPECT_TRUE(session_->Has(LoggedIn));
  EXPECT_EQ(store_->ReadText("HQ_Server", "UID"), "alice");
  // Login sets the remaining time to 0, overwriting the starting 12345.
  EXPECT_EQ(view_.remaining, 0);
  ASSERT_EQ(kernel_.sent.size(), 1u);
  const std::vector<uint8_t>& init = kernel_.sent[0];
  ASSERT_EQ(init.size(), 13u);
  // Bytes 0 and 1 hold the request type little-endian, in the same layout HeaderOnly writes for
  // replies.
  EXPECT_EQ(init[0], 0x01);
  EXPECT_EQ(init[1], 0x01);
  EXPECT_EQ(init[2], 2);  // the current sequence, not advanced
  EXPECT_EQ(sequence_.Current(), 2);
  EXPECT_EQ(init[4], 1);
}

TEST_F(SessionTest, StationInformationEndsInitialization) {
  LogIn();
  protocol::StationInfo info;
  info.name = base::Utf8ToGbk("测试主站");
  info.flags = protocol::kStationEmergencyNotice;
  Reply(protocol::BuildStationInfoReply({rt::kStationInfo, 0, {}}, info));
  EXPECT_EQ(view_.title, "测试主站");
  EXPECT_FALSE(session_->Has(FirstInit));
  ASSERT_EQ(view_.message_windows.size(), 1u);
  EXPECT_EQ(view_.message_windows[0], "主站信息|今日有紧急公告！ 请查阅。\r\n");
  // Station information is the reply that clears FirstInit, and the progress window closes with
  // it.
  EXPECT_FALSE(session_->progress_window_open());  // closed once FirstInit is clear

  // Without a name and without the notice: titled "塔维克弈澜" (channel exists), no window.
  Reply(protocol::BuildStationInfoReply({rt::kStationInfo, 0, {}}, protocol::StationInfo{}));
  EXPECT_EQ(view_.title, "塔维克弈澜");
  EXPECT_EQ(view_.message_windows.size(), 1u);
}

TEST_F(SessionTest, LossDuringTradingReconnectsSilently) {
  LogIn();
  Reply(protocol::BuildStationInfoReply({rt::kStationInfo, 0, {}}, protocol::StationInfo{}));
  view_.time_running = true;
  // A loss during trading sets Silent and FirstInit again, drops the channel, sets the remaining
  // time to -1, and posts a single Reconnect instead of showing anything.
  Deliver(kEventClosed);
  EXPECT_TRUE(session_->Has(Silent));
  EXPECT_TRUE(session_->Has(FirstInit));
  EXPECT_EQ(session_->channel(), 0u);
  EXPECT_EQ(view_.remaining, -1);
  ASSERT_EQ(view_.posted.size(), 1u);
  EXPECT_EQ(view_.posted[0], kCmdReconnect);

  // The station is still down: the reconnection fails at socket level, silently, and the
  // timer tries again.
  session_->OnCommand(kCmdReconnect);
  ASSERT_EQ(kernel_.opened.size(), 2u);
  // An open failure while Silent keeps Silent and shows no box, so the next OnTimer tries again
  // (the third open).
  Deliver(kEventOpenFailed);
  EXPECT_TRUE(session_->Has(Silent));
  session_->OnTimer();
  ASSERT_EQ(kernel_.opened.size(), 3u);
  // Connected again: no progress window while silent, initialization sent again.
  Deliver(kEventConnected);
  Deliver(kEventLoggedIn);
  EXPECT_EQ(kernel_.sent.size(), 2u);
  EXPECT_TRUE(view_.message_boxes.empty());
  // The progress window was opened only by the first, non-silent login.
  EXPECT_EQ(std::count(view_.log.begin(), view_.log.end(), "progress 正在连接主站..."), 1);
  // The first complete reply ends the silence.
  Reply(HeaderOnly(0x0300, 30));
  EXPECT_FALSE(session_->Has(Silent));
  EXPECT_EQ(view_.logins, 0);
}

TEST_F(SessionTest, LossOutsideTradingEndsTheSession) {
  LogIn();
  // Outside trading a loss clears LoggedIn and posts nothing, and later timer ticks open nothing.
  view_.time_running = false;
  Deliver(kEventClosed);
  EXPECT_FALSE(session_->Has(LoggedIn));
  EXPECT_FALSE(session_->Has(Silent));
  EXPECT_TRUE(view_.posted.empty());
  session_->OnTimer();
  EXPECT_EQ(kernel_.opened.size(), 1u);
  EXPECT_TRUE(view_.message_boxes.empty());
}

TEST_F(SessionTest, FailuresBeforeLogin) {
  StorePassword("alice", "secret");
  // Refused login: no message box, the extra address is cleared.
  session_->SetExtraAddress("x");
  session_->OnCommand(kCmdReconnect);
  KernelEvent refused = Event(kEventOpenFailed);
  // in_login marks a refusal by the station rather than a socket failure; its text is kept as
  // last_close_text, and no box is shown.
  refused.in_login = true;
  refused.text = "用户名或密码错误";
  session_->OnKernelEvent(refused);
  EXPECT_TRUE(view_.message_boxes.empty());
  EXPECT_EQ(session_->extra_address(), "");
  EXPECT_EQ(session_->channel(), 0u);
  EXPECT_FALSE(session_->Has(Silent));
  EXPECT_EQ(session_->closes_seen(), 1);
  EXPECT_EQ(session_->last_close_text(), "用户名或密码错误");

  // Socket-level failure before any login: the six-line explanation.
  session_->OnCommand(kCmdReconnect);
  // A socket-level failure with no login seen shows the long explanation and resets
  // last_close_text to empty; closes_seen counts both failures.
  Deliver(kEventOpenFailed);
  ASSERT_EQ(view_.message_boxes.size(), 1u);
  EXPECT_EQ(view_.message_boxes[0].rfind("连接主站|连接行情主站失败！有可能是下面的原因\n (1)", 0),
            0u);
  EXPECT_EQ(session_->closes_seen(), 2);
  EXPECT_EQ(session_->last_close_text(), "");
}

TEST_F(SessionTest, OtherChannelsOnlyReachDataAndShutdown) {
  LogIn();
  // A close for another channel must leave the live session untouched, while a shutdown-complete
  // from any channel still destroys the main window.
  KernelEvent stray = Event(kEventClosed);
  stray.channel = 999;
  session_->OnKernelEvent(stray);
  EXPECT_TRUE(session_->Has(LoggedIn));
  EXPECT_NE(session_->channel(), 0u);
  stray.event = kEventShutdownComplete;
  session_->OnKernelEvent(stray);
  EXPECT_TRUE(view_.Logged("destroy"));
}

TEST_F(SessionTest, PartialDataForwardingRule) {
  LogIn();
  struct Case {
    uint16_t type;
    uint32_t received;
    bool forwarded;
  };
  // Each case cuts a 40-byte header to `received` bytes of a 1000-byte transfer and states whether
  // that partial data reaches ForwardToPage. 0x0300 needs both type bytes: 2 bytes forward, 1 does
  // not.
  const Case cases[] = {
      {0x0300, 2, true},  {0x0300, 1, false},  {0x0C00, 40, false}, {0x00FF, 40, false},
      {0x8000, 40, true}, {0x8001, 40, false}, {0xDFFF, 40, false}, {0x0102, 40, true},
  };
  for (const Case& c : cases) {
    view_.forwarded.clear();
    std::vector<uint8_t> p = HeaderOnly(c.type, 40);
    KernelEvent e = Event(kEventData);
    e.status = kDataMore;
    e.total = 1000;
    e.received = c.received;
    // The span points into p, which stays alive until the event is handled later in the same
    // iteration.
    e.data = std::span<const uint8_t>(p).first(c.received);
    session_->OnKernelEvent(e);
    EXPECT_EQ(!view_.forwarded.empty(), c.forwarded) << std::hex << c.type << " " << c.received;
  }
}

TEST_F(SessionTest, CompleteRepliesByType) {
  LogIn();
  // Station information first, so FirstInit is clear before the typed replies come in.
  Reply(protocol::BuildStationInfoReply({rt::kStationInfo, 0, {}}, protocol::StationInfo{}));
  view_.forwarded.clear();
  Reply(HeaderOnly(0x0300, 30));
  Reply(HeaderOnly(0x1400, 30));
  Reply(HeaderOnly(0x0CE1, 40));
  Reply(HeaderOnly(0xDFFF, 28));
  Reply(HeaderOnly(0x9000, 28));
  Reply(HeaderOnly(0x00FF, 28));
  // Of the six header-only replies only 0x0300 and 0x1400 reach the page. The others are handled
  // by the session itself or dropped, and across them the panes are set twice.
  EXPECT_EQ(view_.forwarded, (std::vector<uint16_t>{0x0300, 0x1400}));
  EXPECT_TRUE(view_.Logged("bond"));
  EXPECT_EQ(view_.pane_updates, 2);
  // A success byte of true and then false gives the two texts, in the order the replies arrived.
  Reply(protocol::BuildPasswordChangeReply({rt::kPasswordChangeResult, 0, {}}, true));
  Reply(protocol::BuildPasswordChangeReply({rt::kPasswordChangeResult, 0, {}}, false));
  EXPECT_EQ(view_.message_windows,
            (std::vector<std::string>{"更改密码|密码更改成功！", "更改密码|密码更改失败！"}));
}

TEST_F(SessionTest, TextRepliesLengthLimitsAndBadText) {
  LogIn();
  const protocol::ReplyHeader h{rt::kServerMessage, 0, {}};
  Reply(protocol::BuildTextReply(h, rt::kServerMessage, std::string(998, 'a')));  // L = 999
  Reply(protocol::BuildTextReply(h, rt::kServerMessage, std::string(999, 'b')));  // L = 1000
  ASSERT_EQ(view_.message_windows.size(), 1u);
  // Only the 998-character text shows. A text whose length field reaches 1000 is dropped, and the
  // empty caption leaves just the separator.
  EXPECT_EQ(view_.message_windows[0], "|" + std::string(998, 'a'));

  // Bytes that are not GB2312 show replacement characters.
  Reply(protocol::BuildTextReply(h, rt::kServerMessage, "ok\xFF\x80"));
  ASSERT_EQ(view_.message_windows.size(), 2u);
  EXPECT_NE(view_.message_windows[1].find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_EQ(view_.message_windows[1].rfind("|ok", 0), 0u);

  // Silent: server messages are ignored.
  session_->SetFlag(Silent, true);
  // While Silent, a server message is not shown, yet as a complete reply it still clears Silent.
  Reply(protocol::BuildTextReply(h, rt::kServerMessage, "hidden"));
  EXPECT_EQ(view_.message_windows.size(), 2u);
  EXPECT_FALSE(session_->Has(Silent));

  // Status line, then ignored for a local user.
  const protocol::ReplyHeader s{rt::kStatusMessage, 0, {}};
  Reply(protocol::BuildTextReply(s, rt::kStatusMessage, base::Utf8ToGbk("今日休市")));
  EXPECT_EQ(view_.status, "今日休市");
  // The 999-character status text is over the limit and leaves the previous status in place.
  Reply(protocol::BuildTextReply(s, rt::kStatusMessage, std::string(999, 'c')));
  EXPECT_EQ(view_.status, "今日休市");
  // For a local user, status messages are ignored completely.
  session_->SetFlag(LocalUser, true);
  Reply(protocol::BuildTextReply(s, rt::kStatusMessage, "x"));
  EXPECT_EQ(view_.status, "今日休市");

  // Truncated text replies are ignored, never read past their end.
  std::vector<uint8_t> cut = protocol::BuildTextReply(h, rt::kServerMessage, "abcdef");
  // 34 bytes keeps less than the full reply: the text length still claims six bytes that are no
  // longer there, and the reply must be dropped.
  cut.resize(34);
  Reply(cut);
  EXPECT_EQ(view_.message_windows.size(), 2u);
}

TEST_F(SessionTest, ProgressBarRedrawsInSteps) {
  LogIn();
  ASSERT_TRUE(session_->progress_window_open());
  std::vector<uint8_t> p = HeaderOnly(0x0102, 28);
  // With total 1000 these give fractions 0.03, 0.04, 0.06, 0.08, 0.084 and 0.12. Starting from 0:
  // 0.03 and 0.04 are under the step; 0.06 is drawn; 0.08 and 0.084 are only 0.02 and 0.024 past
  // it; 0.12 is 0.06 past and is drawn.
  for (uint32_t received : {30u, 40u, 60u, 80u, 84u, 120u}) {
    KernelEvent e = Event(kEventData);
    e.status = kDataMore;
    e.total = 1000;
    e.received = received;
    e.data = p;
    session_->OnKernelEvent(e);
  }
  // Redrawn only when the fraction moved by 0.05 or more since the last drawing.
  EXPECT_EQ(view_.fractions, (std::vector<double>{0.06, 0.12}));
  // No progress window: the status bar pane gets the pair.
  Reply(protocol::BuildStationInfoReply({rt::kStationInfo, 0, {}}, protocol::StationInfo{}));
  // Once the station information has closed the window, progress goes to the status bar pane as
  // received/total instead of a fraction.
  ASSERT_FALSE(session_->progress_window_open());
  KernelEvent e = Event(kEventData);
  e.status = kDataMore;
  e.total = 500;
  e.received = 20;
  e.data = p;
  session_->OnKernelEvent(e);
  EXPECT_TRUE(view_.Logged("pane progress 20/500"));
}

TEST_F(SessionTest, AbortDisconnectAndReinitialize) {
  LogIn();
  // AbortConnection closes the channel but keeps the handle, so Disconnect closes handle 100 a
  // second time and clears LoggedIn and Silent.
  session_->AbortConnection();
  EXPECT_EQ(kernel_.closed, (std::vector<ChannelHandle>{100}));
  session_->SetFlag(Silent, true);
  session_->OnCommand(kCmdDisconnect);
  EXPECT_FALSE(session_->Has(LoggedIn));
  EXPECT_FALSE(session_->Has(Silent));
  EXPECT_EQ(kernel_.closed.size(), 2u);
  // Since LoggedIn is already clear, the confirming close only drops the channel; it posts no
  // reconnection.
  Deliver(kEventClosed);  // the kernel confirms; not logged in any more: no reconnection
  EXPECT_TRUE(view_.posted.empty());
  EXPECT_EQ(session_->channel(), 0u);

  // Reinitialize opens a new channel with FullReload set, and the login clears the flag once the
  // initialization asks for the whole table.
  session_->OnCommand(kCmdReinitialize);
  ASSERT_EQ(kernel_.opened.size(), 2u);
  EXPECT_TRUE(session_->Has(FullReload));
  Deliver(kEventLoggedIn);
  EXPECT_FALSE(session_->Has(FullReload));
  ASSERT_EQ(kernel_.sent.size(), 2u);
  EXPECT_EQ(kernel_.sent[1][6], 0);  // date 0: the whole code table
}

TEST_F(SessionTest, SendWithoutChannelIsDropped) {
  const uint8_t packet[13] = {0x00, 0x03};
  // Without a channel, SendRequest does nothing. After LogIn the same packet follows the
  // initialization, giving two sends.
  session_->SendRequest(packet);
  EXPECT_TRUE(kernel_.sent.empty());
  LogIn();
  session_->SendRequest(packet);
  EXPECT_EQ(kernel_.sent.size(), 2u);
}

TEST_F(SessionTest, CloseAsksUnlessQuickQuit) {
  view_.answer_yes = false;
  // Answering no refuses the close, and the kernel is not shut down.
  EXPECT_FALSE(session_->RequestClose());
  EXPECT_TRUE(view_.Logged("ask 警告| 您 确 实 想 退 出 系 统 吗  ？"));
  EXPECT_EQ(kernel_.shutdowns, 0);
  view_.log.clear();
  // QuickQuit is read from the store when the close is requested, so setting it mid-test takes
  // effect without a new session.
  store_->WriteInt("System", "QuickQuit", 1);
  EXPECT_TRUE(session_->RequestClose());
  EXPECT_FALSE(view_.Logged("ask 警告| 您 确 实 想 退 出 系 统 吗  ？"));
  EXPECT_TRUE(view_.Logged("stop timer"));
  EXPECT_EQ(kernel_.shutdowns, 1);
  // The trading program ends before the timer stops and the kernel shuts down.
  ASSERT_GE(view_.log.size(), 2u);
  // log was cleared after the question, so the first two entries are exactly the shutdown steps.
  EXPECT_EQ(view_.log[0], "end trading");
  EXPECT_EQ(view_.log[1], "stop timer");
}

TEST_F(SessionTest, CloseWhileConnectedClearsLoginFlags) {
  LogIn();
  store_->WriteInt("System", "QuickQuit", 1);
  // Closing from a logged-in, silent state clears both flags, so no silent reconnection follows
  // the shutdown.
  session_->SetFlag(Silent, true);
  EXPECT_TRUE(session_->RequestClose());
  EXPECT_FALSE(session_->Has(LoggedIn));
  EXPECT_FALSE(session_->Has(Silent));
  EXPECT_EQ(kernel_.shutdowns, 1);
}

TEST_F(SessionTest, TradeMessageValues) {
  // 0: declined, nothing else.
  session_->OnTradeMessage(0, std::nullopt);
  // Value 0 only sets TradeDllDeclined; nothing is opened and nothing is posted.
  EXPECT_TRUE(session_->Has(TradeDllDeclined));
  EXPECT_TRUE(kernel_.opened.empty());

  // 3: the connect command with the dialog is posted.
  session_->OnTradeMessage(3, std::nullopt);
  EXPECT_EQ(view_.posted, std::vector<unsigned>{kCmdConnect});

  // 2: a code text goes to the code box; without a text nothing happens.
  session_->OnTradeMessage(2, std::string_view("600000"));
  session_->OnTradeMessage(2, std::nullopt);
  EXPECT_TRUE(view_.Logged("code 600000"));

  // Other values are ignored.
  view_.log.clear();
  session_->OnTradeMessage(4, std::string_view("x"));
  // The largest uintptr_t is ignored like 4, so only known values act.
  session_->OnTradeMessage(~uintptr_t{0}, std::nullopt);
  EXPECT_TRUE(view_.log.empty());
  EXPECT_EQ(view_.posted.size(), 1u);

  // 1 without a quote channel: the trading server's address becomes the extra address, the
  // text the third login text, and the session connects without the dialog.
  session_->SetFlag(TradeDllDeclined, false);
  StorePassword("alice", "secret");
  // With current server 1, the trading address comes from TCP/IP_Address1 and is sent prefixed
  // with "\r\n@@@@" as the address override.
  store_->WriteInt("Wt_Server", "TCP/IP_Cur_Server", 1);
  store_->WriteText("Wt_Server", "TCP/IP_Address1", "wt.example.com");
  session_->OnTradeMessage(1, std::string_view("0123|branch"));
  // Value 1 sets TradeDllDeclined again after the test cleared it.
  EXPECT_TRUE(session_->Has(TradeDllDeclined));
  EXPECT_EQ(session_->third_login_text(), "0123|branch");
  EXPECT_EQ(view_.logins, 0);
  ASSERT_EQ(kernel_.opened.size(), 1u);
  EXPECT_EQ(kernel_.opened[0].address_override, "\r\n@@@@wt.example.com");
  EXPECT_FALSE(view_.Logged("trading page"));

  // 1 with the channel open: the trading page, no new connection.
  session_->OnTradeMessage(1, std::nullopt);
  EXPECT_TRUE(view_.Logged("trading page"));
  EXPECT_EQ(kernel_.opened.size(), 1u);
}

TEST_F(SessionTest, KernelQuestionsAndPump) {
  LogIn();
  session_->SetThirdLoginText(std::string(80, 'z'));
  // The stored third login text is cut to 64 bytes, and the kernel buffer then holds 63 of them
  // beside its terminator.
  EXPECT_EQ(session_->third_login_text().size(), 64u);
  kernel::GbkTextBuffer buffer;
  KernelEvent ask = Event(kEventAskText);
  ask.wparam = 1;
  ask.answer = &buffer;
  session_->OnKernelEvent(ask);
  EXPECT_EQ(buffer.View(), std::string(63, 'z'));  // the buffer keeps its terminator
  // GBK goes in as it is, and is never cut inside a character: 32 two-byte characters leave
  // room for 31 beside the terminator.
  const std::string branch = base::Utf8ToGbk("营业部01");
  session_->SetThirdLoginText(branch);
  session_->OnKernelEvent(ask);
  EXPECT_EQ(buffer.View(), branch);
  std::string chars;
  for (int i = 0; i < 32; ++i) chars += base::Utf8ToGbk("营");
  session_->SetThirdLoginText(chars);
  session_->OnKernelEvent(ask);
  // 32 two-byte characters are 64 bytes. The buffer's 63 usable bytes would split the 32nd
  // character, so only 62 bytes (31 characters) are copied.
  EXPECT_EQ(buffer.View(), chars.substr(0, 62));
  // wParam 0 (the certificate text) is not the third login text.
  ask.wparam = 0;
  kernel::GbkTextBuffer untouched;
  ask.answer = &untouched;
  session_->OnKernelEvent(ask);
  EXPECT_EQ(untouched.View(), "");
  // A pump event is answered with 1.
  EXPECT_EQ(session_->OnKernelEvent(Event(kEventPump)), 1);
  KernelEvent text = Event(kEventText);
  text.text = "正在登录...";
  session_->OnKernelEvent(text);
  EXPECT_TRUE(view_.Logged("progress text 正在登录..."));
}

// A code-table reply whose header carries index values: 3100.00 and 10500.000 points.
std::vector<uint8_t> CodeTableReply(int shanghai_index_divisor, int32_t shanghai_previous_close) {
  // ShanghaiRecords is taken by value and changed, so only this reply's first Shanghai record gets
  // the given previous close.
  auto sh = testing::ShanghaiRecords();
  const auto sz = testing::ShenzhenRecords();
  sh[0].previous_close = shanghai_previous_close;
  protocol::MarketInfo shm = testing::Market(4), szm = testing::Market(4);
  // Only category 0 of Shanghai gets the divisor. FillCategoryRanges then fills each market's
  // ranges from its records before the reply is built.
  shm.categories[0].price_divisor = static_cast<int16_t>(shanghai_index_divisor);
  protocol::FillCategoryRanges(shm, sh);
  protocol::FillCategoryRanges(szm, sz);
  protocol::ReplyHeader h;
  h.type = rt::kCodeTable;
  // 310000 over divisor 100 is 3100.00. 10500000 is read as 10500.000, three decimal places.
  h.snapshot.shanghai.value = 310000;
  h.snapshot.shenzhen.value = 10500000;
  return protocol::BuildCodeTableReply(h, shm, sh, szm, sz);
}

// The code table goes in before the index panes of its own header are worked out, so they use
// its divisors and previous closes; only a table that loads is announced, and one that does not
// load leaves the table in use as it was.
TEST_F(SessionTest, CodeTableArrivesBeforeTheIndexPanes) {
  LogIn();
  ASSERT_FALSE(session_->code_table().HasTable());
  Reply(CodeTableReply(100, 300000));
  ASSERT_TRUE(session_->code_table().HasTable());
  const int records = session_->code_table().size();
  // 51 Shanghai and 6 Shenzhen records from the fixture; later rejected replies must leave this
  // count unchanged.
  EXPECT_EQ(records, 51 + 6);
  EXPECT_EQ(view_.tables, 1);
  EXPECT_TRUE(view_.panes.shanghai.has_previous_close);
  EXPECT_DOUBLE_EQ(view_.panes.shanghai.value, 3100.0);  // the table's divisor 100
  // Previous close 300000 / 100 = 3000, so the change is 3100 - 3000 = 100. A Shenzhen change of
  // 500 means its fixture previous close works out to 10000.
  EXPECT_DOUBLE_EQ(view_.panes.shanghai.change, 100.0);
  EXPECT_DOUBLE_EQ(view_.panes.shenzhen.change, 500.0);
  // Loaded, panes from it, then announced.
  const auto at = [&](const char* line) {
    return std::find(view_.log.begin(), view_.log.end(), line) - view_.log.begin();
  };
  // find returns end for a missing line, so a missing "panes" would sort after "table arrived" and
  // fail this check.
  EXPECT_LT(at("panes"), at("table arrived"));

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  } cases[] = {
      {"cut inside the records", [](std::vector<uint8_t>& p) { p.resize(p.size() - 30); }},
      {"no categories",
       [](std::vector<uint8_t>& p) { p[protocol::CodeTable::kShanghaiInfoOffset + 7] = 0; }},
      {"eleven categories",
       [](std::vector<uint8_t>& p) { p[protocol::CodeTable::kShanghaiInfoOffset + 7] = 11; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Another divisor and previous close: had it loaded, the panes would show them.
    std::vector<uint8_t> reply = CodeTableReply(1000, 200000);
    c.spoil(reply);
    Reply(reply);
    EXPECT_EQ(view_.tables, 1) << "a rejected table is not announced";
    EXPECT_EQ(session_->code_table().size(), records);
    EXPECT_EQ(session_->code_table().Shanghai().Category(0).price_divisor, 100);
    EXPECT_DOUBLE_EQ(view_.panes.shanghai.value, 3100.0);
    EXPECT_DOUBLE_EQ(view_.panes.shanghai.change, 100.0);
  }
}

// The real kernel sends event 8 from inside CloseChannel. Reinitialize must still end with a
// new connection that asks for the whole code table, and no silent reconnection of its own.
TEST_F(SessionTest, ReinitializeWhileConnectedWithTheCloseDeliveredAtOnce) {
  LogIn();
  Reply(protocol::BuildStationInfoReply({rt::kStationInfo, 0, {}}, protocol::StationInfo{}));
  ASSERT_FALSE(session_->Has(FirstInit));
  view_.time_running = true;  // trading hours: a loss would reconnect silently
  // Delivers the close event from inside CloseChannel, as the kernel does, so the session sees the
  // loss before CloseChannel returns.
  kernel_.on_close = [&](ChannelHandle ch) {
    KernelEvent closed = Event(kEventClosed);
    closed.channel = ch;
    session_->OnKernelEvent(closed);
  };
  session_->OnCommand(kCmdReinitialize);
  EXPECT_EQ(kernel_.closed, std::vector<ChannelHandle>{100});
  ASSERT_EQ(kernel_.opened.size(), 2u);
  // The first handle was 100, so 101 shows that the reinitialization's own open is the one in use
  // and no second open followed.
  EXPECT_EQ(session_->channel(), 101);
  EXPECT_FALSE(session_->Has(Silent));
  // A loss during trading would normally post Reconnect; during a reinitialization the close must
  // not.
  EXPECT_TRUE(view_.posted.empty()) << "no reconnection command of its own";
  EXPECT_TRUE(session_->Has(FullReload));
  EXPECT_TRUE(session_->Has(FirstInit));
  EXPECT_TRUE(view_.message_boxes.empty());

  Deliver(kEventConnected);
  Deliver(kEventLoggedIn);
  ASSERT_EQ(kernel_.sent.size(), 2u);
  EXPECT_EQ(kernel_.sent[1][6], 0);  // date 0: the whole code table
  EXPECT_FALSE(session_->Has(FullReload));
}

// Once an initialization has finished, every later one (a silent reconnection, a reconnection
// by hand, a reinitialization) ends with the pages asking again; the first one does not.
TEST_F(SessionTest, PagesAskAgainAfterEveryReconnection) {
  const auto refreshes = [&] {
    return std::count(view_.log.begin(), view_.log.end(), "refresh pages");
  };
  const auto station_info = [&] {
    Reply(protocol::BuildStationInfoReply({rt::kStationInfo, 0, {}}, protocol::StationInfo{}));
  };
  LogIn();
  station_info();
  EXPECT_EQ(refreshes(), 0);

  // Lost during trading: silent reconnection.
  view_.time_running = true;
  Deliver(kEventClosed);
  ASSERT_TRUE(session_->Has(Silent));
  session_->OnTimer();
  Deliver(kEventConnected);
  Deliver(kEventLoggedIn);
  // The reconnection's login alone does not refresh; the refresh waits for that connection's
  // station information.
  EXPECT_EQ(refreshes(), 0) << "not before the initialization has finished";
  station_info();
  EXPECT_EQ(refreshes(), 1);
  station_info();
  // A second station information on the same connection does not refresh again.
  EXPECT_EQ(refreshes(), 1) << "once per connection";

  // Lost outside trading, connected again by hand.
  view_.time_running = false;
  Deliver(kEventClosed);
  session_->OnCommand(kCmdReconnect);
  Deliver(kEventConnected);
  Deliver(kEventLoggedIn);
  station_info();
  EXPECT_EQ(refreshes(), 2);

  // Reinitialized.
  kernel_.on_close = [&](ChannelHandle ch) {
    KernelEvent closed = Event(kEventClosed);
    closed.channel = ch;
    session_->OnKernelEvent(closed);
  };
  session_->OnCommand(kCmdReinitialize);
  Deliver(kEventConnected);
  Deliver(kEventLoggedIn);
  station_info();
  EXPECT_EQ(refreshes(), 3);
}

}  // namespace
}  // namespace yilan::shell

// The main frame's session with the quote server: the connect and disconnect commands, the
// kernel's events, the one-second reconnection timer, and the routing of replies to the
// frame's own handlers and to the active page. Drives the windows through SessionView and the
// kernel through KernelPort, so it runs the same against the real kernel and a scripted one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/settings_store.h"
#include "protocol/code_table.h"
#include "protocol/request_sequence.h"
#include "shell/frame_flags.h"
#include "shell/kernel_port.h"
#include "shell/session_view.h"

namespace yilan::shell {

// Command ids the session owns.
inline constexpr unsigned kCmdConnect = 32771;       // 连接主站, with the login dialog
inline constexpr unsigned kCmdDisconnect = 32772;    // 断开连接
inline constexpr unsigned kCmdReconnect = 32803;     // without the dialog unless no password
inline constexpr unsigned kCmdReinitialize = 33100;  // 重新初始化

enum class LoginDialog { kShow, kSkipWhenPasswordKnown };

class Session {
 public:
  // Initial flags: FirstInit, SavePassword and WindowStyle.
  Session(base::SettingsStore& store, KernelPort& kernel, SessionView& view,
          protocol::RequestSequence& sequence);

  uint32_t flags() const { return flags_; }
  bool Has(uint32_t flag) const { return (flags_ & flag) != 0; }
  void SetFlag(uint32_t flag, bool on);

  ChannelHandle channel() const { return channel_; }
  const std::string& user_id() const { return user_id_; }
  const std::string& extra_address() const { return extra_address_; }
  const std::string& third_login_text() const { return third_login_text_; }
  void SetExtraAddress(std::string text) { extra_address_ = std::move(text); }
  void SetThirdLoginText(std::string_view gbk);
  const std::string& status_text() const { return status_text_; }
  const std::string& password() const { return password_; }
  const std::string& first_web_address() const { return first_web_address_; }
  const std::string& second_web_address() const { return second_web_address_; }
  int tick_count() const { return tick_count_; }
  // Channels that ended (events 2 and 8) so far, and the kernel's text of the last one (UTF-8,
  // empty when it gave none).
  int closes_seen() const { return closes_seen_; }
  const std::string& last_close_text() const { return last_close_text_; }
  bool progress_window_open() const { return progress_open_; }

  protocol::CodeTable& code_table() { return code_table_; }
  const protocol::CodeTable& code_table() const { return code_table_; }

  // Runs one of the session's commands; false for other ids.
  bool OnCommand(unsigned id);
  void Connect(LoginDialog dialog);
  void Disconnect();
  void Reinitialize();
  // The close request: asks unless System\QuickQuit is 1; false when the user said no.
  bool RequestClose();

  // User message 0x4DD from the trading program: wparam 0..3, `gbk` the optional text of
  // lparam. Other values are ignored.
  void OnTradeMessage(uintptr_t wparam, std::optional<std::string_view> gbk);

  // The one-second timer.
  void OnTimer();
  // A kernel notification; the result is the handler's answer (1 for event 512).
  intptr_t OnKernelEvent(const KernelEvent& event);

  // The progress window's "终止" (first press) closes the quote channel.
  void AbortConnection();
  // The progress window was closed by its own button.
  void ProgressWindowClosed() { progress_open_ = false; }

  // Hands a request to the quote channel; dropped silently when there is none.
  void SendRequest(std::span<const uint8_t> packet);

 private:
  void CloseProgress();
  void OpenProgress(std::string_view text);
  void OnData(const KernelEvent& event);
  void OnCompleteReply(const KernelEvent& event, uint16_t type);
  void SendInitialization();

  base::SettingsStore& store_;
  KernelPort& kernel_;
  SessionView& view_;
  protocol::RequestSequence& sequence_;
  protocol::CodeTable code_table_;

  uint32_t flags_ = FirstInit | SavePassword | WindowStyle;
  ChannelHandle channel_ = 0;
  std::string user_id_;
  std::string password_;
  std::string extra_address_;
  std::string third_login_text_;  // GBK, at most 64 bytes
  std::string status_text_;       // GBK
  std::string first_web_address_;
  std::string second_web_address_;
  int tick_count_ = 0;
  int closes_seen_ = 0;
  std::string last_close_text_;
  // An initialization has finished on an earlier connection of this run, and the pages are to
  // ask again once the current one finishes.
  bool initialized_before_ = false;
  bool refresh_due_ = false;
  bool progress_open_ = false;
  double progress_drawn_ = 0;
};

}  // namespace yilan::shell

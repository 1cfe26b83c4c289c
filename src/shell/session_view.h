// What the session asks of the frame's windows: dialogs, message boxes, the progress and
// message windows, the status bar, the title and the active page. The main frame implements it;
// tests record the calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "protocol/index_panes.h"
#include "shell/kernel_port.h"

namespace yilan::shell {

// The login dialog's fields, in and out. Texts are UTF-8.
struct LoginFields {
  std::string user;
  std::string password;
  bool save_password = false;
  bool guest = false;
};

class SessionView {
 public:
  virtual ~SessionView() = default;

  // Runs the login dialog "登录到行情主站"; false when cancelled.
  virtual bool RunLoginDialog(LoginFields& fields) = 0;
  // A modal message box with an OK button. UTF-8.
  virtual void ShowMessageBox(std::string_view text, std::string_view caption) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(std::string_view text, std::string_view caption) = 0;

  // The progress window "连接到主站" (at most one).
  virtual void OpenProgressWindow(std::string_view text) = 0;
  virtual void CloseProgressWindow() = 0;
  virtual void SetProgressText(std::string_view text) = 0;
  // Switches the window from its text to its bar.
  virtual void ShowProgressBar() = 0;
  virtual void SetProgressFraction(double fraction) = 0;

  // The message window; an empty caption keeps "紧急公告". Replaces an open one.
  virtual void ShowMessageWindow(std::string_view text, std::string_view caption) = 0;

  // Status bar feeds.
  virtual void SetRemainingTime(int seconds) = 0;
  virtual bool RemainingTimeRunning() const = 0;
  virtual void SetTransferProgress(uint32_t received, uint32_t total) = 0;
  virtual void SetIndexPanes(const protocol::IndexPanes& panes) = 0;
  // The message line (GBK); it also becomes the idle text.
  virtual void SetStatusText(std::string_view gbk) = 0;

  // The document's title, the station name (GBK).
  virtual void SetTitle(std::string_view gbk) = 0;
  // Passes a notification, unchanged, to the active page.
  virtual void ForwardToPage(const KernelEvent& event) = 0;
  // The code table has been loaded (user message 0x473).
  virtual void CodeTableArrived() = 0;
  // Every page on the stack requests its data again: a new connection knows nothing of what
  // the pages asked over the one before, so without this they would stop getting updates.
  virtual void RefreshPages() = 0;
  // A complete bond-interest reply, for the bond table window when it is open.
  virtual void BondInterestReply(std::span<const uint8_t> payload) = 0;

  // Posts a command to the frame (queued).
  virtual void PostCommand(unsigned id) = 0;
  // Handles pending window messages until none waits.
  virtual void PumpMessages() = 0;
  // The kernel finished shutting down: the main window goes.
  virtual void DestroyMainWindow() = 0;
  virtual void StopTimer() = 0;

  // Ends the trading program when it is still running (shutdown).
  virtual void EndTradingProgram() = 0;
  // Shows the trading page (kind 80, parameter 101).
  virtual void ShowTradingPage() = 0;
  // Enters a security code text (GBK) into the code box and shows the page it names.
  virtual void EnterCodeText(std::string_view gbk) = 0;
};

}  // namespace yilan::shell

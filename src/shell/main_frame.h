// CMainFrame: the program's main window. Owns the bars, the page area, the session with the
// quote server and the connection kernel; implements the windows the session asks for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/settings_store.h"
#include "host/window.h"
#include "kernel/kernel.h"
#include "protocol/request_sequence.h"
#include "shell/index_status_bar.h"
#include "shell/info_status_bar.h"
#include "shell/kernel_adapter.h"
#include "shell/session.h"
#include "shell/shell_dialogs.h"
#include "shell/title_status_bar.h"

namespace yilan::shell {

// The black area where pages go until the page framework provides them.
class CPageArea : public host::Window {
 protected:
  void OnPaint(host::Surface& surface, const host::Rect& clip) override;
};

enum class StartMode { kWithLoginDialog, kStartInfo };

class CMainFrame : public host::Window, public SessionView {
 public:
  static constexpr unsigned kFrameTimer = 1;
  static constexpr unsigned kCodeTableArrivedMessage = 0x473;

  explicit CMainFrame(host::SettingsStore& store);
  ~CMainFrame() override;

  // The window creation steps: display settings, bars, default server list, kernel start-up,
  // the StartInfo rule, the connect command and the one-second timer. False on failure.
  bool CreateFrame(const host::Rect& rect, StartMode mode);

  Session& session() { return *session_; }
  CInfoStatusBar& info_bar() { return info_bar_; }
  CIndexStatusBar& index_bar() { return index_bar_; }
  CTitleStatusBar& title_bar() { return title_bar_; }
  const std::string& document_title() const { return document_title_; }
  // Complete replies seen, by type.
  int RepliesSeen(uint16_t type) const;
  int TotalReplies() const { return total_replies_; }
  // Message windows shown (caption, text) since the last call.
  std::vector<std::pair<std::string, std::string>> TakeMessageWindows();
  CProgressWindow* progress_window() { return progress_.get(); }
  CMessageWindow* message_window() { return message_.get(); }
  void RecalcLayout();
  void ShowTitleBar(bool show);

  // SessionView
  bool RunLoginDialog(LoginFields& fields) override;
  void ShowMessageBox(std::string_view text, std::string_view caption) override;
  bool AskYesNo(std::string_view text, std::string_view caption) override;
  void OpenProgressWindow(std::string_view text) override;
  void CloseProgressWindow() override;
  void SetProgressText(std::string_view text) override;
  void ShowProgressBar() override;
  void SetProgressFraction(double fraction) override;
  void ShowMessageWindow(std::string_view text, std::string_view caption) override;
  void SetRemainingTime(int seconds) override;
  bool RemainingTimeRunning() const override;
  void SetTransferProgress(uint32_t received, uint32_t total) override;
  void SetIndexPanes(const protocol::IndexPanes& panes) override;
  void SetStatusText(std::string_view gbk) override;
  void SetTitle(std::string_view gbk) override;
  void ForwardToPage(const KernelEvent& event) override;
  void CodeTableArrived() override;
  void BondInterestReply(std::span<const uint8_t> payload) override;
  void PostCommand(unsigned id) override;
  void PumpMessages() override;
  void DestroyMainWindow() override;
  void StopTimer() override;

 protected:
  host::LResult OnMessage(unsigned message, host::WParam wparam, host::LParam lparam) override;
  bool OnCommand(unsigned id, unsigned code) override;
  void OnTimer(unsigned id) override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnClose() override;

 private:
  host::SettingsStore& store_;
  kernel::Kernel kernel_;
  KernelAdapter adapter_;
  std::unique_ptr<Session> session_;
  CInfoStatusBar info_bar_;
  CIndexStatusBar index_bar_;
  CTitleStatusBar title_bar_;
  CPageArea page_area_;
  std::unique_ptr<CProgressWindow> progress_;
  std::unique_ptr<CMessageWindow> message_;
  std::vector<std::pair<std::string, std::string>> message_windows_shown_;
  std::map<uint16_t, int> replies_;
  int total_replies_ = 0;
  std::string document_title_;
  unsigned notify_message_ = 0;
  bool title_visible_ = false;
};

}  // namespace yilan::shell

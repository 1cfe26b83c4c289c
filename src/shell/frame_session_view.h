// FrameSessionView: the main frame's side of the session: the login dialog, message boxes, the
// progress and message windows, the bars' panes the session feeds, the window title, and the
// notifications and requests it passes on to the pages, the code box and the frame.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/settings_store.h"
#include "shell/session_view.h"
#include "shell/shell_dialogs.h"

namespace yilan::shell {

class CMainFrame;

class FrameSessionView : public SessionView {
 public:
  FrameSessionView(CMainFrame& frame, base::SettingsStore& store);
  ~FrameSessionView() override;
  FrameSessionView(const FrameSessionView&) = delete;
  FrameSessionView& operator=(const FrameSessionView&) = delete;

  // The station name as the window title shows it (UTF-8).
  const std::string& document_title() const { return document_title_; }
  // Message windows shown (caption, text) since the last call.
  std::vector<std::pair<std::string, std::string>> TakeMessageWindows();
  CProgressWindow* progress_window() const { return progress_.get(); }
  CMessageWindow* message_window() const { return message_.get(); }
  // Destroys the progress and message windows without telling the session.
  void DropWindows();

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
  void RefreshPages() override;
  void BondInterestReply(std::span<const uint8_t> payload) override;
  void PostCommand(unsigned id) override;
  void PumpMessages() override;
  void DestroyMainWindow() override;
  void StopTimer() override;
  void EndTradingProgram() override;
  void ShowTradingPage() override;
  void EnterCodeText(std::string_view gbk) override;

 private:
  CMainFrame& frame_;
  base::SettingsStore& store_;
  std::unique_ptr<CProgressWindow> progress_;
  std::unique_ptr<CMessageWindow> message_;
  std::vector<std::pair<std::string, std::string>> message_windows_shown_;
  std::string document_title_;
};

}  // namespace yilan::shell

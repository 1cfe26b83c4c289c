/*
 * Carries out the session's requests on the main frame, holding the modeless progress and message
 * windows it opens. Dialogs and message boxes run modally, while pane values, the title and page
 * notifications are passed straight on to the frame's bars, pages, code box and trading program.
 * Cancelling or closing the progress window calls back into the frame's session. Each message
 * window shown is also recorded for later collection by TakeMessageWindows.
 */
#include "shell/frame_session_view.h"

#include <array>

#include "base/gbk_codec.h"
#include "host/application.h"
#include "host/message_box.h"
#include "kernel/kernel.h"
#include "shell/main_frame.h"
#include "shell/shell_strings.h"
#include "shell/startup_settings.h"
#include "tools/bond_interest_window.h"

namespace yilan::shell {

FrameSessionView::FrameSessionView(CMainFrame& frame, base::SettingsStore& store)
    : frame_(frame), store_(store) {}

FrameSessionView::~FrameSessionView() = default;

std::vector<std::pair<std::string, std::string>> FrameSessionView::TakeMessageWindows() {
  // The list is returned and emptied in one step, so each window is reported exactly once.
  return std::exchange(message_windows_shown_, {});
}

void FrameSessionView::DropWindows() {
  progress_.reset();
  message_.reset();
}

bool FrameSessionView::RunLoginDialog(LoginFields& fields) {
  CLoginDialog dialog(store_, fields, &frame_);
  return dialog.DoModal() == host::IDOK;
}

void FrameSessionView::ShowMessageBox(std::string_view text, std::string_view caption) {
  host::MessageBox(text, caption, host::MB_OK);
}

bool FrameSessionView::AskYesNo(std::string_view text, std::string_view caption) {
  return host::MessageBox(text, caption, host::MB_YESNO) == host::IDYES;
}

void FrameSessionView::OpenProgressWindow(std::string_view text) {
  // The first callback handles a cancel from the window by aborting the connection; the second
  // tells the session the window has closed.
  progress_ = std::make_unique<CProgressWindow>(
      &frame_, [this] { frame_.session().AbortConnection(); },
      [this] { frame_.session().ProgressWindowClosed(); });
  progress_->CreateModeless();
  progress_->SetText(text);
}

void FrameSessionView::CloseProgressWindow() {
  if (!progress_) return;
  progress_->DestroyModeless();
  progress_.reset();
}

void FrameSessionView::SetProgressText(std::string_view text) {
  if (progress_) progress_->SetText(text);
}

void FrameSessionView::ShowProgressBar() {
  if (progress_) progress_->ShowBar();
}

void FrameSessionView::SetProgressFraction(double fraction) {
  if (progress_) progress_->SetFraction(fraction);
}

void FrameSessionView::ShowMessageWindow(std::string_view text, std::string_view caption) {
  // Only one message window exists at a time; an open one is destroyed before its replacement is
  // made.
  if (message_) message_->DestroyModeless();
  message_ = std::make_unique<CMessageWindow>(&frame_, text, caption);
  message_->CreateModeless();
  message_windows_shown_.emplace_back(
      caption.empty() ? std::string(strings::kMessageWindowCaption) : std::string(caption),
      std::string(text));
}

void FrameSessionView::SetRemainingTime(int seconds) {
  const long long value = seconds;
  // The remaining-time pane takes a span of one value; the transfer pane below takes two, received
  // then total.
  frame_.info_bar().SetPaneValue(kRemainingTimePane, std::span<const long long>(&value, 1));
}

bool FrameSessionView::RemainingTimeRunning() const {
  return frame_.info_bar().TimeRunning();
}

void FrameSessionView::SetTransferProgress(uint32_t received, uint32_t total) {
  const std::array<long long, 2> values = {received, total};
  frame_.info_bar().SetPaneValue(kProgressPane, values);
}

void FrameSessionView::SetIndexPanes(const protocol::IndexPanes& panes) {
  const auto figures = [](const protocol::IndexPaneFigures& f) {
    return IndexFigures{f.value, f.change, f.turnover, f.fourth};
  };
  frame_.index_bar().SetPaneValue(kShanghaiIndexPane, figures(panes.shanghai));
  frame_.index_bar().SetPaneValue(kShenzhenIndexPane, figures(panes.shenzhen));
}

void FrameSessionView::SetStatusText(std::string_view gbk) {
  frame_.info_bar().SetPaneText(0, gbk);
}

void FrameSessionView::SetTitle(std::string_view gbk) {
  // The GBK station name is kept in UTF-8 and shown before the application title, as in "name -
  // app".
  document_title_ = base::GbkToUtf8(gbk);
  frame_.SetText(document_title_ + " - " + std::string(strings::kAppTitle));
}

void FrameSessionView::ForwardToPage(const KernelEvent& event) {
  host::Window* page = frame_.active_page();
  const unsigned notify_message = frame_.notify_message();
  // Without an active page or a registered notify message there is no one to notify, and the event
  // is dropped.
  if (page == nullptr || notify_message == 0) return;
  // The page gets the data the session was handed, as the kernel's receive record.
  kernel::ClxNotification record;
  record.size = 32;
  record.channel = event.channel;
  record.event = kernel::kClxReceive;
  record.word12 = event.status;
  record.total = static_cast<int32_t>(event.total);
  record.received = static_cast<int32_t>(event.received);
  record.buffer = event.data.data();
  // The record and the buffer it points at live only for this synchronous send, so the page must
  // copy whatever it needs before returning.
  page->SendMessage(notify_message, 0, reinterpret_cast<host::LParam>(&record));
}

void FrameSessionView::CodeTableArrived() {
  // The growth-board entry is updated at once, while the frame handles the new code table later
  // through the posted message.
  UpdateGrowthBoardEntry(store_, frame_.session().code_table().GrowthBoardPresent());
  frame_.PostMessage(CMainFrame::kCodeTableArrivedMessage, 0, 0);
}

void FrameSessionView::RefreshPages() {
  frame_.pages().RefreshPages();
}

void FrameSessionView::BondInterestReply(std::span<const uint8_t> payload) {
  // No window, no taker.
  if (tools::CBondInterestWindow* window = frame_.bond_window()) window->OnReply(payload);
}

void FrameSessionView::PostCommand(unsigned id) {
  frame_.PostCommand(id);
}

void FrameSessionView::PumpMessages() {
  host::Application::ProcessEvents();
}

void FrameSessionView::DestroyMainWindow() {
  // The progress and message windows are taken down before the frame they belong to.
  CloseProgressWindow();
  if (message_) message_->DestroyModeless();
  frame_.DestroyFrame();
}

void FrameSessionView::StopTimer() {
  frame_.KillTimer(CMainFrame::kFrameTimer);
}

void FrameSessionView::EndTradingProgram() {
  frame_.trading().EndProgram();
}

void FrameSessionView::ShowTradingPage() {
  frame_.pages().ShowTradingPage();
}

void FrameSessionView::EnterCodeText(std::string_view gbk) {
  frame_.code_entry().EnterCodeText(gbk);
}

}  // namespace yilan::shell

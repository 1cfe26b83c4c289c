#include "shell/main_frame.h"

#include <array>

#include "host/application.h"
#include "host/gbk_codec.h"
#include "host/message_box.h"
#include "host/resources.h"
#include "host/surface.h"
#include "protocol/reply_header.h"
#include "shell/shell_strings.h"
#include "shell/startup_settings.h"
#include "shell/sys_control.h"

namespace yilan::shell {

void CPageArea::OnPaint(host::Surface& surface, const host::Rect& clip) {
  surface.FillRect(clip, CSysControl::Instance().GetColor(52));
}

CMainFrame::CMainFrame(host::SettingsStore& store)
    : store_(store),
      kernel_(store),
      adapter_(kernel_, *this),
      session_(
          std::make_unique<Session>(store, adapter_, *this, protocol::RequestSequence::Global())) {
  session_->SetFlag(FlagsFromSettings(store, ""), true);
}

CMainFrame::~CMainFrame() {
  progress_.reset();
  message_.reset();
}

bool CMainFrame::CreateFrame(const host::Rect& rect, StartMode mode) {
  if (!Create(nullptr, rect, host::WindowKind::kTopLevel)) return false;
  CSysControl::Instance().Fill(store_);
  if (!info_bar_.CreateInfoBar(this) || !index_bar_.CreateIndexBar(this) ||
      !title_bar_.CreateTitleBar(this) || !page_area_.Create(this, {})) {
    return false;
  }
  info_bar_.SetText(host::LoadString(57345));
  info_bar_.Show(true);
  index_bar_.Show(true);
  page_area_.Show(true);
  RecalcLayout();
  WriteDefaultServerList(store_);
  if (!kernel_.KernelStartup(this)) return false;
  notify_message_ = kernel_.NotifyMessage();
  kernel_.SetMessageHook(
      [this](std::string_view text) { ShowMessageBox(text, strings::kConnectCaption); });
  unsigned command = kCmdConnect;
  if (mode == StartMode::kStartInfo) {
    ApplyStartInfo(store_);
    command = kCmdReconnect;
  }
  PostCommand(command);
  SetTimer(kFrameTimer, 1000);
  return true;
}

void CMainFrame::RecalcLayout() {
  host::Rect free = ClientRect();
  const auto place_bottom = [&free](CNewStatusBar& bar) {
    if (!bar.IsCreated()) return;
    const int h = std::min(bar.BarHeight(), free.Height());
    bar.MoveWindow({free.left, free.bottom - h, free.right, free.bottom});
    free.bottom -= h;
  };
  if (title_visible_) {
    const int h = std::min(title_bar_.BarHeight(), free.Height());
    title_bar_.MoveWindow({free.left, free.top, free.right, free.top + h});
    free.top += h;
  }
  place_bottom(info_bar_);
  place_bottom(index_bar_);
  page_area_.MoveWindow(free);
}

void CMainFrame::ShowTitleBar(bool show) {
  title_visible_ = show;
  title_bar_.Show(show);
  RecalcLayout();
}

void CMainFrame::OnSize(unsigned, int, int) {
  if (info_bar_.IsCreated()) RecalcLayout();
}

int CMainFrame::RepliesSeen(uint16_t type) const {
  auto it = replies_.find(type);
  return it == replies_.end() ? 0 : it->second;
}

std::vector<std::pair<std::string, std::string>> CMainFrame::TakeMessageWindows() {
  return std::exchange(message_windows_shown_, {});
}

host::LResult CMainFrame::OnMessage(unsigned message, host::WParam wparam, host::LParam lparam) {
  if (notify_message_ != 0 && message == notify_message_ && lparam != 0) {
    auto& record = *reinterpret_cast<kernel::ClxNotification*>(lparam);
    KernelEvent event = ToKernelEvent(record);
    event.wparam = wparam;
    if (event.event == kEventData && event.status == kDataComplete) {
      if (std::optional<protocol::RequestType> type = protocol::PeekReplyType(event.data)) {
        ++replies_[*type];
        ++total_replies_;
      }
    }
    return session_->OnKernelEvent(event);
  }
  if (message == kCodeTableArrivedMessage) return 0;
  return host::Window::OnMessage(message, wparam, lparam);
}

bool CMainFrame::OnCommand(unsigned id, unsigned code) {
  if (session_->OnCommand(id)) return true;
  if (id == 57665) {  // 退出系统
    OnClose();
    return true;
  }
  return host::Window::OnCommand(id, code);
}

void CMainFrame::OnTimer(unsigned id) {
  if (id == kFrameTimer) session_->OnTimer();
}

void CMainFrame::OnClose() {
  session_->RequestClose();
}

bool CMainFrame::RunLoginDialog(LoginFields& fields) {
  CLoginDialog dialog(store_, fields, this);
  return dialog.DoModal() == host::IDOK;
}

void CMainFrame::ShowMessageBox(std::string_view text, std::string_view caption) {
  host::MessageBox(text, caption, host::MB_OK);
}

bool CMainFrame::AskYesNo(std::string_view text, std::string_view caption) {
  return host::MessageBox(text, caption, host::MB_YESNO) == host::IDYES;
}

void CMainFrame::OpenProgressWindow(std::string_view text) {
  progress_ = std::make_unique<CProgressWindow>(
      this, [this] { session_->AbortConnection(); }, [this] { session_->ProgressWindowClosed(); });
  progress_->CreateModeless();
  progress_->SetText(text);
}

void CMainFrame::CloseProgressWindow() {
  if (!progress_) return;
  progress_->DestroyModeless();
  progress_.reset();
}

void CMainFrame::SetProgressText(std::string_view text) {
  if (progress_) progress_->SetText(text);
}

void CMainFrame::ShowProgressBar() {
  if (progress_) progress_->ShowBar();
}

void CMainFrame::SetProgressFraction(double fraction) {
  if (progress_) progress_->SetFraction(fraction);
}

void CMainFrame::ShowMessageWindow(std::string_view text, std::string_view caption) {
  if (message_) message_->DestroyModeless();
  message_ = std::make_unique<CMessageWindow>(this, text, caption);
  message_->CreateModeless();
  message_windows_shown_.emplace_back(
      caption.empty() ? std::string(strings::kMessageWindowCaption) : std::string(caption),
      std::string(text));
}

void CMainFrame::SetRemainingTime(int seconds) {
  const long long value = seconds;
  info_bar_.SetPaneValue(kRemainingTimePane, std::span<const long long>(&value, 1));
}

bool CMainFrame::RemainingTimeRunning() const {
  return info_bar_.TimeRunning();
}

void CMainFrame::SetTransferProgress(uint32_t received, uint32_t total) {
  const std::array<long long, 2> values = {received, total};
  info_bar_.SetPaneValue(kProgressPane, values);
}

void CMainFrame::SetIndexPanes(const protocol::IndexPanes& panes) {
  const auto figures = [](const protocol::IndexPaneFigures& f) {
    return IndexFigures{f.value, f.change, f.turnover, f.fourth};
  };
  index_bar_.SetPaneValue(kShanghaiIndexPane, figures(panes.shanghai));
  index_bar_.SetPaneValue(kShenzhenIndexPane, figures(panes.shenzhen));
}

void CMainFrame::SetStatusText(std::string_view gbk) {
  info_bar_.SetPaneText(0, gbk);
}

void CMainFrame::SetTitle(std::string_view gbk) {
  document_title_ = host::GbkToUtf8(gbk);
  SetText(document_title_ + " - " + std::string(strings::kAppTitle));
}

void CMainFrame::ForwardToPage(const KernelEvent&) {
  // Pages arrive with the page framework; until then the page area takes no replies.
}

void CMainFrame::CodeTableArrived() {
  UpdateGrowthBoardEntry(store_, session_->code_table().GrowthBoardPresent());
  PostMessage(kCodeTableArrivedMessage, 0, 0);
}

void CMainFrame::BondInterestReply(std::span<const uint8_t>) {}

void CMainFrame::PostCommand(unsigned id) {
  PostMessage(host::WM_COMMAND, id, 0);
}

void CMainFrame::PumpMessages() {
  host::Application::ProcessEvents();
}

void CMainFrame::DestroyMainWindow() {
  CloseProgressWindow();
  if (message_) message_->DestroyModeless();
  Destroy();
  host::PostQuitMessage(0);
}

void CMainFrame::StopTimer() {
  KillTimer(kFrameTimer);
}

}  // namespace yilan::shell

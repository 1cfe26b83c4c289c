#include "shell/main_frame.h"

#include <array>
#include <charconv>

#include "host/application.h"
#include "host/gbk_codec.h"
#include "host/message_box.h"
#include "host/resources.h"
#include "host/surface.h"
#include "protocol/reply_header.h"
#include "resources/shell_resource_ids.h"
#include "shell/comm_settings_dialog.h"
#include "shell/risk_disclosure_dialog.h"
#include "shell/shell_strings.h"
#include "shell/startup_settings.h"
#include "shell/sys_control.h"

namespace yilan::shell {

namespace {

constexpr int kHotKeyId = 1;
constexpr unsigned kHotKeyString = 57666;
constexpr unsigned kRiskString = 57668;
constexpr int kShowTitle = 5;

unsigned ParseHotKey(std::string_view text) {
  unsigned value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() ? value : 0;
}

}  // namespace

void CPageArea::OnPaint(host::Surface& surface, const host::Rect& clip) {
  surface.FillRect(clip, CSysControl::Instance().GetColor(52));
}

void CPageArea::OnMouseMove(unsigned, host::Point) {
  if (Parent()) Parent()->SendMessage(kPointerOverChildMessage, 0, 0);
}

CMainFrame::CMainFrame(host::SettingsStore& store)
    : store_(store),
      kernel_(store),
      adapter_(kernel_, *this),
      session_(
          std::make_unique<Session>(store, adapter_, *this, protocol::RequestSequence::Global())),
      trading_(store) {
  session_->SetFlag(FlagsFromSettings(store, ""), true);
  hot_key_code_ = ParseHotKey(host::LoadString(kHotKeyString));
}

CMainFrame::~CMainFrame() {
  progress_.reset();
  message_.reset();
  trading_.EndProgram();
}

bool CMainFrame::CreateFrame(const host::Rect& rect, StartMode mode) {
  if (!Create(nullptr, rect, host::WindowKind::kTopLevel)) return false;
  CSysControl::Instance().Fill(store_);
  if (!info_bar_.CreateInfoBar(this) || !index_bar_.CreateIndexBar(this) ||
      !title_bar_.CreateTitleBar(this) || !menu_bar_.CreateMenuBar(this) ||
      !page_area_.Create(this, {})) {
    return false;
  }
  info_bar_.SetText(host::LoadString(57345));
  info_bar_.ShowBar(true);
  index_bar_.ShowBar(true);
  page_area_.Show(true);
  menu_bar_.ShowBar(true);
  RecalcLayout();
  UpdatePanes();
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
  if (hot_key_code_ != 0) hot_key_registered_ = RegisterHotKey(kHotKeyId, 0, hot_key_code_);
  SetTimer(kFrameTimer, 1000);
  return true;
}

void CMainFrame::RecalcLayout() {
  host::Rect free = ClientRect();
  const auto place_bottom = [&free](CNewStatusBar& bar) {
    if (!bar.IsCreated() || !bar.IsShown()) return;
    const int h = std::min(bar.BarHeight(), free.Height());
    bar.MoveWindow({free.left, free.bottom - h, free.right, free.bottom});
    free.bottom -= h;
  };
  // The menu label bar is a pop-up over the top of the frame; it takes no space.
  if (menu_bar_.IsCreated()) {
    const host::Point origin = ClientToScreen({free.left, free.top});
    menu_bar_.MoveWindow(
        {origin.x, origin.y, origin.x + free.Width(), origin.y + menu_bar_.BarHeight()});
  }
  if (title_visible_ && title_bar_.IsCreated()) {
    const int h = std::min(title_bar_.BarHeight(), free.Height());
    title_bar_.MoveWindow({free.left, free.top, free.right, free.top + h});
    free.top += h;
  }
  place_bottom(info_bar_);
  place_bottom(index_bar_);
  page_rect_ = free;
  if (active_page_ != nullptr) {
    active_page_->MoveWindow(free);
  } else if (page_area_.IsCreated()) {
    page_area_.MoveWindow(free);
  }
}

void CMainFrame::ShowTitleBar(int mode) {
  title_visible_ = mode != 0;
  title_bar_.ShowBar(title_visible_);
  RecalcLayout();
}

void CMainFrame::SetTitleColor(host::ColorRef color) {
  title_bar_.SetTitleColor(color);
}

void CMainFrame::SetTitleFont(const host::Font& font) {
  title_bar_.SetBarFont(font);
  title_bar_.Invalidate();
  RecalcLayout();
}

void CMainFrame::SetTitleText(std::string_view gbk) {
  title_bar_.SetPaneText(0, gbk, true);
}

void CMainFrame::SetActivePage(host::Window* page) {
  active_page_ = page;
  page_area_.Show(page == nullptr);
  RecalcLayout();
  if (page != nullptr) page->Show(true);
}

void CMainFrame::OnSize(unsigned, int, int) {
  if (info_bar_.IsCreated()) RecalcLayout();
}

bool CMainFrame::IsCommandEnabled(unsigned id) const {
  switch (id) {
    case kCmdConnect:
      return session_->channel() == 0;
    case kCmdDisconnect:
      return session_->channel() != 0;
    default:
      return true;
  }
}

std::vector<CommandState> CMainFrame::CommandStates() const {
  std::vector<CommandState> states;
  for (unsigned id : {kCmdConnect, kCmdDisconnect, kCmdReinitialize, kCmdCommSettings, kCmdTrade,
                      kCmdRiskDisclosure, kCmdAbout, kCmdExit}) {
    states.push_back({id, IsCommandEnabled(id), false});
  }
  states.push_back({kCmdCodeList, true, session_->Has(ShowCodeList)});
  states.push_back({kCmdWindowStyle, true, session_->Has(WindowStyle)});
  return states;
}

void CMainFrame::UpdatePanes() {
  const int index = info_bar_.IndexOfPane(kCodeListPane);
  if (index < 0) return;
  const uint32_t style = info_bar_.layout().Pane(index).style;
  const uint32_t wanted =
      session_->Has(ShowCodeList) ? (style | PaneRaised) : (style & ~PaneRaised);
  if (wanted != style) info_bar_.SetPaneStyle(index, wanted);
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
    const host::LParam outer = std::exchange(current_notification_, lparam);
    const intptr_t result = session_->OnKernelEvent(event);
    current_notification_ = outer;
    return result;
  }
  switch (message) {
    case kCodeTableArrivedMessage:
      return 0;
    case kTradeMessage: {
      std::optional<std::string_view> text;
      if (lparam != 0) text = std::string_view(reinterpret_cast<const char*>(lparam));
      session_->OnTradeMessage(wparam, text);
      return 0;
    }
    case kPointerOverChildMessage:
      if (menu_bar_.IsCreated() && menu_bar_.IsShown()) menu_bar_.ShowBar(false);
      return 0;
    case host::WM_HOTKEY:
      if (static_cast<int>(wparam) == kHotKeyId && host::HIWORD(lparam) == hot_key_code_) {
        OnCommand(kCmdTrade, 0);
      }
      return 0;
    default:
      return host::Window::OnMessage(message, wparam, lparam);
  }
}

bool CMainFrame::RunCommSettings() {
  CCommSettingsDialog dialog(store_, "HQ_Server", this);
  return dialog.DoModal() == host::IDOK;
}

bool CMainFrame::OnCommand(unsigned id, unsigned code) {
  if (session_->OnCommand(id)) return true;
  switch (id) {
    case kCmdCommSettings:
      RunCommSettings();
      return true;
    case kCmdTrade:
      trading_.StartProgram();  // a failed start is silent
      return true;
    case kCmdCodeList:
      session_->SetFlag(ShowCodeList, !session_->Has(ShowCodeList));
      store_.WriteInt("System", "ShowCodeList", session_->Has(ShowCodeList) ? 1 : 0);
      UpdatePanes();
      return true;
    case kCmdRiskDisclosure:
      ShowRiskDisclosure(store_, host::LoadString(kRiskString), IsCreated(), this);
      return true;
    case kCmdAbout: {
      host::Dialog about(resources::kAboutDialog, this);
      about.DoModal();
      return true;
    }
    case kCmdExit:
      OnClose();
      return true;
    default:
      return host::Window::OnCommand(id, code);
  }
}

void CMainFrame::OnTimer(unsigned id) {
  if (id == kFrameTimer) {
    session_->OnTimer();
    UpdatePanes();
  }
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
  if (active_page_ == nullptr || current_notification_ == 0 || notify_message_ == 0) return;
  active_page_->SendMessage(notify_message_, 0, current_notification_);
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
  if (hot_key_registered_) UnregisterHotKey(kHotKeyId);
  menu_bar_.Destroy();
  Destroy();
  host::PostQuitMessage(0);
}

void CMainFrame::StopTimer() {
  KillTimer(kFrameTimer);
}

void CMainFrame::EndTradingProgram() {
  trading_.EndProgram();
}

// The page routing arrives with the command-routing work; until then these requests are kept
// so that runs can see them.
void CMainFrame::ShowTradingPage() {
  routing_requests_.push_back("ShowPage 80 101");
}

void CMainFrame::EnterCodeText(std::string_view gbk) {
  routing_requests_.push_back("EnterCode " + host::GbkToUtf8(gbk));
}

}  // namespace yilan::shell

#include "shell/main_frame.h"

#include <array>
#include <charconv>

#include "base/gbk_codec.h"
#include "host/application.h"
#include "host/message_box.h"
#include "host/resources.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "host/web_browser.h"
#include "pages/framework/base_page_view.h"
#include "protocol/index_kind.h"
#include "protocol/reply_header.h"
#include "resources/resource_data.h"
#include "resources/shell_resource_ids.h"
#include "shell/comm_settings_dialog.h"
#include "shell/menu_page_view.h"
#include "shell/operator_notice.h"
#include "shell/page_classes.h"
#include "shell/page_routing.h"
#include "shell/risk_disclosure_dialog.h"
#include "shell/shell_strings.h"
#include "shell/startup_settings.h"
#include "shell/sys_control.h"
#include "tools/user_stock_dialog.h"

namespace yilan::shell {

namespace {

constexpr unsigned kMainMenuId = 2;
constexpr int kHotKeyId = 1;
constexpr unsigned kHotKeyString = 57666;
constexpr unsigned kRiskString = 57668;
constexpr int kShowTitle = 5;
// Posted to the frame to destroy pages taken out of the document from their own handlers.
constexpr unsigned kRetirePagesMessage = host::WM_USER + 0x120;
constexpr unsigned kFirstWindowSizeCommand = 61184;
constexpr unsigned kLastWindowSizeCommand = 61202;

std::string DescriptorText(const pages::PageDescriptor& d) {
  std::string out = std::to_string(d.kind) + " " + std::to_string(d.param);
  const std::string code = d.code.Text();
  if (d.code.type != 0 || !code.empty()) {
    char type[8];
    std::snprintf(type, sizeof type, " %02X", d.code.type);
    out += type;
    if (!code.empty()) out += ":" + code;
  }
  return out;
}

std::string Utf16UnitToUtf8(unsigned ch) {
  const char16_t unit = static_cast<char16_t>(ch);
  return base::Utf16ToUtf8(std::u16string_view(&unit, 1));
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// The menu text of a command in the main menu (the browser caption), or empty.
std::string MenuText(const std::vector<base::MenuItem>& items, unsigned id) {
  for (const base::MenuItem& item : items) {
    if (item.IsPopup()) {
      std::string found = MenuText(item.popup, id);
      if (!found.empty()) return found;
    } else if (item.command == id) {
      return item.text.substr(0, item.text.find('\t'));
    }
  }
  return {};
}

unsigned ParseHotKey(std::string_view text) {
  unsigned value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() ? value : 0;
}

}  // namespace

void CPageArea::OnPaint(host::Surface& surface, const host::Rect& clip) {
  surface.FillRect(clip, CSysControl::Instance().GetColor(52));
}

CMainFrame::CMainFrame(base::SettingsStore& store)
    : store_(store),
      kernel_(store),
      adapter_(kernel_, *this),
      session_(std::make_unique<Session>(store, adapter_, *this, sequence_)),
      trading_(store) {
  session_->SetFlag(FlagsFromSettings(store, ""), true);
  auto_scroll_ = ReadAutoScroll(store);
  hot_key_code_ = ParseHotKey(host::LoadString(kHotKeyString));
}

CMainFrame::~CMainFrame() {
  RemoveLoopHooks();
  window_menu_.Detach();
  progress_.reset();
  message_.reset();
  trading_.EndProgram();
}

bool CMainFrame::CreateFrame(const host::Rect& rect, StartMode mode) {
  if (!Create(nullptr, rect, host::WindowKind::kTopLevel)) return false;
  if (!AttachWindowMenu()) return false;
  CSysControl::Instance().Fill(store_);
  if (!info_bar_.CreateInfoBar(this) || !index_bar_.CreateIndexBar(this) ||
      !title_bar_.CreateTitleBar(this) || !menu_bar_.CreateMenuBar(this) ||
      !page_area_.Create(this, {}) || !code_list_box_.CreateListBox(this)) {
    return false;
  }
  stock_message_ = base::RegisterWindowMessage("stock");
  info_bar_.SetText(host::LoadString(57345));
  info_bar_.ShowBar(true);
  index_bar_.ShowBar(true);
  page_area_.Show(true);
  menu_bar_.ShowBar(true);
  RecalcLayout();
  UpdatePanes();
  RefillCodeList();
  if (!CreateMenuPage()) return false;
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
  InstallLoopHooks();
  window_menu_.UpdateStates();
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
    case kCmdCompanyWeb:
      return session_->channel() != 0 && !session_->first_web_address().empty();
    default:
      return true;
  }
}

std::vector<CommandState> CMainFrame::CommandStates() const {
  std::vector<CommandState> states;
  for (unsigned id : {kCmdConnect, kCmdDisconnect, kCmdReinitialize, kCmdCommSettings, kCmdTrade,
                      kCmdRiskDisclosure, kCmdAbout, kCmdExit, kCmdCompanyWeb}) {
    states.push_back({id, IsCommandEnabled(id), false});
  }
  states.push_back({kCmdCodeList, true, session_->Has(ShowCodeList)});
  states.push_back({kCmdWindowStyle, true, session_->Has(WindowStyle)});
  states.push_back({kCmdToolBar, true, index_bar_.IsShown()});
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
    return session_->OnKernelEvent(event);
  }
  switch (message) {
    case kCodeTableArrivedMessage:
      RefillCodeList();
      return 0;
    case kRetirePagesMessage:
      retired_.clear();
      return 0;
    case kTradeMessage: {
      std::optional<std::string_view> text;
      if (lparam != 0) text = std::string_view(reinterpret_cast<const char*>(lparam));
      session_->OnTradeMessage(wparam, text);
      return 0;
    }
    case host::WM_SETCURSOR:
      // The pointer over any window of the frame but its top border puts the label bar away.
      if (host::LOWORD(static_cast<uintptr_t>(lparam)) != host::HTTOP && menu_bar_.IsCreated() &&
          menu_bar_.IsShown()) {
        menu_bar_.ShowBar(false);
      }
      return 0;
    case host::WM_HOTKEY:
      if (static_cast<int>(wparam) == kHotKeyId && host::HIWORD(lparam) == hot_key_code_) {
        OnCommand(kCmdTrade, 0);
      }
      return 0;
    default:
      if (stock_message_ != 0 && message == stock_message_) {
        // The decimal number without its first digit is a code for the code box.
        const std::string digits = std::to_string(static_cast<unsigned long long>(wparam));
        if (digits.size() > 1) EnterCodeText(digits.substr(1));
        return 0;
      }
      return host::Window::OnMessage(message, wparam, lparam);
  }
}

bool CMainFrame::RunCommSettings() {
  CCommSettingsDialog dialog(store_, "HQ_Server", this);
  return dialog.DoModal() == host::IDOK;
}

bool CMainFrame::OnCommand(unsigned id, unsigned code) {
  if (session_->OnCommand(id)) return true;
  if (RouteCommand(id)) return true;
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
      CodeBoxChanged();
      return true;
    case kCmdWindowStyle:
      session_->SetFlag(WindowStyle, !session_->Has(WindowStyle));
      ApplyWindowStyle();
      return true;
    case kCmdToolBar:
      ToggleToolBar();
      return true;
    case kCmdAutoScroll:
      RunAutoScrollDialog();
      return true;
    case kCmdOperatorNotice:
      RunOperatorNotice();
      return true;
    case kCmdUserStocks: {
      tools::CUserStockDialog dialog(Codes(), store_, this);
      dialog.DoModal();
      return true;
    }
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
    AutoScrollTick();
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
  document_title_ = base::GbkToUtf8(gbk);
  SetText(document_title_ + " - " + std::string(strings::kAppTitle));
}

void CMainFrame::ForwardToPage(const KernelEvent& event) {
  if (active_page_ == nullptr || notify_message_ == 0) return;
  // The page gets the data the session was handed, as the kernel's receive record.
  kernel::ClxNotification record;
  record.size = 32;
  record.channel = event.channel;
  record.event = kernel::kClxReceive;
  record.word12 = event.status;
  record.total = static_cast<int32_t>(event.total);
  record.received = static_cast<int32_t>(event.received);
  record.buffer = event.data.data();
  active_page_->SendMessage(notify_message_, 0, reinterpret_cast<host::LParam>(&record));
}

void CMainFrame::CodeTableArrived() {
  UpdateGrowthBoardEntry(store_, session_->code_table().GrowthBoardPresent());
  PostMessage(kCodeTableArrivedMessage, 0, 0);
}

void CMainFrame::RefreshPages() {
  // The active page goes last: its request is then the newest, so its replies match the
  // current sequence and the server pushes updates for its securities.
  pages::CBasePageView* active = ActiveView();
  for (int i = 0; i < doc_.ViewCount(); ++i) {
    if (doc_.View(i) != active) doc_.View(i)->RequestData();
  }
  if (active != nullptr) active->RequestData();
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

void CMainFrame::ShowTradingPage() {
  pages::PageDescriptor d;
  d.kind = kInfoKind;
  d.param = kInfoTrading;
  ShowPage(d);
}

void CMainFrame::EnterCodeText(std::string_view gbk) {
  routing_requests_.push_back("EnterCode " + base::GbkToUtf8(gbk));
  code_box_.Enter(gbk);
  CodeBoxChanged();
  EnterCode();
}

// --- pages and routing

CMenuPageView* CMainFrame::menu_page() const {
  return dynamic_cast<CMenuPageView*>(doc_.First());
}

bool CMainFrame::CreateMenuPage() {
  pages::CBasePageView* page = doc_.AddView(std::make_unique<CMenuPageView>());
  if (!page->Create(this, page_rect_, host::WindowKind::kChild)) {
    doc_.DestroyView(page);
    return false;
  }
  SetActivePage(page);
  page->InitialUpdate();
  page->SetActive(true);
  page->SetFocus();
  return true;
}

void CMainFrame::SetTitleBar(std::string_view gbk, host::ColorRef color, const host::Font& font) {
  SetTitleColor(color);
  if (!font.IsNull()) SetTitleFont(font);
  SetTitleText(gbk);
}

void CMainFrame::SendRequest(std::span<const uint8_t> packet) {
  session_->SendRequest(packet);
}

const protocol::CodeTable* CMainFrame::Codes() const {
  const protocol::CodeTable& codes = session_->code_table();
  return codes.HasTable() ? &codes : nullptr;
}

const protocol::MarketInfo* CMainFrame::Market(int index) const {
  const protocol::CodeTable* codes = Codes();
  if (codes == nullptr || index < 0 || index > 1) return nullptr;
  return index == 0 ? &codes->Shanghai() : &codes->Shenzhen();
}

host::ColorRef CMainFrame::GetColor(int number) const {
  return CSysControl::Instance().GetColor(number);
}

host::Font CMainFrame::GetFont(int number) const {
  return CSysControl::Instance().GetFont(number);
}

std::optional<protocol::CodeRecord> CMainFrame::NextSecurity(const protocol::CodeRecord& from) {
  if (pages::CBasePageView* page = ActiveView()) {
    if (std::optional<protocol::CodeRecord> r = page->NextStock(from)) return r;
  }
  const protocol::CodeRecord* r = session_->code_table().NextSecurity(from);
  return r ? std::optional<protocol::CodeRecord>(*r) : std::nullopt;
}

std::optional<protocol::CodeRecord> CMainFrame::PrevSecurity(const protocol::CodeRecord& from) {
  if (pages::CBasePageView* page = ActiveView()) {
    if (std::optional<protocol::CodeRecord> r = page->PrevStock(from)) return r;
  }
  const protocol::CodeRecord* r = session_->code_table().PrevSecurity(from);
  return r ? std::optional<protocol::CodeRecord>(*r) : std::nullopt;
}

bool CMainFrame::ShowPage(const pages::PageDescriptor& d) {
  std::string& log = routing_requests_.emplace_back("ShowPage " + DescriptorText(d));
  const protocol::CodeTable& codes = session_->code_table();
  const protocol::SecurityType type = d.code.type;
  if (protocol::MarketOf(type) != 0 &&
      protocol::CategoryOf(type) == protocol::kCategoryGrowthBoard && !codes.GrowthBoardPresent() &&
      type != 0x14) {
    log += ": no growth board";
    return false;
  }
  pages::CBasePageView* active = ActiveView();
  if (active != nullptr && active->descriptor() == d) {
    log += ": already shown";
    return false;
  }
  if (active != nullptr)
    replace_ = ReplacesActivePage(doc_.ViewCount(), active->descriptor(), d, replace_);
  if (d.kind == kInfoKind && d.param == kInfoTrading && !session_->Has(TradeDllDeclined) &&
      session_->channel() != 0) {
    if (trading_.CreateTradingWindow(this, strings::kAppTitle, codes.records().data(),
                                     codes.size())) {
      log += ": trading module";
      return true;
    }
    session_->SetFlag(TradeDllDeclined, true);
  }
  const PageFactory factory = PageClassOf(d.kind, d.param);
  std::unique_ptr<pages::CBasePageView> created = factory ? factory() : nullptr;
  if (!created) {
    log += ": no page class";
    return false;
  }
  if (active != nullptr) {
    active->SetActive(false);
    active->Enable(false);
    active->Show(false);
  }
  code_list_box_.Show(false);
  pages::CBasePageView* page = doc_.AddView(std::move(created));
  page->SetDescriptor(d);
  if (!page->Create(this, page_rect_, host::WindowKind::kChild)) {
    log += ": no window";
    RetirePage(page);
    SetActivePage(nullptr);
    return false;
  }
  // A page without a title shows none.
  ShowTitleBar(0);
  SetActivePage(page);
  page->InitialUpdate();
  page->SetActive(true);
  page->SetFocus();
  if (replace_ && active != nullptr && active != doc_.First()) RetirePage(active);
  RecalcLayout();
  log += replace_ && active != doc_.First() ? ": replaced" : ": shown";
  return true;
}

void CMainFrame::RetirePage(pages::CBasePageView* page) {
  std::unique_ptr<pages::CBasePageView> out = doc_.RemoveView(page);
  if (!out) return;
  out->SetActive(false);
  if (out->IsCreated()) {
    out->Show(false);
    out->Enable(false);
  }
  retired_.push_back(std::move(out));
  if (!PostMessage(kRetirePagesMessage, 0, 0)) retired_.clear();
}

void CMainFrame::ActivateFromStack(pages::CBasePageView* page) {
  ShowTitleBar(0);
  SetActivePage(page);
  page->SetActive(true);
  page->Reactivate();
  page->SetFocus();
}

void CMainFrame::GoBack() {
  pages::CBasePageView* active = ActiveView();
  pages::CBasePageView* previous = doc_.Predecessor(active);
  if (previous == nullptr) return;
  RetirePage(active);
  ActivateFromStack(previous);
  code_box_.Clear();
  CodeBoxChanged();
  if (full_count_ > 0) ++full_count_;
}

void CMainFrame::GoToMenu() {
  pages::CBasePageView* first = doc_.First();
  if (first == nullptr) return;
  if (ActiveView() != first) {
    while (doc_.ViewCount() > 1) RetirePage(doc_.Last());
    ActivateFromStack(first);
  }
  code_box_.Clear();
  CodeBoxChanged();
}

bool CMainFrame::RouteCommand(unsigned id) {
  pages::CBasePageView* active = ActiveView();
  const pages::PageDescriptor current = active ? active->descriptor() : pages::PageDescriptor{};
  if (std::optional<CommandRoute> route = RouteMenuCommand(id, current)) {
    target_ = route->page;
    if (!route->through_chooser) {
      ShowPage(route->page);
    } else {
      pages::PageDescriptor chooser;
      chooser.kind = kChooserKind;
      chooser.param = route->chooser_param;
      ShowPage(chooser);
    }
    return true;
  }
  if (id == kCmdReturnToMenu) {
    GoToMenu();
    if (CMenuPageView* menu = menu_page()) menu->ReturnToTop();
    return true;
  }
  if (id == kCmdCompanyWeb) {
    if (IsCommandEnabled(id)) OpenCompanyWeb();
    return true;
  }
  if (id >= kCmdFirstOtherWeb && id <= kCmdLastOtherWeb) {
    OpenOtherWeb(id);
    return true;
  }
  // 塔维克网页, 券商网页 and two unused web items; the window size commands.
  if (id == 32921 || id == 32922 || id == 32924 || id == 32925) return true;
  if (id >= kFirstWindowSizeCommand && id <= kLastWindowSizeCommand) return true;
  return false;
}

bool CMainFrame::Accelerator(unsigned vk) {
  unsigned modifiers = 0;
  if (host::IsKeyDown(host::VK_CONTROL)) modifiers |= resources::kAccelControl;
  if (host::IsKeyDown(host::VK_MENU)) modifiers |= resources::kAccelAlt;
  if (host::IsKeyDown(host::VK_SHIFT)) modifiers |= resources::kAccelShift;
  if (vk == host::VK_F11 && modifiers == resources::kAccelControl) {
    // The full-count counter; the quote report asks for whole lists while it is above 5.
    full_count_ = full_count_ <= 0 ? 1 : 0;
    pages::CBasePageView* active = ActiveView();
    if (active != nullptr && active != doc_.First() && active->descriptor() == target_) {
      RetirePage(active);
      if (pages::CBasePageView* previous = doc_.Last()) ActivateFromStack(previous);
    }
    ShowPage(target_);
    return true;
  }
  for (const resources::AcceleratorEntry& a : resources::Accelerators()) {
    if (a.vk == vk && a.modifiers == modifiers) {
      PostCommand(a.command);
      return true;
    }
  }
  return false;
}

void CMainFrame::HandleFrameKey(unsigned vk) {
  if (Accelerator(vk)) return;
  switch (vk) {
    case host::VK_RETURN:
      EnterCode();
      return;
    case host::VK_ESCAPE:
      GoBack();
      return;
    case host::VK_F12:
      OnCommand(kCmdTrade, 0);
      return;
    default:
      break;
  }
  pages::CBasePageView* active = ActiveView();
  if (active == nullptr) return;
  if (std::optional<pages::PageDescriptor> d =
          FunctionKeyTarget(vk, active->descriptor(), session_->code_table())) {
    target_ = *d;
    ShowPage(*d);
  }
}

void CMainFrame::ForwardKeyDown(unsigned vk, unsigned, unsigned) {
  HandleFrameKey(vk);
}

void CMainFrame::OnKeyDown(unsigned vk, unsigned, unsigned) {
  HandleFrameKey(vk);
}

void CMainFrame::ForwardChar(unsigned ch, unsigned, unsigned) {
  if (ch == host::VK_BACK) {
    if (code_box_.Backspace()) CodeBoxChanged();
    return;
  }
  if (ch < 0x20 || ch == 0x7F) return;
  if (code_box_.Append(base::Utf8ToGbk(Utf16UnitToUtf8(ch)))) CodeBoxChanged();
}

void CMainFrame::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  ForwardChar(ch, repeat, flags);
}

void CMainFrame::CodeBoxChanged() {
  const int pane = info_bar_.IndexOfPane(kCodeBoxPane);
  if (pane >= 0) info_bar_.SetPaneText(pane, code_box_.empty() ? " " : code_box_.text(), true);
  if (!code_list_box_.IsCreated()) return;
  if (code_box_.empty() || !session_->Has(ShowCodeList)) {
    code_list_box_.Select(-1);
    code_list_box_.Show(false);
    return;
  }
  // Right-aligned with the status bar, directly above it.
  const host::Rect bar = info_bar_.WindowRect();
  const host::Point origin =
      ClientToScreen({bar.right - CCodeListBox::kWidth, bar.top - CCodeListBox::kHeight});
  code_list_box_.MoveWindow(
      {origin.x, origin.y, origin.x + CCodeListBox::kWidth, origin.y + CCodeListBox::kHeight});
  code_list_box_.Select(FindListEntry(code_list_box_.entries(), code_box_.text()));
  code_list_box_.Show(true);
}

void CMainFrame::RefillCodeList() {
  std::vector<std::pair<std::string, std::string>> indicators;
  for (const std::string& name : store_.ValueNames("技术指标")) {
    indicators.emplace_back(base::Utf8ToGbk(name),
                            base::Utf8ToGbk(store_.ReadText("技术指标", name, "")));
  }
  const protocol::CodeTable* codes = Codes();
  code_list_box_.SetEntries(
      BuildCodeList(codes, codes != nullptr && codes->GrowthBoardPresent(), indicators));
}

void CMainFrame::EnterCode() {
  const std::string text = code_box_.text();
  const protocol::SecurityType market = code_box_.market();
  code_box_.Clear();
  CodeBoxChanged();
  if (text.empty()) return;
  const CodeAction action = ResolveHotCode(text);
  switch (action.kind) {
    case CodeAction::Kind::kMenu:
      GoToMenu();
      return;
    case CodeAction::Kind::kPage:
      target_ = action.page;
      ShowPage(action.page);
      return;
    case CodeAction::Kind::kKey:
      // As if the key had been pressed on the active page.
      if (pages::CBasePageView* page = ActiveView()) {
        page->HandleKeyDown(action.key, 1, pages::kForwardedKeyFlags);
      } else {
        HandleFrameKey(action.key);
      }
      return;
    case CodeAction::Kind::kSearch: {
      const protocol::CodeTable* codes = Codes();
      if (codes == nullptr) return;
      const int index = SearchSecurity(*codes, text, market);
      if (index < 0) return;
      pages::CBasePageView* active = ActiveView();
      const pages::PageDescriptor d = SecurityTarget(
          *codes, *codes->Record(index), active ? active->descriptor() : pages::PageDescriptor{});
      target_ = d;
      ShowPage(d);
      return;
    }
    case CodeAction::Kind::kNothing:
      return;
  }
}

// --- web commands

void CMainFrame::OpenBrowser(const std::string& url, unsigned id) {
  // The browser window's place is still kept as it was, so an older settings file stays valid.
  int left = 0, top = 0, right = 0, bottom = 0;
  const std::string position = store_.ReadText("System", "HtmlPosition", "");
  if (std::sscanf(position.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4 ||
      right <= left || bottom <= top) {
    const host::Rect r = WindowRect();
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", left, top, right, bottom);
  store_.WriteText("System", "HtmlPosition", text);
  const base::MenuTemplate* menu = host::LoadMenu(2);
  const std::string caption = menu ? MenuText(menu->items, id) : std::string();
  web_addresses_.push_back(url);
  routing_requests_.push_back("Web " + caption + " " + url);
  host::OpenWebAddress(url);
}

void CMainFrame::OpenCompanyWeb() {
  const int cur = store_.ReadInt("HQ_Server", "TCP/IP_Cur_Server", 0);
  const std::string address =
      store_.ReadText("HQ_Server", "TCP/IP_Address" + std::to_string(cur), "");
  OpenBrowser("http://" + address + ":" + base::GbkToUtf8(session_->first_web_address()),
              kCmdCompanyWeb);
}

void CMainFrame::OpenOtherWeb(unsigned id) {
  std::string text = store_.ReadText("OtherWeb", std::to_string(id), "");
  const std::string root = text.substr(0, text.find('\\'));
  if (root == "HKEY_LOCAL_MACHINE" || root == "HKEY_CURRENT_USER") {
    for (size_t star = text.find('*'); star != std::string::npos; star = text.find('*')) {
      std::string path = text.substr(0, star);
      while (!path.empty() && path.back() == '\\') path.pop_back();
      const std::vector<std::string> keys = store_.SubKeys(path);
      if (keys.empty()) {
        ShowMessageBox("读注册表信息错误", strings::kAppTitle);
        return;
      }
      text.replace(star, 1, keys.front());
    }
  }
  ReplaceAll(text, "$UID$", session_->user_id());
  ReplaceAll(text, "$PWD$", session_->password());
  pages::CBasePageView* active = ActiveView();
  ReplaceAll(text, "$CODE$", active ? active->descriptor().code.Text() : std::string());
  if (id < kCmdFirstBrowserWeb || text.empty()) return;
  OpenBrowser(text, id);
}

// --- window menu, window style, tool bar and the loop's hooks

bool CMainFrame::AttachWindowMenu() {
  const base::MenuTemplate* menu = host::LoadMenu(kMainMenuId);
  if (menu == nullptr) return false;
  return window_menu_.Attach(*this, *menu, [this](unsigned id) { return MenuState(id); });
}

host::MenuItemState CMainFrame::MenuState(unsigned id) const {
  host::MenuItemState state;
  state.enabled = IsCommandEnabled(id);
  switch (id) {
    case kCmdCodeList:
      state.checked = session_->Has(ShowCodeList);
      break;
    case kCmdWindowStyle:
      state.checked = session_->Has(WindowStyle);
      break;
    case kCmdToolBar:
      state.checked = index_bar_.IsShown();
      break;
    default:
      break;
  }
  return state;
}

void CMainFrame::ApplyWindowStyle() {
  const bool style = session_->Has(WindowStyle);
  window_menu_.Show(style);
  SetFramed(style);
  // A hidden window hears of its new size only when shown.
  RecalcLayout();
  window_menu_.UpdateStates();
}

// The frame has no tool bar of buttons; the index ticker is the bar this command shows and
// hides, so a small screen can give its row to the pages.
void CMainFrame::ToggleToolBar() {
  const bool show = !index_bar_.IsShown();
  index_bar_.ShowBar(show);
  store_.WriteInt("System", "ShowToolBar", show ? 1 : 0);
  RecalcLayout();
  window_menu_.UpdateStates();
}

void CMainFrame::RunAutoScrollDialog() {
  CAutoScrollDialog dialog(store_, this);
  if (dialog.DoModal() != host::IDOK) return;
  auto_scroll_ = dialog.settings();
  session_->SetFlag(AutoScrollUp, auto_scroll_.up);
}

void CMainFrame::AutoScrollTick() {
  pages::CBasePageView* page = ActiveView();
  const int kind = page != nullptr ? page->descriptor().kind : 0;
  if (std::optional<unsigned> key = auto_scroller_.Tick(auto_scroll_, page, kind)) {
    // As if the key were pressed on the page.
    page->PostMessage(host::WM_KEYDOWN, *key, 1);
  }
}

void CMainFrame::RunOperatorNotice() {
  if (!session_->Has(ShowVisitors)) return;
  CNoticeDialog dialog(store_, this);
  if (dialog.DoModal() != host::IDOK) return;
  if (std::optional<std::vector<uint8_t>> packet = protocol::BuildOperatorNotice(dialog.text())) {
    SendRequest(*packet);
  }
}

void CMainFrame::OnIdle() {
  UpdatePanes();
  window_menu_.UpdateStates();
  trading_.Idle();
}

void CMainFrame::InstallLoopHooks() {
  loop_hooks_ = true;
  host::SetMessageFilter(
      [this](const host::QueuedMessage& m) { return trading_.FilterMessage(m); });
  host::SetIdleHandler([this] { OnIdle(); });
}

void CMainFrame::RemoveLoopHooks() {
  if (!loop_hooks_) return;
  loop_hooks_ = false;
  host::SetMessageFilter({});
  host::SetIdleHandler({});
}

}  // namespace yilan::shell

/*
 * Runs the top-level window. It owns the bars, the page area, the kernel and its adapter, the
 * session and the trading helper, and routes messages, keys and commands among them. CreateFrame
 * builds the window and bars, starts the kernel, posts the connect or reconnect command and starts
 * the one-second frame timer. RecalcLayout places the title bar at the top and the info and index
 * bars at the bottom, and gives the rest to the active page. Kernel notifications arrive as a
 * registered message, become KernelEvents, are counted and recorded, and go to the session; a
 * replay feeds its events through the same path. Commands go first to the session, then to the
 * page's drawing tools, then to page routing, and finally to the frame's own handlers.
 */
#include "shell/main_frame.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "analysis/indicator_factory.h"
#include "base/gbk_codec.h"
#include "base/message_target.h"
#include "host/application.h"
#include "host/file_chooser.h"
#include "host/message_box.h"
#include "host/resources.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "pages/framework/base_page_view.h"
#include "protocol/bond_interest.h"
#include "protocol/reply_header.h"
#include "resources/resource_data.h"
#include "resources/shell_resource_ids.h"
#include "shell/comm_settings_dialog.h"
#include "shell/export_file.h"
#include "shell/menu_page_view.h"
#include "shell/operator_notice.h"
#include "shell/page_routing.h"
#include "shell/risk_disclosure_dialog.h"
#include "shell/shell_strings.h"
#include "shell/startup_settings.h"
#include "shell/sys_control.h"
#include "tools/bond_interest_window.h"
#include "tools/holdings_dialog.h"
#include "tools/user_stock_dialog.h"

namespace yilan::shell {

namespace {

constexpr unsigned kMainMenuId = 2;
constexpr int kHotKeyId = 1;
constexpr unsigned kHotKeyString = 57666;
constexpr unsigned kRiskString = 57668;
constexpr int kShowTitle = 5;
// These two bound the inclusive range of window-size commands that RouteCommand accepts and
// ignores.
constexpr unsigned kFirstWindowSizeCommand = 61184;
constexpr unsigned kLastWindowSizeCommand = 61202;

// The whole text must be a decimal number. Empty text, trailing characters ("12a") or a value too
// large for unsigned all give 0, which means no hot key.
unsigned ParseHotKey(std::string_view text) {
  unsigned value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() ? value : 0;
}

}  // namespace

void CPageArea::OnPaint(host::Surface& surface, const host::Rect& clip) {
  surface.FillRect(clip, CSysControl::Instance().GetColor(52));
}

// The session is built from tap_, session_view_ and sequence_, so those members must be
// initialised before session_ in the declaration order.
CMainFrame::CMainFrame(base::SettingsStore& store)
    : store_(store),
      session_view_(*this, store),
      kernel_(store),
      adapter_(kernel_, *this),
      session_(std::make_unique<Session>(store, tap_, session_view_, sequence_)),
      trading_(store) {
  session_->SetFlag(FlagsFromSettings(store, ""), true);
  auto_scroll_ = ReadAutoScroll(store);
  // The hot key code comes from string resource 57666; 0 leaves the hot key unregistered.
  hot_key_code_ = ParseHotKey(host::LoadString(kHotKeyString));
}

CMainFrame::~CMainFrame() {
  // The loop hooks capture this, so they are removed before any member goes away.
  RemoveLoopHooks();
  window_menu_.Detach();
  session_view_.DropWindows();
  bond_window_.reset();
  trading_.EndProgram();
}

bool CMainFrame::CreateFrame(const host::Rect& rect, StartMode mode) {
  if (!Create(nullptr, rect, host::WindowKind::kTopLevel)) return false;
  if (!AttachWindowMenu()) return false;
  // The system colours and fonts are filled from the store before any bar is created.
  CSysControl::Instance().Fill(store_);
  // The first failure returns false; windows created before it are left in place.
  if (!info_bar_.CreateInfoBar(this) || !index_bar_.CreateIndexBar(this) ||
      !title_bar_.CreateTitleBar(this) || !menu_bar_.CreateMenuBar(this) ||
      !page_area_.Create(this, {}) || !code_entry_.CreateListBox()) {
    return false;
  }
  stock_message_ = base::RegisterWindowMessage("stock");
  info_bar_.SetText(host::LoadString(57345));
  info_bar_.ShowBar(true);
  index_bar_.ShowBar(true);
  page_area_.Show(true);
  menu_bar_.ShowBar(true);
  // Bars are shown before the layout runs, because RecalcLayout skips bars that are not shown.
  RecalcLayout();
  UpdatePanes();
  code_entry_.RefillCodeList();
  if (!pages_.CreateMenuPage()) return false;
  WriteDefaultServerList(store_);
  // The kernel starts only after the menu page exists and the default server list is written. Its
  // notification message number is read once startup has succeeded.
  if (!kernel_.KernelStartup(this)) return false;
  notify_message_ = kernel_.NotifyMessage();
  kernel_.SetMessageHook([this](std::string_view text) {
    session_view_.ShowMessageBox(text, strings::kConnectCaption);
  });
  // The command is posted rather than run, so connecting begins from the message loop after
  // CreateFrame returns.
  unsigned command = kCmdConnect;
  if (mode == StartMode::kStartInfo) {
    ApplyStartInfo(store_);
    command = kCmdReconnect;
  }
  PostCommand(command);
  // The registration result is kept so DestroyFrame unregisters only a key that was registered.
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
    // Each bar's height is clamped to the space left. In a 600-pixel client with a 20-pixel title
    // bar and two 18-pixel bars, the info bar takes 582–600, the index bar 564–582 and the page
    // 20–564.
    const int h = std::min(bar.BarHeight(), free.Height());
    bar.MoveWindow({free.left, free.bottom - h, free.right, free.bottom});
    free.bottom -= h;
  };
  // The menu label bar is a pop-up over the top of the frame; it takes no space.
  if (menu_bar_.IsCreated()) {
    // The label bar is placed in screen coordinates at the top of the client area.
    const host::Point origin = ClientToScreen({free.left, free.top});
    menu_bar_.MoveWindow(
        {origin.x, origin.y, origin.x + free.Width(), origin.y + menu_bar_.BarHeight()});
  }
  if (title_visible_ && title_bar_.IsCreated()) {
    const int h = std::min(title_bar_.BarHeight(), free.Height());
    title_bar_.MoveWindow({free.left, free.top, free.right, free.top + h});
    free.top += h;
  }
  // The info bar is placed first, so it sits at the very bottom with the index bar above it.
  place_bottom(info_bar_);
  place_bottom(index_bar_);
  page_rect_ = free;
  // The active page and the plain page area share the same rectangle; only one of them is shown.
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
  // The plain area is shown only while no page is active.
  page_area_.Show(page == nullptr);
  RecalcLayout();
  if (page != nullptr) page->Show(true);
}

void CMainFrame::OnSize(unsigned, int, int) {
  // Resizes that arrive before the info bar exists, during window creation, are ignored.
  if (info_bar_.IsCreated()) RecalcLayout();
}

// Connect and disconnect depend on whether the session holds a channel. The company web command
// also needs a first web address.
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
  // The code-list pane is raised exactly while ShowCodeList is set. It is restyled only when the
  // style changes, since this runs on every timer tick and idle pass.
  const uint32_t wanted =
      session_->Has(ShowCodeList) ? (style | PaneRaised) : (style & ~PaneRaised);
  if (wanted != style) info_bar_.SetPaneStyle(index, wanted);
}

// Reply types not yet seen count 0.
int CMainFrame::RepliesSeen(uint16_t type) const {
  auto it = replies_.find(type);
  return it == replies_.end() ? 0 : it->second;
}

host::LResult CMainFrame::OnMessage(unsigned message, host::WParam wparam, host::LParam lparam) {
  // lparam points at the kernel's notification record, which must outlive the event. The event is
  // fully handled within this call. wparam is copied in because event 2048 reads it.
  if (notify_message_ != 0 && message == notify_message_ && lparam != 0) {
    auto& record = *reinterpret_cast<kernel::ClxNotification*>(lparam);
    KernelEvent event = ToKernelEvent(record);
    event.wparam = wparam;
    return DeliverKernelEvent(event);
  }
  switch (message) {
    case kCodeTableArrivedMessage:
      code_entry_.RefillCodeList();
      return 0;
    case PageStack::kRetirePagesMessage:
      pages_.DestroyRetired();
      return 0;
    case kTradeMessage: {
      std::optional<std::string_view> text;
      // A non-zero lparam is read as a zero-terminated text; 0 gives the session no text.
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
      // The hot key is handled only when both the registered id and the key code in the high word
      // of lparam match.
      if (static_cast<int>(wparam) == kHotKeyId && host::HIWORD(lparam) == hot_key_code_) {
        OnCommand(kCmdTrade, 0);
      }
      return 0;
    default:
      if (stock_message_ != 0 && message == stock_message_) {
        // The decimal number without its first digit is a code for the code box.
        const std::string digits = std::to_string(static_cast<unsigned long long>(wparam));
        if (digits.size() > 1) code_entry_.EnterCodeText(digits.substr(1));
        return 0;
      }
      return host::Window::OnMessage(message, wparam, lparam);
  }
}

intptr_t CMainFrame::DeliverKernelEvent(KernelEvent& event) {
  // Only complete messages whose reply type can be read are counted.
  if (event.event == kEventData && event.status == kDataComplete) {
    if (std::optional<protocol::RequestType> type = protocol::PeekReplyType(event.data)) {
      ++replies_[*type];
      ++total_replies_;
    }
  }
  if (recorder_) {
    recorder_->Notification(event);
    // The recording is flushed when a channel closes or shutdown completes, so it is on disk at
    // those points.
    if (event.event == kEventClosed || event.event == kEventShutdownComplete) recorder_->Flush();
  }
  return session_->OnKernelEvent(event);
}

bool CMainFrame::RecordTo(const std::string& path, std::string& error) {
  auto recorder = std::make_unique<SessionRecorder>();
  // On a failed open the old recorder and tap stay as they were.
  if (!recorder->Open(path, error)) return false;
  recorder_ = std::move(recorder);
  tap_.SetRecorder(recorder_.get());
  return true;
}

bool CMainFrame::ReplayFrom(const std::string& path, double speed, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  // The whole file is read into memory before it is parsed.
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  protocol::RecordingContents contents = protocol::ReadRecording(bytes);
  if (!contents.error.empty()) {
    error = path + ": " + protocol::RecordingErrorText(contents);
    return false;
  }
  replay_ = std::make_unique<ReplayKernel>(
      ReplayTimeline(std::move(contents.messages), speed), *this,
      [this](const KernelEvent& event) {
        // DeliverKernelEvent takes a mutable event, so each replayed event is copied first.
        KernelEvent copy = event;
        DeliverKernelEvent(copy);
      },
      [this](const std::string& note) { session_view_.SetStatusText(base::Utf8ToGbk(note)); });
  // The tap's target becomes the replay kernel, so the session's traffic goes to the replay
  // instead of the real kernel.
  tap_.SetTarget(*replay_);
  return true;
}

bool CMainFrame::ExportActivePage(const std::string& path, std::string& error) {
  const pages::CBasePageView* page = ActiveView();
  // With no active page the text is empty and the export reports the same error as a page with no
  // data.
  const std::string csv = page != nullptr ? page->ExportCsv() : std::string();
  if (csv.empty()) {
    error = "当前页面没有可导出的数据";
    return false;
  }
  return WriteFileReplacing(path, csv, error);
}

bool CMainFrame::RunCommSettings() {
  CCommSettingsDialog dialog(store_, "HQ_Server", this);
  return dialog.DoModal() == host::IDOK;
}

bool CMainFrame::OnCommand(unsigned id, unsigned code) {
  // The session sees every command first and can take it before the pages or the frame do.
  if (session_->OnCommand(id)) return true;
  // The drawing tools belong to the page shown, which takes its commands before the frame.
  if (id >= pages::page_command::kToolLine && id <= pages::page_command::kToolRectangle) {
    if (pages::CBasePageView* active = ActiveView()) active->OnPageCommand(id);
    return true;
  }
  if (RouteCommand(id)) return true;
  switch (id) {
    case kCmdCommSettings:
      RunCommSettings();
      return true;
    case kCmdTrade:
      trading_.StartProgram();  // a failed start is silent
      return true;
    case kCmdCodeList:
      // The flag is toggled and saved as System/ShowCodeList. Then the pane style and the code box
      // are updated to match it.
      session_->SetFlag(ShowCodeList, !session_->Has(ShowCodeList));
      store_.WriteInt("System", "ShowCodeList", session_->Has(ShowCodeList) ? 1 : 0);
      UpdatePanes();
      code_entry_.CodeBoxChanged();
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
    case kCmdExport: {
      const std::string path = host::ChooseSaveFile("导出数据", "yilan.csv");
      // A cancelled file choice gives an empty path and ends the command quietly.
      if (path.empty()) return true;
      if (std::string error; !ExportActivePage(path, error))
        session_view_.ShowMessageBox(error, "导出数据");
      return true;
    }
    case kCmdBondInterest:
      // One window for the run; each showing asks the server again.
      if (!bond_window_) bond_window_ = std::make_unique<tools::CBondInterestWindow>(this);
      SendRequest(protocol::BuildBondInterestRequest(sequence_.Next()));
      bond_window_->Show();
      return true;
    case kCmdHoldings: {
      tools::CHoldingsDialog dialog(Codes(), store_, this);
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
      // Exit does the same as closing the window: the session decides whether and when the frame
      // goes.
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

void CMainFrame::PostCommand(unsigned id) {
  PostMessage(host::WM_COMMAND, id, 0);
}

void CMainFrame::DestroyFrame() {
  // UnregisterHotKey runs only if RegisterHotKey succeeded in CreateFrame.
  if (hot_key_registered_) UnregisterHotKey(kHotKeyId);
  menu_bar_.Destroy();
  Destroy();
  // Posting quit ends the application's message loop after the window is gone.
  host::PostQuitMessage(0);
}

void CMainFrame::SetTitleBar(std::string_view gbk, host::ColorRef color, const host::Font& font) {
  SetTitleColor(color);
  // A null font keeps the title bar's current font and layout.
  if (!font.IsNull()) SetTitleFont(font);
  SetTitleText(gbk);
}

void CMainFrame::SendRequest(std::span<const uint8_t> packet) {
  session_->SendRequest(packet);
}

const protocol::CodeTable* CMainFrame::Codes() const {
  const protocol::CodeTable& codes = session_->code_table();
  // Callers get nullptr until the session holds a code table.
  return codes.HasTable() ? &codes : nullptr;
}

const protocol::MarketInfo* CMainFrame::Market(int index) const {
  const protocol::CodeTable* codes = Codes();
  // Index 0 is Shanghai and 1 is Shenzhen; any other index, or no table, gives nullptr.
  if (codes == nullptr || index < 0 || index > 1) return nullptr;
  return index == 0 ? &codes->Shanghai() : &codes->Shenzhen();
}

host::ColorRef CMainFrame::GetColor(int number) const {
  return CSysControl::Instance().GetColor(number);
}

int CMainFrame::IndicatorIndexOf(std::string_view key) const {
  return analysis::IndicatorIndexOf(key);
}

host::Font CMainFrame::GetFont(int number) const {
  return CSysControl::Instance().GetFont(number);
}

bool CMainFrame::RouteCommand(unsigned id) {
  pages::CBasePageView* active = ActiveView();
  const pages::PageDescriptor current = active ? active->descriptor() : pages::PageDescriptor{};
  // The target page is recorded before anything is shown. A route through the chooser shows the
  // chooser page with its parameter instead of the target.
  if (std::optional<CommandRoute> route = RouteMenuCommand(id, current)) {
    pages_.SetTarget(route->page);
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
    // Besides showing the menu page, this resets it to its top level.
    if (CMenuPageView* menu = pages_.menu_page()) menu->ReturnToTop();
    return true;
  }
  if (id == kCmdCompanyWeb) {
    if (IsCommandEnabled(id)) web_.OpenCompanyWeb();
    return true;
  }
  if (id >= kCmdFirstOtherWeb && id <= kCmdLastOtherWeb) {
    web_.OpenOtherWeb(id);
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
  // Modifiers must match exactly: Ctrl+F11 toggles the full list, but Ctrl+Shift+F11 goes on to
  // the table.
  if (vk == host::VK_F11 && modifiers == resources::kAccelControl) {
    pages_.ToggleFullList();
    return true;
  }
  for (const resources::AcceleratorEntry& a : resources::Accelerators()) {
    if (a.vk == vk && a.modifiers == modifiers) {
      // Accelerator commands are posted, so they run from the message loop rather than inside the
      // key handler.
      PostCommand(a.command);
      return true;
    }
  }
  return false;
}

// Accelerators come first, then Enter, Escape and F12. Any other key may open the page that
// FunctionKeyTarget finds for the active page and the code table.
void CMainFrame::HandleFrameKey(unsigned vk) {
  if (Accelerator(vk)) return;
  switch (vk) {
    case host::VK_RETURN:
      code_entry_.EnterCode();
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
    pages_.SetTarget(*d);
    ShowPage(*d);
  }
}

void CMainFrame::ForwardKeyDown(unsigned vk, unsigned, unsigned) {
  HandleFrameKey(vk);
}

// Keys sent on from other windows and keys to the frame itself take the same path.
void CMainFrame::OnKeyDown(unsigned vk, unsigned, unsigned) {
  HandleFrameKey(vk);
}

void CMainFrame::ForwardChar(unsigned ch, unsigned, unsigned) {
  code_entry_.ForwardChar(ch);
}

void CMainFrame::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
  ForwardChar(ch, repeat, flags);
}

// --- window menu, window style, tool bar and the loop's hooks

bool CMainFrame::AttachWindowMenu() {
  const base::MenuTemplate* menu = host::LoadMenu(kMainMenuId);
  // Without the menu resource, AttachWindowMenu fails and so does CreateFrame.
  if (menu == nullptr) return false;
  return window_menu_.Attach(*this, *menu, [this](unsigned id) { return MenuState(id); });
}

// Every item's enabled state comes from IsCommandEnabled. Only the three toggle commands carry a
// check mark.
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
  // The WindowStyle flag shows or hides the window menu and the frame together.
  SetFramed(style);
  // A hidden window hears of its new size only when shown.
  RecalcLayout();
  window_menu_.UpdateStates();
}

// The frame has no tool bar of buttons; the index ticker is the bar this command shows and
// hides, so a small screen can give its row to the pages.
void CMainFrame::ToggleToolBar() {
  // The index bar's visibility is toggled and saved as System/ShowToolBar, and the freed or taken
  // row goes to the page.
  const bool show = !index_bar_.IsShown();
  index_bar_.ShowBar(show);
  store_.WriteInt("System", "ShowToolBar", show ? 1 : 0);
  RecalcLayout();
  window_menu_.UpdateStates();
}

void CMainFrame::RunAutoScrollDialog() {
  CAutoScrollDialog dialog(store_, this);
  // A cancelled dialog keeps the previous auto-scroll settings and flag.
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
  // Nothing happens unless the session has ShowVisitors. If the notice builds no packet, nothing
  // is sent.
  if (!session_->Has(ShowVisitors)) return;
  CNoticeDialog dialog(store_, this);
  if (dialog.DoModal() != host::IDOK) return;
  if (std::optional<std::vector<uint8_t>> packet = protocol::BuildOperatorNotice(dialog.text())) {
    SendRequest(*packet);
  }
}

void CMainFrame::OnIdle() {
  // Idle passes keep the code-list pane, the menu check marks and the trading helper current
  // between timer ticks.
  UpdatePanes();
  window_menu_.UpdateStates();
  trading_.Idle();
}

void CMainFrame::InstallLoopHooks() {
  // The flag lets RemoveLoopHooks clear the hooks only once, and only if they were installed.
  loop_hooks_ = true;
  host::SetMessageFilter(
      [this](const host::QueuedMessage& m) { return trading_.FilterMessage(m); });
  host::SetIdleHandler([this] { OnIdle(); });
}

void CMainFrame::RemoveLoopHooks() {
  if (!loop_hooks_) return;
  loop_hooks_ = false;
  // Empty functions clear both hooks so the loop stops calling into this frame.
  host::SetMessageFilter({});
  host::SetIdleHandler({});
}

}  // namespace yilan::shell

// CMainFrame: the program's main window. Creates and lays out the bars and the page area, runs
// the timers, routes commands and keys, and wires together what it owns: the connection kernel
// and the session, the page stack, the code entry, the web commands and the session's view.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/settings_store.h"
#include "host/menu_bar.h"
#include "host/message_hook.h"
#include "host/window.h"
#include "kernel/kernel.h"
#include "pages/framework/page_doc.h"
#include "pages/framework/page_frame.h"
#include "protocol/request_sequence.h"
#include "shell/auto_scroll.h"
#include "shell/code_entry.h"
#include "shell/frame_session_view.h"
#include "shell/index_status_bar.h"
#include "shell/info_status_bar.h"
#include "shell/kernel_adapter.h"
#include "shell/menu_status_bar.h"
#include "shell/page_stack.h"
#include "shell/replay_kernel.h"
#include "shell/session.h"
#include "shell/session_recorder.h"
#include "shell/title_status_bar.h"
#include "shell/trading_link.h"
#include "shell/web_commands.h"

namespace yilan::pages {
class JsonWriter;
}  // namespace yilan::pages

namespace yilan::shell {

// The black area shown while no page is active.
class CPageArea : public host::Window {
 protected:
  void OnPaint(host::Surface& surface, const host::Rect& clip) override;
};

// Commands the frame itself handles, beside the session's.
inline constexpr unsigned kCmdCommSettings = 32799;  // 通讯设置
inline constexpr unsigned kCmdTrade = 32860;         // 下单
inline constexpr unsigned kCmdCodeList = 32909;      // 代码框
inline constexpr unsigned kCmdWindowStyle = 32778;   // 视窗风格
inline constexpr unsigned kCmdRiskDisclosure = 33106;
inline constexpr unsigned kCmdAbout = 57664;
inline constexpr unsigned kCmdExit = 57665;

inline constexpr unsigned kCmdUserStocks = 32800;  // 设定自选股
inline constexpr unsigned kCmdExport = 33120;      // 导出数据 (Ctrl+S)
inline constexpr unsigned kCmdToolBar = 59392;     // 工具条
inline constexpr unsigned kCmdAutoScroll = 33104;  // 设置自动翻屏的选项
inline constexpr unsigned kCmdOperatorNotice = 32908;
inline constexpr unsigned kCmdReturnToMenu = 103;
inline constexpr unsigned kCmdCompanyWeb = 32926;     // 上市公司详细资料
inline constexpr unsigned kCmdFirstOtherWeb = 32931;  // OtherWeb items up to 32999
inline constexpr unsigned kCmdLastOtherWeb = 32999;
inline constexpr unsigned kCmdFirstBrowserWeb = 32970;  // OtherWeb items from here open pages

// The user tools.
inline constexpr unsigned kCmdBondInterest = 33107;  // 国债利息表 (Ctrl+A)
inline constexpr unsigned kCmdHoldings = 33108;      // 设定浮动盈亏

// From the trading program.
inline constexpr unsigned kTradeMessage = 0x4DD;

class CMenuPageView;

// A menu command's state as the frame's update handlers give it.
struct CommandState {
  unsigned id;
  bool enabled;
  bool checked;
};

enum class StartMode { kWithLoginDialog, kStartInfo };

}  // namespace yilan::shell
namespace yilan::tools {
class CBondInterestWindow;
}  // namespace yilan::tools
namespace yilan::shell {

class CMainFrame : public host::Window, public pages::PageFrame {
 public:
  static constexpr unsigned kFrameTimer = 1;
  static constexpr unsigned kCodeTableArrivedMessage = 0x473;

  explicit CMainFrame(base::SettingsStore& store);
  ~CMainFrame() override;

  // The window creation steps: display settings, bars, default server list, kernel start-up,
  // the StartInfo rule, the connect command and the one-second timer. False on failure.
  bool CreateFrame(const host::Rect& rect, StartMode mode);

  Session& session() { return *session_; }
  // Before CreateFrame: writes the session to `path` as it runs, or shows the one recorded there
  // instead of connecting (at `speed` times its pace, 0 as fast as possible). False with
  // `error` (the offset of a fault in a recording included) when that cannot be done.
  bool RecordTo(const std::string& path, std::string& error);
  bool ReplayFrom(const std::string& path, double speed, std::string& error);
  // The recorder or the replay of this run, when it has one (scripts mark their points there).
  SessionRecorder* recorder() { return recorder_.get(); }
  ReplayKernel* replay() { return replay_.get(); }
  // Writes what the active page shows to `path` as CSV; false with `error` (UTF-8) when the
  // page shows nothing to export or the file cannot be written.
  bool ExportActivePage(const std::string& path, std::string& error);
  CInfoStatusBar& info_bar() { return info_bar_; }
  CIndexStatusBar& index_bar() { return index_bar_; }
  CTitleStatusBar& title_bar() { return title_bar_; }
  CMenuStatusBar& menu_bar() { return menu_bar_; }
  CTradingLink& trading() { return trading_; }
  PageStack& pages() { return pages_; }
  const PageStack& pages() const { return pages_; }
  CodeEntry& code_entry() { return code_entry_; }
  const CodeEntry& code_entry() const { return code_entry_; }
  WebCommands& web() { return web_; }
  // The bond interest window, once the command has made it; null before.
  tools::CBondInterestWindow* bond_window() const { return bond_window_.get(); }
  const WebCommands& web() const { return web_; }
  FrameSessionView& session_view() { return session_view_; }
  const FrameSessionView& session_view() const { return session_view_; }
  // The window menu (main menu 2), shown while the window has its caption (视窗风格).
  host::MenuBar& window_menu() { return window_menu_; }
  const host::MenuBar& window_menu() const { return window_menu_; }
  bool hot_key_registered() const { return hot_key_registered_; }
  const std::string& document_title() const { return session_view_.document_title(); }
  // What the frame shows, for dumps: its members are written into the object `out` has open
  // (bars, menu states, session, page stack with the active page, code box, its own windows).
  void Describe(pages::JsonWriter& out) const;
  // Complete replies seen, by type.
  int RepliesSeen(uint16_t type) const;
  int TotalReplies() const { return total_replies_; }
  // Message windows shown (caption, text) since the last call.
  std::vector<std::pair<std::string, std::string>> TakeMessageWindows() {
    return session_view_.TakeMessageWindows();
  }
  void RecalcLayout();

  // Title bar operations for the pages: show (5) or hide (0), the title colour, font and text.
  void ShowTitleBar(int mode);
  void ShowTitleBar(bool show) override { ShowTitleBar(show ? 5 : 0); }
  void SetTitleBar(std::string_view gbk, host::ColorRef color, const host::Font& font) override;
  void SetTitleColor(host::ColorRef color);
  void SetTitleFont(const host::Font& font);
  void SetTitleText(std::string_view gbk);
  bool title_visible() const { return title_visible_; }

  // The page area: `page` (a child of the frame) becomes the frame's main pane and receives
  // the complete and partial replies as "Clx Notify" messages (wParam 0); null shows the empty
  // area again. The frame does not own the page.
  void SetActivePage(host::Window* page);
  host::Window* active_page() const { return active_page_; }
  // The rectangle a page occupies (client coordinates).
  host::Rect PageRect() const { return page_rect_; }
  unsigned notify_message() const { return notify_message_; }

  // Enabled and checked states of the frame's menu commands.
  std::vector<CommandState> CommandStates() const;
  bool IsCommandEnabled(unsigned id) const;
  // The state of any menu command as the window menu shows it.
  host::MenuItemState MenuState(unsigned id) const;
  // The idle work: pane and menu states, then the trading module's idle entry point.
  void OnIdle();
  const AutoScrollSettings& auto_scroll() const { return auto_scroll_; }
  // The panes' update handlers: 32909 is raised while the code list is switched on.
  void UpdatePanes();

  // Navigation requests in order ("ShowPage <kind> <param> <code>", "EnterCode <text>",
  // "Web <caption> <address>"), each with its outcome; for dumps.
  const std::vector<std::string>& routing_requests() const { return pages_.routing_requests(); }

  // --- pages
  pages::CPageDoc& document() { return pages_.document(); }
  const pages::CPageDoc& document() const { return pages_.document(); }
  // The active page: the last of the document; null before the menu page exists.
  pages::CBasePageView* ActiveView() const { return pages_.ActiveView(); }
  CMenuPageView* menu_page() const { return pages_.menu_page(); }
  // Key-downs the frame handles for every page (function keys, Enter, Esc, accelerators).
  void HandleFrameKey(unsigned vk);
  // The session's end: the hot key, the label bar and the window go, and the loop is told to quit.
  void DestroyFrame();

  // PageFrame
  void SendRequest(std::span<const uint8_t> packet) override;
  protocol::RequestSequence& Sequence() override { return sequence_; }
  bool ShowPage(const pages::PageDescriptor& descriptor) override {
    return pages_.ShowPage(descriptor);
  }
  std::optional<protocol::CodeRecord> NextSecurity(const protocol::CodeRecord& from) override {
    return pages_.NextSecurity(from);
  }
  std::optional<protocol::CodeRecord> PrevSecurity(const protocol::CodeRecord& from) override {
    return pages_.PrevSecurity(from);
  }
  void GoBack() override { pages_.GoBack(); }
  void GoToMenu() override { pages_.GoToMenu(); }
  void ForwardKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  void ForwardChar(unsigned ch, unsigned repeat, unsigned flags) override;
  std::string_view CodeBoxText() const override { return code_entry_.code_box().text(); }
  // Past the counter's fifth step (Ctrl+F11, then a step per GoBack).
  bool FullListRequests() const override { return pages_.full_count() > 5; }
  pages::PageDescriptor NavigationTarget() const override { return pages_.target(); }
  int IndicatorIndexOf(std::string_view key) const override;
  const protocol::CodeTable* Codes() const override;
  const protocol::MarketInfo* Market(int index) const override;
  host::ColorRef GetColor(int number) const override;
  host::Font GetFont(int number) const override;
  // Posts a command to the frame (queued).
  void PostCommand(unsigned id) override;

  // The communication settings dialog for HQ_Server (command 32799).
  bool RunCommSettings();

 protected:
  host::LResult OnMessage(unsigned message, host::WParam wparam, host::LParam lparam) override;
  bool OnCommand(unsigned id, unsigned code) override;
  void OnTimer(unsigned id) override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnClose() override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;

 private:
  bool RouteCommand(unsigned id);
  intptr_t DeliverKernelEvent(KernelEvent& event);
  bool AttachWindowMenu();
  // Caption and window menu as the WindowStyle flag says.
  void ApplyWindowStyle();
  void ToggleToolBar();
  void RunAutoScrollDialog();
  // Turns the active list page when the page-turn interval is over (the one-second timer).
  void AutoScrollTick();
  void RunOperatorNotice();
  // Offers queued messages to the trading module and runs OnIdle when the loop is idle.
  void InstallLoopHooks();
  void RemoveLoopHooks();
  bool Accelerator(unsigned vk);

  base::SettingsStore& store_;
  FrameSessionView session_view_;
  kernel::Kernel kernel_;
  KernelAdapter adapter_;
  KernelTap tap_{adapter_};
  std::unique_ptr<SessionRecorder> recorder_;
  std::unique_ptr<ReplayKernel> replay_;
  protocol::RequestSequence sequence_;
  std::unique_ptr<Session> session_;
  CInfoStatusBar info_bar_;
  CIndexStatusBar index_bar_;
  CTitleStatusBar title_bar_;
  CMenuStatusBar menu_bar_;
  CPageArea page_area_;
  host::Window* active_page_ = nullptr;
  host::Rect page_rect_;
  CTradingLink trading_;
  host::MenuBar window_menu_;
  bool loop_hooks_ = false;
  AutoScrollSettings auto_scroll_;
  AutoScroller auto_scroller_;
  unsigned hot_key_code_ = 0;
  bool hot_key_registered_ = false;
  PageStack pages_{*this};
  CodeEntry code_entry_{*this, store_};
  unsigned stock_message_ = 0;
  std::unique_ptr<tools::CBondInterestWindow> bond_window_;
  WebCommands web_{*this, store_};
  std::map<uint16_t, int> replies_;
  int total_replies_ = 0;
  unsigned notify_message_ = 0;
  bool title_visible_ = false;
};

}  // namespace yilan::shell

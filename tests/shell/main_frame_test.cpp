// The main frame's page slot and title bar, the menu label bar, and the forwarding of replies to
// the active page, on the offscreen platform.
#include "shell/main_frame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <map>
#include <vector>

#include "base/gbk_codec.h"
#include "frame_fixture.h"
#include "host/application.h"
#include "host/dialog.h"
#include "host/message_box.h"
#include "host/module.h"
#include "host/qt_bridge.h"
#include "host/resources.h"
#include "kernel/clx_notification.h"
#include "pages/framework/base_page_view.h"
#include "shell/splash_window.h"
#include "shell/sys_control.h"
#include "shell_test_app.h"

namespace yilan::shell {
namespace {

// A page stand-in that records the messages it receives.
class RecordingPage : public host::Window {
 public:
  // One entry per message OnMessage sees, kept in arrival order, so a test can check after
  // SendMessage returns exactly what the frame forwarded and with which wParam.
  struct Received {
    unsigned message;
    host::WParam wparam;
    kernel::ClxNotification record;  // a copy: the record lives only during the message
  };
  std::vector<Received> received;

 protected:
  // Records every message and answers 0 to each, whatever its kind; the record is filled only when
  // lParam is non-zero.
  host::LResult OnMessage(unsigned message, host::WParam wparam, host::LParam lparam) override {
    kernel::ClxNotification record;
    // A zero lParam leaves the record default-constructed instead of being dereferenced.
    if (lparam != 0) record = *reinterpret_cast<const kernel::ClxNotification*>(lparam);
    received.push_back({message, wparam, record});
    return 0;
  }
};

// Every test starts from a frame that FrameFixture builds; SetUp asserts the creation, and a fatal
// failure there keeps the test body from running on a frame that was never created.
class MainFrameTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    ASSERT_TRUE(CreateFrame());
  }

  host::ScriptedMessageBoxes boxes_;
};

TEST_F(MainFrameTest, BarsAndPageAreaShareTheClientArea) {
  const host::Rect page = frame_->PageRect();
  const int bottom_bars = frame_->info_bar().BarHeight() + frame_->index_bar().BarHeight();
  // The client area lies below the window menu.
  const int bottom = frame_->ClientRect().bottom;
  // The fixture's window is 600 pixels high and the window menu is taken from the top, so the
  // client bottom is 600 minus the menu's height.
  EXPECT_EQ(bottom, 600 - frame_->window_menu().Height());
  // The menu page, the first page, shows its title in the title bar.
  EXPECT_TRUE(frame_->title_visible());
  // The page spans the full 800-pixel width, starts under the title bar and stops above the info
  // bar and index ticker, whose heights are summed in bottom_bars.
  EXPECT_EQ(page, (host::Rect{0, frame_->title_bar().BarHeight(), 800, bottom - bottom_bars}));
  EXPECT_EQ(frame_->info_bar().WindowRect().bottom, bottom) << "the info bar lies lowest";
  // Showing with 0 hides the title bar, and the page's top moves up to 0 while its bottom stays
  // put.
  frame_->ShowTitleBar(0);
  EXPECT_EQ(frame_->PageRect(), (host::Rect{0, 0, 800, bottom - bottom_bars}));
  frame_->SetTitleFont(CSysControl::Instance().GetFont(3));

  // A page shows the title bar: it takes the top of the free area.
  frame_->ShowTitleBar(5);
  // Measured under font 3 so the bigger font set below can be seen to grow the bar.
  const int title_height = frame_->title_bar().BarHeight();
  EXPECT_EQ(frame_->PageRect(), (host::Rect{0, title_height, 800, bottom - bottom_bars}));
  frame_->SetTitleText(base::Utf8ToGbk("大盘分析"));
  frame_->SetTitleColor(CSysControl::Instance().GetColor(17));
  EXPECT_EQ(base::GbkToUtf8(frame_->title_bar().layout().Pane(0).text), "大盘分析");
  EXPECT_EQ(frame_->title_bar().title_color(), CSysControl::Instance().GetColor(17));
  const host::Font big = CSysControl::Instance().GetFont(1);
  frame_->SetTitleFont(big);
  EXPECT_GT(frame_->title_bar().BarHeight(), title_height) << "a bigger font, a taller bar";
  // The page's top follows the title bar's new height; no second layout call is needed.
  EXPECT_EQ(frame_->PageRect().top, frame_->title_bar().BarHeight());
  frame_->ShowTitleBar(0);
  EXPECT_EQ(frame_->PageRect().top, 0);
}

TEST_F(MainFrameTest, ActivePageTakesThePageAreaAndCompleteReplies) {
  RecordingPage page;
  ASSERT_TRUE(page.Create(frame_.get(), {}));
  // Making the page active moves and sizes it into the frame's page rectangle.
  frame_->SetActivePage(&page);
  EXPECT_EQ(page.WindowRect(), frame_->PageRect());

  // A complete page reply (type 0x0300, no records) reaches the page unchanged with wParam 0.
  std::vector<uint8_t> payload(30, 0);
  // The first two payload bytes form the reply type with the low byte first, so 00 03 is type
  // 0x0300.
  payload[1] = 0x03;
  kernel::ClxNotification n;
  n.size = 32;
  n.channel = 7;
  n.event = kernel::kClxReceive;
  n.word12 = kernel::kRecvComplete;
  // Total equal to received describes a reply that has fully arrived.
  n.total = n.received = static_cast<int32_t>(payload.size());
  n.buffer = payload.data();
  const unsigned notify = frame_->notify_message();
  ASSERT_NE(notify, 0u);
  // wParam 5 goes in; the check below shows the page sees 0, so the frame does not pass the
  // caller's wParam on.
  frame_->SendMessage(notify, 5, reinterpret_cast<host::LParam>(&n));
  ASSERT_EQ(page.received.size(), 1u);
  EXPECT_EQ(page.received[0].message, notify);
  EXPECT_EQ(page.received[0].wparam, 0u);
  const kernel::ClxNotification& forwarded = page.received[0].record;
  EXPECT_EQ(forwarded.event, kernel::kClxReceive);
  EXPECT_EQ(forwarded.channel, 7);
  EXPECT_EQ(forwarded.status(), kernel::kRecvComplete);
  EXPECT_EQ(forwarded.total, n.total);
  EXPECT_EQ(forwarded.received, n.received);
  // The same buffer pointer arrives, so the payload is not copied on the way to the page.
  EXPECT_EQ(forwarded.buffer, payload.data());

  // A keep-alive is not forwarded; neither is anything once the page is gone.
  payload[0] = 0xFF;
  payload[1] = 0xDF;
  frame_->SendMessage(notify, 0, reinterpret_cast<host::LParam>(&n));
  EXPECT_EQ(page.received.size(), 1u);
  // With no active page the frame must drop replies; a page pointer kept past this would be called
  // after the page's lifetime.
  frame_->SetActivePage(nullptr);
  payload[0] = 0x00;
  payload[1] = 0x03;
  frame_->SendMessage(notify, 0, reinterpret_cast<host::LParam>(&n));
  EXPECT_EQ(page.received.size(), 1u);
}

TEST_F(MainFrameTest, MenuLabelBarRaisesTheHoveredLabelAndHidesOverTheFrame) {
  CMenuStatusBar& bar = frame_->menu_bar();
  ASSERT_EQ(bar.layout().PaneCount(), 8);
  EXPECT_TRUE(bar.IsShown());
  // The bar's height is derived from its font's height and internal leading through the layout.
  EXPECT_EQ(bar.BarHeight(), bar.layout().HeightFor(bar.bar_font().Metrics().height,
                                                    bar.bar_font().Metrics().internal_leading));
  const host::Rect second = bar.PaneRect(1);
  // Two pixels inside a pane's top-left corner, so the point lies in that label and not on its
  // border.
  bar.TrackPointer({second.left + 2, second.top + 2});
  EXPECT_EQ(bar.hot_pane(), 1);
  EXPECT_TRUE(bar.layout().Pane(1).style & PaneRaised);
  const host::Rect third = bar.PaneRect(2);
  bar.TrackPointer({third.left + 2, third.top + 2});
  EXPECT_EQ(bar.hot_pane(), 2);
  EXPECT_FALSE(bar.layout().Pane(1).style & PaneRaised) << "the previous label is lowered";
  // One pixel left of the client's right edge lies past the last label, so no pane is hot and the
  // one raised before is lowered.
  bar.TrackPointer({bar.ClientRect().right - 1, 2});  // right of the last label
  EXPECT_EQ(bar.hot_pane(), -1);
  EXPECT_FALSE(bar.layout().Pane(2).style & PaneRaised);
  // The pointer over one of the frame's own windows hides the bar for good.
  frame_->info_bar().SendMessage(host::WM_MOUSEMOVE, 0, host::MAKELPARAM(3, 3));
  EXPECT_FALSE(bar.IsShown());
}

// The most frequent colour of a rectangle of an image, and how many pixels have `color`.
std::pair<QRgb, int> Colours(const QImage& image, const host::Rect& r, QRgb color) {
  // Alpha is masked off so pixels compare by colour alone; the caller's colour is masked the same
  // way below.
  std::map<QRgb, int> counts;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
  }
  QRgb most = 0;
  // A start of -1 lets the first colour always win; ties keep the smaller colour, since the map
  // iterates in ascending order and only a larger count replaces it. An empty rectangle returns
  // colour 0 with a count of 0.
  int most_count = -1;
  for (const auto& [c, n] : counts) {
    if (n > most_count) most = c, most_count = n;
  }
  auto it = counts.find(color & 0xFFFFFF);
  return {most, it == counts.end() ? 0 : it->second};
}

TEST_F(MainFrameTest, MenuLabelsAreLegibleAndLeaveOverAPage) {
  frame_->Show(true);
  CMenuStatusBar& bar = frame_->menu_bar();
  ASSERT_TRUE(bar.IsVisible());
  // Pending events are handled before painting, so the shown bar is laid out when its back buffer
  // is read.
  host::Application::ProcessEvents();
  bar.Invalidate();
  bar.UpdateWindow();
  const QImage image = host::BackBufferOf(bar);
  ASSERT_FALSE(image.isNull());
  const host::Rect label = bar.PaneRect(0);
  // Colours returns masked values, so the expected face colour is masked before comparing.
  const QRgb face = host::QRgbOf(host::GetSysColor(host::SysColor::kButtonFace));
  const auto [background, black] = Colours(image, label, qRgb(0, 0, 0));
  EXPECT_EQ(background, face & 0xFFFFFF) << "the label stands on the bar's face colour";
  EXPECT_GT(black, 20) << "and its text is drawn in black";

  // Moving over the page, not only over the bars, puts the bar away.
  pages::CBasePageView* page = frame_->ActiveView();
  ASSERT_NE(page, nullptr);
  // The move is sent to the page itself at page coordinates (100, 10), not to any bar.
  page->SendMessage(host::WM_MOUSEMOVE, 0, host::MAKELPARAM(100, 10));
  EXPECT_FALSE(bar.IsShown());
  EXPECT_FALSE(bar.IsVisible());
}

TEST_F(MainFrameTest, WindowMenuCarriesTheMainMenuAndItsStates) {
  host::MenuBar& menu = frame_->window_menu();
  ASSERT_TRUE(menu.IsShown());
  EXPECT_GT(menu.Height(), 0);
  EXPECT_EQ(menu.Titles(),
            (std::vector<std::string>{"大盘分析", "报价分析", "个股即时分析", "技术分析",
                                      "多股同列", "特别报道", "公告信息", "系统工具"}));
  // Enabled and checked as the frame's handlers say: no quote channel yet.
  const auto state = [&menu](unsigned id) {
    const std::optional<host::MenuItemState> s = menu.ShownState(id);
    EXPECT_TRUE(s.has_value()) << id;
    return s.value_or(host::MenuItemState{});
  };
  EXPECT_TRUE(state(kCmdConnect).enabled);
  EXPECT_FALSE(state(kCmdDisconnect).enabled);
  EXPECT_FALSE(state(kCmdCompanyWeb).enabled);
  for (unsigned id : {kCmdReinitialize, kCmdRiskDisclosure, kCmdAbout, kCmdToolBar, 33104u}) {
    EXPECT_TRUE(state(id).enabled) << id;
  }
  EXPECT_EQ(state(kCmdCodeList).checked, frame_->session().Has(ShowCodeList));
  EXPECT_TRUE(state(kCmdWindowStyle).checked);
  EXPECT_TRUE(state(kCmdToolBar).checked);
  // Choose refuses a disabled item and reports it with false.
  EXPECT_FALSE(menu.Choose(kCmdDisconnect)) << "a disabled item cannot be chosen";

  // A chosen item reaches the frame's commands; the check mark follows.
  const bool before = frame_->session().Has(ShowCodeList);
  ASSERT_TRUE(menu.Choose(kCmdCodeList));
  // The chosen command is delivered through the event loop, so the session is read only after
  // processing events.
  host::Application::ProcessEvents();
  EXPECT_EQ(frame_->session().Has(ShowCodeList), !before);
  // The check marks are refreshed in the idle pass; before it the menu may still show the old
  // state.
  frame_->OnIdle();
  EXPECT_EQ(state(kCmdCodeList).checked, !before);

  // The screenshot of the window shows the bar above the client area.
  frame_->Show(true);
  host::Application::ProcessEvents();
  const std::string png = (dir_ / "frame.png").string();
  ASSERT_TRUE(frame_->Grab(png));
  const QImage shot(QString::fromStdString(png));
  ASSERT_EQ(shot.height(), 600);
  // The strip at the top of the window, as high as the menu and 800 wide; only its most frequent
  // colour matters here.
  const auto [bar_colour, unused] = Colours(shot, {0, 0, 800, menu.Height()}, qRgb(0, 0, 0));
  (void)unused;
  EXPECT_NE(bar_colour, 0u) << "the menu bar is drawn, not the black page area";
}

TEST_F(MainFrameTest, WindowStyleAndToolBarCommands) {
  host::MenuBar& menu = frame_->window_menu();
  // 工具条: the index ticker goes and comes back; the page takes its row.
  const int page_bottom = frame_->PageRect().bottom;
  const int ticker = frame_->index_bar().BarHeight();
  // The command toggles the ticker, persists ShowToolBar as 0 or 1 and updates the menu's check
  // mark; the page's bottom grows by the ticker's height.
  frame_->SendMessage(host::WM_COMMAND, kCmdToolBar, 0);
  EXPECT_FALSE(frame_->index_bar().IsShown());
  EXPECT_EQ(frame_->PageRect().bottom, page_bottom + ticker);
  EXPECT_EQ(store_->ReadInt("System", "ShowToolBar", -1), 0);
  EXPECT_FALSE(menu.ShownState(kCmdToolBar)->checked);
  frame_->SendMessage(host::WM_COMMAND, kCmdToolBar, 0);
  EXPECT_TRUE(frame_->index_bar().IsShown());
  EXPECT_EQ(frame_->PageRect().bottom, page_bottom);
  EXPECT_EQ(store_->ReadInt("System", "ShowToolBar", -1), 1);
  EXPECT_TRUE(menu.ShownState(kCmdToolBar)->checked);

  // 视窗风格: without caption and menu the client takes the whole area of the window.
  const int menu_height = menu.Height();
  ASSERT_GT(menu_height, 0);
  ASSERT_TRUE(frame_->IsFramed());
  // The window style command toggles the caption and the menu together and clears WindowStyle in
  // the session; a second send restores both.
  frame_->SendMessage(host::WM_COMMAND, kCmdWindowStyle, 0);
  host::Application::ProcessEvents();
  EXPECT_FALSE(frame_->session().Has(WindowStyle));
  EXPECT_FALSE(frame_->IsFramed()) << "no caption";
  EXPECT_FALSE(menu.IsShown()) << "no menu";
  EXPECT_FALSE(menu.ShownState(kCmdWindowStyle)->checked);
  // Without caption and menu the client area is at least the 600 pixels of the window.
  EXPECT_GE(frame_->ClientRect().Height(), 600) << "the client fills the window's area";
  EXPECT_EQ(frame_->info_bar().WindowRect().bottom, frame_->ClientRect().bottom);
  frame_->SendMessage(host::WM_COMMAND, kCmdWindowStyle, 0);
  host::Application::ProcessEvents();
  EXPECT_TRUE(frame_->IsFramed());
  EXPECT_TRUE(menu.IsShown());
  EXPECT_TRUE(menu.ShownState(kCmdWindowStyle)->checked);
  EXPECT_EQ(frame_->ClientRect().Height(), 600 - menu_height);
  EXPECT_EQ(frame_->info_bar().WindowRect().bottom, 600 - menu_height);
}

TEST_F(MainFrameTest, TradingModuleFiltersMessagesAndGetsIdleTime) {
  // The module path must be in the store before EnsureModule reads it.
  store_->WriteText("System", "TradeModule", FAKE_TRADING_MODULE);
  ASSERT_TRUE(frame_->trading().EnsureModule());
  // A second load of the same file gives the test access to the fake module's hooks; they are
  // expected to act on the module the frame loaded.
  host::Module probe;
  ASSERT_TRUE(probe.Load(FAKE_TRADING_MODULE));
  auto consume = probe.ResolveAs<void (*)(unsigned)>("FakeSetConsumedMessage");
  auto idle_calls = probe.ResolveAs<int (*)()>("FakeIdleCalls");
  ASSERT_TRUE(consume && idle_calls);

  // A consumed message never reaches the frame.
  const bool before = frame_->session().Has(ShowCodeList);
  // While WM_COMMAND is consumed the posted command never changes the session; a 0 ends the
  // consuming.
  consume(host::WM_COMMAND);
  frame_->PostMessage(host::WM_COMMAND, kCmdCodeList, 0);
  host::Application::ProcessEvents();
  EXPECT_EQ(frame_->session().Has(ShowCodeList), before);
  consume(0);
  frame_->PostMessage(host::WM_COMMAND, kCmdCodeList, 0);
  host::Application::ProcessEvents();
  EXPECT_EQ(frame_->session().Has(ShowCodeList), !before);

  // The loop's idle time reaches the module.
  const int idles = idle_calls();
  // Waits up to 500 rounds of 20 ms, about ten seconds, for the idle counter to move.
  for (int i = 0; i < 500 && idle_calls() == idles; ++i) host::Application::RunFor(20);
  EXPECT_GT(idle_calls(), idles);
}

TEST_F(MainFrameTest, InfoBarClicksSendPaneCommandsExceptTheFifth) {
  CInfoStatusBar& bar = frame_->info_bar();
  const bool before = frame_->session().Has(ShowCodeList);
  const auto click = [&bar](int index) {
    const host::Rect r = bar.PaneRect(index);
    bar.SendMessage(host::WM_LBUTTONDOWN, 0,
                    host::MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  };
  click(4);  // 32902: ignored
  EXPECT_EQ(frame_->session().Has(ShowCodeList), before);
  click(5);  // 32909: the code-list switch
  EXPECT_EQ(frame_->session().Has(ShowCodeList), !before);
  // ShowCodeList is persisted as the new switch state, the inverse of the one read before the
  // click.
  EXPECT_EQ(store_->ReadInt("System", "ShowCodeList", -1), before ? 0 : 1);
  // Pane 5 is drawn raised exactly while the code list is switched on.
  EXPECT_EQ((bar.layout().Pane(5).style & PaneRaised) != 0, !before);
}

}  // namespace
}  // namespace yilan::shell

namespace yilan::shell {
namespace {

TEST(SplashWindow, ShowsTheSplashBitmapAtTheOrigin) {
  testing::EnsureApplication();
  CSplashWindow splash;
  ASSERT_TRUE(splash.CreateSplash());
  EXPECT_TRUE(splash.IsVisible());
  const std::optional<host::Size> size = host::BitmapSize(220);
  ASSERT_TRUE(size);
  // The splash window sits at the origin and is exactly the size of bitmap 220.
  EXPECT_EQ(splash.WindowRect(), (host::Rect{0, 0, size->cx, size->cy}));
  const std::string png = (std::filesystem::temp_directory_path() / "yilan-splash.png").string();
  ASSERT_TRUE(splash.Grab(png));
  std::filesystem::remove(png);
  splash.Destroy();
  // After Destroy the window reports it is no longer created.
  EXPECT_FALSE(splash.IsCreated());
}

}  // namespace
}  // namespace yilan::shell

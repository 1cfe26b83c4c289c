// The main frame's page slot and title bar, the menu label bar, and the forwarding of replies to
// the active page, on the offscreen platform.
#include "shell/main_frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/gbk_codec.h"
#include "host/application.h"
#include "host/dialog.h"
#include "host/message_box.h"
#include "host/resources.h"
#include "kernel/clx_notification.h"
#include "shell/splash_window.h"
#include "shell/sys_control.h"
#include "shell_test_app.h"

namespace yilan::shell {
namespace {

// A page stand-in that records the messages it receives.
class RecordingPage : public host::Window {
 public:
  struct Received {
    unsigned message;
    host::WParam wparam;
    kernel::ClxNotification record;  // a copy: the record lives only during the message
  };
  std::vector<Received> received;

 protected:
  host::LResult OnMessage(unsigned message, host::WParam wparam, host::LParam lparam) override {
    kernel::ClxNotification record;
    if (lparam != 0) record = *reinterpret_cast<const kernel::ClxNotification*>(lparam);
    received.push_back({message, wparam, record});
    return 0;
  }
};

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = std::filesystem::temp_directory_path() /
           ("yilan-frame-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<base::SettingsStore>((dir_ / "settings.ini").string());
    frame_ = std::make_unique<CMainFrame>(*store_);
    ASSERT_TRUE(frame_->CreateFrame({0, 0, 800, 600}, StartMode::kWithLoginDialog));
  }
  void TearDown() override {
    frame_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::unique_ptr<base::SettingsStore> store_;
  host::ScriptedMessageBoxes boxes_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MainFrameTest, BarsAndPageAreaShareTheClientArea) {
  const host::Rect page = frame_->PageRect();
  const int bottom_bars = frame_->info_bar().BarHeight() + frame_->index_bar().BarHeight();
  // The menu page, the first page, shows its title in the title bar.
  EXPECT_TRUE(frame_->title_visible());
  EXPECT_EQ(page, (host::Rect{0, frame_->title_bar().BarHeight(), 800, 600 - bottom_bars}));
  EXPECT_EQ(frame_->info_bar().WindowRect().bottom, 600) << "the info bar lies lowest";
  frame_->ShowTitleBar(0);
  EXPECT_EQ(frame_->PageRect(), (host::Rect{0, 0, 800, 600 - bottom_bars}));
  frame_->SetTitleFont(CSysControl::Instance().GetFont(3));

  // A page shows the title bar: it takes the top of the free area.
  frame_->ShowTitleBar(5);
  const int title_height = frame_->title_bar().BarHeight();
  EXPECT_EQ(frame_->PageRect(), (host::Rect{0, title_height, 800, 600 - bottom_bars}));
  frame_->SetTitleText(base::Utf8ToGbk("大盘分析"));
  frame_->SetTitleColor(CSysControl::Instance().GetColor(17));
  EXPECT_EQ(base::GbkToUtf8(frame_->title_bar().layout().Pane(0).text), "大盘分析");
  EXPECT_EQ(frame_->title_bar().title_color(), CSysControl::Instance().GetColor(17));
  const host::Font big = CSysControl::Instance().GetFont(1);
  frame_->SetTitleFont(big);
  EXPECT_GT(frame_->title_bar().BarHeight(), title_height) << "a bigger font, a taller bar";
  EXPECT_EQ(frame_->PageRect().top, frame_->title_bar().BarHeight());
  frame_->ShowTitleBar(0);
  EXPECT_EQ(frame_->PageRect().top, 0);
}

TEST_F(MainFrameTest, ActivePageTakesThePageAreaAndCompleteReplies) {
  RecordingPage page;
  ASSERT_TRUE(page.Create(frame_.get(), {}));
  frame_->SetActivePage(&page);
  EXPECT_EQ(page.WindowRect(), frame_->PageRect());

  // A complete page reply (type 0x0300, no records) reaches the page unchanged with wParam 0.
  std::vector<uint8_t> payload(30, 0);
  payload[1] = 0x03;
  kernel::ClxNotification n;
  n.size = 32;
  n.channel = 7;
  n.event = kernel::kClxReceive;
  n.word12 = kernel::kRecvComplete;
  n.total = n.received = static_cast<int32_t>(payload.size());
  n.buffer = payload.data();
  const unsigned notify = frame_->notify_message();
  ASSERT_NE(notify, 0u);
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
  EXPECT_EQ(forwarded.buffer, payload.data());

  // A keep-alive is not forwarded; neither is anything once the page is gone.
  payload[0] = 0xFF;
  payload[1] = 0xDF;
  frame_->SendMessage(notify, 0, reinterpret_cast<host::LParam>(&n));
  EXPECT_EQ(page.received.size(), 1u);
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
  EXPECT_EQ(bar.BarHeight(), bar.layout().HeightFor(bar.bar_font().Metrics().height,
                                                    bar.bar_font().Metrics().internal_leading));
  const host::Rect second = bar.PaneRect(1);
  bar.TrackPointer({second.left + 2, second.top + 2});
  EXPECT_EQ(bar.hot_pane(), 1);
  EXPECT_TRUE(bar.layout().Pane(1).style & PaneRaised);
  const host::Rect third = bar.PaneRect(2);
  bar.TrackPointer({third.left + 2, third.top + 2});
  EXPECT_EQ(bar.hot_pane(), 2);
  EXPECT_FALSE(bar.layout().Pane(1).style & PaneRaised) << "the previous label is lowered";
  bar.TrackPointer({bar.ClientRect().right - 1, 2});  // right of the last label
  EXPECT_EQ(bar.hot_pane(), -1);
  EXPECT_FALSE(bar.layout().Pane(2).style & PaneRaised);
  // The pointer over one of the frame's own windows hides the bar for good.
  frame_->info_bar().SendMessage(host::WM_MOUSEMOVE, 0, host::MAKELPARAM(3, 3));
  EXPECT_FALSE(bar.IsShown());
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
  EXPECT_EQ(store_->ReadInt("System", "ShowCodeList", -1), before ? 0 : 1);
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
  EXPECT_EQ(splash.WindowRect(), (host::Rect{0, 0, size->cx, size->cy}));
  const std::string png = (std::filesystem::temp_directory_path() / "yilan-splash.png").string();
  ASSERT_TRUE(splash.Grab(png));
  std::filesystem::remove(png);
  splash.Destroy();
  EXPECT_FALSE(splash.IsCreated());
}

}  // namespace
}  // namespace yilan::shell

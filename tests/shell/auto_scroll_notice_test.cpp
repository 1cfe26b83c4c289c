// Automatic page turning (the counter, its settings, the dialog and the frame's timer) and the
// operator notice (its dialog and the frame command; the packet is tested with the protocol).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "base/gbk_codec.h"
#include "frame_fixture.h"
#include "host/application.h"
#include "host/dialog.h"
#include "host/message_box.h"
#include "host/message_hook.h"
#include "host/virtual_keys.h"
#include "pages/framework/base_page_view.h"
#include "resources/shell_resource_ids.h"
#include "shell/auto_scroll.h"
#include "shell/main_frame.h"
#include "shell/operator_notice.h"
#include "shell_test_app.h"

namespace yilan::shell {
namespace {

using host::Dialog;

// The steps trace an interval of 3. On the report, the first two ticks give nothing and the third
// gives VK_NEXT, because up is false. The fourth tick starts a fresh count. On the ranking page
// the count starts again, so its third tick (step 6) turns. The menu page's three ticks and the
// null page give nothing.
TEST(AutoScroller, TurnsListPagesEveryIntervalAndRestartsOnANewPage) {
  // These ints only supply distinct addresses for Tick's page argument. Their values are never
  // read.
  const int report = 0, ranking = 0, menu = 0;
  AutoScrollSettings on{true, 3, false};
  AutoScroller s;
  // Each step gives the page pointer and kind passed to Tick, and the key Tick must return.
  struct Step {
    const void* page;
    int kind;
    std::optional<unsigned> key;
  };
  const Step steps[] = {
      {&report, 114, std::nullopt},  {&report, 114, std::nullopt},   {&report, 114, host::VK_NEXT},
      {&report, 114, std::nullopt},  {&ranking, 272, std::nullopt},  // a new page counts anew
      {&ranking, 272, std::nullopt}, {&ranking, 272, host::VK_NEXT}, {&menu, 1, std::nullopt},
      {&menu, 1, std::nullopt},      {&menu, 1, std::nullopt},       {nullptr, 0, std::nullopt},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(s.Tick(on, steps[i].page, steps[i].kind), steps[i].key) << "step " << i;
  }
  // With an interval of 1 and up set, each tick turns the page upward. With on false, nothing
  // comes even at an interval of 1. TurnsPages tells kind 96 apart from kind 100.
  AutoScrollSettings up{true, 1, true};
  EXPECT_EQ(s.Tick(up, &report, 256), host::VK_PRIOR);
  EXPECT_EQ(s.Tick(up, &report, 256), host::VK_PRIOR);
  AutoScrollSettings off{false, 1, false};
  EXPECT_EQ(s.Tick(off, &report, 114), std::nullopt);
  EXPECT_FALSE(TurnsPages(96));
  EXPECT_TRUE(TurnsPages(100));
}

class AutoScrollTest : public FrameFixture {
 protected:
  // The event queue is drained so the posted connect command has run before the test drives the
  // frame.
  CMainFrame& Frame() {
    EXPECT_TRUE(CreateFrame());
    // The connect command it posts shows the login dialog, which no script answers here.
    host::Application::ProcessEvents();
    return *frame_;
  }

  host::ScriptedMessageBoxes boxes_;
};

// Defaults are off, 10 and down. A stored 0 is raised to 1 and a huge value is cut to
// kMaxAutoScrollInterval, so reads stay in range whatever the store holds. Write then read gives
// back all three fields.
TEST_F(AutoScrollTest, SettingsDefaultAndBounds) {
  AutoScrollSettings s = ReadAutoScroll(*store_);
  EXPECT_FALSE(s.on);
  EXPECT_EQ(s.interval, 10);
  EXPECT_FALSE(s.up);
  store_->WriteInt("System", "AutoScrollInterval", 0);
  EXPECT_EQ(ReadAutoScroll(*store_).interval, 1);
  store_->WriteInt("System", "AutoScrollInterval", 1000000);
  EXPECT_EQ(ReadAutoScroll(*store_).interval, kMaxAutoScrollInterval);
  WriteAutoScroll(*store_, {true, 7, true});
  s = ReadAutoScroll(*store_);
  EXPECT_TRUE(s.on);
  EXPECT_EQ(s.interval, 7);
  EXPECT_TRUE(s.up);
}

// Each bad interval is refused by leaving the dialog open after OK. After that, "5" with both
// boxes checked is accepted. It is stored as System/AutoScroll=1, AutoScrollInterval=5 and
// AutoScrollUp=1.
TEST_F(AutoScrollTest, DialogKeepsABadIntervalAndStoresAGoodOne) {
  using namespace resources;
  bool ran = false;
  Dialog::QueueModalScript([&ran](Dialog& d) {
    ran = true;
    EXPECT_EQ(d.Caption(), "设置自动翻屏");
    EXPECT_FALSE(d.IsChecked(IDC_AUTOSCROLL_ON));
    EXPECT_EQ(d.GetItemText(IDC_AUTOSCROLL_INTERVAL), "10");
    // The refusals of "0" and "3601" bound the accepted range from both sides. "5x" shows that
    // trailing junk after digits also fails.
    for (const char* bad : {"", "abc", "0", "3601", "5x"}) {
      d.SetItemText(IDC_AUTOSCROLL_INTERVAL, bad);
      d.PressButton(host::IDOK);
      EXPECT_TRUE(d.IsOpen()) << "\"" << bad << "\" is refused";
    }
    d.SetItemText(IDC_AUTOSCROLL_INTERVAL, "5");
    d.CheckButton(IDC_AUTOSCROLL_ON, true);
    d.CheckButton(IDC_AUTOSCROLL_UP, true);
    d.PressButton(host::IDOK);
  });
  CAutoScrollDialog dialog(*store_);
  EXPECT_EQ(dialog.DoModal(), host::IDOK);
  EXPECT_TRUE(ran);
  EXPECT_EQ(store_->ReadInt("System", "AutoScroll", -1), 1);
  EXPECT_EQ(store_->ReadInt("System", "AutoScrollInterval", -1), 5);
  EXPECT_EQ(store_->ReadInt("System", "AutoScrollUp", -1), 1);
}

// The command is sent first so the dialog's interval of 2 and up direction reach the frame's
// settings and its session flag before the page opens.
TEST_F(AutoScrollTest, FrameTurnsTheActiveListPageWhenTheIntervalIsOver) {
  using namespace resources;
  CMainFrame& frame = Frame();
  Dialog::QueueModalScript([](Dialog& d) {
    d.SetItemText(IDC_AUTOSCROLL_INTERVAL, "2");
    d.CheckButton(IDC_AUTOSCROLL_ON, true);
    d.CheckButton(IDC_AUTOSCROLL_UP, true);
    d.PressButton(host::IDOK);
  });
  frame.SendMessage(host::WM_COMMAND, kCmdAutoScroll, 0);
  EXPECT_TRUE(frame.auto_scroll().on);
  EXPECT_EQ(frame.auto_scroll().interval, 2);
  EXPECT_TRUE(frame.session().Has(AutoScrollUp));

  pages::PageDescriptor report;
  report.kind = 114;
  report.param = 0x300;
  ASSERT_TRUE(frame.ShowPage(report));
  host::Window* page = frame.ActiveView();
  // Keys that reach the page, seen on their way through the loop.
  std::vector<unsigned> keys;
  // The filter only records keys and returns false, so each message still goes on to the page. The
  // previous filter is kept and put back at the end.
  host::MessageFilter previous = host::SetMessageFilter([&](const host::QueuedMessage& m) {
    if (m.window == page && m.message == host::WM_KEYDOWN) keys.push_back(m.wparam);
    return false;
  });
  // Each timer message counts as one tick. With an interval of 2, the first tick sends nothing and
  // the second sends VK_PRIOR.
  frame.SendMessage(host::WM_TIMER, CMainFrame::kFrameTimer, 0);
  host::Application::ProcessEvents();
  EXPECT_TRUE(keys.empty()) << "one second of two";
  frame.SendMessage(host::WM_TIMER, CMainFrame::kFrameTimer, 0);
  host::Application::ProcessEvents();
  EXPECT_EQ(keys, (std::vector<unsigned>{host::VK_PRIOR}));
  host::SetMessageFilter(std::move(previous));
}

// text() holds GBK bytes, so the UTF-8 literal is converted before comparing.
TEST_F(AutoScrollTest, NoticeDialogGivesItsTextInGbk) {
  using namespace resources;
  Dialog::QueueModalScript([](Dialog& d) {
    d.SetItemText(IDC_NOTICE_TEXT, "开盘");
    d.PressButton(host::IDOK);
  });
  CNoticeDialog dialog(*store_);
  EXPECT_EQ(dialog.DoModal(), host::IDOK);
  EXPECT_EQ(dialog.text(), base::Utf8ToGbk("开盘"));
}

// The first script stays queued because the command opens no dialog without ShowVisitors. Another
// dialog then consumes it so it cannot answer the notice dialog later.
TEST_F(AutoScrollTest, NoticeCommandNeedsTheVisitorEditionAndKeepsItsText) {
  using namespace resources;
  CMainFrame& frame = Frame();
  // Without the visitor edition the command opens nothing.
  Dialog::QueueModalScript([](Dialog& d) { d.EndDialog(host::IDCANCEL); });
  frame.SendMessage(host::WM_COMMAND, kCmdOperatorNotice, 0);
  EXPECT_EQ(Dialog::PendingModalScripts(), 1u);
  Dialog other(kAboutDialog);
  other.DoModal();  // takes the script
  ASSERT_EQ(Dialog::PendingModalScripts(), 0u);

  frame.session().SetFlag(ShowVisitors, true);
  bool ran = false;
  Dialog::QueueModalScript([&ran](Dialog& d) {
    ran = true;
    EXPECT_EQ(d.Caption(), "通知消息输入");
    d.SetItemText(IDC_NOTICE_TEXT, "今日休市");
    // Save writes the text to System/NoticeText. Load after clearing the field brings it back,
    // which proves the round trip through the store.
    d.PressButton(IDC_NOTICE_SAVE);
    d.SetItemText(IDC_NOTICE_TEXT, "");
    d.PressButton(IDC_NOTICE_LOAD);
    EXPECT_EQ(d.GetItemText(IDC_NOTICE_TEXT), "今日休市");
    d.PressButton(host::IDOK);
  });
  frame.SendMessage(host::WM_COMMAND, kCmdOperatorNotice, 0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(store_->ReadText("System", "NoticeText", ""), "今日休市");
}

}  // namespace
}  // namespace yilan::shell

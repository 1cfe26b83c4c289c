// The frame's page stack on the offscreen platform: what a reconnection asks of the pages, and
// pages retired while their own handlers run.
#include "shell/page_stack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/settings_store.h"
#include "frame_fixture.h"
#include "host/application.h"
#include "host/message_box.h"
#include "pages/framework/base_page_view.h"
#include "shell/main_frame.h"
#include "shell_test_app.h"

namespace yilan::shell {
namespace {

// A page that records its data requests and its end in a log the test keeps.
class LoggingPage : public pages::CBasePageView {
 public:
  LoggingPage(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  ~LoggingPage() override { log_.push_back(name_ + " destroyed"); }
  void RequestData() override { log_.push_back(name_ + " requests"); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class PageStackTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    ASSERT_TRUE(CreateFrame());
  }

  // Puts a logging page on the stack above the others, as a page window of the frame.
  pages::CBasePageView* Push(const std::string& name) {
    pages::CBasePageView* page =
        frame_->document().AddView(std::make_unique<LoggingPage>(name, log_));
    EXPECT_TRUE(page->Create(frame_.get(), frame_->PageRect(), host::WindowKind::kChild));
    frame_->SetActivePage(page);
    return page;
  }

  host::ScriptedMessageBoxes boxes_;
  std::vector<std::string> log_;
};

// Every page on the stack, not only the one shown, asks again after a reconnection, so a page
// the user goes back to is not frozen either.
TEST_F(PageStackTest, RefreshAsksEveryPageOnceWithTheActivePageLast) {
  Push("lower");
  Push("middle");
  Push("active");
  frame_->session_view().RefreshPages();
  EXPECT_EQ(log_,
            (std::vector<std::string>{"lower requests", "middle requests", "active requests"}));
}

// A page that goes back from its own handler is taken off the stack at once but destroyed only
// when the frame gets to its queued message, after the handler has returned; the page shown
// again asks for its data.
TEST_F(PageStackTest, APageGoingBackIsDestroyedOnlyAfterItsHandlerReturns) {
  pages::CBasePageView* lower = Push("lower");
  Push("upper");
  frame_->GoBack();
  EXPECT_EQ(frame_->ActiveView(), lower);
  EXPECT_EQ(frame_->active_page(), lower);
  EXPECT_EQ(log_, std::vector<std::string>{"lower requests"}) << "upper destroyed too early";
  frame_->SendMessage(PageStack::kRetirePagesMessage, 0, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"lower requests", "upper destroyed"}));

  // Back to the menu retires every page above it the same way, the top one first.
  log_.clear();
  Push("again");
  frame_->GoToMenu();
  EXPECT_EQ(frame_->ActiveView(), frame_->document().First());
  EXPECT_EQ(frame_->document().ViewCount(), 1);
  EXPECT_TRUE(log_.empty());
  frame_->SendMessage(PageStack::kRetirePagesMessage, 0, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"again destroyed", "lower destroyed"}));
}

}  // namespace
}  // namespace yilan::shell

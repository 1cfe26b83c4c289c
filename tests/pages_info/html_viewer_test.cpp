// The viewer page with a fake main frame: its requests, a long reply shown piece by piece, the
// back list and the scroll keys.
#include "pages/info/html_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/gbk_codec.h"
#include "host/message_box.h"
#include "host/virtual_keys.h"
#include "host/window_messages.h"
#include "kernel/clx_notification.h"
#include "pages/framework/page_doc.h"
#include "pages/info/html_view.h"
#include "pages_framework/fake_page_frame.h"
#include "protocol/info_packets.h"

namespace yilan::pages {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test adds its pages to a CPageDoc over a FakePageFrame, which records the requests sent,
// the sequence and the keys passed on to it.
class HtmlViewerTest : public ::testing::Test {
 protected:
  // Sets the descriptor, creates the window, runs InitialUpdate and activates the page; the
  // request count checks in the first test show that opening sends the page's first request.
  CHtmlViewer* Open(int32_t param) {
    auto* page = static_cast<CHtmlViewer*>(doc.AddView(CreateHtmlViewer()));
    PageDescriptor d;
    d.kind = kHtmlViewerKind;
    d.param = param;
    page->SetDescriptor(d);
    EXPECT_TRUE(page->Create(nullptr, {0, 0, 400, 300}, host::WindowKind::kTopLevel));
    page->InitialUpdate();
    page->SetActive(true);
    return page;
  }

  // One receive notice holding the first `held` bytes of `reply`.
  void Notify(CHtmlViewer* page, const Bytes& reply, size_t held, int32_t status) {
    kernel::ClxNotification n;
    n.size = 32;
    n.event = kernel::kClxReceive;
    n.word12 = status;
    n.total = static_cast<int32_t>(reply.size());
    n.received = static_cast<int32_t>(held);
    n.buffer = reply.data();
    // The message id is looked up by name once and kept in a static variable.
    static const unsigned message = base::RegisterWindowMessage("Clx Notify");
    // `n` lives on this stack frame, so the address passed in lParam is valid only for the
    // duration of this synchronous SendMessage.
    page->SendMessage(message, 0, reinterpret_cast<host::LParam>(&n));
  }

  // Category 6 gives type 0x0B06; the sequence is the frame's current one, so the reply answers
  // the latest request.
  Bytes Reply(int category, const std::string& gbk) {
    protocol::ReplyHeader header;
    header.type = static_cast<protocol::RequestType>(0x0B00 + category);
    header.sequence = frame.sequence.Current();
    return protocol::BuildInfoReply(header, gbk);
  }

  testing::FakePageFrame frame;
  CPageDoc doc{&frame};
};

TEST_F(HtmlViewerTest, EachPageKindAsksForItsCategory) {
  struct Case {
    int32_t param;
    int category;
    const char* title;
  };
  // The parameter does not map to categories in order: 99 asks for 4 and 100 asks for 3.
  const Case cases[] = {{97, 1, "上海证交所信息"}, {98, 2, "深圳证交所信息"}, {99, 4, "券商信息1"},
                        {100, 3, "券商信息2"},     {101, 6, "财经信息"},      {102, 7, "紧急公告"},
                        {103, 8, "创业板公告信息"}};
  for (const Case& c : cases) {
    const size_t before = frame.requests.size();
    CHtmlViewer* page = Open(c.param);
    ASSERT_EQ(frame.requests.size(), before + 1) << c.param;
    EXPECT_EQ(frame.requests.back(),
              protocol::BuildInfoRequest(c.category, frame.sequence.Current(), {}, "HOME"))
        << c.param;
    // Every opening request built with the "HOME" address is 41 bytes long.
    EXPECT_EQ(frame.requests.back().size(), 41u);
    EXPECT_EQ(base::GbkToUtf8(page->title()), c.title);
  }
  // A kind outside the table sends nothing.
  const size_t before = frame.requests.size();
  // 104 opens a page that sends no request.
  Open(104);
  EXPECT_EQ(frame.requests.size(), before);
}

TEST_F(HtmlViewerTest, ALongReplyShowsItsFirstPiecesThenTheWhole) {
  CHtmlViewer* page = Open(101);
  std::string text;
  // Builds numbered lines until the text passes 20000 bytes, which spreads the reply over many 1
  // KB pieces.
  for (int i = 0; text.size() < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  const Bytes reply = Reply(6, text);
  std::vector<int64_t> shown;
  auto shown_bytes = [&] { return page->view()->document().text.size(); };
  // The held count starts at 1024 and grows by 1024 with each later notice, all before the
  // complete one.
  Notify(page, reply, 1024, kernel::kRecvBegun);
  shown.push_back(static_cast<int64_t>(shown_bytes()));
  for (size_t held = 2048; held < reply.size(); held += 1024) {
    Notify(page, reply, held, kernel::kRecvMore);
    shown.push_back(static_cast<int64_t>(shown_bytes()));
  }
  // Seven pieces grow the document; later pieces wait for the end.
  for (size_t i = 1; i < 7; ++i) EXPECT_GT(shown[i], shown[i - 1]) << i;
  for (size_t i = 7; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[6]) << i;
  // Before completion the page shows under 10000 bytes, less than half of the text.
  EXPECT_LT(shown.back(), 10000);
  Notify(page, reply, reply.size(), kernel::kRecvComplete);
  // The whole text with its newlines as breaks ("<p> " adds a blank).
  size_t newlines = 0;
  for (char c : text) newlines += c == '\n';
  // Each newline becomes a break and loses its own byte, so text of "a\nb\n" (4 bytes, 2 newlines)
  // would show 3 bytes.
  EXPECT_EQ(shown_bytes(), text.size() - newlines + 1);

  // Another sequence, another type, an empty text: the document stays.
  protocol::ReplyHeader header;
  header.type = 0x0B06;
  // Both the type and the text are right, but the sequence is one past the current one.
  header.sequence = static_cast<int16_t>(frame.sequence.Current() + 1);
  const Bytes stale = protocol::BuildInfoReply(header, "stale");
  Notify(page, stale, stale.size(), kernel::kRecvComplete);
  // Category 1 does not match this page's category 6.
  const Bytes other = Reply(1, "other");
  Notify(page, other, other.size(), kernel::kRecvComplete);
  const Bytes empty = Reply(6, "");
  Notify(page, empty, empty.size(), kernel::kRecvComplete);
  // None of the three replies replaced the document that was already shown.
  EXPECT_EQ(shown_bytes(), text.size() - newlines + 1);
}

TEST_F(HtmlViewerTest, NavigationAndTheBackList) {
  CHtmlViewer* page = Open(97);
  // Each Navigate sends a new request for the address under the page's category.
  ASSERT_TRUE(page->Navigate("a.htm"));
  EXPECT_EQ(frame.requests.back(),
            protocol::BuildInfoRequest(1, frame.sequence.Current(), {}, "a.htm"));
  ASSERT_TRUE(page->Navigate("sub/b.htm"));
  // The '/' is stored as '\\', and the back list holds only the addresses left behind, not the
  // current one.
  EXPECT_EQ(page->address(), "sub\\b.htm");
  EXPECT_EQ(page->history().entries(), (std::vector<std::string>{"HOME", "a.htm"}));

  // Another scheme is not loaded: a message box, no request, the document stays.
  const size_t requests = frame.requests.size();
  const size_t boxes = host::HeadlessMessageBoxes().size();
  // Navigate returns false and shows the address followed by a fixed message.
  EXPECT_FALSE(page->Navigate("http://x/y.htm"));
  EXPECT_EQ(frame.requests.size(), requests);
  ASSERT_EQ(host::HeadlessMessageBoxes().size(), boxes + 1);
  EXPECT_EQ(host::HeadlessMessageBoxes().back().text, "http://x/y.htm: 未找到 ");

  // Escape walks back; with the list empty it goes on to the frame.
  page->HandleKeyDown(host::VK_ESCAPE, 1, 0);
  EXPECT_EQ(page->address(), "a.htm");
  page->HandleKeyDown(host::VK_ESCAPE, 1, 0);
  EXPECT_EQ(page->address(), "HOME");
  EXPECT_EQ(frame.requests.back(),
            protocol::BuildInfoRequest(1, frame.sequence.Current(), {}, "HOME"));
  // While the back list had entries, Escape was handled by the page and nothing reached the frame.
  EXPECT_TRUE(frame.keys.empty());
  page->HandleKeyDown(host::VK_ESCAPE, 1, 0);
  ASSERT_EQ(frame.keys.size(), 1u);
  // The third Escape, with the list empty, is forwarded to the frame unchanged.
  EXPECT_EQ(frame.keys[0].vk, host::VK_ESCAPE);
}

TEST_F(HtmlViewerTest, ScrollKeys) {
  CHtmlViewer* page = Open(102);
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line\n";
  const Bytes reply = Reply(7, text);
  Notify(page, reply, reply.size(), kernel::kRecvComplete);
  CHtmlView* view = page->view();
  // The test needs the maximum above one page step of 240, so stepping down a page is not clamped.
  const int max = view->MaxScroll();
  ASSERT_GT(max, 240);
  struct Step {
    unsigned vk;
    int scroll;
  };
  // Arrow keys move 12 and page keys move 240; Up at 0 and Next at the maximum stay where they
  // are, Prior from the maximum gives max - 240, and Left leaves the scroll unchanged.
  const Step steps[] = {{host::VK_DOWN, 12}, {host::VK_DOWN, 24},  {host::VK_UP, 12},
                        {host::VK_UP, 0},    {host::VK_UP, 0},     {host::VK_NEXT, 240},
                        {host::VK_END, max}, {host::VK_NEXT, max}, {host::VK_PRIOR, max - 240},
                        {host::VK_HOME, 0},  {host::VK_LEFT, 0}};
  for (const Step& s : steps) {
    page->HandleKeyDown(s.vk, 1, 0);
    EXPECT_EQ(view->scroll(), s.scroll) << s.vk;
  }
  EXPECT_TRUE(frame.keys.empty());  // every scroll key is taken
  // A new document starts at the top.
  page->HandleKeyDown(host::VK_END, 1, 0);
  Notify(page, reply, reply.size(), kernel::kRecvComplete);
  EXPECT_EQ(view->scroll(), 0);
}

TEST_F(HtmlViewerTest, FormsAsChildControls) {
  CHtmlViewer* page = Open(99);
  // Five inputs make five controls: an edit, a checkbox, a hidden field, submit and reset; the
  // sixty extra lines give the page room to scroll.
  std::string text =
      "<form+action=\"find.htm\"><input+name=\"q\"value=\"abc\">"
      "<input+checkbox+checked><input+hidden+value=\"h\">"
      "<input+submit+value=\"Go\"><input+reset></form>";
  for (int i = 0; i < 60; ++i) text += "\nline";
  const Bytes reply = Reply(4, text);
  Notify(page, reply, reply.size(), kernel::kRecvComplete);
  const info::HtmlDocument& document = page->view()->document();
  ASSERT_EQ(document.controls.size(), 5u);
  // control(i) follows the order of document.controls, and a hidden input has no window, so index
  // 2 gives nullptr.
  host::ChildControl* edit = page->control(0);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->TextGbk(), "abc");
  ASSERT_NE(page->control(1), nullptr);
  EXPECT_TRUE(page->control(1)->Checked());
  EXPECT_EQ(page->control(2), nullptr);  // hidden
  EXPECT_EQ(page->control(3)->TextGbk(), "Go");

  // The controls sit where the layout put them and follow the scroll.
  const info::HtmlBox& box = page->view()->layout().controls[0];
  // The edit sits at its layout box, and moves up by kHtmlLineStep when the page scrolls down one
  // line.
  EXPECT_EQ(edit->rect().left, box.x);
  EXPECT_EQ(edit->rect().top, box.y);
  page->HandleKeyDown(host::VK_DOWN, 1, 0);
  EXPECT_EQ(edit->rect().top, box.y - kHtmlLineStep);

  // Reset gives the text back; submit loads the action address.
  edit->SetTextGbk("typed");
  // The button's id goes in wParam, the same way a real button click reports it.
  page->SendMessage(host::WM_COMMAND, static_cast<host::WParam>(document.forms[0].reset_id), 0);
  EXPECT_EQ(edit->TextGbk(), "abc");
  page->SendMessage(host::WM_COMMAND, static_cast<host::WParam>(document.forms[0].submit_id), 0);
  // Submit navigates to the form's action under the page's category 4.
  EXPECT_EQ(page->address(), "find.htm");
  EXPECT_EQ(frame.requests.back(),
            protocol::BuildInfoRequest(4, frame.sequence.Current(), {}, "find.htm"));
}

}  // namespace
}  // namespace yilan::pages

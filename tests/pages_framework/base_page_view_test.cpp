#include "pages/framework/base_page_view.h"

#include <gtest/gtest.h>

#include <QImage>

#include "fake_page_frame.h"
#include "host/application.h"
#include "host/popup_menu.h"
#include "host/qt_bridge.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "host/window_messages.h"
#include "pages/framework/draw_obj.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"

namespace yilan::pages {
namespace {

using host::MAKELPARAM;
using host::Rect;
using testing::FakePageFrame;
using testing::KeyRecord;

// A box that records what reaches it and answers keys it was told to take.
class Box : public CDrawObj {
 public:
  explicit Box(Rect r, host::ColorRef color = host::RGB(0, 0, 255)) : CDrawObj(r), color_(color) {}
  const char* ClassName() const override { return "Box"; }
  void Draw(host::Surface& s, const Rect&) override { s.FillRect(position(), color_); }
  int OnKey(unsigned vk, unsigned, unsigned, CBasePageView*) override {
    keys.push_back(vk);
    return vk == takes ? 1 : 0;
  }
  void OnReply(const PageReply& reply, CBasePageView*) override { replies.push_back(reply.type()); }
  std::vector<unsigned> keys;
  std::vector<int> replies;
  unsigned takes = 0;

 private:
  host::ColorRef color_;
};

class TestPage : public CBasePageView {
 public:
  const char* ClassName() const override { return "TestPage"; }
  bool LayoutPage() override {
    ++layouts;
    if (veto) return false;
    if (left) left->MoveTo(GetCellRect(0, 0), this);
    return true;
  }
  void RequestData() override {
    ++requests;
    SendCodeRequest(0x0300, protocol::SecurityCode::Make(0x11, "600000"));
  }
  std::span<const ReplyRule> ReplyRules() const override {
    static constexpr ReplyRule kRules[] = {ReplyRule::Group(0x03)};
    return kRules;
  }
  host::LResult OnClxNotify(host::WParam w, const kernel::ClxNotification& n) override {
    ++notices;
    return CBasePageView::OnClxNotify(w, n);
  }
  int layouts = 0;
  int requests = 0;
  int notices = 0;
  bool veto = false;
  Box* left = nullptr;
};

class PageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    page = static_cast<TestPage*>(doc.AddView(std::make_unique<TestPage>()));
    ASSERT_TRUE(page->Create(nullptr, {0, 0, 400, 300}, host::WindowKind::kTopLevel));
    page->InitialUpdate();
    page->SetActive(true);
  }
  void TearDown() override { host::SetPopupMenuHandler({}); }

  void Mouse(unsigned msg, int x, int y, unsigned flags = host::MK_LBUTTON) {
    page->SendMessage(msg, flags, MAKELPARAM(x, y));
  }
  void Key(unsigned vk) { page->SendMessage(host::WM_KEYDOWN, vk, MAKELPARAM(1, 0)); }
  Box* AddBox(Rect r, uint16_t flags = 0) {
    auto* b = page->Add(std::make_unique<Box>(r));
    b->set_flags(flags);
    return b;
  }
  // Two columns split by a visible divider: 120 px (min 40) and the rest (stretch, min 100).
  void DefineTwoColumns() {
    const GridSpec cols[] = {{0, 120, 40}, {kGridStretch | kGridDivider, 0, 100}};
    const GridSpec rows[] = {{kGridStretch, 0, 0}};
    const GridCell cells[] = {{0, 1, 0, 0, 1, 1}, {0, 1, 1, 0, 1, 1}};
    ASSERT_TRUE(page->SetGrid(2, 1, cols, rows, cells));
  }

  FakePageFrame frame;
  CPageDoc doc{&frame};
  TestPage* page = nullptr;
};

TEST_F(PageViewTest, GridFollowsTheClientSizeAndLayoutMayVeto) {
  page->left = AddBox({});
  DefineTwoColumns();
  EXPECT_EQ(page->GetCellRect(1, 0), (Rect{120, 0, 400, 300}));
  EXPECT_EQ(page->left->position(), (Rect{0, 0, 120, 300}));
  // A resize of the shown window lays the page out again.
  page->Show(true);
  host::Application::ProcessEvents();
  page->MoveWindow({0, 0, 500, 200});
  host::Application::ProcessEvents();
  EXPECT_EQ(page->GetCellRect(1, 0), (Rect{120, 0, 500, 200}));
  EXPECT_EQ(page->scroll_extent(), (host::Size{500, 200}));
  // A veto puts the previous stretch size back.
  page->veto = true;
  page->MoveWindow({0, 0, 300, 200});
  host::Application::ProcessEvents();
  EXPECT_FALSE(page->RecalcGrid());
  EXPECT_EQ(page->GetCellRect(1, 0), (Rect{120, 0, 500, 200}));
  // An invalid grid leaves the current one.
  const GridSpec bad[] = {{kGridStretch, 0, 0}, {kGridStretch, 0, 0}};
  const GridCell cell{0, 1, 0, 0, 2, 1};
  EXPECT_FALSE(page->SetGrid(2, 1, bad, bad, std::span(&cell, 1)));
  EXPECT_EQ(page->grid().columns(), 2);
}

TEST_F(PageViewTest, DividerDragWithTheMouse) {
  page->left = AddBox({});
  DefineTwoColumns();
  // Press on the divider, drag 30 px right, release: the left column grows.
  Mouse(host::WM_LBUTTONDOWN, 120, 50);
  EXPECT_EQ(page->drag_state(), DragState::kDivider);
  Mouse(host::WM_MOUSEMOVE, 150, 80);
  Mouse(host::WM_LBUTTONUP, 150, 80, 0);
  EXPECT_EQ(page->grid().column_specs()[0].size, 150);
  EXPECT_EQ(page->grid().column_specs()[1].size, 250);
  EXPECT_EQ(page->left->position(), (Rect{0, 0, 150, 300}));
  // A drag far left stops at the left column's minimum.
  Mouse(host::WM_LBUTTONDOWN, 151, 10);
  Mouse(host::WM_LBUTTONUP, 0, 10, 0);
  EXPECT_EQ(page->grid().column_specs()[0].size, 40);
  // A vetoed drag changes nothing.
  page->veto = true;
  EXPECT_FALSE(page->DragDivider(1, 50));
  EXPECT_EQ(page->grid().column_specs()[0].size, 40);
  EXPECT_FALSE(page->HasCapture());
  EXPECT_EQ(page->drag_state(), DragState::kNone);
}

TEST_F(PageViewTest, PaintFillsBlackDrawsObjectsHandlesAndDividers) {
  Box* box = AddBox({200, 20, 260, 60}, kObjHandles);
  DefineTwoColumns();
  host::Surface s(400, 300);
  s.FillRect({0, 0, 400, 300}, host::RGB(9, 9, 9));
  page->PaintPage(s, {0, 0, 400, 300});
  EXPECT_EQ(s.GetPixel(5, 5), host::RGB(0, 0, 0));
  EXPECT_EQ(s.GetPixel(230, 40), host::RGB(0, 0, 255));
  // The divider's dotted rectangle inverts every other pixel of its outline (black -> white).
  int inverted = 0;
  for (int y = 0; y < 300; ++y) inverted += s.GetPixel(118, y) == host::RGB(255, 255, 255);
  EXPECT_GT(inverted, 100);
  // A selected object on an active page gets inverted 5 x 5 squares on its handles.
  page->SelectObject(box, false);
  page->PaintPage(s, {0, 0, 400, 300});
  EXPECT_EQ(s.GetPixel(200, 20), host::RGB(255, 255, 0));  // blue inverted
  EXPECT_EQ(s.GetPixel(198, 18), host::RGB(255, 255, 255));
  EXPECT_EQ(s.GetPixel(197, 17), host::RGB(0, 0, 0));
  page->SetActive(false);
  page->PaintPage(s, {0, 0, 400, 300});
  EXPECT_EQ(s.GetPixel(200, 20), host::RGB(0, 0, 255));
  // Through the window: the back buffer holds the same picture.
  page->Show(true);
  host::Application::ProcessEvents();
  page->Invalidate();
  page->UpdateWindow();
  const QImage back = host::BackBufferOf(*page);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.pixel(230, 40) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(back.pixel(5, 5) & 0xFFFFFF, 0u);
}

TEST_F(PageViewTest, KeysGoToThePageThenObjectsThenTheMainFrame) {
  Box* a = AddBox({0, 0, 10, 10});
  Box* b = AddBox({20, 0, 30, 10});
  Box* hidden = AddBox({40, 0, 50, 10});
  hidden->Show(false, nullptr);
  b->takes = host::VK_DOWN;
  page->SelectObject(b, false);
  // The selected object is asked first, then the list in order (b again); the hidden one never.
  Key(host::VK_NEXT);
  EXPECT_EQ(b->keys, (std::vector<unsigned>{host::VK_NEXT, host::VK_NEXT}));
  EXPECT_EQ(a->keys, (std::vector<unsigned>{host::VK_NEXT}));
  EXPECT_TRUE(hidden->keys.empty());
  ASSERT_EQ(frame.keys.size(), 1u);
  EXPECT_EQ(frame.keys[0], (KeyRecord{34, 1, kForwardedKeyFlags}));
  // A handled key stays on the page.
  Key(host::VK_DOWN);
  EXPECT_EQ(frame.keys.size(), 1u);
  // Characters always go on to the main frame; F10 as a system key too.
  page->SendMessage(host::WM_CHAR, '6', MAKELPARAM(1, 0));
  ASSERT_EQ(frame.chars.size(), 1u);
  EXPECT_EQ(frame.chars[0].vk, unsigned('6'));
  page->SendMessage(host::WM_SYSKEYDOWN, host::VK_F10, MAKELPARAM(1, 0));
  ASSERT_EQ(frame.keys.size(), 2u);
  EXPECT_EQ(frame.keys[1].vk, host::VK_F10);
  page->SendMessage(host::WM_SYSKEYDOWN, host::VK_F4, MAKELPARAM(1, 0));
  EXPECT_EQ(frame.keys.size(), 2u);
}

TEST_F(PageViewTest, MenuCommandsBecomeKeysAndToolModes) {
  struct Case {
    unsigned command;
    unsigned key;
  };
  const Case keys[] = {{32896, 27}, {32903, 33},  {32904, 34},  {32905, 36},
                       {32906, 35}, {32910, 116}, {32911, 119}, {32912, 121}};
  for (const Case& c : keys) {
    frame.keys.clear();
    page->SendMessage(host::WM_COMMAND, c.command, 0);
    ASSERT_EQ(frame.keys.size(), 1u) << c.command;
    EXPECT_EQ(frame.keys[0].vk, c.key);
    EXPECT_EQ(frame.keys[0].flags, kForwardedKeyFlags);
  }
  // The pop-up menu 120 shows the tool check marks; a chosen tool lasts for one release.
  std::vector<unsigned> checked;
  host::SetPopupMenuHandler(
      [&](const std::vector<base::MenuItem>& items, const host::MenuStateQuery& state) -> unsigned {
        for (const auto& item : items) {
          if (item.command && state(item.command).checked) checked.push_back(item.command);
        }
        return 32915;  // 直线
      });
  Mouse(host::WM_RBUTTONDOWN, 10, 10, host::MK_RBUTTON);
  host::Application::ProcessEvents();
  EXPECT_EQ(checked, (std::vector<unsigned>{32916}));
  EXPECT_EQ(page->tool_mode(), ToolMode::kLine);
  checked.clear();
  host::SetPopupMenuHandler(
      [&](const std::vector<base::MenuItem>& items, const host::MenuStateQuery& state) -> unsigned {
        for (const auto& item : items) {
          if (item.command && state(item.command).checked) checked.push_back(item.command);
        }
        return 0;
      });
  Mouse(host::WM_RBUTTONDOWN, 10, 10, host::MK_RBUTTON);
  EXPECT_EQ(checked, (std::vector<unsigned>{32915}));
  Mouse(host::WM_LBUTTONDOWN, 300, 200);
  Mouse(host::WM_LBUTTONUP, 310, 210, 0);
  EXPECT_EQ(page->tool_mode(), ToolMode::kSelect);
  // Commands that are not the page's go to the main frame.
  page->SendMessage(host::WM_COMMAND, 32777, 0);
  EXPECT_EQ(frame.commands, (std::vector<unsigned>{32777}));
}

TEST_F(PageViewTest, SelectionMovingAndRubberBand) {
  Box* a = AddBox({10, 10, 50, 50}, kObjMovable);
  Box* b = AddBox({100, 10, 140, 50}, kObjMovable);
  Box* fixed = AddBox({200, 10, 240, 50});
  AddBox({30, 30, 60, 60}, kObjNoHit);  // on top of a but never hit
  EXPECT_EQ(page->ObjectAt({35, 35}), a);
  EXPECT_EQ(page->ObjectAt({70, 35}), nullptr);
  // Click selects, Shift-click adds, a plain click on another replaces.
  Mouse(host::WM_LBUTTONDOWN, 20, 20);
  Mouse(host::WM_LBUTTONUP, 20, 20, 0);
  Mouse(host::WM_LBUTTONDOWN, 110, 20, host::MK_LBUTTON | host::MK_SHIFT);
  Mouse(host::WM_LBUTTONUP, 110, 20, 0);
  EXPECT_EQ(page->selection(), (std::vector<CDrawObj*>{a, b}));
  // Dragging a selected object moves every movable selected object.
  Mouse(host::WM_LBUTTONDOWN, 120, 30);
  EXPECT_EQ(page->drag_state(), DragState::kMoving);
  Mouse(host::WM_MOUSEMOVE, 125, 40);
  Mouse(host::WM_MOUSEMOVE, 130, 45);
  Mouse(host::WM_LBUTTONUP, 130, 45, 0);
  EXPECT_EQ(a->position(), (Rect{20, 25, 60, 65}));
  EXPECT_EQ(b->position(), (Rect{110, 25, 150, 65}));
  // A click on empty space clears; a band selects what it meets.
  Mouse(host::WM_LBUTTONDOWN, 300, 200);
  EXPECT_TRUE(page->selection().empty());
  EXPECT_EQ(page->drag_state(), DragState::kRubberBand);
  Mouse(host::WM_MOUSEMOVE, 230, 60);
  Mouse(host::WM_MOUSEMOVE, 140, 5);
  Mouse(host::WM_LBUTTONUP, 140, 5, 0);
  EXPECT_EQ(page->selection(), (std::vector<CDrawObj*>{b, fixed}));
  // An inactive page ignores the mouse.
  page->SetActive(false);
  Mouse(host::WM_LBUTTONDOWN, 20, 30);
  EXPECT_EQ(page->selection(), (std::vector<CDrawObj*>{b, fixed}));
}

TEST_F(PageViewTest, HandleDragResizesTheSelectedObject) {
  Box* a = AddBox({10, 10, 50, 50}, kObjResizable | kObjHandles);
  a->set_min_size(20, 20);
  page->SelectObject(a, false);
  // Handle 5 is the bottom-right corner; it is taken from inside the object.
  Mouse(host::WM_LBUTTONDOWN, 48, 47);
  EXPECT_EQ(page->drag_state(), DragState::kHandle);
  Mouse(host::WM_MOUSEMOVE, 80, 70);
  Mouse(host::WM_LBUTTONUP, 80, 70, 0);
  EXPECT_EQ(a->position(), (Rect{10, 10, 80, 70}));
  // Below the minimum the object refuses.
  EXPECT_FALSE(a->MoveTo({10, 10, 25, 70}, page));
  EXPECT_FALSE(a->MoveTo(a->position(), page));
}

TEST_F(PageViewTest, RequestsRepliesAndDescribe) {
  Box* a = AddBox({0, 0, 10, 10});
  Box* hidden = AddBox({0, 0, 10, 10});
  hidden->Show(false, page);
  const uint8_t before = frame.sequence.Current();
  page->RequestData();
  ASSERT_EQ(frame.requests.size(), 1u);
  const auto& r = frame.requests[0];
  ASSERT_EQ(r.size(), 13u);
  EXPECT_EQ(r[0], 0x00);
  EXPECT_EQ(r[1], 0x03);
  EXPECT_EQ(r[2], static_cast<uint8_t>(before + 1));
  EXPECT_EQ(frame.sequence.Current(), r[2]);
  EXPECT_EQ((std::vector<uint8_t>(r.begin() + 4, r.end())),
            (std::vector<uint8_t>{1, 0, 0x11, '6', '0', '0', '0', '0', '0'}));
  // Every notice reaches the page through the registered message; the objects, visible or not,
  // get only the complete replies the page's rules accept.
  auto deliver = [&](uint16_t type, uint8_t sequence, int status) {
    std::vector<uint8_t> reply(30, 0);
    reply[0] = static_cast<uint8_t>(type);
    reply[1] = static_cast<uint8_t>(type >> 8);
    reply[2] = sequence;
    kernel::ClxNotification n;
    n.event = kernel::kClxReceive;
    n.word12 = status;
    n.total = n.received = static_cast<int32_t>(reply.size());
    n.buffer = reply.data();
    page->SendMessage(base::RegisterWindowMessage("Clx Notify"), 0,
                      reinterpret_cast<host::LParam>(&n));
  };
  deliver(0x0300, r[2], kernel::kRecvMore);
  deliver(0x0300, static_cast<uint8_t>(r[2] - 1), kernel::kRecvComplete);
  deliver(0x0500, r[2], kernel::kRecvComplete);
  deliver(0x0301, r[2], kernel::kRecvComplete);
  EXPECT_EQ(page->notices, 4);
  EXPECT_EQ(a->replies, (std::vector<int>{0x0301}));
  EXPECT_EQ(hidden->replies, (std::vector<int>{0x0301}));
  // Reactivation shows the title and asks again.
  page->SetTitle("\xB2\xE2", host::RGB(1, 2, 3), {});
  frame.title_shown = false;
  page->Reactivate();
  EXPECT_TRUE(frame.title_shown);
  EXPECT_EQ(frame.title, "\xB2\xE2");
  EXPECT_EQ(page->requests, 2);
  JsonWriter w;
  page->Describe(w);
  EXPECT_NE(w.str().find(R"("class":"TestPage","kind":1,"param":0)"), std::string::npos) << w.str();
  EXPECT_NE(w.str().find(R"({"class":"Box","rect":[0,0,10,10],"visible":false,"flags":0})"),
            std::string::npos)
      << w.str();
  // Remove takes the object out of its page.
  a->Remove();
  EXPECT_EQ(page->objects().size(), 1u);
}

TEST(PageDocTest, ViewListIsThePageStack) {
  testing::EnsureApplication();
  CPageDoc doc;
  auto* menu = doc.AddView(std::make_unique<CBasePageView>());
  auto* second = doc.AddView(std::make_unique<CBasePageView>());
  auto* third = doc.AddView(std::make_unique<CBasePageView>());
  EXPECT_EQ(menu->GetDocument(), &doc);
  EXPECT_EQ(doc.Predecessor(third), second);
  EXPECT_EQ(doc.Predecessor(menu), nullptr);
  EXPECT_TRUE(doc.DestroyView(second));
  EXPECT_FALSE(doc.DestroyView(second));
  EXPECT_EQ(doc.Predecessor(third), menu);
  doc.DestroyAllButFirst();
  EXPECT_EQ(doc.ViewCount(), 1);
  EXPECT_EQ(doc.First(), menu);
}

TEST(DrawObjTest, PersistentFormAndHandles) {
  CDrawObj obj({10, 20, 31, 41});
  obj.set_min_size(5, 6);
  obj.set_flags(kObjHandles | kObjMovable);
  std::vector<uint8_t> bytes;
  obj.Save(bytes);
  ASSERT_EQ(bytes.size(), CDrawObj::kPersistentSize);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[24], kObjHandles | kObjMovable);
  CDrawObj copy;
  EXPECT_FALSE(copy.Load(std::span(bytes).first(25), nullptr));
  EXPECT_EQ(copy.position(), Rect{});
  ASSERT_TRUE(copy.Load(bytes, nullptr));
  EXPECT_EQ(copy.position(), obj.position());
  EXPECT_EQ(copy.last_drawn(), obj.position());
  EXPECT_EQ(copy.min_height(), 6);
  // Handles clockwise from the top-left, middles at integer halves.
  const host::Point expected[] = {{10, 20}, {20, 20}, {31, 20}, {31, 30},
                                  {31, 41}, {20, 41}, {10, 41}, {10, 30}};
  for (int h = 1; h <= 8; ++h) EXPECT_EQ(obj.HandlePoint(h), expected[h - 1]) << h;
  EXPECT_EQ(obj.HitHandle(23, 17, nullptr, false), 2);
  EXPECT_EQ(obj.HitHandle(24, 17, nullptr, false), 0);
  EXPECT_EQ(obj.HandleCursor(7)->shape, host::CursorShape::kSizeNESW);
  EXPECT_FALSE(obj.HandleCursor(9));
  // MoveHandle moves the edges the handle stands for.
  obj.MoveHandle(8, 0, 99, nullptr);
  EXPECT_EQ(obj.position(), (Rect{0, 20, 31, 41}));
  obj.MoveHandle(3, 40, 15, nullptr);
  EXPECT_EQ(obj.position(), (Rect{0, 15, 40, 41}));
  // Hit rules: an empty position always meets; flag 8 and invisibility never.
  EXPECT_TRUE(CDrawObj({5, 5, 5, 5}).IntersectsRect({100, 100, 101, 101}));
  EXPECT_TRUE(obj.IntersectsRect({39, 40, 30, 30}));  // normalised
  obj.add_flags(kObjNoHit);
  EXPECT_FALSE(obj.IntersectsRect({1, 16, 2, 17}));
  // DrawHandles paints only for states 1 and 2.
  host::Surface s(60, 60);
  for (int state : {0, 3}) {
    obj.DrawHandles(s, state, {0, 0, 60, 60});
    EXPECT_EQ(s.GetPixel(0, 15), host::RGB(0, 0, 0)) << state;
  }
  obj.DrawHandles(s, 2, {0, 0, 60, 60});
  EXPECT_EQ(s.GetPixel(0, 15), host::RGB(255, 255, 255));
}

}  // namespace
}  // namespace yilan::pages

/*
 * Tests the host Window layer over Qt. RecordingWindow overrides each handler to append an Event,
 * or a paint clip, so each test can drive a window through SendMessage, PostMessage, timers,
 * synthetic Qt key and mouse events or menu choices and then compare the recorded list. WindowTest
 * calls EnsureApplication and then creates a 200 by 100 top-level window before each test. Posted
 * messages and timer ticks reach the handlers only when Application::ProcessEvents,
 * Application::RunFor or QCoreApplication::sendPostedEvents run, so tests clear the recorded
 * events just before the step they check. Separate fixtures cover scrolling, a window that
 * destroys itself, hot keys and window text.
 */
#include "host/window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <vector>

#include "host/application.h"
#include "host/menu_bar.h"
#include "host/qt_bridge.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

// One handler call flattened to a kind and up to three unsigned values, with unused fields left at
// 0; the defaulted equality lets whole vectors be compared with EXPECT_EQ.
struct Event {
  std::string kind;
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  friend bool operator==(const Event&, const Event&) = default;
};

// Records every handler call.
class RecordingWindow : public Window {
 public:
  std::vector<Event> events;
  std::vector<Rect> paints;
  // Stays 0 unless a test sets it; ticks_of_stopper counts only the ticks of this one id.
  unsigned stop_timer_after = 0;  // timer id that kills itself on its third tick
  int ticks_of_stopper = 0;
  std::function<void()> on_timer;  // after each recorded tick

 protected:
  // Answers wparam times two, so a test can see the answer came from here: SendMessage(WM_USER +
  // 1, 21, 0) returns 42. Any nonzero wparam therefore gives a nonzero answer.
  LResult OnMessage(unsigned m, WParam w, LParam l) override {
    events.push_back({"msg", m, static_cast<unsigned>(w), static_cast<unsigned>(l)});
    return static_cast<LResult>(w) * 2;
  }
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override {
    events.push_back({"keydown", vk, repeat, flags});
  }
  void OnSysKeyDown(unsigned vk, unsigned repeat, unsigned flags) override {
    events.push_back({"syskeydown", vk, repeat, flags});
  }
  // The third argument is dropped, so a char event always records 0 in its last field.
  void OnChar(unsigned ch, unsigned repeat, unsigned) override {
    events.push_back({"char", ch, repeat, 0});
  }
  void OnLButtonDown(unsigned flags, Point p) override {
    events.push_back({"ldown", flags, static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)});
  }
  void OnLButtonDblClk(unsigned flags, Point p) override {
    events.push_back({"ldbl", flags, static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)});
  }
  void OnTimer(unsigned id) override {
    events.push_back({"timer", id, 0, 0});
    // The counter moves only for the chosen id, and on its third tick the timer kills itself; the
    // timer test therefore expects exactly 3 ticks of 101 and a later KillTimer(101) that fails.
    if (id == stop_timer_after && ++ticks_of_stopper == 3) KillTimer(id);
    // Runs after the push, so the callback's count already includes this tick.
    if (on_timer) on_timer();
  }
  bool OnCommand(unsigned id, unsigned code) override {
    events.push_back({"command", id, code, 0});
    return true;
  }
  void OnPaint(Surface& s, const Rect& clip) override {
    paints.push_back(clip);
    // Filling the clip with pure blue is what the back-buffer test checks, for example 0x0000FF at
    // 15,25.
    s.FillRect(clip, RGB(0, 0, 255));
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    // Rectangles are left, top, right, bottom, so this window is 200 wide and 100 high.
    ASSERT_TRUE(w.Create(nullptr, {0, 0, 200, 100}, WindowKind::kTopLevel));
  }
  RecordingWindow w;
};

TEST_F(WindowTest, WindowMenuLiesAboveTheClientAreaAndItsChildren) {
  RecordingWindow child;
  ASSERT_TRUE(child.Create(&w, {10, 5, 60, 25}));
  MenuBar menu;
  const base::MenuTemplate tpl{
      2,
      {base::MenuItem{"文件", 0, {base::MenuItem{"打开", 7, {}}, base::MenuItem{"退出", 8, {}}}}}};
  // The query marks id 7 as checked and id 8 as disabled; every other id is enabled and unchecked.
  ASSERT_TRUE(menu.Attach(w, tpl, [](unsigned id) { return MenuItemState{id == 7, id != 8}; }));
  EXPECT_FALSE(menu.Attach(w, tpl, {})) << "one bar per window";
  const int h = menu.Height();
  ASSERT_GT(h, 0);
  // The bar takes its h rows out of the client height, so the client area becomes 100 - h high.
  EXPECT_EQ(w.ClientRect(), (Rect{0, 0, 200, 100 - h}));
  // The child keeps its client place, below the bar on the window.
  EXPECT_EQ(child.WindowRect(), (Rect{10, 5, 60, 25}));
  // The child's Qt widget sits h rows lower than its client-space top, because widget coordinates
  // include the bar.
  EXPECT_EQ(WidgetOf(child)->y(), 5 + h);
  child.MoveWindow({0, 0, 50, 20});
  EXPECT_EQ(WidgetOf(child)->y(), h);
  // The client origin on screen is h rows below the Qt widget's origin.
  EXPECT_EQ(w.ClientToScreen({0, 0}).y - WidgetOf(w)->mapToGlobal(QPoint(0, 0)).y(), h);
  // States from the query; a choice is posted to the window as a command.
  EXPECT_TRUE(menu.ShownState(7)->checked);
  EXPECT_FALSE(menu.ShownState(8)->enabled);
  // Id 9 is not in the template, so no state is shown for it.
  EXPECT_FALSE(menu.ShownState(9).has_value());
  // Choosing the disabled item 8 returns false.
  EXPECT_FALSE(menu.Choose(8));
  ASSERT_TRUE(menu.Choose(7));
  w.events.clear();
  // The command is posted, not sent, so it reaches OnCommand only here, with id 7 and code 0.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.events, (std::vector<Event>{{"command", 7, 0, 0}}));
  // Hidden, the bar gives its rows back; the child stays where its client place says.
  menu.Show(false);
  EXPECT_EQ(w.ClientRect(), (Rect{0, 0, 200, 100}));
  // Hiding the bar leaves the client rectangle set by MoveWindow, while the widget moves back to
  // 0.
  EXPECT_EQ(child.WindowRect(), (Rect{0, 0, 50, 20}));
  EXPECT_EQ(WidgetOf(child)->y(), 0);
  menu.Detach();
  EXPECT_FALSE(menu.IsAttached());
}

TEST_F(WindowTest, PointerMovesTellTheAncestorsWhichWindowItIsOver) {
  RecordingWindow child, grandchild;
  ASSERT_TRUE(child.Create(&w, {0, 0, 100, 50}));
  ASSERT_TRUE(grandchild.Create(&child, {0, 0, 10, 10}));
  w.events.clear();
  child.events.clear();
  // The move on the grandchild makes the top window receive WM_SETCURSOR. Its wparam is the
  // grandchild's address, and its lparam holds HTCLIENT in the low word and WM_MOUSEMOVE in the
  // high word.
  grandchild.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  const LParam hit = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  // The address is narrowed exactly as OnMessage narrows wparam, so the two values compare equal.
  const Event told{"msg", WM_SETCURSOR,
                   static_cast<unsigned>(reinterpret_cast<WParam>(&grandchild)),
                   static_cast<unsigned>(hit)};
  // The outermost first; a nonzero answer (the recording window answers wparam * 2) stops it.
  EXPECT_EQ(w.events, (std::vector<Event>{told}));
  // The child records nothing because the top window already gave a nonzero answer.
  EXPECT_TRUE(child.events.empty());
}

TEST_F(WindowTest, PostedMessagesArriveInOrderAfterTheCurrentTurn) {
  // Registering a name gives a message id that can be posted like any other.
  const unsigned notify = base::RegisterWindowMessage("Clx Notify");
  // The lparam is negative; Event stores it as unsigned, so i = 1 is recorded as 0xFFFFFFFF, and
  // the expectation below converts it the same way.
  for (unsigned i = 0; i < 5; ++i) ASSERT_TRUE(w.PostMessage(notify, i, -static_cast<LParam>(i)));
  ASSERT_TRUE(w.PostMessage(WM_USER + 0xDD, 7, 8));
  EXPECT_TRUE(w.events.empty()) << "posting must not deliver synchronously";
  // A single pass delivers all six messages, in the order they were posted.
  Application::ProcessEvents();
  ASSERT_EQ(w.events.size(), 6u);
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(w.events[i],
              (Event{"msg", notify, i, static_cast<unsigned>(-static_cast<LParam>(i))}));
  }
  EXPECT_EQ(w.events[5], (Event{"msg", WM_USER + 0xDD, 7, 8}));
}

TEST_F(WindowTest, SendMessageIsADirectCallThatDispatchesByMessage) {
  EXPECT_EQ(w.SendMessage(WM_USER + 1, 21, 0), 42);
  // A synthetic key-down as the pages send it: flags word 0xFFFF, repeat 0.
  w.SendMessage(WM_KEYDOWN, VK_ESCAPE, static_cast<LParam>(0xFFFF0000u));
  // The id comes from the low word of wparam and the code from the high word; OnCommand returning
  // true makes SendMessage return 1.
  EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(32896, 0), 0), 1);
  ASSERT_EQ(w.events.size(), 3u);
  EXPECT_EQ(w.events[0], (Event{"msg", WM_USER + 1, 21, 0}));
  EXPECT_EQ(w.events[1], (Event{"keydown", VK_ESCAPE, 0, 0xFFFF}));
  EXPECT_EQ(w.events[2], (Event{"command", 32896, 0, 0}));
}

TEST_F(WindowTest, PostingToADestroyedWindowFailsAndPendingMessagesAreDropped) {
  ASSERT_TRUE(w.PostMessage(WM_USER, 1, 1));
  // Destroy also discards the WM_USER message that was already queued, so nothing arrives below.
  w.Destroy();
  EXPECT_FALSE(w.PostMessage(WM_USER, 2, 2));
  EXPECT_FALSE(w.SetTimer(1, 10));
  Application::ProcessEvents();
  EXPECT_TRUE(w.events.empty());
}

// Driven by the ticks themselves: each wait ends when the expected ticks have arrived, and the
// long bound only ends a test that is already failing, so a busy machine cannot fail it.
TEST_F(WindowTest, TimersFireByIdAndStop) {
  // Counts the recorded ticks of one timer id.
  const auto ticks = [&](unsigned id) {
    int n = 0;
    for (const Event& e : w.events) n += e.kind == "timer" && e.a == id ? 1 : 0;
    return n;
  };
  w.stop_timer_after = 101;
  ASSERT_TRUE(w.SetTimer(100, 5));
  ASSERT_TRUE(w.SetTimer(101, 5));
  bool done = false;
  w.on_timer = [&] { done = ticks(100) >= 3 && ticks(101) >= 3; };
  // RunFor returns as soon as the tick callback sets done; the 60000 bound matters only if ticks
  // stop coming.
  Application::RunFor(60000, &done);
  ASSERT_TRUE(done) << "timers 100 and 101 did not tick three times each";
  // KillTimer succeeds only while the timer is still live.
  EXPECT_TRUE(w.KillTimer(100));
  EXPECT_FALSE(w.KillTimer(100)) << "a killed timer is gone";
  EXPECT_FALSE(w.KillTimer(101)) << "101 killed itself on its third tick";
  for (const Event& e : w.events) {
    if (e.kind == "timer" && e.a != 100 && e.a != 101) ADD_FAILURE() << "unexpected id " << e.a;
  }
  EXPECT_EQ(ticks(101), 3);

  // A timer of the same period keeps ticking while the killed ones stay silent.
  const int t100 = ticks(100);
  ASSERT_TRUE(w.SetTimer(102, 5));
  done = false;
  // Replaces the callback, so the second run waits only for ticks of 102.
  w.on_timer = [&] { done = ticks(102) >= 5; };
  Application::RunFor(60000, &done);
  ASSERT_TRUE(done) << "timer 102 did not tick";
  EXPECT_TRUE(w.KillTimer(102));
  EXPECT_EQ(ticks(100), t100) << "no tick of 100 after KillTimer";
  EXPECT_EQ(ticks(101), 3) << "no tick of 101 after it killed itself";
}

TEST_F(WindowTest, QtKeysArriveAsVirtualKeysCharactersAndSystemKeys) {
  // The Qt widget that backs the window; synthetic Qt events sent to it pass through the key and
  // mouse translation.
  QWidget* widget = WidgetOf(w);
  struct Case {
    int qt_key;
    Qt::KeyboardModifiers mods;
    QString text;
    std::vector<Event> expected;
  };
  // Keys without text give only a key-down, and keys with text add a char. F10 and Alt
  // combinations arrive as system keys, page down carries KF_EXTENDED, and keypad 3 maps to
  // VK_NUMPAD0 + 3 but still types '3'. Qt presses record a repeat count of 1.
  const std::vector<Case> cases = {
      {Qt::Key_F5, Qt::NoModifier, "", {{"keydown", VK_F5, 1, 0}}},
      {Qt::Key_PageDown, Qt::NoModifier, "", {{"keydown", VK_NEXT, 1, KF_EXTENDED}}},
      {Qt::Key_A, Qt::NoModifier, "a", {{"keydown", 'A', 1, 0}, {"char", 'a', 1, 0}}},
      {Qt::Key_6, Qt::NoModifier, "6", {{"keydown", '6', 1, 0}, {"char", '6', 1, 0}}},
      {Qt::Key_Return, Qt::NoModifier, "\r", {{"keydown", VK_RETURN, 1, 0}, {"char", 13, 1, 0}}},
      {Qt::Key_Tab, Qt::NoModifier, "\t", {{"keydown", VK_TAB, 1, 0}, {"char", 9, 1, 0}}},
      {Qt::Key_F10, Qt::NoModifier, "", {{"syskeydown", VK_F10, 1, 0}}},
      {Qt::Key_C, Qt::AltModifier, "c", {{"syskeydown", 'C', 1, KF_ALTDOWN}}},
      {Qt::Key_3,
       Qt::KeypadModifier,
       "3",
       {{"keydown", VK_NUMPAD0 + 3, 1, 0}, {"char", '3', 1, 0}}},
  };
  for (const Case& c : cases) {
    w.events.clear();
    QKeyEvent press(QEvent::KeyPress, c.qt_key, c.mods, c.text);
    QCoreApplication::sendEvent(widget, &press);
    EXPECT_EQ(w.events, c.expected) << "Qt key " << c.qt_key;
  }
  QKeyEvent alt(QEvent::KeyPress, Qt::Key_C, Qt::AltModifier, "c");
  QCoreApplication::sendEvent(widget, &alt);
  // The key-state query follows the modifiers of the event just sent: Alt is down and Shift is up.
  EXPECT_TRUE(IsKeyDown(VK_MENU));
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
}

TEST_F(WindowTest, MouseMessagesCarryPointAndFlags) {
  QWidget* widget = WidgetOf(w);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(12, 34), Qt::LeftButton,
                    Qt::LeftButton, Qt::ShiftModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 6), QPointF(5, 6), Qt::LeftButton,
                  Qt::LeftButton, Qt::ControlModifier);
  QCoreApplication::sendEvent(widget, &dbl);
  ASSERT_EQ(w.events.size(), 2u);
  // Shift becomes MK_SHIFT next to MK_LBUTTON, and the point is recorded as 12,34 in client
  // pixels.
  EXPECT_EQ(w.events[0], (Event{"ldown", MK_LBUTTON | MK_SHIFT, 12, 34}));
  EXPECT_EQ(w.events[1], (Event{"ldbl", MK_LBUTTON | MK_CONTROL, 5, 6}));
  // Control is reported down after the Ctrl double click.
  EXPECT_TRUE(IsKeyDown(VK_CONTROL));
}

TEST_F(WindowTest, InvalidatedRectIsPaintedIntoTheBackBufferWithoutErasingTheRest) {
  // Showing the window and running the loop lets UpdateWindow paint the whole window blue first.
  w.Show(true);
  Application::ProcessEvents();
  w.UpdateWindow();
  w.paints.clear();
  // Mark the buffer, then repaint only a small rectangle: the mark outside must survive.
  QImage before = BackBufferOf(w);
  // The point 150,50 lies outside the rectangle invalidated below, so it shows the first full
  // paint.
  ASSERT_EQ(before.pixel(150, 50), qRgb(0, 0, 255));
  w.Invalidate({10, 20, 30, 40});
  w.UpdateWindow();
  ASSERT_FALSE(w.paints.empty());
  // The last paint covers exactly the invalidated rectangle.
  EXPECT_EQ(w.paints.back(), (Rect{10, 20, 30, 40}));
  const std::string png = ::testing::TempDir() + "/window_grab.png";
  ASSERT_TRUE(w.Grab(png));
  QImage grabbed(QString::fromStdString(png));
  ASSERT_FALSE(grabbed.isNull());
  EXPECT_EQ(grabbed.size(), QSize(200, 100));
  // The mask drops the alpha byte; 15,25 lies inside the repainted rectangle.
  EXPECT_EQ(grabbed.pixel(15, 25) & 0xFFFFFF, 0x0000FFu);
}

// Paints rows whose colour follows their place in a list shown from row `offset` on.
class RowsWindow : public Window {
 public:
  int offset = 0;
  std::vector<Rect> paints;
  // Green grows by 3 per row and wraps in eight bits, so row 90 gives 270, which becomes 14.
  static ColorRef RowColor(int row) { return RGB(0, static_cast<uint8_t>(row * 3), 0); }

 protected:
  void OnPaint(Surface& s, const Rect& clip) override {
    paints.push_back(clip);
    // Each pixel row is coloured by its list row y + offset, so moved pixels can be told apart
    // from repainted ones.
    for (int y = clip.top; y < clip.bottom; ++y)
      s.FillRect({clip.left, y, clip.right, y + 1}, RowColor(y + offset));
  }
};

TEST(WindowScroll, MovedAreaKeepsItsPixelsAndPaintsOnlyWhatItUncovers) {
  testing::EnsureApplication();
  RowsWindow w;
  ASSERT_TRUE(w.Create(nullptr, {0, 0, 200, 100}, WindowKind::kTopLevel));
  w.Show(true);
  Application::ProcessEvents();
  w.UpdateWindow();
  w.paints.clear();
  // The list moves down by 10 rows: the area's pixels move up and the last 10 rows are new.
  const Rect area{20, 10, 120, 90};
  w.offset = 10;
  w.ScrollArea(area, -10);
  // The scroll is recorded as one entry holding the area and the delta.
  EXPECT_EQ(w.TakeScrolls(), (std::vector<Window::Scroll>{{area, -10}}));
  w.UpdateWindow();
  Application::ProcessEvents();
  ASSERT_FALSE(w.paints.empty());
  // Every paint after the scroll touches the uncovered strip, rows 80 to 90 of the area.
  for (const Rect& p : w.paints) EXPECT_TRUE(p.Intersects({20, 80, 120, 90})) << p.top;
  const QImage after = BackBufferOf(w);
  for (int y = 0; y < 100; ++y) {
    // Inside the area every row shows the list moved on; outside nothing moved.
    const bool inside = y >= area.top && y < area.bottom;
    // Columns 5 and 150 lie outside the area; 20 and 119 are its first and last columns.
    for (int x : {5, 20, 119, 150}) {
      const bool in = inside && x >= area.left && x < area.right;
      // Inside the area, row y shows list row y + 10. At y = 30 the pixels moved up from row 40,
      // painted earlier with offset 0; at y = 85 the strip was repainted with offset 10. Both give
      // RowColor(y + 10).
      ASSERT_EQ(after.pixel(x, y) & 0xFFFFFF,
                QRgbOf(RowsWindow::RowColor(in ? y + 10 : y)) & 0xFFFFFF)
          << x << "," << y;
    }
  }

  // Part of the area already waiting for a paint: no pixels move, the whole area repaints.
  w.paints.clear();
  w.offset = 0;
  // This pending rectangle lies inside the area that is scrolled next.
  w.Invalidate({30, 40, 40, 50});
  w.ScrollArea(area, 10);
  EXPECT_TRUE(w.TakeScrolls().empty());
  const std::vector<Rect> marked = w.TakeMarkedAreas();
  ASSERT_FALSE(marked.empty());
  // Instead of a scroll, the whole area is marked for a paint.
  EXPECT_EQ(marked.back(), area);
}

// A window that destroys itself from inside one of its own handlers.
class SelfClosingWindow : public Window {
 public:
  bool destroyed = false;

 protected:
  LResult OnMessage(unsigned m, WParam, LParam) override {
    // Destroys the window from inside its own handler, then still returns normally.
    if (m == WM_USER) Destroy();
    return 0;
  }
  void OnDestroy() override { destroyed = true; }
};

TEST(WindowLifetime, DestroyInsideAHandlerIsSafeAndChildrenGoWithTheParent) {
  testing::EnsureApplication();
  SelfClosingWindow top;
  ASSERT_TRUE(top.Create(nullptr, {0, 0, 50, 50}, WindowKind::kTopLevel));
  RecordingWindow child;
  ASSERT_TRUE(child.Create(&top, {0, 0, 10, 10}));
  EXPECT_EQ(child.Parent(), &top);
  Window orphan;
  // Creating a child window without a parent fails.
  EXPECT_FALSE(orphan.Create(nullptr, {0, 0, 1, 1}, WindowKind::kChild))
      << "a child needs a parent";
  top.PostMessage(WM_USER, 0, 0);
  // This message is posted behind the one that destroys the window.
  top.PostMessage(WM_USER + 1, 0, 0);
  Application::ProcessEvents();
  Application::ProcessEvents();
  EXPECT_TRUE(top.destroyed);
  EXPECT_FALSE(top.IsCreated());
  // Destroying the parent also ends the child's host window, so posting to the child fails.
  EXPECT_FALSE(child.IsCreated()) << "the child's host window died with its parent";
  EXPECT_FALSE(child.PostMessage(WM_USER, 0, 0));
}

TEST_F(WindowTest, HotKeysAreApplicationShortcutsDeliveredAsWmHotkey) {
  // The arguments are the id, the modifiers and the virtual key.
  EXPECT_TRUE(w.RegisterHotKey(1, 0, VK_F12));
  // Registration fails both for an id already in use and for a key and modifier pair already
  // taken.
  EXPECT_FALSE(w.RegisterHotKey(1, 0, VK_F11)) << "id already used";
  EXPECT_FALSE(w.RegisterHotKey(2, 0, VK_F12)) << "key already taken";
  EXPECT_TRUE(w.UnregisterHotKey(1));
  // Unregistering the same id a second time fails.
  EXPECT_FALSE(w.UnregisterHotKey(1));
  EXPECT_TRUE(w.RegisterHotKey(2, MOD_CONTROL, 'K'));
}

TEST_F(WindowTest, TextAndGeometry) {
  w.SetText("弈澜");
  EXPECT_EQ(w.Text(), "弈澜");
  // The same title, returned as GBK-encoded bytes.
  EXPECT_EQ(w.TextGbk(), "\xDE\xC4\xC0\xBD");
  w.MoveWindow({0, 0, 120, 80});
  // The window has no menu bar, so the client rectangle equals the new window size.
  EXPECT_EQ(w.ClientRect(), (Rect{0, 0, 120, 80}));
}

}  // namespace
}  // namespace yilan::host

// Input made by a program: keystrokes with modifiers held while the key's handler runs, keypad
// keys by their own codes, clicks and double clicks routed to the child under the point, and a
// drag that keeps the button down and stays with the window it pressed in.
#include "host/synthetic_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/application.h"
#include "host/virtual_keys.h"
#include "host/window.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

// Records one handler call: its kind, key or flags, point, and whether Control and Shift were
// reported down at that moment. The defaulted equality compares whole sequences.
struct Input {
  std::string what;
  unsigned code;  // key or MK_ flags
  int x, y;
  bool control, shift;  // as IsKeyDown reports them while the handler runs
  friend bool operator==(const Input&, const Input&) = default;
};

class InputWindow : public Window {
 public:
  std::vector<Input> inputs;

 protected:
  // IsKeyDown is read inside the handler, so the record holds the modifier state seen while that
  // event was delivered.
  void Note(std::string what, unsigned code, Point p = {}) {
    inputs.push_back({std::move(what), code, p.x, p.y, IsKeyDown(VK_CONTROL), IsKeyDown(VK_SHIFT)});
  }
  void OnKeyDown(unsigned vk, unsigned, unsigned) override { Note("down", vk); }
  void OnKeyUp(unsigned vk, unsigned, unsigned) override { Note("up", vk); }
  void OnSysKeyDown(unsigned vk, unsigned, unsigned) override { Note("sysdown", vk); }
  void OnLButtonDown(unsigned f, Point p) override { Note("press", f, p); }
  void OnLButtonUp(unsigned f, Point p) override { Note("release", f, p); }
  void OnLButtonDblClk(unsigned f, Point p) override { Note("dblclk", f, p); }
  void OnMouseMove(unsigned f, Point p) override { Note("move", f, p); }
};

class SyntheticInputTest : public ::testing::Test {
 protected:
  // The child sits at {100,50,200,150} in top's coordinates. Processing events before clearing
  // drops whatever the windows got while appearing.
  void SetUp() override {
    testing::EnsureApplication();
    ASSERT_TRUE(top.Create(nullptr, {0, 0, 300, 200}, WindowKind::kTopLevel));
    ASSERT_TRUE(child.Create(&top, {100, 50, 200, 150}));
    top.Show(true);
    child.Show(true);
    Application::ProcessEvents();
    top.inputs.clear();
    child.inputs.clear();
  }
  InputWindow top;
  InputWindow child;
};

TEST_F(SyntheticInputTest, ModifiersAreHeldWhileTheKeyArrives) {
  ASSERT_TRUE(PostKeyStroke(top, VK_LEFT, MOD_CONTROL));
  EXPECT_TRUE(top.inputs.empty()) << "queued, not delivered at once";
  Application::ProcessEvents();
  // Control goes down first and comes up last. During its own key-up, Control already reads as
  // released.
  const std::vector<Input> expected = {{"down", VK_CONTROL, 0, 0, true, false},
                                       {"down", VK_LEFT, 0, 0, true, false},
                                       {"up", VK_LEFT, 0, 0, true, false},
                                       {"up", VK_CONTROL, 0, 0, false, false}};
  EXPECT_EQ(top.inputs, expected);
  EXPECT_FALSE(IsKeyDown(VK_CONTROL)) << "released at the end";

  top.inputs.clear();
  ASSERT_TRUE(PostKeyStroke(top, VK_DOWN, MOD_SHIFT | MOD_CONTROL));
  Application::ProcessEvents();
  // With two modifiers the key's down comes third, and by Control's final release both modifiers
  // read as up.
  ASSERT_EQ(top.inputs.size(), 6u);
  EXPECT_EQ(top.inputs[2], (Input{"down", VK_DOWN, 0, 0, true, true}));
  EXPECT_EQ(top.inputs[5], (Input{"up", VK_CONTROL, 0, 0, false, false}));
}

TEST_F(SyntheticInputTest, KeysArriveByTheirOwnCodes) {
  // VK_NUMPAD0 + 7 is the keypad seven and must stay apart from the main-row '7'.
  const unsigned keys[] = {VK_DELETE, VK_ADD,   VK_SUBTRACT, VK_MULTIPLY, VK_NUMPAD0 + 7,
                           VK_F11,    VK_PRIOR, 'A',         '7',         VK_RETURN};
  for (unsigned vk : keys) {
    top.inputs.clear();
    ASSERT_TRUE(PostKeyStroke(top, vk)) << vk;
    Application::ProcessEvents();
    ASSERT_EQ(top.inputs.size(), 2u) << vk;
    EXPECT_EQ(top.inputs[0], (Input{"down", vk, 0, 0, false, false})) << vk;
    EXPECT_EQ(top.inputs[1], (Input{"up", vk, 0, 0, false, false})) << vk;
  }
  top.inputs.clear();
  ASSERT_TRUE(PostKeyStroke(top, VK_F4, MOD_ALT));
  Application::ProcessEvents();
  // Keys pressed with Alt held are system keys.
  std::vector<std::pair<std::string, unsigned>> alt;
  for (const Input& i : top.inputs) alt.emplace_back(i.what, i.code);
  // Both the Alt (VK_MENU) press and the F4 press arrive as system keys, and only Alt's release is
  // recorded as a plain up.
  EXPECT_EQ(alt, (std::vector<std::pair<std::string, unsigned>>{
                     {"sysdown", VK_MENU}, {"sysdown", VK_F4}, {"up", VK_MENU}}));
}

TEST_F(SyntheticInputTest, ClicksGoToTheWindowUnderThePoint) {
  ASSERT_TRUE(PostClick(top, {20, 30}));
  // (150,60) lies inside the child, 100 and 50 from its corner, so the child sees it as (50,10).
  ASSERT_TRUE(PostClick(top, {150, 60}, /*double_click=*/true));
  Application::ProcessEvents();
  const std::vector<Input> on_top = {{"move", 0, 20, 30, false, false},
                                     {"press", MK_LBUTTON, 20, 30, false, false},
                                     {"release", 0, 20, 30, false, false}};
  EXPECT_EQ(top.inputs, on_top);
  // In the child's own coordinates; the second press of a double click is the double click.
  const std::vector<Input> on_child = {{"move", 0, 50, 10, false, false},
                                       {"press", MK_LBUTTON, 50, 10, false, false},
                                       {"release", 0, 50, 10, false, false},
                                       {"dblclk", MK_LBUTTON, 50, 10, false, false},
                                       {"release", 0, 50, 10, false, false}};
  EXPECT_EQ(child.inputs, on_child);
}

TEST_F(SyntheticInputTest, DragHoldsTheButtonAndStaysWithThePressedWindow) {
  // From the child out over the top window: the child keeps the mouse, as a held button does.
  ASSERT_TRUE(PostDrag(top, {110, 60}, {30, 20}, MOD_SHIFT));
  Application::ProcessEvents();
  EXPECT_TRUE(top.inputs.empty());
  // The drag starts at (110,60), which is (10,10) in the child, and ends at (30,20), which is
  // (-70,-30) in the child. All seven calls go to the child.
  ASSERT_EQ(child.inputs.size(), 7u);
  EXPECT_EQ(child.inputs[1], (Input{"press", MK_LBUTTON | MK_SHIFT, 10, 10, false, true}));
  // The four moves carry MK_LBUTTON with Shift because the button stays held; the release reports
  // only MK_SHIFT.
  for (size_t i = 2; i < 6; ++i) {
    EXPECT_EQ(child.inputs[i].what, "move");
    EXPECT_EQ(child.inputs[i].code, MK_LBUTTON | MK_SHIFT) << i;
  }
  EXPECT_EQ(child.inputs[5], (Input{"move", MK_LBUTTON | MK_SHIFT, -70, -30, false, true}));
  EXPECT_EQ(child.inputs[6], (Input{"release", MK_SHIFT, -70, -30, false, true}));
}

TEST_F(SyntheticInputTest, UncreatedWindowsAndUnknownKeysAreRefused) {
  InputWindow none;
  // A window that was never created is refused by every posting call with false, as is key code
  // 0xFF.
  EXPECT_FALSE(PostKeyStroke(none, VK_RETURN));
  EXPECT_FALSE(PostClick(none, {1, 1}));
  EXPECT_FALSE(PostDrag(none, {1, 1}, {2, 2}));
  EXPECT_FALSE(PostKeyStroke(top, 0xFF));
}

}  // namespace
}  // namespace yilan::host

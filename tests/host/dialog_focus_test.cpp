// Focus notifications, the default button by id with Enter, list box top entries and the beep:
// the host features a dialog relies on when Enter must act by where the focus is.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/beep.h"
#include "host/dialog.h"
#include "host/virtual_keys.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

constexpr int kSearch = 1022, kOther = 1023, kList = 1007, kCombo = 1030, kVisible = 1040;
constexpr int kAddHidden = 1000, kIdleHidden = 1001;

base::DialogTemplate FocusTemplate() {
  base::DialogTemplate t;
  t.id = 9100;
  t.caption = "焦点";
  t.cx = 200;
  t.cy = 130;
  t.controls = {
      {kSearch, base::ControlKind::kEdit, "", 5, 5, 60, 12, 0, 0, 6},
      {kOther, base::ControlKind::kEdit, "", 5, 20, 60, 12},
      {kCombo, base::ControlKind::kComboEditable, "", 5, 35, 60, 60},
      {kList, base::ControlKind::kListBox, "", 80, 5, 60, 80},
      {kVisible, base::ControlKind::kButton, "增加", 5, 100, 40, 12},
      {kAddHidden, base::ControlKind::kButton, "", 150, 100, 9, 6, base::CS_HIDDEN},
      {kIdleHidden, base::ControlKind::kDefaultButton, "", 150, 110, 9, 6, base::CS_HIDDEN},
  };
  return t;
}

// Records focus changes and commands; the search box makes the hidden button 1000 the default
// while it has the focus, as the user stock dialog does. OK and Cancel are recorded, not closing.
class FocusDialog : public Dialog {
 public:
  FocusDialog() : Dialog(FocusTemplate()) {}
  std::vector<std::pair<int, bool>> focus;
  std::vector<int> clicks;

 protected:
  void OnFocusChange(int id, bool gained) override {
    focus.emplace_back(id, gained);
    if (id == kSearch) SetDefID(gained ? kAddHidden : kIdleHidden);
  }
  bool OnCommand(int id, int code) override {
    if (code == BN_CLICKED) clicks.push_back(id);
    return id == kAddHidden || id == kIdleHidden || id == kVisible;
  }
  void OnOK() override {}
  void OnCancel() override {}
};

class DialogFocusTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureApplication(); }

  // Runs `script` inside the open dialog, then closes it.
  void Run(FocusDialog& dlg, std::function<void(FocusDialog&)> script) {
    Dialog::QueueModalScript([&script](Dialog& d) {
      script(static_cast<FocusDialog&>(d));
      d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
};

using FocusLog = std::vector<std::pair<int, bool>>;

TEST_F(DialogFocusTest, NotifiesLossBeforeGainBetweenControls) {
  FocusDialog dlg;
  Run(dlg, [](FocusDialog& d) {
    // The host gave the first control the focus when the dialog opened.
    EXPECT_EQ(d.focus, (FocusLog{{kSearch, true}}));
    EXPECT_EQ(d.FocusedItem(), kSearch);
    d.focus.clear();
    d.SetItemFocus(kList);
    EXPECT_EQ(d.focus, (FocusLog{{kSearch, false}, {kList, true}}));
    EXPECT_EQ(d.FocusedItem(), kList);
    d.focus.clear();
    // A combo box's edit field counts as the combo box.
    d.SetItemFocus(kCombo);
    EXPECT_EQ(d.focus, (FocusLog{{kList, false}, {kCombo, true}}));
    EXPECT_EQ(d.FocusedItem(), kCombo);
    d.focus.clear();
    d.SetItemFocus(kCombo);  // no move, no notice
    d.SetItemFocus(4242);    // no such control
    EXPECT_TRUE(d.focus.empty());
    d.SetItemFocus(kOther);
    EXPECT_EQ(d.focus, (FocusLog{{kCombo, false}, {kOther, true}}));
  });
  EXPECT_EQ(dlg.FocusedItem(), 0) << "closed";
}

TEST_F(DialogFocusTest, EnterSendsTheDefaultIdEvenToAHiddenButton) {
  struct Case {
    const char* what;
    int focus;
    int def_id;  // -1: as the focus handler left it
    bool disable_default;
    std::vector<int> clicks;
  };
  const Case cases[] = {
      {"search box: the hidden add button", kSearch, -1, false, {kAddHidden}},
      {"list: the hidden idle button", kList, -1, false, {kIdleHidden}},
      {"other edit, default set by id", kOther, kVisible, false, {kVisible}},
      {"a push button with the focus takes Enter", kVisible, -1, false, {kVisible}},
      {"no default button: IDOK", kOther, 0, false, {IDOK}},
      {"a disabled default button: nothing", kList, -1, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FocusDialog dlg;
    Run(dlg, [&c](FocusDialog& d) {
      EXPECT_EQ(d.GetDefID(), kAddHidden) << "the search box has the focus at start";
      d.SetItemFocus(c.focus);
      if (c.def_id >= 0) d.SetDefID(c.def_id);
      if (c.disable_default) d.EnableItem(d.GetDefID(), false);
      d.clicks.clear();
      EXPECT_TRUE(d.PressKey(VK_RETURN));
      EXPECT_EQ(d.clicks, c.clicks);
      EXPECT_TRUE(d.IsOpen());
    });
  }
}

TEST_F(DialogFocusTest, DefaultIdFollowsTheTemplateAndEscapeCancels) {
  Dialog plain(FocusTemplate());
  Dialog::QueueModalScript([](Dialog& d) {
    EXPECT_EQ(d.GetDefID(), kIdleHidden) << "the template's default button";
    d.SetDefID(kAddHidden);
    EXPECT_EQ(d.GetDefID(), kAddHidden);
    EXPECT_FALSE(d.PressKey(0xFF)) << "a key with no mapping";
    EXPECT_TRUE(d.PressKey(VK_ESCAPE));  // the base dialog ends with IDCANCEL
  });
  EXPECT_EQ(plain.DoModal(), IDCANCEL);
  EXPECT_FALSE(plain.PressKey(VK_RETURN)) << "not open";
}

TEST_F(DialogFocusTest, ListBoxTopEntry) {
  FocusDialog dlg;
  Run(dlg, [](FocusDialog& d) {
    EXPECT_EQ(d.GetTopIndex(kList), -1) << "empty";
    EXPECT_FALSE(d.SetTopIndex(kList, 0));
    for (int i = 0; i < 100; ++i) d.AddString(kList, "项" + std::to_string(i));
    EXPECT_EQ(d.GetTopIndex(kList), 0);
    struct Case {
      int index;
      bool ok;
      int top;
    };
    for (const Case& c : {Case{40, true, 40}, Case{3, true, 3}, Case{0, true, 0},
                          Case{100, false, 0}, Case{-1, false, 0}}) {
      EXPECT_EQ(d.SetTopIndex(kList, c.index), c.ok) << c.index;
      EXPECT_EQ(d.GetTopIndex(kList), c.top) << c.index;
    }
    // Near the end the list scrolls only as far as it can: the last entry ends the box.
    ASSERT_TRUE(d.SetTopIndex(kList, 99));
    const int last_page_top = d.GetTopIndex(kList);
    EXPECT_GT(last_page_top, 80);
    EXPECT_LT(last_page_top, 99);
    ASSERT_TRUE(d.SetTopIndex(kList, last_page_top - 1));
    EXPECT_EQ(d.GetTopIndex(kList), last_page_top - 1);
    // Selecting keeps a visible entry where it is.
    d.SetCurSel(kList, last_page_top + 1);
    EXPECT_EQ(d.GetTopIndex(kList), last_page_top - 1);
    // Emptied and filled again, the list starts at its first entry.
    d.ResetContent(kList);
    EXPECT_EQ(d.GetTopIndex(kList), -1);
    for (int i = 0; i < 50; ++i) d.AddString(kList, "新" + std::to_string(i));
    EXPECT_EQ(d.GetTopIndex(kList), 0);
    EXPECT_EQ(d.GetTopIndex(kSearch), -1) << "not a list box";
    EXPECT_FALSE(d.SetTopIndex(4242, 0));
  });
}

TEST(HostBeep, CountedHeadlessAndHandledByTheHook) {
  testing::EnsureApplication();
  const int before = BeepCount();
  Beep();  // headless: no bell, still counted
  EXPECT_EQ(BeepCount(), before + 1);
  int heard = 0;
  BeepHandler previous = SetBeepHandler([&heard] { ++heard; });
  Beep();
  Beep();
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(BeepCount(), before + 3);
  SetBeepHandler(previous);
  Beep();
  EXPECT_EQ(heard, 2) << "hook removed";
  EXPECT_EQ(BeepCount(), before + 4);
}

}  // namespace
}  // namespace yilan::host

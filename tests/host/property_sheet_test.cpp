// Property sheets: pages with control ids of their own, built into tabs, found for a person's
// action on the page shown first; OK asks every page and a refusing page keeps the sheet open;
// Cancel and Escape on a page end it. Owner-drawn combo entries are drawn by the dialog, in the
// list and in the closed box.
#include "host/property_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QWidget>

#include "host/surface.h"
#include "host/virtual_keys.h"
#include "host_test_app.h"

namespace yilan::host {
namespace {

constexpr int kShared = 1125;  // on both pages
constexpr int kCombo = 1151;
constexpr ColorRef kSwatch = RGB(0, 128, 0);

// Pages get two controls: kShared, whose kind and style the test picks, and an edit with id
// kCombo. A combo list's height is six times 12 (72) so that it includes the list, as templates
// give it.
base::DialogTemplate PageTemplate(const char* caption, base::ControlKind kind, unsigned style) {
  base::DialogTemplate t;
  t.caption = caption;
  t.cx = 150;
  t.cy = 80;
  t.controls = {
      {kShared, kind, "左", 5, 5, 60, 12 * (kind == base::ControlKind::kComboList ? 6 : 1), style},
      {kCombo, base::ControlKind::kEdit, "", 5, 30, 60, 12},
  };
  return t;
}

// Records what the sheet asks of the page: how often OnApply ran and what it read, which combo
// entries were drawn and whether the closed box was drawn. refuse makes OnApply return false.
class TestPage : public PropertyPage {
 public:
  TestPage(const char* caption, base::ControlKind kind, unsigned style = 0)
      : PropertyPage(PageTemplate(caption, kind, style)) {}
  bool refuse = false;
  int applied = 0;
  std::string taken;
  std::vector<int> drawn;  // indexes drawn
  bool drew_box = false;

 protected:
  bool OnInitDialog() override {
    // Only the combo page fills entries; each carries its colour as item data, which OnDrawItem
    // paints.
    if (Template().controls[0].kind == base::ControlKind::kComboList) {
      AddString(kShared, "绿色");
      AddString(kShared, "红色");
      SetItemData(kShared, 0, static_cast<intptr_t>(kSwatch));
      SetItemData(kShared, 1, static_cast<intptr_t>(RGB(255, 0, 0)));
      SetItemHeight(kShared, 18);
      SetCurSel(kShared, 0);
    }
    return true;
  }
  bool OnApply() override {
    ++applied;
    taken = GetItemText(kCombo);
    return !refuse;
  }
  void OnDrawItem(int id, Surface& surface, const DrawItemInfo& item) override {
    // An index below 0 has no entry to draw. Entries of kShared get a swatch in their own colour,
    // 2 pixels in from the top-left.
    if (id != kShared || item.index < 0) return;
    drawn.push_back(item.index);
    drew_box = drew_box || item.in_box;
    surface.FillRect({2, 2, 14, item.rect.bottom - 2}, static_cast<ColorRef>(item.data));
  }
};

class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureApplication(); }
};

TEST_F(PropertySheetTest, PagesKeepTheirOwnIdsAndOkAsksEveryPage) {
  TestPage style("线条风格", base::ControlKind::kCheck);
  TestPage stat("直线状态", base::ControlKind::kCheck);
  PropertySheet sheet("属性");
  sheet.AddPage(style);
  sheet.AddPage(stat);
  bool ran = false;
  Dialog::QueueModalScript([&](Dialog& d) {
    ran = true;
    // The script gets the sheet itself, not a page.
    ASSERT_EQ(&d, &sheet);
    EXPECT_EQ(d.Caption(), "属性");
    EXPECT_TRUE(style.IsOpen() && stat.IsOpen()) << "both pages built when the sheet opens";
    EXPECT_EQ(sheet.ActivePageIndex(), 0);
    // ControlOwner finds an id on the shown page or among the sheet's own buttons; unknown ids
    // give null.
    EXPECT_EQ(sheet.ControlOwner(kShared), &style);
    EXPECT_EQ(sheet.ControlOwner(IDOK), &sheet);
    EXPECT_EQ(sheet.ControlOwner(4242), nullptr);
    // The same id on the other page is another control.
    EXPECT_TRUE(style.PressButton(kShared));
    EXPECT_TRUE(style.IsChecked(kShared));
    EXPECT_FALSE(stat.IsChecked(kShared));
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.ControlOwner(kShared), &stat);
    // Only indexes 0 and 1 exist.
    EXPECT_FALSE(sheet.SetActivePage(2));
    stat.SetItemText(kCombo, "0.5");
    // A page that refuses keeps the sheet open and is shown.
    stat.refuse = true;
    // OK applies every page. The refusing page is brought to the front, so the active index
    // becomes 1 although page 0 was shown.
    sheet.SetActivePage(0);
    EXPECT_TRUE(sheet.PressButton(IDOK));
    EXPECT_TRUE(sheet.IsOpen());
    EXPECT_EQ(sheet.ActivePageIndex(), 1);
    stat.refuse = false;
    EXPECT_TRUE(sheet.PressButton(IDOK));
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(style.IsOpen() || stat.IsOpen()) << "the pages go with the sheet";
  // Both pages were applied on each of the two OKs, the refused one and the accepted one.
  EXPECT_EQ(style.applied, 2);
  EXPECT_EQ(stat.applied, 2);
  EXPECT_EQ(stat.taken, "0.5");
  // Closing removes the pages' controls too.
  EXPECT_FALSE(style.HasControl(kShared));
}

TEST_F(PropertySheetTest, CancelAndEscapeOnAPageChangeNothing) {
  for (const bool escape : {false, true}) {
    TestPage page("线条风格", base::ControlKind::kCheck);
    PropertySheet sheet("属性");
    sheet.AddPage(page);
    Dialog::QueueModalScript([&](Dialog&) {
      if (escape) {
        // Escape with focus in an edit on a page still ends the whole sheet with IDCANCEL and
        // applies nothing.
        page.SetItemFocus(kCombo);
        page.PressKey(VK_ESCAPE);
      } else {
        sheet.PressButton(IDCANCEL);
      }
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL) << escape;
    EXPECT_EQ(page.applied, 0) << escape;
  }
  PropertySheet empty("属性");
  // A sheet with no pages refuses to open and returns -1.
  EXPECT_EQ(empty.DoModal(), -1) << "a sheet without pages does not open";
}

TEST_F(PropertySheetTest, OwnerDrawnComboEntriesAreDrawnByTheDialog) {
  TestPage page("线条风格", base::ControlKind::kComboList, base::CS_OWNERDRAW);
  PropertySheet sheet("属性");
  sheet.AddPage(page);
  Dialog::QueueModalScript([&](Dialog&) {
    EXPECT_EQ(page.GetItemHeight(kShared), 18);
    EXPECT_EQ(page.GetItemText(kShared), "绿色") << "the entries keep their texts";
    // The closed box shows the chosen entry as the dialog draws it.
    const std::string path = ::testing::TempDir() + "owner_draw_sheet.png";
    ASSERT_TRUE(sheet.Grab(path));
    const QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull());
    int swatch = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        if (shot.pixel(x, y) == qRgb(0, 128, 0)) ++swatch;
      }
    }
    EXPECT_GT(swatch, 20) << "the swatch of the chosen colour";
    EXPECT_TRUE(page.drew_box);
    EXPECT_TRUE(page.ChooseItem(kShared, 1));
    EXPECT_EQ(page.GetCurSel(kShared), 1);
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  ASSERT_FALSE(page.drawn.empty());
  // The first entry drawn is the initial selection, index 0.
  EXPECT_EQ(page.drawn.front(), 0);
}

TEST_F(PropertySheetTest, PlainDialogsDrawOwnerDrawnEntriesAsText) {
  base::DialogTemplate t;
  t.caption = "选择";
  t.cx = 100;
  t.cy = 40;
  // An owner-drawn combo in a dialog without an OnDrawItem override; its entry is drawn as text.
  t.controls = {{kCombo, base::ControlKind::kComboList, "", 5, 5, 80, 60, base::CS_OWNERDRAW}};
  Dialog d(t);
  Dialog::QueueModalScript([&](Dialog& open) {
    open.AddString(kCombo, "实线");
    open.SetCurSel(kCombo, 0);
    EXPECT_EQ(open.ControlOwner(kCombo), &open);
    // An unknown id has item height 0.
    EXPECT_EQ(open.GetItemHeight(4242), 0);
    const std::string path = ::testing::TempDir() + "owner_draw_text.png";
    EXPECT_TRUE(open.Grab(path));
    open.EndDialog(IDOK);
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  // Grab fails once the dialog is closed.
  EXPECT_FALSE(d.Grab(::testing::TempDir() + "closed.png")) << "nothing to grab when closed";
}

TEST_F(PropertySheetTest, AComboBoxIsOneEntryHighWhateverItsTemplatesListHeight) {
  base::DialogTemplate t;
  t.caption = "选择";
  t.cx = 100;
  t.cy = 120;
  // As templates give it: the height takes in the drop-down list.
  t.controls = {{kCombo, base::ControlKind::kComboList, "", 5, 5, 80, 100},
                {kShared, base::ControlKind::kEdit, "", 5, 30, 80, 12}};
  Dialog d(t);
  Dialog::QueueModalScript([&](Dialog& open) {
    // Finds the combo in the visible window with this caption. Its height must not exceed its size
    // hint, so the template's height of 100, which includes the list, was not used for the box.
    QComboBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowTitle() == QStringLiteral("选择"))
        box = w->findChild<QComboBox*>();
    }
    ASSERT_NE(box, nullptr);
    EXPECT_LE(box->height(), box->sizeHint().height());
    EXPECT_GT(box->height(), 0);
    open.EndDialog(IDOK);
  });
  EXPECT_EQ(d.DoModal(), IDOK);
}

}  // namespace
}  // namespace yilan::host

// The property sheet "属性" of the line drawings, driven as a person would through the modal
// script: the pages each kind gets, their controls and what they show at opening, the level
// boxes enabling their edits, the typed levels packed on OK, the kind's defaults stored so new
// drawings start with them, and Cancel changing nothing. A double click through the chart opens
// it on the selected drawing.
#include "pages/quotes/line_property_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/settings_store.h"
#include "host/virtual_keys.h"
#include "pages/quotes/line_drawing.h"
#include "resources/line_resource_ids.h"
#include "support/test_application.h"
#include "tools/line_properties.h"

namespace yilan::pages {
namespace {

namespace fs = std::filesystem;
using namespace resources;
using tools::DrawingKind;
using tools::DrawingProperties;

constexpr int kOk = host::IDOK;
constexpr int kCancel = host::IDCANCEL;

class LinePropertySheetTest : public ::testing::Test {
 protected:
  LinePropertySheetTest()
      : path_(fs::temp_directory_path() /
              ("yilan-line-sheet-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini")),
        store_(path_.string()) {
    support::EnsureApplication();
  }
  ~LinePropertySheetTest() override { fs::remove(path_); }

  // Runs the sheet with `act` on it; the sheet's pages are reached through the active modal.
  bool Run(DrawingKind kind, DrawingProperties& p, std::function<void(host::PropertySheet&)> act) {
    bool ran = false;
    host::Dialog::QueueModalScript([&](host::Dialog& d) {
      ran = true;
      auto* sheet = dynamic_cast<host::PropertySheet*>(&d);
      ASSERT_NE(sheet, nullptr);
      act(*sheet);
    });
    const bool ok = EditLineProperties(kind, p, store_);
    EXPECT_TRUE(ran);
    return ok;
  }

  fs::path path_;
  base::SettingsStore store_;
};

TEST_F(LinePropertySheetTest, EachKindGetsItsPagesAndTheStylePageShowsThePen) {
  struct Case {
    DrawingKind kind;
    int pages;
    bool extend;  // the group "延伸" with "左" and "右"
  };
  for (const Case& c :
       {Case{DrawingKind::kTrendLine, 1, true}, Case{DrawingKind::kGoldenLines, 2, false},
        Case{DrawingKind::kGannLines, 2, false}, Case{DrawingKind::kParallelLines, 2, false},
        Case{DrawingKind::kRect, 1, false}}) {
    DrawingProperties p = tools::DefaultProperties(c.kind);
    p.pen_width = 3;
    p.pen_style = 1;                       // dash: the third entry
    p.pen_color = host::RGB(0, 128, 128);  // 深青色
    p.right_open = true;
    Run(c.kind, p, [&](host::PropertySheet& sheet) {
      EXPECT_EQ(sheet.Caption(), "属性");
      ASSERT_EQ(sheet.PageCount(), c.pages);
      host::PropertyPage& style = sheet.Page(0);
      EXPECT_EQ(style.Template().caption, "线条风格");
      if (c.pages == 2) {
        EXPECT_EQ(sheet.Page(1).Template().caption, "直线状态");
      }
      EXPECT_EQ(style.GetCount(IDC_LINE_WIDTH), 7);
      EXPECT_EQ(style.GetString(IDC_LINE_WIDTH, 6), "7");
      EXPECT_EQ(style.GetCount(IDC_LINE_COLOR), 16);
      EXPECT_EQ(style.GetString(IDC_LINE_COLOR, 2), "藏青色");
      EXPECT_EQ(style.GetCount(IDC_LINE_STYLE), 5);
      EXPECT_EQ(style.GetItemData(IDC_LINE_STYLE, 1), 2) << "dot second";
      EXPECT_EQ(style.GetCurSel(IDC_LINE_WIDTH), 2);
      EXPECT_EQ(style.GetItemText(IDC_LINE_COLOR), "深青色");
      EXPECT_EQ(style.GetCurSel(IDC_LINE_STYLE), 2);
      EXPECT_GT(style.GetItemHeight(IDC_LINE_COLOR), 0) << "owner-drawn";
      for (int id : {IDC_LINE_EXTEND, IDC_LINE_LEFT_OPEN, IDC_LINE_RIGHT_OPEN})
        EXPECT_EQ(style.IsItemVisible(id), c.extend) << static_cast<int>(c.kind) << " " << id;
      EXPECT_TRUE(style.IsChecked(IDC_LINE_RIGHT_OPEN)) << "the drawing's open end";
      sheet.PressButton(kCancel);
    });
  }
}

TEST_F(LinePropertySheetTest, OkTakesThePenAndOpenEndsAndStoresTheKindsDefaults) {
  DrawingProperties p = tools::DefaultProperties(DrawingKind::kTrendLine);
  const bool ok = Run(DrawingKind::kTrendLine, p, [](host::PropertySheet& sheet) {
    host::Dialog& page = *sheet.ControlOwner(IDC_LINE_WIDTH);
    EXPECT_TRUE(page.ChooseItem(IDC_LINE_WIDTH, 3));
    EXPECT_TRUE(page.ChooseItem(IDC_LINE_STYLE, 4));
    EXPECT_TRUE(page.ChooseItem(IDC_LINE_COLOR, 1));
    EXPECT_TRUE(page.PressButton(IDC_LINE_RIGHT_OPEN));
    sheet.PressButton(kOk);
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(p.pen_width, 4);
  EXPECT_EQ(p.pen_style, 4);
  EXPECT_EQ(p.pen_color, host::RGB(0, 0, 255));
  EXPECT_FALSE(p.left_open);
  EXPECT_TRUE(p.right_open);
  EXPECT_EQ(tools::ReadStoredProperties(store_, DrawingKind::kTrendLine), p);
  EXPECT_EQ(store_.ReadText("trendline", "RightOpen"), "1");

  // Cancel: neither the drawing's properties nor the store change.
  DrawingProperties before = p;
  const bool cancelled = Run(DrawingKind::kTrendLine, p, [](host::PropertySheet& sheet) {
    sheet.ControlOwner(IDC_LINE_WIDTH)->ChooseItem(IDC_LINE_WIDTH, 0);
    sheet.PressButton(kCancel);
  });
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(p, before);
  EXPECT_EQ(tools::ReadStoredProperties(store_, DrawingKind::kTrendLine), before);
}

TEST_F(LinePropertySheetTest, LevelBoxesEnableTheirEditsAndOkPacksTheTypedLevels) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> typed;  // box (0-based) checked with this text
    std::vector<double> levels;                      // after OK, packed
  };
  const std::vector<Case> cases = {
      {"0.25, an empty box and 0.75 keep two levels",
       {{0, "0.25"}, {1, ""}, {2, "0.75"}},
       {0.25, 0.75}},
      {"a negative entry counts as 0", {{0, "-0.5"}, {3, "1.5"}}, {1.5}},
      {"text, infinity and NaN count as 0", {{0, "abc"}, {1, "1e999"}, {2, "nan"}, {4, "2"}}, {2}},
      {"the last box alone comes to the front", {{11, "0.618"}}, {0.618}},
      {"every box",
       {{0, "1"},
        {1, "2"},
        {2, "3"},
        {3, "4"},
        {4, "5"},
        {5, "6"},
        {6, "7"},
        {7, "8"},
        {8, "9"},
        {9, "10"},
        {10, "11"},
        {11, "12"}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    DrawingProperties p = tools::DefaultProperties(DrawingKind::kGoldenLines);
    const bool ok = Run(DrawingKind::kGoldenLines, p, [&](host::PropertySheet& sheet) {
      ASSERT_TRUE(sheet.SetActivePage(1));
      host::Dialog& page = *sheet.ControlOwner(IDC_LEVEL_CHECK_FIRST);
      // At opening the default levels 0.25, 0.5 and 0.75 are checked and shown, the rest
      // disabled.
      for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(page.IsChecked(IDC_LEVEL_CHECK_FIRST + i), i < 3) << i;
        EXPECT_EQ(page.IsItemEnabled(IDC_LEVEL_EDIT_FIRST + i), i < 3) << i;
      }
      EXPECT_EQ(page.GetItemText(IDC_LEVEL_EDIT_FIRST + 1), "0.500000");
      // Clear every box: the edits empty and go disabled.
      for (int i = 0; i < 3; ++i) page.PressButton(IDC_LEVEL_CHECK_FIRST + i);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page.GetItemText(IDC_LEVEL_EDIT_FIRST + i), "") << i;
        EXPECT_FALSE(page.IsItemEnabled(IDC_LEVEL_EDIT_FIRST + i)) << i;
      }
      for (const auto& [box, text] : c.typed) {
        ASSERT_TRUE(page.PressButton(IDC_LEVEL_CHECK_FIRST + box));
        EXPECT_TRUE(page.IsItemEnabled(IDC_LEVEL_EDIT_FIRST + box));
        EXPECT_EQ(page.FocusedItem(), IDC_LEVEL_EDIT_FIRST + box) << "the edit takes the focus";
        page.SetItemText(IDC_LEVEL_EDIT_FIRST + box, text);
      }
      sheet.PressButton(kOk);
    });
    ASSERT_TRUE(ok) << c.name;
    std::array<double, tools::kDrawingLevels> expected{};
    std::copy(c.levels.begin(), c.levels.end(), expected.begin());
    EXPECT_EQ(p.levels, expected) << c.name;
    // Golden-section and Gann lines share their stored defaults.
    EXPECT_EQ(tools::ReadStoredProperties(store_, DrawingKind::kGannLines).levels, expected)
        << c.name;
  }
}

TEST_F(LinePropertySheetTest, ADoubleClickOnTheSelectedDrawingOpensTheSheetAndNewDrawingsFollow) {
  CDrawCurve chart{host::Rect{0, 0, 201, 101}, host::Rect{}};
  ASSERT_TRUE(chart.SetPointCount(101));
  chart.set_scale(0, 1000);
  chart.set_drawing_factory(LineDrawingFactory(&store_));
  EXPECT_FALSE(chart.DoubleClickSelected(nullptr)) << "nothing selected";
  NewCurveDrawing made = LineDrawingFactory(&store_)(1, chart, {40, 80});
  auto* line = static_cast<CDrawLineShape*>(made.drawing.get());
  chart.AddDrawing(std::move(made.drawing));
  line->Drag(chart, 2, {160, 20});
  ASSERT_EQ(chart.PressAt({100, 50}, nullptr), 1);
  host::Dialog::QueueModalScript([&chart](host::Dialog& d) {
    // Keys that reach the chart while the sheet is open leave the drawing alone.
    EXPECT_EQ(chart.OnKey(host::VK_DELETE, 1, 0, nullptr), 0);
    EXPECT_EQ(chart.drawings().size(), 1u);
    host::Dialog& page = *d.ControlOwner(IDC_LINE_WIDTH);
    page.ChooseItem(IDC_LINE_WIDTH, 2);
    page.ChooseItem(IDC_LINE_STYLE, 1);
    page.PressButton(IDC_LINE_LEFT_OPEN);
    d.PressButton(kOk);
  });
  EXPECT_TRUE(chart.DoubleClickSelected(nullptr));
  EXPECT_EQ(line->properties().pen_width, 3);
  EXPECT_EQ(line->properties().pen_style, 2);
  EXPECT_TRUE(line->properties().left_open);
  // The figure now runs from the plot's edge through P1.
  EXPECT_NEAR(line->Shape(chart).p1.x, 40, 1);
  const tools::Segment s = tools::SegmentOf(
      line->Shape(chart), 1,
      {chart.plot().left, chart.plot().top, chart.plot().right, chart.plot().bottom});
  EXPECT_LT(std::min(s.a.x, s.b.x), 35);
  // A new trend line starts with them.
  NewCurveDrawing next = LineDrawingFactory(&store_)(1, chart, {10, 10});
  EXPECT_EQ(static_cast<CDrawLineShape*>(next.drawing.get())->properties(), line->properties());
}

}  // namespace
}  // namespace yilan::pages

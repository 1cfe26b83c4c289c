/*
 * Tests the list control that lays out text items in a grid of cells. It checks how filling
 * derives the column and row counts and cell sizes, where items land, how cursor keys wrap and
 * page, and how multi-selection, pointer hits and the JSON description behave. A fixture builds an
 * 800 by 600 active page on a fake frame. Each list is added to that page and filled before the
 * test reads it.
 */
#include "pages/framework/draw_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_page_frame.h"
#include "host/virtual_keys.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"

namespace yilan::pages {
namespace {

using host::Rect;

// Items are named item0, item1 and so on, so with 11 items item10 is the widest text, which the
// fit-width case measures.
std::vector<std::string> Items(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("item" + std::to_string(i));
  return v;
}

class DrawListTest : public ::testing::Test {
 protected:
  // The page is created and made active before lists are added; the cursor test relies on its 800
  // by 600 client area to turn away cells beyond it.
  void SetUp() override {
    page = doc.AddView(std::make_unique<CBasePageView>());
    ASSERT_TRUE(page->Create(nullptr, {0, 0, 800, 600}, host::WindowKind::kTopLevel));
    page->SetActive(true);
  }
  // Hands the new list to the page as a unique_ptr, so the page owns it and the returned pointer
  // is only a view; the list uses font 18, yellow, and n generated items.
  CDrawList* List(int columns, int rows, uint16_t flags, int items, Rect r = {0, 0, 600, 400}) {
    auto* l = page->Add(std::make_unique<CDrawList>(r, columns, rows, flags, frame.GetFont(18),
                                                    host::RGB(255, 255, 0)));
    l->Fill(Items(items), page);
    return l;
  }
  testing::FakePageFrame frame;
  CPageDoc doc{&frame};
  CBasePageView* page = nullptr;
};

TEST_F(DrawListTest, FillingDerivesTheGridAndCells) {
  const host::Font font = frame.GetFont(18);
  const int widest = font.TextExtent("item10").cx;
  const int line = font.Metrics().height + 2;
  struct Case {
    int columns, rows;
    uint16_t flags;
    int items;
    int want_columns, want_rows, cell_w, cell_h;
  };
  // With the default 600 by 400 rect, 3 columns and 11 items give 4 rows, with cells 600 / 3 = 200
  // wide and 400 / 4 = 100 high; 5 rows give 3 columns and 80-pixel rows; with neither given, 4
  // items become one column of 4; fit-width and tall use the widest text and the line height plus
  // 4; zero items still keep one row of 400.
  const Case cases[] = {
      {3, 0, 0, 11, 3, 4, 200, 100}, {0, 5, 0, 11, 3, 5, 200, 80},
      {0, 0, 0, 4, 1, 4, 600, 100},  {3, 0, kListFitWidth | kListTall, 11, 3, 4, widest, line + 4},
      {2, 0, 0, 0, 2, 1, 300, 400},
  };
  for (const Case& c : cases) {
    CDrawList* l = List(c.columns, c.rows, c.flags, c.items);
    EXPECT_EQ(l->columns(), c.want_columns) << c.columns << "," << c.rows;
    EXPECT_EQ(l->rows(), c.want_rows) << c.columns << "," << c.rows;
    EXPECT_EQ(l->cell_width(), c.cell_w) << c.columns << "," << c.rows;
    EXPECT_EQ(l->cell_height(), c.cell_h) << c.columns << "," << c.rows;
    // The list's own width ends up exactly columns times cell width.
    EXPECT_EQ(l->position().Width(), c.want_columns * c.cell_w);
  }
  // Row-major and column-major placement, with the 10-pixel top margin.
  CDrawList* rows = List(3, 0, 0, 11);
  // Row-major: item 4 with 3 columns is column 4 % 3 = 1, row 4 / 3 = 1, so its rect runs x
  // 200..400 and y 10 + 100 = 110..210.
  EXPECT_EQ(rows->CellOf(4), (host::Point{1, 1}));
  EXPECT_EQ(rows->CellRect(4), (Rect{200, 110, 400, 210}));
  CDrawList* cols = List(3, 0, kListColumnMajor, 11);
  // Column-major with 4 rows: item 4 is column 4 / 4 = 1, row 4 % 4 = 0.
  EXPECT_EQ(cols->CellOf(4), (host::Point{1, 0}));
  // Centred text: the offsets centre the widest text in its cell.
  CDrawList* centred = List(3, 0, kListCenterH | kListCenterV, 11);
  const Rect text = centred->TextRect(0);
  EXPECT_EQ(text.left, (200 - widest) / 2);
  // Vertical centring adds the top margin of 10 to half of what the line leaves spare in the
  // 100-pixel cell.
  EXPECT_EQ(text.top, 10 + (100 - line) / 2);
}

TEST_F(DrawListTest, CursorKeysWrapAroundTheItems) {
  // 3 columns, 11 items: the last row holds items 9 and 10 (columns 0 and 1).
  struct Case {
    int column, row;
    unsigned key;
    int to_column, to_row;
  };
  // Right from column 1 and Left from column 0 on the short last row wrap within its two items. Up
  // from row 0 lands on the last row that holds an item in that column, which is row 2 for column
  // 2. Down from there wraps back to row 0.
  const Case cases[] = {
      {1, 1, host::VK_RIGHT, 2, 1}, {2, 1, host::VK_RIGHT, 0, 1}, {1, 3, host::VK_RIGHT, 0, 3},
      {0, 1, host::VK_LEFT, 2, 1},  {0, 3, host::VK_LEFT, 1, 3},  {2, 0, host::VK_UP, 2, 2},
      {0, 0, host::VK_UP, 0, 3},    {0, 3, host::VK_DOWN, 0, 0},  {2, 2, host::VK_DOWN, 2, 0},
  };
  for (const Case& c : cases) {
    CDrawList* l = List(3, 0, 0, 11, {0, 0, 300, 200});
    l->SetCursorCell(c.column, c.row);
    // Every cursor key here is handled and returns 1.
    EXPECT_EQ(l->OnKey(c.key, 1, 0, page), 1);
    EXPECT_EQ(l->cursor_column(), c.to_column) << c.column << "," << c.row << " " << c.key;
    EXPECT_EQ(l->cursor_row(), c.to_row) << c.column << "," << c.row << " " << c.key;
  }
  CDrawList* l = List(3, 0, 0, 11, {0, 0, 300, 200});
  l->SetCursorCell(1, 2);
  // Cell (1, 2) in row-major order is item 2 * 3 + 1 = 7; Return and F1 are not handled by a list
  // without multi-select, so both return 0.
  EXPECT_EQ(l->CurrentItem(), 7);
  EXPECT_EQ(l->OnKey(host::VK_RETURN, 1, 0, page), 0);
  EXPECT_EQ(l->OnKey(host::VK_F1, 1, 0, page), 0);
  // A cell outside the page's client area does not take the cursor.
  CDrawList* tall = List(1, 0, 0, 40, {0, 0, 300, 4000});
  tall->SetCursorCell(0, 5);
  // Each row of this list is 100 high below the 10-pixel margin, so row 6 starts at 610, past the
  // 600-pixel client area; the key is still taken (1) but the cursor stays on row 5.
  EXPECT_EQ(tall->OnKey(host::VK_DOWN, 1, 0, page), 1);
  EXPECT_EQ(tall->cursor_row(), 5);
}

TEST_F(DrawListTest, PagingNeedsMoreThan120ItemsBeyondTheOffset) {
  for (int count : {120, 121}) {
    // With 8 columns, Next scrolls only when more than 120 items lie past the offset. With 121
    // items the offset jumps by 120 and the cursor row by 120 / 8 = 15, to 17; Prior undoes both.
    // With 120 items neither changes, though the key is still handled.
    CDrawList* l = List(8, 0, 0, count, {0, 0, 800, 300});
    l->SetCursorCell(0, 2);
    EXPECT_EQ(l->OnKey(host::VK_NEXT, 1, 0, page), 1);
    EXPECT_EQ(l->scroll_offset(), count == 121 ? 120 : 0) << count;
    EXPECT_EQ(l->cursor_row(), count == 121 ? 17 : 2) << count;
    EXPECT_EQ(l->OnKey(host::VK_PRIOR, 1, 0, page), 1);
    EXPECT_EQ(l->scroll_offset(), 0);
    EXPECT_EQ(l->cursor_row(), 2);
  }
}

TEST_F(DrawListTest, MultiSelectPointerAndDescribe) {
  // Tagged items split into text and tag, so item1 reads as item with tag '1'; this multi-select
  // list reports -1 as its current item before any cursor move.
  CDrawList* l = List(2, 0, kListMulti | kListTagged, 4, {0, 0, 400, 200});
  EXPECT_EQ(l->CurrentItem(), -1);
  uint8_t tag = 0;
  EXPECT_EQ(l->ItemText(1, &tag), "item");
  EXPECT_EQ(tag, '1');
  l->SetCursorCell(1, 0);
  // In a multi-select list Return toggles the cursor's item into the selection.
  EXPECT_EQ(l->OnKey(host::VK_RETURN, 1, 0, page), 1);
  EXPECT_EQ(l->selected(), (std::vector<int>{1}));
  // A press on an item moves the cursor and toggles it; a plain move only follows.
  const Rect third = l->TextRect(2);
  // A press on item 2's text returns its index plus one (3) and adds it to the selection. The same
  // point without a press returns 3 again, leaving the selection as it is. Either way the cursor
  // moves to item 2's cell, column 0 and row 1 with 2 columns.
  EXPECT_EQ(l->HitHandle(third.left + 1, third.top + 1, page, true), 3);
  EXPECT_EQ(l->selected(), (std::vector<int>{1, 2}));
  EXPECT_EQ(l->HitHandle(third.left + 1, third.top + 1, page, false), 3);
  EXPECT_EQ(l->selected(), (std::vector<int>{1, 2}));
  EXPECT_EQ((host::Point{l->cursor_column(), l->cursor_row()}), (host::Point{0, 1}));
  // The bottom-right corner misses every item's text, so the hit returns 0.
  EXPECT_EQ(l->HitHandle(399, 199, page, true), 0);
  JsonWriter w;
  l->Describe(w);
  EXPECT_NE(w.str().find(R"("items":["item","item","item","item"],"selected":[1,2])"),
            std::string::npos)
      << w.str();
  // Alt+C empties the selection; without Alt it is not the list's key.
  EXPECT_EQ(l->OnKey('C', 1, 0, page), 0);
  EXPECT_EQ(l->OnKey('c', 1, host::KF_ALTDOWN, page), 1);
  EXPECT_TRUE(l->selected().empty());
}

}  // namespace
}  // namespace yilan::pages

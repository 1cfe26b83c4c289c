#include "pages/framework/draw_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_page_frame.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/format_quote_number.h"
#include "pages/framework/json_writer.h"
#include "pages/framework/page_doc.h"

namespace yilan::pages {
namespace {

using host::Rect;

// The quote report table: 11 columns, a header, a cursor, 20 rows sharing the height.
std::vector<TableSpec> ReportColumns(const testing::FakePageFrame& frame) {
  const host::ColorRef caption = frame.GetColor(56);
  auto spec = [&](const char* gbk, uint16_t flags, uint16_t format, int color) {
    TableSpec s;
    s.flags = flags;
    s.caption = gbk;
    s.caption_color = caption;
    s.color_id = color;
    s.format = format;
    return s;
  };
  return {spec("\xC3\xFB\xB3\xC6", 0x8300, 1, 9),  spec("\xBF\xAA\xC5\xCC", 0x4609, 2, -1),
          spec("\xB3\xC9\xBD\xBB", 0x4609, 2, -1), spec("\xD5\xC7\xB5\xF8", 0x6609, 2, -1),
          spec("\xD7\xDC\xCA\xD6", 0x0609, 2, 1),  spec("\xCF\xD6\xCA\xD6", 0x0609, 2, 2),
          spec("\xD7\xEE\xB8\xDF", 0x4609, 2, -1), spec("\xD7\xEE\xB5\xCD", 0x4609, 2, -1),
          spec("\xC2\xF2\xC8\xEB", 0x4609, 2, -1), spec("\xC2\xF4\xB3\xF6", 0x4609, 2, -1),
          spec("\xD5\xC7\xB7\xF9", 0x8609, 2, -1)};
}

class DrawTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = doc.AddView(std::make_unique<CBasePageView>());
    ASSERT_TRUE(page->Create(nullptr, {0, 0, 800, 600}, host::WindowKind::kTopLevel));
    page->SetActive(true);
  }
  CDrawTable* Report() {
    auto* t = page->Add(std::make_unique<CDrawTable>(Rect{0, 0, 800, 600}));
    TableSpec row;
    row.flags = 0x400;
    row.format = 2;
    const auto cols = ReportColumns(frame);
    EXPECT_TRUE(t->Setup(0x4000 | 0x2000 | 0x1000 | 0x20 | 0x10, 11, 20, 1, frame.GetFont(18),
                         TablePen{kPenInsideFrame, 1, 1, frame.GetColor(21)}, cols,
                         std::span(&row, 1), page));
    return t;
  }
  // A two-group table of 10 rows each with a cursor.
  CDrawTable* TwoGroups(int filled) {
    auto* t = page->Add(std::make_unique<CDrawTable>(Rect{0, 0, 600, 300}));
    TableSpec col;
    col.flags = kSpecDrawn | kSpecEven;
    std::vector<TableSpec> rows(20);
    for (auto& r : rows) r.flags = kSpecEven;
    EXPECT_TRUE(t->Setup(kTableCursor, 2, 0, 2, frame.GetFont(18), TablePen{},
                         std::vector{col, col}, rows, page));
    t->set_filled_rows(filled);
    t->SetCursor(0, 0, page);
    return t;
  }
  static std::string Dump(const CDrawObj& obj) {
    JsonWriter w;
    obj.Describe(w);
    return w.Take();
  }

  testing::FakePageFrame frame;
  CPageDoc doc{&frame};
  CBasePageView* page = nullptr;
};

TEST_F(DrawTableTest, ReportTableFitsTheClientArea) {
  CDrawTable* t = Report();
  EXPECT_EQ(t->rows_per_group(), 20);
  EXPECT_TRUE(t->flags() & kTableRowSpecs);
  EXPECT_EQ(t->cell_count(), 20 * 11);
  // The inner width 800 - 1 (the group band) is shared: ten columns of 9 %, the name stretches.
  const int w = 799;
  int sum = 0;
  for (int c = 1; c < 11; ++c) {
    EXPECT_EQ(t->column_specs()[c].size, w * 9 / 100) << c;
    sum += t->column_specs()[c].size;
  }
  EXPECT_EQ(t->column_specs()[0].size, w - sum);
  const int header = t->header_height();
  EXPECT_EQ(header, frame.GetFont(18).Metrics().height);
  const int row = (600 - header - 1) / 20;
  EXPECT_EQ(t->row_specs()[0].size, row);
  // Cells start under the header and its band.
  EXPECT_EQ(t->GetCellRect(0, 0), (Rect{0, header + 1, w - sum, header + 1 + row}));
  EXPECT_EQ(t->GetCellRect(1, 19).bottom, header + 1 + 20 * row);
  EXPECT_EQ(t->GetCellRect(1, 20), Rect{});
  EXPECT_EQ(t->GetCellRect(11, 0), Rect{});
  // The height the rows leave over stays part of the table.
  EXPECT_EQ(t->position(), (Rect{0, 0, 800, 600}));
}

TEST_F(DrawTableTest, CellsShowTheirMarkerColoursAndEmptyFields) {
  CDrawTable* t = Report();
  std::vector<protocol::CodeRecord> entries(2);
  std::memcpy(entries[0].name.data(), "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", 8);  // 浦发银行
  std::memcpy(entries[1].name.data(), "AB\0\0\0\0\0\0", 8);
  t->SetEntries(entries, page);
  EXPECT_EQ(t->filled_rows(), 2);
  t->SetCellText(2, 0, FormatQuoteNumber(1234, 1200, 100, 2), page);
  t->SetCellText(3, 0, FormatQuoteNumber(-34, 0, 100, 2), page);
  t->SetCellText(4, 0, FormatQuoteNumber(5000, 0, 100, 0), page);
  t->SetCellText(10, 0, FormatQuoteNumber(150, 0, 100, 2), page);
  t->SetCursor(0, 1, page);
  const std::string dump = Dump(*t);
  // Row 0: the name keeps its text, 成交 loses its marker and is red (3), 涨跌 green (5), 总手
  // in its own colour 1, 涨幅 keeps the plus sign, untouched cells show the dash in white (4).
  EXPECT_NE(dump.find(R"([{"text":"浦发银行","color":9},{"text":"－","color":4},)"
                      R"({"text":"12.34","color":3},{"text":"0.34","color":5},)"
                      R"({"text":"50","color":1},)"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find(R"({"text":"+1.50","color":3}])"), std::string::npos) << dump;
  EXPECT_NE(dump.find(R"([{"text":"AB","color":9},{"text":"－","color":4})"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find(R"("cursor":[0,1])"), std::string::npos) << dump;
  EXPECT_NE(dump.find(R"("captions":["名称","开盘","成交","涨跌")"), std::string::npos) << dump;
  // A wider text raises the column's minimum to fit it.
  const int before = t->column_specs()[2].minimum;
  t->SetCellText(2, 1, "+123456789.12", page);
  EXPECT_GT(t->column_specs()[2].minimum, before);
  // Invalid cells are ignored.
  t->SetCellText(11, 0, "+1", page);
  t->SetCellText(0, 500, "+1", page);
  EXPECT_EQ(t->GetCellText(0, 500), "");
}

TEST_F(DrawTableTest, DrawingPutsTextColoursCursorAndBandsOnThePixels) {
  CDrawTable* t = Report();
  t->set_filled_rows(2);
  t->SetCellText(2, 0, "+12.34", page);
  t->SetCellText(2, 1, "-12.34", page);
  t->SetCursor(0, 1, page);
  host::Surface s(800, 600);
  page->PaintPage(s, {0, 0, 800, 600});
  auto count = [&](const Rect& r, host::ColorRef c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += s.GetPixel(x, y) == c;
    }
    return n;
  };
  const host::ColorRef red = host::RGB(255, 0, 0), green = host::RGB(0, 255, 0);
  const Rect up = t->GetCellRect(2, 0), down = t->GetCellRect(2, 1);
  EXPECT_GT(count(up, red), 10);
  EXPECT_EQ(count(up, green), 0);
  EXPECT_GT(count(down, green), 10);
  // Decimal mode: the fraction is drawn right after the integer part, underlined, with no point;
  // the text ends at the cell's right edge.
  const Rect text = t->TextRect(t->CellIndex(2, 0));
  EXPECT_LE(text.right, up.right);
  EXPECT_GT(count({text.right - 8, text.top, up.right, text.bottom}, red), 0);
  // The cursor frame surrounds the cursor cell, one pixel outside it.
  const Rect cur = t->GetCellRect(0, 1);
  EXPECT_EQ(s.GetPixel(cur.left + 5, cur.top - 1), red);
  EXPECT_EQ(s.GetPixel(cur.right, cur.top + 3), red);
  // The band under the header in the border colour (display colour 21, white).
  EXPECT_EQ(s.GetPixel(400, t->header_height()), host::RGB(255, 255, 255));
  // Rows past the filled ones stay black.
  const Rect empty = t->GetCellRect(2, 5);
  EXPECT_EQ(count(empty, host::RGB(0, 0, 0)), empty.Width() * empty.Height());
}

TEST_F(DrawTableTest, CursorKeysWithGroups) {
  struct Case {
    int filled, from;
    unsigned key;
    int handled, to;
  };
  const Case cases[] = {
      {15, 3, host::VK_RIGHT, 1, 13}, {15, 7, host::VK_RIGHT, 1, 7}, {20, 9, host::VK_RIGHT, 1, 19},
      {20, 10, host::VK_RIGHT, 1, 0}, {20, 13, host::VK_LEFT, 1, 3}, {20, 3, host::VK_LEFT, 1, 3},
      {15, 0, host::VK_UP, 1, 14},    {15, 14, host::VK_DOWN, 1, 0}, {15, 4, host::VK_DOWN, 1, 5},
      {15, 4, host::VK_RETURN, 0, 4},
  };
  for (const Case& c : cases) {
    CDrawTable* t = TwoGroups(c.filled);
    EXPECT_EQ(t->rows_per_group(), 10);
    t->SetCursor(0, c.from, page);
    EXPECT_EQ(t->OnKey(c.key, 1, 0, page), c.handled) << c.filled << " " << c.from;
    EXPECT_EQ(t->cursor_row(), c.to) << c.filled << " " << c.from << " " << c.key;
  }
  // One group: Left and Right are not the table's; no cursor: no key is.
  CDrawTable* one = Report();
  one->set_filled_rows(5);
  EXPECT_EQ(one->OnKey(host::VK_DOWN, 1, 0, page), 0);
  one->SetCursor(0, 0, page);
  EXPECT_EQ(one->OnKey(host::VK_RIGHT, 1, 0, page), 0);
  EXPECT_EQ(one->OnKey(host::VK_DOWN, 1, 0, page), 1);
  EXPECT_EQ(one->cursor_row(), 1);
  // The second group's cells sit right of the first.
  CDrawTable* t = TwoGroups(20);
  // Each group is its two cells of 149 plus the one-pixel band between groups.
  EXPECT_EQ(t->GetCellRect(1, 0).right, 298);
  EXPECT_EQ(t->GetCellRect(0, 10).left, 299);
  EXPECT_EQ(t->GetCellRect(0, 10).top, t->GetCellRect(0, 0).top);
}

TEST_F(DrawTableTest, ScrollingAndPointer) {
  CDrawTable* t = Report();
  t->set_filled_rows(3);
  t->ScrollTo(page, 0, 99);
  EXPECT_EQ(t->first_row(), 3);
  t->ScrollTo(page, 0, -4);
  EXPECT_EQ(t->first_row(), 0);
  t->ScrollTo(page, 0, 1);
  EXPECT_EQ(t->GetCellRect(0, 0), Rect{});
  EXPECT_EQ(t->GetCellRect(0, 1).top, t->header_height() + 1);
  t->ScrollTo(page, 0, 0);
  // Pointing at a name (column 0) moves the cursor; other columns are not hits.
  t->SetCellText(0, 2, "\xC6\xD6\xB7\xA2", page);
  t->SetCellText(2, 2, "+1.00", page);
  const Rect name = t->TextRect(t->CellIndex(0, 2));
  EXPECT_EQ(t->HitHandle(name.left + 2, name.top + 2, page, true), 1 + t->CellIndex(0, 2));
  EXPECT_EQ(t->cursor_row(), 2);
  const Rect price = t->TextRect(t->CellIndex(2, 2));
  EXPECT_EQ(t->HitHandle(price.left + 1, price.top + 2, page, true), 0);
  EXPECT_EQ(t->cursor_row(), 2);
}

TEST(CompanionFontTest, TwoUnitsSmallerAndUnderlined) {
  struct Case {
    host::FontDesc in;
    host::FontDesc out;
  };
  const Case cases[] = {
      {{"宋体", -16, 400, false, false}, {"宋体", -14, 400, false, true}},
      {{"楷体_GB2312", 22, 700, false, false}, {"楷体_GB2312", 20, 700, false, true}},
      {{"System", 16, 400, false, false}, {"宋体", -14, 400, false, true}},
      {{"", -12, 400, false, false}, {"宋体", 10, 400, false, true}},
      {{"宋体", 0, 400, false, false}, {"宋体", 0, 400, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(CDrawTable::CompanionFontDesc(c.in), c.out) << c.in.face;
}

}  // namespace
}  // namespace yilan::pages

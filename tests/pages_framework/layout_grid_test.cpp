/*
 * Tests LayoutGrid, which places cells over columns and rows described by size specs. Define
 * checks the specs and cell list and keeps the previous grid when it refuses. Recalculate resolves
 * percent and stretch sizes for an area and returns what Restore needs to undo it. Dividers after
 * draggable columns or rows can be located and hit-tested, then dragged through PlanDrag and
 * Apply, clamped by the minimum on each side.
 */
#include "pages/framework/layout_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace yilan::pages {
namespace {

using host::Rect;

// A cell at column c and row r spanning cs columns and rs rows; the first two fields are fixed at
// 0 and 1 for every test cell.
GridCell Cell(int c, int r, int cs = 1, int rs = 1) {
  return GridCell{0, 1, c, r, cs, rs};
}

struct DefineCase {
  const char* name;
  int columns, rows;
  std::vector<GridSpec> column_specs, row_specs;
  std::vector<GridCell> cells;
  bool ok;
  size_t cell_count;
};

class GridDefineTest : public ::testing::TestWithParam<DefineCase> {};

// Each case starts from a valid one-by-one grid, so a refused definition can be seen to leave it
// in place.
TEST_P(GridDefineTest, ChecksSpecsAndCells) {
  const DefineCase& c = GetParam();
  LayoutGrid g;
  // A previous grid stays when the new one is refused.
  const std::vector<GridSpec> one{{0, 50, 0}};
  const std::vector<GridCell> whole{Cell(0, 0)};
  ASSERT_TRUE(g.Define(1, 1, one, one, whole));
  EXPECT_EQ(g.Define(c.columns, c.rows, c.column_specs, c.row_specs, c.cells), c.ok) << c.name;
  if (c.ok) {
    EXPECT_EQ(g.columns(), c.columns);
    EXPECT_EQ(g.cells().size(), c.cell_count);
  } else {
    EXPECT_EQ(g.columns(), 1);
    EXPECT_EQ(g.cells().size(), 1u);
  }
}

// Fields are flags, size and minimum: a fixed 100 with minimum 10, and a stretch spec that takes
// the leftover space with minimum 10.
const GridSpec kPlain{0, 100, 10};
const GridSpec kStretch{kGridStretch, 0, 10};

// The cases accept a stretch spec as the last column or the first of two rows, and refuse one in
// the middle or at both ends. Cells must lie inside the grid, span at least 1, and cover every
// slot exactly once. A negative count is refused, while zero columns gives an empty grid.
INSTANTIATE_TEST_SUITE_P(
    Table, GridDefineTest,
    ::testing::Values(
        DefineCase{"negative", -1, 1, {}, {kPlain}, {}, false, 0},
        DefineCase{"zero clears", 0, 3, {}, {}, {}, true, 0},
        DefineCase{"one per slot",
                   2,
                   2,
                   {kPlain, kPlain},
                   {kPlain, kPlain},
                   {Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1)},
                   true,
                   4},
        // Fewer cells than columns x rows that still cover the area; extra cells are not read.
        DefineCase{"spans",
                   3,
                   2,
                   {kPlain, kPlain, kPlain},
                   {kPlain, kPlain},
                   {Cell(0, 0, 1, 2), Cell(1, 0, 2, 1), Cell(1, 1, 2, 1), Cell(9, 9)},
                   true,
                   3},
        DefineCase{"middle stretch",
                   3,
                   1,
                   {kPlain, kStretch, kPlain},
                   {kPlain},
                   {Cell(0, 0, 3)},
                   false,
                   0},
        DefineCase{
            "both ends stretch", 2, 1, {kStretch, kStretch}, {kPlain}, {Cell(0, 0, 2)}, false, 0},
        DefineCase{
            "last stretch", 3, 1, {kPlain, kPlain, kStretch}, {kStretch}, {Cell(0, 0, 3)}, true, 1},
        DefineCase{"single stretch column",
                   1,
                   2,
                   {kStretch},
                   {kStretch, kPlain},
                   {Cell(0, 0), Cell(0, 1)},
                   true,
                   2},
        DefineCase{"column out of range",
                   2,
                   1,
                   {kPlain, kPlain},
                   {kPlain},
                   {Cell(0, 0), Cell(2, 0)},
                   false,
                   0},
        DefineCase{"span too wide", 2, 1, {kPlain, kPlain}, {kPlain}, {Cell(0, 0, 3)}, false, 0},
        DefineCase{"zero span",
                   2,
                   1,
                   {kPlain, kPlain},
                   {kPlain},
                   {Cell(0, 0, 0), Cell(0, 0, 2)},
                   false,
                   0},
        // columns x rows cells read without covering the area (small cells repeat).
        DefineCase{"never covered",
                   2,
                   2,
                   {kPlain, kPlain},
                   {kPlain, kPlain},
                   {Cell(0, 0), Cell(0, 0), Cell(0, 0)},
                   false,
                   0},
        DefineCase{"overcovered",
                   2,
                   1,
                   {kPlain, kPlain},
                   {kPlain},
                   {Cell(0, 0), Cell(0, 0, 2)},
                   false,
                   0}),
    [](const auto& info) {
      // Makes each case name usable as a test name by replacing spaces with underscores.
      std::string n = info.param.name;
      for (char& ch : n) {
        if (ch == ' ') ch = '_';
      }
      return n;
    });

TEST(LayoutGridTest, PercentAndStretchSizes) {
  LayoutGrid g;
  const std::vector<GridSpec> cols{{kGridPercent | 25, 0, 0},
                                   {kGridPercent | 150, 40, 0},  // above 100: 0, min 0 allows
                                   {kGridPercent | 150, 40, 5},  // 0 is below the minimum
                                   {kGridStretch, 0, 30}};
  const std::vector<GridSpec> rows{{kGridStretch, 0, 50}, {0, 70, 0}};
  const std::vector<GridCell> cells{Cell(0, 0, 4, 1), Cell(0, 1, 4, 1)};
  ASSERT_TRUE(g.Define(4, 2, cols, rows, cells));
  g.Recalculate({400, 300});
  // At width 400, column 0 is 25 % = 100, column 1 becomes 0, column 2 keeps its 40, and the
  // stretch column takes 400 - 100 - 0 - 40 = 260.
  EXPECT_EQ(g.column_specs()[0].size, 100);
  EXPECT_EQ(g.column_specs()[1].size, 0);
  EXPECT_EQ(g.column_specs()[2].size, 40);
  EXPECT_EQ(g.column_specs()[3].size, 260);
  // Height 300 minus the fixed 70-pixel row leaves 230 for the stretch row.
  EXPECT_EQ(g.row_specs()[0].size, 230);
  // The stretch row never goes below its minimum; Restore puts the previous size back.
  const auto undo = g.Recalculate({400, 90});
  EXPECT_EQ(g.row_specs()[0].size, 50);
  g.Restore(undo);
  EXPECT_EQ(g.row_specs()[0].size, 230);
}

// Two columns and two rows; the left column is one tall cell, the right is split in two.
LayoutGrid SplitGrid(int32_t divider_flags) {
  // The flags go on column 1 and row 1, so kGridDivider makes the boundaries before them
  // draggable, and 0 leaves the grid with no visible dividers.
  LayoutGrid g;
  const std::vector<GridSpec> cols{{0, 100, 20}, {divider_flags, 200, 50}};
  const std::vector<GridSpec> rows{{0, 60, 10}, {divider_flags, 40, 10}};
  const std::vector<GridCell> cells{Cell(0, 0, 1, 2), Cell(1, 0), Cell(1, 1)};
  EXPECT_TRUE(g.Define(2, 2, cols, rows, cells));
  return g;
}

TEST(LayoutGridTest, CellRectsAndDividerGeometry) {
  const LayoutGrid g = SplitGrid(kGridDivider);
  // A slot in column 0 reports the whole tall cell covering it; column 2 lies outside the grid and
  // gives an empty rect.
  EXPECT_EQ(g.CellRect(0, 1), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(g.CellRect(1, 1), (Rect{100, 60, 300, 100}));
  EXPECT_EQ(g.CellRect(2, 0), Rect{});
  // Column divider 1 spans both rows; row divider 1 only the right column (the tall cell on the
  // left does not begin at row 1).
  EXPECT_EQ(g.DividerRect(1), (Rect{98, 0, 102, 100}));
  EXPECT_EQ(g.DividerRect(kRowDividerBase + 1), (Rect{100, 58, 300, 62}));
  // Column dividers are numbered by the column after the boundary, so in a two-column grid only 1
  // exists and 0 and 2 give nothing.
  EXPECT_FALSE(g.DividerRect(2));
  EXPECT_FALSE(g.DividerRect(0));
  Rect hit;
  EXPECT_EQ(g.HitDivider({99, 10}, &hit), 1);
  EXPECT_EQ(hit, (Rect{98, 0, 102, 100}));
  // Row dividers are numbered from kRowDividerBase; the point (50, 59) is inside the tall left
  // cell, where the row divider does not reach, so nothing is hit.
  EXPECT_EQ(g.HitDivider({200, 59}), kRowDividerBase + 1);
  EXPECT_EQ(g.HitDivider({50, 59}), 0);
  EXPECT_EQ(g.VisibleDividers().size(), 2u);
  EXPECT_TRUE(SplitGrid(0).VisibleDividers().empty());
  // An empty grid hits no divider and gives empty cell rects.
  EXPECT_EQ(LayoutGrid().HitDivider({0, 0}), 0);
  EXPECT_EQ(LayoutGrid().CellRect(0, 0), Rect{});
}

TEST(LayoutGridTest, DividerDragsClampToMinimums) {
  struct DragCase {
    int k, d;
    bool ok;
    int before, after;
  };
  // Column 0: 100 (min 20); column 1: 200 (min 50). Rows: 60 (10), 40 (10).
  const DragCase cases[] = {
      {1, 30, true, 130, 170},                   // plain move
      {1, -70, true, 30, 270},                   // plain move left
      {1, -90, true, 20, 280},                   // clamped to column 0's minimum
      {1, 180, true, 250, 50},                   // clamped to column 1's minimum
      {kRowDividerBase + 1, 25, true, 85, 15},   // rows
      {kRowDividerBase + 1, 35, true, 90, 10},   // clamped
      {kRowDividerBase + 1, -55, true, 10, 90},  // clamped
      {2, 5, false, 0, 0},                       // no such divider
  };
  // For example, dragging divider 1 by -90 would leave column 0 at 10. It stops at its minimum 20,
  // and column 1 takes the rest, 280. Rows of 60 and 40 moved by +35 stop at 90 and 10.
  for (const DragCase& c : cases) {
    LayoutGrid g = SplitGrid(kGridDivider);
    const auto plan = g.PlanDrag(c.k, c.d);
    ASSERT_EQ(plan.has_value(), c.ok) << c.k << " " << c.d;
    if (!plan) continue;
    EXPECT_EQ(plan->new_before, c.before) << c.k << " " << c.d;
    EXPECT_EQ(plan->new_after, c.after) << c.k << " " << c.d;
    // Apply with true sets the planned sizes; with false it puts back the old sizes the plan
    // recorded.
    g.Apply(*plan, true);
    // The plan says whether it moved rows or columns, so the check reads the matching spec list.
    const auto& specs = plan->rows ? g.row_specs() : g.column_specs();
    EXPECT_EQ(specs[plan->before].size, c.before);
    g.Apply(*plan, false);
    EXPECT_EQ(specs[plan->before].size, plan->old_before);
  }
  // Already at the minimum with no room on the other side: nothing changes.
  LayoutGrid g;
  const std::vector<GridSpec> cols{{0, 20, 20}, {0, 50, 50}};
  const std::vector<GridSpec> rows{{0, 10, 0}};
  const std::vector<GridCell> cells{Cell(0, 0), Cell(1, 0)};
  ASSERT_TRUE(g.Define(2, 1, cols, rows, cells));
  // Both columns sit at their minimums, so a drag either way would push one below it, and PlanDrag
  // returns no plan.
  EXPECT_FALSE(g.PlanDrag(1, -5));
  EXPECT_FALSE(g.PlanDrag(1, 5));
}

}  // namespace
}  // namespace yilan::pages

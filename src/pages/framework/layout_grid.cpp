/*
 * Checks and stores a grid of column and row specs plus the cells that cover it, then derives
 * pixel geometry from the stored sizes. Recalculate fills percentage sizes and gives the stretch
 * column and row the space left over. It returns an Undo that Restore writes back. Cell and
 * divider rectangles are prefix sums of the current sizes. PlanDrag computes a clamped resize of
 * the two specs beside a divider without changing anything, and Apply writes either its new or its
 * old sizes.
 */
#include "pages/framework/layout_grid.h"

#include <algorithm>
#include <tuple>

namespace yilan::pages {
namespace {

// The first or last spec may stretch, not both (when there are several), and none in between.
bool StretchAllowed(std::span<const GridSpec> specs, int count) {
  // A single spec may stretch freely. With three specs, the flags stretch,0,0 pass; 0,stretch,0
  // fails; and stretch,0,stretch fails.
  if (count <= 1) return true;
  for (int i = 1; i + 1 < count; ++i) {
    if (specs[i].flags & kGridStretch) return false;
  }
  return !((specs[0].flags & kGridStretch) && (specs[count - 1].flags & kGridStretch));
}

int32_t PercentOf(int32_t flags, int extent) {
  // The low byte holds the percentage, and a byte above 100 gives 0. E.g. flags 0x432 carry
  // percent 50, so an extent of 801 gives 400. The product is taken in 64 bits so a large extent
  // cannot overflow it.
  int percent = flags & 0xFF;
  if (percent > 100) percent = 0;
  return static_cast<int32_t>(static_cast<int64_t>(extent) * percent / 100);
}

// Sizes one axis; returns the stretch index and its previous size.
std::pair<int, int32_t> SizeAxis(std::vector<GridSpec>& specs, int extent) {
  int stretch = -1;
  int64_t others = 0;
  for (int i = 0; i < static_cast<int>(specs.size()); ++i) {
    GridSpec& s = specs[i];
    if (s.flags & kGridPercent) {
      const int32_t size = PercentOf(s.flags, extent);
      // A percentage size below the minimum leaves the spec's previous size in place rather than
      // clamping to the minimum.
      if (size >= s.minimum) s.size = size;
    }
    // Only the first stretch spec is treated as the stretch. Its own size is left out of the sum
    // of the others.
    if ((s.flags & kGridStretch) && stretch < 0) {
      stretch = i;
    } else {
      others += s.size;
    }
  }
  int32_t previous = 0;
  if (stretch >= 0) {
    previous = specs[stretch].size;
    // E.g. extent 500, others summing to 320 and a minimum of 100 give 180. With others summing to
    // 450 the result is the minimum 100, so the axis then extends past the extent.
    specs[stretch].size =
        static_cast<int32_t>(std::max<int64_t>(specs[stretch].minimum, extent - others));
  }
  return {stretch, previous};
}

int32_t SumSizes(const std::vector<GridSpec>& specs, int from, int to) {
  int32_t sum = 0;
  for (int i = from; i < to; ++i) sum += specs[i].size;
  return sum;
}

}  // namespace

bool LayoutGrid::Define(int columns, int rows, std::span<const GridSpec> column_specs,
                        std::span<const GridSpec> row_specs, std::span<const GridCell> cells) {
  if (columns < 0 || rows < 0) return false;
  if (columns == 0 || rows == 0) {
    *this = LayoutGrid();
    return true;
  }
  if (column_specs.size() < static_cast<size_t>(columns) ||
      row_specs.size() < static_cast<size_t>(rows)) {
    return false;
  }
  if (!StretchAllowed(column_specs, columns) || !StretchAllowed(row_specs, rows)) return false;
  const int64_t area = static_cast<int64_t>(columns) * rows;
  int64_t sum = 0;
  size_t read = 0;
  // Cells are read until their span areas add up exactly to columns x rows. E.g. a 2x2 grid takes
  // cells spanning 2x1, 1x1 and 1x1 and ignores any cells after them. A total that jumps past the
  // area fails.
  while (sum != area) {
    // columns x rows cells without the area being covered, or the caller's cells ran out.
    if (read >= static_cast<size_t>(area) || read >= cells.size()) return false;
    const GridCell& c = cells[read++];
    if (c.column < 0 || c.column >= columns || c.row < 0 || c.row >= rows || c.column_span < 1 ||
        c.column_span > columns || c.row_span < 1 || c.row_span > rows) {
      return false;
    }
    sum += static_cast<int64_t>(c.column_span) * c.row_span;
    if (sum > area) return false;
  }
  // Members are written only after every check has passed, so a failed Define leaves the previous
  // grid. Specs beyond the counts and unread cells are dropped.
  columns_ = columns;
  rows_ = rows;
  column_specs_.assign(column_specs.begin(), column_specs.begin() + columns);
  row_specs_.assign(row_specs.begin(), row_specs.begin() + rows);
  cells_.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(read));
  return true;
}

LayoutGrid::Undo LayoutGrid::Recalculate(host::Size client) {
  Undo undo;
  // Columns are sized from the client width and rows from the client height. Each axis reports its
  // own stretch index and old size.
  std::tie(undo.stretch_column, undo.column_size) = SizeAxis(column_specs_, client.cx);
  std::tie(undo.stretch_row, undo.row_size) = SizeAxis(row_specs_, client.cy);
  return undo;
}

void LayoutGrid::Restore(const Undo& undo) {
  if (undo.stretch_column >= 0) column_specs_[undo.stretch_column].size = undo.column_size;
  if (undo.stretch_row >= 0) row_specs_[undo.stretch_row].size = undo.row_size;
}

int LayoutGrid::CellAt(int column, int row) const {
  // A linear search in definition order, so where cells overlap the earliest one wins.
  for (size_t i = 0; i < cells_.size(); ++i) {
    const GridCell& c = cells_[i];
    if (column >= c.column && column < c.column + c.column_span && row >= c.row &&
        row < c.row + c.row_span) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

host::Rect LayoutGrid::CellRect(int column, int row) const {
  const int i = CellAt(column, row);
  if (i < 0) return {};
  const GridCell& c = cells_[i];
  const int left = SumSizes(column_specs_, 0, c.column);
  const int top = SumSizes(row_specs_, 0, c.row);
  // The span is cut at the grid edge because Define checks each span only against the count, not
  // column + span.
  const int right =
      left + SumSizes(column_specs_, c.column, std::min(columns_, c.column + c.column_span));
  const int bottom = top + SumSizes(row_specs_, c.row, std::min(rows_, c.row + c.row_span));
  return {left, top, right, bottom};
}

std::optional<host::Rect> LayoutGrid::DividerRect(int k) const {
  // Numbers at or above kRowDividerBase name row dividers. E.g. 1002 is the divider above row 2,
  // and 2 is the divider left of column 2.
  const bool rows = k >= kRowDividerBase;
  const int i = rows ? k - kRowDividerBase : k;
  const int along = rows ? rows_ : columns_;   // the axis the divider splits
  const int across = rows ? columns_ : rows_;  // the axis it runs along
  if (i < 1 || i >= along) return std::nullopt;
  const auto& split = rows ? row_specs_ : column_specs_;
  const auto& run = rows ? column_specs_ : row_specs_;
  int first = -1, last = -1;
  // Scans the other axis for cells that begin exactly at index i. The divider covers the first
  // unbroken run of such cells, ending at the first cell that spans across the boundary. E.g. if
  // only rows 0 and 1 have cells starting at column i, the divider spans those two rows.
  for (int j = 0; j < across; ++j) {
    const int cell = rows ? CellAt(j, i) : CellAt(i, j);
    const bool begins = cell >= 0 && (rows ? cells_[cell].row == i : cells_[cell].column == i);
    if (begins) {
      if (first < 0) first = j;
      last = j;
    } else if (first >= 0) {
      break;
    }
  }
  if (first < 0) return std::nullopt;
  const int pos = SumSizes(split, 0, i);
  const int from = SumSizes(run, 0, first);
  const int to = from + SumSizes(run, first, last + 1);
  // The divider is 4 pixels thick and centred on the boundary.
  if (rows) return host::Rect{from, pos - 2, to, pos + 2};
  return host::Rect{pos - 2, from, pos + 2, to};
}

int LayoutGrid::HitDivider(host::Point p, host::Rect* rect) const {
  // Column dividers are tested first, so where dividers cross, the column one is returned. 0 means
  // no hit, since divider numbers start at 1.
  for (int i = 1; i < columns_; ++i) {
    auto r = DividerRect(i);
    if (r && r->Contains(p)) {
      if (rect) *rect = *r;
      return i;
    }
  }
  for (int j = 1; j < rows_; ++j) {
    auto r = DividerRect(kRowDividerBase + j);
    if (r && r->Contains(p)) {
      if (rect) *rect = *r;
      return kRowDividerBase + j;
    }
  }
  return 0;
}

std::vector<std::pair<int, host::Rect>> LayoutGrid::VisibleDividers() const {
  std::vector<std::pair<int, host::Rect>> out;
  for (int i = 1; i < columns_; ++i) {
    if (!(column_specs_[i].flags & kGridDivider)) continue;
    if (auto r = DividerRect(i)) out.emplace_back(i, *r);
  }
  for (int j = 1; j < rows_; ++j) {
    if (!(row_specs_[j].flags & kGridDivider)) continue;
    if (auto r = DividerRect(kRowDividerBase + j)) out.emplace_back(kRowDividerBase + j, *r);
  }
  return out;
}

std::optional<LayoutGrid::DragChange> LayoutGrid::PlanDrag(int k, int d) const {
  DragChange c;
  c.rows = k >= kRowDividerBase;
  const int i = c.rows ? k - kRowDividerBase : k;
  const auto& specs = c.rows ? row_specs_ : column_specs_;
  if (i < 1 || i >= static_cast<int>(specs.size())) return std::nullopt;
  c.before = i - 1;
  c.after = i;
  const int32_t a = specs[i - 1].size, a_min = specs[i - 1].minimum;
  const int32_t b = specs[i].size, b_min = specs[i].minimum;
  int32_t f = 0;
  // If the first neighbour would drop below its minimum, the move is cut to bring it exactly to
  // the minimum; otherwise the second neighbour is clamped. E.g. a=100 (min 40), b=80 (min 50),
  // d=+50: b-d=30 is below 50, so f=30 and the result is 130 and 50.
  if (a + d < a_min) {
    f = a_min - a;
  } else if (b - d < b_min) {
    f = b - b_min;
  }
  // When a neighbour already sits at its minimum, f stays 0 and the full d is used. The check
  // below then rejects the drag.
  const int32_t move = f != 0 ? f : d;
  c.old_before = a;
  c.old_after = b;
  c.new_before = a + move;
  c.new_after = b - move;
  if (c.new_after < b_min || c.new_before < a_min) return std::nullopt;
  return c;
}

// Apply(change, false) writes back the sizes from before the drag, undoing an earlier
// Apply(change, true).
void LayoutGrid::Apply(const DragChange& c, bool use_new) {
  auto& specs = c.rows ? row_specs_ : column_specs_;
  specs[c.before].size = use_new ? c.new_before : c.old_before;
  specs[c.after].size = use_new ? c.new_after : c.old_after;
}

}  // namespace yilan::pages

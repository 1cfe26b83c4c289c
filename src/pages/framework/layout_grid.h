// The layout grid of a page: columns and rows with fixed, percentage or stretch sizes, cells that
// tile the grid, and the dividers between columns (rows) that the user can drag.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/geometry.h"

namespace yilan::pages {

inline constexpr int32_t kGridStretch = 0x100;  // takes the space left over (first or last only)
inline constexpr int32_t kGridDivider = 0x200;  // the divider before it is drawn and draggable
inline constexpr int32_t kGridPercent = 0x400;  // size = low byte percent of the client extent

// Row dividers are numbered from here.
inline constexpr int kRowDividerBase = 1000;

struct GridSpec {
  int32_t flags = 0;
  int32_t size = 0;
  int32_t minimum = 0;
  friend bool operator==(const GridSpec&, const GridSpec&) = default;
};

struct GridCell {
  int32_t user0 = 0;  // two values for the page; the grid does not read them
  int32_t user1 = 1;
  int32_t column = 0;
  int32_t row = 0;
  int32_t column_span = 1;
  int32_t row_span = 1;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

class LayoutGrid {
 public:
  // Checks and copies a grid. A negative count fails; a zero count clears the grid. The cells
  // are read until their areas add up to columns x rows. On failure the grid is unchanged.
  // `column_specs` and `row_specs` must hold at least `columns` and `rows` entries.
  bool Define(int columns, int rows, std::span<const GridSpec> column_specs,
              std::span<const GridSpec> row_specs, std::span<const GridCell> cells);

  // The sizes a recalculation replaced, so that a veto can put them back.
  struct Undo {
    int stretch_column = -1;
    int32_t column_size = 0;
    int stretch_row = -1;
    int32_t row_size = 0;
  };
  // Percentage and stretch sizes for a client area of `client` pixels.
  Undo Recalculate(host::Size client);
  void Restore(const Undo& undo);

  // The rectangle of the cell covering (column, row), from the grid origin; empty when none.
  host::Rect CellRect(int column, int row) const;
  // Index of the cell covering (column, row), or -1.
  int CellAt(int column, int row) const;

  // The rectangle of divider `k` (column divider 1..columns-1, or kRowDividerBase + row
  // divider); nullopt when it does not exist or no cell begins at it.
  std::optional<host::Rect> DividerRect(int k) const;
  // The first divider whose rectangle contains `p` (column dividers first), or 0.
  int HitDivider(host::Point p, host::Rect* rect = nullptr) const;
  // Every divider whose spec has kGridDivider and that can be hit.
  std::vector<std::pair<int, host::Rect>> VisibleDividers() const;

  // The sizes of the two neighbours of divider `k` before a drag.
  struct DragChange {
    int before = 0, after = 0;  // column (row) index before and after the divider
    int32_t old_before = 0, old_after = 0;
    int32_t new_before = 0, new_after = 0;
    bool rows = false;
  };
  // Sizes after moving divider `k` by `d` pixels, clamped to the minimums; nullopt when even the
  // clamped sizes are too small or the divider does not exist. Nothing is changed.
  std::optional<DragChange> PlanDrag(int k, int d) const;
  void Apply(const DragChange& change, bool use_new);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const std::vector<GridSpec>& column_specs() const { return column_specs_; }
  const std::vector<GridSpec>& row_specs() const { return row_specs_; }
  const std::vector<GridCell>& cells() const { return cells_; }
  bool empty() const { return columns_ == 0 || rows_ == 0; }

 private:
  int columns_ = 0;
  int rows_ = 0;
  std::vector<GridSpec> column_specs_;
  std::vector<GridSpec> row_specs_;
  std::vector<GridCell> cells_;
};

}  // namespace yilan::pages

/*
 * Lays out and paints a grid of text cells arranged as one or more side-by-side groups of rows,
 * each group showing the same columns, with optional borders, header captions, row captions and a
 * cell cursor. Setup takes column and row specs, and Fit turns them into cell sizes and an outer
 * rectangle; Setup and MoveTo both go through Fit, so the table takes the size its specs give.
 * Cells are stored row-major as GBK strings whose first character is a marker choosing colours and
 * arrows. Rows from first_row_ fill group 0's slots, then group 1's. Changing one cell repaints
 * only the area InvalidateCell works out.
 */
#include "pages/framework/draw_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/gbk_codec.h"
#include "host/resources.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "host/window_messages.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/format_quote_number.h"
#include "pages/framework/json_writer.h"

namespace yilan::pages {
namespace {

constexpr unsigned kTableHandleCursor = 136;
// Pixels kept right of right-aligned text for the arrow: DrawCell's arrow spans from text.right +
// 1 to just before text.right + 8, so 9 covers it.
constexpr int kArrowRoom = 9;

// Maps the table's pen style to the host's; the dash-dot-dot style is drawn as dash-dot, unknown
// styles as solid, and the width is at least 1.
host::Pen HostPen(const TablePen& p, int width) {
  host::PenStyle style = host::PenStyle::kSolid;
  switch (p.style) {
    case kPenDash:
      style = host::PenStyle::kDash;
      break;
    case kPenDot:
      style = host::PenStyle::kDot;
      break;
    case kPenDashDot:
    case kPenDashDotDot:
      style = host::PenStyle::kDashDot;
      break;
    case kPenNull:
      style = host::PenStyle::kNull;
      break;
    default:
      break;
  }
  return {style, std::max(1, width), p.color};
}

// A vertical line of the pen's x thickness (inside-frame: the band starts at x).
void VerticalLine(host::Surface& s, const TablePen& pen, int x, int top, int bottom) {
  if (pen.style == kPenNull || bottom <= top) return;
  // Solid and inside-frame lines are filled bands of the pen's thickness starting at x, so a thick
  // line grows rightward instead of centring on x; other styles go through a host pen.
  if (pen.style == kPenSolid || pen.style == kPenInsideFrame) {
    s.FillRect({x, top, x + std::max(1, pen.width_x), bottom}, pen.color);
    return;
  }
  // The previous pen is put back so the caller's surface keeps its state.
  const host::Pen old = s.SelectPen(HostPen(pen, pen.width_x));
  s.MoveTo(x, top);
  s.LineTo(x, bottom);
  s.SelectPen(old);
}

void HorizontalLine(host::Surface& s, const TablePen& pen, int y, int left, int right) {
  if (pen.style == kPenNull || right <= left) return;
  if (pen.style == kPenSolid || pen.style == kPenInsideFrame) {
    s.FillRect({left, y, right, y + std::max(1, pen.width_y)}, pen.color);
    return;
  }
  const host::Pen old = s.SelectPen(HostPen(pen, pen.width_y));
  s.MoveTo(left, y);
  s.LineTo(right, y);
  s.SelectPen(old);
}

int MarkerColor(char marker) {
  if (marker == '+') return kColorRise;
  if (marker == '-') return kColorFall;
  return kColorSteady;
}

int32_t Percent(uint16_t flags, int extent) {
  // The low byte of the spec flags is the percentage; the product is taken in 64 bits. Example:
  // low byte 25 of an extent of 400 gives 100.
  return static_cast<int32_t>(static_cast<int64_t>(flags & 0xFF) * extent / 100);
}

}  // namespace

CDrawTable::CDrawTable(const host::Rect& rect) : CDrawObj(rect) {}

host::FontDesc CDrawTable::CompanionFontDesc(const host::FontDesc& font) {
  host::FontDesc d = font;
  if (d.face.empty() || d.face == "System") {
    d.face = "宋体";
    d.height = -d.height;
  }
  // The height shrinks by 2 in magnitude whatever its sign: -12 becomes -10 and 14 becomes 12.
  if (d.height < 0) {
    d.height += 2;
  } else if (d.height > 0) {
    d.height -= 2;
  }
  // The underline stands in for the decimal point that DrawCell leaves out between the whole part
  // and the fraction.
  d.underline = true;
  return d;
}

const host::Font& CDrawTable::SmallFont() const {
  const host::Font& base = CellFont();
  // The font is rebuilt only when the cell font differs from the one it was made from; both live
  // in members this const method updates.
  if (small_font_.IsNull() || !(small_font_of_ == base)) {
    small_font_ = host::Font::Create(CompanionFontDesc(base.Desc()));
    small_font_of_ = base;
  }
  return small_font_;
}

bool CDrawTable::Setup(uint16_t table_flags, int columns, int rows_per_group, int groups,
                       const host::Font& cell_font, const TablePen& border,
                       std::span<const TableSpec> column_specs,
                       std::span<const TableSpec> row_specs, CBasePageView* page) {
  // Rejected arguments leave the table untouched; column_specs may hold more entries than columns,
  // and the extras are ignored.
  if (columns <= 0 || groups <= 0 || row_specs.empty() ||
      column_specs.size() < static_cast<size_t>(columns)) {
    return false;
  }
  // Flags are ORed in, so bits from an earlier Setup stay set.
  add_flags(table_flags);
  columns_ = columns;
  rows_per_group_ = rows_per_group;
  groups_ = groups;
  cell_font_ = cell_font;
  border_ = border;
  caption_width_ = 0;
  const host::Font& font = CellFont();
  const host::TextMetrics tm = font.Metrics();
  row_specs_.clear();
  for (const TableSpec& given : row_specs) {
    TableSpec s = given;
    if (s.caption.size() >= TableSpec::kCaptionSize) s.caption.resize(TableSpec::kCaptionSize - 1);
    const host::Size caption = font.TextExtent(s.caption);
    // A row too short for the font becomes the font height plus its external leading, and that
    // also becomes the row's minimum.
    if (s.size < tm.height) {
      s.size = tm.height + tm.external_leading;
      s.minimum = s.size;
    }
    if (flags() & kTableRowCaptions) caption_width_ = std::max(caption_width_, caption.cx);
    row_specs_.push_back(std::move(s));
  }
  // Two or more row specs switch to per-row specs and set rows per group by rounding up: 7 specs
  // in 2 groups give 4 rows per group, the second group holding 3 specs.
  if (row_specs_.size() >= 2) {
    add_flags(kTableRowSpecs);
    const int n = static_cast<int>(row_specs_.size());
    rows_per_group_ = (n + groups_ - 1) / groups_;
  }
  column_specs_.clear();
  for (int c = 0; c < columns; ++c) {
    TableSpec s = column_specs[c];
    if (s.caption.size() >= TableSpec::kCaptionSize) s.caption.resize(TableSpec::kCaptionSize - 1);
    const int caption = font.TextExtent(s.caption).cx;
    // A column narrower than its caption is widened to the caption width plus 1 and held there as
    // its minimum.
    if (s.size < caption) {
      s.size = caption + 1;
      s.minimum = s.size;
    }
    column_specs_.push_back(std::move(s));
  }
  // With one shared row height the table's current height decides how many rows a group holds: 200
  // pixels of 20-pixel rows give 10.
  if (!(flags() & kTableRowSpecs) && row_specs_.front().size > 0) {
    rows_per_group_ = position().Height() / row_specs_.front().size;
  }
  rows_per_group_ = std::max(1, rows_per_group_);
  header_height_ = (flags() & kTableHeader) ? row_specs_.front().size : 0;
  // Every cell text is dropped; cells come back as empty strings.
  cells_.assign(static_cast<size_t>(groups_) * rows_per_group_ * columns_, std::string());
  host::Rect r = position();
  // Fit gives r the table's size; the base MoveTo is called rather than the override, which would
  // fit it again.
  Fit(r, page);
  CDrawObj::MoveTo(r, page);
  return true;
}

// Strips the borders off rect: left and top are the inside corner, where the header starts, while
// area is group 0's cell area below the header and right of the row captions. Groups share the
// inside width evenly, each ending in one band of border width: 403 inner pixels in 2 groups with
// a 1-pixel band give a group width of 201, 200 of them captions and cells.
CDrawTable::Inner CDrawTable::InnerOf(const host::Rect& rect) const {
  const int bx = border_.width_x, by = border_.width_y;
  host::Rect r = rect;
  if (flags() & kTableBorderLeft) r.left += bx;
  if (flags() & kTableBorderTop) r.top += by;
  if (flags() & kTableBorderRight) r.right -= bx;
  if (flags() & kTableBorderBottom) r.bottom -= by;
  Inner in;
  in.left = r.left;
  in.top = r.top;
  if (flags() & kTableHeader) r.top += by + header_height_;
  in.group_width = (r.right - r.left) / std::max(1, groups_);
  in.area = {r.left, r.top, r.left + in.group_width - bx, r.bottom};
  if (flags() & kTableRowCaptions) in.area.left += bx + caption_width_;
  return in;
}

// slot indexes the row specs across all groups (callers pass group * rows_per_group_ + slot); with
// one shared height every slot gets it, and an index past the specs gives 0.
int CDrawTable::RowSlotHeight(int slot) const {
  if (row_specs_.empty()) return 0;
  if (!(flags() & kTableRowSpecs) || row_specs_.size() == 1) return row_specs_.front().size;
  return slot < static_cast<int>(row_specs_.size()) ? row_specs_[slot].size : 0;
}

int CDrawTable::RowSlotTop(int group, int slot) const {
  // Rows of one height: every cell's rectangle asks for this, so no walk down the rows.
  if (!row_specs_.empty() && (!(flags() & kTableRowSpecs) || row_specs_.size() == 1))
    return slot * row_specs_.front().size;
  // With per-row specs the heights of the slots above in the same group are summed.
  int top = 0;
  for (int s = 0; s < slot; ++s) top += RowSlotHeight(group * rows_per_group_ + s);
  return top;
}

void CDrawTable::EnsureCells() {
  const size_t needed = static_cast<size_t>(groups_) * rows_per_group_ * columns_;
  // Grows only, so texts already stored are kept; a smaller need leaves the extra cells in place.
  if (cells_.size() < needed) cells_.resize(needed);
}

// Works inside out: rows fill the cell area's height and columns its width by their specs, then
// borders, header and captions are added back and the result is moved to rect's top-left corner.
// Only rect's left and top survive; its size comes from the specs.
void CDrawTable::Fit(host::Rect& rect, CBasePageView*) {
  if (columns_ <= 0 || row_specs_.empty()) return;
  const Inner in = InnerOf(rect);
  int w = in.area.Width();
  int h = in.area.Height();
  // Rows.
  if (row_specs_.size() == 1) {
    TableSpec& rs = row_specs_.front();
    if (flags() & kTableRowSpecs) {
      // A single percent-flagged spec with per-row specs splits the height evenly, never below its
      // minimum.
      if (rs.flags & kSpecPercent) rs.size = std::max(rs.minimum, h / rows_per_group_);
    } else if (rs.size > 0) {
      // Rows per group follow the height: 200 pixels of 20-pixel rows give 10. If that exceeds
      // both the old count, say 6, and the filled rows, say 4, cells for 10 - 6 = 4 more rows are
      // appended.
      const int new_r = std::max(1, h / rs.size);
      if (new_r > rows_per_group_ && new_r > filled_rows_) {
        AddRows(new_r - std::max(filled_rows_, rows_per_group_));
      }
      rows_per_group_ = new_r;
    }
    // The height grows to hold every row and never shrinks below the area.
    h = std::max(h, rows_per_group_ * rs.size);
  } else {
    int tallest = 0;
    const int n = static_cast<int>(row_specs_.size());
    for (int g = 0; g < groups_; ++g) {
      // Each group sizes its own slice of the row specs, from g * rows_per_group_ up to the spec
      // count.
      const int from = g * rows_per_group_;
      const int to = std::min(n, from + rows_per_group_);
      int stretch = -1;
      int others = 0;
      for (int i = from; i < to; ++i) {
        TableSpec& s = row_specs_[i];
        if (s.flags & kSpecPercent) {
          const int size = Percent(s.flags, h);
          if (size > s.minimum) s.size = size;
        } else if (s.flags & kSpecEven) {
          const int size = h / rows_per_group_;
          if (size > s.minimum) s.size = size;
        }
        // Only a group's first stretch row stretches; any later one counts with the fixed rows.
        if ((s.flags & kSpecStretch) && stretch < 0) {
          stretch = i;
        } else {
          others += s.size;
        }
      }
      // The stretch row takes what the others leave but never less than its minimum, so the group
      // may end taller than the area.
      if (stretch >= 0)
        row_specs_[stretch].size = std::max(row_specs_[stretch].minimum, h - others);
      int total = 0;
      for (int i = from; i < to; ++i) total += row_specs_[i].size;
      tallest = std::max(tallest, total);
    }
    // The tallest group sets the table height, so groups with differing totals all fit.
    h = tallest;
  }
  // Rows may have grown above, so the cell store is checked before the columns are sized.
  EnsureCells();
  // Columns.
  int stretch = -1;
  int others = 0;
  for (int c = 0; c < columns_; ++c) {
    TableSpec& s = column_specs_[c];
    // Columns follow the same rules as rows: a percent of the width, an even share, or the first
    // stretch column taking the rest. Example: 300 pixels and three even columns of minimum 50
    // give 100 each.
    if (s.flags & kSpecPercent) {
      const int size = Percent(s.flags, w);
      if (size > s.minimum) s.size = size;
    } else if (s.flags & kSpecEven) {
      const int size = w / columns_;
      if (size > s.minimum) s.size = size;
    }
    if ((s.flags & kSpecStretch) && stretch < 0) {
      stretch = c;
    } else {
      others += s.size;
    }
  }
  if (stretch >= 0)
    column_specs_[stretch].size = std::max(column_specs_[stretch].minimum, w - others);
  // The width is now the columns' total, which can differ from the area's width when minimums or
  // fixed sizes win.
  w = 0;
  for (const TableSpec& s : column_specs_) w += s.size;
  // Back outward from the cells to the whole table.
  const int bx = border_.width_x, by = border_.width_y;
  host::Rect r{0, 0, w, h};
  if (flags() & kTableRowCaptions) r.left -= bx + caption_width_;
  // Each group is its cells plus the band after them; for one group this is the width plus the
  // band, and several groups keep their cell areas whole instead of losing the band to rounding.
  r.right = r.left + groups_ * (r.right - r.left + bx);
  if (flags() & kTableHeader) r.top -= by + header_height_;
  if (flags() & kTableBorderLeft) r.left -= bx;
  if (flags() & kTableBorderRight) r.right += bx;
  if (flags() & kTableBorderTop) r.top -= by;
  if (flags() & kTableBorderBottom) r.bottom += by;
  // The built rectangle starts at negative offsets for borders, header and captions; shifting it
  // puts its top-left on rect's.
  rect = r.Offset(rect.left - r.left, rect.top - r.top);
}

bool CDrawTable::MoveTo(const host::Rect& rect, CBasePageView* page) {
  host::Rect r = rect;
  // Every move or resize is fitted first, so the table keeps its specs' size wherever it is
  // dragged.
  Fit(r, page);
  return CDrawObj::MoveTo(r, page);
}

int CDrawTable::CellIndex(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_) return -1;
  // Cells run row-major; the product is taken in 64 bits, and an index past the stored cells gives
  // -1.
  const int64_t index = static_cast<int64_t>(row) * columns_ + column;
  return index < static_cast<int64_t>(cells_.size()) ? static_cast<int>(index) : -1;
}

host::Rect CDrawTable::GetCellRect(int column, int row) const {
  // Rows count from first_row_ and fill group 0's slots, then group 1's: with 10 rows per group
  // and first_row_ 5, row 17 is slot 2 of group 1. Rows above first_row_ or past the last slot
  // give an empty rectangle.
  const int r = row - first_row_;
  if (column < 0 || column >= columns_ || r < 0 || r >= groups_ * rows_per_group_) return {};
  const int g = r / rows_per_group_;
  const int slot = r % rows_per_group_;
  const Inner in = InnerOf(position());
  int left = in.area.left + g * in.group_width;
  for (int c = 0; c < column; ++c) left += column_specs_[c].size;
  const int top = in.area.top + RowSlotTop(g, slot);
  return {left, top, left + column_specs_[column].size,
          top + RowSlotHeight(g * rows_per_group_ + slot)};
}

const TableSpec& CDrawTable::SpecOf(int index) const {
  if (flags() & kTableRowCaptions) {
    // With row captions the spec comes from the row's slot on screen, not from the column; rows
    // above first_row_ use slot 0, and slots past the specs use the first spec.
    const int row = index / columns_ - first_row_;
    const int slot = row < 0 ? 0 : row % std::max(1, groups_ * rows_per_group_);
    if ((flags() & kTableRowSpecs) && slot < static_cast<int>(row_specs_.size())) {
      return row_specs_[slot];
    }
    return row_specs_.front();
  }
  return column_specs_[index % columns_];
}

std::string CDrawTable::ShownText(int index) const {
  if (index < 0 || index >= cell_count()) return {};
  const std::string& stored = cells_[index].empty() ? std::string(kEmptyField) : cells_[index];
  if (SpecOf(index).flags & kSpecKeepMarker) return stored;
  // The first character is the marker, dropped unless the spec keeps it.
  return stored.substr(1);
}

int CDrawTable::CellColorId(int index) const {
  const TableSpec& spec = SpecOf(index);
  // kColorByMarker asks for the marker's colour: '+' rise, '-' fall, anything else or an empty
  // cell steady.
  if (spec.color_id != kColorByMarker) return spec.color_id;
  const std::string& t = cells_[index];
  return MarkerColor(t.empty() ? ' ' : t.front());
}

int CDrawTable::TextWidth(const std::string& shown, const TableSpec& spec) const {
  const host::Font& font = CellFont();
  int width = font.TextExtent(shown).cx;
  if ((spec.flags & kSpecDecimal) && shown.find('.') != std::string::npos) {
    width -= font.TextExtent(".").cx;
  }
  return width;
}

host::Rect CDrawTable::TextRect(int index) const {
  if (index < 0 || index >= cell_count()) return {};
  return TextRect(index, GetCellRect(index % columns_, index / columns_));
}

host::Rect CDrawTable::TextRect(int index, const host::Rect& cell) const {
  if (index < 0 || index >= cell_count() || cell.IsEmpty()) return {};
  const TableSpec& spec = SpecOf(index);
  const std::string shown = ShownText(index);
  const int width = TextWidth(shown, spec);
  const host::Font& font = CellFont();
  const int height = font.Metrics().height;
  int left = cell.left;
  // The low two format bits choose the alignment, left being the default; right-aligned text stops
  // kArrowRoom short of the edge in arrow cells.
  if ((spec.format & 3) == host::DT_RIGHT) {
    const int right = cell.right - ((spec.flags & kSpecArrow) ? kArrowRoom : 0);
    left = right - width;
  } else if ((spec.format & 3) == host::DT_CENTER) {
    left = cell.left + (cell.Width() - width) / 2;
  }
  // Centred vertically; a font taller than the row puts the top above the cell and the text
  // overhangs it.
  const int top = cell.top + (cell.Height() - height) / 2;
  return {left, top, left + width, top + height};
}

void CDrawTable::Draw(host::Surface& surface, const host::Rect& clip) {
  if (columns_ <= 0 || row_specs_.empty()) return;
  // The cursor frame, the triangles and the arrows may reach a little outside the table.
  if (!clip.Intersects(position().Inflated(32, 8))) return;
  host::SurfaceStateGuard guard(surface);
  if (!cell_font_.IsNull()) surface.SelectFont(cell_font_);
  surface.SetBkMode(host::BkMode::kTransparent);
  const int bx = border_.width_x, by = border_.width_y;
  if (flags() & kTableFill) surface.FillRect(position(), DisplayColor(kColorTableFill));

  host::Rect r = position();
  // Each border is drawn and then cut off r, so later ones start inside earlier ones: the top line
  // begins right of the left band, and the right band begins below the top line.
  if (flags() & kTableBorderLeft) {
    VerticalLine(surface, border_, r.left, r.top, r.bottom);
    r.left += bx;
  }
  if (flags() & kTableBorderTop) {
    HorizontalLine(surface, border_, r.top, r.left, r.right);
    r.top += by;
  }
  if (flags() & kTableBorderRight) {
    VerticalLine(surface, border_, r.right - bx, r.top, r.bottom);
    r.right -= bx;
  }
  if (flags() & kTableBorderBottom) {
    HorizontalLine(surface, border_, r.bottom - by, r.left, r.right);
    r.bottom -= by;
  }
  const Inner in = InnerOf(position());
  const unsigned caption_format = host::DT_SINGLELINE | host::DT_VCENTER | host::DT_NOPREFIX;
  for (int g = 0; g < groups_; ++g) {
    const int group_left = in.left + g * in.group_width;
    // Between groups, the band of border width just left of each later group is filled.
    if ((flags() & kTableGroupBand) && g > 0) {
      surface.FillRect({group_left - bx, r.top, group_left, r.bottom}, border_.color);
    }
    if (flags() & kTableHeader) {
      int x = in.area.left + g * in.group_width;
      for (int c = 0; c < columns_; ++c) {
        const TableSpec& s = column_specs_[c];
        host::Rect cap{x, in.top, x + s.size, in.top + header_height_};
        if (cap.Intersects(clip)) {
          surface.SetTextColor(s.caption_color);
          surface.DrawText(s.caption, cap, (s.format & 3) | caption_format);
        }
        x += s.size;
        if (c + 1 < columns_) VerticalLine(surface, s.separator, x, in.top, in.area.bottom);
      }
    }
  }
  if ((flags() & kTableHeader) && (flags() & kTableHeaderBand)) {
    // The header band is the strip of border height under the header, the by that InnerOf adds.
    surface.FillRect({r.left, in.top + header_height_, r.right, in.top + header_height_ + by},
                     border_.color);
  }
  if (flags() & kTableRowCaptions) {
    for (int g = 0; g < groups_; ++g) {
      const int group_left = in.left + g * in.group_width;
      const int group_right = group_left + in.group_width - bx;
      if (flags() & kTableHeaderBand) {
        // A band of border width separates the caption column from the cells.
        surface.FillRect(
            {group_left + caption_width_, r.top, group_left + caption_width_ + bx, r.bottom},
            border_.color);
      }
      // A group the repaint does not reach across draws nothing of its captions or lines.
      if (group_left >= clip.right || group_right <= clip.left) continue;
      int top = in.area.top;
      for (int slot = 0; slot < rows_per_group_; ++slot) {
        const int row = first_row_ + g * rows_per_group_ + slot;
        // Captions stop at the last filled row and at the end of the specs.
        if (row >= filled_rows_) break;
        const int spec_index = (flags() & kTableRowSpecs) ? g * rows_per_group_ + slot : 0;
        if (spec_index >= static_cast<int>(row_specs_.size())) break;
        const TableSpec& s = row_specs_[spec_index];
        host::Rect cap{group_left, top, group_left + caption_width_,
                       top + RowSlotHeight(spec_index)};
        top = cap.bottom;
        // Nor does a row above or below it (its caption, then its line under it).
        if (cap.top >= clip.bottom || cap.bottom + std::max(1, s.separator.width_y) <= clip.top)
          continue;
        if (cap.Intersects(clip)) {
          surface.SetTextColor(s.caption_color);
          surface.DrawText(s.caption, cap, caption_format);
        }
        // A separator goes under a caption only when another filled row follows it in the same
        // group.
        if (slot + 1 < rows_per_group_ && row + 1 < filled_rows_) {
          HorizontalLine(surface, s.separator, cap.bottom, group_left, group_right);
        }
      }
    }
  }
  const int first = first_row_ * columns_ + first_column_;
  const int text_height = CellFont().Metrics().height;
  // Column lefts and row slots once: GetCellRect per cell would walk the rows above each.
  const int slots = groups_ * rows_per_group_;
  std::vector<int> column_left(static_cast<size_t>(columns_), 0);
  for (int c = 1; c < columns_; ++c)
    column_left[c] = column_left[c - 1] + column_specs_[c - 1].size;
  std::vector<host::Rect> slot_rect(static_cast<size_t>(std::max(slots, 0)));
  for (int g = 0, k = 0; g < groups_; ++g) {
    int top = in.area.top;
    for (int slot = 0; slot < rows_per_group_; ++slot, ++k) {
      const int height = RowSlotHeight(g * rows_per_group_ + slot);
      // Only left, top and bottom of a slot are used; cell_rect adds the column's left and width.
      slot_rect[k] = {in.area.left + g * in.group_width, top, 0, top + height};
      top += height;
    }
  }
  auto cell_rect = [&](int column, int row) -> host::Rect {
    const int r = row - first_row_;
    if (column < 0 || column >= columns_ || r < 0 || r >= slots) return {};
    const host::Rect& s = slot_rect[static_cast<size_t>(r)];
    const int left = s.left + column_left[column];
    return {left, s.top, left + column_specs_[column].size, s.bottom};
  };
  for (int i = first; i < cell_count(); ++i) {
    const int row = i / columns_;
    if (row >= filled_rows_) break;
    const host::Rect cell = cell_rect(i % columns_, row);
    // An empty rectangle means the walk has passed the last slot, so nothing further is shown.
    if (cell.IsEmpty()) break;
    // A row the repaint cannot reach (its text, or the cursor frame around the cell) is passed
    // over before anything of its cells is measured.
    const int text_top = cell.top + (cell.Height() - text_height) / 2;
    // The test allows the 2 pixels the cursor frame reaches outside the cell.
    if (std::max(text_top + text_height, cell.bottom + 2) <= clip.top ||
        std::min(text_top, cell.top - 2) >= clip.bottom)
      continue;
    DrawCell(surface, i, clip, cell);
    if ((flags() & kTableCursor) && i % columns_ == cursor_column_ && row == cursor_row_) {
      surface.SelectPen({host::PenStyle::kSolid, 1, host::RGB(255, 0, 0)});
      surface.SelectBrush(host::Brush::Null());
      surface.Rectangle(cell.Inflated(1, 1));
    }
  }
}

void CDrawTable::DrawCell(host::Surface& surface, int index, const host::Rect& clip,
                          const host::Rect& cell) {
  const TableSpec& spec = SpecOf(index);
  if (!(spec.flags & kSpecDrawn)) return;
  // An empty cell is given kEmptyField in storage, so the marker below is read from that text.
  if (cells_[index].empty()) cells_[index] = kEmptyField;
  {
    // Rows the repaint does not reach are passed over before their texts are measured.
    const int height = CellFont().Metrics().height;
    const int top = cell.top + (cell.Height() - height) / 2;
    if (top + height <= clip.top || top >= clip.bottom) return;
  }
  const host::Rect text = TextRect(index, cell);
  // The text is widened by the arrow room and its own height, the space the arrow takes on the
  // right and the triangle on the left.
  if (!text.Inflated(kArrowRoom + text.Height(), 0).Intersects(clip)) return;
  const std::string& stored = cells_[index];
  const char marker = stored.front();
  const host::ColorRef color = DisplayColor(CellColorId(index));
  surface.SetTextColor(color);
  const bool empty_field = stored == kEmptyField;
  if ((spec.flags & kSpecTriangle) && !empty_field) {
    // The triangle is equilateral, centred half the text height left of the text with a radius two
    // pixels under that half: text 16 high gives a radius of 6 and a half-width of about 5.2. A
    // '-' marker points it down, any other marker up.
    const int half = text.Height() / 2;
    const double cx = text.left - half;
    const double cy = text.top + half - 1;
    const double a = half - 2;
    const double sx = a * 0.8660254;  // sin 60
    host::Point pts[3];
    if (marker == '-') {
      pts[0] = {static_cast<int>(cx + 0.5), static_cast<int>(cy + a + 0.5)};
      pts[1] = {static_cast<int>(cx - sx + 0.5), static_cast<int>(cy - a / 2 + 0.5)};
      pts[2] = {static_cast<int>(cx + sx + 0.5), static_cast<int>(cy - a / 2 + 0.5)};
    } else {
      pts[0] = {static_cast<int>(cx + 0.5), static_cast<int>(cy - a + 0.5)};
      pts[1] = {static_cast<int>(cx - sx + 0.5), static_cast<int>(cy + a / 2 + 0.5)};
      pts[2] = {static_cast<int>(cx + sx + 0.5), static_cast<int>(cy + a / 2 + 0.5)};
    }
    surface.SelectPen({host::PenStyle::kSolid, 1, color});
    surface.SelectBrush(host::Brush::Solid(color));
    surface.Polygon(pts);
  }
  const std::string shown = ShownText(index);
  // A decimal cell splits at its first point: the whole part in the cell font, the fraction in the
  // smaller companion font right after it, the point itself not drawn.
  const size_t point = (spec.flags & kSpecDecimal) ? shown.find('.') : std::string::npos;
  if (point == std::string::npos) {
    surface.TextOut(text.left, text.top, shown);
  } else {
    const std::string_view whole(shown.data(), point);
    const std::string_view fraction(shown.data() + point + 1, shown.size() - point - 1);
    surface.TextOut(text.left, text.top, whole);
    const host::Font& big = surface.CurrentFont();
    const int x = text.left + big.TextExtent(whole).cx;
    const host::Font& small = SmallFont();
    // Baselines agree, so the underline sits where a point would.
    const int y = text.top + big.Metrics().ascent - small.Metrics().ascent;
    const host::Font previous = surface.SelectFont(small);
    surface.TextOut(x, y, fraction);
    surface.SelectFont(previous);
  }
  // A '+' marker draws an up arrow, any other marker but a space a down arrow: a 3-pixel shaft at
  // text.right + 3 and a head of four rows widening from 1 to 7 pixels.
  if ((spec.flags & kSpecArrow) && marker != ' ') {
    const host::ColorRef arrow = DisplayColor(MarkerColor(marker));
    const int right = text.right;
    if (marker == '+') {
      surface.FillRect({right + 3, text.top + 5, right + 6, text.bottom - 1}, arrow);
      for (int k = 0; k < 4; ++k) {
        const int y = text.top + 1 + k;
        surface.FillRect({right + 4 - k, y, right + 5 + k, y + 1}, arrow);
      }
    } else {
      surface.FillRect({right + 3, text.top + 1, right + 6, text.bottom - 5}, arrow);
      for (int k = 0; k < 4; ++k) {
        const int y = text.bottom - 2 - k;
        surface.FillRect({right + 4 - k, y, right + 5 + k, y + 1}, arrow);
      }
    }
  }
}

void CDrawTable::SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page) {
  // The entries replace the old ones and every cell is cleared, so no row counts as filled unless
  // the names go in below.
  entries_.assign(entries.begin(), entries.end());
  cells_.assign(static_cast<size_t>(groups_) * rows_per_group_ * columns_, std::string());
  filled_rows_ = 0;
  if (columns_ > 0 && !column_specs_.empty() && column_specs_.front().color_id == 9 &&
      (flags() & kTableHeader)) {
    // Only in this case do names fill column 0, one row per entry, up to the number of slots on
    // screen.
    filled_rows_ = std::min(static_cast<int>(entries_.size()), groups_ * rows_per_group_);
    for (int i = 0; i < filled_rows_; ++i) {
      const auto& name = entries_[i].name;
      // The name array need not end in a terminator; strnlen bounds it at the array size.
      cells_[static_cast<size_t>(i) * columns_] =
          std::string(name.data(), strnlen(name.data(), name.size()));
    }
  }
  // The view goes back to the top and the whole table is repainted.
  first_row_ = 0;
  if (page) {
    set_last_drawn(position());
    page->InvalidateObject(this);
  }
}

void CDrawTable::InvalidateCell(int index, CBasePageView* page, const host::Rect& old_text) {
  if (index < 0) return;
  const host::Rect cell = GetCellRect(index % columns_, index / columns_);
  if (cell.IsEmpty()) return;
  // The cell, and what is drawn beyond it: the cursor frame around it, the text as it was and
  // is (a long one runs out of its cell) with the triangle left of it, a text taller than the
  // row. No more, so a push repaints no neighbouring row or caption.
  host::Rect r = cell;
  if (flags() & kTableCursor) r = r.Inflated(2, 2);
  for (host::Rect text : {old_text, TextRect(index, cell)}) {
    if (text.IsEmpty()) continue;
    // The triangle sits left of the text by its height plus one pixel.
    if (SpecOf(index).flags & kSpecTriangle) text.left -= text.Height() + 1;
    r = r.Union(text);
  }
  const host::Font& font = CellFont();
  // A font taller than the row overhangs both edges by half the difference: 16-pixel text in a
  // 12-pixel row gives (16 - 12 + 1) / 2 = 2, and the rectangle grows 3 up and down.
  const int overhang = (font.Metrics().height - cell.Height() + 1) / 2;
  if (overhang > 0) r = r.Inflated(0, overhang + 1);
  // The narrow rectangle is in last_drawn only for the InvalidateObject call, after which
  // last_drawn is the whole position again; without a page it stays narrow.
  set_last_drawn(r);
  if (page) {
    page->InvalidateObject(this);
    set_last_drawn(position());
  }
}

void CDrawTable::SetCellText(int column, int row, std::string_view text, CBasePageView* page) {
  const int index = CellIndex(column, row);
  if (index < 0) return;
  // The old text rectangle is taken before the text changes, so a shorter new text still repaints
  // where the longer one was.
  const host::Rect old_text = TextRect(index);
  cells_[index].assign(text);
  // Only the column's minimum changes here; the width follows at the next Fit.
  FitColumnText(column, text);
  InvalidateCell(index, page, old_text);
}

void CDrawTable::StoreCellText(int column, int row, std::string_view text) {
  const int index = CellIndex(column, row);
  if (index >= 0) cells_[index].assign(text);
}

void CDrawTable::FitColumnText(int column, std::string_view text) {
  if (column < 0 || column >= columns_) return;
  // Minimums grow only in tables with a header: text width plus 2, plus the arrow room and the
  // text height for arrow and triangle cells.
  if (flags() & kTableHeader) {
    const host::Font& font = CellFont();
    const host::Size extent = font.TextExtent(text);
    TableSpec& spec = column_specs_[column];
    int needed = extent.cx + 2;
    if (spec.flags & kSpecArrow) needed += kArrowRoom;
    if (spec.flags & kSpecTriangle) needed += extent.cy;
    spec.minimum = std::max(spec.minimum, needed);
  }
}

const host::Font& CDrawTable::CellFont() const {
  // The system font never changes: one copy serves every table without a font of its own.
  static const host::Font system = host::Font::System();
  return cell_font_.IsNull() ? system : cell_font_;
}

std::string_view CDrawTable::CellText(int column, int row) const {
  const int index = CellIndex(column, row);
  // The view points into the cell's storage and holds only until that cell is changed.
  return index < 0 ? std::string_view() : std::string_view(cells_[index]);
}

std::string CDrawTable::GetCellText(int column, int row) const {
  const int index = CellIndex(column, row);
  return index < 0 ? std::string() : cells_[index];
}

void CDrawTable::AddRows(int n) {
  if (n <= 0 || columns_ <= 0) return;
  cells_.resize(cells_.size() + static_cast<size_t>(n) * columns_);
}

void CDrawTable::ScrollTo(CBasePageView* page, int column, int row) {
  // Clamping lets first_row_ equal filled_rows_, which shows no rows.
  first_column_ = std::clamp(column, 0, std::max(0, columns_));
  first_row_ = std::clamp(row, 0, std::max(0, filled_rows_));
  if (page) {
    set_last_drawn(position());
    page->InvalidateObject(this);
  }
}

bool CDrawTable::MoveRowPixels(int rows, CBasePageView* page) {
  // Pixel scrolling needs one group, a shared row height, no row captions or cursor, and fewer
  // rows than the group holds; false tells the caller nothing moved.
  if (!page || rows <= 0 || rows >= rows_per_group_ || groups_ != 1 || row_specs_.empty() ||
      (flags() & (kTableRowCaptions | kTableCursor)) ||
      ((flags() & kTableRowSpecs) && row_specs_.size() > 1))
    return false;
  const int height = row_specs_.front().size;
  const host::Font& font = CellFont();
  // A font taller than the row draws beyond it, so copied pixels would not hold whole rows.
  if (height <= 0 || font.Metrics().height > height) return false;
  const Inner in = InnerOf(position());
  const int right = position().right - ((flags() & kTableBorderRight) ? border_.width_x : 0);
  // Every row's cells across the table's inside; nothing else is drawn in that band.
  const host::Rect band =
      host::Rect{in.left, in.area.top, right, in.area.top + rows_per_group_ * height}.Intersect(
          position());
  // The negative distance moves the band up by whole rows: 2 rows of 20 pixels move it 40 up.
  page->ScrollArea(band, -rows * height);
  return true;
}

void CDrawTable::SetCursor(int index, CBasePageView* page) {
  if (!(flags() & kTableCursor)) return;
  const int old = CellIndex(cursor_column_, cursor_row_);
  if (index < 0 || index >= cell_count()) {
    // An index outside the cells hides the cursor; -1, -1 gives no cell index, so no new cell is
    // repainted.
    cursor_column_ = cursor_row_ = -1;
  } else {
    cursor_column_ = index % columns_;
    cursor_row_ = index / columns_;
  }
  InvalidateCell(old, page);
  InvalidateCell(CellIndex(cursor_column_, cursor_row_), page);
}

void CDrawTable::SetCursor(int column, int row, CBasePageView* page) {
  SetCursor(CellIndex(column, row), page);
}

std::optional<host::Cursor> CDrawTable::HandleCursor(int) const {
  // The resource cursor is preferred; the standard hand is used when it fails to load.
  if (auto c = host::LoadCursor(kTableHandleCursor)) return c;
  return host::Cursor::Standard(host::CursorShape::kHand);
}

int CDrawTable::HitHandle(int x, int y, CBasePageView* page, bool) {
  if (!(flags() & kTableCursor) || columns_ <= 0) return 0;
  const int first = first_row_ * columns_ + first_column_;
  for (int i = first; i < cell_count(); ++i) {
    const int row = i / columns_;
    if (row >= filled_rows_) break;
    if (GetCellRect(i % columns_, row).IsEmpty()) break;
    // Hits count on the text, not on the whole cell.
    if (!TextRect(i).Contains({x, y})) continue;
    // A hit on any column but the first ends the search with no handle.
    if (i % columns_ != 0) return 0;
    if (cursor_column_ != 0 || cursor_row_ != row) SetCursor(i, page);
    // Handles are the cell index plus 1, so 0 stays free for no hit.
    return 1 + i;
  }
  return 0;
}

void CDrawTable::OnDoubleClick(int handle, CBasePageView* page) {
  if (handle > 0 && page) {
    // A double click on a row acts as Enter pressed once.
    page->SendMessage(host::WM_KEYDOWN, host::VK_RETURN, host::MAKELPARAM(1, 0));
  }
}

int CDrawTable::OnKey(unsigned vk, unsigned, unsigned, CBasePageView* page) {
  if (!(flags() & kTableCursor) || cells_.empty() || filled_rows_ < 1 || cursor_row_ < 0 ||
      cursor_column_ < 0) {
    return 0;
  }
  int row = cursor_row_;
  const int r = rows_per_group_;
  switch (vk) {
    case host::VK_UP:
      // Up and down wrap through all filled rows.
      row = row > 0 ? row - 1 : filled_rows_ - 1;
      break;
    case host::VK_DOWN:
      row = row + 1 < filled_rows_ ? row + 1 : 0;
      break;
    case host::VK_LEFT:
      if (groups_ < 2) return 0;
      // Left moves a group back and stays put in the first group.
      if (row - r >= 0) row -= r;
      break;
    case host::VK_RIGHT:
      if (groups_ < 2) return 0;
      // Right moves a group on, or wraps to the same slot in the first group: with 10 rows per
      // group and 15 filled, row 12 goes to 2.
      row = row + r < filled_rows_ ? row + r : (row + r) % r;
      break;
    default:
      return 0;
  }
  SetCursor(cursor_column_, row, page);
  return 1;
}

void CDrawTable::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.Key("columns").Int(columns_);
  out.Key("rows_per_group").Int(rows_per_group_);
  out.Key("groups").Int(groups_);
  out.Key("filled_rows").Int(filled_rows_);
  out.Key("first_row").Int(first_row_);
  out.Key("cursor").BeginArray().Int(cursor_column_).Int(cursor_row_).EndArray();
  out.Key("widths").BeginArray();
  for (const TableSpec& s : column_specs_) out.Int(s.size);
  out.EndArray();
  out.Key("captions").BeginArray();
  for (const TableSpec& s : column_specs_) out.StringGbk(s.caption);
  out.EndArray();
  if (flags() & kTableRowCaptions) {
    out.Key("row_captions").BeginArray();
    for (const TableSpec& s : row_specs_) out.StringGbk(s.caption);
    out.EndArray();
  }
  // The rows on screen, each cell as drawn: its text and display colour id, null when the
  // column (row) is not drawn.
  out.Key("rows").BeginArray();
  // Only the rows on screen are written, from first_row_ through the visible slots and no further
  // than the filled ones.
  const int last = std::min(filled_rows_, first_row_ + groups_ * rows_per_group_);
  for (int row = first_row_; row < last; ++row) {
    out.BeginArray();
    for (int c = 0; c < columns_; ++c) {
      const int i = CellIndex(c, row);
      if (i < 0 || !(SpecOf(i).flags & kSpecDrawn)) {
        out.Null();
        continue;
      }
      out.BeginObject();
      out.Key("text").StringGbk(ShownText(i));
      out.Key("color").Int(CellColorId(i));
      out.EndObject();
    }
    out.EndArray();
  }
  out.EndArray();
  // Where each row's first cell text is drawn, the spot a click picks the row by.
  out.Key("row_text_rects").BeginArray();
  for (int row = first_row_; row < last; ++row) {
    // A row without a first cell gives an empty rectangle.
    const host::Rect r = TextRect(CellIndex(0, row));
    out.RectArray(r.left, r.top, r.right, r.bottom);
  }
  out.EndArray();
  DescribeMore(out);
  out.EndObject();
}

void CDrawTable::Export(std::vector<std::vector<std::string>>& rows) const {
  // The first exported row holds the column captions; the rows on screen follow.
  std::vector<std::string>& captions = rows.emplace_back();
  for (const TableSpec& s : column_specs_) captions.push_back(base::GbkToUtf8(s.caption));
  const int last = std::min(filled_rows_, first_row_ + groups_ * rows_per_group_);
  for (int row = first_row_; row < last; ++row) {
    std::vector<std::string>& cells = rows.emplace_back();
    for (int c = 0; c < columns_; ++c) {
      const int i = CellIndex(c, row);
      // Undrawn cells export as empty strings so every row keeps its column count.
      cells.push_back(i < 0 || !(SpecOf(i).flags & kSpecDrawn) ? std::string()
                                                               : base::GbkToUtf8(ShownText(i)));
    }
  }
}

}  // namespace yilan::pages

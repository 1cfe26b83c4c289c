/*
 * Draws a grid of text items as one display object and lets the user move a cursor over it and, in
 * multi mode, pick items. Fill appends items, sizes the cells from the widest item and fits the
 * grid to the page. CellOf, ItemAt, CellRect and TextRect map between item index, grid cell and
 * pixels, and drawing, hit tests and repaints all go through TextRect. HitHandle, MoveCursor and
 * OnKey change the cursor and selection, and they repaint only the items they touch through
 * InvalidateItem.
 */
#include "pages/framework/draw_list.h"

#include <algorithm>

#include "host/resources.h"
#include "host/surface.h"
#include "host/virtual_keys.h"
#include "host/window_messages.h"
#include "pages/framework/base_page_view.h"
#include "pages/framework/json_writer.h"

namespace yilan::pages {

// The asked column and row counts are kept apart from columns_ and rows_, which Fill works out
// again on each call. When the resource has a size, the icon width reserves room to the left of
// each item for the cursor icon.
CDrawList::CDrawList(const host::Rect& rect, int columns, int rows, uint16_t list_flags,
                     const host::Font& font, host::ColorRef text_color)
    : CDrawObj(rect),
      asked_columns_(columns),
      asked_rows_(rows),
      font_(font),
      text_color_(text_color) {
  add_flags(list_flags);
  if (list_flags & kListIcon) {
    if (auto size = host::IconSize(kListCursorIcon)) icon_width_ = size->cx;
  }
}

// With kListTagged, each stored string carries one trailing tag byte. That byte is cut off and
// handed back through tag when tag is given. An index out of range yields an empty string.
std::string CDrawList::ItemText(int index, uint8_t* tag) const {
  if (index < 0 || index >= ItemCount()) return {};
  std::string text = items_[index];
  if ((flags() & kListTagged) && !text.empty()) {
    if (tag) *tag = static_cast<uint8_t>(text.back());
    text.pop_back();
  }
  return text;
}

void CDrawList::Fill(const std::vector<std::string>& items, CBasePageView* page) {
  // Items are appended, never replaced, so the grid is sized for every item held so far.
  items_.insert(items_.end(), items.begin(), items.end());
  const host::Font font = font_.IsNull() ? host::Font::System() : font_;
  widest_ = 0;
  for (int i = 0; i < ItemCount(); ++i)
    widest_ = std::max(widest_, font.TextExtent(ItemText(i)).cx);
  line_height_ = font.Metrics().height + 2;
  const int count = ItemCount();
  columns_ = asked_columns_;
  rows_ = asked_rows_;
  // A non-positive count is derived from the other by rounding up: 10 items with 3 asked columns
  // give rows (10-1)/3+1 = 4. With no items the result is 0, and the clamps below raise it to 1.
  if (columns_ <= 0 && rows_ <= 0) columns_ = 1;
  if (columns_ <= 0) columns_ = (count - 1) / rows_ + 1;
  if (rows_ <= 0) rows_ = (count - 1) / columns_ + 1;
  columns_ = std::max(1, columns_);
  rows_ = std::max(1, rows_);
  const host::Rect p = position();
  SizeCells(p.Width(), p.Height());
  // The object's size snaps to whole cells, so it can differ from the rectangle it was built with.
  set_position({p.left, p.top, p.left + columns_ * cell_width_, p.top + rows_ * cell_height_});
  set_last_drawn(position());
  if (!page) return;
  const host::Rect client = page->ClientRect();
  int w = position().Width(), h = position().Height();
  bool reduce = false;
  // A grid wider than the client needs a horizontal scroll bar, so the height loses that bar's
  // size. A grid taller than the client loses width for the vertical bar. The second test sees the
  // height already reduced by the first.
  if (w > client.Width()) {
    h -= kScrollBarSize;
    reduce = true;
  }
  if (h > client.Height()) {
    w -= kScrollBarSize;
    reduce = true;
  }
  if (reduce) {
    Resize(w, h, page);
  } else {
    page->InvalidateObject(this);
  }
}

void CDrawList::SizeCells(int width, int height) {
  // Without kListFitWidth, the cells share the given width but are never narrower than the widest
  // item: width 300 over 4 columns with a widest item of 60 gives 75.
  cell_width_ = (flags() & kListFitWidth) ? widest_ : std::max(widest_, width / columns_);
  cell_height_ = (flags() & kListTall) ? line_height_ + 4 : std::max(line_height_, height / rows_);
  text_offset_x_ = (flags() & kListCenterH) ? (cell_width_ - widest_) / 2 : 0;
  text_offset_y_ = (flags() & kListCenterV) ? (cell_height_ - line_height_) / 2 : 0;
}

void CDrawList::Resize(int width, int height, CBasePageView* page) {
  // The old area is marked before the size changes, so both the old and the new area get
  // repainted.
  if (page) {
    set_last_drawn(position());
    page->InvalidateObject(this);
  }
  SizeCells(width, height);
  const host::Rect p = position();
  // Unlike Fill, Resize takes the new size as given and does not snap it to whole cells.
  set_position({p.left, p.top, p.left + width, p.top + height});
  set_last_drawn(position());
  if (page) {
    page->SetPageExtent(width, height, kExtentContent);
    page->InvalidateObject(this);
  }
}

int CDrawList::ItemAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return -1;
  // Cells past the last item, in a short last row or column, map to -1.
  const int i = (flags() & kListColumnMajor) ? column * rows_ + row : row * columns_ + column;
  return i < ItemCount() ? i : -1;
}

host::Point CDrawList::CellOf(int index) const {
  if (flags() & kListColumnMajor) return {index / rows_, index % rows_};
  return {index % columns_, index / columns_};
}

host::Rect CDrawList::CellRect(int index) const {
  const host::Point c = CellOf(index);
  int left = position().left + c.x * cell_width_;
  // Rows start 10 pixels below the top and shift up by scroll_offset_ / 8 rows, so scrolling moves
  // whole rows.
  const int top = position().top + 10 + (c.y - scroll_offset_ / 8) * cell_height_;
  // When the centering offset is smaller than the icon width, the cell moves left by the
  // difference so that TextRect still puts the text in the same place. For example, an icon width
  // of 16 and an offset of 4 move the cell 12 pixels left, and the text lands 4 pixels right of
  // the unshifted left edge.
  if ((flags() & kListIcon) && text_offset_x_ < icon_width_) left -= icon_width_ - text_offset_x_;
  return {left, top, left + cell_width_, top + cell_height_};
}

host::Rect CDrawList::TextRect(int index) const {
  const host::Rect cell = CellRect(index);
  const host::Font font = font_.IsNull() ? host::Font::System() : font_;
  // Only the text's own extent counts, so hits and repaints cover the words and not the empty rest
  // of the cell.
  const host::Size extent = font.TextExtent(ItemText(index));
  int offset = text_offset_x_;
  if ((flags() & kListIcon) && icon_width_ > offset) offset = icon_width_;
  const int left = cell.left + offset;
  const int top = cell.top + text_offset_y_;
  return {left, top, left + extent.cx, top + extent.cy};
}

int CDrawList::CurrentItem() const {
  // Multi mode has no single current item, so the result is -1, although Draw still marks the
  // cursor cell.
  if (flags() & kListMulti) return -1;
  return ItemAt(cursor_column_, cursor_row_);
}

bool CDrawList::IsItemSelected(int index) const {
  return std::find(selected_.begin(), selected_.end(), index) != selected_.end();
}

void CDrawList::ToggleSelected(int index) {
  if (index < 0) return;
  auto it = std::find(selected_.begin(), selected_.end(), index);
  if (it == selected_.end()) {
    selected_.push_back(index);
  } else {
    selected_.erase(it);
  }
}

std::optional<host::Cursor> CDrawList::HandleCursor(int) const {
  if (auto c = host::LoadCursor(kListHandleCursor)) return c;
  return host::Cursor::Standard(host::CursorShape::kHand);
}

void CDrawList::Draw(host::Surface& surface, const host::Rect& clip) {
  // The surface's font is changed only when the list has its own font, and it is restored under
  // the same test at the end.
  const host::Font old_font = font_.IsNull() ? surface.CurrentFont() : surface.SelectFont(font_);
  const host::BkMode old_mode = surface.SetBkMode(host::BkMode::kTransparent);
  const host::ColorRef old_color = surface.SetTextColor(text_color_);
  const bool multi = flags() & kListMulti;
  const int current = ItemAt(cursor_column_, cursor_row_);
  for (int i = 0; i < ItemCount(); ++i) {
    host::Rect text = TextRect(i);
    // An item is skipped when its text, grown by the 1-pixel cursor frame, misses the clip.
    if (!text.Inflated(1, 1).Intersects(clip)) continue;
    host::ColorRef color = text_color_;
    if (flags() & kListAlternate) {
      const host::Point c = CellOf(i);
      // kListAlternate colours the cells as a checkerboard: cells where column plus row is even
      // use the alternate colour.
      color = (c.x + c.y) % 2 == 0 ? alternate_color_ : text_color_;
    }
    // In multi mode, a selected item gets a filled background and the selected text colour, which
    // override any alternate colour.
    if (multi && IsItemSelected(i)) {
      surface.FillRect(text, selected_background_);
      color = selected_text_;
    }
    surface.SetTextColor(color);
    surface.DrawText(ItemText(i), text, host::DT_SINGLELINE | host::DT_NOPREFIX);
    if (i != current) continue;
    if (flags() & kListIcon) {
      surface.DrawIcon(kListCursorIcon, text.left - icon_width_, text.top);
    } else {
      const host::Pen old_pen =
          surface.SelectPen({host::PenStyle::kSolid, 1, host::RGB(255, 0, 0)});
      const host::Brush old_brush = surface.SelectBrush(host::Brush::Null());
      surface.Rectangle(text.Inflated(1, 1));
      surface.SelectBrush(old_brush);
      surface.SelectPen(old_pen);
    }
  }
  surface.SetTextColor(old_color);
  surface.SetBkMode(old_mode);
  if (!font_.IsNull()) surface.SelectFont(old_font);
}

void CDrawList::InvalidateItem(int index, CBasePageView* page) {
  if (!page || index < 0) return;
  // InvalidateObject repaints the object's last drawn area. That area is therefore set to the
  // item's text, plus the icon to its left, for this one call and then restored to the whole
  // object.
  host::Rect r = TextRect(index).Inflated(2, 2);
  if ((flags() & kListIcon) && icon_width_ > 0) r.left -= icon_width_;
  set_last_drawn(r);
  page->InvalidateObject(this);
  set_last_drawn(position());
}

void CDrawList::InvalidateAll(CBasePageView* page) {
  if (page) page->Invalidate();
}

// The first item whose text contains the point becomes the cursor, and in multi mode a press also
// toggles that item. The result is 1 plus the item's index, so 0 means no item was hit.
int CDrawList::HitHandle(int x, int y, CBasePageView* page, bool press) {
  for (int i = 0; i < ItemCount(); ++i) {
    if (!TextRect(i).Contains({x, y})) continue;
    const host::Point cell = CellOf(i);
    const int old = ItemAt(cursor_column_, cursor_row_);
    cursor_column_ = cell.x;
    cursor_row_ = cell.y;
    if (press && (flags() & kListMulti)) ToggleSelected(i);
    if (old != i) InvalidateItem(old, page);
    InvalidateItem(i, page);
    return 1 + i;
  }
  return 0;
}

void CDrawList::OnDoubleClick(int handle, CBasePageView* page) {
  if (handle > 0 && page) {
    // The Enter is sent to the page as a key-down with a repeat count of 1, so it takes the same
    // route as a typed Enter.
    page->SendMessage(host::WM_KEYDOWN, host::VK_RETURN, host::MAKELPARAM(1, 0));
  }
}

int CDrawList::MoveCursor(unsigned vk, CBasePageView* page) {
  const int count = ItemCount();
  // The cell just past the last item.
  const host::Point past = count > 0 ? CellOf(count) : host::Point{0, 0};
  int c = cursor_column_, r = cursor_row_;
  switch (vk) {
    case host::VK_LEFT:
      // Moving left off the first column wraps to the last column. If that cell is empty in a
      // short last row, the cursor goes to the column of the last item instead. Example: with 3
      // columns and 7 items, the cursor on item 6 at (0,2) gives past = (1,2), so the column
      // becomes 0 and the cursor stays where it is.
      if (--c < 0) {
        c = columns_ - 1;
        if (ItemAt(c, r) < 0) c = std::max(0, past.x - 1);
      } else if (ItemAt(c, r) < 0) {
        c = 0;
      }
      break;
    case host::VK_UP:
      if (--r < 0) {
        r = rows_ - 1;
        if (ItemAt(c, r) < 0) r = std::max(0, past.y - 1);
      } else if (ItemAt(c, r) < 0) {
        r = 0;
      }
      break;
    case host::VK_RIGHT:
      // Right and down wrap to the first column or row at the end of the grid or at the first
      // empty cell.
      if (++c >= columns_ || ItemAt(c, r) < 0) c = 0;
      break;
    case host::VK_DOWN:
      if (++r >= rows_ || ItemAt(c, r) < 0) r = 0;
      break;
    default:
      return 0;
  }
  const int old = ItemAt(cursor_column_, cursor_row_);
  const int next = ItemAt(c, r);
  if (page && next >= 0) {
    const host::Rect client = page->ClientRect();
    const host::Rect cell = CellRect(next);
    // If the target cell is not wholly inside the client, the cursor stays where it is, yet the
    // key still counts as handled.
    if (cell.Intersect(client) != cell) return 1;
  }
  cursor_column_ = c;
  cursor_row_ = r;
  InvalidateItem(old, page);
  InvalidateItem(next, page);
  return 1;
}

int CDrawList::OnKey(unsigned vk, unsigned, unsigned flags_word, CBasePageView* page) {
  const bool multi = flags() & kListMulti;
  switch (vk) {
    case host::VK_RETURN:
      // In single mode Enter is declined, so the key passes on.
      if (!multi) return 0;
      ToggleSelected(ItemAt(cursor_column_, cursor_row_));
      InvalidateItem(ItemAt(cursor_column_, cursor_row_), page);
      return 1;
    case host::VK_PRIOR:
      // Page Up and Page Down move the offset by kListPageItems and the cursor row by
      // kListPageRows together. At either end nothing moves, but the key is still taken.
      if (scroll_offset_ >= kListPageItems) {
        scroll_offset_ -= kListPageItems;
        cursor_row_ -= kListPageRows;
        InvalidateAll(page);
      }
      return 1;
    case host::VK_NEXT:
      if (ItemCount() - scroll_offset_ > kListPageItems) {
        scroll_offset_ += kListPageItems;
        cursor_row_ += kListPageRows;
        InvalidateAll(page);
      }
      return 1;
    case host::VK_LEFT:
    case host::VK_UP:
    case host::VK_RIGHT:
    case host::VK_DOWN:
      return MoveCursor(vk, page);
    case 'C':
    case 'c': {
      // Alt counts when the key flags say so or when the Alt key is down at this moment. Alt+C
      // empties the selection only in multi mode.
      const bool alt = (flags_word & host::KF_ALTDOWN) || host::IsKeyDown(host::VK_MENU);
      if (!alt || !multi) return 0;
      selected_.clear();
      InvalidateAll(page);
      return 1;
    }
    default:
      return 0;
  }
}

void CDrawList::Describe(JsonWriter& out) const {
  out.BeginObject();
  DescribeBase(out);
  out.Key("columns").Int(columns_);
  out.Key("rows").Int(rows_);
  out.Key("cell").BeginArray().Int(cell_width_).Int(cell_height_).EndArray();
  out.Key("cursor").BeginArray().Int(cursor_column_).Int(cursor_row_).EndArray();
  // current is -1 in multi mode, and items are written without their tag bytes.
  out.Key("current").Int(CurrentItem());
  out.Key("scroll").Int(scroll_offset_);
  out.Key("items").BeginArray();
  for (int i = 0; i < ItemCount(); ++i) out.StringGbk(ItemText(i));
  out.EndArray();
  out.Key("selected").BeginArray();
  for (int i : selected_) out.Int(i);
  out.EndArray();
  out.EndObject();
}

}  // namespace yilan::pages

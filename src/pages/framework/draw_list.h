// CDrawList: a grid of selectable strings (menu items, security names, indicator names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pages/framework/draw_obj.h"

namespace yilan::pages {

// List flag bits, in the object's flags word.
inline constexpr uint16_t kListTagged = 0x10;         // each item ends in a hidden tag character
inline constexpr uint16_t kListIcon = 0x100;          // cursor as icon 102 left of the item
inline constexpr uint16_t kListAlternate = 0x200;     // alternate text colours in a checkerboard
inline constexpr uint16_t kListFitWidth = 0x400;      // cell width = widest text
inline constexpr uint16_t kListMulti = 0x800;         // multi-select
inline constexpr uint16_t kListColumnMajor = 0x1000;  // items run down the columns
inline constexpr uint16_t kListCenterH = 0x2000;
inline constexpr uint16_t kListCenterV = 0x4000;
inline constexpr uint16_t kListTall = 0x8000;  // cell height = font height + 6

inline constexpr unsigned kListCursorIcon = 102;
inline constexpr unsigned kListHandleCursor = 136;
// Items per scroll step and the rows a step moves the cursor.
inline constexpr int kListPageItems = 120;
inline constexpr int kListPageRows = 15;
// Room the host's scroll bars take when a list outgrows the page.
inline constexpr int kScrollBarSize = 16;

class CDrawList : public CDrawObj {
 public:
  // `columns` or `rows` <= 0 are derived from the item count when the list is filled.
  CDrawList(const host::Rect& rect, int columns, int rows, uint16_t list_flags,
            const host::Font& font, host::ColorRef text_color);

  const char* ClassName() const override { return "CDrawList"; }

  // Appends the items (GBK), measures them and sizes the cells and the position.
  void Fill(const std::vector<std::string>& items, CBasePageView* page);

  std::optional<host::Cursor> HandleCursor(int n) const override;
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  void Resize(int width, int height, CBasePageView* page) override;
  int HitHandle(int x, int y, CBasePageView* page, bool press) override;
  void OnDoubleClick(int handle, CBasePageView* page) override;
  int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;

  // --- reading
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // The cursor item's index; -1 in multi-select mode or when the cursor is past the items.
  int CurrentItem() const;
  // The item's display text; with kListTagged the trailing tag goes to `tag`.
  std::string ItemText(int index, uint8_t* tag = nullptr) const;
  const std::vector<int>& selected() const { return selected_; }
  bool IsItemSelected(int index) const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cell_width() const { return cell_width_; }
  int cell_height() const { return cell_height_; }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  int scroll_offset() const { return scroll_offset_; }
  void SetCursorCell(int column, int row) {
    cursor_column_ = column;
    cursor_row_ = row;
  }
  void set_alternate_color(host::ColorRef c) { alternate_color_ = c; }
  void set_selected_colors(host::ColorRef text, host::ColorRef background) {
    selected_text_ = text;
    selected_background_ = background;
  }

  // --- geometry
  int ItemAt(int column, int row) const;  // -1 past the items
  host::Point CellOf(int index) const;    // (column, row)
  host::Rect CellRect(int index) const;
  host::Rect TextRect(int index) const;

 private:
  void SizeCells(int width, int height);
  void InvalidateItem(int index, CBasePageView* page);
  void InvalidateAll(CBasePageView* page);
  int MoveCursor(unsigned vk, CBasePageView* page);
  void ToggleSelected(int index);

  std::vector<std::string> items_;
  std::vector<int> selected_;
  int asked_columns_, asked_rows_;
  int columns_ = 1, rows_ = 1;
  int cell_width_ = 0, cell_height_ = 0;
  int widest_ = 0;
  int line_height_ = 0;
  int cursor_column_ = 0, cursor_row_ = 0;
  int text_offset_y_ = 0, text_offset_x_ = 0;
  int scroll_offset_ = 0;
  int icon_width_ = 0;
  host::Font font_;
  host::ColorRef text_color_;
  host::ColorRef alternate_color_ = host::RGB(255, 255, 255);
  host::ColorRef selected_text_ = host::RGB(0, 0, 0);
  host::ColorRef selected_background_ = host::RGB(255, 255, 255);
};

}  // namespace yilan::pages

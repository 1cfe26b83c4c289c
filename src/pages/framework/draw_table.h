// CDrawTable: the display object behind every quote table and quote panel. A grid of text cells
// with a caption row or caption column, borders and separators, cell colours from the trend
// marker that FormatQuoteNumber puts in front of a text, side-by-side row groups, a cursor cell
// and scrolling by rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/font.h"
#include "pages/framework/draw_obj.h"
#include "protocol/code_record.h"

namespace yilan::pages {

// Pen styles of tables (the host's numbering).
inline constexpr int32_t kPenSolid = 0;
inline constexpr int32_t kPenDash = 1;
inline constexpr int32_t kPenDot = 2;
inline constexpr int32_t kPenDashDot = 3;
inline constexpr int32_t kPenDashDotDot = 4;
inline constexpr int32_t kPenNull = 5;
inline constexpr int32_t kPenInsideFrame = 6;

struct TablePen {
  int32_t style = kPenNull;
  int32_t width_x = 1;  // thickness of vertical lines
  int32_t width_y = 1;  // thickness of horizontal lines
  host::ColorRef color = host::RGB(0, 0, 0);
};

// Spec flag bits.
inline constexpr uint16_t kSpecStretch = 0x100;
inline constexpr uint16_t kSpecDrawn = 0x200;
inline constexpr uint16_t kSpecPercent = 0x400;      // low byte = percent
inline constexpr uint16_t kSpecEven = 0x800;         // available size / count
inline constexpr uint16_t kSpecArrow = 0x1000;       // trend arrow after the text
inline constexpr uint16_t kSpecTriangle = 0x2000;    // trend triangle before the text
inline constexpr uint16_t kSpecDecimal = 0x4000;     // decimals in the small companion font
inline constexpr uint16_t kSpecKeepMarker = 0x8000;  // the trend marker stays visible

// Table flag bits (beside the base bits 1, 2, 4, 8).
inline constexpr uint16_t kTableHeaderBand = 0x10;
inline constexpr uint16_t kTableGroupBand = 0x20;
inline constexpr uint16_t kTableFill = 0x40;
inline constexpr uint16_t kTableBorderLeft = 0x100;
inline constexpr uint16_t kTableBorderRight = 0x200;
inline constexpr uint16_t kTableBorderTop = 0x400;
inline constexpr uint16_t kTableBorderBottom = 0x800;
inline constexpr uint16_t kTableRowSpecs = 0x1000;
inline constexpr uint16_t kTableCursor = 0x2000;
inline constexpr uint16_t kTableHeader = 0x4000;
inline constexpr uint16_t kTableRowCaptions = 0x8000;

// Display colour ids of the trend markers.
inline constexpr int kColorRise = 3;
inline constexpr int kColorSteady = 4;
inline constexpr int kColorFall = 5;
inline constexpr int kColorTableFill = 52;
inline constexpr int kColorByMarker = -1;

// One column or one row of a table, built by the page.
struct TableSpec {
  static constexpr size_t kCaptionSize = 64;  // bytes with the terminator

  uint16_t flags = 0;
  int32_t size = 0;
  int32_t minimum = 0;
  std::string caption;  // GBK; cut to 63 bytes when the table takes it
  TablePen separator;   // line after this column (row)
  host::ColorRef caption_color = host::RGB(255, 255, 255);
  int32_t color_id = 20;  // display colour of the cells; kColorByMarker = by trend marker
  uint16_t format = 0;    // DT_LEFT 0, DT_CENTER 1, DT_RIGHT 2
};

class CDrawTable : public CDrawObj {
 public:
  explicit CDrawTable(const host::Rect& rect = {});

  const char* ClassName() const override { return "CDrawTable"; }

  // Adds `table_flags`, stores the layout, measures the captions, sizes the cell texts to
  // groups x rows x columns and fits the table to its position. `rows_per_group` 0 means as
  // many as fit. False (nothing changed) when there are no columns, groups or row specs.
  virtual bool Setup(uint16_t table_flags, int columns, int rows_per_group, int groups,
                     const host::Font& cell_font, const TablePen& border,
                     std::span<const TableSpec> column_specs, std::span<const TableSpec> row_specs,
                     CBasePageView* page);
  // Copies the securities, empties every cell and scrolls to row 0. With a header row and a
  // first column in display colour 9, the filled rows become the entries that fit and column 0
  // gets their names.
  virtual void SetEntries(std::span<const protocol::CodeRecord> entries, CBasePageView* page);

  // Stores the text (GBK) of a valid cell; with a header row the column's minimum grows to fit
  // it. The cell is repainted through `page`; without a page its rectangle becomes the last
  // drawn area for the caller to repaint.
  void SetCellText(int column, int row, std::string_view text, CBasePageView* page = nullptr);
  // Stores the text of a valid cell without measuring it or repainting: for filling many rows
  // at once, followed by one FitColumnText per column with its widest text.
  void StoreCellText(int column, int row, std::string_view text);
  // With a header row, grows the column's minimum to fit `text` as SetCellText does.
  void FitColumnText(int column, std::string_view text);
  // The stored text; empty for an invalid cell.
  std::string GetCellText(int column, int row) const;
  // The same without a copy; valid until the cell changes.
  std::string_view CellText(int column, int row) const;
  void AddRows(int n);
  void ScrollTo(CBasePageView* page, int column, int row);
  // After the view moved `rows` rows down the list (ScrollTo without a page), moves the pixels
  // of the rows still in view up to their new places and marks the rows that came into view.
  // False, with nothing done, where the rows are not plain bands of one height: more than one
  // group, row captions, a cursor, rows of their own heights, a font taller than a row.
  bool MoveRowPixels(int rows, CBasePageView* page);
  void SetCursor(int index, CBasePageView* page);
  void SetCursor(int column, int row, CBasePageView* page);
  host::Rect GetCellRect(int column, int row) const;
  // Index of (column, row), or -1 when the cell is not valid.
  int CellIndex(int column, int row) const;

  // --- CDrawObj
  std::optional<host::Cursor> HandleCursor(int n) const override;
  void Draw(host::Surface& surface, const host::Rect& clip) override;
  bool MoveTo(const host::Rect& rect, CBasePageView* page) override;
  int HitHandle(int x, int y, CBasePageView* page, bool press) override;
  void OnDoubleClick(int handle, CBasePageView* page) override;
  int OnKey(unsigned vk, unsigned repeat, unsigned flags, CBasePageView* page) override;
  void Describe(JsonWriter& out) const override;
  // The captions, then the rows on screen as drawn.
  void Export(std::vector<std::vector<std::string>>& rows) const override;

  // --- state
  int columns() const { return columns_; }
  int rows_per_group() const { return rows_per_group_; }
  int groups() const { return groups_; }
  int filled_rows() const { return filled_rows_; }
  void set_filled_rows(int rows) { filled_rows_ = rows; }
  int header_height() const { return header_height_; }
  int caption_width() const { return caption_width_; }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  int first_column() const { return first_column_; }
  int first_row() const { return first_row_; }
  int cell_count() const { return static_cast<int>(cells_.size()); }
  const std::vector<TableSpec>& column_specs() const { return column_specs_; }
  const std::vector<TableSpec>& row_specs() const { return row_specs_; }
  const std::vector<protocol::CodeRecord>& entries() const { return entries_; }
  const host::Font& cell_font() const { return cell_font_; }
  const TablePen& border() const { return border_; }

  // The text as drawn (marker removed unless kept, an empty cell as the dash) and its display
  // colour id.
  std::string ShownText(int index) const;
  int CellColorId(int index) const;
  // The placed text rectangle of a cell.
  host::Rect TextRect(int index) const;
  // The same for a cell whose rectangle the caller has.
  host::Rect TextRect(int index, const host::Rect& cell) const;

  // The companion font of `font`: same face, height two units smaller in magnitude, underlined;
  // a font without a face of its own becomes "宋体" with the sign of its height changed.
  static host::FontDesc CompanionFontDesc(const host::FontDesc& font);

 protected:
  const TableSpec& SpecOf(int index) const;
  // Fields a table of its own kind adds to its dump, before the object closes.
  virtual void DescribeMore(JsonWriter&) const {}

 private:
  struct Inner {
    host::Rect area;  // the cell area of group 0
    int group_width = 0;
    int left = 0;  // left edge of group 0 after the borders (the caption column starts here)
    int top = 0;   // top after the borders (the header row starts here)
  };
  Inner InnerOf(const host::Rect& rect) const;
  int RowSlotHeight(int slot) const;
  int RowSlotTop(int group, int slot) const;
  void Fit(host::Rect& rect, CBasePageView* page);
  void EnsureCells();
  // `old_text`: where the cell's text was drawn before it changed, if it did.
  void InvalidateCell(int index, CBasePageView* page, const host::Rect& old_text = {});
  const host::Font& SmallFont() const;
  // The cells' font, the system font when the table has none.
  const host::Font& CellFont() const;
  int TextWidth(const std::string& shown, const TableSpec& spec) const;
  // `cell` is the cell's rectangle, as GetCellRect gives it.
  void DrawCell(host::Surface& surface, int index, const host::Rect& clip, const host::Rect& cell);

  std::vector<std::string> cells_;
  int columns_ = 0;
  int rows_per_group_ = 0;
  int filled_rows_ = 0;
  int groups_ = 1;
  int header_height_ = 0;
  int caption_width_ = 0;
  int cursor_column_ = -1;
  int cursor_row_ = -1;
  int first_column_ = 0;
  int first_row_ = 0;
  std::vector<TableSpec> column_specs_;
  std::vector<TableSpec> row_specs_;
  host::Font cell_font_;
  TablePen border_;
  std::vector<protocol::CodeRecord> entries_;
  mutable host::Font small_font_;
  mutable host::Font small_font_of_;
};

}  // namespace yilan::pages

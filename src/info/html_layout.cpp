/*
 * Turns a document's item lists into positioned lines, link, control, table and figure boxes, and
 * frame strokes. Flow places one list: it breaks text greedily at blanks and between two-byte
 * characters, narrows lines beside floating figures, and on finishing each line fixes its pieces'
 * x and y and emits their boxes. A table item is sized by LayoutHtmlTable when Flow meets it
 * (columns from the cells' natural widths, rows from their flowed heights), and its caption and
 * cells are flowed by PlaceTable once the line holding it is finished. The document is written to
 * as well: item sizes, break positions and each table's laid sizes.
 */
#include "info/html_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

namespace yilan::info {
namespace {

// x + 0.5 truncated, in single precision, kept inside int.
int HalfUp(float x) {
  // Truncation is toward zero, so 2.5 gives 3 but -1.7 gives -1; NaN gives 0 and values past 2e9
  // either way saturate, keeping the cast defined.
  float rounded = x + 0.5f;
  if (!(rounded > -2.0e9f)) return rounded != rounded ? 0 : -2000000000;
  if (rounded > 2.0e9f) return 2000000000;
  return static_cast<int>(rounded);
}

// The result stays within half the int range, so plain int sums of two such values elsewhere
// cannot overflow.
int Add(int a, int b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min() / 2,
                                              std::numeric_limits<int>::max() / 2));
}

// The end of the unit of text starting at `i`: a blank, a GB2312 character, or a run of other
// single bytes up to a blank or a character.
size_t UnitEnd(std::string_view text, size_t i) {
  auto byte = static_cast<unsigned char>(text[i]);
  if (byte == ' ') return i + 1;
  // A byte of 0x80 or more leads a two-byte character; a lone lead byte at the end is a unit by
  // itself. Example: in "ab cd" the unit at 0 ends at 2, the blank at 2 ends at 3.
  if (byte >= 0x80) return std::min(i + 2, text.size());
  size_t j = i;
  while (j < text.size() && text[j] != ' ' && static_cast<unsigned char>(text[j]) < 0x80) ++j;
  return j;
}

// A floating picture: it takes columns [x, x + width) of the rows from y to y + height, on side
// 'l' or 'r'.
struct Figure {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  char side = 'l';
};

// The flow of one item list into lines inside [left, left + width), from `top` down.
class Flow {
 public:
  // A negative width counts as 0; `table` is stored in every line this flow makes, -1 outside
  // tables.
  Flow(HtmlDocument& document, HtmlMeasure& measure, HtmlLayout& out, int left, int width, int top,
       int table)
      : document_(document),
        measure_(measure),
        out_(out),
        left_(left),
        width_(std::max(width, 0)),
        y_(top),
        table_(table) {}

  // Cells force their own alignment on every line; 0 keeps the breaks' alignment.
  void ForceAlignment(int alignment) { forced_alignment_ = alignment; }

  // Places the items and returns the bottom of the last line (or figure).
  int Run(std::vector<HtmlItem>& items) {
    // The first line has no break of its own, so it starts with indent 0 and left alignment.
    StartLine(nullptr);
    for (HtmlItem& item : items) {
      if (item.line_break) {
        // Breaks in a row add no empty lines unless forced; a forced one over an empty line still
        // advances by the height an empty text item gave it.
        if (has_content_ || item.line_break->forced) FinishLine();
        StartLine(&*item.line_break);
        // Clear drops the line below the lowest figure of this flow and widens the span again.
        if (item.line_break->clear) {
          for (const Figure& f : figures_) y_ = std::max(y_, f.y + f.height);
          line_.y = y_;
          ComputeSpan();
        }
        // Written back to the document: the y where the break's line starts.
        item.line_break->y = y_;
      }
      Place(item);
    }
    if (has_content_) FinishLine();
    int bottom = y_;
    // Figures can hang below the last line, so they count toward the bottom.
    for (const Figure& f : figures_) bottom = std::max(bottom, f.y + f.height);
    return bottom;
  }

 private:
  // A wrapped line (no break) keeps indent and alignment; only the marker is cleared, so it shows
  // on the first line alone.
  void StartLine(const HtmlBreak* line_break) {
    if (line_break != nullptr) {
      indent_ = line_break->indent;
      alignment_ = line_break->alignment;
      marker_ = line_break->marker;
    } else {
      marker_.clear();
    }
    line_ = HtmlLine();
    line_.y = y_;
    line_.table = table_;
    line_height_ = 0;
    cursor_ = 0;
    has_content_ = false;
    ComputeSpan();
  }

  // The line continues a run or object that did not fit: same indent and alignment.
  void WrapLine() {
    FinishLine();
    StartLine(nullptr);
  }

  // Only figures whose rows contain the line's top narrow it, and a left figure replaces the
  // indent rather than adding to it. Example: left 0, indent 20 and a left figure at 0, 100 wide,
  // give span_left_ 100.
  void ComputeSpan() {
    span_left_ = Add(left_, indent_);
    span_right_ = Add(left_, width_);
    for (const Figure& f : figures_) {
      if (f.y > y_ || y_ >= f.y + f.height) continue;
      if (f.side == 'r') {
        span_right_ = std::min(span_right_, f.x);
      } else {
        span_left_ = std::max(span_left_, f.x + f.width);
      }
    }
  }

  // Negative once a line overflows.
  int Free() const { return span_right_ - span_left_ - cursor_; }

  // The piece keeps a pointer to the item, so the item list must not be resized while the layout
  // is in use; x is relative to the line until FinishLine adds its start.
  void AddPiece(const HtmlItem& item, size_t start, size_t length, int width) {
    HtmlPiece piece;
    piece.item = &item;
    piece.text_start = start;
    piece.text_length = length;
    piece.x = cursor_;
    piece.width = width;
    piece.height = item.height;
    line_.pieces.push_back(piece);
    cursor_ = Add(cursor_, width);
    line_height_ = std::max(line_height_, item.height);
    has_content_ = true;
  }

  void Place(HtmlItem& item) {
    switch (item.kind) {
      case 't':
        PlaceText(item);
        return;
      case 'f':
        PlaceFigure(item);
        return;
      case 'l': {
        if (has_content_) WrapLine();
        // A span of 600 with rule_percent 50 gives a rule 300 wide; the int64 product cannot
        // overflow.
        int length = static_cast<int>(static_cast<int64_t>(std::max(span_right_ - span_left_, 0)) *
                                      item.rule_percent / 100);
        // Centring stays in force for the rest of this break's lines, as only a break resets
        // alignment_.
        alignment_ = kAlignCenter;
        AddPiece(item, 0, 0, length);
        return;
      }
      case 'b': {
        if (has_content_) WrapLine();
        HtmlTable& table = document_.tables[static_cast<size_t>(item.table)];
        // Sized now at width_ less the indent, figures not subtracted; its cells are flowed later,
        // by PlaceTable from FinishLine.
        LayoutHtmlTable(document_, table, measure_, std::max(width_ - indent_, 0));
        item.width = table.laid_width;
        item.min_width = table.laid_width;
        item.height = table.height;
        AddPiece(item, 0, 0, table.laid_width);
        return;
      }
      default:  // inline pictures and controls
        // An object wider than an empty line stays on it and overflows.
        if (has_content_ && item.width > Free()) WrapLine();
        AddPiece(item, 0, 0, item.width);
        return;
    }
  }

  void PlaceText(const HtmlItem& item) {
    // Raised even for empty text, so an empty run gives a forced break its height.
    line_height_ = std::max(line_height_, item.height);
    std::string_view text = document_.ItemText(item);
    if (text.empty()) return;
    if (item.width <= Free()) {
      AddPiece(item, item.text_start, text.size(), item.width);
      return;
    }
    // Otherwise units go in greedily. Example: free 100 and units "hello" 40, " " 5, "world" 40, "
    // " 5, "again" 40 make a piece "hello world " 90 wide, then "again" on the next line.
    size_t pos = 0;
    while (pos < text.size()) {
      const int free = Free();
      size_t end = pos;
      int width = 0;
      while (end < text.size()) {
        size_t unit_end = UnitEnd(text, end);
        int unit = measure_.TextWidth(item.style, text.substr(end, unit_end - end));
        if (Add(width, unit) > free) break;
        width = Add(width, unit);
        end = unit_end;
      }
      // Nothing fit: on a line with content, wrap and retry without the blanks that would start
      // the new line.
      if (end == pos) {
        if (has_content_) {
          WrapLine();
          while (pos < text.size() && text[pos] == ' ') ++pos;
          continue;
        }
        // A unit wider than a whole line stays on it and overflows.
        end = UnitEnd(text, pos);
        width = measure_.TextWidth(item.style, text.substr(pos, end - pos));
      }
      AddPiece(item, item.text_start + pos, end - pos, width);
      pos = end;
      // Text remains: it continues on a new line without its leading blanks.
      if (pos < text.size()) {
        WrapLine();
        while (pos < text.size() && text[pos] == ' ') ++pos;
      }
    }
  }

  void PlaceFigure(const HtmlItem& item) {
    Figure f;
    // A figure whose picture is not right-aligned floats left.
    f.side = item.image >= 0 && document_.images[static_cast<size_t>(item.image)].alignment == 'r'
                 ? 'r'
                 : 'l';
    f.width = item.width;
    f.height = item.height;
    f.y = y_;
    f.x = f.side == 'r' ? span_right_ - f.width : span_left_;
    figures_.push_back(f);
    out_.figures.push_back({item.image, f.x, f.y, f.width, f.height});
    // Mid-line the span is left as it is; the figure narrows lines from the next one on.
    if (!has_content_) ComputeSpan();
  }

  void FinishLine() {
    line_.height = line_height_;
    int start = span_left_;
    const int used = cursor_;
    // A cell's forced alignment wins over the break's.
    int alignment = forced_alignment_ != 0 ? forced_alignment_ : alignment_;
    // Example: span 10 to 410 with 100 used starts at 160; a line wider than its span starts at
    // span_left_ whatever the alignment.
    if (alignment == kAlignCenter)
      start = span_left_ + std::max((span_right_ - span_left_ - used) / 2, 0);
    if (alignment == kAlignRight) start = std::max(span_right_ - used, span_left_);
    line_.text_x = start;
    line_.marker = marker_;
    marker_.clear();
    for (HtmlPiece& piece : line_.pieces) {
      piece.x = Add(piece.x, start);
      const HtmlItem& item = *piece.item;
      // Inline pictures sit by their alignment ('b' bottom, 'c' centre, else top), controls are
      // centred, tables and rules hang from the top, text stands on the bottom.
      switch (item.kind) {
        case 'i': {
          char align =
              item.image >= 0 ? document_.images[static_cast<size_t>(item.image)].alignment : 't';
          if (align == 'b')
            piece.y = line_.y + line_.height - piece.height;
          else if (align == 'c')
            piece.y = line_.y + (line_.height - piece.height) / 2;
          else
            piece.y = line_.y;
          break;
        }
        case 'c':
          piece.y = line_.y + (line_.height - piece.height) / 2;
          break;
        case 'b':
        case 'l':
          piece.y = line_.y;
          break;
        default:  // text sits on the line's bottom
          piece.y = line_.y + line_.height - piece.height;
          break;
      }
    }
    for (const HtmlPiece& piece : line_.pieces) {
      const HtmlItem& item = *piece.item;
      if (item.kind == 't' && item.link >= 0) {
        out_.links.push_back({item.link, piece.x, piece.y, piece.width, piece.height});
      } else if (item.kind == 'c') {
        out_.controls.push_back({item.control, piece.x, piece.y, piece.width, piece.height});
      } else if (item.kind == 'l') {
        // A rule is two strokes: shade colour on the middle row, light colour one row below.
        const int middle = line_.y + line_.height / 2;
        out_.strokes.push_back({piece.x, middle, piece.x + piece.width, middle, kHtmlShadeColor});
        out_.strokes.push_back(
            {piece.x, middle + 1, piece.x + piece.width, middle + 1, kHtmlLightColor});
      }
    }
    const int y = line_.y;
    const int height = line_.height;
    // Tables are noted before line_ is moved out and placed after it is pushed, so their contents
    // follow their line in out_.lines.
    std::vector<std::pair<int, int>> tables;
    for (const HtmlPiece& piece : line_.pieces) {
      if (piece.item->kind == 'b') tables.emplace_back(piece.item->table, piece.x);
    }
    // A line with neither pieces nor marker is dropped but still advances y by its height.
    if (!line_.pieces.empty() || !line_.marker.empty()) out_.lines.push_back(std::move(line_));
    for (auto [table, x] : tables) PlaceTable(table, x, y);
    // A line holding a table is as tall as the table, since the item's height is the table's, so
    // the next line starts below it.
    y_ = Add(y, height);
    line_ = HtmlLine();
    line_.y = y_;
    has_content_ = false;
  }

  void PlaceTable(int index, int x, int y);

  HtmlDocument& document_;
  HtmlMeasure& measure_;
  HtmlLayout& out_;
  int left_;
  int width_;
  int y_;
  int table_;
  int forced_alignment_ = 0;
  // This flow's figures only: a cell's figures narrow no lines outside it.
  std::vector<Figure> figures_;
  HtmlLine line_;
  int line_height_ = 0;
  int cursor_ = 0;
  bool has_content_ = false;
  int indent_ = 0;
  int alignment_ = kAlignLeft;
  std::string marker_;
  // Absolute x of the line's usable span, after indent and figures.
  int span_left_ = 0;
  int span_right_ = 0;
};

// Lays `items` out in a scratch result, for a height only.
int MeasureHeight(HtmlDocument& document, HtmlMeasure& measure, std::vector<HtmlItem>& items,
                  int width, int table) {
  // Only the height is kept, but the items and tables in the document are still written to.
  HtmlLayout scratch;
  Flow flow(document, measure, scratch, 0, width, 0, table);
  return flow.Run(items);
}

// Moves every record vertically; aligns a cell's content after it was flowed from the cell's top.
void Shift(HtmlLayout& layout, int dy) {
  for (HtmlLine& line : layout.lines) {
    line.y += dy;
    for (HtmlPiece& piece : line.pieces) piece.y += dy;
  }
  for (HtmlStroke& s : layout.strokes) {
    s.y1 += dy;
    s.y2 += dy;
  }
  for (auto* boxes : {&layout.links, &layout.tables, &layout.controls, &layout.figures}) {
    for (HtmlBox& box : *boxes) box.y += dy;
  }
}

template <typename T>
void Append(std::vector<T>& to, std::vector<T>& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void Merge(HtmlLayout& into, HtmlLayout& part) {
  Append(into.lines, part.lines);
  Append(into.strokes, part.strokes);
  Append(into.links, part.links);
  Append(into.tables, part.tables);
  Append(into.controls, part.controls);
  Append(into.figures, part.figures);
}

void Flow::PlaceTable(int index, int x, int y) {
  HtmlTable& table = document_.tables[static_cast<size_t>(index)];
  const int width = table.laid_width;
  {
    // The caption is flowed centred across the table's width from the table's top.
    Flow caption(document_, measure_, out_, x, width, y, index);
    caption.ForceAlignment(kAlignCenter);
    caption.Run(table.caption);
  }
  const int top = y + table.caption_height;
  // column_x[c] is column c's left, one spacing before each column. Example: x 0, widths 80 and
  // 120 and spacing s give s, 80 + 2s and 200 + 3s.
  std::vector<int> column_x(table.columns.size() + 1, Add(x, kTableColumnSpacing));
  for (size_t c = 0; c < table.columns.size(); ++c) {
    column_x[c + 1] = Add(column_x[c], Add(table.columns[c].laid_width, kTableColumnSpacing));
  }
  // row_y likewise: one row spacing above each row, starting below the caption.
  std::vector<int> row_y(table.row_heights.size() + 1, Add(top, kTableRowSpacing));
  for (size_t r = 0; r < table.row_heights.size(); ++r) {
    row_y[r + 1] = Add(row_y[r], Add(table.row_heights[r], kTableRowSpacing));
  }
  for (HtmlCell& cell : table.cells) {
    const int left = column_x[static_cast<size_t>(cell.column)];
    const int cell_top = row_y[static_cast<size_t>(cell.row)];
    // From the cell's top to the bottom of its last spanned row, without the spacing under it.
    const int spanned =
        row_y[static_cast<size_t>(cell.row + cell.row_span)] - cell_top - kTableRowSpacing;
    int content_left = left;
    int content_width = cell.laid_width;
    int alignment = 0;
    if (cell.alignment == 'c') alignment = kAlignCenter;
    if (cell.alignment == 'r') alignment = kAlignRight;
    // 'd' right-aligns inside a band as wide as the column's preferred width, centred in a wider
    // cell. Example: laid width 200 and band 120 give content_left left + 40 and width 120.
    if (cell.alignment == 'd') {
      alignment = kAlignRight;
      const int band = table.columns[static_cast<size_t>(cell.column)].preferred;
      if (band < cell.laid_width) {
        content_left = left + (cell.laid_width - band) / 2;
        content_width = band;
      }
    }
    // Example: spanned 100 and content 60 high: 'm' moves it down 20, 'b' 40, 't' not at all.
    int dy = 0;
    if (cell.vertical_alignment == 'b') dy = spanned - cell.height;
    if (cell.vertical_alignment == 'm') dy = (spanned - cell.height) / 2;
    // Flowed into its own part so that Shift moves only this cell's records.
    HtmlLayout part;
    Flow flow(document_, measure_, part, content_left, content_width, cell_top, index);
    flow.ForceAlignment(alignment);
    flow.Run(cell.items);
    Shift(part, dy);
    Merge(out_, part);
    if (table.border > 0) {
      const int right = left + cell.laid_width;
      const int bottom = cell_top + spanned;
      // Each cell's frame lies 3 pixels outside its sides and 1 above and below: shade top and
      // left, light bottom and right.
      out_.strokes.push_back({left - 3, cell_top - 1, right + 3, cell_top - 1, kHtmlShadeColor});
      out_.strokes.push_back({left - 3, cell_top - 1, left - 3, bottom + 1, kHtmlShadeColor});
      out_.strokes.push_back({left - 3, bottom + 1, right + 3, bottom + 1, kHtmlLightColor});
      out_.strokes.push_back({right + 3, cell_top - 1, right + 3, bottom + 1, kHtmlLightColor});
    }
  }
  if (table.border > 0) {
    const int bottom = y + table.height - 1;
    // The table's frame is inset 3 pixels at the sides, starts below the caption, and has the
    // colours the other way round.
    out_.strokes.push_back({x + 3, top + 1, x + width - 3, top + 1, kHtmlLightColor});
    out_.strokes.push_back({x + 3, top + 1, x + 3, bottom, kHtmlLightColor});
    out_.strokes.push_back({x + 3, bottom, x + width - 3, bottom, kHtmlShadeColor});
    out_.strokes.push_back({x + width - 3, top + 1, x + width - 3, bottom, kHtmlShadeColor});
  }
  // The box goes after the contents, so a nested table's box comes before its outer table's.
  out_.tables.push_back({index, x, y, width, table.height});
}

// The widest line of a cell (lines run from one break to the next) and its widest unit.
std::pair<int, int> NaturalWidth(const std::vector<HtmlItem>& items) {
  // Example: widths 30 (break), 40, 20 (break) make lines of 70 and 20, so the natural width is
  // 70.
  int widest = 0;
  int line = 0;
  int minimum = 0;
  for (const HtmlItem& item : items) {
    if (item.line_break) line = 0;
    line = Add(line, item.width);
    widest = std::max(widest, line);
    minimum = std::max(minimum, item.min_width);
  }
  return {widest, minimum};
}

}  // namespace

void LayoutHtmlTable(HtmlDocument& document, HtmlTable& table, HtmlMeasure& measure,
                     int available) {
  constexpr int kColumn = kTableColumnSpacing;
  constexpr int kRow = kTableRowSpacing;
  const int n = static_cast<int>(table.columns.size());
  // Column spans are cut at the table's last column.
  const auto span_of = [&](const HtmlCell& cell) {
    return std::min(cell.column_span, n - cell.column);
  };

  for (HtmlCell& cell : table.cells) {
    auto [natural, minimum] = NaturalWidth(cell.items);
    cell.minimum = minimum;
    // A given non-relative width is the preferred one; otherwise the natural width is divided by
    // the row span and the widest unit added back. Example: natural 300, row span 2 and minimum 40
    // give 190.
    if (cell.width > 0 && cell.unit != HtmlUnit::kRelative) {
      cell.preferred = cell.width;
    } else {
      cell.preferred = natural / cell.row_span;
      if (cell.row_span > 1) cell.preferred = Add(cell.preferred, cell.minimum);
    }
  }
  // Columns start from their colspec width; only columns without one take single-column cells'
  // preferred and minimum widths.
  for (HtmlColumn& column : table.columns) {
    column.preferred = column.width;
    column.minimum = 0;
  }
  for (const HtmlCell& cell : table.cells) {
    HtmlColumn& column = table.columns[static_cast<size_t>(cell.column)];
    if (column.width > 0 || span_of(cell) != 1) continue;
    column.preferred = std::max(column.preferred, cell.preferred);
    column.minimum = std::max(column.minimum, cell.minimum);
  }
  // Spanning cells widen their columns in proportion when these fall short of the cell less the
  // spacing between them. Example: columns 50 and 150 under a cell needing 300 become 75 and 225;
  // columns all at 0 stay.
  for (const HtmlCell& cell : table.cells) {
    const int c = span_of(cell);
    if (c < 2) continue;
    int64_t b = 0;
    for (int i = cell.column; i < cell.column + c; ++i) {
      b += table.columns[static_cast<size_t>(i)].preferred;
    }
    const int need = cell.preferred - kColumn * (c - 1);
    if (b <= 0 || b >= need) continue;
    for (int i = cell.column; i < cell.column + c; ++i) {
      int& preferred = table.columns[static_cast<size_t>(i)].preferred;
      preferred = std::max(preferred, HalfUp(static_cast<float>(preferred) *
                                             static_cast<float>(need) / static_cast<float>(b)));
    }
  }

  int64_t sum_preferred = 0;
  int64_t sum_minimum = 0;
  for (const HtmlColumn& column : table.columns) {
    sum_preferred += column.preferred;
    sum_minimum += column.minimum;
  }
  // One spacing before each column and one after the last.
  const int64_t spacing = static_cast<int64_t>(kColumn) * n + kColumn;
  int64_t width = 0;
  // Any non-relative width is taken as given; a relative one is a percentage, so 50 of 600
  // available gives 300.
  if (table.width > 0 && table.unit != HtmlUnit::kRelative) {
    width = table.width;
  } else if (table.width > 0) {
    width = HalfUp(static_cast<float>(available) * static_cast<float>(table.width) * 0.01f);
  } else {
    // With none given: the preferred total capped at what is available, but never below the
    // minimums.
    width = sum_preferred + spacing < available ? sum_preferred + spacing : available;
    width = std::max(width, sum_minimum + spacing);
  }

  // A table narrower than its spacing gives its columns nothing rather than less.
  const int64_t space = std::max<int64_t>(width - spacing, 0);
  // Room for every preferred width: the space is shared in proportion to them, equally when all
  // are 0. Example: 400 over preferred 100 and 100 gives 200 each.
  if (width >= sum_preferred + spacing) {
    for (HtmlColumn& column : table.columns) {
      column.laid_width =
          sum_preferred == 0
              ? HalfUp(static_cast<float>(space) / static_cast<float>(n))
              : HalfUp(static_cast<float>(column.preferred) * static_cast<float>(space) /
                       static_cast<float>(sum_preferred));
    }
  } else {
    // Too narrow: columns are served from the smallest preferred width up.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    for (size_t i = 0; i < order.size(); ++i) {
      size_t smallest = i;
      for (size_t j = i + 1; j < order.size(); ++j) {
        if (table.columns[static_cast<size_t>(order[j])].preferred <
            table.columns[static_cast<size_t>(order[smallest])].preferred) {
          smallest = j;
        }
      }
      std::swap(order[i], order[smallest]);
    }
    int64_t rest = space;
    for (size_t i = 0; i < order.size(); ++i) {
      HtmlColumn& column = table.columns[static_cast<size_t>(order[i])];
      // Each column gets rest / e, at most its preferred and at least its minimum width; e adds,
      // for each later column, the integer quotient of its preferred width by this one's, raised
      // to 0.7. Example: preferred 100, 250, 300 in 450: e is 1 + 2^0.7 + 3^0.7, about 4.78,
      // giving 94; then 300 / 250 is 1, e is 2, giving 178; the last takes the remaining 178.
      double e = 1.0;
      if (column.preferred > 0) {
        for (size_t j = i + 1; j < order.size(); ++j) {
          const int other = table.columns[static_cast<size_t>(order[j])].preferred;
          e += std::pow(static_cast<double>(other / column.preferred), 0.7);
        }
      }
      int given =
          std::min(HalfUp(static_cast<float>(rest) / static_cast<float>(e)), column.preferred);
      given = std::max({given, column.minimum, 0});
      column.laid_width = given;
      // Minimums can take rest below zero; later columns then get only their minimums.
      rest -= given;
    }
  }

  for (HtmlCell& cell : table.cells) {
    const int c = span_of(cell);
    // A cell spans its columns and the spacing between them; its height is its items flowed at
    // that width.
    int cell_width = kColumn * (c - 1);
    for (int i = cell.column; i < cell.column + c; ++i) {
      cell_width = Add(cell_width, table.columns[static_cast<size_t>(i)].laid_width);
    }
    cell.laid_width = cell_width;
    cell.height = MeasureHeight(document, measure, cell.items, cell_width, -1);
  }

  const int rows = static_cast<int>(table.rows.size());
  table.row_heights.assign(table.rows.size(), 0);
  // Single-row cells set their rows' heights first; spanning cells only add to them afterwards.
  for (const HtmlCell& cell : table.cells) {
    if (cell.row_span == 1) {
      int& height = table.row_heights[static_cast<size_t>(cell.row)];
      height = std::max(height, cell.height);
    }
  }
  for (const HtmlCell& cell : table.cells) {
    const int r = std::min(cell.row_span, rows - cell.row);
    if (r < 2) continue;
    int64_t s = 0;
    for (int i = cell.row; i < cell.row + r; ++i) s += table.row_heights[static_cast<size_t>(i)];
    // Rows that already hold the cell, or are all 0 high, stay; otherwise the shortfall is spread
    // in proportion to their heights. Example: rows 30 and 50 under a cell 40 taller than them
    // plus their inner spacing grow by 15 and 25.
    if (s <= 0 || s + kRow * (r - 1) >= cell.height) continue;
    const int64_t v = cell.height + kRow * r - s - kRow;
    for (int i = cell.row; i < cell.row + r; ++i) {
      int& height = table.row_heights[static_cast<size_t>(i)];
      height = Add(height, HalfUp(static_cast<float>(height) * static_cast<float>(v) /
                                  static_cast<float>(s)));
    }
  }

  int64_t laid = spacing;
  for (const HtmlColumn& column : table.columns) laid += column.laid_width;
  // Capped like the height, so later int sums stay in range.
  table.laid_width = static_cast<int>(std::min<int64_t>(laid, std::numeric_limits<int>::max() / 2));
  table.caption_height =
      table.caption.empty() ? 0
                            : MeasureHeight(document, measure, table.caption, table.laid_width, -1);
  // One row spacing above each row and one below the last.
  int64_t body = kRow;
  for (int height : table.row_heights) body += static_cast<int64_t>(height) + kRow;
  table.height = static_cast<int>(
      std::min<int64_t>(table.caption_height + body, std::numeric_limits<int>::max() / 2));
}

HtmlLayout LayoutHtml(HtmlDocument& document, HtmlMeasure& measure, int width) {
  HtmlLayout layout;
  layout.width = width;
  Flow flow(document, measure, layout, 0, width, 0, -1);
  // The whole document flows from x 0 and y 0, and kHtmlBottomSpace is added below its bottom.
  const int bottom = flow.Run(document.items);
  layout.height = Add(bottom, kHtmlBottomSpace);
  return layout;
}

}  // namespace yilan::info

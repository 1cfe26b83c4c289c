// Places a parsed document's items into lines at a given width: text runs split into whole
// units, figures with text flowing beside them, inline objects, rules and tables with their
// column allocation. Produces what the page draws and where its links and controls are.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "info/html_document.h"

namespace yilan::info {

// The document keeps this much room at its right for the scroll bar.
inline constexpr int kHtmlRightMargin = 18;
// Below the last line.
inline constexpr int kHtmlBottomSpace = 30;
inline constexpr int kTableColumnSpacing = 9;
inline constexpr int kTableRowSpacing = 5;
inline constexpr HtmlColor kHtmlShadeColor = HtmlRgb(64, 64, 64);
inline constexpr HtmlColor kHtmlLightColor = HtmlRgb(255, 255, 255);

// One placed piece of an item: a part of a text run, an object, or a rule.
struct HtmlPiece {
  const HtmlItem* item = nullptr;
  size_t text_start = 0;  // the piece's text in the document's text
  size_t text_length = 0;
  int x = 0;
  int y = 0;  // top of the piece's box
  int width = 0;
  int height = 0;
};

struct HtmlLine {
  int y = 0;
  int height = 0;
  int table = -1;  // the table whose cell or caption holds the line, or -1
  std::string marker;
  int text_x = 0;  // where the line's content begins, after alignment
  std::vector<HtmlPiece> pieces;
};

// A straight line of one pixel: rules and table frames.
struct HtmlStroke {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  HtmlColor color = 0;
};

struct HtmlBox {
  int index = 0;  // the link, table or control
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

struct HtmlLayout {
  int width = 0;   // the document width the layout was made for
  int height = 0;  // bottom of the last line plus the space below it
  std::vector<HtmlLine> lines;
  std::vector<HtmlStroke> strokes;
  std::vector<HtmlBox> links;
  std::vector<HtmlBox> tables;
  std::vector<HtmlBox> controls;
  std::vector<HtmlBox> figures;  // index: the image
};

// Lays `document` out `width` pixels wide (the page's client width less its right margin).
// The tables' computed widths and heights and the breaks' y positions are written back into
// the document; the layout's pieces point into it, so it must outlive the result unchanged.
HtmlLayout LayoutHtml(HtmlDocument& document, HtmlMeasure& measure, int width);

// The column allocation of one table at `available` pixels: columns' preferred, minimum and
// laid widths, each cell's width and height, row heights and the table's width and height.
void LayoutHtmlTable(HtmlDocument& document, HtmlTable& table, HtmlMeasure& measure, int available);

}  // namespace yilan::info

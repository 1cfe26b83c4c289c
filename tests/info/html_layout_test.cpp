#include "info/html_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "info/html_parser.h"

namespace yilan::info {
namespace {

// 8 pixels a byte and 19 a line at height 17; one picture of 30 by 20.
class FixedMeasure : public HtmlMeasure {
 public:
  int LineHeight(const HtmlStyle& style) override { return style.height + 2; }
  int AverageCharWidth(const HtmlStyle& style) override { return style.height / 2; }
  int TextWidth(const HtmlStyle& style, std::string_view text) override {
    return static_cast<int>(text.size()) * (style.height / 2);
  }
  std::optional<std::pair<int, int>> PictureSize(std::string_view source) override {
    if (source == "a.bmp") return std::pair{30, 20};
    return std::nullopt;
  }
};

struct Laid {
  HtmlDocument document;
  HtmlLayout layout;
};

Laid Lay(std::string_view source, int width) {
  FixedMeasure measure;
  HtmlParser parser(measure, 0);
  Laid laid{parser.Parse(source), {}};
  laid.layout = LayoutHtml(laid.document, measure, width);
  return laid;
}

// Each text piece of the main flow as "y x width 'text'".
std::vector<std::string> TextPieces(const Laid& laid) {
  std::vector<std::string> out;
  for (const HtmlLine& line : laid.layout.lines) {
    for (const HtmlPiece& piece : line.pieces) {
      if (piece.item->kind != 't') continue;
      out.push_back(std::to_string(piece.y) + " " + std::to_string(piece.x) + " " +
                    std::to_string(piece.width) + " '" +
                    laid.document.text.substr(piece.text_start, piece.text_length) + "'");
    }
  }
  return out;
}

TEST(HtmlLayout, LinesAtHandWorkedWidths) {
  struct Case {
    const char* name;
    std::string_view source;
    int width;
    std::vector<std::string> pieces;
    int height;
  };
  const std::string gb6(6 * 2, '\xB9');
  const Case cases[] = {
      {"an English word after a blank moves to the next line whole",
       "aaaa bbbb cccc",
       100,
       {"0 0 80 'aaaa bbbb '", "19 0 32 'cccc'"},
       38 + 30},
      {"a Chinese sentence breaks between two characters",
       "\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9\xB9",
       100,
       {"0 0 96 '" + gb6 + "'", "19 0 16 '\xB9\xB9'"},
       38 + 30},
      {"a unit wider than the line stays and overflows",
       "ab abcdefghijklmn",
       50,
       {"0 0 24 'ab '", "19 0 112 'abcdefghijklmn'"},
       38 + 30},
      {"centred and right-aligned lines",
       "<center>ab</center><h6+align=right>cd</h6>",
       100,
       // h6 is size table index 1: height 7, 3 pixels a byte, a line of 9.
       {"0 42 16 'ab'", "19 94 6 'cd'"},
       19 + 9 + 30},
      {"a list indents by four plain characters",
       "<ul><li>x</ul>",
       100,
       {"0 32 8 'x'"},
       19 + 19 + 30},
      {"a text without tags keeps its line breaks; a forced break leaves an empty line",
       "a\n\nb",
       100,
       {"0 0 8 'a'", "38 0 8 'b'"},
       57 + 30},
      {"mixed heights sit on the line's bottom",
       "a<font+size=6>b</font>",
       100,
       {"8 0 8 'a'", "0 8 12 'b'"},
       27 + 30},
  };
  for (const Case& c : cases) {
    Laid laid = Lay(c.source, c.width);
    EXPECT_EQ(TextPieces(laid), c.pieces) << c.name;
    EXPECT_EQ(laid.layout.height, c.height) << c.name;
  }
}

TEST(HtmlLayout, TextFlowsBesideFigures) {
  // The forced break before the figure closes the empty first line: the figure stands at 19.
  Laid left = Lay("<fig+src=\"a.bmp\">aaaa bbbb cccc dddd", 100);
  ASSERT_EQ(left.layout.figures.size(), 1u);
  EXPECT_EQ(left.layout.figures[0].x, 0);
  EXPECT_EQ(left.layout.figures[0].y, 19);
  EXPECT_EQ(TextPieces(left), (std::vector<std::string>{"19 30 40 'aaaa '", "38 30 40 'bbbb '",
                                                        "57 0 72 'cccc dddd'"}));

  Laid right = Lay("<img+src=\"a.bmp\"right>aaaa bbbb cccc", 100);
  ASSERT_EQ(right.layout.figures.size(), 1u);
  EXPECT_EQ(right.layout.figures[0].x, 70);
  EXPECT_EQ(TextPieces(right),
            (std::vector<std::string>{"19 0 40 'aaaa '", "38 0 40 'bbbb '", "57 0 32 'cccc'"}));

  // "p clear" starts below the figure (19 + 100), not after its own two lines (57).
  Laid cleared = Lay("<fig+src=\"a.bmp\"height=100>a<p+clear>b", 100);
  EXPECT_EQ(TextPieces(cleared), (std::vector<std::string>{"19 30 8 'a'", "119 0 8 'b'"}));
}

TEST(HtmlLayout, InlineObjectsRulesAndLinks) {
  Laid laid = Lay("ab<img+src=\"a.bmp\"bottom><a+href=\"t\">go</a><hr+width=50>", 100);
  ASSERT_EQ(laid.layout.lines.size(), 2u);
  const HtmlLine& first = laid.layout.lines[0];
  EXPECT_EQ(first.height, 20);
  ASSERT_EQ(first.pieces.size(), 3u);
  EXPECT_EQ(first.pieces[1].x, 16);  // the picture follows the text
  EXPECT_EQ(first.pieces[1].y, 0);
  EXPECT_EQ(first.pieces[2].x, 46);
  EXPECT_EQ(first.pieces[2].y, 1);  // text on the bottom of a 20-pixel line
  ASSERT_EQ(laid.layout.links.size(), 1u);
  EXPECT_EQ(laid.layout.links[0].index, 0);
  EXPECT_EQ(laid.layout.links[0].x, 46);
  EXPECT_EQ(laid.layout.links[0].width, 16);
  EXPECT_TRUE(laid.layout.links[0].Contains(50, 10));
  EXPECT_FALSE(laid.layout.links[0].Contains(45, 10));
  // The rule: half the width, centred, in the middle of its 19-pixel line at 20.
  ASSERT_EQ(laid.layout.strokes.size(), 2u);
  EXPECT_EQ(laid.layout.strokes[0].x1, 25);
  EXPECT_EQ(laid.layout.strokes[0].x2, 75);
  EXPECT_EQ(laid.layout.strokes[0].y1, 29);
  EXPECT_EQ(laid.layout.strokes[0].color, kHtmlShadeColor);
  EXPECT_EQ(laid.layout.strokes[1].y1, 30);

  // An inline picture that does not fit starts the next line.
  Laid wrapped = Lay("abcdefghij<img+src=\"a.bmp\">", 100);
  ASSERT_EQ(wrapped.layout.lines.size(), 2u);
  EXPECT_EQ(wrapped.layout.lines[1].pieces[0].x, 0);
  EXPECT_EQ(wrapped.layout.lines[1].y, 19);
}

std::vector<int> ColumnWidths(const HtmlTable& table) {
  std::vector<int> widths;
  for (const HtmlColumn& column : table.columns) widths.push_back(column.laid_width);
  return widths;
}

TEST(HtmlLayout, TableColumnAllocation) {
  struct Case {
    const char* name;
    std::string_view source;
    int width;
    std::vector<int> columns;
    std::vector<int> rows;
    int table_width;
  };
  const Case cases[] = {
      {"room for every preferred width",
       "<table><tr><td>aaaa<td>bb</table>",
       300,
       {32, 16},
       {19},
       75},
      // space 73; the narrow column first: e = 1 + (112 / 40 = 2)^0.7, 73 / e = 27.8 -> 28; the
      // wide one takes the remaining 45.
      {"too narrow: smallest preferred first",
       "<table+width=100><tr><td>aa aa aa aa aa<td>bb bb</table>",
       300,
       {45, 28},
       {57},
       100},
      // need = 200 - 9 over b = 48: 16 -> 63.67 -> 64, 32 -> 127.33 -> 127.
      {"a column span spreads over its columns",
       "<table><tr><td+colspan=2>aaaaaaaaaaaaaaaaaaaaaaaaa<tr><td>aa<td>aaaa</table>",
       500,
       {64, 127},
       {19, 19},
       218},
      // S = 38 < 76 - 5: v = 76 + 10 - 38 - 5 = 43, each row grows by 19 * 43 / 38 = 21.5 -> 22.
      {"a row span spreads over its rows",
       "<table><tr><td+rowspan=2>a<br>b<br>c<br>d<td>x<tr><td>y</table>",
       500,
       {12, 8},
       {41, 41},
       47},
      // Half of 300, then each column half-up(8 * 123 / 16) = 62: the rounding overshoots.
      {"a relative width",
       "<table+units=relative+width=50><tr><td>a<td>b</table>",
       300,
       {62, 62},
       {19},
       151},
      {"a colspec width is kept",
       "<table+colspec=\"l40 r10\"><tr><td>a<td>bbbb</table>",
       300,
       {40, 10},
       {19},  // a word wider than its column overflows it
       77},
      {"narrower than its spacing: columns get nothing",
       "<table+width=10><tr><td>a<td>b<td>c</table>",
       300,
       {8, 8, 8},
       {19},
       60},
  };
  for (const Case& c : cases) {
    Laid laid = Lay(c.source, c.width);
    ASSERT_EQ(laid.document.tables.size(), 1u) << c.name;
    const HtmlTable& table = laid.document.tables[0];
    EXPECT_EQ(ColumnWidths(table), c.columns) << c.name;
    EXPECT_EQ(table.row_heights, c.rows) << c.name;
    EXPECT_EQ(table.laid_width, c.table_width) << c.name;
  }
}

TEST(HtmlLayout, TablePlacementAlignmentAndFrames) {
  Laid laid =
      Lay("x<table+border+width=100><tr><td>aa aa aa aa aa<td+align=right>bb bb"
          "<tr><td+valign=bottom>c<td+align=center+valign=top>d</table>y",
          300);
  const HtmlTable& table = laid.document.tables[0];
  EXPECT_EQ(ColumnWidths(table), (std::vector<int>{45, 28}));
  EXPECT_EQ(table.row_heights, (std::vector<int>{57, 19}));
  EXPECT_EQ(table.height, 5 + 57 + 5 + 19 + 5);
  ASSERT_EQ(laid.layout.tables.size(), 1u);
  EXPECT_EQ(laid.layout.tables[0].y, 19);
  // Cell rectangles: columns from 9 and 9 + 45 + 9, rows from 19 + 5 and 19 + 5 + 57 + 5.
  EXPECT_EQ(TextPieces(laid), (std::vector<std::string>{
                                  "0 0 8 'x'",
                                  "24 9 40 'aa aa'",
                                  "43 9 40 'aa aa'",
                                  "62 9 16 'aa'",
                                  // two lines of 38 in a row of 57, middle: down 9; right-aligned
                                  "33 67 24 'bb '",
                                  "52 75 16 'bb'",
                                  "86 9 8 'c'",
                                  "86 73 8 'd'",
                                  "110 0 8 'y'",
                              }));
  // A sunken frame per cell and the table's raised frame.
  EXPECT_EQ(laid.layout.strokes.size(), 4u * 4 + 4);
  EXPECT_EQ(laid.layout.height, 110 + 19 + 30);
}

TEST(HtmlLayout, NarrowSpaceAndHugeInputsStayFinite) {
  // No width at all: every unit is placed on a line of its own, nothing is lost.
  Laid laid = Lay("ab cd<table><tr><td>x</table>", 0);
  EXPECT_EQ(TextPieces(laid).size(), 3u);
  std::string wide = "<table>";
  for (int r = 0; r < 20; ++r) {
    wide += "<tr>";
    for (int c = 0; c < 70; ++c) wide += "<td+colspan=64+rowspan=64+width=99999>w";
  }
  Laid huge = Lay(wide, 500);
  EXPECT_GT(huge.layout.height, 0);
  for (const HtmlColumn& column : huge.document.tables[0].columns) {
    EXPECT_GE(column.laid_width, 0);
  }
}

}  // namespace
}  // namespace yilan::info

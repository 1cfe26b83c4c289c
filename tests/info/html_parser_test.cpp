/*
 * Tests HtmlParser through a fixed measure, where a height of 17 gives 8 pixels per byte and a
 * line of 19. Describe flattens each item into one string so that whole item lists can be
 * compared, and DescribeCells does the same for table cells. The cases cover text runs, breaks,
 * lists, pictures, table grids, sizes and caps, form controls, colours and links. Further tests
 * show that widths saturate instead of wrapping and that a reused parser keeps no state from one
 * Parse to the next.
 */
#include "info/html_parser.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace yilan::info {
namespace {

// The default text colour given to the parser; items with no font colour carry it.
constexpr HtmlColor kDefault = HtmlRgb(0xC0, 0xC0, 0x20);

// Half the font height per byte, two pixels of leading: 8 pixels a character at height 17.
class FixedMeasure : public HtmlMeasure {
 public:
  // Height 17 gives a 19-pixel line and 8 pixels per byte.
  int LineHeight(const HtmlStyle& style) override { return style.height + 2; }
  int AverageCharWidth(const HtmlStyle& style) override { return style.height / 2; }
  int TextWidth(const HtmlStyle& style, std::string_view text) override {
    return static_cast<int>(text.size()) * (style.height / 2);
  }
  // One picture, 30 by 20.
  std::optional<std::pair<int, int>> PictureSize(std::string_view source) override {
    // Only a.bmp has a size; for any other source the parser falls back to 50 by 50, as the
    // Pictures cases show.
    if (source == "a.bmp") return std::pair{30, 20};
    return std::nullopt;
  }
};

// One line per item: "^" and the break (! forced, c clear, indent, alignment, marker), the
// kind and text, height/flags of the style, the rule's percentage, the link.
std::vector<std::string> Describe(const HtmlDocument& document) {
  std::vector<std::string> lines;
  for (const HtmlItem& item : document.items) {
    std::string line;
    if (item.line_break) {
      const HtmlBreak& b = *item.line_break;
      line += "^";
      if (b.forced) line += "!";
      if (b.clear) line += "c";
      // In the cases below, a1 marks ordinary text and a2 marks text under center or align=center.
      line += "i" + std::to_string(b.indent) + "a" + std::to_string(b.alignment);
      // The bullet marker is shown as "*"; numbered markers appear as they are, such as "1.".
      if (!b.marker.empty()) line += "m" + (b.marker == kBulletMarker ? "*" : b.marker);
      line += " ";
    }
    line += item.kind;
    line += "'" + std::string(document.ItemText(item)) + "' ";
    // In the cases, plain text has flags 1, b makes 3, b with i makes 7, and a link makes 9.
    line += std::to_string(item.style.height) + "/" + std::to_string(item.style.flags);
    if (item.kind == 'l') line += " " + std::to_string(item.rule_percent) + "%";
    if (item.image >= 0) {
      const HtmlImage& image = document.images[static_cast<size_t>(item.image)];
      line += " " + image.source + " " + std::to_string(image.width) + "x" +
              std::to_string(image.height) + image.alignment;
      // Marks an item whose kind or size does not match the image it refers to, or whose minimum
      // width differs from its width.
      if (image.kind != item.kind || image.width != item.width || image.height != item.height ||
          item.min_width != item.width) {
        line += " (item differs)";
      }
    }
    if (item.link >= 0) line += " L" + std::to_string(item.link);
    lines.push_back(line);
  }
  return lines;
}

// With complete set to false, the parser treats the source as still arriving.
HtmlDocument Parse(std::string_view source, bool complete = true) {
  FixedMeasure measure;
  HtmlParser parser(measure, kDefault);
  return parser.Parse(source, complete);
}

// Each parse closes with a break and an empty text item in the style still in force, so a document
// left in bold ends with 17/3 instead.
const std::string kEnd = "^i0a1 t'' 17/1";  // the line the parse ends with

TEST(HtmlParser, ItemLists) {
  struct Case {
    const char* name;
    std::string_view source;
    std::vector<std::string> items;
  };
  // Block tags at the very start still leave an empty first text item before their break.
  const Case cases[] = {
      {"a style change opens a run", "x<b>y</b>z", {"t'x' 17/1", "t'y' 17/3", "t'z' 17/1", kEnd}},
      {"a tag word followed by a blank shows as written", "a<b c", {"t'a<b c' 17/1", kEnd}},
      {"an entity before a tag", "&amp;<b>z", {"t'&' 17/1", "t'z' 17/3", "^i0a1 t'' 17/3"}},
      {"an unknown tag word shows in angle brackets", "<blink>x", {"t'<blink>x' 17/1", kEnd}},
      {"signs inside a tag are not shown; keywords after them still act",
       "<b+i=x>y",
       {"t'<x>y' 17/7", "^i0a1 t'' 17/7"}},
      {"a newline is a forced break", "one\ntwo", {"t'one' 17/1", "^!i0a1 t'two' 17/1", kEnd}},
      {"a lone p reads the text up to the next tag as its attributes",
       "ab p hidden words<b>x",
       {"t'ab ' 17/1", "^i0a1 t'' 17/1", "^!i0a1 t'x' 17/3", "^i0a1 t'' 17/3"}},
      {"a paragraph with clear",
       "<p+clear>x",
       {"t'' 17/1", "^i0a1 t'' 17/1", "^!ci0a1 t'x' 17/1", kEnd}},
      {"font size +1 at height 17 is index 1",
       "<font+size=+1>s</font>t",
       {"t's' 7/1", "t't' 17/1", kEnd}},
      {"a font size without a number is ignored", "<font+size=x>s", {"t's' 17/1", kEnd}},
      {"heading aligned, then the alignment restored",
       "<h2+align=center>T</h2>u",
       {"t'' 17/1", "^i0a2 t'T' 17/3", "^i0a1 t'u' 17/1", kEnd}},
      {"a heading without align restores what center saved",
       "<center><h4>T</h4>u</center>v",
       {"t'' 17/1", "^i0a2 t'' 17/1", "^i0a2 t'T' 12/3", "^i0a1 t'u' 17/1", "^i0a1 t'v' 17/1",
        kEnd}},
      {"center", "<center>c</center>d", {"t'' 17/1", "^i0a2 t'c' 17/1", "^i0a1 t'd' 17/1", kEnd}},
      {"bullets",
       "<ul><li>a<li>b</ul>c",
       {"t'' 17/1", "^i32a1 t'' 17/1", "^i32a1m* t'a' 17/1", "^i32a1m* t'b' 17/1", "^i0a1 t'' 17/1",
        "^!i0a1 t'c' 17/1", kEnd}},
      {"nested numbers; only the outermost end adds a forced break",
       "<ol><li>x<ol><li>y</ol><li>z</ol>",
       {"t'' 17/1", "^i32a1 t'' 17/1", "^i32a1m1. t'x' 17/1", "^i64a1 t'' 17/1",
        "^i64a1m1. t'y' 17/1", "^i32a1 t'' 17/1", "^i32a1m2. t'z' 17/1", "^i0a1 t'' 17/1",
        "^!i0a1 t'' 17/1", kEnd}},
      {"definitions",
       "<dl><dt>T<dd>D<li>E</dl>",
       {"t'' 17/1", "^i0a1 t'' 17/1", "^i0a1 t'T' 17/1", "^i32a1 t'D' 17/1", "^i32a1m* t'E' 17/1",
        "^i0a1 t'' 17/1", "^!i0a1 t'' 17/1", kEnd}},
      {"lists and styles popped past empty fall back to the defaults",
       "</ul></b><li>x",
       {"t'' 17/1", "^i0a1 t'' 17/1", "^i0a1m* t'x' 17/1", kEnd}},
      {"a rule of a percentage",
       "<hr+width=50>",
       {"t'' 17/1", "^i0a1 l'' 17/1 50%", "^!i0a1 t'' 17/1", kEnd}},
      {"a rule is at most 100 percent wide",
       "<hr+width=250>",
       {"t'' 17/1", "^i0a1 l'' 17/1 100%", "^!i0a1 t'' 17/1", kEnd}},
      {"a link", "<a+href=\"x.htm\">go</a>!", {"t'' 17/1", "t'go' 17/9 L0", "t'!' 17/1", kEnd}},
      {"a title is not shown", "<title>A b</title>c<title>D</title>", {"t'c' 17/1", kEnd}},
      {"a comment", "<!--x-->y", {"t'y' 17/1", kEnd}},
      {"a tag word at the end of a finished document", "x<b", {"t'x' 17/1", "^i0a1 t'' 17/3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(Parse(c.source)), c.items) << c.name;
  }
  // While the document is still arriving the cut tag word waits.
  EXPECT_EQ(Describe(Parse("x<b", false)), (std::vector<std::string>{"t'x' 17/1", kEnd}));
}

TEST(HtmlParser, Pictures) {
  struct Case {
    const char* name;
    std::string_view source;
    std::vector<std::string> items;
  };
  // Given sizes only grow a picture, so width 40 beats 30 while height 10 keeps 20. Sizes stop at
  // 4000, a picture that fails to load gets 50 by 50, and a right-aligned img or any fig becomes
  // an f item after a forced break that clears; fig ignores center and stays l.
  const Case cases[] = {
      {"an inline picture takes its own size",
       "x<img+src=\"a.bmp\">y",
       {"t'x' 17/1", "i'' 17/1 a.bmp 30x20t", "t'y' 17/1", kEnd}},
      {"given sizes only grow it; alignment words",
       "<img+src=\"a.bmp\"width=40+height=10+bottom>",
       {"t'' 17/1", "i'' 17/1 a.bmp 40x20b", kEnd}},
      {"align=center",
       "<img+src=\"a.bmp\"align=center>",
       {"t'' 17/1", "i'' 17/1 a.bmp 30x20c", kEnd}},
      {"a picture that cannot be loaded",
       "<img+src=\"b.bmp\">",
       {"t'' 17/1", "i'' 17/1 b.bmp 50x50t", kEnd}},
      {"sizes are cut",
       "<img+src=\"a.bmp\"width=99999999999+height=5000>",
       {"t'' 17/1", "i'' 17/1 a.bmp 4000x4000t", kEnd}},
      {"a picture aligned right is a figure on a new line",
       "x<img+src=\"a.bmp\"right>y",
       {"t'x' 17/1", "^!ci0a1 f'' 17/1 a.bmp 30x20r", "t'y' 17/1", kEnd}},
      {"fig is a figure at the left",
       "<fig+src=\"a.bmp\"center>",
       {"t'' 17/1", "^!ci0a1 f'' 17/1 a.bmp 30x20l", kEnd}},
      {"a blank after the keyword shows the tag as text",
       "<img src=\"a.bmp\">",
       {"t'<img src=\"a.bmp\">' 17/1", kEnd}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(Parse(c.source)), c.items) << c.name;
  }
}

// Each cell as "row,column rowspan x colspan alignment valign: its items".
std::vector<std::string> DescribeCells(const HtmlDocument& document, const HtmlTable& table) {
  std::vector<std::string> lines;
  for (const HtmlCell& cell : table.cells) {
    std::string line = std::to_string(cell.row) + "," + std::to_string(cell.column) + " " +
                       std::to_string(cell.row_span) + "x" + std::to_string(cell.column_span) +
                       " " + cell.alignment + cell.vertical_alignment + ":";
    for (const HtmlItem& item : cell.items) {
      line += item.line_break ? " ^" : " ";
      line += std::string(document.ItemText(item));
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(HtmlParser, TableGrids) {
  struct Case {
    const char* name;
    std::string_view source;
    std::vector<std::string> cells;
  };
  // In the first case A covers column 0 in both rows, so D starts at column 1 and F lands at
  // column 3.
  const Case cases[] = {
      {"a th after two td lands past the span from the row above",
       "<table><tr><td+rowspan=2>A<td>B<td>C<tr><td>D<td>E<th>F</table>",
       {"0,0 2x1 lm: ^A ^", "0,1 1x1 lm: ^B ^", "0,2 1x1 lm: ^C ^", "1,1 1x1 lm: ^D ^",
        "1,2 1x1 lm: ^E ^", "1,3 1x1 lm: ^F ^"}},
      {"column spans push the next cell along; alignment words",
       "<table><tr><td+colspan=2+align=right+valign=bottom>A<td+align=center+valign=top>B"
       "<tr><td>C<td>D<td>E</table>",
       {"0,0 1x2 rb: ^A ^", "0,2 1x1 ct: ^B ^", "1,0 1x1 lm: ^C ^", "1,1 1x1 lm: ^D ^",
        "1,2 1x1 lm: ^E ^"}},
      {"cells take their column's alignment from colspec",
       "<table+colspec=\"R10 C20 d5\"><tr><td>a<td>b<td>c<td>d</table>",
       {"0,0 1x1 rm: ^a ^", "0,1 1x1 cm: ^b ^", "0,2 1x1 dm: ^c ^", "0,3 1x1 lm: ^d ^"}},
      {"a td before any tr opens the first row; lines in a cell end with breaks",
       "<table><td>a<br>b</table>",
       {"0,0 1x1 lm: ^a ^b ^"}},
      {"a table inside a table is skipped whole",
       "<table><tr><td>a<table><tr><td>b<table></table>x</table>c</table>",
       {"0,0 1x1 lm: ^ac ^"}},
      {"spans are cut",
       "<table><tr><td+rowspan=99999999999+colspan=1000>a</table>",
       {"0,0 64x64 lm: ^a ^"}},
  };
  for (const Case& c : cases) {
    HtmlDocument document = Parse(c.source);
    ASSERT_EQ(document.tables.size(), 1u) << c.name;
    const HtmlTable& table = document.tables[0];
    EXPECT_EQ(DescribeCells(document, table), c.cells) << c.name;
    // Every grid slot a cell covers names that cell.
    for (size_t i = 0; i < table.cells.size(); ++i) {
      const HtmlCell& cell = table.cells[i];
      for (int r = cell.row; r < cell.row + cell.row_span; ++r) {
        for (int col = cell.column; col < cell.column + cell.column_span; ++col) {
          ASSERT_LT(static_cast<size_t>(r), table.rows.size()) << c.name;
          ASSERT_LT(static_cast<size_t>(col), table.rows[static_cast<size_t>(r)].size()) << c.name;
          EXPECT_EQ(table.rows[static_cast<size_t>(r)][static_cast<size_t>(col)],
                    static_cast<int>(i))
              << c.name;
        }
      }
    }
  }
}

TEST(HtmlParser, TableAttributesAndItsPlaceInTheText) {
  // 8 pixels a character: "en" widths are half characters.
  HtmlDocument document = Parse(
      "x<b><table+border+units=en+width=20+colspec=\"L4 r6\"><caption>Cap</caption>"
      "<tr><td+width=10>a</table>y");
  ASSERT_EQ(document.tables.size(), 1u);
  const HtmlTable& table = document.tables[0];
  EXPECT_EQ(table.border, 1);
  EXPECT_EQ(table.unit, HtmlUnit::kEn);
  EXPECT_EQ(table.width, 80);
  ASSERT_EQ(table.columns.size(), 2u);
  EXPECT_EQ(table.columns[0].alignment, 'l');
  EXPECT_EQ(table.columns[0].width, 16);
  EXPECT_EQ(table.columns[1].alignment, 'r');
  EXPECT_EQ(table.columns[1].width, 24);
  EXPECT_EQ(table.cells[0].width, 40);
  ASSERT_FALSE(table.caption.empty());
  EXPECT_EQ(document.ItemText(table.caption[0]), "Cap");
  // "/table" pops the style that "b" pushed: y is plain again.
  EXPECT_EQ(Describe(document), (std::vector<std::string>{"t'x' 17/1", "^i0a1 b'' 17/3", "t'' 17/3",
                                                          "^i0a1 t'y' 17/1", kEnd}));
  // The table's item index points at that b item.
  EXPECT_EQ(table.item, 1u);

  HtmlDocument relative = Parse("<table+border=3+units=relative+width=250></table>");
  EXPECT_EQ(relative.tables[0].border, 3);
  // A relative width of 250 is cut to 100.
  EXPECT_EQ(relative.tables[0].width, 100);
}

TEST(HtmlParser, GridsOfHostileDocumentsAreCapped) {
  std::string wide = "<table><tr>";
  for (int i = 0; i < 200; ++i) wide += "<td>x";
  HtmlDocument document = Parse(wide);
  // 200 cells in one row keep only kHtmlMaxColumns columns and cells.
  EXPECT_EQ(document.tables[0].columns.size(), static_cast<size_t>(kHtmlMaxColumns));
  EXPECT_EQ(document.tables[0].cells.size(), static_cast<size_t>(kHtmlMaxColumns));

  std::string tall = "<table>";
  for (int i = 0; i < kHtmlMaxRows + 10; ++i) tall += "<tr>";
  tall += "<td+rowspan=64>x";
  document = Parse(tall);
  EXPECT_EQ(document.tables[0].rows.size(), static_cast<size_t>(kHtmlMaxRows));
  // Rows stop at kHtmlMaxRows, and the cell in the last row gets a row span of 1 because no rows
  // are left below it.
  EXPECT_EQ(document.tables[0].cells[0].row_span, 1);
}

TEST(HtmlParser, FormControls) {
  // 8 pixels a character, 19 a line.
  HtmlDocument document = Parse(
      "<input+name=\"out\"><form+action=\"s.htm\"><input+name=\"q\"size=10+value=7>"
      "<input+submit+value=\"Go\"><input+reset><input+radio+name=\"r\"value=\"1\">"
      "<input+radio+name=\"r\"value=\"2\"checked><input+radio+name=\"r\"value=\"3\">"
      "<input+checkbox+name=\"c\"><input+hidden+name=\"h\"value=\"v\">"
      "<select+name=\"s\"><option>aa<option> bbbb </select>"
      "<select+multiple+size=2><option>x</select><textarea+name=\"t\"cols=20+rows=3>"
      "<form><input+name=\"inner\"></form></form><input+name=\"after\">");
  // The input before the form, the nested form and the input after it add no controls here, so
  // only the 11 controls inside are recorded.
  ASSERT_EQ(document.forms.size(), 1u);
  const HtmlForm& form = document.forms[0];
  EXPECT_EQ(form.action, "s.htm");
  // The submit and reset ids are the ids of the second and third controls, which are numbered from
  // 1111.
  EXPECT_EQ(form.submit_id, 1112);
  EXPECT_EQ(form.reset_id, 1113);
  struct Expected {
    int kind;
    const char* name;
    const char* value;
    bool checked;
    int width;
    int height;
  };
  // A text field of size 10 is 80 wide. Buttons are 32 wider than their text, so "Go" gives 48 and
  // "Reset" gives 72. The select is (4 + 2) * 8 = 48 wide and three lines of 19 high.
  const Expected expected[] = {
      {kControlText, "q", "7", false, 80, 25},
      {kControlSubmit, "", "Go", false, 48, 28},
      {kControlReset, "", "Reset", false, 72, 28},
      {kControlRadio, "r", "1", true, 20, 25},  // a new group starts checked
      {kControlRadio, "r", "2", true, 20, 25},
      {kControlRadio, "r", "3", false, 20, 25},
      {kControlCheckbox, "c", "", false, 20, 25},
      {kControlHidden, "h", "v", false, 0, 0},
      {kControlSelect, "s", "aa", false, 48, 57},  // widest 4 + 2; 2 entries + 1 rows
      {kControlMultiple, "", "x", false, 40, 38},
      {kControlTextArea, "t", "", false, 160, 76},
  };
  ASSERT_EQ(document.controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const HtmlControl& control = document.controls[i];
    const Expected& e = expected[i];
    EXPECT_EQ(control.id, 1111 + static_cast<int>(i)) << i;
    EXPECT_EQ(control.kind, e.kind) << i;
    EXPECT_EQ(control.name, e.name) << i;
    EXPECT_EQ(control.value, e.value) << i;
    EXPECT_EQ(control.checked, e.checked) << i;
    EXPECT_EQ(control.width, e.width) << i;
    EXPECT_EQ(control.height, e.height) << i;
    const HtmlItem& item = document.items[control.item];
    EXPECT_EQ(item.kind, 'c') << i;
    EXPECT_EQ(item.control, static_cast<int>(i)) << i;
    EXPECT_EQ(item.width, e.width) << i;
    EXPECT_EQ(item.height, e.height) << i;
  }
  // Option text is trimmed, so " bbbb " becomes "bbbb".
  EXPECT_EQ(document.controls[8].options, (std::vector<std::string>{"aa", "bbbb"}));
}

TEST(HtmlParser, ControlsStopWhereTheirIdsEnd) {
  std::string source = "<form>";
  for (int i = 0; i < 2500; ++i) source += "<input>";
  HtmlDocument document = Parse(source);
  // Of the 2500 inputs, only those that still get an id, from 1111 up to kHtmlLastControlId,
  // become controls.
  ASSERT_EQ(document.controls.size(), static_cast<size_t>(kHtmlLastControlId - 1111 + 1));
  EXPECT_EQ(document.controls.back().id, kHtmlLastControlId);
}

TEST(HtmlParser, TextWidthsTitleLinksAndColours) {
  HtmlDocument document = Parse(
      "<title>First</title><title>Second</title>ab cd<a+href=\"n.htm\">\xB9\xC9</a>"
      "<font+color=\"#102030\">e</font><font+color=\"#000000\">f");
  // Only the first title is kept, and no title text goes into the document text.
  EXPECT_EQ(document.title, "First");
  EXPECT_EQ(document.text,
            "ab cd\xB9\xC9"
            "ef");
  ASSERT_EQ(document.items.size(), 5u);
  // "ab cd" is 5 bytes, so 40 pixels; its minimum width is the widest word, 2 bytes or 16 pixels.
  EXPECT_EQ(document.items[0].width, 5 * 8);
  EXPECT_EQ(document.items[0].min_width, 2 * 8);  // the widest word, not the blank
  EXPECT_EQ(document.items[0].height, 19);
  EXPECT_EQ(document.items[0].style.color, kDefault);
  EXPECT_EQ(document.items[1].style.color, HtmlRgb(0, 0, 255));
  EXPECT_EQ(document.items[2].style.color, HtmlRgb(0x10, 0x20, 0x30));
  // A font colour of #000000 leaves the item with the parser's default colour.
  EXPECT_EQ(document.items[3].style.color, kDefault);
  EXPECT_EQ(document.ItemText(document.items[3]), "f");
  ASSERT_EQ(document.links.size(), 1u);
  EXPECT_EQ(document.links[0].target, "n.htm");
  // The link lists the index of the item that holds its text.
  EXPECT_EQ(document.links[0].items, std::vector<size_t>{1});
}

// A host that measures huge widths: sums stop at the largest int rather than wrap.
class HugeMeasure : public HtmlMeasure {
 public:
  int LineHeight(const HtmlStyle&) override { return 1; }
  int AverageCharWidth(const HtmlStyle&) override { return 1 << 28; }
  int TextWidth(const HtmlStyle&, std::string_view) override { return 1 << 30; }
};

TEST(HtmlParser, WidthsAndIndentsSaturate) {
  HugeMeasure measure;
  HtmlParser parser(measure, kDefault);
  HtmlDocument document = parser.Parse("a b c<ul><ul><li>x");
  // Three words plus blanks would pass INT_MAX, so the width stops there, while the minimum width
  // is one word, 2^30.
  EXPECT_EQ(document.items[0].width, std::numeric_limits<int>::max());
  EXPECT_EQ(document.items[0].min_width, 1 << 30);
  ASSERT_TRUE(document.items.back().line_break);
  // Each list level indents by four average characters, so two levels come to 2^31, which is held
  // at INT_MAX.
  EXPECT_EQ(document.items.back().line_break->indent, std::numeric_limits<int>::max());
}

TEST(HtmlParser, EachParseStartsClean) {
  FixedMeasure measure;
  HtmlParser parser(measure, kDefault);
  HtmlDocument first = parser.Parse("<title>T</title><ul><b><a+href=\"x\">y");
  ASSERT_EQ(first.links.size(), 1u);
  HtmlDocument second = parser.Parse("z<li>w");
  EXPECT_TRUE(second.title.empty());
  EXPECT_TRUE(second.links.empty());
  // The second parse keeps no title, link, bold or open list from the first: "w" is plain, at
  // indent 0, with a bullet.
  EXPECT_EQ(Describe(second), (std::vector<std::string>{"t'z' 17/1", "^i0a1m* t'w' 17/1", kEnd}));
}

}  // namespace
}  // namespace yilan::info

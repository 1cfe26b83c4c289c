#include "info/html_parser.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace yilan::info {
namespace {

constexpr HtmlColor kDefault = HtmlRgb(0xC0, 0xC0, 0x20);

// Half the font height per byte, two pixels of leading: 8 pixels a character at height 17.
class FixedMeasure : public HtmlMeasure {
 public:
  int LineHeight(const HtmlStyle& style) override { return style.height + 2; }
  int AverageCharWidth(const HtmlStyle& style) override { return style.height / 2; }
  int TextWidth(const HtmlStyle& style, std::string_view text) override {
    return static_cast<int>(text.size()) * (style.height / 2);
  }
  // One picture, 30 by 20.
  std::optional<std::pair<int, int>> PictureSize(std::string_view source) override {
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
      line += "i" + std::to_string(b.indent) + "a" + std::to_string(b.alignment);
      if (!b.marker.empty()) line += "m" + (b.marker == kBulletMarker ? "*" : b.marker);
      line += " ";
    }
    line += item.kind;
    line += "'" + std::string(document.ItemText(item)) + "' ";
    line += std::to_string(item.style.height) + "/" + std::to_string(item.style.flags);
    if (item.kind == 'l') line += " " + std::to_string(item.rule_percent) + "%";
    if (item.image >= 0) {
      const HtmlImage& image = document.images[static_cast<size_t>(item.image)];
      line += " " + image.source + " " + std::to_string(image.width) + "x" +
              std::to_string(image.height) + image.alignment;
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

HtmlDocument Parse(std::string_view source, bool complete = true) {
  FixedMeasure measure;
  HtmlParser parser(measure, kDefault);
  return parser.Parse(source, complete);
}

const std::string kEnd = "^i0a1 t'' 17/1";  // the line the parse ends with

TEST(HtmlParser, ItemLists) {
  struct Case {
    const char* name;
    std::string_view source;
    std::vector<std::string> items;
  };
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

TEST(HtmlParser, TextWidthsTitleLinksAndColours) {
  HtmlDocument document = Parse(
      "<title>First</title><title>Second</title>ab cd<a+href=\"n.htm\">\xB9\xC9</a>"
      "<font+color=\"#102030\">e</font><font+color=\"#000000\">f");
  EXPECT_EQ(document.title, "First");
  EXPECT_EQ(document.text,
            "ab cd\xB9\xC9"
            "ef");
  ASSERT_EQ(document.items.size(), 5u);
  EXPECT_EQ(document.items[0].width, 5 * 8);
  EXPECT_EQ(document.items[0].min_width, 2 * 8);  // the widest word, not the blank
  EXPECT_EQ(document.items[0].height, 19);
  EXPECT_EQ(document.items[0].style.color, kDefault);
  EXPECT_EQ(document.items[1].style.color, HtmlRgb(0, 0, 255));
  EXPECT_EQ(document.items[2].style.color, HtmlRgb(0x10, 0x20, 0x30));
  EXPECT_EQ(document.items[3].style.color, kDefault);
  EXPECT_EQ(document.ItemText(document.items[3]), "f");
  ASSERT_EQ(document.links.size(), 1u);
  EXPECT_EQ(document.links[0].target, "n.htm");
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
  EXPECT_EQ(document.items[0].width, std::numeric_limits<int>::max());
  EXPECT_EQ(document.items[0].min_width, 1 << 30);
  ASSERT_TRUE(document.items.back().line_break);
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
  EXPECT_EQ(Describe(second), (std::vector<std::string>{"t'z' 17/1", "^i0a1m* t'w' 17/1", kEnd}));
}

}  // namespace
}  // namespace yilan::info

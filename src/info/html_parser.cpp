/*
 * Turns the tokenizer's stream of codes into an HtmlDocument of text items, breaks, links, images,
 * tables and form controls, measuring every width and height with HtmlMeasure as it goes. Parse
 * resets the state and hands each code to ApplyToken, whose tag handlers pull the rest of their
 * tag with ReadAttributes (which stops when the tokenizer's depth changes), or consume further
 * tokens themselves. Handlers share the style stack, indent, alignment, list stack and the open
 * link, table, cell, form and select, all of which ResetState clears. New items go to the list
 * TargetList picks: the main list, or the current cell's or caption's list. Text is appended to
 * one shared string, and each item records its start and length in it.
 */
#include "info/html_parser.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "info/html_keywords.h"

namespace yilan::info {
namespace {

using Attributes = std::vector<HtmlParser::Attribute>;

// The token that gives attribute `name` its value: the first after it that is not "=" or a
// blank, after an optional sign. Null when the tag has no such attribute or no value for it.
const HtmlParser::Attribute* ValueAfter(const Attributes& attributes, int name,
                                        char* sign = nullptr) {
  // Example: tokens [width, "=", " ", "50"] give the "50" token; with `sign`, [size, "=", "+",
  // "2"] store '+' and give "2".
  auto it = std::find_if(attributes.begin(), attributes.end(),
                         [name](const HtmlParser::Attribute& a) { return a.code == name; });
  if (it == attributes.end()) return nullptr;
  auto is_text = [](const HtmlParser::Attribute& a, std::string_view text) {
    return a.code == kTokenText && a.text == text;
  };
  // Step past the name token itself before skipping signs and blanks.
  ++it;
  while (it != attributes.end() && (is_text(*it, "=") || is_text(*it, " "))) ++it;
  if (sign != nullptr && it != attributes.end() && (is_text(*it, "+") || is_text(*it, "-"))) {
    *sign = it->text[0];
    ++it;
  }
  return it == attributes.end() ? nullptr : &*it;
}

// Only the first character is checked; reading the number is left to ScanHtmlNumber.
bool IsNumber(const HtmlParser::Attribute* value) {
  return value != nullptr && !value->text.empty() && value->text[0] >= '0' && value->text[0] <= '9';
}

// True when the keyword appears anywhere in the tag, whatever value follows it.
bool Has(const Attributes& attributes, int code) {
  return std::any_of(attributes.begin(), attributes.end(),
                     [code](const HtmlParser::Attribute& a) { return a.code == code; });
}

// Widths and indents from measured text stop at the largest int instead of wrapping.
int SaturatingAdd(int a, int b) {
  // Negative sums become 0 and sums past INT_MAX become INT_MAX; for example INT_MAX - 5 plus 10
  // gives INT_MAX.
  int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

// Empty text counts as blank, so it never raises an item's minimum width.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

HtmlParser::HtmlParser(HtmlMeasure& measure, HtmlColor default_color)
    : measure_(measure), style_(default_color) {}

// After the reset there is no open link, table, cell, form or select (all -1), and the document
// starts with one open text item.
void HtmlParser::ResetState() {
  document_ = HtmlDocument();
  style_.Reset();
  indent_ = 0;
  alignment_ = kAlignLeft;
  saved_alignment_ = kAlignLeft;
  lists_.clear();
  link_ = -1;
  target_ = Target::kMain;
  table_ = -1;
  cell_ = -1;
  table_saved_indent_ = 0;
  table_saved_alignment_ = kAlignLeft;
  cell_count_ = 0;
  form_ = -1;
  select_ = -1;
  next_control_id_ = kHtmlFirstControlId;
  OpenTextItem();
}

// A caption or cell target counts only while a table is open; with a cell target but no cell yet,
// items go to the main list.
std::vector<HtmlItem>& HtmlParser::TargetList() {
  if (table_ >= 0 && target_ != Target::kMain) {
    HtmlTable& table = document_.tables[static_cast<size_t>(table_)];
    if (target_ == Target::kCaption) return table.caption;
    if (cell_ >= 0) return table.cells[static_cast<size_t>(cell_)].items;
  }
  return document_.items;
}

// Handlers may consume tokens themselves (tag attributes, titles, skipped nested blocks, option
// text), so this loop sees only what they leave.
HtmlDocument HtmlParser::Parse(std::string_view source, bool complete) {
  tokenizer_ = HtmlTokenizer(source, complete);
  ResetState();
  std::string text;
  for (int code = tokenizer_.Next(text); code != kTokenEnd; code = tokenizer_.Next(text)) {
    ApplyToken(code, text);
  }
  // A document cut inside a table still closes it, so every cell line ends with a break.
  if (table_ >= 0) EndTable();
  // The final break closes the last line of content.
  EndLine("", false, false);
  return std::move(document_);
}

// Returns every token up to the one that changes the depth (the tag's end), including "=", blanks
// and signs; that last token is consumed but not returned.
std::vector<HtmlParser::Attribute> HtmlParser::ReadAttributes() {
  std::vector<Attribute> attributes;
  const int depth = tokenizer_.depth();
  std::string text;
  for (;;) {
    int code = tokenizer_.Next(text);
    if (code == kTokenEnd || tokenizer_.depth() != depth) break;
    attributes.push_back({code, text});
  }
  return attributes;
}

// Keeps only text at depth 0 up to "/title"; a second title leaves the first in place.
void HtmlParser::SkipTitle() {
  std::string title;
  std::string text;
  for (;;) {
    int code = tokenizer_.Next(text);
    if (code == kTokenEnd || code == KeywordCode("/title")) break;
    if (code == kTokenText && tokenizer_.depth() == 0) title += text;
  }
  if (document_.title.empty()) document_.title = std::move(title);
}

// The new item's index, items.size() before the push, is recorded in the open link only for the
// main list, so items in cells and captions are never listed in a link.
void HtmlParser::OpenTextItem() {
  HtmlItem item;
  item.style = style_.current();
  item.text_start = document_.text.size();
  item.height = measure_.LineHeight(item.style);
  item.link = link_;
  std::vector<HtmlItem>& list = TargetList();
  if (link_ >= 0 && &list == &document_.items)
    document_.links[static_cast<size_t>(link_)].items.push_back(document_.items.size());
  list.push_back(std::move(item));
}

// The break goes on the freshly opened item and captures the indent and alignment in force now, so
// later changes apply only to the following lines.
void HtmlParser::EndLine(std::string_view marker, bool forced, bool clear) {
  OpenTextItem();
  Current().line_break = HtmlBreak{std::string(marker), indent_, alignment_, forced, clear, 0};
}

// Each text token is treated as an unbreakable unit: width sums all tokens and min_width keeps the
// widest non-blank one. Example: "hello" (30), " " (5), "world" (32) give width 67 and min_width
// 32.
void HtmlParser::AddText(std::string_view text) {
  HtmlItem* item = &Current();
  if (item->kind != 't' || item->style != style_.current() || item->link != link_) {
    // Restyling the empty item instead of opening another keeps the break it carries on the item
    // that holds the text.
    if (item->kind == 't' && item->text_length == 0 && item->link == link_) {
      // An item with no text yet (just opened by a break) takes the style it will show.
      item->style = style_.current();
      item->height = measure_.LineHeight(item->style);
    } else {
      OpenTextItem();
      item = &Current();
    }
  }
  document_.text.append(text);
  item->text_length += text.size();
  int width = measure_.TextWidth(item->style, text);
  item->width = SaturatingAdd(item->width, width);
  if (!IsBlank(text)) item->min_width = std::max(item->min_width, width);
}

// Based on the default style, so the step is the same inside headings and fonts.
int HtmlParser::ListIndentStep() {
  return 4 * measure_.AverageCharWidth(style_.Default());
}

// Kinds are 1 for bullet lists, 2 for numbered, 4 for definition lists; a definition list leaves
// the indent to its dt and dd tags.
void HtmlParser::BeginList(int kind) {
  lists_.push_back({kind, indent_, 1});
  if (kind != 4) indent_ = SaturatingAdd(indent_, ListIndentStep());
  EndLine("", false, false);
}

// With no open list the indent goes to 0; closing the outermost list adds a forced second break as
// space below it.
void HtmlParser::EndList() {
  indent_ = lists_.empty() ? 0 : lists_.back().saved_indent;
  EndLine("", false, false);
  if (lists_.size() == 1) EndLine("", true, false);
  if (!lists_.empty()) lists_.pop_back();
}

// Each side is the larger of the attribute and the picture's own size (kHtmlMissingPictureSide
// when PictureSize gives none), so attributes can enlarge but never shrink an image: width 50 on a
// 120-pixel picture gives 120.
void HtmlParser::AddImage(bool figure, const Attributes& attributes) {
  HtmlImage image;
  const Attribute* source = ValueAfter(attributes, KeywordCode("src"));
  if (source != nullptr && source->code == kTokenValue) image.source = source->text;
  int width = 0;
  int height = 0;
  const Attribute* given = ValueAfter(attributes, KeywordCode("width"));
  if (IsNumber(given)) width = ScanHtmlNumber(given->text);
  given = ValueAfter(attributes, KeywordCode("height"));
  if (IsNumber(given)) height = ScanHtmlNumber(given->text);
  std::pair<int, int> picture = {kHtmlMissingPictureSide, kHtmlMissingPictureSide};
  if (std::optional<std::pair<int, int>> size = measure_.PictureSize(image.source)) {
    picture = *size;
  }
  image.width = std::clamp(std::max(width, picture.first), 0, kHtmlMaxPictureSide);
  image.height = std::clamp(std::max(height, picture.second), 0, kHtmlMaxPictureSide);
  // When several alignment keywords appear, the last one wins.
  for (const Attribute& a : attributes) {
    if (a.code == KeywordCode("top")) image.alignment = 't';
    if (a.code == KeywordCode("bottom")) image.alignment = 'b';
    if (a.code == KeywordCode("center")) image.alignment = 'c';
    if (a.code == KeywordCode("right")) image.alignment = 'r';
  }
  // Figures and right-aligned images become floating items ('f', left or right) that start after a
  // forced, clearing break; other images are inline objects in a new item.
  if (figure || image.alignment == 'r') {
    image.kind = 'f';
    image.alignment = image.alignment == 'r' ? 'r' : 'l';
    EndLine("", true, true);
  } else {
    OpenTextItem();
  }
  HtmlItem& item = Current();
  item.kind = image.kind;
  item.width = image.width;
  item.min_width = image.width;
  item.height = image.height;
  item.image = static_cast<int>(document_.images.size());
  document_.images.push_back(std::move(image));
}

// A style level is pushed even when the tag gives no usable size or color; `sign` stays 0 unless
// the size has a leading sign.
void HtmlParser::ApplyFont(const Attributes& attributes) {
  style_.Push();
  char sign = 0;
  const Attribute* size = ValueAfter(attributes, KeywordCode("size"), &sign);
  if (IsNumber(size)) style_.SetFontSize(sign, ScanHtmlNumber(size->text));
  const Attribute* color = ValueAfter(attributes, KeywordCode("color"));
  if (color != nullptr && color->code == kTokenValue) style_.SetFontColor(color->text);
}

// Style keywords are handled entirely by the style stack. Tags whose case does not call
// ReadAttributes leave their remaining tokens to come through here, where text inside a tag is
// dropped.
void HtmlParser::ApplyToken(int code, const std::string& text) {
  if (style_.ApplyKeyword(code)) return;
  switch (code) {
    case kTokenText:
      // Signs and blanks inside a tag are not shown; "<word" that turned a tag into text is.
      if (tokenizer_.depth() == 0) AddText(text);
      return;
    // An unrecognized tag is shown as text, with its angle brackets.
    case kTokenUnknownWord:
      AddText("<" + text + ">");
      return;
    case kTokenBreak:
      EndLine("", true, false);
      return;
    case KeywordCode("!"):
      ReadAttributes();
      return;
    // The first break ends the current line and the forced second one adds space; only the second
    // carries the clear flag.
    case KeywordCode("p"): {
      bool clear = Has(ReadAttributes(), KeywordCode("clear"));
      EndLine("", false, false);
      EndLine("", true, clear);
      return;
    }
    // Later items carry this link's index, and AddText starts a new item whenever the link
    // changes.
    case KeywordCode("a"): {
      Attributes attributes = ReadAttributes();
      style_.BeginLink();
      HtmlLink link;
      const Attribute* href = ValueAfter(attributes, KeywordCode("href"));
      if (href != nullptr && href->code == kTokenValue) link.target = href->text;
      document_.links.push_back(std::move(link));
      link_ = static_cast<int>(document_.links.size()) - 1;
      return;
    }
    case KeywordCode("/a"):
      style_.Pop();
      link_ = -1;
      return;
    case KeywordCode("font"):
      ApplyFont(ReadAttributes());
      return;
    case KeywordCode("h1"):
    case KeywordCode("h2"):
    case KeywordCode("h3"):
    case KeywordCode("h4"):
    case KeywordCode("h5"):
    // The heading level is the code's distance from h1 plus one, so it relies on h1 to h6 having
    // consecutive codes.
    case KeywordCode("h6"): {
      Attributes attributes = ReadAttributes();
      const Attribute* align = ValueAfter(attributes, KeywordCode("align"));
      // Only center or right saves and changes the alignment; saved_alignment_ holds one value, so
      // only one level can be restored.
      if (align != nullptr &&
          (align->code == KeywordCode("center") || align->code == KeywordCode("right"))) {
        saved_alignment_ = alignment_;
        alignment_ = align->code == KeywordCode("center") ? kAlignCenter : kAlignRight;
      }
      style_.BeginHeading(code - KeywordCode("h1") + 1);
      EndLine("", false, false);
      return;
    }
    case KeywordCode("/h1"):
    case KeywordCode("/h2"):
    case KeywordCode("/h3"):
    case KeywordCode("/h4"):
    case KeywordCode("/h5"):
    case KeywordCode("/h6"):
      style_.Pop();
      alignment_ = saved_alignment_;
      EndLine("", false, false);
      return;
    case KeywordCode("center"):
      saved_alignment_ = alignment_;
      alignment_ = kAlignCenter;
      EndLine("", false, false);
      return;
    case KeywordCode("/center"):
      alignment_ = saved_alignment_;
      EndLine("", false, false);
      return;
    // The rule is the item carrying the first, unforced break; the forced break after it starts
    // the next line. Widths above 100 percent become 100.
    case KeywordCode("hr"): {
      int percent = 100;
      Attributes attributes = ReadAttributes();
      const Attribute* width = ValueAfter(attributes, KeywordCode("width"));
      if (IsNumber(width)) percent = std::min(ScanHtmlNumber(width->text), 100);
      EndLine("", false, false);
      HtmlItem& rule = Current();
      rule.kind = 'l';
      rule.rule_percent = percent;
      EndLine("", true, false);
      return;
    }
    case KeywordCode("ul"):
    case KeywordCode("menu"):
      BeginList(1);
      return;
    case KeywordCode("ol"):
      BeginList(2);
      return;
    case KeywordCode("dl"):
      BeginList(4);
      return;
    // Outside any list the marker is a bullet and the indent is unchanged; in a numbered list the
    // third entry's marker is "3.". The counter advances for every kind.
    case KeywordCode("li"): {
      std::string marker(kBulletMarker);
      if (!lists_.empty()) {
        HtmlList& list = lists_.back();
        if (list.kind == 4) indent_ = SaturatingAdd(list.saved_indent, ListIndentStep());
        if (list.kind == 2) marker = std::to_string(list.next_number) + ".";
        ++list.next_number;
      }
      EndLine(marker, false, false);
      return;
    }
    // A term goes back to the list's own indent, and a definition goes one step deeper.
    case KeywordCode("dt"):
      indent_ = lists_.empty() ? 0 : lists_.back().saved_indent;
      EndLine("", false, false);
      return;
    case KeywordCode("dd"):
      indent_ = SaturatingAdd(lists_.empty() ? 0 : lists_.back().saved_indent, ListIndentStep());
      EndLine("", false, false);
      return;
    case KeywordCode("/ul"):
    case KeywordCode("/menu"):
    case KeywordCode("/ol"):
    case KeywordCode("/dl"):
      EndList();
      return;
    case KeywordCode("img"):
    case KeywordCode("fig"):
      AddImage(code == KeywordCode("fig"), ReadAttributes());
      return;
    case KeywordCode("title"):
      SkipTitle();
      return;
    // Only one table level is kept; a table inside it is skipped with all its content.
    case KeywordCode("table"):
      if (table_ >= 0) {
        SkipNested(KeywordCode("table"), KeywordCode("/table"));
      } else {
        BeginTable(ReadAttributes());
      }
      return;
    case KeywordCode("tr"):
      if (table_ >= 0) BeginRow();
      return;
    case KeywordCode("td"):
    case KeywordCode("th"):
      if (table_ >= 0) BeginCell(ReadAttributes());
      return;
    // Caption text is appended to any earlier caption, since its first item is opened only once.
    case KeywordCode("caption"):
      if (table_ >= 0) {
        if (target_ == Target::kCell) EndCellLine();
        target_ = Target::kCaption;
        if (CurrentTable()->caption.empty()) OpenTextItem();
      }
      return;
    // After the caption, text goes to the main list until the next cell.
    case KeywordCode("/caption"):
      if (table_ >= 0 && target_ == Target::kCaption) {
        EndLine("", false, false);
        target_ = Target::kMain;
      }
      return;
    case KeywordCode("/table"):
      if (table_ >= 0) EndTable();
      return;
    // Nested forms are skipped with their contents, so their controls never appear.
    case KeywordCode("form"):
      if (form_ >= 0) {
        SkipNested(KeywordCode("form"), KeywordCode("/form"));
      } else {
        Attributes attributes = ReadAttributes();
        EndLine("", false, false);
        HtmlForm form;
        const Attribute* action = ValueAfter(attributes, KeywordCode("action"));
        if (action != nullptr && action->code == kTokenValue) form.action = action->text;
        document_.forms.push_back(std::move(form));
        form_ = static_cast<int>(document_.forms.size()) - 1;
      }
      return;
    // An open select is finished first, while its list and style are still current.
    case KeywordCode("/form"):
      if (select_ >= 0) EndSelect();
      form_ = -1;
      return;
    // Controls outside a form are dropped, since AddControl files each under the current form.
    case KeywordCode("input"):
      if (form_ >= 0) ApplyInput(ReadAttributes());
      return;
    case KeywordCode("select"):
      if (form_ >= 0) ApplySelect(ReadAttributes());
      return;
    case KeywordCode("option"):
      if (select_ >= 0) ApplyOption();
      return;
    case KeywordCode("/select"):
      if (select_ >= 0) EndSelect();
      return;
    case KeywordCode("textarea"):
      if (form_ >= 0) ApplyTextArea(ReadAttributes());
      return;
    default:
      // Closing angle brackets, quoted values and attribute keywords out of place; tables and
      // attribute keywords out of place are ignored.
      return;
  }
}

// Counts nested pairs: after "table", "/table", "/table" the depth goes 2, 1, 0 and the loop
// stops. At the end of input nothing more is read.
void HtmlParser::SkipNested(int open, int close) {
  int depth = 1;
  std::string text;
  for (;;) {
    int code = tokenizer_.Next(text);
    if (code == kTokenEnd) return;
    if (code == open) ++depth;
    if (code == close && --depth == 0) break;
  }
  // The rest of the closing tag.
  ReadAttributes();
}

HtmlTable* HtmlParser::CurrentTable() {
  return table_ < 0 ? nullptr : &document_.tables[static_cast<size_t>(table_)];
}

// En units are half an average character each: 10 at an average width of 8 gives 40. Relative
// widths are percentages capped at 100; 64-bit arithmetic keeps the product from overflowing
// before the clamp.
int HtmlParser::GivenWidth(int value, HtmlUnit unit) {
  int64_t width = value;
  if (unit == HtmlUnit::kEn) width = width * measure_.AverageCharWidth(style_.current()) / 2;
  if (unit == HtmlUnit::kRelative) width = std::min<int64_t>(width, 100);
  return static_cast<int>(std::clamp<int64_t>(width, 0, kHtmlMaxGivenWidth));
}

// The indent and alignment are saved for EndTable. The last unit keyword wins, and "border" alone
// means 1 unless a number follows it.
void HtmlParser::BeginTable(const Attributes& attributes) {
  EndLine("", false, false);
  table_saved_indent_ = indent_;
  table_saved_alignment_ = alignment_;
  HtmlTable table;
  for (auto it = attributes.begin(); it != attributes.end(); ++it) {
    if (it->code == KeywordCode("border")) table.border = 1;
    if (it->code == KeywordCode("en")) table.unit = HtmlUnit::kEn;
    if (it->code == KeywordCode("relative")) table.unit = HtmlUnit::kRelative;
    if (it->code == KeywordCode("pixels")) table.unit = HtmlUnit::kPixels;
  }
  const Attribute* border = ValueAfter(attributes, KeywordCode("border"));
  if (IsNumber(border)) table.border = ScanHtmlNumber(border->text);
  const Attribute* colspec = ValueAfter(attributes, KeywordCode("colspec"));
  int width = 0;
  const Attribute* given = ValueAfter(attributes, KeywordCode("width"));
  if (IsNumber(given)) width = ScanHtmlNumber(given->text);
  table.width = GivenWidth(width, table.unit);
  // Entries are blank-separated: an alignment letter, folded to lower case, then a width, so "L20
  // C30" gives columns 'l' at 20 and 'c' at 30 in the table's unit. Repeated blanks yield empty
  // entries, which are skipped.
  if (colspec != nullptr && colspec->code == kTokenValue) {
    std::string_view rest = colspec->text;
    while (!rest.empty() && table.columns.size() < static_cast<size_t>(kHtmlMaxColumns)) {
      size_t blank = rest.find(' ');
      std::string_view entry = rest.substr(0, blank);
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      if (entry.empty()) continue;
      HtmlColumn column;
      char letter = entry[0];
      if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
      column.alignment = letter;
      column.width = GivenWidth(ScanHtmlNumber(entry.substr(1)), table.unit);
      table.columns.push_back(column);
    }
  }
  // table_ is still -1 here, so the table's 'b' item is the last item of the main list.
  HtmlItem& item = Current();
  item.kind = 'b';
  item.table = static_cast<int>(document_.tables.size());
  table.item = &TargetList() == &document_.items ? document_.items.size() - 1 : 0;
  document_.tables.push_back(std::move(table));
  table_ = item.table;
  cell_ = -1;
  target_ = Target::kMain;
  // Text between the table's tags and its first cell follows the table in the main list.
  OpenTextItem();
}

// Skips adding a second break when the last item is an empty text item that already has one.
void HtmlParser::EndCellLine() {
  const HtmlItem& last = Current();
  if (last.kind == 't' && last.text_length == 0 && last.line_break) return;
  EndLine("", false, false);
}

// Past kHtmlMaxRows no row is added and later cells stay in the last row. Rows already made by a
// row span are reused, and each new row has one free slot per known column.
void HtmlParser::BeginRow() {
  if (target_ == Target::kCell) EndCellLine();
  HtmlTable& table = *CurrentTable();
  if (table.current_row + 1 >= kHtmlMaxRows) return;
  ++table.current_row;
  if (table.rows.size() <= static_cast<size_t>(table.current_row)) {
    table.rows.emplace_back(table.columns.size(), -1);
  }
  table.current_column = -1;
}

// cell_count_ is reset only with the document, so kHtmlMaxCells bounds all cells parsed, not each
// table.
void HtmlParser::BeginCell(const Attributes& attributes) {
  if (target_ == Target::kCell) EndCellLine();
  HtmlTable& table = *CurrentTable();
  if (cell_count_ >= kHtmlMaxCells) return;
  if (table.current_row < 0) BeginRow();
  auto& row = table.rows[static_cast<size_t>(table.current_row)];
  // Example: a cell spanning two rows at column 0 fills slot (1, 0), so the first cell of row 1
  // lands in column 1.
  int column = table.current_column + 1;
  while (column < static_cast<int>(row.size()) && row[static_cast<size_t>(column)] >= 0) ++column;
  if (column >= kHtmlMaxColumns) return;

  HtmlCell cell;
  cell.row = table.current_row;
  cell.column = column;
  cell.unit = table.unit;
  auto span = [&](int name) {
    const Attribute* value = ValueAfter(attributes, name);
    return IsNumber(value) ? std::clamp(ScanHtmlNumber(value->text), 1, kHtmlMaxSpan) : 1;
  };
  // Spans are 1 to kHtmlMaxSpan, then cut so the cell ends within the row and column limits.
  cell.row_span = std::min(span(KeywordCode("rowspan")), kHtmlMaxRows - cell.row);
  cell.column_span = std::min(span(KeywordCode("colspan")), kHtmlMaxColumns - column);
  const Attribute* width = ValueAfter(attributes, KeywordCode("width"));
  if (IsNumber(width)) cell.width = GivenWidth(ScanHtmlNumber(width->text), table.unit);

  // Columns grow to cover the span; columns added this way take default alignment and width.
  const size_t columns_needed = static_cast<size_t>(column + cell.column_span);
  if (table.columns.size() < columns_needed) table.columns.resize(columns_needed);
  cell.alignment = table.columns[static_cast<size_t>(column)].alignment;
  const Attribute* align = ValueAfter(attributes, KeywordCode("align"));
  if (align != nullptr) {
    if (align->code == KeywordCode("left")) cell.alignment = 'l';
    if (align->code == KeywordCode("right")) cell.alignment = 'r';
    if (align->code == KeywordCode("center")) cell.alignment = 'c';
  }
  const Attribute* valign = ValueAfter(attributes, KeywordCode("valign"));
  if (valign != nullptr) {
    if (valign->code == KeywordCode("top")) cell.vertical_alignment = 't';
    if (valign->code == KeywordCode("middle")) cell.vertical_alignment = 'm';
    if (valign->code == KeywordCode("bottom")) cell.vertical_alignment = 'b';
  }

  // The grid: every row the cell covers, wide enough for every column.
  const size_t last_row = static_cast<size_t>(cell.row + cell.row_span);
  while (table.rows.size() < last_row) table.rows.emplace_back();
  const int index = static_cast<int>(table.cells.size());
  for (size_t r = static_cast<size_t>(cell.row); r < last_row; ++r) {
    auto& grid_row = table.rows[r];
    if (grid_row.size() < table.columns.size()) grid_row.resize(table.columns.size(), -1);
    for (size_t c = static_cast<size_t>(column); c < columns_needed; ++c) {
      if (grid_row[c] < 0) grid_row[c] = index;
    }
  }
  table.current_column = column;
  table.cells.push_back(std::move(cell));
  ++cell_count_;
  cell_ = index;
  target_ = Target::kCell;
  // Cells start unindented, and their first item carries an unforced break so the content starts
  // on a new line.
  indent_ = 0;
  OpenTextItem();
  Current().line_break = HtmlBreak{"", indent_, alignment_, false, false, 0};
}

// Restores the indent and alignment saved by BeginTable and ends the line in the main list.
void HtmlParser::EndTable() {
  if (target_ != Target::kMain) EndCellLine();
  target_ = Target::kMain;
  table_ = -1;
  cell_ = -1;
  style_.Pop();
  indent_ = table_saved_indent_;
  alignment_ = table_saved_alignment_;
  EndLine("", false, false);
}

// Ids run from kHtmlFirstControlId to kHtmlLastControlId; past the last, null is returned and no
// item is made. form_ must be open, and control.item indexes the target list.
HtmlControl* HtmlParser::AddControl(int kind) {
  if (next_control_id_ > kHtmlLastControlId) return nullptr;
  HtmlControl control;
  control.id = next_control_id_++;
  control.kind = kind;
  control.form = form_;
  OpenTextItem();
  HtmlItem& item = Current();
  item.kind = 'c';
  item.control = static_cast<int>(document_.controls.size());
  control.item = TargetList().size() - 1;
  document_.forms[static_cast<size_t>(form_)].controls.push_back(item.control);
  document_.controls.push_back(std::move(control));
  return &document_.controls.back();
}

namespace {

// Sizes of controls in characters and rows stop here.
constexpr int kMaxControlChars = 200;
constexpr int kMaxControlRows = 100;

// A missing value, or one not starting with a digit, gives the fallback; others are clamped to 0
// through `most`.
int ControlSize(const HtmlParser::Attribute* value, int fallback, int most) {
  if (!IsNumber(value)) return fallback;
  return std::clamp(ScanHtmlNumber(value->text), 0, most);
}

}  // namespace

// The type keywords' codes are the control kinds themselves; the last one wins, and text is the
// default. A numeric value is rewritten as ScanHtmlNumber reads it.
void HtmlParser::ApplyInput(const Attributes& attributes) {
  int kind = kControlText;
  bool checked = false;
  for (const Attribute& a : attributes) {
    switch (a.code) {
      case kControlSubmit:
      case kControlReset:
      case kControlPassword:
      case kControlRadio:
      case kControlCheckbox:
      case kControlHidden:
      case kControlText:
      case kControlRange:
        kind = a.code;
        break;
      case KeywordCode("checked"):
        checked = true;
        break;
      default:
        break;
    }
  }
  HtmlControl* control = AddControl(kind);
  if (control == nullptr) return;
  const Attribute* name = ValueAfter(attributes, KeywordCode("name"));
  if (name != nullptr && name->code == kTokenValue) control->name = name->text;
  const Attribute* value = ValueAfter(attributes, KeywordCode("value"));
  if (value != nullptr && value->code == kTokenValue) control->value = value->text;
  if (IsNumber(value)) control->value = std::to_string(ScanHtmlNumber(value->text));
  const int size = ControlSize(ValueAfter(attributes, KeywordCode("size")), 15, kMaxControlChars);
  control->checked = checked;

  HtmlForm& form = document_.forms[static_cast<size_t>(form_)];
  const HtmlStyle& style = style_.current();
  const int average = measure_.AverageCharWidth(style);
  const int line = measure_.LineHeight(style);
  int width = average * size;
  // Example: with a line height of 15 the field is 20 high and, at an average width of 7 and the
  // default size of 15, 105 wide.
  int height = line * 4 / 3;
  switch (kind) {
    case kControlCheckbox:
      width = average * 5 / 2;
      break;
    case kControlRadio:
      width = average * 5 / 2;
      // The first radio of each new run of names is checked: for names a, a, b the first a and the
      // first b are checked. A radio_first_id of 0 means no group has started yet.
      if (control->name != form.radio_group || form.radio_first_id == 0) {
        form.radio_group = control->name;
        form.radio_first_id = control->id;
        control->checked = true;
      }
      break;
    case kControlSubmit:
    case kControlReset:
      // A button is its label's length (capped at 200) plus 4 characters wide: "Go" at average 7
      // gives 42. The form keeps the id of its last submit or reset button.
      if (control->value.empty()) control->value = kind == kControlSubmit ? "Submit" : "Reset";
      width = average * (static_cast<int>(std::min<size_t>(control->value.size(), 200)) + 4);
      height = line * 3 / 2;
      (kind == kControlSubmit ? form.submit_id : form.reset_id) = control->id;
      break;
    case kControlHidden:
      width = 0;
      height = 0;
      break;
    default:
      break;
  }
  control->width = std::max(width, 0);
  control->height = std::max(height, 0);
  HtmlItem& item = Current();
  item.width = control->width;
  item.min_width = control->width;
  item.height = control->height;
}

// Any open select is finished first. A size of 0 (the default) lets EndSelect use the option
// count.
void HtmlParser::ApplySelect(const Attributes& attributes) {
  if (select_ >= 0) EndSelect();
  HtmlControl* control =
      AddControl(Has(attributes, KeywordCode("multiple")) ? kControlMultiple : kControlSelect);
  if (control == nullptr) return;
  const Attribute* name = ValueAfter(attributes, KeywordCode("name"));
  if (name != nullptr && name->code == kTokenValue) control->name = name->text;
  control->rows = ControlSize(ValueAfter(attributes, KeywordCode("size")), 0, kMaxControlRows);
  select_ = Current().control;
}

// Collects depth-0 text until the next tag opens, trims blanks at both ends, and keeps at most
// 1000 options of up to 200 characters.
void HtmlParser::ApplyOption() {
  ReadAttributes();
  std::string entry;
  std::string text;
  for (;;) {
    int code = tokenizer_.Next(text);
    if (code == kTokenEnd || code == kTokenTagOpen) break;
    if (code == kTokenText && tokenizer_.depth() == 0) entry += text;
  }
  size_t first = entry.find_first_not_of(' ');
  entry = first == std::string::npos ? std::string() : entry.substr(first);
  while (!entry.empty() && entry.back() == ' ') entry.pop_back();
  HtmlControl& control = document_.controls[static_cast<size_t>(select_)];
  if (control.options.size() < 1000) control.options.push_back(entry.substr(0, kMaxControlChars));
}

// A drop-down is 2 characters wider than its longest option and a list 4; a drop-down adds one
// row. Example: 3 options and no size give a drop-down 4 lines high.
void HtmlParser::EndSelect() {
  HtmlControl& control = document_.controls[static_cast<size_t>(select_)];
  select_ = -1;
  size_t widest = 0;
  for (const std::string& option : control.options) widest = std::max(widest, option.size());
  const HtmlStyle& style = style_.current();
  const int extra = control.kind == kControlSelect ? 2 : 4;
  control.width = measure_.AverageCharWidth(style) * (static_cast<int>(widest) + extra);
  int rows = control.rows > 0 ? control.rows : static_cast<int>(control.options.size());
  if (control.kind == kControlSelect) ++rows;
  control.height = std::max(rows, 0) * measure_.LineHeight(style);
  if (!control.options.empty()) control.value = control.options[0];
  // The control's item is near the end of the list that received it.
  const int index = static_cast<int>(&control - document_.controls.data());
  for (std::vector<HtmlItem>* list : {&TargetList(), &document_.items}) {
    for (auto item = list->rbegin(); item != list->rend(); ++item) {
      if (item->control != index) continue;
      item->width = control.width;
      item->min_width = control.width;
      item->height = control.height;
      return;
    }
  }
}

// Defaults are 15 columns and 4 rows; the height adds TextHeight to the rows' line heights. Text
// between the tags is not read here and goes through ApplyToken as ordinary text.
void HtmlParser::ApplyTextArea(const Attributes& attributes) {
  HtmlControl* control = AddControl(kControlTextArea);
  if (control == nullptr) return;
  const Attribute* name = ValueAfter(attributes, KeywordCode("name"));
  if (name != nullptr && name->code == kTokenValue) control->name = name->text;
  const int cols = ControlSize(ValueAfter(attributes, KeywordCode("cols")), 15, kMaxControlChars);
  control->rows = ControlSize(ValueAfter(attributes, KeywordCode("rows")), 4, kMaxControlRows);
  const HtmlStyle& style = style_.current();
  control->width = measure_.AverageCharWidth(style) * cols;
  control->height = measure_.TextHeight(style) + control->rows * measure_.LineHeight(style);
  HtmlItem& item = Current();
  item.width = control->width;
  item.min_width = control->width;
  item.height = control->height;
}

}  // namespace yilan::info

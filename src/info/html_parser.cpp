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
  auto it = std::find_if(attributes.begin(), attributes.end(),
                         [name](const HtmlParser::Attribute& a) { return a.code == name; });
  if (it == attributes.end()) return nullptr;
  auto is_text = [](const HtmlParser::Attribute& a, std::string_view text) {
    return a.code == kTokenText && a.text == text;
  };
  ++it;
  while (it != attributes.end() && (is_text(*it, "=") || is_text(*it, " "))) ++it;
  if (sign != nullptr && it != attributes.end() && (is_text(*it, "+") || is_text(*it, "-"))) {
    *sign = it->text[0];
    ++it;
  }
  return it == attributes.end() ? nullptr : &*it;
}

bool IsNumber(const HtmlParser::Attribute* value) {
  return value != nullptr && !value->text.empty() && value->text[0] >= '0' && value->text[0] <= '9';
}

bool Has(const Attributes& attributes, int code) {
  return std::any_of(attributes.begin(), attributes.end(),
                     [code](const HtmlParser::Attribute& a) { return a.code == code; });
}

// Widths and indents from measured text stop at the largest int instead of wrapping.
int SaturatingAdd(int a, int b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

HtmlParser::HtmlParser(HtmlMeasure& measure, HtmlColor default_color)
    : measure_(measure), style_(default_color) {}

void HtmlParser::ResetState() {
  document_ = HtmlDocument();
  style_.Reset();
  indent_ = 0;
  alignment_ = kAlignLeft;
  saved_alignment_ = kAlignLeft;
  lists_.clear();
  link_ = -1;
  OpenTextItem();
}

HtmlDocument HtmlParser::Parse(std::string_view source, bool complete) {
  tokenizer_ = HtmlTokenizer(source, complete);
  ResetState();
  std::string text;
  for (int code = tokenizer_.Next(text); code != kTokenEnd; code = tokenizer_.Next(text)) {
    ApplyToken(code, text);
  }
  EndLine("", false, false);
  return std::move(document_);
}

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

void HtmlParser::OpenTextItem() {
  HtmlItem item;
  item.style = style_.current();
  item.text_start = document_.text.size();
  item.height = measure_.LineHeight(item.style);
  item.link = link_;
  if (link_ >= 0)
    document_.links[static_cast<size_t>(link_)].items.push_back(document_.items.size());
  document_.items.push_back(std::move(item));
}

void HtmlParser::EndLine(std::string_view marker, bool forced, bool clear) {
  OpenTextItem();
  Current().line_break = HtmlBreak{std::string(marker), indent_, alignment_, forced, clear, 0};
}

void HtmlParser::AddText(std::string_view text) {
  HtmlItem* item = &Current();
  if (item->kind != 't' || item->style != style_.current() || item->link != link_) {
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

int HtmlParser::ListIndentStep() {
  return 4 * measure_.AverageCharWidth(style_.Default());
}

void HtmlParser::BeginList(int kind) {
  lists_.push_back({kind, indent_, 1});
  if (kind != 4) indent_ = SaturatingAdd(indent_, ListIndentStep());
  EndLine("", false, false);
}

void HtmlParser::EndList() {
  indent_ = lists_.empty() ? 0 : lists_.back().saved_indent;
  EndLine("", false, false);
  if (lists_.size() == 1) EndLine("", true, false);
  if (!lists_.empty()) lists_.pop_back();
}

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
  for (const Attribute& a : attributes) {
    if (a.code == KeywordCode("top")) image.alignment = 't';
    if (a.code == KeywordCode("bottom")) image.alignment = 'b';
    if (a.code == KeywordCode("center")) image.alignment = 'c';
    if (a.code == KeywordCode("right")) image.alignment = 'r';
  }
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

void HtmlParser::ApplyFont(const Attributes& attributes) {
  style_.Push();
  char sign = 0;
  const Attribute* size = ValueAfter(attributes, KeywordCode("size"), &sign);
  if (IsNumber(size)) style_.SetFontSize(sign, ScanHtmlNumber(size->text));
  const Attribute* color = ValueAfter(attributes, KeywordCode("color"));
  if (color != nullptr && color->code == kTokenValue) style_.SetFontColor(color->text);
}

void HtmlParser::ApplyToken(int code, const std::string& text) {
  if (style_.ApplyKeyword(code)) return;
  switch (code) {
    case kTokenText:
      // Signs and blanks inside a tag are not shown; "<word" that turned a tag into text is.
      if (tokenizer_.depth() == 0) AddText(text);
      return;
    case kTokenUnknownWord:
      AddText("<" + text + ">");
      return;
    case kTokenBreak:
      EndLine("", true, false);
      return;
    case KeywordCode("!"):
      ReadAttributes();
      return;
    case KeywordCode("p"): {
      bool clear = Has(ReadAttributes(), KeywordCode("clear"));
      EndLine("", false, false);
      EndLine("", true, clear);
      return;
    }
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
    case KeywordCode("h6"): {
      Attributes attributes = ReadAttributes();
      const Attribute* align = ValueAfter(attributes, KeywordCode("align"));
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
    default:
      // Closing angle brackets, quoted values and attribute keywords out of place; tables and
      // forms are not read yet.
      return;
  }
}

}  // namespace yilan::info

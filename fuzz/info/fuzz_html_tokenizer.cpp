// The HTML tokenizer and parser over untrusted document bytes, whole and cut into a piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "info/html_keywords.h"
#include "info/html_parser.h"
#include "info/html_tokenizer.h"

using namespace yilan::info;

namespace {

struct Token {
  int code;
  std::string text;
  bool operator==(const Token&) const = default;
};

// Runs one tokenizer over the input until kTokenEnd and keeps each token's code and text. When
// complete is false the tokenizer is told more bytes may follow, which is what lets the caller
// compare a piece with the whole. Any token that breaks the bounds checks aborts the run.
std::vector<Token> Tokenize(std::string_view input, bool complete) {
  HtmlTokenizer tokenizer(input, complete);
  std::vector<Token> tokens;
  std::string text;
  // Starting from the initial position makes the first token advance too; a token that never moves
  // the position would repeat forever.
  size_t before = tokenizer.position();
  for (int code = tokenizer.Next(text); code != kTokenEnd; code = tokenizer.Next(text)) {
    // Every token moves on and stays inside the input.
    if (tokenizer.position() <= before || tokenizer.position() > input.size()) std::abort();
    // Depth may only be 0 or 1 after any token.
    if (tokenizer.depth() < 0 || tokenizer.depth() > 1) std::abort();
    if (code < kTokenUnknownWord || code > kTokenTagClose || code == kTokenEnd) std::abort();
    before = tokenizer.position();
    tokens.push_back({code, text});
  }
  // The end token must leave the text buffer empty.
  if (!text.empty()) std::abort();
  return tokens;
}

// Sizes come from style.height alone, so layout numbers do not depend on fonts. With height 12,
// for example, a line is 14, a character 6 and "abc" is 18 wide; with height 1 the character width
// is 0.
class ByteMeasure : public HtmlMeasure {
 public:
  int LineHeight(const HtmlStyle& style) override { return style.height + 2; }
  int AverageCharWidth(const HtmlStyle& style) override { return style.height / 2; }
  int TextWidth(const HtmlStyle& style, std::string_view text) override {
    return static_cast<int>(text.size()) * (style.height / 2);
  }
  // Odd sizes from the host are cut too.
  std::optional<std::pair<int, int>> PictureSize(std::string_view source) override {
    if (source.empty()) return std::nullopt;
    // A 3-byte source gives 3000 by -3, and CheckDocument then requires both image sides to lie in
    // 0..kHtmlMaxPictureSide.
    return std::pair{static_cast<int>(source.size()) * 1000, -static_cast<int>(source.size())};
  }
};

// Every text range must lie inside document.text. An index field must be below the size of its
// list, while negative values pass.
void CheckItems(const HtmlDocument& document, const std::vector<HtmlItem>& items) {
  for (const HtmlItem& item : items) {
    // Subtracting instead of adding keeps a huge length from wrapping. With a text of 20, start 10
    // and length 15, 15 > 10 aborts.
    if (item.text_start > document.text.size() ||
        item.text_length > document.text.size() - item.text_start) {
      std::abort();
    }
    if (item.link >= static_cast<int>(document.links.size())) std::abort();
    if (item.image >= static_cast<int>(document.images.size())) std::abort();
    if (item.style.height < 1 || item.width < 0 || item.min_width > item.width) std::abort();
    if (item.line_break && item.line_break->indent < 0) std::abort();
    if (item.table >= static_cast<int>(document.tables.size())) std::abort();
    if (item.control >= static_cast<int>(document.controls.size())) std::abort();
  }
}

void CheckDocument(const HtmlDocument& document) {
  CheckItems(document, document.items);
  size_t cells = 0;
  for (const HtmlTable& table : document.tables) {
    CheckItems(document, table.caption);
    if (table.rows.size() > kHtmlMaxRows || table.columns.size() > kHtmlMaxColumns) std::abort();
    for (const HtmlCell& cell : table.cells) {
      CheckItems(document, cell.items);
      // A cell's span must run from 1 to kHtmlMaxSpan and end inside the table; with 3 rows, row 2
      // with span 2 reaches 4 and aborts.
      if (cell.row_span < 1 || cell.column_span < 1 || cell.row_span > kHtmlMaxSpan ||
          cell.column_span > kHtmlMaxSpan ||
          static_cast<size_t>(cell.row + cell.row_span) > table.rows.size() ||
          static_cast<size_t>(cell.column + cell.column_span) > table.columns.size()) {
        std::abort();
      }
    }
    // Cells are summed over every table, so kHtmlMaxCells limits the document, not one table.
    cells += table.cells.size();
  }
  if (cells > kHtmlMaxCells) std::abort();
  // Control count may not exceed the ids from first to last, inclusive.
  if (document.controls.size() > kHtmlLastControlId - kHtmlFirstControlId + 1) std::abort();
  for (const HtmlImage& image : document.images) {
    if (image.width < 0 || image.width > kHtmlMaxPictureSide || image.height < 0 ||
        image.height > kHtmlMaxPictureSide) {
      std::abort();
    }
  }
  for (const HtmlLink& link : document.links) {
    for (size_t index : link.items) {
      if (index >= document.items.size()) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<Token> whole = Tokenize(input, true);
  // A piece that arrived first never reads differently from the whole document.
  size_t cut = size == 0 ? 0 : data[0] * size / 256;
  // Tokens of the incomplete piece must be a prefix of the whole document's tokens, both in code
  // and in text.
  std::vector<Token> part = Tokenize(input.substr(0, cut), false);
  if (part.size() > whole.size()) std::abort();
  for (size_t i = 0; i < part.size(); ++i) {
    if (!(part[i] == whole[i])) std::abort();
  }
  ByteMeasure measure;
  HtmlParser parser(measure, HtmlRgb(192, 192, 192));
  // One parser parses the whole input and then the piece, and both documents must pass the same
  // checks.
  CheckDocument(parser.Parse(input, true));
  CheckDocument(parser.Parse(input.substr(0, cut), false));
  return 0;
}

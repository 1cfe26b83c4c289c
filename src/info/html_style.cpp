/*
 * Keeps the current text style and a stack of saved styles. Opening keywords, links and headings
 * push the current style before changing it, and each closing keyword pops it back, so nested
 * styles unwind in reverse order. HTML font sizes map to pixel heights through kHtmlSizeHeights,
 * and font colours are read from "#RRGGBB".
 */
#include "info/html_style.h"

#include <algorithm>
#include <limits>

#include "info/html_keywords.h"

namespace yilan::info {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The value is summed in 64 bits, so the limit is caught before it can overflow: "12px" gives 12,
// and "99999999999" gives INT32_MAX.
int32_t ScanHtmlNumber(std::string_view token) {
  int64_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

HtmlStyleState::HtmlStyleState(HtmlColor default_color)
    : default_color_(default_color), current_(Default()) {}

void HtmlStyleState::Reset() {
  current_ = Default();
  stack_.clear();
}

void HtmlStyleState::Push() {
  stack_.push_back(current_);
}

// An unmatched closing keyword falls back to the default style instead of failing.
void HtmlStyleState::Pop() {
  if (stack_.empty()) {
    current_ = Default();
    return;
  }
  current_ = stack_.back();
  stack_.pop_back();
}

bool HtmlStyleState::ApplyKeyword(int code) {
  switch (code) {
    case KeywordCode("b"):
    case KeywordCode("strong"):
      Push();
      current_.flags |= kStyleBold;
      return true;
    case KeywordCode("i"):
    case KeywordCode("em"):
    case KeywordCode("cite"):
    case KeywordCode("var"):
      Push();
      current_.flags |= kStyleItalic;
      return true;
    case KeywordCode("u"):
      Push();
      current_.flags |= kStyleUnderline;
      return true;
    case KeywordCode("big"):
      Push();
      // A height of 17 becomes 21, and repeated nesting stops at kHtmlMaxFontHeight.
      current_.height = std::min(current_.height + current_.height / 4, kHtmlMaxFontHeight);
      return true;
    case KeywordCode("code"):
    case KeywordCode("kbd"):
    case KeywordCode("samp"):
    case KeywordCode("small"):
    case KeywordCode("tt"):
      Push();
      // A height of 17 becomes 13. Below 4 the quarter is 0, so the height no longer shrinks.
      current_.height -= current_.height / 4;
      return true;
    case KeywordCode("/b"):
    case KeywordCode("/big"):
    case KeywordCode("/cite"):
    case KeywordCode("/code"):
    case KeywordCode("/em"):
    case KeywordCode("/font"):
    case KeywordCode("/i"):
    case KeywordCode("/kbd"):
    case KeywordCode("/samp"):
    case KeywordCode("/small"):
    case KeywordCode("/strong"):
    case KeywordCode("/tt"):
    case KeywordCode("/u"):
    case KeywordCode("/var"):
      // Each closing keyword pops once, whichever keyword pushed last, so mismatched tags restore
      // the most recently saved style.
      Pop();
      return true;
    default:
      return false;
  }
}

void HtmlStyleState::BeginLink() {
  Push();
  current_.color = HtmlRgb(0, 0, 255);
  current_.flags |= kStyleUnderline;
}

void HtmlStyleState::BeginHeading(int level) {
  Push();
  // Level 1 maps to index 6 (25 px) and level 6 to index 1 (7 px). Any other level still pushes
  // and makes the text bold, but keeps the height.
  if (level >= 1 && level <= 6) current_.height = kHtmlSizeHeights[static_cast<size_t>(7 - level)];
  current_.flags |= kStyleBold;
}

void HtmlStyleState::SetFontSize(char sign, int32_t n) {
  int64_t index = n;
  if (sign == '+' || sign == '-') {
    // Index 8 stands for a height missing from the table, such as one grown by "big", so "+1"
    // clamps to index 7. From 14 px (index 4), "+2" gives index 6, which is 25 px.
    int64_t from = 8;
    for (size_t i = 0; i < kHtmlSizeHeights.size(); ++i) {
      if (kHtmlSizeHeights[i] == current_.height) {
        from = static_cast<int64_t>(i);
        break;
      }
    }
    index = sign == '+' ? from + n : from - n;
  }
  if (index > 7) index = 7;
  if (index < 0) index = 0;
  current_.height = kHtmlSizeHeights[static_cast<size_t>(index)];
}

void HtmlStyleState::SetFontColor(std::string_view value) {
  HtmlColor color = 0;
  if (!value.empty() && value.front() == '#') {
    // Digits read from the left; a short or broken value leaves the rest at zero.
    int digits[6] = {0, 0, 0, 0, 0, 0};
    // The i + 1 < size bound stops at short values: "#f0" fills the digits f,0,0,0,0,0, giving red
    // 0xf0 with green and blue 0.
    for (size_t i = 0; i < 6 && i + 1 < value.size(); ++i) {
      int digit = HexDigit(value[i + 1]);
      if (digit < 0) break;
      digits[i] = digit;
    }
    int channel[3] = {digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                      digits[4] * 16 + digits[5]};
    color = HtmlRgb(static_cast<uint8_t>(channel[0]), static_cast<uint8_t>(channel[1]),
                    static_cast<uint8_t>(channel[2]));
  }
  // A missing '#' and an explicit black both produce 0, so both fall back to the default colour.
  current_.color = color == 0 ? default_color_ : color;
}

}  // namespace yilan::info

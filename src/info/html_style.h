// The reader's text style: font height, style flags and colour, with the stack that opening
// style keywords push and their closing keywords pop.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace yilan::info {

// 0x00BBGGRR, the same layout as the host's colour reference.
using HtmlColor = uint32_t;
constexpr HtmlColor HtmlRgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<HtmlColor>(r) | (static_cast<HtmlColor>(g) << 8) |
         (static_cast<HtmlColor>(b) << 16);
}

inline constexpr int kStylePlain = 1;
inline constexpr int kStyleBold = 2;
inline constexpr int kStyleItalic = 4;
inline constexpr int kStyleUnderline = 8;

// Font heights in pixels by HTML size 0..7. Size 0 and 5 share 17, so a relative size taken
// from height 17 starts at index 0.
inline constexpr std::array<int, 8> kHtmlSizeHeights = {17, 7, 9, 12, 14, 17, 25, 40};

// "big" grows a height by a quarter each time it nests; heights stop here.
inline constexpr int kHtmlMaxFontHeight = 400;

struct HtmlStyle {
  int height = kHtmlSizeHeights[0];
  int flags = kStylePlain;
  HtmlColor color = 0;
  bool operator==(const HtmlStyle&) const = default;
};

// The leading decimal digits of a token, saturating at INT32_MAX; 0 without a leading digit.
int32_t ScanHtmlNumber(std::string_view token);

class HtmlStyleState {
 public:
  // `default_color` is what plain text and a black "font" colour are drawn in.
  explicit HtmlStyleState(HtmlColor default_color);

  const HtmlStyle& current() const { return current_; }
  HtmlStyle Default() const { return {kHtmlSizeHeights[0], kStylePlain, default_color_}; }
  // The start of a document: the default style, an empty stack.
  void Reset();

  void Push();
  // Back to the style saved last, or to the default when nothing is saved.
  void Pop();

  // The keywords whose whole effect is on the style: "b", "i", "big", "small" and their kin
  // push and change it, their closing keywords pop it. False for any other code.
  bool ApplyKeyword(int code);
  // "a": push; blue and underlined.
  void BeginLink();
  // "h1" .. "h6" (level 1..6): push; the heading's height, bold.
  void BeginHeading(int level);
  // The "size" of a "font" tag: `sign` is '+', '-' or 0 for an absolute size.
  void SetFontSize(char sign, int32_t n);
  // The "color" of a "font" tag: "#RRGGBB"; anything without the number sign, and black, is
  // the default colour.
  void SetFontColor(std::string_view value);

 private:
  HtmlColor default_color_;
  HtmlStyle current_;
  std::vector<HtmlStyle> stack_;
};

}  // namespace yilan::info

// The records the reader makes of a document: a flat list of items (text runs, rules and later
// objects) that the layout places into lines, the text they show and the links they form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "info/html_style.h"

namespace yilan::info {

inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignCenter = 2;
inline constexpr int kAlignRight = 4;

// The list marker of a bullet or definition item, drawn as a filled circle.
inline constexpr std::string_view kBulletMarker = "\xFF";

// Text widths and font metrics; the host measures with its fonts, the tests with fixed numbers.
class HtmlMeasure {
 public:
  virtual ~HtmlMeasure() = default;
  // Text height plus external leading.
  virtual int LineHeight(const HtmlStyle& style) = 0;
  virtual int AverageCharWidth(const HtmlStyle& style) = 0;
  // `text` is GBK.
  virtual int TextWidth(const HtmlStyle& style, std::string_view text) = 0;
  // The size of the picture a document names, or none when it cannot be loaded. `source` is
  // the document's untrusted text: the host loads only what it judges safe.
  virtual std::optional<std::pair<int, int>> PictureSize(std::string_view /*source*/) {
    return std::nullopt;
  }
};

// Sides of pictures are cut here, whatever a document asks for.
inline constexpr int kHtmlMaxPictureSide = 4000;
// The side of a picture that could not be loaded.
inline constexpr int kHtmlMissingPictureSide = 50;

struct HtmlImage {
  std::string source;
  char kind = 'i';       // 'i' inline, 'f' figure
  char alignment = 't';  // inline: 't', 'b', 'c' or 'r'; figure: 'l' or 'r'
  int width = 0;
  int height = 0;
};

struct HtmlBreak {
  std::string marker;  // a number such as "3.", the bullet marker, or empty
  int indent = 0;
  int alignment = kAlignLeft;
  bool forced = false;  // advance even from an empty line
  bool clear = false;   // start below any figure beside the text
  int y = 0;            // set by the layout
  bool operator==(const HtmlBreak&) const = default;
};

struct HtmlItem {
  HtmlStyle style;  // font height and flags, colour
  size_t text_start = 0;
  size_t text_length = 0;
  std::optional<HtmlBreak> line_break;  // set when the item starts a new line
  int height = 0;
  int width = 0;
  int min_width = 0;  // the widest word
  char kind = 't';    // 't' text, 'l' rule, 'i' inline image, 'f' figure
  int rule_percent = 0;
  int image = -1;  // index into the document's images
  int link = -1;   // index into the document's links
};

struct HtmlLink {
  std::string target;
  std::vector<size_t> items;
};

struct HtmlDocument {
  std::string title;
  std::string text;  // GBK, all text runs in order
  std::vector<HtmlItem> items;
  std::vector<HtmlLink> links;
  std::vector<HtmlImage> images;

  std::string_view ItemText(const HtmlItem& item) const {
    return std::string_view(text).substr(item.text_start, item.text_length);
  }
};

}  // namespace yilan::info
